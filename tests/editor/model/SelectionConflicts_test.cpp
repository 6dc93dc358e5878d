#include "DataFile.h"
#include "RowFilter.h"
#include "SelectionFixture.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

const QString kConflicts = QString::fromLatin1(fixture::WorkFolderTest::kData) + ".conflicts";

// Entry 2 and entry 4 conflict: the data file holds ours ("B", "D").
const QByteArray kTwoConflicts = R"({"version": 1, "entries": [)"
                                 R"({"no": 2, "base": "b", "ours": "B", "theirs": "B2"},)"
                                 R"({"no": 4, "base": "d", "ours": "D", "theirs": "D2"}]})";
const QByteArray kOneConflict =
    R"({"version": 1, "entries": [{"no": 2, "base": "b", "ours": "B", "theirs": "B2"}]})";

QStringList TextsOf(const QString& name) {
    QFile file(name);
    TextTable table;
    EXPECT_TRUE(file.open(QIODevice::ReadOnly) && ReadTextTable(nullptr, file, table) == 1);
    QStringList texts;
    for (const TextEntry& e : table.Entries) {
        texts.append(e.Text);
    }
    return texts;
}

// The entry numbers (1-based) the conflict file on disk lists; empty when
// there is no file.
QList<int> NumbersOnDisk() {
    QList<EntryConflict> conflicts;
    EXPECT_NE(ReadConflictFile(kConflicts, conflicts), ConflictFileRead::Unreadable);
    QList<int> numbers;
    for (const EntryConflict& c : conflicts) {
        numbers.append(c.position + 1);
    }
    return numbers;
}

QList<int> Numbers(const QList<SelectionRow>& rows) {
    QList<int> numbers;
    for (const SelectionRow& row : rows) {
        numbers.append(row.Number);
    }
    return numbers;
}

class SelectionConflictsTest : public SelectionFolderTest {
  protected:
    void OpenWith(const QByteArray& conflicts, bool withOriginal = true) {
        const QStringList originals = {"a", "b", "c", "d"};
        WritePair({"a", "B", "c", "D"}, withOriginal ? &originals : nullptr);
        Write(kConflicts, conflicts);
        ASSERT_EQ(selection.OpenSelection(kData, nullptr), OpenResult::Opened);
    }
    TextSelection selection;
};

TEST_F(SelectionConflictsTest, TheFilterShowsTheEntriesOfTheConflictFile) {
    struct Case {
        const char* name;
        QByteArray conflicts;
        bool withOriginal;
        const char* keyword;
        QList<int> numbers;
    };
    const Case cases[] = {
        {"two", kTwoConflicts, true, "", {2, 4}},
        {"keyword narrows", kTwoConflicts, true, "d", {4}},
        {"no original file", kTwoConflicts, false, "", {2, 4}},
        {"one", kOneConflict, true, "", {2}},
        {"none", QByteArray(), true, "", {}},
        // A number past the table's end is no row to show.
        {"past the end",
         R"({"version": 1, "entries": [{"no": 9, "base": "", "ours": "", "theirs": "x"}]})",
         true,
         "",
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.conflicts.isEmpty()) {
            QFile::remove(kConflicts);
            const QStringList originals = {"a", "b", "c", "d"};
            WritePair({"a", "B", "c", "D"}, &originals);
            ASSERT_EQ(selection.OpenSelection(kData, nullptr), OpenResult::Opened);
        } else {
            OpenWith(c.conflicts, c.withOriginal);
        }
        EXPECT_EQ(Numbers(BuildFilteredRows(selection, QString::fromLatin1(c.keyword),
                                            RowFilter::Conflicts)),
                  c.numbers);
    }
    EXPECT_EQ(RowFilterTexts().value(static_cast<int>(RowFilter::Conflicts)),
              QString::fromUtf8("競合あり"));
}

TEST_F(SelectionConflictsTest, TheConflictOfAnEntryCarriesItsThreeTexts) {
    OpenWith(kTwoConflicts);
    const EntryConflict* conflict = selection.Conflicts().Of(3);
    ASSERT_NE(conflict, nullptr);
    EXPECT_EQ(conflict->base, "d");
    EXPECT_EQ(conflict->ours, "D");
    EXPECT_EQ(conflict->theirs, "D2");
    EXPECT_EQ(selection.Conflicts().Of(2), nullptr);
}

