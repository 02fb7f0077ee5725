/*
 * Builds the export dialog: a header band, six options in a three-row grid with a clickable icon
 * beside each, and a bottom band with a progress bar and one button. cmdEsporta_Click both starts
 * and stops. To start, it asks the chooser for a save path, creates a RecipientExportJob for the
 * chosen kind and scope, and runs it on a worker thread; progress and finished come back as queued
 * signals. m_stopped, m_canClose and m_job track the run. Closing is refused while an export holds
 * the window, toIdle resets the flags when the run ends, and onFinished reports the result and
 * emits exportEnded.
 */
#include "main/export/ui/frmExpDati.h"

#include "common/MessageCodes.h"
#include "common/ui/ProgressLucid.h"
#include "common/ui/Rectangle.h"
#include "common/ui/bMessage.h"
#include "main/export/ExportTemplate.h"
#include "main/export/ui/JobThread.h"
#include "main/language/bVAR.h"
#include "main/language/ui/WindowTextsUi.h"
#include "platform/Paths.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlDatabase>
#include <QStyle>
#include <QVBoxLayout>

frmExpDati::Choice frmExpDati::choiceOf(int index)
{
    using K = RecipientExportJob::Kind;
    using S = RecipientExportJob::Scope;
    // Even indexes export all recipients and odd indexes the selected ones; the pairs are CSV (0,
    // 1), text (2, 3) and database (4, 5).
    static const Choice choices[] = {
        {K::Csv, S::All, "EspXLSall()", "Export Excel file", "Excel file *.csv (*.csv)"},
        {K::Csv, S::Selected, "EspXLSsel()", "Export Excel file", "Excel file *.csv (*.csv)"},
        {K::Text, S::All, "EspTXTall()", "Export Text file", "Text file *.txt (*.txt)"},
        {K::Text, S::Selected, "EspTXTsel()", "Export Text file", "Text file *.txt (*.txt)"},
        {K::Database, S::All, "EspMDBall()", "Export Access file", "Access file *.mdb (*.mdb)"},
        {K::Database, S::Selected, "EspMDBsel()", "Export Access file", "Access file *.mdb (*.mdb)"},
    };
    // The index is clamped rather than rejected: -1, the starting value of m_running, gives option
    // 0, and 9 gives option 5.
    return choices[qBound(0, index, 5)];
}

