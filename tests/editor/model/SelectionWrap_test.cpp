/*
 * Checks wrapping of chosen entries to their text boxes, against a real selection in a scratch
 * folder. The fixture writes a box list, a width table and a data pair, opens the selection and
 * loads the boxes; each test then wraps some rows and looks at the texts, the message and the undo
 * state. Rows are passed as numbers from 1, while changed positions come back counted from 0.
 */
#include "SelectionWrap.h"
#include "EntryBoxes.h"
#include "SelectionFixture.h"

namespace {

// Every character 10px in a box of five characters and two lines, for the
// first four entries only.
constexpr char kBoxes[] = R"({"version": 1, "boxes": [{"files": "0001-*.dat", "entries": "1-4",
    "widths": "widths.csv", "default-width": 10, "width": 50, "lines": 2, "wraps": true}]})";

class SelectionWrapTest : public SelectionFolderTest {
  protected:
    void SetUp() override {
        SelectionFolderTest::SetUp();
        // An empty width table leaves the default width of 10 for each character, so 50 pixels
        // hold five.
        Write("widths.csv", "");
        Write("lorewright-boxes.json", kBoxes);
        // 1 wraps; 2 has its original's LF; 3 never fits; 4 already fits; 5 has no box.
        const QStringList originals{"a", "x\ny", "c", "d", "e"};
        WritePair({u"あいうえおか"_qs, u"あいうえおかき"_qs, QString(11, u'あ'), "ab", "abcdefg"},
                  &originals);
        ASSERT_EQ(selection_.OpenSelection(kData, nullptr), OpenResult::Opened);
        boxes_ = EntryBoxes::Load(QStringLiteral("."));
    }
    QStringList Texts() const {
        QStringList texts;
        for (int i = 0; i < selection_.Count(); ++i) {
            texts.append(selection_.CurrentText(i));
        }
        return texts;
    }
    TextSelection selection_;
    EntryBoxes boxes_;
};

TEST_F(SelectionWrapTest, WrapsTheChosenRowsAsOneUndoStep) {
    const QStringList before = Texts();
    // The rows are given out of order, but positions come back ascending. Row 3 has 11 characters,
    // so it wraps to 5 + 5 + 1: three lines where two are allowed. It is changed and still listed
    // as unfit.
    const SelectionWrap wrap = WrapSelectionEntries(selection_, {5, 3, 1, 4, 2}, boxes_);
    EXPECT_EQ(wrap.edit.positions, QList<int>({0, 1, 2}));
    EXPECT_TRUE(wrap.edit.newTitle.has_value());
    EXPECT_EQ(Texts(), QStringList({u"あいうえお\r\nか"_qs, u"あいうえお\nかき"_qs,
                                    u"あああああ\r\nあああああ\r\nあ"_qs, "ab", "abcdefg"}));
    EXPECT_EQ(wrap.unfit, QList<int>({3}));
    EXPECT_EQ(wrap.boxed, 4);
    EXPECT_EQ(SelectionWrapMessage(wrap), u"ボックスに収まらないテキスト: No.3"_qs);

    EXPECT_EQ(selection_.Undo().positions, QList<int>({0, 1, 2}));
    EXPECT_EQ(Texts(), before);
    EXPECT_FALSE(selection_.CanUndo());
    EXPECT_FALSE(selection_.Modified());
}

TEST_F(SelectionWrapTest, SaysWhenNoChosenRowHasABoxOrTheBoxesDoNotRead) {
    const SelectionWrap none = WrapSelectionEntries(selection_, {5}, boxes_);
    EXPECT_TRUE(none.edit.positions.isEmpty());
    EXPECT_EQ(SelectionWrapMessage(none), u"選択したテキストにはボックスがありません。"_qs);
    EXPECT_FALSE(selection_.CanUndo());

    // The box list still names this table, so loading it again fails and the message must name the
    // file.
    QFile::remove("widths.csv");
    const SelectionWrap broken = WrapSelectionEntries(selection_, {1}, EntryBoxes::Load("."));
    EXPECT_TRUE(SelectionWrapMessage(broken).contains("widths.csv"));
    EXPECT_FALSE(selection_.CanUndo());
}

}  // namespace
