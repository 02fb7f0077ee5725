#include "main/language/ui/bLANGMain.h"
#include "common/ui/ProgressLucid.h"
#include "main/language/bVAR.h"
#include "platform/TextFile.h"
#include "tests/support/TestEnvironment.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <gtest/gtest.h>

using testsupport::TestEnvironment;

// The program's load: the built language file, the language the user chose,
// the splash bar filled to the file's size; a second call changes nothing.
TEST(bLANGMain, LoadsOnceAndFillsTheBar)
{
    bVAR::restoreBuiltIn();
    ASSERT_TRUE(platform::TextFile::writeLines(TestEnvironment::configFolder() + QStringLiteral("/LANGz.lng"),
                                               {QStringLiteral("English")}));
    ProgressLucid bar;
    bLANG::setProgressBar(&bar);
    const bLANG::LanguageState state = bLANG::CaricaLingua();
    bLANG::setProgressBar(nullptr);
    EXPECT_EQ(state.LINGUA_CORRENTE, 2);
    EXPECT_EQ(bVAR::Attenzione, QStringLiteral("Attention"));
    const double size = QFileInfo(QCoreApplication::applicationDirPath() + QStringLiteral("/LANG_Postmire.lng")).size();
    EXPECT_EQ(bar.maximum(), size);
    EXPECT_EQ(bar.value(), size);

    bVAR::Attenzione = QStringLiteral("changed");
    EXPECT_EQ(bLANG::CaricaLingua().LINGUA_CORRENTE, 2);
    EXPECT_EQ(bVAR::Attenzione, QStringLiteral("changed"));
    bVAR::restoreBuiltIn();
}
