/*
 * Checks translated texts against a glossary, first text by text and table by table in memory,
 * then through a work folder on disk. The same test glossary serves both parts, so the expected
 * kinds can be read off its entries. In the folder tests the edition and the glossary are written
 * first, because the selection's glossary, the edition check and the progress count read them from
 * there. The last tests replace the glossary with a damaged one and follow how that is reported.
 */
#include "GlossaryCheck.h"
#include "Progress.h"
#include "RecordingReporter.h"
#include "ReleaseGate.h"
#include "RowFilter.h"
#include "SelectionFixture.h"
#include "SelectionGlossary.h"

#include <gtest/gtest.h>

namespace {

// Each kind is one bit, so the findings for a text combine with | and 0 means nothing was found.
constexpr CheckKinds kTerm = KindBit(CheckKind::Term);
constexpr CheckKinds kForbidden = KindBit(CheckKind::Forbidden);
constexpr CheckKinds kUntranslated = KindBit(CheckKind::UntranslatedTerm);

// A preferred and a forbidden translation of one name, a forbidden word that
// a preferred translation holds, a name kept as it is, and a preferred term
// without translations.
Glossary TestGlossary() {
    // "Ember Potion" goes in twice under different statuses, and both entries must stand: the case
    // ForbiddenUsed expects a finding from each.
    Glossary glossary;
    glossary.Put({"Ember Potion", {"エンバーポーション", "炎の霊薬"}, "", TermStatus::Preferred});
    glossary.Put({"Ember Potion", {"炎の薬"}, "", TermStatus::Forbidden});
    glossary.Put({"Potion", {"ポーション"}, "", TermStatus::Forbidden});
    glossary.Put({"Sword", {"剣"}, "", TermStatus::Preferred});
    glossary.Put({"Runeveil", {}, "", TermStatus::Keep});
    glossary.Put({"Mana", {}, "", TermStatus::Preferred});
    return glossary;
}

struct GlossaryCase {
    const char* name;
    QString original;
    QString current;
    // The exact set expected, not a minimum: an extra finding fails the case as well.
    CheckKinds kinds;
};

// GoogleTest finds this by its name and prints the case name in a failure, where it would
// otherwise dump the bytes of the struct.
void PrintTo(const GlossaryCase& c, std::ostream* os) {
    *os << c.name;
}

class GlossaryCheckTest : public ::testing::TestWithParam<GlossaryCase> {};

TEST_P(GlossaryCheckTest, FlagsWhatTheGlossarySays) {
    const GlossaryCase& c = GetParam();
    const GlossaryMatcher matcher(TestGlossary());
    EXPECT_EQ(CheckGlossaryText(matcher, c.original, c.current), c.kinds);
}

// Original words match whatever their case and in the plural, so "swords" calls for 剣, but
// "Swordfish" does not. The forbidden ポーション is not reported inside エンバーポーション, since that longer
// text is an allowed translation of a term in the original. A kept name may change its case, as
// RUNEVEIL does. The generator at the end must return unique names of letters, digits and
// underscores, as GoogleTest demands.
INSTANTIATE_TEST_SUITE_P(
    Cases, GlossaryCheckTest,
    ::testing::Values(
        GlossaryCase{"TermUsed", "Drink the Ember Potion.", "エンバーポーションを飲め。", 0},
        GlossaryCase{"AnyTargetWillDo", "Drink the Ember Potion.", "炎の霊薬を飲め。", 0},
        GlossaryCase{"TermMissing", "Drink the Ember Potion.", "薬を飲め。", kTerm},
        GlossaryCase{"TermAsAPlural", "Two swords.", "刀が二本。", kTerm},
        GlossaryCase{"NotAWordOfTheOriginal", "Swordfish.", "カジキ。", 0},
        GlossaryCase{"ForbiddenUsed", "Drink the Ember Potion.", "炎の薬を飲め。",
                     kTerm | kForbidden},
        GlossaryCase{"ForbiddenWithoutItsTerm", "Drink it.", "ポーションを飲め。", kForbidden},
        GlossaryCase{"ForbiddenInsideAnAllowedTranslation", "Drink the Ember Potion.",
                     "エンバーポーションを飲め。", 0},
        GlossaryCase{"KeepMissing", "Welcome to Runeveil.", "ルーンヴェイルへようこそ。",
                     kUntranslated},
        GlossaryCase{"KeepKept", "Welcome to Runeveil.", "RUNEVEILへようこそ。", 0},
        GlossaryCase{"PreferredWithoutTargets", "Mana is low.", "魔力が足りない。", 0},
        GlossaryCase{"EveryKindAtOnce", "Runeveil's Ember Potion.", "炎の薬。",
                     kTerm | kForbidden | kUntranslated},
        GlossaryCase{"UnchangedTextsAreNotChecked", "Drink the Ember Potion.",
                     "Drink the Ember Potion.", 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GlossaryCheck, ChecksTheChangedEntriesOfATable) {
    const GlossaryMatcher matcher(TestGlossary());
    TextTable original;
    TextTable current;
    // Four entries, position by position: translated as the glossary says, translated otherwise,
    // left unchanged, and a kept name that was lost. Only positions 1 and 3 may be reported.
    const QStringList originals = {"A Sword.", "A Sword.", "A Sword.", "Runeveil"};
    const QStringList currents = {"剣。", "刀。", "A Sword.", "ルーン"};
    for (qsizetype i = 0; i < originals.size(); ++i) {
        TextEntry o;
        o.Text = originals[i];
        original.Entries.append(o);
        TextEntry c;
        c.Text = currents[i];
        current.Entries.append(c);
    }
    const QList<EntryProblem> found = CheckGlossaryTables(matcher, original, current);
    ASSERT_EQ(found.size(), 2);
    EXPECT_EQ(found[0].position, 1);
    EXPECT_EQ(found[0].kinds, kTerm);
    EXPECT_EQ(found[1].position, 3);
    EXPECT_EQ(found[1].kinds, kUntranslated);
    // With three texts against four originals nothing is checked. Position 1 is still wrong, yet
    // it is not reported either.
    current.Entries.removeLast();
    EXPECT_TRUE(CheckGlossaryTables(matcher, original, current).isEmpty());
}

// The glossary of the work folder in every place the checks appear: the
// selection list's markers and 問題あり, the Save cff question, the progress
// counts; a glossary that does not read is told and checks nothing.
class FolderGlossaryTest : public SelectionFolderTest {
  protected:
    // Only the second entry breaks the glossary: 刀 stands where 剣 is asked for. The third gives
    // the checks a changed text without any term.
    void WriteEdition() {
        const QStringList originals = {"A Sword.", "A Sword.", "b"};
        WritePair({"剣。", "刀。", "B"}, &originals);
    }
    static void WriteGlossary() {
        QString error;
        ASSERT_TRUE(SaveGlossary(QStringLiteral("."), TestGlossary(), &error))
            << error.toStdString();
    }
    static void DamageGlossary() {
        // The elements are never closed, so the file exists but cannot be read as XML. That is a
        // different case from having no glossary.
        Write(QString::fromLatin1(kGlossaryFileName), "<martif><text><body>");
    }
    TextSelection selection;
};

TEST_F(FolderGlossaryTest, FlagsTermsInTheSelectionList) {
    WriteEdition();
    WriteGlossary();
    ASSERT_EQ(selection.OpenSelection(kData, nullptr), OpenResult::Opened);
    RecordingReporter reporter;
    SelectionGlossary glossary;
    glossary.Load(selection, reporter);
    EXPECT_TRUE(reporter.messages.isEmpty());
    // KindsOf takes a position from 0, so 1 is the entry that the list shows as number 2.
    EXPECT_EQ(glossary.KindsOf(selection, 1), kTerm);
    // Builds the rows anew on each call, so a second call shows what the edits in between did.
    const auto numbers = [&] {
        QList<int> found;
        for (const SelectionRow& row :
             BuildFilteredRows(selection, "", RowFilter::Problems, nullptr, &glossary)) {
            found.append(row.Number);
        }
        return found;
    };
    EXPECT_EQ(numbers(), QList<int>({2}));
    // Checked again as the text is edited.
    selection.PasteEntry(2, "剣だ。");
    // PasteEntry counts from 1, like the row numbers. Entry 2 has just been given 剣 and drops out;
    // entry 1 now loses it and takes its place.
    selection.PasteEntry(1, "刀だ。");
    EXPECT_EQ(numbers(), QList<int>({1}));
}

TEST_F(FolderGlossaryTest, AGlossaryThatDoesNotReadIsToldOnce) {
    WriteEdition();
    DamageGlossary();
    ASSERT_EQ(selection.OpenSelection(kData, nullptr), OpenResult::Opened);
    RecordingReporter reporter;
    SelectionGlossary glossary;
    glossary.Load(selection, reporter);
    ASSERT_EQ(reporter.messages.size(), 1);
    EXPECT_TRUE(reporter.messages[0].text.startsWith(
        QStringLiteral("用語集を読めません（用語のチェックはしません）:\n")));
    EXPECT_TRUE(reporter.messages[0].text.contains(QStringLiteral("glossary.tbx")));
    // No matcher is kept after a failed read, and so KindsOf has nothing to report.
    EXPECT_EQ(glossary.Matcher(), nullptr);
    EXPECT_EQ(glossary.KindsOf(selection, 1), 0u);
    // The other checks go on.
    EXPECT_EQ(BuildFilteredRows(selection, "", RowFilter::Problems, nullptr, &glossary).size(), 0);
}

TEST_F(FolderGlossaryTest, TheSaveQuestionNamesTheTermProblems) {
    WriteEdition();
    WriteGlossary();
    const EditionProblems found = CheckEdition(QStringLiteral("."), {kData});
    ASSERT_EQ(found.entries.size(), 1);
    // The number counts from 1, unlike the positions that CheckGlossaryTables returns.
    EXPECT_EQ(found.entries[0].number, 2);
    EXPECT_EQ(found.entries[0].kinds, kTerm);
    EXPECT_TRUE(SaveGateQuestion(found).contains(CheckKindText(CheckKind::Term)));
    EXPECT_EQ(FolderProgress(QStringLiteral("."))[0].problems, 1);
}

TEST_F(FolderGlossaryTest, TheSaveQuestionTellsOfAGlossaryThatDoesNotRead) {
    const QStringList originals = {"a"};
    // The text equals its original, so no entry can have a problem and the question rests on the
    // glossary alone.
    WritePair({"a"}, &originals);
    DamageGlossary();
    const EditionProblems found = CheckEdition(QStringLiteral("."), {kData});
    EXPECT_TRUE(found.entries.isEmpty());
    EXPECT_TRUE(found.glossaryUnreadable.contains(QStringLiteral("glossary.tbx")));
    const QString question = SaveGateQuestion(found);
    EXPECT_TRUE(question.startsWith(QStringLiteral("用語集を読めません")))
        << question.toStdString();
    // The save can still go on: the unread glossary is told, then the usual question is put.
    EXPECT_TRUE(question.endsWith(QStringLiteral("このまま保存しますか？")));
    EXPECT_EQ(SaveGateStoppedText(found),
              QStringLiteral("用語集を読めないため、cffを保存しませんでした"));
}

}  // namespace
