/*
 * Builds the mapping widget from a drag-only source list, a drop-only recipient list and a painted
 * link area between them, all reading the control's one FieldMap. A drag carries the source row
 * number as text under MimeType. A drop on the recipient list goes to dropOnDestination, which
 * calls FieldMap::link, and every FieldMap::changed signal rebuilds both lists from the map. The
 * link area repaints on scrolling and on a change of either list's current row, mapping row
 * centres from each list's viewport into its own coordinates.
 */
#include "main/import/ui/FieldMappingControl.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGridLayout>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>

namespace {

// The source list: its rows start drags that carry the row.
class SourceListWidget : public QListWidget
{
public:
    // Single selection makes currentItem the row that startDrag sends.
    explicit SourceListWidget(QWidget* parent) : QListWidget(parent)
    {
        setDragEnabled(true);
        setDragDropMode(QAbstractItemView::DragOnly);
        setSelectionMode(QAbstractItemView::SingleSelection);
    }

protected:
    // The requested actions are ignored: the drag always offers link or copy, and the payload is
    // the row index as text, e.g. the third row sends "2".
    void startDrag(Qt::DropActions) override
    {
        QListWidgetItem* item = currentItem();
        if (!item)
            return;
        auto* mime = new QMimeData;
        mime->setData(QString::fromLatin1(FieldMappingControl::MimeType), QByteArray::number(row(item)));
        auto* drag = new QDrag(this);
        drag->setMimeData(mime);
        drag->exec(Qt::LinkAction | Qt::CopyAction);
    }
};

// The recipient list: a source row dropped on one of its rows links them.
class DestinationListWidget : public QListWidget
{
public:
    // enabled points at the owner's m_enabled, so drops are accepted or refused as
    // setMappingEnabled changes it, with no call into this list.
    DestinationListWidget(FieldMappingControl* parent, const bool* enabled)
        : QListWidget(parent), m_owner(parent), m_enabled(enabled)
    {
        setAcceptDrops(true);
        // An item view receives drops on its viewport, so the viewport must accept them too.
        viewport()->setAcceptDrops(true);
        setDragDropMode(QAbstractItemView::DropOnly);
        setSelectionMode(QAbstractItemView::SingleSelection);
    }

protected:
    // Refuses data in any other format, and every drag while mapping is off.
    bool accepts(const QMimeData* mime) const
    {
        return *m_enabled && mime && mime->hasFormat(QString::fromLatin1(FieldMappingControl::MimeType));
    }
    void dragEnterEvent(QDragEnterEvent* e) override
    {
        if (accepts(e->mimeData()))
            e->acceptProposedAction();
        else
            e->ignore();
    }
    void dragMoveEvent(QDragMoveEvent* e) override
    {
        // Accepted only over an item, so the cursor shows a refusal between or below rows.
        if (accepts(e->mimeData()) && itemAt(e->position().toPoint()))
            e->acceptProposedAction();
        else
            e->ignore();
    }
    void dropEvent(QDropEvent* e) override
    {
        // The owner repeats the checks and does the linking; ignoring the event tells the drag
        // that nothing was linked.
        if (m_owner->dropOnDestination(e->mimeData(), e->position().toPoint()))
            e->acceptProposedAction();
        else
            e->ignore();
    }

private:
    FieldMappingControl* m_owner;
    const bool* m_enabled;
};

} // namespace

// The area between the lists: one line per link, from the source row to the
// recipient row it fills.
class LinkArea : public QWidget
{
public:
    explicit LinkArea(FieldMappingControl* owner) : QWidget(owner), m_owner(owner)
    {
        setObjectName(QStringLiteral("SchemaArea"));
        setMinimumWidth(60);
    }

protected:
    // Draws from the FieldMap, not from the list items: each matched source field whose linked
    // field is found among the recipient fields gets one curve, from the left edge at its source
    // row to the right edge at its recipient row. Row centres are taken in each list's viewport
    // and carried through global coordinates into this widget, so the curves follow scrolling;
    // only their vertical positions are used.
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QList<QColor>& c = m_owner->m_colors;
        // Colours come by index from the owner's list: 2 fills the area, 0 draws the top line, 4
        // the normal links and 7 the link of the current source row.
        p.fillRect(rect(), c.value(2));
        p.setPen(c.value(0));
        p.drawLine(0, 0, width(), 0);
        const FieldMap* map = m_owner->m_map;
        const auto& sources = map->sourceFields();
        for (int i = 0; i < sources.size(); ++i) {
            if (!sources.at(i).matched)
                continue;
            const int d = map->destinationIndex(sources.at(i).linkedField);
            // A link to a field that the recipient list does not hold draws nothing.
            if (d < 0)
                continue;
            const QPoint a =
                mapFromGlobal(m_owner->m_source->viewport()->mapToGlobal(m_owner->rowCentre(m_owner->m_source, i)));
            const QPoint b = mapFromGlobal(
                m_owner->m_destination->viewport()->mapToGlobal(m_owner->rowCentre(m_owner->m_destination, d)));
            const bool selected = m_owner->m_source->currentRow() == i;
            QPen pen(selected ? c.value(7) : c.value(4), selected ? 2.5 : 1.5);
            p.setPen(pen);
            p.setBrush(Qt::NoBrush);
            QPainterPath path(QPointF(0, a.y()));
            // Both control points sit at mid-width, so the curve leaves and enters horizontally:
            // an S shape when the rows differ, a straight line when they are level.
            path.cubicTo(QPointF(width() / 2.0, a.y()), QPointF(width() / 2.0, b.y()), QPointF(width(), b.y()));
            p.drawPath(path);
            p.setBrush(pen.color());
            // Dots of radius 3, centred 3 pixels in from each edge, mark both ends inside the
            // area.
            p.drawEllipse(QPointF(3, a.y()), 3, 3);
            p.drawEllipse(QPointF(width() - 3, b.y()), 3, 3);
        }
    }

