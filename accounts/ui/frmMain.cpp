/*
 * Runs the accounts main window: a header band, a help button and a three-tab control whose pages
 * belong to SenderTab, SubRemTab and BounceTab. Form_Load applies the language while driving the
 * splash bar, opens the account and list database connections, creates the three account objects
 * and has each tab load its data. Form_Unload and the destructor release those objects before
 * closing the connections. MainLayout supplies the geometry on each resize or tab change. The
 * window also backs up and restores the account database, saves its placement, delays closing
 * until running tests end, and answers TaskDialog callbacks.
 */
#include "accounts/ui/frmMain.h"

#include "accounts/AccountBackup.h"
#include "accounts/AccountErrorReport.h"
#include "accounts/LedgeronContext.h"
#include "accounts/LedgeronLanguage.h"
#include "accounts/LedgeronLog.h"
#include "accounts/MainLayout.h"
#include "accounts/ui/AccountGrid.h"
#include "accounts/ui/BounceTab.h"
#include "accounts/ui/Pictures.h"
#include "accounts/ui/SenderTab.h"
#include "accounts/ui/SubRemTab.h"
#include "accounts/ui/TabControl.h"
#include "accounts/ui/frmBounceRules.h"
#include "accounts/ui/frmSplash.h"
#include "common/AboutInfo.h"
#include "common/CommonButtonText.h"
#include "common/MessageCodes.h"
#include "common/ui/ProgressLucid.h"
#include "common/ui/Rectangle.h"
#include "common/ui/ShellFunctions.h"
#include "common/ui/TaskDialog.h"
#include "common/ui/WidgetSetup.h"
#include "common/ui/bMessage.h"
#include "mailaccounts/AccountSchema.h"
#include "mailaccounts/cAccBounce.h"
#include "mailaccounts/cAccMitt.h"
#include "mailaccounts/cAccSubRem.h"
#include "platform/Database.h"
#include "platform/Http.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QSqlError>
#include <QTimer>

#include <cmath>

