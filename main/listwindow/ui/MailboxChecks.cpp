/*
 * Builds one MailboxRunner per mailbox run and ties it to the main window and the progress pane.
 * runner() makes the runner on its first call, over the account file in the import folder (or the
 * data folder) and the list database. It hands the runner to the pane and keeps the list marked in
 * use from runStarted to idle. On idle the runner is dropped, so the next runner() call builds a
 * new one over whatever list is open then. runFinished refreshes the status, the folder view and
 * the group labels, and shows the run's report.
 */
#include "main/listwindow/ui/MailboxChecks.h"

#include "common/ui/bMessage.h"
#include "main/frame/PostmireContext.h"
#include "main/language/bVAR.h"
#include "main/listwindow/MailboxRunner.h"
#include "main/listwindow/MailboxTexts.h"
#include "main/listwindow/ui/MailboxProgressPane.h"
#include "main/listwindow/ui/frmMain.h"
#include "platform/Paths.h"

namespace {

PostmireContext& ctx()
{
    return PostmireContext::instance();
}

} // namespace

MailboxChecks::MailboxChecks(frmMain& main, MailboxProgressPane& pane) : QObject(&main), m_main(main), m_pane(pane) {}

MailboxRunner* MailboxChecks::runner()
{
    // Repeated calls during a run return the same runner, so the pane and the handlers below are
    // connected only once per runner.
    if (m_runner)
        return m_runner;
    // An empty import path falls back to the data folder; withSlash gives the trailing separator
    // the file name is appended to.
    const QString dataFolder =
        platform::Paths::withSlash(ctx().PATH_FILEIMP.isEmpty() ? platform::Paths::dataFolder() : ctx().PATH_FILEIMP);
    m_runner = new MailboxRunner(dataFolder + QStringLiteral("pmr_account.mdb"), ctx().PATH_DATABASE, this);
    // setTexts skips empty strings, so a language without these texts leaves the pane's built-in
    // wording.
    m_pane.setTexts(MailboxTexts::text("MailboxInCorso"), MailboxTexts::text("MailboxFerma"));
    m_pane.attach(m_runner);
    // The run works on the list file through a connection of its own: nothing
    // may close or replace the list meanwhile.
    connect(m_runner, &MailboxRunner::runStarted, this, [this] { m_main.setListInUse(true); });
    connect(m_runner, &MailboxRunner::idle, this, [this] {
        m_main.setListInUse(false);
        // The next run takes the list open then.
        m_runner->deleteLater();
        // Cleared so that current() reports no run and runner() builds afresh.
        m_runner = nullptr;
    });
    connect(m_runner, &MailboxRunner::runFinished, this, [this](const MailboxRunReport& report) {
        // The status is updated even for a failed run, before the outcome is checked.
        m_main.UpdateDestInStatus();
        // A run that got through shows the new-subscriptions folder, with the
        // labels its changes touch; a failed one refreshes nothing.
        if (report.outcome != MailboxRunReport::Failed) {
            // The groups view may not exist; then only the folder is reopened.
            if (ctx().views.groups) {
                if (report.kind == MailboxRunReport::Subscribe)
                    ctx().views.groups->refreshSubscriptionsLabel();
                ctx().views.groups->refreshBlockListLabel();
            }
            m_main.openFolder(QStringLiteral("S0"), bVAR::GrpSubscribe, false);
        }
        // The report composes its text from these language strings, so every field is filled
        // before text() is called.
        MailboxRunReport::Texts t;
        t.sincroOk = bVAR::SincroOk;
        t.ciSono = bVAR::CiSono;
        t.nuoveIscrizioni = bVAR::NuoveIscrizioni;
        t.nuoveCancellazioni = bVAR::NuoveCancellazioni;
        t.altriMessaggi = bVAR::AltriMessaggi;
        t.emailDiRitorno = bVAR::EmailDiRitorno;
        t.runFailed = MailboxTexts::text("MailboxRunFailed");
        t.runStopped = MailboxTexts::text("MailboxRunStopped");
        t.errori = MailboxTexts::text("MailboxErrori");
        t.nonLetti = MailboxTexts::text("MailboxNonLetti");
        // Only a run that completed with no errors counts as good; a stopped run, or one with any
        // error, gets the warning title.
        const bool ok = report.outcome == MailboxRunReport::Completed && report.errors.isEmpty();
        const QString title = ok ? bVAR::Magnifico : bVAR::Attenzione;
        bMessage::ShowMessage(title, title, report.text(t), QStringLiteral("Ledgeron"), ok ? 3 : 1, 6);
    });
    return m_runner;
}
