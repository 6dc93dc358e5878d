// The packer bridge against the real TARNBOX built by this project: a program
// folder holds a link to it, StartDirectory points there, and every test has
// its own work folder.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "ArchiveBytes.h"
#include "EditorState.h"
#include "LoggingPacker.h"
#include "PackedDataFiles.h"
#include "PackerBridge.h"

#ifndef TARNBOX_PATH
#error "CMake hands in the path of the built packer"
#endif

namespace {

void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(bytes);
}

QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

QStringList Names(const QString& folder) {
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
}

class PackerBridgeTest : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(root_.isValid());
        savedCurrent_ = QDir::currentPath();
        savedStart_ = StartDirectory();
        program_ = root_.filePath("program");
        work_ = root_.filePath("work");
        ASSERT_TRUE(QDir().mkpath(program_));
        ASSERT_TRUE(QDir().mkpath(work_));
        ASSERT_TRUE(QFile::link(QStringLiteral(TARNBOX_PATH),
                                program_ + "/" + QLatin1String(kPackerFileName)));
        StartDirectory() = program_;
        // Between two operations the program folder is current.
        ASSERT_TRUE(QDir::setCurrent(program_));
    }
    void TearDown() override {
        QDir::setCurrent(savedCurrent_);
        StartDirectory() = savedStart_;
    }

    QString Work(const QString& name) const { return work_ + "/" + name; }
    void ExpectProgramFolderCurrent() const {
        EXPECT_EQ(QFileInfo(QDir::currentPath()).canonicalFilePath(),
                  QFileInfo(program_).canonicalFilePath());
    }

    QTemporaryDir root_;
    QString program_;
    QString work_;
    QString savedCurrent_;
    QString savedStart_;
};

const Chunk kInPattern{1234, 2, 0, QByteArray("first table")};
const Chunk kOutsidePattern{12345, 0, 0, QByteArray("five-digit second number")};
const Chunk kEmpty{9876, 1, 3, QByteArray()};

TEST_F(PackerBridgeTest, UnpackLeavesDataFilesAndTidiesTheFolder) {
    // A path with spaces and quotes: the unpack never hands it to the packer.
    const QString archive = root_.filePath("my \"saved\" archive's copy.cff");
    const QByteArray bytes = ArchiveBytes({kInPattern, kOutsidePattern, kEmpty});
    WriteFile(archive, bytes);
    WriteFile(Work("0007-1111_1_1.dat"), "older data file");
    ASSERT_TRUE(UnpackCff(archive, work_));
    ExpectProgramFolderCurrent();
    EXPECT_EQ(ReadFile(Work("0000-1234_2_0.dat")), kInPattern.data);
    EXPECT_EQ(ReadFile(Work("0001-12345_0_0.dat")), kOutsidePattern.data);
    EXPECT_EQ(ReadFile(Work("0002-9876_1_3.dat")), QByteArray());
    // Chunk files within the data file pattern go; the one outside stays.
    EXPECT_EQ(Names(work_),
              QStringList({"0000-1234_2_0.dat", "0001-12345_0_0.dat", "0001-12345_0_0.zlib",
                           "0002-9876_1_3.dat", "0007-1111_1_1.dat"}));
    EXPECT_EQ(ReadFile(archive), bytes);
}

// Load cff records, before the unpack, every data file the packer may write:
// a file it made, or was cut short making, is then removed by a restore.
TEST_F(PackerBridgeTest, UnpackedDataFileNamesCoverWhatThePackerWrites) {
    const QByteArray whole = ArchiveBytes({kInPattern, kOutsidePattern, kEmpty});
    struct Case {
        const char* what;
        QByteArray bytes;
        bool exact;  // the unpack completes: the names are exactly its files
    };
    const Case cases[] = {
        {"whole", whole, true},
        {"padded with zero bytes", whole + QByteArray(64, '\0'), true},
        {"cut inside its last chunk", whole.left(whole.size() - 3), false},
        {"cut inside a chunk header", ArchiveBytes({kInPattern}) + QByteArray(7, '\1'), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(work_).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(work_));
        const QString archive = root_.filePath("in.cff");
        WriteFile(archive, c.bytes);
        const QStringList names = UnpackedDataFileNames(archive);
        UnpackCff(archive, work_);
        const QStringList written = QDir(work_).entryList({"*.dat"}, QDir::Files, QDir::Name);
        for (const QString& name : written) {
            EXPECT_TRUE(names.contains(name)) << name.toStdString();
        }
        if (c.exact) {
            EXPECT_EQ(names.join(' ').toStdString(), written.join(' ').toStdString());
        }
    }
    EXPECT_TRUE(UnpackedDataFileNames(root_.filePath("missing.cff")).isEmpty());
}

