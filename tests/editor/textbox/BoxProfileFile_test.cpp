/*
 * Checks the box profile file from its JSON text to the choice of a box for an entry. FontBox and
 * TableBox are the expected values of the two boxes in kExample, and the same two serve the
 * writing, file and lookup tests. Parsing is tested on good and bad bytes, writing against an
 * exact text that must also read back, and the functions that work on a folder in a temporary
 * directory.
 */
#include "BoxProfileFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// One box of each kind: the first is measured with a font and a size, the second with a width
// table and a default width. The second has no "entries" and no "fixed", so the test also covers
// leaving them out.
const QByteArray kExample = R"({"version": 1, "boxes": [
  {"files": "0003-*.dat", "entries": "1-40", "font": "fonts/game.ttf", "size": 24,
   "width": 480, "lines": 3, "wraps": true, "fixed": {"%s": 96}},
  {"files": "*.dat", "widths": "widths.csv", "default-width": 12, "width": 320, "lines": 2, "wraps": false}
]})";

BoxProfile FontBox() {
    BoxProfile box;
    box.files = u"0003-*.dat"_qs;
    box.firstEntry = 1;
    box.lastEntry = 40;
    box.font = u"fonts/game.ttf"_qs;
    box.size = 24;
    box.width = 480;
    box.lines = 3;
    box.wraps = true;
    box.fixed.insert(u"%s"_qs, 96);
    return box;
}

// Only the fields that the second box names are set, except wraps: the file says false, and the
// comparison relies on BoxProfile starting out with the same value.
BoxProfile TableBox() {
    BoxProfile box;
    box.files = u"*.dat"_qs;
    box.widths = u"widths.csv"_qs;
    box.defaultWidth = 12;
    box.width = 320;
    box.lines = 2;
    return box;
}

TEST(BoxProfileFile, ReadsEveryFieldOfBothKindsOfBox) {
    const BoxProfileRead read = ParseBoxProfiles(kExample);
    ASSERT_EQ(read.status, BoxProfileRead::Status::Read) << read.error.toStdString();
    ASSERT_EQ(read.boxes.size(), 2);
    EXPECT_EQ(read.boxes[0], FontBox());
    EXPECT_EQ(read.boxes[1], TableBox());
}

struct BadFile {
    const char* name;
    QByteArray bytes;
    // Lines count from 1, which leaves 0 free to mean that the JSON is well formed but its content
    // is not accepted.
    int line;            // expected line, 0 when the fault is a field
    const char* naming;  // what the message must name
};

TEST(BoxProfileFile, RefusesBadFilesNamingLineOrBoxAndField) {
    const BadFile cases[] = {
        {"syntax error on line 3", "{\"version\": 1,\n \"boxes\": [\n  {\"files\" \"a\"}\n]}", 3,
         ""},
        {"cut short", "{\"version\": 1,\n \"boxes\": [\n", 3, ""},
        {"version 2", R"({"version": 2, "boxes": []})", 0, "version"},
        {"no boxes", R"({"version": 1})", 0, "boxes"},
        {"unknown key", R"({"version": 1, "boxes": [{"files": "a", "font": "f", "size": 2,
          "width": 3, "lines": 1, "wraps": true}, {"files": "b", "font": "f", "size": 2,
          "width": 3, "lines": 1, "wraps": true, "colour": 1}]})",
         0, "箱 2 の \"colour\""},
        {"font and widths", R"({"version": 1, "boxes": [{"files": "a", "font": "f", "size": 2,
          "widths": "w", "default-width": 1, "width": 3, "lines": 1, "wraps": true}]})",
         0, "箱 1 の \"font\""},
        {"size zero", R"({"version": 1, "boxes": [{"files": "a", "font": "f", "size": 0,
          "width": 3, "lines": 1, "wraps": true}]})",
         0, "箱 1 の \"size\""},
        {"width not whole", R"({"version": 1, "boxes": [{"files": "a", "font": "f", "size": 2,
          "width": 3.5, "lines": 1, "wraps": true}]})",
         0, "箱 1 の \"width\""},
        {"entries backwards", R"({"version": 1, "boxes": [{"files": "a", "entries": "40-1",
          "font": "f", "size": 2, "width": 3, "lines": 1, "wraps": true}]})",
         0, "箱 1 の \"entries\""},
        {"wraps missing", R"({"version": 1, "boxes": [{"files": "a", "font": "f", "size": 2,
          "width": 3, "lines": 1}]})",
         0, "箱 1 の \"wraps\""},
        {"fixed width text", R"({"version": 1, "boxes": [{"files": "a", "font": "f", "size": 2,
          "width": 3, "lines": 1, "wraps": true, "fixed": {"%s": "96"}}]})",
         0, "箱 1 の \"fixed\""},
    };
    for (const BadFile& c : cases) {
        const BoxProfileRead read = ParseBoxProfiles(c.bytes);
        EXPECT_EQ(read.status, BoxProfileRead::Status::Unreadable) << c.name;
        EXPECT_EQ(read.line, c.line) << c.name;
        EXPECT_TRUE(read.error.contains(QString::fromUtf8(c.naming)))
            << c.name << ": " << read.error.toStdString();
        // One bad box rejects the whole file. In the "unknown key" case the first box is valid,
        // and still no box may come back.
        EXPECT_TRUE(read.boxes.isEmpty()) << c.name;
    }
}

