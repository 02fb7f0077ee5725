/*
 * Table tests for the parser of the SMS gateway's answers, with one table for credit queries and
 * one for send requests. Each case feeds a raw answer body to SmsGatewayAnswer and compares the
 * outcome and figures, while a Malformed answer only needs a non-empty error. Answers are
 * key=value pairs joined by '&'. The cases pin down how the parser treats a missing status,
 * blanks, letter case, repeated keys and numbers too large for their field.
 */
#include "main/sms/SmsGatewayAnswer.h"

#include "tests/support/CaseName.h"

#include <gtest/gtest.h>

#include <string>

using Credit = SmsGatewayAnswer::Credit;
using Send = SmsGatewayAnswer::Send;

namespace {

// Expected figures for one credit answer; basic and classic are the counts read from basic_sms and
// classic_sms.
struct CreditCase
{
    const char* name;
    const char* body;
    Credit::Outcome outcome;
    double credit;
    qint64 basic;
    qint64 classic;
};

class CreditAnswer : public ::testing::TestWithParam<CreditCase>
{
};

// Expected result of one send answer; hasRemaining tells whether a usable remaining_sms figure was
// read.
struct SendCase
{
    const char* name;
    const char* body;
    Send::Outcome outcome;
    bool hasRemaining;
    double remaining;
    int code;
    const char* message;
};

class SendAnswer : public ::testing::TestWithParam<SendCase>
{
};

// Figures of more digits than a double holds.
const std::string hugeRemaining = "status=success&remaining_sms=" + std::string(400, '9');
// As a code, the same oversized figure leaves code at 0, while the answer still counts as a
// refusal.
const std::string hugeCode = "status=failed&code=-" + std::string(400, '9');

} // namespace

TEST_P(CreditAnswer, ReadsStatusAndFigures)
{
    const CreditCase& c = GetParam();
    const Credit r = SmsGatewayAnswer::credit(QByteArray(c.body));
    EXPECT_EQ(r.outcome, c.outcome) << r.error.toStdString();
    // The figures of a malformed answer are not compared; only its error text is required.
    if (c.outcome == Credit::Outcome::Malformed) {
        EXPECT_FALSE(r.error.isEmpty());
        return;
    }
    EXPECT_DOUBLE_EQ(r.credit, c.credit);
    EXPECT_EQ(r.basic, c.basic);
    EXPECT_EQ(r.classic, c.classic);
}

// Status may come anywhere, and only an exact lower-case "success" is Ok. In a refusal, figures
// before the status are kept (credit 7) and those after it are not (basic 0). An empty pair, a
// missing status, a non-number or a comma decimal makes the answer Malformed. Counts must fit in
// 64 bits: -9.3e18 lies below the smallest qint64 (about -9.22e18), while 4000000000 fits.
INSTANTIATE_TEST_SUITE_P(
    Cases, CreditAnswer,
    ::testing::Values(
        CreditCase{"success", "status=success&credit_left=12.5&classic_sms=150&basic_sms=200", Credit::Outcome::Ok,
                   12.5, 200, 150},
        CreditCase{"status_last", "credit_left=3&basic_sms=4&classic_sms=5&status=success", Credit::Outcome::Ok, 3, 4,
                   5},
        CreditCase{"trailing_line_break", "status=success&credit_left=1.25\r\n", Credit::Outcome::Ok, 1.25, 0, 0},
        CreditCase{"refused_keeps_figures_before", "credit_left=7&status=failed&basic_sms=9", Credit::Outcome::Refused,
                   7, 0, 0},
        CreditCase{"refusal_is_case_exact", "status=Success&credit_left=7", Credit::Outcome::Refused, 0, 0, 0},
        CreditCase{"unknown_keys_ignored", "status=success&foo=bar&credit_left=0.5", Credit::Outcome::Ok, 0.5, 0, 0},
        CreditCase{"comma_is_no_decimal_point", "status=success&credit_left=12,5", Credit::Outcome::Malformed, 0, 0, 0},
        CreditCase{"one_word", "error", Credit::Outcome::Malformed, 0, 0, 0},
        CreditCase{"empty", "", Credit::Outcome::Malformed, 0, 0, 0},
        CreditCase{"blank_only", " \r\n", Credit::Outcome::Malformed, 0, 0, 0},
        CreditCase{"double_ampersand", "status=success&&credit_left=1", Credit::Outcome::Malformed, 0, 0, 0},
        CreditCase{"no_status", "credit_left=1&basic_sms=2", Credit::Outcome::Malformed, 0, 0, 0},
        CreditCase{"error_page", "<html><body>Bad gateway</body></html>", Credit::Outcome::Malformed, 0, 0, 0},
        CreditCase{"figure_not_a_number", "status=success&basic_sms=many", Credit::Outcome::Malformed, 0, 0, 0},
        CreditCase{"credit_past_a_double", "status=success&credit_left=1e999", Credit::Outcome::Malformed, 0, 0, 0},
        CreditCase{"count_past_64_bits", "status=success&basic_sms=1e300", Credit::Outcome::Malformed, 0, 0, 0},
        CreditCase{"negative_count_past_64_bits", "status=success&classic_sms=-9.3e18", Credit::Outcome::Malformed, 0,
                   0, 0},
        CreditCase{"large_count_in_range", "status=success&classic_sms=4000000000", Credit::Outcome::Ok, 0, 0,
                   4000000000}),
    testsupport::CaseName());

