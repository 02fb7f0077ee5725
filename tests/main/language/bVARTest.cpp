/*
 * Tests the table of named bVAR strings: its names, assignment through bVAR.Name keys, lookup by
 * name or key, and restoring the built-in texts. The strings are global, so each test restores
 * them before and after.
 */
#include "main/language/bVAR.h"

#include <QSet>

#include <gtest/gtest.h>

namespace {

class bVARTest : public ::testing::Test
{
protected:
    void SetUp() override { bVAR::restoreBuiltIn(); }
    void TearDown() override { bVAR::restoreBuiltIn(); }
};

} // namespace

TEST_F(bVARTest, HoldsEveryNameOnce)
{
    const QStringList& names = bVAR::names();
    // 241 names, none repeated.
    EXPECT_EQ(names.size(), 241);
    EXPECT_EQ(QSet<QString>(names.begin(), names.end()).size(), names.size());
    // Names keep their historical spelling.
    EXPECT_TRUE(names.contains(QStringLiteral("ImportAppInsesistente")));
    EXPECT_TRUE(names.contains(QStringLiteral("SmsHisColTestroSMS")));
    EXPECT_TRUE(names.contains(QStringLiteral("xxxOra3D")));
}

TEST_F(bVARTest, KeyFillsTheNamedString)
{
    EXPECT_TRUE(bVAR::assign(QStringLiteral("bVAR.Attenzione"), QStringLiteral("Warning")));
    EXPECT_EQ(bVAR::Attenzione, QStringLiteral("Warning"));
    EXPECT_EQ(*bVAR::byName(QStringLiteral("Attenzione")), QStringLiteral("Warning"));
    // byKey gives the address of the string itself, so writing through it changes the global.
    EXPECT_EQ(bVAR::byKey(QStringLiteral("bVAR.xxxCampo9")), &bVAR::xxxCampo9);
}

TEST_F(bVARTest, OtherKeysChangeNothing)
{
    const QString before = bVAR::Attenzione;
    // Matching is exact, so all of these are refused: a changed case, a missing prefix, dot or
    // name, a trailing space, an unknown name and another section.
    for (const char* key : {"bVAR.attenzione", "BVAR.Attenzione", "Attenzione", "bVAR.", "bVAR", "bVARAttenzione",
                            ".Attenzione", "bVAR.Attenzione ", "bVAR.NonEsiste", "frmMain.Caption"}) {
        EXPECT_FALSE(bVAR::assign(QString::fromLatin1(key), QStringLiteral("x"))) << key;
    }
    EXPECT_EQ(bVAR::Attenzione, before);
}

TEST_F(bVARTest, RestoreGivesTheBuiltInTextsBack)
{
    bVAR::assign(QStringLiteral("bVAR.xxxEmail"), QStringLiteral("Mail"));
    bVAR::restoreBuiltIn();
    EXPECT_EQ(bVAR::xxxEmail, bVAR::builtIn(QStringLiteral("xxxEmail")));
    // An unknown name has an empty built-in text.
    EXPECT_TRUE(bVAR::builtIn(QStringLiteral("NonEsiste")).isEmpty());
}
