/*
 * For each source type, builds a fresh import window, picks the type in its type combo the way a
 * user choice would, shows the window, and has shownWindowFaults check that every listed object
 * name is shown inside it. The Footer case uses one type to check the controls every type shares.
 */
#include "main/import/ImportTypes.h"
#include "main/import/ui/frmImpDati.h"
#include "tests/main/import/ImportFixture.h"
#include "tests/support/CaseName.h"
#include "tests/support/ShownWindow.h"

#include <QComboBox>

namespace {

// The import window shows the parts of each source type inside itself.
struct TypeCase
{
    const char* name;
    ImportTypes::SourceType type;
    // Object names separated by spaces.
    const char* mustShow;
};

class ImportWindowOnScreenTest : public ImportFixture, public ::testing::WithParamInterface<TypeCase>
{
};

TEST_P(ImportWindowOnScreenTest, ShowsTheTypesPartsInsideItself)
{
    const TypeCase& c = GetParam();
    frmImpDati window;
    auto* combo = window.findChild<QComboBox*>(QStringLiteral("cboTipo2"));
    ASSERT_NE(combo, nullptr);
    // The combo index is the enum value, so the combo's item order must follow SourceType.
    combo->setCurrentIndex(int(c.type));
    // setCurrentIndex alone does not emit activated, so the signal is emitted by hand to run the
    // window's handler.
    emit combo->activated(int(c.type));
    window.show();
    const QStringList faults = testsupport::shownWindowFaults(
        &window, QString::fromLatin1(c.mustShow).split(QLatin1Char(' '), Qt::SkipEmptyParts));
    EXPECT_TRUE(faults.isEmpty()) << testsupport::describeFaults(faults).toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Types, ImportWindowOnScreenTest,
    ::testing::Values(
        TypeCase{"Outlook", ImportTypes::SourceType::MsOutlook, "PicLogo rctUP cboTipo2 opt(0) cmdImporta Prg"},
        TypeCase{"Csv", ImportTypes::SourceType::FileCSV,
                 "PicCSV txtPathCSV cmdSfogliaCSV lbl(1) cmdCaricaCSV SourceList DestinationList SchemaArea"},
        TypeCase{"Text", ImportTypes::SourceType::FileTXT, "PicTXT txtPathTXT txtSep cmdCaricaTXT SourceList"},
        TypeCase{"Access", ImportTypes::SourceType::MsAccess,
                 "PicMSAccess txtPathAccess cmdCaricaAccess lstTabelleAccess DestinationList"},
        TypeCase{"Excel", ImportTypes::SourceType::MsExcel,
                 "PicMSExcel txtPathExcel cmdCaricaExcel lblFogliExcel lstFogliExcel"},
        TypeCase{"SqlServer", ImportTypes::SourceType::MsSQL,
                 "PicMSSQL txtServerSQL cboAuthSQL txtUserSQL txtPassSQL txtDatabaseSQL cmdCaricaSQL lstTabelleSQL"},
        TypeCase{"Footer", ImportTypes::SourceType::MsExcel,
                 "rctUP lblTitolo lblDescrizione cboTipo2 lbl(2) opt(0) opt(1) txtCartella cmdHelp ImgApriQuery "
                 "ImgSalvaQuery Prg cboTipoImp cmdClearSelect cmdImporta"}),
    testsupport::CaseName());

} // namespace
