// lwtext carry-over and keep-version as processes, over an old and a new
// version of the demonstration edition: texts reworded, moved to another
// file, added and removed, and one file renamed.
#include "BulkHistory.h"
#include "DataFile.h"
#include "DemoArchive.h"
#include "StateFile.h"
#include "WorkFolder.h"
#include "WorkFolderFixture.h"

#include <QBuffer>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct Outcome {
    int exitCode = -1;
    QJsonObject json;
    QByteArray out;
    QByteArray err;
};

Outcome Start(const QString& program, const QStringList& args, const QByteArray& input = {}) {
    QProcess process;
    process.start(program, args);
    EXPECT_TRUE(process.waitForStarted()) << program.toStdString();
    process.write(input);
    process.closeWriteChannel();
    EXPECT_TRUE(process.waitForFinished(120000));
    Outcome run{
        process.exitCode(), {}, process.readAllStandardOutput(), process.readAllStandardError()};
    run.json = QJsonDocument::fromJson(run.out).object();
    return run;
}

Outcome Lwtext(const QStringList& args, const QByteArray& input = {}) {
    return Start(QStringLiteral(LWTEXT_PATH), args, input);
}

TextTable Read(const std::vector<uint8_t>& bytes) {
    QBuffer buffer;
    buffer.setData(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<qsizetype>(bytes.size()));
    buffer.open(QIODevice::ReadOnly);
    TextTable table;
    EXPECT_EQ(ReadTextTable(nullptr, buffer, table), 1);
    return table;
}

QString Translated(const QString& original) {
    return QStringLiteral("[tr] ") + original;
}

class LwtextCarryOverTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        old_ = dir_.filePath(QStringLiteral("old"));
        new_ = dir_.filePath(QStringLiteral("new"));
        ASSERT_TRUE(QDir().mkpath(old_) && QDir().mkpath(new_));
        for (const lwdemo::DemoTable& demo : lwdemo::MakeDemoTables()) {
            names_.append(QString::fromStdString(demo.fileName));
            tables_.append(Read(demo.bytes));
        }
        // The demonstration lines repeat; the reworded and the removed text
        // are made unique so their translations find no other place.
        tables_[1].At(0).Text = QStringLiteral("Reworded line 7788 qq");
        tables_[5].Entries.last().Text = QStringLiteral("Removed line 5150 zz");
    }

    // The old version: every entry translated, the first one also in review.
    void WriteOld() {
        for (int t = 0; t < tables_.size(); ++t) {
            TextTable current = tables_[t];
            for (TextEntry& e : current.Entries) {
                e.Text = Translated(e.Text);
            }
            Save(old_, names_[t], current, tables_[t]);
        }
        EntryStates states;
        states.Put(0, {OriginalTextHash(tables_[0].At(0).Text), EntryMark::Review, "check"});
        ASSERT_TRUE(WriteStateFile(StateFilePathOf(old_ + "/" + names_[0]), states));
    }

    // The new version, loaded and not yet worked on.
    void WriteNew() {
        QList<TextTable> tables = tables_;
        QStringList names = names_;
        TextEntry& reworded = tables[1].At(0);
        reworded.Text = reworded.Text.left(reworded.Text.size() - 1) + QStringLiteral("#");
        tables[3].Append(tables[2].At(0));  // moved to another file
        tables[2].Entries.removeFirst();
        TextEntry added = tables[4].At(0);
        added.Text = QStringLiteral("Zq xv 4711 kk");
        tables[4].Append(added);
        tables[5].Entries.removeLast();
        names[6] = QStringLiteral("0999") + names[6].mid(names[6].indexOf(u'-'));
        for (int t = 0; t < tables.size(); ++t) {
            Save(new_, names[t], tables[t], tables[t]);
        }
    }

    static void Save(const QString& folder, const QString& name, const TextTable& current,
                     const TextTable& original) {
        ASSERT_TRUE(SaveTextTableFile(folder + "/" + name, current));
        ASSERT_TRUE(SaveTextTableFile(folder + "/" + name + ".org", original));
    }

    // Same and moved as the rules define them, counted the plain way.
    std::pair<int, int> ExpectedSameAndMoved() const {
        QHash<QString, const TextTable*> old;
        QSet<QString> oldOriginals;
        for (int t = 0; t < tables_.size(); ++t) {
            old.insert(names_[t], &tables_[t]);
            for (const TextEntry& e : tables_[t].Entries) {
                oldOriginals.insert(e.Text);
            }
        }
        int same = 0;
        int moved = 0;
        for (const QString& name : ListDataFiles(new_)) {
            const TablePair pair = LoadTablePair(new_, name);
            for (int i = 0; i < pair.original.Count(); ++i) {
                const QString& o = pair.original.At(i).Text;
                const TextTable* before = old.value(name);
                if (before != nullptr && i < before->Count() && before->At(i).Text == o) {
                    ++same;
                } else if (oldOriginals.contains(o)) {
                    ++moved;
                }
            }
        }
        return {same, moved};
    }

    QTemporaryDir dir_;
    QString old_, new_;
    QStringList names_;
    QList<TextTable> tables_;
};