namespace ledgeron {

namespace {

// Layout rectangles and stored placement values are in twips, at 15 twips to a pixel.
constexpr int TwipsPerPixel = 15;
const QString kBackupFilter = QStringLiteral("Backup Accounts (*.bck-account)");

// Rounds left, top, width and height each on its own: a rectangle of 1500, 120, 2000, 307 twips
// becomes 100, 8, 133, 20 pixels.
QRect twipsToPixels(const QRect& r)
{
    auto px = [](int twips) { return int(std::lround(twips / double(TwipsPerPixel))); };
    return {px(r.left()), px(r.top()), px(r.width()), px(r.height())};
}

// Save mode accepts a new file name, while open mode accepts only an existing file; the
// bck-account suffix is added when the typed name has none. Returns an empty string on cancel or
// when nothing was chosen, and both callers then do nothing.
QString chooseFile(QWidget* owner, const QString& title, const QString& proposal, bool save)
{
    QFileDialog dialog(owner, title, proposal, kBackupFilter);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(QStringLiteral("bck-account"));
    if (!proposal.isEmpty())
        dialog.selectFile(proposal);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

using widgetsetup::restoreCursor;

} // namespace

frmMain::frmMain(LedgeronContext& context, QWidget* parent) : QWidget(parent), m_context(context)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(LedgeronContext::APP_NAME());
    setWindowIcon(Pictures::program(48));
    // The names under which the two connections are registered with QSqlDatabase; ConnAcc, ConnPmr
    // and closeConnections look them up by these names.
    m_accConnection = QStringLiteral("ledgeron_accounts");
    m_listConnection = QStringLiteral("ledgeron_list");
    buildBand();
    // Pages are added in a fixed order, and tab() maps the same indices: 0 sender, 1
    // subscriptions, 2 bounce.
    TB = new TabControl(this);
    TB->addPage(Pictures::tab(0), QStringLiteral("Account SMTP"));
    TB->addPage(Pictures::tab(1), QStringLiteral("Iscrizioni e cancellazioni"));
    TB->addPage(Pictures::tab(2), QStringLiteral("Email di ritorno"));
    m_sender = new SenderTab(*this);
    m_subRem = new SubRemTab(*this);
    m_bounce = new BounceTab(*this);
    // Form_Resize lays out only the selected tab's page, so each tab change triggers a new layout.
    connect(TB, &TabControl::selectedChanged, this, [this] { Form_Resize(); });
    // Default file choosers. cmdBackup_Click and cmdRestore_Click reach files only through these
    // members, so setFileChoosers can replace both.
    m_saveChooser = [](QWidget* owner, const QString& title, const QString& proposal) {
        return chooseFile(owner, title, proposal, true);
    };
    m_openChooser = [](QWidget* owner, const QString& title, const QString& proposal) {
        return chooseFile(owner, title, proposal, false);
    };
    // Registers the rule editor and makes this window the message host; the destructor undoes
    // both.
    frmBounceRules::install();
    bMessage::setHost(this);
    resize(MainLayout::designClientSize());
}

frmMain::~frmMain()
{
    // The host is cleared only while it is still this window, so another window that took over
    // keeps it.
    if (bMessage::host() == this)
        bMessage::setHost(nullptr);
    cAccBounce::setRuleEditorHook(nullptr);
    // When Form_Unload has already run, it released the accounts and closed the connections, so
    // this step is skipped.
    if (!m_unloaded) {
        releaseAccounts();
        closeConnections();
    }
    delete m_splash.data();
}

// Band children sit at fixed pixel positions inside rctUP; only rctUP, the two lines and cmdHelp
// get their geometry from Form_Resize.
void frmMain::buildBand()
{
    rctUP = new Rectangle(this);
    rctUP->setObjectName(QStringLiteral("rctUP"));
    rctUP->setGradientColor1(QColor(255, 255, 255));
    rctUP->setGradientColor2(QColor(222, 232, 245));
    imgLogo = new QLabel(rctUP);
    imgLogo->setObjectName(QStringLiteral("imgLogo"));
    imgLogo->setPixmap(Pictures::program(40).pixmap(40, 40));
    imgLogo->setGeometry(10, 10, 40, 40);
    lblTitle = new QLabel(LedgeronContext::APP_NAME(), rctUP);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    QFont f = lblTitle->font();
    f.setPointSizeF(f.pointSizeF() * 1.6);
    f.setBold(true);
    lblTitle->setFont(f);
    lblTitle->setGeometry(60, 12, 300, 36);
    cmdBackup = new QPushButton(rctUP);
    cmdBackup->setObjectName(QStringLiteral("cmdBackup"));
    cmdBackup->setIcon(Pictures::backup());
    cmdBackup->setIconSize(QSize(32, 32));
    cmdBackup->setToolTip(QStringLiteral("Backup Accounts"));
    cmdBackup->setFlat(true);
    cmdBackup->setGeometry(360, 10, 42, 42);
    cmdRestore = new QPushButton(rctUP);
    cmdRestore->setObjectName(QStringLiteral("cmdRestore"));
    cmdRestore->setIcon(Pictures::restore());
    cmdRestore->setIconSize(QSize(32, 32));
    cmdRestore->setToolTip(QStringLiteral("Restore Accounts"));
    cmdRestore->setFlat(true);
    cmdRestore->setGeometry(406, 10, 42, 42);
    LnUp1 = new QFrame(this);
    LnUp1->setObjectName(QStringLiteral("LnUp1"));
    LnUp1->setFrameShape(QFrame::HLine);
    LnUp1->setStyleSheet(QStringLiteral("color: rgb(160, 172, 190);"));
    LnUp2 = new QFrame(this);
    LnUp2->setObjectName(QStringLiteral("LnUp2"));
    LnUp2->setFrameShape(QFrame::HLine);
    LnUp2->setStyleSheet(QStringLiteral("color: white;"));
    cmdHelp = new QPushButton(QStringLiteral("?"), this);
    cmdHelp->setObjectName(QStringLiteral("cmdHelp"));
    connect(cmdBackup, &QPushButton::clicked, this, &frmMain::cmdBackup_Click);
    connect(cmdRestore, &QPushButton::clicked, this, &frmMain::cmdRestore_Click);
    connect(cmdHelp, &QPushButton::clicked, this, &frmMain::cmdHelp_Click);
}

AccountTab* frmMain::tab(int index) const
{
    // Returns null for any index outside 0 to 2. Form_Resize checks for null, while the loops over
    // 0 to 2 call the result directly.
    switch (index) {
    case 0:
        return m_sender;
    case 1:
        return m_subRem;
    case 2:
        return m_bounce;
    default:
        return nullptr;
    }
}

QSqlDatabase frmMain::ConnAcc() const
{
    // Passing false looks up the connection without opening it; once closeConnections has removed
    // the name, an invalid QSqlDatabase is returned.
    return QSqlDatabase::contains(m_accConnection) ? QSqlDatabase::database(m_accConnection, false) : QSqlDatabase();
}

QSqlDatabase frmMain::ConnPmr() const
{
    return QSqlDatabase::contains(m_listConnection) ? QSqlDatabase::database(m_listConnection, false) : QSqlDatabase();
}

void frmMain::applyCaption(const QString& control, const QString& text)
{
    // Tab header captions arrive as control names such as TB.Item(2); mid(8, 10 - 9) takes the 2
    // between the parentheses. Text that is not a number converts to 0 and sets the first tab's
    // caption.
    if (control.startsWith(QLatin1String("TB.Item("))) {
        TB->setCaption(control.mid(8, control.size() - 9).toInt(), text);
        return;
    }
    // Other names are looked up by object name. Labels and any button, check boxes included, take
    // the text; other widgets and unknown names are ignored.
    QWidget* w = findChild<QWidget*>(control);
    if (auto* label = qobject_cast<QLabel*>(w))
        label->setText(text);
    else if (auto* button = qobject_cast<QAbstractButton*>(w))
        button->setText(text);
}

bool frmMain::Form_Load(QString* error)
{
    QString reason;
    // Every failure goes through here, so no account object or connection stays open after a
    // failed load.
    auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        releaseAccounts();
        closeConnections();
        return false;
    };
    m_context.RecuperaPercorsiCartelle();

