#include "CarryOver.h"

#include "BulkHistory.h"
#include "DataFile.h"
#include "OriginalMatcher.h"
#include "StateFile.h"

#include <QDir>
#include <QHash>
#include <QSet>

#include <memory>
#include <span>
#include <vector>

namespace {

bool HasWork(const TablePair& table, int position) {
    return table.IsChanged(position) || table.states.Find(position) != nullptr;
}

// Texts never hold a zero unit, so it cannot occur inside either part.
QString PairKey(const QString& original, const QString& text) {
    return original + QChar(0) + text;
}

struct OldWork {
    int table;
    int position;
};

// The old version's entries with work, in file-name then entry order, looked
// up by file and number, by original text and by similar original.
class OldVersion {
  public:
    OldVersion(const QList<TablePair>& tables, bool fuzzy) : tables_(tables) {
        QStringList distinct;
        for (int t = 0; t < tables_.size(); ++t) {
            const TablePair& table = tables_[t];
            if (!table.hasOriginal) {
                continue;
            }
            byName_.insert(table.name, t);
            for (int i = 0; i < table.current.Count(); ++i) {
                if (!HasWork(table, i)) {
                    continue;
                }
                const QString& original = table.original.At(i).Text;
                auto& list = byOriginal_[original];
                if (list.empty()) {
                    distinct.append(original);
                    firstOfDistinct_.push_back(static_cast<int>(work_.size()));
                }
                list.push_back(static_cast<int>(work_.size()));
                work_.push_back({t, i});
            }
        }
        if (fuzzy) {
            matcher_ = std::make_unique<OriginalMatcher>(distinct);
        }
    }

    const std::vector<OldWork>& Work() const { return work_; }
    const TablePair& Table(const OldWork& w) const { return tables_[w.table]; }
    const QString& Original(int w) const {
        return Table(work_[w]).original.At(work_[w].position).Text;
    }
    const QString& Text(int w) const { return Table(work_[w]).current.At(work_[w].position).Text; }
    const StateRecord* Record(int w) const {
        return Table(work_[w]).states.Find(work_[w].position);
    }
    CarrySource Source(int w) const {
        return {Table(work_[w]).name, work_[w].position, Original(w), Text(w)};
    }

    // Rule "same": the entry of the same file and number, same original, with work.
    int Same(const QString& file, int position, const QString& original) const {
        const auto found = byName_.constFind(file);
        if (found == byName_.constEnd()) {
            return -1;
        }
        const TablePair& table = tables_[*found];
        if (position >= table.current.Count() || table.original.At(position).Text != original ||
            !HasWork(table, position)) {
            return -1;
        }
        const auto list = byOriginal_.constFind(original);
        for (int w : *list) {
            if (work_[w].table == *found && work_[w].position == position) {
                return w;
            }
        }
        return -1;
    }

    // Whether the old version held this original at the same file and number
    // without work: the entry stayed where it was, untranslated.
    bool Untranslated(const QString& file, int position, const QString& original) const {
        const auto found = byName_.constFind(file);
        if (found == byName_.constEnd()) {
            return false;
        }
        const TablePair& table = tables_[*found];
        return position < table.current.Count() && table.original.At(position).Text == original &&
               !HasWork(table, position);
    }

    // The record the old version has for the same file and number.
    const StateRecord* RecordAt(const QString& file, int position) const {
        const auto found = byName_.constFind(file);
        if (found == byName_.constEnd() || position >= tables_[*found].current.Count()) {
            return nullptr;
        }
        return tables_[*found].states.Find(position);
    }

    const std::vector<int>* WithOriginal(const QString& original) const {
        const auto found = byOriginal_.constFind(original);
        return found == byOriginal_.constEnd() ? nullptr : &*found;
    }

    int Similar(const QString& original) const {
        if (!matcher_ || original.isEmpty()) {
            return -1;
        }
        const OriginalMatcher::Match match = matcher_->Best(original, kCarryFuzzyScore);
        return match.index < 0 ? -1 : firstOfDistinct_[match.index];
    }

