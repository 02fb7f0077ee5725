/*
 * Shows one recipient as a PropertyGrid with three categories (own fields, free fields and the
 * group name) and writes each edit back at once. CaricaDest fills the grid through
 * RecipientEditing::load and sets m_loaded. An edit then passes prp_AfterEdit, which saves the
 * send mark by itself or else sets m_ModificaInCorso. The valueChanged that follows saves every
 * field together, shows the stored form and reloads the main window's visible grid. m_items maps
 * each field name to its item and is the only link between field names and grid items; the main
 * window drives loading through the loader the constructor installs.
 */
#include "main/groups/ui/frmDest.h"

#include "common/ui/bMessage.h"
#include "main/frame/PostmireContext.h"
#include "main/groups/RecipientEditing.h"
#include "main/groups/ui/PropertyGrid.h"
#include "main/language/FieldNames.h"
#include "main/language/bVAR.h"
#include "main/language/ui/WindowTextsUi.h"
#include "main/listwindow/RecipientGridModel.h"
#include "main/listwindow/ui/frmMain.h"
#include "platform/Database.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QInputDialog>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// The data connection is asked for on every call, so a connection reopened elsewhere is the one
// the next load or save uses.
QSqlDatabase listDb()
{
    return PostmireContext::connection(PostmireContext::CONN_DATA);
}

// Field, caption string, kind, in the order of the list.
struct ItemSpec
{
    const char* field;
    const char* caption;
    PropertyGrid::Kind kind;
};

// The recipient's own fields in display order; only sel is a check box, all the others are text.
const QList<ItemSpec>& ownFields()
{
    static const QList<ItemSpec> list = {{"sel", "xxxSend", PropertyGrid::Kind::Check},
                                         {"email", "xxxEmail", PropertyGrid::Kind::Text},
                                         {"rgs", "xxxRagioneSociale", PropertyGrid::Kind::Text},
                                         {"piva", "xxxPIva", PropertyGrid::Kind::Text},
                                         {"cog", "xxxCognome", PropertyGrid::Kind::Text},
                                         {"nom", "xxxNome", PropertyGrid::Kind::Text},
                                         {"codfis", "xxxCodFis", PropertyGrid::Kind::Text},
                                         {"ind", "xxxIndirizzo", PropertyGrid::Kind::Text},
                                         {"cap", "xxxCAP", PropertyGrid::Kind::Text},
                                         {"loc", "xxxLocalita", PropertyGrid::Kind::Text},
                                         {"prov", "xxxProvincia", PropertyGrid::Kind::Text},
                                         {"tel", "xxxTelefono", PropertyGrid::Kind::Text},
                                         {"fax", "xxxFax", PropertyGrid::Kind::Text},
                                         {"cell", "xxxCellulare", PropertyGrid::Kind::Text}};
    return list;
}

// Fifteen free fields in a fixed order: nine text fields, three dates and three times. The times
// stay text items and get an edit mask in Form_Load.
const QList<ItemSpec>& freeFields()
{
    static const QList<ItemSpec> list = {
        {"campo1", "xxxCampo1", PropertyGrid::Kind::Text}, {"campo2", "xxxCampo2", PropertyGrid::Kind::Text},
        {"campo3", "xxxCampo3", PropertyGrid::Kind::Text}, {"campo4", "xxxCampo4", PropertyGrid::Kind::Text},
        {"campo5", "xxxCampo5", PropertyGrid::Kind::Text}, {"campo6", "xxxCampo6", PropertyGrid::Kind::Text},
        {"campo7", "xxxCampo7", PropertyGrid::Kind::Text}, {"campo8", "xxxCampo8", PropertyGrid::Kind::Text},
        {"campo9", "xxxCampo9", PropertyGrid::Kind::Text}, {"data1", "xxxData1", PropertyGrid::Kind::Date},
        {"data2", "xxxData2", PropertyGrid::Kind::Date},   {"data3", "xxxData3", PropertyGrid::Kind::Date},
        {"ora1", "xxxOra1", PropertyGrid::Kind::Text},     {"ora2", "xxxOra2", PropertyGrid::Kind::Text},
        {"ora3", "xxxOra3", PropertyGrid::Kind::Text}};
    return list;
}

QString text(const char* name)
{
    // A name bVAR does not know is shown as it stands, so a missing string leaves its bare name in
    // the grid.
    const QString* s = bVAR::byName(QString::fromLatin1(name));
    return s ? *s : QString::fromLatin1(name);
}

// The group category and its item use these fixed texts rather than bVAR strings, so Form_Activate
// never renames them.
const QString GroupCategory = QStringLiteral("Group");
const QString GroupItem = QStringLiteral("Group name");

} // namespace

