/*
 * Builds the blank-message page line by line: a fixed head with the charset meta tag and base
 * styles, a rule block for each of six text classes, then an empty body. The lines are joined with
 * CR LF, and the last one gets one too.
 */
#include "editor/NewMessagePage.h"

#include <QStringList>

namespace NewMessagePage {

QString text()
{
    QStringList lines{QStringLiteral("<!doctype html>"),
                      QStringLiteral("<html>"),
                      QStringLiteral("<head>"),
                      QStringLiteral("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\" />"),
                      QStringLiteral("<style>"),
                      QStringLiteral("body { font-family: Verdana, Geneva, sans-serif; }"),
                      QStringLiteral("p, li, div { margin:0cm; margin-bottom:.0001pt; }")};
    // Each block becomes five lines: {"TextBig", "Normal", "14px"} gives ".TextBig {", the font
    // family, "font-style: Normal;", "font-size: 14px;" and "}".
    struct Block
    {
        const char* name;
        const char* style;
        const char* size;
    };
    const Block blocks[] = {{"TextSmall", "Normal", "10px"},     {"TextNormal", "Normal", "12px"},
                            {"TextBig", "Normal", "14px"},       {"TextTitleSmall", "Bold", "18px"},
                            {"TextTitleNormal", "Bold", "20px"}, {"TextTitleBig", "Bold", "22px"}};
    for (const Block& b : blocks) {
        lines << QStringLiteral(".%1 {").arg(QLatin1String(b.name))
              << QStringLiteral("    font-family: \"Verdana, Geneva, sans-serif\";")
              << QStringLiteral("    font-style: %1;").arg(QLatin1String(b.style))
              << QStringLiteral("    font-size: %1;").arg(QLatin1String(b.size)) << QStringLiteral("}");
    }
    lines << QStringLiteral("</style>") << QStringLiteral("</head>") << QStringLiteral("<body>")
          << QStringLiteral("</body>") << QStringLiteral("</html>");
    // Seven opening lines, thirty class lines and five closing lines make 42, each ending in CR
    // LF.
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

} // namespace NewMessagePage