  private:
    const QList<TablePair>& tables_;
    std::vector<OldWork> work_;
    QHash<QString, int> byName_;
    QHash<QString, std::vector<int>> byOriginal_;
    std::vector<int> firstOfDistinct_;  // per distinct original: its first entry
    std::unique_ptr<OriginalMatcher> matcher_;
};

// Rule "moved": the most frequent text among the entries with this original;
// on a tie the text met first. The source is the first entry holding it.
int ChooseMoved(const OldVersion& old, const std::vector<int>& candidates,
                QStringList& alternatives) {
    QStringList texts;
    QHash<QString, int> frequency;
    for (int w : candidates) {
        if (frequency[old.Text(w)]++ == 0) {
            texts.append(old.Text(w));
        }
    }
    QString chosen = texts.front();
    for (const QString& text : texts) {
        if (frequency[text] > frequency[chosen]) {
            chosen = text;
        }
    }
    for (const QString& text : texts) {
        if (text != chosen) {
            alternatives.append(text);
        }
    }
    for (int w : candidates) {
        if (old.Text(w) == chosen) {
            return w;
        }
    }
    return candidates.front();
}

UnstorableReason UnstorableReasonOf(DataFileKind kind, const QString& text) {
    if (text.size() > kCarryMaxTextLength) {
        return UnstorableReason::TooLong;
    }
    return FirstUnstorableUnit(kind, text) < 0 ? UnstorableReason::None
                                               : UnstorableReason::Characters;
}

void Count(CarryCounts& counts, CarryRule rule) {
    switch (rule) {
        case CarryRule::Kept:
            ++counts.kept;
            break;
        case CarryRule::Same:
            ++counts.same;
            break;
        case CarryRule::Moved:
            ++counts.moved;
            break;
        case CarryRule::Fuzzy:
            ++counts.fuzzy;
            break;
        case CarryRule::Unstorable:
            ++counts.unstorable;
            break;
        case CarryRule::New:
            ++counts.newEntries;
            break;
    }
}

bool Carries(CarryRule rule) {
    return rule == CarryRule::Same || rule == CarryRule::Moved || rule == CarryRule::Fuzzy;
}

struct Decision {
    CarryRule rule = CarryRule::New;
    int source = -1;
    QStringList alternatives;
    UnstorableReason reason = UnstorableReason::None;
};

// Load replaces the data files but leaves their state files: an unchanged
// entry whose record is the old version's own record of the same entry (stale
// when the original changed) holds no work of the new version, and must not
// keep the old text out.
bool LeftOverRecord(const OldVersion& old, const TablePair& table, int i) {
    const StateRecord* record = table.states.Find(i);
    const StateRecord* before = old.RecordAt(table.name, i);
    return !table.IsChanged(i) && record != nullptr && before != nullptr && *record == *before;
}

Decision Decide(const OldVersion& old, const TablePair& table, int i) {
    Decision decision;
    if (HasWork(table, i) && !LeftOverRecord(old, table, i)) {
        decision.rule = CarryRule::Kept;
        return decision;
    }
    const QString& original = table.original.At(i).Text;
    if ((decision.source = old.Same(table.name, i, original)) >= 0) {
        decision.rule = CarryRule::Same;
    } else if (old.Untranslated(table.name, i, original)) {
        return decision;
    } else if (const std::vector<int>* candidates = old.WithOriginal(original)) {
        decision.rule = CarryRule::Moved;
        decision.source = ChooseMoved(old, *candidates, decision.alternatives);
    } else if ((decision.source = old.Similar(original)) >= 0) {
        decision.rule = CarryRule::Fuzzy;
    } else {
        return decision;
    }
    decision.reason = UnstorableReasonOf(table.current.Kind, old.Text(decision.source));
    if (decision.reason != UnstorableReason::None) {
        decision.rule = CarryRule::Unstorable;
    }
    return decision;
}

// The record a carried entry takes: the old entry's own (the same original,
// so its hash holds), or for a similar original the old note with the change
// added, to review. No record of the old entry: none.
StateRecord CarriedRecord(const OldVersion& old, const QString& original,
                          const Decision& decision) {
    const StateRecord* record = old.Record(decision.source);
    if (decision.rule != CarryRule::Fuzzy) {
        return record != nullptr ? *record : StateRecord{};
    }
    const QString note = record != nullptr ? record->note : QString();
    return {OriginalTextHash(original), EntryMark::Review,
            FuzzyCarriedNote(note, old.Original(decision.source))};
}

StateRecord RecordOf(const EntryStates& states, int position) {
    const StateRecord* record = states.Find(position);
    return record != nullptr ? *record : StateRecord{};
}

// One new entry on its way through the plan.
struct Step {
    int position;
    Decision decision;
    QString before;      // the entry's text
    QString text;        // carried: the text it takes
    StateRecord record;  // carried: the record it takes (empty: none)
};

Step Prepare(const OldVersion& old, const TablePair& table, int i) {
    Step step{i, Decide(old, table, i), table.current.At(i).Text, {}, {}};
    if (!Carries(step.decision.rule)) {
        return step;
    }
    step.text = old.Text(step.decision.source);
    step.record = CarriedRecord(old, table.original.At(i).Text, step.decision);
    // An entry that already holds what it would take (a second run, or a
    // state-only entry whose record Load left) keeps it: nothing changes.
    if (step.text == step.before && step.record == RecordOf(table.states, i)) {
        step.decision.rule = CarryRule::Kept;
    }
    return step;
}

void PutTexts(TextTable& table, const std::vector<Step>& steps, std::span<const int> block,
              bool carried) {
    for (int s : block) {
        table.At(steps[s].position).Text = carried ? steps[s].text : steps[s].before;
    }
}

void LeaveOut(std::vector<Step>& steps, std::span<const int> block) {
    for (int s : block) {
        steps[s].decision.rule = CarryRule::Unstorable;
        steps[s].decision.reason = UnstorableReason::DoesNotReadBack;
    }
}

// Keeps, in entry order, each block of carried texts with which the table
// still reads back, and halves a block that does not down to the texts that
// break it: so a table pays one read-back unless something must be left out.
void KeepWhatReadsBack(TextTable& table, std::vector<Step>& steps, std::span<const int> block) {
    PutTexts(table, steps, block, true);
    if (TableReadsBack(table)) {
        return;
    }
    PutTexts(table, steps, block, false);
    if (block.size() == 1) {
        LeaveOut(steps, block);
        return;
    }
    const size_t half = block.size() / 2;
    KeepWhatReadsBack(table, steps, block.first(half));
    KeepWhatReadsBack(table, steps, block.subspan(half));
}

// The file is written as it reads back (an empty text amid a word-keyed
// table would join two entries): carried texts that break it are left out.
void FitCarriedTexts(TextTable& table, std::vector<Step>& steps) {
    std::vector<int> carried;
    for (int s = 0; s < static_cast<int>(steps.size()); ++s) {
        if (Carries(steps[s].decision.rule)) {
            carried.push_back(s);
        }
    }
    PutTexts(table, steps, carried, true);
    if (carried.empty() || TableReadsBack(table)) {
        return;
    }
    PutTexts(table, steps, carried, false);
    if (!TableReadsBack(table)) {
        // Not even the file as it is reads back: nothing can be judged.
        LeaveOut(steps, carried);
        return;
    }
    const size_t half = carried.size() / 2;
    KeepWhatReadsBack(table, steps, std::span<const int>(carried).first(half));
    KeepWhatReadsBack(table, steps, std::span<const int>(carried).subspan(half));
}

// Carries the old work into one new table; true when a text or record changed.
bool CarryIntoTable(const OldVersion& old, TablePair& table, CarryOverPlan& plan,
                    QSet<QString>& used) {
    std::vector<Step> steps;
    steps.reserve(static_cast<size_t>(table.current.Count()));
    for (int i = 0; i < table.current.Count(); ++i) {
        steps.push_back(Prepare(old, table, i));
    }
    FitCarriedTexts(table.current, steps);
    bool changed = false;
    for (const Step& step : steps) {
        const int i = step.position;
        const CarryRule rule = step.decision.rule;
        Count(plan.counts, rule);
        const QString& original = table.original.At(i).Text;
        const int source = step.decision.source;
        if (rule == CarryRule::Kept) {
            // Old work the new entry already holds has found its place.
            used.insert(source >= 0 ? PairKey(old.Original(source), old.Text(source))
                                    : PairKey(original, table.current.At(i).Text));
            continue;
        }
        if (Carries(rule)) {
            used.insert(PairKey(old.Original(source), old.Text(source)));
            table.states.Put(i, step.record);
            changed = true;
        } else if (LeftOverRecord(old, table, i)) {
            // The old entry's record belongs to its text, which is not here.
            table.states.Remove(i);
            changed = true;
        }
        CarriedEntry entry{table.name,          i, rule, original, {}, step.decision.alternatives,
                           step.decision.reason};
        if (source >= 0) {
            entry.source = old.Source(source);
        }
        if (rule == CarryRule::Moved && !step.decision.alternatives.isEmpty()) {
            ++plan.counts.ambiguous;
        }
        plan.entries.append(entry);
    }
    return changed;
}

}  // namespace

