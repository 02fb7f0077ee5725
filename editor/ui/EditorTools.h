#pragma once

class frmMain;
class frmSplash;

// The editor's tools on the main window: the spam test ("cmdCheckSpam"),
// the picture-to-page import ("cmdImpDaImg") and the social links
// ("cmdSocial"), whose window is prepared here while the loader shows.
namespace EditorTools {

void install(frmMain& window, frmSplash* splash);

} // namespace EditorTools
