// Figures for the carry-over. Goals: an old and a new version of 100,000
// entries each, 10% of the originals reworded, carried over in under 5 s with
// fuzzy matching and under 1 s without; memory under 500 MB.
#include "CarryOver.h"

#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <random>

namespace {

// Generates an old edition with translations and a new one with about a tenth of its originals
// altered, then times the planning of a carry-over between them, first without and then with fuzzy
// matching. The tables live in memory throughout; no data files are read or written. A fixed seed
// and one generator passed through the helpers make the texts repeatable, so adding or moving a
// random draw changes all the texts after it.
constexpr int kTables = 100;
constexpr int kTableEntries = 1000;
constexpr int kRewordedPercent = 10;

const char* const kWords[] = {
    "the",   "sword", "of",     "ember",  "gate",  "frost", "crown", "ashen",  "oath",
    "hero",  "falls", "rises",  "dragon", "night", "blade", "king",  "shadow", "light",
    "north", "river", "stone",  "fire",   "path",  "tower", "storm", "silver", "wolf",
    "you",   "must",  "return", "before", "dawn",  "with",  "honor", "lost",   "found"};

QString Sentence(std::mt19937& random) {
    std::uniform_int_distribution<int> count(4, 14);
    std::uniform_int_distribution<int> word(0, std::size(kWords) - 1);
    QString text;
    for (int n = count(random); n > 0; --n) {
        text += QLatin1String(kWords[word(random)]) + QLatin1Char(' ');
    }
    // The number makes chance repeats among the short sentences rarer. It also means a sentence is
    // not empty, which Reworded needs for its range of positions.
    return text + QString::number(random() % 1000) + QLatin1Char('.');
}

QString Reworded(QString text, std::mt19937& random) {
    std::uniform_int_distribution<int> edits(1, 3);
    for (int n = edits(random); n > 0; --n) {
        // Overwrites one character and keeps the length. The same position can be drawn twice, so
        // three edits may alter only one or two characters.
        text[std::uniform_int_distribution<int>(0, text.size() - 1)(random)] = u'#';
    }
    return text;
}

// An entry with the six-byte key of that layout's files (00 00 03 00 marks
// it), so that the plan's read-back of a changed table parses what a file holds.
TextEntry Entry(int i, const QString& text) {
    TextEntry entry;
    // Two bytes hold the index, enough up to 65,535; with 1,000 entries a table the last is 999,
    // stored as E7 03.
    const uint8_t key[] = {
        static_cast<uint8_t>(i & 0xFF), static_cast<uint8_t>(i >> 8), 0, 0, 3, 0};
    entry.KeyLength = sizeof key;
    std::copy(std::begin(key), std::end(key), entry.Key.begin());
    entry.Text = text;
    return entry;
}

TablePair Table(int t, const QStringList& originals, bool translated) {
    TablePair pair;
    pair.name = QStringLiteral("%1-0001_0_0.dat").arg(t, 4, 10, QLatin1Char('0'));
    // The pair is not read from disk, so the flags that tell of a readable file and its original
    // are set by hand.
    pair.readable = pair.hasOriginal = true;
    pair.current.Kind = pair.original.Kind = SixByteKey;
    pair.current.LeadValue = pair.original.LeadValue = 1;
    for (int i = 0; i < originals.size(); ++i) {
        pair.original.Append(Entry(i, originals[i]));
        pair.current.Append(
            Entry(i, translated ? QStringLiteral("訳 ") + originals[i] : originals[i]));
    }
    return pair;
}

long PeakMemoryKb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return -1;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:")) {
            // The line reads like "VmHWM:   123456 kB": mid(6) drops the label, trimming drops the
            // padding, and the part before the next space is the number in kB.
            return line.mid(6).trimmed().split(' ').first().toLong();
        }
    }
    return -1;
}

}  // namespace

int main() {
    std::mt19937 random(2026);
    QList<TablePair> oldTables;
    QList<TablePair> newTables;
    for (int t = 0; t < kTables; ++t) {
        QStringList before;
        QStringList after;
        for (int i = 0; i < kTableEntries; ++i) {
            before.append(Sentence(random));
            // Drawn for each sentence, whatever the outcome: values 0 to 9 of 0 to 99 reword it,
            // so the share is close to 10% but not exact.
            const bool reword = static_cast<int>(random() % 100) < kRewordedPercent;
            after.append(reword ? Reworded(before.back(), random) : before.back());
        }
        oldTables.append(Table(t, before, true));
        newTables.append(Table(t, after, false));
    }
    for (bool fuzzy : {false, true}) {
        QElapsedTimer timer;
        timer.start();
        const CarryOverPlan plan = PlanCarryOver(oldTables, newTables, CarryOptions{fuzzy});
        const qint64 ms = timer.elapsed();
        std::printf(
            "carry-over of %d entries, fuzzy %s: %lld ms (same %d, fuzzy %d, new %d, "
            "unstorable %d)\n",
            kTables * kTableEntries, fuzzy ? "on" : "off", static_cast<long long>(ms),
            plan.counts.same, plan.counts.fuzzy, plan.counts.newEntries, plan.counts.unstorable);
    }
    // The system keeps the highest value since the process began, so this covers the generated
    // tables and both plans, not the fuzzy one alone.
    std::printf("peak memory: %ld MB\n", PeakMemoryKb() / 1024);
    return 0;
}
