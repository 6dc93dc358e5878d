/*
 * Checks how a reviewer's result is read, planned and applied to a folder of data files. The bytes
 * go through ParseReviewResult, which holds them against the folder's file names; PlanReviewImport
 * then sorts the entries into those to take, those that are stale and those left for another
 * reason; ApplyReviewImport writes texts, states, a backup and a history record. Before each
 * fixture test one data file is laid out with its original and its state file. Paths are relative
 * to the current folder.
 */
#include "ReviewImport.h"

#include "BulkHistory.h"
#include "StateFile.h"
#include "WorkFolderFixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

using fixture::ReadFile;
using fixture::SixByteKeyFile;
using fixture::WriteFile;

const QString kA = QStringLiteral("0001-0001_0_0.dat");
const QString kLatin = QStringLiteral("0003-0001_0_0.dat");
const QString kReviewer = QStringLiteral("佐藤");

// A TaggedRun file: its texts keep units up to 0x00FF only.
QByteArray TaggedRunFile(const QStringList& texts) {
    // The length is given because the header holds zero bytes; without it the array would end
    // after the first two.
    QByteArray bytes("\x36\x01\x00\x00", 4);
    for (int i = 0; i < texts.size(); ++i) {
        // The first record has its own tag, 0x0142; the second gets 0x0101, the third 0x0102. Tags
        // are written low byte first, so the first one is 42 01.
        const uint16_t tag = static_cast<uint16_t>(i == 0 ? 0x0142 : 0x0100 + i);
        bytes.append(static_cast<char>(tag & 0xFF)).append(static_cast<char>(tag >> 8));
        // With the tag, ten bytes stand before each text: two for the tag, two zeros, the index
        // and five fixed ones.
        bytes.append(QByteArray::fromHex("0000"))
            .append(static_cast<char>(i))
            .append(QByteArray::fromHex("0102030405"));
        for (QChar c : texts[i]) {
            // Only the low byte of a unit is kept, so a text with units above 0x00FF would be
            // written as other characters without any error. "No" becomes 4E 00 6F 00, and no
            // terminator follows.
            bytes.append(static_cast<char>(c.unicode() & 0xFF)).append('\0');
        }
    }
    return bytes;
}

// The hashes are taken from the texts as the reviewer saw them, so a test makes an entry stale by
// passing a text that differs from the file's. `number` counts from 1, while EntryStates counts
// from 0. An unused comment or text is still written, as an empty string, because the parser
// refuses an entry that lacks the field.
QJsonObject Entry(const QString& file, int number, const QString& original, const QString& current,
                  const QString& verdict, const QString& comment = {}, const QString& text = {}) {
    return {{"file", file},
            {"no", number},
            {"original-sha256", QString::fromLatin1(OriginalTextHash(original))},
            {"current-sha256", QString::fromLatin1(OriginalTextHash(current))},
            {"verdict", verdict},
            {"comment", comment},
            {"text", text}};
}

QByteArray ResultBytes(const QJsonArray& entries) {
    return QJsonDocument(
               QJsonObject{
                   {"version", 1}, {"reviewer", kReviewer}, {"page", "p"}, {"entries", entries}})
        .toJson();
}

