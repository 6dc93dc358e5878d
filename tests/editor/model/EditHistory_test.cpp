/*
 * Checks undo and redo at three levels: the bare EditHistory with made-up steps, a TextSelection
 * opened on real files, and the restore of a canceled file as one more step. An edit records a
 * step, Undo and Redo move along the steps, and a save marks the current place as the saved point.
 * Modified(), the "*" in the title, and the decisions whether to save or dump are all expected to
 * follow from whether the selection stands at that point. The selection tests write their files
 * first and open them before they edit.
 */
#include "EditHistory.h"
#include "TextSelection.h"

#include "SelectionFixture.h"

#include <QDateTime>
#include <QFile>

#include <gtest/gtest.h>

#include <vector>

namespace {

const QString kPlainTitle =
    TextSelection::TitleFor(QString::fromLatin1(fixture::WorkFolderTest::kData));
// Built from kPlainTitle, so it has to stay below it: globals of one source file are initialized
// in the order of their definitions.
const QString kChangedTitle = kPlainTitle + u'*';

// Copies the positions into the container type that the cases use, so the two compare directly.
std::vector<int> Positions(const EditOutcome& outcome) {
    return std::vector<int>(outcome.positions.begin(), outcome.positions.end());
}

QStringList Texts(const TextSelection& selection) {
    QStringList texts;
    for (int i = 0; i < selection.Count(); ++i) {
        texts.append(selection.CurrentText(i));
    }
    return texts;
}

// Position 2 gives the texts "b2" and "a2". The history tests look only at the position, which
// serves as the step's identity.
EditStep OneChange(int position) {
    return {TextChange{position, QStringLiteral("b%1").arg(position),
                       QStringLiteral("a%1").arg(position)}};
}

// ---- the history alone ------------------------------------------------------

TEST(EditHistoryTest, UndoAndRedoWalkTheSteps) {
    EditHistory history;
    EXPECT_FALSE(history.CanUndo());
    EXPECT_FALSE(history.CanRedo());
    // With nothing to undo the result is a null pointer, not an empty step.
    EXPECT_EQ(history.Undo(), nullptr);
    history.Record(OneChange(1));
    history.Record(OneChange(2));
    ASSERT_TRUE(history.CanUndo());
    const EditStep* undone = history.Undo();
    ASSERT_NE(undone, nullptr);
    EXPECT_EQ(undone->first().position, 2);
    EXPECT_TRUE(history.CanRedo());
    EXPECT_EQ(history.Undo()->first().position, 1);
    EXPECT_FALSE(history.CanUndo());
    // Redo hands the steps out in the order they were recorded, so step 1 comes back before step
    // 2.
    EXPECT_EQ(history.Redo()->first().position, 1);
    EXPECT_EQ(history.Redo()->first().position, 2);
    EXPECT_EQ(history.Redo(), nullptr);
}

TEST(EditHistoryTest, NewStepClearsRedo) {
    EditHistory history;
    history.Record(OneChange(1));
    history.Record(OneChange(2));
    history.Undo();
    // Step 2 is undone at this moment, so recording step 3 discards it; the undos below then meet
    // 3 and 1.
    history.Record(OneChange(3));
    EXPECT_FALSE(history.CanRedo());
    EXPECT_EQ(history.Undo()->first().position, 3);
    EXPECT_EQ(history.Undo()->first().position, 1);
    EXPECT_FALSE(history.CanUndo());
}

TEST(EditHistoryTest, SavedPointFollowsTheSteps) {
    EditHistory history;
    EXPECT_TRUE(history.AtSavedPoint());  // as opened
    history.Record(OneChange(1));
    EXPECT_FALSE(history.AtSavedPoint());
    history.Undo();
    EXPECT_TRUE(history.AtSavedPoint());
    history.Redo();
    // Moves the saved point from "no steps" to "after step 1", so the undo below leaves it instead
    // of returning to it.
    history.MarkSaved();
    EXPECT_TRUE(history.AtSavedPoint());
    history.Undo();
    EXPECT_FALSE(history.AtSavedPoint());
    // The saved texts were undone and replaced: no walk leads back to them.
    history.Record(OneChange(2));
    // One step is applied again, as when MarkSaved() ran, but it is another step. Comparing the
    // number of steps alone would wrongly report the saved point here.
    EXPECT_FALSE(history.AtSavedPoint());
    history.Undo();
    EXPECT_FALSE(history.AtSavedPoint());
}

// ---- undo and redo of the selection's steps ---------------------------------

class UndoTest : public SelectionFolderTest {
  protected:
    // Writes the data file together with its originals and opens it. Each call starts from files
    // that match the selection, so the first edit is what makes it modified.
    void Open(const QStringList& current, const QStringList& originals) {
        WritePair(current, &originals);
        ASSERT_EQ(selection_.OpenSelection(kData, nullptr), OpenResult::Opened);
    }
    TextSelection selection_;
};

// One edit with its expected result. `positions` counts from 0 while the selection's edit calls
// take entry numbers from 1, so ApplyEdit(2, ...) is expected at position 1.
struct StepCase {
    const char* name;
    std::function<EditOutcome(TextSelection&)> step;
    QStringList after;
    std::vector<int> positions;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in failures
// instead of the struct's raw bytes.
void PrintTo(const StepCase& c, std::ostream* os) {
    *os << c.name;
}

// UndoTest already brings the test base class, so only the parameter interface is added;
// TestWithParam would bring a second one.
class UndoStepTest : public UndoTest, public ::testing::WithParamInterface<StepCase> {};

const QStringList kCurrent = {"one", "two", "three", "four"};
// Entries 0 and 2 share the original "A", which gives a replace-all two entries to change; the
// last original is empty.
const QStringList kOriginal = {"A", "B", "A", ""};

TEST_P(UndoStepTest, UndoGivesBackEveryTextAndRedoTheStep) {
    const StepCase& c = GetParam();
    Open(kCurrent, kOriginal);
    const EditOutcome done = c.step(selection_);
    // The step itself must have worked before its undo can mean anything, hence ASSERT here and
    // EXPECT further down.
    ASSERT_EQ(Texts(selection_), c.after);
    ASSERT_EQ(Positions(done), c.positions);
    EXPECT_EQ(done.newTitle, kChangedTitle);
    EXPECT_TRUE(selection_.CanUndo());
    EXPECT_FALSE(selection_.CanRedo());

    const EditOutcome undone = selection_.Undo();
    EXPECT_EQ(Texts(selection_), kCurrent);
    // Undo reports the same positions as the step did, including entries whose text the step left
    // equal.
    EXPECT_EQ(Positions(undone), c.positions);
    EXPECT_EQ(undone.newTitle, kPlainTitle);
    EXPECT_FALSE(selection_.Modified());
    EXPECT_EQ(selection_.Title(), kPlainTitle);
    EXPECT_FALSE(selection_.CanUndo());
    EXPECT_TRUE(selection_.CanRedo());

    const EditOutcome redone = selection_.Redo();
    EXPECT_EQ(Texts(selection_), c.after);
    EXPECT_EQ(Positions(redone), c.positions);
    EXPECT_EQ(redone.newTitle, kChangedTitle);
    EXPECT_TRUE(selection_.Modified());
    EXPECT_FALSE(selection_.CanRedo());
}

// A step may cover entries whose text stays the same. ReplaceAllSameText lists position 2 although
// it already reads "three", and PasteSameText is a full step, with changed title and undo,
// although no text differs.
const StepCase kStepCases[] = {
    {"Edit",
     [](TextSelection& s) { return s.ApplyEdit(2, "B", "zwei", false); },
     {"one", "zwei", "three", "four"},
     {1}},
    {"ReplaceAll",
     [](TextSelection& s) { return s.ApplyEdit(1, "A", "Ah", true); },
     {"Ah", "two", "Ah", "four"},
     {0, 2}},
    {"ReplaceAllSameText",
     [](TextSelection& s) { return s.ApplyEdit(3, "A", "three", true); },
     {"three", "two", "three", "four"},
     {0, 2}},
    {"Paste",
     [](TextSelection& s) { return s.PasteEntry(4, "pasted"); },
     {"one", "two", "three", "pasted"},
     {3}},
    {"PasteSameText",
     [](TextSelection& s) { return s.PasteEntry(1, "one"); },
     {"one", "two", "three", "four"},
     {0}},
    {"Revert",
     [](TextSelection& s) { return s.RevertEntry(3, "A"); },
     {"one", "two", "A", "four"},
     {2}},
};

INSTANTIATE_TEST_SUITE_P(Cases, UndoStepTest, ::testing::ValuesIn(kStepCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(UndoTest, StepsUndoInReverseOrderAndANewStepClearsRedo) {
    Open(kCurrent, kOriginal);
    // The texts run from one/two/three/four to x/two/x/four, then x/two/y/four, then A/two/y/four.
    // Entry 2 changes in two separate steps, so undoing the second must bring back "x", not
    // "three".
    selection_.ApplyEdit(1, "A", "x", true);  // entries 0 and 2
    selection_.PasteEntry(3, "y");            // entry 2 again
    selection_.RevertEntry(1, "A");
    EXPECT_EQ(Texts(selection_), (QStringList{"A", "two", "y", "four"}));
    selection_.Undo();
    EXPECT_EQ(Texts(selection_), (QStringList{"x", "two", "y", "four"}));
    selection_.Undo();
    EXPECT_EQ(Texts(selection_), (QStringList{"x", "two", "x", "four"}));
    EXPECT_TRUE(selection_.Modified());
    // Two steps are undone here, the paste of "y" and the revert. The new paste discards both and
    // leaves only the replace-all beneath it.
    selection_.PasteEntry(2, "new");
    EXPECT_FALSE(selection_.CanRedo());
    // Redo with nothing to redo gives an outcome without positions and leaves the texts alone.
    EXPECT_TRUE(selection_.Redo().positions.isEmpty());
    selection_.Undo();
    const EditOutcome last = selection_.Undo();
    EXPECT_EQ(Texts(selection_), kCurrent);
    EXPECT_EQ(last.newTitle, kPlainTitle);
    EXPECT_FALSE(selection_.CanUndo());
    EXPECT_TRUE(selection_.Undo().positions.isEmpty());
}

TEST_F(UndoTest, EditThatChangesNothingIsNoStep) {
    Open(kCurrent, kOriginal);
    // Entry 1 already reads "one". Unlike a paste of the same text, a single edit that changes
    // nothing must leave no step behind.
    selection_.ApplyEdit(1, "A", "one", false);
    EXPECT_FALSE(selection_.CanUndo());
}

TEST_F(UndoTest, ReplaceAllOverManyEntriesUndoesEachAndHoldsOnlyThem) {
    constexpr int kEntries = 3000;
    QStringList current;
    QStringList originals;
    for (int i = 0; i < kEntries; ++i) {
        current.append(QStringLiteral("current %1").arg(i));
        // Entries 0, 3, 6 and so on share one original, which makes 1000 of the 3000 the target of
        // the replace-all.
        originals.append(i % 3 == 0 ? QStringLiteral("shared") : QStringLiteral("own %1").arg(i));
    }
    Open(current, originals);
    const EditOutcome done = selection_.ApplyEdit(1, "shared", "NEW", true);
    ASSERT_EQ(done.positions.size(), kEntries / 3);
    // Each changed entry holds its old text and the shared new one; nothing
    // of the unchanged two thirds is held.
    qsizetype expected = 0;
    for (const int position : done.positions) {
        // The 3 is the length of "NEW". Entry 0 holds "current 0", so it adds 9 + 3 = 12 units.
        expected += current[position].size() + 3;
    }
    EXPECT_EQ(selection_.History().HeldUnits(), expected);
    selection_.Undo();
    EXPECT_EQ(Texts(selection_), current);
    selection_.Redo();
    for (int i = 0; i < kEntries; ++i) {
        EXPECT_EQ(selection_.CurrentText(i), i % 3 == 0 ? QStringLiteral("NEW") : current[i]);
    }
}

TEST_F(UndoTest, AfterUndoingEverythingCancelAndSaveWriteNothing) {
    Open(kCurrent, kOriginal);
    const QByteArray data = Read(kData);
    selection_.ApplyEdit(1, "A", "x", true);
    selection_.PasteEntry(2, "y");
    selection_.Undo();
    selection_.Undo();
    // The undos lead back to the saved point, so neither a canceled file nor a backup may appear
    // and the data file keeps its bytes.
    EXPECT_FALSE(selection_.Modified());
    EXPECT_EQ(selection_.DumpCanceled(), DumpResult::NotNeeded);
    EXPECT_FALSE(Exists(selection_.CanceledFileName()));
    EXPECT_EQ(selection_.SaveSelection().result, SaveResult::NothingToSave);
    EXPECT_FALSE(Exists(selection_.BackupFileName()));
    EXPECT_EQ(Read(kData), data);
}

TEST_F(UndoTest, UndoAfterSaveMarksChangedAgain) {
    Open(kCurrent, kOriginal);
    selection_.PasteEntry(1, "saved");
    ASSERT_EQ(selection_.SaveSelection().result, SaveResult::Saved);
    // Saving keeps the steps but moves the saved point behind the paste; that is why the undo
    // below counts as a change.
    EXPECT_FALSE(selection_.Modified());
    EXPECT_EQ(selection_.Title(), kPlainTitle);
    EXPECT_EQ(selection_.DumpCanceled(), DumpResult::NotNeeded);

    const EditOutcome undone = selection_.Undo();
    EXPECT_EQ(selection_.CurrentText(0), "one");
    EXPECT_EQ(undone.newTitle, kChangedTitle);
    EXPECT_TRUE(selection_.Modified());
    // The selection now reads "one" while the data file holds "saved", so there is something to
    // dump again.
    EXPECT_EQ(selection_.DumpCanceled(), DumpResult::Written);

    const EditOutcome redone = selection_.Redo();  // back at the saved texts
    EXPECT_EQ(redone.newTitle, kPlainTitle);
    EXPECT_FALSE(selection_.Modified());
    EXPECT_EQ(selection_.SaveSelection().result, SaveResult::NothingToSave);
}

TEST_F(UndoTest, SavedTextsReplacedAfterUndoStayChanged) {
    Open(kCurrent, kOriginal);
    selection_.PasteEntry(1, "saved");
    ASSERT_EQ(selection_.SaveSelection().result, SaveResult::Saved);
    selection_.Undo();
    // Discards the undone step whose result was saved, and with it the only redo that led to the
    // saved texts.
    selection_.PasteEntry(2, "other");
    selection_.Undo();
    // Back at the opened texts, which are no longer what the data file holds.
    EXPECT_EQ(Texts(selection_), kCurrent);
    EXPECT_TRUE(selection_.Modified());
    // A real save is needed: the data file still has "saved" in entry 1 while the selection has
    // "one".
    EXPECT_EQ(selection_.SaveSelection().result, SaveResult::Saved);
}

// ---- the canceled file offered back -----------------------------------------

void SetTime(const QString& name, const QDateTime& time) {
    QFile file(name);
    // QFile can set a file time only while the file is open. ReadWrite keeps the content, where
    // WriteOnly alone would truncate it.
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(time, QFileDevice::FileModificationTime));
}

class RestoreTest : public UndoTest {
  protected:
    // The data file, and a canceled file `ageSeconds` newer (negative: older).
    void Prepare(const QStringList& canceled, int ageSeconds) {
        WritePair(kCurrent, &kOriginal);
        const QString name = QString::fromLatin1(kData) + ".canceled";
        Write(name, SixByteKeyFile(canceled));
        // An hour back, so that a canceled file made 60 seconds newer still lies in the past.
        const QDateTime base = QDateTime::currentDateTime().addSecs(-3600);
        // The times are set after both files are written, since writing would renew them, and
        // before the selection is opened.
        SetTime(kData, base);
        SetTime(name, base.addSecs(ageSeconds));
        ASSERT_EQ(selection_.OpenSelection(kData, nullptr), OpenResult::Opened);
    }
};

TEST_F(RestoreTest, NewerCanceledFileIsOfferedAndRestoredAsOneStep) {
    // Differs from kCurrent at positions 1 and 3 only, and just these two are to be reported as
    // restored.
    const QStringList kept = {"one", "kept 2", "three", "kept 4"};
    Prepare(kept, 60);
    const QByteArray data = Read(kData);
    const QByteArray canceled = Read(selection_.CanceledFileName());
    ASSERT_TRUE(selection_.HasNewerCanceled());
    const EditOutcome restored = selection_.RestoreCanceled();
    EXPECT_EQ(Texts(selection_), kept);
    EXPECT_EQ(Positions(restored), (std::vector<int>{1, 3}));
    EXPECT_EQ(restored.newTitle, kChangedTitle);
    EXPECT_TRUE(selection_.Modified());
    // Nothing on disk changes until a save; the canceled file stays.
    EXPECT_EQ(Read(kData), data);
    EXPECT_EQ(Read(selection_.CanceledFileName()), canceled);
    EXPECT_FALSE(Exists(selection_.BackupFileName()));

    // A single undo takes back both restored entries, as the restore is one step.
    selection_.Undo();
    EXPECT_EQ(Texts(selection_), kCurrent);
    EXPECT_FALSE(selection_.Modified());
}

TEST_F(RestoreTest, CanceledFileNotOffered) {
    struct Case {
        const char* name;
        QStringList canceled;
        int age;
    };
    // Each row breaks one condition of the offer: the file is older, has the same time, or is
    // newer but holds two texts where the data file has four.
    const Case cases[] = {
        {"older", {"a", "b", "c", "d"}, -60},
        {"same time", {"a", "b", "c", "d"}, 0},
        {"other count", {"a", "b"}, 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Rewrites the files and opens them again in the same selection, so each case starts from
        // kCurrent.
        Prepare(c.canceled, c.age);
        EXPECT_FALSE(selection_.HasNewerCanceled());
        // Calling the restore without an offer must change nothing and report no positions.
        EXPECT_TRUE(selection_.RestoreCanceled().positions.isEmpty());
        EXPECT_EQ(Texts(selection_), kCurrent);
    }
}

TEST_F(RestoreTest, NoCanceledFileNoOffer) {
    // Writes the pair directly because Prepare() also creates a canceled file.
    WritePair(kCurrent, &kOriginal);
    ASSERT_EQ(selection_.OpenSelection(kData, nullptr), OpenResult::Opened);
    EXPECT_FALSE(selection_.HasNewerCanceled());
}

}  // namespace
