/*
 * Main editor window: a tab widget with design, source and preview views, docks for attachments,
 * snippets, attributes and styles, and command bars whose clicks reach Dks_CommandClick. Message
 * file work goes to MessageFiles, editing commands to EditingCommands and design-view events to
 * DesignEvents. This class itself keeps the title with its '*' modified mark, the placement and
 * dock-layout files, and the deferred filling of the source and preview tabs. Form_Load must
 * follow construction to load the language, captions, placement, fonts and a new message.
 * ChiudiEDITOR is the shutdown path, reached through closeEvent.
 */
#include "editor/ui/frmMain.h"

#include "common/MessageCodes.h"
#include "common/bLANG.h"
#include "common/ui/ProgressLucid.h"
#include "common/ui/Rectangle.h"
#include "common/ui/TaskDialog.h"
#include "common/ui/bMessage.h"
#include "common/ui/frmInfoSu.h"
#include "editor/EditorPlacement.h"
#include "editor/EditorSession.h"
#include "editor/EditorTexts.h"
#include "editor/MergeFieldCaptions.h"
#include "editor/QuilletContext.h"
#include "editor/QuilletLog.h"
#include "editor/bVAR.h"
#include "editor/ui/DesignEvents.h"
#include "editor/ui/EditingCommands.h"
#include "editor/ui/EditorCommandBars.h"
#include "editor/ui/EditorTextsUi.h"
#include "editor/ui/EditorTools.h"
#include "editor/ui/HtmlView.h"
#include "editor/ui/MessageFiles.h"
#include "editor/ui/SourceView.h"
#include "editor/ui/frmAllegati.h"
#include "editor/ui/frmAttributi.h"
#include "editor/ui/frmColor.h"
#include "editor/ui/frmMemory.h"
#include "editor/ui/frmMessage.h"
#include "editor/ui/frmSplash.h"
#include "editor/ui/frmTemplate.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDockWidget>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QSaveFile>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWebEngineView>

namespace {

// Shared context holding the program paths, the working folder and the has-a-file-name flag.
QuilletContext& ctx()
{
    return QuilletContext::instance();
}

// A 16x16 rounded square filled with the colour and outlined in a shade 140% darker, used as a tab
// icon.
QIcon tabIcon(const QColor& colour)
{
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(colour);
    p.setPen(colour.darker(140));
    p.drawRoundedRect(QRectF(1.5, 1.5, 13, 13), 3, 3);
    return QIcon(pm);
}

} // namespace

// The order matters: buildViews and buildPanes create the views and panes that MessageFiles,
// EditingCommands and DesignEvents use, and colours must exist before the last two receive it.
frmMain::frmMain(EditorSession& session, frmMessage* messageHost, QWidget* parent)
    : QMainWindow(parent), m_session(session), m_host(messageHost)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Quillet"));
    setDockOptions(QMainWindow::AnimatedDocks | QMainWindow::AllowTabbedDocks);
    Dks = new EditorCommandBars(this);
    connect(Dks, &EditorCommandBars::commandClicked, this, &frmMain::Dks_CommandClick);
    connect(Dks, &EditorCommandBars::commandKeyUp, this, [this] { Modificato(); });
    // Showing or hiding any bar refreshes the cmdStatus check marks.
    for (const QString& id : Dks->barIds())
        connect(Dks->bar(id), &QToolBar::visibilityChanged, this, [this] { CheckToolbarStatus(); });
    buildViews();
    buildPanes();
    m_files = new MessageFiles(*this);
    colours = new frmColor(this);
    m_editing = new EditingCommands(*this, colours);
    m_events = new DesignEvents(*this, attributi, colours);

    m_openChooser = [](QWidget* owner, const QString& title, const QString& filter) {
        return QFileDialog::getOpenFileName(owner, title, QString(), filter);
    };
    // Returns "" when the dialog is cancelled or no file is selected.
    m_saveChooser = [](QWidget* owner, const QString& title, const QString& filter) {
        QFileDialog dialog(owner, title, QString(), filter);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        // The written file gets ".pmzx": the overwrite question is about that file.
        dialog.setDefaultSuffix(QStringLiteral("pmzx"));
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return QString();
        return dialog.selectedFiles().first();
    };
    if (m_host) {
        m_host->setMainWindow(this);
        // The host's save action re-saves when the message already has a file name, otherwise it
        // asks for one.
        m_host->setSaveAction([this] { return ctx().HA_NOME_FILE ? RiSalva() : SalvaMessaggioConNome(); });
        // The picture of the attribute pane; a share or device path is never opened.
        m_host->setImageSource(
            [this] {
                // Addresses starting with two backslashes or two slashes yield "", so the host
                // gets no picture for them; the second function supplies the working folder.
                const QString address = attributi->imageItemValue().trimmed();
                if (address.startsWith(QLatin1String("\\\\")) || address.startsWith(QLatin1String("//")))
                    return QString();
                return address;
            },
            [] { return ctx().CARTELLA_LAVORO; });
    }
    // The starting size comes from a fresh EditorPlacement, converted from twips to pixels;
    // LeggiIMP later applies the stored placement.
    resize(EditorPlacement().mnWidth / EditorPlacement::TwipsPerPixel,
           EditorPlacement().mnHeight / EditorPlacement::TwipsPerPixel);
    EditorTextsUi::apply(this);
}

