/*
 * Keeps the last SMS text in a file of the data folder, and computes the caption of an account and
 * the consumption estimate for the campaign window.
 */
#include "main/sms/SmsComposer.h"

#include "main/sms/SmsGateway.h"
#include "main/sms/SmsText.h"
#include "platform/Paths.h"
#include "platform/TextFile.h"

#include <QFileInfo>

namespace SmsComposer {

QString lastMessageFile()
{
    // The file name is appended to the data folder as it stands, with no separator added.
    return platform::Paths::dataFolder() + QStringLiteral("LastMessage.txt");
}

bool readLastMessage(QString* text)
{
    const QString path = lastMessageFile();
    if (!QFileInfo(path).isFile())
        return false;
    const platform::TextReadResult r = platform::TextFile::read(path);
    if (!r.ok)
        return false;
    QString t = r.text;
    // Only one final CR LF is removed; on a false return *text is left untouched.
    if (t.endsWith(QStringLiteral("\r\n")))
        t.chop(2);
    *text = t;
    return true;
}

bool writeLastMessage(const QString& text, bool create, QString* error)
{
    const QString path = lastMessageFile();
    // Without create, a missing file counts as success and nothing is written.
    if (!create && !QFileInfo(path).isFile())
        return true;
    return platform::TextFile::writeUtf16(path, text, error);
}

QString accountCaption(const SmsAccount& account)
{
    return account.username + QStringLiteral(" ( ") + SmsGateway::serviceName(account.service) + QStringLiteral(" ) ");
}

qint64 estimate(qsizetype textLength, qint64 validRecipients)
{
    // Example: a text of 2 parts sent to 100 valid recipients gives 200.
    return SmsText::parts(textLength) * validRecipients;
}

} // namespace SmsComposer
