/*
 * Builds pairs of original and current text, each with the kinds of finding a check is expected to
 * report. Most builders write their cases out directly, while PrintfCases converts a compact table
 * of conversions. AllCases joins the groups into one list for callers that want everything.
 * Functions and constants are inline, so several source files can include this header.
 */
#pragma once

// One table of text-check cases, read by the model's tests and by lwtext's:
// both must give each case the same verdict. Every case fits a six-byte-key
// data file, so lwtext reads the same texts back.

#include <QString>
#include <QStringList>

#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

namespace check_cases {

struct CheckCase {
    // A std::string, not a pointer, because PrintfCases puts its names together at run time.
    std::string name;
    QString original;
    QString current;
    QStringList kinds;  // expected, in report order
};

inline void PrintTo(const CheckCase& c, std::ostream* os) {
    *os << c.name;
}

// Builds a text from single UTF-16 units, for control characters that are awkward in a literal. In
// "\x1Bab" the escape would also swallow the letters a and b as hex digits, while Units({0x1B,
// 'a', 'b'}) keeps three units.
inline QString Units(std::initializer_list<char16_t> units) {
    QString text;
    for (const char16_t u : units) {
        text.append(QChar(u));
    }
    return text;
}

// One-element lists, so a case expecting a single kind can name it directly.
inline const QStringList kPlaceholders{"placeholders"};
inline const QStringList kControl{"control"};
inline const QStringList kBreakForm{"break-form"};

// Faults found by trying the editor as a new user would.
inline std::vector<CheckCase> ReportedCases() {
    // "10%up" passes because its original has no conversion, so the "%u" in it is taken as text.
    // In the line break case both texts have two breaks, so only the form of the second one is
    // reported, not the number.
    return {
        {"drops_ld", "%ld gold", "gold", kPlaceholders},
        {"drops_star_width", "Score:%*d", "Score:", kPlaceholders},
        {"drops_positional", "%1$s gave %2$s", "%1$s gave", kPlaceholders},
        {"drops_wide_string", "Hi %S", "Hi", kPlaceholders},
        {"drops_I64d", "%I64d G", "G", kPlaceholders},
        {"drops_control_01", Units({0x01, 'R', 'e', 'd'}), "Red", kControl},
        {"drops_control_02", Units({'R', 'e', 'd', 0x02, '!'}), "Red!", kControl},
        {"percent_up_without_conversion", "Attack up", "Attack 10%up", {}},
        {"crlf_turned_lf_in_middle", "a\r\nb\r\nc", "x\r\ny\nz", kBreakForm},
    };
}

// A printf conversion in the original and the translation, and whether the
// translation passes.
struct PrintfPair {
    // Plain pointers allow the table to be constexpr, which QString members would not.
    const char* name;
    const char* original;
    const char* translation;
    bool passes;
};

// Conversions are compared by argument, length and letter. "%s %d" and "%2$d %1$s" agree, since
// argument 1 is a string and argument 2 a number in both. Using "%1$s" twice passes, but replacing
// "%2$s" with it fails because argument 2 is lost. A star must stay, as it takes an argument of
// its own. Once the original has a conversion, the "%u" in "10%up" counts as an extra one.
inline constexpr PrintfPair kPrintfPairs[] = {
    // The same type with other flags, width or precision is fine.
    {"width_may_differ", "%5d", "%d", true},
    {"all_flags", "%-+ #0'12.5Lf", "%Lf", true},
    {"precision_may_differ", "%.2f", "%10.4f", true},
    {"empty_precision", "%.f", "%f", true},
    {"every_letter", "%d%i%o%u%x%X%e%E%f%F%g%G%a%A%c%C%s%S%p%n",
     "%d%i%o%u%x%X%e%E%f%F%g%G%a%A%c%C%s%S%p%n", true},
    {"every_length", "%hhd%hd%ld%lld%Lf%qd%jd%zu%td%Id%I32d%I64d%ws",
     "%hhd%hd%ld%lld%Lf%qd%jd%zu%td%Id%I32d%I64d%ws", true},
    {"star_width_kept", "%*d", "%-*d", true},
    {"star_precision_kept", "%.*s", "%5.*s", true},
    {"positional_reordered", "%1$s hits %2$d", "%2$d hit by %1$s", true},
    {"positional_star", "%1$*2$d", "%1$-*2$d", true},
    {"sequence_told_by_number", "%s %d", "%2$d %1$s", true},
    {"positional_used_twice", "%1$s", "%1$s %1$s", true},
    // A different type, order or count fails.
    {"length_lost", "%ld", "%d", false},
    {"length_changed", "%I64d", "%lld", false},
    {"letter_changed", "%d", "%i", false},
    {"wide_lost", "%S", "%s", false},
    {"unnumbered_swapped", "%s has %d", "%d: %s", false},
    {"star_width_lost", "%*d", "%d", false},
    {"star_precision_lost", "%.*f", "%.2f", false},
    {"positional_types_swapped", "%1$s %2$d", "%1$d %2$s", false},
    {"positional_dropped", "%1$s %2$s", "%1$s %1$s", false},
    {"extra_conversion", "%d", "%d %d", false},
    {"new_percent_u_under_a_format", "%d", "%d 10%up", false},
    {"doubled_length", "%hhd", "%hd", false},
};

inline std::vector<CheckCase> PrintfCases() {
    std::vector<CheckCase> cases;
    for (const PrintfPair& p : kPrintfPairs) {
        // The prefix keeps these names apart from the other groups. A passing pair expects an
        // empty list, and a failing one expects only the placeholders kind.
        cases.push_back({std::string("printf_") + p.name, QString::fromLatin1(p.original),
                         QString::fromLatin1(p.translation),
                         p.passes ? QStringList() : kPlaceholders});
    }
    return cases;
}

// Japanese text around placeholders, and the literal percent.
inline std::vector<CheckCase> TextAroundCases() {
    // "%%" is read first, as a literal percent. So "%%%d" holds one conversion, the same as
    // "%d%%", while "%%d" holds none and its translation "%d" is not held against it. A full-width
    // percent sign or a lone one at the end is text too.
    return {
        {"japanese_kept", "%s got %d %s", QString::fromUtf8("%sは%d個の%sを手に入れた"), {}},
        {"japanese_positional",
         "%1$s deals %2$d to %3$s",
         QString::fromUtf8("%3$sに%1$sが%2$dのダメージ"),
         {}},
        {"japanese_length_lost", QString::fromUtf8("所持金：%ld G"),
         QString::fromUtf8("所持金：%d G"), kPlaceholders},
        {"japanese_fullwidth_percent_is_text",
         QString::fromUtf8("%d％アップ"),
         QString::fromUtf8("%d％増加"),
         {}},
        {"japanese_brace_and_printf",
         QString::fromUtf8("{name}は%dを得た"),
         QString::fromUtf8("{name}が%dを"),
         {}},
        {"double_percent_is_text", "50%%", "50", {}},
        {"double_percent_beside_conversion", "%d%%", "%d %", {}},
        {"double_percent_kept_conversion_lost", "%d%%", "%%", kPlaceholders},
        {"percent_then_letter_is_text", "%%d", "%d", {}},
        {"three_percent", "%%%d", "%d%%", {}},
        {"lone_percent_at_end", "100%", "100 %", {}},
    };
}

inline std::vector<CheckCase> ControlCases() {
    // What counts is how often each control character occurs, not where. Moving 0x1B passes, but
    // doubling 0x01 or turning it into 0x02 fails. DEL and the range 0x80 to 0x9F are included;
    // tab and the no-break space 0xA0 are not.
    return {
        {"control_moved", Units({0x1B, 'a', 'b'}), Units({'a', 0x1B, 'b'}), {}},
        {"control_doubled", Units({0x01, 'a'}), Units({0x01, 0x01, 'a'}), kControl},
        {"control_swapped", Units({0x01, 'a'}), Units({0x02, 'a'}), kControl},
        // (U+0000 ends a text in a data file, so it never reaches a check.)
        {"control_bel_lost", Units({'a', 0x07, 'b'}), "ab", kControl},
        {"control_vt_ff", Units({'a', 0x0B, 0x0C}), Units({'b', 0x0C, 0x0B}), {}},
        {"control_del_lost", Units({'a', 0x7F}), "a", kControl},
        {"control_c1_lost", Units({0x85, 'a', 0x9F}), Units({0x85, 'a'}), kControl},
        {"control_added", "a", Units({'a', 0x08}), kControl},
        {"tab_is_no_control", "a\tb", "ab", {}},
        {"no_break_space_is_no_control", Units({'a', 0xA0, 'b'}), "ab", {}},
    };
}

inline std::vector<CheckCase> BreakFormCases() {
    // An original whose breaks are all CRLF or all LF sets the form the translation must keep; a
    // mixed one, or one with a lone CR, sets none. A lone CR still counts as a break, so "x\ry"
    // for "a\r\nb" has the right number but the wrong form. The last case has one break instead of
    // two, and that one is LF, so both kinds are expected, the number first.
    return {
        {"crlf_rule_kept", "a\r\nb", "x\r\ny", {}},
        {"crlf_rule_lf", "a\r\nb", "x\ny", kBreakForm},
        {"crlf_rule_lone_cr", "a\r\nb", "x\ry", kBreakForm},
        {"lf_rule_crlf", "a\nb", "x\r\ny", kBreakForm},
        {"lf_rule_lone_cr", "a\nb", "x\ry", kBreakForm},
        {"lf_rule_kept", "a\nb\nc", "x\ny\nz", {}},
        {"mixed_original_sets_no_rule", "a\r\nb\nc", "x\ny\r\nz", {}},
        {"lone_cr_original_sets_no_rule", "a\rb", "x\ny", {}},
        {"no_break_original_sets_no_form", "ab", "a\r\nb", {"line-breaks"}},
        {"crlf_rule_fewer_breaks", "a\r\nb\r\nc", "x\r\nyz", {"line-breaks"}},
        {"crlf_rule_fewer_and_lf", "a\r\nb\r\nc", "x\nyz", {"line-breaks", "break-form"}},
    };
}

inline std::vector<CheckCase> AllCases() {
    std::vector<CheckCase> all;
    for (const auto& part :
         {ReportedCases(), PrintfCases(), TextAroundCases(), ControlCases(), BreakFormCases()}) {
        // Elements of an initializer list are const, so the cases are copied. The groups keep the
        // order in which they are listed above.
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

}  // namespace check_cases
