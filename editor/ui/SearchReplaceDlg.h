#pragma once

#include "DialogServices.h"
#include "EditionSearch.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QFutureWatcher>
#include <QStringList>
#include <QThreadPool>
#include <QTimer>

#include <memory>

class QModelIndex;
class Reporter;
class SearchHitModel;

namespace Ui {
class SearchReplaceDlg;
}

// Search and replace over every data file of one edition's work folder, with
// the hits in a list. The search runs on a thread of its own, one at a time: a
// new search cancels the one running. A hit opens its file's text selection
// dialog; when that closes, the search runs again and the list keeps its place.
class CSearchReplaceDlg : public QDialog {
    Q_OBJECT

  public:
    // Messages go to `reporter`, or to message boxes owned by this dialog when
    // it is null; the text selection dialogs opened from here get the same.
    explicit CSearchReplaceDlg(const QString& workFolder, Reporter* reporter = nullptr,
                               QWidget* parent = nullptr);
    ~CSearchReplaceDlg() override;

    // Whether a search is running; SearchFinished comes when one ends.
    bool IsSearching() const { return watcher_.isRunning(); }
    const SearchHitModel* Hits() const { return model_; }

    // Enter: a click on "検索" (on a hit in the list: opens it).
    void accept() override;

  signals:
    void SearchFinished();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    struct Query {
        QString pattern;
        MatchOptions options;
        SearchScope scope = SearchScope::Both;
    };

    Query QueryFromBoxes() const;
    void Search();
    void Run(const Query& query, bool keepPlace);
    void ShowResult();
    void ShowCount(const SearchResult& result);
    void UpdateButtons();
    void ShowProgress();
    void OpenHit(const QModelIndex& index);
    void ReplaceAll();
    void SetUpKeywords(const QString& editText);
    void CancelSearch();

    std::unique_ptr<Ui::SearchReplaceDlg> ui_;
    DialogServices services_;
    Reporter* const reporter_;
    SearchHitModel* model_ = nullptr;
    QString workFolder_;  // absolute: the selection dialogs change the current folder
    QStringList keywords_;
    Query shown_;             // the query of the hits shown
    Query running_;           // the query of the search running
    bool keepPlace_ = false;  // the running search keeps the list's place
    QStringList toForget_;    // files to read again on the next search
    std::shared_ptr<EditionTexts> texts_;
    std::shared_ptr<SearchControl> control_;
    QFutureWatcher<SearchResult> watcher_;
    QElapsedTimer searchClock_;
    QTimer progressTimer_;
    QThreadPool pool_;  // last: destroyed first, waiting for a search to end
};
