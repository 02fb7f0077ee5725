/*
 * Builds and drives the send dialog. The constructor lays out the message, account, pause, batch
 * and option widgets and wires them up, prepareOpening refills the lists and counters before each
 * showing, and run keeps one modal opening alive across minimising. A send click checks the loaded
 * message and the chosen account, can open a support log, asks MailingStart to create the mailing,
 * and hands it to a SendEngine whose progress and finished signals update the bars, counters and
 * buttons. The m_idle flag, set only by EnaDisButton, blocks closing, Esc and connection changes
 * while a mailing runs. Minimising is coordinated between changeEvent, the owner's event filter
 * and run through m_hiddenByMinimise, m_ownerBack and m_ownerWait.
 */
#include "main/send/ui/frmInvia.h"

#include "common/bError.h"
#include "common/bFunctions.h"
#include "common/clsLog.h"
#include "common/ui/ProgressLucid.h"
#include "common/ui/Rectangle.h"
#include "common/ui/WidgetSetup.h"
#include "common/ui/bMessage.h"
#include "mailaccounts/SenderAccounts.h"
#include "main/export/DuplicateRemoval.h"
#include "main/language/bVAR.h"
#include "main/language/ui/WindowTextsUi.h"
#include "main/send/SendEngine.h"
#include "main/send/ui/frmAnteprima.h"
#include "messagefile/WorkFolder.h"
#include "platform/Database.h"
#include "platform/ProcessLauncher.h"
#include "platform/ServersIni.h"
#include "platform/SmtpComponent.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDate>
#include <QDesktopServices>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QTime>
#include <QUrl>
#include <QVBoxLayout>
#include <QWindow>

namespace {

// A function-local static holds the opener shared by every frmInvia. It stays empty until
// setDetailsOpener is called, and the Details button checks it before calling.
std::function<void(qint64, QWidget*)>& detailsOpener()
{
    static std::function<void(qint64, QWidget*)> opener;
    return opener;
}

using widgetsetup::named;

// Builds a named progress bar in the given colour, with the same grey border and tube used by all
// three counters.
ProgressLucid* bar(QWidget* parent, const char* name, const QColor& color)
{
    auto* p = named(new ProgressLucid(parent), name);
    p->setBarColor(color);
    p->setBorderColor(QColor(0xC0, 0xC0, 0xC0));
    p->setTubeColor(QColor(0xE0, 0xE0, 0xE0));
    return p;
}

} // namespace

// Replaces the opener for every window, including ones already built, because the Details lambda
// reads it only when clicked.
void frmInvia::setDetailsOpener(std::function<void(qint64, QWidget*)> opener)
{
    detailsOpener() = std::move(opener);
}

