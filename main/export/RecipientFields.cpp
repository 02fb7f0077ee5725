/*
 * Names the recipient columns and sorts them by kind. The export takes the full shared list, while
 * the duplicate picker uses a fixed list of 21 fields addressed by a 1-based button index.
 */
#include "main/export/RecipientFields.h"

#include "common/RecipientFieldNames.h"

const QStringList& RecipientFields::exportFields()
{
    return RecipientFieldNames::all();
}

RecipientFields::Kind RecipientFields::kind(const QString& field)
{
    // The kind goes by name prefix only: a name beginning with data is a Date, one beginning with
    // ora (such as ora3) is a Time, and anything else is Text.
    if (field.startsWith(QLatin1String("data")))
        return Kind::Date;
    if (field.startsWith(QLatin1String("ora")))
        return Kind::Time;
    return Kind::Text;
}

const QStringList& RecipientFields::duplicateFields()
{
    static const QStringList fields = {
        QStringLiteral("email"),  QStringLiteral("rgs"),    QStringLiteral("nom"),    QStringLiteral("piva"),
        QStringLiteral("codfis"), QStringLiteral("ind"),    QStringLiteral("cap"),    QStringLiteral("loc"),
        QStringLiteral("prov"),   QStringLiteral("tel"),    QStringLiteral("fax"),    QStringLiteral("cell"),
        QStringLiteral("campo1"), QStringLiteral("campo2"), QStringLiteral("campo3"), QStringLiteral("campo4"),
        QStringLiteral("campo5"), QStringLiteral("campo6"), QStringLiteral("campo7"), QStringLiteral("campo8"),
        QStringLiteral("campo9"),
    };
    return fields;
}

bool RecipientFields::isDuplicateField(const QString& field)
{
    return duplicateFields().contains(field);
}

QString RecipientFields::duplicateFieldAt(int index)
{
    // Index 1 maps to email and 21 to campo9; 0 or 22 give an empty string.
    if (index < 1 || index > duplicateFields().size())
        return {};
    return duplicateFields().at(index - 1);
}
