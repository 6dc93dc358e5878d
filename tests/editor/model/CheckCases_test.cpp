/*
 * Runs CheckText on the original and current text of each shared case and requires the reported
 * kind names to equal the case's list exactly.
 */
#include "CheckCases.h"
#include "TextChecks.h"

#include <gtest/gtest.h>

namespace {

using check_cases::CheckCase;

class CheckCasesTest : public ::testing::TestWithParam<CheckCase> {};

TEST_P(CheckCasesTest, ReportsExactlyTheExpectedKinds) {
    const CheckCase& c = GetParam();
    EXPECT_EQ(CheckKindNames(CheckText(c.original, c.current, SixByteKey)), c.kinds);
}

INSTANTIATE_TEST_SUITE_P(Cases, CheckCasesTest, ::testing::ValuesIn(check_cases::AllCases()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
