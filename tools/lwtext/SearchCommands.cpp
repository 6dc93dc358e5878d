/*
 * Searches an edition's texts and replaces matches in them from the command line. Both commands
 * parse their options with the same function and let Prepare compile the pattern and load the
 * texts. Search prints its hits at once, while replace turns the hits into targets, the targets
 * into a plan, and applies the plan only after a confirmation. Results go to stdout as JSON and
 * messages to stderr.
 */
#include "SearchCommands.h"

#include "BulkHistory.h"
#include "ChangeJson.h"
#include "Commands.h"
#include "EditionReplace.h"
#include "EditionSearch.h"
#include "Json.h"
#include "TerminalReporter.h"

#include <QFileInfo>

#include <cstdio>

namespace {

constexpr char kSearchUsage[] =
    "usage: lwtext search [--regex] [--case] [--in original|current|both] DIR PATTERN\n";
constexpr char kReplaceUsage[] =
    "usage: lwtext replace [--regex] [--case] [--dry-run] [--yes] DIR PATTERN REPLACEMENT\n";

// Shared by both commands. A field whose option the command does not accept keeps its default, so
// `dryRun` stays false for a search.
struct Options {
    MatchOptions match;
    SearchScope scope = SearchScope::Both;
    bool dryRun = false;
    bool assumeYes = false;
    QStringList operands;
};

// `reason` is used only during the call. Callers may therefore pass constData() of a temporary
// toUtf8(), which lives until the end of the calling statement.
int Usage(const char* reason, const char* usage) {
    std::fprintf(stderr, "lwtext: %s\n%s", reason, usage);
    return kExitUsage;
}

void Note(const QString& text) {
    std::fprintf(stderr, "lwtext: %s\n", text.toUtf8().constData());
}

// On stderr as the reporter says it, so stdout keeps its JSON.
void SayNothingChanged() {
    std::fprintf(stderr, "%s\n", NothingChangedText().toUtf8().constData());
}

void Print(const QByteArray& out) {
    std::fwrite(out.constData(), 1, static_cast<size_t>(out.size()), stdout);
}

// An unknown word returns false and leaves `scope` as it was. The words must match exactly, in
// lower case.
bool ParseScope(const QString& word, SearchScope& scope) {
    if (word == QStringLiteral("original")) {
        scope = SearchScope::Original;
    } else if (word == QStringLiteral("current")) {
        scope = SearchScope::Current;
    } else if (word == QStringLiteral("both")) {
        scope = SearchScope::Both;
    } else {
        return false;
    }
    return true;
}

// Reads the options wherever they stand; "--" ends them, so a pattern may
// begin with "--". `replace` allows --dry-run and --yes, search allows --in.
// Returns an empty string or what was wrong.
QString ParseOptions(const QStringList& args, bool replace, Options& options) {
    bool optionsEnded = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        // Once "--" has been seen, whatever follows is an operand: `-- DIR --x` gives the operands
        // DIR and --x. A pattern with one dash, such as -1, needs no terminator.
        if (optionsEnded || !arg.startsWith(QStringLiteral("--"))) {
            options.operands.append(arg);
        } else if (arg == QStringLiteral("--")) {
            optionsEnded = true;
        } else if (arg == QStringLiteral("--regex")) {
            options.match.regex = true;
        } else if (arg == QStringLiteral("--case")) {
            options.match.caseSensitive = true;
        } else if (replace && arg == QStringLiteral("--dry-run")) {
            options.dryRun = true;
        } else if (replace && arg == QStringLiteral("--yes")) {
            options.assumeYes = true;
        } else if (!replace && arg == QStringLiteral("--in")) {
            // Stepping `i` here consumes the value, so the loop does not take it for an operand.
            // The size test must come first, since it keeps args[i] in range when --in is the last
            // argument.
            if (++i >= args.size() || !ParseScope(args[i], options.scope)) {
                return QStringLiteral("--in takes original, current or both");
            }
        } else {
            return QStringLiteral("unknown option %1").arg(arg);
        }
    }
    return QString();
}

// The folder read and the pattern compiled, or the exit status of why not.
int Prepare(const QString& folder, const QString& pattern, const MatchOptions& match,
            EditionTexts& texts, TextMatcher& matcher) {
    if (!QFileInfo(folder).isDir()) {
        Note(QStringLiteral("no such folder: %1").arg(folder));
        return kExitFailed;
    }
    // The pattern is compiled before the texts are loaded, so a bad one ends the command without
    // reading the edition.
    matcher = TextMatcher(pattern, match);
    if (!matcher.IsValid()) {
        Note(pattern.isEmpty() ? QStringLiteral("empty pattern")
                               : QStringLiteral("bad pattern: %1").arg(matcher.Error()));
        return kExitFailed;
    }
    texts = EditionTexts(folder);
    texts.Refresh();
    // Unreadable files are named but do not stop the command; the status stays kExitOk and the
    // other files are still used.
    for (const TablePair* pair : texts.Tables()) {
        if (!pair->readable) {
            Note(QStringLiteral("%1: not readable as a data file").arg(pair->name));
        }
    }
    return kExitOk;
}

