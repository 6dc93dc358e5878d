// Figures for the notation report (表記ゆれ) over a whole edition. Goal:
// 100,000 entries (100 data files of 1,000, each beside its original) reported
// in under 2 s; the unify of one group is timed beside it.
#include "DataFile.h"
#include "Glossary.h"
#include "NotationVariants.h"

#include <QDir>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <iterator>

namespace {

constexpr int kTables = 100;
constexpr int kTableEntries = 1000;
// A fixed seed, so each start of the program writes the same edition and the figures can be
// compared.
constexpr quint32 kSeed = 36;
// Every run is printed with its own time; no best is taken.
constexpr int kRuns = 3;

// Dialogue-like translations, 20 to 80 units: words whose katakana, Latin,
// digits, ellipses and wave dashes come in the spellings that drift, each
// followed by a particle or a mark, so neighbouring katakana words stay apart.
QString Translation(QRandomGenerator& random) {
    // Several entries are one word in different spellings, such as the three of コンピュータ and the
    // three ellipses. The two forms of 1〜3 look alike but hold different characters, a wave dash
    // and a fullwidth tilde, so an editor that normalises the text would remove that variant.
    static const QStringList words = {QStringLiteral("勇者"),
                                      QStringLiteral("コンピュータ"),
                                      QStringLiteral("コンピューター"),
                                      QStringLiteral("ｺﾝﾋﾟｭｰﾀ"),
                                      QStringLiteral("ゲーム・オーバー"),
                                      QStringLiteral("ゲームオーバー"),
                                      QStringLiteral("……"),
                                      QStringLiteral("・・・"),
                                      QStringLiteral("..."),
                                      QStringLiteral("1〜3"),
                                      QStringLiteral("1～3"),
                                      QStringLiteral("ヴァイオリン"),
                                      QStringLiteral("バイオリン"),
                                      QStringLiteral("ＡＢＣ"),
                                      QStringLiteral("ABC"),
                                      QStringLiteral("Lv10"),
                                      QStringLiteral("ルーンヴェイル"),
                                      QStringLiteral("ちょっと"),
                                      QStringLiteral("ゴールド"),
                                      QStringLiteral("Ashen Crown"),
                                      QStringLiteral("待って")};
    static const QStringList particles = {
        QStringLiteral("は"), QStringLiteral("を"), QStringLiteral("の"), QStringLiteral("、"),
        QStringLiteral("。"), QStringLiteral("「"), QStringLiteral("」"), QStringLiteral("！")};
    // bounded(61) gives 0 to 60, so the wanted length is 20 to 80. The loop ends once the text has
    // reached it and may overshoot: at 79 of 80 units, "Ashen Crown" and a particle still fit in
    // and make 91.
    const int length = 20 + random.bounded(61);
    QString text;
    while (text.size() < length) {
        text += words[random.bounded(static_cast<int>(words.size()))];
        text += particles[random.bounded(static_cast<int>(particles.size()))];
    }
    return text;
}

// Makes an entry whose key starts with its number, low byte first: 999 is 0x03E7 and gives E7 03.
// Two bytes keep the keys of a table distinct up to 65,536 entries. The translation and the
// original of one number get the same key.
TextEntry Entry(int i, const QString& text) {
    TextEntry entry;
    const uint8_t key[] = {
        static_cast<uint8_t>(i & 0xFF), static_cast<uint8_t>(i >> 8), 0, 0, 3, 0};
    // Six bytes, in step with the SixByteKey kind that WriteEdition gives both tables.
    entry.KeyLength = sizeof key;
    std::copy(std::begin(key), std::end(key), entry.Key.begin());
    entry.Text = text;
    return entry;
}

// Writes the edition's data files and originals into `folder`.
bool WriteEdition(const QString& folder) {
    // One generator serves all the tables, so their translations differ from file to file.
    QRandomGenerator random(kSeed);
    for (int t = 0; t < kTables; ++t) {
        TextTable current;
        TextTable original;
        current.Kind = original.Kind = SixByteKey;
        current.LeadValue = original.LeadValue = 1;
        for (int i = 0; i < kTableEntries; ++i) {
            current.Append(Entry(i, Translation(random)));
            // Takes no random number; the originals are the same in every file and differ only by
            // the entry's number.
            original.Append(Entry(i, QStringLiteral("Original text %1").arg(i)));
        }
        // Padded to four digits: table 7 becomes 0007-0001_0_0.dat, with its original in
        // 0007-0001_0_0.dat.org.
        const QString path = QDir(folder).filePath(
            QStringLiteral("%1-0001_0_0.dat").arg(t, 4, 10, QLatin1Char('0')));
        // The first file that cannot be saved ends the writing, and main then stops before any
        // timing.
        if (!SaveTextTableFile(path, current) ||
            !SaveTextTableFile(path + QStringLiteral(".org"), original)) {
            return false;
        }
    }
    return true;
}

// Adds up the spellings of all groups; a report without groups gives 0.
qsizetype Spellings(const NotationReport& report) {
    qsizetype count = 0;
    for (const NotationGroup& group : report.groups) {
        count += group.spellings.size();
    }
    return count;
}

}  // namespace

int main() {
    QTemporaryDir dir;
    if (!dir.isValid() || !WriteEdition(dir.path())) {
        std::printf("the edition could not be written\n");
        return 1;
    }
    // Declared outside the loop because the unify below takes its groups from the last report.
    NotationReport report;
    for (int run = 1; run <= kRuns; ++run) {
        QElapsedTimer timer;
        timer.start();
        // Each run starts again from the folder, so reading the 200 files is part of the time.
        report = FindNotationVariants(dir.path());
        std::printf("report %d: %d entries, %lld groups, %lld spellings; %lld ms (goal 2000 ms)\n",
                    run, kTables * kTableEntries, static_cast<long long>(report.groups.size()),
                    static_cast<long long>(Spellings(report)),
                    static_cast<long long>(timer.elapsed()));
    }
    QElapsedTimer timer;
    timer.start();
    // Comes after the timed reports because ApplyUnify changes the files: a report made later
    // would find the ellipses already unified. The groups are chosen by one spelling they hold,
    // and that spelling is also the one the others are turned into. The glossary passed here has
    // no terms.
    const UnifyPlan plan = PlanUnify(dir.path(), GroupsHolding(report, QStringLiteral("……")),
                                     QStringLiteral("……"), Glossary());
    // Splits one running timer in two: what has passed by now is the plan, and the rest up to the
    // printing is the apply.
    const qint64 planMs = timer.elapsed();
    const ReplaceOutcome outcome = ApplyUnify(dir.path(), plan);
    std::printf("unify to ……: %lld texts in %lld files; plan %lld ms, apply %lld ms%s\n",
                static_cast<long long>(plan.changed.size()),
                static_cast<long long>(plan.files.size()), static_cast<long long>(planMs),
                static_cast<long long>(timer.elapsed() - planMs),
                outcome.status == ReplaceStatus::Replaced ? "" : " - NOT WRITTEN");
    return 0;
}
