/*
 * Adds three commands to the main window: "cmdSocial" shows a social-links form that is built and
 * initialized once here, using the loader's social data when a splash is given. "cmdCheckSpam"
 * opens a new check dialog on each run, which saves the message through the main window.
 * "cmdImpDaImg" reuses one import dialog kept as a child of the window and then gives the focus
 * back to the design view. Every lambda holds the window by reference, so the commands rely on the
 * window outliving them.
 */
#include "editor/ui/EditorTools.h"

#include "editor/EditorSession.h"
#include "editor/QuilletContext.h"
#include "editor/ui/HtmlView.h"
#include "editor/ui/MessageFiles.h"
#include "editor/ui/SocialIconArt.h"
#include "editor/ui/frmCheckSpam.h"
#include "editor/ui/frmImpDaImg.h"
#include "editor/ui/frmMain.h"
#include "editor/ui/frmSocial.h"
#include "editor/ui/frmSplash.h"

#include <QPointer>

namespace EditorTools {

void install(frmMain& w, frmSplash* splash)
{
    QuilletContext& c = QuilletContext::instance();
    // Created once and parented to the window, so every run of the command shows the same form;
    // picked HTML goes into the message through InsertHtmlCode.
    auto* social = new frmSocial(
        c.APP_SOCIAL, c.PATH_FILEIMP, [&w](const QString& html) { w.InsertHtmlCode(html); }, &w);
    social->InitializeForm(splash ? splash->PRG_SOCIAL : nullptr);
    w.registerCommand(QStringLiteral("cmdSocial"), [social] { social->exec(); });

    w.registerCommand(QStringLiteral("cmdCheckSpam"), [&w] {
        frmCheckSpam dialog([&w](const QString& path) { return w.SalvaMessaggioPerCheckSpam(path); }, &w);
        dialog.exec();
    });

    w.registerCommand(QStringLiteral("cmdImpDaImg"), [&w] {
        // The first run creates the dialog as a child of the window; later runs find it by type
        // and reuse it.
        auto* dialog = w.findChild<frmImpDaImg*>();
        if (!dialog) {
            dialog = new frmImpDaImg(
                [&w] { return w.session().newWorkFolder(); },
                [&w](const QString& page) { return w.files().importHtmlPage(page, QuilletContext::FromImageImport); },
                &w);
        }
        dialog->exec();
        w.DHTML->setFocus();
    });
}

} // namespace EditorTools
