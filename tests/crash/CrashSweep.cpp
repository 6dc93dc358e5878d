/*
 * Runs a program in a throwaway folder tree, ends it at a chosen file-system change and records
 * what is left on disk. A sweep saves the prepared root once as a template, then repeats Reset,
 * Run and Take with a rising change number. Each Run forks a child, and the counter file beside
 * the root carries its settings' results back: change count, kill position and files not yet
 * synced. LoseUnsynced applies those unsynced files to the root, so it has to come after Run and
 * before the next Reset.
 */
#include "CrashSweep.h"

#include "CrashShared.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;

namespace {

// A run that takes longer is stopped and fails the sweep.
constexpr auto kRunLimit = std::chrono::seconds(60);
constexpr auto kPollStep = std::chrono::microseconds(500);
// The same folders SetChildEnvironment points the child at, so the two lists have to change
// together.
const char* const kSandboxFolders[] = {"home",      "tmp",       "xdg/config", "xdg/data",
                                       "xdg/cache", "xdg/state", "xdg/runtime"};

// The target must not exist yet: cp would put the copy inside an existing folder instead of in its
// place. The -a option keeps links, modes and file times, so a file made older than another stays
// older after a reset.
bool CopyTree(const std::string& from, const std::string& to) {
    const pid_t pid = fork();
    if (pid == 0) {
        execlp("cp", "cp", "-a", from.c_str(), to.c_str(), static_cast<char*>(nullptr));
        // Reached only if exec failed; _exit leaves the stdio buffers and exit handlers inherited
        // from the parent alone.
        _exit(127);
    }
    int status = 0;
    return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void SetChildEnvironment(const std::string& root, const std::string& shared, uint64_t killAt,
                         bool shim, bool armedLater) {
    setenv("HOME", (root + "/home").c_str(), 1);
    setenv("TMPDIR", (root + "/tmp").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (root + "/xdg/config").c_str(), 1);
    setenv("XDG_DATA_HOME", (root + "/xdg/data").c_str(), 1);
    setenv("XDG_CACHE_HOME", (root + "/xdg/cache").c_str(), 1);
    setenv("XDG_STATE_HOME", (root + "/xdg/state").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (root + "/xdg/runtime").c_str(), 1);
    if (!shim) {
        return;
    }
    setenv("LD_PRELOAD", LW_CRASH_SHIM_PATH, 1);
    setenv(LW_CRASH_ROOT_VAR, root.c_str(), 1);
    setenv(LW_CRASH_SHARED_VAR, shared.c_str(), 1);
    setenv(LW_CRASH_AT_VAR, std::to_string(killAt).c_str(), 1);
    if (armedLater) {
        setenv(LW_CRASH_ARMED_LATER_VAR, "1", 1);
    }
}

// Writes a full structure of zeros, so no count or kill mark of the previous run can be read as
// this one's.
bool ClearShared(const std::string& path) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    const std::string zeros(sizeof(LwCrashShared), '\0');
    out.write(zeros.data(), static_cast<std::streamsize>(zeros.size()));
    return static_cast<bool>(out);
}

LwCrashShared ReadShared(const std::string& path) {
    LwCrashShared shared{};
    const std::string bytes = ReadAll(path);
    // A file too short for the structure yields the zeroed one: no changes and no kill.
    if (bytes.size() >= sizeof shared) {
        std::memcpy(&shared, bytes.data(), sizeof shared);
    }
    return shared;
}

// Waits for the child, stops its whole group after the limit, and waits
// until no process of the group is left.
int WaitForGroup(pid_t pid, bool& timedOut) {
    const auto end = std::chrono::steady_clock::now() + kRunLimit;
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > end) {
            timedOut = true;
            // A negative pid addresses the process group, whose id is the child's pid because the
            // child calls setsid.
            kill(-pid, SIGKILL);
            waitpid(pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(kPollStep);
    }
    // The child's own end does not stop processes it started, and one of those could still write
    // under the root while it is examined. Signal 0 below only probes whether the group still
    // exists.
    kill(-pid, SIGKILL);
    while (kill(-pid, 0) == 0 && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(kPollStep);
    }
    return status;
}

}  // namespace

// The base must exist, or canonical throws. Root, template and counter file are siblings, so
// removing or copying the root leaves the other two untouched.
CrashSandbox::CrashSandbox(const std::string& base)
    : base_(fs::canonical(base).string()),
      root_(base_ + "/r"),
      template_(base_ + "/t"),
      shared_(base_ + "/shared") {
    for (const char* folder : kSandboxFolders) {
        fs::create_directories(root_ + "/" + folder);
    }
    fs::permissions(root_ + "/xdg/runtime", fs::perms::owner_all);
}

