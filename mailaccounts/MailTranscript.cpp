/*
 * Keeps a timestamped log of a mail session and masks secrets before any line is stored. addSecret
 * registers each password and its Base64 form, and client and server track whether an AUTH
 * exchange is running. text joins the lines with CRLF for writeTo. Secrets must be added before
 * the lines that could carry them.
 */
#include "mailaccounts/MailTranscript.h"

#include "platform/TextFile.h"

#include <QDateTime>
#include <QRegularExpression>

#include <algorithm>

void MailTranscript::addSecret(const QString& secret)
{
    if (secret.isEmpty())
        return;
    // Both the text and its Base64 form are masked. The list is kept longest first, so a longer
    // secret is replaced whole before a shorter one inside it could split it.
    const QByteArray utf8 = secret.toUtf8();
    m_secrets << secret << QString::fromLatin1(utf8.toBase64());
    // AUTH PLAIN carries "\0user\0password" in Base64; its forms hold the
    // password only together with the user, so mask the whole token below.
    std::sort(m_secrets.begin(), m_secrets.end(),
              [](const QString& a, const QString& b) { return a.size() > b.size(); });
    m_secrets.removeDuplicates();
}

QString MailTranscript::mask(const QString& line) const
{
    QString out = line;
    for (const QString& s : m_secrets)
        out.replace(s, QStringLiteral("****"));
    // After the known secrets, any argument that follows an AUTH mechanism, or follows PASS or
    // APOP and its user, is masked whatever its value. For example, "PASS x" becomes "PASS ****".
    static const QRegularExpression authArg(QStringLiteral("^(\\s*(?:AUTH|AUTHENTICATE)\\s+\\S+)\\s+\\S+.*$"),
                                            QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression passArg(QStringLiteral("^(\\s*(?:PASS|APOP\\s+\\S+))\\s+.*$"),
                                            QRegularExpression::CaseInsensitiveOption);
    const auto a = authArg.match(out);
    if (a.hasMatch())
        return a.captured(1) + QStringLiteral(" ****");
    const auto p = passArg.match(out);
    if (p.hasMatch())
        return p.captured(1) + QStringLiteral(" ****");
    return out;
}

void MailTranscript::add(const QString& prefix, const QString& line)
{
    QString l = line;
    while (l.endsWith(QLatin1Char('\n')) || l.endsWith(QLatin1Char('\r')))
        l.chop(1);
    m_lines << QDateTime::currentDateTime().toString(QStringLiteral("HH:mm:ss.zzz ")) + prefix + l;
}

void MailTranscript::client(const QString& line)
{
    // Lines sent while an AUTH exchange runs are credentials: never written.
    static const QRegularExpression authStart(QStringLiteral("^\\s*(AUTH|AUTHENTICATE)\\b"),
                                              QRegularExpression::CaseInsensitiveOption);
    // Once AUTH has started, each client line is replaced whole until the server answers with
    // something other than a continuation.
    if (m_inAuth) {
        add(QStringLiteral("C: "), QStringLiteral("****"));
        return;
    }
    if (authStart.match(line).hasMatch())
        m_inAuth = true;
    add(QStringLiteral("C: "), mask(line));
}

void MailTranscript::server(const QString& line)
{
    // "334"/"+ " continue an AUTH exchange; anything else ends it.
    if (m_inAuth && !(line.startsWith(QStringLiteral("334")) || line.startsWith(QStringLiteral("+ ")) ||
                      line == QStringLiteral("+")))
        m_inAuth = false;
    add(QStringLiteral("S: "), mask(line));
}

void MailTranscript::note(const QString& line)
{
    add(QStringLiteral("-- "), mask(line));
}

QString MailTranscript::text() const
{
    // An empty transcript gives empty text; otherwise every line, the last included, ends with
    // CRLF.
    return m_lines.join(QStringLiteral("\r\n")) + (m_lines.isEmpty() ? QString() : QStringLiteral("\r\n"));
}

bool MailTranscript::writeTo(const QString& path) const
{
    // An empty path means no file is wanted, and it counts as success.
    if (path.isEmpty())
        return true;
    return platform::TextFile::writeUtf16(path, text());
}
