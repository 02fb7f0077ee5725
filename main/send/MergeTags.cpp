#include "main/send/MergeTags.h"

#include "common/RecipientFieldNames.h"
#include "messagefile/HtmlDocument.h"

#include <QDate>
#include <QLocale>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QUrl>
#include <QVariant>

const QString MergeTags::Marker = QStringLiteral("<READCOUNTER>");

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

QString MergeTags::InserisciTag_READCOUNTER(const QString& html, bool counterOn)
{
    QString s = html;
    s.remove(Marker);
    if (counterOn) {
        s.replace(QStringLiteral("</BODY>"), Marker + QStringLiteral("</BODY>"));
        s.replace(QStringLiteral("</body>"), Marker + QStringLiteral("</body>"));
        s.replace(QStringLiteral("</Body>"), Marker + QStringLiteral("</Body>"));
    }
    return s;
}

QString MergeTags::EliminaTag_DESIGNTIMESP(const QString& html)
{
    QString s = html;
    for (const char* t : {"DESIGNTIMESP=\"-1\"", "designtimesp=\"-1\"", "DESIGNTIMESP='-1'", "designtimesp='-1'",
                          "DESIGNTIMESP=-1", "designtimesp=-1"})
        s.remove(QString::fromLatin1(t));
    return s;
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

QString MergeTags::ReadCounter(const QString& html, const QString& image, bool counterOn)
{
    if (!counterOn)
        return html;
    QString s = html;
    s.replace(Marker, image);
    return s;
}

QString MergeTags::mergeValue(const QString& field, const QVariant& value)
{
    if (value.isNull())
        return {};
    const QString v = value.toString().trimmed();
    if (field.startsWith(QStringLiteral("data"))) {
        const QDate d = QDate::fromString(v.left(10), Qt::ISODate);
        if (d.isValid())
            return QLocale::system().toString(d, QLocale::ShortFormat);
    }
    return v;
}

QString MergeTags::SostituisciVariabili(const QString& text, const QMap<QString, QString>& values, Target target)
{
    static const QRegularExpression tag(QStringLiteral(":::([A-Za-z0-9_]+):::"));
    if (!text.contains(QStringLiteral(":::")))
        return text;
    QString out;
    out.reserve(text.size());
    qsizetype last = 0;
    auto it = tag.globalMatch(text);
    while (it.hasNext()) {
        const auto m = it.next();
        const QString name = m.captured(1);
        if (!fieldNames().contains(name))
            continue;
        out += QStringView(text).mid(last, m.capturedStart() - last);
        QString v = values.value(name);
        if (target == Target::Html)
            v = HtmlDocument::escape(v);
        else if (target == Target::Header)
            v.replace(u'\r', u' ').replace(u'\n', u' ');
        out += v;
        last = m.capturedEnd();
    }
    out += QStringView(text).mid(last);
    return out;
}