frmMain::~frmMain()
{
    // The host is unhooked only if it still points at this window.
    if (m_host && m_host->mainWindow() == this)
        m_host->setMainWindow(nullptr);
}

void frmMain::buildViews()
{
    Tbs = new QTabWidget(this);
    Tbs->setObjectName(QStringLiteral("Tbs"));
    Tbs->setDocumentMode(false);

    auto* design = new QWidget;
    auto* designLayout = new QVBoxLayout(design);
    designLayout->setContentsMargins(4, 4, 4, 2);
    designLayout->setSpacing(0);
    rDHTML = new Rectangle(design);
    rDHTML->setObjectName(QStringLiteral("rDHTML"));
    rDHTML->setGradientColor1(Qt::white);
    rDHTML->setGradientColor2(Qt::white);
    rDHTML->setBorderColor(QColor(0xC0, 0xC0, 0xC0));
    rDHTML->setBorderSize(1);
    auto* inner = new QVBoxLayout(rDHTML);
    inner->setContentsMargins(1, 1, 1, 1);
    DHTML = new HtmlView(HtmlView::Mode::Design, rDHTML);
    DHTML->setObjectName(QStringLiteral("DHTML"));
    DHTML->setCustomDropType(frmMemory::MimeType);
    inner->addWidget(DHTML);
    designLayout->addWidget(rDHTML, 1);
    rctTag = new QWidget(design);
    rctTag->setObjectName(QStringLiteral("rctTag"));
    rctTag->setAutoFillBackground(true);
    QPalette tagPalette = rctTag->palette();
    tagPalette.setColor(QPalette::Window, QColor(0xEE, 0xEE, 0xEE));
    tagPalette.setColor(QPalette::WindowText, QColor(0x40, 0x40, 0x40));
    rctTag->setPalette(tagPalette);
    rctTag->setFixedHeight(18);
    auto* tagLayout = new QHBoxLayout(rctTag);
    tagLayout->setContentsMargins(5, 0, 5, 0);
    tagLayout->setSpacing(5);
    lblTags = new QLabel(QStringLiteral("TAG:"), rctTag);
    lblTags->setObjectName(QStringLiteral("lblTags"));
    lblTag = new QLabel(QStringLiteral("<P>"), rctTag);
    lblTag->setObjectName(QStringLiteral("lblTag"));
    lblTag->setTextFormat(Qt::PlainText);
    QFont bold = lblTag->font();
    bold.setBold(true);
    lblTag->setFont(bold);
    lblTag->hide();
    tagLayout->addWidget(lblTags);
    tagLayout->addWidget(lblTag);
    tagLayout->addStretch(1);
    designLayout->addWidget(rctTag);

    CODE = new SourceView;
    CODE->setObjectName(QStringLiteral("CODE"));

    auto* preview = new QWidget;
    auto* previewLayout = new QVBoxLayout(preview);
    previewLayout->setContentsMargins(4, 4, 4, 4);
    rWEB = new Rectangle(preview);
    rWEB->setObjectName(QStringLiteral("rWEB"));
    rWEB->setGradientColor1(Qt::white);
    rWEB->setGradientColor2(Qt::white);
    rWEB->setBorderColor(QColor(0xC0, 0xC0, 0xC0));
    rWEB->setBorderSize(1);
    auto* webLayout = new QVBoxLayout(rWEB);
    webLayout->setContentsMargins(1, 1, 1, 1);
    WEB = new HtmlView(HtmlView::Mode::Preview, rWEB);
    WEB->setObjectName(QStringLiteral("WEB"));
    webLayout->addWidget(WEB);
    previewLayout->addWidget(rWEB);

    // Tab order is design 0, source 1, preview 2; the index tests in currentChanged,
    // setPreviewHtml and setSourceText depend on it.
    Tbs->addTab(design, tabIcon(QColor(0xBB, 0xCD, 0xEF)), QStringLiteral("Modifica"));
    Tbs->addTab(CODE, tabIcon(QColor(0xFF, 0xEC, 0xB7)), QStringLiteral("Origine"));
    Tbs->addTab(preview, tabIcon(QColor(0xDA, 0xE2, 0xC8)), QStringLiteral("Anteprima"));
    Tbs->setTabToolTip(0, QStringLiteral("Mofica..."));
    Tbs->setTabToolTip(1, QStringLiteral("Origine..."));
    Tbs->setTabToolTip(2, QStringLiteral("Anteprima..."));
    setCentralWidget(Tbs);
    // The source and preview tabs receive their waiting content only when they are brought up.
    connect(Tbs, &QTabWidget::currentChanged, this, [this](int index) {
        if (index == 1)
            showSourceIfPending();
        if (index == 2)
            showPreviewIfPending();
    });

    // Edits in the design or source view mark the message as modified.
    connect(DHTML, &HtmlView::contentChanged, this, [this] { Modificato(); });
    connect(DHTML, &HtmlView::customDropped, this, &frmMain::dropSnippet);
    connect(CODE, &SourceView::textChanged, this, [this] { Modificato(); });
}