    // The language step drives the splash window's bar.
    if (!m_splash)
        m_splash = new frmSplash;
    m_splash->show();
    bFunctions::FormOnTop(m_splash);
    LedgeronLanguage::CaricaLingua(
        m_context, [this](const QString& control, const QString& text) { applyCaption(control, text); },
        [this](double value, double maximum) {
            // The splash may already be closed while the language step still reports progress.
            if (!m_splash)
                return;
            // The maximum is kept at 1 or more and the value within it: progress 12 with maximum 0
            // shows 1 of 1.
            m_splash->PRG->setMaximum(qMax(1.0, maximum));
            m_splash->PRG->setValue(qBound(0.0, value, m_splash->PRG->maximum()));
        });
    // Captions the other tabs copy from the sender tab.
    const QList<QPair<QString, QStringList>> copies{
        {QStringLiteral("lblAccSSL"), {QStringLiteral("lblSubSSL"), QStringLiteral("lblRitSSL")}},
        {QStringLiteral("lblAccServer"), {QStringLiteral("lblSubServer"), QStringLiteral("lblRitServer")}},
        {QStringLiteral("lblAccPorta"), {QStringLiteral("lblSubPorta"), QStringLiteral("lblRitPorta")}},
        {QStringLiteral("lblAccUsername"), {QStringLiteral("lblSubUser"), QStringLiteral("lblRitUser")}},
        {QStringLiteral("lblAccPassword"), {QStringLiteral("lblSubPass"), QStringLiteral("lblRitPass")}},
        {QStringLiteral("chkAccShowPass"), {QStringLiteral("chkSubShowPass"), QStringLiteral("chkRitShowPass")}},
        {QStringLiteral("cmdAccNuovo"), {QStringLiteral("cmdSubNuovo"), QStringLiteral("cmdRitNuovo")}},
        {QStringLiteral("cmdAccElimina"), {QStringLiteral("cmdSubElimina"), QStringLiteral("cmdRitElimina")}},
        {QStringLiteral("cmdAccStopTest"), {QStringLiteral("cmdSubStopTest"), QStringLiteral("cmdRitStopTest")}},
        {QStringLiteral("cmdAccSalva"), {QStringLiteral("cmdSubSalva"), QStringLiteral("cmdRitSalva")}},
    };
    // Runs after the language step, so the copied texts are already translated; a source that is
    // neither a label nor a button copies an empty text.
    for (const auto& [from, to] : copies) {
        QWidget* source = findChild<QWidget*>(from);
        QString text;
        if (auto* l = qobject_cast<QLabel*>(source))
            text = l->text();
        else if (auto* b = qobject_cast<QAbstractButton*>(source))
            text = b->text();
        for (const QString& target : to)
            applyCaption(target, text);
    }
    // Each tab gets to react once all captions are in place.
    for (int i = 0; i < 3; ++i)
        tab(i)->afterLanguage();

