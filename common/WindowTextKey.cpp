/*
 * Splits a language-file key at its first dot into the window name and the rest. It then tries the
 * rest against fixed patterns, one shape after another, and fills only the fields that the
 * matching shape uses. A key matching none of them gives nullopt.
 */
#include "common/WindowTextKey.h"

#include <QRegularExpression>

std::optional<WindowTextKey> WindowTextKey::read(const QString& key)
{
    const qsizetype dot = key.indexOf(u'.');
    // A missing dot (-1) or a leading dot (0) rejects the key; "frm.Caption" passes.
    if (dot <= 0)
        return std::nullopt;
    WindowTextKey k;
    k.window = key.left(dot);
    const QString rest = key.mid(dot + 1);
    if (rest == QLatin1String("Caption")) {
        k.shape = Shape::WindowCaption;
        return k;
    }
    // The patterns are compiled once, on the first call that gets past the Caption check.
    static const QRegularExpression command(QStringLiteral("^(\\w+)\\.Commands\\.(\\w+)\\(\"([^\"]+)\"\\)\\.(\\w+)$"));
    static const QRegularExpression dock(QStringLiteral("^(\\w+)\\.DockWindows\\(\"([^\"]+)\"\\)\\.Caption$"));
    static const QRegularExpression bar(QStringLiteral("^(\\w+)\\.CommandBars\\(\"([^\"]+)\"\\)\\.NameLocal$"));
    static const QRegularExpression tab(QStringLiteral("^(\\w+)\\.Item\\((\\d+)\\)\\.(\\w+)$"));
    // The grid pattern requires row 0 and exactly one blank after the comma: "grd.TextMatrix(0,
    // 3)" gives column 3.
    static const QRegularExpression grid(QStringLiteral("^(\\w+)\\.TextMatrix\\(0, (\\d+)\\)$"));
    // Control accepts one word, optionally indexed, then one property word: "lbl(6).Caption" gives
    // object "lbl(6)" and property "Caption".
    static const QRegularExpression control(QStringLiteral("^(\\w+(?:\\(\\d+\\))?)\\.(\\w+)$"));
    QRegularExpressionMatch m;
    if ((m = command.match(rest)).hasMatch()) {
        k.shape = Shape::Command;
        k.object = m.captured(1);
        k.method = m.captured(2);
        k.id = m.captured(3);
        k.property = m.captured(4);
    } else if ((m = dock.match(rest)).hasMatch()) {
        k.shape = Shape::DockWindow;
        k.object = m.captured(1);
        k.id = m.captured(2);
    } else if ((m = bar.match(rest)).hasMatch()) {
        k.shape = Shape::CommandBar;
        k.object = m.captured(1);
        k.id = m.captured(2);
    } else if ((m = tab.match(rest)).hasMatch()) {
        k.shape = Shape::TabItem;
        k.object = m.captured(1);
        // "tabMain.Item(2).Caption" gives object "tabMain", number 2 and property "Caption"; a
        // number too large for int reads as 0.
        k.number = m.captured(2).toInt();
        k.property = m.captured(3);
    } else if ((m = grid.match(rest)).hasMatch()) {
        k.shape = Shape::GridHeader;
        k.object = m.captured(1);
        k.number = m.captured(2).toInt();
    } else if ((m = control.match(rest)).hasMatch()) {
        k.shape = Shape::Control;
        k.object = m.captured(1);
        k.property = m.captured(2);
    } else {
        return std::nullopt;
    }
    return k;
}
