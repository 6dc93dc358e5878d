#include "CheckCases.h"
#include "DataFile.h"
#include "WorkFolderFixture.h"

#include <QBuffer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using check_cases::CheckCase;

constexpr char kData[] = "0001-0001_0_0.dat";

QStringList TextsOf(const QByteArray& bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    TextTable table;
    EXPECT_EQ(ReadTextTable(nullptr, buffer, table), 1);
    QStringList texts;
    for (int i = 0; i < table.Count(); ++i) {
        texts.append(table.At(i).Text);
    }
    return texts;
}

// The kinds lwtext lists for each entry number of the one data file. The
// cases share one file, where the same original comes back with different
// texts: the edition-wide "inconsistent" is not a verdict on one entry.
QMap<int, QStringList> KindsByNumber(const QByteArray& json) {
    QMap<int, QStringList> kinds;
    const QJsonArray problems = QJsonDocument::fromJson(json).object()["problems"].toArray();
    for (const QJsonValue& problem : problems) {
        EXPECT_EQ(problem["file"].toString(), kData);
        QStringList names;
        for (const QJsonValue& kind : problem["kinds"].toArray()) {
            if (kind.toString() != QStringLiteral("inconsistent")) {
                names.append(kind.toString());
            }
        }
        if (!names.isEmpty()) {
            kinds.insert(problem["no"].toInt(), names);
        }
    }
    return kinds;
}

// Every case of the checks' table, as entries of one data file and its
// original, gets the same verdict from lwtext check as from the model.
TEST(LwtextCheckCases, GivesEveryCaseTheModelsVerdict) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::vector<CheckCase> cases = check_cases::AllCases();
    QStringList originals;
    QStringList currents;
    for (const CheckCase& c : cases) {
        originals.append(c.original);
        currents.append(c.current);
    }
    const QByteArray data = fixture::SixByteKeyFile(currents);
    const QByteArray original = fixture::SixByteKeyFile(originals);
    // The files hold the very texts of the table.
    const QStringList readCurrents = TextsOf(data);
    const QStringList readOriginals = TextsOf(original);
    ASSERT_EQ(readCurrents.size(), currents.size());
    ASSERT_EQ(readOriginals.size(), originals.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        const auto at = static_cast<qsizetype>(i);
        ASSERT_EQ(readCurrents[at], currents[at]) << cases[i].name;
        ASSERT_EQ(readOriginals[at], originals[at]) << cases[i].name;
    }
    fixture::WriteFile(dir.filePath(kData), data);
    fixture::WriteFile(dir.filePath(QString::fromLatin1(kData) + ".org"), original);

    QProcess process;
    process.start(QStringLiteral(LWTEXT_PATH), {"check", dir.path()});
    ASSERT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.exitCode(), 1);  // the table holds failing cases
    const QMap<int, QStringList> listed = KindsByNumber(process.readAllStandardOutput());
    for (size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(listed.value(static_cast<int>(i) + 1), cases[i].kinds) << cases[i].name;
    }
}

}  // namespace
