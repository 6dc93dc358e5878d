/*
 * Checks which glossary terms GlossaryMatcher finds in an original text and in its translation,
 * and at which place. The tests fill a Glossary, build a matcher from it and compare the matches,
 * whose term field is an index into the glossary's Terms(). A table of small cases sets the rules
 * for word boundaries, case, plurals, overlaps and Japanese text. A randomised test then compares
 * the matcher with a plain indexOf search over kana, where words have no boundaries to respect.
 */
#include "GlossaryMatcher.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// The terms have no targets and one shared status. Distinct sources therefore keep their place in
// the list as their index, while a repeated source would be held once and shift those after it.
Glossary Terms(const QStringList& sources) {
    Glossary glossary;
    for (const QString& source : sources) {
        glossary.Put({source, {}, QString(), TermStatus::Preferred});
    }
    return glossary;
}

// "source@at+length" for each match, in the order found.
QStringList Described(const Glossary& glossary, const QList<TermMatch>& matches) {
    QStringList described;
    for (const TermMatch& m : matches) {
        described.append(QStringLiteral("%1@%2+%3")
                             .arg(glossary.Terms()[m.term].source)
                             .arg(m.at)
                             .arg(m.length));
    }
    return described;
}

struct MatchCase {
    const char* name;
    QStringList sources;
    QString text;
    QStringList found;
};

// GoogleTest finds this by the type's namespace, so it has to stand beside MatchCase. Without it a
// failure would print the struct as raw bytes.
void PrintTo(const MatchCase& c, std::ostream* os) {
    *os << c.name;
}

class GlossaryMatchTest : public ::testing::TestWithParam<MatchCase> {};

// Comparing described strings checks the term, the place, the length and the order of the matches
// in one step, and makes a failure readable.
TEST_P(GlossaryMatchTest, FindsTheTermsOfAnOriginal) {
    const MatchCase& c = GetParam();
    const Glossary glossary = Terms(c.sources);
    const GlossaryMatcher matcher(glossary);
    EXPECT_EQ(Described(glossary, matcher.FindInOriginal(c.text)), c.found);
}

