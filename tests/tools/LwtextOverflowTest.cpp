#include "OverflowBoxes.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using fixture::SixByteKeyFile;

struct LwtextRun {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

LwtextRun Lwtext(const QStringList& args) {
    QProcess process;
    process.start(QStringLiteral(LWTEXT_PATH), args);
    EXPECT_TRUE(process.waitForFinished(30000));
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2,
            process.readAllStandardOutput(), process.readAllStandardError()};
}

class LwtextOverflowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        inside_.emplace(dir_.path());
        ASSERT_TRUE(inside_->Switched());
        fixture::WriteTestBoxes();
        // Entries 1-4 are in the box (50 px, two lines); 5 is not.
        fixture::WriteFile("0001-0001_0_0.dat",
                           SixByteKeyFile({"abcde fghij", "abcdefgh", "abcde fghij klmno",
                                           "%d abcdefgh", "abcdefghijklmnop"}));
        fixture::WriteFile("0001-0001_0_0.dat.org", SixByteKeyFile({"a", "b", "c", "%s d", "e"}));
    }
    QTemporaryDir dir_;
    std::optional<ScopedCurrentDirectory> inside_;
};

TEST_F(LwtextOverflowTest, CheckNamesTextsOverTheirBoxWithHowFar) {
    const LwtextRun run = Lwtext({"check", "."});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "");
    // The detail stands after the kinds, escaped as every text is.
    EXPECT_TRUE(
        run.out.contains("\"no\": 2, \"kinds\": [\"overflow\"], "
                         "\"overflow\": \"30px \\u8d85\\u904e\"}"))
        << run.out.constData();
    struct Expected {
        int no;
        QStringList kinds;
        QString overflow;
    };
    const QList<Expected> expected{
        {2, {"overflow"}, QStringLiteral("30px 超過")},
        {3, {"overflow"}, QStringLiteral("1行 超過")},
        {4, {"placeholders", "overflow"}, QStringLiteral("30px 超過")},
    };
    const QJsonArray problems = QJsonDocument::fromJson(run.out).object()["problems"].toArray();
    ASSERT_EQ(problems.size(), expected.size()) << run.out.constData();
    for (qsizetype i = 0; i < expected.size(); ++i) {
        const QJsonObject problem = problems[i].toObject();
        EXPECT_EQ(problem["file"].toString(), "0001-0001_0_0.dat");
        EXPECT_EQ(problem["no"].toInt(), expected[i].no);
        EXPECT_EQ(problem["kinds"].toVariant().toStringList(), expected[i].kinds);
        EXPECT_EQ(problem["overflow"].toString(), expected[i].overflow) << expected[i].no;
    }
}

// A boxes file that does not read measures nothing: the run stops as for a
// folder it cannot check, naming the file and line.
TEST_F(LwtextOverflowTest, CheckRefusesAnUnreadableBoxesFile) {
    fixture::WriteFile("lorewright-boxes.json", "{\"version\": 1, \"boxes\": [\n{]}");
    const LwtextRun run = Lwtext({"check", "."});
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_EQ(run.out, "");
    EXPECT_TRUE(run.err.startsWith("lwtext: ./lorewright-boxes.json:2: ")) << run.err.constData();
}

// A width table that does not read measures none of its box's texts; the run
// says so once, whatever the number of files the box holds.
TEST_F(LwtextOverflowTest, CheckSaysOnceWhichBoxCouldNotMeasure) {
    fixture::WriteFile("0001-0002_0_0.dat", SixByteKeyFile({"abcdefghijklmnop"}));
    fixture::WriteFile("0001-0002_0_0.dat.org", SixByteKeyFile({"a"}));
    ASSERT_TRUE(QFile::remove("widths.csv"));
    const LwtextRun run = Lwtext({"check", "."});
    EXPECT_EQ(run.exitCode, 1);  // the placeholders of entry 4 are still checked
    EXPECT_FALSE(run.out.contains("overflow")) << run.out.constData();
    EXPECT_EQ(run.err.count("widths.csv"), 1) << run.err.constData();
    EXPECT_TRUE(run.err.contains("its box's texts were not measured")) << run.err.constData();
}

}  // namespace
