// A team on one edition through real git: a bare repository and two clones,
// each set up by lwtext git-setup, translating the same tables; one pushes,
// the other pulls, and git's merge runs lwtext's drivers.
#include "WorkFolderFixture.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using fixture::SixByteKeyFile;

// This limit covers one whole process, so for git pull it includes the drivers that git starts
// during the merge.
constexpr int kProcessTimeoutMs = 60000;

// An exitCode of -1 means no run was stored, and Start uses -2 for a process that crashed, so
// neither matches an exit code that a test expects.
struct ProcessRun {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Failures here are recorded with EXPECT because ASSERT cannot be used in a function that returns
// a value. The caller therefore goes on after a failed start or a timeout, and the test still
// counts as failed.
ProcessRun Start(const QString& program, const QStringList& args, const QString& in) {
    QProcess process;
    process.setWorkingDirectory(in);
    process.start(program, args);
    EXPECT_TRUE(process.waitForStarted()) << program.toStdString();
    EXPECT_TRUE(process.waitForFinished(kProcessTimeoutMs));
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2,
            process.readAllStandardOutput(), process.readAllStandardError()};
}

// Output that is not JSON gives an empty object, and a missing key then reads as an empty string
// or array. The parse check is what keeps such output from passing where a test expects an empty
// list.
QJsonObject Json(const ProcessRun& run) {
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(run.out, &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << run.out.toStdString();
    return doc.object();
}

// The space in the name matters: git status puts such a path in double quotes, which the conflict
// test expects.
const QString kEdition = QStringLiteral("Ashen Crown");
const QString kTalk = QStringLiteral("0001-0002_3_4.dat");
const QString kItems = QStringLiteral("0002-0001_0_0.dat");
// List index and entry number differ by one: index 0 is entry 1 for lwtext's note, resolve and
// conflicts. The last text holds a CR LF of its own, so a line break inside an entry has to
// survive the merge too.
const QStringList kTalkBase{"Hello.", "Goodbye.", "The gate is shut.", "ProcessRun!",
                            "Line one\r\nline two"};
// Unquoted, the spaces would split the path, $team would expand, the semicolon would end the
// command and the backquotes would run a command. The apostrophe would also end a plain
// single-quoted string too early.
const QString kToolFolder = QStringLiteral("tools of it's $team; `true`");
const QStringList kItemsBase{"Sword", "Shield"};

// Two clones, A and B, of one bare repository that holds the edition A set up
// and committed first.
class LwtextGitTeamTest : public ::testing::Test {
  protected:
    // The order matters: git-setup runs in A before the first commit so that its attributes are
    // committed, and the push comes before B is cloned so that B starts with the edition and those
    // attributes.
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        git_ = QStandardPaths::findExecutable(QStringLiteral("git"));
        ASSERT_FALSE(git_.isEmpty()) << "git is needed (scripts/setup.sh installs it)";
        ASSERT_EQ(Git(dir_.path(), {"init", "-q", "--bare", "origin.git"}).exitCode, 0);
        // The drivers run the lwtext that set them up, from a folder whose name
        // the shell would misread unless the command quotes it.
        ASSERT_TRUE(QDir().mkpath(dir_.filePath(kToolFolder)));
        lwtext_ = dir_.filePath(kToolFolder + QStringLiteral("/lwtext"));
        // QFile::copy carries the permissions over as well, so the copy can be executed.
        ASSERT_TRUE(QFile::copy(QStringLiteral(LWTEXT_PATH), lwtext_));
        // The bare repository is still empty here. Git accepts cloning it, and A's first commit
        // creates the branch.
        Clone("A");
        Put("A", kTalk, SixByteKeyFile(kTalkBase));
        Put("A", kTalk + ".org", SixByteKeyFile(kTalkBase));
        Put("A", kItems, SixByteKeyFile(kItemsBase));
        Put("A", kItems + ".org", SixByteKeyFile(kItemsBase));
        const QJsonObject setUp = Json(Lwtext({"git-setup", Work("A")}));
        EXPECT_EQ(setUp["attributes"].toString(), "written");
        EXPECT_EQ(setUp["config"].toString(), "written");
        Commit("A", "The edition");
        // Pushing HEAD avoids naming the branch, since its name depends on git's configuration on
        // the machine.
        ASSERT_EQ(Git(Clone("A"), {"push", "-q", "origin", "HEAD"}).exitCode, 0);
        Clone("B");
        // The attributes came with the clone; the drivers' config is local.
        const QJsonObject setUpB = Json(Lwtext({"git-setup", Work("B")}));
        EXPECT_EQ(setUpB["attributes"].toString(), "unchanged");
        EXPECT_EQ(setUpB["ignore"].toString(), "unchanged");
        EXPECT_EQ(setUpB["config"].toString(), "written");
    }

    ProcessRun Git(const QString& in, const QStringList& args) { return Start(git_, args, in); }
    ProcessRun Lwtext(const QStringList& args) { return Start(lwtext_, args, dir_.path()); }
    // The clone `name`, made the first time it is asked for.
    QString Clone(const QString& name) {
        const QString path = dir_.filePath(name);
        // The check for the folder makes repeated calls cheap and harmless, so the other helpers
        // can call Clone each time they need the path.
        if (!QDir(path).exists()) {
            EXPECT_EQ(Git(dir_.path(), {"clone", "-q", "origin.git", name}).exitCode, 0);
            // Commits need an identity, which a test machine may not have configured. With
            // pull.rebase set to false, a pull of diverged branches makes a merge, whatever the
            // user's global settings say.
            for (const auto& [key, value] :
                 {std::pair{"user.name", name}, std::pair{"user.email", name + "@team.test"},
                  std::pair{"pull.rebase", QStringLiteral("false")}}) {
                EXPECT_EQ(Git(path, {"config", "--local", key, value}).exitCode, 0);
            }
        }
        return path;
    }
    // This is the edition's folder inside the clone. Lwtext commands take this path, while git
    // runs in the clone's top folder and needs paths that begin with the edition's name.
    QString Work(const QString& clone) { return Clone(clone) + u'/' + kEdition; }
    // The folder is created on the first call, because a clone of the empty repository has no
    // edition yet. An existing file is replaced.
    void Put(const QString& clone, const QString& file, const QByteArray& bytes) {
        QDir().mkpath(Work(clone));
        fixture::WriteFile(Work(clone) + u'/' + file, bytes);
    }
    // A file that cannot be opened gives a marker text instead of empty bytes, so a failed
    // comparison shows which of the two happened.
    QByteArray Get(const QString& clone, const QString& file) {
        QFile in(Work(clone) + u'/' + file);
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray("<missing>");
    }
    // Adding with -A also takes in new files, such as what lwtext writes for a note, so Note has
    // to come before Commit for the note to travel. Git refuses an empty commit, so something must
    // have changed. A failed ASSERT leaves only this helper, not the test that called it.
    void Commit(const QString& clone, const QString& message) {
        ASSERT_EQ(Git(Clone(clone), {"add", "-A"}).exitCode, 0);
        const ProcessRun commit = Git(Clone(clone), {"commit", "-q", "-m", message});
        ASSERT_EQ(commit.exitCode, 0) << commit.err.toStdString();
    }
    void Note(const QString& clone, const QString& file, int no, const QString& text) {
        const ProcessRun run = Lwtext({"note", Work(clone), file, QString::number(no), text});
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    }
    // The notes of a clone's edition as "file:no:note".
    QStringList Notes(const QString& clone) {
        QStringList notes;
        // The loop keeps the array returned by toArray alive, so it does not matter that the JSON
        // object it came from is destroyed before the first pass.
        for (const QJsonValue& note : Json(Lwtext({"notes", Work(clone)}))["notes"].toArray()) {
            // Giving all three values to one arg call fills the places in a single pass, so a
            // percent sign in a note is not taken for a place. A result looks like
            // "0001-0002_3_4.dat:1:A: polite form".
            notes.append(QStringLiteral("%1:%2:%3")
                             .arg(note["file"].toString(), QString::number(note["no"].toInt()),
                                  note["note"].toString()));
        }
        return notes;
    }
    // What git status shows, short form, without the branch line.
    QString Status(const QString& clone) {
        // Untracked files are listed as well, so an empty result means that nothing is modified,
        // unmerged or left over outside the ignore rules.
        return QString::fromUtf8(Git(Clone(clone), {"status", "--porcelain"}).out);
    }

    QTemporaryDir dir_;
    QString git_;
    QString lwtext_;
};