// Creates each child widget with an object name through named, lays them out in a top rectangle
// followed by option, counter, check and button rows, and connects the signals. The lists are not
// filled here but by prepareOpening.
frmInvia::frmInvia(const Connections& connections, QWidget* parent) : QDialog(parent), m_conn(connections)
{
    bError::Log_WriteFree(QStringLiteral("frmInvia.Form_Load()"));
    setObjectName(QStringLiteral("frmInvia"));
    setWindowTitle(QStringLiteral("Invia messaggi"));
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPointSizeF(8.25);
    setFont(tahoma);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    setWindowFlag(Qt::WindowMinimizeButtonHint, true);
    setMinimumSize(460, 435);

    rctUP = named(new Rectangle(this), "rctUP");
    rctUP->setBackColor(QColor(0xE0, 0xE0, 0xE0));
    lbl6 = named(new QLabel(QStringLiteral("Invia"), rctUP), "lbl(6)");
    QFont big = lbl6->font();
    // The title is 1.6 times the dialog font: with the 8.25 pt Tahoma base that gives 13.2 pt,
    // bold.
    big.setPointSizeF(big.pointSizeF() * 1.6);
    big.setBold(true);
    lbl6->setFont(big);
    cmdHelp = named(new QPushButton(QStringLiteral("Help"), rctUP), "cmdHelp");
    lblFile = named(new QLabel(QStringLiteral("Messaggio:"), rctUP), "lblFile");
    txtFile = named(new QLineEdit(rctUP), "txtFile");
    picApriFile = named(new QPushButton(QStringLiteral("..."), rctUP), "picApriFile");
    picApriFile->setToolTip(QStringLiteral("Open..."));
    // Pictures from the style: symbol characters need fonts a desktop may lack.
    picPreview = named(new QPushButton(rctUP), "picPreview");
    picPreview->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    picPreview->setToolTip(QStringLiteral("Preview..."));
    picMessage = named(new QPushButton(QStringLiteral("✎"), rctUP), "picMessage");
    picMessage->setToolTip(QStringLiteral("Quillet..."));
    lblMittente = named(new QLabel(QStringLiteral("Mittente:"), rctUP), "lblMittente");
    cmbAccount = named(new QComboBox(rctUP), "cmbAccount");
    picAggiorna = named(new QPushButton(rctUP), "picAggiorna");
    picAggiorna->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    picAggiorna->setToolTip(QStringLiteral("Refresh..."));
    picAccount = named(new QPushButton(QStringLiteral("@"), rctUP), "picAccount");
    picAccount->setToolTip(QStringLiteral("Ledgeron..."));
    // All five small buttons, with icons or symbol text, get the same 24 by 24 size so they line
    // up in rows 2 and 4.
    for (QPushButton* b : {picApriFile, picPreview, picMessage, picAggiorna, picAccount})
        b->setFixedSize(24, 24);

    auto* top = new QGridLayout(rctUP);
    top->addWidget(lbl6, 0, 0, 1, 3);
    top->addWidget(cmdHelp, 0, 4);
    top->addWidget(lblFile, 1, 0, 1, 5);
    top->addWidget(txtFile, 2, 0);
    top->addWidget(picApriFile, 2, 1);
    top->addWidget(picPreview, 2, 2);
    top->addWidget(picMessage, 2, 3);
    top->addWidget(lblMittente, 3, 0, 1, 5);
    top->addWidget(cmbAccount, 4, 0, 1, 2);
    top->addWidget(picAggiorna, 4, 2);
    top->addWidget(picAccount, 4, 3);
    // Only column 0 stretches, so the file field and the account combo take any extra width while
    // the buttons keep their size.
    top->setColumnStretch(0, 1);

    lblPausa = named(new QLabel(QStringLiteral("Pausa:"), this), "lblPausa");
    cmbPausa = named(new QComboBox(this), "cmbPausa");
    chkReplyTo = named(new QCheckBox(QStringLiteral("Reply-To:"), this), "chkReplyTo");
    txtReply = named(new QLineEdit(this), "txtReply");
    // Stays disabled until Reply-To is ticked; the toggled connection below keeps the field in
    // step with the box.
    txtReply->setEnabled(false);
    lblDaInviare = named(new QLabel(QStringLiteral("Da inviare:"), this), "lblDaInviare");
    prgDaInviare = bar(this, "prgDaInviare", QColor(0x90, 0x90, 0x00));
    lblFallite = named(new QLabel(QStringLiteral("Fallite:"), this), "lblFallite");
    prgFallite = bar(this, "prgFallite", QColor(0x90, 0x00, 0x00));
    lblInviate = named(new QLabel(QStringLiteral("Inviate:"), this), "lblInviate");
    prgInviate = bar(this, "prgInviate", QColor(0x00, 0x80, 0x00));
    chkContatore = named(new QCheckBox(QStringLiteral("Contatore di lettura"), this), "chkContatore");
    chkStyleInline = named(new QCheckBox(QStringLiteral("Stili in linea"), this), "chkStyleInline");
    chkLog = named(new QCheckBox(QStringLiteral("File di assistenza"), this), "chkLog");
    chkConfermaLettura = named(new QCheckBox(QStringLiteral("Conferma di lettura"), this), "chkConfermaLettura");
    rctTurbo = named(new Rectangle(this), "rctTurbo");
    lblTurboTitle = named(new QLabel(QStringLiteral("Turbo Engine"), rctTurbo), "lblTurboTitle");
    lblTurbo = named(new QLabel(QStringLiteral("Invia"), rctTurbo), "lblTurbo");
    cmbTurbo = named(new QComboBox(rctTurbo), "cmbTurbo");
    lblTurbo2 = named(new QLabel(QStringLiteral("per volta"), rctTurbo), "lblTurbo2");
    auto* turbo = new QGridLayout(rctTurbo);
    turbo->addWidget(lblTurboTitle, 0, 0, 1, 3);
    turbo->addWidget(lblTurbo, 1, 0);
    turbo->addWidget(cmbTurbo, 1, 1);
    turbo->addWidget(lblTurbo2, 1, 2);
    QString tip = bVAR::goTurboToolTip;
    // Line breaks in the tooltip text become spaces, so the tip shows as one line on every turbo
    // widget.
    tip.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    for (QWidget* w : std::initializer_list<QWidget*>{rctTurbo, lblTurboTitle, lblTurbo, lblTurbo2})
        w->setToolTip(tip);

    cmdDettaglioInvio = named(new QPushButton(QStringLiteral("Dettaglio"), this), "cmdDettaglioInvio");
    // Details stays off until a mailing has been started; EnaDisButton enables it only when idle
    // and m_lastMailing is positive.
    cmdDettaglioInvio->setEnabled(false);
    cmdFerma = named(new QPushButton(QStringLiteral("Ferma"), this), "cmdFerma");
    // Stop is enabled only while a mailing runs, through EnaDisButton(false).
    cmdFerma->setEnabled(false);
    cmdInvia = named(new QPushButton(QStringLiteral("Invia"), this), "cmdInvia");

    auto* opts = new QGridLayout;
    opts->addWidget(lblPausa, 0, 0);
    opts->addWidget(chkReplyTo, 0, 1);
    opts->addWidget(cmbPausa, 1, 0);
    opts->addWidget(txtReply, 1, 1);
    auto* counters = new QVBoxLayout;
    for (QWidget* w :
         std::initializer_list<QWidget*>{lblDaInviare, prgDaInviare, lblFallite, prgFallite, lblInviate, prgInviate})
        counters->addWidget(w);
    auto* checks = new QGridLayout;
    checks->addWidget(chkContatore, 0, 0);
    checks->addWidget(chkStyleInline, 0, 1);
    checks->addWidget(chkLog, 1, 0);
    checks->addWidget(chkConfermaLettura, 2, 0);
    // The turbo box spans rows 1 and 2 of the second column, beside the log and read-receipt
    // checks.
    checks->addWidget(rctTurbo, 1, 1, 2, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdDettaglioInvio);
    buttons->addStretch(1);
    buttons->addWidget(cmdFerma);
    buttons->addWidget(cmdInvia);
    auto* root = new QVBoxLayout(this);
    root->addWidget(rctUP);
    root->addLayout(opts);
    root->addLayout(counters);
    root->addLayout(checks);
    root->addLayout(buttons);

    connect(picApriFile, &QPushButton::clicked, this, &frmInvia::picApriFile_Click);
    connect(picPreview, &QPushButton::clicked, this, &frmInvia::picPreview_Click);
    connect(picAggiorna, &QPushButton::clicked, this, &frmInvia::CaricaElencoAccount);
    connect(cmdInvia, &QPushButton::clicked, this, &frmInvia::cmdInvia_Click);
    connect(cmdFerma, &QPushButton::clicked, this, &frmInvia::cmdFerma_Click);
    connect(chkReplyTo, &QCheckBox::toggled, txtReply, &QLineEdit::setEnabled);
    connect(cmdDettaglioInvio, &QPushButton::clicked, this, [this] {
        // Does nothing when no opener is installed or when no mailing has been started from this
        // window yet.
        if (detailsOpener() && m_lastMailing > 0)
            detailsOpener()(m_lastMailing, this);
    });
    connect(cmdHelp, &QPushButton::clicked, this, [] {
        // The video guide of the language, on the help site of Servers.ini.
        const QString code = bFunctions::SiglaLingua();
        // An unknown language code gives an empty page, and then no URL is opened.
        const QString page = code == QStringLiteral("ITA")   ? QStringLiteral("/GuideVideo.asp")
                             : code == QStringLiteral("ENG") ? QStringLiteral("/video-tutorial.asp")
                             : code == QStringLiteral("ESP") ? QStringLiteral("/video-guias.asp")
                                                             : QString();
        const QString host = platform::ServersIni::host(QStringLiteral("Help"));
        if (!page.isEmpty() && !host.isEmpty())
            QDesktopServices::openUrl(QUrl(host + page));
    });
    // Uses clicked, which Qt emits only for user clicks, so the alert appears when the user ticks
    // the box, not when it is set from code.
    connect(chkConfermaLettura, &QCheckBox::clicked, this, [this](bool on) {
        if (on)
            info(bVAR::alertConfReadViaEmail);
    });
    // Inline styles change how the message is loaded, so the file in the field is loaded again
    // with the new setting. If that load fails the field is cleared, and cmdInvia_Click then
    // refuses to send.
    connect(chkStyleInline, &QCheckBox::clicked, this, [this] { CaricaFileMessaggio(txtFile->text()); });
    connect(picMessage, &QPushButton::clicked, this,
            [this] { startProgram(QStringLiteral("quillet"), {}, "picMessage_Click()"); });
    connect(picAccount, &QPushButton::clicked, this,
            [this] { startProgram(QStringLiteral("ledgeron"), {QStringLiteral("0")}, "picAccount_Click()"); });
    // Watches the owner's top-level window so that eventFilter can see it come back from being
    // minimised.
    if (parent)
        parent->window()->installEventFilter(this);
    // Runs last, after every named child widget above exists.
    WindowTextsUi::apply(this);
}

