// The bytes as the settings file. What loads must keep the record's limits and
// survive a save into the same file and a second load.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "EditorState.h"
#include "Require.h"
#include "ScratchFolder.h"
#include "Settings.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzsupport::EnterScratchFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzsupport::WriteScratchFile(kSettingsFileName, data, size);
    const QString path = QString::fromLatin1(kSettingsFileName);
    EditorState state;
    state.ReplaceAllSameOriginal = true;
    LoadSettings(state, path);
    LW_REQUIRE(!state.ReplaceAllSameOriginal);
    LW_REQUIRE(state.SearchHistory.size() <= EditorState::kMaxSearchHistory);
    for (const QString& keyword : state.SearchHistory) {
        LW_REQUIRE(!keyword.isEmpty());
    }
    // Saving keeps the placement and the widths, and the list as its first
    // entries: slots past the list's end are neither written nor removed, so a
    // gap the loader closed up brings old keywords back behind them.
    LW_REQUIRE(SaveSettings(state, path));
    EditorState saved;
    LoadSettings(saved, path);
    LW_REQUIRE(saved.SelectDialogPlacement == state.SelectDialogPlacement);
    LW_REQUIRE(saved.SelectColumnWidths == state.SelectColumnWidths);
    LW_REQUIRE(saved.SearchHistory.mid(0, state.SearchHistory.size()) == state.SearchHistory);
    // A second round keeps them again.
    LW_REQUIRE(SaveSettings(saved, path));
    EditorState again;
    LoadSettings(again, path);
    LW_REQUIRE(again.SelectDialogPlacement == saved.SelectDialogPlacement);
    LW_REQUIRE(again.SelectColumnWidths == saved.SelectColumnWidths);
    LW_REQUIRE(again.SearchHistory.mid(0, saved.SearchHistory.size()) == saved.SearchHistory);
    fuzzsupport::EmptyScratchFolder();
    return 0;
}
