/*
 * Supplies the text pieces a mailing merges into each message: the recipient field names, a random
 * mailing key, the hidden tracking image and recipient values formatted for merging.
 * SostituisciVariabili merges tags in one left-to-right scan: nextTag finds each candidate
 * ":::name:::", names that are recipient fields get their value, and all other text, unknown tags
 * included, is copied unchanged.
 */
#include "main/send/MergeTags.h"

#include "common/RecipientFieldNames.h"
#include "messagefile/HtmlDocument.h"

#include <QDate>
#include <QLocale>
#include <QRandomGenerator>
#include <QSet>
#include <QUrl>
#include <QVariant>

const QStringList& MergeTags::fieldNames()
{
    return RecipientFieldNames::all();
}

QString MergeTags::Crea_KEY_INVIO_RND()
{
    QString key;
    key.reserve(32);
    for (int i = 0; i < 32; ++i)
        key += QChar(u'0' + QRandomGenerator::system()->bounded(9));
    return key;
}

QString MergeTags::trackingImage(const QString& trackingBase, const QString& key, const QString& sender,
                                 qint64 mailingId, qint64 recipientKey)
{
    auto enc = [](const QString& v) { return QString::fromLatin1(QUrl::toPercentEncoding(v)); };
    QString base = trackingBase.trimmed();
    while (base.endsWith(u'/'))
        base.chop(1);
    if (!base.contains(QStringLiteral("://")))
        base.prepend(QStringLiteral("http://"));
    const QString url = base + QStringLiteral("/readcount400.asp?KEY_INVIO_RND=") + enc(key) +
                        QStringLiteral("&KEY_INVIO_MITT=") + enc(sender) + QStringLiteral("&KEY_INVIO_IDINVH=") +
                        QString::number(mailingId) + QStringLiteral("&KEY_INVIO_IDDESTH=") +
                        QString::number(recipientKey);
    return QStringLiteral("<img height=\"0\" hspace=\"0\" width=\"0\" align=\"absMiddle\" border=\"0\" src=\"") +
           HtmlDocument::escape(url) +
           QStringLiteral("\" style=\"width:0px; height:0px; visibility:hidden; display:none;\" />");
}

QString MergeTags::mergeValue(const QString& field, const QVariant& value)
{
    if (value.isNull())
        return {};
    const QString v = value.toString().trimmed();
    // Only fields whose names start with "data" are tried as dates, on their first 10 characters,
    // so "YYYY-MM-DD hh:mm:ss" becomes the system's short date; text that is not an ISO date is
    // returned trimmed.
    if (field.startsWith(QStringLiteral("data"))) {
        const QDate d = QDate::fromString(v.left(10), Qt::ISODate);
        if (d.isValid())
            return QLocale::system().toString(d, QLocale::ShortFormat);
    }
    return v;
}

namespace {

bool isTagChar(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u'_';
}

// The next ":::name:::" from `from` on (name: letters, digits, "_"), found
// as a left-to-right pattern search would; false when there is none.
bool nextTag(QStringView text, qsizetype from, qsizetype* start, qsizetype* end)
{
    // Searching one character is far quicker than searching three.
    for (qsizetype p = text.indexOf(u':', from); p >= 0; p = text.indexOf(u':', p + 1)) {
        if (!text.mid(p).startsWith(u":::"))
            continue;
        // Example: in "ab:::x1:::c" the colon at index 2 opens a run, q walks over "x1" to 7 and
        // ":::" follows, so start is 2 and end 10. In "::::x:::" the first colon has no name after
        // it, and the match starts at the second.
        qsizetype q = p + 3;
        while (q < text.size() && isTagChar(text.at(q)))
            ++q;
        if (q > p + 3 && text.mid(q).startsWith(u":::")) {
            *start = p;
            *end = q + 3;
            return true;
        }
    }
    return false;
}

} // namespace

QString MergeTags::SostituisciVariabili(const QString& text, const QMap<QString, QString>& values, Target target)
{
    // A scan instead of a pattern search: this runs on every message's HTML.
    static const QSet<QString> fields(fieldNames().cbegin(), fieldNames().cend());
    qsizetype start = 0, end = 0;
    if (!nextTag(text, 0, &start, &end))
        return text;
    QString out;
    out.reserve(text.size());
    qsizetype last = 0;
    do {
        const QString name = text.mid(start + 3, end - start - 6);
        // An unknown name is not copied here: last stays put, so its tag goes out with the next
        // span. The search resumes at end, so a tag's closing colons never open the next one: in
        // ":::zz:::x1:::" only ":::zz:::" is found.
        if (fields.contains(name)) {
            out += QStringView(text).mid(last, start - last);
            QString v = values.value(name);
            if (target == Target::Html)
                v = HtmlDocument::escape(v);
            else if (target == Target::Header)
                v.replace(u'\r', u' ').replace(u'\n', u' ');
            out += v;
            last = end;
        }
    } while (nextTag(text, end, &start, &end));
    out += QStringView(text).mid(last);
    return out;
}
