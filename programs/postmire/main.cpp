#include "main/frame/ui/PostmireMain.h"
#include "main/groups/ui/frmDest.h"
#include "main/groups/ui/frmGruppi.h"
#include "main/history/ui/HistoryWindows.h"
#include "main/import/ui/frmImpDati.h"
#include "main/language/WindowTexts.h"
#include "main/listwindow/ui/frmMain.h"
#include "main/sms/SmsTexts.h"
#include "main/sms/ui/SmsCommands.h"

#include <QApplication>
#include <QTreeWidgetItem>

namespace {

// The import window, made while the main window loads so that it takes its
// texts then; its command shows it modally over the main window.
void buildImportWindow(frmMain& w, frmGruppi* groups)
{
    auto* imp = new frmImpDati(&w);
    // After an import the tree shows new groups and counts, and the grid the
    // selected folder again.
    imp->setRefreshImport([groups](const ImportResult&) {
        const QString key = groups->selectedKey();
        groups->CaricaGruppiINI();
        if (!key.isEmpty() && groups->node(key))
            groups->ClickSuTREE(key, true);
        else
            groups->TREENodeClickINIT();
    });
    imp->setAfterMigration([groups] {
        groups->CaricaGruppiINI();
        groups->TREENodeClickINIT();
    });
    w.registerCommand(QStringLiteral("cmdMailingImportaDati"), [imp] { imp->exec(); });
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    LanguageKeys::addModule(QStringLiteral("SmsTexts"), &SmsTexts::assign);
    // The groups pane and the recipient editor dock themselves while the
    // main window loads; the tree then opens the root folder. The history
    // side takes its commands then too.
    frmMain::setPaneBuilder([](frmMain& w) {
        auto* groups = new frmGruppi(&w);
        new frmDest(&w);
        groups->Form_Load();
        buildImportWindow(w, groups);
        SmsCommands::install(w);
        // The history and details windows, kept for the run.
        HistoryWindows::install(w);
    });
    PostmireMain::MainWindow window;
    window.create = [] { return new frmMain(); };
    window.load = [](QMainWindow* w) { static_cast<frmMain*>(w)->Form_Load(); };
    return PostmireMain::Main(app, window);
}
