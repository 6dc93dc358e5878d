/*
 * Reports the spellings of a folder that vary for one word and, when a spelling is given, unifies
 * their groups to it. VariantsCommand parses the options and either prints the groups or hands
 * over to Apply. Apply scans the folder, has PlanApply work out the changes, asks, writes, and
 * scans again for the report. Except after a usage error, a missing folder or a refused plan, one
 * JSON object goes to stdout; notes and the question go to stderr, so the output can be piped.
 */
#include "VariantsCommand.h"

#include "BulkHistory.h"
#include "ChangeJson.h"
#include "Commands.h"
#include "Glossary.h"
#include "Json.h"
#include "NotationVariants.h"
#include "TerminalReporter.h"

#include <QFileInfo>

#include <cstdio>

namespace {

constexpr char kVariantsUsage[] = "usage: lwtext variants [--apply SPELLING] [--yes] DIR\n";

struct VariantsOptions {
    QString apply;  // empty: the report alone
    bool assumeYes = false;
    QStringList operands;
};

void Note(const QString& text) {
    std::fprintf(stderr, "lwtext: %s\n", text.toUtf8().constData());
}

void Print(const QByteArray& out) {
    std::fwrite(out.constData(), 1, static_cast<size_t>(out.size()), stdout);
}

// Returns what was wrong with the arguments, or an empty string.
QString ParseVariantsOptions(const QStringList& args, VariantsOptions& options) {
    bool optionsEnded = false;
    bool applyGiven = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        // Only a leading "--" makes an option, so "-x" counts as a folder name. After a bare "--"
        // the rest are operands, which lets a folder name start with two dashes.
        if (optionsEnded || !arg.startsWith(QStringLiteral("--"))) {
            options.operands.append(arg);
        } else if (arg == QStringLiteral("--")) {
            optionsEnded = true;
        } else if (arg == QStringLiteral("--yes")) {
            options.assumeYes = true;
        } else if (arg == QStringLiteral("--apply")) {
            // The increment takes the next argument as the spelling whatever it looks like: in
            // "--apply --yes DIR" the spelling is "--yes". An empty one is refused because an
            // empty options.apply means the report alone.
            if (++i >= args.size() || args[i].isEmpty()) {
                return QStringLiteral("--apply takes a spelling");
            }
            options.apply = args[i];
            applyGiven = true;
        } else {
            return QStringLiteral("unknown option %1").arg(arg);
        }
    }
    // Tested after the loop, so --yes may stand before or after --apply.
    if (options.assumeYes && !applyGiven) {
        return QStringLiteral("--yes belongs to --apply");
    }
    // VariantsCommand reads operands[0] without a check of its own and relies on this count.
    return options.operands.size() == 1 ? QString() : QStringLiteral("expected one folder");
}

void AppendSpelling(QByteArray& out, const NotationSpelling& spelling) {
    out.append("{\"text\": ");
    AppendJsonString(out, spelling.text);
    out.append(", \"count\": ").append(QByteArray::number(spelling.count));
    out.append(", \"where\": [");
    for (qsizetype i = 0; i < spelling.where.size(); ++i) {
        out.append(i == 0 ? "" : ", ");
        // AppendEntryHead leaves the object open, so that callers can add fields; nothing is added
        // here and the brace closes it.
        AppendEntryHead(out, spelling.where[i].file, spelling.where[i].number);
        out.append('}');
    }
    out.append("]}");
}

// `"groups": [{"rule": R, "spellings": [...]}, ...]`
void AppendGroups(QByteArray& out, const NotationReport& report) {
    // Writes the member alone, without outer braces: the plain report wraps it in an object, and
    // UnifyJson puts more members after it.
    out.append("\"groups\": [");
    for (qsizetype g = 0; g < report.groups.size(); ++g) {
        const NotationGroup& group = report.groups[g];
        out.append(g == 0 ? "" : ", ").append("{\"rule\": ");
        AppendJsonString(out, NotationRuleName(group.rule));
        out.append(", \"spellings\": [");
        for (qsizetype s = 0; s < group.spellings.size(); ++s) {
            out.append(s == 0 ? "" : ", ");
            AppendSpelling(out, group.spellings[s]);
        }
        out.append("]}");
    }
    out.append(']');
}

// The report as it stands, then what the unify wrote and what it kept.
QByteArray UnifyJson(const NotationReport& report, const UnifyPlan& plan,
                     const QStringList& written) {
    QByteArray out("{");
    AppendGroups(out, report);
    out.append(", ");
    AppendChanged(out, plan.changed, written);
    out.append(", \"kept\": [");
    for (qsizetype i = 0; i < plan.kept.size(); ++i) {
        out.append(i == 0 ? "" : ", ");
        AppendJsonString(out, plan.kept[i]);
    }
    // "files" counts the files written, not those planned: 3 planned with 1 failed gives 2.
    out.append("], \"files\": ").append(QByteArray::number(written.size())).append("}\n");
    return out;
}

