/*
 * Drives the main window: a tab per edition, a list of that edition's data files, and buttons that
 * start work on its folder. An edition's name is also its folder name below the start directory. A
 * typical action resets the status line, lets a helper or a dialog do the work and shows the line
 * it hands back; where texts may have changed, the progress count starts again and often the
 * editor memory is rebuilt. The status line joins two separately kept parts, the progress and the
 * last action. The window ends through Close, which emits Closed with the exit code.
 */
#include "MainDlg.h"

#include "AboutDlg.h"
#include "BoxesDlg.h"
#include "CarryOverDlg.h"
#include "CheckedPack.h"
#include "CsvActions.h"
#include "DialogServices.h"
#include "DialogUnits.h"
#include "EditSuggestions.h"
#include "Editions.h"
#include "ElidedText.h"
#include "FileDialogFolders.h"
#include "FolderMergeActions.h"
#include "GitSetupActions.h"
#include "GlossaryDlg.h"
#include "HistoryActions.h"
#include "HistoryDlg.h"
#include "InitDlg.h"
#include "KeepVersion.h"
#include "LoadCffFiles.h"
#include "MemoryService.h"
#include "PackerBridge.h"
#include "PoExchange.h"
#include "ReleaseGate.h"
#include "ReviewActions.h"
#include "ScopedCurrentDirectory.h"
#include "SearchReplaceDlg.h"
#include "SelectTextDlg.h"
#include "Settings.h"
#include "StorableText.h"
#include "TextFile.h"
#include "TmxExport.h"
#include "VariantsDlg.h"
#include "WorkFolder.h"
#include "WorkGuards.h"
#include "WrapActions.h"
#include "ui_MainDlg.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QStyle>

#include <algorithm>