void frmMain::buildPanes()
{
    // Docks may sit only left or right and start on the right.
    auto dock = [this](const char* id, const QString& title, QWidget* content) {
        auto* d = new QDockWidget(title, this);
        d->setObjectName(QString::fromLatin1(id));
        d->setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
        d->setWidget(content);
        addDockWidget(Qt::RightDockWidgetArea, d);
        return d;
    };
    allegati = new frmAllegati;
    memory = new frmMemory(ctx().APP_MEMORY);
    attributi = new frmAttributi;
    auto* style = new QWidget;
    style->setObjectName(QStringLiteral("frmStyle"));
    dckAllegati = dock("dckAllegati", QStringLiteral("Allegati"), allegati);
    dckMemory = dock("dckMemory", QStringLiteral("Memory"), memory);
    dckProperty = dock("dckProperty", QStringLiteral("Attributi"), attributi);
    dckStyle = dock("dckStyle", QStringLiteral("Stili"), style);
    // The attribute and style panes share one tabbed area with attributes on top; the attachments
    // pane starts 250 pixels wide.
    tabifyDockWidget(dckProperty, dckStyle);
    dckProperty->raise();
    resizeDocks({dckAllegati}, {250}, Qt::Horizontal);

    connect(allegati, &frmAllegati::modified, this, [this] { Modificato(); });
    connect(allegati, &frmAllegati::hovered, this, [this] { Dks->stcHelp->setText(bVAR::varAllegati); });
    connect(memory, &frmMemory::hovered, this, [this] { Dks->stcHelp->setText(QStringLiteral("Memory")); });
}

// ---------------------------------------------------------------- load and close

