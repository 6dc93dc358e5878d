/*
 * Carries texts from an old folder into a new one, or keeps a copy of a folder, and turns the
 * results into output and exit statuses. Carrying over plans before it writes: a dry run or a plan
 * without changed files stops after printing the counts, and otherwise the user is asked before
 * ApplyCarryOver runs. The report comes last, once the texts are in place. Messages go to stderr,
 * which leaves stdout to the JSON counts or the path of the copy.
 */
#include "CarryOverCommands.h"

#include "CarryOver.h"
#include "CarryOverReport.h"
#include "Commands.h"
#include "Json.h"
#include "KeepVersion.h"
#include "TerminalReporter.h"

#include <QDir>
#include <QFileInfo>

#include <cstdio>

namespace {

void Note(const QString& text) {
    std::fprintf(stderr, "lwtext: %s\n", text.toUtf8().constData());
}

int Usage(const char* reason) {
    std::fprintf(stderr,
                 "lwtext: %s\nusage: lwtext carry-over [--no-fuzzy] [--dry-run] [--yes] OLD NEW\n"
                 "       lwtext keep-version DIR\n",
                 reason);
    return kExitUsage;
}

bool FolderThere(const QString& folder) {
    if (QFileInfo(folder).isDir()) {
        return true;
    }
    Note(QStringLiteral("no such folder: %1").arg(folder));
    return false;
}

void Print(const CarryCounts& c, const QString& report) {
    QByteArray out;
    const std::pair<const char*, int> counts[] = {
        {"same", c.same},           {"moved", c.moved},  {"fuzzy", c.fuzzy},
        {"new", c.newEntries},      {"kept", c.kept},    {"unstorable", c.unstorable},
        {"ambiguous", c.ambiguous}, {"unused", c.unused}};
    for (const auto& [name, count] : counts) {
        // The buffer is empty just for the first pair, which therefore opens the object: {"same":
        // 3 and then , "moved": 1.
        out.append(out.isEmpty() ? "{\"" : ", \"").append(name).append("\": ");
        out.append(QByteArray::number(count));
    }
    out.append(", \"report\": ");
    // The key is printed in any case, with null when no report was written.
    if (report.isEmpty()) {
        out.append("null");
    } else {
        AppendJsonString(out, report);
    }
    out.append("}\n");
    std::fwrite(out.constData(), 1, static_cast<size_t>(out.size()), stdout);
}

// The fuzzy matches are part of the first number: same 10, moved 2 and fuzzy 3 ask about 15
// entries, 3 of them fuzzy.
QString Question(const CarryCounts& c) {
    return QStringLiteral(
               "前バージョンから %1件を引き継ぎます（あいまい一致 %2件）。続行しますか？")
        .arg(c.same + c.moved + c.fuzzy)
        .arg(c.fuzzy);
}

}  // namespace

int CarryOverCommand(const QString&, QStringList args) {
    // removeAll takes the option out wherever it stands and returns how often it stood there, so
    // order and repeats do not matter and the folders are left over.
    const bool noFuzzy = args.removeAll(QStringLiteral("--no-fuzzy")) > 0;
    const bool dryRun = args.removeAll(QStringLiteral("--dry-run")) > 0;
    const bool assumeYes = args.removeAll(QStringLiteral("--yes")) > 0;
    // Whatever still begins with two dashes is an unknown option, not a folder; a folder named
    // that way can be given as ./--name.
    if (args.size() != 2 || args[0].startsWith(QLatin1String("--")) ||
        args[1].startsWith(QLatin1String("--"))) {
        return Usage("expected carry-over [options] OLD NEW");
    }
    if (!FolderThere(args[0]) || !FolderThere(args[1])) {
        return kExitFailed;
    }
    const QString oldFolder = QDir(args[0]).absolutePath();
    const QString newFolder = QDir(args[1]).absolutePath();
    const CarryOverPlan plan = PlanCarryOver(oldFolder, newFolder, CarryOptions{!noFuzzy});
    if (dryRun) {
        Print(plan.counts, QString());
        return kExitOk;
    }
    if (plan.changedFiles.isEmpty()) {
        // A run that would change nothing records nothing and writes no report.
        Note(QStringLiteral("変更はありません"));
        Print(plan.counts, QString());
        return kExitOk;
    }
    TerminalReporter reporter(assumeYes, stdin);
    // Declining is no failure, but unlike a dry run it prints no counts.
    if (!reporter.Confirm(Question(plan.counts))) {
        Note(QStringLiteral("nothing carried over"));
        return kExitOk;
    }
    // Taken once, so that the applied change and the report's path carry the same moment.
    const QDateTime now = QDateTime::currentDateTime();
    QString failed;
    const CarryApplyResult result = ApplyCarryOver(newFolder, plan, &failed, now);
    if (result != CarryApplyResult::Applied) {
        Note(result == CarryApplyResult::HistoryFailed
                 ? QStringLiteral("the history could not be recorded; nothing was written")
                 : QStringLiteral("%1: could not be written").arg(failed));
        return kExitFailed;
    }
    const QString report = CarryOverReportPath(newFolder, now);
    // The texts are already applied here, so this exit status 1 does not mean that NEW is
    // unchanged.
    if (!WriteCarryOverReport(report, plan, oldFolder, newFolder)) {
        Note(QStringLiteral("%1: could not be written").arg(report));
        return kExitFailed;
    }
    Print(plan.counts, report);
    return kExitOk;
}

int KeepVersionCommand(const QString&, QStringList args) {
    if (args.size() != 1) {
        return Usage("expected keep-version DIR");
    }
    if (!FolderThere(args[0])) {
        return kExitFailed;
    }
    const QString copy = KeepVersion(args[0]);
    // An empty path is how KeepVersion tells that it failed.
    if (copy.isEmpty()) {
        Note(QStringLiteral("%1: could not be copied").arg(args[0]));
        return kExitFailed;
    }
    std::printf("%s\n", QDir::toNativeSeparators(copy).toUtf8().constData());
    return kExitOk;
}
