/*
 * Counts, compares and chooses line breaks, with CR directly followed by LF taken as one break
 * throughout. CountBreakForms is the base for both MostCommonBreak, which sums its counts over a
 * table, and BreakFormsMatch, which compares two texts by them. TypedBreak relies on an empty
 * string meaning "no break" to move on to its next candidate.
 */
#include "LineBreakForms.h"

namespace {

constexpr char16_t kCr = u'\r';
constexpr char16_t kLf = u'\n';

// Calls `take` with each break of `text`: where it starts and how long it is.
template <typename Take>
void ForEachBreak(QStringView text, Take take) {
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = text[i].unicode();
        if (u == kLf) {
            take(i, 1);
        } else if (u == kCr) {
            const bool crLf = i + 1 < n && text[i + 1] == kLf;
            take(i, crLf ? 2 : 1);
            // Steps over the LF of a pair, or it would count again as a lone LF: "a\r\n\nb" gives
            // a break of 2 at 1 and one of 1 at 3.
            i += crLf ? 1 : 0;
        }
    }
}

}  // namespace

BreakCounts CountBreakForms(QStringView text) {
    BreakCounts counts;
    ForEachBreak(text, [&](qsizetype at, qsizetype length) {
        if (length == 2) {
            ++counts.crLf;
        } else if (text[at] == kLf) {
            ++counts.lf;
        } else {
            ++counts.cr;
        }
    });
    return counts;
}

QString FirstBreak(QStringView text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == kLf) {
            return QStringLiteral("\n");
        }
        if (text[i] == kCr) {
            return i + 1 < text.size() && text[i + 1] == kLf ? QStringLiteral("\r\n")
                                                             : QStringLiteral("\r");
        }
    }
    return {};
}

QString MostCommonBreak(const TextTable& table) {
    qint64 crLf = 0;
    qint64 lf = 0;
    qint64 cr = 0;
    for (int i = 0; i < table.Count(); ++i) {
        const BreakCounts counts = CountBreakForms(table.At(i).Text);
        crLf += counts.crLf;
        lf += counts.lf;
        cr += counts.cr;
    }
    if (crLf + lf + cr == 0) {
        return {};
    }
    // Counts of 3 CR LF, 3 LF and 1 CR give CR LF; 1, 2 and 2 give LF.
    if (crLf >= lf && crLf >= cr) {
        return QStringLiteral("\r\n");
    }
    return lf >= cr ? QStringLiteral("\n") : QStringLiteral("\r");
}

bool BreakFormsMatch(QStringView original, QStringView translation) {
    const BreakCounts rule = CountBreakForms(original);
    const int total = rule.Total();
    // One CR LF and one LF make a total of 2 that neither count reaches, so no rule is set; lone
    // CRs set none either.
    if (total == 0 || (rule.crLf != total && rule.lf != total)) {
        return true;
    }
    const BreakCounts found = CountBreakForms(translation);
    // A translation without breaks passes, as both sides are 0.
    return rule.crLf == total ? found.crLf == found.Total() : found.lf == found.Total();
}

QString TypedBreak(QStringView original, QStringView current, const QString& fileBreak) {
    for (const QString& form : {FirstBreak(original), FirstBreak(current), fileBreak}) {
        if (!form.isEmpty()) {
            return form;
        }
    }
    return QStringLiteral("\r\n");
}
