/*
 * Runs the recipient-import dialog. The type combo picks a source, ImportSourcePanels shows that
 * source's panel and gives its columns to FieldMappingControl, and the import button starts one of
 * three jobs on a JobThread: contacts, a mapped table or file, or the old-version migration. While
 * a job runs, m_running together with toBusy and toIdle keeps the window locked. m_stopJob lets
 * the Stop button and the destructor cancel the job, whose progress and finished signals return to
 * onProgress and the matching finish handler. Import definition files save the panel values,
 * target options and field links, and reload them by replaying their entries in file order.
 */
#include "main/import/ui/frmImpDati.h"

#include "common/MessageCodes.h"
#include "common/bFunctions.h"
#include "common/ui/ProgressLucid.h"
#include "common/ui/Rectangle.h"
#include "common/ui/ShellFunctions.h"
#include "common/ui/WidgetSetup.h"
#include "common/ui/bMessage.h"
#include "main/export/ui/JobThread.h"
#include "main/frame/PostmireContext.h"
#include "main/import/ContactReaders.h"
#include "main/import/ImportDefinition.h"
#include "main/import/MappedImport.h"
#include "main/import/ui/FieldMappingControl.h"
#include "main/import/ui/ImportSourcePanels.h"
#include "main/import/ui/MappingPanel.h"
#include "main/language/bVAR.h"
#include "main/language/ui/WindowTextsUi.h"
#include "platform/ServersIni.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlDatabase>
#include <QStackedLayout>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

using ImportTypes::SourceType;

namespace {

using widgetsetup::named;

// Importer names, for error reports.
const char* routineOf(SourceType type)
{
    switch (type) {
    case SourceType::MsOutlook:
        return "ImportList_MsOutlook()";
    case SourceType::OutlookExpress:
        return "ImportList_OutlookExpress()";
    case SourceType::WindowsMail:
        return "ImportList_WindowsMail()";
    case SourceType::MsAccess:
        return "ImportList_MsAccess()";
    case SourceType::MsExcel:
        return "ImportList_MsExcel()";
    case SourceType::FileTXT:
        return "ImportList_FileTXT()";
    case SourceType::FileCSV:
        return "ImportList_FileCSV()";
    case SourceType::MsSQL:
        return "ImportList_MsSQL()";
    case SourceType::OldVersion:
        return "ImportList_OldVersion()";
    }
    // Reached only for a value outside the listed enumerators, so an error report still names a
    // routine.
    return "cmdImporta_Click()";
}

const QString* descriptionOf(SourceType type)
{
    // The array is indexed by the enum's integer value, so its order must follow SourceType's
    // declaration order: MsOutlook at 0 through OldVersion at 8.
    const QString* texts[] = {&bVAR::ImpDescr_MsOutlook, &bVAR::ImpDescr_OutlookExpress, &bVAR::ImpDescr_WindowsMail,
                              &bVAR::ImpDescr_MsAccess,  &bVAR::ImpDescr_MsExcel,        &bVAR::ImpDescr_FileTXT,
                              &bVAR::ImpDescr_FileCSV,   &bVAR::ImpDescr_MsSQL,          &bVAR::ImpDescr_OldVersion};
    return texts[int(type)];
}

// BlendColor of two colours by an amount (0..255), rounded half to even.
QColor blend(const QColor& a, const QColor& b, int amount)
{
    // Weights the second colour by 255 - amount. For example, blend(grey 0x80, white, 130) gives
    // each channel 125*255/255 + 130*128/255 = 190.25, which rounds to 190.
    auto ch = [amount](int ca, int cb) { return qRound((255.0 - amount) * cb / 255.0 + amount * ca / 255.0); };
    return QColor(ch(a.red(), b.red()), ch(a.green(), b.green()), ch(a.blue(), b.blue()));
}

} // namespace

