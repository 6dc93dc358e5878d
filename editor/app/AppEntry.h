#pragma once

// The app layer: start-up and shutdown around the main dialog (single instance,
// program folder, settings) and the Lorewright executable's entry.

#include <functional>

class QApplication;
class CMainDlg;
class Reporter;
class FileChooser;

// What a host may put in place of the real message boxes and file dialogs, and
// a look at the main dialog once it is shown (test hosts drive it from there).
struct AppHooks {
    Reporter* reporter = nullptr;
    FileChooser* chooser = nullptr;
    std::function<void(CMainDlg&)> onShown;
};

// The editor's life: the single-instance lock, the switch to the program
// folder, the settings, the main dialog and its loop, the settings again.
// Returns the exit code: 1 (OK), 2 (Cancel), or 0 when a copy already runs.
int RunLorewright(QApplication& app, const AppHooks& hooks = {});
