#pragma once

#include "Reporter.h"

#include <QList>
#include <QStringList>

#include <deque>
#include <functional>

// Records every message and answers Yes/No questions from a script. A question
// asked with an empty script is answered No, so a forgotten answer never
// lets a dangerous command run.
class RecordingReporter : public Reporter {
  public:
    bool Report(const Message& message) override {
        messages.append(message);
        if (message.buttons != MessageButtons::YesNo) {
            return true;
        }
        if (answers.empty()) {
            return false;
        }
        const bool yes = answers.front();
        answers.pop_front();
        return yes;
    }

    QStringList Texts() const {
        QStringList texts;
        for (const Message& m : messages) {
            texts.append(m.text);
        }
        return texts;
    }

    QList<Message> messages;
    std::deque<bool> answers;
};

// Hands out scripted paths; an empty script stands for a cancelled dialog.
// Records which dialog was asked for: the open dialog or the save dialog
// (which asks before it overwrites).
class ScriptedFileChooser : public FileChooser {
  public:
    QString ChooseOpenFile(const QStringList& filters, const QString& suffix) override {
        askedDialogs.append(QStringLiteral("open"));
        return Next(filters, suffix);
    }
    QString ChooseSaveFile(const QStringList& filters, const QString& suffix) override {
        askedDialogs.append(QStringLiteral("save"));
        return Next(filters, suffix);
    }
    QString ChooseOpenFileIn(const QStringList& filters, const QString& suffix,
                             const QString& startPath) override {
        askedStartPaths.append(startPath);
        return ChooseOpenFile(filters, suffix);
    }
    QString ChooseSaveFileIn(const QStringList& filters, const QString& suffix,
                             const QString& startPath) override {
        askedStartPaths.append(startPath);
        return ChooseSaveFile(filters, suffix);
    }
    QString ChooseFolderIn(const QString& startPath) override {
        askedStartPaths.append(startPath);
        askedDialogs.append(QStringLiteral("folder"));
        return Next({}, {});
    }
    QString ChooseFolderTitled(const QString& title, const QString& startPath) override {
        askedTitles.append(title);
        return ChooseFolderIn(startPath);
    }

    std::deque<QString> paths;
    QStringList askedStartPaths;  // one per dialog opened with a start
    QList<QStringList> askedFilters;
    QStringList askedSuffixes;
    QStringList askedDialogs;  // "open", "save" or "folder", in order
    QStringList askedTitles;   // one per folder dialog opened with a title

  private:
    QString Next(const QStringList& filters, const QString& suffix) {
        askedFilters.append(filters);
        askedSuffixes.append(suffix);
        if (paths.empty()) {
            return QString();
        }
        QString path = paths.front();
        paths.pop_front();
        return path;
    }
};
