/*
 * Finds words that a work folder spells in several ways and rewrites them to one spelling.
 * FindNotationVariants reads the files side by side, merges their words in list order and groups
 * the spellings that share a key under a rule. PlanUnify takes such groups and a target, loads the
 * files anew and works out the new texts in memory; nothing reaches the disk until ApplyUnify
 * passes the plan's tables on to be written as one operation. The message functions read the same
 * plan, and the summary also the outcome. A plan's file names and tables run in parallel and must
 * stay in step.
 */
#include "NotationVariants.h"

#include "BulkHistory.h"
#include "Glossary.h"
#include "WorkFolder.h"

#include <QHash>
#include <QSet>
#include <QThreadPool>

#include <algorithm>

namespace {

// An entry by the index of its file in the folder's list.
struct Place {
    // Index into the list of names the files were loaded from; SpellingOf turns it back into a
    // name with that same list.
    int file = 0;
    int number = 0;  // 1-based
};

// One spelling as the work uses it.
struct WordUse {
    WordKind kind = WordKind::Katakana;
    // Counts occurrences, not entries, so it can exceed the number of places.
    int count = 0;
    QList<Place> where;  // each entry once
};

using WordUses = QHash<QString, WordUse>;

// Whether entry `i` holds the translator's work.
bool IsWork(const TablePair& pair, int i) {
    // With no original to compare against, every entry of the file counts as work.
    return !pair.hasOriginal || pair.IsChanged(i);
}

// The words of one file's work, each spelling once.
WordUses CollectFile(const TablePair& pair, int file) {
    WordUses uses;
    QList<NotationWord> words;
    for (int i = 0; i < pair.current.Count(); ++i) {
        if (!IsWork(pair, i)) {
            continue;
        }
        const QString& text = pair.current.At(i).Text;
        words.clear();
        SplitNotationWords(text, words);
        for (const NotationWord& word : words) {
            // The first sight of a spelling creates its empty record here.
            WordUse& use = uses[text.mid(word.start, word.length)];
            use.kind = word.kind;
            ++use.count;
            // Entries are visited in rising order, so looking at the last place is enough to keep
            // them distinct: a word found twice in entry 5 adds 2 to the count and one place.
            if (use.where.isEmpty() || use.where.constLast().number != i + 1) {
                use.where.append({file, i + 1});
            }
        }
    }
    return uses;
}

struct FileWords {
    bool readable = false;
    WordUses uses;
};

// Every listed file read and its words collected side by side, in list order.
QList<FileWords> CollectFolder(const QString& folder, const QStringList& names) {
    // Given its full size up front, so the slots do not move while the tasks write to them.
    QList<FileWords> files(names.size());
    // Each thread writes its own slot; the list is never touched as a whole meanwhile.
    FileWords* out = files.data();
    QThreadPool pool;
    for (qsizetype i = 0; i < names.size(); ++i) {
        // The index is copied because the loop moves on before the task runs; the folder and the
        // names are held by reference and must outlive the tasks.
        pool.start([&folder, &names, out, i] {
            const TablePair pair = LoadTablePair(folder, names[i]);
            out[i].readable = pair.readable;
            if (pair.readable) {
                out[i].uses = CollectFile(pair, static_cast<int>(i));
            }
        });
    }
    // The tasks use the caller's names and this function's list, so none may still be running when
    // it returns. It also makes the slots complete before they are read.
    pool.waitForDone();
    return files;
}

// Files come in list order, so each spelling's places stay in that order.
void Merge(WordUses& all, const WordUses& file) {
    for (auto it = file.constBegin(); it != file.constEnd(); ++it) {
        // A spelling new to the total starts from an empty record, so the first file and later
        // ones are added in the same way.
        WordUse& use = all[it.key()];
        use.kind = it->kind;
        use.count += it->count;
        use.where += it->where;
    }
}

NotationSpelling SpellingOf(const QString& text, const WordUse& use, const QStringList& names) {
    NotationSpelling spelling{text, use.count, {}};
    spelling.where.reserve(use.where.size());
    for (const Place& place : use.where) {
        spelling.where.append({names[place.file], place.number});
    }
    return spelling;
}

int Total(const NotationGroup& group) {
    int total = 0;
    for (const NotationSpelling& spelling : group.spellings) {
        total += spelling.count;
    }
    return total;
}

// Ties are settled by the text, as the spellings come out of a hash in no fixed order and would
// otherwise change places between runs.
bool MoreUsed(const NotationSpelling& a, const NotationSpelling& b) {
    return a.count != b.count ? a.count > b.count : a.text < b.text;
}

// The groups of one rule: every key that two spellings or more share.
QList<NotationGroup> GroupsOf(NotationRule rule, const WordUses& uses, const QStringList& names) {
    // Holds iterators instead of copies of the uses; they stay valid because `uses` is not changed
    // while the groups are made.
    QHash<QString, QList<WordUses::const_iterator>> byKey;
    for (auto it = uses.constBegin(); it != uses.constEnd(); ++it) {
        // A spelling for which the rule yields no key takes no part in that rule's groups.
        if (const auto key = NotationKey(rule, it->kind, it.key())) {
            byKey[*key].append(it);
        }
    }
    QList<NotationGroup> groups;
    for (const auto& spellings : std::as_const(byKey)) {
        if (spellings.size() < 2) {
            continue;
        }
        NotationGroup group{rule, {}};
        for (const auto& it : spellings) {
            group.spellings.append(SpellingOf(it.key(), *it, names));
        }
        // Must come before the sort of the groups, whose tie-break reads the first spelling as the
        // most used one.
        std::sort(group.spellings.begin(), group.spellings.end(), MoreUsed);
        groups.append(std::move(group));
    }
    std::sort(groups.begin(), groups.end(), [](const NotationGroup& a, const NotationGroup& b) {
        const int ta = Total(a);
        const int tb = Total(b);
        // Groups of equal total go by their leading spelling, again to make the order independent
        // of the hash.
        return ta != tb ? ta > tb : a.spellings[0].text < b.spellings[0].text;
    });
    return groups;
}

// The spellings the glossary wants as they are: preferred translations, and
// the terms (and their translations) it keeps untranslated.
QSet<QString> GlossaryKept(const Glossary& glossary) {
    QSet<QString> kept;
    for (const GlossaryTerm& term : glossary.Terms()) {
        // A forbidden term's targets are spellings to avoid, so they must not be protected from
        // the rewrite.
        if (term.status == TermStatus::Forbidden) {
            continue;
        }
        for (const QString& target : term.targets) {
            kept.insert(target);
        }
        // A term kept untranslated appears in the translation in its source form, so that form is
        // protected as well.
        if (term.status == TermStatus::Keep) {
            kept.insert(term.source);
        }
    }
    return kept;
}

bool GlossaryForbids(const Glossary& glossary, const QString& spelling) {
    for (const GlossaryTerm& term : glossary.Terms()) {
        // The target has to equal a forbidden translation as a whole; merely containing one is no
        // match.
        if (term.status == TermStatus::Forbidden && term.targets.contains(spelling)) {
            return true;
        }
    }
    return false;
}

// What a unify rewrites: the spellings that give way, the target, and the
// glossary's spellings that hold one of them inside (a kept "ABC Company"
// holds ABC): a word within one of those stays as it is.
struct Rewrite {
    QSet<QString> replaced;
    QString target;
    QStringList guards;
};

bool Guarded(QStringView text, const NotationWord& word, const QStringList& guards) {
    for (const QString& guard : guards) {
        // The earliest start from which the guard still reaches the word's end. For a word at 10
        // of length 3 and a guard of 11 characters this is 2, so an occurrence starting anywhere
        // from 2 to 10 covers the word.
        const qsizetype from = std::max<qsizetype>(0, word.start + word.length - guard.size());
        for (qsizetype at = text.indexOf(guard, from); at >= 0 && at <= word.start;
             at = text.indexOf(guard, at + 1)) {
            if (at + guard.size() >= word.start + word.length) {
                return true;
            }
        }
    }
    return false;
}

// `text` with each word spelled as one of the replaced spellings spelled as
// the target.
QString Unified(const QString& text, const Rewrite& rewrite, QList<NotationWord>& words) {
    words.clear();
    SplitNotationWords(text, words);
    QString out;
    qsizetype done = 0;
    for (const NotationWord& word : words) {
        // A word passed over here is not lost: it stays in the stretch after `done` and is copied
        // with the next slice or the tail.
        if (!rewrite.replaced.contains(text.mid(word.start, word.length)) ||
            Guarded(text, word, rewrite.guards)) {
            continue;
        }
        // Needs the words in rising order without overlap, or the slice length would be negative.
        // In "a ABC b" with ABC giving way to XYZ, the word starts at 2: "a " and "XYZ" are added,
        // `done` becomes 5 and the tail " b" follows after the loop.
        out += QStringView(text).sliced(done, word.start - done);
        out += rewrite.target;
        done = word.start + word.length;
    }
    // A replaced word moves `done` past its end, so 0 means that nothing was replaced.
    if (done == 0) {
        return text;
    }
    out += QStringView(text).sliced(done);
    return out;
}

// Unifies the work of one file in `table`; whether any text changed.
bool PlanFile(const TablePair& pair, const Rewrite& rewrite, TextTable& table, UnifyPlan& plan) {
    QList<NotationWord> words;
    bool changed = false;
    for (int i = 0; i < table.Count(); ++i) {
        // Asked of the loaded pair, not of the table being rewritten, so earlier rewrites have no
        // influence on it.
        if (!IsWork(pair, i)) {
            continue;
        }
        QString& text = table.At(i).Text;
        const QString after = Unified(text, rewrite, words);
        if (after == text) {
            continue;
        }
        // A refused text stays in the table as it was and is noted for the summary, while the
        // file's other entries are still unified.
        if (const auto reason = TextRefusal(table.Kind, after)) {
            plan.skipped.append({pair.name, i + 1, *reason});
            continue;
        }
        // Recorded before the assignment below, because `text` refers into the table and would
        // already hold the new wording.
        plan.changed.append({pair.name, i + 1, text, after});
        text = after;
        changed = true;
    }
    return changed;
}

// Which spellings of `groups` give way to the target, and which the glossary keeps.
void SortSpellings(const QList<NotationGroup>& groups, const QSet<QString>& kept, UnifyPlan& plan) {
    for (const NotationGroup& group : groups) {
        for (const NotationSpelling& spelling : group.spellings) {
            // The glossary has the last word: a spelling it keeps does not give way even when it
            // is a variant of the target.
            QStringList& into = kept.contains(spelling.text) ? plan.kept : plan.replaced;
            // The target goes into neither list, and a spelling that several groups share is
            // entered once.
            if (spelling.text != plan.target && !into.contains(spelling.text)) {
                into.append(spelling.text);
            }
        }
    }
}

// The kept spellings longer than a replaced one that hold it.
QStringList GuardsOf(const QSet<QString>& kept, const QStringList& replaced) {
    QStringList guards;
    for (const QString& spelling : kept) {
        for (const QString& word : replaced) {
            // For a replaced "ABC", a kept "ABC Company" becomes a guard, while a kept "AB" does
            // not.
            if (spelling.size() > word.size() && spelling.contains(word)) {
                guards.append(spelling);
                // One replaced word inside is reason enough, and stopping here keeps the guard
                // from being added twice.
                break;
            }
        }
    }
    return guards;
}

QString Quoted(const QStringList& spellings) {
    QStringList quoted;
    for (const QString& spelling : spellings) {
        quoted.append(QStringLiteral("「%1」").arg(spelling));
    }
    return quoted.join(u'、');
}

QString SkipText(SkipReason reason) {
    return reason == SkipReason::TooLong
               ? QStringLiteral("1023文字を超えます")
               : QStringLiteral("ファイルの形式では保存できない文字が入ります");
}

}  // namespace

