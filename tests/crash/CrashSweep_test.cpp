// The crash sweep: every bulk operation and every write of the editor's own,
// killed before its k-th file-system change for k = 1, 2, ... until it ends
// by itself, with the data a power loss would lose at the kill lost (see
// CrashShim.c). After each kill the work folder's data, state and original
// files are as before, as after the completed operation, or brought back by
// the one documented step (lwtext restore of the newest record; the next
// opening's journal or canceled-file offer); nothing outside the work folder
// changed; and every file the editor reads as data still reads.
#include "CrashSweep.h"
#include "BulkHistory.h"
#include "DataFile.h"
#include "DemoArchive.h"
#include "StateFile.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>

namespace {

const std::string kWork = "work/Ashen Crown";
const std::string kOld = "work/old";
const std::string kVersions = "work/versions";
// A run that keeps being killed past this many changes more than its
// complete run made never ends.
constexpr uint64_t kRunawayChanges = 200;

enum class Recovery { Restore, Offer };

struct Operation {
    const char* name;
    Recovery recovery;
    bool armedLater = false;         // a driver session prepared before counting
    bool makesVersion = false;       // writes versions/ beside the work folder
    std::set<std::string> offers{};  // what the next opening may offer (Offer)
    bool offerSaves = false;         // taking the offer must give the completed result
};

bool StartsWith(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

bool EndsWith(const std::string& text, const std::string& suffix) {
    return text.size() >= suffix.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

bool InWork(const std::string& path) {
    return path == kWork || StartsWith(path, kWork + "/");
}

// The data, state and original files of the work folder (not its history).
bool IsWorkData(const std::string& path) {
    if (!StartsWith(path, kWork + "/")) {
        return false;
    }
    const std::string name = path.substr(kWork.size() + 1);
    return name.find('/') == std::string::npos &&
           (EndsWith(name, ".dat") || EndsWith(name, ".dat.state") || EndsWith(name, ".org"));
}

bool ReadsAsTable(const QString& path) {
    QFile file(path);
    TextTable table;
    return file.open(QIODevice::ReadOnly) && ReadTextTable(nullptr, file, table) == 1;
}

bool ReadsAsStates(const QString& path) {
    EntryStates states;
    return ReadStateFile(path, states) != StateFileRead::Unreadable;
}

// Files of the work folder the editor reads as tables or states, which do not
// read.
std::string UnreadableFiles(const QString& work) {
    std::string problems;
    const QDir dir(work);
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden)) {
        const bool table = name.endsWith(".dat") || name.endsWith(".org") ||
                           name.endsWith(".bak") || name.contains(".canceled") ||
                           name.contains(".autosave");
        if ((table && !ReadsAsTable(dir.filePath(name))) ||
            (name.endsWith(".state") && !ReadsAsStates(dir.filePath(name)))) {
            problems += " " + name.toStdString();
        }
    }
    return problems;
}

// Records the history lists whose copies are not all there and whole: a
// restore of them would put broken files in place.
std::string BrokenRecords(const QString& work) {
    std::string problems;
    const QDir history(QDir(work).filePath(kHistoryFolderName));
    for (const BulkOperation& operation : ListBulkOperations(work)) {
        const QDir saved(history.filePath(operation.id));
        for (const BulkFile& file : operation.files) {
            if ((file.existed && !ReadsAsTable(saved.filePath(file.name))) ||
                (file.hadState && !ReadsAsStates(StateFilePathOf(saved.filePath(file.name))))) {
                problems += " " + operation.id.toStdString() + "/" + file.name.toStdString();
            }
        }
    }
    return problems;
}

// A folder under versions/ the carry-over dialog would take as an old
// edition must be a whole copy of the work folder.
std::string PartialVersions(const Snapshot& after) {
    std::map<std::string, Snapshot> versions;
    for (const auto& [path, content] : after) {
        if (StartsWith(path, kVersions + "/")) {
            const std::string rest = path.substr(kVersions.size() + 1);
            const size_t slash = rest.find('/');
            if (slash != std::string::npos) {
                versions[rest.substr(0, slash)].emplace(rest.substr(slash + 1), content);
            } else {
                versions[rest];
            }
        }
    }
    Snapshot work;
    for (const auto& [path, content] : Only(after, IsWorkData)) {
        work.emplace(path.substr(kWork.size() + 1), content);
    }
    std::string problems;
    for (const auto& [name, files] : versions) {
        if (StartsWith(name, "Ashen Crown ") && files != work) {
            problems += " versions/" + name + ":" + Differences(work, files);
        }
    }
    return problems;
}

class CrashSweep : public ::testing::Test {
  protected:
    void SetUp() override {
#ifdef LW_CRASH_UNDER_SANITIZER
        GTEST_SKIP() << "the crash sweep is skipped in the sanitizer build: its shim, loaded "
                        "with LD_PRELOAD, would come before the sanitizer's runtime, which "
                        "refuses to start then";
#endif
        ASSERT_TRUE(scratch_.isValid());
        sandbox_ = std::make_unique<CrashSandbox>(scratch_.path().toStdString());
        work_ = sandbox_->At(kWork);
        WriteEdition(work_, true);
    }

