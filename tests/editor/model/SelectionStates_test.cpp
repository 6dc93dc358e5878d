#include "SelectionFixture.h"
#include "StateFile.h"
#include "TextSelection.h"

#include <gtest/gtest.h>

namespace {

const QString kDataName = QString::fromLatin1(SelectionFolderTest::kData);
const QString kStateName = kDataName + ".state";

class SelectionStatesTest : public SelectionFolderTest {
  protected:
    // Entry 1 as its original, entry 2 translated, entry 3 as its original.
    void OpenThree() {
        const QStringList originals = {"OK", "Sword", "HP"};
        WritePair({"OK", "Schwert", "HP"}, &originals);
        ASSERT_EQ(selection.OpenSelection(kDataName, nullptr), OpenResult::Opened);
    }
    // What a new selection of the same files reads back.
    static EntryStates Reopened() {
        TextSelection again;
        EXPECT_EQ(again.OpenSelection(kDataName, nullptr), OpenResult::Opened);
        return again.States();
    }
    QList<EntryStatus> Statuses() const {
        QList<EntryStatus> statuses;
        for (int i = 0; i < selection.Count(); ++i) {
            statuses.append(selection.Status(i));
        }
        return statuses;
    }
    TextSelection selection;
};

using S = EntryStatus;

// Every change reaches the state file at once and touches neither the data
// file nor the title: a Cancel after it keeps it, and no canceled file is due.
TEST_F(SelectionStatesTest, ChangesAreWrittenAtOnceAndLeaveTheTextsSaved) {
    OpenThree();
    const QByteArray dataBefore = Read(kDataName);
    EXPECT_EQ(selection.ToggleTranslated(1).positions, QList<int>({0}));
    EXPECT_EQ(selection.ToggleReview(2).positions, QList<int>({1}));
    EXPECT_EQ(selection.SetNote(3, "shop menu, 12 at most").positions, QList<int>({2}));
    EXPECT_EQ(Statuses(), QList<S>({S::Translated, S::Review, S::Untranslated}));
    EXPECT_FALSE(selection.Modified());
    EXPECT_EQ(selection.Title(), TextSelection::TitleFor(kDataName));
    EXPECT_EQ(selection.DumpCanceled(), DumpResult::NotNeeded);
    EXPECT_EQ(Read(kDataName), dataBefore);
    EXPECT_EQ(Reopened(), selection.States());
    EXPECT_EQ(Reopened().Note(2), QStringLiteral("shop menu, 12 at most"));

    // Toggling again takes each mark away; an empty note clears it; with no
    // record left the state file goes.
    selection.ToggleTranslated(1);
    selection.ToggleReview(2);
    selection.SetNote(3, QString());
    EXPECT_EQ(Statuses(), QList<S>({S::Untranslated, S::Translated, S::Untranslated}));
    EXPECT_FALSE(Exists(kStateName));
}

// State changes are undo steps; undoing them rewrites the state file, and a
// text edit between them still decides the title's "*".
TEST_F(SelectionStatesTest, UndoAndRedoReachTheStateFile) {
    OpenThree();
    selection.ToggleTranslated(1);
    selection.PasteEntry(3, "LP");
    selection.SetNote(3, "life");
    ASSERT_TRUE(selection.Modified());
    selection.Undo();  // the note
    EXPECT_TRUE(Reopened().Note(2).isEmpty());
    EXPECT_TRUE(selection.Modified());
    selection.Undo();  // the paste: the texts are the saved ones again
    EXPECT_FALSE(selection.Modified());
    EXPECT_EQ(selection.CurrentText(2), QStringLiteral("HP"));
    selection.Undo();  // the mark
    EXPECT_FALSE(Exists(kStateName));
    EXPECT_EQ(Statuses(), QList<S>({S::Untranslated, S::Translated, S::Untranslated}));
    selection.Redo();
    EXPECT_EQ(Reopened().Find(0)->mark, EntryMark::Translated);
    EXPECT_FALSE(selection.Modified());
}

// The edit dialog's OK: the text, the note and the review box are one step.
TEST_F(SelectionStatesTest, AnEditWithNoteAndReviewIsOneStep) {
    OpenThree();
    const EditOutcome outcome =
        selection.ApplyEdit(1, "OK", "Okay", false, EntryStateEdit{"button", true});
    EXPECT_EQ(outcome.positions, QList<int>({0}));
    EXPECT_EQ(selection.Status(0), S::Review);
    EXPECT_EQ(Reopened().Note(0), QStringLiteral("button"));
    EXPECT_TRUE(selection.Modified());
    selection.Undo();
    EXPECT_EQ(selection.CurrentText(0), QStringLiteral("OK"));
    EXPECT_TRUE(selection.Note(0).isEmpty());
    EXPECT_FALSE(Exists(kStateName));
    EXPECT_FALSE(selection.Modified());

    // Only the note changes: a step all the same, and the texts stay saved.
    EXPECT_EQ(selection.ApplyEdit(1, "OK", "OK", false, EntryStateEdit{"as is", false}).positions,
              QList<int>({0}));
    EXPECT_FALSE(selection.Modified());
    EXPECT_TRUE(selection.CanUndo());
    // Nothing changes: no step.
    EXPECT_TRUE(selection.ApplyEdit(1, "OK", "OK", false, EntryStateEdit{"as is", false})
                    .positions.isEmpty());
}

// A replace-all over entries of the same original keeps each entry's note.
TEST_F(SelectionStatesTest, ReplaceAllKeepsTheNotes) {
    const QStringList originals = {"Yes", "Yes", "No"};
    WritePair({"Yes", "Yes", "No"}, &originals);
    ASSERT_EQ(selection.OpenSelection(kDataName, nullptr), OpenResult::Opened);
    selection.SetNote(2, "in the shop");
    selection.ApplyEdit(1, "Yes", "Ja", true, EntryStateEdit{});
    EXPECT_EQ(selection.CurrentText(1), QStringLiteral("Ja"));
    EXPECT_EQ(selection.Note(1), QStringLiteral("in the shop"));
    EXPECT_EQ(Reopened().Note(1), QStringLiteral("in the shop"));
}

// A record made for another original wording shows as review, note kept;
// taking it out of review renews it for the current original.
TEST_F(SelectionStatesTest, AChangedOriginalTurnsTheEntryToReview) {
    OpenThree();
    selection.ToggleTranslated(1);
    selection.SetNote(1, "keep as it is");
    selection.SetNote(3, "just a note");
    // The third text follows its new original, so only the stale record
    // keeps it in review.
    const QStringList newOriginals = {"O.K.", "Sword", "H.P."};
    WritePair({"OK", "Schwert", "H.P."}, &newOriginals);
    ASSERT_EQ(selection.OpenSelection(kDataName, nullptr), OpenResult::Opened);
    EXPECT_EQ(Statuses(), QList<S>({S::Review, S::Translated, S::Review}));
    EXPECT_EQ(selection.Note(0), QStringLiteral("keep as it is"));
    selection.ToggleReview(3);
    EXPECT_EQ(selection.Status(2), S::Untranslated);
    EXPECT_EQ(Reopened().Note(2), QStringLiteral("just a note"));
    EXPECT_FALSE(Reopened().IsStale(2, "H.P."));
    // The edit dialog's box, cleared on a stale translated entry: the mark stays.
    selection.ApplyEdit(1, "O.K.", "OK", false, EntryStateEdit{"keep as it is", false});
    EXPECT_EQ(selection.Status(0), S::Translated);
}

// A state file this program cannot read is never written over, and no state
// command is taken while it stands.
TEST_F(SelectionStatesTest, AnUnreadableStateFileIsLeftAlone) {
    const QByteArray cases[] = {
        "{not json",
        R"({"version": 2, "entries": []})",
    };
    for (const QByteArray& bytes : cases) {
        SCOPED_TRACE(bytes.toStdString());
        Write(kStateName, bytes);
        OpenThree();
        EXPECT_EQ(selection.StateRead(), StateFileRead::Unreadable);
        EXPECT_FALSE(selection.StateRefusal().isEmpty());
        EXPECT_TRUE(selection.ToggleTranslated(1).positions.isEmpty());
        EXPECT_TRUE(selection.SetNote(1, "x").positions.isEmpty());
        // An edit still goes through; its note does not.
        selection.ApplyEdit(2, "Sword", "Klinge", false, EntryStateEdit{"n", true});
        EXPECT_EQ(selection.CurrentText(1), QStringLiteral("Klinge"));
        EXPECT_TRUE(selection.States().IsEmpty());
        EXPECT_EQ(Read(kStateName), bytes);
    }
}

// Without an original file there is nothing to judge a state against.
TEST_F(SelectionStatesTest, WithoutAnOriginalNoStateIsTaken) {
    WritePair({"a"}, nullptr);
    ASSERT_EQ(selection.OpenSelection(kDataName, nullptr), OpenResult::Opened);
    EXPECT_FALSE(selection.StateRefusal().isEmpty());
    EXPECT_TRUE(selection.ToggleReview(1).positions.isEmpty());
    EXPECT_TRUE(selection.SetNote(1, "x").positions.isEmpty());
    EXPECT_FALSE(Exists(kStateName));
}

}  // namespace
