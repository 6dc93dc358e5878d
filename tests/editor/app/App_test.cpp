// The editor as a process: exit codes, the single-instance refusal, the settings
// file of an orderly exit. The host runs the real start-up (see AppHost.cpp).
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <ostream>
#include <string>

namespace {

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
        program_ = QDir(root.filePath(QStringLiteral("program"))).canonicalPath();
        runtime_ = root.filePath(QStringLiteral("runtime"));
        QFile::setPermissions(runtime_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        host_ = program_ + QStringLiteral("/lwapphost");
        ASSERT_TRUE(QFile::copy(QStringLiteral(LW_APPHOST_PATH), host_));
        for (const char* folder : {"Ashen Crown", "Frost Gate", "Oath of Embers", "temp"}) {
            ASSERT_TRUE(QDir(program_).mkdir(QLatin1String(folder)));
        }
    }

    // Started from another folder, as a user might start it.
    void Start(QProcess& process, const QString& action) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_);
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(QDir(dir_.path()).filePath(QStringLiteral("elsewhere")));
        process.start(host_, {action});
        ASSERT_TRUE(process.waitForStarted(kStartMs));
    }

    static QString WaitForLine(QProcess& process, const QString& prefix) {
        QString seen;
        while (process.state() == QProcess::Running || process.bytesAvailable() > 0) {
            while (process.canReadLine()) {
                const QString line = QString::fromUtf8(process.readLine()).trimmed();
                if (line.startsWith(prefix)) {
                    return line;
                }
            }
            if (!process.waitForReadyRead(kRunMs) && process.state() != QProcess::Running) {
                break;
            }
        }
        return QString();
    }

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

INSTANTIATE_TEST_SUITE_P(Cases, AppExitTest,
                         ::testing::Values(ExitCase{"enter", 1}, ExitCase{"esc", 2},
                                           ExitCase{"close", 2}),
                         [](const auto& info) { return std::string(info.param.action); });

TEST_F(AppTest, WithoutThePackerTheNoticeComesFirst) {
    QProcess process;
    Start(process, QStringLiteral("enter"));
    const QString first = WaitForLine(process, QString());
    EXPECT_EQ(first,
              QStringLiteral("MESSAGE|注意|TARNBOXが見つからないのでcffの読み書きは行えません。"));
    EXPECT_EQ(Finish(process), 1);
}

TEST_F(AppTest, SecondCopyIsRefusedWithExitCodeZero) {
    QProcess first;
    Start(first, QStringLiteral("hold"));
    ASSERT_FALSE(WaitForLine(first, QStringLiteral("SHOWN|")).isEmpty());

    QProcess second;
    Start(second, QStringLiteral("enter"));
    EXPECT_EQ(WaitForLine(second, QStringLiteral("MESSAGE|")), kRefusal);
    EXPECT_EQ(Finish(second), 0);
    EXPECT_FALSE(SettingsWritten());  // the refused copy wrote nothing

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
    ASSERT_TRUE(crashed.waitForFinished(kRunMs));
    EXPECT_FALSE(SettingsWritten());

    QProcess next;
    Start(next, QStringLiteral("enter"));
    EXPECT_FALSE(WaitForLine(next, QStringLiteral("SHOWN|")).isEmpty());
    EXPECT_EQ(Finish(next), 1);
}

}  // namespace
