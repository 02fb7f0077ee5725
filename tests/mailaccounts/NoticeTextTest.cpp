#include "mailaccounts/NoticeText.h"
#include "tests/support/CaseName.h"

#include <gtest/gtest.h>

namespace {

struct OwnPartCase
{
    const char* name;
    const char* returned; // what follows the notice's own words
    bool cut;             // taken for the returned original's headers
};

class OwnPart : public ::testing::TestWithParam<OwnPartCase>
{
};

} // namespace

// A returned original starts at three header lines or more in a row, two of
// them of the kinds only a mail header has.
TEST_P(OwnPart, EndsAtTheReturnedHeaders)
{
    const QString own = QStringLiteral("Your message could not be delivered.\n\n<gone@example.org>: User unknown");
    const QString text = own + QStringLiteral("\n") + QString::fromUtf8(GetParam().returned);
    EXPECT_EQ(NoticeText::ownPart(text), GetParam().cut ? own : text);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OwnPart,
    ::testing::Values(
        OwnPartCase{"received_from_subject", "Received: by mx\nFrom: a@example.com\nSubject: Hi\n\nbody\n", true},
        OwnPartCase{"lower_case_and_blank_before_colon", "return-path : <a@x.it>\nDATE: Mon\nto: b@x.it\n", true},
        OwnPartCase{"folded_lines_between", "From: a@x.it\n  (folded)\nMessage-ID: <1@x>\n\tmore\nCc: c@x.it\n", true},
        OwnPartCase{"families", "X-Mailer: m\nARC-Seal: s\nThread-Index: t\nFrom: a@x.it\nDate: Mon\n", true},
        OwnPartCase{"only_one_strong", "From: a@x.it\nTo: b@x.it\nCc: c@x.it\nContent-Type: text/plain\n", false},
        OwnPartCase{"only_two_headers", "From: a@x.it\nSubject: Hi\n\nFrom: b@x.it\n", false},
        OwnPartCase{"family_names_of_wrong_characters", "ARC-Seal1: s\nThread-In-dex: t\nFrom: a\nDate: b\n", false},
        OwnPartCase{"unknown_name_breaks_the_block", "From: a@x.it\nFoo: x\nDate: Mon\nSubject: s\n", false},
        OwnPartCase{"name_then_text", "From a@x.it\nDate Mon\nSubject s\n", false},
        OwnPartCase{"indented_headers", " From: a@x.it\n Date: Mon\n Subject: s\n", false}),
    testsupport::CaseName());
