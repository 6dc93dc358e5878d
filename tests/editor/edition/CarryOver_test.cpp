#include "CarryOver.h"
#include "BulkHistory.h"
#include "CarryOverFixture.h"
#include "DataFile.h"

#include <QDir>

namespace {

using carryfixture::FileSpec;
using carryfixture::Marked;
using carryfixture::WriteFolder;

constexpr char kA[] = "0001-0001_0_0.dat";
constexpr char kB[] = "0002-0001_0_0.dat";
constexpr char kC[] = "0003-0001_0_0.dat";
constexpr char kT[] = "0004-0001_0_0.dat";

// A table pair in memory with the lead value and keys its layout's files
// hold, so that its bytes read back as the same entries.
TablePair Pair(DataFileKind kind, const QString& name, const QStringList& originals,
               const QStringList& current = {}, const std::map<int, StateRecord>& states = {}) {
    TablePair t;
    t.name = name;
    t.readable = t.hasOriginal = true;
    t.current.Kind = t.original.Kind = kind;
    // By kind: Empty, WordKeyed (its entry count), NameKeyed (not used here),
    // SixByteKey, SevenByteKey, TaggedRun (its signature's first word).
    const uint32_t leads[] = {0, static_cast<uint32_t>(originals.size()), 0, 1, 1, 0x136};
    t.current.LeadValue = t.original.LeadValue = leads[kind];
    for (int i = 0; i < originals.size(); ++i) {
        const auto id = static_cast<uint8_t>(0x40 + i);
        TextEntry entry;
        const std::vector<uint8_t> key =
            kind == WordKeyed   ? std::vector<uint8_t>{id, 0x40, 0, 0, id, 0x50, 0, 0}
            : kind == TaggedRun ? std::vector<uint8_t>{static_cast<uint8_t>(0x42 + i),
                                                       0x01,
                                                       0,
                                                       0,
                                                       id,
                                                       0,
                                                       0,
                                                       0,
                                                       0,
                                                       0}
                                : std::vector<uint8_t>{id, 0, 0x10, 0, 3, 0};
        entry.KeyLength = static_cast<uint32_t>(key.size());
        std::copy(key.begin(), key.end(), entry.Key.begin());
        entry.Text = originals[i];
        t.original.Append(entry);
        entry.Text = current.isEmpty() ? originals[i] : current[i];
        t.current.Append(entry);
    }
    for (const auto& [position, record] : states) {
        t.states.Put(position, record);
    }
    EXPECT_TRUE(TableReadsBack(t.original)) << name.toStdString();
    return t;
}

const TablePair& TableIn(const CarryOverPlan& plan, const char* name) {
    for (const TablePair& t : plan.tables) {
        if (t.name == QLatin1String(name)) {
            return t;
        }
    }
    ADD_FAILURE() << "no table " << name;
    return plan.tables.front();
}

const CarriedEntry* EntryOf(const CarryOverPlan& plan, const char* file, int position) {
    for (const CarriedEntry& e : plan.entries) {
        if (e.file == QLatin1String(file) && e.position == position) {
            return &e;
        }
    }
    return nullptr;
}

// The rule of an entry; Kept for one the plan does not list.
CarryRule RuleOf(const CarryOverPlan& plan, const char* file, int position) {
    const CarriedEntry* e = EntryOf(plan, file, position);
    return e != nullptr ? e->rule : CarryRule::Kept;
}

class CarryOverTest : public fixture::WorkFolderTest {
  protected:
    CarryOverPlan Plan(bool fuzzy = true) {
        return PlanCarryOver(QStringLiteral("old"), QStringLiteral("new"), CarryOptions{fuzzy});
    }
    static const TablePair& Table(const CarryOverPlan& plan, const char* name) {
        return TableIn(plan, name);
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

// A second run finds every entry holding what it would take: all kept, no
// file changed, nothing recorded. The state-only entry (a name kept as it
// is, marked translated) is the one whose record Load leaves in place.
TEST_F(CarryOverTest, ASecondRunChangesAndRecordsNothing) {
    WriteFolder(QStringLiteral("old"), {{kA,
                                         {"Aria", "One", "Two"},
                                         {"Aria", "Eins", "Zwei"},
                                         {{0, Marked("Aria", EntryMark::Translated)}}}});
    WriteFolder(QStringLiteral("new"),
                {{kA, {"Aria", "One", "Two"}, {}, {{0, Marked("Aria", EntryMark::Translated)}}}});
    ASSERT_EQ(ApplyCarryOver(QStringLiteral("new"), Plan()), CarryApplyResult::Applied);
    ASSERT_EQ(ListBulkOperations(QStringLiteral("new")).size(), 1);
    const QByteArray data = fixture::ReadFile(QStringLiteral("new/") + kA);

    const CarryOverPlan again = Plan();
    EXPECT_EQ(again.counts, (CarryCounts{.kept = 3}));
    EXPECT_TRUE(again.entries.isEmpty());
    EXPECT_TRUE(again.changedFiles.isEmpty());
    EXPECT_EQ(ApplyCarryOver(QStringLiteral("new"), again), CarryApplyResult::Applied);
    EXPECT_EQ(ListBulkOperations(QStringLiteral("new")).size(), 1);
    EXPECT_EQ(fixture::ReadFile(QStringLiteral("new/") + kA), data);
}

// A text the new file's layout cannot hold stays behind, and is listed unused.
TEST(CarryOverTablesTest, TextsTheNewLayoutCannotStoreAreNotCarried) {
    const QString tooLong(kCarryMaxTextLength + 1, QLatin1Char('x'));
    const QList<TablePair> old{
        Pair(SixByteKey, kA, {"Sword", "Shield", "Bow"}, {"剣", tooLong, "Bogen"})};
    const CarryOverPlan plan =
        PlanCarryOver(old, {Pair(TaggedRun, kA, {"Sword", "Shield", "Bow"})}, CarryOptions{});
    EXPECT_EQ(plan.counts, (CarryCounts{.same = 1, .unstorable = 2, .unused = 2}));
    EXPECT_EQ(plan.tables[0].current.At(0).Text, "Sword");
    EXPECT_EQ(plan.tables[0].current.At(2).Text, "Bogen");
    EXPECT_EQ(plan.entries[0].source.text, "剣");
    EXPECT_EQ(plan.entries[0].reason, UnstorableReason::Characters);
    EXPECT_EQ(plan.entries[1].reason, UnstorableReason::TooLong);
}

// An empty last text of a word-keyed table reads back; carried amid the
// table it would join two entries (and the file would lose its original).
TEST(CarryOverTablesTest, ATextWithWhichTheFileWouldNotReadBackIsLeftOut) {
    const QList<TablePair> old{
        Pair(WordKeyed, kA, {"Hello there", "Bye for now"}, {"Hallo da", ""})};
    const CarryOverPlan plan =
        PlanCarryOver(old,
                      {Pair(WordKeyed, kA, {"Hello there", "Bye for now", "Added later"}),
                       Pair(WordKeyed, kB, {"Hello there!", "Bye for now"})},
                      CarryOptions{});
    const TablePair& a = TableIn(plan, kA);
    EXPECT_EQ(a.current.At(0).Text, "Hallo da");
    EXPECT_EQ(a.current.At(1).Text, "Bye for now");
    ASSERT_NE(EntryOf(plan, kA, 1), nullptr);
    EXPECT_EQ(EntryOf(plan, kA, 1)->rule, CarryRule::Unstorable);
    EXPECT_EQ(EntryOf(plan, kA, 1)->reason, UnstorableReason::DoesNotReadBack);
    EXPECT_EQ(EntryOf(plan, kA, 1)->source.position, 1);
    // At the end of a table the same empty text reads back and is carried.
    const TablePair& b = TableIn(plan, kB);
    EXPECT_EQ(b.current.At(0).Text, "Hallo da");
    EXPECT_EQ(b.current.At(1).Text, "");
    for (const TablePair& t : plan.tables) {
        EXPECT_TRUE(TableReadsBack(t.current)) << t.name.toStdString();
    }
    EXPECT_EQ(plan.counts,
              (CarryCounts{.same = 1, .moved = 1, .fuzzy = 1, .newEntries = 1, .unstorable = 1}));
}

// A note or mark goes with the text it was given to: a fuzzy-carried entry
// keeps its own note with the change added; a new text at the place of a
// noted one (its record left there by Load) takes nothing; the same original
// untranslated at its place in another file is not touched.
TEST(CarryOverTablesTest, NotesAndMarksTravelOnlyWithTheirText) {
    const QString spellNote = QStringLiteral("呪文名は用語集で確認すること");
    const std::map<int, StateRecord> records{
        {0, Marked("Fire Lance", EntryMark::Review, spellNote)},
        {1, Marked("Ice Wall spell", EntryMark::Translated, "checked")}};
    const QList<TablePair> old{Pair(SixByteKey, kA, {"Fire Lance", "Ice Wall spell", "Gate"},
                                    {"炎の槍", "氷の壁", "Gate"}, records),
                               Pair(SixByteKey, kB, {"Fire Lance"})};
    const CarryOverPlan plan = PlanCarryOver(
        old,
        {Pair(SixByteKey, kA,
              {"Fire Lancer", "Completely different words", "Gate", "Ice Wall spell"}, {}, records),
         Pair(SixByteKey, kB, {"Fire Lance"})},
        CarryOptions{});
    const TablePair& a = TableIn(plan, kA);
    EXPECT_EQ(RuleOf(plan, kA, 0), CarryRule::Fuzzy);
    EXPECT_EQ(a.current.At(0).Text, "炎の槍");
    ASSERT_NE(a.states.Find(0), nullptr);
    EXPECT_EQ(*a.states.Find(0),
              Marked("Fire Lancer", EntryMark::Review,
                     spellNote + QStringLiteral("\n原文が変わりました（前: Fire Lance）")));
    EXPECT_EQ(RuleOf(plan, kA, 1), CarryRule::New);
    EXPECT_EQ(a.states.Find(1), nullptr);
    EXPECT_EQ(a.Status(1), EntryStatus::Untranslated);
    EXPECT_EQ(RuleOf(plan, kA, 3), CarryRule::Moved);
    EXPECT_EQ(a.current.At(3).Text, "氷の壁");
    ASSERT_NE(a.states.Find(3), nullptr);
    EXPECT_EQ(*a.states.Find(3), records.at(1));

    const TablePair& b = TableIn(plan, kB);
    EXPECT_EQ(RuleOf(plan, kB, 0), CarryRule::New);
    EXPECT_EQ(b.current.At(0).Text, "Fire Lance");
    EXPECT_TRUE(b.states.IsEmpty());
    EXPECT_EQ(plan.changedFiles, QStringList({kA}));
    EXPECT_EQ(plan.counts, (CarryCounts{.moved = 1, .fuzzy = 1, .newEntries = 3}));
}

// Only old work moves: the originals the old version held untranslated at
// the same place stay as they are (never filled, emptied, marked, nor counted
// unstorable in a Latin-1 table), and a text that really moved is listed.
TEST(CarryOverTablesTest, UntranslatedEntriesAreNeverMovedOnto) {
    const QStringList originals{"Dragon", "Sword", "Aria"};
    const QList<TablePair> old{Pair(SixByteKey, kA, originals, {"Drache", "", "Aria"},
                                    {{2, Marked("Aria", EntryMark::Translated)}}),
                               Pair(SixByteKey, kB, originals), Pair(TaggedRun, kT, originals)};
    const CarryOverPlan plan =
        PlanCarryOver(old,
                      {Pair(SixByteKey, kA, originals), Pair(SixByteKey, kB, originals),
                       Pair(SixByteKey, kC, {"Aria", "Dragon"}), Pair(TaggedRun, kT, originals)},
                      CarryOptions{});
    for (const char* untouched : {kB, kT}) {
        SCOPED_TRACE(untouched);
        const TablePair& t = TableIn(plan, untouched);
        for (int i = 0; i < originals.size(); ++i) {
            EXPECT_EQ(t.current.At(i).Text, originals[i]);
            EXPECT_EQ(RuleOf(plan, untouched, i), CarryRule::New);
        }
        EXPECT_TRUE(t.states.IsEmpty());
    }
    const TablePair& c = TableIn(plan, kC);
    EXPECT_EQ(c.Status(0), EntryStatus::Translated);
    EXPECT_EQ(c.current.At(1).Text, "Drache");
    EXPECT_EQ(plan.counts, (CarryCounts{.same = 3, .moved = 2, .newEntries = 6}));
    EXPECT_EQ(plan.changedFiles, QStringList({kA, kC}));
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
