/*
 * Tests that marks, review states and notes get from a state file into a PO file and back. The
 * tests start from the same marked folder; the PO file comes from ExportPo or is written by hand,
 * and all but the first test import it and then check the result's counts and the state file. The
 * fixture holds the states it wrote and a reporter that answers the import and records what it was
 * shown. WriteMarkedFolder has to run first, and ExportPo while the state file is still intact.
 */
#include "CheckBoxRecordingReporter.h"
#include "PoExchange.h"
#include "PoFile.h"
#include "StateFile.h"
#include "WorkFolderFixture.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

using fixture::ReadFile;
using fixture::WriteFile;

constexpr char kPo[] = "texts.po";

class PoStatesTest : public fixture::WorkFolderTest {
  protected:
    static QString StatePath() { return StateFilePathOf(QString::fromLatin1(kData)); }
    // 1 kept as it is and marked translated, 2 changed and in review, 3 as it
    // is and in review, 4 untranslated with a note of two lines, 5 untranslated.
    void WriteMarkedFolder() {
        const QStringList originals = {"OK", "Sword", "HP", "Shop", "Inn"};
        WritePair({"OK", "Schwert", "HP", "Shop", "Inn"}, originals);
        EntryStates states;
        // Indexes count from 0 here, while PO contexts count from 1. The last argument is the
        // original the record belongs to, so entry 2 passes "Sword" and not its translation; a
        // record for another original would count as in review.
        states.SetMark(0, EntryMark::Translated, "OK");
        states.SetMark(1, EntryMark::Review, "Sword");
        states.SetMark(2, EntryMark::Review, "HP");
        states.SetNote(3, "menu\n12 at most", "Shop");
        ASSERT_TRUE(WriteStateFile(StatePath(), states));
        written_ = states;
    }
    // Queues one yes per import, so a test that replaces reporter_ must do it before this call.
    PoImportResult Import(const PoImportOptions& options) {
        reporter_.answers.push_back(true);
        return ImportPo(&reporter_, QStringLiteral("."), {kData}, kPo, options);
    }
    // EXPECT and not ASSERT, because ASSERT returns without a value and would not compile here.
    // Only an unreadable file fails.
    static EntryStates ReadStates() {
        EntryStates states;
        EXPECT_NE(ReadStateFile(StatePath(), states), StateFileRead::Unreadable);
        return states;
    }

    // Copy of the states last written, to compare with what an import rebuilds after the file is
    // gone.
    EntryStates written_;
    CheckBoxRecordingReporter reporter_;
};

TEST_F(PoStatesTest, ExportCarriesMarksReviewAndNotes) {
    WriteMarkedFolder();
    const PoExportResult r = ExportPo(QStringLiteral("."), {kData}, kPo, "pt-BR");
    ASSERT_TRUE(r.written) << r.error.toStdString();
    // Counted as the main list counts them: the two in review apart.
    EXPECT_EQ(r.translated, 1);
    EXPECT_EQ(r.review, 2);
    EXPECT_EQ(r.fuzzy, 2);
    EXPECT_TRUE(PoExportSummary(r).startsWith(QStringLiteral(
        "5件のテキストをPOファイルに書き出しました（うち翻訳済み1件、要確認2件）。")))
        << PoExportSummary(r).toStdString();
    // Fuzzy for review, not for line feeds: the summary gives no such reason.
    EXPECT_EQ(r.lineFeedsFuzzy, 0);
    EXPECT_FALSE(PoExportSummary(r).contains(QStringLiteral("改行")));
    const PoReadResult read = ReadPoFile(kPo);
    ASSERT_TRUE(read.ok) << read.error.toStdString();
    EXPECT_TRUE(read.header.contains("\nLanguage: pt_BR\n")) << read.header.toStdString();
    ASSERT_EQ(read.messages.size(), 5);
    struct Expected {
        QByteArray str;
        bool fuzzy;
        QByteArray note;
    };
    // HP, Shop and Inn all equal their originals, but only HP is written out, because it is in
    // review. Shop and Inn have no mark and get an empty msgstr; Shop still carries its note.
    const Expected expected[] = {
        {"OK", false, ""}, {"Schwert", true, ""}, {"HP", true, ""}, {"", false, "menu\n12 at most"},
        {"", false, ""},
    };
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i + 1);
        EXPECT_EQ(read.messages[i].str, expected[i].str);
        EXPECT_EQ(read.messages[i].fuzzy, expected[i].fuzzy);
        EXPECT_EQ(read.messages[i].translatorComment, expected[i].note);
    }
    // Checked in the raw bytes as well, since the reader has already joined the note's lines: each
    // line needs its own "# ".
    EXPECT_TRUE(ReadFile(kPo).contains("# menu\n# 12 at most\n"));
}

