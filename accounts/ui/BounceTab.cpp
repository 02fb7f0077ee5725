/*
 * Builds and drives the tab of bounce mailboxes, tab index 2 with prefix Rit. The constructor lays
 * out the common list and buttons, the connection and check panels, and the panels for undelivered
 * addresses and the end of a check. Every record call goes to the cAccBounce object the window
 * holds at that moment, fetched anew by box(), and the AccountTab hooks are answered by reading or
 * writing that object's current record. Field values move between the controls and the record
 * through BounceFields, and connectAccount routes the object's closing, progress and finish events
 * into the shared test and check flow.
 */
#include "accounts/ui/BounceTab.h"

#include "accounts/LedgeronContext.h"
#include "accounts/MainLayout.h"
#include "accounts/ResultTexts.h"
#include "accounts/ui/AccountGrid.h"
#include "accounts/ui/Controls.h"
#include "accounts/ui/frmMain.h"
#include "common/ui/Rectangle.h"
#include "common/ui/bMessage.h"
#include "mailaccounts/cAccBounce.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace ledgeron {

BounceTab::BounceTab(frmMain& main) : MailboxTab(main, 2, QStringLiteral("Rit"))
{
    using namespace Controls;
    const LedgeronContext& c = main.context();
    // Four columns: the key, e-mail, server and the test picture, so rowCells gives the two cells
    // for columns 1 and 2.
    buildCommon(
        QStringLiteral("lstBounce"),
        {QStringLiteral("ID"), QStringLiteral("Email"), c.text(QStringLiteral("Server")), QStringLiteral("Test")},
        QStringLiteral("Rit"));
    lblDescr = label(m_page, QStringLiteral("lblBncDescr"),
                     QStringLiteral("Le caselle che ricevono le email di ritorno dei messaggi inviati."));
    lblDescr->setWordWrap(true);
    lblDescr->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    buildConnectionPanel(QStringLiteral("rctRitParam"), QStringLiteral("DksBounce"));

    rctRitAfter = panel(m_page, QStringLiteral("rctRitAfter"));
    QGridLayout* g = Controls::grid(rctRitAfter);
    lblRitReturn = title(rctRitAfter, QStringLiteral("lblRitReturn"), QStringLiteral("Indirizzi non recapitati"));
    cboRitRemove = combo(rctRitAfter, QStringLiteral("cboRitRemove"));
    lblRitCheckFolder = label(rctRitAfter, QStringLiteral("lblRitCheckFolder"), QStringLiteral("Gruppo"));
    lblRitCheckFolder->setMinimumWidth(50);
    // The group is held twice: the hidden edit keeps the id that fields() saves, and this
    // read-only edit shows the label groupLabel makes from it.
    txtRitFldRemove = edit(rctRitAfter, QStringLiteral("txtRitFldRemove"));
    txtRitFldRemove->setReadOnly(true);
    txtRitFldRemoveID = edit(rctRitAfter, QStringLiteral("txtRitFldRemoveID"));
    txtRitFldRemoveID->hide();
    cmdRitFldRemove = button(rctRitAfter, QStringLiteral("cmdRitFldRemove"), QStringLiteral("..."));
    cmdRitFldRemove->setFixedWidth(46);
    chkRitFldSottogruppi =
        check(rctRitAfter, QStringLiteral("chkRitFldSottogruppi"), QStringLiteral("Includi i sottogruppi"));
    g->addWidget(lblRitReturn, 0, 0, 1, 3);
    g->addWidget(cboRitRemove, 1, 0, 1, 3);
    g->addWidget(lblRitCheckFolder, 2, 0);
    g->addWidget(txtRitFldRemove, 2, 1);
    g->addWidget(cmdRitFldRemove, 2, 2);
    g->addWidget(chkRitFldSottogruppi, 3, 0, 1, 3);
    g->setColumnStretch(1, 1);

    rctRitEnd = panel(m_page, QStringLiteral("rctRitEnd"));
    g = Controls::grid(rctRitEnd);
    lblRitFinish = title(rctRitEnd, QStringLiteral("lblRitFinish"), QStringLiteral("Fine del controllo"));
    chkRitFinish =
        check(rctRitEnd, QStringLiteral("chkRitFinish"), QStringLiteral("Elimina dalla casella i messaggi elaborati"));
    g->addWidget(lblRitFinish, 0, 0);
    g->addWidget(chkRitFinish, 1, 0);
    g->setVerticalSpacing(0);

    buildCheckPanel(QStringLiteral("rctRitCheck"), QStringLiteral("BouncePrg"));

    rqdRitRule = new QWidget(m_page);
    rqdRitRule->setObjectName(QStringLiteral("rqdRitRule"));
    auto* ruleLayout = new QHBoxLayout(rqdRitRule);
    ruleLayout->setContentsMargins(0, 0, 0, 0);
    cmdRitSetRule = button(rqdRitRule, QStringLiteral("cmdRitSetRule"), QStringLiteral("Regole"));
    cmdRitSetRule->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    ruleLayout->addWidget(cmdRitSetRule);

    connect(cmdRitFldRemove, &QPushButton::clicked, this, &BounceTab::cmdRitFldRemove_Click);
    connect(cmdRitSetRule, &QPushButton::clicked, this, &BounceTab::cmdRitSetRule_Click);
    // Runs once here so the header captions and the combo items take the current language texts.
    afterLanguage();
}

