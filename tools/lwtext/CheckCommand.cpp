#include "Commands.h"
#include "Consistency.h"
#include "Json.h"
#include "OverflowCheck.h"
#include "TextChecks.h"
#include "WorkFolder.h"

#include <QFileInfo>
#include <QMap>

#include <cstdio>

namespace {
void Note(const QString& text) {
    std::fprintf(stderr, "lwtext: %s\n", text.toUtf8().constData());
}

// The problems of one entry, with how far it is over its box.
struct Found {
    CheckKinds kinds = 0;
    QString overflow;
};

void AppendProblem(QByteArray& out, const QString& file, int position, const Found& problem) {
    out.append("{\"file\": ");
    AppendJsonString(out, file);
    out.append(", \"no\": ").append(QByteArray::number(position + 1));
    out.append(", \"kinds\": [");
    const QStringList names = CheckKindNames(problem.kinds);
    for (qsizetype i = 0; i < names.size(); ++i) {
        out.append(i == 0 ? "" : ", ");
        AppendJsonString(out, names[i]);
    }
    out.append("]");
    if (!problem.overflow.isEmpty()) {
        out.append(", \"overflow\": ");
        AppendJsonString(out, problem.overflow);
    }
    out.append("}");
}

// The problems of one table's entries by position: the checks against the
// originals, translations that disagree with others of the edition, and
// texts that run out of their boxes.
QMap<int, Found> TableProblems(const TablePair& pair, const ConsistencyIndex& consistency,
                               const EntryBoxes& boxes, QStringList& unmeasured) {
    QMap<int, Found> found;
    for (const EntryProblem& problem : CheckTables(pair.original, pair.current)) {
        found[problem.position].kinds |= problem.kinds;
    }
    for (int i = 0; i < pair.current.Count(); ++i) {
        if (pair.Status(i) == EntryStatus::Translated &&
            consistency.OtherPlace(pair.original.At(i).Text, pair.current.At(i).Text)) {
            found[i].kinds |= KindBit(CheckKind::Inconsistent);
        }
    }
    for (const EntryOverflow& over :
         CheckOverflow(boxes, pair.name, pair.original, pair.current, &unmeasured)) {
        found[over.position].kinds |= KindBit(CheckKind::Overflow);
        found[over.position].overflow = over.detail;
    }
    return found;
}
}  // namespace

int CheckCommand(const QString& folder) {
    if (!QFileInfo(folder).isDir()) {
        Note(QStringLiteral("no such folder: %1").arg(folder));
        return kExitNoFolder;
    }
    // One set of boxes for the run: each font is read once.
    const EntryBoxes boxes = EntryBoxes::Load(folder);
    if (boxes.Read().status == BoxProfileRead::Status::Unreadable) {
        Note(BoxesUnreadableText(folder, boxes.Read()));
        return kExitNoFolder;
    }
    QByteArray out("{\"problems\": [");
    int found = 0;
    QStringList unmeasured;  // fonts and tables that do not read, said once each
    const ConsistencyIndex consistency = IndexFolder(folder);
    for (const QString& name : ListDataFiles(folder)) {
        const TablePair pair = LoadTablePair(folder, name);
        if (!pair.readable) {
            Note(QStringLiteral("%1: not readable as a data file, skipped").arg(name));
            continue;
        }
        if (!pair.hasOriginal) {
            Note(QStringLiteral("%1: no usable original file, skipped").arg(name));
            continue;
        }
        const QMap<int, Found> problems = TableProblems(pair, consistency, boxes, unmeasured);
        for (auto it = problems.cbegin(); it != problems.cend(); ++it) {
            out.append(found++ == 0 ? "" : ", ");
            AppendProblem(out, name, it.key(), it.value());
        }
    }
    unmeasured.removeDuplicates();
    for (const QString& why : unmeasured) {
        Note(QStringLiteral("%1; its box's texts were not measured").arg(why));
    }
    out.append("]}\n");
    std::fwrite(out.constData(), 1, static_cast<size_t>(out.size()), stdout);
    return found == 0 ? kExitOk : kExitFailed;
}