TEST_F(PackerBridgeTest, UnpackRemovesAStaleTempBinFirst) {
    WriteFile(Work("temp.bin"), "left by an interrupted run");
    const QString archive = root_.filePath("in.cff");
    WriteFile(archive, ArchiveBytes({kInPattern}));
    ASSERT_TRUE(UnpackCff(archive, work_));
    EXPECT_EQ(Names(work_), QStringList({"0000-1234_2_0.dat"}));
}

// A folder named temp.bin cannot be replaced: the copy fails, nothing runs.
TEST_F(PackerBridgeTest, UnpackFailsWhenTheCopyFails) {
    ASSERT_TRUE(QDir().mkpath(Work("temp.bin")));
    const QString archive = root_.filePath("in.cff");
    WriteFile(archive, ArchiveBytes({kInPattern}));
    EXPECT_FALSE(UnpackCff(archive, work_));
    ExpectProgramFolderCurrent();
    EXPECT_EQ(Names(work_), QStringList({"temp.bin"}));
}

struct RefusedArchive {
    const char* label;
    QByteArray bytes;  // null: the path names no file
    bool emptyPath;
};

TEST_F(PackerBridgeTest, UnpackRefusesWithoutStartingThePacker) {
    const QList<RefusedArchive> cases{
        {"empty path", QByteArray(), true},
        {"missing file", QByteArray(), false},
        {"empty file", QByteArray(""), false},
        {"three magic bytes", QByteArray("\x12\xDD\x72", 3), false},
        {"wrong magic", QByteArray("\x12\xDD\x72\xDE\x03\x00\x00\x00", 8), false},
        {"text", QByteArray("plain text file"), false},
    };
    for (const RefusedArchive& c : cases) {
        SCOPED_TRACE(c.label);
        const QString archive = root_.filePath("refused.cff");
        QFile::remove(archive);
        if (!c.bytes.isNull()) {
            WriteFile(archive, c.bytes);
        }
        EXPECT_FALSE(UnpackCff(c.emptyPath ? QString() : archive, work_));
        ExpectProgramFolderCurrent();
        EXPECT_TRUE(Names(work_).isEmpty());
    }
}

// The packer refuses version 2 and writes nothing; the bridge still reports
// that it ran, and the previous load stays.
TEST_F(PackerBridgeTest, UnpackOfVersionTwoKeepsThePreviousLoad) {
    WriteFile(Work("0000-1234_2_0.dat"), "previous load");
    const QString archive = root_.filePath("old.cff");
    WriteFile(archive, ArchiveBytes({kInPattern}, 2));
    EXPECT_TRUE(UnpackCff(archive, work_));
    EXPECT_EQ(Names(work_), QStringList({"0000-1234_2_0.dat"}));
    EXPECT_EQ(ReadFile(Work("0000-1234_2_0.dat")), QByteArray("previous load"));
}

TEST_F(PackerBridgeTest, WithoutThePackerBothOperationsFail) {
    QFile::remove(program_ + "/" + QLatin1String(kPackerFileName));
    EXPECT_FALSE(IsPackerPresent());
    const QString archive = root_.filePath("in.cff");
    WriteFile(archive, ArchiveBytes({kInPattern}));
    EXPECT_FALSE(UnpackCff(archive, work_));
    ExpectProgramFolderCurrent();
    WriteFile(Work("0000-1234_2_0.dat"), "data");
    EXPECT_FALSE(PackCff(root_.filePath("out.cff"), work_));
    ExpectProgramFolderCurrent();
    EXPECT_FALSE(QFileInfo::exists(root_.filePath("out.cff")));
    // Once the packer is back, the temp.bin left behind does not block a load.
    ASSERT_TRUE(
        QFile::link(QStringLiteral(TARNBOX_PATH), program_ + "/" + QLatin1String(kPackerFileName)));
    EXPECT_TRUE(UnpackCff(archive, work_));
    EXPECT_EQ(ReadFile(Work("0000-1234_2_0.dat")), kInPattern.data);
    EXPECT_FALSE(QFileInfo::exists(Work("temp.bin")));
}

