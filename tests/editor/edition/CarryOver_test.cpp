#include "CarryOver.h"
#include "BulkHistory.h"
#include "CarryOverFixture.h"

#include <QDir>

namespace {

using carryfixture::FileSpec;
using carryfixture::Marked;
using carryfixture::WriteFolder;

constexpr char kA[] = "0001-0001_0_0.dat";
constexpr char kB[] = "0002-0001_0_0.dat";
constexpr char kC[] = "0003-0001_0_0.dat";

class CarryOverTest : public fixture::WorkFolderTest {
  protected:
    CarryOverPlan Plan(bool fuzzy = true) {
        return PlanCarryOver(QStringLiteral("old"), QStringLiteral("new"), CarryOptions{fuzzy});
    }
    static const TablePair& Table(const CarryOverPlan& plan, const char* name) {
        for (const TablePair& t : plan.tables) {
            if (t.name == QLatin1String(name)) {
                return t;
            }
        }
        ADD_FAILURE() << "no table " << name;
        return plan.tables.front();
    }
    static CarryRule RuleOf(const CarryOverPlan& plan, const char* file, int position) {
        for (const CarriedEntry& e : plan.entries) {
            if (e.file == QLatin1String(file) && e.position == position) {
                return e.rule;
            }
        }
        return CarryRule::Kept;
    }
};

// One old and one new version meeting every rule once; the table lists what
// each new entry of file A and C must end as.
TEST_F(CarryOverTest, EveryRuleDecidesItsEntries) {
    WriteFolder(QStringLiteral("old"),
                {{kA,
                  {"Open the gate", "Sword", "Shield", "Old line", "Long one", "Dragon", "Gone"},
                  {"Tor öffnen", "Schwert", "Schild", "Alt", "Lang", "Drache", "Weg"},
                  {{0, Marked("Open the gate", EntryMark::Translated, "checked")}}},
                 {kB,
                  {"Dragon", "Dragon", "Potion of healing", "Unworked"},
                  {"Lindwurm", "Lindwurm", "Heiltrank", "Unworked"},
                  {}}});
    WriteFolder(QStringLiteral("new"),
                {{kA,
                  // 0 same, 1 new, 2 kept, 3 new, 4 same, 5 moved within the file, 6 fuzzy
                  {"Open the gate", "Brand new", "Shield", "Another new", "Long one", "Gone",
                   "Potion of healing!"},
                  {"Open the gate", "Brand new", "Mein Schild", "Another new", "Long one", "Gone",
                   "Potion of healing!"},
                  {}},
                 // 0 moved from A, 1 moved ambiguous: Drache once, Lindwurm twice
                 {kC, {"Sword", "Dragon"}, {}, {}}});
    const CarryOverPlan plan = Plan();
    struct Expect {
        const char* file;
        int position;
        CarryRule rule;
        QString text;
    };
    const Expect expected[] = {
        {kA, 0, CarryRule::Same, "Tor öffnen"},  {kA, 1, CarryRule::New, "Brand new"},
        {kA, 2, CarryRule::Kept, "Mein Schild"}, {kA, 3, CarryRule::New, "Another new"},
        {kA, 4, CarryRule::Same, "Lang"},        {kA, 5, CarryRule::Moved, "Weg"},
        {kA, 6, CarryRule::Fuzzy, "Heiltrank"},  {kC, 0, CarryRule::Moved, "Schwert"},
        {kC, 1, CarryRule::Moved, "Lindwurm"},
    };
    for (const Expect& e : expected) {
        SCOPED_TRACE(std::string(e.file) + " #" + std::to_string(e.position));
        EXPECT_EQ(RuleOf(plan, e.file, e.position), e.rule);
        EXPECT_EQ(Table(plan, e.file).current.At(e.position).Text, e.text);
    }
    const CarryCounts counts{.same = 2,
                             .moved = 3,
                             .fuzzy = 1,
                             .newEntries = 2,
                             .kept = 1,
                             .ambiguous = 1,
                             // Schild (the new entry has work of its own), Alt, Drache
                             .unused = 3};
    EXPECT_EQ(plan.counts, counts);
    EXPECT_EQ(plan.changedFiles, QStringList({kA, kC}));

    const TablePair& a = Table(plan, kA);
    ASSERT_NE(a.states.Find(0), nullptr);
    EXPECT_EQ(*a.states.Find(0), Marked("Open the gate", EntryMark::Translated, "checked"));
    ASSERT_NE(a.states.Find(6), nullptr);
    EXPECT_EQ(*a.states.Find(6),
              Marked("Potion of healing!", EntryMark::Review,
                     QStringLiteral("原文が変わりました（前: Potion of healing）")));
    EXPECT_EQ(a.states.Find(5), nullptr);
    for (const CarriedEntry& e : plan.entries) {
        if (e.file == QLatin1String(kC) && e.position == 1) {
            EXPECT_EQ(e.alternatives, QStringList({"Drache"}));
            EXPECT_EQ(e.source.file, QLatin1String(kB));
            EXPECT_EQ(e.source.position, 0);
        }
    }
    QStringList unused;
    for (const CarrySource& s : plan.unused) {
        unused.append(s.text);
    }
    EXPECT_EQ(unused, QStringList({"Schild", "Alt", "Drache"}));
}

// Ties: the most frequent text wins, then the text met first in file-name,
// then entry order; the similar original with the best score, then the first.
TEST_F(CarryOverTest, TiesGoToTheFirstInFileThenEntryOrder) {
    WriteFolder(QStringLiteral("old"),
                {{kA, {"Hello", "Hello there friend"}, {"Hallo A", "Hallo Freund A"}, {}},
                 {kB,
                  {"Hello", "Hello there friend", "Hello there friends"},
                  {"Hallo B", "Hallo Freund B", "Hallo Freunde"},
                  {}}});
    WriteFolder(QStringLiteral("new"), {{kC, {"Hello", "Hello there friend?"}, {}, {}}});
    const CarryOverPlan plan = Plan();
    const TablePair& c = Table(plan, kC);
    EXPECT_EQ(c.current.At(0).Text, "Hallo A");
    // Both old originals score 94 (one unit away); the earlier one wins.
    EXPECT_EQ(c.current.At(1).Text, "Hallo Freund A");
    EXPECT_EQ(plan.counts.ambiguous, 1);
}

TEST_F(CarryOverTest, WithoutFuzzyASimilarOriginalStaysNew) {
    WriteFolder(QStringLiteral("old"), {{kA, {"Potion of healing"}, {"Heiltrank"}, {}}});
    WriteFolder(QStringLiteral("new"), {{kA, {"Potion of healing!"}, {}, {}}});
    EXPECT_EQ(Plan(false).counts.newEntries, 1);
    EXPECT_EQ(Plan(false).counts.unused, 1);
    EXPECT_EQ(Plan(true).counts.fuzzy, 1);
}

// A state alone is work: a name kept as it is but marked translated.
TEST_F(CarryOverTest, AStateWithoutChangedTextIsCarried) {
    WriteFolder(QStringLiteral("old"),
                {{kA, {"Aria"}, {}, {{0, Marked("Aria", EntryMark::Translated)}}}});
    WriteFolder(QStringLiteral("new"), {{kB, {"Aria"}, {}, {}}});
    const CarryOverPlan plan = Plan();
    EXPECT_EQ(plan.counts.moved, 1);
    EXPECT_EQ(Table(plan, kB).Status(0), EntryStatus::Translated);
}

TEST_F(CarryOverTest, ApplyRecordsHistoryThenWritesAndASecondRunKeepsAll) {
    WriteFolder(QStringLiteral("old"),
                {{kA, {"One", "Two"}, {"Eins", "Zwei"}, {{1, Marked("Two", EntryMark::Review)}}}});
    WriteFolder(QStringLiteral("new"), {{kA, {"Two", "One", "Three"}, {}, {}}});
    const QByteArray before = fixture::ReadFile(QStringLiteral("new/") + kA);
    const CarryOverPlan plan = Plan();
    ASSERT_EQ(ApplyCarryOver(QStringLiteral("new"), plan), CarryApplyResult::Applied);

    const TablePair written = LoadTablePair(QStringLiteral("new"), QLatin1String(kA));
    EXPECT_EQ(written.current.At(0).Text, "Zwei");
    EXPECT_EQ(written.current.At(1).Text, "Eins");
    EXPECT_EQ(written.Status(0), EntryStatus::Review);
    const QList<BulkOperation> history = ListBulkOperations(QStringLiteral("new"));
    ASSERT_EQ(history.size(), 1);
    EXPECT_EQ(history[0].operation, QLatin1String(bulkop::kCarryOver));
    EXPECT_EQ(fixture::ReadFile(QStringLiteral("new/.history/") + history[0].id + "/" + kA),
              before);

    const CarryOverPlan again = Plan();
    EXPECT_EQ(again.counts, (CarryCounts{.newEntries = 1, .kept = 2}));
    EXPECT_TRUE(again.changedFiles.isEmpty());
}

// A text the new file's layout cannot hold stays behind, and is listed unused.
TEST(CarryOverTablesTest, TextsTheNewLayoutCannotStoreAreNotCarried) {
    auto pair = [](DataFileKind kind, const QString& name, const QStringList& originals,
                   const QStringList& current) {
        TablePair t;
        t.name = name;
        t.readable = t.hasOriginal = true;
        t.current.Kind = t.original.Kind = kind;
        for (int i = 0; i < originals.size(); ++i) {
            t.original.Append(TextEntry{0, {}, originals[i]});
            t.current.Append(TextEntry{0, {}, current[i]});
        }
        return t;
    };
    const QString tooLong(kCarryMaxTextLength + 1, QLatin1Char('x'));
    const QList<TablePair> old{
        pair(SixByteKey, kA, {"Sword", "Shield", "Bow"}, {"剣", tooLong, "Bogen"})};
    const CarryOverPlan plan = PlanCarryOver(
        old, {pair(TaggedRun, kA, {"Sword", "Shield", "Bow"}, {"Sword", "Shield", "Bow"})},
        CarryOptions{});
    EXPECT_EQ(plan.counts, (CarryCounts{.same = 1, .unstorable = 2, .unused = 2}));
    EXPECT_EQ(plan.tables[0].current.At(0).Text, "Sword");
    EXPECT_EQ(plan.tables[0].current.At(2).Text, "Bogen");
    EXPECT_EQ(plan.entries[0].source.text, "剣");
}

// Load leaves the state files: the old version's record on an unchanged
// entry is no work of the new version; a record of its own is.
TEST_F(CarryOverTest, ARecordLeftBehindByLoadDoesNotKeepTheOldTextOut) {
    const StateRecord review = Marked("One", EntryMark::Review);
    const StateRecord noted = Marked("Potion of healing", EntryMark::None, "n");
    WriteFolder(QStringLiteral("old"), {{kA,
                                         {"One", "Two", "Potion of healing"},
                                         {"Eins", "Zwei", "Heiltrank"},
                                         {{0, review}, {1, review}, {2, noted}}}});
    // Entry 2's original was reworded, so its left-over record is stale.
    WriteFolder(QStringLiteral("new"),
                {{kA,
                  {"One", "Two", "Potion of healing!"},
                  {},
                  {{0, review}, {1, Marked("Two", EntryMark::Translated)}, {2, noted}}}});
    const CarryOverPlan plan = Plan();
    EXPECT_EQ(plan.counts, (CarryCounts{.same = 1, .fuzzy = 1, .kept = 1, .unused = 1}));
    EXPECT_EQ(Table(plan, kA).current.At(0).Text, "Eins");
    EXPECT_EQ(Table(plan, kA).current.At(1).Text, "Two");
    EXPECT_EQ(Table(plan, kA).current.At(2).Text, "Heiltrank");
}

TEST_F(CarryOverTest, AFileWithAnUnreadableStateFileIsLeftAlone) {
    WriteFolder(QStringLiteral("old"), {{kA, {"One"}, {"Eins"}, {}}});
    WriteFolder(QStringLiteral("new"), {{kA, {"One"}, {}, {}}});
    fixture::WriteFile(QStringLiteral("new/") + kA + ".state", "not json");
    const CarryOverPlan plan = Plan();
    EXPECT_TRUE(plan.changedFiles.isEmpty());
    EXPECT_EQ(plan.skippedFiles, QStringList({kA}));
}

}  // namespace