void frmMain::Form_Load(const QString& commandLine, frmSplash* splash)
{
    // The dock layout is restored before anything else; the wrtErrFree lines log each step of the
    // load.
    loadLayout();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    bError::wrtErrFree(QStringLiteral("### Colori e Icone Tab ###"));
    Tbs->setCurrentIndex(0);
    m_editing->CheckToolBar(true);
    bError::wrtErrFree(QStringLiteral("### xxxLANGUAGExxx ###"));
    // Splash progress keeps the maximum at 1 or above and clamps the value to it: value 5 with
    // maximum 0 gives range 0..1 and value 1.
    const bLANG::LanguageState language =
        bLANG::CaricaLingua(ctx().APP_PATH + QStringLiteral("LANG_Quillet.lng"), &EditorTexts::assign,
                            [splash](double value, double maximum) {
                                if (!splash)
                                    return;
                                splash->PRG->setRange(0, std::max(1.0, maximum));
                                splash->PRG->setValue(std::min(value, std::max(1.0, maximum)));
                                splash->PRG->repaint();
                            });
    // LINGUA_CORRENTE counts from 1 and 0 means no language, so the name index is one less.
    if (m_host && language.LINGUA_CORRENTE > 0)
        m_host->setLanguageName(language.names.value(language.LINGUA_CORRENTE - 1));
    bError::wrtErrFree(QStringLiteral("### CaricaNomiCampi ###"));
    QString error;
    // A failure to load the field names is logged with code 53, but loading continues and the
    // captions are still applied.
    if (!MergeFieldCaptions::CaricaNomiCampi(ctx().PATH_FILEIMP + QLatin1String(MergeFieldCaptions::FileName), &error))
        bError::wrtErr(QStringLiteral("CaricaNomiCampi"), QStringLiteral("0"), 53, error);
    applyMergeFieldCaptions();
    bError::wrtErrFree(QStringLiteral("### LeggiIMP ###"));
    LeggiIMP();
    bError::wrtErrFree(QStringLiteral("### CaricaFont ###"));
    QStringList families = QFontDatabase::families();
    families.sort(Qt::CaseInsensitive);
    Dks->cmbFontName->addItems(families);
    Dks->cmbFontName->setCurrentText(QStringLiteral("Arial"));
    bError::wrtErrFree(QStringLiteral("### CaricaSize ###"));
    // Font sizes 1 to 7 are offered, with 3 as the default.
    for (int size = 1; size <= 7; ++size)
        Dks->cmbFontSize->addItem(QString::number(size));
    Dks->cmbFontSize->setCurrentText(QStringLiteral("3"));
    bError::wrtErrFree(QStringLiteral("### ColoraEditCode ###"));
    bError::wrtErrFree(QStringLiteral("### NuovoMessaggio ###"));
    // A new, empty message exists before the docks appear and before any command-line file is
    // opened.
    NuovoMessaggio();
    bError::wrtErrFree(QStringLiteral("### DockAllegati ###"));
    bError::wrtErrFree(QStringLiteral("### DockAllegati 2 ###"));
    bError::wrtErrFree(QStringLiteral("### DockMemory ###"));
    bError::wrtErrFree(QStringLiteral("### DockMemory 2 ###"));
    bError::wrtErrFree(QStringLiteral("### DockAttributes ###"));
    bError::wrtErrFree(QStringLiteral("### DockAttributes 2 ###"));
    bError::wrtErrFree(QStringLiteral("### PopColori ###"));
    bError::wrtErrFree(QStringLiteral("### Visualizzo finestre Dock ###"));
    for (QDockWidget* d : {dckMemory, dckAllegati, dckStyle, dckProperty})
        d->setVisible(true);
    bError::wrtErrFree(QStringLiteral("### Social ###"));
    EditorTools::install(*this, splash);
    show();
    bError::wrtErrFree(QStringLiteral("### Command ###"));
    // Quotes are removed and the result is trimmed; an empty result means no file to open.
    QString path = commandLine;
    path.remove(u'"');
    path = path.trimmed();
    if (!path.isEmpty()) {
        bError::wrtErrFree(QStringLiteral("-- Command -- File: ") + path);
        // The window paints, then the file opens half a second later.
        QApplication::processEvents();
        // The half-second wait ignores user input, so nothing can be clicked before the file
        // opens.
        QEventLoop wait;
        QTimer::singleShot(500, &wait, &QEventLoop::quit);
        wait.exec(QEventLoop::ExcludeUserInputEvents);
        ApriMessaggio(path);
    }
    if (splash)
        splash->close();
    // Check marks are refreshed after every bar and dock has been shown.
    CheckToolbarStatus();
    QApplication::restoreOverrideCursor();
}

