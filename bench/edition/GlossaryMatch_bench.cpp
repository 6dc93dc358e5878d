// Figures for the glossary's checks. Goals: the term checks of 10,000 terms
// over 100,000 entries at most twice as long as GNU grep -F -f with the same
// terms over the same texts in one file; the terms of one entry found in
// under 5 ms with the 10,000 terms loaded.
#include "GlossaryCheck.h"
#include "GlossaryMatcher.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <random>
#include <set>

namespace {

constexpr int kTerms = 10000;
// With kTableEntries this gives the 100,000 entries; MakeTexts, WriteGrepFiles and both check
// timings index the tables by these two constants, so they have to change together.
constexpr int kTables = 100;
constexpr int kTableEntries = 1000;
constexpr int kTermPercent = 30;    // texts that name a term of the glossary
// Of the 100,000 entries about 30,000 name a term, and about 3,000 of those get a random katakana
// word in its place.
constexpr int kMissedPercent = 10;  // of those, translated without its target
// Ten minutes for one run of grep; TimeGrepOnce gives up after that.
constexpr int kGrepTimeoutMs = 600000;
// Each timing is the best of a few runs: the machine may be busy with others.
constexpr int kRuns = 3;

// All lower case, while each glossary source starts with a capital letter.
const char* const kCommonWords[] = {
    "the",  "you",   "must", "return", "before", "dawn",  "with", "honor",  "lost",  "found",
    "and",  "to",    "a",    "of",     "we",     "they",  "was",  "will",   "never", "again",
    "here", "there", "take", "this",   "back",   "where", "our",  "friend", "road",  "home"};

// Word draws an index from 0 to 19, so this table and the kana one need at least 20 syllables
// each; syllables past the twentieth would not be drawn.
const char* const kLatinSyllables[] = {"ka", "ve", "lo", "mi", "ru", "sa", "to", "ne", "ri", "da",
                                       "ma", "ze", "fi", "go", "pu", "ha", "be", "ny", "qu", "xo"};
const char16_t* const kKanaSyllables[] = {u"カ", u"ヴェ", u"ロ", u"ミ", u"ル", u"サ",   u"ト",
                                          u"ネ", u"リ",   u"ダ", u"マ", u"ゼ", u"フィ", u"ゴ",
                                          u"プ", u"ハ",   u"ベ", u"ニ", u"ク", u"ゾ"};

// Joins `syllables` random syllables; `pick` turns an index from 0 to 19 into the text of one.
// Every syllable costs one draw from the generator, so a change here shifts all the texts made
// after it.
template <typename Pick>
QString Word(std::mt19937& random, int syllables, Pick pick) {
    QString word;
    for (int i = 0; i < syllables; ++i) {
        word += pick(std::uniform_int_distribution<int>(0, 19)(random));
    }
    return word;
}

// Three syllables at least: with two, nearly every short word would be a term
// of its own, and so a part of most two-word terms.
QString LatinWord(std::mt19937& random) {
    // Both lengths are equally likely. 20 syllables give 8,000 words of three and 160,000 of four,
    // enough room for 10,000 distinct sources.
    const int syllables = std::uniform_int_distribution<int>(3, 4)(random);
    return Word(random, syllables, [](int i) { return QString::fromLatin1(kLatinSyllables[i]); });
}

QString KanaWord(std::mt19937& random) {
    // Some syllables are two characters long (ヴェ, フィ), so a word of three to five syllables has 3
    // to 10 characters.
    const int syllables = std::uniform_int_distribution<int>(3, 5)(random);
    return Word(random, syllables, [](int i) { return QString::fromUtf16(kKanaSyllables[i]); });
}

// 10,000 distinct names of one or two generated words: mostly preferred, some
// forbidden translations and some names kept as they are.
Glossary MakeGlossary(std::mt19937& random) {
    Glossary glossary;
    std::set<QString> sources;
    // The loop runs on the glossary's own count, not on the number of draws, so repeated sources
    // cost extra rounds but leave no gap in the 10,000 terms.
    while (glossary.Terms().size() < kTerms) {
        QString source = LatinWord(random);
        source[0] = source[0].toUpper();
        // About half the sources get a second word, which stays in lower case, as in "Kavelo
        // mirusa".
        if (random() % 2 == 0) {
            source += QLatin1Char(' ') + LatinWord(random);
        }
        // insert() reports false for a source already drawn. Such a source is dropped before Put
        // sees it, so each term is put once, with one status.
        if (!sources.insert(source).second) {
            continue;
        }
        // One value in ten each for Forbidden and Keep and the other eight for Preferred: about
        // 1,000, 1,000 and 8,000 terms.
        const int kind = static_cast<int>(random() % 10);
        const TermStatus status = kind == 0   ? TermStatus::Forbidden
                                  : kind == 1 ? TermStatus::Keep
                                              : TermStatus::Preferred;
        // A kept name has no target at all. MakeTexts recognises it by the empty list and must
        // test for that before it reads targets[0].
        const QStringList targets =
            status == TermStatus::Keep ? QStringList() : QStringList{KanaWord(random)};
        glossary.Put({source, targets, QString(), status});
    }
    return glossary;
}

// The two lists run in parallel: entry i of originals[t] and entry i of currents[t] are one text
// and its translation.
struct Texts {
    QList<TextTable> originals;
    QList<TextTable> currents;
};

QString Common(std::mt19937& random) {
    // The distribution includes both ends, hence the minus one: 30 words give the indexes 0 to 29.
    return QString::fromLatin1(
        kCommonWords[std::uniform_int_distribution<int>(0, std::size(kCommonWords) - 1)(random)]);
}

// Appends to both tables in the same call, which keeps the two sides at equal indexes. Only the
// text is set; the key stays as a new TextEntry has it.
void AddPair(TextTable& original, TextTable& current, const QString& o, const QString& c) {
    TextEntry entry;
    entry.Text = o;
    original.Append(entry);
    entry.Text = c;
    current.Append(entry);
}

// Sentences of common words; some name a term, and most of those use its
// translation (a kept name stays as it is).
Texts MakeTexts(const Glossary& glossary, std::mt19937& random) {
    Texts texts;
    // The upper end is included, so kTerms - 1 is the last valid index; this needs a glossary that
    // holds at least kTerms terms.
    std::uniform_int_distribution<int> anyTerm(0, kTerms - 1);
    for (int t = 0; t < kTables; ++t) {
        TextTable original;
        TextTable current;
        for (int i = 0; i < kTableEntries; ++i) {
            QString o;
            // The count is drawn once, when the loop starts. With the word added before the full
            // stop an original has 7 to 13 common words, and a named term stands just before the
            // last of them.
            for (int w = std::uniform_int_distribution<int>(6, 12)(random); w > 0; --w) {
                o += Common(random) + QLatin1Char(' ');
            }
            // Hiragana filler: no katakana target stands in it by chance.
            QString c = QStringLiteral("ここで") + Common(random) + QStringLiteral("を");
            // random() % 100 gives 0 to 99, and the 30 values below kTermPercent make the 30
            // percent.
            if (static_cast<int>(random() % 100) < kTermPercent) {
                const GlossaryTerm& term = glossary.Terms()[anyTerm(random)];
                o += term.source + QLatin1Char(' ');
                const bool missed = static_cast<int>(random() % 100) < kMissedPercent;
                // For a kept name the right translation is the source itself. For a forbidden term
                // targets[0] is the translation that must not be used, so there it is the texts
                // not marked as missed that contain the forbidden word.
                const QString used = term.targets.isEmpty() ? term.source : term.targets[0];
                c += missed ? KanaWord(random) : used;
            }
            AddPair(original, current, o + Common(random) + QLatin1Char('.'),
                    c + QStringLiteral("。"));
        }
        texts.originals.append(original);
        texts.currents.append(current);
    }
    return texts;
}

// The terms and texts as grep reads them, one a line.
bool WriteGrepFiles(const Glossary& glossary, const Texts& texts, const QString& termsPath,
                    const QString& textsPath) {
    // Sources and targets are all patterns: about 10,000 sources and 9,000 targets, as kept names
    // have none. grep matches every line against an empty pattern, so no term may be empty; each
    // word here has at least three syllables.
    QByteArray terms;
    for (const GlossaryTerm& term : glossary.Terms()) {
        terms += term.source.toUtf8() + '\n';
        for (const QString& target : term.targets) {
            terms += target.toUtf8() + '\n';
        }
    }
    // Each original is followed by its translation, so grep reads 200,000 lines for the 100,000
    // entries.
    QByteArray lines;
    for (int t = 0; t < kTables; ++t) {
        for (int i = 0; i < kTableEntries; ++i) {
            lines += texts.originals[t].At(i).Text.toUtf8() + '\n';
            lines += texts.currents[t].At(i).Text.toUtf8() + '\n';
        }
    }
    QFile a(termsPath);
    QFile b(textsPath);
    // A short write counts as a failure. The files are closed when `a` and `b` go out of scope,
    // which flushes them before grep is started on them.
    return a.open(QIODevice::WriteOnly) && a.write(terms) == terms.size() &&
           b.open(QIODevice::WriteOnly) && b.write(lines) == lines.size();
}

// grep's time in ms, or -1 when it did not run.
qint64 TimeGrepOnce(const QString& grep, const QString& termsPath, const QString& textsPath,
                    QByteArray* count) {
    QProcess process;
    QElapsedTimer timer;
    // Started before the process, so the figure includes launching grep and its reading of both
    // files. The building of the matcher is not part of the check timings; main prints it apart.
    timer.start();
    // With -c grep prints only the number of matching lines, so next to nothing passes through the
    // pipe during the timing.
    process.start(grep, {QStringLiteral("-c"), QStringLiteral("-F"), QStringLiteral("-f"),
                         termsPath, textsPath});
    // waitForFinished() is also false when grep could not be started. Only a crash is told from a
    // normal exit: the exit code is not looked at, since grep ends with 1 when no line matches.
    if (!process.waitForFinished(kGrepTimeoutMs) || process.exitStatus() != QProcess::NormalExit) {
        return -1;
    }
    // Taken before the output is read, so that reading is not counted.
    const qint64 ms = timer.elapsed();
    *count = process.readAllStandardOutput().trimmed();
    return ms;
}

qint64 TimeGrep(const QString& grep, const QString& termsPath, const QString& textsPath,
                QByteArray* count) {
    // -1 stands for no time yet, as 0 ms would be a valid result.
    qint64 best = -1;
    for (int run = 0; run < kRuns; ++run) {
        const qint64 ms = TimeGrepOnce(grep, termsPath, textsPath, count);
        if (ms < 0) {
            // One failed run discards the times of the earlier ones, and main then prints no
            // ratio.
            return -1;
        }
        // Runs of 420, 390 and 400 ms give 390.
        best = best < 0 ? ms : std::min(best, ms);
    }
    return best;
}

// Hands the tables over one pair at a time and adds up the sizes of the results. The count starts
// from 0 in every run, so after TimeChecks it is that of the last run, not a sum over all three.
qint64 TimeChecksOnce(const GlossaryMatcher& matcher, const Texts& texts, int* flagged) {
    QElapsedTimer timer;
    timer.start();
    *flagged = 0;
    for (int t = 0; t < kTables; ++t) {
        *flagged += static_cast<int>(
            CheckGlossaryTables(matcher, texts.originals[t], texts.currents[t]).size());
    }
    return timer.elapsed();
}

qint64 TimeChecks(const GlossaryMatcher& matcher, const Texts& texts, int* flagged) {
    // The first run stands outside the loop, so `best` starts as a real time; the loop from 1 then
    // makes kRuns runs in all.
    qint64 best = TimeChecksOnce(matcher, texts, flagged);
    for (int run = 1; run < kRuns; ++run) {
        best = std::min(best, TimeChecksOnce(matcher, texts, flagged));
    }
    return best;
}

// The same entries as TimeChecksOnce, but each is checked by a direct call on the calling thread,
// without CheckGlossaryTables.
qint64 TimeChecksOnOneThreadOnce(const GlossaryMatcher& matcher, const Texts& texts) {
    QElapsedTimer timer;
    timer.start();
    int flagged = 0;
    for (int t = 0; t < kTables; ++t) {
        for (int i = 0; i < kTableEntries; ++i) {
            // The comparison adds 1 for an entry with any finding, however many CheckGlossaryText
            // reports.
            flagged += CheckGlossaryText(matcher, texts.originals[t].At(i).Text,
                                         texts.currents[t].At(i).Text) != 0;
        }
    }
    // `flagged` is never negative, so the time is what comes back; the test makes use of the
    // count, without which the compiler could treat the results as unused.
    return flagged >= 0 ? timer.elapsed() : 0;
}

qint64 TimeChecksOnOneThread(const GlossaryMatcher& matcher, const Texts& texts) {
    qint64 best = TimeChecksOnOneThreadOnce(matcher, texts);
    for (int run = 1; run < kRuns; ++run) {
        best = std::min(best, TimeChecksOnOneThreadOnce(matcher, texts));
    }
    return best;
}

// The slowest and the mean time to find the terms of one entry, in µs.
void TimeOneEntry(const GlossaryMatcher& matcher, const Texts& texts) {
    qint64 slowest = 0;
    qint64 total = 0;
    int found = 0;
    QElapsedTimer timer;
    for (int i = 0; i < kTableEntries; ++i) {
        // Restarted for every entry, so the bookkeeping between two searches is not counted.
        timer.start();
        found += static_cast<int>(matcher.FindInOriginal(texts.originals[0].At(i).Text).size());
        const qint64 ns = timer.nsecsElapsed();
        slowest = std::max(slowest, ns);
        total += ns;
    }
    // Nanoseconds become microseconds by the division by 1000: a total of 5,000,000 ns over 1,000
    // entries prints a mean of 5.0 us.
    std::printf(
        "terms of one entry with %d terms loaded: mean %.1f us, slowest %.1f us "
        "(goal under 5 ms; %d terms found in %d entries)\n",
        kTerms, total / 1000.0 / kTableEntries, slowest / 1000.0, found, kTableEntries);
}

}  // namespace

