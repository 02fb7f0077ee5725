/*
 * Holds the tables behind the import's source list and its recipient columns. The list texts'
 * positions are the SourceType values. The 22 writable columns of tb_destinatari carry their
 * widths and are paired by position with their language captions. helpPage() builds the
 * video-guide address from a language code and a site.
 */
#include "main/import/ImportTypes.h"

#include "main/language/bVAR.h"

namespace ImportTypes {

const QStringList& itemTexts()
{
    // A text's position in this list is its SourceType value, so the order must follow the enum.
    static const QStringList texts{
        QStringLiteral("Microsoft Outlook"), QStringLiteral("Outlook Express"), QStringLiteral("Windows Mail"),
        QStringLiteral("Microsoft Access"),  QStringLiteral("Microsoft Excel"), QStringLiteral("Text File"),
        QStringLiteral("CSV File"),          QStringLiteral("Microsoft SQL"),   QStringLiteral("OLD Version"),
    };
    return texts;
}

QString itemText(SourceType type)
{
    return itemTexts().value(int(type));
}

bool typeOf(const QString& text, SourceType* type)
{
    const qsizetype i = itemTexts().indexOf(text);
    if (i < 0)
        return false;
    *type = SourceType(i);
    return true;
}

bool isMapped(SourceType type)
{
    // True for Access through SQL in enum order: Access, Excel, text, CSV and SQL.
    return type >= SourceType::MsAccess && type <= SourceType::MsSQL;
}

namespace {

struct Column
{
    const char* name;
    int width;
};
constexpr Column kColumns[] = {
    {"email", 255},  {"rgs", 70},     {"piva", 15},    {"cog", 70},     {"nom", 70},     {"codfis", 20},
    {"ind", 255},    {"cap", 10},     {"loc", 70},     {"prov", 70},    {"tel", 15},     {"fax", 15},
    {"cell", 15},    {"campo1", 255}, {"campo2", 255}, {"campo3", 255}, {"campo4", 255}, {"campo5", 255},
    {"campo6", 255}, {"campo7", 255}, {"campo8", 255}, {"campo9", 255},
};

} // namespace

QList<DestinationField> destinationFields()
{
    // These are in the same order as kColumns: entry i of each array describes the same column.
    const QString* captions[] = {
        &bVAR::xxxEmail,     &bVAR::xxxRagioneSociale, &bVAR::xxxPIva,      &bVAR::xxxCognome,
        &bVAR::xxxNome,      &bVAR::xxxCodFis,         &bVAR::xxxIndirizzo, &bVAR::xxxCAP,
        &bVAR::xxxLocalita,  &bVAR::xxxProvincia,      &bVAR::xxxTelefono,  &bVAR::xxxFax,
        &bVAR::xxxCellulare, &bVAR::xxxCampo1,         &bVAR::xxxCampo2,    &bVAR::xxxCampo3,
        &bVAR::xxxCampo4,    &bVAR::xxxCampo5,         &bVAR::xxxCampo6,    &bVAR::xxxCampo7,
        &bVAR::xxxCampo8,    &bVAR::xxxCampo9,
    };
    QList<DestinationField> out;
    // 22 is the entry count of both arrays.
    for (int i = 0; i < 22; ++i)
        out.append({QString::fromLatin1(kColumns[i].name), *captions[i]});
    return out;
}

bool isDestinationColumn(const QString& name)
{
    // This relies on every known column having a positive width; an unknown name gets 0.
    return columnWidth(name) > 0;
}

int columnWidth(const QString& name)
{
    for (const Column& c : kColumns)
        if (name == QLatin1String(c.name))
            return c.width;
    return 0;
}

} // namespace ImportTypes

namespace ImportTypes {

QString helpPage(const QString& code, const QString& site)
{
    static const QStringList codes{QStringLiteral("ITA"), QStringLiteral("ENG"), QStringLiteral("ESP")};
    static const QStringList pages{QStringLiteral("/GuideVideo.asp"), QStringLiteral("/video-guide.asp"),
                                   QStringLiteral("/video-guias.asp")};
    const qsizetype i = codes.indexOf(code);
    QString base = site.trimmed();
    // Trailing slashes are removed so the page, which begins with "/", is joined with exactly one
    // slash: a site ending in "//" gives the site without them plus "/video-guide.asp" for "ENG".
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    if (i < 0 || base.isEmpty())
        return QString();
    return base + pages.at(i);
}

} // namespace ImportTypes