    m_context.readDatabasePaths();
    // A first start before the main program ever ran has no data folder yet.
    QDir().mkpath(m_context.PATH_FILEIMP);
    LedgeronLog::Log_Init(m_context);
    setWindowTitle(LedgeronContext::APP_NAME());
    lblTitle->setText(LedgeronContext::APP_NAME());
    // setSelectedIndex leaves the selection as it is when the control has no tab at that index.
    TB->setSelectedIndex(LedgeronContext::tabFromArguments(m_context.arguments));

    if (!openConnections(&reason))
        return fail(reason);
    // The account objects must exist and be bound to the open connections before the tabs load
    // their data.
    createAccounts();
    m_subRem->rctSubLink->hide();
    // A database error is caught before the general std::exception handler, so its own text is
    // reported.
    try {
        for (int i = 0; i < 3; ++i)
            tab(i)->Carica();
    } catch (const platform::DatabaseError& e) {
        return fail(e.text());
    } catch (const std::exception& e) {
        return fail(QString::fromUtf8(e.what()));
    }
    Form_Resize();
    return true;
}

// error is written without a null check, so callers must pass a valid pointer. The account
// database is opened with Database::open and its schema is created on every open, while the list
// database must already exist.
bool frmMain::openConnections(QString* error)
{
    try {
        QSqlDatabase acc = platform::Database::open(m_context.PATH_ACCOUNT, m_accConnection);
        AccountSchema::create(acc);
        // Indexes an older version left on the test-log columns slow every
        // save; they may or may not be there.
        for (const char* index : {"AC01_LOG_ERRORE", "BC01_LOG_ERRORE", "SR01_LOG_ERRORE"}) {
            QSqlQuery q(acc);
            // The result is not checked; IF EXISTS lets the statement succeed when the index is
            // absent.
            q.exec(QStringLiteral("DROP INDEX IF EXISTS ") + QLatin1String(index));
        }
    } catch (const platform::DatabaseError& e) {
        *error = e.text();
        return false;
    } catch (const std::exception& e) {
        *error = QString::fromUtf8(e.what());
        return false;
    }
    try {
        platform::Database::openExisting(m_context.PATH_DATABASE, m_listConnection);
    } catch (const platform::DatabaseError& e) {
        *error = e.text();
        return false;
    }
    return true;
}

void frmMain::createAccounts()
{
    // The sender object gets only the account connection; the subscription and bounce objects also
    // get the list connection.
    m_accMitt = std::make_unique<cAccMitt>();
    m_accMitt->setAccountConnection(ConnAcc());
    m_accSubRem = std::make_unique<cAccSubRem>();
    m_accSubRem->setAccountConnection(ConnAcc());
    m_accSubRem->setListConnection(ConnPmr());
    m_accBounce = std::make_unique<cAccBounce>();
    m_accBounce->setAccountConnection(ConnAcc());
    m_accBounce->setListConnection(ConnPmr());
    // Tabs bind to the account objects only after all three exist.
    for (int i = 0; i < 3; ++i)
        tab(i)->connectAccount();
}

void frmMain::releaseAccounts()
{
    // Each object's connections are detached before the object is destroyed, so closeConnections
    // finds them unused. Null objects are skipped, which lets this run after a failed or partial
    // load.
    for (cAccBase* a : std::initializer_list<cAccBase*>{m_accMitt.get(), m_accSubRem.get(), m_accBounce.get()}) {
        if (a)
            a->setAccountConnection(QSqlDatabase());
    }
    if (m_accSubRem)
        m_accSubRem->setListConnection(QSqlDatabase());
    if (m_accBounce)
        m_accBounce->setListConnection(QSqlDatabase());
    m_accMitt.reset();
    m_accSubRem.reset();
    m_accBounce.reset();
}