// A second call after a completed close returns true without asking again. If the save question is
// cancelled, nothing is written or removed. Otherwise the placement and layout are saved, then the
// working folder, page files and recovery data are removed and the error log is ended.
bool frmMain::ChiudiEDITOR()
{
    if (m_closed)
        return true;
    if (!confirmSave())
        return false;
    ScriviIMP();
    saveLayout();
    if (!ctx().CARTELLA_LAVORO.isEmpty())
        m_session.removeWorkFolder(ctx().CARTELLA_LAVORO);
    ctx().CARTELLA_LAVORO.clear();
    DHTML->removePageFiles();
    WEB->removePageFiles();
    m_session.removeRecovery();
    bError::EndError();
    m_closed = true;
    return true;
}

void frmMain::closeEvent(QCloseEvent* event)
{
    // A close request arriving while the save question is open is ignored rather than asking
    // twice.
    if (m_closing) {
        event->ignore();
        return;
    }
    m_closing = true;
    const bool done = ChiudiEDITOR();
    m_closing = false;
    if (done)
        event->accept();
    else
        event->ignore();
}

void frmMain::loadLayout()
{
    // A missing or unreadable layout file leaves the default dock arrangement.
    QFile f(ctx().PATH_FILEIMP + QLatin1String(LayoutFile));
    if (f.open(QIODevice::ReadOnly))
        restoreState(f.readAll());
}

void frmMain::saveLayout()
{
    // QSaveFile replaces the old file only on commit, so a failed write leaves the previous layout
    // in place.
    QSaveFile f(ctx().PATH_FILEIMP + QLatin1String(LayoutFile));
    if (f.open(QIODevice::WriteOnly)) {
        f.write(saveState());
        f.commit();
    }
}

// The raw twip values are kept in m_imp so ScriviIMP can write them back unchanged when the window
// closes minimised or maximised. The applied size is at least 400x300 pixels. A stored state of 2
// maximises the window and 1 minimises it.
void frmMain::LeggiIMP()
{
    EditorPlacement p;
    p.read(ctx().PATH_FILEIMP + QLatin1String(EditorPlacement::FileName));
    m_imp[0] = p.mnLeft;
    m_imp[1] = p.mnTop;
    m_imp[2] = p.mnWidth;
    m_imp[3] = p.mnHeight;
    const int tpp = EditorPlacement::TwipsPerPixel;
    const int width = std::max(400, int(p.mnWidth / tpp));
    const int height = std::max(300, int(p.mnHeight / tpp));
    move(int(p.mnLeft / tpp), int(p.mnTop / tpp));
    resize(width, height);
    if (p.mnWindowState == 2)
        setWindowState(windowState() | Qt::WindowMaximized);
    else if (p.mnWindowState == 1)
        setWindowState(windowState() | Qt::WindowMinimized);
}

void frmMain::ScriviIMP()
{
    EditorPlacement p;
    const Qt::WindowStates state = windowState();
    const bool minimised = state.testFlag(Qt::WindowMinimized);
    // Full screen counts as maximised.
    const bool maximised = state.testFlag(Qt::WindowMaximized) || state.testFlag(Qt::WindowFullScreen);
    p.mnLeft = m_imp[0];
    p.mnTop = m_imp[1];
    p.mnWidth = m_imp[2];
    p.mnHeight = m_imp[3];
    // Only a normal window records new geometry; otherwise the values read at load are written
    // back, so the restored size survives a maximised session.
    if (!minimised && !maximised) {
        const QRect frame = frameGeometry();
        const QRect inner = geometry();
        const int tpp = EditorPlacement::TwipsPerPixel;
        // Position of the outer frame; size of the window as it is restored.
        p.mnLeft = frame.x() * tpp;
        p.mnTop = frame.y() * tpp;
        p.mnWidth = inner.width() * tpp;
        p.mnHeight = inner.height() * tpp;
    }
    // A minimised window is saved as state 0, so it never reopens minimised.
    p.mnWindowState = maximised && !minimised ? 2 : 0;
    QString error;
    if (!p.write(ctx().PATH_FILEIMP + QLatin1String(EditorPlacement::FileName), &error))
        bError::wrtErr(QStringLiteral("ScriviIMP"), QStringLiteral("0"), 0, error);
}