    // The small edition: a table of three layouts (word-keyed, fixed key and
    // tagged runs, each with a reader and writer of its own) as data file and
    // original.
    void WriteEdition(const std::string& folder, bool originals) {
        QDir().mkpath(QString::fromStdString(folder));
        std::set<lwdemo::Layout> layouts{lwdemo::Layout::WordKeyed, lwdemo::Layout::SevenByteKey,
                                         lwdemo::Layout::TaggedRun};
        tables_.clear();
        for (const lwdemo::DemoTable& table : lwdemo::MakeDemoTables()) {
            if (layouts.erase(table.layout) == 0) {
                continue;
            }
            tables_.push_back(table);
            const std::string path = folder + "/" + table.fileName;
            WriteBytes(path, table.bytes);
            if (originals) {
                WriteBytes(path + ".org", table.bytes);
            }
        }
    }

    static void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    }

    RunResult Lwtext(std::vector<std::string> args, uint64_t killAt = 0, bool shim = false) {
        args.insert(args.begin(), LWTEXT_PATH);
        return sandbox_->Run(args, killAt, shim);
    }

    void Prepare(std::vector<std::string> args) {
        const RunResult result = Lwtext(args);
        ASSERT_EQ(result.exitCode, 0) << args[0];
    }

    // Work in the folder: replaced texts (a history record), marks and a note.
    void AddWork(const std::string& folder) {
        Prepare({"replace", "--yes", folder, "e", "E"});
        const std::string file = tables_[0].fileName;
        Prepare({"mark", folder, file, "1", "translated"});
        Prepare({"mark", folder, file, "2", "review"});
        Prepare({"note", folder, file, "3", "用語集で確認すること"});
    }

    // A backup and a canceled file from an earlier session, older than the
    // data file (so not offered): Save replaces the one, Cancel the other.
    void AddOlderBackupAndCanceled() {
        const std::string data = work_ + "/" + tables_[0].fileName;
        const auto older = std::filesystem::last_write_time(data) - std::chrono::hours(1);
        for (const char* suffix : {".bak", ".canceled"}) {
            std::filesystem::copy_file(data, data + suffix,
                                       std::filesystem::copy_options::overwrite_existing);
            std::filesystem::last_write_time(data + suffix, older);
        }
    }

    RunResult Run(const Operation& op, const std::vector<std::string>& argv, uint64_t killAt) {
        return sandbox_->Run(argv, killAt, true, op.armedLater);
    }

    // The documented way back after a killed lwtext operation: restore of the
    // newest record `lwtext history` lists.
    void RestoreNewest() {
        const RunResult history = Lwtext({"history", work_});
        ASSERT_EQ(history.exitCode, 0);
        const QJsonArray operations =
            QJsonDocument::fromJson(QByteArray::fromStdString(history.out))["operations"].toArray();
        if (operations.isEmpty()) {
            return;
        }
        Lwtext({"restore", "--yes", work_, operations[0]["id"].toString().toStdString()});
    }