// A changes entry 1, and B changes entries 2 and 5 of the same table without having seen A's push.
// The histories diverge, so B's pull needs a real merge of the file.
TEST_F(LwtextGitTeamTest, EditsOfDifferentEntriesMergeWithoutAWord) {
    QStringList talkA = kTalkBase;
    talkA[0] = QStringLiteral("こんにちは。");
    Put("A", kTalk, SixByteKeyFile(talkA));
    Note("A", kTalk, 1, QStringLiteral("A: polite form"));
    Commit("A", "A translates");
    ASSERT_EQ(Git(Clone("A"), {"push", "-q", "origin", "HEAD"}).exitCode, 0);

    // B starts from the base texts again and not from A's, since B has not pulled yet.
    QStringList talkB = kTalkBase;
    talkB[1] = QStringLiteral("さようなら。");
    talkB[4] = QStringLiteral("一行目\r\n二行目");
    Put("B", kTalk, SixByteKeyFile(talkB));
    // Only B touches this table, so git can take B's version whole. A merge of contents is needed
    // just for files that both sides changed.
    Put("B", kItems, SixByteKeyFile({QStringLiteral("剣"), QStringLiteral("Shield")}));
    Note("B", kTalk, 1, QStringLiteral("B: check the speaker"));
    Commit("B", "B translates");

    // Without --no-edit git could open an editor for the merge message and wait for it.
    const ProcessRun pull = Git(Clone("B"), {"pull", "-q", "--no-edit", "origin"});
    EXPECT_EQ(pull.exitCode, 0) << pull.err.toStdString();
    // An empty status shows that the merge was committed and that no stray file was left behind.
    EXPECT_EQ(Status("B"), QString());
    QStringList both = kTalkBase;
    both[0] = talkA[0];
    both[1] = talkB[1];
    both[4] = talkB[4];
    // The comparison is of the whole file, so damage outside the texts would also show.
    EXPECT_EQ(Get("B", kTalk), SixByteKeyFile(both));
    EXPECT_FALSE(QFile::exists(Work("B") + u'/' + kTalk + ".conflicts"));
    // The state files merged by their driver: two notes of one entry are both kept.
    const QStringList notes = Notes("B");
    ASSERT_EQ(notes.size(), 1) << notes.join('\n').toStdString();
    EXPECT_TRUE(notes[0].contains("A: polite form")) << notes[0].toStdString();
    EXPECT_TRUE(notes[0].contains("B: check the speaker")) << notes[0].toStdString();
    EXPECT_EQ(Json(Lwtext({"conflicts", Work("B")}))["conflicts"].toArray(), QJsonArray());
}

