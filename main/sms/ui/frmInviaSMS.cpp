/*
 * Builds and drives the SMS campaign window. The constructor lays out the account column, the two
 * counter panels, the text box with its merge-field menu and the planning row, then wires the
 * signals. Each showing runs Form_Activate, which reloads the accounts and the valid-recipient
 * count, resets counters and dates and restores the last saved text; choosing an account or
 * editing the text refreshes the counters through cboServiceSMS_Click and txtCorpo_Change. Both
 * commands go through PreparaSMS, which checks the text, the account and the credit and then
 * registers the campaign; cmdInvia_Click then starts the sender at once, while cmdSalva_Click
 * checks the computer account first and then schedules a task.
 */
#include "main/sms/ui/frmInviaSMS.h"

#include "common/ui/ProgressLucid.h"
#include "common/ui/Rectangle.h"
#include "main/language/bVAR.h"
#include "main/language/ui/WindowTextsUi.h"
#include "main/sms/SmsComposer.h"
#include "main/sms/SmsGateway.h"
#include "main/sms/SmsLaunch.h"
#include "main/sms/SmsRegistration.h"
#include "main/sms/SmsText.h"
#include "main/sms/SmsTexts.h"
#include "main/sms/ui/SmsTask.h"
#include "main/sms/ui/SmsWindowParts.h"
#include "platform/Database.h"
#include "platform/Scheduler.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimeEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Window title, also used as the title of every error box raised through fail.
const QString Title = QStringLiteral("Send SMS");

// One entry of the merge-field menu: id names the QAction and is what DckVar_CommandClick receives
// back, field goes to SmsText::tag to form the inserted text, caption is the menu text and menu
// names the submenu that hosts it.
struct MergeCommand
{
    const char* id;
    const char* field;
    const char* caption;
    const char* menu; // nullptr: the main menu
};

// Table order is menu order. An entry with a menu name lands in that submenu, which buildMenu
// creates on the first such entry. DckVar_CommandClick keeps the tag of the last entry whose id
// matches, so ids must stay unique for each command to insert its own field.
const MergeCommand kMergeCommands[] = {
    {"cmdVarRgs", "rgs", "Ragione Sociale", nullptr},
    {"cmdVarPiva", "piva", "P.Iva", nullptr},
    {"cmdVarCog", "cog", "Cog", nullptr},
    {"cmdVarNom", "nom", "Nome", nullptr},
    {"cmdVarCodFis", "codfis", "Cod.Fis.", nullptr},
    {"cmdVarInd", "ind", "Indirizzo", nullptr},
    {"cmdVarCap", "cap", "CAP", nullptr},
    {"cmdVarLoc", "loc", "Località", nullptr},
    {"cmdVarProv", "prov", "Provincia", nullptr},
    {"cmdVarTel", "tel", "Telefono", nullptr},
    {"cmdVarFax", "fax", "Fax", nullptr},
    {"cmdVarCell", "cell", "Cellulare", nullptr},
    {"cmdVarEmail", "email", "Email", nullptr},
    {"cmdVarCampo1", "campo1", "Campo 1", "popVarCampi"},
    {"cmdVarCampo2", "campo2", "Campo 2", "popVarCampi"},
    {"cmdVarCampo3", "campo3", "Campo 3", "popVarCampi"},
    {"cmdVarCampo4", "campo4", "Campo 4", "popVarCampi"},
    {"cmdVarCampo5", "campo5", "Campo 5", "popVarCampi"},
    {"cmdVarCampo6", "campo6", "Campo 6", "popVarCampi"},
    {"cmdVarCampo7", "campo7", "Campo 7", "popVarCampi"},
    {"cmdVarCampo8", "campo8", "Campo 8", "popVarCampi"},
    {"cmdVarCampo9", "campo9", "Campo 9", "popVarCampi"},
    {"cmdVarData1", "data1", "Data1", "popVarData"},
    {"cmdVarData2", "data2", "Data2", "popVarData"},
    {"cmdVarData3", "data3", "Data3", "popVarData"},
    {"cmdVarOra1", "ora1", "Ora1", "popVarOra"},
    {"cmdVarOra2", "ora2", "Ora2", "popVarOra"},
    {"cmdVarOra3", "ora3", "Ora3", "popVarOra"},
};

