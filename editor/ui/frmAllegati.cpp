/*
 * Builds the attachments pane: a toolbar with add and delete actions above a three-column table of
 * name, size and full path. Both actions go through Dks_CommandClick by their object names. Adding
 * asks the file chooser for a path and appends it with InsFile, deleting removes the current row,
 * and each change emits modified(). CheckButton keeps delete enabled only while rows exist, and an
 * event filter on the table's viewport turns mouse movement into hovered().
 */
#include "editor/ui/frmAllegati.h"

#include "common/ui/bMessage.h"
#include "editor/AttachmentSize.h"
#include "editor/ui/EditorTextsUi.h"
#include "platform/Paths.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QStyle>
#include <QTableWidget>
#include <QToolBar>
#include <QVBoxLayout>

frmAllegati::frmAllegati(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmAllegati"));
    setWindowTitle(QStringLiteral("Allegati"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    popAllegati = new QToolBar(this);
    popAllegati->setObjectName(QStringLiteral("popAllegati"));
    popAllegati->setIconSize(QSize(16, 16));
    popAllegati->setToolButtonStyle(Qt::ToolButtonIconOnly);
    cmdAllegatiNew =
        popAllegati->addAction(style()->standardIcon(QStyle::SP_FileDialogNewFolder), QStringLiteral("Nuovo Allegato"));
    cmdAllegatiNew->setObjectName(QStringLiteral("cmdAllegatiNew"));
    cmdAllegatiNew->setToolTip(QStringLiteral("Inserisci allegato"));
    cmdAllegatiDel =
        popAllegati->addAction(style()->standardIcon(QStyle::SP_TrashIcon), QStringLiteral("Elimina Allegato"));
    cmdAllegatiDel->setObjectName(QStringLiteral("cmdAllegatiDel"));
    cmdAllegatiDel->setToolTip(QStringLiteral("Elimina Allegato"));
    // The toolbar actions pass Dks_CommandClick the same identifiers a caller can pass directly,
    // so both paths run one code.
    connect(cmdAllegatiNew, &QAction::triggered, this, [this] { Dks_CommandClick(QStringLiteral("cmdAllegatiNew")); });
    connect(cmdAllegatiDel, &QAction::triggered, this, [this] { Dks_CommandClick(QStringLiteral("cmdAllegatiDel")); });
    layout->addWidget(popAllegati);

    LIST = new QTableWidget(0, 3, this);
    LIST->setObjectName(QStringLiteral("LIST"));
    LIST->setSelectionBehavior(QAbstractItemView::SelectRows);
    LIST->setSelectionMode(QAbstractItemView::SingleSelection);
    LIST->setEditTriggers(QAbstractItemView::NoEditTriggers);
    LIST->verticalHeader()->hide();
    LIST->horizontalHeader()->setStretchLastSection(true);
    // Mouse tracking makes the viewport send move events without a pressed button, which the event
    // filter needs for hovered().
    LIST->setMouseTracking(true);
    LIST->viewport()->installEventFilter(this);
    layout->addWidget(LIST);

    // The default chooser is the platform open dialog with no starting folder; setFileChooser
    // replaces it.
    m_chooser = [](QWidget* owner, const QString& title, const QString& filter) {
        return QFileDialog::getOpenFileName(owner, title, QString(), filter);
    };
    IniList();
    // CheckButton starts the delete action disabled, since the list is empty at this point.
    CheckButton();
    EditorTextsUi::apply(this);
}

void frmAllegati::IniList()
{
    LIST->clearContents();
    LIST->setRowCount(0);
    LIST->setHorizontalHeaderLabels({QStringLiteral("File"), QStringLiteral("Size"), QStringLiteral("Temporary Path")});
}

bool frmAllegati::InsFile(const QString& path)
{
    const QFileInfo info(path);
    // Only a readable regular file is accepted. A folder or a missing path is reported through
    // bMessage and adds no row.
    if (!info.isFile() || !info.isReadable()) {
        bMessage::ShowError(
            QStringLiteral("frmAllegati"), QStringLiteral("InsFile()"), 4, 53,
            QStringLiteral("%1: the file does not exist or cannot be read").arg(QDir::toNativeSeparators(path)));
        return false;
    }
    const int row = LIST->rowCount();
    LIST->insertRow(row);
    // The icon is taken from the style on first use and shared by every later row.
    if (m_fileIcon.isNull())
        m_fileIcon = style()->standardIcon(QStyle::SP_FileIcon);
    auto* name = new QTableWidgetItem(m_fileIcon, platform::Paths::fileName(path));
    LIST->setItem(row, 0, name);
    // Column 1 holds the size as AttachmentSize formats it, and column 2 holds the full path
    // exactly as given, which attachments() returns.
    LIST->setItem(row, 1, new QTableWidgetItem(AttachmentSize::text(info.size())));
    LIST->setItem(row, 2, new QTableWidgetItem(path));
    // The new row becomes current, so an immediate delete removes the file just added.
    LIST->setCurrentCell(row, 1);
    LIST->resizeColumnsToContents();
    CheckButton();
    return true;
}

void frmAllegati::CheckButton()
{
    cmdAllegatiDel->setEnabled(LIST->rowCount() > 0);
}

QStringList frmAllegati::attachments() const
{
    QStringList paths;
    for (int row = 0; row < LIST->rowCount(); ++row)
        if (const QTableWidgetItem* item = LIST->item(row, 2))
            paths << item->text();
    return paths;
}

int frmAllegati::count() const
{
    return LIST->rowCount();
}

void frmAllegati::Dks_CommandClick(const QString& id)
{
    if (id == QLatin1String("cmdAllegatiNew")) {
        const QString chosen =
            m_chooser(window(), QStringLiteral("Inserisci allegato"), QStringLiteral("Tutti i file (*)"));
        if (chosen.isEmpty())
            return; // a cancelled choice changes nothing
        // modified() is emitted only when a row was actually added.
        if (InsFile(chosen))
            emit modified();
        CheckButton();
    } else if (id == QLatin1String("cmdAllegatiDel")) {
        const int row = LIST->currentRow();
        // With no current row, delete does nothing and emits nothing.
        if (row < 0)
            return;
        LIST->removeRow(row);
        CheckButton();
        emit modified();
    }
}

bool frmAllegati::eventFilter(QObject* watched, QEvent* event)
{
    // Only move events over the list's viewport emit hovered(). No event is swallowed, because the
    // base filter's result is returned.
    if (watched == LIST->viewport() && event->type() == QEvent::MouseMove)
        emit hovered();
    return QWidget::eventFilter(watched, event);
}