// Starts the program detached, so it keeps running apart from this dialog. A launch failure is
// reported under the routine name passed in.
void frmInvia::startProgram(const QString& program, const QStringList& arguments, const char* routine)
{
    platform::ProcessLauncher l;
    QString error;
    if (!l.startDetached(platform::ProcessLauncher::programPath(program), arguments, &error))
        bMessage::ShowError(QStringLiteral("frmInvia"), QString::fromLatin1(routine), 0, 0, error);
}

void frmInvia::setConnections(const Connections& connections)
{
    // Ignored while a mailing runs, so the window keeps the databases that the running engine was
    // started with.
    if (m_idle)
        m_conn = connections;
}

void frmInvia::prepareOpening()
{
    cmdInvia->setEnabled(true);
    cmdDettaglioInvio->setEnabled(false);
    // Counts the selected recipients of m_conn.list, so a new list set by setConnections should
    // come first.
    SetPrgBar();
    CaricaDati();
    txtFile->clear();
    // Drops any message loaded in an earlier opening, to match the cleared file field.
    m_loaded.reset();
}

frmInvia::~frmInvia()
{
    // If deletion happens while run waits for the owner, the wait loop is ended. run then finds
    // its QPointer null and returns without touching members.
    if (m_ownerWait)
        m_ownerWait->exit(0);
    // The log and the engine are released before the SMTP component that the engine was built
    // from.
    m_log.reset();
    m_engine.reset();
    m_smtp.reset();
}

