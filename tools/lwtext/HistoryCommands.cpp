/*
 * Lists the recorded bulk operations of a folder and takes one back. HistoryCommand prints them as
 * one JSON object whose ids are what RestoreCommand expects as ID. RestoreCommand leaves the
 * question and the work to RunRestore and only turns its outcome into an exit status and a
 * message. Both check that the folder exists before they turn to its history, and both hand over a
 * TerminalReporter on stdin.
 */
#include "HistoryCommands.h"

#include "Commands.h"
#include "HistoryActions.h"
#include "Json.h"
#include "TerminalReporter.h"

#include <QDir>
#include <QFileInfo>

#include <cstdio>

namespace {
void Fail(const QString& reason) {
    std::fprintf(stderr, "lwtext: %s\n", reason.toUtf8().constData());
}

int UsageError(const char* reason) {
    std::fprintf(stderr,
                 "lwtext: %s\nusage: lwtext history DIR\n"
                 "       lwtext restore [--yes] DIR ID\n",
                 reason);
    return kExitUsage;
}

bool FolderExists(const QString& folder) {
    if (QFileInfo(folder).isDir()) {
        return true;
    }
    Fail(QStringLiteral("no such folder: %1").arg(folder));
    return false;
}

void AppendOperation(QByteArray& out, const BulkOperation& operation) {
    out.append("{\"id\": ");
    AppendJsonString(out, operation.id);
    out.append(", \"time\": ");
    AppendJsonString(out, operation.time.toString(Qt::ISODateWithMs));
    out.append(", \"operation\": ");
    AppendJsonString(out, operation.operation);
    out.append(", \"files\": [");
    for (int i = 0; i < operation.files.size(); ++i) {
        out.append(i == 0 ? "" : ", ");
        AppendJsonString(out, operation.files[i].name);
    }
    out.append("]}");
}
}  // namespace

int HistoryCommand(const QString&, QStringList args) {
    if (args.size() != 1 || args[0].startsWith(QStringLiteral("--"))) {
        return UsageError("history takes one folder");
    }
    if (!FolderExists(args[0])) {
        return kExitFailed;
    }
    // Links found in the history are named on stderr and left out.
    TerminalReporter reporter(false, stdin);
    const QList<BulkOperation> operations = ListBulkOperations(args[0], &reporter);
    QByteArray out("{\"operations\": [");
    for (int i = 0; i < operations.size(); ++i) {
        out.append(i == 0 ? "" : ", ");
        AppendOperation(out, operations[i]);
    }
    out.append("]}\n");
    std::fwrite(out.constData(), 1, static_cast<size_t>(out.size()), stdout);
    return kExitOk;
}

int RestoreCommand(const QString&, QStringList args) {
    const bool assumeYes = args.removeAll(QStringLiteral("--yes")) > 0;
    if (args.size() != 2) {
        return UsageError("restore takes a folder and an operation id");
    }
    // References into args, which must not be changed from here on.
    const QString& folder = args[0];
    const QString& id = args[1];
    if (!FolderExists(folder)) {
        return kExitFailed;
    }
    TerminalReporter reporter(assumeYes, stdin);
    const RestoreOutcome outcome = RunRestore(&reporter, folder, id);
    // The order of these checks matters. An unchanged outcome has to be caught first, since the
    // next check takes a question never asked for an unknown id. A declined question counts as a
    // failure, so a script can tell it from a restore.
    if (outcome.unchanged) {
        return kExitOk;  // the reporter said "変更はありません"
    }
    if (!outcome.asked) {
        Fail(QStringLiteral("no such operation: %1").arg(id));
        return kExitFailed;
    }
    if (!outcome.confirmed) {
        Fail(QStringLiteral("nothing restored"));
        return kExitFailed;
    }
    // Unchanged can also be the result after the question was confirmed, and is a success there
    // too.
    if (outcome.result == RestoreResult::Unchanged) {
        return kExitOk;  // the reporter said "変更はありません"
    }
    if (outcome.result != RestoreResult::Restored) {
        return kExitFailed;  // the reporter said what went wrong
    }
    // The restore has an id of its own, so the printed command undoes it; the quotes keep a folder
    // with spaces in one argument.
    std::printf("restored %s; taken back with: lwtext restore \"%s\" \"%s\"\n",
                id.toUtf8().constData(), QDir::toNativeSeparators(folder).toUtf8().constData(),
                outcome.restoreId.toUtf8().constData());
    return kExitOk;
}