// Every label gets an object name, because for most labels that name is the only handle the window
// keeps.
QLabel* label(QWidget* parent, const char* name, const QString& text)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

} // namespace

// Grid rows: 0 holds the left column and the counter panels, 1 the text heading with DckVar, 2 the
// text, 3 the planning row and commands, 4 the progress bar. buildMenu must run after DckVar
// exists, and WindowTextsUi::apply runs last, once every named widget and menu is in place.
frmInviaSMS::frmInviaSMS(SmsWindowServices services, QWidget* parent) : QDialog(parent), m_s(services.completed())
{
    setObjectName(QStringLiteral("frmInviaSMS"));
    setWindowTitle(Title);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);
    resize(720, 600);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 8);
    layout->addWidget(SmsWindowParts::heading(this, &lblTitle, Title));
    auto* body = new QGridLayout;
    body->setContentsMargins(10, 4, 10, 0);
    layout->addLayout(body, 1);

    // Left column: account, service, sender.
    auto* left = new QVBoxLayout;
    body->addLayout(left, 0, 0);
    left->addWidget(label(this, "lblMittente", QStringLiteral("Account SMS")));
    cboServiceSMS = new QComboBox(this);
    cboServiceSMS->setObjectName(QStringLiteral("cboServiceSMS"));
    left->addWidget(cboServiceSMS);
    left->addWidget(label(this, "lbl(0)", QStringLiteral("Service SMS")));
    txtServiceSMS = new QLineEdit(this);
    txtServiceSMS->setObjectName(QStringLiteral("txtServiceSMS"));
    txtServiceSMS->setReadOnly(true);
    left->addWidget(txtServiceSMS);
    left->addWidget(label(this, "lbl(2)", QStringLiteral("Nome mittente")));
    txtNomeMitt = new QLineEdit(this);
    txtNomeMitt->setObjectName(QStringLiteral("txtNomeMitt"));
    left->addWidget(txtNomeMitt);
    left->addWidget(label(this, "lbl(1)", QStringLiteral("Numero mittente")));
    txtNumMitt = new QLineEdit(this);
    txtNumMitt->setObjectName(QStringLiteral("txtNumMitt"));
    left->addWidget(txtNumMitt);
    auto* types = new QGroupBox(this);
    auto* typesLayout = new QVBoxLayout(types);
    // Index 0 of optTipoSMS is classic and index 1 basic; PreparaSMS sends them as type 0 and 1.
    // For optNomeNumero, index 0 is the sender name and 1 the number, sent as senderKind 0 and 1.
    const char* typeTexts[] = {"Invia con mittente (metodo classic)", "Invia senza mittente (metodo basic)"};
    const char* senderTexts[] = {"Usa nome mittente", "Usa numero mittente"};
    for (int i = 0; i < 2; ++i) {
        optTipoSMS[i] = new QRadioButton(QString::fromUtf8(typeTexts[i]), types);
        optTipoSMS[i]->setObjectName(QStringLiteral("optTipoSMS(%1)").arg(i));
        typesLayout->addWidget(optTipoSMS[i]);
    }
    auto* senders = new QGroupBox(this);
    auto* sendersLayout = new QVBoxLayout(senders);
    for (int i = 0; i < 2; ++i) {
        optNomeNumero[i] = new QRadioButton(QString::fromUtf8(senderTexts[i]), senders);
        optNomeNumero[i]->setObjectName(QStringLiteral("optNomeNumero(%1)").arg(i));
        sendersLayout->addWidget(optNomeNumero[i]);
    }
    // These are checked before the toggled handler is connected, so no handler runs here; both
    // sender options start enabled, which matches the classic default.
    optTipoSMS[0]->setChecked(true);
    optNomeNumero[0]->setChecked(true);
    left->addWidget(types);
    left->addWidget(senders);
    left->addStretch(1);

    // Right column: the counters on two dark panels.
    auto* right = new QVBoxLayout;
    body->addLayout(right, 0, 1);
    // Builds one dark gradient panel with a caption and a value label per row. Each row's last
    // field is the member that receives the value label, so after the panel is built the counters
    // are reachable through members such as txtCreditoEuro.
    auto panel =
        [this](const QList<std::tuple<const char*, const char*, const char*, const char*, QColor, QLabel**>>& rows) {
            auto* p = new Rectangle(this);
            p->setGradientColor1(QColor(51, 51, 51));
            p->setGradientColor2(Qt::black);
            p->setBorderColor(Qt::black);
            p->setBorderSize(1);
            auto* g = new QGridLayout(p);
            int r = 0;
            for (const auto& [name, text, valueName, initial, colour, target] : rows) {
                auto* caption = label(p, name, QString::fromLatin1(text));
                // The caption takes the same colour as its value, on a transparent background so
                // the panel gradient shows through.
                caption->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(colour.name()));
                g->addWidget(caption, r, 0);
                *target =
                    SmsWindowParts::figure(p, QString::fromLatin1(valueName), QString::fromLatin1(initial), colour);
                g->addWidget(*target, r, 1);
                ++r;
            }
            return p;
        };
    // The initial texts only fill the panel until Form_Activate replaces them on each showing.
    right->addWidget(
        panel({{"lblCredito", "Credito", "txtCreditoEuro", "0,00", QColor(0, 192, 0), &txtCreditoEuro},
               {"lblClassic", "SMS Classic", "txtCreditoClassic", "0", QColor(0, 192, 192), &txtCreditoClassic},
               {"lblBasic", "SMS Basic", "txtCreditoBasic", "0", QColor(192, 192, 0), &txtCreditoBasic}}));
    right->addWidget(
        panel({{"lblDestinatari", "Destinatari", "txtDestinatari", "0", QColor(128, 255, 255), &txtDestinatari},
               {"lblDestValidi", "Dest.Validi", "txtDestOk", "0", QColor(0, 192, 0), &txtDestOk},
               {"lblCarRimasti", "Car.Rimasti", "txtCaratteri", "0", QColor(192, 192, 0), &txtCaratteri},
               {"lblConsumoSMS", "Consumo SMS", "txtConsumo", "1", QColor(255, 160, 64), &txtConsumo},
               {"lblConsumoTot", "Consumo tot", "txtConsPrev", "0", QColor(192, 64, 0), &txtConsPrev}}));
    right->addStretch(1);

    // The text with its merge-field menu.
    auto* textHead = new QHBoxLayout;
    // Placeholder text; Form_Activate rewrites it with the real maximum length.
    lblTestoMess = label(this, "lblTestoMess", QStringLiteral("Testo del messaggio (max xxx cartatteri)"));
    textHead->addWidget(lblTestoMess, 1);
    DckVar = new QToolButton(this);
    DckVar->setObjectName(QStringLiteral("DckVar"));
    // A click opens the merge-field menu directly, with no separate arrow.
    DckVar->setPopupMode(QToolButton::InstantPopup);
    textHead->addWidget(DckVar);
    body->addLayout(textHead, 1, 0, 1, 2);
    txtCorpo = new QPlainTextEdit(this);
    txtCorpo->setObjectName(QStringLiteral("txtCorpo"));
    txtCorpo->setFont(QFont(QStringLiteral("Courier New"), 10));
    txtCorpo->setMinimumHeight(120);
    body->addWidget(txtCorpo, 2, 0, 1, 2);

    // Planning and the two commands.
    auto* plan = new QHBoxLayout;
    plan->addWidget(label(this, "lblInvio", QStringLiteral("Programmazione invio")));
    plan->addWidget(label(this, "lblInvioGiorno", QStringLiteral("Invia il giorno")));
    dataInvio = new QDateEdit(this);
    dataInvio->setObjectName(QStringLiteral("dataInvio"));
    dataInvio->setCalendarPopup(true);
    plan->addWidget(dataInvio);
    plan->addWidget(label(this, "lblInvioOra", QStringLiteral("alle ore")));
    oraInvio = new QTimeEdit(this);
    oraInvio->setObjectName(QStringLiteral("oraInvio"));
    // Minutes only; cmdSalva_Click also drops the seconds when it builds the planned time.
    oraInvio->setDisplayFormat(QStringLiteral("HH:mm"));
    plan->addWidget(oraInvio);
    plan->addStretch(1);
    cmdSalva = new QPushButton(QStringLiteral("Invio programmato"), this);
    cmdSalva->setObjectName(QStringLiteral("cmdSalva"));
    cmdInvia = new QPushButton(QStringLiteral("Invia adesso"), this);
    cmdInvia->setObjectName(QStringLiteral("cmdInvia"));
    // With auto-default off, Enter typed in a field does not press either command.
    for (QPushButton* b : {cmdSalva, cmdInvia}) {
        b->setAutoDefault(false);
        plan->addWidget(b);
    }
    body->addLayout(plan, 3, 0, 1, 2);
    PRG = new ProgressLucid(this);
    PRG->setObjectName(QStringLiteral("PRG"));
    PRG->setFixedHeight(16);
    body->addWidget(PRG, 4, 0, 1, 2);

    buildMenu();
    // activated fires only on a user choice, not on setCurrentIndex, which is why Form_Activate
    // calls cboServiceSMS_Click itself.
    connect(cboServiceSMS, qOverload<int>(&QComboBox::activated), this, [this] { cboServiceSMS_Click(); });
    // textChanged also fires for setPlainText in code, so txtCorpo_Change re-enters when it
    // truncates the text or when a merge tag is inserted.
    connect(txtCorpo, &QPlainTextEdit::textChanged, this, &frmInviaSMS::txtCorpo_Change);
    // toggled on the first button fires whenever the type changes either way, so the sender choice
    // is enabled only for classic.
    connect(optTipoSMS[0], &QRadioButton::toggled, this, [this](bool classic) {
        optNomeNumero[0]->setEnabled(classic);
        optNomeNumero[1]->setEnabled(classic);
    });
    connect(cmdInvia, &QPushButton::clicked, this, &frmInviaSMS::cmdInvia_Click);
    connect(cmdSalva, &QPushButton::clicked, this, &frmInviaSMS::cmdSalva_Click);
    SmsWindowParts::hideOnEscape(this);
    WindowTextsUi::apply(this);
}

