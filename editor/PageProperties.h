#pragma once

#include <QString>
#include <QVector>

// The page-wide settings of a message as the page properties dialog edits
// them: four body margins, five document colours, the background picture.
struct PageProperties
{
    // Margins as the fields show them ("10" when the body has none).
    QString leftmargin, topmargin, marginwidth, marginheight;
    // Colour numbers (red in the low byte).
    int bgColor = 0xFFFFFF, fgColor = 0, linkColor = 0, alinkColor = 0, vlinkColor = 0;
    QString background;

    // The fields of a page: absent margins show 10, colours are read from
    // any colour text the page holds.
    struct Page
    {
        QString leftmargin, topmargin, marginwidth, marginheight; // null when absent
        QString bgColor, fgColor, linkColor, alinkColor, vlinkColor, background;
    };
    static PageProperties fromPage(const Page& page);

    // One write into the page.
    struct Change
    {
        enum Target { BodyAttribute, DocumentColour };
        Target target = BodyAttribute;
        QString name;  // body attribute or document colour property
        QString value; // text, or "#RRGGBB"
    };
    // Only what the user changed between `shown` and `edited`: an OK without
    // edits writes nothing, so the page keeps its own colours and margins.
    static QVector<Change> changes(const PageProperties& shown, const PageProperties& edited);
};