// Of the five entries, 1 is changed by A only, 2 by B only, 3 differently by both, 4 alike by both
// and 5 by nobody. Only entry 3 may become a conflict.
TEST_F(LwtextGitTeamTest, ConflictsShowAndResolvingThemCompletesTheMergeWithNothingLost) {
    QStringList talkA = kTalkBase;
    talkA[0] = QStringLiteral("こんにちは。");
    talkA[2] = QStringLiteral("門は閉ざされている。");
    talkA[3] = QStringLiteral("逃げろ！");
    Put("A", kTalk, SixByteKeyFile(talkA));
    Commit("A", "A translates");
    ASSERT_EQ(Git(Clone("A"), {"push", "-q", "origin", "HEAD"}).exitCode, 0);

    QStringList talkB = kTalkBase;
    talkB[1] = QStringLiteral("さようなら。");
    talkB[2] = QStringLiteral("門が閉まっている。");
    talkB[3] = QStringLiteral("逃げろ！");  // alike on both sides: no conflict
    Put("B", kTalk, SixByteKeyFile(talkB));
    Commit("B", "B translates");

    const ProcessRun pull = Git(Clone("B"), {"pull", "-q", "--no-edit", "origin"});
    EXPECT_NE(pull.exitCode, 0);
    // UU is git's mark for a file changed on both sides and not yet merged. As the whole output is
    // compared, a conflicts file that git did not ignore would fail here as an extra untracked
    // line.
    EXPECT_EQ(Status("B"), QStringLiteral("UU \"%1/%2\"\n").arg(kEdition, kTalk));
    // Index 2 is entry 3. The pull runs in B, so "ours" is B's text and "theirs" is A's.
    const QJsonObject conflict{{"file", kTalk},
                               {"no", 3},
                               {"base", kTalkBase[2]},
                               {"ours", talkB[2]},
                               {"theirs", talkA[2]}};
    EXPECT_EQ(Json(Lwtext({"conflicts", Work("B")}))["conflicts"].toArray(),
              QJsonArray({conflict}));
    // Meanwhile the data file holds ours with their one-sided changes taken.
    QStringList merged = kTalkBase;
    merged[0] = talkA[0];
    merged[1] = talkB[1];
    merged[2] = talkB[2];
    merged[3] = talkA[3];
    EXPECT_EQ(Get("B", kTalk), SixByteKeyFile(merged));

    const ProcessRun resolve = Lwtext({"resolve", Work("B"), kTalk, "3", "theirs"});
    ASSERT_EQ(resolve.exitCode, 0) << resolve.err.toStdString();
    EXPECT_FALSE(QFile::exists(Work("B") + u'/' + kTalk + ".conflicts"));
    // The add tells git that the file is resolved. Without it the index would still hold the
    // unmerged versions and the commit would be refused.
    ASSERT_EQ(Git(Clone("B"), {"add", "--", kEdition + u'/' + kTalk}).exitCode, 0);
    const ProcessRun commit = Git(Clone("B"), {"commit", "-q", "--no-edit"});
    ASSERT_EQ(commit.exitCode, 0) << commit.err.toStdString();
    EXPECT_EQ(Status("B"), QString());
    // Resolving entry 3 with "theirs" replaces B's text by A's and must leave the other four as
    // the merge made them.
    merged[2] = talkA[2];
    EXPECT_EQ(Get("B", kTalk), SixByteKeyFile(merged));

    // B shares the merge and A gets every edit of both.
    ASSERT_EQ(Git(Clone("B"), {"push", "-q", "origin", "HEAD"}).exitCode, 0);
    // A has committed nothing since its push, so this pull only moves A forward to B's merge
    // commit.
    ASSERT_EQ(Git(Clone("A"), {"pull", "-q", "--no-edit", "origin"}).exitCode, 0);
    EXPECT_EQ(Get("A", kTalk), SixByteKeyFile(merged));
}