TEST_P(SendAnswer, ReadsOutcomeRemainingAndError)
{
    const SendCase& c = GetParam();
    const Send r = SmsGatewayAnswer::send(QByteArray(c.body));
    EXPECT_EQ(r.outcome, c.outcome) << r.error.toStdString();
    if (c.outcome == Send::Outcome::Malformed) {
        EXPECT_FALSE(r.error.isEmpty());
        return;
    }
    EXPECT_EQ(r.hasRemaining, c.hasRemaining);
    EXPECT_DOUBLE_EQ(r.remaining, c.remaining);
    EXPECT_EQ(r.code, c.code);
    EXPECT_EQ(r.message, QString::fromUtf8(c.message));
}

// Send answers are read more loosely than credit answers. "Success " with a capital and a trailing
// blank still counts as sent, and remaining_sms keeps its leading number (12.5abc gives 12.5). A
// remaining figure that is not a number or overflows is just left out. Codes are rounded and the
// last pair wins, so code=1&code=25.6 gives 26. An empty pair, a trailing '&' or a missing status
// makes the answer Malformed.
INSTANTIATE_TEST_SUITE_P(
    Cases, SendAnswer,
    ::testing::Values(
        SendCase{"success", "status=success&remaining_sms=41", Send::Outcome::Sent, true, 41, 0, ""},
        SendCase{"none_left", "status=success&remaining_sms=0", Send::Outcome::Sent, true, 0, 0, ""},
        SendCase{"capital_and_blank", "status=Success &remaining_sms=3", Send::Outcome::Sent, true, 3, 0, ""},
        SendCase{"no_remaining_pair", "status=success", Send::Outcome::Sent, false, 0, 0, ""},
        SendCase{"remaining_leading_number", "status=success&remaining_sms=12.5abc", Send::Outcome::Sent, true, 12.5, 0,
                 ""},
        SendCase{"remaining_not_a_number", "status=success&remaining_sms=abc", Send::Outcome::Sent, false, 0, 0, ""},
        SendCase{"remaining_past_a_double", hugeRemaining.c_str(), Send::Outcome::Sent, false, 0, 0, ""},
        SendCase{"code_past_a_double", hugeCode.c_str(), Send::Outcome::Refused, false, 0, 0, ""},
        SendCase{"refused", "status=failed&code=11&message=Invalid+recipient", Send::Outcome::Refused, false, 0, 11,
                 "Invalid recipient"},
        SendCase{"later_pair_wins", "status=failed&code=1&code=25.6", Send::Outcome::Refused, false, 0, 26, ""},
        SendCase{"empty", "", Send::Outcome::Malformed, false, 0, 0, ""},
        SendCase{"pair_without_equals", "status=success&oops", Send::Outcome::Malformed, false, 0, 0, ""},
        SendCase{"no_status", "remaining_sms=4", Send::Outcome::Malformed, false, 0, 0, ""},
        SendCase{"trailing_ampersand", "status=success&", Send::Outcome::Malformed, false, 0, 0, ""}),
    testsupport::CaseName());
