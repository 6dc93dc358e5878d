/*
 * Sends an edition's texts out as a review page and takes the saved verdicts back. Export parses
 * its options, collects the items and writes the page; import goes from reading the result to a
 * plan and, after a confirmation, to Apply. The plan links the import steps: the notes, the
 * question, the writing and the final JSON all draw on it. JSON for the caller goes to stdout and
 * notes go to stderr, so the two can be read apart.
 */
#include "ReviewCommands.h"

#include "BulkHistory.h"
#include "Commands.h"
#include "Json.h"
#include "ReviewExport.h"
#include "ReviewImport.h"
#include "TerminalReporter.h"
#include "WorkFolder.h"

#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace {

constexpr char kExportUsage[] =
    "usage: lwtext review-export [--state review|all|problems] [--files GLOB] DIR OUT.html\n";
constexpr char kImportUsage[] = "usage: lwtext review-import [--dry-run] [--yes] DIR RESULT.json\n";

void Note(const QString& text) {
    std::fprintf(stderr, "lwtext: %s\n", text.toUtf8().constData());
}

// Prints nothing on stdout, so a caller that reads JSON there finds it empty after a usage error.
int UsageError(const QString& wrong, const char* usage) {
    std::fprintf(stderr, "lwtext: %s\n%s", wrong.toUtf8().constData(), usage);
    return kExitUsage;
}

void Print(const QByteArray& out) {
    std::fwrite(out.constData(), 1, static_cast<size_t>(out.size()), stdout);
}

// With no options given, `scope` stays All and `files` stays empty. After a successful parse
// `operands` holds exactly two entries, the folder and then the output file.
struct ExportOptions {
    ReviewScope scope = ReviewScope::All;
    QString files;
    QStringList operands;
};

// Returns what was wrong with the arguments, or an empty string.
QString ParseExportOptions(QStringList args, ExportOptions& options) {
    // Arguments are taken from the front one by one, so options may stand before, between or after
    // the operands. An option's value is taken as it is, even if it starts with "--": `--files
    // --state` sets `files` to "--state".
    while (!args.isEmpty()) {
        const QString arg = args.takeFirst();
        if (arg == QStringLiteral("--state") || arg == QStringLiteral("--files")) {
            if (args.isEmpty()) {
                return QStringLiteral("%1 needs a value").arg(arg);
            }
            const QString value = args.takeFirst();
            if (arg == QStringLiteral("--files")) {
                options.files = value;
            } else if (!ParseReviewScope(value, options.scope)) {
                return QStringLiteral("--state takes review, all or problems, not %1").arg(value);
            }
        } else if (arg.startsWith(QStringLiteral("--"))) {
            // There is no "--" terminator here, so an operand that starts with two dashes is
            // refused; one with a single dash is accepted.
            return QStringLiteral("unknown option %1").arg(arg);
        } else {
            options.operands.append(arg);
        }
    }
    return options.operands.size() == 2 ? QString()
                                        : QStringLiteral("expected a folder and an output file");
}

// Builds the JSON line for stdout. With `written` false the three counts become 0, so a plan with
// 3 approvals prints "approved": 0; the stale list is printed in full either way.
QByteArray ImportJson(const ReviewImportPlan& plan, bool written) {
    QByteArray out("{\"approved\": ");
    out.append(QByteArray::number(written ? plan.approved : 0));
    out.append(", \"commented\": ").append(QByteArray::number(written ? plan.commented : 0));
    out.append(", \"proposed\": ").append(QByteArray::number(written ? plan.proposed : 0));
    out.append(", \"stale\": [");
    for (qsizetype i = 0; i < plan.stale.size(); ++i) {
        out.append(i == 0 ? "{\"file\": " : ", {\"file\": ");
        AppendJsonString(out, plan.stale[i].file);
        out.append(", \"no\": ").append(QByteArray::number(plan.stale[i].number)).append('}');
    }
    out.append("]}\n");
    return out;
}

// The result file read and checked, or the exit status of why not.
int ReadResult(const QString& folder, const QString& path, ReviewResult& result) {
    if (!QFileInfo(folder).isDir()) {
        Note(QStringLiteral("no such folder: %1").arg(folder));
        return kExitFailed;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        Note(QStringLiteral("cannot read %1").arg(path));
        return kExitFailed;
    }
    QString error;
    // Parsing needs the list of the folder's data files, which is why the folder is checked before
    // the result file is opened.
    if (!ParseReviewResult(file.readAll(), ListDataFiles(folder), result, error)) {
        Note(QStringLiteral("%1: not a review result this program takes: %2").arg(path, error));
        return kExitFailed;
    }
    return kExitOk;
}

