/*
 * Holds commands that git can call on data files and those that deal with the conflicts left over.
 * TextconvCommand prints a data file as numbered lines for a diff. MergeFileCommand and
 * MergeStateCommand do a three-way merge and write the result over OURS, where git takes it from a
 * merge driver. MergeFileCommand keeps conflicts in a file found from PATH; ConflictsCommand lists
 * them and ResolveCommand settles one at a time. The merges return kExitMergeRefused when they
 * give up, and kExitFailed stands for conflicts.
 */
#include "MergeCommands.h"

#include "Commands.h"
#include "ConflictResolve.h"
#include "DataFile.h"
#include "Json.h"
#include "SafeFile.h"
#include "StateFile.h"
#include "StateMerge.h"
#include "TableMerge.h"

#include <QFile>
#include <QFileInfo>

#include <cstdio>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace {

constexpr char kMergeUsage[] =
    "usage: lwtext textconv FILE\n"
    "       lwtext merge-file BASE OURS THEIRS PATH\n"
    "       lwtext merge-state BASE OURS THEIRS\n"
    "       lwtext conflicts DIR\n"
    "       lwtext resolve DIR FILE NO ours|theirs|--text TEXT\n";

int MergeUsage(const char* reason) {
    std::fprintf(stderr, "lwtext: %s\n%s", reason, kMergeUsage);
    return kExitUsage;
}

void Say(const QString& text) {
    std::fprintf(stderr, "lwtext: %s\n", text.toUtf8().constData());
}

void Print(const QByteArray& bytes) {
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
}

// Whether `path` read as a data file. A file of no bytes is a table without
// entries: git hands one over for a side where the file does not exist.
bool ReadDataFile(const QString& path, TextTable& table) {
    // MergeFileCommand refuses an empty side before it calls this, so the empty table only reaches
    // TextconvCommand, which prints no lines for it.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return false;
    }
    if (file.size() == 0) {
        table = TextTable();
        return true;
    }
    return ReadTextTable(nullptr, file, table) == 1;
}

// The text as one line: a backslash before each escape, so none is ambiguous.
void AppendEscaped(QByteArray& out, const QString& text) {
    // The escapes keep one entry on one line. A line feed becomes backslash and n, while a
    // backslash followed by n in the text becomes two backslashes and n, so the two stay apart.
    QString escaped;
    escaped.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\\') {
            escaped += QStringLiteral("\\\\");
        } else if (c == u'\n') {
            escaped += QStringLiteral("\\n");
        } else if (c == u'\r') {
            escaped += QStringLiteral("\\r");
        } else if (c == u'\t') {
            escaped += QStringLiteral("\\t");
        } else if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            // A full pair is copied whole and the index moved past its second half; otherwise that
            // half would be taken for a lone one on the next turn.
            escaped += c;
            escaped += text[++i];
        } else if (c.isSurrogate()) {
            // UTF-8 cannot hold a lone half of a pair; the unit is named instead.
            escaped += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        } else {
            escaped += c;
        }
    }
    out.append(escaped.toUtf8());
}

// Has to run before the output is printed; on systems other than Windows it does nothing.
void SetStdoutBinary() {
#ifdef _WIN32
    // LF line ends on every system: git compares the lines as bytes.
    _setmode(_fileno(stdout), _O_BINARY);
#endif
}

QString CarryOverMessage(const QString& path) {
    return QStringLiteral(
               "%1: 両側の原文が違います（ゲームの更新）。統合せず、何も書き換えていません。"
               "更新は「前バージョンから引き継ぐ...」または lwtext carry-over "
               "で引き継いでください。")
        .arg(path);
}

// The unresolved conflicts of `conflictPath` joined with `later` into
// `joined`; false when the file there does not read.
bool JoinWithUnresolved(const QString& conflictPath, const QList<EntryConflict>& later,
                        QList<EntryConflict>& joined) {
    // Earlier conflicts are read back because the caller writes the joined list as the whole
    // conflict file; without them here they would be dropped.
    QList<EntryConflict> unresolved;
    if (ReadConflictFile(conflictPath, unresolved) == ConflictFileRead::Unreadable) {
        return false;
    }
    joined = JoinConflicts(unresolved, later);
    return true;
}