TEST_F(PackerBridgeTest, MissingWorkFolderFailsAndRunsNothing) {
    const QString archive = root_.filePath("in.cff");
    WriteFile(archive, ArchiveBytes({kInPattern}));
    WriteFile(program_ + "/0000-1234_2_0.dat", "must not be packed");
    const QString missing = root_.filePath("no such folder");
    EXPECT_FALSE(UnpackCff(archive, missing));
    EXPECT_FALSE(PackCff(root_.filePath("out.cff"), missing));
    ExpectProgramFolderCurrent();
    EXPECT_FALSE(QFileInfo::exists(root_.filePath("out.cff")));
    EXPECT_FALSE(QFileInfo::exists(program_ + "/0000-1234_2_0.zlib"));
}

// The archive path goes to the packer as one argument, spaces and quotes
// included; chunk files stay after a pack.
TEST_F(PackerBridgeTest, PackWritesTheArchiveAndKeepsChunkFiles) {
    WriteFile(Work("0001-9876_1_3.dat"), QByteArray());
    WriteFile(Work("0000-1234_2_0.dat"), kInPattern.data);
    const QString archive = root_.filePath("saved \"edition\" 'copy'.cff");
    ASSERT_TRUE(PackCff(archive, work_));
    ExpectProgramFolderCurrent();
    EXPECT_EQ(ReadFile(archive), ArchiveBytes({kInPattern, kEmpty}));
    EXPECT_EQ(Names(work_), QStringList({"0000-1234_2_0.dat", "0000-1234_2_0.zlib",
                                         "0001-9876_1_3.dat", "0001-9876_1_3.zlib"}));
}

TEST_F(PackerBridgeTest, PackResolvesARelativePathInTheWorkFolder) {
    WriteFile(Work("0000-1234_2_0.dat"), kInPattern.data);
    ASSERT_TRUE(PackCff(QStringLiteral("relative out.cff"), work_));
    EXPECT_EQ(ReadFile(Work("relative out.cff")), ArchiveBytes({kInPattern}));
    EXPECT_FALSE(QFileInfo::exists(program_ + "/relative out.cff"));
}

// The packer's command line as a stand-in sees it: it logs its start, then
// hands over to the real packer, so the files on disk are checked as well.
class PackerCommandLineTest : public PackerBridgeTest {
  protected:
    void SetUp() override {
        PackerBridgeTest::SetUp();
        log_ = root_.filePath("packer-calls.log");
        ASSERT_TRUE(
            InstallLoggingPacker(program_, log_, "exec " + ShellWord(TARNBOX_PATH) + " \"$@\""));
    }
    // The one start since the last call, or an empty record when there was
    // not exactly one.
    PackerCall OnlyCall() {
        const QList<PackerCall> calls = ReadPackerCalls(log_);
        QFile::remove(log_);
        EXPECT_EQ(calls.size(), 1);
        return calls.size() == 1 ? calls.first() : PackerCall();
    }
    static QString Canonical(const QString& path) { return QFileInfo(path).canonicalFilePath(); }

    QString log_;
};

// Paths relative to the program folder, and a work folder with a trailing
// separator, work as absolute ones do: the archive is copied before the switch
// into the work folder, and the packer sees only the copy's fixed name.
TEST_F(PackerCommandLineTest, UnpackGetsOnlyTheArchiveCopyInTheWorkFolder) {
    const QString archive = QStringLiteral("saves/保存 \"1\" 'copy'.cff");
    const QString edition = QStringLiteral("Ashen Crown");
    const QString work = program_ + "/" + edition;
    ASSERT_TRUE(QDir().mkpath(program_ + "/saves"));
    WriteFile(program_ + "/" + archive, ArchiveBytes({kInPattern}));
    struct Form {
        const char* label;
        QString archive;
        QString work;
    };
    const QList<Form> forms{
        {"absolute paths", program_ + "/" + archive, work},
        {"relative paths", archive, edition},
        {"absolute work folder ending in a separator", program_ + "/" + archive, work + "/"},
        {"relative work folder ending in a separator", archive, edition + "/"},
    };
    for (const Form& form : forms) {
        SCOPED_TRACE(form.label);
        ASSERT_TRUE(QDir(work).removeRecursively() && QDir().mkpath(work));
        ASSERT_TRUE(UnpackCff(form.archive, form.work));
        ExpectProgramFolderCurrent();
        const PackerCall call = OnlyCall();
        EXPECT_EQ(call.program, program_ + "/" + QLatin1String(kPackerFileName));
        EXPECT_EQ(call.workingDirectory, Canonical(work));
        EXPECT_EQ(call.arguments, QStringList({"u", "temp.bin"}));
        EXPECT_EQ(Names(work), QStringList{"0000-1234_2_0.dat"});
        EXPECT_EQ(ReadFile(work + "/0000-1234_2_0.dat"), kInPattern.data);
    }
}

