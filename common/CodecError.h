#pragma once

#include <QString>

#include <stdexcept>

// An error of the URL codec or the credential cipher, raised to the caller:
// number, source and description, as the caller's error handling shows them.
class CodecError : public std::runtime_error
{
public:
    CodecError(qint32 number, QString source, QString description)
        : std::runtime_error(description.toStdString()), m_number(number), m_source(std::move(source)),
          m_description(std::move(description))
    {
    }
    qint32 number() const { return m_number; }
    const QString& source() const { return m_source; }
    const QString& description() const { return m_description; }

private:
    qint32 m_number;
    QString m_source;
    QString m_description;
};