bool NotationGroup::Holds(const QString& spelling) const {
    return std::any_of(spellings.begin(), spellings.end(),
                       [&](const NotationSpelling& s) { return s.text == spelling; });
}

QStringList NotationGroup::Texts() const {
    QStringList texts;
    for (const NotationSpelling& spelling : spellings) {
        texts.append(spelling.text);
    }
    return texts;
}

NotationReport FindNotationVariants(const QString& folder) {
    NotationReport report;
    const QStringList names = ListDataFiles(folder);
    WordUses all;
    const QList<FileWords> files = CollectFolder(folder, names);
    for (qsizetype i = 0; i < files.size(); ++i) {
        if (!files[i].readable) {
            report.unreadable.append(names[i]);
        }
        // An unreadable file has no uses, so merging it changes nothing.
        Merge(all, files[i].uses);
    }
    // Each rule is applied to all the words by itself, so one spelling can turn up in groups of
    // several rules. The groups stay in rule order and are sorted by use within a rule.
    for (const NotationRule rule : kNotationRules) {
        report.groups += GroupsOf(rule, all, names);
    }
    return report;
}

QList<NotationGroup> GroupsHolding(const NotationReport& report, const QString& spelling) {
    QList<NotationGroup> groups;
    for (const NotationGroup& group : report.groups) {
        if (group.Holds(spelling)) {
            groups.append(group);
        }
    }
    return groups;
}

