/*
 * Checks how translated entries of edition folders become translation memory pairs, TMX units and
 * a consistency index. MakeFolder writes a data file beside its original, and the functions under
 * test tell a translation from an untouched entry by comparing the two. One test also sends a
 * folder and TMX files through MemoryService, from Rebuild to a finished build that is asked for
 * suggestions. Places are numbered in two ways: pairs and TMX notes count entries from 1, the
 * consistency index from 0.
 */
#include "MemorySources.h"
#include "Consistency.h"
#include "MemoryService.h"
#include "StateFile.h"
#include "WorkFolderFixture.h"

#include <QDir>

namespace {

using fixture::SixByteKeyFile;
using fixture::WriteFile;

class MemorySourcesTest : public fixture::WorkFolderTest {
  protected:
    // A folder with one data file, its original and, when given, a review mark.
    void MakeFolder(const QString& folder, const QString& file, const QStringList& originals,
                    const QStringList& current, int reviewPosition = -1) {
        // A failed ASSERT in a helper returns from the helper alone, so the calling test would
        // still go on.
        ASSERT_TRUE(QDir().mkpath(folder));
        WriteFile(folder + "/" + file, SixByteKeyFile(current));
        WriteFile(folder + "/" + file + ".org", SixByteKeyFile(originals));
        // The position counts from 0 and must lie inside originals, because the mark is stored
        // together with the original text found there.
        if (reviewPosition >= 0) {
            EntryStates states;
            states.SetMark(reviewPosition, EntryMark::Review, originals[reviewPosition]);
            ASSERT_TRUE(WriteStateFile(StateFilePathOf(folder + "/" + file), states));
        }
    }
};

TEST_F(MemorySourcesTest, TakesTranslatedEntriesOnlyNotReviewOrUntouched) {
    MakeFolder("ed", "0001-0001_0_0.dat", {"Potion", "Sword", "", "Shield", "Bow"},
               {"薬", "Sword", "空の原文", "盾", "弓"}, 3);
    // Sword equals its original, the third original is empty and Shield is under review, which
    // leaves Potion and Bow. The 2 passed here comes back as the origin in the source of a pair.
    const QList<MemoryPair> pairs = FolderPairs("ed", 2);
    ASSERT_EQ(pairs.size(), 2);
    EXPECT_EQ(pairs[0].original, "Potion");
    EXPECT_EQ(pairs[0].translation, "薬");
    EXPECT_EQ(pairs[0].source, (MemorySource{2, "0001-0001_0_0.dat", 1}));
    EXPECT_EQ(pairs[1].translation, "弓");
    // Bow is at index 4, and numbers count from 1.
    EXPECT_EQ(pairs[1].source.no, 5);
}

TEST_F(MemorySourcesTest, BuildsFromFoldersAndTmxLeavingOutBadFilesWithAMessage) {
    MakeFolder("ed", "0001-0001_0_0.dat", {"Ember Potion"}, {"火の薬"});
    ASSERT_TRUE(QDir().mkpath("memory"));
    WriteFile("memory/b-good.tmx", WriteTmx({{"Ember Potion", "残り火の薬", ""}}, "en", "ja"));
    WriteFile("memory/a-broken.tmx", "<tmx><body><tu>");
    WriteFile("memory/c-french.tmx", WriteTmx({{"Ember Potion", "Potion", ""}}, "en", "fr"));
    WriteFile("memory/notes.txt", "x");
    MemoryInputs inputs;
    inputs.folders = {{"Ashen", "ed"}};
    inputs.tmxFiles = TmxFilesIn("memory");
    // The prefixes a, b and c fix the expected order, and notes.txt is not picked up.
    EXPECT_EQ(inputs.tmxFiles,
              QStringList({"memory/a-broken.tmx", "memory/b-good.tmx", "memory/c-french.tmx"}));

    MemoryService service;
    service.Rebuild(inputs);
    // The wait has to stand between Rebuild and Current, as the test needs the result of the
    // finished build.
    service.WaitForBuilds();
    const std::shared_ptr<const MemoryBuild> build = service.Current();
    ASSERT_TRUE(build);
    // The broken file and the one with French as its target each give a message, in list order,
    // and the good file between them is still loaded.
    ASSERT_EQ(build->problems.size(), 2);
    EXPECT_TRUE(build->problems[0].startsWith("memory/a-broken.tmx: "));
    EXPECT_TRUE(build->problems[1].startsWith("memory/c-french.tmx: "));
    SuggestionQuery query;
    query.original = "Ember Potion";
    const QList<Suggestion> found = build->memory->Suggest(query);
    ASSERT_EQ(found.size(), 2);
    // Both originals match the query exactly; the folder's own translation is expected ahead of
    // the one from the TMX file.
    EXPECT_EQ(found[0].text, "火の薬");
    EXPECT_EQ(found[1].text, "残り火の薬");
    // The origin in a suggestion is an index into Origins(), which gives the name to show.
    EXPECT_EQ(build->memory->Origins()[found[1].source.origin].name, "memory/b-good.tmx");
}

TEST_F(MemorySourcesTest, TranslatedUnitsAreDistinctPairsWithTheirFirstPlace) {
    MakeFolder("one", "0001-0001_0_0.dat", {"A", "B", "A", "C"}, {"あ", "B", "あ", "し"});
    MakeFolder("two", "0001-0001_0_0.dat", {"A", "C"}, {"ア", "し"});
    // A repeated pair keeps its first place: C with し is entry 4 of "one" and entry 2 of "two",
    // and only the former is listed. A stays twice because its translations differ. The note holds
    // no folder name.
    const QList<TmxUnit> expected = {{"A", "あ", "0001-0001_0_0.dat:1"},
                                     {"C", "し", "0001-0001_0_0.dat:4"},
                                     {"A", "ア", "0001-0001_0_0.dat:1"}};
    EXPECT_EQ(TranslatedUnits({"one", "two"}), expected);
}

TEST_F(MemorySourcesTest, ConsistencyNamesAnotherPlaceWithADifferentText) {
    MakeFolder("ed", "0001-0001_0_0.dat", {"Potion", "Potion", "Sword", "Potion", "Bow"},
               {"薬", "薬", "剣", "ポーション", "弓"});
    WriteFile("ed/0002-0001_0_0.dat", SixByteKeyFile({"つるぎ", "Bow", "弓"}));
    WriteFile("ed/0002-0001_0_0.dat.org", SixByteKeyFile({"Sword", "Bow", "Bow"}));
    const ConsistencyIndex index = IndexFolder("ed");
    struct Case {
        const char* original;
        const char* text;
        std::optional<TranslatedPlace> other;
    };
    // For Potion with 薬 the answer is index 3, the first entry with another translation; for ポーション
    // it is index 0, although index 1 differs as well.
    const Case cases[] = {
        {"Potion", "薬", TranslatedPlace{"0001-0001_0_0.dat", 3}},
        {"Potion", "ポーション", TranslatedPlace{"0001-0001_0_0.dat", 0}},
        {"Sword", "剣", TranslatedPlace{"0002-0001_0_0.dat", 0}},
        {"Sword", "つるぎ", TranslatedPlace{"0001-0001_0_0.dat", 2}},
        {"Bow", "弓", std::nullopt},  // the untouched "Bow" is no translation
        {"Shield", "盾", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(index.OtherPlace(c.original, c.text), c.other) << c.original << " " << c.text;
    }
}

}  // namespace