// A resolution leaves the conflict file only with the save of the data file
// that holds the chosen text; until then the file keeps every byte, so a crash
// (here: a second opening without a save) still finds the conflict.
TEST_F(SelectionConflictsTest, AResolutionIsHeldUntilTheSave) {
    struct Case {
        const char* name;
        const char* edit;    // the text OK sets; null: the text stays
        const char* chosen;  // the text the resolution holds
        bool undo;           // the edit is undone before the save
        QStringList saved;   // the data file after the save
        QList<int> left;     // the conflicts after the save
    };
    const Case cases[] = {
        {"take theirs", "B2", "B2", false, {"a", "B2", "c", "D"}, {4}},
        {"keep ours", nullptr, "B", false, {"a", "B", "c", "D"}, {4}},
        {"own text", "Bee", "Bee", false, {"a", "Bee", "c", "D"}, {4}},
        // The file no longer holds what was chosen: the conflict stays.
        {"undone", "B2", "B2", true, {"a", "B", "c", "D"}, {2, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenWith(kTwoConflicts);
        if (c.edit != nullptr) {
            ASSERT_FALSE(selection.ApplyEdit(2, "b", c.edit, false).positions.isEmpty());
        }
        selection.HoldResolution(2, c.chosen);
        if (c.undo) {
            selection.Undo();
        }
        EXPECT_EQ(Read(kConflicts), kTwoConflicts);
        TextSelection crashed;
        ASSERT_EQ(crashed.OpenSelection(kData, nullptr), OpenResult::Opened);
        EXPECT_TRUE(crashed.Conflicts().Has(1));

        const SaveOutcome outcome = selection.SaveSelection(nullptr);
        EXPECT_EQ(outcome.result, SaveResult::Saved);
        EXPECT_TRUE(outcome.conflictProblem.isEmpty());
        EXPECT_EQ(outcome.conflictsResolved, c.left.size() == 1 ? 1 : 0);
        EXPECT_EQ(TextsOf(kData), c.saved);
        EXPECT_EQ(NumbersOnDisk(), c.left);
        EXPECT_EQ(Numbers(BuildFilteredRows(selection, QString(), RowFilter::Conflicts)), c.left);
    }
}

TEST_F(SelectionConflictsTest, TheFileGoesWithItsLastEntry) {
    OpenWith(kTwoConflicts);
    selection.HoldResolution(2, "B");
    selection.ApplyEdit(4, "d", "D2", false);
    selection.HoldResolution(4, "D2");
    const SaveOutcome outcome = selection.SaveSelection(nullptr);
    EXPECT_EQ(outcome.conflictsResolved, 2);
    EXPECT_FALSE(Exists(kConflicts));
    EXPECT_EQ(selection.Conflicts().Count(), 0);
    EXPECT_EQ(TextsOf(kData), QStringList({"a", "B", "c", "D2"}));
    // Nothing is held any more: a second save has nothing to do.
    EXPECT_EQ(selection.SaveSelection(nullptr).result, SaveResult::NothingToSave);
}

TEST_F(SelectionConflictsTest, AnUnreadableConflictFileIsKeptAndShowsNoConflict) {
    const QByteArray cases[] = {
        "{not json",
        R"({"version": 2, "entries": [{"no": 2, "base": "b", "ours": "B", "theirs": "B2"}]})",
    };
    for (const QByteArray& bytes : cases) {
        SCOPED_TRACE(bytes.toStdString());
        OpenWith(bytes);
        EXPECT_EQ(selection.Conflicts().ReadResult(), ConflictFileRead::Unreadable);
        EXPECT_TRUE(BuildFilteredRows(selection, QString(), RowFilter::Conflicts).isEmpty());
        selection.ApplyEdit(2, "b", "B2", false);
        selection.HoldResolution(2, "B2");
        EXPECT_EQ(selection.SaveSelection(nullptr).result, SaveResult::Saved);
        EXPECT_EQ(Read(kConflicts), bytes);
    }
}

// What another program did to the conflict file between the opening and the
// save (a later merge, lwtext resolve, a broken write) is never written over.
TEST_F(SelectionConflictsTest, TheSaveRereadsTheConflictFile) {
    struct Case {
        const char* name;
        QByteArray meanwhile;  // the conflict file just before the save; empty: removed
        bool problem;
        QByteArray after;  // empty: no file
    };
    const QByteArray laterMerge =
        R"({"version": 1, "entries": [{"no": 2, "base": "b", "ours": "B", "theirs": "B3"}]})";
    const QByteArray fourOnly =
        R"({"version": 1, "entries": [{"no": 4, "base": "d", "ours": "D", "theirs": "D2"}]})";
    const Case cases[] = {
        {"a later merge replaced the entry", laterMerge, false, laterMerge},
        {"resolved elsewhere", fourOnly, false, fourOnly},
        {"removed", QByteArray(), false, QByteArray()},
        {"broken", "{", true, "{"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenWith(kTwoConflicts);
        selection.ApplyEdit(2, "b", "B2", false);
        selection.HoldResolution(2, "B2");
        if (c.meanwhile.isEmpty()) {
            ASSERT_TRUE(QFile::remove(kConflicts));
        } else {
            Write(kConflicts, c.meanwhile);
        }
        const SaveOutcome outcome = selection.SaveSelection(nullptr);
        EXPECT_EQ(outcome.result, SaveResult::Saved);
        EXPECT_EQ(outcome.conflictsResolved, 0);
        EXPECT_EQ(!outcome.conflictProblem.isEmpty(), c.problem)
            << outcome.conflictProblem.toStdString();
        EXPECT_EQ(Exists(kConflicts), !c.after.isEmpty());
        if (!c.after.isEmpty()) {
            EXPECT_EQ(Read(kConflicts), c.after);
        }
    }
}

}  // namespace