// Captions for the commands cmdVarCampo1 to cmdVarCampo9; a command that is not on the bars is
// skipped.
void frmMain::applyMergeFieldCaptions()
{
    for (int n = 1; n <= 9; ++n)
        if (QAction* a = Dks->command(QStringLiteral("cmdVarCampo%1").arg(n)))
            a->setText(bVAR::xxxCampo(n));
}

void frmMain::CheckToolbarStatus()
{
    const QStringList bars = Dks->barIds();
    for (const QString& bar : bars) {
        QToolBar* tb = Dks->bar(bar);
        // A bar counts as shown when it exists and is not hidden; its check command is "cmdStatus"
        // followed by the bar id.
        Dks->setChecked(QStringLiteral("cmdStatus") + bar, tb && !tb->isHidden());
    }
}

// ---------------------------------------------------------------- title and modified state

void frmMain::Modificato()
{
    // TITOLO_FILE has the form "[name]" and the mark goes before the closing bracket, so
    // "[a.pmzx]" becomes "[a.pmzx*]". A title shorter than two characters changes nothing, not
    // even the changed flag in MessageFiles.
    if (TITOLO_FILE.size() < 2)
        return;
    // An existing mark is not doubled, but the title and the changed flag are still refreshed.
    if (TITOLO_FILE.at(TITOLO_FILE.size() - 2) != u'*')
        TITOLO_FILE.insert(TITOLO_FILE.size() - 1, u'*');
    CambiaTitoloEditor();
    m_files->markChanged();
}

bool frmMain::DaSalvare() const
{
    return TITOLO_FILE.size() >= 2 && TITOLO_FILE.at(TITOLO_FILE.size() - 2) == u'*';
}

void frmMain::CambiaTitoloEditor()
{
    setWindowTitle(QStringLiteral("Quillet - ") + TITOLO_FILE);
}

void frmMain::setTitleFile(const QString& fileName)
{
    // A new title drops the '*', so the message counts as saved.
    TITOLO_FILE = u'[' + fileName + u']';
    CambiaTitoloEditor();
}

bool frmMain::confirmSave()
{
    // An unmodified message passes without a question.
    if (!DaSalvare())
        return true;
    TaskDialog dialog(this);
    if (m_host) {
        dialog.setProgramIcon(m_host->programIcon());
        // The host handles the buttons, and the action key names the save it runs on Yes.
        dialog.setButtonHandler([this](TaskDialog& d, int id) { m_host->buttonClicked(d, id); });
    }
    dialog.setActionKey(QStringLiteral("id_cmdSalvaMess"));
    dialog.setWindowTitle(bVAR::Attenzione);
    dialog.setMainInstruction(bVAR::MessSalva1);
    dialog.setContent(bVAR::MessSalva2);
    dialog.setFooter(QStringLiteral("Quillet"));
    dialog.setMainIcon(MessageCodes::IconQuestion);
    dialog.setFooterIcon(MessageCodes::IconProgram);
    dialog.setCommonButtons(TaskDialog::YesButton | TaskDialog::NoButton);
    constexpr int CancelButton = 8;
    dialog.addCustomButton(CancelButton, bVAR::MessSalvaAnnulla);
    const int answer = dialog.showModal();
    // Yes counts only if the host's last save succeeded, so without a host it blocks. No discards
    // the changes; Cancel or closing the dialog returns false.
    if (answer == MessageCodes::ButtonYes)
        return m_host && m_host->lastSaveSucceeded();
    return answer == MessageCodes::ButtonNo;
}

// ---------------------------------------------------------------- commands

void frmMain::registerCommand(const QString& id, std::function<void()> action)
{
    // A registered id takes precedence over the built-in commands, and registering the same id
    // again replaces the earlier action.
    m_registered.insert(id, std::move(action));
}

QString frmMain::chooseOpenFile(const QString& title, const QString& filter)
{
    return m_openChooser ? m_openChooser(this, title, filter) : QString();
}

QString frmMain::chooseSaveFile(const QString& title, const QString& filter)
{
    return m_saveChooser ? m_saveChooser(this, title, filter) : QString();
}

