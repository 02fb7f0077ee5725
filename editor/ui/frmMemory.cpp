/*
 * A pane that lists the snippets kept in a folder, with a toolbar to add, change and delete them
 * and with drag support for the rows. The rows mirror the store: each row shows a title and keeps
 * the snippet's file name in Qt::UserRole. IniList rebuilds the rows from the store; InsMemory,
 * ModMemory and DelMemory change the store first and touch the row only when the store call
 * succeeded. openDialog fills the frmMemoryPop dialog, runs it, and passes the accepted input on
 * by mode. Dragging a selected row carries its file name under MimeType.
 */
#include "editor/ui/frmMemory.h"

#include "common/ui/bMessage.h"
#include "editor/ui/EditorTextsUi.h"
#include "editor/ui/frmMemoryPop.h"

#include <QAction>
#include <QApplication>
#include <QDrag>
#include <QHeaderView>
#include <QMimeData>
#include <QMouseEvent>
#include <QStyle>
#include <QTableWidget>
#include <QToolBar>
#include <QVBoxLayout>

// The drag payload's format; a drop target must test for this same string to recognise a snippet.
const QString frmMemory::MimeType = QStringLiteral("application/x-quillet-snippet");

frmMemory::frmMemory(const QString& memoryFolder, QWidget* parent) : QWidget(parent), m_store(memoryFolder)
{
    setObjectName(QStringLiteral("frmMemory"));
    setWindowTitle(QStringLiteral("Memory"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    Dks = new QToolBar(this);
    Dks->setObjectName(QStringLiteral("Dks"));
    Dks->setIconSize(QSize(16, 16));
    // Each action's object name is its id, and triggering it sends that id through
    // Dks_CommandClick, so toolbar clicks and code calls share one dispatch.
    auto add = [this](const char* id, QStyle::StandardPixmap icon, const QString& tip) {
        QAction* a = Dks->addAction(style()->standardIcon(icon), tip);
        a->setObjectName(QString::fromLatin1(id));
        a->setToolTip(tip);
        connect(a, &QAction::triggered, this, [this, id] { Dks_CommandClick(QString::fromLatin1(id)); });
        return a;
    };
    cmdMemoryNew = add("cmdMemoryNew", QStyle::SP_FileDialogNewFolder, QStringLiteral("Nuova Memory"));
    cmdMemoryMod = add("cmdMemoryMod", QStyle::SP_FileDialogDetailedView, QStringLiteral("Modifica Memory"));
    cmdMemoryDel = add("cmdMemoryDel", QStyle::SP_TrashIcon, QStringLiteral("Elimina Memory"));
    layout->addWidget(Dks);

    LIST = new QTableWidget(0, 1, this);
    LIST->setObjectName(QStringLiteral("LIST"));
    LIST->setHorizontalHeaderLabels({QStringLiteral("Memory")});
    LIST->horizontalHeader()->setStretchLastSection(true);
    LIST->verticalHeader()->hide();
    LIST->setSelectionBehavior(QAbstractItemView::SelectRows);
    LIST->setSelectionMode(QAbstractItemView::SingleSelection);
    LIST->setEditTriggers(QAbstractItemView::NoEditTriggers);
    LIST->setMouseTracking(true);
    // Presses and moves over the rows reach eventFilter, which records the press point and starts
    // drags.
    LIST->viewport()->installEventFilter(this);
    connect(LIST, &QTableWidget::cellDoubleClicked, this, [this](int row, int) {
        if (row >= 0)
            openDialog(1);
    });
    layout->addWidget(LIST);

    m_pop = new frmMemoryPop(this);
    // openDialog runs the dialog only through this function; by default it is the modal exec and
    // its result code.
    m_runDialog = [](frmMemoryPop& dialog) { return dialog.exec(); };
    IniList();
    EditorTextsUi::apply(this);
}

void frmMemory::appendRow(const QString& title, const QString& fileName)
{
    const int row = LIST->rowCount();
    LIST->insertRow(row);
    // The icon is fetched at the first row and reused for every later one.
    if (m_rowIcon.isNull())
        m_rowIcon = style()->standardIcon(QStyle::SP_FileIcon);
    auto* item = new QTableWidgetItem(m_rowIcon, title);
    // Store calls use this file name; the cell text is only the shown title.
    item->setData(Qt::UserRole, fileName);
    LIST->setItem(row, 0, item);
}

void frmMemory::IniList()
{
    // Rows are cleared first so that a rebuild does not duplicate them.
    LIST->setRowCount(0);
    for (const SnippetStore::Snippet& s : m_store.list())
        appendRow(s.title, s.fileName);
    CheckButton();
}

void frmMemory::report(const QString& routine, const QString& error)
{
    bMessage::ShowError(QStringLiteral("frmMemory"), routine, 0, 0, error);
}

void frmMemory::InsMemory(const QString& NomeMemory, const QString& TestoMemory)
{
    QString error;
    // The new file name, or empty with the error filled in, in which case the list stays as it
    // was.
    const QString name = m_store.add(NomeMemory, TestoMemory, &error);
    if (name.isEmpty()) {
        report(QStringLiteral("InsMemory()"), error);
        return;
    }
    appendRow(NomeMemory, name);
    // The new last row is selected so that a following change or delete acts on it.
    LIST->setCurrentCell(LIST->rowCount() - 1, 0);
    CheckButton();
}

void frmMemory::ModMemory(const QString& NomeMemory, const QString& TestoMemory)
{
    const int row = LIST->currentRow();
    if (row < 0)
        return;
    QString error;
    // On failure the row keeps its old title, matching what the store still holds.
    if (!m_store.change(currentFile(), NomeMemory, TestoMemory, &error)) {
        report(QStringLiteral("ModMemory()"), error);
        return;
    }
    LIST->item(row, 0)->setText(NomeMemory);
    CheckButton();
}

void frmMemory::DelMemory()
{
    const int row = LIST->currentRow();
    if (row < 0)
        return;
    QString error;
    if (!m_store.remove(currentFile(), &error)) {
        report(QStringLiteral("DelMemory()"), error);
        return;
    }
    LIST->removeRow(row);
    CheckButton();
}

void frmMemory::CheckButton()
{
    // Change and delete are enabled whenever rows exist, even with none selected; they then return
    // without acting.
    const bool any = LIST->rowCount() > 0;
    cmdMemoryMod->setEnabled(any);
    cmdMemoryDel->setEnabled(any);
    cmdMemoryNew->setEnabled(true);
}

QString frmMemory::currentFile() const
{
    const int row = LIST->currentRow();
    // Empty when no row is selected or the cell has no item.
    if (row < 0 || !LIST->item(row, 0))
        return {};
    return LIST->item(row, 0)->data(Qt::UserRole).toString();
}

bool frmMemory::currentInsertion(QString* html, QString* error) const
{
    // On failure html is left untouched and the error names folder plus file; html must be
    // non-null, since it is written on success.
    const QString file = currentFile();
    QString text;
    if (file.isEmpty() || !m_store.read(file, nullptr, &text)) {
        if (error)
            *error = QStringLiteral("%1: the snippet cannot be read").arg(m_store.folder() + file);
        return false;
    }
    *html = SnippetStore::insertionHtml(text);
    return true;
}

void frmMemory::openDialog(int mode)
{
    // Mode 0 adds and mode 1 changes; a change needs a selected row.
    if (mode == 1 && currentFile().isEmpty())
        return;
    m_pop->AggiungiModifica = mode;
    m_pop->FileMemoryOpen = mode == 1 ? currentFile() : QString();
    QString title, text;
    if (mode == 1)
        m_store.read(m_pop->FileMemoryOpen, &title, &text);
    m_pop->fill(title, text);
    if (m_runDialog(*m_pop) != QDialog::Accepted)
        return; // closed: the input is discarded
    // The branch follows the dialog's AggiungiModifica as it stands after the dialog closes.
    if (m_pop->AggiungiModifica == 0)
        InsMemory(m_pop->title(), m_pop->text());
    else
        ModMemory(m_pop->title(), m_pop->text());
}

void frmMemory::Dks_CommandClick(const QString& id)
{
    if (id == QLatin1String("cmdMemoryNew"))
        openDialog(0);
    else if (id == QLatin1String("cmdMemoryMod"))
        openDialog(1);
    else if (id == QLatin1String("cmdMemoryDel"))
        DelMemory();
}

bool frmMemory::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == LIST->viewport()) {
        if (event->type() == QEvent::MouseButtonPress) {
            // The press point is the origin for measuring the drag distance.
            m_pressAt = static_cast<QMouseEvent*>(event)->position().toPoint();
        } else if (event->type() == QEvent::MouseMove) {
            emit hovered();
            auto* e = static_cast<QMouseEvent*>(event);
            // Only the left button alone may be held. With a drag distance of 10, a move from
            // (10,10) to (14,12) has length 6 and starts nothing.
            if (e->buttons() == Qt::LeftButton && !currentFile().isEmpty() &&
                (e->position().toPoint() - m_pressAt).manhattanLength() >= QApplication::startDragDistance()) {
                auto* mime = new QMimeData;
                mime->setData(MimeType, currentFile().toUtf8());
                auto* drag = new QDrag(LIST);
                drag->setMimeData(mime);
                drag->exec(Qt::CopyAction);
                // exec returns only after the drop; returning true keeps the table from also
                // handling this move.
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}