frmExpDati::frmExpDati(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmExpDati"));
    setWindowTitle(QStringLiteral(" Esporta destinatari..."));
    setModal(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    setAutoFillBackground(true);
    QFont f(QStringLiteral("Tahoma"));
    f.setPointSizeF(8.25);
    setFont(f);
    setMinimumSize(480, 256);
    // Both defaults are called at each start, so they take the connection's file and the data
    // folder as they are at that moment.
    m_listDatabase = [] { return QSqlDatabase::database(QStringLiteral("CONN_DATA"), false).databaseName(); };
    m_templatePath = [] { return platform::Paths::dataFolder() + ExportTemplate::FileName; };
    m_chooser = [this](QWidget* owner, const QString& title, const QString& filter) {
        // The dialog starts with the path chosen last and asks before replacing a file.
        return QFileDialog::getSaveFileName(owner, title, m_lastPath, filter);
    };

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(6);

    rctUP = new Rectangle(this);
    rctUP->setObjectName(QStringLiteral("rctUP"));
    auto* up = new QHBoxLayout(rctUP);
    LogoForm = new QLabel(rctUP);
    LogoForm->setObjectName(QStringLiteral("LogoForm"));
    LogoForm->setFixedSize(48, 48);
    up->addWidget(LogoForm, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    lblTitle = new QLabel(rctUP);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    QFont bold = lblTitle->font();
    bold.setBold(true);
    lblTitle->setFont(bold);
    lblDescription = new QLabel(rctUP);
    lblDescription->setObjectName(QStringLiteral("lblDescription"));
    lblDescription->setWordWrap(true);
    texts->addWidget(lblTitle);
    texts->addWidget(lblDescription);
    up->addLayout(texts, 1);
    root->addWidget(rctUP);

    auto addLine = [this](Qt::Orientation o) {
        auto* line = new QFrame(this);
        // Lines are named in the order they are made, from the list's size: the top separator is
        // Ln(0), and the grid's lines follow.
        line->setObjectName(QStringLiteral("Ln(%1)").arg(Ln.size()));
        line->setFrameShape(o == Qt::Horizontal ? QFrame::HLine : QFrame::VLine);
        line->setStyleSheet(QStringLiteral("color: #C0C0C0;"));
        Ln.append(line);
        return line;
    };
    root->addWidget(addLine(Qt::Horizontal));

    auto* grid = new QGridLayout;
    grid->setContentsMargins(12, 0, 12, 0);
    // One icon per option, paired like the options: two for CSV, two for text, two for database.
    const QStyle::StandardPixmap pictures[] = {QStyle::SP_FileDialogDetailedView,
                                               QStyle::SP_FileDialogDetailedView,
                                               QStyle::SP_FileIcon,
                                               QStyle::SP_FileIcon,
                                               QStyle::SP_DriveHDIcon,
                                               QStyle::SP_DriveHDIcon};
    for (int i = 0; i < 6; ++i) {
        auto* img = new QLabel(this);
        img->setObjectName(QStringLiteral("ImgOpt(%1)").arg(i));
        img->setFixedSize(32, 32);
        img->setPixmap(style()->standardIcon(pictures[i]).pixmap(32, 32));
        img->installEventFilter(this);
        ImgOpt.append(img);
        auto* opt = new QRadioButton(this);
        opt->setObjectName(QStringLiteral("Opt(%1)").arg(i));
        opt->installEventFilter(this);
        Opt.append(opt);
        // Options share rows in pairs. Option i goes on row (i/2)*2, with its icon in column
        // (i%2)*3 and its radio button one column to the right; option 3, for example, lands on
        // row 2 with icon column 3 and radio column 4. Even options put the vertical divider in
        // column 2. Odd options except the last put a five-column horizontal line on the next row,
        // so rows 1 and 3 hold lines.
        const int row = (i / 2) * 2;
        const int col = (i % 2) * 3;
        grid->addWidget(img, row, col);
        grid->addWidget(opt, row, col + 1);
        if (i % 2 == 0)
            grid->addWidget(addLine(Qt::Vertical), row, 2);
        if (i % 2 == 1 && i < 5)
            grid->addWidget(addLine(Qt::Horizontal), row + 1, 0, 1, 5);
    }
    Opt.at(0)->setChecked(true);
    root->addLayout(grid);
    root->addStretch();

    rctDW = new Rectangle(this);
    rctDW->setObjectName(QStringLiteral("rctDW"));
    auto* down = new QHBoxLayout(rctDW);
    Prg = new ProgressLucid(rctDW);
    Prg->setObjectName(QStringLiteral("Prg"));
    // A range of 0..0 shows the bar as busy until the first progress signal sets the real total.
    Prg->setRange(0, 0);
    cmdEsporta = new QPushButton(rctDW);
    cmdEsporta->setObjectName(QStringLiteral("cmdEsporta"));
    cmdEsporta->setText(bVAR::EsportaDestinatari);
    cmdEsporta->installEventFilter(this);
    down->addWidget(Prg, 1);
    down->addWidget(cmdEsporta);
    root->addWidget(rctDW);

    connect(cmdEsporta, &QPushButton::clicked, this, &frmExpDati::cmdEsporta_Click);
    WindowTextsUi::apply(this);
}

int frmExpDati::selectedOption() const
{
    // The first checked option wins; if none is checked, the result is 0.
    for (int i = 0; i < Opt.size(); ++i)
        if (Opt.at(i)->isChecked())
            return i;
    return 0;
}

void frmExpDati::selectOption(int index)
{
    // Indexes outside the option list are ignored.
    if (index >= 0 && index < Opt.size()) {
        Opt.at(index)->setChecked(true);
        Opt.at(index)->setFocus();
    }
}

void frmExpDati::cmdEsporta_Click()
{
    if (!m_stopped) {
        // A click while running is a stop; the export notices it at its next row.
        m_stopped = true;
        // Closing is allowed again at once, so the window can be hidden while the job winds down;
        // m_job stays set until onFinished clears it.
        m_canClose = true;
        cmdEsporta->setText(bVAR::EsportaDestinatari);
        if (m_job)
            m_job->stop();
        return;
    }
    // After a stop, m_stopped is true again but m_job is still set, so a new export cannot start
    // until finished has arrived.
    if (m_job)
        return; // a stopped export is still closing its file
    const int option = selectedOption();
    const Choice choice = choiceOf(option);
    const QString path = m_chooser(this, QString::fromLatin1(choice.title), QString::fromLatin1(choice.filter));
    // A cancelled chooser gives an empty path and leaves every flag as it was.
    if (path.isEmpty())
        return;
    m_lastPath = path;
    m_stopped = false;
    m_canClose = false;
    // The running option is kept so that onFinished reports with the choice that ran, even if the
    // user has picked another option in the meantime.
    m_running = option;
    cmdEsporta->setText(bVAR::Interrompi);
    // The matching restore is in onFinished, which runs for completed, stopped and failed exports
    // alike.
    QApplication::setOverrideCursor(Qt::WaitCursor);

    auto* job = new RecipientExportJob(choice.kind, choice.scope, m_listDatabase(), path);
    job->setTemplatePath(m_templatePath());
    // The QPointer turns null by itself once JobThread deletes the job after its thread ends.
    m_job = job;
    connect(job, &RecipientExportJob::progress, this, &frmExpDati::onProgress);
    connect(job, &RecipientExportJob::finished, this, &frmExpDati::onFinished);
    JobThread::start(job);
}

void frmExpDati::onProgress(qint64 done, qint64 total)
{
    // The range is reset only when the total changes, and done is capped at total, so the bar
    // never goes past its maximum.
    if (Prg->maximum() != double(total))
        Prg->setRange(0, double(total));
    Prg->setValue(double(qMin(done, total)));
}

void frmExpDati::toIdle()
{
    m_job = nullptr;
    m_stopped = true;
    m_canClose = true;
    cmdEsporta->setText(bVAR::EsportaDestinatari);
}

void frmExpDati::onFinished(const RunResult& result)
{
    QApplication::restoreOverrideCursor();
    // m_running is not reset by toIdle, so it still holds the option that ran.
    const Choice choice = choiceOf(m_running);
    toIdle();
    if (result.failed()) {
        // On failure the error is reported under the export's routine name, and the bar is left
        // where it stopped.
        bMessage::ShowError(objectName(), QString::fromLatin1(choice.routine), 0, 0, result.error);
    } else {
        Prg->setValue(0);
        // Database exports use the Esito text as the heading; the other exports use the window
        // title without its leading space.
        const QString instruction =
            choice.kind == RecipientExportJob::Kind::Database ? bVAR::Esito : windowTitle().trimmed();
        bMessage::ShowMessage(bVAR::Esito, instruction,
                              result.stopped() ? bVAR::ElaborazioneInterrotta : bVAR::ElaborazioneEseguita,
                              QStringLiteral("Postmire"), MessageCodes::IconInformation, MessageCodes::IconProgram);
    }
    emit exportEnded(result);
}

void frmExpDati::closeEvent(QCloseEvent* event)
{
    // The close is always refused; the window only hides, and only when no running export holds it
    // open. Esc bypasses this check.
    event->ignore();
    if (m_canClose)
        hide();
}

void frmExpDati::keyPressEvent(QKeyEvent* event)
{
    // Esc hides the window at any time; a running export goes on to its end.
    if (event->key() == Qt::Key_Escape) {
        hide();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool frmExpDati::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        // The cast only serves as a lookup key. A press on an icon selects and focuses its option
        // and is consumed.
        const int img = ImgOpt.indexOf(static_cast<QLabel*>(watched));
        if (img >= 0) {
            selectOption(img);
            return true;
        }
    }
    // Esc pressed in a filtered child (an option, an icon or the button) hides the window too,
    // since the child would otherwise take the key.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        hide();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
