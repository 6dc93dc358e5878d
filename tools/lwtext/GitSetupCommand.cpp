/*
 * Runs the git set-up of one folder and reports it. GitSetupCommand checks the argument and leaves
 * the work to SetUpGit; any status but Done is turned into a sentence by FailureText on stderr,
 * with nothing on stdout. On success ResultJson tells for the attributes, the ignore list and the
 * config whether each was written, so a repeated run can be told from a first one.
 */
#include "GitSetupCommand.h"

#include "Commands.h"
#include "GitSetup.h"
#include "Json.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdio>

namespace {

constexpr char kGitSetupUsage[] = "usage: lwtext git-setup DIR\n";

void Note(const QString& text) {
    std::fprintf(stderr, "lwtext: %s\n", text.toUtf8().constData());
}

const char* Done(bool written) {
    return written ? "written" : "unchanged";
}

// Why the set-up stopped, naming the folder or file it concerns.
QString FailureText(const QString& folder, const GitSetupResult& result) {
    // Only a detail shown as a path gets native separators; NotInRepository prints result.detail
    // as it came.
    const QString detail = QDir::toNativeSeparators(result.detail);
    switch (result.status) {
        case GitSetupStatus::NoFolder:
            return QStringLiteral("no such folder: %1").arg(folder);
        case GitSetupStatus::NoGit:
            return QStringLiteral("git was not found on PATH; install git first");
        case GitSetupStatus::NotInRepository:
            return QStringLiteral(
                       "%1 is not inside a git work tree (make one with git init, "
                       "or work in a clone made with git clone): %2")
                .arg(folder, result.detail);
        case GitSetupStatus::LinkRefused:
            return QStringLiteral("%1 is a link; nothing written").arg(detail);
        case GitSetupStatus::BrokenBlock:
            return QStringLiteral("%1: the line \"%2\" has no \"%3\" after it; nothing written")
                .arg(detail, QLatin1String(kGitBlockBegin), QLatin1String(kGitBlockEnd));
        case GitSetupStatus::WriteFailed:
            return QStringLiteral("%1: could not be written").arg(detail);
        // Done has no failure text; the command asks only for the other statuses. Without a
        // default case, a compiler can warn here when a status is added.
        case GitSetupStatus::Done:
            break;
    }
    return QString();
}

QByteArray ResultJson(const GitSetupResult& result) {
    QByteArray out("{\"top\": ");
    // The path needs escaping, as the backslashes of a Windows path must be doubled in JSON;
    // Done() yields fixed words that need none.
    AppendJsonString(out, QDir::toNativeSeparators(result.topLevel));
    out.append(", \"attributes\": \"").append(Done(result.attributesWritten));
    out.append("\", \"ignore\": \"").append(Done(result.ignoreWritten));
    out.append("\", \"config\": \"").append(Done(result.configWritten)).append("\"}\n");
    return out;
}

}  // namespace

int GitSetupCommand(const QString&, QStringList args) {
    // A folder whose name begins with "--" can still be given as "./--name".
    if (args.size() != 1 || args[0].startsWith(QStringLiteral("--"))) {
        std::fprintf(stderr, "lwtext: expected one folder\n%s", kGitSetupUsage);
        return kExitUsage;
    }
    const GitSetupResult result =
        SetUpGit(args[0], QCoreApplication::applicationFilePath(), FindGit());
    if (result.status != GitSetupStatus::Done) {
        Note(FailureText(args[0], result));
        return kExitFailed;
    }
    if (!result.attributesWritten && !result.ignoreWritten && !result.configWritten) {
        Note(QStringLiteral("%1 was already set up for git; nothing changed").arg(args[0]));
    }
    const QByteArray out = ResultJson(result);
    std::fwrite(out.constData(), 1, static_cast<size_t>(out.size()), stdout);
    return kExitOk;
}