TEST(BoxProfileFile, WritesOneKeyALineInAFixedOrder) {
    BoxProfile box = FontBox();
    box.fixed.insert(QString(QChar(1)), 0);
    const QByteArray expected = R"({
  "version": 1,
  "boxes": [
    {
      "files": "0003-*.dat",
      "entries": "1-40",
      "font": "fonts/game.ttf",
      "size": 24,
      "width": 480,
      "lines": 3,
      "wraps": true,
      "fixed": {
        "\u0001": 0,
        "%s": 96
      }
    },
    {
      "files": "*.dat",
      "widths": "widths.csv",
      "default-width": 12,
      "width": 320,
      "lines": 2,
      "wraps": false
    }
  ]
}
)";
    // TableBox has no entry range, font or fixed widths, and the expected text has no keys for
    // them, while "wraps" is written even when false.
    const QByteArray written = SerializeBoxProfiles({box, TableBox()});
    EXPECT_EQ(written.toStdString(), expected.toStdString());
    const BoxProfileRead back = ParseBoxProfiles(written);
    ASSERT_EQ(back.status, BoxProfileRead::Status::Read);
    EXPECT_EQ(back.boxes, (QList<BoxProfile>{box, TableBox()}));
    // An empty list must still write its "boxes" key, since a file without that key is refused.
    EXPECT_EQ(ParseBoxProfiles(SerializeBoxProfiles({})).status, BoxProfileRead::Status::Read);
}

TEST(BoxProfileFile, NeverReplacesAFileThatDoesNotRead) {
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QString::fromLatin1(kBoxProfileFileName));
    EXPECT_EQ(ReadBoxProfiles(dir.path()).status, BoxProfileRead::Status::Missing);
    // A missing file does not stop the writer; only one that exists and does not parse does, as
    // the second half of the test shows.
    ASSERT_EQ(WriteBoxProfiles(dir.path(), {TableBox()}), BoxProfileWrite::Written);
    EXPECT_EQ(ReadBoxProfiles(dir.path()).boxes, QList<BoxProfile>{TableBox()});

    const QByteArray broken = "{\"version\": 1, \"boxes\": [ hand-edited";
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(broken);
    // QFile buffers what it writes, so the file is closed here to put the broken text on disk
    // before WriteBoxProfiles looks at it.
    file.close();
    EXPECT_EQ(WriteBoxProfiles(dir.path(), {FontBox()}), BoxProfileWrite::Unreadable);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The refusal alone is not enough: the hand-edited bytes must still be there unchanged.
    EXPECT_EQ(file.readAll(), broken);
}

TEST(BoxProfile, TheFirstBoxThatHoldsTheEntryApplies) {
    // The cases compare addresses, so FindBox must return a pointer to the list's own element. The
    // list is const, so indexing it does not detach it and the addresses stay valid.
    const QList<BoxProfile> boxes = {FontBox(), TableBox()};
    struct Case {
        const char* file;
        int entry;
        const BoxProfile* box;
    };
    // Entry 40 is the last of "1-40", so 41 falls through to the "*.dat" box, which takes any
    // entry. Upper-case names match as well. A pattern must cover the whole name: "x0003-menu.dat"
    // misses the first box, and "0003-menu.dat.state" misses both.
    const Case cases[] = {
        {"0003-menu.dat", 1, &boxes[0]},  {"0003-menu.dat", 40, &boxes[0]},
        {"0003-menu.dat", 41, &boxes[1]}, {"0003-MENU.DAT", 2, &boxes[0]},
        {"0004-menu.dat", 2, &boxes[1]},  {"0003-menu.txt", 2, nullptr},
        {"x0003-menu.dat", 2, &boxes[1]}, {"0003-menu.dat.state", 2, nullptr},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FindBox(boxes, QString::fromLatin1(c.file), c.entry), c.box)
            << c.file << " entry " << c.entry;
    }
}

}  // namespace
