/*
 * Sets up one work folder for git by planning both marker-block files, writing those that differ
 * and then setting the driver commands in the repository's local config. SetUpGit runs the steps
 * in order: it asks git for the top folder, has PlanFile compute the wanted bytes of both files,
 * saves them, and calls ApplyConfig last. PutBlock does the text work on bytes alone, so planning
 * touches nothing on disk. The driver names tie the parts together: the attribute lines refer to
 * drivers that the config keys define.
 */
#include "GitSetup.h"

#include "BulkHistory.h"
#include "ConflictFile.h"
#include "CsvExchange.h"
#include "ExportRecord.h"
#include "SafeFile.h"
#include "StateFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <utility>

namespace {

// Applies to the start and to the finish separately, so one call can wait longer than this in
// total.
constexpr int kGitTimeoutMs = 30000;
// Both names appear in the attribute lines and inside the config keys, so the two must change
// together. ApplyConfig never removes keys, so a rename leaves the old ones in repositories
// already set up.
constexpr char kDriverName[] = "lorewright";
constexpr char kStateDriverName[] = "lorewright-state";
// Suffixes the editor's dialogs write that are not shared; kept here as text
// because the names live in the model layer above this one (a model test
// checks that git ignores the names the model makes).
constexpr char kJournalSuffix[] = ".autosave";
constexpr char kCanceledSuffix[] = ".canceled";
constexpr char kBackupSuffix[] = ".bak";

struct GitRun {
    int exitCode = -1;  // -1: git did not start or did not finish
    QByteArray out;
    QByteArray err;
};

// Runs git with an argument list, never through a shell.
GitRun RunGit(const QString& git, const QStringList& args) {
    // Output and errors stay separate channels, so a warning from git cannot mix into a path or
    // config value read from `out`.
    QProcess process;
    process.start(git, args);
    GitRun run;
    if (!process.waitForStarted(kGitTimeoutMs) || !process.waitForFinished(kGitTimeoutMs) ||
        process.exitStatus() != QProcess::NormalExit) {
        // A git that ran out of time is still running here; it is ended and waited for before
        // `process` goes out of scope. exitCode stays -1, also for a git that crashed, which
        // callers tell apart from git's own failures.
        process.kill();
        process.waitForFinished();
        run.err = process.readAllStandardError();
        return run;
    }
    run.exitCode = process.exitCode();
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

// Trimming also drops the CR of a CR LF line end. Empty input gives an empty string, which
// SetUpGit takes as no answer.
QString FirstLine(const QByteArray& bytes) {
    QByteArray line = bytes;
    if (const qsizetype end = line.indexOf('\n'); end >= 0) {
        line.truncate(end);
    }
    return QString::fromUtf8(line).trimmed();
}

QByteArray BlockBytes(const QStringList& lines, const QByteArray& eol) {
    QByteArray block = QByteArray(kGitBlockBegin) + eol;
    for (const QString& line : lines) {
        block += line.toUtf8() + eol;
    }
    return block + QByteArray(kGitBlockEnd) + eol;
}

// Byte offsets of our block in `bytes`: from its begin line's start to just
// after its end line.
struct BlockSpan {
    qsizetype begin = -1;
    qsizetype end = -1;
};

// Compares whole lines without their line ends, so LF and CR LF files both match and a marker
// inside a longer line does not. An end marker before any begin marker is passed over. With "a\n"
// ahead of the block, begin is 2. A begin without an end returns begin set and end -1, which
// PutBlock reports as Broken.
BlockSpan FindBlock(const QByteArray& bytes) {
    BlockSpan span;
    qsizetype lineStart = 0;
    while (lineStart < bytes.size()) {
        qsizetype next = bytes.indexOf('\n', lineStart);
        // A last line without a line end runs to the end of the file, so an end marker there still
        // closes the block.
        next = next < 0 ? bytes.size() : next + 1;
        QByteArray line = bytes.mid(lineStart, next - lineStart);
        while (line.endsWith('\n') || line.endsWith('\r')) {
            line.chop(1);
        }
        if (span.begin < 0 && line == kGitBlockBegin) {
            span.begin = lineStart;
        } else if (span.begin >= 0 && line == kGitBlockEnd) {
            span.end = next;
            return span;
        }
        lineStart = next;
    }
    return span;
}

// One of the two files: what it holds and what it should hold.
struct FilePlan {
    QString path;
    QByteArray wanted;
    bool change = false;
};

// Reads and plans one file; a status other than Done stops the set-up.
GitSetupStatus PlanFile(const QString& path, const QStringList& lines, FilePlan& plan) {
    // Set before any check can fail, because SetUpGit names the failing file by which plan has a
    // path.
    plan.path = path;
    const QFileInfo info(path);
    if (IsFileSystemLink(info)) {
        return GitSetupStatus::LinkRefused;
    }
    // Stays empty for a missing file, and the block then becomes the whole new file.
    QByteArray existing;
    if (info.exists()) {
        QFile file(path);
        if (!info.isFile() || !file.open(QIODevice::ReadOnly)) {
            return GitSetupStatus::WriteFailed;
        }
        existing = file.readAll();
    }
    const BlockEdit edit = PutBlock(existing, lines, plan.wanted);
    if (edit == BlockEdit::Broken) {
        return GitSetupStatus::BrokenBlock;
    }
    plan.change = edit == BlockEdit::Changed;
    return GitSetupStatus::Done;
}

// Sets the keys whose value differs; `written` tells whether one was set.
bool ApplyConfig(const QString& git, const QString& top, const QList<GitConfigValue>& values,
                 bool& written, QString& detail) {
    for (const GitConfigValue& value : values) {
        const GitRun current =
            RunGit(git, {QStringLiteral("-C"), top, QStringLiteral("config"),
                         QStringLiteral("--local"), QStringLiteral("--get"), value.key});
        // git ends the printed value with a newline, which chopped(1) removes before comparing. A
        // key that is not set makes git exit with a nonzero code and falls through to being set.
        if (current.exitCode == 0 && QString::fromUtf8(current.out).chopped(1) == value.value) {
            continue;
        }
        // With --replace-all a key that holds several values ends up with just this one; a plain
        // set would fail on it.
        const GitRun set = RunGit(
            git, {QStringLiteral("-C"), top, QStringLiteral("config"), QStringLiteral("--local"),
                  QStringLiteral("--replace-all"), value.key, value.value});
        if (set.exitCode != 0) {
            detail = value.key + QStringLiteral(": ") + FirstLine(set.err);
            return false;
        }
        // Stays true when a later key fails, so the caller can tell that the config was changed in
        // part.
        written = true;
    }
    return true;
}

}  // namespace

// For example, it's becomes 'it'\''s': the quote closes the word, an escaped quote follows, and a
// new quoted part opens.
QString ShellQuoted(const QString& text) {
    QString quoted = text;
    quoted.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

// Original texts (*.dat.org) get only the diff driver. The pattern *.dat does not match them,
// since git compares it with the whole file name.
QStringList GitAttributeLines() {
    const QString driver = QLatin1String(kDriverName);
    return {QStringLiteral("*.dat diff=%1 merge=%1").arg(driver),
            QStringLiteral("*.dat.org diff=%1").arg(driver),
            QStringLiteral("*.dat%1 merge=%2")
                .arg(QLatin1String(kStateFileSuffix), QLatin1String(kStateDriverName))};
}

QStringList GitIgnoreLines() {
    const QString journal = QLatin1String(kJournalSuffix);
    const QString canceled = QLatin1String(kCanceledSuffix);
    // Journals and canceled files moved aside get a time stamp after their
    // suffix: X.dat.autosave.20250101-120000.
    return {QLatin1String(kHistoryFolderName) + QLatin1Char('/'), QLatin1Char('*') + journal,
            QLatin1Char('*') + journal + QStringLiteral(".*"), QLatin1Char('*') + canceled,
            QLatin1Char('*') + canceled + QStringLiteral(".*"),
            QLatin1Char('*') + QLatin1String(kBackupSuffix),
            QLatin1Char('*') + QLatin1String(kConflictFileSuffix),
            // What each machine's last export wrote: shared, it would make
            // another translator's import take or refuse the wrong cells.
            QLatin1String(kExportRecordFileName), QLatin1String(kCsvExportRecordFileName)};
}

QList<GitConfigValue> GitDriverConfig(const QString& lwtextPath) {
    // Forward slashes let the same path work in the shell that git starts on Windows.
    const QString lwtext = ShellQuoted(QDir::fromNativeSeparators(lwtextPath));
    const QString driver = QLatin1String(kDriverName);
    const QString state = QLatin1String(kStateDriverName);
    // git quotes the file names it puts in place of %O %A %B %P itself.
    return {{QStringLiteral("diff.%1.textconv").arg(driver), lwtext + QStringLiteral(" textconv")},
            {QStringLiteral("merge.%1.name").arg(driver),
             QStringLiteral("Lorewright data file merge by entry")},
            {QStringLiteral("merge.%1.driver").arg(driver),
             lwtext + QStringLiteral(" merge-file %O %A %B %P")},
            {QStringLiteral("merge.%1.name").arg(state),
             QStringLiteral("Lorewright state file merge by entry")},
            {QStringLiteral("merge.%1.driver").arg(state),
             lwtext + QStringLiteral(" merge-state %O %A %B")}};
}

BlockEdit PutBlock(const QByteArray& existing, const QStringList& lines, QByteArray& result) {
    // One CR LF anywhere in the file selects CR LF for the whole block.
    const QByteArray eol = existing.contains("\r\n") ? QByteArray("\r\n") : QByteArray("\n");
    const QByteArray block = BlockBytes(lines, eol);
    const BlockSpan span = FindBlock(existing);
    if (span.begin >= 0 && span.end < 0) {
        return BlockEdit::Broken;
    }
    if (span.begin >= 0) {
        result = existing.left(span.begin) + block + existing.mid(span.end);
    } else {
        // A last line without a line end would otherwise join the begin marker, which FindBlock
        // would then not recognise on the next run.
        const bool needsBreak = !existing.isEmpty() && !existing.endsWith('\n');
        result = existing + (needsBreak ? eol : QByteArray()) + block;
    }
    // Comparing whole results makes a second run report Unchanged. A block whose end marker lacked
    // its line end counts as Changed once.
    return result == existing ? BlockEdit::Unchanged : BlockEdit::Changed;
}

QString FindGit() {
    return QStandardPaths::findExecutable(QStringLiteral("git"));
}

GitSetupResult SetUpGit(const QString& folder, const QString& lwtextPath, const QString& gitPath) {
    GitSetupResult result;
    if (!QFileInfo(folder).isDir()) {
        result.status = GitSetupStatus::NoFolder;
        return result;
    }
    if (gitPath.isEmpty()) {
        result.status = GitSetupStatus::NoGit;
        return result;
    }
    const GitRun top = RunGit(gitPath, {QStringLiteral("-C"), folder, QStringLiteral("rev-parse"),
                                        QStringLiteral("--show-toplevel")});
    if (top.exitCode != 0 || FirstLine(top.out).isEmpty()) {
        // A negative code means git never completed; any other failure is git's own answer about
        // the folder.
        result.status = top.exitCode < 0 ? GitSetupStatus::NoGit : GitSetupStatus::NotInRepository;
        result.detail = FirstLine(top.err);
        return result;
    }
    result.topLevel = FirstLine(top.out);
    // The two files go into the work folder itself, which may lie below the top folder; the config
    // belongs to the whole repository.
    const QDir dir(folder);
    FilePlan attributes;
    FilePlan ignore;
    result.status =
        PlanFile(dir.filePath(QLatin1String(kGitAttributesName)), GitAttributeLines(), attributes);
    if (result.status == GitSetupStatus::Done) {
        result.status =
            PlanFile(dir.filePath(QLatin1String(kGitIgnoreName)), GitIgnoreLines(), ignore);
    }
    if (result.status != GitSetupStatus::Done) {
        // ignore.path is empty when planning stopped at the attributes file, so this names the
        // file that failed.
        result.detail = ignore.path.isEmpty() ? attributes.path : ignore.path;
        return result;
    }
    // Attributes are saved first. If the ignore file then fails, attributesWritten still reports
    // the finished write, and nothing is rolled back.
    for (auto [plan, written] : {std::pair{&attributes, &result.attributesWritten},
                                 std::pair{&ignore, &result.ignoreWritten}}) {
        if (plan->change && !SaveFileSafely(plan->path, plan->wanted)) {
            result.status = GitSetupStatus::WriteFailed;
            result.detail = plan->path;
            return result;
        }
        *written = plan->change;
    }
    if (!ApplyConfig(gitPath, result.topLevel, GitDriverConfig(lwtextPath), result.configWritten,
                     result.detail)) {
        result.status = GitSetupStatus::WriteFailed;
    }
    return result;
}
