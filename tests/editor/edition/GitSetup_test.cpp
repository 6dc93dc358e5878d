// The git set-up of a work folder: our marked block among a user's lines, the
// shell quoting of the drivers' commands, and SetUpGit against real git.
#include "GitSetup.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Byte arrays, so that + joins the markers with the string literals of the expected files below.
const QByteArray kBegin(kGitBlockBegin);
const QByteArray kEnd(kGitBlockEnd);

// One file before and after PutBlock. For Unchanged the loop compares the output with existing
// instead of result, and for Broken it leaves the output unchecked, so those rows carry an empty
// result.
struct BlockCase {
    const char* name;
    QByteArray existing;
    BlockEdit edit;
    QByteArray result;  // for Changed
};

TEST(GitSetupBlock, PutsTheBlockAmongTheUsersLines) {
    const QStringList lines{"*.dat diff=x", "*.org -diff"};
    // The expected block is the begin marker, the given lines in their order and the end marker,
    // with a line end after the end marker too. Without that last line end a user's line after the
    // block would run into the marker.
    const QByteArray block = kBegin + "\n*.dat diff=x\n*.org -diff\n" + kEnd + "\n";
    // The same block for a file that already uses CR LF. Plain LF lines added there would leave
    // the file with mixed line ends.
    const QByteArray crlfBlock = kBegin + "\r\n*.dat diff=x\r\n*.org -diff\r\n" + kEnd + "\r\n";
    const BlockCase cases[] = {
        {"empty file", "", BlockEdit::Changed, block},
        {"user lines, last without a line end", "*.txt text\n*.png binary", BlockEdit::Changed,
         "*.txt text\n*.png binary\n" + block},
        {"our block already there",
         "*.txt text\n" + block + "*.png binary\n",
         BlockEdit::Unchanged,
         {}},
        {"old block replaced where it stands, lines around it kept",
         "*.txt text\n" + kBegin + "\n*.dat diff=old\n" + kEnd + "\n*.png binary\n",
         BlockEdit::Changed, "*.txt text\n" + block + "*.png binary\n"},
        {"CR LF file gets CR LF lines", "*.txt text\r\n", BlockEdit::Changed,
         "*.txt text\r\n" + crlfBlock},
        {"CR LF block already there", "*.txt text\r\n" + crlfBlock, BlockEdit::Unchanged, {}},
        {"begin marker without its end",
         "*.txt text\n" + kBegin + "\n*.png binary\n",
         BlockEdit::Broken,
         {}},
        {"an end marker alone is a user's line", kEnd + "\n", BlockEdit::Changed,
         kEnd + "\n" + block},
    };
    // The cases use EXPECT, so a failing one is reported under its name and the remaining ones
    // still run.
    for (const BlockCase& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray result;
        EXPECT_EQ(PutBlock(c.existing, lines, result), c.edit);
        if (c.edit == BlockEdit::Changed) {
            EXPECT_EQ(result, c.result);
        }
        // PutBlock fills the output here as well: a file that needs no change comes back as its
        // own bytes, not as an empty array.
        if (c.edit == BlockEdit::Unchanged) {
            EXPECT_EQ(result, c.existing);
        }
    }
}

#ifndef _WIN32
// What sh makes of the quoted word: printf prints it back unchanged only when
// the quoting kept every character inside the one word.
TEST(GitSetupQuoting, ShellGetsBackEveryFolderNameUnchanged) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A file that the touch commands inside two of the names would create if the shell ran them.
    // It does not exist at the start, so finding it at the end means that a name was executed.
    const QString trap = dir.filePath(QStringLiteral("ran"));
    const QString names[] = {
        QStringLiteral("/opt/lorewright/lwtext"),
        QStringLiteral("/home/a b/lwtext"),
        QStringLiteral("/home/it's/lwtext"),
        QStringLiteral("/x/'; touch %1; '/lwtext").arg(trap),
        QStringLiteral("/x/$(touch %1)/`touch %1`/lwtext").arg(trap),
        QStringLiteral("/x/\"q\"\\n $HOME %O/lwtext"),
        QStringLiteral("/x/''/lwtext"),
        QStringLiteral("/x/語/lwtext"),
    };
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        QProcess sh;
        // QProcess hands the list to sh without a shell of its own in between, so the -c text is
        // parsed exactly once, as a command line in git's config would be by sh.
        sh.start(QStringLiteral("/bin/sh"),
                 {QStringLiteral("-c"), QStringLiteral("printf '%s' ") + ShellQuoted(name)});
        ASSERT_TRUE(sh.waitForFinished());
        EXPECT_EQ(sh.exitCode(), 0);
        EXPECT_EQ(QString::fromUtf8(sh.readAllStandardOutput()), name);
    }
    // Checked once after the loop, because the file would stay there whichever name had created
    // it.
    EXPECT_FALSE(QFile::exists(trap));
}
#endif