// Tells on stderr which entries the import does not take and why. Stale entries share one fixed
// text, while the others carry their own reason.
void NoteLeft(const ReviewImportPlan& plan) {
    for (const EntryRef& stale : plan.stale) {
        Note(QStringLiteral("%1 No.%2: %3")
                 .arg(stale.file)
                 .arg(stale.number)
                 .arg(ReviewStaleText()));
    }
    for (const ReviewLeft& left : plan.left) {
        Note(QStringLiteral("%1 No.%2: %3").arg(left.file).arg(left.number).arg(left.why));
    }
}

int Apply(const QString& folder, const ReviewImportPlan& plan, bool assumeYes) {
    TerminalReporter reporter(assumeYes, stdin);
    // Declining is a normal end: the JSON shows zero counts and the status is kExitOk.
    if (!reporter.ConfirmDefaultNo(ReviewImportQuestion(plan))) {
        Print(ImportJson(plan, false));
        return kExitOk;
    }
    const ReplaceOutcome outcome = ApplyReviewImport(folder, plan, &reporter);
    // Tested before the failed files, because here no data file was written and one message covers
    // them all.
    if (outcome.status == ReplaceStatus::HistoryFailed) {
        Note(QStringLiteral("the files could not be kept in %1/.history: nothing written")
                 .arg(folder));
        Print(ImportJson(plan, false));
        return kExitFailed;
    }
    for (const QString& file : outcome.failedFiles) {
        Note(QStringLiteral("%1: could not be written").arg(file));
    }
    // The plan's counts are totals, not kept per file, so they are printed only when no file
    // failed. If one of several files fails, all three become 0, stderr names that file and the
    // status is kExitFailed.
    Print(ImportJson(plan, outcome.failedFiles.isEmpty()));
    return outcome.failedFiles.isEmpty() ? kExitOk : kExitFailed;
}

}  // namespace

int ReviewExportCommand(const QString&, QStringList args) {
    ExportOptions options;
    const QString wrong = ParseExportOptions(args, options);
    if (!wrong.isEmpty()) {
        return UsageError(wrong, kExportUsage);
    }
    const QString& folder = options.operands[0];
    if (!QFileInfo(folder).isDir()) {
        Note(QStringLiteral("no such folder: %1").arg(folder));
        return kExitFailed;
    }
    const ReviewExport exported = CollectReviewItems(folder, options.scope, options.files);
    // Skipped files are only noted; they do not change the exit status.
    for (const QString& name : exported.skipped) {
        Note(QStringLiteral("%1: no usable original file or not readable, skipped").arg(name));
    }
    if (!WriteReviewPage(folder, exported, options.operands[1])) {
        Note(QStringLiteral("cannot write %1").arg(options.operands[1]));
        return kExitFailed;
    }
    QByteArray out("{\"texts\": ");
    out.append(QByteArray::number(exported.items.size()));
    out.append(", \"files\": ").append(QByteArray::number(exported.files)).append("}\n");
    Print(out);
    return kExitOk;
}

int ReviewImportCommand(const QString&, QStringList args) {
    // removeAll drops each occurrence and returns how many there were, so a flag may stand
    // anywhere or be repeated. Only after both flags are gone can the loop below treat a remaining
    // "--" argument as unknown and the size check count the operands.
    const bool dryRun = args.removeAll(QStringLiteral("--dry-run")) > 0;
    const bool assumeYes = args.removeAll(QStringLiteral("--yes")) > 0;
    for (const QString& arg : args) {
        if (arg.startsWith(QStringLiteral("--"))) {
            return UsageError(QStringLiteral("unknown option %1").arg(arg), kImportUsage);
        }
    }
    if (args.size() != 2) {
        return UsageError(QStringLiteral("expected a folder and a result file"), kImportUsage);
    }
    ReviewResult result;
    if (const int read = ReadResult(args[0], args[1], result); read != kExitOk) {
        return read;
    }
    const ReviewImportPlan plan = PlanReviewImport(args[0], result);
    // Comes before the dry-run check, so a dry run lists the entries left out too.
    NoteLeft(plan);
    if (dryRun || plan.files.isEmpty()) {
        if (!dryRun) {
            std::fprintf(stderr, "%s\n", NothingChangedText().toUtf8().constData());
        }
        // `true` makes the JSON show the planned counts although nothing is written; for a dry run
        // they tell what an import would take.
        Print(ImportJson(plan, true));
        return kExitOk;
    }
    return Apply(args[0], plan, assumeYes);
}