frmImpDati::frmImpDati(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmImpDati"));
    setWindowTitle(QStringLiteral("Importa destinatari..."));
    setModal(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    setAutoFillBackground(true);
    QFont f(QStringLiteral("Tahoma"));
    f.setPointSizeF(8.25);
    setFont(f);
    resize(840, 540);
    setMinimumSize(780, 500);

    // Returns the database name of the data connection without opening it (the second argument is
    // false). Each job is given this name when it is created.
    m_listFile = [] {
        return QSqlDatabase::database(QString::fromLatin1(PostmireContext::CONN_DATA), false).databaseName();
    };
    // Prefers the group tree's live selection and falls back to the context's stored node when no
    // group view exists. target() maps an empty result to "K0".
    m_selectedNode = []() -> std::optional<GroupViews::Node> {
        if (GroupViews* g = PostmireContext::instance().views.groups)
            return g->selectedNode();
        return PostmireContext::instance().NODO_SELEZIONATO;
    };
    // Only requeries the list grid when a list view exists. onImportFinished calls this only when
    // the result carries a group id of zero or more.
    m_refresh = [](const ImportResult&) {
        if (ListViews* l = PostmireContext::instance().views.list)
            l->requeryGrid();
    };
    // The save dialog proposes query.qimp as the file name.
    m_chooseSave = [this](const QString& title, const QString& filter) {
        return QFileDialog::getSaveFileName(this, title, QStringLiteral("query.qimp"), filter);
    };
    m_chooseFiles = [this](const QString& title, const QString& filter) {
        return QFileDialog::getOpenFileNames(this, title, QString(), filter);
    };
    m_chooseFolder = [this](const QString& title, const QString& start) {
        return QFileDialog::getExistingDirectory(this, title, start);
    };
    // Only a Yes answer counts as consent; any other button cancels the migration.
    m_confirm = [](const QString& content) {
        return bMessage::ShowMessageYesNo(QStringLiteral("IMPORT_OldVersion"), bVAR::Attenzione, bVAR::Attenzione,
                                          content, QStringLiteral("Postmire"), MessageCodes::IconQuestion,
                                          MessageCodes::IconProgram) == MessageCodes::ButtonYes;
    };
    m_oldDataFolder = [] { return PostmireContext::instance().PATH_FILEIMP_V3; };

    buildWindow();
    // Tests can replace this chooser through setOpenChooser. It serves both the Outlook file pick
    // and the opening of definition files.
    m_chooseOpen = [this](const QString& title, const QString& filter) {
        return QFileDialog::getOpenFileName(this, title, QString(), filter);
    };

    // Form_Load
    {
        // Blocks the combo's signals while it is refilled, so that clearing and adding items
        // triggers no handler before the form is ready.
        const QSignalBlocker quiet(cboTipo2);
        cboTipo2->clear();
        cboTipo2->addItems(ImportTypes::itemTexts());
    }
    Import->setMappingEnabled(false);
    Import->setColors({blend(QColor(0x80, 0x80, 0x80), Qt::white, 130), QColor(0xE0, 0xE0, 0xE0), Qt::white,
                       QColor(0xE0, 0xE0, 0xE0), QColor(0x80, 0x80, 0x80), Qt::white, QColor(0x80, 0x80, 0x80),
                       QColor(0x40, 0x40, 0x40), QColor(0x40, 0x40, 0x40)});
    // The position in cboAuthSQL is the auth value saved by ImgSalvaQuery_Click and restored by
    // definition entry 11, so this item order is part of the file format.
    m_panels->cboAuthSQL->addItems({bVAR::sqlAuth0, bVAR::sqlAuth1});
    m_panels->cboAuthSQL->setCurrentIndex(0);
    // The selected index becomes request.mode for both job kinds and is saved as the definition's
    // mode.
    cboTipoImp->addItems({bVAR::impAllContact, bVAR::impOnlyNewContact});
    cboTipoImp->setCurrentIndex(0);
    cboTipo2->setCurrentIndex(0);
    // Called directly because the activated signal fires only on user action and is connected
    // further down. It brings the panel of the first type to the front.
    cboTipo2_Click();
    // Overrides the schema visibility that cboTipo2_Click just set, so the window opens with the
    // mapping schema hidden.
    VisualizzaSchema(false);
    cmdImporta->setEnabled(true);
    cmdStop->hide();
    m_canClose = true;

    connect(cboTipo2, &QComboBox::activated, this, &frmImpDati::cboTipo2_Click);
    connect(opt.at(0), &QRadioButton::toggled, this, &frmImpDati::opt_Click);
    connect(cmdImporta, &QPushButton::clicked, this, &frmImpDati::cmdImporta_Click);
    connect(cmdStop, &QPushButton::clicked, this, &frmImpDati::cmdStop_Click);
    connect(cmdClearSelect, &QPushButton::clicked, this, &frmImpDati::cmdClearSelect_Click);
    connect(cmdHelp, &QPushButton::clicked, this, &frmImpDati::cmdHelp_Click);
    connect(ImgSalvaQuery, &QToolButton::clicked, this, &frmImpDati::ImgSalvaQuery_Click);
    connect(ImgApriQuery, &QToolButton::clicked, this, &frmImpDati::ImgApriQuery_Click);
    // Enables import once a source's columns reach the mapping control, but never while a job
    // runs, so a late panel load cannot allow a second start.
    connect(m_panels, &ImportSourcePanels::sourceLoaded, this, [this] {
        if (!m_running)
            cmdImporta->setEnabled(true);
    });
    // Escape on any of these children hides the idle window and is swallowed while busy. Widgets
    // created after this loop are not covered, and cmdStop and txtCartella are left out.
    for (QWidget* w : findChildren<QWidget*>())
        if (w != cmdStop && w != txtCartella)
            w->installEventFilter(this);
    WindowTextsUi::apply(this);
}

frmImpDati::~frmImpDati()
{
    // A job still running when the dialog is destroyed is told to stop. toIdle clears m_stopJob,
    // so an idle dialog calls nothing here.
    if (m_stopJob)
        m_stopJob();
}

void frmImpDati::buildWindow()
{
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(6);

    rctUP = named(new Rectangle(this), "rctUP");
    rctUP->setFixedHeight(66);
    auto* up = new QHBoxLayout(rctUP);
    LogoForm = named(new QLabel(rctUP), "LogoForm");
    LogoForm->setPixmap(style()->standardIcon(QStyle::SP_ArrowDown).pixmap(40, 40));
    up->addWidget(LogoForm);
    auto* texts = new QVBoxLayout;
    lblTitolo = named(new QLabel(QStringLiteral("Importa destinatari..."), rctUP), "lblTitolo");
    QFont title(QStringLiteral("Tahoma"));
    title.setPointSize(18);
    lblTitolo->setFont(title);
    lblTitolo->setStyleSheet(QStringLiteral("color: #404040;"));
    lblDescrizione = named(new QLabel(QStringLiteral("Selezionare il formato dati da importare dall'elenco a "
                                                     "sinistra. Quindi, se richiesto, selezionare la base dati. "
                                                     "Infine trascinare i campi di origine su quelli di "
                                                     "destinazione."),
                                      rctUP),
                           "lblDescrizione");
    lblDescrizione->setWordWrap(true);
    texts->addWidget(lblTitolo);
    texts->addWidget(lblDescrizione);
    up->addLayout(texts, 1);
    root->addWidget(rctUP);
    auto* rule = new QFrame(this);
    rule->setFrameShape(QFrame::HLine);
    rule->setStyleSheet(QStringLiteral("color: #C0C0C0;"));
    root->addWidget(rule);

    auto* middle = new QHBoxLayout;
    middle->setContentsMargins(8, 0, 8, 0);
    auto* left = new QVBoxLayout;
    lblSceltaTipo = named(new QLabel(QStringLiteral("Tipo file da importare:"), this), "lblSceltaTipo");
    cboTipo2 = named(new QComboBox(this), "cboTipo2");
    left->addWidget(lblSceltaTipo);
    left->addWidget(cboTipo2);

    PicImp = named(new QWidget(this), "PicImp");
    PicImp->setMinimumSize(480, 360);
    Import = new FieldMappingControl(PicImp);
    auto* impLayout = new QVBoxLayout(PicImp);
    impLayout->setContentsMargins(0, 0, 0, 0);
    impLayout->addWidget(Import);

    // The panels get the mapping control so that loading a table or file fills its source fields.
    m_panels = new ImportSourcePanels(Import, this);
    m_panels->setFixedWidth(216);
    left->addWidget(m_panels, 1);

    PicOption = named(new QWidget(this), "PicOption");
    auto* o = new QVBoxLayout(PicOption);
    o->setContentsMargins(0, 0, 0, 0);
    lbl2 = named(new QLabel(QStringLiteral("Come vuoi inserire i nuovi destinatari?"), PicOption), "lbl(2)");
    lbl2->setWordWrap(true);
    o->addWidget(lbl2);
    opt << named(new QRadioButton(QStringLiteral("Aggiungi i destinatari nel gruppo selezionato"), PicOption),
                 "opt(0)");
    opt << named(new QRadioButton(QStringLiteral("Aggiungi i destinatari in un nuovo gruppo."), PicOption), "opt(1)");
    for (QRadioButton* r : opt)
        o->addWidget(r);
    opt.at(0)->setChecked(true);
    // Disabled until opt(1) is checked (see opt_Click). The length limit caps the new group's name
    // at 50 characters.
    txtCartella = named(new QLineEdit(QStringLiteral("New group"), PicOption), "txtCartella");
    txtCartella->setMaxLength(50);
    txtCartella->setEnabled(false);
    o->addWidget(txtCartella);
    left->addWidget(PicOption);
    middle->addLayout(left);
    middle->addWidget(PicImp, 1);
    root->addLayout(middle, 1);

    rctDW = named(new Rectangle(this), "rctDW");
    auto* down = new QHBoxLayout(rctDW);
    cmdHelp = named(new QPushButton(QStringLiteral("Help"), rctDW), "cmdHelp");
    ImgApriQuery = named(new QToolButton(rctDW), "ImgApriQuery");
    ImgApriQuery->setIcon(style()->standardIcon(QStyle::SP_DialogOpenButton));
    ImgApriQuery->setToolTip(QStringLiteral("Open..."));
    ImgSalvaQuery = named(new QToolButton(rctDW), "ImgSalvaQuery");
    ImgSalvaQuery->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    ImgSalvaQuery->setToolTip(QStringLiteral("Save..."));
    lblPrg = named(new QLabel(QStringLiteral("Avanzamento:"), rctDW), "lblPrg");
    Prg = named(new ProgressLucid(rctDW), "Prg");
    Prg->setRange(0, 100);
    Prg->setMinimumWidth(120);
    lblTipoImp = named(new QLabel(QStringLiteral("Tipo importazione:"), rctDW), "lblTipoImp");
    cboTipoImp = named(new QComboBox(rctDW), "cboTipoImp");
    cboTipoImp->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    cmdClearSelect = named(new QPushButton(QStringLiteral("Cancella selezione"), rctDW), "cmdClearSelect");
    auto* buttons = new QWidget(rctDW);
    auto* stack = new QStackedLayout(buttons);
    // StackAll keeps both buttons in the same spot. toBusy and toIdle raise one and show or hide
    // cmdStop to choose which one is seen.
    stack->setStackingMode(QStackedLayout::StackAll);
    cmdImporta = named(new QPushButton(QStringLiteral("&Importa destinatari"), buttons), "cmdImporta");
    cmdStop = named(new QPushButton(bVAR::Interrompi, buttons), "cmdStop");
    stack->addWidget(cmdImporta);
    stack->addWidget(cmdStop);
    for (QWidget* w : std::initializer_list<QWidget*>{cmdHelp, ImgApriQuery, ImgSalvaQuery, lblPrg})
        down->addWidget(w);
    down->addWidget(Prg, 1);
    for (QWidget* w : std::initializer_list<QWidget*>{lblTipoImp, cboTipoImp, cmdClearSelect, buttons})
        down->addWidget(w);
    root->addWidget(rctDW);
}

void frmImpDati::setOpenChooser(FileChooser chooser)
{
    // Copied here before being moved into the panels, so the dialog and the panels share the same
    // chooser. Swapping these two lines would leave the panels with an empty function.
    m_chooseOpen = chooser;
    m_panels->setFileChooser(std::move(chooser));
}

void frmImpDati::setConnectionBuilder(
    std::function<QString(const QString&, int, const QString&, const QString&, const QString&)> builder)
{
    m_panels->setConnectionBuilder(std::move(builder));
    // Also forces the integrated-login check to pass, so a replaced builder is offered every auth
    // mode.
    m_panels->setIntegratedLoginCheck([] { return true; });
}

SourceType frmImpDati::currentType() const
{
    // Falls back to MsOutlook when the combo text is not a known type, since typeOf leaves t
    // untouched on failure.
    SourceType t = SourceType::MsOutlook;
    ImportTypes::typeOf(m_tipoSorgente, &t);
    return t;
}

void frmImpDati::cboTipo2_Click()
{
    // Every change of type starts from an empty schema holding only the recipient fields, and
    // import stays disabled until the new source is ready.
    MappingPanel::PulisciSchema(Import);
    Import->setMappingEnabled(false);
    cmdImporta->setEnabled(false);
    for (QWidget* w : std::initializer_list<QWidget*>{opt.at(0), opt.at(1), cboTipoImp})
        w->setEnabled(true);
    m_tipoSorgente = cboTipo2->currentText();
    SourceType type;
    // Unknown text returns with import disabled and the previous panel still in front.
    if (!ImportTypes::typeOf(m_tipoSorgente, &type))
        return;
    ImportSourcePanels* p = m_panels;
    // Indexed by the enum value in declaration order. The contact types and OldVersion have no
    // source panel and show the logo picture.
    QWidget* panels[] = {p->PicLogo, p->PicLogo, p->PicLogo,  p->PicMSAccess, p->PicMSExcel,
                         p->PicTXT,  p->PicCSV,  p->PicMSSQL, p->PicLogo};
    p->VisualizzaPic(panels[int(type)]);
    VisualizzaSchema(ImportTypes::isMapped(type));
    // Mapped types enable import only after sourceLoaded. Contact and migration types can start at
    // once, since they choose their files when import is clicked.
    cmdImporta->setEnabled(!ImportTypes::isMapped(type));
    // Refreshes the SQL panel's user and password fields for the current auth choice.
    if (type == SourceType::MsSQL)
        p->cboAuthSQL_Click();
    // The migration ignores the target group and the import mode, so these controls are greyed
    // out.
    if (type == SourceType::OldVersion) {
        for (QWidget* w : std::initializer_list<QWidget*>{opt.at(0), opt.at(1), cboTipoImp})
            w->setEnabled(false);
    }
    Import->setDescrizione(*descriptionOf(type));
}

void frmImpDati::VisualizzaSchema(bool visible)
{
    // Remembered so that AbilitaControlli and toIdle can restore the tool buttons without asking
    // the mapping control.
    m_schemaShown = visible;
    Import->setSchemaVisible(visible);
    // Opening, saving and clearing links make sense only with a visible schema and no running job.
    for (QWidget* w : std::initializer_list<QWidget*>{cmdClearSelect, ImgApriQuery, ImgSalvaQuery})
        w->setEnabled(visible && !m_running);
}

void frmImpDati::AbilitaControlli(bool enable)
{
    // Closing is refused while controls are locked. closeEvent also checks m_running.
    m_canClose = enable;
    PicImp->setEnabled(enable);
    PicOption->setEnabled(enable);
    m_panels->setSourcesEnabled(enable);
    // The mode combo stays off for OldVersion even when unlocking, matching cboTipo2_Click.
    cboTipoImp->setEnabled(enable && currentType() != SourceType::OldVersion);
    cboTipo2->setEnabled(enable);
    // Loading a definition or clearing the links would change what runs.
    cmdClearSelect->setEnabled(enable && m_schemaShown);
    ImgApriQuery->setEnabled(enable && m_schemaShown);
}

void frmImpDati::opt_Click()
{
    // Only the second radio button enables the group name. The toggled signal of opt(0) also fires
    // when opt(1) becomes checked, so one connection covers both.
    txtCartella->setEnabled(opt.at(1)->isChecked());
}

ImportTarget frmImpDati::target() const
{
    ImportTarget t;
    t.newGroup = opt.at(1)->isChecked();
    t.newGroupName = txtCartella->text();
    const std::optional<GroupViews::Node> node = m_selectedNode ? m_selectedNode() : std::nullopt;
    // With no selected node the target key becomes "K0".
    t.selectedKey = node ? node->key : QStringLiteral("K0");
    return t;
}

bool frmImpDati::refuseTarget(const ImportTarget& t)
{
    switch (t.check()) {
    case ImportTarget::Refusal::None:
        return false;
    case ImportTarget::Refusal::SpecialFolder:
        message(bVAR::Attenzione, bVAR::ImpossibileContinuare, bVAR::ImpCartellaSpeciale, MessageCodes::IconWarning);
        return true;
    case ImportTarget::Refusal::EmptyName:
        message(bVAR::Attenzione, bVAR::ImpossibileContinuare, bVAR::ImpNomeGruppoVuoto, MessageCodes::IconWarning);
        return true;
    }
    // Any refusal value not listed above is treated as a refusal.
    return true;
}

void frmImpDati::message(const QString& title, const QString& instruction, const QString& content, int icon)
{
    bMessage::ShowMessage(title, instruction, content, QStringLiteral("Postmire"), icon, MessageCodes::IconProgram);
}

void frmImpDati::cmdImporta_Click()
{
    // Prevents a second job while one is running, for example from a keyboard shortcut on the
    // hidden button.
    if (m_running)
        return;
    SourceType type;
    if (!ImportTypes::typeOf(m_tipoSorgente, &type))
        return;
    // Outlook, Outlook Express and Windows Mail read contacts; OldVersion migrates; every other
    // type reads through the field mapping.
    switch (type) {
    case SourceType::MsOutlook:
    case SourceType::OutlookExpress:
    case SourceType::WindowsMail:
        startContacts(type);
        break;
    case SourceType::OldVersion:
        startMigration();
        break;
    default:
        startMapped(type);
        break;
    }
}

void frmImpDati::toBusy()
{
    // Resets the stop flag before the new run and locks every control except cmdStop, which is
    // raised above cmdImporta in the stack.
    m_stop = false;
    m_running = true;
    AbilitaControlli(false);
    cmdStop->show();
    cmdStop->raise();
    cmdImporta->setEnabled(false);
    // Starts from a 0..100 range; onProgress widens it to the job's total on its first report.
    Prg->setRange(0, 100);
    Prg->setValue(0);
    QApplication::setOverrideCursor(Qt::BusyCursor);
}

void frmImpDati::toIdle()
{
    // Must undo the override cursor pushed in toBusy exactly once, so the two calls always come in
    // pairs.
    QApplication::restoreOverrideCursor();
    m_running = false;
    // Dropping the job pointers makes later Stop clicks or the destructor call nothing.
    m_job = nullptr;
    m_stopJob = nullptr;
    AbilitaControlli(true);
    // AbilitaControlli leaves the save button alone, so it is restored here from the schema state.
    ImgSalvaQuery->setEnabled(m_schemaShown);
    cmdStop->hide();
    cmdImporta->setEnabled(true);
    cmdImporta->raise();
    Prg->setValue(0);
}

void frmImpDati::onProgress(qint64 done, qint64 total)
{
    // Ignores reports with no known total, which also prevents a zero-width range.
    if (total <= 0)
        return;
    // Resets the range only when the total changes. For example, done 150 of total 100 is clamped
    // to 100.
    if (Prg->maximum() != double(total))
        Prg->setRange(0, double(total));
    Prg->setValue(double(qBound<qint64>(0, done, total)));
}

void frmImpDati::startMapped(SourceType type)
{
    MappedImport::Request request;
    const QList<FieldMap::Field>& fields = Import->map()->sourceFields();
    // Each link records the source column's position in the field list, so the job can find the
    // column by index. Unmatched fields are not sent.
    for (int i = 0; i < fields.size(); ++i)
        if (fields.at(i).matched)
            request.links.append({fields.at(i).name, i, fields.at(i).linkedField});
    request.sourceFieldCount = int(fields.size());
    request.mode = cboTipoImp->currentIndex();
    request.target = target();
    request.source = m_panels->sourceSpec(type);
    // NoEmailLink gets its own text. Every other refusal asks the user to select a field.
    switch (MappedImport::check(request)) {
    case MappedImport::Refusal::None:
        break;
    case MappedImport::Refusal::NoEmailLink:
        message(bVAR::Attenzione, bVAR::Attenzione,
                bVAR::ImpossibileContinuare + QStringLiteral("\r\n\r\n") + bVAR::ImpSelezionareEmail,
                MessageCodes::IconInformation);
        return;
    default:
        message(bVAR::Attenzione, bVAR::Attenzione,
                bVAR::ImpossibileContinuare + QStringLiteral("\r\n\r\n") + bVAR::SelezionareUnCampo,
                MessageCodes::IconInformation);
        return;
    }
    // The group target is checked after the mapping, and both checks come before toBusy, so a
    // refusal leaves the window idle and unlocked.
    if (refuseTarget(request.target))
        return;
    toBusy();
    auto* job = new MappedImportJob(m_listFile(), request);
    m_job = job;
    // Stop requests go through this function. The job pointer is captured by value and is valid
    // only until toIdle clears m_stopJob.
    m_stopJob = [job] { job->stop(); };
    connect(job, &MappedImportJob::progress, this, &frmImpDati::onProgress);
    // routineOf returns string literals, so the captured pointer stays valid until the finish
    // handler runs.
    const char* routine = routineOf(type);
    connect(job, &MappedImportJob::finished, this,
            [this, routine](const ImportResult& r) { onImportFinished(r, routine, {}); });
    JobThread::start(job);
}

void frmImpDati::startContacts(SourceType type)
{
    ContactImport::Request request;
    request.mode = cboTipoImp->currentIndex();
    request.target = target();
    // Checks the target before any file dialog, so a refused group never asks for files.
    if (refuseTarget(request.target))
        return;
    ContactImportJob::SourceFactory factory;
    if (type == SourceType::MsOutlook) {
        const QString file =
            m_chooseOpen(QStringLiteral("Open Outlook Data File"), QStringLiteral("Outlook Data File (*.pst *.PST)"));
        if (file.isEmpty())
            return;
        // Each factory captures copies of the chosen paths and builds its contact source only when
        // called. An empty choice returns before anything is locked.
        factory = [file] { return std::make_unique<PstContactSource>(file); };
    } else if (type == SourceType::OutlookExpress) {
        const QStringList files =
            m_chooseFiles(QStringLiteral("Open vCard Files"), QStringLiteral("vCard (*.vcf *.VCF *.vcard)"));
        if (files.isEmpty())
            return;
        factory = [files] { return std::make_unique<VCardSource>(files); };
    } else {
        // Windows Mail picks a folder and proposes the contact source's default folder to start
        // from.
        const QString folder =
            m_chooseFolder(QStringLiteral("Choose the Contacts Folder"), WindowsContactSource::defaultFolder());
        if (folder.isEmpty())
            return;
        factory = [folder] { return std::make_unique<WindowsContactSource>(folder); };
    }
    toBusy();
    auto* job = new ContactImportJob(m_listFile(), factory, request);
    m_job = job;
    m_stopJob = [job] { job->stop(); };
    connect(job, &ContactImportJob::progress, this, &frmImpDati::onProgress);
    const char* routine = routineOf(type);
    connect(job, &ContactImportJob::finished, this,
            [this, routine, job](const ImportResult& r) { onImportFinished(r, routine, job->skipped()); });
    JobThread::start(job);
}

void frmImpDati::onImportFinished(const ImportResult& r, const char* routine, const QStringList& skipped)
{
    // Unlocks first, so the window is usable again behind the message boxes below.
    toIdle();
    if (r.groupId >= 0 && m_refresh)
        m_refresh(r);
    // A failed run reports the error and, when rows got in before the failure, the inserted count.
    if (r.failedRun()) {
        bMessage::ShowError(
            objectName(), QString::fromLatin1(routine), 0, 0,
            r.error + (r.inserted > 0 ? QStringLiteral("\r\n") + bVAR::ImpRigheImportate + QString::number(r.inserted)
                                      : QString()));
    } else {
        // Rows left out are never reported as a clean import.
        QString content = r.stopped()    ? bVAR::ElaborazioneInterrotta
                          : r.failed > 0 ? bVAR::ImpConScarti
                                         : bVAR::ImportOK;
        content += QStringLiteral("\r\n\r\n") + bVAR::ImpRigheImportate + QString::number(r.inserted);
        if (r.existing > 0)
            content += QStringLiteral("\r\n") + bVAR::ImpRigheEsistenti + QString::number(r.existing);
        if (r.failed > 0) {
            QStringList rows;
            // failedRows may hold fewer numbers than failed. For example, failed 30 with 20
            // recorded rows shows those 20 numbers followed by "...".
            for (qint64 n : r.failedRows)
                rows << QString::number(n);
            if (r.failed > r.failedRows.size())
                rows << QStringLiteral("...");
            content += QStringLiteral("\r\n") + bVAR::ImpRigheScartate + QString::number(r.failed);
            // Row numbers are shown only when the job gave no skipped texts. Those texts are
            // capped at ImportResult::MaxFailedRows lines.
            if (!rows.isEmpty() && skipped.isEmpty())
                content += QStringLiteral("\r\n") + bVAR::ImpNumeriRighe + rows.join(QStringLiteral(", "));
            for (const QString& s : skipped.mid(0, ImportResult::MaxFailedRows))
                content += QStringLiteral("\r\n") + s;
        }
        message(bVAR::Esito, bVAR::Esito, content,
                r.failed > 0 ? MessageCodes::IconWarning : MessageCodes::IconInformation);
    }
    // Emitted after the user has closed the result message.
    emit importEnded(r);
}

void frmImpDati::startMigration()
{
    QString path;
    QString error;
    // Each locate failure gets its own outcome: a missing pointer file or database shows a notice,
    // and an unreadable pointer file shows an error with locate's text.
    switch (Migration::locate(m_oldDataFolder(), &path, &error)) {
    case Migration::Located::Ok:
        break;
    case Migration::Located::NoPointerFile:
        message(bVAR::Esito, bVAR::ImpossibileContinuare, bVAR::NoFoundPathOldVersion, MessageCodes::IconInformation);
        return;
    case Migration::Located::NoDatabase:
        message(bVAR::Esito, bVAR::ImpossibileContinuare, bVAR::NoFoundFileOldVersion, MessageCodes::IconInformation);
        return;
    case Migration::Located::BadPointerFile:
        bMessage::ShowError(objectName(), QStringLiteral("ImportList_OldVersion()"), 0, 0, error);
        return;
    }
    // Checks the found database before asking, so the user is never asked to confirm a source that
    // cannot be read.
    if (!Migration::check(path, &error)) {
        bMessage::ShowError(objectName(), QStringLiteral("ImportList_OldVersion()"), 0, 0,
                            error + QStringLiteral("\r\n") + bVAR::ImpNessunaModifica);
        return;
    }
    if (!m_confirm(bVAR::ImpMigrazioneDomanda + QStringLiteral("\r\n\r\n") + bVAR::ImpMigrazioneOrigine + path))
        return;
    toBusy();
    // The job gets the system temp folder as its working place.
    auto* job = new MigrationJob(m_listFile(), path, QDir::tempPath());
    m_job = job;
    m_stopJob = [job] { job->stop(); };
    // The migration reports a percentage, which is fed to onProgress as a fraction of 100.
    connect(job, &MigrationJob::progress, this, [this](int p) { onProgress(p, 100); });
    connect(job, &MigrationJob::finished, this, &frmImpDati::onMigrationFinished);
    JobThread::start(job);
}

void frmImpDati::onMigrationFinished(const Migration::Outcome& o)
{
    toIdle();
    if (o.status == ImportResult::Status::Failed) {
        bMessage::ShowError(objectName(), QStringLiteral("ImportList_OldVersion()"), 0, 0,
                            o.error + QStringLiteral("\r\n") + bVAR::ImpNessunaModifica);
    } else if (o.status == ImportResult::Status::Stopped) {
        message(bVAR::Esito, bVAR::Esito,
                bVAR::ElaborazioneInterrotta + QStringLiteral("\r\n") + bVAR::ImpNessunaModifica,
                MessageCodes::IconInformation);
    } else {
        // The callback runs only after a successful migration, before the summary of groups,
        // recipients and blocked addresses.
        if (m_afterMigration)
            m_afterMigration();
        message(bVAR::Esito, bVAR::Esito,
                bVAR::ImportOK + QStringLiteral("\r\n\r\n") + bVAR::ImpGruppiImportati + QString::number(o.groups) +
                    QStringLiteral("\r\n") + bVAR::ImpRigheImportate + QString::number(o.recipients) +
                    QStringLiteral("\r\n") + bVAR::ImpBloccatiAggiunti + QString::number(o.blocked),
                MessageCodes::IconInformation);
    }
    emit migrationEnded(o);
}

void frmImpDati::cmdStop_Click()
{
    // Hides Stop at once so the request is not repeated. The window still cannot close until the
    // job's finish handler calls toIdle.
    m_canClose = true;
    cmdStop->hide();
    m_stop = true;
    if (m_stopJob)
        m_stopJob();
}

void frmImpDati::cmdClearSelect_Click()
{
    // Links are cleared only while idle, since a running job already holds its own copy of the
    // request.
    if (!m_running)
        Import->ClearLinks();
}

void frmImpDati::cmdHelp_Click()
{
    const QString code = bFunctions::SiglaLingua();
    // Tries the help host for the current language code first and falls back to the generic help
    // host. No page means no browser is opened.
    QString site = platform::ServersIni::host(QStringLiteral("Help") + code);
    if (site.isEmpty())
        site = platform::ServersIni::host(QStringLiteral("Help"));
    const QString page = ImportTypes::helpPage(code, site);
    if (!page.isEmpty())
        bFunctions::Navigate(this, page);
}

void frmImpDati::closeEvent(QCloseEvent* event)
{
    // The close is always ignored and the dialog is hidden instead, so the window and its state
    // survive for the next use. A running job blocks even hiding.
    event->ignore();
    if (m_canClose && !m_running)
        hide();
}

void frmImpDati::keyPressEvent(QKeyEvent* event)
{
    // Escape hides an idle window and is swallowed while busy, so QDialog never gets it to reject
    // the dialog.
    if (event->key() == Qt::Key_Escape) {
        if (!m_running)
            hide();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool frmImpDati::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        if (!m_running)
            hide();
        // Consumes Escape in children too, so an edit or combo does not handle it first.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// ---- Import definition file

void frmImpDati::ImgSalvaQuery_Click()
{
    // Definitions are written only after a path is chosen. Cancelling the dialog saves nothing.
    const QString path = m_chooseSave(QStringLiteral("Save Query Import"), QStringLiteral("Query Import (*.qimp)"));
    if (path.isEmpty())
        return;
    ImportDefinition d;
    ImportSourcePanels* p = m_panels;
    // The type is saved as the combo index, and applyDefinitionEntry relies on that order (3
    // Access, 4 Excel, 5 TXT, 6 CSV, 7 SQL Server).
    d.type = cboTipo2->currentIndex();
    d.pathAccess = p->txtPathAccess->text();
    // An empty key is saved when no data node is selected.
    d.tableAccess = ImportSourcePanels::selectedKey(p->lstTabelleAccess);
    d.pathExcel = p->txtPathExcel->text();
    d.sheetExcel = ImportSourcePanels::selectedKey(p->lstFogliExcel);
    d.pathTxt = p->txtPathTXT->text();
    d.separator = p->txtSep->text();
    d.pathCsv = p->txtPathCSV->text();
    d.server = p->txtServerSQL->text();
    d.auth = p->cboAuthSQL->currentIndex();
    d.user = p->txtUserSQL->text();
    d.database = p->txtDatabaseSQL->text();
    d.tableSql = ImportSourcePanels::selectedKey(p->lstTabelleSQL);
    d.mode = cboTipoImp->currentIndex();
    d.newGroup = opt.at(1)->isChecked();
    d.groupName = txtCartella->text();
    // Only source fields with a linked recipient field are written, each with its caption.
    for (const FieldMap::Field& f : Import->map()->sourceFields())
        if (!f.linkedField.isEmpty())
            d.links.append({f.name, f.linkedCaption, f.linkedField});
    QString error;
    if (!d.save(path, &error))
        bMessage::ShowError(objectName(), QStringLiteral("ImgSalvaQuery_Click()"), 0, 0, error);
}

void frmImpDati::ImgApriQuery_Click()
{
    if (m_running)
        return;
    // Ignored while a job runs, because loading would change the schema that the job is using.
    const QString path = m_chooseOpen(QStringLiteral("Open Query Import"), QStringLiteral("Query Import (*.qimp)"));
    if (path.isEmpty())
        return;
    QList<ImportDefinition::Entry> entries;
    QString error;
    if (!ImportDefinition::read(path, &entries, &error)) {
        bMessage::ShowError(objectName(), QStringLiteral("ImgApriQuery_Click()"), 0, 0, error);
        return;
    }
    for (const ImportDefinition::Entry& e : entries) {
        // Entries numbered 0 are field links. They are restored onto the mapping control as they
        // come, not by applyDefinitionEntry.
        if (e.number == 0) {
            Import->map()->restoreLink(e.link.source, e.link.caption, e.link.field);
            continue;
        }
        bool stop = false;
        applyDefinitionEntry(e.number, e.value, &stop);
        // A source file that no longer exists aborts the load. The entries applied so far stay in
        // place and the links are not redrawn.
        if (stop) {
            bMessage::ShowMessage(bVAR::Attenzione, bVAR::Attenzione, bVAR::MsgFileNonEsistePiu,
                                  QStringLiteral("Postmire"), MessageCodes::IconInformation, MessageCodes::IconProgram);
            return;
        }
    }
    // Redraws once after all entries, so the restored links appear together.
    Import->RedrawLinks();
}

void frmImpDati::applyDefinitionEntry(int number, const QString& value, bool* stop)
{
    ImportSourcePanels* p = m_panels;
    // Read on each call, so once entry 1 has switched the type, later entries see the new one.
    const int type = cboTipo2->currentIndex();
    // Non-numeric text turns into 0. The callers check the index against the combo's item count
    // before using it.
    const auto index = [&value] { return value.trimmed().toInt(); };
    const auto missing = [&value] { return !QFileInfo(value).isFile(); };
    switch (number) {
    case 1:
        // Changing the type runs the full type switch, which clears the schema, so links must come
        // after this entry in the file.
        if (index() >= 0 && index() < cboTipo2->count()) {
            cboTipo2->setCurrentIndex(index());
            cboTipo2_Click();
        }
        break;
    case 2:
        p->txtPathAccess->setText(value);
        *stop = type == 3 && missing();
        break;
    case 3:
        // Opens the Access database in a separate entry, after the path has been set and checked.
        if (type == 3)
            p->ApriDB();
        break;
    case 4:
        // NodeClick lists the columns, which raises sourceLoaded. A key that is not found leaves
        // the tree without a selection.
        if (type == 3 && ImportSourcePanels::selectKey(p->lstTabelleAccess, value))
            p->NodeClick(p->lstTabelleAccess);
        break;
    case 5:
        p->txtPathExcel->setText(value);
        *stop = type == 4 && missing();
        if (type == 4 && !*stop)
            p->ApriExcel();
        break;
    case 6:
        if (type == 4 && ImportSourcePanels::selectKey(p->lstFogliExcel, value))
            p->NodeClick(p->lstFogliExcel);
        break;
    case 7:
        p->txtPathTXT->setText(value);
        *stop = type == 5 && missing();
        break;
    case 8:
        p->txtSep->setText(value);
        // The text file is read only after its separator, which comes in the next entry.
        if (type == 5)
            p->VisualizzaCampiTXT();
        break;
    case 9:
        p->txtPathCSV->setText(value);
        *stop = type == 6 && missing();
        if (type == 6 && !*stop)
            p->VisualizzaCampiCSV();
        break;
    case 10:
        p->txtServerSQL->setText(value);
        break;
    case 11:
        if (index() >= 0 && index() < p->cboAuthSQL->count())
            p->cboAuthSQL->setCurrentIndex(index());
        break;
    case 12:
        p->txtUserSQL->setText(value);
        break;
    case 13:
        p->txtPassSQL->setText(value);
        break;
    case 14:
        p->txtDatabaseSQL->setText(value);
        // Connects only here, after the server, auth, user and password entries (10 to 13) have
        // been applied.
        if (type == 7)
            p->ApriSQL();
        break;
    case 15:
        if (type == 7 && ImportSourcePanels::selectKey(p->lstTabelleSQL, value))
            p->NodeClick(p->lstTabelleSQL);
        break;
    case 16:
        if (index() >= 0 && index() < cboTipoImp->count())
            cboTipoImp->setCurrentIndex(index());
        break;
    case 17:
        // The text "Select" chooses the selected group. Any other value chooses a new group.
        opt.at(value == QLatin1String("Select") ? 0 : 1)->setChecked(true);
        // Called directly because setChecked on an already checked button emits no signal, and
        // txtCartella must still match the choice.
        opt_Click();
        break;
    case 18:
        txtCartella->setText(value);
        break;
    // Unknown entry numbers are ignored.
    default:
        break;
    }
}