QByteArray Read(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// ASSERT_TRUE needs a function that returns void, and it leaves just this helper: the caller goes
// on with the failure recorded. The bytes reach the file at the latest when the QFile closes at
// the end of the scope.
void Write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

struct Git {
    int exitCode = -1;
    QString out;
};

// Runs git as if started in the given folder (-C), so the test process keeps its own working
// directory. The arguments go in as a list, and a folder with a quote, a space and a dollar sign
// needs no quoting. The output is trimmed, so callers compare it without the final line end; error
// output is not returned.
Git RunGit(const QString& in, const QStringList& args) {
    QProcess git;
    git.start(FindGit(), QStringList{"-C", in} + args);
    EXPECT_TRUE(git.waitForFinished());
    return {git.exitCode(), QString::fromUtf8(git.readAllStandardOutput()).trimmed()};
}

// A fresh repository with the work folder "it's $HOME" one level down.
class GitSetupTest : public ::testing::Test {
  protected:
    // A fatal failure in here makes GoogleTest skip the test body, so the tests may rely on an
    // existing repository and a git that runs.
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        ASSERT_FALSE(FindGit().isEmpty()) << "git is needed (scripts/setup.sh installs it)";
        top_ = dir_.filePath(QStringLiteral("repo"));
        work_ = top_ + QStringLiteral("/it's $HOME");
        // This creates the repository folder too, as the parent of the work folder. It has to come
        // before git init, whose -C needs a folder that exists.
        ASSERT_TRUE(QDir().mkpath(work_));
        ASSERT_EQ(RunGit(top_, {"init", "-q"}).exitCode, 0);
    }
    // An overload beside the fixture's own SetUp() without arguments. It runs the code under test
    // with the quoted-looking program path and the git found on this machine.
    GitSetupResult SetUp(const QString& folder) { return SetUpGit(folder, lwtext_, FindGit()); }
    // Returns git's whole line, "file: attribute: value". The file need not exist, because git
    // matches the bare path against the patterns in .gitattributes.
    QString Attr(const QString& file, const QString& attribute) {
        return RunGit(work_, {"check-attr", attribute, "--", file}).out;
    }
    // With -q the answer is the exit code: 0 means ignored, 1 means not. The option --no-index
    // makes git go by the patterns alone, whether or not the file is tracked.
    bool Ignored(const QString& file) {
        return RunGit(work_, {"check-ignore", "-q", "--no-index", "--", file}).exitCode == 0;
    }
    QTemporaryDir dir_;
    QString top_;
    QString work_;
    // The quote and the space force the driver commands to be quoted properly. No program has to
    // exist at this path, since the tests read the commands back from the config and do not run
    // them.
    const QString lwtext_ = QStringLiteral("/opt/it's here/lwtext");
};

