/*
 * Builds and runs the tab for the subscription and removal mailboxes. The constructor lays out the
 * panels, and afterLanguage fills the combos and grid headers. The record hooks forward to the
 * cAccSubRem object from m_main.accSubRem(). fields() and setFields() copy values between the
 * widgets and SubRemFields, and AccountFields saves and shows them. Enable rules depend on two
 * things: the grid having more than one row, and testState() being 1. connectAccount routes the
 * box's signals into closeConnection, onProgress, checkFinished and checkFailed, and
 * SubscribeFinish stores the three counts that checkResult formats. The link panel opens and
 * closes through cmdSubGetLink.
 */
#include "accounts/ui/SubRemTab.h"

#include "accounts/LedgeronContext.h"
#include "accounts/MainLayout.h"
#include "accounts/ResultTexts.h"
#include "accounts/SubscriptionLinks.h"
#include "accounts/ui/AccountGrid.h"
#include "accounts/ui/Controls.h"
#include "accounts/ui/Pictures.h"
#include "accounts/ui/frmMain.h"
#include "common/bFunctions.h"
#include "common/ui/Rectangle.h"
#include "mailaccounts/cAccSubRem.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace ledgeron {

// Tab index 1 with the "Sub" prefix, matching tabPrefix().
SubRemTab::SubRemTab(frmMain& main) : MailboxTab(main, 1, QStringLiteral("Sub"))
{
    using namespace Controls;
    const LedgeronContext& c = main.context();
    // Grid columns ID, Email, Server and Test; afterLanguage sets the same headers again, with
    // Server translated.
    buildCommon(
        QStringLiteral("lstSubRem"),
        {QStringLiteral("ID"), QStringLiteral("Email"), c.text(QStringLiteral("Server")), QStringLiteral("Test")},
        QStringLiteral("Sub"));
    lblDescr = label(m_page, QStringLiteral("lblSubDescr"),
                     QStringLiteral("Le caselle che ricevono le richieste di iscrizione e di cancellazione."));
    lblDescr->setWordWrap(true);
    lblDescr->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    buildConnectionPanel(QStringLiteral("rctSubParam"), QStringLiteral("DksSubRem"));

    rctSubAfter = panel(m_page, QStringLiteral("rctSubAfter"));
    QGridLayout* g = Controls::grid(rctSubAfter);
    lblSubTitleDel = title(rctSubAfter, QStringLiteral("lblSubTitleDel"), QStringLiteral("Dopo l'elaborazione"));
    cboSubDel = combo(rctSubAfter, QStringLiteral("cboSubDel"));
    g->addWidget(lblSubTitleDel, 0, 0);
    g->addWidget(cboSubDel, 1, 0);

    rctSubRemove = panel(m_page, QStringLiteral("rctSubRemove"));
    g = Controls::grid(rctSubRemove);
    lblSubTitleRem =
        title(rctSubRemove, QStringLiteral("lblSubTitleRem"), QStringLiteral("Richieste di cancellazione"));
    cboSubRemove = combo(rctSubRemove, QStringLiteral("cboSubRemove"));
    lblSubSpostaRem = label(rctSubRemove, QStringLiteral("lblSubSpostaRem"), QStringLiteral("Gruppo"));
    txtSubFldRemove = edit(rctSubRemove, QStringLiteral("txtSubFldRemove"));
    // The visible edit only shows the group's label; the hidden ID edit next to it holds the value
    // that fields() reads and saves.
    txtSubFldRemove->setReadOnly(true);
    txtSubFldRemoveID = edit(rctSubRemove, QStringLiteral("txtSubFldRemoveID"));
    txtSubFldRemoveID->hide();
    cmdSubFldRemove = button(rctSubRemove, QStringLiteral("cmdSubFldRemove"), QStringLiteral("..."));
    cmdSubFldRemove->setFixedWidth(46);
    chkSubFldSottogruppi =
        check(rctSubRemove, QStringLiteral("chkSubFldSottogruppi"), QStringLiteral("Includi i sottogruppi"));
    g->addWidget(lblSubTitleRem, 0, 0, 1, 3);
    g->addWidget(cboSubRemove, 1, 0, 1, 3);
    g->addWidget(lblSubSpostaRem, 2, 0);
    g->addWidget(txtSubFldRemove, 2, 1);
    g->addWidget(cmdSubFldRemove, 2, 2);
    g->addWidget(chkSubFldSottogruppi, 3, 0, 1, 3);
    g->setColumnStretch(1, 1);

    rctSubSubscribe = panel(m_page, QStringLiteral("rctSubSubscribe"));
    g = Controls::grid(rctSubSubscribe);
    lblSubTitleSub =
        title(rctSubSubscribe, QStringLiteral("lblSubTitleSub"), QStringLiteral("Richieste di iscrizione"));
    chkSubscribe = check(rctSubSubscribe, QStringLiteral("chkSubscribe"), QStringLiteral("Elabora le iscrizioni"));
    lblSubSpostaSub = label(rctSubSubscribe, QStringLiteral("lblSubSpostaSub"), QStringLiteral("Gruppo"));
    txtSubFldSubscribe = edit(rctSubSubscribe, QStringLiteral("txtSubFldSubscribe"));
    txtSubFldSubscribe->setReadOnly(true);
    txtSubFldSubscribeID = edit(rctSubSubscribe, QStringLiteral("txtSubFldSubscribeID"));
    txtSubFldSubscribeID->hide();
    cmdSubFldSubscribe = button(rctSubSubscribe, QStringLiteral("cmdSubFldSubscribe"), QStringLiteral("..."));
    cmdSubFldSubscribe->setFixedWidth(46);
    g->addWidget(lblSubTitleSub, 0, 0, 1, 3);
    g->addWidget(chkSubscribe, 1, 0, 1, 3);
    g->addWidget(lblSubSpostaSub, 2, 0);
    g->addWidget(txtSubFldSubscribe, 2, 1);
    g->addWidget(cmdSubFldSubscribe, 2, 2);
    g->setColumnStretch(1, 1);

    rctSubGetLink = panel(m_page, QStringLiteral("rctSubGetLink"));
    cmdSubGetLink = button(rctSubGetLink, QStringLiteral("cmdSubGetLink"), QStringLiteral("Get link for site"));
    // Fixed geometry: the button's panel has no layout.
    cmdSubGetLink->setGeometry(5, 5, 136, 76);
    buildCheckPanel(QStringLiteral("rctSubCheck"), QStringLiteral("SubRemPrg"));

    // The link panel hangs below the link button's panel when it is open.
    rctSubLink = panel(m_page, QStringLiteral("rctSubLink"));
    rctSubLink->setGradientColor1(QColor(255, 255, 250));
    rctSubLink->setGradientColor2(QColor(246, 244, 228));
    g = Controls::grid(rctSubLink);
    g->setContentsMargins(6, 4, 6, 6);
    lblSubscribe = label(rctSubLink, QStringLiteral("lblSubscribe"), QStringLiteral("SUBSCRIBE:"));
    lblRemove = label(rctSubLink, QStringLiteral("lblRemove"), QStringLiteral("REMOVE:"));
    QFont courier(QStringLiteral("Courier New"));
    courier.setStyleHint(QFont::Monospace);
    txtSubscribe = edit(rctSubLink, QStringLiteral("txtSubscribe"));
    txtRemove = edit(rctSubLink, QStringLiteral("txtRemove"));
    // The link edits stay read-only, and disabled until cmdSubGetLink_Click opens the panel.
    for (QLineEdit* e : {txtSubscribe, txtRemove}) {
        e->setFont(courier);
        e->setReadOnly(true);
        e->setEnabled(false);
    }
    ImgCloseLink = new QToolButton(rctSubLink);
    ImgCloseLink->setObjectName(QStringLiteral("ImgCloseLink"));
    ImgCloseLink->setIcon(Pictures::closeMark());
    ImgCloseLink->setAutoRaise(true);
    g->addWidget(lblSubscribe, 0, 0);
    g->addWidget(ImgCloseLink, 0, 1, Qt::AlignRight);
    g->addWidget(txtSubscribe, 1, 0, 1, 2);
    g->addWidget(lblRemove, 2, 0);
    g->addWidget(txtRemove, 3, 0, 1, 2);
    // -5000 / 15 is integer division, giving y = -333, so the panel starts above the page;
    // cmdSubGetLink_Click moves it under the link button before showing it.
    rctSubLink->setGeometry(0, -5000 / 15, 400, 100);
    rctSubLink->hide();

    for (QLabel* l : {lblSubSpostaRem, lblSubSpostaSub})
        l->setMinimumWidth(50);

    connect(cmdSubFldRemove, &QPushButton::clicked, this, &SubRemTab::cmdSubFldRemove_Click);
    connect(cmdSubFldSubscribe, &QPushButton::clicked, this, &SubRemTab::cmdSubFldSubscribe_Click);
    connect(cmdSubGetLink, &QPushButton::clicked, this, &SubRemTab::cmdSubGetLink_Click);
    connect(ImgCloseLink, &QToolButton::clicked, this, &SubRemTab::ImgCloseLink_Click);
    // Fills the combos and headers now, so the combos have items before any setFields selects an
    // index in them.
    afterLanguage();
}