// Submenus are added on first use, so each one's position among the main entries follows its first
// command; for example "Campi testo..." comes after Email. Each action captures its id and hands
// it to DckVar_CommandClick.
void frmInviaSMS::buildMenu()
{
    auto* main = new QMenu(DckVar);
    main->setObjectName(QStringLiteral("popVariabili"));
    main->setTitle(QStringLiteral("Campi dinamici"));
    DckVar->setText(main->title());
    DckVar->setToolTip(QStringLiteral("Clicca per visualizzare le variabili"));
    DckVar->setMenu(main);
    QMenu* subs[3] = {};
    const char* subNames[] = {"popVarCampi", "popVarData", "popVarOra"};
    const char* subTitles[] = {"Campi testo...", "Campi data...", "Campi ora..."};
    for (const MergeCommand& c : kMergeCommands) {
        QMenu* host = main;
        for (int i = 0; i < 3; ++i) {
            // A null menu, or a name not among the three, leaves the command in the main menu.
            if (c.menu && QLatin1String(c.menu) == QLatin1String(subNames[i])) {
                if (!subs[i]) {
                    subs[i] = main->addMenu(QString::fromUtf8(subTitles[i]));
                    subs[i]->setObjectName(QString::fromLatin1(subNames[i]));
                }
                host = subs[i];
            }
        }
        QAction* a = host->addAction(QString::fromUtf8(c.caption));
        a->setObjectName(QString::fromLatin1(c.id));
        const QString id = QString::fromLatin1(c.id);
        connect(a, &QAction::triggered, this, [this, id] { DckVar_CommandClick(id); });
    }
    // The language texts name the host "DckVar": its menu title shows on the button.
    connect(main, &QMenu::aboutToShow, this, [this, main] { DckVar->setText(main->title()); });
}