// Out and back in after the state file was lost: marks and notes return;
// review comes back only when fuzzy messages are taken.
TEST_F(PoStatesTest, RoundTripBringsStatesBack) {
    struct Case {
        const char* what;
        PoImportOptions options;
        // The user's answer to the check box; nullopt where no box is offered.
        std::optional<bool> checkBox;
        bool review;
    };
    // Fuzzy messages are taken either through the first option or through a ticked box. The box
    // must show up only when offerFuzzy is set.
    const Case cases[] = {
        {"fuzzy left out", {false, false}, std::nullopt, false},
        {"lwtext --fuzzy", {true, false}, std::nullopt, true},
        {"check box ticked", {false, true}, true, true},
        {"check box left", {false, true}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteMarkedFolder();
        ASSERT_TRUE(ExportPo(QStringLiteral("."), {kData}, kPo, "ja").written);
        // Removed after the export, which needs the marks, and before the import, so that whatever
        // is read back can only come from the PO file.
        ASSERT_TRUE(QFile::remove(StatePath()));
        // A fresh reporter for each case; otherwise check box texts and messages of earlier cases
        // would pile up.
        reporter_ = CheckBoxRecordingReporter();
        reporter_.checkBoxAnswer = c.checkBox;
        const PoImportResult r = Import(c.options);
        ASSERT_EQ(r.status, PoImportResult::Status::Done);
        ASSERT_FALSE(reporter_.messages.isEmpty());
        EXPECT_EQ(reporter_.checkBoxTexts, c.options.offerFuzzy
                                               ? QStringList{"fuzzy も取り込む（要確認にする）"}
                                               : QStringList());
        const EntryStates states = ReadStates();
        // The PO file has no mark of its own for this: a non-fuzzy msgstr "OK" equal to its msgid
        // brings the mark back.
        EXPECT_EQ(states.Find(0)->mark, EntryMark::Translated);
        EXPECT_EQ(states.Note(3), QStringLiteral("menu\n12 at most"));
        EXPECT_EQ(r.notes, 1);
        if (c.review) {
            EXPECT_EQ(states, written_);
            EXPECT_EQ(r.markedReview, 2);
        } else {
            // Without fuzzy messages entry 2 gets no record at all, so Find gives null; the two
            // skipped messages are counted instead.
            EXPECT_EQ(states.Find(1), nullptr);
            EXPECT_EQ(r.fuzzy, 2);
        }
        // The data file is the same in all cases: the texts were never lost, and empty msgstrs do
        // not blank entries 4 and 5.
        EXPECT_EQ(fixture::ReadFile(kData),
                  fixture::SixByteKeyFile({"OK", "Schwert", "HP", "Shop", "Inn"}));
    }
}

// A non-fuzzy translation ends a review; one equal to the original marks the
// entry translated as it is.
TEST_F(PoStatesTest, ImportEndsReviewAndMarksOriginalsTranslated) {
    WriteMarkedFolder();
    WriteFile(kPo,
              "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
              "msgctxt \"0001-0002_3_4.dat:2\"\nmsgid \"Sword\"\nmsgstr \"Klinge\"\n\n"
              "msgctxt \"0001-0002_3_4.dat:5\"\nmsgid \"Inn\"\nmsgstr \"Inn\"\n");
    const PoImportResult r = Import({});
    // Only "Schwert" to "Klinge" changes a text. "Inn" is already in the data file, so it counts
    // as a mark and not as a change.
    EXPECT_EQ(r.changedTexts, 1);
    EXPECT_EQ(r.markedTranslated, 1);
    const EntryStates states = ReadStates();
    EXPECT_EQ(states.Find(1), nullptr);
    EXPECT_EQ(states.Find(4)->mark, EntryMark::Translated);
    EXPECT_EQ(states.Find(2)->mark, EntryMark::Review);  // no message: left alone
}

// A state file that cannot be read is never written over; the texts go in.
TEST_F(PoStatesTest, AnUnreadableStateFileIsLeftAlone) {
    WriteMarkedFolder();
    ASSERT_TRUE(ExportPo(QStringLiteral("."), {kData}, kPo, "ja").written);
    // Cut off inside the entries array, so it does not parse as JSON.
    const QByteArray damaged = "{\"version\": 1, \"entries\": [";
    WriteFile(StatePath(), damaged);
    // Entry 2 goes back to "Sword". The PO file's "Schwert" is fuzzy and not taken, so no text
    // changes and only the mark of "OK" is left to store, which the damaged file refuses.
    WritePair({"OK", "Sword", "HP", "Shop", "Inn"},
              QStringList{"OK", "Sword", "HP", "Shop", "Inn"});
    const PoImportResult r = Import({});
    EXPECT_EQ(r.changedTexts, 0);
    EXPECT_EQ(r.refusedStates, 1);
    EXPECT_EQ(ReadFile(StatePath()), damaged);
    ASSERT_EQ(reporter_.messages.size(), 2);
    EXPECT_TRUE(reporter_.messages[1].text.contains(StatePath()));
    EXPECT_TRUE(r.unchanged);
}

}  // namespace