// Resolved falls out of the switch to the empty text; ResolveCommand asks only for failures. With
// no default case, a compiler can warn here when a result is added.
QString ResolveFailure(ResolveResult result) {
    switch (result) {
        case ResolveResult::Resolved:
            break;
        case ResolveResult::NoSuchFile:
            return QStringLiteral("no such data file in the folder");
        case ResolveResult::NoSuchConflict:
            return QStringLiteral("no unresolved conflict there");
        case ResolveResult::ConflictFileUnreadable:
            return QStringLiteral("the conflict file is not readable, left as it is");
        case ResolveResult::DataFileUnreadable:
            return QStringLiteral("the data file is not readable");
        case ResolveResult::OtherShape:
            return QStringLiteral(
                "the data file has fewer entries than the conflict file was made "
                "for; nothing written");
        case ResolveResult::Unstorable:
            return QStringLiteral("the data file cannot store the text; nothing written");
        case ResolveResult::WriteFailed:
            return QStringLiteral("could not be written");
    }
    return QString();
}

}  // namespace

int TextconvCommand(const QString&, QStringList args) {
    if (args.size() != 1) {
        return MergeUsage("textconv takes FILE");
    }
    TextTable table;
    if (!ReadDataFile(args[0], table)) {
        Say(QStringLiteral("%1: not a readable data file").arg(args[0]));
        return kExitFailed;
    }
    QByteArray out;
    for (int i = 0; i < table.Count(); ++i) {
        // Lines are numbered from 1, the same way conflicts prints its numbers and resolve takes
        // NO.
        out.append(QByteArray::number(i + 1)).append('\t');
        AppendEscaped(out, table.At(i).Text);
        out.append('\n');
    }
    SetStdoutBinary();
    Print(out);
    return kExitOk;
}

int MergeFileCommand(const QString&, QStringList args) {
    if (args.size() != 4) {
        return MergeUsage("merge-file takes BASE OURS THEIRS PATH");
    }
    // PATH only names the file in messages and leads to the conflict file; the merged table goes
    // to OURS, args[1].
    const QString& path = args[3];
    TextTable sides[3];
    for (int side = 0; side < 3; ++side) {
        // A size of 0 is also what QFileInfo gives for a missing file, so both stop here instead
        // of being merged as a table without entries.
        if (QFileInfo(args[side]).size() == 0) {
            Say(QStringLiteral("%1: %2 is empty (the file was not there on that side); nothing "
                               "merged")
                    .arg(path, args[side]));
            return kExitMergeRefused;
        }
        if (!ReadDataFile(args[side], sides[side])) {
            Say(QStringLiteral("%1: %2 is not a readable data file; nothing merged")
                    .arg(path, args[side]));
            return kExitMergeRefused;
        }
    }
    const TableMerge merge = MergeTables(sides[0], sides[1], sides[2]);
    if (!merge.ok) {
        Say(CarryOverMessage(path));
        return kExitMergeRefused;
    }
    // Checked before the first write, so texts that cannot be stored leave both OURS and the
    // conflict file untouched.
    if (!TableReadsBack(merge.merged)) {
        Say(QStringLiteral("%1: the merged texts cannot be stored; nothing merged").arg(path));
        return kExitMergeRefused;
    }
    // The conflicts go first: should the table not be written, OURS still
    // holds our texts, which the conflict file says it holds.
    const QString conflictPath = ConflictFilePathOf(path);
    QList<EntryConflict> joined;
    // A merge without new conflicts leaves an existing conflict file alone.
    if (!merge.conflicts.isEmpty()) {
        if (!JoinWithUnresolved(conflictPath, merge.conflicts, joined)) {
            Say(QStringLiteral("%1: not readable, left as it is; nothing merged")
                    .arg(conflictPath));
            return kExitMergeRefused;
        }
        if (!WriteConflictFile(conflictPath, joined)) {
            Say(QStringLiteral("%1: could not be written; nothing merged").arg(conflictPath));
            return kExitMergeRefused;
        }
    }
    if (!SaveTextTableFile(args[1], merge.merged)) {
        Say(QStringLiteral("%1: could not be written").arg(args[1]));
        return kExitMergeRefused;
    }
    // OURS already holds the merged table here; the failing status tells the caller, as git
    // expects of a merge driver, that conflicts are left.
    if (!merge.conflicts.isEmpty()) {
        Say(QStringLiteral(
                "%1: entries in conflict: %2, kept in %3; list them with lwtext conflicts and "
                "resolve them with lwtext resolve")
                .arg(path)
                .arg(merge.conflicts.size())
                .arg(conflictPath));
        return kExitFailed;
    }
    return kExitOk;
}