namespace {

// The wait loop's code when the owner came back; anything else (the
// application quitting, the window going away) ends the opening.
constexpr int kOwnerBack = 1;

} // namespace

// Loops over exec. A plain close ends the loop. A hide caused by minimising enters a local loop
// until eventFilter ends it with kOwnerBack; the window is then un-minimised and exec runs again.
// For example, the owner is restored, wait returns 1 and exec repeats; the destructor's exit(0)
// returns 0 and the opening ends as Rejected.
int frmInvia::run()
{
    // The dialog may be deleted inside either nested loop, so after each one the pointer is
    // checked before any member is used.
    const QPointer<frmInvia> self(this);
    m_inRun = true;
    int result = QDialog::Rejected;
    for (;;) {
        // Cleared before each exec, so only what happens during this showing decides the next
        // step.
        m_hiddenByMinimise = false;
        m_ownerBack = false;
        result = exec();
        if (!self)
            return QDialog::Rejected;
        if (!m_hiddenByMinimise && !m_ownerBack)
            break; // closed
        // When eventFilter already saw the owner return before exec came back, m_ownerBack is set
        // and there is nothing to wait for.
        if (!m_ownerBack) {
            QEventLoop wait;
            m_ownerWait = &wait;
            const int how = wait.exec();
            if (!self)
                return QDialog::Rejected;
            m_ownerWait = nullptr;
            if (how != kOwnerBack) {
                result = QDialog::Rejected;
                break;
            }
        }
        // The window may still carry the minimised state, and showing it again through exec would
        // leave it iconified.
        setWindowState(windowState() & ~Qt::WindowMinimized);
    }
    m_hiddenByMinimise = false;
    m_inRun = false;
    return result;
}

void frmInvia::supportLine(const QString& text)
{
    // Lines are written only when openSupportLog created a log for this mailing; otherwise they
    // are dropped.
    if (!m_log)
        return;
    // Every line but the separator starts with the time.
    if (text == QStringLiteral(" "))
        m_log->AppLog_End(text);
    else
        m_log->AppLog_End(QLocale::system().toString(QTime::currentTime(), QLocale::ShortFormat) + text);
}

