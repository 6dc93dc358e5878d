/*
 * Looks up one entry of a data file and prints, as JSON, the glossary terms that occur in its
 * original text. The arguments, the folder, the glossary, the file and the entry number are
 * checked in that order, and the first failure ends the command before anything reaches stdout.
 * GlossaryMatcher then yields matches, which AppendTerm joins with the terms they point to.
 */
#include "TermsCommand.h"

#include "Commands.h"
#include "Glossary.h"
#include "GlossaryMatcher.h"
#include "Json.h"
#include "WorkFolder.h"

#include <QDir>
#include <QFileInfo>

#include <cstdio>

namespace {

void Note(const QString& text) {
    std::fprintf(stderr, "lwtext: %s\n", text.toUtf8().constData());
}

int UsageError(const char* reason) {
    std::fprintf(stderr, "lwtext: %s\nusage: lwtext terms DIR FILE NO\n", reason);
    return kExitUsage;
}

// {"source": S, "targets": [T, ...], "at": [offset, length]}
void AppendTerm(QByteArray& out, const GlossaryTerm& term, const TermMatch& match) {
    out.append("{\"source\": ");
    AppendJsonString(out, term.source);
    out.append(", \"targets\": [");
    for (qsizetype i = 0; i < term.targets.size(); ++i) {
        out.append(i == 0 ? "" : ", ");
        AppendJsonString(out, term.targets[i]);
    }
    out.append("], \"at\": [")
        .append(QByteArray::number(match.at))
        .append(", ")
        .append(QByteArray::number(match.length))
        .append("]}");
}

// The glossary of `folder`, or why not (told on stderr).
bool ReadFolderGlossary(const QString& folder, Glossary* glossary) {
    const GlossaryRead read = LoadGlossary(folder, glossary);
    if (!read.ok) {
        // The line is named when there is one: "path:12: reason", or "path: reason" when read.line
        // is 0.
        const QString where = read.line > 0 ? QStringLiteral(":%1").arg(read.line) : QString();
        Note(QStringLiteral("%1%2: %3")
                 .arg(QDir::toNativeSeparators(GlossaryPath(folder)), where, read.reason));
    }
    return read.ok;
}

}  // namespace

int TermsCommand(const QString&, QStringList args) {
    bool numberOk = false;
    // The size is tested before args[2] is touched. "12x" leaves numberOk false and is a usage
    // error, while 0 parses and is refused later by the range check.
    const int number = args.size() == 3 ? args[2].toInt(&numberOk) : 0;
    if (args.size() != 3 || !numberOk) {
        return UsageError("expected DIR FILE NO");
    }
    const QString folder = args[0];
    if (!QFileInfo(folder).isDir()) {
        Note(QStringLiteral("no such folder: %1").arg(folder));
        return kExitFailed;
    }
    Glossary glossary;
    if (!ReadFolderGlossary(folder, &glossary)) {
        return kExitFailed;
    }
    const TablePair table = LoadTablePair(folder, args[1]);
    if (!table.readable || !table.hasOriginal) {
        Note(QStringLiteral("%1: no such data file with a usable original").arg(args[1]));
        return kExitFailed;
    }
    if (number < 1 || number > table.original.Count()) {
        Note(QStringLiteral("%1 has no entry %2").arg(args[1]).arg(number));
        return kExitFailed;
    }
    const GlossaryMatcher matcher(glossary);
    QByteArray out("{\"terms\": [");
    // NO counts from 1 and At() from 0, so entry 1 is At(0); the range check above keeps the index
    // valid.
    const QList<TermMatch> found = matcher.FindInOriginal(table.original.At(number - 1).Text);
    for (qsizetype i = 0; i < found.size(); ++i) {
        out.append(i == 0 ? "" : ", ");
        // A match carries the index of its term, which has to be looked up in the same glossary
        // the matcher was built from.
        AppendTerm(out, glossary.Terms()[found[i].term], found[i]);
    }
    out.append("]}\n");
    std::fwrite(out.constData(), 1, static_cast<size_t>(out.size()), stdout);
    return kExitOk;
}
