// X.dat.conflicts: the entries a merge left to the translator.
#include "ConflictFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Each item is the entry's index from 0, then the base, ours and theirs texts. The list has to
// stay in entry order, because the round trip below compares it with what is read back sorted. The
// texts cover empty strings, both kinds of line end, and characters that JSON has to escape.
const QList<EntryConflict> kConflicts = {
    {0, "Potion", "ポーション", "回復薬"},
    {4, "", "line one\r\nline two", "line one\nline two"},
    {41, "tab\there \"quoted\" back\\slash", "", "{\"no\": 2}"},
    // Data files may hold a lone half of a surrogate pair; it must come back as it was.
    {50, QString(QChar(0xD83D)) + "x", "y" + QString(QChar(0xDE00)), "😀"},
};

TEST(ConflictFileTest, WritesWhatItReads) {
    const QByteArray bytes = SerializeConflictFile(kConflicts);
    QList<EntryConflict> read;
    ASSERT_EQ(ParseConflictFile(bytes, read), ConflictFileRead::Read);
    EXPECT_EQ(read, kConflicts);
    // Entries are numbered from 1 in the file, and written in entry order
    // whatever order they were given in.
    EXPECT_TRUE(bytes.contains("\"no\": 1,")) << bytes.constData();
    EXPECT_TRUE(bytes.contains("\"no\": 42")) << bytes.constData();
    const QList<EntryConflict> shuffled = {kConflicts[2], kConflicts[3], kConflicts[0],
                                           kConflicts[1]};
    // Equal bytes for any order given mean that the same conflicts do not change the file when it
    // is written again.
    EXPECT_EQ(SerializeConflictFile(shuffled), bytes);
}

TEST(ConflictFileTest, ReadsEntriesInEntryOrder) {
    const QByteArray bytes = R"({"version": 1, "entries": [
        {"no": 9, "base": "b9", "ours": "o9", "theirs": "t9"},
        {"no": 2, "base": "b2", "ours": "o2", "theirs": "t2"}]})";
    QList<EntryConflict> read;
    ASSERT_EQ(ParseConflictFile(bytes, read), ConflictFileRead::Read);
    // Number 9 in the file becomes index 8 and number 2 becomes index 1, and they change places.
    EXPECT_EQ(read, (QList<EntryConflict>{{1, "b2", "o2", "t2"}, {8, "b9", "o9", "t9"}}));
}

TEST(ConflictFileTest, RefusesWhatItDoesNotUnderstand) {
    // The cases go from broken JSON through a wrong version or top level to single entries.
    // Missing and unknown keys are both refused, numbers have to be whole and start at 1, and
    // texts have to be strings, so null is refused too. 1e12 is whole but larger than a 32-bit int
    // can hold. Two entries with one number are refused even though only their last text differs.
    const QByteArray cases[] = {
        "",
        "{",
        "[]",
        "not json",
        R"({"version": 2, "entries": []})",
        R"({"version": "1", "entries": []})",
        R"({"version": 1})",
        R"({"entries": []})",
        R"({"version": 1, "entries": {}})",
        R"({"version": 1, "entries": [], "extra": 1})",
        R"({"version": 1, "entries": [1]})",
        R"({"version": 1, "entries": [{"no": 0, "base": "", "ours": "", "theirs": ""}]})",
        R"({"version": 1, "entries": [{"no": -3, "base": "", "ours": "", "theirs": ""}]})",
        R"({"version": 1, "entries": [{"no": 1.5, "base": "", "ours": "", "theirs": ""}]})",
        R"({"version": 1, "entries": [{"no": "1", "base": "", "ours": "", "theirs": ""}]})",
        R"({"version": 1, "entries": [{"no": 1e12, "base": "", "ours": "", "theirs": ""}]})",
        R"({"version": 1, "entries": [{"base": "", "ours": "", "theirs": ""}]})",
        R"({"version": 1, "entries": [{"no": 1, "ours": "", "theirs": ""}]})",
        R"({"version": 1, "entries": [{"no": 1, "base": "", "ours": "", "theirs": 5}]})",
        R"({"version": 1, "entries": [{"no": 1, "base": "", "ours": null, "theirs": ""}]})",
        R"({"version": 1, "entries": [{"no": 1, "base": "", "ours": "", "theirs": "",
                                       "note": ""}]})",
        R"({"version": 1, "entries": [{"no": 1, "base": "", "ours": "", "mine": ""}]})",
        R"({"version": 1, "entries": [{"no": 3, "base": "a", "ours": "b", "theirs": "c"},
                                      {"no": 3, "base": "a", "ours": "b", "theirs": "d"}]})",
    };
    for (const QByteArray& bytes : cases) {
        SCOPED_TRACE(bytes.constData());
        // Starts with an entry in the list to show that a failed parse leaves the caller's list as
        // it was.
        QList<EntryConflict> read = {{7, "kept", "as", "it was"}};
        EXPECT_EQ(ParseConflictFile(bytes, read), ConflictFileRead::Unreadable);
        EXPECT_EQ(read, (QList<EntryConflict>{{7, "kept", "as", "it was"}}));
    }
}

TEST(ConflictFileTest, AnEmptyListRemovesTheFile) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = ConflictFilePathOf(dir.filePath("MSG.dat"));
    EXPECT_EQ(path, dir.filePath("MSG.dat.conflicts"));
    // The list starts filled on purpose: a file that is absent has to empty it, unlike the
    // unreadable bytes in the test above, which leave it alone.
    QList<EntryConflict> read = kConflicts;
    EXPECT_EQ(ReadConflictFile(path, read), ConflictFileRead::Absent);
    EXPECT_TRUE(read.isEmpty());

    ASSERT_TRUE(WriteConflictFile(path, kConflicts));
    ASSERT_EQ(ReadConflictFile(path, read), ConflictFileRead::Read);
    EXPECT_EQ(read, kConflicts);

    // No conflicts are stored as no file at all, so a conflicts file on disk means that something
    // is still open.
    ASSERT_TRUE(WriteConflictFile(path, {}));
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_TRUE(WriteConflictFile(path, {}));  // already gone: nothing to do

    QFile broken(path);
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    // The object is cut off before its closing brace. The file is closed before the read so that
    // these bytes are on disk and the result is Unreadable, not Absent.
    broken.write("{\"version\": 1");
    broken.close();
    EXPECT_EQ(ReadConflictFile(path, read), ConflictFileRead::Unreadable);
}

TEST(ConflictFileTest, ALaterMergeReplacesOnlyItsOwnEntries) {
    const EntryConflict a{0, "b", "o", "t"};
    const EntryConflict b{5, "b", "o", "t"};
    // Has the same index as b but other texts, so the joined list shows which of the two was kept.
    const EntryConflict bAgain{5, "o", "o2", "t2"};
    const EntryConflict last{9, "x", "y", "z"};
    const struct {
        const char* name;
        QList<EntryConflict> unresolved, later, joined;
    } cases[] = {
        {"nothing left, nothing new", {}, {}, {}},
        {"only new ones", {}, {a, last}, {a, last}},
        {"only old ones", {a, b}, {}, {a, b}},
        {"a new one between old ones", {a, last}, {b}, {a, b, last}},
        {"the same entry again: the later wins", {a, b, last}, {bAgain}, {a, bAgain, last}},
        {"given out of order", {last, a}, {bAgain}, {a, bAgain, last}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The join is ordered by entry even when the older list is not: {last, a} with {bAgain}
        // gives a, bAgain, last. An entry in both lists appears once, with the later texts.
        EXPECT_EQ(JoinConflicts(c.unresolved, c.later), c.joined);
    }
}

}  // namespace
