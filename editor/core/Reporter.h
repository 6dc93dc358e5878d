#pragma once

#include <QString>

// The logic layers never open a window. Everything they have to tell the user,
// or ask, goes through a Reporter; the dialogs implement it with message boxes
// and tests implement it with a recorder that answers from a script.

enum class MessageIcon { None, Error, Warning, Question, Information };
enum class MessageButtons { Ok, YesNo };

struct Message {
    QString text;
    QString caption;
    MessageIcon icon = MessageIcon::None;
    MessageButtons buttons = MessageButtons::Ok;
    bool noIsDefault = false;  // a Yes/No question that Enter answers No
};

class Reporter {
  public:
    virtual ~Reporter() = default;
    // Shows the message modally. Returns true when the user answered Yes to a
    // Yes/No question; an OK-only message always returns true.
    virtual bool Report(const Message& message) = 0;

    // The editor's message kinds, with their fixed captions, icons and buttons.
    void Error(const QString& text) {
        Report({text, QStringLiteral("エラー"), MessageIcon::Error, MessageButtons::Ok});
    }
    void Notice(const QString& text) {
        Report({text, QStringLiteral("注意"), MessageIcon::Warning, MessageButtons::Ok});
    }
    void Information(const QString& text) {
        Report({text, QString(), MessageIcon::None, MessageButtons::Ok});
    }
    bool Confirm(const QString& text, MessageIcon icon = MessageIcon::Question) {
        return Report({text, QStringLiteral("確認"), icon, MessageButtons::YesNo});
    }
    // A confirmation whose default answer is No: for questions before work
    // could be replaced or lost.
    bool ConfirmDefaultNo(const QString& text, MessageIcon icon = MessageIcon::Question) {
        Message message{text, QStringLiteral("確認"), icon, MessageButtons::YesNo};
        message.noIsDefault = true;
        return Report(message);
    }
    bool ConfirmDangerous(const QString& text) {
        return Report(
            {text, QStringLiteral("危険な機能"), MessageIcon::Warning, MessageButtons::YesNo});
    }
};

// The open-file and save-file dialogs, reached the same way. An empty result
// means the user cancelled.
class FileChooser {
  public:
    virtual ~FileChooser() = default;
    // filters: one entry per filter line, e.g. "Runeveil 2 cff ファイル (*.cff)".
    virtual QString ChooseOpenFile(const QStringList& filters, const QString& defaultSuffix) = 0;
    virtual QString ChooseSaveFile(const QStringList& filters, const QString& defaultSuffix) = 0;

    // The same, starting at `startPath`: a folder, or (save) a folder with a
    // suggested file name. An empty start is the platform's default. Choosers
    // that cannot start anywhere in particular ignore it.
    virtual QString ChooseOpenFileIn(const QStringList& filters, const QString& defaultSuffix,
                                     const QString& startPath) {
        static_cast<void>(startPath);
        return ChooseOpenFile(filters, defaultSuffix);
    }
    virtual QString ChooseSaveFileIn(const QStringList& filters, const QString& defaultSuffix,
                                     const QString& startPath) {
        static_cast<void>(startPath);
        return ChooseSaveFile(filters, defaultSuffix);
    }
    // An existing folder, starting at `startPath`. Choosers without a folder
    // dialog answer as cancelled.
    virtual QString ChooseFolderIn(const QString& startPath) {
        static_cast<void>(startPath);
        return QString();
    }
    // The same under `title`, for a choice that must say which folder it wants.
    // Choosers without a title answer as ChooseFolderIn.
    virtual QString ChooseFolderTitled(const QString& title, const QString& startPath) {
        static_cast<void>(title);
        return ChooseFolderIn(startPath);
    }
};