    std::string Offer() {
        const RunResult offer =
            sandbox_->Run({LW_CRASH_DRIVER_PATH, "offer", work_, tables_[0].fileName}, 0, false);
        return offer.out.empty() ? std::string("(nothing)")
                                 : offer.out.substr(0, offer.out.size() - 1);
    }

    // The checks after a run killed before one of its changes, or after the
    // power loss that followed a complete run; `where` tells which.
    void CheckKilled(const Operation& op, const std::string& where, const Snapshot& before,
                     const Snapshot& done) {
        Snapshot after = sandbox_->Take();
        auto outside = [&](const std::string& path) {
            return !InWork(path) &&
                   !(op.makesVersion && (path == kVersions || StartsWith(path, kVersions + "/")));
        };
        EXPECT_EQ(Differences(Only(before, outside), Only(after, outside)), "")
            << op.name << ", outside the work folder, " << where;
        if (op.makesVersion) {
            EXPECT_EQ(PartialVersions(after), "") << op.name << ", " << where;
        }
        // Before a restore, which records the broken files as they lie.
        EXPECT_EQ(BrokenRecords(QString::fromStdString(work_)), "") << op.name << ", " << where;
        const Snapshot beforeData = Only(before, IsWorkData);
        const Snapshot doneData = Only(done, IsWorkData);
        Snapshot data = Only(after, IsWorkData);
        if (op.recovery == Recovery::Offer) {
            if (!(op.offerSaves && data == doneData)) {
                EXPECT_EQ(Differences(beforeData, data), "") << op.name << ", " << where;
                const std::string offer = Offer();
                EXPECT_TRUE(op.offers.count(offer))
                    << op.name << ", offered \"" << offer << "\", " << where;
            }
            if (op.offerSaves && data != doneData) {
                sandbox_->Run({LW_CRASH_DRIVER_PATH, "accept", work_, tables_[0].fileName}, 0,
                              false);
                data = Only(sandbox_->Take(), IsWorkData);
                EXPECT_EQ(Differences(doneData, data), "")
                    << op.name << ", the offer taken and saved, " << where;
            }
        } else if (data != beforeData && data != doneData) {
            RestoreNewest();
            data = Only(sandbox_->Take(), IsWorkData);
            EXPECT_TRUE(data == beforeData || data == doneData)
                << op.name << ", after restoring the newest record, " << where
                << "; against before:" << Differences(beforeData, data);
        }
        EXPECT_EQ(UnreadableFiles(QString::fromStdString(work_)), "") << op.name << ", " << where;
    }

    // The whole sweep of one operation. `before` is the root as prepared, or,
    // for a driver session, with the states its session writes first.
    void Sweep(const Operation& op, const std::vector<std::string>& argv) {
        const auto start = std::chrono::steady_clock::now();
        ASSERT_TRUE(sandbox_->SaveTemplate());
        Snapshot before = sandbox_->Take();
        const RunResult complete = Run(op, argv, 0);
        ASSERT_EQ(complete.exitCode, 0) << op.name << " did not complete: " << complete.out;
        ASSERT_GT(complete.changes, 0u) << op.name << " changed nothing under the root";
        const Snapshot done = sandbox_->Take();
        if (op.armedLater) {
            for (auto& [path, content] : before) {
                if (EndsWith(path, ".state") && done.count(path)) {
                    content = done.at(path);
                }
            }
        }
        uint64_t k = 1;
        for (;; ++k) {
            ASSERT_TRUE(sandbox_->Reset());
            const RunResult run = Run(op, argv, k);
            ASSERT_FALSE(run.timedOut) << op.name << " at change " << k;
            if (!run.killed) {
                EXPECT_EQ(run.exitCode, 0) << op.name << " not killed at change " << k;
                // The power may fail just after the operation said it was done.
                sandbox_->LoseUnsynced(run);
                CheckKilled(op, "power lost after it completed", before, done);
                break;
            }
            CheckKilled(
                op,
                "killed before change " + std::to_string(run.changes) + " (" + run.killedAt + ")",
                before, done);
            ASSERT_LT(k, complete.changes + kRunawayChanges) << op.name << " never ends";
            if (HasFailure()) {
                return;  // the first failing kill tells enough
            }
        }
        const auto seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start);
        std::printf("[crash sweep] %s: %llu changes, %llu kills, %.1f s\n", op.name,
                    static_cast<unsigned long long>(complete.changes),
                    static_cast<unsigned long long>(k - 1), seconds.count());
    }

    QTemporaryDir scratch_;
    std::unique_ptr<CrashSandbox> sandbox_;
    std::string work_;
    std::vector<lwdemo::DemoTable> tables_;
};

