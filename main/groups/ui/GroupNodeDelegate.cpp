/*
 * Draws a groups-tree node as styled text runs and edits its name in a line edit. paint lets the
 * style draw the item without its text, then draws the runs from GroupTree::parseRuns one after
 * another inside the text rectangle, starting a new line at each line-break run. sizeHint widens
 * and heightens the base hint to fit the plain text. Editing loads NameRole into the editor and
 * passes the typed text to the rename handler instead of writing it to the model.
 */
#include "main/groups/ui/GroupNodeDelegate.h"

#include "main/groups/GroupTree.h"

#include <QApplication>
#include <QLineEdit>
#include <QPainter>

GroupNodeDelegate::GroupNodeDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

void GroupNodeDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QString markup = index.data(MarkupRole).toString();
    // With the text cleared the style still draws the background, icon and focus, and the runs are
    // drawn over it.
    opt.text.clear();
    QStyle* style = opt.widget ? opt.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);
    const QRect textRect = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, opt.widget);
    painter->save();
    painter->setClipRect(textRect);
    const bool selected = opt.state & QStyle::State_Selected;
    int x = textRect.left();
    int y = textRect.top();
    int lineHeight = opt.fontMetrics.height();
    // A node with no markup falls back to its display text.
    for (const GroupTree::Run& run : GroupTree::parseRuns(markup.isEmpty() ? opt.index.data().toString() : markup)) {
        if (run.lineBreak) {
            x = textRect.left();
            y += lineHeight;
            continue;
        }
        QFont f = opt.font;
        // The run size is shifted by the view font's distance from 8pt: with a 10pt view font a
        // 12pt run is drawn at 14pt. A font with no point size (pointSizeF not above 0) uses the
        // run size unchanged.
        if (run.pointSize > 0)
            f.setPointSizeF(run.pointSize + (opt.font.pointSizeF() > 0 ? opt.font.pointSizeF() - 8.0 : 0.0));
        painter->setFont(f);
        const QFontMetrics fm(f);
        // Selected rows ignore run colours so every run reads on the highlight.
        painter->setPen(selected || run.colour.isEmpty()
                            ? opt.palette.color(selected ? QPalette::HighlightedText : QPalette::Text)
                            : QColor(run.colour));
        // Every line is as tall as the view font, even when a run's font is larger, and the clip
        // keeps runs inside the text rectangle.
        painter->drawText(QRect(x, y, fm.horizontalAdvance(run.text) + 1, lineHeight), Qt::AlignVCenter, run.text);
        x += fm.horizontalAdvance(run.text);
    }
    painter->restore();
}

QSize GroupNodeDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QSize s = QStyledItemDelegate::sizeHint(option, index);
    const QString text = GroupTree::plainText(index.data(MarkupRole).toString());
    const int lines = static_cast<int>(text.count(QLatin1Char('\n'))) + 1;
    s.setWidth(qMax(s.width(), option.fontMetrics.horizontalAdvance(text) + 40));
    // Example: two lines with a font height of 16 need at least 16 * 2 + 2 = 34 pixels.
    s.setHeight(qMax(s.height(), option.fontMetrics.height() * lines + 2));
    return s;
}

QWidget* GroupNodeDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QStringLiteral("txtRename"));
    return e;
}

void GroupNodeDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    static_cast<QLineEdit*>(editor)->setText(index.data(NameRole).toString());
}

void GroupNodeDelegate::setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const
{
    // Without a handler the typed name is dropped and the node is left unchanged.
    if (m_rename)
        m_rename(index, static_cast<QLineEdit*>(editor)->text());
}