// The routine name goes into the box beside the text, so each message shows where it came from.
void frmInviaSMS::fail(const char* routine, const QString& text)
{
    SmsTask::show(this, {Title, QString::fromLatin1(routine), text, 2});
}

// Form_Activate runs before the base handler on every showing, including re-shows after hide, so
// the window is refreshed before it appears.
void frmInviaSMS::showEvent(QShowEvent* event)
{
    Form_Activate();
    QDialog::showEvent(event);
}

// The counters are reset before the accounts load, so a failed load leaves zeros. TotDestinatari
// is a double and is truncated on the cast, so 12.7 shows as 12. The planned time starts ten
// minutes from now.
void frmInviaSMS::Form_Activate()
{
    const QLocale locale;
    txtCreditoEuro->setText(locale.toString(0.0, 'f', 2));
    txtCreditoBasic->setText(QStringLiteral("0"));
    txtCreditoClassic->setText(QStringLiteral("0"));
    txtDestinatari->setText(locale.toString(static_cast<qint64>(TotDestinatari)));
    txtCaratteri->setText(QString::number(SmsText::MaxLength));
    const QDateTime later = QDateTime::currentDateTime().addSecs(600);
    dataInvio->setDate(QDate::currentDate());
    oraInvio->setTime(later.time());
    PRG->setRange(0, 1);
    PRG->setValue(0);
    lblTestoMess->setText(bVAR::SmsLblTestoDelMessaggio1 + u' ' + QString::number(SmsText::MaxLength) + u' ' +
                          bVAR::SmsLblTestoDelMessaggio2);
    DckVar->setText(DckVar->menu()->title());
    // If the database fails, both lists are emptied and m_valid becomes 0, so the combo stays
    // empty and chosenAccount later returns null.
    cboServiceSMS->clear();
    try {
        m_accounts = SmsAccounts(m_s.accounts).all();
        m_valid = SmsRegistration::countRecipients(m_s.list);
    } catch (const platform::DatabaseError& e) {
        m_accounts.clear();
        m_valid = 0;
        fail("Form_Activate()", SmsTexts::text("DatabaseError").arg(e.text()));
    }
    // Items are added in m_accounts order, so combo index i is m_accounts[i]; chosenAccount
    // depends on this. The item data holds the account id.
    for (const SmsAccount& a : m_accounts)
        cboServiceSMS->addItem(SmsComposer::accountCaption(a), a.id);
    txtDestOk->setText(locale.toString(m_valid));
    // setCurrentIndex does not emit activated, so the credit and sender defaults of the first
    // account are loaded by a direct call.
    if (!m_accounts.isEmpty()) {
        cboServiceSMS->setCurrentIndex(0);
        cboServiceSMS_Click();
    }
    QString saved;
    // When nothing is read back, the text typed at the previous showing stays. The counters are
    // refreshed in either case, because setPlainText alone would not run when nothing was read.
    if (SmsComposer::readLastMessage(&saved))
        txtCorpo->setPlainText(saved);
    txtCorpo_Change();
}

