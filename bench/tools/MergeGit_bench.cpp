// `git merge` of two branches of a 100,000-entry edition (ten data files of
// 10,000 entries) that each changed 10% of the texts, 1% on both sides
// differently: once with the data files and lwtext's merge driver set up by
// `lwtext git-setup`, once with the same texts as text files (one line per
// entry) merged by git itself. Prints both times and their ratio.
#include "DataFile.h"
#include "TextTable.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <numeric>
#include <vector>

#ifndef _WIN32
#include <sys/resource.h>
#endif

namespace {

// Builds one set of base, ours and theirs texts from a fixed seed, then writes that set into two
// git repositories, one holding tables and one holding plain lines, so both merges face the same
// changes. MakeRepo leaves each repository on branch "ours" at tag "ours-done", and TimeMerge
// returns there before every run. The last merge is left in place on purpose, since the conflict
// counts are read from it. Failures travel up as false or a negative number, and main turns them
// into exit code 1.
constexpr int kFiles = 10;
constexpr int kEntriesPerFile = 10'000;
constexpr int kEntries = kFiles * kEntriesPerFile;
constexpr int kBothPerMille = 10;     // 1% changed on both sides
constexpr int kOneSidePerMille = 90;  // 9% more on each side alone
constexpr int kRuns = 3;              // the best of these is printed
constexpr int kProcessTimeoutMs = 600'000;
// Fixed, so every run of the program merges the same texts with the same entries changed.
constexpr quint32 kSeed = 37;

// With these rates 1,000 entries are Both, 9,000 Ours, 9,000 Theirs and the other 81,000 None.
enum class Change { None, Ours, Theirs, Both };

// The three lists run in parallel: index i is the same entry in each, and it lives in file i /
// kEntriesPerFile.
struct Sides {
    QStringList base;
    QStringList ours;
    QStringList theirs;
};

// The leading index makes each text different from the others. The target is 20 to 60 units
// including that prefix, and the last word may run past it. No word holds a line break, which the
// one-line-per-entry text files rely on.
QString BaseText(int i, QRandomGenerator& random) {
    static const QStringList words = {"勇者",       "は", "薬草",     "を",
                                      "手に入れた", "。", "王",       "ルーンヴェイル",
                                      "の",         "門", "ゴールド", "待って！"};
    QString text = QStringLiteral("%1: ").arg(i);
    const int length = 20 + random.bounded(41);
    while (text.size() < length) {
        text += words[random.bounded(static_cast<int>(words.size()))];
    }
    return text;
}

// Which entries each side changed, scattered over the edition.
std::vector<Change> Changes(QRandomGenerator& random) {
    // A Fisher-Yates shuffle of all indices: bounded(i + 1) yields 0 to i, so an entry may stay
    // where it is. Taking a prefix of the shuffled order then picks entries without repeats.
    std::vector<int> order(kEntries);
    std::iota(order.begin(), order.end(), 0);
    for (int i = kEntries - 1; i > 0; --i) {
        std::swap(order[i], order[random.bounded(i + 1)]);
    }
    std::vector<Change> changes(kEntries, Change::None);
    const int both = kEntries * kBothPerMille / 1000;
    const int alone = kEntries * kOneSidePerMille / 1000;
    // The prefix is cut in three: k from 0 to 999 is Both, 1,000 to 9,999 is Ours, and 10,000 to
    // 18,999 is Theirs.
    for (int k = 0; k < both + 2 * alone; ++k) {
        changes[order[k]] = k < both           ? Change::Both
                            : k < both + alone ? Change::Ours
                                               : Change::Theirs;
    }
    return changes;
}

// One generator serves the texts first and the choice of changes second, so an extra draw in
// BaseText would also move which entries change.
Sides MakeSides() {
    QRandomGenerator random(kSeed);
    Sides sides;
    for (int i = 0; i < kEntries; ++i) {
        sides.base.append(BaseText(i, random));
    }
    sides.ours = sides.theirs = sides.base;
    const std::vector<Change> changes = Changes(random);
    for (int i = 0; i < kEntries; ++i) {
        if (changes[i] == Change::Ours || changes[i] == Change::Both) {
            // The letter after 訳 differs between the sides, so an entry changed on both never ends
            // up with equal texts and is a real conflict.
            sides.ours[i] = QStringLiteral("訳A %1").arg(i);
        }
        if (changes[i] == Change::Theirs || changes[i] == Change::Both) {
            sides.theirs[i] = QStringLiteral("訳B %1").arg(i);
        }
    }
    return sides;
}

// Pads the one-based file number to four digits: f = 0 as data gives 0001-0001_0_0.dat.
QString FileName(int f, bool asText) {
    return QStringLiteral("%1-0001_0_0.%2")
        .arg(f + 1, 4, 10, QLatin1Char('0'))
        .arg(asText ? "txt" : "dat");
}

// Entry i of file f takes text f * kEntriesPerFile + i. The keys start again in each file.
TextTable Table(const QStringList& texts, int f) {
    TextTable table;
    table.LeadValue = 1;
    table.Kind = SixByteKey;
    for (int i = 0; i < kEntriesPerFile; ++i) {
        TextEntry entry;
        entry.KeyLength = 6;
        // The index goes low byte first into the first two key bytes: 9,999 is 0x270F, stored as
        // 0x0F, 0x27. Two bytes are enough while a file has at most 65,536 entries.
        entry.Key = {
            static_cast<uint8_t>(i & 0xFF), static_cast<uint8_t>((i >> 8) & 0xFF), 0, 0, 3, 0};
        entry.Text = texts[f * kEntriesPerFile + i];
        table.Append(entry);
    }
    return table;
}

// Writes one side into `work`: data files (with originals once) or text files.
bool WriteSide(const QString& work, const QStringList& texts, bool asText, bool originals) {
    for (int f = 0; f < kFiles; ++f) {
        const QString path = QDir(work).filePath(FileName(f, asText));
        if (asText) {
            QFile file(path);
            const QStringList lines = texts.mid(f * kEntriesPerFile, kEntriesPerFile);
            if (!file.open(QIODevice::WriteOnly) ||
                file.write((lines.join('\n') + '\n').toUtf8()) < 0) {
                return false;
            }
        } else if (!SaveTextTableFile(path, Table(texts, f)) ||
                   (originals &&
                    !SaveTextTableFile(path + QStringLiteral(".org"), Table(texts, f)))) {
            return false;
        }
    }
    return true;
}

// `git` is the program's path, `top` the repository root where commands run, and `work` the
// edition folder inside it.
struct Repo {
    QString git;
    QString top;
    QString work;
};

// Returns the exit code, or -1 when the program did not start, crashed or ran out of time. Callers
// that need success therefore compare with 0, while TimeMerge looks only for a negative value.
int Run(const QString& program, const QStringList& args, const QString& in,
        QByteArray* out = nullptr) {
    QProcess process;
    process.setWorkingDirectory(in);
    process.start(program, args);
    if (!process.waitForFinished(kProcessTimeoutMs) ||
        process.exitStatus() != QProcess::NormalExit) {
        return -1;
    }
    if (out != nullptr) {
        *out = process.readAllStandardOutput();
    }
    return process.exitCode();
}

int Git(const Repo& repo, const QStringList& args, QByteArray* out = nullptr) {
    return Run(repo.git, args, repo.top, out);
}

bool Commit(const Repo& repo, const char* message) {
    return Git(repo, {"add", "-A"}) == 0 && Git(repo, {"commit", "-q", "-m", message}) == 0;
}

// The repository with branch "theirs" and branch "ours" (checked out), both
// grown from tag "base".
bool MakeRepo(const Repo& repo, const Sides& sides, bool asText) {
    // mkpath creates `top` as a parent of `work`, and git needs `top` to exist as its working
    // directory. The identity is set in this repository so that commits don't depend on the user's
    // own git settings.
    if (!QDir().mkpath(repo.work) || Git(repo, {"init", "-q"}) != 0 ||
        Git(repo, {"config", "user.name", "bench"}) != 0 ||
        Git(repo, {"config", "user.email", "bench@bench.test"}) != 0) {
        return false;
    }
    // Runs after init and before the first commit, and only for the data files, so the text
    // repository keeps git's built-in merge.
    if (!asText && Run(QStringLiteral(LWTEXT_PATH), {"git-setup", repo.work}, repo.top) != 0) {
        return false;
    }
    // The order matters: "ours" starts from the tag "base", not from "theirs", so the branches
    // really diverge. Originals are written with the base only and so stay equal on both branches,
    // which keeps them out of the merge. The chain stops at the first step that fails.
    return WriteSide(repo.work, sides.base, asText, true) && Commit(repo, "base") &&
           Git(repo, {"tag", "base"}) == 0 && Git(repo, {"checkout", "-q", "-b", "theirs"}) == 0 &&
           WriteSide(repo.work, sides.theirs, asText, false) && Commit(repo, "theirs") &&
           Git(repo, {"checkout", "-q", "-b", "ours", "base"}) == 0 &&
           WriteSide(repo.work, sides.ours, asText, false) && Commit(repo, "ours") &&
           Git(repo, {"tag", "ours-done"}) == 0;
}

// Processor seconds (user and system) of the finished children (git and the
// drivers it ran); 0 where the system does not say.
double ChildCpuSeconds() {
#ifndef _WIN32
    // The system adds a child's time here only once it has ended and been waited for, so a reading
    // belongs after Run has returned.
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    const auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
#else
    return 0;
#endif
}

struct Merged {
    double seconds = -1;  // best of the runs; -1: a run failed
    double cpu = -1;      // processor time of that run
    int conflictedFiles = 0;
};

// Times `git merge theirs` on ours, from a clean "ours" each run.
Merged TimeMerge(const Repo& repo) {
    Merged merged;
    for (int run = 0; run < kRuns; ++run) {
        // The hard reset drops the previous run's merge, finished or conflicted. With -X, clean
        // removes just the files git ignores.
        if (Git(repo, {"reset", "-q", "--hard", "ours-done"}) != 0 ||
            Git(repo, {"clean", "-q", "-f", "-d", "-X"}) != 0) {
            return {};
        }
        // Read after the reset and clean, so their processor time is not charged to the merge.
        const double cpuBefore = ChildCpuSeconds();
        QElapsedTimer timer;
        timer.start();
        const int exit = Git(repo, {"merge", "-q", "--no-edit", "theirs"});
        const double seconds = timer.nsecsElapsed() / 1e9;
        // A merge with conflicts exits with a nonzero code, which is expected here, so only -1
        // from Run ends the timing.
        if (exit < 0) {
            return {};
        }
        // The first run always enters because seconds starts at -1. The processor time is that of
        // the fastest run, not the lowest seen.
        if (merged.seconds < 0 || seconds < merged.seconds) {
            merged.seconds = seconds;
            merged.cpu = ChildCpuSeconds() - cpuBefore;
        }
    }
    QByteArray out;
    // Lists the paths still unmerged after the last run, one per line, so counting line breaks
    // counts files.
    Git(repo, {"diff", "--name-only", "--diff-filter=U"}, &out);
    merged.conflictedFiles = static_cast<int>(out.count('\n'));
    return merged;
}

// Reads the state the last merge left in the work folder, so it must follow TimeMerge on the same
// repository. Returns -1 when the command fails.
int ConflictedEntries(const Repo& repo) {
    QByteArray out;
    if (Run(QStringLiteral(LWTEXT_PATH), {"conflicts", repo.work}, repo.top, &out) != 0) {
        return -1;
    }
    return static_cast<int>(QJsonDocument::fromJson(out).object()["conflicts"].toArray().size());
}

}  // namespace