TEST_F(LwtextCarryOverTest, CarriesEveryTextAsTheRulesSayAndASecondRunKeepsAll) {
    WriteOld();
    WriteNew();
    const auto [same, moved] = ExpectedSameAndMoved();
    ASSERT_GT(moved, tables_[6].Count());  // the renamed file and what followed the move

    const Outcome dry = Lwtext({"carry-over", "--dry-run", old_, new_});
    ASSERT_EQ(dry.exitCode, 0) << dry.out.toStdString();
    EXPECT_TRUE(dry.json["report"].isNull());
    EXPECT_FALSE(QFileInfo::exists(new_ + "/.history"));

    const Outcome run = Lwtext({"carry-over", "--yes", old_, new_});
    ASSERT_EQ(run.exitCode, 0);
    const std::pair<const char*, int> expected[] = {
        {"same", same},
        {"moved", moved},
        {"fuzzy", 1},
        {"new", 1},
        {"kept", 0},
        {"unstorable", 0},
        {"ambiguous", 0},
        // the removed entry's translation (the reworded one's went to fuzzy)
        {"unused", 1}};
    for (const auto& [key, value] : expected) {
        EXPECT_EQ(run.json[key].toInt(-1), value) << key;
        EXPECT_EQ(dry.json[key].toInt(-1), value) << key;
    }
    EXPECT_TRUE(QFileInfo(run.json["report"].toString()).isFile());

    // Every carried text is the translation of its original; the reworded
    // one is the old translation, in review with the old original noted.
    int reviewed = 0;
    for (const QString& name : ListDataFiles(new_)) {
        const TablePair pair = LoadTablePair(new_, name);
        for (int i = 0; i < pair.original.Count(); ++i) {
            const QString& o = pair.original.At(i).Text;
            if (pair.Status(i) == EntryStatus::Review) {
                ++reviewed;
            }
            if (name == names_[1] && i == 0) {
                EXPECT_EQ(pair.current.At(i).Text, Translated(tables_[1].At(0).Text));
                EXPECT_EQ(
                    pair.states.Note(i),
                    QStringLiteral("原文が変わりました（前: %1）").arg(tables_[1].At(0).Text));
            } else if (o == QStringLiteral("Zq xv 4711 kk")) {
                EXPECT_EQ(pair.current.At(i).Text, o);
            } else {
                EXPECT_EQ(pair.current.At(i).Text, Translated(o)) << name.toStdString() << " " << i;
            }
        }
    }
    // The reworded entry and the first entry, whose review state came along.
    EXPECT_EQ(reviewed, 2);

    // A second run changes nothing, so it says so and records nothing:
    // no history record, no new report.
    const QStringList reports = QDir(new_).entryList({"carry-over-*.html"});
    const qsizetype records = ListBulkOperations(new_).size();
    const Outcome again = Lwtext({"carry-over", "--yes", old_, new_});
    EXPECT_EQ(again.exitCode, 0);
    EXPECT_EQ(again.json["kept"].toInt(), same + moved + 1);
    EXPECT_EQ(
        again.json["same"].toInt() + again.json["moved"].toInt() + again.json["fuzzy"].toInt(), 0);
    EXPECT_EQ(again.json["new"].toInt(), 1);
    EXPECT_TRUE(again.json["report"].isNull());
    EXPECT_TRUE(again.err.contains("変更はありません")) << again.err.toStdString();
    EXPECT_EQ(ListBulkOperations(new_).size(), records);
    EXPECT_EQ(QDir(new_).entryList({"carry-over-*.html"}), reports);
}

