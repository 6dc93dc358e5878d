/*
 * Sets marks and notes on single entries and lists the notes of a whole folder. Mark and note
 * check their arguments and pass a small function to ChangeRecord, which loads the table pair,
 * applies the function to its states and writes the state file. The data file itself is only read.
 * Listing notes writes no file: it walks the folder's data files and prints JSON to stdout, with
 * messages on stderr.
 */
#include "StateCommands.h"

#include "Commands.h"
#include "Json.h"
#include "WorkFolder.h"

#include <QDir>
#include <QFileInfo>

#include <cstdio>
#include <functional>

namespace {

constexpr char kStateUsage[] =
    "usage: lwtext mark DIR FILE NO translated|review|clear\n"
    "       lwtext note DIR FILE NO TEXT\n"
    "       lwtext notes DIR\n";

int StateUsage(const char* reason) {
    std::fprintf(stderr, "lwtext: %s\n%s", reason, kStateUsage);
    return kExitUsage;
}

void Say(const QString& text) {
    std::fprintf(stderr, "lwtext: %s\n", text.toUtf8().constData());
}

// The record change a command makes to entry `position` of a table pair.
using RecordChange = std::function<void(EntryStates&, int position, const QString& original)>;

// Finds entry `number` of `name` in `folder` and applies `change` to its
// record in the state file. `name` must be one of the listed data files, so
// no path given on the command line leads outside the folder.
int ChangeRecord(const QString& folder, const QString& name, int number,
                 const RecordChange& change) {
    if (!QFileInfo(folder).isDir()) {
        Say(QStringLiteral("no such folder: %1").arg(folder));
        return kExitFailed;
    }
    if (!ListDataFiles(folder).contains(name)) {
        Say(QStringLiteral("%1: no such data file in %2").arg(name, folder));
        return kExitFailed;
    }
    TablePair pair = LoadTablePair(folder, name);
    if (!pair.readable || !pair.hasOriginal) {
        Say(QStringLiteral("%1: needs a readable data file and its original").arg(name));
        return kExitFailed;
    }
    // Only the upper bound is tested, because callers have already refused numbers below 1 through
    // EntryNumber. With 10 entries, 10 passes and 11 is refused.
    if (number > pair.current.Count()) {
        Say(QStringLiteral("%1: no entry %2 (%3 entries)")
                .arg(name)
                .arg(number)
                .arg(pair.current.Count()));
        return kExitFailed;
    }
    const QString statePath = StateFilePathOf(QDir(folder).filePath(name));
    // Must come before the change is written: saving after a failed read would replace the records
    // that could not be loaded.
    if (pair.stateRead == StateFileRead::Unreadable) {
        Say(QStringLiteral("%1: state file not readable, left as it is").arg(statePath));
        return kExitFailed;
    }
    // Numbers count from 1 and positions from 0, so NO 5 changes position 4. The original's text
    // goes along with the change; NotesCommand later passes the original's text to IsStale to tell
    // whether a record is out of date.
    change(pair.states, number - 1, pair.original.At(number - 1).Text);
    if (!WriteStateFile(statePath, pair.states)) {
        Say(QStringLiteral("%1: could not be written").arg(statePath));
        return kExitFailed;
    }
    return kExitOk;
}

// The entry number argument: a whole number from 1, or 0 when it is not one.
int EntryNumber(const QString& text) {
    bool ok = false;
    const int number = text.toInt(&ok);
    // 0 is free to mean "not a number" because entries start at 1. "abc", "-3", "0" and a value
    // too large for an int all give 0.
    return ok && number >= 1 ? number : 0;
}

}  // namespace

int MarkCommand(const QString&, QStringList args) {
    // The size test stands first because it guards args[2]. The same holds in NoteCommand.
    if (args.size() != 4 || EntryNumber(args[2]) == 0) {
        return StateUsage("mark takes DIR FILE NO and a state");
    }
    const QString word = args[3];
    // "clear" has no assignment of its own: it passes the last test and leaves the mark at None.
    // Any other word ends in the usage text before a file is touched.
    EntryMark mark = EntryMark::None;
    if (word == QStringLiteral("translated")) {
        mark = EntryMark::Translated;
    } else if (word == QStringLiteral("review")) {
        mark = EntryMark::Review;
    } else if (word != QStringLiteral("clear")) {
        return StateUsage("the state is translated, review or clear");
    }
    return ChangeRecord(args[0], args[1], EntryNumber(args[2]),
                        [mark](EntryStates& states, int position, const QString& original) {
                            states.SetMark(position, mark, original);
                        });
}

int NoteCommand(const QString&, QStringList args) {
    if (args.size() != 4 || EntryNumber(args[2]) == 0) {
        return StateUsage("note takes DIR FILE NO TEXT");
    }
    const QString note = args[3];
    // Capturing `note` by reference is enough, since ChangeRecord calls the function before it
    // returns and does not keep it.
    return ChangeRecord(args[0], args[1], EntryNumber(args[2]),
                        [&note](EntryStates& states, int position, const QString& original) {
                            states.SetNote(position, note, original);
                        });
}

int NotesCommand(const QString&, QStringList args) {
    if (args.size() != 1) {
        return StateUsage("notes takes DIR");
    }
    const QString folder = args[0];
    if (!QFileInfo(folder).isDir()) {
        Say(QStringLiteral("no such folder: %1").arg(folder));
        return kExitFailed;
    }
    QByteArray out("{\"notes\": [");
    bool first = true;
    for (const QString& name : ListDataFiles(folder)) {
        const TablePair pair = LoadTablePair(folder, name);
        // One unreadable state file does not end the listing; the exit status stays kExitOk, so
        // only stderr tells that notes are absent.
        if (pair.stateRead == StateFileRead::Unreadable) {
            Say(QStringLiteral("%1: state file not readable, its notes left out").arg(name));
        }
        // Keys are positions from 0. A key at or past the original's count is stale without a text
        // lookup: with 10 originals, key 10 never reaches At(), because the earlier tests end the
        // expression.
        for (auto it = pair.states.Records().cbegin(); it != pair.states.Records().cend(); ++it) {
            if (it.value().note.isEmpty()) {
                continue;
            }
            // Without a usable original no note can be told current.
            const bool stale = !pair.hasOriginal || it.key() >= pair.original.Count() ||
                               pair.states.IsStale(it.key(), pair.original.At(it.key()).Text);
            out.append(first ? "" : ", ").append("{\"file\": ");
            AppendJsonString(out, name);
            out.append(", \"no\": ").append(QByteArray::number(it.key() + 1));
            out.append(", \"note\": ");
            AppendJsonString(out, it.value().note);
            out.append(", \"stale\": ").append(stale ? "true" : "false").append('}');
            // A flag rather than an index, because records without a note are skipped and the list
            // runs across several files.
            first = false;
        }
    }
    out.append("]}\n");
    std::fwrite(out.constData(), 1, static_cast<size_t>(out.size()), stdout);
    return kExitOk;
}