int main() {
    // The fixed seed repeats the same terms and texts on each run. Both makers draw from this one
    // generator, so their order matters too. The standard leaves the algorithm of the
    // distributions open, so another standard library may give other texts.
    std::mt19937 random(2026);
    const Glossary glossary = MakeGlossary(random);
    const Texts texts = MakeTexts(glossary, random);
    QElapsedTimer timer;
    timer.start();
    const GlossaryMatcher matcher(glossary);
    std::printf("matcher of %d terms built in %lld ms\n", kTerms,
                static_cast<long long>(timer.elapsed()));
    int flagged = 0;
    const qint64 checks = TimeChecks(matcher, texts, &flagged);
    const qint64 oneThread = TimeChecksOnOneThread(matcher, texts);
    std::printf(
        "term checks of %d entries: %lld ms on the pool's threads (%d flagged), "
        "%lld ms on one thread\n",
        kTables * kTableEntries, static_cast<long long>(checks), flagged,
        static_cast<long long>(oneThread));
    TimeOneEntry(matcher, texts);
    const QString grep = QStandardPaths::findExecutable(QStringLiteral("grep"));
    QTemporaryDir dir;
    const QString termsPath = dir.filePath(QStringLiteral("terms.txt"));
    const QString textsPath = dir.filePath(QStringLiteral("texts.txt"));
    // The order of the tests matters: the files are written only once there is a grep to read them
    // and a folder to hold them. Without either the program still succeeds, as its own figures are
    // already printed.
    if (grep.isEmpty() || !dir.isValid() ||
        !WriteGrepFiles(glossary, texts, termsPath, textsPath)) {
        std::printf("grep: not run (no grep on PATH or no scratch folder)\n");
        return 0;
    }
    QByteArray lines;
    const qint64 grepMs = TimeGrep(grep, termsPath, textsPath, &lines);
    if (grepMs < 0) {
        std::printf("grep: did not finish\n");
        return 0;
    }
    std::printf("%s -c -F -f over the same %d texts: %lld ms (%s lines match)\n", qPrintable(grep),
                2 * kTables * kTableEntries, static_cast<long long>(grepMs), lines.constData());
    // A grep time of 0 ms would divide by zero, so the ratio is printed as 0.00 then. Checks of
    // 300 ms against 200 ms for grep give 1.50.
    std::printf(
        "ratio of the checks to grep: %.2f on the pool's threads, %.2f on one thread "
        "(goal at most 2)\n",
        grepMs > 0 ? static_cast<double>(checks) / grepMs : 0.0,
        grepMs > 0 ? static_cast<double>(oneThread) / grepMs : 0.0);
    return 0;
}
