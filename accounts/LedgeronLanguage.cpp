/*
 * Loads the language file through bLANG and routes each entry by key: "bVAR." entries overwrite
 * only texts the context already holds, and known caption keys are cut down to their control name
 * and passed to the caption sink. The key set is built once from captionKeys: three tab keys
 * followed by the control list.
 */
#include "accounts/LedgeronLanguage.h"

#include "accounts/LedgeronContext.h"
#include "common/bLANG.h"

#include <QSet>

namespace LedgeronLanguage {

namespace {

const char* const kCaptionControls[] = {"lblAccDescr",    "lblAccNome",     "lblAccEmail",       "chkAccSmtp",
                                        "lblAccServer",   "lblAccPorta",    "lblAccSSL",         "chkAccAuth",
                                        "lblAccUsername", "lblAccPassword", "chkAccShowPass",    "cmdAccNuovo",
                                        "cmdAccElimina",  "cmdAccSalva",    "cmdAccStopTest",    "lblSubDescr",
                                        "lblSubTitleDel", "lblSubTitleRem", "lblSubSpostaRem",   "chkSubFldSottogruppi",
                                        "lblSubTitleSub", "chkSubscribe",   "lblSubSpostaSub",   "cmdSubCtrlNow",
                                        "lblBncDescr",    "lblRitReturn",   "lblRitCheckFolder", "chkRitFldSottogruppi",
                                        "lblRitFinish",   "chkRitFinish",   "cmdRitCtrlNow",     "cmdRitSetRule"};

} // namespace

QStringList captionKeys()
{
    QStringList keys;
    // Tab keys keep a trailing blank after "Caption", so they match the file's keys only with that
    // blank.
    for (int i = 0; i < 3; ++i)
        keys << QStringLiteral("frmMain.TB.Item(%1).Caption ").arg(i);
    for (const char* c : kCaptionControls)
        keys << QStringLiteral("frmMain.") + QLatin1String(c) + QStringLiteral(".Caption");
    return keys;
}

void CaricaLingua(LedgeronContext& context, const CaptionSink& captions, const ProgressSink& progress,
                  const QString& languageFile)
{
    static const QStringList keyList = captionKeys();
    static const QSet<QString> known(keyList.begin(), keyList.end());
    const QString path = languageFile.isEmpty() ? bLANG::languageFile(QLatin1String(FileName)) : languageFile;
    const QString prefix = QStringLiteral("bVAR.");
    const bLANG::LanguageState state = bLANG::CaricaLingua(
        path,
        [&](const QString& key, const QString& text) {
            if (key.startsWith(prefix)) {
                const QString name = key.mid(prefix.size());
                // Names not among the built-in texts are ignored, so the file cannot add new
                // texts.
                if (context.texts.contains(name))
                    context.setText(name, text);
                return;
            }
            if (!known.contains(key) || !captions)
                return;
            // "frmMain.<control>.Caption", the tab keys with their blank.
            QString control = key.mid(QStringLiteral("frmMain.").size());
            // Strips the suffix with or without the blank: "frmMain.TB.Item(0).Caption " becomes
            // "TB.Item(0)", and "frmMain.lblAccNome.Caption" becomes "lblAccNome".
            control.chop(control.endsWith(u' ') ? QStringLiteral(".Caption ").size()
                                                : QStringLiteral(".Caption").size());
            captions(control, text);
        },
        progress);
    // LINGUA_CORRENTE counts from 1 into the names list; 0 or less leaves no applied language, and
    // an index past the list gives an empty name too.
    context.appliedLanguage = state.LINGUA_CORRENTE > 0 ? state.names.value(state.LINGUA_CORRENTE - 1) : QString();
}

} // namespace LedgeronLanguage
