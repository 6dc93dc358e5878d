/*
 * Covers the logic behind a glossary list and its entry form without any window: filtering rows,
 * splitting and joining the translations field, refusing incomplete terms, and adding or changing
 * terms. Rows are named by their index in Terms(), so the order in which terms are put in decides
 * the numbers the tests expect. An edit reports Done or Clash, and after a clash the glossary must
 * be as it was.
 */
#include "GlossaryRows.h"

#include <gtest/gtest.h>

namespace {

// Defaults to a preferred term without a note, so a test spells out only what matters to it.
GlossaryTerm Term(const QString& source, const QStringList& targets, const QString& note = {},
                  TermStatus status = TermStatus::Preferred) {
    return GlossaryTerm{source, targets, note, status};
}

Glossary GlossaryOf(const QList<GlossaryTerm>& terms) {
    Glossary glossary;
    for (const GlossaryTerm& term : terms) {
        glossary.Put(term);
    }
    return glossary;
}

TEST(GlossaryRowsTest, FilterLooksInSourceTargetsAndNote) {
    const Glossary glossary = GlossaryOf({
        Term("Ember Potion", {"エンバーポーション"}, "回復アイテム"),
        Term("Dragon", {"竜", "ドラゴン"}),
        Term("Runeveil", {}, "brand name", TermStatus::Keep),
    });
    struct Case {
        const char* filter;
        QList<int> kept;
    };
    // A blank filter keeps all rows. Case and outer spaces do not count: "BRAND" finds the note
    // "brand name" and "竜 " finds 竜. The single "n" occurs in all three sources.
    const Case cases[] = {
        {"", {0, 1, 2}}, {"  ", {0, 1, 2}}, {"potion", {0}}, {"ドラゴン", {1}}, {"回復", {0}},
        {"BRAND", {2}},  {"n", {0, 1, 2}},  {"竜 ", {1}},    {"nothing", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter);
        EXPECT_EQ(FilterTerms(glossary, QString::fromUtf8(c.filter)), c.kept);
    }
}

TEST(GlossaryRowsTest, TargetsSplitOnSemicolons) {
    struct Case {
        const char* field;
        QStringList targets;
    };
    // Pieces are trimmed and empty ones dropped, while a space inside a translation stays, as in
    // "a b".
    const Case cases[] = {
        {"", {}},           {"竜", {"竜"}},          {" 竜 ; ドラゴン ", {"竜", "ドラゴン"}},
        {";;竜;;", {"竜"}}, {"a b;c", {"a b", "c"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        EXPECT_EQ(SplitTargets(QString::fromUtf8(c.field)), c.targets);
        // Joining and splitting again must give the same list, or opening and storing the form
        // would alter a term.
        EXPECT_EQ(SplitTargets(JoinTargets(c.targets)), c.targets);
    }
}

TEST(GlossaryRowsTest, FormRefusesWhatMakesNoTerm) {
    EXPECT_EQ(TermFormRefusal(Term(" ", {"竜"})), QStringLiteral("用語を入力してください"));
    EXPECT_EQ(TermFormRefusal(Term("Dragon", {})), QStringLiteral("訳語を入力してください"));
    // A forbidden term needs its translation too, since that is the text being forbidden. Only a
    // kept name may go without.
    EXPECT_EQ(TermFormRefusal(Term("Dragon", {}, {}, TermStatus::Forbidden)),
              QStringLiteral("訳語を入力してください"));
    EXPECT_TRUE(TermFormRefusal(Term("Runeveil", {}, {}, TermStatus::Keep)).isEmpty());
    EXPECT_TRUE(TermFormRefusal(Term("Dragon", {"竜"})).isEmpty());
}

// Adding or changing never folds a term into another of the same source and
// status: that would drop the other's translations without a word.
TEST(GlossaryRowsTest, AddAndChangeRefuseAClash) {
    Glossary glossary = GlossaryOf({Term("Dragon", {"竜"}), Term("Potion", {"薬"})});
    EXPECT_EQ(AddTerm(&glossary, Term("Dragon", {"ドラゴン"})), TermEdit::Clash);
    // The status is part of what identifies a term, so a forbidden "Dragon" may stand beside the
    // preferred one.
    EXPECT_EQ(AddTerm(&glossary, Term("Dragon", {"ドラコ"}, {}, TermStatus::Forbidden)),
              TermEdit::Done);
    // Index 1 is "Potion". Renaming it to "Dragon" would collide with index 0, so neither term
    // changes.
    EXPECT_EQ(ChangeTerm(&glossary, 1, Term("Dragon", {"薬"})), TermEdit::Clash);
    ASSERT_EQ(glossary.Terms().size(), 3);
    EXPECT_EQ(glossary.Terms()[0], Term("Dragon", {"竜"}));
    EXPECT_EQ(glossary.Terms()[1], Term("Potion", {"薬"}));

    // Same source and status: changed in place.
    EXPECT_EQ(ChangeTerm(&glossary, 0, Term("Dragon", {"竜", "龍"}, "n")), TermEdit::Done);
    EXPECT_EQ(glossary.Terms()[0], Term("Dragon", {"竜", "龍"}, "n"));
    // Another source: the old one goes, the new one stands once.
    EXPECT_EQ(ChangeTerm(&glossary, 1, Term("Elixir", {"エリクサー"})), TermEdit::Done);
    EXPECT_EQ(glossary.Find(QStringLiteral("Potion"), TermStatus::Preferred), -1);
    // Only its presence is checked, not its index, so a changed source may move the term within
    // the list.
    EXPECT_GE(glossary.Find(QStringLiteral("Elixir"), TermStatus::Preferred), 0);
    EXPECT_EQ(glossary.Terms().size(), 3);
}

}  // namespace