// A result file's mistakes, each refused on its own.
TEST(ParseReviewResult, RefusesWhatItDoesNotUnderstand) {
    // Just one name is allowed, so another data file, a path to this one and its state file must
    // all be refused.
    const QStringList files = {kA};
    const QJsonObject good = Entry(kA, 1, "a", "b", "ok");
    const QJsonObject head{{"version", 1}, {"reviewer", "r"}, {"page", "p"}};
    // The helpers take the object by value, so `good` and `head` stay as they are for the next
    // case.
    auto with = [](QJsonObject object, const QString& key, const QJsonValue& value) {
        object[key] = value;
        return object;
    };
    auto without = [](QJsonObject object, const QString& key) {
        object.remove(key);
        return object;
    };
    auto page = [&head](const QJsonObject& top, const QJsonArray& entries) {
        QJsonObject object = top;
        object["entries"] = entries;
        return QJsonDocument(object).toJson();
    };
    struct Case {
        const char* what;
        QByteArray bytes;
    };
    // Each case spoils one thing in a page that is otherwise accepted, so a failure points to the
    // rule that was lost. A reviewer of one space counts as empty. One bad entry refuses the whole
    // result, even after a good one, as the last case shows.
    QList<Case> cases = {
        {"not JSON", "{\"version\": 1,"},
        {"an array", "[]"},
        {"version 2", page(with(head, "version", 2), {good})},
        {"version as text", page(with(head, "version", "1"), {good})},
        {"no version", page(without(head, "version"), {good})},
        {"no reviewer", page(without(head, "reviewer"), {good})},
        {"empty reviewer", page(with(head, "reviewer", " "), {good})},
        {"no page", page(without(head, "page"), {good})},
        {"entries not a list", QJsonDocument(with(head, "entries", good)).toJson()},
        {"unknown verdict", page(head, {with(good, "verdict", "reject")})},
        {"verdict in capitals", page(head, {with(good, "verdict", "OK")})},
        {"not a data file of the folder", page(head, {with(good, "file", "0002-0001_0_0.dat")})},
        {"a path", page(head, {with(good, "file", "../" + kA)})},
        {"the state file", page(head, {with(good, "file", kA + ".state")})},
        {"number 0", page(head, {with(good, "no", 0)})},
        {"number 1.5", page(head, {with(good, "no", 1.5)})},
        {"number as text", page(head, {with(good, "no", "1")})},
        {"short hash", page(head, {with(good, "current-sha256", "abc")})},
        {"hash in capitals",
         page(head, {with(good, "original-sha256", good["original-sha256"].toString().toUpper())})},
        {"comment not a string", page(head, {with(good, "comment", 3)})},
        {"given twice", page(head, {good, with(good, "verdict", "comment")})},
        {"an entry not an object", page(head, {good, 1})},
    };
    // Every field is required, even one the verdict has no use for: this "ok" entry is refused
    // without its "comment" or "text".
    for (const char* field :
         {"file", "no", "original-sha256", "current-sha256", "verdict", "comment", "text"}) {
        cases.append({field, page(head, {without(good, QString::fromLatin1(field))})});
    }
    // Stands for a result the caller already holds. A refused parse must not touch it, so each
    // case starts from a fresh copy and looks for "before" afterwards.
    ReviewResult kept;
    kept.reviewer = "before";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ReviewResult result = kept;
        QString error;
        EXPECT_FALSE(ParseReviewResult(c.bytes, files, result, error));
        EXPECT_FALSE(error.isEmpty());
        EXPECT_EQ(result.reviewer, "before");
    }
    ReviewResult result;
    QString error;
    // The two entries differ only in their number, so a repeat is judged by file and number
    // together, not by file alone.
    ASSERT_TRUE(ParseReviewResult(page(head, {good, with(good, "no", 2)}), files, result, error))
        << error.toStdString();
    ASSERT_EQ(result.entries.size(), 2);
    EXPECT_EQ(result.entries[1].number, 2);
    EXPECT_EQ(result.entries[0].originalHash, OriginalTextHash("a"));
}

