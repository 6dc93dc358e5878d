/*
 * Puts line breaks into the texts of a folder, or of one of its files, where their boxes need
 * them. WrapCommand parses the options, Plan checks the folder, the file and the box profile and
 * works out the changes, and Apply asks and writes them. A dry run or an empty plan stops before
 * Apply, so it neither asks nor writes. The result is JSON on stdout, with notes and the question
 * on stderr.
 */
#include "WrapCommand.h"

#include "BoxProfileFile.h"
#include "BulkHistory.h"
#include "ChangeJson.h"
#include "Commands.h"
#include "EntryBoxes.h"
#include "Json.h"
#include "TerminalReporter.h"
#include "WorkFolder.h"
#include "WrapActions.h"

#include <QFileInfo>

#include <cstdio>

namespace {

constexpr char kWrapUsage[] = "usage: lwtext wrap [--dry-run] [--yes] DIR [FILE]\n";

struct WrapOptions {
    bool dryRun = false;
    bool assumeYes = false;
    QStringList operands;
};

void Note(const QString& text) {
    std::fprintf(stderr, "lwtext: %s\n", text.toUtf8().constData());
}

// Returns what was wrong with the arguments, or an empty string.
QString ParseWrapOptions(const QStringList& args, WrapOptions& options) {
    bool optionsEnded = false;
    for (const QString& arg : args) {
        // After a bare "--" an argument that starts with two dashes is taken as a folder or file
        // name.
        if (optionsEnded || !arg.startsWith(QStringLiteral("--"))) {
            options.operands.append(arg);
        } else if (arg == QStringLiteral("--")) {
            optionsEnded = true;
        } else if (arg == QStringLiteral("--dry-run")) {
            options.dryRun = true;
        } else if (arg == QStringLiteral("--yes")) {
            options.assumeYes = true;
        } else {
            return QStringLiteral("unknown option %1").arg(arg);
        }
    }
    // Plan and WrapCommand read operands[0] on the strength of this check.
    if (options.operands.isEmpty() || options.operands.size() > 2) {
        return QStringLiteral("expected a folder and at most one data file");
    }
    return {};
}

// The changes of the files in `written`, and every text that does not fit.
QByteArray WrapJson(const WrapPlan& plan, const QStringList& written) {
    QByteArray out("{");
    AppendChanged(out, plan.changed, written);
    out.append(", \"unfit\": [");
    // Texts that do not fit are listed whatever was written, so they also show up after a No or a
    // dry run.
    for (qsizetype i = 0; i < plan.unfit.size(); ++i) {
        out.append(i == 0 ? "" : ", ");
        AppendEntryHead(out, plan.unfit[i].file, plan.unfit[i].number);
        out.append('}');
    }
    out.append("], \"files\": ").append(QByteArray::number(written.size())).append("}\n");
    return out;
}

void Print(const QByteArray& out) {
    std::fwrite(out.constData(), 1, static_cast<size_t>(out.size()), stdout);
}

// The plan over the folder (or its one file), or the exit status of why not.
int Plan(const WrapOptions& options, WrapPlan& plan) {
    const QString& folder = options.operands[0];
    if (!QFileInfo(folder).isDir()) {
        Note(QStringLiteral("no such folder: %1").arg(folder));
        return kExitFailed;
    }
    QStringList files;
    if (options.operands.size() == 2) {
        // Directories are stripped, so "DIR/0001-0002_3_4.dat" and the bare name mean the same
        // file. The name still has to be in the listing of the folder, which keeps the command to
        // files inside DIR.
        files.append(QFileInfo(options.operands[1]).fileName());
        if (!ListDataFiles(folder).contains(files[0])) {
            Note(QStringLiteral("no such data file in %1: %2").arg(folder, files[0]));
            return kExitFailed;
        }
    }
    const EntryBoxes boxes = EntryBoxes::Load(folder);
    const BoxProfileRead& read = boxes.Read();
    // Only an unreadable profile ends the command here; with any other status the planning goes
    // on.
    if (read.status == BoxProfileRead::Status::Unreadable) {
        // As `lwtext boxes` names it.
        const QString where = read.line > 0 ? QStringLiteral(":%1").arg(read.line) : QString();
        Note(QStringLiteral("%1/%2%3: %4")
                 .arg(folder, QString::fromLatin1(kBoxProfileFileName), where, read.error));
        return kExitFailed;
    }
    // An empty `files` stands for the whole folder.
    plan = PlanWrap(folder, boxes, files);
    for (const QString& name : plan.unreadable) {
        Note(QStringLiteral("%1: not readable as a data file, skipped").arg(name));
    }
    for (const QString& error : plan.boxErrors) {
        Note(error);
    }
    for (const ReplaceSkip& skip : plan.skipped) {
        Note(QStringLiteral("%1 No.%2: left as it was (%3)")
                 .arg(skip.file)
                 .arg(skip.number)
                 .arg(SkipReasonName(skip.reason)));
    }
    // Box errors fail the command only after the unreadable and skipped ones are noted too, so one
    // run shows all the problems. WrapCommand then returns without asking, writing or printing
    // JSON.
    return plan.boxErrors.isEmpty() ? kExitOk : kExitFailed;
}

// Leaves the planned files that were written: [a, b] with b failed gives [a].
QStringList Without(QStringList files, const QStringList& failed) {
    for (const QString& file : failed) {
        files.removeAll(file);
    }
    return files;
}

// Writes the plan after asking; prints what was written.
int Apply(const QString& folder, const WrapPlan& plan, bool assumeYes) {
    TerminalReporter reporter(assumeYes, stdin);
    // A No is a normal end: the JSON lists no file as written and the status is kExitOk.
    if (!reporter.ConfirmDefaultNo(WrapQuestion(plan))) {
        Print(WrapJson(plan, {}));
        return kExitOk;
    }
    const ReplaceOutcome outcome = ApplyWrap(folder, plan, &reporter);
    // Nothing was written in this case, hence the empty list along with the failing status.
    if (outcome.status == ReplaceStatus::HistoryFailed) {
        Note(QStringLiteral("the files could not be kept in %1/.history: nothing written")
                 .arg(folder));
        Print(WrapJson(plan, {}));
        return kExitFailed;
    }
    if (outcome.status == ReplaceStatus::NothingToReplace) {
        std::fprintf(stderr, "%s\n", NothingChangedText().toUtf8().constData());
    }
    for (const QString& file : outcome.failedFiles) {
        Note(QStringLiteral("%1: could not be written").arg(file));
    }
    Print(WrapJson(plan, Without(plan.files, outcome.failedFiles)));
    // The files that could be written stay written and are in the JSON; the status tells that some
    // are missing.
    return outcome.failedFiles.isEmpty() ? kExitOk : kExitFailed;
}

}  // namespace

int WrapCommand(const QString&, QStringList args) {
    WrapOptions options;
    const QString wrong = ParseWrapOptions(args, options);
    if (!wrong.isEmpty()) {
        std::fprintf(stderr, "lwtext: %s\n%s", wrong.toUtf8().constData(), kWrapUsage);
        return kExitUsage;
    }
    WrapPlan plan;
    // Any status but kExitOk means the plan must not be used; Plan has already said why on stderr.
    if (const int planned = Plan(options, plan); planned != kExitOk) {
        return planned;
    }
    if (options.dryRun || plan.changed.isEmpty()) {
        if (!options.dryRun) {
            std::fprintf(stderr, "%s\n", NothingChangedText().toUtf8().constData());
        }
        // In a dry run the planned files are passed as if written, so the JSON shows what a real
        // run would change.
        Print(WrapJson(plan, plan.files));
        return kExitOk;
    }
    return Apply(options.operands[0], plan, options.assumeYes);
}