// "count" is the length of the hit list. An entry without an original gets null, which keeps it
// apart from an original that is an empty text.
QByteArray SearchJson(const SearchResult& result) {
    QByteArray out("{\"count\": ");
    out.append(QByteArray::number(result.hits.size())).append(", \"hits\": [");
    for (qsizetype i = 0; i < result.hits.size(); ++i) {
        const SearchHit& hit = result.hits[i];
        out.append(i == 0 ? "" : ", ");
        AppendEntryHead(out, hit.file, hit.number);
        out.append(", \"original\": ");
        if (hit.hasOriginal) {
            AppendJsonString(out, hit.original);
        } else {
            out.append("null");
        }
        out.append(", \"current\": ");
        AppendJsonString(out, hit.current);
        out.append('}');
    }
    out.append("]}\n");
    return out;
}

// The changes made (or that a dry run would make): those of files written.
QByteArray ReplaceJson(const ReplacePlan& plan, const QStringList& written) {
    // `written` decides what is reported: it is passed on with the changes, and its size is the
    // "files" number. Skipped entries come from the plan whatever was written.
    QByteArray out("{");
    AppendChanged(out, plan.changed, written);
    out.append(", \"skipped\": [");
    for (qsizetype i = 0; i < plan.skipped.size(); ++i) {
        out.append(i == 0 ? "" : ", ");
        AppendEntryHead(out, plan.skipped[i].file, plan.skipped[i].number);
        out.append(", \"reason\": ");
        AppendJsonString(out, SkipReasonName(plan.skipped[i].reason));
        out.append('}');
    }
    out.append("], \"files\": ").append(QByteArray::number(written.size())).append("}\n");
    return out;
}

// `files` is a copy, so the plan's own list stays whole. With files a, b and c and b failed, the
// result is a and c.
QStringList Without(QStringList files, const QStringList& failed) {
    for (const QString& file : failed) {
        files.removeAll(file);
    }
    return files;
}

}  // namespace

int SearchCommand(const QString&, QStringList args) {
    Options options;
    const QString wrong = ParseOptions(args, false, options);
    if (!wrong.isEmpty()) {
        return Usage(wrong.toUtf8().constData(), kSearchUsage);
    }
    if (options.operands.size() != 2) {
        return Usage("expected a folder and a pattern", kSearchUsage);
    }
    EditionTexts texts;
    TextMatcher matcher;
    const int prepared =
        Prepare(options.operands[0], options.operands[1], options.match, texts, matcher);
    if (prepared != kExitOk) {
        return prepared;
    }
    Print(SearchJson(SearchEdition(texts, matcher, options.scope)));
    return kExitOk;
}

int ReplaceCommand(const QString&, QStringList args) {
    Options options;
    const QString wrong = ParseOptions(args, true, options);
    if (!wrong.isEmpty()) {
        return Usage(wrong.toUtf8().constData(), kReplaceUsage);
    }
    if (options.operands.size() != 3) {
        return Usage("expected a folder, a pattern and a replacement", kReplaceUsage);
    }
    const QString& folder = options.operands[0];
    EditionTexts texts;
    TextMatcher matcher;
    const int prepared = Prepare(folder, options.operands[1], options.match, texts, matcher);
    if (prepared != kExitOk) {
        return prepared;
    }
    QList<EntryRef> targets;
    // Targets come from the current texts alone, and for that reason replace does not accept --in.
    // Each hit is reduced to its file and entry number.
    for (const SearchHit& hit : SearchEdition(texts, matcher, SearchScope::Current).hits) {
        targets.append({hit.file, hit.number});
    }
    const ReplacePlan plan = PlanReplace(folder, targets, matcher, options.operands[2]);
    // A dry run stops here, before the question and before ApplyReplace. An empty plan also ends
    // here, but its JSON is still printed so that the reasons for skipped entries are seen.
    if (options.dryRun || plan.changed.isEmpty()) {
        if (!options.dryRun) {
            SayNothingChanged();
        }
        Print(ReplaceJson(plan, plan.files));
        return kExitOk;
    }
    TerminalReporter reporter(options.assumeYes, stdin);
    if (!reporter.ConfirmDefaultNo(ReplaceQuestion(plan))) {
        // An empty plan with an empty file list reports that nothing was done: "files" is 0 and
        // the skipped list is empty.
        Print(ReplaceJson(ReplacePlan(), {}));
        return kExitOk;
    }
    const ReplaceOutcome outcome = ApplyReplace(folder, plan, &reporter);
    // The plan held changes, yet applying it found nothing to replace. This ends like an empty
    // plan, with kExitOk, but without the skipped entries.
    if (outcome.status == ReplaceStatus::NothingToReplace) {
        SayNothingChanged();
        Print(ReplaceJson(ReplacePlan(), {}));
        return kExitOk;
    }
    if (outcome.status == ReplaceStatus::HistoryFailed) {
        Note(QStringLiteral("the files could not be kept in %1/.history: nothing replaced")
                 .arg(folder));
        Print(ReplaceJson(ReplacePlan(), {}));
        return kExitFailed;
    }
    for (const QString& file : outcome.failedFiles) {
        Note(QStringLiteral("%1: could not be written").arg(file));
    }
    // Only files that were written count as changed. If one of three fails, "files" is 2 and the
    // status is kExitFailed, so a caller must read the JSON even after a failure.
    Print(ReplaceJson(plan, Without(plan.files, outcome.failedFiles)));
    return outcome.failedFiles.isEmpty() ? kExitOk : kExitFailed;
}
