// The settings files the programs read at start: the main window's placement,
// the grid layout, the free-field captions, the list path, the chosen
// language, "Postmire.ini" (with the cipher settings it feeds) and
// "Servers.ini".
#include "fuzz/FuzzSupport.h"

#include "common/CodecError.h"
#include "common/clsCrypt.h"
#include "main/frame/DatabasePathFile.h"
#include "main/frame/Placement.h"
#include "main/language/FieldNames.h"
#include "main/language/bVAR.h"
#include "main/listwindow/GridLayout.h"
#include "main/listwindow/LanguageChoice.h"
#include "platform/AppSettings.h"
#include "platform/ServersIni.h"

#include <QFile>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsupport::init();
    return 0;
}

namespace {

// Each reader gets the same input under its own file name, so one input reaches every settings
// reader. The reads only have to return; the cipher round trip at the end is the one check that
// can fail the run.
void test(const QByteArray& input)
{
    const QByteArray& bytes = input;
    QString error;

    Placement placement;
    // The placement is queried only after a read that succeeded.
    if (placement.read(fuzzsupport::writeFile(QLatin1String(Placement::FileName), bytes), &error)) {
        (void)placement.lines();
        (void)Placement::roundEven(placement.mnLeft);
    }

    GridLayout grid;
    // Every column index from 0 to the last is moved to the end of a layout that read without
    // error.
    if (GridLayout::read(fuzzsupport::writeFile(QLatin1String(GridLayout::FileName), bytes), &grid, &error))
        for (int i = 0; i < grid.columnCount(); ++i)
            grid.moveColumn(i, grid.columnCount() - 1);

    (void)FieldNames::CaricaNomiCampi(fuzzsupport::writeFile(QLatin1String(FieldNames::FileName), bytes));
    (void)FieldNames::CampiPerRicerca();
    // Returns bVAR to its built-in values after the field names were loaded from this input, as
    // the language harness does after its load.
    bVAR::restoreBuiltIn();

    // freshFolder empties "data", so the list path and language files written below are the only
    // files the two readers find there.
    const QString folder = fuzzsupport::freshFolder(QStringLiteral("data"));
    fuzzsupport::writeFile(QStringLiteral("data/") + QLatin1String(DatabasePathFile::FileName), bytes);
    (void)DatabasePathFile::read(folder);
    fuzzsupport::writeFile(QStringLiteral("data/") + QLatin1String(LanguageChoice::FileName), bytes);
    QString code;
    (void)LanguageChoice::CheckLanguage(folder, &code, &error);

    // These two files live at fixed paths, so the input is written there directly. A file that
    // can't be opened for writing is left as it was.
    for (const QString& path : {platform::AppSettings::filePath(), platform::ServersIni::filePath()}) {
        QFile f(path);
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write(bytes);
    }
    for (const QString& service : platform::ServersIni::services())
        (void)platform::ServersIni::host(service);
    // The cipher is built after the settings file holds the input, so it uses whatever settings
    // the input gives. A CodecError from them is accepted; a wrong round trip is not.
    try {
        const clsCrypt crypt;
        if (crypt.StringDecrypt(crypt.StringEncrypt(QStringLiteral("pässword"))) != QStringLiteral("pässword"))
            fuzzsupport::fail("the cipher with the stored settings did not give the text back");
    } catch (const CodecError&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzsupport::run(data, size, test);
    return 0;
}