// The archive path reaches the packer unchanged as one argument; a relative
// one resolves against the work folder.
TEST_F(PackerCommandLineTest, PackGetsTheArchivePathAsOneArgument) {
    WriteFile(Work("0000-1234_2_0.dat"), kInPattern.data);
    struct Form {
        const char* label;
        QString archive;
        QString work;
        QString written;  // where the archive must land
    };
    const QString unusual = root_.filePath("セーブ \"版\" 'copy'  日本語.cff");
    const QList<Form> forms{
        {"spaces, quotes and Japanese", unusual, work_, unusual},
        {"relative path", "relative out.cff", work_, Work("relative out.cff")},
        {"work folder ending in a separator", unusual, work_ + "/", unusual},
        {"relative work folder", "relative out.cff", "../work/", Work("relative out.cff")},
    };
    for (const Form& form : forms) {
        SCOPED_TRACE(form.label);
        QFile::remove(form.written);
        ASSERT_TRUE(PackCff(form.archive, form.work));
        ExpectProgramFolderCurrent();
        const PackerCall call = OnlyCall();
        EXPECT_EQ(call.program, program_ + "/" + QLatin1String(kPackerFileName));
        EXPECT_EQ(call.workingDirectory, Canonical(work_));
        EXPECT_EQ(call.arguments, QStringList({"p", form.archive}));
        EXPECT_EQ(ReadFile(form.written), ArchiveBytes({kInPattern}));
    }
    EXPECT_EQ(Names(program_), QStringList{QLatin1String(kPackerFileName)});
}

// A pack that the packer itself fails still counts as run; no archive is left.
TEST_F(PackerBridgeTest, PackWithoutDataFilesRunsAndLeavesNoArchive) {
    const QString archive = root_.filePath("out.cff");
    WriteFile(archive, "old archive");
    EXPECT_TRUE(PackCff(archive, work_));
    EXPECT_FALSE(QFileInfo::exists(archive));
    EXPECT_FALSE(PackCff(QString(), work_));
}

TEST_F(PackerBridgeTest, CleanWorkFolderRemovesOnlyChunkFilesWithinThePattern) {
    const QStringList files{"0000-1234_2_0.zlib",
                            "0000-1234_2_0.zlib.old",
                            "0001-12345_2_0.zlib",
                            "0002-1234_12_0.zlib",
                            "notes.zlib",
                            "0000-1234_2_0.dat",
                            "temp.bin",
                            "temp.bin.txt"};
    for (const QString& name : files) {
        WriteFile(Work(name), "x");
    }
    ASSERT_TRUE(QDir().mkpath(Work("0003-1234_2_0.zlib")));
    ASSERT_TRUE(QDir::setCurrent(work_));
    CleanWorkFolder();
    EXPECT_EQ(Names(work_), QStringList({"0000-1234_2_0.dat", "0000-1234_2_0.zlib.old",
                                         "0001-12345_2_0.zlib", "0002-1234_12_0.zlib",
                                         "0003-1234_2_0.zlib", "notes.zlib", "temp.bin.txt"}));
}

