/*
 * Reads, edits and exchanges the glossary of a work folder from the command line. GlossaryCommand
 * takes DIR and the action off the arguments and hands the rest to the function for that action,
 * with import and export sharing a check of the file name. Each action loads the glossary before
 * working on it, and those that change it save it back only if something differs. Results go to
 * stdout as one JSON object, messages to stderr, and a failed step returns before anything is
 * printed on stdout.
 */
#include "GlossaryCommands.h"

#include "Commands.h"
#include "Glossary.h"
#include "Json.h"

#include <QDir>
#include <QFileInfo>

#include <cstdio>

namespace {

constexpr char kGlossaryUsage[] =
    "usage: lwtext glossary DIR list\n"
    "       lwtext glossary DIR add [--note N] [--status preferred|forbidden|keep] SOURCE "
    "[TARGET...]\n"
    "       lwtext glossary DIR remove SOURCE\n"
    "       lwtext glossary DIR import FILE   (.tbx or .csv)\n"
    "       lwtext glossary DIR export FILE   (.tbx or .csv)\n";

int GlossaryUsage(const char* reason) {
    std::fprintf(stderr, "lwtext: %s\n%s", reason, kGlossaryUsage);
    return kExitUsage;
}

void Say(const QString& text) {
    std::fprintf(stderr, "lwtext: %s\n", text.toUtf8().constData());
}

void Print(const QByteArray& out) {
    std::fwrite(out.constData(), 1, static_cast<size_t>(out.size()), stdout);
}

QString Refusal(const QString& path, const GlossaryRead& read) {
    const QString where = QDir::toNativeSeparators(path);
    return read.line > 0 ? QStringLiteral("%1:%2: %3").arg(where).arg(read.line).arg(read.reason)
                         : QStringLiteral("%1: %2").arg(where, read.reason);
}

// The glossary of `folder`; false, said on stderr, when the folder is not
// there or its glossary does not read.
bool Load(const QString& folder, Glossary* glossary) {
    // Checked apart from the read, so that a mistyped folder is named as such.
    if (!QFileInfo(folder).isDir()) {
        Say(QStringLiteral("no such folder: %1").arg(folder));
        return false;
    }
    const GlossaryRead read = LoadGlossary(folder, glossary);
    if (!read.ok) {
        Say(Refusal(GlossaryPath(folder), read));
    }
    return read.ok;
}

// Returns an exit status, not a bool, so callers compare it with kExitOk.
int Save(const QString& folder, const Glossary& glossary) {
    QString error;
    if (!SaveGlossary(folder, glossary, &error)) {
        Say(error);
        return kExitFailed;
    }
    return kExitOk;
}

bool IsGlossaryFileName(const QString& path) {
    // Only the last suffix counts, in any letter case: "terms.old.TBX" passes, and a name without
    // a dot is refused.
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix == QLatin1String("tbx") || suffix == QLatin1String("csv");
}

void AppendTerm(QByteArray& out, const GlossaryTerm& term) {
    out.append("{\"source\": ");
    AppendJsonString(out, term.source);
    out.append(", \"targets\": [");
    for (qsizetype i = 0; i < term.targets.size(); ++i) {
        out.append(i == 0 ? "" : ", ");
        AppendJsonString(out, term.targets[i]);
    }
    out.append("], \"note\": ");
    AppendJsonString(out, term.note);
    out.append(", \"status\": ");
    AppendJsonString(out, TermStatusName(term.status));
    out.append('}');
}

// Shared by add and import, so both report in the same form.
QByteArray CountsJson(const GlossaryImport& counts) {
    return QByteArray("{\"new\": ")
        .append(QByteArray::number(counts.added))
        .append(", \"changed\": ")
        .append(QByteArray::number(counts.changed))
        .append(", \"same\": ")
        .append(QByteArray::number(counts.same))
        .append("}\n");
}

int List(const QString& folder, const QStringList& args) {
    if (!args.isEmpty()) {
        return GlossaryUsage("list takes nothing more");
    }
    Glossary glossary;
    if (!Load(folder, &glossary)) {
        return kExitFailed;
    }
    QByteArray out("{\"terms\": [");
    for (qsizetype i = 0; i < glossary.Terms().size(); ++i) {
        out.append(i == 0 ? "" : ", ");
        AppendTerm(out, glossary.Terms()[i]);
    }
    Print(out.append("]}\n"));
    return kExitOk;
}

// The term `add` was given; false with the reason for bad usage.
bool ParseAdd(QStringList args, GlossaryTerm* term, const char** reason) {
    // Options and words may be mixed until a lone "--", after which every argument is a word, even
    // one that starts with dashes. For "--status forbidden -- --x y" the source is "--x" and the
    // only target "y". A repeated option keeps its last value.
    QStringList words;
    bool options = true;
    while (!args.isEmpty()) {
        const QString arg = args.takeFirst();
        if (options && arg == QLatin1String("--")) {
            options = false;
        } else if (options &&
                   (arg == QLatin1String("--note") || arg == QLatin1String("--status"))) {
            if (args.isEmpty()) {
                *reason = "--note and --status take a value";
                return false;
            }
            // The value is taken whatever it looks like, so a note may begin with "--".
            const QString value = args.takeFirst();
            if (arg == QLatin1String("--note")) {
                term->note = value;
                continue;
            }
            const std::optional<TermStatus> status = TermStatusFromName(value);
            if (!status) {
                *reason = "the status is preferred, forbidden or keep";
                return false;
            }
            term->status = *status;
        } else if (options && arg.startsWith(QLatin1String("--"))) {
            *reason = "unknown option of add";
            return false;
        } else {
            words.append(arg);
        }
    }
    if (words.isEmpty() || words[0].trimmed().isEmpty()) {
        *reason = "add takes a SOURCE";
        return false;
    }
    term->source = words.takeFirst();
    // An empty argument is no target: a source followed only by "" ends with an empty list and is
    // refused below, unless the status is keep, which needs no target.
    words.removeAll(QString());
    term->targets = words;
    if (term->targets.isEmpty() && term->status != TermStatus::Keep) {
        *reason = "a preferred or forbidden term takes a TARGET";
        return false;
    }
    return true;
}

int Add(const QString& folder, const QStringList& args) {
    GlossaryTerm term;
    // ParseAdd points this at a string literal, so it stays valid after the call.
    const char* reason = "";
    if (!ParseAdd(args, &term, &reason)) {
        return GlossaryUsage(reason);
    }
    Glossary glossary;
    if (!Load(folder, &glossary)) {
        return kExitFailed;
    }
    // The term goes in through Import, as a glossary of one term, to get the same new, changed and
    // same counts as an imported file.
    Glossary one;
    one.Put(term);
    const GlossaryImport counts = glossary.Import(one);
    // With a single term, same is 0 exactly when it was new or changed; an unchanged term leaves
    // the file unwritten.
    if (counts.same == 0 && Save(folder, glossary) != kExitOk) {
        return kExitFailed;
    }
    Print(CountsJson(counts));
    return kExitOk;
}

int Remove(const QString& folder, const QStringList& args) {
    if (args.size() != 1 || args[0].isEmpty()) {
        return GlossaryUsage("remove takes one SOURCE");
    }
    Glossary glossary;
    if (!Load(folder, &glossary)) {
        return kExitFailed;
    }
    // A count of 0 is no failure: it is printed, and the file is not written.
    const int removed = glossary.Remove(args[0]);
    if (removed > 0 && Save(folder, glossary) != kExitOk) {
        return kExitFailed;
    }
    Print(QByteArray("{\"removed\": ").append(QByteArray::number(removed)).append("}\n"));
    return kExitOk;
}

// Terms of the file join the glossary; the glossary is written only when
// one was new or changed.
int Import(const QString& folder, const QString& path) {
    Glossary glossary;
    if (!Load(folder, &glossary)) {
        return kExitFailed;
    }
    // The file is read into a glossary of its own first, so one that does not read leaves the
    // folder's glossary untouched.
    Glossary other;
    const GlossaryRead read = ReadGlossaryFile(path, &other);
    if (!read.ok) {
        Say(Refusal(path, read));
        return kExitFailed;
    }
    const GlossaryImport counts = glossary.Import(other);
    if (counts.added + counts.changed > 0 && Save(folder, glossary) != kExitOk) {
        return kExitFailed;
    }
    Print(CountsJson(counts));
    return kExitOk;
}

int Export(const QString& folder, const QString& path) {
    Glossary glossary;
    if (!Load(folder, &glossary)) {
        return kExitFailed;
    }
    QString error;
    // Unlike the error of SaveGlossary, this one is given its path here.
    if (!WriteGlossaryFile(path, glossary, &error)) {
        Say(QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), error));
        return kExitFailed;
    }
    Print(QByteArray("{\"exported\": ")
              .append(QByteArray::number(glossary.Terms().size()))
              .append("}\n"));
    return kExitOk;
}