// Returns null when the combo is empty (index -1) or out of step with the list. The pointer is
// valid only until the next Form_Activate replaces m_accounts.
const SmsAccount* frmInviaSMS::chosenAccount() const
{
    const int i = cboServiceSMS->currentIndex();
    return i >= 0 && i < m_accounts.size() ? &m_accounts[i] : nullptr;
}

// With no account chosen, it returns and leaves every field as it was.
void frmInviaSMS::cboServiceSMS_Click()
{
    const SmsAccount* a = chosenAccount();
    if (!a)
        return;
    const QLocale locale;
    txtCreditoEuro->setText(locale.toString(a->credit, 'f', 2));
    txtCreditoBasic->setText(QString::number(a->basic));
    txtCreditoClassic->setText(QString::number(a->classic));
    txtServiceSMS->setText(SmsGateway::serviceName(a->service));
    txtNumMitt->setText(a->defaultNumber);
    txtNomeMitt->setText(a->defaultLabel);
    txtCorpo_Change();
}

// Takes the current text length and m_valid; the result is shown as the total consumption and
// compared with the credit in PreparaSMS.
qint64 frmInviaSMS::estimate() const
{
    return SmsComposer::estimate(txtCorpo->toPlainText().size(), m_valid);
}

void frmInviaSMS::txtCorpo_Change()
{
    // The counters are computed before any truncation, so for a moment the remaining characters
    // can be negative; the re-entrant call after truncation corrects them.
    const qsizetype length = txtCorpo->toPlainText().size();
    txtConsumo->setText(QString::number(SmsText::parts(length)));
    txtCaratteri->setText(QString::number(SmsText::MaxLength - length));
    txtConsPrev->setText(QLocale().toString(estimate()));
    // The box takes no more than the longest text.
    if (length > SmsText::MaxLength && txtCorpo->hasFocus()) {
        // This runs only while the box has focus, so text typed or pasted by the user is cut, but
        // text set in code when the box has no focus is not. setPlainText emits textChanged again;
        // the nested call sees exactly MaxLength and skips this block, and the caret then goes to
        // the end.
        QTextCursor c = txtCorpo->textCursor();
        txtCorpo->setPlainText(txtCorpo->toPlainText().left(SmsText::MaxLength));
        c.setPosition(SmsText::MaxLength);
        txtCorpo->setTextCursor(c);
    }
}