// Places and lengths count UTF-16 units: the first character of "𠮷Ember" takes two, so Ember
// starts at 2. A plural ending belongs to the match ("boxes" is Box@0+5), a possessive does not
// ("Potion's" is Potion@4+6). Latin terms need a word boundary on both sides, Japanese ones match
// inside longer runs. Overlapping and nested terms are all reported, in order of where they start.
INSTANTIATE_TEST_SUITE_P(
    Cases, GlossaryMatchTest,
    ::testing::Values(
        MatchCase{"WholeWord", {"Ember"}, "The Ember glows", {"Ember@4+5"}},
        MatchCase{"NotInsideAWord", {"Ember"}, "Remember the Emberly gate", {}},
        MatchCase{"AtTextEdges", {"Ember"}, "Ember", {"Ember@0+5"}},
        MatchCase{"PunctuationIsABoundary", {"Ember"}, "(Ember-born)", {"Ember@1+5"}},
        MatchCase{"LettersThenDigitsAreOneWord", {"HP"}, "HP10 restored", {}},
        MatchCase{"LatinBesideJapanese", {"HP"}, "HPを30回復", {"HP@0+2"}},
        MatchCase{"CaseFolded", {"ember potion"}, "EMBER POTION!", {"ember potion@0+12"}},
        MatchCase{"CaseFoldedBeyondAscii", {"Élixir"}, "an ÉLIXIR", {"Élixir@3+6"}},
        MatchCase{"PluralS", {"Potion"}, "two potions", {"Potion@4+7"}},
        MatchCase{"PluralEs", {"Box", "Hero"}, "boxes of heroes", {"Box@0+5", "Hero@9+6"}},
        MatchCase{"PluralIes", {"Berry"}, "wild berries", {"Berry@5+7"}},
        MatchCase{"NoMadeUpPlurals", {"Berry", "Box"}, "berrys boxs", {}},
        MatchCase{"Possessive", {"Potion"}, "the Potion's effect", {"Potion@4+6"}},
        MatchCase{"JapaneseSubstring", {"ポーション"}, "ハイポーションを", {"ポーション@2+5"}},
        MatchCase{"JapaneseOtherWord", {"ポーション"}, "ポーショソを", {}},
        MatchCase{"Overlapping",
                  {"Ember Potion", "Potion Master"},
                  "Ember Potion Master",
                  {"Ember Potion@0+12", "Potion Master@6+13"}},
        MatchCase{"TermInsideAnother",
                  {"Potion", "Ember Potion"},
                  "an Ember Potion",
                  {"Ember Potion@3+12", "Potion@9+6"}},
        MatchCase{"JapaneseInsideAnother",
                  {"ポーション", "ハイポーション"},
                  "ハイポーション",
                  {"ハイポーション@0+7", "ポーション@2+5"}},
        MatchCase{"Utf16Offsets", {"Ember"}, "𠮷Ember", {"Ember@2+5"}},
        MatchCase{"BlankTermsNameNothing",
                  {" ", "\u3000", "Ember"},
                  "the Ember\u3000glows",
                  {"Ember@4+5"}},
        MatchCase{"EveryOccurrence", {"Ember"}, "Ember, ember", {"Ember@0+5", "Ember@7+5"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Two terms may share a source when their status differs. One place in the text then yields two
// matches, here in glossary order.
TEST(GlossaryMatcher, ReportsEachTermOfOneSource) {
    Glossary glossary;
    glossary.Put({"Ember Potion", {"エンバーポーション"}, QString(), TermStatus::Preferred});
    glossary.Put({"Ember Potion", {"炎の薬"}, QString(), TermStatus::Forbidden});
    const GlossaryMatcher matcher(glossary);
    const QList<TermMatch> found = matcher.FindInOriginal(u"Drink the Ember Potion.");
    ASSERT_EQ(found.size(), 2);
    EXPECT_EQ(found[0].term, 0);
    EXPECT_EQ(found[1].term, 1);
    EXPECT_EQ(found[1].at, 10);
}

TEST(GlossaryMatcher, FindsTargetsAndKeptSourcesInTranslations) {
    Glossary glossary;
    glossary.Put(
        {"Ember Potion", {"エンバーポーション", "炎の霊薬"}, QString(), TermStatus::Preferred});
    glossary.Put({"Potion", {"ポーション"}, QString(), TermStatus::Forbidden});
    glossary.Put({"Runeveil", {}, QString(), TermStatus::Keep});
    const GlossaryMatcher matcher(glossary);
    const QList<TermMatch> found = matcher.FindInTranslation(u"炎の霊薬とポーションをRuneveilで");
    ASSERT_EQ(found.size(), 3);
    EXPECT_EQ(found[0].term, 0);
    // The second target matched, so target is 1: it is an index into the term's own list of
    // targets.
    EXPECT_EQ(found[0].target, 1);
    EXPECT_EQ(found[1].term, 1);
    EXPECT_EQ(found[1].target, 0);
    // 炎の霊薬 takes units 0 to 3 and と unit 4, so ポーション starts at 5.
    EXPECT_EQ(found[1].at, 5);
    EXPECT_EQ(found[2].term, 2);
    // A Keep term stays untranslated, so its source is what gets looked for, and -1 says that no
    // target was matched.
    EXPECT_EQ(found[2].target, -1);
    // Sources of other terms are not looked for in translations.
    EXPECT_TRUE(matcher.FindInTranslation(u"Ember Potion").isEmpty());
}

// Many short patterns over a small alphabet make every failure and output
// link count; the matches must be exactly those a plain search finds. With
// three letters no state has many edges; with six, the states near the root
// have rows of every next state too.
void ExpectPlainSearchResults(const QString& letters, int patterns, int seed) {
    // The fixed seed gives the same words on each run with the same standard library, so a failure
    // can be repeated.
    std::mt19937 random(seed);
    const auto word = [&](int length) {
        QString w;
        for (int i = 0; i < length; ++i) {
            w += letters[std::uniform_int_distribution<int>(0, letters.size() - 1)(random)];
        }
        return w;
    };
    QStringList sources;
    for (int i = 0; i < patterns; ++i) {
        const QString source = word(std::uniform_int_distribution<int>(1, 5)(random));
        // Duplicates are dropped because the glossary would hold them once, and then the index in
        // sources would no longer equal the match's term.
        if (!sources.contains(source)) {
            sources.append(source);
        }
    }
    const Glossary glossary = Terms(sources);
    const GlossaryMatcher matcher(glossary);
    for (int round = 0; round < 50; ++round) {
        // The full stop is not among the letters, so no pattern can match across it and the
        // matcher has to start afresh in the middle of the text.
        const QString text = word(60) + QStringLiteral("。") + word(20);
        QList<std::pair<qsizetype, int>> expected;
        for (int t = 0; t < sources.size(); ++t) {
            // The search goes on one unit after the last hit, not behind it, so overlapping hits
            // count: アア is found in アアア at 0 and at 1.
            for (qsizetype at = text.indexOf(sources[t]); at >= 0;
                 at = text.indexOf(sources[t], at + 1)) {
                expected.append({at, t});
            }
        }
        QList<std::pair<qsizetype, int>> found;
        for (const TermMatch& m : matcher.FindInOriginal(text)) {
            found.append({m.at, m.term});
            // Kana takes no plural ending, so a match is exactly as long as its source.
            EXPECT_EQ(m.length, sources[m.term].size());
        }
        // Both lists are sorted, so this test does not depend on the order in which matches are
        // reported.
        std::sort(expected.begin(), expected.end());
        std::sort(found.begin(), found.end());
        ASSERT_EQ(found, expected) << text.toStdString();
    }
}

TEST(GlossaryMatcher, FindsWhatAPlainSearchFinds) {
    ExpectPlainSearchResults(QStringLiteral("アイウ"), 40, 7);
    ExpectPlainSearchResults(QStringLiteral("アイウエオカ"), 300, 11);
}

TEST(GlossaryMatcher, AnEmptyGlossaryFindsNothing) {
    // Braces, because with round brackets this line would declare a function instead of a matcher.
    const GlossaryMatcher matcher{Glossary()};
    EXPECT_TRUE(matcher.IsEmpty());
    EXPECT_TRUE(matcher.FindInOriginal(u"anything").isEmpty());
}

}  // namespace