// Always drops the previous log first. With the box unticked it returns true and leaves no log.
// Otherwise the user picks a file; the proposed name is the date as yyyy-MM-dd plus the short
// local time with colons turned into dots, because Windows file names cannot hold colons.
bool frmInvia::openSupportLog()
{
    m_log.reset();
    if (!chkLog->isChecked())
        return true;
    const QString proposed = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) + u' ' +
                             QLocale::system().toString(QTime::currentTime(), QLocale::ShortFormat).replace(u':', u'.');
    QString name =
        QFileDialog::getSaveFileName(this, chkLog->text(), proposed, bVAR::FileAssistenza + QStringLiteral(" (*.xt1)"));
    // Cancelling gives an empty name and false, and cmdInvia_Click then starts nothing.
    if (name.isEmpty())
        return false;
    // Adds the extension only when it is missing, comparing without case: report.XT1 is kept as
    // is, report becomes report.xt1.
    if (!name.right(4).toLower().endsWith(QStringLiteral(".xt1")))
        name += QStringLiteral(".xt1");
    m_log = std::make_unique<clsLog>(windowTitle(), QCoreApplication::applicationVersion());
    // DaCriptare is set before the file is chosen, writing is switched on and StartLog runs.
    m_log->DaCriptare = true;
    m_log->setLogFile(name);
    m_log->setLogWrite(true);
    m_log->StartLog();
    return true;
}

void frmInvia::info(const QString& text)
{
    bMessage::ShowMessage(bVAR::Attenzione, bVAR::Attenzione, text, QStringLiteral("Postmire"), 1, 3, this);
}

// Fills the account, pause and turbo lists in that order, with a numbered step written to the
// error log between each.
void frmInvia::CaricaDati()
{
    bError::Log_WriteFree(QStringLiteral("frmInvia - CaricaDati() - Passo 1"));
    CaricaElencoAccount();
    bError::Log_WriteFree(QStringLiteral("frmInvia - CaricaDati() - Passo 2"));
    CaricaPause();
    bError::Log_WriteFree(QStringLiteral("frmInvia - CaricaDati() - Passo 3"));
    CaricaTurbo();
    bError::Log_WriteFree(QStringLiteral("frmInvia - CaricaDati() - Passo 4"));
}

void frmInvia::CaricaPause()
{
    cmbPausa->clear();
    // Each entry is the number, a space and the localised seconds word. The current text, not the
    // index, is passed on as pauseText when sending.
    for (const char* p : {"0.0 ", "0.5 ", "1.0 ", "1.5 ", "2.0 ", "2.5 ", "3.0 ", "3.5 ", "4.0 ", "4.5 ", "5.0 ", "10 ",
                          "20 ", "30 ", "60 "})
        cmbPausa->addItem(QString::fromLatin1(p) + bVAR::goSecondi);
    cmbPausa->setCurrentIndex(0);
}

void frmInvia::CaricaTurbo()
{
    cmbTurbo->clear();
    // The batch size goes on by index as turboIndex, so the order counts: index 0 is 1, 1 is 20
    // and 2 is 50 messages.
    for (const char* n : {"1 ", "20 ", "50 "})
        cmbTurbo->addItem(QString::fromLatin1(n) + bVAR::goMessage);
    cmbTurbo->setCurrentIndex(0);
}

// Lists only the accounts that listTested returns, keeping each id as item data for
// cmdInvia_Click. An error is shown after any accounts that were found have been listed.
void frmInvia::CaricaElencoAccount()
{
    cmbAccount->clear();
    QString error;
    for (const SendAccount& a : SenderAccounts::listTested(m_conn.accounts, &error))
        cmbAccount->addItem(a.caption(), a.id);
    if (cmbAccount->count() > 0)
        cmbAccount->setCurrentIndex(0);
    if (!error.isEmpty())
        bMessage::ShowError(QStringLiteral("frmInvia"), QStringLiteral("CaricaElencoAccount()"), 0, 0, error);
}

// Keeps the caption up to and including the first colon and appends the number in the system
// locale; for example "Fallite: 12" with 1500 becomes "Fallite: 1,500" in an English locale. A
// caption with no colon keeps only the number.
void frmInvia::setCounter(QLabel* label, qint64 n)
{
    QString caption = label->text();
    const qsizetype colon = caption.indexOf(u':');
    caption = colon >= 0 ? caption.left(colon + 1) : QString();
    label->setText(caption + u' ' + QLocale::system().toString(n));
}