int ImportOrExport(const QString& action, const QString& folder, const QStringList& args) {
    if (args.size() != 1) {
        return GlossaryUsage("import and export take one FILE");
    }
    // Checked before the folder is loaded, so a wrong name is a usage error whatever state the
    // glossary is in.
    if (!IsGlossaryFileName(args[0])) {
        return GlossaryUsage("the FILE of import and export ends in .tbx or .csv");
    }
    return action == QLatin1String("import") ? Import(folder, args[0]) : Export(folder, args[0]);
}

}  // namespace

int GlossaryCommand(const QString&, QStringList args) {
    // The folder comes before the action, so "glossary list" alone lacks an argument and is
    // refused.
    if (args.size() < 2) {
        return GlossaryUsage("glossary takes DIR and an action");
    }
    const QString folder = args.takeFirst();
    const QString action = args.takeFirst();
    if (action == QLatin1String("list")) {
        return List(folder, args);
    }
    if (action == QLatin1String("add")) {
        return Add(folder, args);
    }
    if (action == QLatin1String("remove")) {
        return Remove(folder, args);
    }
    if (action == QLatin1String("import") || action == QLatin1String("export")) {
        return ImportOrExport(action, folder, args);
    }
    return GlossaryUsage("the action is list, add, remove, import or export");
}
