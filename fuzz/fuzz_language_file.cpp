// A language file as every program loads it at start: the language headers,
// the entries handed to the main program's message strings and window texts.
#include "fuzz/FuzzSupport.h"

#include "common/bLANG.h"
#include "main/language/WindowTexts.h"
#include "main/language/bVAR.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsupport::init();
    return 0;
}

namespace {

void test(const QByteArray& input)
{
    const QString file = fuzzsupport::writeFile(QStringLiteral("LANG_Fuzz.lng"), input);
    const QString current = fuzzsupport::writeFile(QStringLiteral("LANGz.lng"), QByteArrayLiteral("English\r\n"));
    const bLANG::LanguageState state = bLANG::CaricaLingua(
        file,
        [](const QString& key, const QString& text) {
            (void)WindowTextTarget::parse(key);
            LanguageKeys::assign(key, text);
        },
        [](double value, double maximum) {
            if (value < 0 || value > maximum * 4 + 8)
                fuzzsupport::fail("progress outside the file");
        },
        current);
    if (state.LINGUA_CORRENTE < 0 || state.LINGUA_CORRENTE > state.NUM_LINGUE)
        fuzzsupport::fail("current language outside the languages found");
    WindowTexts::clear();
    bVAR::restoreBuiltIn();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzsupport::run(data, size, test);
    return 0;
}