QString FuzzyCarryNote(const QString& oldOriginal) {
    return QStringLiteral("原文が変わりました（前: %1）").arg(oldOriginal);
}

QString FuzzyCarriedNote(const QString& oldNote, const QString& oldOriginal) {
    const QString line = FuzzyCarryNote(oldOriginal);
    return oldNote.isEmpty() ? line : oldNote + QLatin1Char('\n') + line;
}

CarryOverPlan PlanCarryOver(const QList<TablePair>& oldTables, QList<TablePair> newTables,
                            const CarryOptions& options, CarryProgress* progress) {
    const OldVersion old(oldTables, options.fuzzy);
    CarryOverPlan plan;
    if (progress != nullptr) {
        int total = 0;
        for (const TablePair& table : newTables) {
            total += table.current.Count();
        }
        progress->total = total;
    }
    QSet<QString> used;
    for (TablePair& table : newTables) {
        if (!table.hasOriginal) {
            continue;
        }
        if (table.stateRead == StateFileRead::Unreadable) {
            // Its records are unknown and must never be written over.
            plan.skippedFiles.append(table.name);
            plan.counts.kept += table.current.Count();
            continue;
        }
        const bool changed = CarryIntoTable(old, table, plan, used);
        if (changed) {
            plan.changedFiles.append(table.name);
        }
        if (progress != nullptr) {
            progress->done += table.current.Count();
        }
    }
    for (int w = 0; w < static_cast<int>(old.Work().size()); ++w) {
        if (!used.contains(PairKey(old.Original(w), old.Text(w)))) {
            plan.unused.append(old.Source(w));
        }
    }
    plan.counts.unused = static_cast<int>(plan.unused.size());
    plan.tables = std::move(newTables);
    return plan;
}