private:
    FieldMappingControl* m_owner;
};

// The FieldMap is a QObject child of the control, so it is destroyed with it.
FieldMappingControl::FieldMappingControl(QWidget* parent) : QWidget(parent), m_map(new FieldMap(this))
{
    setObjectName(QStringLiteral("Import"));
    // Nine colours read by index in paintEvent and setColors; setColors can replace them but never
    // changes how many there are.
    m_colors = {QColor(0xBE, 0xBE, 0xBE), QColor(0xE0, 0xE0, 0xE0), QColor(Qt::white),
                QColor(0xE0, 0xE0, 0xE0), QColor(0x80, 0x80, 0x80), QColor(Qt::white),
                QColor(0x80, 0x80, 0x80), QColor(0x40, 0x40, 0x40), QColor(0x40, 0x40, 0x40)};
    m_source = new SourceListWidget(this);
    m_source->setObjectName(QStringLiteral("SourceList"));
    // The recipient list reads m_enabled through a pointer; being a child of this control, it is
    // destroyed before the flag it points at.
    m_destination = new DestinationListWidget(this, &m_enabled);
    m_destination->setObjectName(QStringLiteral("DestinationList"));
    m_area = new LinkArea(this);
    m_captionSource = new QLabel(QStringLiteral("Campi di origine"), this);
    m_captionSource->setObjectName(QStringLiteral("CaptionOrigine"));
    m_captionDestination = new QLabel(QStringLiteral("Campi di destinazione"), this);
    m_captionDestination->setObjectName(QStringLiteral("CaptionDestinazione"));
    m_description = new QLabel(QStringLiteral("Descrizione..."), this);
    m_description->setObjectName(QStringLiteral("descrizione"));
    m_description->setWordWrap(true);
    QFont bold = m_captionSource->font();
    bold.setBold(true);
    m_captionSource->setFont(bold);
    m_captionDestination->setFont(bold);

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(12, 6, 12, 12);
    grid->setHorizontalSpacing(0);
    grid->addWidget(m_description, 0, 0, 1, 3);
    grid->addWidget(m_captionSource, 1, 0);
    grid->addWidget(m_captionDestination, 1, 2);
    grid->addWidget(m_source, 2, 0);
    grid->addWidget(m_area, 2, 1);
    grid->addWidget(m_destination, 2, 2);
    // Stretch factors 180:116:180 share the width among the source list, the link area and the
    // recipient list.
    grid->setColumnStretch(0, 180);
    grid->setColumnStretch(1, 116);
    grid->setColumnStretch(2, 180);
    grid->setRowStretch(2, 1);

    // Any change of the map, whether a link made by a drop or one removed by a double click,
    // rebuilds both lists.
    connect(m_map, &FieldMap::changed, this, &FieldMappingControl::rebuild);
    for (QListWidget* l : {m_source, m_destination}) {
        // Line positions and the highlighted link depend on both lists' scroll positions and
        // current rows, so the area repaints on either.
        connect(l->verticalScrollBar(), &QScrollBar::valueChanged, m_area, qOverload<>(&QWidget::update));
        connect(l, &QListWidget::currentRowChanged, m_area, qOverload<>(&QWidget::update));
    }
    // Removes the link of the double-clicked source row only while mapping is enabled; the map's
    // changed signal then rebuilds the lists.
    connect(m_source, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        if (m_enabled)
            m_map->unlink(m_source->row(item));
    });
    setColors(m_colors);
    // Starts disabled, so nothing can be dragged, dropped or unlinked until mapping is turned on.
    setMappingEnabled(false);
}

QWidget* FieldMappingControl::SchemaArea() const
{
    return m_area;
}