// The edit stays uncommitted, so git diff compares the working file with the committed one.
TEST_F(LwtextGitTeamTest, GitDiffShowsTheChangedTexts) {
    QStringList talk = kTalkBase;
    talk[1] = QStringLiteral("さようなら。");
    Put("A", kTalk, SixByteKeyFile(talk));
    const ProcessRun diff = Git(Clone("A"), {"diff", "--", kEdition + u'/' + kTalk});
    EXPECT_EQ(diff.exitCode, 0) << diff.err.toStdString();
    const QString shown = QString::fromUtf8(diff.out);
    // Git prints "Binary files ... differ" when it has no text form to compare, so the absence of
    // those words shows that a conversion ran.
    EXPECT_FALSE(shown.contains("Binary files")) << diff.out.toStdString();
    // Only the changed entry is a changed line.
    QStringList changed;
    for (const QString& line : shown.split(u'\n')) {
        // The file header lines begin with --- and +++ and would otherwise count as changed lines.
        if ((line.startsWith(u'-') || line.startsWith(u'+')) && !line.startsWith("---") &&
            !line.startsWith("+++")) {
            changed.append(line);
        }
    }
    // Each line shown is the entry number, a tab and the text, so index 1 appears as 2.
    EXPECT_EQ(changed, (QStringList{"-2\tGoodbye.", QStringLiteral("+2\tさようなら。")}));
}

struct CliCase {
    const char* name;
    QStringList args;  // %1 stands for the scratch folder
    int exitCode;
    const char* said;  // part of stderr
};

TEST(LwtextGitSetup, RefusesWhatItCannotSetUpAndSaysWhy) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Exit status 2 goes with a wrong command line and 1 with a folder that cannot be set up. The
    // last case needs a temporary folder that does not lie inside some git repository.
    const CliCase cases[] = {
        {"no folder", {"git-setup"}, 2, "usage: lwtext git-setup DIR"},
        {"two folders", {"git-setup", "%1", "%1"}, 2, "usage: lwtext git-setup DIR"},
        {"an option", {"git-setup", "--yes"}, 2, "usage: lwtext git-setup DIR"},
        {"not a folder", {"git-setup", "%1/none"}, 1, "no such folder"},
        {"outside a repository", {"git-setup", "%1"}, 1, "git init"},
    };
    for (const CliCase& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList args;
        for (const QString& arg : c.args) {
            // The argument is const and replace works in place, so a copy is changed.
            args.append(QString(arg).replace("%1", dir.path()));
        }
        const ProcessRun run = Start(QStringLiteral(LWTEXT_PATH), args, dir.path());
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_TRUE(run.err.contains(c.said)) << run.err.toStdString();
        EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
    }
    // Hidden entries are asked for because git's own files, such as .gitattributes, begin with a
    // dot. A refused run must leave none.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList());
}

// The first run does the work without a word on stderr. The second finds it all in place, still
// exits with 0 and still prints its JSON.
TEST(LwtextGitSetup, ASecondRunSaysNothingChanged) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString git = QStandardPaths::findExecutable(QStringLiteral("git"));
    ASSERT_EQ(Start(git, {"init", "-q"}, dir.path()).exitCode, 0);
    const QString lwtext = QStringLiteral(LWTEXT_PATH);
    const ProcessRun first = Start(lwtext, {"git-setup", dir.path()}, dir.path());
    ASSERT_EQ(first.exitCode, 0) << first.err.toStdString();
    EXPECT_TRUE(first.err.isEmpty()) << first.err.toStdString();
    const ProcessRun second = Start(lwtext, {"git-setup", dir.path()}, dir.path());
    EXPECT_EQ(second.exitCode, 0);
    EXPECT_TRUE(second.err.contains("nothing changed")) << second.err.toStdString();
    const QJsonObject json = Json(second);
    // Both paths are resolved first, since the temporary folder may be reached through a symbolic
    // link and the two spellings would then differ.
    EXPECT_EQ(QDir(json["top"].toString()).canonicalPath(), QDir(dir.path()).canonicalPath());
    for (const char* part : {"attributes", "ignore", "config"}) {
        EXPECT_EQ(json[part].toString(), "unchanged") << part;
    }
}

}  // namespace