frmTemplate* frmMain::templateGallery()
{
    // The gallery is built on first use and kept; opening a template goes through MessageFiles.
    if (!m_gallery) {
        m_gallery = new frmTemplate(ctx().APP_TEMPLATE, this);
        m_gallery->setOpener([this](const QString& page) { return m_files->openTemplate(page); });
    }
    return m_gallery;
}

void frmMain::Dks_CommandClick(const QString& id)
{
    // A registered id with an empty action consumes the click and does nothing.
    if (const auto it = m_registered.constFind(id); it != m_registered.constEnd()) {
        if (*it)
            (*it)();
        return;
    }
    auto open = [this](const QString& title, const QString& filter) { return chooseOpenFile(title, filter); };
    if (id == QLatin1String("cmdNewMess")) {
        // New and open first ask about saving; Cancel keeps the current message.
        if (confirmSave())
            NuovoMessaggio();
    } else if (id == QLatin1String("cmdApriMess")) {
        if (confirmSave())
            ApriMessaggio(QString());
    } else if (id == QLatin1String("cmdApriModelli")) {
        templateGallery()->exec();
        DHTML->setFocusToPage();
    } else if (id == QLatin1String("cmdApriWord")) {
        const QString path = open(QStringLiteral("Open Word file..."),
                                  QStringLiteral("Word document (*.doc *.docx *.rtf *.odt);;All files (*)"));
        if (!path.isEmpty())
            ApriFileWord(path);
    } else if (id == QLatin1String("cmdApriOutlook")) {
        const QString path = open(QStringLiteral("Open Outlook message..."),
                                  QStringLiteral("Outlook message (*.msg *.eml);;All files (*)"));
        if (!path.isEmpty())
            ApriFileOutlook(path);
    } else if (id == QLatin1String("cmdImpTXT")) {
        const QString path = open(QStringLiteral("Importa messaggio da file di testo"),
                                  QStringLiteral("File di testo (*.txt);;Tutti i file (*)"));
        if (!path.isEmpty())
            m_files->importTextFile(path);
    } else if (id == QLatin1String("cmdImpHTML")) {
        const QString path = open(QStringLiteral("Import message from HTML page"),
                                  QStringLiteral("HTML Page (*.htm *.html);;Tutti i file (*)"));
        if (!path.isEmpty())
            m_files->importHtmlPage(path);
    } else if (id == QLatin1String("cmdSalva")) {
        if (ctx().HA_NOME_FILE)
            RiSalva();
        else
            SalvaMessaggioConNome();
    } else if (id == QLatin1String("cmdSalvaAs")) {
        SalvaMessaggioConNome();
    } else if (id == QLatin1String("cmdEsci")) {
        close();
    } else if (id == QLatin1String("cmdPriBassa") || id == QLatin1String("cmdPriAlta")) {
        // One choice of three: a click checks the button and clears the other,
        // a click on the checked one leaves normal priority.
        const QString other =
            id == QLatin1String("cmdPriBassa") ? QStringLiteral("cmdPriAlta") : QStringLiteral("cmdPriBassa");
        // When the clicked priority is now checked, the other is cleared; unchecking it leaves
        // both clear, which is normal priority. Either way the message counts as modified.
        if (Dks->isChecked(id))
            Dks->setChecked(other, false);
        Modificato();
    } else if (id == QLatin1String("cmdShowDetails")) {
        DHTML->setShowDetails(Dks->isChecked(id));
    } else if (id == QLatin1String("cmdShowBorder")) {
        DHTML->setShowBorders(Dks->isChecked(id));
    } else if (id.startsWith(QLatin1String("cmdStatusTb"))) {
        // Strips the nine characters of "cmdStatus", so "cmdStatusTbX" addresses bar "TbX".
        if (QToolBar* bar = Dks->bar(id.mid(9)))
            bar->setVisible(Dks->isChecked(id));
        CheckToolbarStatus();
    } else if (id == QLatin1String("cmdInfoSu")) {
        frmInfoSu::Options about;
        about.versionMajor = 4;
        about.versionMinor = 8;
        about.versionCaptionHides = false;
        frmInfoSu::showAbout(this, about);
    } else {
        // Every other id goes to EditingCommands.
        m_editing->dispatch(id);
    }
}

