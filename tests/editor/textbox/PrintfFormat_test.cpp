/*
 * Checks the reader of printf conversions in three ways: the conversions it finds in a text, the
 * length of one at a given position, and the numbered arguments a text takes.
 */
#include "PrintfFormat.h"

#include <gtest/gtest.h>

namespace {

// Copies each view into a string of its own, so that the result can be compared with a
// QStringList.
QStringList Listed(const QString& text) {
    QStringList listed;
    for (const QStringView conversion : PrintfConversions(text)) {
        listed.append(conversion.toString());
    }
    return listed;
}

// Each text and the conversions the reader finds in it, whole.
TEST(PrintfFormat, ReadsTheWholeGrammarAndNothingElse) {
    const struct {
        QString text;
        QStringList conversions;
    } cases[] = {
        {"%-+ #0'12.5Lf", {"%-+ #0'12.5Lf"}},
        {"%1$*2$.*3$lld!", {"%1$*2$.*3$lld"}},
        {"%*.*d", {"%*.*d"}},
        {"%hhn%I64u%I32d%Ix%wc%qd%jd%zu%td",
         {"%hhn", "%I64u", "%I32d", "%Ix", "%wc", "%qd", "%jd", "%zu", "%td"}},
        {"%10$s", {"%10$s"}},
        {"%.f", {"%.f"}},
        {QString::fromUtf8("残り%d回"), {"%d"}},
        // "%%" is a percent; what follows it is text.
        {"%%d %%%s", {"%s"}},
        // No conversion: the '%' is text and reading goes on after it.
        {"%y %5 % %1$ %0$d %*5d %.5 %lk %hhhd %I6d %- %", {}},
        {"%k%d", {"%d"}},
        {QString::fromUtf8("%％d"), {}},
        {"% d", {"% d"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Listed(c.text), c.conversions) << c.text.toStdString();
    }
}

TEST(PrintfFormat, ConversionLengthAtAPosition) {
    // The conversion fills positions 1 to 5 and the two percent signs are 6 and 7. Position 99 is
    // past the end and has to give 0 as well.
    const QString text = "a%-5ld%%";
    EXPECT_EQ(PrintfConversionLength(text, 1), 5);
    EXPECT_EQ(PrintfConversionLength(text, 0), 0);  // no '%'
    EXPECT_EQ(PrintfConversionLength(text, 6), 0);  // "%%"
    EXPECT_EQ(PrintfConversionLength(text, 7), 0);  // '%' at the end
    EXPECT_EQ(PrintfConversionLength(text, 99), 0);
}

TEST(PrintfFormat, NumbersTheArgumentsAsTheLibraryReadsThem) {
    // A star takes an argument of its own before the value it formats, so "%*.*d" takes three. The
    // list is ordered by argument number, not by place in the text, and an argument used twice is
    // listed once.
    const struct {
        QString text;
        QList<PrintfArgument> arguments;
    } cases[] = {
        {"%*.*d", {{1, "*"}, {2, "*"}, {3, "d"}}},
        {"%2$s %1$ld", {{1, "ld"}, {2, "s"}}},
        {"%1$*2$d", {{1, "d"}, {2, "*"}}},
        {"%s %s", {{1, "s"}, {2, "s"}}},
        {"%1$s %1$s", {{1, "s"}}},
        {"%I64d %hhu", {{1, "I64d"}, {2, "hhu"}}},
        {"%%", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PrintfArguments(c.text), c.arguments) << c.text.toStdString();
    }
}

}  // namespace