TEST_F(CrashSweep, Replace) {
    AddWork(work_);
    Sweep({.name = "replace", .recovery = Recovery::Restore},
          {LWTEXT_PATH, "replace", "--yes", work_, "a", "@"});
}

TEST_F(CrashSweep, Import) {
    AddWork(work_);
    Prepare({"export", "--yes", work_});
    Prepare({"replace", "--yes", work_, "o", "0"});
    Sweep({.name = "import", .recovery = Recovery::Restore},
          {LWTEXT_PATH, "import", "--yes", work_});
}

TEST_F(CrashSweep, PoImport) {
    AddWork(work_);
    const std::string po = sandbox_->At("in/texts.po");
    QDir().mkpath(QString::fromStdString(sandbox_->At("in")));
    Prepare({"po-export", work_, po});
    Prepare({"replace", "--yes", work_, "o", "0"});
    Sweep({.name = "po-import", .recovery = Recovery::Restore},
          {LWTEXT_PATH, "po-import", "--yes", work_, po});
}

TEST_F(CrashSweep, Restore) {
    AddWork(work_);
    const RunResult history = Lwtext({"history", work_});
    const QJsonArray operations =
        QJsonDocument::fromJson(QByteArray::fromStdString(history.out))["operations"].toArray();
    ASSERT_FALSE(operations.isEmpty());
    const std::string id = operations[0]["id"].toString().toStdString();
    Sweep({.name = "restore", .recovery = Recovery::Restore},
          {LWTEXT_PATH, "restore", "--yes", work_, id});
}

TEST_F(CrashSweep, CarryOver) {
    const std::string old = sandbox_->At(kOld);
    WriteEdition(old, true);
    AddWork(old);
    Sweep({.name = "carry-over", .recovery = Recovery::Restore},
          {LWTEXT_PATH, "carry-over", "--yes", old, work_});
}

TEST_F(CrashSweep, KeepVersion) {
    AddWork(work_);
    Sweep({.name = "keep-version", .recovery = Recovery::Restore, .makesVersion = true},
          {LWTEXT_PATH, "keep-version", work_});
}

TEST_F(CrashSweep, LoadCff) {
    AddWork(work_);
    const std::string archive = sandbox_->At("in/game.cff");
    QDir().mkpath(QString::fromStdString(sandbox_->At("in")));
    WriteBytes(archive, lwdemo::MakeDemoArchive(tables_, 0));
    Sweep({.name = "load-cff", .recovery = Recovery::Restore},
          {LW_CRASH_DRIVER_PATH, "load-cff", work_, archive, LW_PACKER_FOLDER});
}

TEST_F(CrashSweep, Save) {
    AddWork(work_);
    AddOlderBackupAndCanceled();
    Sweep({.name = "save",
           .recovery = Recovery::Offer,
           .armedLater = true,
           .offers = {"journal first", "canceled first"},
           .offerSaves = true},
          {LW_CRASH_DRIVER_PATH, "save", work_, tables_[0].fileName});
}

TEST_F(CrashSweep, Cancel) {
    AddWork(work_);
    AddOlderBackupAndCanceled();
    Sweep({.name = "cancel",
           .recovery = Recovery::Offer,
           .armedLater = true,
           .offers = {"journal first", "canceled first"}},
          {LW_CRASH_DRIVER_PATH, "cancel", work_, tables_[0].fileName});
}

TEST_F(CrashSweep, Journal) {
    AddWork(work_);
    Sweep({.name = "journal",
           .recovery = Recovery::Offer,
           .armedLater = true,
           .offers = {"journal first", "journal second"}},
          {LW_CRASH_DRIVER_PATH, "journal", work_, tables_[0].fileName});
}

}  // namespace