void frmMain::InsertHtmlCode(const QString& html)
{
    m_editing->InsertHtmlCode(html);
}

void frmMain::printDocument()
{
    // The printer lives on the heap because printing finishes later. It is deleted on cancel, or
    // by a single-shot connection once printFinished fires.
    auto* printer = new QPrinter(QPrinter::HighResolution);
    QPrintDialog dialog(printer, this);
    if (dialog.exec() != QDialog::Accepted) {
        delete printer;
        return;
    }
    QWebEngineView* view = DHTML->webView();
    connect(
        view, &QWebEngineView::printFinished, this, [printer] { delete printer; }, Qt::SingleShotConnection);
    view->print(printer);
}

void frmMain::dropSnippet(const QByteArray& dropped)
{
    QString title, text;
    const QString file = QString::fromUtf8(dropped);
    // The dropped bytes are a snippet file name in UTF-8, read from the snippet store. A failure
    // reports the full path and inserts nothing.
    if (!memory->store().read(file, &title, &text)) {
        bMessage::ShowError(QStringLiteral("frmMain"), QStringLiteral("DHTML_DragDrop()"), 0, 53,
                            QStringLiteral("%1: the snippet cannot be read").arg(memory->store().folder() + file));
        return;
    }
    InsertHtmlCode(SnippetStore::insertionHtml(text));
}

void frmMain::setPreviewHtml(const QString& html)
{
    // Only the latest HTML is kept; it is loaded at once when the preview tab is current,
    // otherwise when that tab comes up.
    m_pendingPreview = html;
    m_previewPending = true;
    if (Tbs->currentIndex() == 2)
        showPreviewIfPending();
}

void frmMain::setSourceText(const QString& text)
{
    // When the source tab is not current, the text is packed as raw UTF-16 bytes at compression
    // level 1 until it is needed.
    m_sourcePending = Tbs->currentIndex() != 1;
    if (m_sourcePending) {
        // Packed as it is (UTF-16), so the text comes back unchanged to the character.
        m_pendingSource = qCompress(reinterpret_cast<const uchar*>(text.utf16()), int(text.size() * 2), 1);
        return;
    }
    m_pendingSource.clear();
    // Signals are blocked so that filling the view does not call Modificato.
    const QSignalBlocker quiet(CODE);
    CODE->setText(text);
}

QString frmMain::sourceText() const
{
    if (!m_sourcePending)
        return CODE->text();
    const QByteArray bytes = qUncompress(m_pendingSource);
    // Two bytes per character rebuild the original UTF-16 text.
    return QString(reinterpret_cast<const QChar*>(bytes.constData()), bytes.size() / 2);
}

void frmMain::showSourceIfPending()
{
    // Called as the source view comes up: the waiting text goes into it.
    if (m_sourcePending)
        setSourceText(sourceText());
}

void frmMain::showPreviewIfPending()
{
    if (!m_previewPending)
        return;
    m_previewPending = false;
    // The page is loaded with MessageFiles' page folder as its base.
    WEB->loadHtml(m_pendingPreview, m_files->pageFolder());
}

// ---------------------------------------------------------------- message file procedures

void frmMain::NuovoMessaggio()
{
    // This and the following message procedures forward to MessageFiles and return its result.
    m_files->NuovoMessaggio();
}

bool frmMain::ApriMessaggio(const QString& path)
{
    return m_files->ApriMessaggio(path);
}

bool frmMain::RiSalva()
{
    return m_files->RiSalva();
}

bool frmMain::SalvaMessaggioConNome()
{
    return m_files->SalvaMessaggioConNome();
}

bool frmMain::SalvaMessaggio(const QString& path)
{
    return m_files->SalvaMessaggio(path);
}

bool frmMain::SalvaMessaggioPerCheckSpam(const QString& path)
{
    return m_files->SalvaMessaggioPerCheckSpam(path);
}

bool frmMain::ApriFileWord(const QString& path)
{
    return m_files->ApriFileWord(path);
}

bool frmMain::ApriFileOutlook(const QString& path)
{
    return m_files->ApriFileOutlook(path);
}
