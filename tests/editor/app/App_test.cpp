// The editor as a process: exit codes, the single-instance refusal, the settings
// file of an orderly exit. The host runs the real start-up (see AppHost.cpp).
#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <ostream>
#include <string>

namespace {

// Runs the host as a child process in a scratch program folder and judges it from outside, by its
// printed lines, its exit code and the files it leaves. The fixture builds the folders, Start
// launches the host with an action, WaitForLine reads up to an expected line and Finish returns
// the exit code. Processes of one test share the program and runtime folders, so one can meet the
// lock or journal another left.
constexpr int kStartMs = 10000;
constexpr int kRunMs = 20000;
const QString kRefusal = QStringLiteral("MESSAGE|エラー|Lorewright の多重起動はできません。");

class AppTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        const QDir root(dir_.path());
        ASSERT_TRUE(root.mkpath(QStringLiteral("program")));
        ASSERT_TRUE(root.mkpath(QStringLiteral("runtime")));
        ASSERT_TRUE(root.mkpath(QStringLiteral("elsewhere")));
        // The host's printed paths are compared with this string as text, so links in the
        // temporary path are resolved first.
        program_ = QDir(root.filePath(QStringLiteral("program"))).canonicalPath();
        runtime_ = root.filePath(QStringLiteral("runtime"));
        QFile::setPermissions(runtime_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        host_ = program_ + QStringLiteral("/lwapphost");
        // QFile::copy carries the permissions over, so the copy can be run. Each test thereby gets
        // a program folder, and a settings file, of its own.
        ASSERT_TRUE(QFile::copy(QStringLiteral(LW_APPHOST_PATH), host_));
        for (const char* folder : {"Ashen Crown", "Frost Gate", "Oath of Embers", "temp"}) {
            ASSERT_TRUE(QDir(program_).mkdir(QLatin1String(folder)));
        }
    }

    // Started from another folder, as a user might start it.
    void Start(QProcess& process, const QString& action) {
        // The offscreen platform needs no display. The private runtime folder keeps the lock apart
        // from an editor the user has running.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_);
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(QDir(dir_.path()).filePath(QStringLiteral("elsewhere")));
        process.start(host_, {action});
        ASSERT_TRUE(process.waitForStarted(kStartMs));
    }

    // Returns the first complete line that starts with `prefix`, trimmed, or an empty string when
    // the process ends without one. Lines passed over are consumed, so calls must follow the order
    // in which the host prints.
    static QString WaitForLine(QProcess& process, const QString& prefix) {
        QString seen;
        while (process.state() == QProcess::Running || process.bytesAvailable() > 0) {
            while (process.canReadLine()) {
                const QString line = QString::fromUtf8(process.readLine()).trimmed();
                if (line.startsWith(prefix)) {
                    return line;
                }
            }
            // Buffered output outlives the process, so the loop goes on after an exit. An
            // unterminated last piece never makes canReadLine true; this break ends the loop then.
            if (!process.waitForReadyRead(kRunMs) && process.state() != QProcess::Running) {
                break;
            }
        }
        return QString();
    }

    // The exit code means something only after a normal exit, so that is checked too. EXPECT is
    // used because ASSERT cannot return from a function with a result.
    static int Finish(QProcess& process) {
        EXPECT_TRUE(process.waitForFinished(kRunMs));
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        return process.exitCode();
    }

    bool SettingsWritten() const { return QFile::exists(program_ + "/Lorewright.ini"); }

    QTemporaryDir dir_;
    QString program_;
    QString runtime_;
    QString host_;
};

struct ExitCase {
    const char* action;
    int code;
};

void PrintTo(const ExitCase& c, std::ostream* os) {
    *os << c.action << " -> " << c.code;
}

class AppExitTest : public AppTest, public ::testing::WithParamInterface<ExitCase> {};

TEST_P(AppExitTest, OrderlyExitCarriesItsCodeAndWritesTheSettings) {
    QProcess process;
    Start(process, QLatin1String(GetParam().action));
    const QString shown = WaitForLine(process, QStringLiteral("SHOWN|"));
    // StartDirectory is the program folder, and PATH ends with it.
    EXPECT_TRUE(shown.startsWith(QStringLiteral("SHOWN|") + program_ + QLatin1Char('|')))
        << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(QLatin1Char(':') + program_)) << shown.toStdString();
    EXPECT_EQ(Finish(process), GetParam().code);
    EXPECT_TRUE(SettingsWritten());
}

// Each action is both the host's argument and the test's name suffix, so it must be unique and
// made of characters gtest allows in a name.
INSTANTIATE_TEST_SUITE_P(Cases, AppExitTest,
                         ::testing::Values(ExitCase{"enter", 1}, ExitCase{"esc", 2},
                                           ExitCase{"close", 2}),
                         [](const auto& info) { return std::string(info.param.action); });

TEST_F(AppTest, WithoutThePackerTheNoticeComesFirst) {
    QProcess process;
    Start(process, QStringLiteral("enter"));
    // An empty prefix matches whatever line comes first, so a notice printed after SHOWN would
    // fail here.
    const QString first = WaitForLine(process, QString());
    EXPECT_EQ(first,
              QStringLiteral("MESSAGE|注意|TARNBOXが見つからないのでcffの読み書きは行えません。"));
    EXPECT_EQ(Finish(process), 1);
}