frmDest::frmDest(frmMain* main, QWidget* parent) : QWidget(parent), m_main(main)
{
    setObjectName(QStringLiteral("frmDest"));
    setWindowTitle(QStringLiteral("Scheda destinatario"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_prp = new PropertyGrid(this);
    m_prp->setObjectName(QStringLiteral("prp"));
    // The grid shows RecipientEditing::NoDate for a missing date; prp_ValueChanged falls back to
    // the same value when a stored date is invalid.
    m_prp->setNoDate(RecipientEditing::NoDate);
    layout->addWidget(m_prp);
    // The items are built before any grid signal is connected, so building them reaches none of
    // the handlers below.
    Form_Load();
    connect(m_prp, &PropertyGrid::afterEdit, this,
            [this](QTreeWidgetItem* item, const QString& t, bool* cancel) { prp_AfterEdit(item, t, cancel); });
    connect(m_prp, &PropertyGrid::valueChanged, this, [this](QTreeWidgetItem* item) { prp_ValueChanged(item); });
    connect(m_prp, &PropertyGrid::itemDoubleClicked, this, [this](QTreeWidgetItem* item) { prp_DblClick(item); });
    // A typed date that is no date keeps the stored one; the user is told
    // once the editor has closed.
    connect(
        m_prp, &PropertyGrid::dateRefused, this,
        [] {
            bMessage::ShowMessage(bVAR::InsDataValida, bVAR::ValoreNonCorretto, bVAR::RipetereOperazione,
                                  QStringLiteral("Postmire"), 1, 6);
        },
        Qt::QueuedConnection);
    if (m_main) {
        m_main->setRecipientEditor(this);
        // The main window may outlive the editor: its loader reaches the
        // editor only while it exists.
        const QPointer<frmDest> self(this);
        m_main->setRecipientLoader([self](qint64 id) {
            if (!self)
                return;
            // The grid is enabled only for a real id. With id 0 it is disabled and CaricaDest
            // clears it, so nothing can be typed with no recipient shown.
            self->m_prp->setEnabled(id > 0);
            self->CaricaDest(id);
        });
        // A renamed grid column renames the item that carries the old caption; the bool
        // CambiaCaption returns is dropped by the connection.
        connect(m_main, &frmMain::columnRenamed, this, &frmDest::CambiaCaption);
    }
    WindowTextsUi::apply(this);
}

frmDest::~frmDest() = default;

void frmDest::Form_Load()
{
    // No edit is pending before any recipient is loaded.
    m_ModificaInCorso = false;
    QTreeWidgetItem* own = m_prp->addCategory(bVAR::destDatiDestinatario);
    for (const ItemSpec& s : ownFields()) {
        QTreeWidgetItem* item = m_prp->addItem(own, s.kind, text(s.caption));
        // The description key is the caption name with D appended, so xxxEmail gives xxxEmailD.
        PropertyGrid::setDescription(item, text((QByteArray(s.caption) + 'D').constData()));
        m_items.insert(QString::fromLatin1(s.field), item);
    }
    own->setExpanded(true);
    QTreeWidgetItem* free = m_prp->addCategory(bVAR::destCampiLiberi);
    for (const ItemSpec& s : freeFields()) {
        QTreeWidgetItem* item = m_prp->addItem(free, s.kind, text(s.caption));
        PropertyGrid::setDescription(item, text((QByteArray(s.caption) + 'D').constData()));
        // Only the ora fields take the 00:00:00 mask; the data fields are date items and need
        // none.
        if (QByteArray(s.field).startsWith("ora"))
            PropertyGrid::setEditMask(item, QStringLiteral("00:00:00"));
        m_items.insert(QString::fromLatin1(s.field), item);
    }
    free->setExpanded(true);
    QTreeWidgetItem* group = m_prp->addCategory(GroupCategory);
    // The group name sits in m_items under "group" like any field, though prp_AfterEdit cancels
    // every edit of it.
    QTreeWidgetItem* name = m_prp->addItem(group, PropertyGrid::Kind::Text, GroupItem);
    PropertyGrid::setDescription(name, GroupItem);
    m_items.insert(QStringLiteral("group"), name);
    group->setExpanded(true);
}

void frmDest::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    Form_Activate();
}

void frmDest::Form_Activate()
{
    // Only the free fields are renewed, because their captions are the ones prp_DblClick can
    // rename; the own fields keep the texts set in Form_Load.
    for (const ItemSpec& s : freeFields()) {
        QTreeWidgetItem* item = m_items.value(QString::fromLatin1(s.field));
        if (!item)
            continue;
        PropertyGrid::setCaption(item, text(s.caption));
        PropertyGrid::setDescription(item, text((QByteArray(s.caption) + 'D').constData()));
    }
}

bool frmDest::CambiaCaption(const QString& oldCaption, const QString& newCaption)
{
    // The item is found by its shown caption. A category carrying that caption is left alone and
    // reported as not found.
    QTreeWidgetItem* item = m_prp->findItem(oldCaption);
    if (!item || PropertyGrid::kind(item) == PropertyGrid::Kind::Category)
        return false;
    PropertyGrid::setCaption(item, newCaption);
    return true;
}

QTreeWidgetItem* frmDest::itemOf(const QString& field) const
{
    return m_items.value(field);
}

QString frmDest::fieldOf(const QTreeWidgetItem* item) const
{
    // Linear search over the 30 items; an item not in m_items, such as a category, gives an empty
    // string.
    for (auto it = m_items.begin(); it != m_items.end(); ++it)
        if (it.value() == item)
            return it.key();
    return {};
}

void frmDest::clear()
{
    for (auto it = m_items.begin(); it != m_items.end(); ++it) {
        // The send mark goes back to unchecked, date items to an empty QDate and every other item,
        // the group name included, to an empty string.
        if (it.key() == QLatin1String("sel"))
            m_prp->setValue(it.value(), false);
        else if (PropertyGrid::kind(it.value()) == PropertyGrid::Kind::Date)
            m_prp->setValue(it.value(), QDate());
        else
            m_prp->setValue(it.value(), QString());
    }
}

void frmDest::CaricaDest(qint64 id)
{
    // The flag is cleared first, so a valueChanged raised while the new values are filled in saves
    // nothing over the recipient being loaded.
    m_ModificaInCorso = false;
    m_id = id;
    // Id 0 means no recipient: the editor empties and m_loaded stays false, so later edits are
    // cancelled.
    if (id == 0) {
        m_loaded = false;
        clear();
        return;
    }
    RecipientEditing::Recipient r;
    QString error;
    if (!RecipientEditing::load(listDb(), id, &r, &error)) {
        // Nothing of another recipient stays on show, and nothing is saved.
        m_loaded = false;
        clear();
        bMessage::ShowError(QStringLiteral("frmDest"), QStringLiteral("CaricaDest()"), 0, 0, error);
        return;
    }
    // sel and group are filled separately from RecipientEditing::fields(); m_loaded turns true
    // only once every value is in place.
    m_prp->setValue(m_items.value(QStringLiteral("sel")), r.sel);
    for (const QString& f : RecipientEditing::fields())
        m_prp->setValue(m_items.value(f), r.values.value(f));
    m_prp->setValue(m_items.value(QStringLiteral("group")), r.groupName);
    m_loaded = true;
}

void frmDest::prp_AfterEdit(QTreeWidgetItem* item, const QString& newText, bool* cancel)
{
    const QString field = fieldOf(item);
    if (field == QLatin1String("group") || PropertyGrid::kind(item) == PropertyGrid::Kind::Category) {
        *cancel = true; // the folder is changed in the tree, not here
        return;
    }
    // Without a loaded recipient there is no id to save under, so every edit is cancelled.
    if (!m_loaded) {
        *cancel = true;
        return;
    }
    try {
        if (field == QLatin1String("sel")) {
            // Any text other than Falso or False counts as checked. The mark is stored by itself
            // at once, and the main window's status is updated.
            const bool sel = newText != QLatin1String("Falso") && newText != QLatin1String("False");
            RecipientEditing::saveSel(listDb(), m_id, sel);
            if (m_main)
                m_main->UpdateDestInStatus();
        }
    } catch (const platform::DatabaseError& e) {
        *cancel = true;
        bMessage::ShowError(QStringLiteral("frmDest"), QStringLiteral("prp_AfterEdit()"), 0, 0, e.text());
        return;
    }
    // Other fields are not saved here: the flag lets the valueChanged that follows save all fields
    // together. A failed save returns above without setting it.
    m_ModificaInCorso = true;
}

void frmDest::prp_ValueChanged(QTreeWidgetItem* item)
{
    Q_UNUSED(item);
    // Changes that no accepted edit came before, such as those made while loading, are not saved.
    if (!m_ModificaInCorso || !m_loaded)
        return;
    // Every stored field is read back from the grid and saved in one call, whichever item changed.
    QHash<QString, QVariant> values;
    for (const QString& f : RecipientEditing::fields())
        values.insert(f, m_prp->value(m_items.value(f)));
    try {
        RecipientEditing::saveFields(listDb(), m_id, values);
    } catch (const platform::DatabaseError& e) {
        bMessage::ShowError(QStringLiteral("frmDest"), QStringLiteral("prp_ValueChanged()"), 0, 0, e.text());
        return;
    }
    // Show what was stored: text cut to its width, times in their form.
    for (const QString& f : RecipientEditing::fields()) {
        QTreeWidgetItem* it = m_items.value(f);
        const QVariant shown = RecipientEditing::shownValue(f, values.value(f));
        // A date that the stored form gives as invalid is shown as NoDate, the grid's empty-date
        // value.
        if (RecipientEditing::kind(f) == RecipientEditing::Kind::Date)
            m_prp->setValue(it, shown.toDate().isValid() ? shown.toDate() : RecipientEditing::NoDate);
        else
            m_prp->setValue(it, shown);
    }
    patchGrid();
    m_ModificaInCorso = false;
}

void frmDest::patchGrid()
{
    if (!m_main)
        return;
    // The visible grid reads its rows again, keeping the current row.
    for (const char* name : {"GrdRicerca", "Grd"}) {
        // GrdRicerca is tried before Grd, and only the first visible one is reloaded. A visible
        // grid whose model is not a RecipientGridModel ends the search.
        auto* view = m_main->findChild<QTableView*>(QString::fromLatin1(name));
        if (!view || !view->isVisible())
            continue;
        auto* model = qobject_cast<RecipientGridModel*>(view->model());
        if (!model)
            return;
        // The current position is kept as a row and column number, so after the reload the same
        // position is current even if another recipient now sits there.
        const QModelIndex current = view->currentIndex();
        const int scroll = view->verticalScrollBar() ? view->verticalScrollBar()->value() : 0;
        // m_id and m_loaded are put back after the reload, so whatever the reload sets off leaves
        // the editor on the recipient just saved.
        const qint64 id = m_id;
        const bool wasLoaded = m_loaded;
        {
            // Selection signals stay blocked while the rows are read again and the current index
            // is restored.
            const QSignalBlocker block(view->selectionModel());
            model->reload();
            if (current.isValid())
                view->setCurrentIndex(model->index(current.row(), current.column()));
        }
        // The scroll position is set back only after the blocker is gone and the current index is
        // in place.
        if (view->verticalScrollBar())
            view->verticalScrollBar()->setValue(scroll);
        m_id = id;
        m_loaded = wasLoaded;
        return;
    }
}

void frmDest::prp_DblClick(QTreeWidgetItem* item)
{
    // Only items numbered 16 to 30 are renamed. The number minus 16 picks the entry of
    // FieldNames::freeFields(), so 16 gives its first entry and 30 its fifteenth.
    const int n = PropertyGrid::number(item);
    if (n < 16 || n > 30)
        return;
    const QString field = FieldNames::freeFields().value(n - 16);
    QString* caption = FieldNames::captionOf(field);
    if (!caption)
        return;
    // current is copied before the dialog, so the checks below compare against the caption as it
    // was.
    const QString current = *caption;
    // When m_ask is set it replaces the input box; either answer is cleaned by
    // FieldNames::cleanCaption before it is checked.
    const QString answer =
        FieldNames::cleanCaption(m_ask ? m_ask(current)
                                       : QInputDialog::getText(this, bVAR::fldCambiaNomeTitle,
                                                               bVAR::fldCambiaNome1 + current + bVAR::fldCambiaNome2,
                                                               QLineEdit::Normal, current));
    // The answer is checked against every other caption in the grid. removeOne drops the first
    // item carrying the current caption, so the field's own name does not count as in use.
    QStringList others = m_prp->captions();
    others.removeOne(current);
    // An unchanged or empty answer ends quietly; a caption that another item uses is refused with
    // a message.
    switch (RecipientEditing::checkCaption(current, answer, others)) {
    case RecipientEditing::CaptionCheck::Unchanged:
    case RecipientEditing::CaptionCheck::Empty:
        return;
    case RecipientEditing::CaptionCheck::InUse:
        bMessage::ShowMessage(bVAR::Attenzione, bVAR::Attenzione, bVAR::fldCambiaNomeImposs, QStringLiteral("Postmire"),
                              1, 6);
        return;
    case RecipientEditing::CaptionCheck::Accepted:
        break;
    }
    QString error;
    const QString file = PostmireContext::instance().PATH_FILEIMP + QLatin1String(FieldNames::FileName);
    // The rename is written to the file under PATH_FILEIMP, but the grid and the main window take
    // the new caption even when writing fails; the error is shown only after they are updated.
    const bool written = FieldNames::Rinomina(file, field, answer, &error);
    if (!FieldNames::captionOf(field) || *FieldNames::captionOf(field) != answer.trimmed())
        *FieldNames::captionOf(field) = answer.trimmed();
    // Every place receives the trimmed answer.
    PropertyGrid::setCaption(item, answer.trimmed());
    if (m_main) {
        m_main->RinominaNomiColonna();
        m_main->ResizeFiltro();
    }
    if (!written)
        bMessage::ShowError(QStringLiteral("frmDest"), QStringLiteral("prp_DblClick()"), 0, 0, error);
}
