/*
 * Finds work that an operation would replace and words the questions and hints about it.
 * ConfirmExport joins the two: it takes the list from TextFilesNewerThanData and asks through the
 * reporter only when that list has entries. The other functions stand alone, and their callers
 * decide when to show the text.
 */
#include "WorkGuards.h"

#include "ExportRecord.h"
#include "Reporter.h"
#include "WorkFolder.h"

#include <QDir>
#include <QFileInfo>

QStringList TextFilesNewerThanData(const QString& folder, const QStringList& dataFileNames) {
    const QDir dir(folder);
    ExportRecord record;
    // When the record has no entries, every text file falls to the time comparison below.
    ReadExportRecord(folder, record);
    QStringList newer;
    for (const QString& name : dataFileNames) {
        const QFileInfo data(dir.filePath(name));
        const QFileInfo text(dir.filePath(name + QStringLiteral(".txt")));
        if (!text.exists()) {
            continue;
        }
        // What Export wrote counts as changed only once its bytes differ;
        // a text file Export never wrote, by its time.
        const auto written = record.constFind(text.fileName());
        // The time has to be strictly later: a text file as old as its data file is not listed,
        // while one whose data file is missing is.
        const bool changed = written != record.constEnd()
                                 ? !MatchesExport(text.filePath(), *written)
                                 : !data.exists() || text.lastModified() > data.lastModified();
        if (changed) {
            newer.append(text.fileName());
        }
    }
    return newer;
}

QString ExportOverwriteQuestion(const QStringList& newerTextFiles) {
    // value(0) gives an empty name for an empty list, where at(0) would be out of range.
    return QStringLiteral(
               "データファイルより新しいtxtファイルが%1個あります（%2 など）。\n"
               "エクスポートすると上書きされます。\n続行しますか？")
        .arg(newerTextFiles.size())
        .arg(newerTextFiles.value(0));
}

bool ConfirmExport(Reporter* reporter, const QString& folder, const QStringList& dataFileNames) {
    const QStringList newer = TextFilesNewerThanData(folder, dataFileNames);
    if (newer.isEmpty()) {
        return true;
    }
    // With files at stake and no reporter to ask, the answer is no; a null reporter passes only
    // when the list is empty.
    return reporter != nullptr &&
           reporter->ConfirmDefaultNo(ExportOverwriteQuestion(newer), MessageIcon::Warning);
}

QString SetupReplaceQuestion(int count) {
    return QStringLiteral(
               "この版には既に%1個の原文ファイルがあります。\n"
               "作成し直すと置き換えられます。\n続行しますか？")
        .arg(count);
}

QString CanceledKeptText(const QString& canceledFile) {
    return QStringLiteral("保存しなかった変更を %1 に残しました。").arg(canceledFile);
}

QString MissingOriginalsHint() {
    return QStringLiteral("原文ファイルがありません。「初期設定...」で作成してください。");
}

bool LacksOriginalFiles(const QString& folder) {
    const QStringList names = ListDataFiles(folder);
    if (names.isEmpty()) {
        return false;
    }
    // One original is enough for false: with 30 data files and a single .org the loop stops at
    // that one.
    const QDir dir(folder);
    for (const QString& name : names) {
        if (QFileInfo::exists(dir.filePath(name + QStringLiteral(".org")))) {
            return false;
        }
    }
    return true;
}

QString LoadReplacesWorkQuestion(int texts, int files) {
    return QStringLiteral(
               "変更済みのテキスト%1件（%2ファイル）が置き換わります。続行してもよろしいですか？")
        .arg(texts)
        .arg(files);
}
