#pragma once

#include "main/import/FieldMap.h"

#include <QColor>
#include <QList>
#include <QListWidget>
#include <QWidget>

class QLabel;
class QMimeData;
class LinkArea;

// The field-mapping control: the source fields in a list on the left, the
// recipient fields on the right, and between them a painted area that shows
// each link as a line. The user links a source field by dragging it onto a
// recipient field; a double click on a linked source field removes its link.
// The fields and links live in the control's FieldMap.
class FieldMappingControl : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString CaptionOrigine READ captionOrigine WRITE setCaptionOrigine)
    Q_PROPERTY(QString CaptionDestinazione READ captionDestinazione WRITE setCaptionDestinazione)
    Q_PROPERTY(QString descrizione READ descrizione WRITE setDescrizione)
public:
    // Drag data of a source field: its row as text.
    static inline const char* MimeType = "application/x-postmire-source-field";

    explicit FieldMappingControl(QWidget* parent = nullptr);

    FieldMap* map() const { return m_map; }

    // Redisplays both lists and the links (after fields were added or links
    // set in code).
    void RefreshLists();
    void RedrawLinks();
    void ClearAll() { m_map->clearAll(); }
    void ClearLinks() { m_map->clearLinks(); }

    bool MappingEnabled() const { return m_enabled; }
    void setMappingEnabled(bool enabled);

    QString captionOrigine() const;
    void setCaptionOrigine(const QString& text);
    QString captionDestinazione() const;
    void setCaptionDestinazione(const QString& text);
    QString descrizione() const;
    void setDescrizione(const QString& text);
    void setDescriptionColor(const QColor& color);

    // The nine colours: list background, list text, link line, selected
    // link, area background, area frame, caption text, description text and
    // the hint text.
    void setColors(const QList<QColor>& colors);
    QList<QColor> colors() const { return m_colors; }

    // Shows or hides the two lists and the link area together.
    void setSchemaVisible(bool visible);

    QListWidget* SourceList() const { return m_source; }
    QListWidget* DestinationList() const { return m_destination; }
    QWidget* SchemaArea() const;

    // A drop of drag data at a point of the recipient list's viewport: links
    // the dragged source field to the recipient row there. The list's drop
    // handler calls it; false when nothing was linked.
    bool dropOnDestination(const QMimeData* mime, const QPoint& at);

    // The centre of a row of a list, in that list's viewport (for the link
    // area and for tests that drive drops).
    QPoint rowCentre(QListWidget* list, int row) const;

private:
    void rebuild();

    FieldMap* m_map;
    QListWidget* m_source;
    QListWidget* m_destination;
    LinkArea* m_area;
    QLabel* m_captionSource;
    QLabel* m_captionDestination;
    QLabel* m_description;
    bool m_enabled = false;
    QList<QColor> m_colors;
    friend class LinkArea;
};
