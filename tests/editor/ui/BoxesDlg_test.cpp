/*
 * Works the box settings dialog through its named child widgets on a temporary folder, then checks
 * the profile file on disk as well as the form. The dialog takes the profile from the folder when
 * it is built, so each test has its files in place first, and a file changed later is met only
 * when saving. A recording reporter stands in for the message boxes: it keeps what the dialog says
 * and gives the prepared answers, so no test waits for a user.
 */
#include "BoxesDlg.h"
#include "BoxPreview.h"
#include "BoxProfileFile.h"
#include "RecordingReporter.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

const QByteArray kBoxes = R"({"version": 1, "boxes": [
  {"files": "0001-*.dat", "widths": "widths.csv", "default-width": 10,
   "width": 50, "lines": 2, "wraps": false}]})";
// The value after "files" is missing on the second line, which is the line the messages must name.
const QByteArray kBroken = "{\"version\": 1, \"boxes\": [\n{\"files\": }]}";

class BoxesDlgTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        Write("widths.csv", "U+0057,30\n");
        Write(kBoxProfileFileName, kBoxes);
    }
    void Write(const QString& name, const QByteArray& bytes) {
        QFile file(dir_.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }
    // A file that cannot be opened gives an empty array. That equals neither kBoxes nor kBroken,
    // so the comparisons fail instead of passing by accident.
    QByteArray BoxesFile() const {
        QFile file(dir_.filePath(kBoxProfileFileName));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Finds a widget by type and object name. A missing one is recorded with its name through
    // EXPECT, because gtest's ASSERT macros cannot be used in a function that returns a value.
    template <typename T>
    static T* Child(QDialog& d, const char* name) {
        T* child = d.findChild<T*>(name);
        EXPECT_NE(child, nullptr) << name;
        return child;
    }
    static QString Problem(QDialog& d) { return Child<QLabel>(d, "problemLabel")->text(); }

    QTemporaryDir dir_;
    RecordingReporter reporter_;
};

TEST_F(BoxesDlgTest, AnEditedBoxIsSavedAndReadsBack) {
    CBoxesDlg dialog(dir_.path(), &reporter_);
    ASSERT_EQ(Child<QListWidget>(dialog, "boxList")->count(), 1);
    EXPECT_EQ(Child<QLineEdit>(dialog, "filesEdit")->text(), "0001-*.dat");
    Child<QSpinBox>(dialog, "widthSpin")->setValue(120);
    QLineEdit* entries = Child<QLineEdit>(dialog, "entriesEdit");
    // The range "3-9" is read back below as firstEntry 3 and lastEntry 9, and the line "%s=96" as
    // a fixed width of 96 for "%s".
    QTest::keyClicks(entries, "3-9");
    Child<QPlainTextEdit>(dialog, "fixedEdit")->setPlainText("%s=96");

    // A second box for every other file.
    Child<QPushButton>(dialog, "addButton")->click();
    // Adding a box also selects it, so the pattern typed next belongs to the second box and the
    // first one keeps its own edits.
    EXPECT_EQ(Child<QListWidget>(dialog, "boxList")->currentRow(), 1);
    QLineEdit* files = Child<QLineEdit>(dialog, "filesEdit");
    files->clear();
    QTest::keyClicks(files, "0002-*.dat");

    Child<QPushButton>(dialog, "saveButton")->click();
    EXPECT_TRUE(reporter_.messages.isEmpty()) << reporter_.Texts().join("\n").toStdString();
    // Reads the file again independently of the dialog, so the values checked are those that
    // reached the disk.
    const BoxProfileRead read = ReadBoxProfiles(dir_.path());
    ASSERT_EQ(read.status, BoxProfileRead::Status::Read) << read.error.toStdString();
    ASSERT_EQ(read.boxes.size(), 2);
    EXPECT_EQ(read.boxes[0].width, 120);
    EXPECT_EQ(read.boxes[0].firstEntry, 3);
    EXPECT_EQ(read.boxes[0].lastEntry, 9);
    EXPECT_EQ(read.boxes[0].fixed.value("%s"), 96);
    EXPECT_EQ(read.boxes[1].files, "0002-*.dat");
}

TEST_F(BoxesDlgTest, ClosingAsksBeforeUnsavedEditsAreDropped) {
    const QString question = QStringLiteral("保存していないボックスの変更を破棄しますか？");
    const struct {
        bool edit;
        bool save;
        std::deque<bool> answers;
        int questions;
        bool closed;
    } cases[] = {
        {false, false, {}, 0, true},       // nothing changed
        {true, false, {false}, 1, false},  // No keeps the dialog open
        {true, false, {true}, 1, true},
        {true, true, {}, 0, true},  // saved
    };
    for (const auto& c : cases) {
        reporter_.messages.clear();
        reporter_.answers = c.answers;
        CBoxesDlg dialog(dir_.path(), &reporter_);
        dialog.show();
        if (c.edit) {
            // The file has 2 lines, so 3 is a real change. Setting a spin box to the value it
            // already holds would signal nothing, and the dialog would have no edit to ask about.
            Child<QSpinBox>(dialog, "linesSpin")->setValue(3);
        }
        if (c.save) {
            Child<QPushButton>(dialog, "saveButton")->click();
        }
        Child<QPushButton>(dialog, "closeButton")->click();
        EXPECT_EQ(reporter_.messages.size(), c.questions) << c.edit << c.save;
        if (c.questions > 0) {
            EXPECT_EQ(reporter_.messages[0].text, question);
        }
        EXPECT_EQ(dialog.isVisible(), !c.closed) << c.edit << c.save;
        // Puts the original profile back, because a saved case leaves 3 lines in the file and a
        // case after it would no longer change anything.
        Write(kBoxProfileFileName, kBoxes);
    }
}

TEST_F(BoxesDlgTest, TheSampleIsDrawnInTheSelectedBox) {
    CBoxesDlg dialog(dir_.path(), &reporter_);
    QPlainTextEdit* sample = Child<QPlainTextEdit>(dialog, "sampleEdit");
    sample->setPlainText("abc");
    BoxPreview* preview = Child<BoxPreview>(dialog, "boxPreview");
    EXPECT_TRUE(preview->HasLayout());
    EXPECT_EQ(preview->Caption(), "");
    sample->setPlainText("abcdeW");
    // Five characters of 10 px and a "W" of 30 px make 80 px, which is 30 more than the width of
    // 50.
    EXPECT_EQ(preview->Caption(), QStringLiteral("30px 超過"));
}

// "x" is not a range of entries. The refusal appears in the dialog's own problem line and quotes
// the input, and the file must stay the same byte for byte.
TEST_F(BoxesDlgTest, AFormTheFileCouldNotReadIsNotSaved) {
    CBoxesDlg dialog(dir_.path(), &reporter_);
    QTest::keyClicks(Child<QLineEdit>(dialog, "entriesEdit"), "x");
    Child<QPushButton>(dialog, "saveButton")->click();
    EXPECT_TRUE(Problem(dialog).contains("\"x\"")) << Problem(dialog).toStdString();
    EXPECT_EQ(BoxesFile(), kBoxes);
}

// The dialog was built from a good file, so its form is valid and only the save meets the broken
// one. Comparing with kBroken shows that neither the edit nor the earlier content was written over
// it.
TEST_F(BoxesDlgTest, AFileBrokenWhileTheDialogIsOpenIsReportedWithItsLineAndKept) {
    CBoxesDlg dialog(dir_.path(), &reporter_);
    Child<QSpinBox>(dialog, "widthSpin")->setValue(120);
    Write(kBoxProfileFileName, kBroken);
    Child<QPushButton>(dialog, "saveButton")->click();
    ASSERT_EQ(reporter_.messages.size(), 1);
    EXPECT_TRUE(reporter_.messages[0].text.contains(QStringLiteral("2行目")))
        << reporter_.messages[0].text.toStdString();
    EXPECT_EQ(BoxesFile(), kBroken);
}

// Here the file is already broken when the dialog is built. Saving and adding are disabled, so an
// empty list cannot replace a file that could not be read.
TEST_F(BoxesDlgTest, AnUnreadableFileOpensReadOnlyWithNoBoxes) {
    Write(kBoxProfileFileName, kBroken);
    CBoxesDlg dialog(dir_.path(), &reporter_);
    EXPECT_TRUE(dialog.IsReadOnly());
    EXPECT_EQ(Child<QListWidget>(dialog, "boxList")->count(), 0);
    EXPECT_FALSE(Child<QPushButton>(dialog, "saveButton")->isEnabled());
    EXPECT_FALSE(Child<QPushButton>(dialog, "addButton")->isEnabled());
    EXPECT_TRUE(Problem(dialog).contains(QStringLiteral("2行目"))) << Problem(dialog).toStdString();
}

}  // namespace
