// An open selection beside other programs (lwtext, a git pull, a synced copy
// of the work folder): their states and notes merged before every write of the
// state file, a data file they changed not overwritten without a Yes, an older
// canceled file kept, and the consistency marks following the selection's own
// states.
#include "FaultInjection.h"
#include "RecordingReporter.h"
#include "SelectionConsistency.h"
#include "SelectionFixture.h"
#include "StateFile.h"
#include "TextSelection.h"

#include <QDateTime>
#include <QFile>

#include <gtest/gtest.h>

#include <functional>

namespace {

const QString kDataName = QString::fromLatin1(SelectionFolderTest::kData);
const QString kStateName = kDataName + ".state";
const QString kCanceled = kDataName + ".canceled";
const QString kBak = kDataName + ".bak";
const QStringList kOriginals = {"OK", "Sword", "HP"};

void SetTime(const QString& name, const QDateTime& time) {
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(time, QFileDevice::FileModificationTime));
}

// Changes the state file as lwtext does: read, change, written whole.
void ChangeOnDisk(const std::function<void(EntryStates&)>& change) {
    EntryStates states;
    ASSERT_NE(ReadStateFile(kStateName, states), StateFileRead::Unreadable);
    change(states);
    ASSERT_TRUE(WriteStateFile(kStateName, states));
}

class SelectionSyncTest : public SelectionFolderTest {
  protected:
    void OpenThree() {
        WritePair({"OK", "Schwert", "HP"}, &kOriginals);
        ASSERT_EQ(selection.OpenSelection(kDataName, nullptr), OpenResult::Opened);
    }
    static EntryStates OnDisk() {
        EntryStates states;
        EXPECT_NE(ReadStateFile(kStateName, states), StateFileRead::Unreadable);
        return states;
    }
    static StateRecord DiskRecord(int position) {
        const EntryStates disk = OnDisk();
        const StateRecord* record = disk.Find(position);
        return record != nullptr ? *record : StateRecord{};
    }
    TextSelection selection;
};

// ---- states and notes merged before every write --------------------------------

