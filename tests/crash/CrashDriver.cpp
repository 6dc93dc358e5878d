// lwcrashdriver: the editor's own writes as its dialogs make them, for the
// crash sweep. Each command prepares its session, arms the crash shim (when it
// is loaded) and then runs the measured part:
//   load-cff WORK ARCHIVE PACKERDIR  the main dialog's Load cff
//   save WORK FILE      edits, a mark and the journal, then the selection's Save
//   cancel WORK FILE    the same edits, then the selection's Cancel
//   journal WORK FILE   a journal of one edit, then the journal of a second
//   offer WORK FILE     prints what the next opening offers back:
//                       "journal|canceled first|second|other" or "none"
//   accept WORK FILE    takes that offer as the dialogs do and saves it
// Exit 0 when the measured part succeeded.
#include "AutosaveJournal.h"
#include "BulkHistory.h"
#include "EditorState.h"
#include "HistoryActions.h"
#include "LoadCffFiles.h"
#include "PackerBridge.h"
#include "Reporter.h"
#include "TextSelection.h"
#include "WorkFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <dlfcn.h>

#include <algorithm>
#include <cstdio>
#include <optional>

namespace {

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;
// The entries the sessions edit (1-based), and the entry they mark.
constexpr int kFirstEdited = 1;
constexpr int kSecondEdited = 2;
constexpr int kMarked = 3;

// Answers every question Yes, as a user taking the offers does.
class YesReporter : public Reporter {
  public:
    bool Report(const Message&) override { return true; }
};

void Arm() {
    using ArmFunction = void (*)();
    auto arm = reinterpret_cast<ArmFunction>(dlsym(RTLD_DEFAULT, "lw_crash_arm"));
    if (arm != nullptr) {
        arm();
    }
}

// The texts of the first session: two entries end in a mark of their own.
TextTable FirstEdit(TextTable table) {
    for (int number : {kFirstEdited, kSecondEdited}) {
        if (number <= table.Count()) {
            table.At(number - 1).Text += QStringLiteral("*");
        }
    }
    return table;
}

// The second journal's texts: the first edit and one more.
TextTable SecondEdit(TextTable table) {
    table = FirstEdit(table);
    if (kSecondEdited <= table.Count()) {
        table.At(kSecondEdited - 1).Text += QStringLiteral("+");
    }
    return table;
}

bool SameTexts(const TextTable& a, const TextTable& b) {
    if (a.Count() != b.Count()) {
        return false;
    }
    for (int i = 0; i < a.Count(); ++i) {
        if (a.At(i).Text != b.At(i).Text) {
            return false;
        }
    }
    return true;
}

// Edits the open selection to `wanted` entry by entry, as the edit dialog does.
bool EditTo(TextSelection& selection, const TextTable& wanted) {
    const TextTable current = selection.CurrentTable();
    for (int i = 0; i < current.Count(); ++i) {
        if (current.At(i).Text != wanted.At(i).Text &&
            selection.ApplyEdit(i + 1, QString(), wanted.At(i).Text, false).positions.isEmpty()) {
            return false;
        }
    }
    return true;
}

bool Open(TextSelection& selection, const QString& work, const QString& file) {
    return QDir::setCurrent(work) && selection.OpenSelection(file, nullptr) == OpenResult::Opened;
}

// An edit session as the selection dialog holds it: texts edited, an entry
// marked (written at once), and the journal of the edits written.
bool PrepareSession(TextSelection& selection, AutosaveJournal& journal) {
    const TextTable edited = FirstEdit(selection.CurrentTable());
    if (!EditTo(selection, edited)) {
        return false;
    }
    selection.ToggleReview(kMarked);
    if (selection.States().Find(kMarked - 1) == nullptr) {
        return false;
    }
    journal.Write(selection.CurrentTable());
    journal.WaitForWrites();
    return journal.LastWriteOk();
}

int Save(const QString& work, const QString& file) {
    TextSelection selection;
    if (!Open(selection, work, file)) {
        return kExitUsage;
    }
    AutosaveJournal journal(file);
    if (!PrepareSession(selection, journal)) {
        return kExitUsage;
    }
    Arm();
    const SaveOutcome outcome = selection.SaveSelection();
    // The dialog's SettleJournal: the journal goes once the work is safe.
    if (outcome.dump != DumpResult::WriteFailed) {
        journal.Remove();
    }
    return outcome.result == SaveResult::Saved ? kExitOk : kExitFailed;
}

int Cancel(const QString& work, const QString& file) {
    TextSelection selection;
    if (!Open(selection, work, file)) {
        return kExitUsage;
    }
    AutosaveJournal journal(file);
    if (!PrepareSession(selection, journal)) {
        return kExitUsage;
    }
    Arm();
    const DumpResult dump = selection.DumpCanceled();
    if (dump != DumpResult::WriteFailed) {
        journal.Remove();
    }
    return dump == DumpResult::Written ? kExitOk : kExitFailed;
}

int Journal(const QString& work, const QString& file) {
    TextSelection selection;
    if (!Open(selection, work, file)) {
        return kExitUsage;
    }
    const TextTable second = SecondEdit(selection.CurrentTable());
    AutosaveJournal journal(file);
    if (!PrepareSession(selection, journal)) {
        return kExitUsage;
    }
    if (!EditTo(selection, second)) {
        return kExitUsage;
    }
    Arm();
    journal.Write(selection.CurrentTable());
    journal.WaitForWrites();
    return journal.LastWriteOk() ? kExitOk : kExitFailed;
}

// What the next opening offers, as the selection dialog looks: the journal
// first, then the canceled file.
struct Offer {
    QString source;  // "journal", "canceled" or "none"
    TextTable table;
};

Offer FindOffer(TextSelection& selection, const QString& file) {
    const std::optional<JournalFound> found = FindNewerJournal(file, selection.CurrentTable());
    if (found) {
        return {QStringLiteral("journal"), found->table};
    }
    if (selection.HasNewerCanceled()) {
        TextSelection copy;
        copy.OpenSelection(file, nullptr);
        copy.HasNewerCanceled();
        copy.RestoreCanceled();
        return {QStringLiteral("canceled"), copy.CurrentTable()};
    }
    return {QStringLiteral("none"), TextTable()};
}

int ShowOffer(const QString& work, const QString& file) {
    TextSelection selection;
    if (!Open(selection, work, file)) {
        return kExitUsage;
    }
    const Offer offer = FindOffer(selection, file);
    if (offer.source == QStringLiteral("none")) {
        std::puts("none");
        return kExitOk;
    }
    // The edits are made on the texts as they were before the session.
    const TextTable base = selection.CurrentTable();
    const char* which = SameTexts(offer.table, FirstEdit(base))    ? "first"
                        : SameTexts(offer.table, SecondEdit(base)) ? "second"
                                                                   : "other";
    std::printf("%s %s\n", qPrintable(offer.source), which);
    return kExitOk;
}

int Accept(const QString& work, const QString& file) {
    TextSelection selection;
    if (!Open(selection, work, file)) {
        return kExitUsage;
    }
    const Offer offer = FindOffer(selection, file);
    if (offer.source == QStringLiteral("none")) {
        return kExitOk;
    }
    selection.RestoreTexts(offer.table);
    return selection.SaveSelection().result == SaveResult::Saved ? kExitOk : kExitFailed;
}

// The main dialog's Load cff: the data files the archive may replace or make
// are recorded, the packer unpacks the archive into the work folder, and the
// record is kept when a file changed.
int LoadCff(const QString& work, const QString& archive, const QString& packerFolder) {
    StartDirectory() = QFileInfo(packerFolder).absoluteFilePath();
    const QString folder = QFileInfo(work).absoluteFilePath();
    const QString archivePath = QFileInfo(archive).absoluteFilePath();
    YesReporter reporter;
    Arm();
    const QStringList before = ListDataFiles(folder);
    BulkRecord record(&reporter, folder, bulkop::kLoadCff);
    if (!record.Take(FilesALoadMayWrite(folder, archivePath))) {
        return kExitFailed;
    }
    const bool ok = UnpackCff(archivePath, folder);
    const QStringList after = ListDataFiles(folder);
    const bool made = std::any_of(after.begin(), after.end(), [&before](const QString& name) {
        return !before.contains(name);
    });
    ok ? record.Close(made) : record.Finish(made);
    return ok ? kExitOk : kExitFailed;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments().mid(1);
    if (args.size() == 4 && args[0] == QStringLiteral("load-cff")) {
        return LoadCff(args[1], args[2], args[3]);
    }
    if (args.size() != 3) {
        std::fputs("usage: lwcrashdriver COMMAND WORK FILE|ARCHIVE [PACKERDIR]\n", stderr);
        return kExitUsage;
    }
    using Command = int (*)(const QString&, const QString&);
    const std::pair<const char*, Command> commands[] = {
        {"save", Save},       {"cancel", Cancel}, {"journal", Journal},
        {"offer", ShowOffer}, {"accept", Accept},
    };
    for (const auto& [name, run] : commands) {
        if (args[0] == QLatin1String(name)) {
            return run(args[1], args[2]);
        }
    }
    std::fprintf(stderr, "lwcrashdriver: unknown command %s\n", qPrintable(args[0]));
    return kExitUsage;
}