void frmInvia::ChangeDaInviare(qint64 n)
{
    setCounter(lblDaInviare, n);
}
void frmInvia::ChangeFallite(qint64 n)
{
    setCounter(lblFallite, n);
}
void frmInvia::ChangeInviate(qint64 n)
{
    setCounter(lblInviate, n);
}

// Counts the selected recipients and resets all three bars to the range 0..n, with to-send full at
// n and failed and sent at 0. A database error is reported and treated as n = 0.
void frmInvia::SetPrgBar()
{
    bError::Log_WriteFree(QStringLiteral("frmInvia - SetPrgBar() - Passo 1"));
    qint64 n = 0;
    try {
        n = MailingStart::countSelected(m_conn.list);
    } catch (const platform::DatabaseError& e) {
        bMessage::ShowError(QStringLiteral("frmInvia"), QStringLiteral("SetPrgBar()"), 0, 0, e.text());
        n = 0;
    }
    bError::Log_WriteFree(QStringLiteral("frmInvia - SetPrgBar() - Passo 2"));
    bError::Log_WriteFree(QStringLiteral("frmInvia - SetPrgBar() - Passo 3"));
    for (ProgressLucid* p : {prgDaInviare, prgFallite, prgInviate}) {
        p->setMinimum(0);
        p->setMaximum(double(n));
    }
    bError::Log_WriteFree(QStringLiteral("frmInvia - SetPrgBar() - Passo 4"));
    prgDaInviare->setValue(double(n));
    prgFallite->setValue(0);
    prgInviate->setValue(0);
    bError::Log_WriteFree(QStringLiteral("frmInvia - SetPrgBar() - Passo 5"));
    ChangeDaInviare(n);
    ChangeFallite(0);
    ChangeInviate(0);
}

// Sets m_idle and switches all inputs together: true means idle (inputs on, Stop off), false means
// sending.
void frmInvia::EnaDisButton(bool enable)
{
    m_idle = enable;
    for (QWidget* w : std::initializer_list<QWidget*>{chkLog, txtFile, picApriFile, picPreview, picMessage, cmbAccount,
                                                      picAccount, picAggiorna, cmbPausa, cmdInvia, cmbTurbo})
        w->setEnabled(enable);
    cmdFerma->setEnabled(!enable);
    cmdDettaglioInvio->setEnabled(enable && m_lastMailing > 0);
    chkReplyTo->setEnabled(enable);
    // The reply field follows the idle state only while Reply-To is ticked, so it is never enabled
    // with the box unticked.
    if (chkReplyTo->isChecked())
        txtReply->setEnabled(enable);
    for (QWidget* w : std::initializer_list<QWidget*>{chkContatore, chkConfermaLettura, chkStyleInline})
        w->setEnabled(enable);
}

// Loads through MessageLoader, passing the current work folder, and on success adopts the folder
// it returns. On failure the field is cleared and the message depends on the refusal kind; the
// loader's error text is added only for other failures.
bool frmInvia::CaricaFileMessaggio(const QString& path)
{
    MessageLoader::Refusal refusal = MessageLoader::Refusal::None;
    QString error;
    auto loaded = MessageLoader::load(path, chkStyleInline->isChecked(), DirectoryTemporaneaFileInterniAlMessaggio,
                                      &refusal, &error);
    if (!loaded) {
        txtFile->clear();
        if (refusal == MessageLoader::Refusal::OldVersion)
            info(bVAR::messVersionPrecedente);
        else if (refusal == MessageLoader::Refusal::NotMessageFile)
            info(bVAR::FormatoFileMessaggioErrato);
        else
            info(bVAR::FormatoFileMessaggioErrato + QStringLiteral("\r\n\r\n") + error);
        return false;
    }
    m_loaded = std::move(loaded);
    DirectoryTemporaneaFileInterniAlMessaggio = m_loaded->workFolder;
    txtFile->setText(path);
    // Moves the cursor to the end so that the file name, not the start of the path, is visible.
    txtFile->setCursorPosition(int(path.size()));
    return true;
}

void frmInvia::picApriFile_Click()
{
    const QString path =
        QFileDialog::getOpenFileName(this, bVAR::goApriEmail, QString(), QStringLiteral("Postmire message (*.pmzx)"));
    if (!path.isEmpty())
        CaricaFileMessaggio(path);
}

