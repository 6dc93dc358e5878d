#include "FileDialogChooser.h"

#include "ScopedCurrentDirectory.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QRegularExpression>

namespace {

// "*.*" means every file where the dialogs come from; elsewhere it leaves out
// names without a dot, such as an archive saved without an extension.
const QString kEveryFilePattern = QStringLiteral("*.*");

bool IsEveryFileFilter(const QString& filter) {
    const QRegularExpression patterns(QStringLiteral("\\(([^)]*)\\)\\s*$"));
    const QRegularExpressionMatch match = patterns.match(filter);
    return match.hasMatch() &&
           match.captured(1).split(u' ', Qt::SkipEmptyParts) == QStringList{kEveryFilePattern};
}

// Keeps each filter's text as shown, but lets "*.*" list every file: once the
// dialog has applied a chosen filter, the list's own patterns become "*".
void ListEveryFileForStarDotStar(QFileDialog& dialog) {
#ifndef Q_OS_WIN
    auto apply = [&dialog](const QString& filter) {
        if (!IsEveryFileFilter(filter)) {
            return;
        }
        if (auto* model = dialog.findChild<QFileSystemModel*>()) {
            model->setNameFilters({QStringLiteral("*")});
        }
    };
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, apply, Qt::QueuedConnection);
    apply(dialog.selectedNameFilter());
#else
    Q_UNUSED(dialog);
#endif
}

// A folder to start in, or a folder and the file name to suggest.
void StartAt(QFileDialog& dialog, const QString& startPath) {
    if (startPath.isEmpty()) {
        return;
    }
    const QFileInfo start(startPath);
    if (start.isDir()) {
        dialog.setDirectory(start.absoluteFilePath());
        return;
    }
    dialog.setDirectory(start.absolutePath());
    if (dialog.acceptMode() == QFileDialog::AcceptSave) {
        dialog.selectFile(start.fileName());
    }
}

}  // namespace

QString FileDialogChooser::ChooseOpenFile(const QStringList& filters, const QString& suffix) {
    return Choose(false, filters, suffix);
}

QString FileDialogChooser::ChooseSaveFile(const QStringList& filters, const QString& suffix) {
    return Choose(true, filters, suffix);
}

QString FileDialogChooser::ChooseOpenFileIn(const QStringList& filters, const QString& suffix,
                                            const QString& startPath) {
    return Choose(false, filters, suffix, startPath);
}

QString FileDialogChooser::ChooseSaveFileIn(const QStringList& filters, const QString& suffix,
                                            const QString& startPath) {
    return Choose(true, filters, suffix, startPath);
}

QString FileDialogChooser::ChooseFolderIn(const QString& startPath) {
    return ChooseFolderTitled(QString(), startPath);
}

QString FileDialogChooser::ChooseFolderTitled(const QString& title, const QString& startPath) {
    ScopedCurrentDirectory keep;
    QFileDialog dialog(owner_ ? owner_.data() : QApplication::activeWindow(), title, startPath);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    const int result = runner_ ? runner_(dialog) : dialog.exec();
    if (result != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return QString();
    }
    return dialog.selectedFiles().constFirst();
}

QString FileDialogChooser::Choose(bool save, const QStringList& filters, const QString& suffix,
                                  const QString& startPath) {
    // The dialog may wander through folders; the editor's folder stays put.
    ScopedCurrentDirectory keep;
    QWidget* parent =
        QApplication::activeWindow() != nullptr ? QApplication::activeWindow() : owner_.data();
    QFileDialog dialog(parent);
#ifndef Q_OS_WIN
    // Qt's own dialog everywhere but Windows, so the filter rules below hold.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
#endif
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // Save asks before it overwrites; neither shows a read-only choice.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
    dialog.setNameFilters(filters);
    dialog.setDefaultSuffix(suffix);
    StartAt(dialog, startPath);
    ListEveryFileForStarDotStar(dialog);
    const int result = runner_ ? runner_(dialog) : dialog.exec();
    if (result != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return QString();
    }
    return QFileInfo(dialog.selectedFiles().constFirst()).absoluteFilePath();
}