TEST_F(AppTest, SecondCopyIsRefusedWithExitCodeZero) {
    QProcess first;
    Start(first, QStringLiteral("hold"));
    // SHOWN proves the first copy is fully started before the second tries.
    ASSERT_FALSE(WaitForLine(first, QStringLiteral("SHOWN|")).isEmpty());

    QProcess second;
    Start(second, QStringLiteral("enter"));
    EXPECT_EQ(WaitForLine(second, QStringLiteral("MESSAGE|")), kRefusal);
    EXPECT_EQ(Finish(second), 0);
    EXPECT_FALSE(SettingsWritten());  // the refused copy wrote nothing

    // The host looks for "quit" by a relative name, yet was started from elsewhere, so it ends
    // only if start-up made the program folder current.
    QFile quit(program_ + QStringLiteral("/quit"));
    ASSERT_TRUE(quit.open(QIODevice::WriteOnly));
    quit.close();
    EXPECT_EQ(Finish(first), 1);
    EXPECT_TRUE(SettingsWritten());
}

TEST_F(AppTest, LockOfACrashedCopyDoesNotBlock) {
    QProcess crashed;
    Start(crashed, QStringLiteral("hold"));
    ASSERT_FALSE(WaitForLine(crashed, QStringLiteral("SHOWN|")).isEmpty());
    crashed.kill();
    // Waiting reaps the process, so the next start cannot find its id still in use by it.
    ASSERT_TRUE(crashed.waitForFinished(kRunMs));
    EXPECT_FALSE(SettingsWritten());

    QProcess next;
    Start(next, QStringLiteral("enter"));
    EXPECT_FALSE(WaitForLine(next, QStringLiteral("SHOWN|")).isEmpty());
    EXPECT_EQ(Finish(next), 1);
}

// A six-byte-key data file: lead 1, then per entry a key ending 03 00, the
// length and the UTF-16LE text. Built here byte by byte.
QByteArray SixByteKeyFile(const QStringList& texts) {
    QByteArray bytes("\x01\x00\x00\x00", 4);
    for (int i = 0; i < texts.size(); ++i) {
        // For "two" at position 1 this gives key 01 00 00 00 03 00, length 03 00 00 00 (units, not
        // bytes) and text 74 00 77 00 6F 00.
        bytes.append(static_cast<char>(i)).append(QByteArray("\x00\x00\x00\x03\x00", 5));
        const auto length = static_cast<uint32_t>(texts[i].size());
        for (int b = 0; b < 4; ++b) {
            bytes.append(static_cast<char>((length >> (8 * b)) & 0xFF));
        }
        for (const QChar c : texts[i]) {
            bytes.append(static_cast<char>(c.unicode() & 0xFF))
                .append(static_cast<char>(c.unicode() >> 8));
        }
    }
    return bytes;
}

// The editor killed with an unsaved edit: the journal holds it, and the next
// start offers it back (default Yes) and restores it as an unsaved change.
TEST_F(AppTest, AnEditSurvivesAKilledEditor) {
    const QString work = program_ + QStringLiteral("/Ashen Crown/");
    const QString data = work + QStringLiteral("0001-0002_3_4.dat");
    const QByteArray bytes = SixByteKeyFile({QStringLiteral("one"), QStringLiteral("two")});
    for (const QString& name : {data, data + QStringLiteral(".org")}) {
        QFile file(name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }
    // Older than anything the editor writes from now on.
    QFile dataFile(data);
    // setFileTime needs an open file, and ReadWrite opens it without emptying it.
    ASSERT_TRUE(dataFile.open(QIODevice::ReadWrite));
    ASSERT_TRUE(dataFile.setFileTime(QDateTime::currentDateTime().addSecs(-60),
                                     QFileDevice::FileModificationTime));
    dataFile.close();

    QProcess killed;
    Start(killed, QStringLiteral("edit"));
    const QString edited = WaitForLine(killed, QStringLiteral("EDITED|"));
    ASSERT_TRUE(edited.endsWith(u'*')) << edited.toStdString();
    QElapsedTimer clock;
    clock.start();
    // EDITED tells of the edit, not of the journal, so the journal is awaited before the kill.
    while (!QFile::exists(data + QStringLiteral(".autosave")) && clock.elapsed() < kRunMs) {
        QThread::msleep(20);
    }
    ASSERT_TRUE(QFile::exists(data + QStringLiteral(".autosave")));
    killed.kill();  // SIGKILL: no handler, no orderly end
    ASSERT_TRUE(killed.waitForFinished(kRunMs));
    EXPECT_EQ(killed.exitStatus(), QProcess::CrashExit);
    QFile after(data);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), bytes);  // the edit was never saved
    after.close();

    QProcess next;
    Start(next, QStringLiteral("reopen"));
    // Skips the packer notice that comes before. The doubled backslash matches the reporter, which
    // prints a line break as a backslash and an n.
    EXPECT_EQ(WaitForLine(next, QStringLiteral("MESSAGE|確認|前回の編集中")),
              QStringLiteral("MESSAGE|確認|前回の編集中の変更（1件）を復元しますか？\\n"
                             "0001-0002_3_4.dat"));
    EXPECT_EQ(WaitForLine(next, QStringLiteral("ROWS|")),
              QStringLiteral("ROWS|edited,two|編集するテキストを選択(File:0001-0002_3_4.dat)*"));
    EXPECT_EQ(Finish(next), 1);
    // Esc kept the restored edit in the canceled file, and the journal went.
    EXPECT_TRUE(QFile::exists(data + QStringLiteral(".canceled")));
    EXPECT_FALSE(QFile::exists(data + QStringLiteral(".autosave")));
}

}  // namespace