cAccSubRem* SubRemTab::box() const
{
    return m_main.accSubRem();
}

QObject* SubRemTab::account() const
{
    return box();
}

QSqlQuery SubRemTab::records() const
{
    return box()->Records();
}

QString SubRemTab::keyFieldName() const
{
    return box()->FieldName(0);
}

bool SubRemTab::moveTo(qint64 id)
{
    // False when there is no box, instead of dereferencing it.
    return box() && box()->MoveTo(id);
}

qint64 SubRemTab::newRecord()
{
    return box()->NewRecord();
}

void SubRemTab::deleteRecord(qint64 id)
{
    box()->DeleteRecord(id);
}

qint64 SubRemTab::currentKey() const
{
    return box()->AccountID();
}

int SubRemTab::testState() const
{
    // 0 when there is no box; the enable rules treat only 1 as a passed test.
    return box() ? box()->TestState() : 0;
}

QString SubRemTab::testLog() const
{
    return box() ? box()->TestLog() : QString();
}

QStringList SubRemTab::rowCells() const
{
    // Only the Email and Server cells, in that order.
    return {box()->Email(), box()->ServerAddress()};
}

// Combo values are taken as indices, and groups are taken from the hidden ID edits, not from the
// label edits.
SubRemFields SubRemTab::fields() const
{
    SubRemFields f;
    f.email = txtEmail->text();
    f.server = txtServer->text();
    f.porta = txtPorta->text();
    f.user = txtUser->text();
    f.pass = txtPass->text();
    f.tipoSsl = cboSSL->currentIndex();
    f.subDel = cboSubDel->currentIndex();
    f.subRemove = cboSubRemove->currentIndex();
    f.subFldRemoveId = txtSubFldRemoveID->text();
    f.subFldSottogruppi = chkSubFldSottogruppi->isChecked();
    f.subscribe = chkSubscribe->isChecked();
    f.subFldSubscribeId = txtSubFldSubscribeID->text();
    return f;
}