int main() {
    const QString git = QStandardPaths::findExecutable(QStringLiteral("git"));
    QTemporaryDir dir;
    if (git.isEmpty() || !dir.isValid()) {
        std::fprintf(stderr, "MergeGit_bench: needs git and a temporary folder\n");
        return 1;
    }
    const Sides sides = MakeSides();
    // The edition folder's name has a space, so paths with spaces pass through git and the driver
    // as well.
    const Repo driver{git, dir.filePath("driver"), dir.filePath("driver/Ashen Crown")};
    const Repo text{git, dir.filePath("text"), dir.filePath("text/Ashen Crown")};
    if (!MakeRepo(driver, sides, false) || !MakeRepo(text, sides, true)) {
        std::fprintf(stderr, "MergeGit_bench: the repositories could not be made\n");
        return 1;
    }
    const Merged withDriver = TimeMerge(driver);
    const int entries = ConflictedEntries(driver);
    const Merged asText = TimeMerge(text);
    if (withDriver.seconds < 0 || asText.seconds < 0) {
        std::fprintf(stderr, "MergeGit_bench: a merge did not run\n");
        return 1;
    }
    std::printf(
        "git merge of %d files x %d entries, each side changing 10%% (1%% both), best of %d:\n",
        kFiles, kEntriesPerFile, kRuns);
    std::printf(
        "  data files, lwtext's driver: %.3f s, %.3f s processor (%d files conflicted, "
        "%d entries)\n",
        withDriver.seconds, withDriver.cpu, withDriver.conflictedFiles, entries);
    std::printf("  text files, git's own merge: %.3f s, %.3f s processor (%d files conflicted)\n",
                asText.seconds, asText.cpu, asText.conflictedFiles);
    // The processor ratio prints as 0.00 where no processor time is available, instead of dividing
    // by zero.
    std::printf("  ratio: %.2fx wall, %.2fx processor (goal: under 2.5x)\n",
                withDriver.seconds / asText.seconds,
                asText.cpu > 0 ? withDriver.cpu / asText.cpu : 0.0);
    return 0;
}