void frmMain::closeConnections()
{
    // A name that is no longer registered is skipped.
    for (const QString& name : {m_accConnection, m_listConnection}) {
        if (QSqlDatabase::contains(name))
            platform::Database::close(name);
    }
}

void frmMain::Form_Unload()
{
    // The guard stops a second close, or the destructor, from releasing the accounts twice.
    if (m_unloaded)
        return;
    m_unloaded = true;
    releaseAccounts();
    closeConnections();
    LedgeronLog::Log_End();
    // The placement is written after the connections close; it uses only the window state and grid
    // widths, which are still available.
    ScriviIMP();
}

void frmMain::closeSplash()
{
    // deleteLater destroys the splash once control returns to the event loop; Form_Load creates a
    // new one when needed.
    if (m_splash) {
        m_splash->hide();
        m_splash->deleteLater();
    }
}

bool frmMain::ControllaEmail(const QString& address)
{
    // While a deletion is in progress, any address passes, so validation cannot block the
    // deletion.
    if (EliminazioneInCorso)
        return true;
    if (AccountFields::ConvalidaEmail(address))
        return true;
    bMessage::ShowMessage(m_context.text(QStringLiteral("Attenzione")),
                          m_context.text(QStringLiteral("EmailNonValida")),
                          m_context.text(QStringLiteral("ImpostareEmailValida")), LedgeronContext::APP_NAME(),
                          MessageCodes::IconInformation, MessageCodes::IconProgram);
    return false;
}

void frmMain::LeggiIMP()
{
    QString error;
    const QString file = m_context.PATH_FILEIMP + QLatin1String(LedgeronPlacement::FileName);
    // Only a Failed read stops here; any other status goes on to set the column widths.
    const LedgeronPlacement::ReadStatus status = m_placement.read(file, &error);
    if (status == LedgeronPlacement::ReadStatus::Failed) {
        bMessage::ShowApplicationError(QStringLiteral("bImpostazioni.LeggiIMP()"), 3, error, this);
        return;
    }
    // The placement is only kept: the window opens at its design size, and
    // the columns get their fixed widths.
    for (int c = 0; c < 4; ++c)
        m_sender->grid()->setColumnWidth(c + 1, LedgeronPlacement::SenderWidths[c]);
    // Column 0 is left alone. The sender grid gets fixed widths on columns 1 to 4, and the
    // subscription and bounce grids share the three mailbox widths from column 1.
    for (AccountTab* t : {static_cast<AccountTab*>(m_subRem), static_cast<AccountTab*>(m_bounce)}) {
        for (int c = 0; c < 3; ++c)
            t->grid()->setColumnWidth(c + 1, LedgeronPlacement::MailboxWidths[c]);
    }
}

void frmMain::ScriviIMP()
{
    using P = LedgeronPlacement;
    // Minimised is tested first, so a window that is both minimised and maximised counts as
    // minimised.
    const int state = isMinimized() ? P::Minimised : isMaximized() ? P::Maximised : P::Normal;
    m_placement.set(P::mnWindowState, state);
    // Only a normal window saves its position, size and column widths; otherwise the previous
    // values in m_placement are kept. Pixels are stored as twips: a left edge at 100 pixels
    // becomes 1500.
    if (state == P::Normal) {
        const QRect outer = frameGeometry();
        m_placement.set(P::mnLeft, outer.left() * TwipsPerPixel);
        m_placement.set(P::mnTop, outer.top() * TwipsPerPixel);
        m_placement.set(P::mnWidth, outer.width() * TwipsPerPixel);
        m_placement.set(P::mnHeight, outer.height() * TwipsPerPixel);
        const AccountGrid* s = m_sender->grid();
        const P::Key sender[4] = {P::wdColNameM, P::wdColEmailM, P::wdColServerM, P::wdColTestM};
        for (int c = 0; c < 4; ++c)
            m_placement.set(sender[c], s->columnWidth(c + 1) * TwipsPerPixel);
        const P::Key subRem[3] = {P::wdColEmailSR, P::wdColServerSR, P::wdColTestSR};
        const P::Key bounce[3] = {P::wdColEmailB, P::wdColServerB, P::wdColTestB};
        for (int c = 0; c < 3; ++c) {
            m_placement.set(subRem[c], m_subRem->grid()->columnWidth(c + 1) * TwipsPerPixel);
            m_placement.set(bounce[c], m_bounce->grid()->columnWidth(c + 1) * TwipsPerPixel);
        }
    }
    QString error;
    // Nothing is written when PATH_FILEIMP is empty; a failed write is reported as an application
    // error.
    if (!m_context.PATH_FILEIMP.isEmpty() &&
        !m_placement.write(m_context.PATH_FILEIMP + QLatin1String(P::FileName), &error))
        bMessage::ShowApplicationError(QStringLiteral("bImpostazioni.ScriviIMP()"), 3, error, this);
}

