/*
 * Serves the translation memory on the command line. TmxExportCommand gathers the translated pairs
 * of the given folders into one TMX file; SuggestCommand builds a memory from folders and TMX
 * files and prints what it finds for one entry as JSON. Both run their arguments through
 * TakeOptions, which leaves only the positional ones, check that the folders exist, and then take
 * languages from the settings file, which the export's options can override.
 */
#include "MemoryCommands.h"

#include "Commands.h"
#include "Json.h"
#include "MemorySources.h"
#include "SafeFile.h"
#include "Settings.h"
#include "WorkFolder.h"

#include <QFileInfo>

#include <cstdio>

namespace {

void Note(const QString& text) {
    std::fprintf(stderr, "lwtext: %s\n", text.toUtf8().constData());
}

int UsageError(const char* reason) {
    std::fprintf(stderr,
                 "lwtext: %s\nusage: lwtext tmx-export [--srclang L] [--tgtlang L] OUT.tmx DIR...\n"
                 "       lwtext suggest [--memory DIR]... [--tmx FILE]... DIR FILE NO\n",
                 reason);
    return kExitUsage;
}

// Takes every "--name VALUE" of `names` out of `args`, in order; false when
// one lacks its value or another option is left.
bool TakeOptions(QStringList& args, const QStringList& names, QList<QStringList>& values) {
    // values[i] collects what was given for names[i] and is empty if nothing was. "--memory A x
    // --memory B" gives A and B in values[0] and leaves x in args. On failure args stays as it
    // was.
    values = QList<QStringList>(names.size());
    QStringList rest;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const qsizetype which = names.indexOf(args[i]);
        if (which >= 0) {
            if (i + 1 >= args.size()) {
                return false;
            }
            // Stepping over the value here keeps it from being read as an option itself, even if
            // it starts with "--".
            values[which].append(args[++i]);
        } else if (args[i].startsWith(QStringLiteral("--"))) {
            return false;
        } else {
            rest.append(args[i]);
        }
    }
    args = rest;
    return true;
}

// The languages of the settings file in the current folder (the program
// folder, as for the editor).
EditorState SettingsHere() {
    EditorState state;
    LoadSettings(state, QString::fromLatin1(kSettingsFileName));
    return state;
}

void AppendSuggestion(QByteArray& out, const TranslationMemory& memory, const Suggestion& s) {
    out.append("{\"score\": ").append(QByteArray::number(s.score)).append(", \"text\": ");
    AppendJsonString(out, s.text);
    // The origin number is an index into the list of this same memory, so a suggestion must be
    // written with the memory that made it.
    const MemoryOrigin& origin = memory.Origins()[s.source.origin];
    // A TMX source has only its name; a folder source also tells the file and the entry number.
    if (origin.isTmx) {
        out.append(", \"source\": {\"tmx\": ");
        AppendJsonString(out, origin.name);
    } else {
        out.append(", \"source\": {\"folder\": ");
        AppendJsonString(out, origin.name);
        out.append(", \"file\": ");
        AppendJsonString(out, s.source.file);
        out.append(", \"no\": ").append(QByteArray::number(s.source.no));
    }
    out.append("}}");
}

}  // namespace

int TmxExportCommand(const QString&, QStringList args) {
    QList<QStringList> options;
    const QStringList names = {QStringLiteral("--srclang"), QStringLiteral("--tgtlang")};
    // Each language may be given at most once.
    if (!TakeOptions(args, names, options) || options[0].size() > 1 || options[1].size() > 1) {
        return UsageError("bad options");
    }
    if (args.size() < 2) {
        return UsageError("expected OUT.tmx and at least one folder");
    }
    const QString out = args.takeFirst();
    // All folders are checked before any text is read, so a wrong name leaves OUT.tmx untouched.
    for (const QString& folder : args) {
        if (!QFileInfo(folder).isDir()) {
            Note(QStringLiteral("no such folder: %1").arg(folder));
            return kExitFailed;
        }
    }
    const EditorState settings = SettingsHere();
    // The option if it was given, else the language of the settings.
    const QString source = options[0].value(0, settings.SourceLanguage);
    const QString target = options[1].value(0, settings.TargetLanguage);
    const QList<TmxUnit> units = TranslatedUnits(args);
    int skipped = 0;
    // WriteTmx fills in skipped while the arguments are evaluated, so it is read only after this
    // call. With 100 units and 3 skipped, 97 pairs are reported as written.
    if (!SaveFileSafely(out, WriteTmx(units, source, target, &skipped))) {
        Note(QStringLiteral("cannot write %1").arg(out));
        return kExitFailed;
    }
    if (skipped > 0) {
        Note(QStringLiteral("%1 pairs left out: they hold characters XML cannot carry")
                 .arg(skipped));
    }
    Note(QStringLiteral("%1 pairs written to %2").arg(units.size() - skipped).arg(out));
    return kExitOk;
}

int SuggestCommand(const QString&, QStringList args) {
    QList<QStringList> options;
    if (!TakeOptions(args, {QStringLiteral("--memory"), QStringLiteral("--tmx")}, options)) {
        return UsageError("bad options");
    }
    bool numberOk = false;
    const int number = args.size() == 3 ? args[2].toInt(&numberOk) : 0;
    if (args.size() != 3 || !numberOk) {
        return UsageError("expected DIR FILE NO");
    }
    const QString folder = args[0];
    for (const QString& path : QStringList{folder} + options[0]) {
        if (!QFileInfo(path).isDir()) {
            Note(QStringLiteral("no such folder: %1").arg(path));
            return kExitFailed;
        }
    }
    for (const QString& path : options[1]) {
        if (!QFileInfo(path).isFile()) {
            Note(QStringLiteral("no such file: %1").arg(path));
            return kExitFailed;
        }
    }
    const TablePair table = LoadTablePair(folder, args[1]);
    if (!table.readable || !table.hasOriginal) {
        Note(QStringLiteral("%1: no such data file with a usable original").arg(args[1]));
        return kExitFailed;
    }
    // NO counts from 1, the table from 0: NO 5 is At(4).
    if (number < 1 || number > table.original.Count()) {
        Note(QStringLiteral("%1 has no entry %2").arg(args[1]).arg(number));
        return kExitFailed;
    }
    const EditorState settings = SettingsHere();
    // The work folder goes in first, which makes it origin 0; the exclude source below counts on
    // that, so further folders are appended after it.
    MemoryInputs inputs{
        {{folder, folder}}, options[1], settings.SourceLanguage, settings.TargetLanguage};
    for (const QString& path : options[0]) {
        inputs.folders.append({path, path});
    }
    const MemoryBuild build = BuildMemory(inputs);
    // A source with a problem does not end the command; the memory is used without it.
    for (const QString& problem : build.problems) {
        Note(QStringLiteral("left out: %1").arg(problem));
    }
    SuggestionQuery query;
    query.original = table.original.At(number - 1).Text;
    query.exclude = MemorySource{0, args[1], number};
    QByteArray out("{\"original\": ");
    AppendJsonString(out, query.original);
    out.append(", \"suggestions\": [");
    const QList<Suggestion> found = build.memory->Suggest(query);
    for (qsizetype i = 0; i < found.size(); ++i) {
        out.append(i == 0 ? "" : ", ");
        AppendSuggestion(out, *build.memory, found[i]);
    }
    out.append("]}\n");
    std::fwrite(out.constData(), 1, static_cast<size_t>(out.size()), stdout);
    return kExitOk;
}