TEST_F(SelectionSyncTest, ANoteWrittenMeanwhileSurvivesEveryKindOfChangeHere) {
    const struct {
        const char* name;
        std::function<EditOutcome(TextSelection&)> change;  // on entry 1
        EntryMark mark;
        QString note;
    } cases[] = {
        {"mark", [](TextSelection& s) { return s.ToggleTranslated(1); }, EntryMark::Translated, ""},
        {"review", [](TextSelection& s) { return s.ToggleReview(1); }, EntryMark::Review, ""},
        {"note", [](TextSelection& s) { return s.SetNote(1, "mine"); }, EntryMark::None, "mine"},
        {"edit with note",
         [](TextSelection& s) {
             return s.ApplyEdit(1, "OK", "O.K.", false, EntryStateEdit{"edited", true});
         },
         EntryMark::Review, "edited"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(kStateName);
        OpenThree();
        ChangeOnDisk([](EntryStates& s) { s.SetNote(2, "from lwtext", "HP"); });
        ASSERT_TRUE(c.change(selection).refusal.isEmpty());
        EXPECT_EQ(DiskRecord(0).mark, c.mark);
        EXPECT_EQ(DiskRecord(0).note, c.note);
        EXPECT_EQ(DiskRecord(2).note, QStringLiteral("from lwtext"));
        // The selection now shows what the file holds.
        EXPECT_EQ(selection.States(), OnDisk());
    }
}

TEST_F(SelectionSyncTest, AnEntryChangedOnBothSidesKeepsTheMarkFromHereAndBothNotes) {
    OpenThree();
    selection.SetNote(2, "base");
    ChangeOnDisk([](EntryStates& s) {
        s.SetMark(1, EntryMark::Translated, "Sword");
        s.SetNote(1, "theirs", "Sword");
        s.SetMark(2, EntryMark::Review, "HP");  // an entry changed there only
    });
    selection.ToggleReview(2);  // the mark changed on both sides: this one
    EXPECT_EQ(DiskRecord(1).mark, EntryMark::Review);
    EXPECT_EQ(DiskRecord(1).note, QStringLiteral("theirs"));
    EXPECT_EQ(DiskRecord(2).mark, EntryMark::Review);

    ChangeOnDisk([](EntryStates& s) { s.SetNote(1, "theirs, again", "Sword"); });
    selection.SetNote(2, "mine");  // the note changed on both sides: both
    EXPECT_EQ(DiskRecord(1).mark, EntryMark::Review);
    EXPECT_EQ(DiskRecord(1).note, QStringLiteral("mine\ntheirs, again"));
    EXPECT_EQ(selection.Note(1), QStringLiteral("mine\ntheirs, again"));
    // Merged once, the joined note is the common ground: no second join.
    selection.ToggleTranslated(1);
    EXPECT_EQ(DiskRecord(1).note, QStringLiteral("mine\ntheirs, again"));
}

TEST_F(SelectionSyncTest, RecordsTheDiskDroppedGoUnlessChangedHere) {
    OpenThree();
    selection.SetNote(1, "one");
    selection.SetNote(2, "two");
    // A checkout of a version without the state file.
    ASSERT_TRUE(QFile::remove(kStateName));
    selection.SetNote(2, "two, changed");
    EXPECT_EQ(DiskRecord(0).note, QString());
    EXPECT_EQ(DiskRecord(1).note, QStringLiteral("two, changed"));
    EXPECT_EQ(selection.Note(0), QString());
}

// Undo takes back only what its step changed: the note written meanwhile stays.
TEST_F(SelectionSyncTest, UndoAfterAMergeKeepsTheOtherProgramsNote) {
    OpenThree();
    selection.ToggleTranslated(1);
    ChangeOnDisk([](EntryStates& s) { s.SetNote(0, "why it stays OK", "OK"); });
    selection.ToggleReview(2);  // merges the note in
    ASSERT_EQ(selection.Note(0), QStringLiteral("why it stays OK"));
    selection.Undo();
    selection.Undo();
    EXPECT_EQ(DiskRecord(0).mark, EntryMark::None);
    EXPECT_EQ(DiskRecord(0).note, QStringLiteral("why it stays OK"));
    EXPECT_EQ(DiskRecord(1), StateRecord{});
    selection.Redo();
    EXPECT_EQ(DiskRecord(0).mark, EntryMark::Translated);
    EXPECT_EQ(DiskRecord(0).note, QStringLiteral("why it stays OK"));
}

// A broken merge on disk is never written over, and no change is taken after it.
TEST_F(SelectionSyncTest, AStateFileBrokenMeanwhileIsLeftAlone) {
    OpenThree();
    selection.SetNote(1, "before");
    const QByteArray broken = "<<<<<<< HEAD\n{\"version\": 1\n=======\n";
    Write(kStateName, broken);
    const EditOutcome refused = selection.ToggleTranslated(2);
    EXPECT_TRUE(refused.positions.isEmpty());
    EXPECT_FALSE(refused.refusal.isEmpty());
    EXPECT_EQ(selection.Status(1), EntryStatus::Translated);  // "Schwert": no mark taken
    EXPECT_EQ(selection.States().Find(1), nullptr);
    EXPECT_FALSE(selection.StateRefusal().isEmpty());
    EXPECT_TRUE(selection.SetNote(3, "x").positions.isEmpty());
    EXPECT_EQ(Read(kStateName), broken);
}

// ---- a data file another program changed -------------------------------------------

class SaveOverTest : public SelectionSyncTest {
  protected:
    void OpenAndEdit() {
        OpenThree();
        selection.PasteEntry(1, "Okay");
    }
    // lwtext replace, a pull: two texts of the file changed.
    static void RewriteOnDisk() { Write(kDataName, SixByteKeyFile({"OK", "Klinge", "LP"})); }
    RecordingReporter reporter;
};

TEST_F(SaveOverTest, SaveAsksBeforeOverwritingAndNoWritesNothing) {
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "yes" : "no");
        QFile::remove(kBak);
        reporter = RecordingReporter();
        OpenAndEdit();
        RewriteOnDisk();
        const QByteArray theirs = Read(kDataName);
        reporter.answers.push_back(yes);
        const SaveOutcome outcome = selection.SaveSelection(&reporter);
        ASSERT_EQ(reporter.messages.size(), 1);
        const Message& asked = reporter.messages.first();
        EXPECT_EQ(asked.text,
                  QStringLiteral("このファイルは開いた後にほかのプログラムで変更されました"
                                 "（2件のテキスト）。上書きしますか？\n") +
                      kDataName);
        EXPECT_EQ(asked.buttons, MessageButtons::YesNo);
        EXPECT_TRUE(asked.noIsDefault);
        if (yes) {
            EXPECT_EQ(outcome.result, SaveResult::Saved);
            EXPECT_EQ(Read(kDataName), SixByteKeyFile({"Okay", "Schwert", "HP"}));
            EXPECT_EQ(Read(kBak), theirs);
            EXPECT_FALSE(selection.Modified());
        } else {
            EXPECT_EQ(outcome.result, SaveResult::Declined);
            EXPECT_EQ(outcome.dump, DumpResult::NotNeeded);
            EXPECT_EQ(Read(kDataName), theirs);
            EXPECT_FALSE(Exists(kBak));
            EXPECT_FALSE(Exists(kCanceled));
            EXPECT_TRUE(selection.Modified());
            EXPECT_EQ(selection.CurrentText(0), QStringLiteral("Okay"));
        }
    }
}