void frmMain::Form_Resize()
{
    // A minimised window has no usable client size to lay out.
    if (isMinimized())
        return;
    MainLayout::Input in;
    in.clientWidth = width();
    in.clientHeight = height();
    in.tab = TB->selectedIndex();
    // Window rectangles are in pixels and set directly. Tab rectangles are in twips and converted,
    // and only the selected tab's page is searched for them by object name.
    const MainLayout layout = MainLayout::compute(in);
    cmdHelp->setGeometry(layout.window.value(QStringLiteral("cmdHelp")));
    rctUP->setGeometry(layout.window.value(QStringLiteral("rctUP")));
    LnUp1->setGeometry(layout.window.value(QStringLiteral("LnUp1")));
    LnUp2->setGeometry(layout.window.value(QStringLiteral("LnUp2")));
    if (AccountTab* t = tab(in.tab)) {
        for (auto it = layout.tab.constBegin(); it != layout.tab.constEnd(); ++it) {
            if (QWidget* w = t->page()->findChild<QWidget*>(it.key()))
                w->setGeometry(twipsToPixels(it.value()));
        }
        // The tab's own place runs after the named rectangles are applied.
        t->place(layout);
    }
    // TB gets its geometry after the tab contents, and cmdHelp is raised so it stays above the tab
    // control.
    TB->setGeometry(layout.window.value(QStringLiteral("TB")));
    cmdHelp->raise();
    update();
}

void frmMain::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Form_Resize();
}

void frmMain::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The minimum is set only on the first show, when the frame size is known.
    if (m_minimumSet)
        return;
    m_minimumSet = true;
    // The smallest size is one of the whole window, frame included.
    const QSize frame = frameGeometry().size() - geometry().size();
    const QSize minimum = MainLayout::minimumOuterSize() - frame;
    setMinimumSize(minimum);
    // Grows only the sides that are too small.
    if (width() < minimum.width() || height() < minimum.height())
        resize(qMax(width(), minimum.width()), qMax(height(), minimum.height()));
}

void frmMain::closeEvent(QCloseEvent* event)
{
    // The close is refused while any tab is running; operationEnded calls close again once the
    // last operation ends.
    if (operationRunning()) {
        // A test or check is stopped and awaited: its connection is closed
        // by the library before the window goes.
        m_closeRequested = true;
        for (int i = 0; i < 3; ++i) {
            if (tab(i)->isRunning())
                tab(i)->stopRunning();
        }
        event->ignore();
        return;
    }
    Form_Unload();
    event->accept();
}

void frmMain::operationStarted()
{
    // Operations can overlap, so a count rather than a flag decides when backup and restore become
    // available again.
    ++m_operations;
    cmdBackup->setEnabled(false);
    cmdRestore->setEnabled(false);
}

void frmMain::operationEnded()
{
    // Stays at zero or above even if ends outnumber starts.
    m_operations = qMax(0, m_operations - 1);
    if (m_operations > 0)
        return;
    cmdBackup->setEnabled(true);
    cmdRestore->setEnabled(true);
    if (m_closeRequested)
        QTimer::singleShot(0, this, &QWidget::close);
}

void frmMain::setTabsEnabled(bool enabled)
{
    TB->setTabsEnabled(enabled);
}

