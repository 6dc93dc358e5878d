/*
 * Opens the text editing dialog on small requests and checks what its box preview, overflow
 * caption and problem line say while the text grows, shrinks or is wrapped. The fixture writes a
 * width table and a box profile into a temporary folder and loads them into boxes_. Request then
 * hands the dialog a pointer to that member and a file name, and the name's match with a profile
 * pattern decides the box. A test that needs another profile rewrites the JSON and loads boxes_
 * again before it builds its dialog. The last test uses the same dialog for its table of
 * neighbouring entries.
 */
#include "BoxPreview.h"
#include "EditTextDlg.h"
#include "EditorState.h"
#include "EntryBoxes.h"
#include "NeighbourEntries.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>

#include <gtest/gtest.h>

namespace {

const QString kStillUnfit = QStringLiteral("改行を整えてもボックスに収まりません");
const QString kNoBox = QStringLiteral("この項目にはボックスがありません");

// Every character 10 px wide, "W" 30. 0001-*.dat: a box of 50 px and one line
// that shows only the text's own breaks; 0002-*.dat: the same with two lines.
class BoxPreviewTest : public ::testing::Test {
  protected:
    // The editor state is shared by the whole process, so it is reset here and again in TearDown;
    // otherwise what one dialog leaves in it could change the next test's result.
    void SetUp() override {
        TheEditorState() = EditorState();
        ASSERT_TRUE(dir_.isValid());
        Write("widths.csv", "U+0057,30\n");
        Write("lorewright-boxes.json",
              R"({"version": 1, "boxes": [
                  {"files": "0001-*.dat", "widths": "widths.csv", "default-width": 10,
                   "width": 50, "lines": 1, "wraps": false},
                  {"files": "0002-*.dat", "widths": "widths.csv", "default-width": 10,
                   "width": 50, "lines": 2, "wraps": false}]})");
        boxes_ = EntryBoxes::Load(dir_.path());
        // A fatal failure during SetUp keeps the test body from running, so no test goes on with a
        // profile that did not load.
        ASSERT_EQ(boxes_.Read().status, BoxProfileRead::Status::Read);
    }
    void TearDown() override { TheEditorState() = EditorState(); }

    // WriteOnly empties an existing file, so writing a name a second time replaces the whole
    // content. The file is closed when the function returns, which puts the bytes on disk before a
    // following Load reads them.
    void Write(const QString& name, const QByteArray& bytes) {
        QFile file(dir_.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }
    // Builds a request for entry 1 of the given file. The request stores the address of boxes_,
    // not a copy, so a test may assign a new value to boxes_ but the fixture must outlive the
    // request. The file need not exist: the tests never write a .dat file.
    EditTextRequest Request(const QString& fileName, const QString& current,
                            const QString& original = QStringLiteral("Sword")) {
        EditTextRequest request{"1", original, current};
        request.Boxes = &boxes_;
        request.FileName = dir_.filePath(fileName);
        request.EntryNo = 1;
        return request;
    }
    static QPlainTextEdit* CurrentBox(QDialog& d) {
        return d.findChild<QPlainTextEdit*>("currentEdit");
    }
    static BoxPreview* Preview(QDialog& d) { return d.findChild<BoxPreview*>("boxPreview"); }
    static QString Caption(QDialog& d) { return d.findChild<QLabel*>("overflowLabel")->text(); }
    static QString ProblemLine(QDialog& d) { return d.findChild<QLabel*>("problemLabel")->text(); }
    // Pixels of the preview drawn in the overflow's red.
    static int RedPixels(QDialog& d) {
        const QImage image = Preview(d)->grab().toImage();
        int red = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                // The limits accept shades of red as well as the pure colour, and reject the
                // neutral ones: white (255, 255, 255) fails on green and blue, black (0, 0, 0)
                // fails on red.
                red += c.red() > 150 && c.green() < 100 && c.blue() < 100 ? 1 : 0;
            }
        }
        return red;
    }

    QTemporaryDir dir_;
    EntryBoxes boxes_;
};

