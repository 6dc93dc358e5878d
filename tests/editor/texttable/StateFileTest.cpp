/*
 * Checks the JSON form of the entry states and the status worked out from them. Each record stores
 * the hash of the original text it was made for, and Status compares that with the original it is
 * given, so a record made for other wording shows up as review. Parsing is all or nothing: a file
 * is read whole, or the states passed in stay as they were.
 */
#include "StateFile.h"

#include <gtest/gtest.h>

namespace {

const QString kOriginal = QStringLiteral("Potion");
const QByteArray kHash = OriginalTextHash(kOriginal);

TEST(StateFileTest, HashIsSha256OfUtf16Le) {
    // sha256 of the bytes 6B 70 41 00: "火A" as UTF-16LE.
    EXPECT_EQ(OriginalTextHash(QStringLiteral("火A")),
              "eb8d825759a0b4eeb6c1c4612a0b7ed62b87618c3e11280a92242edcfca17841");
    // A null string hashes as zero bytes; it is not an error.
    EXPECT_EQ(OriginalTextHash(QString()),
              "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    // SHA-256 gives 32 bytes, written as two hex digits each.
    EXPECT_EQ(kHash.size(), 64);
}

TEST(StateFileTest, WritesWhatItReadsAndStatusFollowsTheOriginal) {
    EntryStates states;
    states.SetMark(0, EntryMark::Translated, kOriginal);
    states.SetNote(2, QStringLiteral("店のメニュー、12文字まで"), kOriginal);
    states.SetMark(4, EntryMark::Review, kOriginal);
    EntryStates read;
    ASSERT_EQ(ParseStateFile(SerializeStateFile(states), read), StateFileRead::Read);
    EXPECT_EQ(read, states);

    // Status takes the index, the current text and the original. A mark decides first, so entry 0
    // is translated though its text equals the original. Entry 1 has no record and entry 2 only a
    // note, so there the text decides: equal to the original means untranslated, different means
    // translated.
    EXPECT_EQ(read.Status(0, kOriginal, kOriginal), EntryStatus::Translated);
    EXPECT_EQ(read.Status(1, kOriginal, kOriginal), EntryStatus::Untranslated);
    EXPECT_EQ(read.Status(1, QStringLiteral("薬"), kOriginal), EntryStatus::Translated);
    EXPECT_EQ(read.Status(2, kOriginal, kOriginal), EntryStatus::Untranslated);
    EXPECT_EQ(read.Status(4, QStringLiteral("薬"), kOriginal), EntryStatus::Review);
    // A changed original turns every record to review, the note kept.
    const QString reworded = QStringLiteral("Potions");
    EXPECT_EQ(read.Status(0, kOriginal, reworded), EntryStatus::Review);
    // By its text alone entry 2 would count as translated; the hash of "Potion" no longer fitting
    // "Potions" overrides that.
    EXPECT_EQ(read.Status(2, QStringLiteral("薬"), reworded), EntryStatus::Review);
    EXPECT_EQ(read.Note(2), QStringLiteral("店のメニュー、12文字まで"));
    // Marking it again renews the record for the new original.
    read.SetMark(0, EntryMark::Translated, reworded);
    EXPECT_EQ(read.Status(0, kOriginal, reworded), EntryStatus::Translated);
    // Entry 4 has no note, so clearing its mark leaves nothing to store and the record goes.
    read.SetMark(4, EntryMark::None, kOriginal);
    EXPECT_EQ(read.Find(4), nullptr);
}

TEST(StateFileTest, RefusesWhatItDoesNotUnderstand) {
    const QByteArray h = kHash;
    // The record with "no": 0 is otherwise well formed, yet refused, although index 0 is a valid
    // entry in the test above: the number in the file is not the index itself. A record with
    // neither state nor note is refused too, and so is a number that occurs twice.
    const QByteArray cases[] = {
        "",
        "{",
        "[]",
        R"({"version": 2, "entries": []})",
        R"({"version": "1", "entries": []})",
        R"({"version": 1})",
        R"({"version": 1, "entries": {}, "x": 1})",
        R"({"version": 1, "entries": [1]})",
        R"({"version": 1, "entries": [{"no": 0, "original": ")" + h + R"(", "state": "review"}]})",
        R"({"version": 1, "entries": [{"no": 1.5, "original": ")" + h +
            R"(", "state": "review"}]})",
        R"({"version": 1, "entries": [{"no": 1, "original": "abc", "state": "review"}]})",
        R"({"version": 1, "entries": [{"no": 1, "original": ")" + h + R"(", "state": "done"}]})",
        R"({"version": 1, "entries": [{"no": 1, "original": ")" + h + R"("}]})",
        R"({"version": 1, "entries": [{"no": 1, "original": ")" + h + R"(", "note": 5}]})",
        R"({"version": 1, "entries": [{"no": 1, "original": ")" + h +
            R"(", "note": "a", "x": 1}]})",
        R"({"version": 1, "entries": [{"no": 1, "original": ")" + h +
            R"(", "note": "a"},)"
            R"({"no": 1, "original": ")" +
            h + R"(", "note": "b"}]})",
    };
    for (const QByteArray& bytes : cases) {
        EntryStates states;
        // A record already present shows whether a failed parse touches its target. In the last
        // case the first record is good, so a parser that stored records as it went would leave it
        // behind.
        states.SetNote(7, QStringLiteral("kept"), kOriginal);
        const EntryStates before = states;
        EXPECT_EQ(ParseStateFile(bytes, states), StateFileRead::Unreadable) << bytes.constData();
        EXPECT_EQ(states, before) << bytes.constData();
    }
    EntryStates empty;
    // An empty list is valid, unlike a missing one.
    EXPECT_EQ(ParseStateFile(R"({"version": 1, "entries": []})", empty), StateFileRead::Read);
}

}  // namespace
