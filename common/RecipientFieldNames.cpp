/*
 * Holds the recipient column names in one fixed order; the list is built once, on the first call,
 * and shared by reference afterwards.
 */
#include "common/RecipientFieldNames.h"

const QStringList& RecipientFieldNames::all()
{
    // Twenty-eight names: thirteen personal columns, then nine free fields campo1 to campo9, three
    // dates and three times.
    static const QStringList names = {
        QStringLiteral("rgs"),    QStringLiteral("piva"),   QStringLiteral("cog"),    QStringLiteral("nom"),
        QStringLiteral("codfis"), QStringLiteral("ind"),    QStringLiteral("cap"),    QStringLiteral("loc"),
        QStringLiteral("prov"),   QStringLiteral("tel"),    QStringLiteral("fax"),    QStringLiteral("cell"),
        QStringLiteral("email"),  QStringLiteral("campo1"), QStringLiteral("campo2"), QStringLiteral("campo3"),
        QStringLiteral("campo4"), QStringLiteral("campo5"), QStringLiteral("campo6"), QStringLiteral("campo7"),
        QStringLiteral("campo8"), QStringLiteral("campo9"), QStringLiteral("data1"),  QStringLiteral("data2"),
        QStringLiteral("data3"),  QStringLiteral("ora1"),   QStringLiteral("ora2"),   QStringLiteral("ora3")};
    return names;
}