TEST_F(BoxPreviewTest, TypingPastTheEdgeMarksTheOverflowAndShorteningTakesItAway) {
    EditTextRequest request = Request("0001-a.dat", "abc");
    CEditTextDlg dialog(request, WordKeyed);
    dialog.show();
    QPlainTextEdit* box = CurrentBox(dialog);
    box->moveCursor(QTextCursor::End);
    QTest::keyClicks(box, "de");
    // "abcde" is 5 × 10 = 50 px, exactly the box's width. A full line is not an overflow yet.
    EXPECT_EQ(Caption(dialog), "");
    EXPECT_EQ(RedPixels(dialog), 0);

    QTest::keyClicks(box, "W");
    // "abcdeW" is 50 + 30 = 80 px in a box of 50, so 30 px are over.
    EXPECT_EQ(Caption(dialog), QStringLiteral("30px 超過"));
    EXPECT_GT(RedPixels(dialog), 0);
    EXPECT_TRUE(ProblemLine(dialog).contains(
        QStringLiteral("テキストボックスからはみ出しています (30px 超過)")))
        << ProblemLine(dialog).toStdString();

    // A second line of a box of one.
    QTest::keyClick(box, Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClicks(box, "x");
    // The new line "x" is only 10 px wide, so the 30 px still come from the first line. The two
    // excesses are reported side by side: pixels over the width, then lines over the count (2 − 1
    // = 1).
    EXPECT_EQ(Caption(dialog), QStringLiteral("30px / 1行 超過"));

    // Three backspaces remove "x", the line break and "W", which leaves the "abcde" that fitted
    // before.
    for (int i = 0; i < 3; ++i) {
        QTest::keyClick(box, Qt::Key_Backspace);
    }
    EXPECT_EQ(Caption(dialog), "");
    EXPECT_EQ(RedPixels(dialog), 0);
    // Looks only for the box's message to be gone; the line may still hold problems of another
    // kind.
    EXPECT_FALSE(ProblemLine(dialog).contains(QStringLiteral("テキストボックス")))
        << ProblemLine(dialog).toStdString();
}

TEST_F(BoxPreviewTest, AnEntryWithoutABoxSaysSoAndCannotBeWrapped) {
    // "0009-a.dat" matches neither "0001-*.dat" nor "0002-*.dat", so the profile was read but has
    // no box for this entry.
    EditTextRequest request = Request("0009-a.dat", "abc");
    CEditTextDlg dialog(request);
    EXPECT_EQ(Caption(dialog), kNoBox);
    EXPECT_FALSE(Preview(dialog)->HasLayout());
    EXPECT_FALSE(dialog.findChild<QPushButton*>("wrapButton")->isEnabled());
}

// A font box draws with its own font file: the picture's red is where the
// shaped widths put the box's edge.
TEST_F(BoxPreviewTest, AFontBoxDrawsWithItsFontAndMarksTheOverflow) {
    const QString font = QStringLiteral("/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf");
    if (!QFile::exists(font)) {
        GTEST_SKIP() << "the Japanese font is not installed";
    }
    // IPA Gothic is monospaced: every full-width letter 24 px at size 24.
    Write("lorewright-boxes.json",
          QStringLiteral(R"({"version": 1, "boxes": [{"files": "*.dat", "font": "%1",
              "size": 24, "width": 96, "lines": 1, "wraps": false}]})")
              .arg(font)
              .toUtf8());
    boxes_ = EntryBoxes::Load(dir_.path());
    QString error;
    // A false result comes with the reason in error. The test is skipped then, because the pixel
    // widths expected below need a font that can be measured.
    if (!boxes_.MeasurerOf(boxes_.Boxes()[0], error)) {
        GTEST_SKIP() << "fonts do not measure in this build: " << error.toStdString();
    }
    EditTextRequest request = Request("0001-a.dat", QStringLiteral("あいうえ"));
    CEditTextDlg dialog(request);
    dialog.show();
    EXPECT_TRUE(Preview(dialog)->HasLayout()) << Caption(dialog).toStdString();
    // Four letters of 24 px make 96 px, exactly the width of the box. The fifth letter added below
    // makes 120 px, hence the 24 px of overflow.
    EXPECT_EQ(Caption(dialog), "");
    EXPECT_EQ(RedPixels(dialog), 0);
    CurrentBox(dialog)->moveCursor(QTextCursor::End);
    CurrentBox(dialog)->insertPlainText(QStringLiteral("お"));
    EXPECT_EQ(Caption(dialog), QStringLiteral("24px 超過"));
    EXPECT_GT(RedPixels(dialog), 0);
}

// The profile itself is valid and the entry has a box, but the font file is not in the folder. The
// caption must name that file, and a click on the wrap button must leave the text as it was and
// give the same name in wrapLabel.
TEST_F(BoxPreviewTest, AFontThatDoesNotReadIsNamedAndNotWrappedWith) {
    Write("lorewright-boxes.json",
          R"({"version": 1, "boxes": [{"files": "*.dat", "font": "fonts/missing.ttf",
              "size": 24, "width": 50, "lines": 1, "wraps": false}]})");
    boxes_ = EntryBoxes::Load(dir_.path());
    EditTextRequest request = Request("0001-a.dat", "abc def");
    CEditTextDlg dialog(request);
    EXPECT_FALSE(Preview(dialog)->HasLayout());
    EXPECT_TRUE(Caption(dialog).contains("missing.ttf")) << Caption(dialog).toStdString();
    dialog.findChild<QPushButton*>("wrapButton")->click();
    EXPECT_EQ(CurrentBox(dialog)->toPlainText(), "abc def");
    EXPECT_TRUE(dialog.findChild<QLabel*>("wrapLabel")->text().contains("missing.ttf"));
}