int MergeStateCommand(const QString&, QStringList args) {
    if (args.size() != 3) {
        return MergeUsage("merge-state takes BASE OURS THEIRS");
    }
    // A side that is absent or empty is not parsed and goes into the merge as constructed here.
    // Unlike in MergeFileCommand, it is no reason to refuse.
    EntryStates sides[3];
    for (int side = 0; side < 3; ++side) {
        QByteArray bytes;
        const StateFileRead read = ReadStateFileBytes(args[side], bytes);
        // git hands over an empty file for a side where the file does not exist.
        const bool none =
            read == StateFileRead::Absent || (read == StateFileRead::Read && bytes.isEmpty());
        if (!none && (read != StateFileRead::Read ||
                      ParseStateFile(bytes, sides[side]) != StateFileRead::Read)) {
            Say(QStringLiteral("%1: not a readable state file; nothing merged").arg(args[side]));
            return kExitMergeRefused;
        }
    }
    const EntryStates merged = MergeStates(sides[0], sides[1], sides[2]);
    if (!SaveFileSafely(args[1], SerializeStateFile(merged))) {
        Say(QStringLiteral("%1: could not be written").arg(args[1]));
        return kExitMergeRefused;
    }
    return kExitOk;
}

int ConflictsCommand(const QString&, QStringList args) {
    if (args.size() != 1) {
        return MergeUsage("conflicts takes DIR");
    }
    if (!QFileInfo(args[0]).isDir()) {
        Say(QStringLiteral("no such folder: %1").arg(args[0]));
        return kExitFailed;
    }
    const FolderConflicts listed = ListFolderConflicts(args[0]);
    QByteArray out("{\"conflicts\": [");
    bool first = true;
    for (const FolderConflict& item : listed.conflicts) {
        out.append(first ? "{\"file\": " : ", {\"file\": ");
        AppendJsonString(out, item.file);
        // The position counts from 0, the printed number from 1: position 6 is shown as 7, the
        // number to give to resolve.
        out.append(", \"no\": ").append(QByteArray::number(item.conflict.position + 1));
        out.append(", \"base\": ");
        AppendJsonString(out, item.conflict.base);
        out.append(", \"ours\": ");
        AppendJsonString(out, item.conflict.ours);
        out.append(", \"theirs\": ");
        AppendJsonString(out, item.conflict.theirs);
        out.append('}');
        first = false;
    }
    out.append("]}\n");
    Print(out);
    // The readable conflicts are printed even so; the status turns to kExitFailed to show that the
    // list is not complete.
    for (const QString& name : listed.unreadable) {
        Say(QStringLiteral("%1%2: not readable, its conflicts left out")
                .arg(name, QLatin1String(kConflictFileSuffix)));
    }
    return listed.unreadable.isEmpty() ? kExitOk : kExitFailed;
}

int ResolveCommand(const QString&, QStringList args) {
    // Four arguments fit ours and theirs, five only --text TEXT. The pairing is checked below, so
    // "ours" with a fifth argument is refused.
    if (args.size() != 4 && args.size() != 5) {
        return MergeUsage("resolve takes DIR FILE NO and ours, theirs or --text TEXT");
    }
    bool numbered = false;
    // toInt clears numbered for anything that is not a whole number or does not fit an int. Only
    // the lower bound is checked here; a number past the last entry is left to ResolveConflict.
    const int number = args[2].toInt(&numbered);
    if (!numbered || number < 1) {
        return MergeUsage("NO is an entry number from 1");
    }
    ConflictChoice choice = ConflictChoice::Text;
    QString text;
    if (args.size() == 5 && args[3] == QStringLiteral("--text")) {
        // The text is passed on as it stands, an empty one too; the escapes that textconv prints
        // are not undone here.
        text = args[4];
    } else if (args.size() == 4 && args[3] == QStringLiteral("ours")) {
        choice = ConflictChoice::Ours;
    } else if (args.size() == 4 && args[3] == QStringLiteral("theirs")) {
        choice = ConflictChoice::Theirs;
    } else {
        return MergeUsage("resolve takes ours, theirs or --text TEXT");
    }
    if (!QFileInfo(args[0]).isDir()) {
        Say(QStringLiteral("no such folder: %1").arg(args[0]));
        return kExitFailed;
    }
    const ConflictResolution resolution =
        ResolveConflict(args[0], args[1], number - 1, choice, text);
    if (resolution.result != ResolveResult::Resolved) {
        Say(QStringLiteral("%1 %2: %3")
                .arg(args[1])
                .arg(number)
                .arg(ResolveFailure(resolution.result)));
        return kExitFailed;
    }
    QByteArray out("{\"resolved\": {\"file\": ");
    AppendJsonString(out, args[1]);
    out.append(", \"no\": ").append(QByteArray::number(number));
    // Repeats the number ResolveConflict gave back in left, so a script can see from the output
    // whether to go on.
    out.append("}, \"left\": ").append(QByteArray::number(resolution.left)).append("}\n");
    Print(out);
    return kExitOk;
}