class ReviewImportTest : public fixture::WorkFolderTest {
  protected:
    void SetUp() override {
        fixture::WorkFolderTest::SetUp();
        WriteFile(kA + ".org", SixByteKeyFile({"One", "Two", "Three", "Four", "Five"}));
        WriteFile(kA, SixByteKeyFile({u"一"_qs, u"二"_qs, u"三"_qs, u"四"_qs, u"五"_qs}));
        EntryStates states;
        // Index 2 is entry No. 3. It has a note before any import, which shows whether a proposal
        // adds to a note or overwrites it.
        states.SetNote(2, QStringLiteral("前からのメモ"), QStringLiteral("Three"));
        ASSERT_TRUE(WriteStateFile(kA + ".state", states));
    }
    ReviewImportPlan Plan(const QJsonArray& entries) {
        ReviewResult result;
        QString error;
        // EXPECT is used because ASSERT returns without a value and cannot stand in a function
        // that returns one. After a failed parse the plan is made from the default result. Entries
        // pass the real parser here, so a test cannot plan with ones it would refuse.
        EXPECT_TRUE(ParseReviewResult(ResultBytes(entries), ListDataFiles("."), result, error))
            << error.toStdString();
        return PlanReviewImport(".", result);
    }
    static EntryStates States() {
        EntryStates states;
        EXPECT_EQ(ReadStateFile(kA + ".state", states), StateFileRead::Read);
        return states;
    }
    // Loads the pair from disk again, so it shows what was written and not what the plan intended.
    static QStringList Texts(const QString& name) {
        const TablePair pair = LoadTablePair(".", name);
        QStringList texts;
        for (const TextEntry& entry : pair.current.Entries) {
            texts.append(entry.Text);
        }
        return texts;
    }
};

// OK, a comment and a proposal each do their own part; entries whose original
// or translation changed since the page, or that are gone, are left and listed.
TEST_F(ReviewImportTest, AppliesTheThreeVerdictsAndLeavesWhatChangedSince) {
    // The first three entries match the files. No. 4 was seen with another translation, No. 5 with
    // another original, and No. 9 lies beyond the five entries, so these three become stale.
    const ReviewImportPlan plan = Plan({
        Entry(kA, 1, "One", u"一"_qs, "ok"),
        Entry(kA, 2, "Two", u"二"_qs, "comment", u"語調が硬い"_qs),
        Entry(kA, 3, "Three", u"三"_qs, "propose", {}, u"みっつ"_qs),
        Entry(kA, 4, "Four", u"よん"_qs, "ok"),
        Entry(kA, 5, "Five (old)", u"五"_qs, "propose", {}, "x"),
        Entry(kA, 9, "Nine", "Nine", "ok"),
    });
    EXPECT_EQ(plan.approved, 1);
    EXPECT_EQ(plan.commented, 1);
    EXPECT_EQ(plan.proposed, 1);
    ASSERT_EQ(plan.stale.size(), 3);
    EXPECT_EQ(plan.stale[0].number, 4);
    EXPECT_EQ(plan.stale[1].number, 5);
    EXPECT_EQ(plan.stale[2].number, 9);
    // Taken after planning and before applying: both the .bak file and the restored file must
    // equal these bytes.
    const QByteArray before = ReadFile(kA);

    const ReplaceOutcome outcome = ApplyReviewImport(".", plan);
    ASSERT_EQ(outcome.status, ReplaceStatus::Replaced);
    EXPECT_EQ(Texts(kA), QStringList({u"一"_qs, u"二"_qs, u"みっつ"_qs, u"四"_qs, u"五"_qs}));
    const EntryStates states = States();
    // Only "ok" ends as Translated. A comment and a proposal both end in Review, the proposal
    // under its new text.
    EXPECT_EQ(states.Status(0, u"一"_qs, "One"), EntryStatus::Translated);
    EXPECT_EQ(states.Status(1, u"二"_qs, "Two"), EntryStatus::Review);
    EXPECT_EQ(states.Status(2, u"みっつ"_qs, "Three"), EntryStatus::Review);
    EXPECT_EQ(states.Note(0), QString());
    EXPECT_EQ(states.Note(1), u"レビュー（佐藤）: 語調が硬い"_qs);
    // The replaced translation goes into the note, on a new line below the earlier one, so "三" can
    // still be read after "みっつ" takes its place.
    EXPECT_EQ(states.Note(2), u"前からのメモ\n佐藤 の修正案で置き換える前の翻訳: 三"_qs);
    // A stale entry gets no state at all, not even an empty one.
    EXPECT_EQ(states.Find(3), nullptr);
    EXPECT_EQ(states.Find(4), nullptr);
    EXPECT_EQ(ReadFile(kA + ".bak"), before);

    // One operation in the history takes it all back.
    const QList<BulkOperation> history = ListBulkOperations(".");
    ASSERT_EQ(history.size(), 1);
    EXPECT_EQ(history[0].operation, QLatin1String(bulkop::kReviewImport));
    EXPECT_EQ(history[0].id, outcome.historyId);
    // Restoring must bring back the state file along with the texts: entry No. 3 has its first
    // note alone again, and No. 1, which had no state before the import, has none now.
    ASSERT_EQ(RestoreBulkOperation(".", outcome.historyId), RestoreResult::Restored);
    EXPECT_EQ(ReadFile(kA), before);
    EXPECT_EQ(States().Note(2), u"前からのメモ"_qs);
    EXPECT_EQ(States().Find(0), nullptr);
}