TEST_F(GitSetupTest, GitSeesTheDriversAndIgnoresTheEditorsOwnFiles) {
    const GitSetupResult result = SetUp(work_);
    ASSERT_EQ(result.status, GitSetupStatus::Done) << result.detail.toStdString();
    // Both sides are resolved first, because git may report the top folder with links followed,
    // and a temporary folder can itself be reached through a link.
    EXPECT_EQ(QDir(result.topLevel).canonicalPath(), QDir(top_).canonicalPath());
    EXPECT_TRUE(result.attributesWritten && result.ignoreWritten && result.configWritten);
    EXPECT_EQ(Attr("0001-0002_3_4.dat", "merge"), "0001-0002_3_4.dat: merge: lorewright");
    EXPECT_EQ(Attr("0001-0002_3_4.dat", "diff"), "0001-0002_3_4.dat: diff: lorewright");
    EXPECT_EQ(Attr("0001-0002_3_4.dat.org", "diff"), "0001-0002_3_4.dat.org: diff: lorewright");
    // "unspecified" is git's word for an attribute that no pattern sets. The .org file gets the
    // diff driver but no merge driver.
    EXPECT_EQ(Attr("0001-0002_3_4.dat.org", "merge"), "0001-0002_3_4.dat.org: merge: unspecified");
    EXPECT_EQ(Attr("0001-0002_3_4.dat.state", "merge"),
              "0001-0002_3_4.dat.state: merge: lorewright-state");
    // Files that belong in the repository, the .gitattributes among them. An ignore pattern grown
    // too wide, such as one that matches whatever follows .dat, would show up here.
    for (const char* shared : {"0001-0002_3_4.dat", "0001-0002_3_4.dat.state",
                               "0001-0002_3_4.dat.org", "glossary.tbx", ".gitattributes"}) {
        EXPECT_FALSE(Ignored(shared)) << shared;
    }
    for (const char* own :
         {".history/20250101-120000-1/manifest.json", "a.dat.autosave",
          "a.dat.autosave.20250101-120000", "a.dat.canceled", "a.dat.canceled.20250101-120000-2",
          "a.dat.bak", "a.dat.conflicts", ".exported-texts.json", ".exported-csv.json"}) {
        EXPECT_TRUE(Ignored(own)) << own;
    }
    // The drivers run this lwtext whatever its folder is called.
    EXPECT_EQ(RunGit(top_, {"config", "--local", "merge.lorewright.driver"}).out,
              "'/opt/it'\\''s here/lwtext' merge-file %O %A %B %P");
    // A quote inside the path is written as '\'' : it closes the quoted word, adds an escaped
    // quote and opens the word again, so it's becomes 'it'\''s. The % placeholders stay outside
    // the quotes as words of their own, for git to replace when it runs the driver.
    EXPECT_EQ(RunGit(top_, {"config", "--local", "merge.lorewright-state.driver"}).out,
              "'/opt/it'\\''s here/lwtext' merge-state %O %A %B");
    EXPECT_EQ(RunGit(top_, {"config", "--local", "diff.lorewright.textconv"}).out,
              "'/opt/it'\\''s here/lwtext' textconv");
}

TEST_F(GitSetupTest, RunningAgainChangesNoByteAndOtherLinesStay) {
    Write(work_ + "/.gitattributes", "*.txt text eol=crlf\n");
    Write(work_ + "/.gitignore", "notes/\n");
    ASSERT_EQ(RunGit(top_, {"config", "--local", "diff.other.textconv", "cat"}).exitCode, 0);
    ASSERT_EQ(SetUp(work_).status, GitSetupStatus::Done);
    // Taken after the first run, so the second run is measured against files that already hold the
    // block and the drivers.
    const QByteArray attributes = Read(work_ + "/.gitattributes");
    const QByteArray ignore = Read(work_ + "/.gitignore");
    const QByteArray config = Read(top_ + "/.git/config");
    // The user's line stays first and the block follows it directly, with no blank line put
    // between them.
    EXPECT_TRUE(attributes.startsWith("*.txt text eol=crlf\n" + kBegin));
    EXPECT_TRUE(ignore.startsWith("notes/\n" + kBegin));
    EXPECT_EQ(RunGit(top_, {"config", "--local", "diff.other.textconv"}).out, "cat");

    const GitSetupResult again = SetUp(work_);
    ASSERT_EQ(again.status, GitSetupStatus::Done);
    EXPECT_FALSE(again.attributesWritten || again.ignoreWritten || again.configWritten);
    EXPECT_EQ(Read(work_ + "/.gitattributes"), attributes);
    EXPECT_EQ(Read(work_ + "/.gitignore"), ignore);
    // Bytes are compared because asking git for a key prints one value, its last, and would hide a
    // second copy of the same setting.
    EXPECT_EQ(Read(top_ + "/.git/config"), config);
}