// The old version emptied the last text of a word-keyed table, where it reads
// back; the new version adds a text after it, and the empty text would join
// two entries there. It is left out with its reason in the report, and the
// file keeps its original (stats).
TEST_F(LwtextCarryOverTest, ATextThatWouldJoinTwoEntriesIsLeftOut) {
    ASSERT_EQ(tables_[0].Kind, WordKeyed);
    const TextTable& before = tables_[0];
    TextTable worked = before;
    for (TextEntry& e : worked.Entries) {
        e.Text = Translated(e.Text);
    }
    worked.Entries.last().Text.clear();
    Save(old_, names_[0], worked, before);
    TextTable after = before;
    TextEntry added = after.At(0);
    added.Text = QStringLiteral("Zq xv 4711 kk");
    after.Append(added);
    Save(new_, names_[0], after, after);

    const Outcome run = Lwtext({"carry-over", "--yes", old_, new_});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.json["unstorable"].toInt(-1), 1);
    EXPECT_EQ(run.json["same"].toInt(-1), before.Count() - 1);
    const TablePair pair = LoadTablePair(new_, names_[0]);
    ASSERT_TRUE(pair.hasOriginal);
    EXPECT_EQ(pair.current.At(before.Count() - 1).Text, before.Entries.last().Text);
    EXPECT_EQ(pair.current.At(before.Count() - 2).Text, worked.At(before.Count() - 2).Text);

    const Outcome stats = Lwtext({"stats", new_});
    ASSERT_EQ(stats.exitCode, 0);
    const QJsonObject file = stats.json["files"].toArray().at(0).toObject();
    EXPECT_TRUE(file["original"].toBool());
    EXPECT_EQ(file["changed"].toInt(-1), before.Count() - 1);
    const QString report = QString::fromUtf8(fixture::ReadFile(run.json["report"].toString()));
    EXPECT_TRUE(report.contains(QStringLiteral("読み戻せません")));
}

// msgctxt is file and number, so msgmerge's exact matches are the rule "same".
TEST_F(LwtextCarryOverTest, SameAgreesWithMsgmergeExactMatches) {
    const QString msgmerge = QStandardPaths::findExecutable(QStringLiteral("msgmerge"));
    if (msgmerge.isEmpty()) {
        GTEST_SKIP() << "msgmerge (GNU gettext) is not installed";
    }
    WriteOld();
    WriteNew();
    const QString oldPo = dir_.filePath("old.po");
    const QString pot = dir_.filePath("new.pot");
    const QString merged = dir_.filePath("merged.po");
    ASSERT_EQ(Lwtext({"po-export", old_, oldPo}).exitCode, 0);
    ASSERT_EQ(Lwtext({"po-export", new_, pot}).exitCode, 0);
    ASSERT_EQ(
        Start(msgmerge, {"--quiet", "--no-fuzzy-matching", "--no-wrap", "-o", merged, oldPo, pot})
            .exitCode,
        0);
    // Messages with a translation in the merged file: each ends its msgstr
    // on a non-empty line; the obsolete ones (#~) are not counted.
    const QStringList lines = QString::fromUtf8(fixture::ReadFile(merged)).split(u'\n');
    int translated = 0;
    for (const QString& line : lines) {
        if (line.startsWith(QLatin1String("msgstr \"")) && line != QLatin1String("msgstr \"\"")) {
            ++translated;
        }
    }
    const Outcome dry = Lwtext({"carry-over", "--dry-run", old_, new_});
    ASSERT_EQ(dry.exitCode, 0);
    EXPECT_EQ(dry.json["same"].toInt(), translated);
    EXPECT_EQ(dry.json["same"].toInt(), ExpectedSameAndMoved().first);
}

TEST_F(LwtextCarryOverTest, ExitStatusesAndAnswers) {
    WriteOld();
    WriteNew();
    EXPECT_EQ(Lwtext({"carry-over", old_}).exitCode, 2);
    EXPECT_EQ(Lwtext({"carry-over", "--fast", old_, new_}).exitCode, 2);
    EXPECT_EQ(Lwtext({"carry-over", old_ + "x", new_}).exitCode, 1);
    EXPECT_EQ(Lwtext({"keep-version"}).exitCode, 2);
    EXPECT_EQ(Lwtext({"keep-version", new_ + "x"}).exitCode, 1);
    const QByteArray before = fixture::ReadFile(new_ + "/" + names_[0]);
    // Asked like Import: No leaves the files alone.
    const Outcome no = Lwtext({"carry-over", old_, new_}, "n\n");
    EXPECT_EQ(no.exitCode, 0);
    EXPECT_EQ(fixture::ReadFile(new_ + "/" + names_[0]), before);
    const Outcome yes = Lwtext({"carry-over", "--no-fuzzy", old_, new_}, "y\n");
    EXPECT_EQ(yes.exitCode, 0);
    EXPECT_EQ(yes.json["fuzzy"].toInt(-1), 0);
    EXPECT_EQ(yes.json["new"].toInt(-1), 2);

    const Outcome kept = Lwtext({"keep-version", old_});
    ASSERT_EQ(kept.exitCode, 0);
    const QString copy = QString::fromUtf8(kept.out).trimmed();
    EXPECT_TRUE(copy.startsWith(QDir::toNativeSeparators(dir_.filePath("versions/old 20"))));
    EXPECT_EQ(fixture::ReadFile(copy + "/" + names_[0]), fixture::ReadFile(old_ + "/" + names_[0]));
}

}  // namespace