void frmMain::setFileChoosers(FileChooser save, FileChooser open)
{
    m_saveChooser = std::move(save);
    m_openChooser = std::move(open);
}

void frmMain::cmdBackup_Click()
{
    // Backup and restore do not run while a test or check is running.
    if (operationRunning())
        return;
    // The last chosen file is offered again as the proposal.
    const QString file = m_saveChooser(this, QStringLiteral("Backup Accounts"), m_lastFile);
    if (file.isEmpty())
        return;
    m_lastFile = file;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const AccountBackup::Result r = AccountBackup::backup(m_context.PATH_ACCOUNT, file);
    // The cursor is restored before any message, so it does not stay on the wait cursor.
    restoreCursor();
    if (!r.ok) {
        bMessage::ShowMessage(m_context.text(QStringLiteral("bckNonRiuscito")),
                              m_context.text(QStringLiteral("bckNonRiuscito")), r.error, LedgeronContext::APP_NAME(),
                              MessageCodes::IconWarning, MessageCodes::IconProgram);
        return;
    }
    bMessage::ShowMessage(m_context.text(QStringLiteral("bckEseguito")), m_context.text(QStringLiteral("Magnifico")),
                          m_context.text(QStringLiteral("bckMessaggio")), LedgeronContext::APP_NAME(),
                          MessageCodes::IconInformation, MessageCodes::IconProgram);
}

void frmMain::restoreFailed(const QString& reason, bool fileRefused)
{
    restoreCursor();
    // fileRefused picks the first line of the message: either the file is not valid, or the
    // current accounts were kept.
    const QString first = fileRefused ? m_context.text(QStringLiteral("ripFileNonValido"))
                                      : m_context.text(QStringLiteral("ripAccountConservati"));
    bMessage::ShowMessage(m_context.text(QStringLiteral("ripNonRiuscito")),
                          m_context.text(QStringLiteral("ripNonRiuscito")), first + QStringLiteral("\r\n\r\n") + reason,
                          LedgeronContext::APP_NAME(), MessageCodes::IconWarning, MessageCodes::IconProgram);
}

