/*
 * Keeps the fifteen free-field captions, which live in bVAR strings, in step with a file of one
 * caption per line. freeFields fixes the order, and captionOf maps a name to its bVAR string by
 * that same index. CaricaNomiCampi reads the file into the strings, while ScriviNomiCampi and
 * Rinomina write it back whole.
 */
#include "main/language/FieldNames.h"

#include "common/TypedText.h"
#include "main/language/bVAR.h"
#include "platform/TextFile.h"

namespace FieldNames {

const QStringList& freeFields()
{
    // Built once on first use; this order is both the file's line order and the index into
    // captionOf's table, so the two lists must change together.
    static const QStringList fields = [] {
        QStringList f;
        for (int i = 1; i <= 9; ++i)
            f << QStringLiteral("campo%1").arg(i);
        for (int i = 1; i <= 3; ++i)
            f << QStringLiteral("data%1").arg(i);
        for (int i = 1; i <= 3; ++i)
            f << QStringLiteral("ora%1").arg(i);
        return f;
    }();
    return fields;
}

QString* captionOf(const QString& field)
{
    static const QList<QString*> captions = {&bVAR::xxxCampo1, &bVAR::xxxCampo2, &bVAR::xxxCampo3, &bVAR::xxxCampo4,
                                             &bVAR::xxxCampo5, &bVAR::xxxCampo6, &bVAR::xxxCampo7, &bVAR::xxxCampo8,
                                             &bVAR::xxxCampo9, &bVAR::xxxData1,  &bVAR::xxxData2,  &bVAR::xxxData3,
                                             &bVAR::xxxOra1,   &bVAR::xxxOra2,   &bVAR::xxxOra3};
    // For example "data2" is index 10, which gives &bVAR::xxxData2; any other name gives -1 and
    // nullptr.
    const qsizetype i = freeFields().indexOf(field);
    return i < 0 ? nullptr : captions.at(i);
}

QList<Rename> CaricaNomiCampi(const QString& path)
{
    QList<Rename> changes;
    QStringList lines;
    if (!platform::TextFile::readLines(path, &lines))
        return changes;
    const QStringList& fields = freeFields();
    // Stops at the shorter of fifteen and the line count, so a short file leaves later captions
    // unchanged and extra lines are ignored.
    for (qsizetype i = 0; i < fields.size() && i < lines.size(); ++i) {
        const QString caption = cleanCaption(lines.at(i));
        if (caption.isEmpty())
            continue;
        QString* target = captionOf(fields.at(i));
        // Only real differences are reported, so a file repeating the current captions returns an
        // empty list.
        if (*target != caption)
            changes.append({fields.at(i), *target, caption});
        *target = caption;
    }
    return changes;
}

bool ScriviNomiCampi(const QString& path, QString* error)
{
    QStringList lines;
    for (const QString& field : freeFields())
        lines << *captionOf(field);
    return platform::TextFile::writeLines(path, lines, error);
}

QString cleanCaption(const QString& typed)
{
    // One line per caption in the file: a pasted line break must not shift
    // the captions after it.
    return TypedText::withoutControls(typed).trimmed();
}

bool Rinomina(const QString& path, const QString& field, const QString& caption, QString* error)
{
    QString* target = captionOf(field);
    const QString text = cleanCaption(caption);
    // Cleaning comes before the check, so text of only blanks or control characters counts as
    // empty and leaves caption and file untouched.
    if (!target || text.isEmpty())
        return false;
    *target = text;
    return ScriviNomiCampi(path, error);
}

const QStringList& searchFields()
{
    static const QStringList fields =
        QStringList{QStringLiteral("sel"), QStringLiteral("email"), QStringLiteral("rgs"),    QStringLiteral("piva"),
                    QStringLiteral("cog"), QStringLiteral("nom"),   QStringLiteral("codfis"), QStringLiteral("ind"),
                    QStringLiteral("cap"), QStringLiteral("loc"),   QStringLiteral("prov"),   QStringLiteral("tel"),
                    QStringLiteral("fax"), QStringLiteral("cell")} +
        freeFields();
    return fields;
}

QString CampiPerRicerca()
{
    const QStringList captions = {bVAR::xxxSend,    bVAR::xxxEmail,    bVAR::xxxRagioneSociale, bVAR::xxxPIva,
                                  bVAR::xxxCognome, bVAR::xxxNome,     bVAR::xxxCodFis,         bVAR::xxxIndirizzo,
                                  bVAR::xxxCAP,     bVAR::xxxLocalita, bVAR::xxxProvincia,      bVAR::xxxTelefono,
                                  bVAR::xxxFax,     bVAR::xxxCellulare};
    // Fixed captions first, then free ones, matching searchFields position by position.
    QStringList all = captions;
    for (const QString& field : freeFields())
        all << *captionOf(field);
    return all.join(u'|');
}

} // namespace FieldNames
