/*
 * Checks the search for words spelled in more than one way and the rewriting of them to one
 * spelling. FindNotationVariants scans a folder's data files and returns groups, each under one
 * rule; GroupsHolding picks those with a given spelling; PlanUnify works out the changes without
 * writing; ApplyUnify writes them and records the old files in the bulk history. Only work counts:
 * an entry equal to its original is skipped, while a file without a .org counts as work
 * throughout. The tests rewrite the same two data files in the current folder, so a report
 * describes the files as they were when it was made.
 */
#include "NotationVariants.h"
#include "BulkHistory.h"
#include "DataFile.h"
#include "Glossary.h"
#include "WorkFolderFixture.h"

#include <algorithm>
#include <optional>

namespace {

using fixture::ReadFile;
using fixture::SixByteKeyFile;
using fixture::WriteFile;

const QString kHere = QStringLiteral(".");
const QString kA = QStringLiteral("0001-0001_0_0.dat");
const QString kB = QStringLiteral("0002-0001_0_0.dat");

// Reads a data file back as plain texts. A file that cannot be opened or parsed gives an empty
// list, which then fails the comparison in the test.
QStringList Texts(const QString& name) {
    QFile file(name);
    TextTable table;
    QStringList texts;
    if (file.open(QIODevice::ReadOnly) && ReadTextTable(nullptr, file, table) == 1) {
        for (const TextEntry& entry : table.Entries) {
            texts.append(entry.Text);
        }
    }
    return texts;
}

// Takes the list by value, so sorting leaves the caller's list as it was.
QStringList Sorted(QStringList list) {
    list.sort();
    return list;
}

// Two texts of one file without an original (so both are work), and the one
// group they must make, or none.
struct RuleCase {
    // Both texts must end in a null character, since QString::fromUtf16 is called without a
    // length.
    const char16_t* first;
    const char16_t* second;
    std::optional<NotationRule> rule;  // none: the two must not group
    QStringList spellings;             // the group's spellings, any order
};

// Cases that must group stand beside near misses that must not. The expected spellings are the
// differing words or signs, not the whole texts: コンピュータを起動 gives コンピュータ, and 待って…… gives only …….
// Lengths may differ within a width pair, because a half-width voiced sound takes two characters:
// ガイド has 3 and ｶﾞｲﾄﾞ has 5. A pair that is two rules apart, such as ｶﾀｶﾅ and カタカナー, forms no
// group.
const RuleCase kRuleCases[] = {
    // A final long-vowel mark.
    {u"コンピュータを起動",
     u"コンピューターを起動",
     NotationRule::LongVowel,
     {u"コンピュータ"_qs, u"コンピューター"_qs}},
    {u"ｻｰﾊﾞ", u"ｻｰﾊﾞｰ", NotationRule::LongVowel, {u"ｻｰﾊﾞ"_qs, u"ｻｰﾊﾞｰ"_qs}},
    {u"カラの箱", u"カラーの箱", std::nullopt, {}},  // a short word is another word without ー
    {u"コンピュータ", u"コンピュータウイルス", std::nullopt, {}},  // a prefix is not the word
    {u"メモリー", u"メモリーカード", std::nullopt, {}},
    // Half-width against full-width.
    {u"カタカナ", u"ｶﾀｶﾅ", NotationRule::Width, {u"カタカナ"_qs, u"ｶﾀｶﾅ"_qs}},
    {u"ガイドを見る", u"ｶﾞｲﾄﾞを見る", NotationRule::Width, {u"ガイド"_qs, u"ｶﾞｲﾄﾞ"_qs}},
    {u"ABCの剣", u"ＡＢＣの剣", NotationRule::Width, {u"ABC"_qs, u"ＡＢＣ"_qs}},
    {u"Lv10", u"Ｌｖ１０", NotationRule::Width, {u"Lv10"_qs, u"Ｌｖ１０"_qs}},
    {u"ABC", u"ＡＢＣＤ", std::nullopt, {}},
    {u"abc", u"ＡＢＣ", std::nullopt, {}},       // case is not width
    {u"ｶﾀｶﾅ", u"カタカナー", std::nullopt, {}},  // two rules apart
    // A middle dot between katakana words.
    {u"ゲーム・オーバー",
     u"ゲームオーバー",
     NotationRule::MiddleDot,
     {u"ゲーム・オーバー"_qs, u"ゲームオーバー"_qs}},
    {u"ゲーム・オーバー", u"ゲームオーバーズ", std::nullopt, {}},
    {u"ゲーム・・・オーバー", u"ゲームオーバー", std::nullopt, {}},  // an ellipsis splits words
    // The form of an ellipsis.
    {u"待って……", u"待って・・・", NotationRule::Ellipsis, {u"……"_qs, u"・・・"_qs}},
    {u"Wait...", u"Wait…", NotationRule::Ellipsis, {u"..."_qs, u"…"_qs}},
    {u"円周率は3.14", u"円周率は3…14", std::nullopt, {}},  // one period is no ellipsis
    {u"ア・イ", u"ア…イ", std::nullopt, {}},               // nor is one middle dot
    // A wave dash.
    {u"1〜3個", u"1～3個", NotationRule::WaveDash, {u"〜"_qs, u"～"_qs}},
    {u"1~3個", u"1〜3個", std::nullopt, {}},
    // ヴ-row against バ-row.
    {u"ヴァイオリン", u"バイオリン", NotationRule::VuRow, {u"ヴァイオリン"_qs, u"バイオリン"_qs}},
    {u"ヴューアー", u"ビューアー", NotationRule::VuRow, {u"ヴューアー"_qs, u"ビューアー"_qs}},
    {u"ｳﾞｨｰﾅｽ", u"ﾋﾞｰﾅｽ", NotationRule::VuRow, {u"ｳﾞｨｰﾅｽ"_qs, u"ﾋﾞｰﾅｽ"_qs}},
    {u"ヴァイオリン", u"バイオリニスト", std::nullopt, {}},
    {u"ヴォイス", u"ボーイズ", std::nullopt, {}},
};

class NotationVariantsTest : public fixture::WorkFolderTest {};

TEST_F(NotationVariantsTest, EachRuleGroupsItsSpellingsAndNothingElse) {
    for (const RuleCase& c : kRuleCases) {
        const QString first = QString::fromUtf16(c.first);
        const QString second = QString::fromUtf16(c.second);
        SCOPED_TRACE(first.toStdString() + " / " + second.toStdString());
        // Each round overwrites the same file, so the report covers just this pair. No .org is
        // written; with one, a text equal to its original would drop out of the search.
        WriteFile(kA, SixByteKeyFile({first, second}));
        const NotationReport report = FindNotationVariants(kHere);
        if (!c.rule) {
            // The streamed message is evaluated only when the check fails, so groups[0] is not
            // touched on an empty list.
            EXPECT_TRUE(report.groups.isEmpty())
                << NotationRuleName(report.groups[0].rule).toStdString() << ": "
                << report.groups[0].Texts().join(" ").toStdString();
            continue;
        }
        // More than one group is a failure too: a pair must not be reported under a second rule.
        ASSERT_EQ(report.groups.size(), 1);
        EXPECT_EQ(report.groups[0].rule, *c.rule);
        EXPECT_EQ(Sorted(report.groups[0].Texts()), Sorted(c.spellings));
    }
}

TEST_F(NotationVariantsTest, CountsEveryUseAndNamesEachEntryOnceOverTheWorkAlone) {
    // Entry 2 of A is untranslated (as its original): it is no one's spelling.
    WriteFile(kA, SixByteKeyFile({u"サーバーとサーバー"_qs, u"サーバ"_qs, u"サーバ"_qs}));
    // Entry 2 equals its original and is left out. Entry 3 has the same text but another original,
    // so it counts.
    WriteFile(kA + ".org", SixByteKeyFile({"server and server", u"サーバ"_qs, "server"}));
    WriteFile(kB, SixByteKeyFile({u"サーバ"_qs, u"ゲーム"_qs}));
    WriteFile("0003-0001_0_0.dat", "not a table");
    const NotationReport report = FindNotationVariants(kHere);
    // A file that cannot be parsed is named in the report and does not stop the search of the
    // others.
    EXPECT_EQ(report.unreadable, QStringList{"0003-0001_0_0.dat"});
    ASSERT_EQ(report.groups.size(), 1);
    const NotationGroup& group = report.groups[0];
    EXPECT_EQ(group.rule, NotationRule::LongVowel);
    ASSERT_EQ(group.spellings.size(), 2);
    EXPECT_EQ(group.spellings[0].text, u"サーバ"_qs);
    // One use in entry 3 of A and one in entry 1 of B; entry 2 of A would have made it 3.
    EXPECT_EQ(group.spellings[0].count, 2);
    ASSERT_EQ(group.spellings[0].where.size(), 2);
    EXPECT_EQ(group.spellings[0].where[0].file, kA);
    EXPECT_EQ(group.spellings[0].where[0].number, 3);
    EXPECT_EQ(group.spellings[0].where[1].file, kB);
    EXPECT_EQ(group.spellings[0].where[1].number, 1);
    EXPECT_EQ(group.spellings[1].text, u"サーバー"_qs);
    // Uses and places are counted apart: サーバーとサーバー holds the word twice, which gives a count of 2
    // but a single place.
    EXPECT_EQ(group.spellings[1].count, 2);
    ASSERT_EQ(group.spellings[1].where.size(), 1);
    EXPECT_EQ(group.spellings[1].where[0].number, 1);
}

TEST_F(NotationVariantsTest, OneWordInGroupsOfSeveralRules) {
    WriteFile(kA, SixByteKeyFile({u"コンピューター"_qs, u"コンピュータ"_qs, u"ｺﾝﾋﾟｭｰﾀｰ"_qs}));
    const NotationReport report = FindNotationVariants(kHere);
    // コンピューター pairs with コンピュータ by its final mark and with ｺﾝﾋﾟｭｰﾀｰ by width. The other two differ
    // by both rules at once, so there is no third group.
    ASSERT_EQ(report.groups.size(), 2);
    EXPECT_EQ(report.groups[0].rule, NotationRule::LongVowel);
    EXPECT_EQ(report.groups[1].rule, NotationRule::Width);
    EXPECT_EQ(GroupsHolding(report, u"コンピューター"_qs).size(), 2);
    EXPECT_EQ(GroupsHolding(report, u"ｺﾝﾋﾟｭｰﾀｰ"_qs).size(), 1);
    // The lookup wants a whole spelling; the start of one finds nothing.
    EXPECT_TRUE(GroupsHolding(report, u"コンピュ"_qs).isEmpty());
}

class NotationUnifyTest : public fixture::WorkFolderTest {
  protected:
    void SetUp() override {
        // The base class has to set up its folder first, because the writes below use relative
        // names.
        fixture::WorkFolderTest::SetUp();
        // Entry 3 of A is untranslated; entry 4 holds the word inside another.
        WriteFile(kA, SixByteKeyFile({u"コンピューターを起動"_qs, u"コンピュータ"_qs,
                                      u"コンピューター"_qs, u"コンピューターウイルス"_qs}));
        WriteFile(kA + ".org",
                  SixByteKeyFile({"Boot the computer", "computer", u"コンピューター"_qs, "virus"}));
        // The tests compare this content byte for byte, to show that neither unifying nor
        // restoring alters the state file.
        WriteFile(kA + ".state", "{\"keep\": true}");
        // This file has no original, so both of its entries are work.
        WriteFile(kB, SixByteKeyFile({u"コンピュータとコンピューター"_qs, u"その他"_qs}));
    }
    // Scans the folder anew on each call, so a test that changes a file first gets groups that
    // match the change.
    static QList<NotationGroup> GroupsOf(const QString& spelling) {
        return GroupsHolding(FindNotationVariants(kHere), spelling);
    }
};

TEST_F(NotationUnifyTest, RewritesWholeWordsOfTheWorkAndTheHistoryGivesTheFilesBack) {
    const QByteArray oldA = ReadFile(kA);
    const QByteArray oldB = ReadFile(kB);
    const UnifyPlan plan = PlanUnify(kHere, GroupsOf(u"コンピュータ"_qs), u"コンピュータ"_qs, {});
    EXPECT_EQ(plan.refusal, UnifyRefusal::None);
    EXPECT_EQ(plan.replaced, QStringList{u"コンピューター"_qs});
    EXPECT_EQ(plan.files, QStringList({kA, kB}));
    // Two entries change: the first of A and the first of B, where only the second word differs
    // from the target. Entry 3 of A is no work, and in entry 4 the word is part of a longer one.
    ASSERT_EQ(plan.changed.size(), 2);
    EXPECT_EQ(plan.changed[0].after, u"コンピュータを起動"_qs);
    EXPECT_EQ(plan.changed[1].after, u"コンピュータとコンピュータ"_qs);
    EXPECT_EQ(ReadFile(kA), oldA) << "planning writes nothing";

    const ReplaceOutcome outcome = ApplyUnify(kHere, plan);
    ASSERT_EQ(outcome.status, ReplaceStatus::Replaced);
    EXPECT_EQ(Texts(kA), QStringList({u"コンピュータを起動"_qs, u"コンピュータ"_qs,
                                      u"コンピューター"_qs, u"コンピューターウイルス"_qs}));
    EXPECT_EQ(ReadFile(kA + ".state"), "{\"keep\": true}");
    // The long spelling still stands in entries 3 and 4 of A, yet neither makes a group, for the
    // same reasons that kept them from being rewritten.
    EXPECT_TRUE(FindNotationVariants(kHere).groups.isEmpty());

    const QList<BulkOperation> history = ListBulkOperations(kHere);
    ASSERT_EQ(history.size(), 1);
    EXPECT_EQ(history[0].operation, QStringLiteral("unify"));
    // The id from the outcome ties the restore to this one operation, which brings back both data
    // files byte for byte.
    ASSERT_EQ(RestoreBulkOperation(kHere, outcome.historyId), RestoreResult::Restored);
    EXPECT_EQ(ReadFile(kA), oldA);
    EXPECT_EQ(ReadFile(kB), oldB);
    EXPECT_EQ(ReadFile(kA + ".state"), "{\"keep\": true}");
}

TEST_F(NotationUnifyTest, UnifyingTwiceChangesNothingTheSecondTime) {
    const QList<NotationGroup> groups = GroupsOf(u"コンピューター"_qs);
    ASSERT_EQ(ApplyUnify(kHere, PlanUnify(kHere, groups, u"コンピューター"_qs, {})).status,
              ReplaceStatus::Replaced);
    // The groups are those found before the first run and still list コンピュータ. The plan comes out
    // empty all the same, so it must rest on the present texts and not on the places stored in the
    // groups.
    const UnifyPlan again = PlanUnify(kHere, groups, u"コンピューター"_qs, {});
    EXPECT_TRUE(again.changed.isEmpty());
    EXPECT_EQ(ApplyUnify(kHere, again).status, ReplaceStatus::NothingToReplace);
    // A run with nothing to replace adds no entry to the history.
    EXPECT_EQ(ListBulkOperations(kHere).size(), 1);
}

TEST_F(NotationUnifyTest, TheGlossarysSpellingsStayAndItsForbiddenOneIsNoTarget) {
    WriteFile(kB, SixByteKeyFile({u"ｺﾝﾋﾟｭｰﾀｰ"_qs, u"コンピュータ"_qs, u"ＣＰＵとCPU"_qs}));
    Glossary glossary;
    // One term holds a preferred and a forbidden spelling side by side. CPU is marked Keep without
    // a translation, so the term itself is the spelling to preserve.
    glossary.Put({"computer", {u"コンピューター"_qs}, {}, TermStatus::Preferred});
    glossary.Put({"computer", {u"コンピュータ"_qs}, {}, TermStatus::Forbidden});
    glossary.Put({"CPU", {}, {}, TermStatus::Keep});
    const QByteArray oldA = ReadFile(kA);

    // Both groups of ｺﾝﾋﾟｭｰﾀｰ (width) and コンピューター (long vowel) take part;
    // the preferred spelling is kept whatever the target.
    const NotationReport report = FindNotationVariants(kHere);
    QList<NotationGroup> groups = GroupsHolding(report, u"コンピューター"_qs);
    ASSERT_EQ(groups.size(), 2);
    // The target shares a group with コンピューター but not with コンピュータ. The latter is still replaced,
    // because groups passed together are unified as one set.
    const UnifyPlan toHalf = PlanUnify(kHere, groups, u"ｺﾝﾋﾟｭｰﾀｰ"_qs, glossary);
    EXPECT_EQ(toHalf.refusal, UnifyRefusal::None);
    EXPECT_EQ(toHalf.kept, QStringList{u"コンピューター"_qs});
    EXPECT_EQ(toHalf.replaced, QStringList{u"コンピュータ"_qs});

    // A forbidden spelling may be replaced, as above, but not chosen as the target. The refusal
    // leaves the plan without changes, so applying it reports NothingToReplace and writes nothing.
    const UnifyPlan forbidden = PlanUnify(kHere, groups, u"コンピュータ"_qs, glossary);
    EXPECT_EQ(forbidden.refusal, UnifyRefusal::ForbiddenTarget);
    EXPECT_TRUE(forbidden.changed.isEmpty());
    EXPECT_TRUE(UnifyRefusalText(forbidden).contains(u"コンピュータ"_qs));
    EXPECT_EQ(ApplyUnify(kHere, forbidden).status, ReplaceStatus::NothingToReplace);
    EXPECT_EQ(ReadFile(kA), oldA);

    // The group has two spellings: one is the target and the other is kept by the glossary, so
    // nothing remains to change.
    const UnifyPlan keep = PlanUnify(kHere, GroupsHolding(report, "CPU"), u"ＣＰＵ"_qs, glossary);
    EXPECT_EQ(keep.kept, QStringList{"CPU"});
    EXPECT_TRUE(keep.replaced.isEmpty());
    EXPECT_TRUE(keep.changed.isEmpty());
    // The question put to the user mentions the glossary (用語集) when the plan keeps a spelling
    // because of it.
    EXPECT_TRUE(UnifyQuestion(toHalf).contains(u"用語集"_qs));
}

TEST_F(NotationUnifyTest, AWordInsideAGlossarySpellingStays) {
    WriteFile(kB, SixByteKeyFile({u"ABC Companyの剣"_qs, u"ABCの盾"_qs, u"ＡＢＣの鎧"_qs}));
    Glossary glossary;
    glossary.Put({"ABC Company", {}, {}, TermStatus::Keep});
    const UnifyPlan plan = PlanUnify(kHere, GroupsOf("ABC"), u"ＡＢＣ"_qs, glossary);
    // ABC in entry 1 belongs to the kept term ABC Company and stays; entry 3 already has the
    // target form. Only entry 2 is rewritten.
    ASSERT_EQ(plan.changed.size(), 1);
    EXPECT_EQ(plan.changed[0].number, 2);
    EXPECT_EQ(plan.changed[0].after, u"ＡＢＣの盾"_qs);
}

TEST_F(NotationUnifyTest, ATargetOutsideTheGroupsIsRefused) {
    // パソコン means much the same but is not a spelling in these groups, and a target must be one of
    // them.
    const UnifyPlan plan = PlanUnify(kHere, GroupsOf(u"コンピュータ"_qs), u"パソコン"_qs, {});
    EXPECT_EQ(plan.refusal, UnifyRefusal::NotASpelling);
    EXPECT_TRUE(plan.files.isEmpty());
}

TEST_F(NotationUnifyTest, ATextTheFileCannotHoldOnceUnifiedKeepsItsSpelling) {
    // 1023 units, the most a file holds: two more ー make it too long.
    const QString full = QString(1016, u'あ') + u"サーバあサーバ"_qs;
    // The first text is 1016 + 3 + 1 + 3 = 1023 units long. Unifying adds one ー to each サーバ, which
    // makes 1025.
    WriteFile(kB, SixByteKeyFile({full, u"サーバ"_qs, u"サーバー"_qs}));
    const UnifyPlan plan = PlanUnify(kHere, GroupsOf(u"サーバー"_qs), u"サーバー"_qs, {});
    // Only the entry that would grow too long is skipped, with its file, its number from 1 and the
    // reason; the plan as a whole is not refused.
    ASSERT_EQ(plan.skipped.size(), 1);
    EXPECT_EQ(plan.skipped[0].file, kB);
    EXPECT_EQ(plan.skipped[0].number, 1);
    EXPECT_EQ(plan.skipped[0].reason, SkipReason::TooLong);
    EXPECT_TRUE(UnifySummary(plan, ApplyUnify(kHere, plan)).contains(u"1023"_qs));
}

TEST_F(NotationUnifyTest, WritesNothingWhenTheHistoryCannotKeepTheFiles) {
    const QByteArray oldA = ReadFile(kA);
    // A plain file under the history folder's name keeps that folder from being created, so the
    // old files cannot be stored.
    WriteFile(QString::fromLatin1(kHistoryFolderName), "a file where the folder should be");
    const UnifyPlan plan = PlanUnify(kHere, GroupsOf(u"コンピュータ"_qs), u"コンピュータ"_qs, {});
    const ReplaceOutcome outcome = ApplyUnify(kHere, plan);
    // Storing the old files must come before the first write to a data file. In the other order, a
    // failure here would leave A changed with no way back.
    EXPECT_EQ(outcome.status, ReplaceStatus::HistoryFailed);
    EXPECT_EQ(ReadFile(kA), oldA);
    // The summary has to say that nothing was unified, although the plan itself does hold changes.
    EXPECT_TRUE(UnifySummary(plan, outcome).contains(u"統一しませんでした"_qs));
}

}  // namespace
