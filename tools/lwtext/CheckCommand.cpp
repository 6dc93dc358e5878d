#include "Commands.h"
#include "Consistency.h"
#include "GlossaryCheck.h"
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

// What checks the texts besides their originals, read once for the run.
struct FolderChecks {
    ConsistencyIndex consistency;
    EntryBoxes boxes;
    FolderGlossary glossary;
};

// The problems of one table's entries by position: the checks against the
// originals and the glossary, translations that disagree with others of the
// edition, and texts that run out of their boxes.
QMap<int, Found> TableProblems(const TablePair& pair, const FolderChecks& checks,
                               QStringList& unmeasured) {
    QMap<int, Found> found;
    QList<EntryProblem> problems = CheckTables(pair.original, pair.current);
    if (checks.glossary.matcher != nullptr) {
        problems += CheckGlossaryTables(*checks.glossary.matcher, pair.original, pair.current);
    }
    for (const EntryProblem& problem : problems) {
        found[problem.position].kinds |= problem.kinds;
    }
    for (int i = 0; i < pair.current.Count(); ++i) {
        if (pair.Status(i) == EntryStatus::Translated &&
            checks.consistency.OtherPlace(pair.original.At(i).Text, pair.current.At(i).Text)) {
            found[i].kinds |= KindBit(CheckKind::Inconsistent);
        }
    }
    for (const EntryOverflow& over :
         CheckOverflow(checks.boxes, pair.name, pair.original, pair.current, &unmeasured)) {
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
    FolderChecks checks{ConsistencyIndex(), EntryBoxes::Load(folder), FolderGlossary()};
    if (checks.boxes.Read().status == BoxProfileRead::Status::Unreadable) {
        Note(BoxesUnreadableText(folder, checks.boxes.Read()));
        return kExitNoFolder;
    }
    // A glossary that does not read leaves its kinds unchecked: the other
    // checks are still told, and the exit status says the run was not whole.
    checks.glossary = LoadFolderGlossary(folder);
    if (!checks.glossary.unreadable.isEmpty()) {
        Note(checks.glossary.unreadable +
             QStringLiteral("; the glossary's terms were not checked"));
    }
    QByteArray out("{\"problems\": [");
    int found = 0;
    QStringList unmeasured;  // fonts and tables that do not read, said once each
    checks.consistency = IndexFolder(folder);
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
        const QMap<int, Found> problems = TableProblems(pair, checks, unmeasured);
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
    if (!checks.glossary.unreadable.isEmpty()) {
        return kExitNoFolder;
    }
    return found == 0 ? kExitOk : kExitFailed;
}
