/*
 * Checks how bFunctions derives system facts from raw inputs. A Windows version record maps to an
 * OS name, a kernel version string splits into version and build, a host name is cleaned into a PC
 * name, and an architecture name gives the bitness. The final test only checks that the live
 * getters give usable texts on the machine running the tests.
 */
#include "common/bFunctions.h"

#include "tests/support/CaseName.h"

#include <QSysInfo>

#include <gtest/gtest.h>

namespace {

// A platform id with major and minor version numbers, and the OS name that OsNameFromVersionRecord
// must return for them.
struct VersionCase
{
    const char* name;
    quint32 platformId;
    quint32 major;
    quint32 minor;
    const char* osName;
};

class WindowsNames : public ::testing::TestWithParam<VersionCase>
{
};

TEST_P(WindowsNames, NameTable)
{
    const VersionCase& c = GetParam();
    EXPECT_EQ(bFunctions::OsNameFromVersionRecord(c.platformId, c.major, c.minor), QString::fromUtf8(c.osName));
}

// Platform 1 names minors 0, 10 and 90, and platform 2 names majors 4, 5 and 6. Any other minor in
// a known family gets that family's "or other" text, major 10 gets the "no know..." text, and
// platform 3 gets an empty string.
INSTANTIATE_TEST_SUITE_P(
    Cases, WindowsNames,
    ::testing::Values(
        VersionCase{"pre95", 0, 3, 1, "Pre-Windows 95"}, VersionCase{"win95", 1, 4, 0, "Windows 95"},
        VersionCase{"win98", 1, 4, 10, "Windows 98"}, VersionCase{"winMe", 1, 4, 90, "Windows ME"},
        VersionCase{"win9xOther", 1, 4, 3, "Windows 95/98/ME or other"}, VersionCase{"nt4", 2, 4, 0, "Windows NT"},
        VersionCase{"win2000", 2, 5, 0, "Windows 2000"}, VersionCase{"xp", 2, 5, 1, "Windows XP"},
        VersionCase{"server2003", 2, 5, 2, "Windows 2000/XP or other"}, VersionCase{"vista", 2, 6, 0, "Windows Vista"},
        VersionCase{"seven", 2, 6, 1, "Windows Seven"}, VersionCase{"eight", 2, 6, 2, "Windows Vista/Seven or other"},
        VersionCase{"eightOne", 2, 6, 3, "Windows Vista/Seven or other"},
        VersionCase{"ten", 2, 10, 0, "Windows NT version no know..."}, VersionCase{"otherPlatform", 3, 6, 1, ""}),
    testsupport::CaseName());

// The version is the first two dot parts. The build is the third part, cut at the dash, so
// "6.1.0-13-amd64" gives "6.1" and "0". With fewer than three parts the build is "0000", and an
// empty string gives version "0.0".
TEST(SystemFacts, KernelVersionShaping)
{
    EXPECT_EQ(bFunctions::OsVersionFromKernel(QStringLiteral("6.1.0-13-amd64")), QStringLiteral("6.1"));
    EXPECT_EQ(bFunctions::OsBuildFromKernel(QStringLiteral("6.1.0-13-amd64")), QStringLiteral("0"));
    EXPECT_EQ(bFunctions::OsVersionFromKernel(QStringLiteral("5.15.146.1-microsoft")), QStringLiteral("5.15"));
    EXPECT_EQ(bFunctions::OsBuildFromKernel(QStringLiteral("5.15.146.1-microsoft")), QStringLiteral("146"));
    EXPECT_EQ(bFunctions::OsVersionFromKernel(QStringLiteral("10.0")), QStringLiteral("10.0"));
    EXPECT_EQ(bFunctions::OsBuildFromKernel(QStringLiteral("10.0")), QStringLiteral("0000"));
    EXPECT_EQ(bFunctions::OsVersionFromKernel(QString()), QStringLiteral("0.0"));
    EXPECT_EQ(bFunctions::OsBuildFromKernel(QStringLiteral("unknown")), QStringLiteral("0000"));
}

// The name is lower-cased with '#' removed. If nothing or only blanks remain the result is
// "PcNoName", otherwise the blanks are kept.
TEST(SystemFacts, ComputerName)
{
    EXPECT_EQ(bFunctions::NamePCFrom(QStringLiteral("OFFICE-PC")), QStringLiteral("office-pc"));
    EXPECT_EQ(bFunctions::NamePCFrom(QStringLiteral("   ")), QStringLiteral("PcNoName"));
    EXPECT_EQ(bFunctions::NamePCFrom(QString()), QStringLiteral("PcNoName"));
    EXPECT_EQ(bFunctions::NamePCFrom(QStringLiteral("##")), QStringLiteral("PcNoName"));
    EXPECT_EQ(bFunctions::NamePCFrom(QStringLiteral("PC#1")), QStringLiteral("pc1"));
    // Not trimmed when something is left.
    EXPECT_EQ(bFunctions::NamePCFrom(QStringLiteral(" Host ")), QStringLiteral(" host "));
}

// Names containing 64, and s390x, count as 64-bit, while i386 and arm do not. GetOsBit must agree
// with Is64bit.
TEST(SystemFacts, Bitness)
{
    EXPECT_TRUE(bFunctions::IsArchitecture64(QStringLiteral("x86_64")));
    EXPECT_TRUE(bFunctions::IsArchitecture64(QStringLiteral("arm64")));
    EXPECT_TRUE(bFunctions::IsArchitecture64(QStringLiteral("s390x")));
    EXPECT_FALSE(bFunctions::IsArchitecture64(QStringLiteral("i386")));
    EXPECT_FALSE(bFunctions::IsArchitecture64(QStringLiteral("arm")));
    EXPECT_EQ(bFunctions::GetOsBit(), bFunctions::Is64bit() ? 64 : 32);
}

TEST(SystemFacts, ThisMachineGivesUsableTexts)
{
    EXPECT_FALSE(bFunctions::GetOsName().isEmpty());
    EXPECT_NE(bFunctions::GetOsVersion(), QStringLiteral("0.0"));
    EXPECT_FALSE(bFunctions::GetOsBuild().isEmpty());
    const QString pc = bFunctions::GetNamePC();
    EXPECT_FALSE(pc.isEmpty());
    EXPECT_EQ(pc, pc.toLower());
    // A 64-bit process can only run on a 64-bit system, so only this direction is asserted.
    if (QSysInfo::WordSize == 64) {
        EXPECT_TRUE(bFunctions::Is64bit());
    }
}

} // namespace