// Each group label is rebuilt from its id through groupLabel, so the label edits never hold text
// of their own.
void SubRemTab::setFields(const SubRemFields& f)
{
    txtEmail->setText(f.email);
    txtServer->setText(f.server);
    txtUser->setText(f.user);
    txtPass->setText(f.pass);
    txtPorta->setText(f.porta);
    cboSSL->setCurrentIndex(f.tipoSsl);
    cboSubDel->setCurrentIndex(f.subDel);
    cboSubRemove->setCurrentIndex(f.subRemove);
    txtSubFldRemoveID->setText(f.subFldRemoveId);
    txtSubFldRemove->setText(groupLabel(f.subFldRemoveId));
    chkSubFldSottogruppi->setChecked(f.subFldSottogruppi);
    chkSubscribe->setChecked(f.subscribe);
    txtSubFldSubscribeID->setText(f.subFldSubscribeId);
    txtSubFldSubscribe->setText(groupLabel(f.subFldSubscribeId));
}

AccountFields::SaveResult SubRemTab::saveRecord(qint64 id)
{
    return AccountFields::save(*box(), id, fields());
}

void SubRemTab::showRecord()
{
    setFields(AccountFields::show(*box()));
}

// The subscribe check keeps its state across a clear; everything else goes back to SubRemFields
// defaults.
void SubRemTab::clearFields()
{
    const bool subscribe = chkSubscribe->isChecked();
    SubRemFields cleared;
    cleared.subscribe = subscribe; // not touched by a clear
    setFields(cleared);
    // setFields has just written groupLabel of the cleared ids; these two lines empty the labels
    // whatever that returns.
    txtSubFldRemove->clear();
    txtSubFldSubscribe->clear();
    chkShowPass->setChecked(false);
}

