// The packer bridge when the packer fails: it cannot be started, it crashes or
// it is killed part-way through. Stand-in packers (small shell scripts in the
// program folder) leave what a broken run leaves; the next load with the real
// packer must recover the work folder from it.
#include <gtest/gtest.h>
#include <zlib.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "EditorState.h"
#include "PackerBridge.h"

#ifndef TARNBOX_PATH
#error "CMake hands in the path of the built packer"
#endif

namespace {

const QByteArray kTable = "first table, complete";

void PutLittleEndian(QByteArray& out, quint32 value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.append(static_cast<char>((value >> (8 * i)) & 0xFF));
    }
}

// An archive of one chunk holding kTable, numbers 1234, 2 and 0.
QByteArray OneChunkArchive() {
    uLongf size = compressBound(static_cast<uLong>(kTable.size()));
    QByteArray packed(static_cast<qsizetype>(size), '\0');
    compress2(reinterpret_cast<Bytef*>(packed.data()), &size,
              reinterpret_cast<const Bytef*>(kTable.constData()), static_cast<uLong>(kTable.size()),
              6);
    packed.resize(static_cast<qsizetype>(size));
    QByteArray out;
    PutLittleEndian(out, 0xDD72DD12u, 4);
    PutLittleEndian(out, 3, 4);
    out.append(12, '\0');
    PutLittleEndian(out, 1234, 4);
    PutLittleEndian(out, 2, 2);
    PutLittleEndian(out, static_cast<quint32>(packed.size()), 4);
    PutLittleEndian(out, 0, 2);
    PutLittleEndian(out, static_cast<quint32>(kTable.size()), 4);
    return out + packed;
}

struct BrokenPacker {
    const char* name;
    const char* script;  // null: the packer file is there but cannot be started
};

class BrokenPackerTest : public testing::TestWithParam<BrokenPacker> {
  protected:
    void SetUp() override {
        ASSERT_TRUE(root_.isValid());
        savedCurrent_ = QDir::currentPath();
        savedStart_ = StartDirectory();
        program_ = root_.filePath("program");
        work_ = root_.filePath("work");
        ASSERT_TRUE(QDir().mkpath(program_) && QDir().mkpath(work_));
        StartDirectory() = program_;
        ASSERT_TRUE(QDir::setCurrent(program_));
        archive_ = root_.filePath("in.cff");
        Write(archive_, OneChunkArchive());
    }
    void TearDown() override {
        QDir::setCurrent(savedCurrent_);
        StartDirectory() = savedStart_;
    }

    QString Packer() const { return program_ + "/" + QLatin1String(kPackerFileName); }
    void InstallStandIn(const char* script) {
        QFile::remove(Packer());
        Write(Packer(), QByteArray("#!/bin/sh\n") + (script != nullptr ? script : ""));
        const auto readWrite = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
        ASSERT_TRUE(QFile::setPermissions(
            Packer(), script != nullptr ? readWrite | QFileDevice::ExeOwner : readWrite));
    }
    void InstallRealPacker() {
        QFile::remove(Packer());
        ASSERT_TRUE(QFile::link(QStringLiteral(TARNBOX_PATH), Packer()));
    }
    static void Write(const QString& path, const QByteArray& bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
        ASSERT_EQ(file.write(bytes), bytes.size());
    }
    static QByteArray Read(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    QStringList WorkNames() const {
        return QDir(work_).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                                     QDir::Name);
    }
    void ExpectProgramFolderCurrent() const {
        EXPECT_EQ(QFileInfo(QDir::currentPath()).canonicalFilePath(),
                  QFileInfo(program_).canonicalFilePath());
    }

    QTemporaryDir root_;
    QString program_;
    QString work_;
    QString archive_;
    QString savedCurrent_;
    QString savedStart_;
};

TEST_P(BrokenPackerTest, NextLoadRecoversTheWorkFolder) {
    const BrokenPacker& c = GetParam();
    InstallStandIn(c.script);
    const bool started = UnpackCff(archive_, work_);
    ExpectProgramFolderCurrent();
    EXPECT_EQ(started, c.script != nullptr);
    // Neither the archive copy nor a chunk file outlives the run.
    EXPECT_FALSE(WorkNames().contains("temp.bin"));
    EXPECT_FALSE(WorkNames().contains("0000-1234_2_0.zlib"));
    EXPECT_EQ(Read(archive_), OneChunkArchive());

    InstallRealPacker();
    ASSERT_TRUE(UnpackCff(archive_, work_));
    ExpectProgramFolderCurrent();
    EXPECT_EQ(WorkNames(), QStringList{"0000-1234_2_0.dat"});
    EXPECT_EQ(Read(work_ + "/0000-1234_2_0.dat"), kTable);
}

// A pack that breaks off leaves chunk files and a cut archive; the next pack
// with the real packer writes the archive whole over it.
TEST_P(BrokenPackerTest, NextPackRecoversTheArchive) {
    const BrokenPacker& c = GetParam();
    Write(work_ + "/0000-1234_2_0.dat", kTable);
    const QString out = root_.filePath("out.cff");
    InstallStandIn(c.script);
    PackCff(out, work_);
    ExpectProgramFolderCurrent();

    Write(work_ + "/0000-1234_2_0.dat", kTable);
    InstallRealPacker();
    ASSERT_TRUE(PackCff(out, work_));
    EXPECT_EQ(Read(out), OneChunkArchive());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenPackerTest,
    testing::Values(BrokenPacker{"CannotBeStarted", nullptr},
                    BrokenPacker{"ExitsPartWay", "printf 'chunk' > 0000-1234_2_0.zlib\nexit 0\n"},
                    // The archive path is the last argument of a pack.
                    BrokenPacker{"Crashes",
                                 "for a; do last=$a; done\n"
                                 "[ \"$1\" = p ] && printf 'cut' > \"$last\"\n"
                                 "printf 'chunk' > 0000-1234_2_0.zlib\n"
                                 "printf 'first ta' > 0000-1234_2_0.dat\n"
                                 "kill -SEGV $$\n"},
                    BrokenPacker{"KilledPartWay",
                                 "printf 'chunk' > 0000-1234_2_0.zlib\n"
                                 "printf 'first ta' > 0000-1234_2_0.dat\n"
                                 "kill -KILL $$\n"}),
    [](const testing::TestParamInfo<BrokenPacker>& info) { return std::string(info.param.name); });

}  // namespace