cAccBounce* BounceTab::box() const
{
    // Looked up on each call, so every method follows the object the window holds now; the methods
    // that test box() give false, 0 or an empty text when there is none.
    return m_main.accBounce();
}

QObject* BounceTab::account() const
{
    return box();
}

QSqlQuery BounceTab::records() const
{
    return box()->Records();
}

QString BounceTab::keyFieldName() const
{
    return box()->FieldName(0);
}

bool BounceTab::moveTo(qint64 id)
{
    return box() && box()->MoveTo(id);
}

qint64 BounceTab::newRecord()
{
    return box()->NewRecord();
}

void BounceTab::deleteRecord(qint64 id)
{
    box()->DeleteRecord(id);
}

qint64 BounceTab::currentKey() const
{
    return box()->AccountID();
}

int BounceTab::testState() const
{
    return box() ? box()->TestState() : 0;
}

QString BounceTab::testLog() const
{
    return box() ? box()->TestLog() : QString();
}

QStringList BounceTab::rowCells() const
{
    // Must match the columns between the key and the test picture: e-mail, then server.
    return {box()->Email(), box()->ServerAddress()};
}

BounceFields BounceTab::fields() const
{
    BounceFields f;
    f.email = txtEmail->text();
    f.server = txtServer->text();
    f.porta = txtPorta->text();
    f.user = txtUser->text();
    f.pass = txtPass->text();
    f.tipoSsl = cboSSL->currentIndex();
    f.afterReturn = cboRitRemove->currentIndex();
    // The group saved is the id from the hidden edit, not the visible label.
    f.folderRemove = txtRitFldRemoveID->text();
    f.subGroupCheck = chkRitFldSottogruppi->isChecked();
    f.whenFinishDelete = chkRitFinish->isChecked();
    return f;
}

void BounceTab::setFields(const BounceFields& f)
{
    txtEmail->setText(f.email);
    txtServer->setText(f.server);
    txtUser->setText(f.user);
    txtPass->setText(f.pass);
    txtPorta->setText(f.porta);
    cboSSL->setCurrentIndex(f.tipoSsl);
    cboRitRemove->setCurrentIndex(f.afterReturn);
    txtRitFldRemoveID->setText(f.folderRemove);
    // The visible group text is derived from the id each time a record is shown.
    txtRitFldRemove->setText(groupLabel(f.folderRemove));
    chkRitFldSottogruppi->setChecked(f.subGroupCheck);
    chkRitFinish->setChecked(f.whenFinishDelete);
}

AccountFields::SaveResult BounceTab::saveRecord(qint64 id)
{
    return AccountFields::save(*box(), id, fields());
}

void BounceTab::showRecord()
{
    setFields(AccountFields::show(*box()));
}

void BounceTab::clearFields()
{
    setFields(BounceFields());
    // Beyond the empty field set, the visible group label is emptied and the password display is
    // unchecked.
    txtRitFldRemove->clear();
    chkShowPass->setChecked(false);
}

void BounceTab::ControllaRighe()
{
    const bool has = m_grid->Rows() > 1;
    for (QWidget* w :
         std::initializer_list<QWidget*>{txtEmail, txtServer, txtPorta, txtUser, txtPass, cboSSL, cboRitRemove,
                                         cmdRitFldRemove, chkRitFldSottogruppi, chkRitFinish})
        w->setEnabled(has);
    // Check now needs a record whose test state is 1 (passed).
    cmdCtrlNow->setEnabled(has && testState() == 1);
}

void BounceTab::afterRowChange()
{
    cmdCtrlNow->setEnabled(m_grid->Rows() > 1 && testState() == 1);
}

void BounceTab::afterTest(bool passed)
{
    cmdCtrlNow->setEnabled(passed);
}