// Scans the folder and names the unreadable files on stderr; they do not stop the report.
NotationReport Report(const QString& folder) {
    NotationReport report = FindNotationVariants(folder);
    for (const QString& name : report.unreadable) {
        Note(QStringLiteral("%1: not readable as a data file, skipped").arg(name));
    }
    return report;
}

// Takes the failed files out of the planned ones, so [a, b, c] with b failed leaves [a, c] as
// written.
QStringList Without(QStringList files, const QStringList& failed) {
    for (const QString& file : failed) {
        files.removeAll(file);
    }
    return files;
}

// The plan of --apply, or the exit status of why there is none.
int PlanApply(const QString& folder, const QString& spelling, const NotationReport& report,
              UnifyPlan& plan) {
    Glossary glossary;
    const GlossaryRead read = LoadGlossary(folder, &glossary);
    if (!read.ok) {
        const QString where = read.line > 0 ? QStringLiteral(":%1").arg(read.line) : QString();
        Note(QStringLiteral("%1%2: %3").arg(GlossaryPath(folder), where, read.reason));
        return kExitFailed;
    }
    // A refusal is part of the plan, so it has to be looked at before the plan is used. Both
    // refusals end the command with nothing written.
    plan = PlanUnify(folder, GroupsHolding(report, spelling), spelling, glossary);
    if (plan.refusal == UnifyRefusal::NotASpelling) {
        Note(QStringLiteral("no group of spellings holds %1").arg(spelling));
        return kExitFailed;
    }
    if (plan.refusal == UnifyRefusal::ForbiddenTarget) {
        Note(UnifyRefusalText(plan));
        return kExitFailed;
    }
    // Skipped entries are told but are no failure; the rest of the plan goes ahead.
    for (const ReplaceSkip& skip : plan.skipped) {
        Note(QStringLiteral("%1 No.%2: left as it was (%3)")
                 .arg(skip.file)
                 .arg(skip.number)
                 .arg(SkipReasonName(skip.reason)));
    }
    return kExitOk;
}

// Unifies after asking; prints the report as the folder then stands.
int Apply(const QString& folder, const QString& spelling, bool assumeYes) {
    const NotationReport before = Report(folder);
    UnifyPlan plan;
    if (const int planned = PlanApply(folder, spelling, before, plan); planned != kExitOk) {
        return planned;
    }
    TerminalReporter reporter(assumeYes, stdin);
    // The empty plan is tested first, so no question is asked when there is nothing to change. A
    // No is not an error either: both print the report with no files written and exit with
    // kExitOk.
    if (plan.changed.isEmpty() || !reporter.ConfirmDefaultNo(UnifyQuestion(plan))) {
        if (plan.changed.isEmpty()) {
            std::fprintf(stderr, "%s\n", NothingChangedText().toUtf8().constData());
        }
        Print(UnifyJson(before, plan, {}));
        return kExitOk;
    }
    const ReplaceOutcome outcome = ApplyUnify(folder, plan, &reporter);
    // This status means nothing was written, so the first scan still describes the folder and is
    // printed again as it was.
    if (outcome.status == ReplaceStatus::HistoryFailed) {
        Note(QStringLiteral("the files could not be kept in %1/.history: nothing written")
                 .arg(folder));
        Print(UnifyJson(before, plan, {}));
        return kExitFailed;
    }
    if (outcome.status == ReplaceStatus::NothingToReplace) {
        std::fprintf(stderr, "%s\n", NothingChangedText().toUtf8().constData());
    }
    for (const QString& file : outcome.failedFiles) {
        Note(QStringLiteral("%1: could not be written").arg(file));
    }
    // When nothing was replaced, no planned file may be listed as written, although plan.files can
    // still name some.
    const QStringList written = outcome.status == ReplaceStatus::NothingToReplace
                                    ? QStringList()
                                    : Without(plan.files, outcome.failedFiles);
    // The folder is scanned again because the writes changed its spellings. FindNotationVariants
    // is called directly rather than through Report, which would repeat the notes on unreadable
    // files.
    Print(UnifyJson(FindNotationVariants(folder), plan, written));
    // One file that could not be written is enough for kExitFailed, even if others were written.
    return outcome.failedFiles.isEmpty() ? kExitOk : kExitFailed;
}

}  // namespace

int VariantsCommand(const QString&, QStringList args) {
    VariantsOptions options;
    const QString wrong = ParseVariantsOptions(args, options);
    if (!wrong.isEmpty()) {
        std::fprintf(stderr, "lwtext: %s\n%s", wrong.toUtf8().constData(), kVariantsUsage);
        return kExitUsage;
    }
    const QString& folder = options.operands[0];
    if (!QFileInfo(folder).isDir()) {
        Note(QStringLiteral("no such folder: %1").arg(folder));
        return kExitFailed;
    }
    if (!options.apply.isEmpty()) {
        return Apply(folder, options.apply, options.assumeYes);
    }
    QByteArray out("{");
    AppendGroups(out, Report(folder));
    Print(out.append("}\n"));
    return kExitOk;
}