void frmInvia::picPreview_Click()
{
    // Checks that the path in the field is a file. One preview dialog is created on first use as a
    // child of this window and is filled with the path and work folder before each exec.
    if (!QFileInfo(txtFile->text()).isFile()) {
        info(bVAR::FileNonTrovato);
        return;
    }
    if (!m_preview)
        m_preview = new frmAnteprima(this);
    m_preview->PrevFile = txtFile->text();
    m_preview->messageFile = txtFile->text();
    m_preview->workFolder = DirectoryTemporaneaFileInterniAlMessaggio;
    m_preview->exec();
}

void frmInvia::cmdInvia_Click()
{
    bError::Log_WriteFree(QStringLiteral("frmInvia.cmdInvia_Click()"));
    // Both checks are needed: the field can name a file that was never loaded, and m_loaded can
    // remain after a failed reload has cleared the field.
    if (!QFileInfo(txtFile->text().trimmed()).isFile() || !m_loaded) {
        // Into the previous mailing's support log, when that one was written.
        supportLine(QStringLiteral(" - Failed read message"));
        supportLine(QStringLiteral(" - File not exist"));
        info(bVAR::msgInvioAvviso1);
        return;
    }
    if (cmbAccount->currentIndex() < 0) {
        info(bVAR::msgInvioAvviso2);
        return;
    }
    QString error;
    // Loads the account again by the id in the combo's item data, so an account that can no longer
    // be loaded is caught here.
    const auto account = SenderAccounts::load(m_conn.accounts, cmbAccount->currentData().toLongLong(), &error);
    if (!account) {
        info(bVAR::msgInvioAvviso2 + (error.isEmpty() ? QString() : QStringLiteral("\r\n\r\n") + error));
        return;
    }
    // The body as it goes into the mailing (no part of the program reads these files back).
    MailingStart::saveBody(m_loaded->body, QStringLiteral("LastMessage1.txt"));
    MailingStart::saveBody(m_loaded->body, QStringLiteral("LastMessage2.txt"));
    bError::Log_WriteFree(QStringLiteral("frmInvia.cmdInvia_Click() - 1 - Creo oggetti AddEmail"));
    // Any previous engine is destroyed before a new SMTP component replaces the one it was built
    // from.
    m_engine.reset();
    m_smtp = std::make_unique<SmtpComponent>();
    bError::Log_WriteFree(QStringLiteral("frmInvia.cmdInvia_Click() - 2 - File Assistenza"));
    if (!openSupportLog())
        return; // the support-log dialog was cancelled: nothing starts
    MailingOptions o;
    o.turboIndex = cmbTurbo->currentIndex();
    o.pauseText = cmbPausa->currentText();
    o.replyTo = chkReplyTo->isChecked();
    o.replyAddress = txtReply->text();
    o.readReceipt = chkConfermaLettura->isChecked();
    o.readCounter = chkContatore->isChecked();
    // Runs before every start, against the same stats database and history folder that the new
    // mailing uses.
    MailingStart::closeUnfinished(m_conn.stats, m_conn.historyFolder);
    const auto mailing = MailingStart::start(
        *m_loaded, *account, o, *m_smtp, m_conn.list, m_conn.stats, m_conn.historyFolder,
        platform::ServersIni::host(QStringLiteral("Tracking")), &error,
        [this](const QString& line) { supportLine(line); }, [this](const QString& text) { info(text); });
    // When start fails, the error goes into the support log opened above, and that log is then
    // closed.
    if (!mailing) {
        supportLine(QStringLiteral(" - ") + error);
        m_log.reset();
        info(error); // nothing was started or written
        return;
    }
    // Remembering the id lets Details be enabled once the window is idle again.
    m_lastMailing = mailing->id;
    // The counters are reset after start, so n counts the selection as start left it.
    SetPrgBar();
    EnaDisButton(false);
    m_engine = std::make_unique<SendEngine>(*m_smtp, *mailing, m_conn.list, m_conn.stats);
    QSqlDatabase list = m_conn.list;
    // The hook captures its own copy of the list connection rather than this.
    m_engine->setEndHook([list] {
        QString group = QStringLiteral("-2");
        DuplicateRemoval::EliminaDoppiGruppo(list, QStringLiteral("email"), group, false);
    });
    connect(m_engine.get(), &SendEngine::logLine, this, &frmInvia::supportLine);
    connect(m_engine.get(), &SendEngine::progress, this, [this](qint64 sent, qint64 failed, qint64 remaining) {
        prgInviate->setValue(double(sent));
        prgFallite->setValue(double(failed));
        // Remaining is clamped at 0, so a negative value never reaches the bar or the counter.
        prgDaInviare->setValue(double(qMax<qint64>(0, remaining)));
        ChangeInviate(sent);
        ChangeFallite(failed);
        ChangeDaInviare(qMax<qint64>(0, remaining));
    });
    // After a complete run, Send stays disabled until prepareOpening enables it again; after a
    // stop it can be pressed again at once.
    connect(m_engine.get(), &SendEngine::finished, this, [this](bool stopped) {
        EnaDisButton(true);
        if (!stopped)
            cmdInvia->setEnabled(false);
        emit mailingFinished(stopped);
        bMessage::ShowMessage(windowTitle(), bVAR::MsgInvioFinitoTitolo, bVAR::MsgInvioFinitoTesto,
                              QStringLiteral("Postmire"), 3, 6, this);
    });
    m_engine->start();
}