namespace {

constexpr int kColumnWidth = 160;
constexpr int kFirstRunDelayMs = 100;
constexpr char kPlaceholderRow[] = ".dat files not found";
constexpr char kNoDataFileDescription[] = "-";
constexpr char kSearchReplaceShortcut[] = "Ctrl+Shift+F";

// The window is blocked while the packer runs; the cursor says so.
class BusyCursor {
  public:
    // Qt keeps override cursors on a stack, so each one set needs one restore. The destructor does
    // it on every way out of the block, and copying is ruled out because a copy would restore
    // twice.
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

QString PackFailedMessage() {
    return QStringLiteral(
        "cffの保存に失敗しました。\n・TARNBOXが正しく配置されていない\n・cffファイルに異常がある\n"
        "・ディスクに書き込める状態ではない\nなどの原因が考えられます。");
}

// The failure message, with the data file whose chunk did not read back.
QString PackFailedMessage(const QString& dataFile) {
    // An empty name means that no single data file is known to be at fault, and the general
    // message is used alone.
    if (dataFile.isEmpty()) {
        return PackFailedMessage();
    }
    return PackFailedMessage() + QStringLiteral("\n\ncffに正しく格納できなかったデータファイル: ") +
           dataFile;
}

// A table that stores only U+0000 to U+00FF carries a sign and says so in the
// row's tooltip, before the translator types Japanese into it.
void MarkLatin1Only(QTreeWidgetItem* item, bool latin1Only) {
    // The empty tip and the empty icon matter as much as the sign: a later count updates the same
    // row, and a mark that no longer holds must go.
    const QString tip = latin1Only ? Latin1OnlyText() : QString();
    for (int column = 0; column < item->columnCount(); ++column) {
        item->setToolTip(column, tip);
    }
    item->setIcon(0, latin1Only
                         ? QApplication::style()->standardIcon(QStyle::SP_MessageBoxInformation)
                         : QIcon());
}

}  // namespace

CMainDlg::CMainDlg(Reporter* reporter, FileChooser* chooser, QWidget* parent)
    : QDialog(parent),
      ui_(std::make_unique<Ui::CMainDlg>()),
      services_(this, reporter, chooser),
      reporter_(services_.TheReporter()),
      chooser_(services_.TheChooser()) {
    ui_->setupUi(this);
    ApplyDialogUnits(this);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setWindowIcon(ApplicationIcon());
    CheckPacker();
    SetUpFileList();
    for (const QString& edition : EditionNames()) {
        // The pages are empty widgets. One list serves all editions and is filled again when the
        // tab changes.
        ui_->tabEditions->addTab(new QWidget(ui_->tabEditions), edition);
    }
    ui_->tabEditions->setCurrentIndex(0);
    RefreshDataFileList(SelectedEdition());

    // Connected after the tabs are added and the first list is filled: adding the first tab
    // already changes the current index and would otherwise run OnTabChanged during construction.
    connect(ui_->tabEditions, &QTabWidget::currentChanged, this, &CMainDlg::OnTabChanged);
    connect(ui_->buttonLoad, &QPushButton::clicked, this, &CMainDlg::OnLoad);
    connect(ui_->buttonSave, &QPushButton::clicked, this, &CMainDlg::OnSave);
    connect(ui_->buttonImport, &QPushButton::clicked, this, &CMainDlg::OnImport);
    connect(ui_->buttonExport, &QPushButton::clicked, this, &CMainDlg::OnExport);
    connect(ui_->buttonPoExport, &QPushButton::clicked, this, &CMainDlg::OnPoExport);
    connect(ui_->buttonPoImport, &QPushButton::clicked, this, &CMainDlg::OnPoImport);
    connect(ui_->buttonReviewExport, &QPushButton::clicked, this, &CMainDlg::OnReviewExport);
    connect(ui_->buttonReviewImport, &QPushButton::clicked, this, &CMainDlg::OnReviewImport);
    connect(ui_->buttonCarryOver, &QPushButton::clicked, this, &CMainDlg::OnCarryOver);
    connect(ui_->buttonMerge, &QPushButton::clicked, this, &CMainDlg::OnMerge);
    connect(ui_->buttonHistory, &QPushButton::clicked, this, &CMainDlg::OnHistory);
    connect(ui_->buttonGlossary, &QPushButton::clicked, this, &CMainDlg::OnGlossary);
    connect(ui_->buttonAbout, &QPushButton::clicked, this, &CMainDlg::OnAbout);
    connect(ui_->buttonSetup, &QPushButton::clicked, this, &CMainDlg::OnSetup);
    connect(ui_->listFiles, &QTreeWidget::itemDoubleClicked, this, &CMainDlg::OnOpenTextSelection);
    connect(ui_->buttonSearchReplace, &QPushButton::clicked, this, &CMainDlg::OnSearchReplace);
    // The shortcut clicks the button instead of calling the slot. A disabled button ignores
    // click(), so the shortcut does nothing while the edition has no data files.
    connect(new QShortcut(QKeySequence(QString::fromLatin1(kSearchReplaceShortcut)), this),
            &QShortcut::activated, ui_->buttonSearchReplace, &QPushButton::click);
    firstRunTimer_.setSingleShot(true);
    connect(&firstRunTimer_, &QTimer::timeout, this, &CMainDlg::OnFirstRunOffer);
    // The timer fires from the event loop, so the set-up dialog is not opened from inside this
    // constructor.
    firstRunTimer_.start(kFirstRunDelayMs);
    connect(&progress_, &ProgressCounter::Counted, this, &CMainDlg::ShowProgress);
    connect(ui_->buttonTmxExport, &QPushButton::clicked, this, &CMainDlg::OnTmxExport);
    connect(ui_->buttonWrap, &QPushButton::clicked, this, &CMainDlg::OnWrap);
    connect(ui_->buttonCsvExport, &QPushButton::clicked, this, &CMainDlg::OnCsvExport);
    connect(ui_->buttonCsvImport, &QPushButton::clicked, this, &CMainDlg::OnCsvImport);
    connect(ui_->buttonBoxes, &QPushButton::clicked, this, &CMainDlg::OnBoxes);
    connect(ui_->buttonVariants, &QPushButton::clicked, this, &CMainDlg::OnVariants);
    connect(ui_->buttonGitSetup, &QPushButton::clicked, this, &CMainDlg::OnGitSetup);
    // Built on the memory's own thread: the slot runs here, queued.
    connect(&TheMemoryService(), &MemoryService::Built, this, &CMainDlg::OnMemoryBuilt);
    // Started after the connection above, so that the result of this first build reaches
    // OnMemoryBuilt.
    RebuildEditorMemory(StartDirectory());
}

CMainDlg::~CMainDlg() = default;

void CMainDlg::CheckPacker() {
    ui_->labelNoPacker->hide();
    packerPresent_ = IsPackerPresent();
    if (packerPresent_) {
        return;
    }
    reporter_->Notice(QStringLiteral("TARNBOXが見つからないのでcffの読み書きは行えません。"));
    // SetListState does not touch these two buttons, so they stay disabled through later refreshes
    // of the list.
    ui_->buttonLoad->setEnabled(false);
    ui_->buttonSetup->setEnabled(false);
    ui_->labelNoPacker->show();
}

void CMainDlg::SetUpFileList() {
    QTreeWidget* list = ui_->listFiles;
    QHeaderView* header = list->header();
    header->setStretchLastSection(false);
    header->setSectionsClickable(false);
    header->setSectionsMovable(false);
    header->setSectionResizeMode(QHeaderView::Fixed);
    list->setColumnWidth(0, kColumnWidth);
    list->setColumnWidth(1, kColumnWidth);
    // Over the tab control's page area, as in the template.
    list->raise();
}

QTreeWidget* CMainDlg::FileList() const {
    return ui_->listFiles;
}

QString CMainDlg::SelectedEdition() const {
    return ui_->tabEditions->tabText(ui_->tabEditions->currentIndex());
}

QStringList CMainDlg::ListedDataFiles() const {
    QStringList names;
    // A disabled list holds the placeholder row, whose text must not be taken for a file name.
    if (!ui_->listFiles->isEnabled()) {
        return names;
    }
    for (int i = 0; i < ui_->listFiles->topLevelItemCount(); ++i) {
        names.append(ui_->listFiles->topLevelItem(i)->text(0));
    }
    return names;
}

void CMainDlg::RefreshDataFileList(const QString& edition) {
    QStringList names;
    {
        // A folder that cannot be entered holds no data files; listing the
        // program folder instead would be wrong.
        ScopedCurrentDirectory inWorkFolder(edition);
        if (inWorkFolder.Switched()) {
            names = ListDataFiles(QStringLiteral("."));
        }
    }
    // The rest runs outside the block above, because StartProgressCount builds its path from the
    // current directory and the edition name; inside the work folder the edition name would be
    // appended a second time.
    QTreeWidget* list = ui_->listFiles;
    list->clear();
    for (const QString& name : names) {
        list->addTopLevelItem(
            new QTreeWidgetItem(QStringList{name, QLatin1String(kNoDataFileDescription)}));
    }
    if (names.isEmpty()) {
        list->addTopLevelItem(new QTreeWidgetItem(QStringList{QLatin1String(kPlaceholderRow)}));
    }
    // The state must be set before StartProgressCount, since ListedDataFiles answers with an empty
    // list while the list is disabled.
    SetListState(!names.isEmpty());
    ShowOriginalsHint(edition);
    StartProgressCount();
}

// An edition with data files but no original file is told where to make them;
// the hint goes again once the list shows an edition that has them.
void CMainDlg::ShowOriginalsHint(const QString& edition) {
    // The hint takes the place of any action text, so callers that report a result set it after
    // the refresh. In the other case the text is compared first, and the result of an action is
    // not wiped.
    if (LacksOriginalFiles(edition)) {
        SetActionText(MissingOriginalsHint());
    } else if (actionText_ == MissingOriginalsHint()) {
        SetActionText(QString());
    }
}

// Every action replaces what the status line said about the one before; only
// the hint about missing original files stays while it holds.
void CMainDlg::StartAction() {
    SetActionText(LacksOriginalFiles(SelectedEdition()) ? MissingOriginalsHint() : QString());
}

void CMainDlg::StartProgressCount() {
    // The list shows at once; the counts follow when the tables have been read.
    SetProgressText(QString());
    const QStringList names = ListedDataFiles();
    if (!names.isEmpty()) {
        // The absolute path keeps the count independent of later changes to the current directory,
        // such as the one made while a text dialog is open.
        progress_.Start(QDir::current().absoluteFilePath(SelectedEdition()), names);
    }
}

void CMainDlg::WaitForProgress() {
    progress_.WaitForFinished();
}

void CMainDlg::ShowProgress(const QList<FileProgress>& files) {
    QTreeWidget* list = ui_->listFiles;
    // Results may belong to a list that has been replaced meanwhile, so a row is filled only if
    // the name at the same position agrees. With rows a and b and results for a and c, only the
    // first row changes.
    for (int i = 0; i < files.size() && i < list->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = list->topLevelItem(i);
        if (item->text(0) == files[i].name) {
            item->setText(1, ProgressCellText(files[i]));
            MarkLatin1Only(item, files[i].latin1Only);
        }
    }
    SetProgressText(ProgressLineText(SumProgress(files)));
}

void CMainDlg::SetListState(bool hasDataFiles) {
    // The enabled state of the list also serves as the flag for having data files:
    // ListedDataFiles, OnLoad, OnOpenTextSelection and OpenSelectedByKey all read it.
    ui_->listFiles->setEnabled(hasDataFiles);
    ui_->buttonSave->setEnabled(hasDataFiles);
    ui_->buttonImport->setEnabled(hasDataFiles);
    ui_->buttonExport->setEnabled(hasDataFiles);
    ui_->buttonPoExport->setEnabled(hasDataFiles);
    ui_->buttonPoImport->setEnabled(hasDataFiles);
    ui_->buttonSearchReplace->setEnabled(hasDataFiles);
    ui_->buttonCarryOver->setEnabled(hasDataFiles);
    ui_->buttonWrap->setEnabled(hasDataFiles);
    ui_->buttonGlossary->setEnabled(hasDataFiles);
    ui_->buttonVariants->setEnabled(hasDataFiles);
    ui_->buttonMerge->setEnabled(hasDataFiles);
    ui_->buttonGitSetup->setEnabled(hasDataFiles);
    ui_->buttonReviewExport->setEnabled(hasDataFiles);
    ui_->buttonReviewImport->setEnabled(hasDataFiles);
    ui_->buttonCsvExport->setEnabled(hasDataFiles);
    ui_->buttonCsvImport->setEnabled(hasDataFiles);
}

void CMainDlg::SetProgressText(const QString& text) {
    progressText_ = text;
    ShowStatus();
}

void CMainDlg::SetActionText(const QString& text) {
    actionText_ = text;
    ShowStatus();
}

QString CMainDlg::StatusText() const {
    // The separator appears only between two texts; a lone progress or action text stands without
    // it.
    const QString separator =
        progressText_.isEmpty() || actionText_.isEmpty() ? QString() : QStringLiteral("　｜　");
    return progressText_ + separator + actionText_;
}

void CMainDlg::ShowStatus() {
    SetElidedText(*ui_->labelStatus, StatusText());
}

QString CMainDlg::AbsoluteWorkFolder() const {
    QString folder = StartDirectory();
    // A root such as "C:/" already ends in a slash and must not get a second one: "C:/" gives
    // "C:/Frost Gate", and "C:/work" gives "C:/work/Frost Gate".
    if (!folder.endsWith(QLatin1Char('/'))) {
        folder += QLatin1Char('/');
    }
    return folder + SelectedEdition();
}

void CMainDlg::OnTabChanged(int) {
    // The last action was done on another edition.
    SetActionText(QString());
    // Comes after the clearing above, because the refresh may put the hint about missing original
    // files into the action text.
    RefreshDataFileList(SelectedEdition());
}

void CMainDlg::OnLoad() {
    StartAction();
    // Saved work is lost too: an edition with work is asked about with No first.
    const EditionWork work = CountEditionWork(SelectedEdition());
    // At most one question is asked. Counted work brings the one that defaults to No; otherwise a
    // filled list brings the plain one, and an edition without data files is loaded without
    // asking.
    if (work.Any()) {
        if (!reporter_->ConfirmDefaultNo(LoadReplacesWorkQuestion(work.texts, work.files))) {
            return;
        }
    } else if (ui_->listFiles->isEnabled() && ui_->listFiles->topLevelItemCount() > 0 &&
               !reporter_->Confirm(QStringLiteral(
                   "ロードすると保存していないデータは消えます。\n続行してもよろしいですか？"))) {
        return;
    }
    const QString path = chooser_->ChooseOpenFileIn(CffFileFilters(), QLatin1String(kCffSuffix),
                                                    CffOpenStart(TheEditorState()));
    if (path.isEmpty()) {
        return;
    }
    // The folder is remembered as soon as a file is chosen, even if the load then fails; the
    // archive itself is remembered only after a load that changed something.
    RememberCffFolder(TheEditorState(), path);
    // The data files the archive may replace or make can be taken back from "履歴...".
    const QStringList before = ListDataFiles(AbsoluteWorkFolder());
    BulkRecord record(reporter_, AbsoluteWorkFolder(), bulkop::kLoadCff);
    // The record takes the files before the archive is unpacked over them. If it cannot, the load
    // stops here with the work folder untouched.
    if (!record.Take(FilesALoadMayWrite(AbsoluteWorkFolder(), path))) {
        return;
    }
    bool ok = false;
    {
        // The inner block ends the wait cursor before any message box can open.
        BusyCursor busy;
        ok = UnpackCff(path, AbsoluteWorkFolder());
    }
    const QStringList after = ListDataFiles(AbsoluteWorkFolder());
    // True when a name exists now that did not before: a.dat before and a.dat with b.dat after
    // gives true. A file that was merely replaced does not make it true.
    const bool made = std::any_of(after.begin(), after.end(), [&before](const QString& name) {
        return !before.contains(name);
    });
    // A failed load says so itself.
    const bool changed = ok ? record.Close(made) : record.Finish(made);
    // A load that succeeded but left everything as it was gets its own message and skips the
    // refresh and the memory rebuild.
    if (ok && !changed) {
        SetActionText(NothingChangedText());
    } else if (ok) {
        RememberLoadedCff(TheEditorState(), path);
        // The refresh comes first for two reasons: the message below counts the files in the new
        // list, and the refresh may itself write to the action text.
        RefreshDataFileList(SelectedEdition());
        RebuildEditorMemory(StartDirectory());
        SetActionText(
            QStringLiteral("%1個のファイルを読み込みました").arg(ListedDataFiles().size()));
    } else {
        reporter_->Error(UnpackFailedMessage());
    }
}

// The changed texts' problems, the same that `lwtext check` reports, and the
// texts marked for review are named before an archive is made of them; Enter
// answers No.
bool CMainDlg::PassSaveGate() {
    const EditionProblems problems =
        CheckEdition(QDir::current().absoluteFilePath(SelectedEdition()), ListedDataFiles());
    const QString question = SaveGateQuestion(problems);
    // An empty question means there is nothing to warn of, and the save goes on without asking.
    if (question.isEmpty() || reporter_->ConfirmDefaultNo(question, MessageIcon::Warning)) {
        return true;
    }
    SetActionText(SaveGateStoppedText(problems));
    return false;
}

void CMainDlg::OnSave() {
    StartAction();
    // The gate stands before the file dialog, so a translator who answers No is not asked for a
    // file name first.
    if (!PassSaveGate()) {
        return;
    }
    const QString path = chooser_->ChooseSaveFileIn(CffFileFilters(), QLatin1String(kCffSuffix),
                                                    CffSaveStart(TheEditorState()));
    if (path.isEmpty()) {
        return;
    }
    RememberCffFolder(TheEditorState(), path);
    // Choosing the archive that the set-up used needs a second consent, with No as the default;
    // refusing leaves that file as it is and says so in the status line.
    if (IsSetupArchive(TheEditorState(), path) &&
        !reporter_->ConfirmDefaultNo(ReplaceSetupArchiveQuestion(path), MessageIcon::Warning)) {
        SetActionText(QStringLiteral("%1 に保存しませんでした").arg(QFileInfo(path).fileName()));
        return;
    }
    ArchiveCheckResult packed;
    {
        BusyCursor busy;
        // The new archive is read back before it takes the chosen name: one
        // that does not hold the data files never replaces an older archive.
        packed = PackCffChecked(path, AbsoluteWorkFolder());
    }
    if (packed.ok) {
        RefreshDataFileList(SelectedEdition());
        SetActionText(QStringLiteral("%1 に保存しました").arg(QFileInfo(path).fileName()));
    } else {
        // The line must not go on telling of an earlier save.
        SetActionText(QStringLiteral("%1 に保存できませんでした").arg(QFileInfo(path).fileName()));
        reporter_->Error(PackFailedMessage(packed.dataFile));
    }
}

void CMainDlg::OnImport() {
    StartAction();
    BulkRecord record(reporter_, AbsoluteWorkFolder(), bulkop::kImport);
    // The import hands its list of files to the record through the callback, and the callback's
    // answer goes back to the import. A negative result sets no message and starts no count.
    const int read =
        ImportAllTexts(reporter_, SelectedEdition(), ListedDataFiles(),
                       [&record](const QStringList& files) { return record.Take(files); });
    // The order of the condition matters: Close is called only for an import that returned a
    // count, and its answer separates a real change from an import that changed nothing.
    if (read >= 0 && !record.Close()) {
        SetActionText(NothingChangedText());
    } else if (read >= 0) {
        SetActionText(QStringLiteral("%1個のテキストファイルを読み込みました").arg(read));
        // The data files have new texts: count them again.
        StartProgressCount();
        RebuildEditorMemory(StartDirectory());
    }
}

void CMainDlg::OnExport() {
    StartAction();
    if (!ConfirmExport(reporter_, SelectedEdition(), ListedDataFiles())) {
        return;
    }
    const int written = ExportAllTexts(reporter_, SelectedEdition(), ListedDataFiles());
    SetActionText(QStringLiteral("%1個のテキストファイルを書き出しました").arg(written));
}

void CMainDlg::OnPoExport() {
    StartAction();
    const QString line = RunPoExport(reporter_, chooser_, SelectedEdition(), ListedDataFiles());
    // An empty line means the helper has nothing to report, and the status stays as StartAction
    // left it. The other export and import actions follow the same convention.
    if (!line.isEmpty()) {
        SetActionText(line);
    }
}

void CMainDlg::OnPoImport() {
    StartAction();
    const QString line = RunPoImport(reporter_, chooser_, SelectedEdition(), ListedDataFiles());
    if (!line.isEmpty()) {
        SetActionText(line);
        // The data files may have new texts: count them again.
        StartProgressCount();
        RebuildEditorMemory(StartDirectory());
    }
}

void CMainDlg::OnReviewExport() {
    StartAction();
    bool chosen = false;
    const QStringList scopes = ReviewScopeTexts();
    const QString scope =
        QInputDialog::getItem(this, QStringLiteral("レビュー用に書き出す"),
                              QStringLiteral("書き出すテキスト:"), scopes, 0, false, &chosen);
    if (!chosen) {
        return;
    }
    // The position of the chosen text is used as the enum value, so ReviewScopeTexts must list its
    // texts in the order of ReviewScope, starting at 0.
    const QString line = RunReviewExport(reporter_, chooser_, AbsoluteWorkFolder(),
                                         static_cast<ReviewScope>(scopes.indexOf(scope)));
    if (!line.isEmpty()) {
        SetActionText(line);
    }
}

void CMainDlg::OnReviewImport() {
    StartAction();
    const QString line = RunReviewImport(reporter_, chooser_, AbsoluteWorkFolder());
    if (!line.isEmpty()) {
        SetActionText(line);
        // Proposals may have changed texts: count them again.
        StartProgressCount();
        RebuildEditorMemory(StartDirectory());
    }
}

void CMainDlg::OnHistory() {
    // The injected reporter is passed on instead of reporter_: when it is null, the dialog makes
    // message boxes of its own, which then belong to it and not to this window.
    CHistoryDlg history(AbsoluteWorkFolder(), services_.InjectedReporter(), this);
    history.exec();
    // An empty line means nothing was restored, and the list and the status line stay as they are.
    if (!history.RestoredLine().isEmpty()) {
        RefreshDataFileList(SelectedEdition());
        SetActionText(history.RestoredLine());
    }
}

void CMainDlg::OnAbout() {
    CAboutDlg about(QApplication::activeWindow() != nullptr ? QApplication::activeWindow() : this);
    about.exec();
}

void CMainDlg::OnSetup() {
    CInitDlg setup(services_.InjectedReporter(), services_.InjectedChooser(),
                   QApplication::activeWindow() != nullptr ? QApplication::activeWindow() : this);
    setup.exec();
    // Set-up may have made the original files: the list and counts follow.
    RefreshDataFileList(SelectedEdition());
    if (!setup.Summary().isEmpty()) {
        SetActionText(setup.Summary());
    }
    RebuildEditorMemory(StartDirectory());  // the set-up may have unpacked an edition
}

void CMainDlg::OnTmxExport() {
    const QString line = RunTmxExport(reporter_, chooser_, StartDirectory());
    if (!line.isEmpty()) {
        SetActionText(line);
    }
}

void CMainDlg::OnMemoryBuilt() {
    const std::shared_ptr<const MemoryBuild> build = TheMemoryService().Current();
    // The memory is rebuilt after many actions. Without the comparison, the same unreadable files
    // would be reported each time and would cover the message of the action just done.
    if (!build || build->problems.isEmpty() || build->problems == shownMemoryProblems_) {
        return;
    }
    shownMemoryProblems_ = build->problems;
    QStringList names;
    for (const QString& problem : build->problems) {
        // The part before the first colon and space is taken as the path: "C:/tm/a.tmx: bad" gives
        // "C:/tm/a.tmx" and then "a.tmx". The drive's colon has no space after it and does not cut
        // the path.
        names.append(QFileInfo(problem.section(QStringLiteral(": "), 0, 0)).fileName());
    }
    SetActionText(QStringLiteral("翻訳メモリに読み込めないTMXファイルがあります: %1")
                      .arg(names.join(QStringLiteral(", "))));
}

void CMainDlg::OnCarryOver() {
    // The copy the set-up kept of this edition is the likely old version.
    const QString versions = VersionsFolderOf(AbsoluteWorkFolder());
    QString start = NewestKeptVersion(versions, SelectedEdition());
    // Without a kept version the chooser opens in the versions folder, or in the start directory
    // if that folder does not exist.
    if (start.isEmpty()) {
        start = QDir(versions).exists() ? versions : StartDirectory();
    }
    const QString old = chooser_->ChooseFolderIn(start);
    if (old.isEmpty()) {
        return;
    }
    // Canonical paths resolve links and ".." parts, so the edition's own folder is recognised
    // under another spelling too.
    if (QDir(old).canonicalPath() == QDir(AbsoluteWorkFolder()).canonicalPath()) {
        reporter_->Error(QStringLiteral("引き継ぎ元に、この版の作業フォルダは選べません。"));
        return;
    }
    CCarryOverDlg dialog(QDir(old).absolutePath(), AbsoluteWorkFolder(), reporter_, this);
    dialog.exec();
    if (dialog.Applied()) {
        RefreshDataFileList(SelectedEdition());
        SetActionText(QStringLiteral("前バージョンから引き継ぎました"));
        StartProgressCount();
    }
}

void CMainDlg::OnMerge() {
    StartAction();
    const QString line =
        MergeOtherWorkFolder(reporter_, chooser_, AbsoluteWorkFolder(), StartDirectory());
    if (!line.isEmpty()) {
        RefreshDataFileList(SelectedEdition());
        SetActionText(line);
        StartProgressCount();
    }
}

void CMainDlg::OnFirstRunOffer() {
    firstRunTimer_.stop();
    // A missing settings file is taken as the sign of a first run. The packer is checked as well,
    // since this calls OnSetup directly and a disabled set-up button would not hold it back.
    if (IsPackerPresent() && !QFile::exists(QLatin1String(kSettingsFileName))) {
        OnSetup();
    }
}

void CMainDlg::OnOpenTextSelection(QTreeWidgetItem* item) {
    // Only a listed data file opens; the placeholder row leaves the list disabled.
    if (item == nullptr || !ui_->listFiles->isEnabled()) {
        return;
    }
    const QString name = item->text(0);
    {
        ScopedCurrentDirectory inWorkFolder(SelectedEdition());
        // Outside the work folder the name would reach a file of the same name in
        // the program folder, or make one there on Save.
        if (!inWorkFolder.Switched()) {
            return;
        }
        // The dialog gets a bare file name, so it has to run while the work folder is the current
        // directory. The count below is started after this block, as it needs the start directory
        // again.
        CSelectTextDlg selection(
            name, services_.InjectedReporter(),
            QApplication::activeWindow() != nullptr ? QApplication::activeWindow() : this);
        selection.exec();
        // The message about a cancelled dialog's kept text comes before a saved message. With
        // neither, the status line is reset as for any new action.
        if (!selection.CanceledDump().isEmpty()) {
            SetActionText(CanceledKeptText(selection.CanceledDump()));
        } else if (!selection.SavedMessage().isEmpty()) {
            SetActionText(name + QStringLiteral(": ") + selection.SavedMessage());
        } else {
            StartAction();
        }
    }
    // The dialog may have saved new texts.
    StartProgressCount();
    RebuildEditorMemory(StartDirectory());
}

void CMainDlg::OnSearchReplace() {
    CSearchReplaceDlg search(
        SelectedEdition(), services_.InjectedReporter(),
        QApplication::activeWindow() != nullptr ? QApplication::activeWindow() : this);
    search.exec();
    // A replace, or an edit made from a hit, may have changed texts.
    StartProgressCount();
}

void CMainDlg::OnWrap() {
    // The counts are started again only if WrapEdition answers true; otherwise the status line is
    // left alone.
    if (WrapEdition(reporter_, AbsoluteWorkFolder())) {
        StartProgressCount();
    }
}

void CMainDlg::OnCsvExport() {
    StartAction();
    const QString line = RunCsvExport(reporter_, chooser_, AbsoluteWorkFolder());
    if (!line.isEmpty()) {
        SetActionText(line);
    }
}

void CMainDlg::OnCsvImport() {
    StartAction();
    const QString line = RunCsvImport(reporter_, chooser_, AbsoluteWorkFolder());
    if (!line.isEmpty()) {
        SetActionText(line);
        // The data files have new texts or states: count them again.
        StartProgressCount();
        RebuildEditorMemory(StartDirectory());
    }
}

void CMainDlg::OnBoxes() {
    CBoxesDlg boxes(AbsoluteWorkFolder(), services_.InjectedReporter(),
                    QApplication::activeWindow() != nullptr ? QApplication::activeWindow() : this);
    boxes.exec();
}

void CMainDlg::OnGlossary() {
    CGlossaryDlg glossary(AbsoluteWorkFolder(), services_.InjectedReporter(),
                          services_.InjectedChooser(), this);
    glossary.exec();
}

void CMainDlg::OnVariants() {
    StartAction();
    CVariantsDlg variants(AbsoluteWorkFolder(), services_.InjectedReporter(), this);
    variants.exec();
    // An empty line means that nothing was unified, so there is no message and no new count.
    if (!variants.UnifiedLine().isEmpty()) {
        SetActionText(variants.UnifiedLine());
        StartProgressCount();
    }
}

void CMainDlg::OnGitSetup() {
    StartAction();
    const QString line = SetUpGitForEdition(reporter_, AbsoluteWorkFolder(), FindGitPrograms());
    if (!line.isEmpty()) {
        SetActionText(line);
    }
}

void CMainDlg::keyPressEvent(QKeyEvent* event) {
    // A push button with the focus takes Enter itself; in the list it opens
    // the selected file; anywhere else Enter is OK.
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Tried first, so that Enter in the list opens a file and does not close the window.
            if (OpenSelectedByKey()) {
                return;
            }
            Close(1);
            return;
        case Qt::Key_Escape:
            // Escape is handled here and not passed to QDialog, whose own answer is to reject the
            // dialog; this way the exit code is set and Closed is emitted.
            Close(2);
            return;
        default:
            QDialog::keyPressEvent(event);
    }
}

bool CMainDlg::OpenSelectedByKey() {
    QTreeWidget* list = ui_->listFiles;
    // Each of these cases returns false, and the caller then treats Enter as OK and closes with 1.
    if (!list->hasFocus() || !list->isEnabled() || list->selectedItems().isEmpty()) {
        return false;
    }
    OnOpenTextSelection(list->selectedItems().constFirst());
    return true;
}

void CMainDlg::closeEvent(QCloseEvent* event) {
    // The close box counts as a cancel, with code 2. After Close has already run, the event is
    // just accepted and the first code stands.
    if (exitCode_ == 0) {
        Close(2);
    }
    event->accept();
}

void CMainDlg::Close(int exitCode) {
    // Zero means that the window is still open, so an exit code passed in must not be 0. The first
    // call wins: Enter followed by a close event emits Closed(1) once and never Closed(2).
    if (exitCode_ != 0) {
        return;
    }
    exitCode_ = exitCode;
    // A pending first-run offer would otherwise open the set-up dialog after the window is gone.
    firstRunTimer_.stop();
    hide();
    emit Closed(exitCode);
}