// Planning reads only; a result with nothing to take writes nothing and keeps
// no record.
TEST_F(ReviewImportTest, PlanningAndAStaleResultWriteNothing) {
    const QByteArray data = ReadFile(kA);
    const QByteArray state = ReadFile(kA + ".state");
    // The hash of "1" differs from that of "一", so the only entry is stale and no file is left to
    // write.
    const ReviewImportPlan plan = Plan({Entry(kA, 1, "One", "1", "ok")});
    EXPECT_EQ(ReadFile(kA), data);
    EXPECT_EQ(plan.stale.size(), 1);
    EXPECT_TRUE(plan.files.isEmpty());
    EXPECT_EQ(ApplyReviewImport(".", plan).status, ReplaceStatus::NothingToReplace);
    EXPECT_EQ(ReadFile(kA + ".state"), state);
    EXPECT_TRUE(ListBulkOperations(".").isEmpty());
}

// A proposal the file's layout cannot store, and entries of a file whose state
// file does not read, are left as they were and said why.
TEST_F(ReviewImportTest, LeavesWhatCannotBeStored) {
    WriteFile(kLatin + ".org", TaggedRunFile({"Yes", "No"}));
    WriteFile(kLatin, TaggedRunFile({"Oui", "Non"}));
    // These bytes do not parse as a state file, which blocks entries of kA even when their hashes
    // match.
    WriteFile(kA + ".state", "{broken");
    // Three different reasons. "はい" has units above 0x00FF, which the TaggedRun layout cannot
    // keep; 2,000 times "n" is in range but too long; the last entry is fine in itself, but its
    // state file cannot be read. None of them is stale, so they go to `left` with a reason.
    const ReviewImportPlan plan = Plan({
        Entry(kLatin, 1, "Yes", "Oui", "propose", {}, u"はい"_qs),
        Entry(kLatin, 2, "No", "Non", "propose", {}, QString(2000, QLatin1Char('n'))),
        Entry(kA, 1, "One", u"一"_qs, "ok"),
    });
    ASSERT_EQ(plan.left.size(), 3);
    EXPECT_TRUE(plan.left[0].why.contains("unstorable")) << plan.left[0].why.toStdString();
    EXPECT_TRUE(plan.left[1].why.contains("too-long")) << plan.left[1].why.toStdString();
    EXPECT_EQ(plan.left[2].file, kA);
    EXPECT_EQ(plan.approved + plan.proposed, 0);
    EXPECT_TRUE(plan.files.isEmpty());
    // Writing new states over a file that did not read would lose whatever it held, so it must
    // stay byte for byte.
    EXPECT_EQ(ReadFile(kA + ".state"), "{broken");
}

TEST_F(ReviewImportTest, SummaryNamesTheStaleEntries) {
    // Nothing is applied here; the counts come from the plan alone. No. 1 matches and is counted
    // as OK, while No. 4 was seen as "changed" and gets a line of its own.
    const ReviewImportPlan plan =
        Plan({Entry(kA, 1, "One", u"一"_qs, "ok"), Entry(kA, 4, "Four", "changed", "ok")});
    const QString summary = ReviewImportSummary(plan, ReplaceOutcome());
    EXPECT_EQ(summary,
              u"OK 1件、コメント 0件、修正案 0件を取り込みました。\n"
              "0001-0001_0_0.dat No.4: 書き出し後に変更されたため取り込みませんでした"_qs);
}

}  // namespace