void frmMain::cmdRestore_Click()
{
    if (operationRunning())
        return;
    const QString file = m_openChooser(this, QStringLiteral("Restore Accounts"), m_lastFile);
    if (file.isEmpty())
        return;
    m_lastFile = file;
    // The file is checked before anything is touched, so a refused file leaves the database and
    // connections as they are.
    const AccountBackup::Result checked = AccountBackup::check(file);
    if (!checked.ok) {
        restoreFailed(checked.error, true);
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // What the account database holds now, to go back to if the restored
    // accounts cannot be loaded.
    const QString previous = m_context.PATH_ACCOUNT + QStringLiteral(".before-restore");
    // If the snapshot fails, the restore stops before the connections close.
    const AccountBackup::Result kept = AccountBackup::backup(m_context.PATH_ACCOUNT, previous);
    if (!kept.ok) {
        restoreFailed(kept.error, false);
        return;
    }
    // From here on, every return deletes the snapshot, whether the restore succeeds or fails.
    auto dropPrevious = qScopeGuard([&previous] { QFile::remove(previous); });
    // The account objects and connections are released before the database file is replaced.
    releaseAccounts();
    closeConnections();
    const AccountBackup::Result restored = AccountBackup::restore(m_context.PATH_ACCOUNT, file);
    QString loadError;
    if (!restored.ok) {
        // When the restore fails, the current accounts are loaded again. Form_Load shows the
        // splash, so the splash is closed afterwards.
        Form_Load(&loadError);
        closeSplash();
        restoreFailed(restored.error, false);
        return;
    }
    if (!Form_Load(&loadError)) {
        // If the restored accounts cannot be loaded, the snapshot is put back and loaded; the
        // error reported is the one from the first load.
        AccountBackup::restore(m_context.PATH_ACCOUNT, previous);
        QString again;
        Form_Load(&again);
        closeSplash();
        restoreFailed(loadError, false);
        return;
    }
    closeSplash();
    restoreCursor();
    bMessage::ShowMessage(m_context.text(QStringLiteral("ripEseguito")), m_context.text(QStringLiteral("Magnifico")),
                          m_context.text(QStringLiteral("ripMessaggio")), LedgeronContext::APP_NAME(),
                          MessageCodes::IconInformation, MessageCodes::IconProgram);
    // Signals that the account data was reloaded from the restored file.
    emit reloaded();
}

void frmMain::cmdHelp_Click()
{
    static const struct
    {
        const char* language;
        const char* code;
        const char* path;
    } pages[] = {{"Italiano", "ITA", "GuideVideo.asp"},
                 {"English", "ENG", "video-guide.asp"},
                 {"Español", "ESP", "video-guias.asp"}};
    // The current language takes precedence, with the applied one as fallback. Only Italiano,
    // English and Español have a help page; any other language does nothing.
    const QString language = m_context.CurrLanguage.isEmpty() ? m_context.appliedLanguage : m_context.CurrLanguage;
    for (const auto& p : pages) {
        if (language != QString::fromUtf8(p.language))
            continue;
        QString site = AboutInfo::webAddress(QString::fromLatin1(p.code));
        // An empty address for the language code opens nothing. A slash is added before the page
        // name when the address does not end with one.
        if (site.isEmpty())
            return;
        if (!site.endsWith(u'/'))
            site += u'/';
        bFunctions::Navigate(this, site + QLatin1String(p.path));
        return;
    }
}

QIcon frmMain::programIcon() const
{
    return Pictures::program(48);
}

QString frmMain::applicationTitle() const
{
    return LedgeronContext::APP_NAME();
}

QString frmMain::projectName() const
{
    return LedgeronContext::projectName();
}

QString frmMain::commonButtonCaption(int buttonId) const
{
    // Only Yes and No have captions here; any other button gets an empty string.
    const QString& language = LedgeronContext::instance().appliedLanguage;
    if (buttonId == TaskDialog::YesButton)
        return CommonButtonText::caption(language, CommonButtonText::Yes);
    if (buttonId == TaskDialog::NoButton)
        return CommonButtonText::caption(language, CommonButtonText::No);
    return {};
}

void frmMain::buttonClicked(TaskDialog& dialog, int buttonId)
{
    // Yes sends the dialog's action key to the tab whose deletion it confirms; an unknown key does
    // nothing.
    if (buttonId == MessageCodes::ButtonYes) {
        const QString key = dialog.actionKey();
        if (key == QLatin1String("ACC_DEL"))
            m_sender->deleteConfirmed();
        else if (key == QLatin1String("SUBREM_DEL"))
            m_subRem->deleteConfirmed();
        else if (key == QLatin1String("BOUNCE_DEL"))
            m_bounce->deleteConfirmed();
    } else if (buttonId == MessageCodes::ButtonReport) {
        sendReport(dialog);
    }
}

void frmMain::sendReport(TaskDialog& dialog)
{
    // An HTTP client set from outside is used as it is; otherwise one is created on first use and
    // kept in m_ownHttp.
    if (!m_http) {
        m_ownHttp = std::make_unique<platform::HttpClient>();
        m_http = m_ownHttp.get();
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const AccountErrorReport::Result r = AccountErrorReport::send(*m_http, dialog.errorInfo());
    restoreCursor();
    // A sent report needs no message. A missing configuration shows a warning over the dialog, and
    // a failure is logged and shown as an application error.
    switch (r.status) {
    case AccountErrorReport::Status::Sent:
        break;
    case AccountErrorReport::Status::NotConfigured:
        bMessage::ShowMessage(m_context.text(QStringLiteral("Attenzione")),
                              m_context.text(QStringLiteral("Attenzione")),
                              m_context.text(QStringLiteral("ReportNonConfigurato")), LedgeronContext::APP_NAME(),
                              MessageCodes::IconWarning, MessageCodes::IconProgram, &dialog);
        break;
    case AccountErrorReport::Status::Failed:
        LedgeronLog::Log_Write(QStringLiteral("CONTROLLO_ERRORE - 0 - ") + r.error);
        bMessage::ShowApplicationError(QStringLiteral("frmMain.TSK_ButtonClicked()"), 2, r.error, &dialog);
        break;
    }
}

} // namespace ledgeron