bool CrashSandbox::SaveTemplate() {
    std::error_code error;
    fs::remove_all(template_, error);
    return CopyTree(root_, template_);
}

bool CrashSandbox::Reset() {
    std::error_code error;
    fs::remove_all(root_, error);
    // A root that was only partly removed must stop here, since cp would then nest the template
    // inside it.
    return !error && CopyTree(template_, root_);
}

RunResult CrashSandbox::Run(const std::vector<std::string>& argv, uint64_t killAt, bool shim,
                            bool armedLater) {
    RunResult result;
    const std::string outPath = base_ + "/out";
    if (!ClearShared(shared_)) {
        // Like a failed fork, this returns the default result, whose exit code -1 no caller can
        // take for success.
        return result;
    }
    const pid_t pid = fork();
    if (pid == 0) {
        setsid();
        SetChildEnvironment(root_, shared_, killAt, shim, armedLater);
        const int in = open("/dev/null", O_RDONLY);
        const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // The questions lwtext answers itself for --yes would fill the log.
        const int err = open((base_ + "/err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (in < 0 || out < 0 || err < 0 || chdir(root_.c_str()) != 0) {
            _exit(127);
        }
        dup2(in, STDIN_FILENO);
        dup2(out, STDOUT_FILENO);
        dup2(err, STDERR_FILENO);
        std::vector<char*> args;
        for (const std::string& arg : argv) {
            args.push_back(const_cast<char*>(arg.c_str()));
        }
        args.push_back(nullptr);
        // execv does not search PATH, so argv[0] has to be a path, and the array must end in a
        // null pointer.
        execv(args[0], args.data());
        _exit(127);
    }
    if (pid < 0) {
        return result;
    }
    const int status = WaitForGroup(pid, result.timedOut);
    const LwCrashShared shared = ReadShared(shared_);
    // SIGKILL alone proves nothing, as WaitForGroup sends it too. A run stopped at the limit with
    // `killing` still 0 gives killed false, timedOut true and exit code -1.
    result.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL && shared.killing != 0;
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.changes = shared.changes;
    // The length is bounded because the text may fill its array without a terminating zero.
    result.killedAt =
        std::string(shared.killedAt, strnlen(shared.killedAt, sizeof shared.killedAt));
    result.out = ReadAll(outPath);
    for (uint32_t i = 0; i < shared.dirtyCount && i < LW_CRASH_MAX_DIRTY; ++i) {
        if (shared.dirty[i].dirty != 0) {
            result.unsynced.emplace_back(shared.dirty[i].device, shared.dirty[i].inode);
        }
    }
    return result;
}

Snapshot CrashSandbox::Take() const {
    Snapshot snapshot;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root_)) {
        const std::string relative = fs::relative(entry.path(), root_).string();
        // Links are tested first because is_directory follows them and would record a link to a
        // folder as "D".
        if (entry.is_symlink()) {
            snapshot[relative] = "L" + fs::read_symlink(entry.path()).string();
        } else if (entry.is_directory()) {
            snapshot[relative] = "D";
        } else {
            snapshot[relative] = "F" + ReadAll(entry.path().string());
        }
    }
    return snapshot;
}

void CrashSandbox::LoseUnsynced(const RunResult& run) const {
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root_)) {
        struct stat st {};
        if (lstat(entry.path().c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
            continue;
        }
        // Matching by device and inode still finds a file that was renamed after it was written.
        const std::pair<uint64_t, uint64_t> id{st.st_dev, st.st_ino};
        if (std::find(run.unsynced.begin(), run.unsynced.end(), id) != run.unsynced.end()) {
            fs::resize_file(entry.path(), 0);
        }
    }
}

Snapshot Only(const Snapshot& snapshot, const std::function<bool(const std::string&)>& keep) {
    Snapshot kept;
    for (const auto& [path, content] : snapshot) {
        if (keep(path)) {
            kept.emplace(path, content);
        }
    }
    return kept;
}

// Equal snapshots give an empty string, which callers can test for. "Fabc" against "F" at path x
// gives " changed:x(3->0 bytes)"; equal sizes there mean the bytes or the kind differ.
std::string Differences(const Snapshot& expected, const Snapshot& actual) {
    std::string text;
    for (const auto& [path, content] : expected) {
        const auto found = actual.find(path);
        if (found == actual.end()) {
            text += " missing:" + path;
        } else if (found->second != content) {
            // Sizes without the kind letter: bytes for a file.
            text += " changed:" + path + "(" + std::to_string(content.size() - 1) + "->" +
                    std::to_string(found->second.size() - 1) + " bytes)";
        }
    }
    for (const auto& [path, content] : actual) {
        if (expected.find(path) == expected.end()) {
            text += " added:" + path;
        }
    }
    return text;
}