namespace {
QList<TablePair> LoadFolder(const QString& folder) {
    QList<TablePair> tables;
    for (const QString& name : ListDataFiles(folder)) {
        tables.append(LoadTablePair(folder, name));
    }
    return tables;
}
}  // namespace

CarryOverPlan PlanCarryOver(const QString& oldFolder, const QString& newFolder,
                            const CarryOptions& options, CarryProgress* progress) {
    return PlanCarryOver(LoadFolder(oldFolder), LoadFolder(newFolder), options, progress);
}

CarryApplyResult ApplyCarryOver(const QString& newFolder, const CarryOverPlan& plan,
                                QString* failedFile, const QDateTime& now) {
    if (plan.changedFiles.isEmpty()) {
        return CarryApplyResult::Applied;
    }
    if (RecordBulkOperation(newFolder, QLatin1String(bulkop::kCarryOver), plan.changedFiles, now)
            .isEmpty()) {
        return CarryApplyResult::HistoryFailed;
    }
    const QDir dir(newFolder);
    for (const TablePair& table : plan.tables) {
        if (!plan.changedFiles.contains(table.name)) {
            continue;
        }
        const QString path = dir.filePath(table.name);
        // The plan left out what does not read back; this holds the writer to it.
        if (!TableReadsBack(table.current) || !SaveTextTableFile(path, table.current) ||
            !WriteStateFile(StateFilePathOf(path), table.states)) {
            if (failedFile != nullptr) {
                *failedFile = table.name;
            }
            return CarryApplyResult::WriteFailed;
        }
    }
    return CarryApplyResult::Applied;
}
