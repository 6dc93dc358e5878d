#pragma once

// The crash sweep's engine: a sandbox root holding the work folder, HOME and
// the temporary and XDG folders; runs of a program under the crash shim, killed
// before their k-th file-system change under the root; snapshots of the root.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

// Relative path under the root -> "F" + bytes, "L" + link target, or "D".
using Snapshot = std::map<std::string, std::string>;

struct RunResult {
    bool killed = false;   // killed by the shim before change `killAt`
    int exitCode = -1;     // the exit status when not killed
    uint64_t changes = 0;  // the changes the run made (counted ones)
    std::string killedAt;  // the change it was killed before
    std::string out;       // what it printed on stdout
    // The files (device, inode) written since their last sync when it ended.
    std::vector<std::pair<uint64_t, uint64_t>> unsynced;
    bool timedOut = false;
};

class CrashSandbox {
  public:
    // `base`: an empty scratch folder; the root is `base`/r, the template
    // `base`/t, the shared counter `base`/shared.
    explicit CrashSandbox(const std::string& base);

    const std::string& Root() const { return root_; }
    std::string At(const std::string& relative) const { return root_ + "/" + relative; }

    // Keeps the root as prepared: every run starts from it.
    bool SaveTemplate();
    // Puts the template back in place of the root.
    bool Reset();
    // Runs `argv` in a process group of its own with the root as HOME,
    // TMPDIR and XDG folders. With `shim` the crash shim is loaded and kills
    // the group before change `killAt` (0: counts only).
    RunResult Run(const std::vector<std::string>& argv, uint64_t killAt, bool shim = true,
                  bool armedLater = false);

    Snapshot Take() const;
    // The power loss after a run that ended by itself: the files it left
    // unsynced lose their data, as the shim does at a kill.
    void LoseUnsynced(const RunResult& run) const;

  private:
    std::string base_;
    std::string root_;
    std::string template_;
    std::string shared_;
};

// The entries of `snapshot` whose path passes `keep`.
Snapshot Only(const Snapshot& snapshot, const std::function<bool(const std::string&)>& keep);

// The paths that differ between two snapshots, for a failure message.
std::string Differences(const Snapshot& expected, const Snapshot& actual);