void SubRemTab::AbilitaCampiAccountSubRem(bool enable)
{
    for (QWidget* w : std::initializer_list<QWidget*>{txtEmail, txtServer, txtPorta, txtUser, txtPass, cboSSL})
        w->setEnabled(enable);
}

// More than one grid row enables every field. For example, Rows() == 1 disables them all along
// with the link and check buttons, while Rows() == 3 with testState() == 1 enables everything.
void SubRemTab::ControllaRighe()
{
    const bool has = m_grid->Rows() > 1;
    AbilitaCampiAccountSubRem(has);
    for (QWidget* w : std::initializer_list<QWidget*>{
             lblSubTitleDel, cboSubDel, lblSubTitleRem, cboSubRemove, lblSubSpostaRem, cmdSubFldRemove,
             chkSubFldSottogruppi, lblSubTitleSub, chkSubscribe, lblSubSpostaSub, cmdSubFldSubscribe})
        w->setEnabled(has);
    // Getting links and checking now both need a passed test as well as rows.
    const bool passed = has && testState() == 1;
    cmdSubGetLink->setEnabled(passed);
    cmdCtrlNow->setEnabled(passed);
}

// After a row change only the two test-dependent buttons are re-evaluated, by the same rule
// ControllaRighe uses.
void SubRemTab::afterRowChange()
{
    const bool passed = m_grid->Rows() > 1 && testState() == 1;
    cmdSubGetLink->setEnabled(passed);
    cmdCtrlNow->setEnabled(passed);
}

void SubRemTab::afterTest(bool passed)
{
    cmdCtrlNow->setEnabled(passed);
    cmdSubGetLink->setEnabled(passed);
}

// enable is false while an operation runs. saveMode swaps Salva for StopTest, and checkMode swaps
// CtrlNow for CtrlStop. Without a mode, visibility stays as it is and only enablement changes.
void SubRemTab::setRunningState(bool enable, bool saveMode, bool checkMode)
{
    m_main.setTabsEnabled(enable);
    for (QWidget* w : std::initializer_list<QWidget*>{
             m_grid, txtEmail, txtServer, txtPorta, txtUser, txtPass, chkShowPass, cboSSL, cboSubDel, cboSubRemove,
             cmdSubFldRemove, chkSubFldSottogruppi, chkSubscribe, cmdSubFldSubscribe, cmdNuovo, cmdElimina})
        w->setEnabled(enable);
    // New-account menu item needs both enable and more than one row.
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
        // In check mode CtrlNow follows the test alone, but it is hidden whenever enable is false.
        // For example, enable = false with checkMode shows only an enabled CtrlStop.
        cmdCtrlNow->setEnabled(passed);
        cmdCtrlNow->setVisible(enable);
        cmdCtrlStop->setEnabled(!enable);
        cmdCtrlStop->setVisible(!enable);
    } else {
        cmdCtrlNow->setEnabled(passed && enable);
    }
    cmdSubGetLink->setEnabled(passed && enable);
}

// Each call adds another set of connections, and Qt then delivers each signal once per set.
void SubRemTab::connectAccount()
{
    cAccSubRem* b = box();
    connect(b, &cAccSubRem::Pop3CloseConnection, this,
            [this](bool result, const QString& error) { closeConnection(result, error); });
    connect(b, &cAccSubRem::PrgMessage, this, &SubRemTab::onProgress);
    // The counts are stored before checkFinished runs, so checkResult reads this check's numbers.
    connect(b, &cAccSubRem::SubscribeFinish, this, [this](double subscriptions, double removals, double others) {
        m_iscrizioni = subscriptions;
        m_cancellazioni = removals;
        m_altri = others;
        checkFinished();
    });
    connect(b, &cAccSubRem::SubscribeFinishFailed, this, [this] { checkFailed(); });
}

