#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

class PropertyGrid;
class QTreeWidgetItem;
class frmMain;

// The recipient editor: one recipient of tb_destinatari as a property list
// ("prp"), each change saved at once. Items are found by their captions,
// which are the current texts of the field caption strings; the free-field
// items carry the numbers 16 to 30.
class frmDest : public QWidget
{
    Q_OBJECT

public:
    // Docks itself into the main window's recipient pane and loads the grid's
    // current recipient from then on.
    explicit frmDest(frmMain* main, QWidget* parent = nullptr);
    ~frmDest() override;

    // Shows the recipient with the id (0 clears the editor). When the
    // recipient cannot be read the editor shows nothing and saves nothing
    // until the next load.
    void CaricaDest(qint64 id);
    // Renews the free-field captions and descriptions.
    void Form_Activate();
    // The item whose caption is oldCaption takes newCaption (a grid column
    // was renamed); false when no item has that caption.
    bool CambiaCaption(const QString& oldCaption, const QString& newCaption);

    qint64 IdDestinatario() const { return m_id; }
    bool loaded() const { return m_loaded; }
    PropertyGrid* prp() const { return m_prp; }
    // The item of a field ("sel", "email", ... "ora3", "group").
    QTreeWidgetItem* itemOf(const QString& field) const;

    // The caption input box (tests replace it); returns the answer, empty on cancel.
    void setCaptionAsker(std::function<QString(const QString& current)> ask) { m_ask = std::move(ask); }
    // The free-field rename of the item (double click).
    void prp_DblClick(QTreeWidgetItem* item);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Form_Load();
    void clear();
    void prp_AfterEdit(QTreeWidgetItem* item, const QString& newText, bool* cancel);
    void prp_ValueChanged(QTreeWidgetItem* item);
    void patchGrid();
    QString fieldOf(const QTreeWidgetItem* item) const;

    QPointer<frmMain> m_main;
    PropertyGrid* m_prp = nullptr;
    QHash<QString, QTreeWidgetItem*> m_items; // field -> item
    std::function<QString(const QString&)> m_ask;
    qint64 m_id = 0;
    bool m_loaded = false; // a recipient is shown and may be saved
    bool m_ModificaInCorso = false;
};