void frmInvia::cmdFerma_Click()
{
    // Only asks the engine to stop; the buttons change when its finished signal arrives.
    if (m_engine)
        m_engine->stop();
}

void frmInvia::reject()
{
    // Other keys go on to close, so Esc takes the same path as the close box.
    if (!m_idle)
        return; // Esc while a mailing runs does nothing
    close();
}

void frmInvia::closeEvent(QCloseEvent* event)
{
    bError::Log_WriteFree(QStringLiteral("frmInvia.Form_QueryUnload()"));
    // The event is always ignored, so the dialog is hidden rather than closed. hide ends exec in
    // run with both flags cleared, which run treats as a close. While sending, nothing happens.
    event->ignore();
    if (!m_idle)
        return;
    bError::Log_WriteFree(QStringLiteral("frmInvia.Form_QueryUnload() - cancello le directory temporanee"));
    // The work folder is deleted on each idle close; prepareOpening then clears the message, so
    // the next opening loads one again.
    WorkFolder::remove(DirectoryTemporaneaFileInterniAlMessaggio);
    bError::Log_WriteFree(QStringLiteral("frmInvia.Form_QueryUnload() - Nascondo Form"));
    m_hiddenByMinimise = false;
    m_ownerBack = false;
    hide();
    bError::Log_WriteFree(QStringLiteral("frmInvia.Form_QueryUnload() - Carica Destinatari"));
    emit closed();
}

bool frmInvia::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate)
        bError::Log_WriteFree(QStringLiteral("frmInvia.Form_Activate()"));
    return QDialog::event(event);
}

void frmInvia::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    // Acts only on a change into the minimised state. With an owner, the owner is minimised as
    // well; an idle window is also un-minimised and hidden with m_hiddenByMinimise set, which ends
    // exec in run without counting as a close. Without an owner, the window stays minimised.
    if (event->type() != QEvent::WindowStateChange || !isMinimized())
        return;
    // Minimising takes the main window down too; an idle window is hidden
    // and comes back with its owner, a sending one stays as it is.
    if (m_idle && parentWidget()) {
        m_hiddenByMinimise = true;
        setWindowState(windowState() & ~Qt::WindowMinimized);
        hide();
    }
    if (parentWidget())
        parentWidget()->window()->showMinimized();
}

bool frmInvia::eventFilter(QObject* watched, QEvent* event)
{
    QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
    // Handles only state changes of the owner's window that leave it not minimised; everything
    // else goes to the default filter.
    if (!owner || watched != owner || event->type() != QEvent::WindowStateChange || owner->isMinimized())
        return QDialog::eventFilter(watched, event);
    // The owner came back: so does this window, in its normal state.
    if (m_hiddenByMinimise) {
        m_hiddenByMinimise = false;
        // Inside run, sets m_ownerBack and ends the wait loop if it is running; if exec has not
        // yet returned, run sees the flag and skips the wait. Outside run, the window is shown
        // again as application modal.
        if (m_inRun) {
            m_ownerBack = true; // run() shows the window again
            if (m_ownerWait)
                m_ownerWait->exit(kOwnerBack);
        } else {
            setWindowModality(Qt::ApplicationModal);
            show();
        }
    } else if (isVisible() && isMinimized()) {
        // Left minimised while a mailing ran.
        setWindowState(windowState() & ~Qt::WindowMinimized);
    }
    return QDialog::eventFilter(watched, event);
}