// The log goes to PATH_FILEIMP plus logFileName(). When m_chiuso is false, pending events run
// first and then it takes the test answer; when it is already true it stays true.
void SubRemTab::startTest()
{
    box()->setLogFile(m_main.context().PATH_FILEIMP + logFileName());
    const bool answer = box()->TestConnection();
    if (!m_chiuso) {
        QCoreApplication::processEvents();
        m_chiuso = answer;
    }
}

void SubRemTab::stopTest()
{
    if (box())
        box()->StopTest();
}

bool SubRemTab::runCheck()
{
    return box()->RunCheck();
}

void SubRemTab::stopCheck()
{
    if (box())
        box()->StopCheck();
}

// Formats the counts from the last SubscribeFinish; all three are 0 before any check finishes.
QString SubRemTab::checkResult() const
{
    return ResultTexts::subscriptionCheck(m_main.context(), m_iscrizioni, m_cancellazioni, m_altri);
}

QString SubRemTab::lastCheckError() const
{
    return box() ? box()->lastError() : QString();
}

// Any operation closes the link panel first.
void SubRemTab::beforeOperation()
{
    rctSubLink->hide();
}

// Keeps CtrlNow above its overlapping siblings, and closes the link panel when the layout asks for
// it.
void SubRemTab::place(const MainLayout& layout)
{
    cmdCtrlNow->raise();
    if (layout.hideLinkPanel)
        rctSubLink->hide();
}

// Toggle: a second click hides the panel and disables its edits again.
void SubRemTab::cmdSubGetLink_Click()
{
    if (rctSubLink->isVisible()) {
        txtSubscribe->setEnabled(false);
        txtRemove->setEnabled(false);
        rctSubLink->hide();
        return;
    }
    const QRect anchor = rctSubGetLink->geometry();
    // Right-aligns the panel with the anchor, with its top on the anchor's last row. For example,
    // anchor (300,20,146,86) gives right() 445 and bottom() 105, so a 400-wide panel goes to
    // (46,105).
    rctSubLink->move(anchor.right() + 1 - rctSubLink->width(), anchor.bottom());
    QString language = bFunctions::ControlloLingua();
    // An empty result from ControlloLingua falls back to the applied language.
    if (language.isEmpty())
        language = m_main.context().appliedLanguage;
    // When no links are built, the edits keep their earlier text and the panel still opens.
    if (const auto links = SubscriptionLinks::build(language, txtEmail->text())) {
        txtSubscribe->setText(links->subscribe);
        txtSubscribe->setCursorPosition(0);
        txtRemove->setText(links->remove);
        txtRemove->setCursorPosition(0);
    }
    txtSubscribe->setEnabled(true);
    txtRemove->setEnabled(true);
    rctSubLink->show();
    rctSubLink->raise();
}

void SubRemTab::ImgCloseLink_Click()
{
    rctSubLink->hide();
}

void SubRemTab::cmdSubFldRemove_Click()
{
    // The remove and subscribe pickers differ only in the edits they fill, the flag and the
    // routine name passed on.
    pickGroup(txtSubFldRemoveID, txtSubFldRemove, false, QStringLiteral("cmdSubFldRemove_Click()"));
}

void SubRemTab::cmdSubFldSubscribe_Click()
{
    pickGroup(txtSubFldSubscribeID, txtSubFldSubscribe, true, QStringLiteral("cmdSubFldSubscribe_Click()"));
}

// Clearing before adding keeps repeated calls from duplicating items. The combos' selections
// return to the first item, so a record shown earlier needs setFields again.
void SubRemTab::afterLanguage()
{
    MailboxTab::afterLanguage();
    const LedgeronContext& c = m_main.context();
    m_grid->setHorizontalHeaderLabels(
        {QStringLiteral("ID"), QStringLiteral("Email"), c.text(QStringLiteral("Server")), QStringLiteral("Test")});
    cboSubDel->clear();
    cboSubDel->addItems({c.text(QStringLiteral("cboSubDel0")), c.text(QStringLiteral("cboSubDel1"))});
    cboSubRemove->clear();
    cboSubRemove->addItems({c.text(QStringLiteral("cboSubRemove0")), c.text(QStringLiteral("cboSubRemove1")),
                            c.text(QStringLiteral("cboSubRemove2"))});
}

} // namespace ledgeron