// Recreates every item from the map instead of patching, so the lists always match it. clear()
// loses the current row, so the source list's row is saved and restored when it still exists; the
// recipient list's is not kept. Matched source fields are bold, with a tooltip "caption → linked
// caption".
void FieldMappingControl::rebuild()
{
    const int sourceRow = m_source->currentRow();
    m_source->clear();
    for (const FieldMap::Field& f : m_map->sourceFields()) {
        auto* item = new QListWidgetItem(f.caption, m_source);
        if (f.matched) {
            QFont font = item->font();
            font.setBold(true);
            item->setFont(font);
            item->setToolTip(f.caption + QStringLiteral(" \u2192 ") + f.linkedCaption);
        }
    }
    if (sourceRow >= 0 && sourceRow < m_source->count())
        m_source->setCurrentRow(sourceRow);
    m_destination->clear();
    for (const FieldMap::Field& f : m_map->destinationFields()) {
        auto* item = new QListWidgetItem(f.caption, m_destination);
        // A recipient field turns bold when any matched source field links to its name; several
        // such sources only set the same font again.
        for (const FieldMap::Field& s : m_map->sourceFields()) {
            if (s.matched && s.linkedField == f.name) {
                QFont font = item->font();
                font.setBold(true);
                item->setFont(font);
            }
        }
    }
    m_area->update();
}

// RefreshLists and RedrawLinks both do the same full rebuild.
void FieldMappingControl::RefreshLists()
{
    rebuild();
}

void FieldMappingControl::RedrawLinks()
{
    rebuild();
}

// Turning drag off on the source list is what stops drags; the recipient list and the double click
// read m_enabled directly.
void FieldMappingControl::setMappingEnabled(bool enabled)
{
    m_enabled = enabled;
    m_source->setDragEnabled(enabled);
}

QString FieldMappingControl::captionOrigine() const
{
    return m_captionSource->text();
}
void FieldMappingControl::setCaptionOrigine(const QString& text)
{
    m_captionSource->setText(text);
}
QString FieldMappingControl::captionDestinazione() const
{
    return m_captionDestination->text();
}
void FieldMappingControl::setCaptionDestinazione(const QString& text)
{
    m_captionDestination->setText(text);
}
QString FieldMappingControl::descrizione() const
{
    return m_description->text();
}
void FieldMappingControl::setDescrizione(const QString& text)
{
    m_description->setText(text);
}
void FieldMappingControl::setDescriptionColor(const QColor& color)
{
    m_description->setStyleSheet(QStringLiteral("color: %1;").arg(color.name()));
}

// Copies only as many colours as both lists hold, so a shorter list replaces the first ones and
// extra ones are dropped: three colours replace indices 0 to 2. Index 0 becomes the lists' border,
// 7 their text and 6 the captions' text; the area repaints to use 2, 4 and 7.
void FieldMappingControl::setColors(const QList<QColor>& colors)
{
    for (int i = 0; i < colors.size() && i < m_colors.size(); ++i)
        m_colors[i] = colors.at(i);
    const QString list = QStringLiteral("QListWidget { background: white; border: 1px solid %1; color: %2; }")
                             .arg(m_colors.value(0).name(), m_colors.value(7).name());
    m_source->setStyleSheet(list);
    m_destination->setStyleSheet(list);
    const QString caption = QStringLiteral("color: %1;").arg(m_colors.value(6).name());
    m_captionSource->setStyleSheet(caption);
    m_captionDestination->setStyleSheet(caption);
    m_area->update();
}

void FieldMappingControl::setSchemaVisible(bool visible)
{
    // The description label is not among these and stays visible.
    for (QWidget* w :
         std::initializer_list<QWidget*>{m_source, m_destination, m_area, m_captionSource, m_captionDestination})
        w->setVisible(visible);
}

// Checks the same conditions as the recipient list's drag handlers, since it can be called without
// them. The payload must parse as an integer, e.g. "2", and FieldMap::link's result for source row
// 2 and the recipient row under the point is returned.
bool FieldMappingControl::dropOnDestination(const QMimeData* mime, const QPoint& at)
{
    const QString format = QString::fromLatin1(MimeType);
    if (!m_enabled || !mime || !mime->hasFormat(format))
        return false;
    QListWidgetItem* item = m_destination->itemAt(at);
    // A drop between or below rows links nothing.
    if (!item)
        return false;
    bool ok = false;
    const int source = mime->data(format).toInt(&ok);
    return ok && m_map->link(source, m_destination->row(item));
}

// Gives (0,0) for a row the list lacks; otherwise the centre of the row's rectangle in viewport
// coordinates, which moves as the list scrolls.
QPoint FieldMappingControl::rowCentre(QListWidget* list, int row) const
{
    QListWidgetItem* item = list->item(row);
    if (!item)
        return QPoint();
    return list->visualItemRect(item).center();
}