TEST_F(BoxPreviewTest, ABoxesFileThatDoesNotReadIsNamedWithItsLine) {
    Write("lorewright-boxes.json", "{\"version\": 1,\n \"boxes\": [}");
    boxes_ = EntryBoxes::Load(dir_.path());
    EditTextRequest request = Request("0001-a.dat", "abc");
    CEditTextDlg dialog(request);
    EXPECT_TRUE(Caption(dialog).contains("lorewright-boxes.json")) << Caption(dialog).toStdString();
    EXPECT_TRUE(Caption(dialog).contains(QStringLiteral("2行目"))) << Caption(dialog).toStdString();
}

TEST_F(BoxPreviewTest, WrappingBreaksTheFieldInOneUndoableEditAndStoresTheTextsOwnBreak) {
    // In the first two cases only the original's line break differs. The edit box shows "\n" for
    // both, while the stored text takes "\r\n" or "\n" from the original. "abcde fghij" is 110 px
    // wide, and breaking at the space gives two lines of 50 px, which fit. An empty wrapLine means
    // that there is nothing to report.
    const struct {
        QString original;
        QString current;
        QString shownAfter;  // the edit box after 改行を整える
        QString wrapLine;
        QString stored;  // after OK
    } cases[] = {
        {"A\r\nB", "abcde fghij", "abcde\nfghij", "", "abcde\r\nfghij"},
        {"A\nB", "abcde fghij", "abcde\nfghij", "", "abcde\nfghij"},
        // Three lines for a box of two: wrapped as far as it goes, and said.
        {"A\r\nB", "abcde fghij klmno", "abcde\nfghij\nklmno", kStillUnfit,
         "abcde\r\nfghij\r\nklmno"},
    };
    for (const auto& c : cases) {
        EditTextRequest request = Request("0002-a.dat", c.current, c.original);
        CEditTextDlg dialog(request, WordKeyed);
        auto* wrap = dialog.findChild<QPushButton*>("wrapButton");
        ASSERT_TRUE(wrap->isEnabled());
        EXPECT_EQ(wrap->text(), QStringLiteral("改行を整える"));
        wrap->click();
        EXPECT_EQ(CurrentBox(dialog)->toPlainText(), c.shownAfter);
        EXPECT_EQ(dialog.findChild<QLabel*>("wrapLabel")->text(), c.wrapLine);

        // One undo has to bring back the whole unwrapped text, which shows that the wrap was a
        // single edit. The redo is needed before accept, as otherwise the unwrapped text would be
        // stored.
        CurrentBox(dialog)->undo();
        EXPECT_EQ(CurrentBox(dialog)->toPlainText(), c.current);
        CurrentBox(dialog)->redo();
        dialog.accept();
        // accept writes the result back into the caller's request, so the request has to live as
        // long as the dialog.
        EXPECT_EQ(request.CurrentText, c.stored) << c.current.toStdString();
    }
}

TEST_F(BoxPreviewTest, TheEntriesAroundTheEditedOneShowWithBothTexts) {
    const QList<NeighbourEntry> all = {
        {1, "One", "一"}, {2, "Two", "二"}, {3, "Three", "三"}, {4, "Four", "四\r\n4"}};
    // position counts from 0, while before and after hold entry numbers, which count from 1. Up to
    // two entries are expected on each side, cut off at the ends of the list: position 1 is entry
    // 2, with {1} before it and {3, 4} after it.
    const struct {
        int position;
        QList<int> before;
        QList<int> after;
    } cases[] = {{0, {}, {2, 3}}, {1, {1}, {3, 4}}, {2, {1, 2}, {4}}, {3, {2, 3}, {}}};
    for (const auto& c : cases) {
        EditTextRequest request = Request("0001-a.dat", all[c.position].current);
        request.EntryNo = c.position + 1;
        CollectNeighbours(
            c.position, all.size(), [&](int p) { return all[p]; }, request.Before, request.After);
        CEditTextDlg dialog(request);
        auto* table = dialog.findChild<QTableWidget*>("neighbourTable");
        ASSERT_NE(table, nullptr);
        QStringList rows;
        for (int row = 0; row < table->rowCount(); ++row) {
            rows.append(table->item(row, 0)->text() + "|" + table->item(row, 1)->text() + "|" +
                        table->item(row, 2)->text());
        }
        QStringList expected;
        for (const int n : c.before) {
            expected.append(QString::number(n) + "|" + all[n - 1].original + "|" +
                            all[n - 1].current);
        }
        // The edited entry has its own row between its neighbours, with a marker before its number
        // and both text columns empty.
        expected.append(QStringLiteral("▶%1||").arg(c.position + 1));
        for (const int n : c.after) {
            // A line break in a neighbour's text is shown as one sign, so "四\r\n4" is expected as
            // "四↵4". Entry 4 is the only one with a break and, being the last, it never appears
            // among the entries before.
            expected.append(QString::number(n) + "|" + all[n - 1].original + "|" +
                            QString(all[n - 1].current).replace("\r\n", "↵"));
        }
        EXPECT_EQ(rows.join("\n").toStdString(), expected.join("\n").toStdString()) << c.position;
    }
}

}  // namespace
