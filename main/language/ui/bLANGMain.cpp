/*
 * Runs the main program's language load once and shows its progress on the splash bar set
 * beforehand. The bar is held by a QPointer, so a bar deleted before the load is simply not moved.
 */
#include "main/language/ui/bLANGMain.h"

#include "common/ui/ProgressLucid.h"
#include "main/language/WindowTexts.h"
#include "main/language/ui/WindowTextsUi.h"

#include <QPointer>

namespace bLANG {

namespace {

QPointer<ProgressLucid>& bar()
{
    static QPointer<ProgressLucid> b;
    return b;
}

} // namespace

void setProgressBar(ProgressLucid* progress)
{
    bar() = progress;
}

LanguageState CaricaLingua()
{
    // Once per run: the start-up and the main window's load step may both ask.
    static bool loaded = false;
    static LanguageState state;
    if (loaded)
        return state;
    loaded = true;
    WindowTextsUi::install();
    const ProgressSink progress = [](double value, double maximum) {
        if (ProgressLucid* b = bar()) {
            // The range is reset only when it differs, so most steps just move the value.
            if (b->maximum() != maximum || b->minimum() != 0)
                b->setRange(0, maximum);
            b->setValue(value);
        }
    };
    state = CaricaLingua(
        languageFile(QString::fromLatin1(PostmireLanguageFile)),
        [](const QString& key, const QString& text) { LanguageKeys::assign(key, text); }, progress);
    return state;
}

} // namespace bLANG
