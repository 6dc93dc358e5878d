/*
 * Searches the current texts of a folder's data files and the originals beside them, and checks
 * which entries are found and in what order. EditionTexts holds the texts in memory, Refresh
 * brings them up to date with the disk, and SearchEdition then looks only at what is held. A
 * search without a Refresh before it would therefore miss changes on disk, which is why the Search
 * helper does both. A SearchControl can cancel either step and counts the files a Refresh reads.
 */
#include "EditionSearch.h"
#include "WorkFolderFixture.h"

#include <QThread>

namespace {

using fixture::SixByteKeyFile;
using fixture::WriteFile;

const QString kA = QStringLiteral("0001-0001_0_0.dat");
const QString kB = QStringLiteral("0002-0001_0_0.dat");
const QString kC = QStringLiteral("0003-0001_0_0.dat");

// Three files: A with its original, B without one, C with an original of
// another entry count (so not usable), and a file that is no data file.
class EditionSearchTest : public fixture::WorkFolderTest {
  protected:
    // Entry 3 of A matches "ember" only through its original, and C's original has two entries
    // against one in the file. These two cases make the scopes below give different hits.
    void SetUp() override {
        fixture::WorkFolderTest::SetUp();
        WriteFile(kA, SixByteKeyFile({"Ember Potion", "Sword", "火の薬"}));
        WriteFile(kA + ".org", SixByteKeyFile({"Ember Potion", "Sword", "Ember Potion"}));
        WriteFile(kB, SixByteKeyFile({"no match", "an ember"}));
        WriteFile(kC, SixByteKeyFile({"EMBER"}));
        WriteFile(kC + ".org", SixByteKeyFile({"ember", "ember"}));
        WriteFile(QStringLiteral("notes.dat"), SixByteKeyFile({"ember"}));
    }
    // "file:number" of every hit, in the order found.
    static QStringList Keys(const SearchResult& result) {
        // The first four characters tell the files apart, so entry 3 of A becomes "0001:3".
        QStringList keys;
        for (const SearchHit& hit : result.hits) {
            keys.append(QStringLiteral("%1:%2").arg(hit.file.left(4)).arg(hit.number));
        }
        return keys;
    }
    // `texts_` outlives the call, so a second search in the same test refreshes what the first one
    // read instead of starting from nothing.
    SearchResult Search(const QString& pattern, SearchScope scope, MatchOptions options = {}) {
        EXPECT_TRUE(texts_.Refresh());
        return SearchEdition(texts_, TextMatcher(pattern, options), scope);
    }
    EditionTexts texts_{QStringLiteral(".")};
};

struct ScopeCase {
    const char* name;
    QString pattern;
    SearchScope scope;
    MatchOptions options;
    QStringList keys;
    // Counts the files that have a hit, not the files searched: the case-sensitive search looks
    // through three files and expects 1.
    int files;
};

// Lets gtest show the case by its name when it fails, instead of dumping the bytes of the struct.
void PrintTo(const ScopeCase& c, std::ostream* os) {
    *os << c.name;
}

class EditionSearchScopeTest : public EditionSearchTest,
                               public ::testing::WithParamInterface<ScopeCase> {};

TEST_P(EditionSearchScopeTest, FindsHitsInListAndEntryOrder) {
    const ScopeCase& c = GetParam();
    const SearchResult result = Search(c.pattern, c.scope, c.options);
    EXPECT_EQ(Keys(result), c.keys);
    EXPECT_EQ(result.files, c.files);
    EXPECT_FALSE(result.canceled);
}

// The first option makes case count, the second makes the pattern a regular expression. With case,
// "Ember" leaves out "an ember" in B and "EMBER" in C. The regular expression still ignores case,
// so "sw" finds "Sword" in entry 2. A pattern that does not compile gives an empty result and is
// not reported as canceled.
INSTANTIATE_TEST_SUITE_P(
    Cases, EditionSearchScopeTest,
    ::testing::Values(
        ScopeCase{
            "Both", "ember", SearchScope::Both, {}, {"0001:1", "0001:3", "0002:2", "0003:1"}, 3},
        ScopeCase{
            "CurrentOnly", "ember", SearchScope::Current, {}, {"0001:1", "0002:2", "0003:1"}, 3},
        // Files without a usable original have no original side to search.
        ScopeCase{"OriginalOnly", "ember", SearchScope::Original, {}, {"0001:1", "0001:3"}, 1},
        ScopeCase{"CaseCounts", "Ember", SearchScope::Both, {true, false}, {"0001:1", "0001:3"}, 1},
        ScopeCase{
            "Regex", "^(火|sw)", SearchScope::Current, {false, true}, {"0001:2", "0001:3"}, 1},
        ScopeCase{"BadRegexFindsNothing", "(", SearchScope::Both, {false, true}, {}, 0}));

TEST_F(EditionSearchTest, HitsCarryBothTextsAndWhereEachSideMatched) {
    const SearchResult result = Search(QStringLiteral("ember"), SearchScope::Both);
    ASSERT_EQ(result.hits.size(), 4);
    const SearchHit& inA = result.hits[1];  // entry 3: only the original matches
    EXPECT_TRUE(inA.hasOriginal);
    EXPECT_EQ(inA.original, QStringLiteral("Ember Potion"));
    EXPECT_EQ(inA.current, QStringLiteral("火の薬"));
    EXPECT_EQ(inA.originalSpans, (QList<MatchSpan>{{0, 5}}));
    EXPECT_TRUE(inA.currentSpans.isEmpty());
    // C does have a .org file, but its entry count differs, so the hit carries no original at all,
    // not even for the entry both files have.
    const SearchHit& inC = result.hits[3];
    EXPECT_FALSE(inC.hasOriginal);
    EXPECT_TRUE(inC.original.isEmpty());
    EXPECT_EQ(inC.currentSpans, (QList<MatchSpan>{{0, 5}}));
}

TEST_F(EditionSearchTest, ALaterSearchSeesFilesChangedAddedAndRemoved) {
    // This first search fills `texts_`; without it the second would read every file anew and prove
    // nothing about noticing changes.
    ASSERT_EQ(Search(QStringLiteral("ember"), SearchScope::Current).hits.size(), 3);
    // B replaced as a save replaces it, with the same size and modification
    // time: only the time of the change tells.
    const QDateTime modified = QFileInfo(kB).lastModified();
    // File times may advance in coarse steps. The pause gives the new file a change time that
    // differs from the old one's.
    QThread::msleep(20);
    // "an amber" is as long as "an ember", which keeps the size equal while the hit disappears.
    WriteFile(QStringLiteral("tmp"), SixByteKeyFile({"no match", "an amber"}));
    // QFile::rename does not overwrite an existing file, so the old one has to go first.
    ASSERT_TRUE(QFile::remove(kB));
    ASSERT_TRUE(QFile::rename(QStringLiteral("tmp"), kB));
    QFile replaced(kB);
    // setFileTime works only on an open file, and setting the modification time back leaves the
    // change time as the one trace of the replacement.
    ASSERT_TRUE(replaced.open(QIODevice::ReadWrite));
    ASSERT_TRUE(replaced.setFileTime(modified, QFileDevice::FileModificationTime));
    replaced.close();
    ASSERT_TRUE(QFile::remove(kC));
    WriteFile(QStringLiteral("0004-0001_0_0.dat"), SixByteKeyFile({"ember"}));
    EXPECT_EQ(Keys(Search(QStringLiteral("ember"), SearchScope::Current)),
              QStringList({"0001:1", "0004:1"}));
}

TEST_F(EditionSearchTest, ACanceledSearchOrReadStopsAndSaysSo) {
    SearchControl control;
    control.cancel = true;
    EXPECT_FALSE(texts_.Refresh(&control));
    // The texts are read in full before the canceled search, so its empty result comes from the
    // cancel and not from having nothing to search.
    ASSERT_TRUE(texts_.Refresh());
    const SearchResult result = SearchEdition(texts_, TextMatcher(QStringLiteral("ember"), {}),
                                              SearchScope::Both, &control);
    EXPECT_TRUE(result.canceled);
    EXPECT_TRUE(result.hits.isEmpty());
    // A folder that does not exist makes Refresh fail, which keeps it apart from a folder without
    // hits.
    EXPECT_FALSE(EditionTexts(QStringLiteral("absent")).Refresh());
}

TEST_F(EditionSearchTest, RefreshCountsTheFilesItReads) {
    // The first Refresh reads A, B and C; notes.dat is left out because of its name. The second
    // finds nothing changed and reads no data file again.
    SearchControl control;
    ASSERT_TRUE(texts_.Refresh(&control));
    EXPECT_EQ(control.filesToRead.load(), 3);
    EXPECT_EQ(control.filesRead.load(), 3);
    ASSERT_TRUE(texts_.Refresh(&control));
    EXPECT_EQ(control.filesToRead.load(), 0);
}

}  // namespace
