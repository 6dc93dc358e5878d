// Figures for 改行を整える over a whole edition. Goal: 100,000 entries (100
// data files of 1,000, each beside its original) planned and applied in
// under 3 s, with a box of a glyph-width table and with one of a font.
#include "DataFile.h"
#include "EditionWrap.h"
#include "EntryBoxes.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <iterator>

namespace {

// Writes a generated edition to a temporary folder, then times loading its boxes, planning the
// line breaks and applying them to the files. Run() does this once for a box measured with a width
// table and, where the build and the machine allow, once for a box measured with a font. Each run
// gets a new folder because applying the plan changes the files. The texts come from a fixed seed,
// so the two runs wrap the same edition and their times can be compared.
constexpr int kTables = 100;
constexpr int kTableEntries = 1000;
constexpr quint32 kSeed = 35;
const QString kFont = QStringLiteral("/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf");

// Dialogue-like translations, 20 to 80 units, with Latin names and a
// conversion: most need breaks in a box of 480px and three lines.
QString Translation(QRandomGenerator& random) {
    static const QStringList words = {
        QStringLiteral("勇者"),        QStringLiteral("は"),
        QStringLiteral("薬草"),        QStringLiteral("を"),
        QStringLiteral("手に入れた"),  QStringLiteral("。"),
        QStringLiteral("、"),          QStringLiteral("「"),
        QStringLiteral("」"),          QStringLiteral("ルーンヴェイル"),
        QStringLiteral("の"),          QStringLiteral("王"),
        QStringLiteral("Ashen Crown"), QStringLiteral(" "),
        QStringLiteral("%s"),          QStringLiteral("ゴールド"),
        QStringLiteral("ちょっと"),    QStringLiteral("待って！")};
    // bounded(61) gives 0 to 60, so the target is 20 to 80 units. Words are added whole, so the
    // last may pass the target: at 79 of 80 units, "Ashen Crown" brings the text to 90. Trimming
    // can then take a space off either end.
    const int length = 20 + random.bounded(61);
    QString text;
    while (text.size() < length) {
        text += words[random.bounded(static_cast<int>(words.size()))];
    }
    return text.trimmed();
}

TextEntry Entry(int i, const QString& text) {
    TextEntry entry;
    // The low byte of the index comes first: entry 999 is E7 03 00 00 03 00. Two bytes are enough
    // for the 1,000 entries of a table, and keys repeat only between tables.
    const uint8_t key[] = {
        static_cast<uint8_t>(i & 0xFF), static_cast<uint8_t>(i >> 8), 0, 0, 3, 0};
    entry.KeyLength = sizeof key;
    std::copy(std::begin(key), std::end(key), entry.Key.begin());
    entry.Text = text;
    return entry;
}

// Writes the edition's data files and originals into `folder`.
bool WriteEdition(const QString& folder) {
    // Seeded on each call, not once for the program, which is what gives both runs identical
    // texts.
    QRandomGenerator random(kSeed);
    for (int t = 0; t < kTables; ++t) {
        TextTable current;
        TextTable original;
        current.Kind = original.Kind = SixByteKey;
        current.LeadValue = original.LeadValue = 1;
        for (int i = 0; i < kTableEntries; ++i) {
            current.Append(Entry(i, Translation(random)));
            original.Append(Entry(i, QStringLiteral("Original text %1").arg(i)));
        }
        const QString path = QDir(folder).filePath(
            QStringLiteral("%1-0001_0_0.dat").arg(t, 4, 10, QLatin1Char('0')));
        if (!SaveTextTableFile(path, current) ||
            !SaveTextTableFile(path + QStringLiteral(".org"), original)) {
            return false;
        }
    }
    return true;
}

bool Put(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    // A file that cannot be opened is not written to, and a write that takes fewer bytes than
    // given counts as a failure.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// One timed run over a fresh edition with `boxes` as its boxes file.
void Run(const char* name, const QByteArray& boxes) {
    QTemporaryDir dir;
    if (!dir.isValid() || !WriteEdition(dir.path()) ||
        !Put(dir.filePath(QStringLiteral("widths.csv")), "U+0020,6\nU+0041-U+007A,12\n") ||
        !Put(dir.filePath(QStringLiteral("lorewright-boxes.json")), boxes)) {
        std::printf("%s: the edition could not be written\n", name);
        return;
    }
    // Started after the edition and its boxes are on disk, so generating them is not measured.
    QElapsedTimer timer;
    timer.start();
    const EntryBoxes loaded = EntryBoxes::Load(dir.path());
    const WrapPlan plan = PlanWrap(dir.path(), loaded);
    // The plan's time includes loading the boxes. The clock is not restarted, so the apply time
    // printed below is the total less this value.
    const qint64 planMs = timer.elapsed();
    const ReplaceOutcome outcome = ApplyWrap(dir.path(), plan);
    const qint64 totalMs = timer.elapsed();
    std::printf(
        "%s: %d entries, %lld changed, %lld unfit, %lld files; plan %lld ms, apply %lld ms, "
        "total %lld ms (goal 3000 ms)%s\n",
        name, kTables * kTableEntries, static_cast<long long>(plan.changed.size()),
        static_cast<long long>(plan.unfit.size()), static_cast<long long>(plan.files.size()),
        static_cast<long long>(planMs), static_cast<long long>(totalMs - planMs),
        static_cast<long long>(totalMs),
        outcome.status == ReplaceStatus::Replaced && plan.boxErrors.isEmpty() ? ""
                                                                              : " - NOT WRITTEN");
}

}  // namespace

int main() {
    Run("width table",
        R"({"version": 1, "boxes": [{"files": "*.dat", "widths": "widths.csv",
            "default-width": 24, "width": 480, "lines": 3, "wraps": true, "fixed": {"%s": 96}}]})");
#ifdef LW_WITH_TEXTBOX
    // The font belongs to the system and may be absent; the run is then left out with a message,
    // and the width-table figures still stand.
    if (QFileInfo::exists(kFont)) {
        // The first piece ends inside the open quotes of the font's value and the last begins by
        // closing them. The path goes in without escaping, so kFont must hold no quote or
        // backslash.
        Run("font (IPA Gothic 24px)",
            QByteArray(R"({"version": 1, "boxes": [{"files": "*.dat", "font": ")") +
                kFont.toUtf8() +
                R"(", "size": 24, "width": 480, "lines": 3, "wraps": true, "fixed": {"%s": 96}}]})");
    } else {
        std::printf("font: %s is not installed\n", kFont.toUtf8().constData());
    }
#else
    std::printf("font: this build measures no fonts (LW_WITH_TEXTBOX off)\n");
#endif
    return 0;
}