TEST_F(SaveOverTest, OnlyAChangeOfTheBytesAsks) {
    const struct {
        const char* name;
        std::function<void()> meanwhile;
        bool asked;
        int changed;
    } cases[] = {
        {"untouched", [] {}, false, 0},
        {"rewritten with the same bytes",
         [] {
             Write(kDataName, SixByteKeyFile({"OK", "Schwert", "HP"}));
         },
         false, 0},
        {"one text",
         [] {
             Write(kDataName, SixByteKeyFile({"OK", "Schwert", "LP"}));
         },
         true, 1},
        {"an entry more",
         [] {
             Write(kDataName, SixByteKeyFile({"OK", "Schwert", "HP", "MP"}));
         },
         true, 1},
        {"removed", [] { QFile::remove(kDataName); }, true, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        reporter = RecordingReporter();
        OpenAndEdit();
        c.meanwhile();
        EXPECT_EQ(selection.ChangedOnDisk().has_value(), c.asked);
        EXPECT_EQ(selection.ChangedOnDisk().value_or(0), c.changed);
        reporter.answers.push_back(true);
        EXPECT_EQ(selection.SaveSelection(&reporter).result, SaveResult::Saved);
        EXPECT_EQ(reporter.messages.size(), c.asked ? 1 : 0);
    }
}

// A save renews what counts as read: the next save asks only after a new change.
TEST_F(SaveOverTest, TheBaseIsRenewedBySaving) {
    OpenAndEdit();
    EXPECT_EQ(selection.SaveSelection(&reporter).result, SaveResult::Saved);
    selection.PasteEntry(2, "Blade");
    EXPECT_EQ(selection.SaveSelection(&reporter).result, SaveResult::Saved);
    EXPECT_TRUE(reporter.messages.isEmpty());
    selection.PasteEntry(3, "Life");
    RewriteOnDisk();
    // Nobody to ask: not overwritten.
    EXPECT_EQ(selection.SaveSelection().result, SaveResult::Declined);
    EXPECT_EQ(Read(kDataName), SixByteKeyFile({"OK", "Klinge", "LP"}));
}

// ---- a canceled file older than the data file --------------------------------------

class OlderCanceledTest : public SelectionSyncTest {
  protected:
    // A Cancel kept `canceled`; then a bulk operation rewrote the data file.
    void Prepare(const QStringList& canceled) {
        WritePair({"OK", "Schwert", "HP"}, &kOriginals);
        Write(kCanceled, SixByteKeyFile(canceled));
        const QDateTime base = QDateTime::currentDateTime().addSecs(-600);
        SetTime(kCanceled, base);
        SetTime(kDataName, base.addSecs(60));
        ASSERT_EQ(selection.OpenSelection(kDataName, nullptr), OpenResult::Opened);
        ASSERT_FALSE(selection.HasNewerCanceled());
        selection.PasteEntry(3, "LP");
    }
    static QStringList CanceledNames() {
        return QDir().entryList({kCanceled + u'*'}, QDir::Files, QDir::Name);
    }
};

TEST_F(OlderCanceledTest, ItsWorkSurvivesTheNextCancel) {
    const QStringList kept = {"O.K.", "Klinge", "HP"};
    Prepare(kept);
    const QByteArray old = Read(kCanceled);
    ASSERT_EQ(selection.DumpCanceled(), DumpResult::Written);
    // This Cancel's changes are where the next opening offers them ...
    EXPECT_EQ(selection.DumpedFileName(), kCanceled);
    EXPECT_EQ(Read(kCanceled), SixByteKeyFile({"OK", "Schwert", "LP"}));
    // ... and the older work beside them, under a time-stamped name.
    const QStringList names = CanceledNames();
    ASSERT_EQ(names.size(), 2);
    EXPECT_EQ(selection.SetAsideCanceled(), names[1]);
    EXPECT_TRUE(names[1].startsWith(kCanceled + u'.'));
    EXPECT_EQ(Read(names[1]), old);
    EXPECT_EQ(selection.SetAsideText(),
              QStringLiteral("以前キャンセルした変更は %1 に移して残しました").arg(names[1]));
    // A second dump of the same opening replaces its own first one only.
    selection.PasteEntry(1, "Okay");
    ASSERT_EQ(selection.DumpCanceled(), DumpResult::Written);
    EXPECT_EQ(CanceledNames(), names);
    EXPECT_EQ(Read(names[1]), old);
}

TEST_F(OlderCanceledTest, OneWhoseTextsTheDataFileHoldsIsReplaced) {
    Prepare({"OK", "Schwert", "HP"});
    ASSERT_EQ(selection.DumpCanceled(), DumpResult::Written);
    EXPECT_EQ(CanceledNames(), QStringList{kCanceled});
    EXPECT_EQ(selection.SetAsideCanceled(), QString());
    EXPECT_EQ(Read(kCanceled), SixByteKeyFile({"OK", "Schwert", "LP"}));
}

// The new canceled file cannot be written: the older one is back at its name.
TEST_F(OlderCanceledTest, AFailedDumpLeavesTheOlderFileWhereItWas) {
    Prepare({"O.K.", "Klinge", "HP"});
    const QByteArray old = Read(kCanceled);
    {
        ScopedFileSizeLimit limit(0);
        ASSERT_TRUE(limit.Applied());
        EXPECT_EQ(selection.DumpCanceled(), DumpResult::WriteFailed);
    }
    EXPECT_EQ(CanceledNames(), QStringList{kCanceled});
    EXPECT_EQ(Read(kCanceled), old);
    EXPECT_EQ(selection.SetAsideCanceled(), QString());
}

// ---- the consistency marks -------------------------------------------------------

TEST_F(SelectionSyncTest, ConsistencyMarksFollowTheStatesChangedHere) {
    const QStringList originals = {"Sword", "Sword", "HP"};
    WritePair({"Schwert", "Sword", "HP"}, &originals);
    ASSERT_EQ(selection.OpenSelection(kDataName, nullptr), OpenResult::Opened);
    SelectionConsistency consistency;
    consistency.Load(QStringLiteral("edition"), selection);
    EXPECT_EQ(consistency.OtherPlace(selection, 0), std::nullopt);

    // "Sword" kept as it is, marked translated: two translations of one original.
    ASSERT_TRUE(selection.ToggleTranslated(2).refusal.isEmpty());
    consistency.Refresh(selection);
    EXPECT_EQ(consistency.OtherPlace(selection, 0), (TranslatedPlace{kDataName, 1}));
    EXPECT_EQ(consistency.OtherPlace(selection, 1), (TranslatedPlace{kDataName, 0}));

    selection.Undo();
    consistency.Refresh(selection);
    EXPECT_EQ(consistency.OtherPlace(selection, 0), std::nullopt);
    EXPECT_EQ(consistency.OtherPlace(selection, 1), std::nullopt);
}

}  // namespace
