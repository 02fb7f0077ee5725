#pragma once

#include <QString>

#include <stdexcept>

// A failed mail session step (connect, TLS, login, command, time-out). The
// text never carries a secret.
class MailError : public std::runtime_error
{
public:
    enum Kind { Connect, Tls, Login, Protocol, TimeOut, Stopped, Message };
    MailError(Kind kind, const QString& text) : std::runtime_error(text.toStdString()), m_kind(kind), m_text(text) {}
    Kind kind() const { return m_kind; }
    const QString& text() const { return m_text; }

private:
    Kind m_kind;
    QString m_text;
};
