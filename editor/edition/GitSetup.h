#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// Makes a work folder inside a git work tree ready for a team: the folder's
// .gitattributes sends data files to the lorewright diff and merge drivers and
// state files to their own merge driver, its .gitignore keeps the editor's
// private files (history, journals, canceled files, backups, conflicts) out of
// the repository, and the repository's local config names the commands of the
// drivers. Our lines in either file stay between two marker lines, so a
// user's own lines are never touched; running it again writes nothing.

inline constexpr char kGitBlockBegin[] =
    "# lorewright: kept by lwtext git-setup, edits inside are replaced";
inline constexpr char kGitBlockEnd[] = "# end lorewright";
inline constexpr char kGitAttributesName[] = ".gitattributes";
inline constexpr char kGitIgnoreName[] = ".gitignore";

// `text` single-quoted for a POSIX shell (git runs drivers through sh): a
// quote inside becomes '\'' so no character can end the word early.
QString ShellQuoted(const QString& text);

// The lines of our block in .gitattributes and .gitignore, without markers.
QStringList GitAttributeLines();
QStringList GitIgnoreLines();

// One git config key and the value it must have.
struct GitConfigValue {
    QString key;
    QString value;
};
// The drivers' commands for the lwtext at `lwtextPath` (absolute).
QList<GitConfigValue> GitDriverConfig(const QString& lwtextPath);

enum class BlockEdit {
    Unchanged,  // the block is there with these lines
    Changed,    // `result` holds the file with the block added or replaced
    Broken,     // a begin marker without its end: nothing is touched
};
// `existing` (a whole file, maybe empty) with our block holding `lines`: the
// block is replaced where it stands, or appended at the end. Keeps the file's
// CR LF line ends when it uses them.
BlockEdit PutBlock(const QByteArray& existing, const QStringList& lines, QByteArray& result);

enum class GitSetupStatus {
    Done,
    NoFolder,  // the work folder is not there
    NoGit,     // no git program on PATH
    NotInRepository,
    LinkRefused,  // .gitattributes or .gitignore is a link
    BrokenBlock,  // a begin marker without its end
    WriteFailed,  // a file or the config could not be written
};

// What was done to each of the three: "written" or "unchanged".
struct GitSetupResult {
    GitSetupStatus status = GitSetupStatus::Done;
    QString topLevel;  // the work tree's top folder
    bool attributesWritten = false;
    bool ignoreWritten = false;
    bool configWritten = false;
    QString detail;  // the file or key a failure is about, git's message
};

// Sets up `folder` with drivers that run `lwtextPath`, with the git program at
// `gitPath` (empty: not installed). Checks both files before writing either.
GitSetupResult SetUpGit(const QString& folder, const QString& lwtextPath, const QString& gitPath);

// The git program found on PATH; empty when there is none.
QString FindGit();
