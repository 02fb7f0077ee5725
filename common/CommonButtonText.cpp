/*
 * Looks up a Yes or No caption by language name in a fixed table of UTF-8 strings.
 */
#include "common/CommonButtonText.h"

namespace CommonButtonText {

QString caption(const QString& languageName, Button button)
{
    struct Row
    {
        const char* language;
        const char* yes;
        const char* no;
    };
    static const Row rows[] = {
        {"English", "Yes", "No"},
        {"Espa\xc3\xb1ol", "S\xc3\xad", "No"},
        {"Brasil", "Sim", "N\xc3\xa3o"},
        {"Russo", "\xd0\x94\xd0\xb0", "\xd0\x9d\xd0\xb5\xd1\x82"},
        {"Cinese", "\xe6\x98\xaf", "\xe5\x90\xa6"},
    };
    for (const Row& row : rows) {
        if (languageName != QString::fromUtf8(row.language))
            continue;
        const QString text = QString::fromUtf8(button == Yes ? row.yes : row.no);
        // A No caption equal to the dialog's own "No" comes back empty, so the caller keeps its
        // default; this applies to both the English and the Spanish rows.
        return button == No && text == QLatin1String("No") ? QString() : text;
    }
    return {};
}

} // namespace CommonButtonText