UnifyPlan PlanUnify(const QString& folder, const QList<NotationGroup>& groups,
                    const QString& target, const Glossary& glossary) {
    UnifyPlan plan;
    plan.target = target;
    // Checked first, so a target outside the given groups is refused as such even when the
    // glossary forbids it too.
    if (!std::any_of(groups.begin(), groups.end(),
                     [&](const NotationGroup& g) { return g.Holds(target); })) {
        plan.refusal = UnifyRefusal::NotASpelling;
        return plan;
    }
    if (GlossaryForbids(glossary, target)) {
        plan.refusal = UnifyRefusal::ForbiddenTarget;
        return plan;
    }
    const QSet<QString> kept = GlossaryKept(glossary);
    SortSpellings(groups, kept, plan);
    // Happens when the glossary keeps all the other spellings. The plan then has no refusal but
    // also no files, and `kept` tells why.
    if (plan.replaced.isEmpty()) {
        return plan;
    }
    const Rewrite rewrite{QSet<QString>(plan.replaced.begin(), plan.replaced.end()), target,
                          GuardsOf(kept, plan.replaced)};
    // The files are read again, so the plan rests on what is on disk now and not on what the
    // report saw.
    for (const QString& name : ListDataFiles(folder)) {
        const TablePair pair = LoadTablePair(folder, name);
        if (!pair.readable) {
            continue;
        }
        // The rewrite goes into a copy, leaving the pair with the loaded texts that IsWork
        // compares.
        TextTable table = pair.current;
        // A file whose rewrites were all refused is not added for writing, though its entries are
        // listed in `skipped`.
        if (PlanFile(pair, rewrite, table, plan)) {
            plan.files.append(name);
            plan.tables.append(std::move(table));
        }
    }
    return plan;
}

