// The bytes as a TMX file in the memory folder, read the way the editor builds
// its memory. A refused file adds no pair and is named once; a read one adds
// each pair with a source, and the first of them are found again, exactly.
// What was read, written by our own writer, reads back as the same pairs.
#include <QByteArray>
#include <QDir>
#include <QFile>

#include <cstddef>
#include <cstdint>

#include "MemorySources.h"
#include "Require.h"
#include "ScratchFolder.h"
#include "Tmx.h"
#include "TranslationMemory.h"

namespace {
constexpr char kMemory[] = "memory";
constexpr char kTmxName[] = "memory/in.tmx";
constexpr int kFullScore = 100;
// Each probe is a search of the whole memory: the first few pairs are enough.
constexpr int kProbedUnits = 4;

// A pair with that source and target among `units`.
bool HasPair(const QList<TmxUnit>& units, const QString& source, const QString& target) {
    for (const TmxUnit& unit : units) {
        if (unit.source == source && unit.target == target) {
            return true;
        }
    }
    return false;
}

void CheckMemory(const TmxRead& read, const MemoryBuild& build) {
    LW_REQUIRE(build.memory != nullptr);
    if (!read.ok) {
        LW_REQUIRE(read.units.isEmpty() && !read.error.isEmpty());
        LW_REQUIRE(build.problems.size() == 1 && build.memory->Origins().isEmpty());
        LW_REQUIRE(build.memory->PairCount() == 0);
        return;
    }
    LW_REQUIRE(build.problems.isEmpty() && build.memory->Origins().size() == 1);
    qsizetype withSource = 0;
    for (const TmxUnit& unit : read.units) {
        withSource += unit.source.isEmpty() ? 0 : 1;
    }
    LW_REQUIRE(build.memory->PairCount() == withSource);
    int probed = 0;
    for (const TmxUnit& unit : read.units) {
        if (unit.source.isEmpty() || probed++ >= kProbedUnits) {
            continue;
        }
        for (const MemoryPair& pair : build.memory->PairsWithOriginal(unit.source)) {
            LW_REQUIRE(HasPair(read.units, pair.original, pair.translation));
        }
        SuggestionQuery query;
        query.original = unit.source;
        const QList<Suggestion> found = build.memory->Suggest(query);
        LW_REQUIRE(!found.isEmpty() && found.first().score == kFullScore);
        LW_REQUIRE(HasPair(read.units, unit.source, found.first().text));
    }
}

// Our writer leaves out what XML cannot carry; everything else reads back.
void CheckRoundTrip(const TmxRead& read, const QString& source, const QString& target) {
    QList<TmxUnit> carried;
    for (const TmxUnit& unit : read.units) {
        if (IsXmlText(unit.source) && IsXmlText(unit.target) && IsXmlText(unit.place)) {
            carried.append(unit);
        }
    }
    int skipped = -1;
    const QByteArray written = WriteTmx(read.units, source, target, &skipped);
    LW_REQUIRE(skipped == read.units.size() - carried.size());
    const TmxRead again = ParseTmx(written, source, target);
    LW_REQUIRE(again.ok);
    LW_REQUIRE(again.units == carried);
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzsupport::EnterScratchFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzsupport::EmptyScratchFolder();
    LW_REQUIRE(QDir().mkpath(QLatin1String(kMemory)));
    fuzzsupport::WriteScratchFile(kTmxName, data, size);
    MemoryInputs inputs;
    inputs.tmxFiles = TmxFilesIn(QLatin1String(kMemory));
    LW_REQUIRE(inputs.tmxFiles.size() == 1);
    const MemoryBuild build = BuildMemory(inputs);
    const TmxRead read =
        ReadTmxFile(QLatin1String(kTmxName), inputs.sourceLanguage, inputs.targetLanguage);
    CheckMemory(read, build);
    if (read.ok) {
        CheckRoundTrip(read, inputs.sourceLanguage, inputs.targetLanguage);
    }
    return 0;
}
