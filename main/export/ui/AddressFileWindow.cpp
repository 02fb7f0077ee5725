/*
 * Builds a fixed-size modal tool dialog where the user picks a text file and starts an
 * AddressFileJob in the given mode on it. Clicking cmdDel checks the file, disables the inputs and
 * hands the job to JobThread. The job's progress and finished signals then move the bar, restore
 * the controls and show the outcome. m_job marks a run in progress, and m_canClose decides whether
 * Esc or the close button may hide the window.
 */
#include "main/export/ui/AddressFileWindow.h"

#include "common/MessageCodes.h"
#include "common/ui/ProgressLucid.h"
#include "common/ui/Rectangle.h"
#include "common/ui/bMessage.h"
#include "main/export/ListCleaningHooks.h"
#include "main/export/ui/JobThread.h"
#include "main/language/bVAR.h"
#include "main/language/ui/WindowTextsUi.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QToolButton>
#include <QVBoxLayout>

AddressFileWindow::AddressFileWindow(AddressFileJob::Mode mode, const QString& name, const QString& caption,
                                     const QString& fileCaption, const QString& delCaption, const QString& chooserTitle,
                                     QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_mode(mode), m_chooserTitle(chooserTitle)
{
    setObjectName(name);
    setWindowTitle(caption);
    setModal(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    setAutoFillBackground(true);
    QFont f(QStringLiteral("Tahoma"));
    f.setPointSizeF(8.25);
    setFont(f);
    setMinimumSize(523, 190); // 7845 x 2850 twips
    // The list file is looked up only when a run starts, from the CONN_DATA connection, without
    // opening it.
    m_listDatabase = [] { return QSqlDatabase::database(QStringLiteral("CONN_DATA"), false).databaseName(); };
    m_chooser = [](QWidget* owner, const QString& title, const QString& filter) {
        return QFileDialog::getOpenFileName(owner, title, QString(), filter);
    };

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(8);

    rctUP = new Rectangle(this);
    rctUP->setObjectName(QStringLiteral("rctUP"));
    auto* up = new QHBoxLayout(rctUP);
    LogoForm = new QLabel(rctUP);
    LogoForm->setObjectName(QStringLiteral("LogoForm"));
    LogoForm->setFixedSize(48, 48);
    up->addWidget(LogoForm, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    lblTitle = new QLabel(QStringLiteral("Label1"), rctUP);
    // The language file spells this control's key "lbltitle".
    lblTitle->setObjectName(QStringLiteral("lbltitle"));
    QFont bold = lblTitle->font();
    bold.setBold(true);
    lblTitle->setFont(bold);
    lblDescr = new QLabel(QStringLiteral("Label1"), rctUP);
    lblDescr->setObjectName(QStringLiteral("lblDescr"));
    lblDescr->setWordWrap(true);
    texts->addWidget(lblTitle);
    texts->addWidget(lblDescr);
    up->addLayout(texts, 1);
    root->addWidget(rctUP);

    auto* body = new QVBoxLayout;
    body->setContentsMargins(12, 0, 12, 0);
    lblFile = new QLabel(fileCaption, this);
    lblFile->setObjectName(QStringLiteral("lblFile"));
    body->addWidget(lblFile);
    auto* fileRow = new QHBoxLayout;
    txtFile = new QLineEdit(this);
    txtFile->setObjectName(QStringLiteral("txtFile"));
    txtFile->setFrame(false);
    txtFile->setStyleSheet(QStringLiteral("QLineEdit { border: 1px solid #C0C0C0; }"));
    picApriFile = new QToolButton(this);
    picApriFile->setObjectName(QStringLiteral("picApriFile"));
    picApriFile->setText(QStringLiteral("..."));
    picApriFile->setToolTip(QStringLiteral("Open..."));
    fileRow->addWidget(txtFile, 1);
    fileRow->addWidget(picApriFile);
    body->addLayout(fileRow);
    prgFile = new ProgressLucid(this);
    prgFile->setObjectName(QStringLiteral("prgFile"));
    // The range stays empty until a run sets it from the file size.
    prgFile->setRange(0, 0);
    body->addWidget(prgFile);
    root->addLayout(body);
    root->addStretch();

    rctDW = new Rectangle(this);
    rctDW->setObjectName(QStringLiteral("rctDW"));
    auto* down = new QHBoxLayout(rctDW);
    cmdStop = new QPushButton(QStringLiteral("Interrompi"), rctDW);
    cmdStop->setObjectName(QStringLiteral("cmdStop"));
    cmdStop->setEnabled(false);
    cmdDel = new QPushButton(delCaption, rctDW);
    cmdDel->setObjectName(QStringLiteral("cmdDel"));
    down->addWidget(cmdStop);
    down->addStretch();
    down->addWidget(cmdDel);
    root->addWidget(rctDW);

    connect(picApriFile, &QToolButton::clicked, this, &AddressFileWindow::picApriFile_Click);
    connect(cmdDel, &QPushButton::clicked, this, &AddressFileWindow::cmdDel_Click);
    connect(cmdStop, &QPushButton::clicked, this, &AddressFileWindow::cmdStop_Click);

    // Applied last, after every control has its object name, since the texts are matched by those
    // names.
    WindowTextsUi::apply(this);
}

void AddressFileWindow::picApriFile_Click()
{
    const QString path = m_chooser(this, m_chooserTitle, QStringLiteral("Text File (*.txt)"));
    // A cancelled dialog returns an empty path and leaves the field as it was.
    if (path.isEmpty())
        return;
    txtFile->setText(path);
    // Moves the cursor to the end, so the file name rather than the folder is in view.
    txtFile->setCursorPosition(int(path.size()));
}

void AddressFileWindow::setRunning(bool running)
{
    cmdDel->setEnabled(!running);
    txtFile->setEnabled(!running);
    picApriFile->setEnabled(!running);
    cmdStop->setEnabled(running);
}

void AddressFileWindow::cmdDel_Click()
{
    // A second click while a job runs is ignored.
    if (m_job)
        return;
    setRunning(true);
    const QString path = txtFile->text();
    // An empty field, a missing path and a folder all end here.
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        // Nothing to read: say so rather than report a completed run.
        setRunning(false);
        bMessage::ShowMessage(bVAR::Attenzione, bVAR::Attenzione, bVAR::FileNonTrovato, QStringLiteral("Postmire"),
                              MessageCodes::IconWarning, MessageCodes::IconProgram, this);
        RunResult none;
        none.status = RunResult::Status::Failed;
        none.error = bVAR::FileNonTrovato;
        // runEnded listeners also hear of this case, as a Failed result carrying the not-found
        // text.
        emit runEnded(none);
        return;
    }
    // The window cannot be hidden until the run ends or a stop is asked.
    m_canClose = false;
    m_stopRequested = false;
    // The bar starts on the file's size in bytes; onProgress replaces the range if the job reports
    // another total.
    prgFile->setRange(0, double(QFileInfo(path).size()));
    prgFile->setValue(0);
    // This cursor is paired with restoreOverrideCursor in onFinished.
    QApplication::setOverrideCursor(Qt::WaitCursor);

    auto* job = new AddressFileJob(m_mode, m_listDatabase(), path);
    // m_job marks the run until onFinished clears it.
    m_job = job;
    connect(job, &AddressFileJob::progress, this, &AddressFileWindow::onProgress);
    connect(job, &AddressFileJob::finished, this, &AddressFileWindow::onFinished);
    JobThread::start(job);
}

void AddressFileWindow::cmdStop_Click()
{
    m_stopRequested = true;
    // A stop lets the window hide at once, before the job has reported its end.
    m_canClose = true;
    // This only asks the job to stop; the controls change when finished arrives.
    if (m_job)
        m_job->stop();
}

void AddressFileWindow::onProgress(qint64 done, qint64 total)
{
    // The range is reset only when the job's total differs from the current maximum.
    if (prgFile->maximum() != double(total))
        prgFile->setRange(0, double(total));
    // Clamped so the bar never passes its maximum.
    prgFile->setValue(double(qMin(done, total)));
}

void AddressFileWindow::onFinished(const RunResult& result)
{
    // Cleared first, so from here cmdDel may start a new run.
    m_job = nullptr;
    QApplication::restoreOverrideCursor();
    m_canClose = true;
    setRunning(false);
    switch (result.status) {
    case RunResult::Status::Completed:
        // Only the block mode changes the block-list count; an empty hook is skipped.
        if (m_mode == AddressFileJob::Mode::Block && ListCleaningHooks::instance().refreshBlockListLabel)
            ListCleaningHooks::instance().refreshBlockListLabel();
        bMessage::ShowMessage(bVAR::Esito, bVAR::Esito, bVAR::ElaborazioneEseguita, QStringLiteral("Postmire"),
                              MessageCodes::IconInformation, MessageCodes::IconProgram, this);
        // The bar is reset only after a completed run; after a stop it keeps showing how far the
        // run got.
        prgFile->setValue(0);
        break;
    case RunResult::Status::Stopped:
        // The addresses applied before the stop are in the list: show them.
        if (m_mode == AddressFileJob::Mode::Block && ListCleaningHooks::instance().refreshBlockListLabel)
            ListCleaningHooks::instance().refreshBlockListLabel();
        bMessage::ShowMessage(bVAR::Esito, bVAR::Esito, bVAR::ElaborazioneInterrotta, QStringLiteral("Postmire"),
                              MessageCodes::IconInformation, MessageCodes::IconProgram, this);
        break;
    case RunResult::Status::Failed:
        // Failures go to the error report, with the job's message.
        bMessage::ShowError(objectName(), QStringLiteral("cmdDel_Click()"), 0, 0, result.error);
        break;
    }
    // Emitted for every ending, after its message has been shown.
    emit runEnded(result);
}

void AddressFileWindow::closeEvent(QCloseEvent* event)
{
    // The window is never destroyed by a close: it hides when it may.
    event->ignore();
    // While a run is going and no stop was asked, a close does nothing.
    if (m_canClose)
        hide();
}

void AddressFileWindow::keyPressEvent(QKeyEvent* event)
{
    // Esc must not end a run's window behind its back: closing follows the flags.
    if (event->key() == Qt::Key_Escape) {
        // During a run, Esc is swallowed without hiding the window.
        if (m_canClose)
            hide();
        return;
    }
    // Other keys keep QDialog's handling.
    QDialog::keyPressEvent(event);
}