ReplaceOutcome ApplyUnify(const QString& folder, const UnifyPlan& plan, Reporter* reporter) {
    // A refused plan writes nothing and returns the default outcome.
    if (plan.refusal != UnifyRefusal::None) {
        return ReplaceOutcome();
    }
    return WriteTablesAsOperation(folder, QLatin1String(bulkop::kUnify), plan.files, plan.tables,
                                  reporter);
}

QString UnifyQuestion(const UnifyPlan& plan) {
    QString question = QStringLiteral("%1を「%2」に統一します: %3件のテキスト（%4ファイル）。")
                           .arg(Quoted(plan.replaced), plan.target)
                           .arg(plan.changed.size())
                           .arg(plan.files.size());
    if (!plan.kept.isEmpty()) {
        question += QStringLiteral("\n用語集にあるため変えない表記: %1").arg(Quoted(plan.kept));
    }
    return question + QStringLiteral("\nよろしいですか？");
}

QString UnifyRefusalText(const UnifyPlan& plan) {
    switch (plan.refusal) {
        case UnifyRefusal::ForbiddenTarget:
            return QStringLiteral(
                       "「%1」は用語集で使わない訳語とされています。この表記には統一できません。")
                .arg(plan.target);
        case UnifyRefusal::NotASpelling:
            return QStringLiteral("「%1」は表記ゆれの一覧にありません。").arg(plan.target);
        case UnifyRefusal::None:
            // Without a refusal the result is an empty string.
            break;
    }
    return QString();
}

QString UnifySummary(const UnifyPlan& plan, const ReplaceOutcome& outcome) {
    QStringList lines;
    switch (outcome.status) {
        case ReplaceStatus::NothingToReplace:
            lines.append(QStringLiteral("統一するテキストはありません。"));
            lines.append(NothingChangedText());
            break;
        case ReplaceStatus::HistoryFailed:
            lines.append(QStringLiteral("履歴に保存できなかったため、統一しませんでした。"));
            break;
        // Takes in the outcomes where some files could not be written; those are named one by one
        // further down.
        default:
            lines.append(QStringLiteral("%1件のテキスト（%2ファイル）を「%3」に統一しました。")
                             .arg(plan.changed.size())
                             .arg(plan.files.size() - outcome.failedFiles.size())
                             .arg(plan.target));
    }
    // Added whatever the status, so the kept spellings can explain why there was nothing to unify.
    if (!plan.kept.isEmpty()) {
        lines.append(QStringLiteral("用語集にあるため変えなかった表記: %1").arg(Quoted(plan.kept)));
    }
    for (const QString& file : outcome.failedFiles) {
        lines.append(QStringLiteral("%1: ファイルに書き込めませんでした").arg(file));
    }
    if (!plan.skipped.isEmpty()) {
        lines.append(QStringLiteral("統一しなかったテキスト:"));
    }
    // The number is the 1-based one that PlanFile stored, so it is shown without adding to it.
    for (const ReplaceSkip& skip : plan.skipped) {
        lines.append(QStringLiteral("%1 No.%2: %3")
                         .arg(skip.file)
                         .arg(skip.number)
                         .arg(SkipText(skip.reason)));
    }
    return lines.join(u'\n');
}

QString UnifiedStatusLine(const UnifyPlan& plan) {
    return QStringLiteral("表記を「%1」に統一しました（%2件）")
        .arg(plan.target)
        .arg(plan.changed.size());
}