TEST_F(PackerBridgeTest, IsCffFileLooksAtTheMagicOnly) {
    struct Case {
        const char* label;
        QByteArray bytes;
        bool cff;
    };
    const QList<Case> cases{
        {"empty", QByteArray(""), false},
        {"three bytes", QByteArray("\x12\xDD\x72", 3), false},
        {"magic alone", QByteArray("\x12\xDD\x72\xDD", 4), true},
        {"magic, version 2", QByteArray("\x12\xDD\x72\xDD\x02\x00\x00\x00", 8), true},
        {"byte-swapped magic", QByteArray("\xDD\x72\xDD\x12", 4), false},
        {"last byte off", QByteArray("\x12\xDD\x72\xDC", 4), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        WriteFile(Work("probe"), c.bytes);
        EXPECT_EQ(IsCffFile(Work("probe")), c.cff);
    }
    EXPECT_FALSE(IsCffFile(Work("missing")));
    EXPECT_FALSE(IsCffFile(work_));
}

TEST_F(PackerBridgeTest, IsPackerPresentLooksInTheCurrentDirectory) {
    EXPECT_TRUE(IsPackerPresent());
    ASSERT_TRUE(QDir::setCurrent(work_));
    EXPECT_FALSE(IsPackerPresent());
    // Whether the entry is a file is not examined.
    ASSERT_TRUE(QDir().mkpath(Work(QLatin1String(kPackerFileName))));
    EXPECT_TRUE(IsPackerPresent());
}

TEST(DataFileName, FirstThirteenCharactersDecide) {
    const QList<std::pair<const char*, bool>> cases{
        {"0005-1234_2_0.dat", true},     {"0005-1234_2_0.zlib", true},
        {"0005-1234_2_0.dat.org", true}, {"0005-1234_2_0", true},
        {"0005-12345_2_0.dat", false},   {"0005-1234_12_0.dat", false},
        {"0005-1234_2_", false},         {"005-1234_2_0.dat", false},
        {"0005_1234_2_0.dat", false},    {"", false},
    };
    for (const auto& [name, passes] : cases) {
        EXPECT_EQ(IsDataFileName(QString::fromLatin1(name)), passes) << name;
    }
}

}  // namespace

namespace {

// Decoys under the packer's name in the work folder and first on PATH log
// their starts to the same log: only the packer beside the editor may run.
TEST_F(PackerCommandLineTest, DecoysInTheWorkFolderOrOnPathNeverRun) {
    const QString pathFolder = root_.filePath("on-path");
    ASSERT_TRUE(QDir().mkpath(pathFolder));
    ASSERT_TRUE(InstallLoggingPacker(work_, log_, "exit 0"));
    ASSERT_TRUE(InstallLoggingPacker(pathFolder, log_, "exit 0"));
    const QByteArray oldPath = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(pathFolder) + ':' + oldPath);
    const QString archive = root_.filePath("in.cff");
    WriteFile(archive, ArchiveBytes({kInPattern}));
    const bool unpacked = UnpackCff(archive, work_);
    const bool packed = PackCff(root_.filePath("out.cff"), work_);
    qputenv("PATH", oldPath);
    EXPECT_TRUE(unpacked);
    EXPECT_TRUE(packed);
    const QList<PackerCall> calls = ReadPackerCalls(log_);
    ASSERT_EQ(calls.size(), 2);
    for (const PackerCall& call : calls) {
        EXPECT_EQ(call.program, program_ + "/" + QLatin1String(kPackerFileName));
    }
    EXPECT_EQ(ReadFile(root_.filePath("out.cff")), ArchiveBytes({kInPattern}));
}

// The user may pick the work folder's own temp.bin: it is unpacked where it
// lies and stays exactly as it was.
TEST_F(PackerCommandLineTest, ChosenTempBinIsNeitherDeletedNorChanged) {
    const QByteArray bytes = ArchiveBytes({kInPattern, kOutsidePattern});
    const QList<QString> chosenForms{Work("temp.bin"), work_ + "/./temp.bin"};
    for (const QString& chosen : chosenForms) {
        SCOPED_TRACE(chosen.toStdString());
        WriteFile(Work("temp.bin"), bytes);
        ASSERT_TRUE(UnpackCff(chosen, work_));
        EXPECT_EQ(OnlyCall().arguments, QStringList({"u", "temp.bin"}));
        EXPECT_EQ(ReadFile(Work("temp.bin")), bytes);
        EXPECT_EQ(ReadFile(Work("0000-1234_2_0.dat")), kInPattern.data);
        EXPECT_FALSE(QFileInfo::exists(Work("0000-1234_2_0.zlib")));
    }
    // A link to it is the same file.
    ASSERT_TRUE(QFile::link(Work("temp.bin"), root_.filePath("link.cff")));
    ASSERT_TRUE(UnpackCff(root_.filePath("link.cff"), work_));
    EXPECT_EQ(ReadFile(Work("temp.bin")), bytes);
    EXPECT_EQ(ReadFile(root_.filePath("link.cff")), bytes);
}

}  // namespace