// The two files in the work folder name the drivers, while the program's path stands in the
// repository's config. A new path therefore changes the config alone and gives a team nothing to
// commit.
TEST_F(GitSetupTest, AMovedProgramRewritesOnlyTheConfig) {
    ASSERT_EQ(SetUp(work_).status, GitSetupStatus::Done);
    const GitSetupResult moved = SetUpGit(work_, QStringLiteral("/usr/bin/lwtext"), FindGit());
    ASSERT_EQ(moved.status, GitSetupStatus::Done);
    EXPECT_FALSE(moved.attributesWritten || moved.ignoreWritten);
    EXPECT_TRUE(moved.configWritten);
    EXPECT_EQ(RunGit(top_, {"config", "--local", "diff.lorewright.textconv"}).out,
              "'/usr/bin/lwtext' textconv");
}

#ifndef _WIN32
TEST_F(GitSetupTest, ALinkedFileIsRefusedBeforeAnythingIsWritten) {
    // The target lies beside the repository, not in it, so a write through the link would change a
    // file that has nothing to do with the work folder.
    const QString elsewhere = dir_.filePath(QStringLiteral("shared-ignore"));
    Write(elsewhere, "x\n");
    ASSERT_TRUE(QFile::link(elsewhere, work_ + "/.gitignore"));
    const GitSetupResult result = SetUp(work_);
    EXPECT_EQ(result.status, GitSetupStatus::LinkRefused);
    EXPECT_EQ(result.detail, work_ + "/.gitignore");
    EXPECT_EQ(Read(elsewhere), "x\n");
    // The link is .gitignore, yet .gitattributes is missing as well, so the refusal comes before
    // the first of the two files is written.
    EXPECT_FALSE(QFile::exists(work_ + "/.gitattributes"));
    // Exit code 1 is git config's answer for a key that is not set: the drivers were not
    // registered either.
    EXPECT_EQ(RunGit(top_, {"config", "--local", "diff.lorewright.textconv"}).exitCode, 1);
}
#endif

TEST_F(GitSetupTest, ABrokenBlockStopsTheSetUpWithNothingWritten) {
    // A begin marker with no end marker. Where the block stops is unknown, so replacing it could
    // swallow lines of the user's own.
    const QByteArray broken = "*.txt text\n" + kBegin + "\n*.dat diff=lorewright\n";
    Write(work_ + "/.gitattributes", broken);
    const GitSetupResult result = SetUp(work_);
    EXPECT_EQ(result.status, GitSetupStatus::BrokenBlock);
    EXPECT_EQ(Read(work_ + "/.gitattributes"), broken);
    // .gitignore had no fault of its own and is still not created: one broken file stops the
    // writing of both.
    EXPECT_FALSE(QFile::exists(work_ + "/.gitignore"));
}

TEST_F(GitSetupTest, OutsideARepositoryOrWithoutGitNothingIsWritten) {
    const QString outside = dir_.filePath(QStringLiteral("plain"));
    ASSERT_TRUE(QDir().mkpath(outside));
    // The temporary folder must not itself lie inside some repository.
    ASSERT_NE(RunGit(outside, {"rev-parse", "--show-toplevel"}).exitCode, 0);
    EXPECT_EQ(SetUp(outside).status, GitSetupStatus::NotInRepository);
    // An empty git path stands for a machine without git, and it is reported as such even though
    // the folder does lie in a repository.
    EXPECT_EQ(SetUpGit(work_, lwtext_, QString()).status, GitSetupStatus::NoGit);
    // A folder that does not exist gets a status of its own instead of being reported as one
    // outside a repository.
    EXPECT_EQ(SetUp(dir_.filePath(QStringLiteral("gone"))).status, GitSetupStatus::NoFolder);
    for (const QString& folder : {outside, work_}) {
        EXPECT_FALSE(QFile::exists(folder + "/.gitattributes"));
        EXPECT_FALSE(QFile::exists(folder + "/.gitignore"));
    }
}

}  // namespace