void BounceTab::setRunningState(bool enable, bool saveMode, bool checkMode)
{
    // enable false is the running state. saveMode swaps Save for Stop test and checkMode swaps
    // Check now for Check stop; outside check mode Check now also needs enable. The preset menu
    // needs records as well as enable.
    m_main.setTabsEnabled(enable);
    for (QWidget* w : std::initializer_list<QWidget*>{
             m_grid, txtEmail, txtServer, txtPorta, txtUser, txtPass, chkShowPass, cboSSL, cboRitRemove,
             cmdRitFldRemove, chkRitFldSottogruppi, chkRitFinish, cmdNuovo, cmdElimina, cmdRitSetRule})
        w->setEnabled(enable);
    mnuPopNewAccount->setEnabled(enable && m_grid->Rows() > 1);
    const bool passed = testState() == 1;
    if (saveMode) {
        cmdSalva->setEnabled(enable);
        cmdSalva->setVisible(enable);
        cmdStopTest->setEnabled(!enable);
        cmdStopTest->setVisible(!enable);
    } else {
        cmdSalva->setEnabled(enable);
    }
    if (checkMode) {
        cmdCtrlNow->setEnabled(passed);
        cmdCtrlNow->setVisible(enable);
        cmdCtrlStop->setEnabled(!enable);
        cmdCtrlStop->setVisible(!enable);
    } else {
        cmdCtrlNow->setEnabled(passed && enable);
    }
}

void BounceTab::connectAccount()
{
    cAccBounce* b = box();
    // The closing event fills the shared wait fields; the finish event stores the removal and
    // message counts that checkResult turns into text before checkFinished runs.
    connect(b, &cAccBounce::Pop3CloseConnection, this,
            [this](bool result, const QString& error) { closeConnection(result, error); });
    connect(b, &cAccBounce::PrgMessage, this, &BounceTab::onProgress);
    connect(b, &cAccBounce::BounceFinish, this, [this](int removals, int messages) {
        m_cancellazioni = removals;
        m_messaggi = messages;
        checkFinished();
    });
    connect(b, &cAccBounce::BounceFinishFailed, this, [this] { checkFailed(); });
}

void BounceTab::startTest()
{
    // The log path joins PATH_FILEIMP with this tab's log file name.
    box()->setLogFile(m_main.context().PATH_FILEIMP + logFileName());
    const bool answer = box()->TestConnection();
    // If the closing event has not arrived when TestConnection returns, pending events are
    // processed once and m_chiuso takes the returned answer.
    if (!m_chiuso) {
        QCoreApplication::processEvents();
        m_chiuso = answer;
    }
}

void BounceTab::stopTest()
{
    if (box())
        box()->StopTest();
}

bool BounceTab::runCheck()
{
    return box()->RunCheck();
}

void BounceTab::stopCheck()
{
    if (box())
        box()->StopCheck();
}

QString BounceTab::checkResult() const
{
    // Uses the counts stored by the last BounceFinish event.
    return ResultTexts::bounceCheck(m_main.context(), m_cancellazioni, m_messaggi);
}

QString BounceTab::lastCheckError() const
{
    return box() ? box()->lastError() : QString();
}

void BounceTab::afterCheck()
{
    // After a check the mailbox counts as reachable in this object.
    box()->setTestState(1);
}

void BounceTab::place(const MainLayout&)
{
    // Raised so the check button is drawn above any sibling placed over it.
    cmdCtrlNow->raise();
}

void BounceTab::cmdRitFldRemove_Click()
{
    pickGroup(txtRitFldRemoveID, txtRitFldRemove, false, QStringLiteral("cmdRitFldRemove_Click()"));
}

void BounceTab::cmdRitSetRule_Click()
{
    cAccBounce* b = box();
    if (!b)
        return;
    b->setRuleOwner(&m_main);
    const QStringList keys = cAccBounce::ruleTextKeys();
    // Each rule text is looked up under its key without the first five characters; at() needs the
    // key list to hold at least RuleTextCount entries.
    for (int i = 0; i < cAccBounce::RuleTextCount; ++i)
        b->setRuleText(cAccBounce::RuleText(i), m_main.context().text(keys.at(i).mid(5)));
    b->ShowRuleEditor();
}

void BounceTab::afterLanguage()
{
    MailboxTab::afterLanguage();
    const LedgeronContext& c = m_main.context();
    m_grid->setHorizontalHeaderLabels(
        {QStringLiteral("ID"), QStringLiteral("Email"), c.text(QStringLiteral("Server")), QStringLiteral("Test")});
    // The combo is cleared and refilled with its three texts, so the current choice is not kept;
    // the shown record's choice returns on the next showRecord.
    cboRitRemove->clear();
    cboRitRemove->addItems({c.text(QStringLiteral("cboSubRemove0")), c.text(QStringLiteral("cboSubRemove1")),
                            c.text(QStringLiteral("cboSubRemove2"))});
}

} // namespace ledgeron