// An unknown id leaves the tag empty. Example: the text "Ciao " with the caret at 5 becomes "Ciao
// " followed by the tag, with the caret after the tag. The result is cut to MaxLength, so a tag
// inserted near the limit can be cut partway through, and the caret is clamped to the new length.
void frmInviaSMS::DckVar_CommandClick(const QString& id)
{
    QString tag;
    for (const MergeCommand& c : kMergeCommands)
        if (id == QLatin1String(c.id))
            tag = SmsText::tag(QString::fromLatin1(c.field));
    const QString text = txtCorpo->toPlainText();
    const int caret = txtCorpo->textCursor().position();
    const QString merged = (text.left(caret) + tag + text.mid(caret)).left(SmsText::MaxLength);
    txtCorpo->setPlainText(merged);
    QTextCursor c = txtCorpo->textCursor();
    c.setPosition(std::min<int>(caret + static_cast<int>(tag.size()), static_cast<int>(merged.size())));
    txtCorpo->setTextCursor(c);
}

// The checks run in order: empty text, no account, unreadable password, then credit. The credit
// check only asks, and the user may go on anyway; for example, an estimate of 120 against a
// classic credit of 100 asks, and declining returns 0.
qint64 frmInviaSMS::PreparaSMS(const QDateTime& start)
{
    const QString text = txtCorpo->toPlainText();
    if (text.isEmpty()) {
        SmsTask::show(this, {bVAR::SmsInvImpossInviare, bVAR::SmsInvImpossInviare,
                             bVAR::Attenzione + QStringLiteral(".\r\n\r\n") + bVAR::SmsInvImpossInvMsg, 3});
        return 0;
    }
    const SmsAccount* account = chosenAccount();
    if (!account) {
        fail("PreparaSMS()", SmsTexts::text("NoAccount"));
        return 0;
    }
    if (account->passwordUnreadable) {
        fail("PreparaSMS()", SmsTexts::text("PasswordUnreadable").arg(account->username));
        return 0;
    }
    const bool classic = optTipoSMS[0]->isChecked();
    const qint64 credit = classic ? account->classic : account->basic;
    if (credit < estimate() &&
        !SmsTask::ask(this, {bVAR::SmsInvCreditInsuff, bVAR::SmsInvCreditInsuff,
                             bVAR::Attenzione + QStringLiteral(".\r\n\r\n") + bVAR::SmsInvCreditNoForAll, 3}))
        return 0;
    QString error;
    // A failure to save the text is reported but does not stop the registration.
    if (!SmsComposer::writeLastMessage(text, true, &error))
        fail("PreparaSMS()", error);
    cmdInvia->setEnabled(false);
    // The range is at least 1, so a selection with no valid recipients still gives the bar a
    // usable range.
    PRG->setRange(0, std::max<double>(1, static_cast<double>(m_valid)));
    PRG->setValue(0);
    SmsRegistration::Input in;
    in.text = text;
    in.type = classic ? 0 : 1;
    in.senderKind = optNomeNumero[0]->isChecked() ? 0 : 1;
    in.senderName = txtNomeMitt->text();
    in.senderNumber = txtNumMitt->text();
    in.service = account->service;
    in.username = account->username;
    in.password = account->password;
    in.plannedStart = start;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The callback clamps the count to the bar's maximum and processes events without user input,
    // so the bar repaints while clicks and keys wait. cmdInvia stays disabled for the whole run.
    const SmsRegistration::Result r = SmsRegistration::run(m_s.list, m_s.history, in, [this](qint64 done) {
        PRG->setValue(std::min(static_cast<double>(done), PRG->maximum()));
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
    QApplication::restoreOverrideCursor();
    cmdInvia->setEnabled(true);
    // A campaign id of 0 means nothing was registered; r.error holds the reason.
    if (r.campaignId == 0) {
        fail("PreparaSMS()", r.error);
        return 0;
    }
    SmsTask::show(this, {bVAR::SmsInvPrepTerminata, bVAR::SmsInvPrepTerminata, bVAR::SmsInvPrepTerminataMsg, 3});
    return r.campaignId;
}

void frmInviaSMS::cmdInvia_Click()
{
    // Sending now uses the current time as the planned start.
    const qint64 id = PreparaSMS(QDateTime::currentDateTime());
    if (id == 0)
        return;
    QString error;
    SmsLaunch launch = m_s.launch();
    if (!launch.startNow(id, &error)) {
        // The campaign stays registered: the history lists it unsent.
        fail("cmdInvia_Click()", SmsTexts::text("SenderNotStarted").arg(error));
        return;
    }
    // The text is saved and the window hidden only after the sender has started.
    salvaSMS();
    hide();
}

// The computer account is checked before anything is registered, so a refusal leaves no campaign
// behind. stored receives the stored user name, which the OtherUser message shows next to the
// current user.
void frmInviaSMS::cmdSalva_Click()
{
    QString stored;
    SmsLaunch::AccountCheck check = SmsLaunch::AccountCheck::Missing;
    try {
        check = SmsLaunch::checkComputerAccount(SmsAccounts(m_s.accounts), &stored);
    } catch (const platform::DatabaseError& e) {
        fail("cmdSalva_Click()", SmsTexts::text("DatabaseError").arg(e.text()));
        return;
    }
    if (check == SmsLaunch::AccountCheck::Missing) {
        SmsTask::show(this, {bVAR::Attenzione, bVAR::SmsInvDatiUtMancanti, bVAR::SmsInvImpossSched, 1});
        return;
    }
    if (check == SmsLaunch::AccountCheck::OtherUser) {
        SmsTask::show(this, {bVAR::Attenzione, bVAR::SmsInvImpossSched,
                             SmsTexts::text("OtherUser").arg(SmsLaunch::currentUser(), stored), 1});
        return;
    }
    // Seconds are dropped, so 14:35:42 becomes 14:35:00. The same value is used for registration
    // and for the task.
    const QDateTime when(dataInvio->date(), QTime(oraInvio->time().hour(), oraInvio->time().minute()));
    const qint64 id = PreparaSMS(when);
    if (id == 0)
        return;
    QString error;
    SmsLaunch launch = m_s.launch();
    if (!launch.schedule(id, when, &error)) {
        // A campaign no task will start is of no use: it goes again.
        try {
            // Messages are deleted before their campaign, in one transaction. A cleanup error is
            // swallowed so that the ScheduleFailed message still shows, and in that case the
            // campaign may remain.
            platform::Transaction tx(m_s.history);
            platform::Database::exec(m_s.history, QStringLiteral("DELETE FROM SMS02_MESSAGGI WHERE SMS02_ID_SMS01 = ?"),
                                     {id});
            platform::Database::exec(m_s.history, QStringLiteral("DELETE FROM SMS01_INVII WHERE SMS01_ID = ?"), {id});
            tx.commit();
        } catch (const platform::DatabaseError&) {
        }
        fail("cmdSalva_Click()", SmsTexts::text("ScheduleFailed").arg(error));
        return;
    }
    salvaSMS();
    hide();
}

// Called after a successful send or schedule and on close; any error is shown.
void frmInviaSMS::salvaSMS()
{
    QString error;
    if (!SmsComposer::writeLastMessage(txtCorpo->toPlainText(), false, &error))
        fail("salvaSMS()", error);
}

// The close is ignored, so the window object survives for the next showing and is only hidden,
// after its text has been saved.
void frmInviaSMS::closeEvent(QCloseEvent* event)
{
    event->ignore();
    salvaSMS();
    hide();
}
