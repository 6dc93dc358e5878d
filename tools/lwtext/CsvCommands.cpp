/*
 * Exports a data folder's texts to a CSV file and imports them back from the command line. Both
 * commands sort their arguments with ParseOptions and check the folder before anything else.
 * Export then writes at once, while import first makes a plan, which Apply carries out after the
 * user agrees. Unless the plan is refused, an import ends in PrintImport, so a dry run, a declined
 * question and a finished import give JSON of the same shape.
 */
#include "CsvCommands.h"

#include "BulkHistory.h"
#include "ChangeJson.h"
#include "Commands.h"
#include "CsvActions.h"
#include "TerminalReporter.h"

#include <QDir>
#include <QFileInfo>

#include <cstdio>

namespace {

constexpr char kExportUsage[] = "usage: lwtext csv-export DIR OUT.csv\n";
constexpr char kImportUsage[] = "usage: lwtext csv-import [--dry-run] [--yes] DIR IN.csv\n";

struct CsvOptions {
    bool dryRun = false;
    bool assumeYes = false;
    QStringList operands;
};

void Note(const QString& text) {
    std::fprintf(stderr, "lwtext: %s\n", text.toUtf8().constData());
}

int Usage(const QString& wrong, const char* usage) {
    std::fprintf(stderr, "lwtext: %s\n%s", wrong.toUtf8().constData(), usage);
    return kExitUsage;
}

// Returns what was wrong with the arguments, or an empty string. `allowed`
// says whether the import's options may stand.
QString ParseOptions(const QStringList& args, bool allowed, CsvOptions& options) {
    bool optionsEnded = false;
    for (const QString& arg : args) {
        // After a bare -- everything is an operand, so "-- --odd OUT.csv" names a folder that
        // begins with dashes. A single leading dash never makes an option.
        if (optionsEnded || !arg.startsWith(QStringLiteral("--"))) {
            options.operands.append(arg);
        } else if (arg == QStringLiteral("--")) {
            optionsEnded = true;
        } else if (allowed && arg == QStringLiteral("--dry-run")) {
            options.dryRun = true;
        } else if (allowed && arg == QStringLiteral("--yes")) {
            options.assumeYes = true;
        } else {
            return QStringLiteral("unknown option %1").arg(arg);
        }
    }
    // The count is checked last, so an unknown option is reported ahead of a missing operand.
    return options.operands.size() == 2 ? QString()
                                        : QStringLiteral("expected a folder and a CSV file");
}

bool FolderExists(const QString& folder) {
    if (QFileInfo(folder).isDir()) {
        return true;
    }
    Note(QStringLiteral("no such folder: %1").arg(folder));
    return false;
}

// `[{"file", "no"}, ...]` under `key`, only of `files` when given.
void AppendEntries(QByteArray& out, const char* key, const QList<EntryRef>& entries,
                   const QStringList* files = nullptr) {
    out.append('"').append(key).append("\": [");
    bool first = true;
    for (const EntryRef& entry : entries) {
        // No list at all lets every entry through, while an empty list lets none through and gives
        // [].
        if (files != nullptr && !files->contains(entry.file)) {
            continue;
        }
        out.append(first ? "" : ", ");
        AppendEntryHead(out, entry.file, entry.number);
        out.append('}');
        first = false;
    }
    out.append(']');
}

// The changes of the files in `written`, every stale entry, and how many
// files were written.
void PrintImport(const CsvImportPlan& plan, const QStringList& written) {
    QByteArray out("{");
    AppendEntries(out, "changed", plan.changed, &written);
    out.append(", ");
    AppendEntries(out, "stale", plan.stale);
    // This counts files, not entries: two changed entries of one written file give "files": 1.
    out.append(", \"files\": ").append(QByteArray::number(written.size())).append("}\n");
    std::fwrite(out.constData(), 1, static_cast<size_t>(out.size()), stdout);
}

// `files` is a copy, so the caller's list stays whole.
QStringList Without(QStringList files, const QStringList& failed) {
    for (const QString& file : failed) {
        files.removeAll(file);
    }
    return files;
}

// Writes the plan after asking; prints what was written.
int Apply(const QString& folder, const CsvImportPlan& plan, bool assumeYes) {
    TerminalReporter reporter(assumeYes, stdin);
    // A declined import exits with 0 and shows "changed": [] and "files": 0, but still lists the
    // stale entries.
    if (!reporter.ConfirmDefaultNo(CsvImportQuestion(plan))) {
        PrintImport(plan, {});
        return kExitOk;
    }
    const ReplaceOutcome outcome = ApplyCsvImport(folder, plan, &reporter);
    if (outcome.status == ReplaceStatus::HistoryFailed) {
        Note(QStringLiteral("the files could not be kept in %1/.history: nothing written")
                 .arg(folder));
        PrintImport(plan, {});
        return kExitFailed;
    }
    if (outcome.status == ReplaceStatus::NothingToReplace) {
        std::fprintf(stderr, "%s\n", NothingChangedText().toUtf8().constData());
    }
    // Each failed file is named, and the run goes on to report the others.
    for (const QString& file : outcome.failedFiles) {
        Note(QStringLiteral("%1: could not be written").arg(file));
    }
    // With a.dat and b.dat planned and b.dat failed, only the entries of a.dat are listed and
    // "files" is 1. The exit status is then 1 although a.dat was written.
    PrintImport(plan, Without(plan.FileNames(), outcome.failedFiles));
    return outcome.failedFiles.isEmpty() ? kExitOk : kExitFailed;
}

}  // namespace

int CsvExportCommand(const QString&, QStringList args) {
    CsvOptions options;
    if (const QString wrong = ParseOptions(args, false, options); !wrong.isEmpty()) {
        return Usage(wrong, kExportUsage);
    }
    if (!FolderExists(options.operands[0])) {
        return kExitFailed;
    }
    // The folder is made absolute, but the CSV path is passed on as typed.
    const QString folder = QDir(options.operands[0]).absolutePath();
    const CsvExportResult result = ExportCsv(folder, options.operands[1]);
    if (!result.written) {
        Note(result.error);
        return kExitFailed;
    }
    std::printf("{\"rows\": %d, \"files\": %d, \"skipped\": %d}\n", result.rows, result.files,
                result.skipped);
    return kExitOk;
}

int CsvImportCommand(const QString&, QStringList args) {
    CsvOptions options;
    if (const QString wrong = ParseOptions(args, true, options); !wrong.isEmpty()) {
        return Usage(wrong, kImportUsage);
    }
    if (!FolderExists(options.operands[0])) {
        return kExitFailed;
    }
    const QString folder = QDir(options.operands[0]).absolutePath();
    const CsvImportPlan plan = PlanCsvImport(folder, options.operands[1]);
    // A refused plan ends before any JSON is printed; the reason goes to stderr.
    if (plan.Refused()) {
        Note(QStringLiteral("%1: %2 (nothing written)").arg(options.operands[1], plan.error));
        return kExitFailed;
    }
    // A dry run prints the plan as though all its files had been written. It returns before Apply,
    // so nothing is asked or written, and --yes makes no difference to it.
    if (options.dryRun || plan.files.isEmpty()) {
        if (!options.dryRun) {
            std::fprintf(stderr, "%s\n", NothingChangedText().toUtf8().constData());
        }
        PrintImport(plan, plan.FileNames());
        return kExitOk;
    }
    return Apply(folder, plan, options.assumeYes);
}
