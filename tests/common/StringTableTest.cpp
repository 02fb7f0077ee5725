// A program's message strings reached by name and by language-file key.
#include "common/StringTable.h"

#include <gtest/gtest.h>

namespace {

// The table holds pointers to these two QString members and writes through them. The members are
// declared before table, so they are built first and destroyed after it.
class StringTableTest : public ::testing::Test
{
protected:
    QString warning = QStringLiteral("Attenzione");
    QString cancel = QStringLiteral("Annulla");
    // Section "bVAR" prefixes every key. Each entry gives a name, the address of the string it
    // controls, and its built-in text.
    StringTable table{QStringLiteral("bVAR"),
                      {{QStringLiteral("Attenzione"), &warning, QStringLiteral("Attenzione")},
                       {QStringLiteral("Annulla"), &cancel, QStringLiteral("Annulla")}}};
};

} // namespace

// A key is the section, a dot and a name. assign changes only the string that the key reaches, and
// restoreBuiltIn puts the built-in text back into it.
TEST_F(StringTableTest, KeysOfItsSectionReachTheStrings)
{
    EXPECT_EQ(table.names(), QStringList({QStringLiteral("Attenzione"), QStringLiteral("Annulla")}));
    EXPECT_EQ(table.byName(QStringLiteral("Annulla")), &cancel);
    EXPECT_EQ(table.byKey(QStringLiteral("bVAR.Attenzione")), &warning);
    EXPECT_TRUE(table.assign(QStringLiteral("bVAR.Attenzione"), QStringLiteral("Warning")));
    EXPECT_EQ(warning, QStringLiteral("Warning"));
    EXPECT_EQ(cancel, QStringLiteral("Annulla"));
    // The built-in text stays known, and comes back.
    EXPECT_EQ(table.builtIn(QStringLiteral("Attenzione")), QStringLiteral("Attenzione"));
    table.restoreBuiltIn();
    EXPECT_EQ(warning, QStringLiteral("Attenzione"));
}

// Keys must match exactly: case counts, nothing is trimmed, and no extra prefix or missing part is
// accepted. A key that fails to match changes no string.
TEST_F(StringTableTest, OtherKeysChangeNothing)
{
    for (const char* key : {"Attenzione", "bVAR.", "bVAR", ".Attenzione", "bVARAttenzione", "bVARX.Attenzione",
                            "BVAR.Attenzione", "bVAR.attenzione", "bVAR.Attenzione ", "frmMain.bVAR.Attenzione"}) {
        EXPECT_EQ(table.byKey(QString::fromUtf8(key)), nullptr) << key;
        EXPECT_FALSE(table.assign(QString::fromUtf8(key), QStringLiteral("x"))) << key;
    }
    EXPECT_EQ(warning, QStringLiteral("Attenzione"));
    EXPECT_EQ(table.byName(QStringLiteral("Nothing")), nullptr);
    EXPECT_TRUE(table.builtIn(QStringLiteral("Nothing")).isEmpty());
}
