/*
 * Finds the programs the git set-up needs, runs the set-up for one folder and words its result.
 * SetUpGitForEdition takes the paths that FindGitPrograms looks up, hands them to SetUpGit and
 * shows a single message through the Reporter, either a failure text or the done line.
 */
#include "GitSetupActions.h"

#include "Reporter.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

namespace {

constexpr char kLwtextName[] = "lwtext";

QString WrittenText(bool written) {
    return written ? QStringLiteral("書き込みました") : QStringLiteral("変更なし");
}

}  // namespace

GitPrograms FindGitPrograms() {
    const QString name = QLatin1String(kLwtextName);
    // Given a list of folders, findExecutable looks only there and not on PATH, so an lwtext
    // beside the program wins over another one installed elsewhere.
    QString lwtext = QStandardPaths::findExecutable(name, {QCoreApplication::applicationDirPath()});
    if (lwtext.isEmpty()) {
        lwtext = QStandardPaths::findExecutable(name);
    }
    return {FindGit(), lwtext};
}

QString GitSetupFailureText(const QString& folder, const GitSetupResult& result) {
    const QString where = QDir::toNativeSeparators(folder);
    const QString detail = QDir::toNativeSeparators(result.detail);
    // The switch has no default, so a compiler that checks enum switches can point out a status
    // without a text. Done is no failure and ends in the empty string.
    switch (result.status) {
        case GitSetupStatus::NoFolder:
            return QStringLiteral("作業フォルダ %1 が見つかりません。").arg(where);
        case GitSetupStatus::NoGit:
            return QStringLiteral(
                "gitが見つかりません。gitをインストールしてから、"
                "もう一度「git 設定...」を行ってください。");
        case GitSetupStatus::NotInRepository:
            return QStringLiteral(
                       "作業フォルダ %1 はgitのリポジトリの中にありません。\n"
                       "gitで共有するには、作業フォルダかその上のフォルダで git init を実行して"
                       "リポジトリを作るか、共有されているリポジトリを git clone で取得して"
                       "その中の作業フォルダを使い、もう一度「git 設定...」を行ってください。")
                .arg(where);
        case GitSetupStatus::LinkRefused:
            return QStringLiteral("%1 はリンクなので、何も書き込みませんでした。").arg(detail);
        case GitSetupStatus::BrokenBlock:
            // The three values go into one arg call, which replaces all markers at once, so a "%2"
            // inside the path is not taken for a marker.
            return QStringLiteral(
                       "%1 に「%2」の行があり、その後に「%3」の行がないので、"
                       "何も書き込みませんでした。")
                .arg(detail, QLatin1String(kGitBlockBegin), QLatin1String(kGitBlockEnd));
        case GitSetupStatus::WriteFailed:
            return QStringLiteral("%1 を書き込めませんでした。").arg(detail);
        case GitSetupStatus::Done:
            break;
    }
    return QString();
}

QString GitSetupDoneLine(const GitSetupResult& result) {
    if (!result.attributesWritten && !result.ignoreWritten && !result.configWritten) {
        return QStringLiteral("git 設定: 設定済みで、変更はありません");
    }
    return QStringLiteral("git 設定: .gitattributes %1、.gitignore %2、リポジトリの設定 %3")
        .arg(WrittenText(result.attributesWritten), WrittenText(result.ignoreWritten),
             WrittenText(result.configWritten));
}

QString SetUpGitForEdition(Reporter* reporter, const QString& folder, const GitPrograms& programs) {
    // lwtext is reported here only when git was found. With both missing the call goes on to
    // SetUpGit, and its status picks the message.
    if (programs.lwtext.isEmpty() && !programs.git.isEmpty()) {
        reporter->Error(
            QStringLiteral("lwtextが見つかりません。gitが差分と統合に使うlwtextを"
                           "プログラムのフォルダに置いてから、もう一度行ってください。"));
        return QString();
    }
    const GitSetupResult result = SetUpGit(folder, programs.lwtext, programs.git);
    if (result.status != GitSetupStatus::Done) {
        reporter->Error(GitSetupFailureText(folder, result));
        return QString();
    }
    const QString line = GitSetupDoneLine(result);
    // The repository's top folder goes only into the message box; the returned text stays a single
    // line.
    reporter->Information(QStringLiteral("%1\n(リポジトリ: %2)")
                              .arg(line, QDir::toNativeSeparators(result.topLevel)));
    return line;
}
