#include "search/ui/TSearchDlg.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStringList>
#include <QVBoxLayout>

#include "catalogue/ui/ShownFields.h"
#include "common/CodePage.h"
#include "common/ui/ElidedLabel.h"
#include "common/ui/FixedSizeDialog.h"
#include "common/ui/JapaneseFont.h"
#include "common/ui/QtText.h"
#include "platform/DialogService.h"
#include "search/ui/TSearchClass.h"

namespace velmora {

TSearchDlg::TSearchDlg(DialogService& dialogs, QWidget* parent)
    : QDialog(parent), dialogs_(dialogs) {
    setObjectName(QStringLiteral("SearchDlg"));
    setWindowTitle(QStringLiteral("RPGSearch"));
    setFont(JapaneseGothicFont(9));
    setModal(true);

    Label1 = new QLabel(QStringLiteral("検索中フォルダ："), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    // A long path is shortened in the middle, keeping the folder's own name in view.
    lab_report = new ElidedLabel(this);
    lab_report->setObjectName(QStringLiteral("lab_report"));
    lab_report->setMinimumWidth(360);
    // A long path must not stretch the dialog past the screen.
    lab_report->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    lab_report->setTextFormat(Qt::PlainText);
    Bt_cancel = new QPushButton(QStringLiteral("中止"), this);
    Bt_cancel->setObjectName(QStringLiteral("Bt_cancel"));
    // Enter must reach 一時中断 wherever the focus is, never 中止.
    Bt_cancel->setAutoDefault(false);
    Bt_suspend = new QPushButton(QStringLiteral("一時中断"), this);
    Bt_suspend->setObjectName(QStringLiteral("Bt_suspend"));
    Bt_suspend->setDefault(true);

    auto* folderRow = new QHBoxLayout;
    folderRow->addWidget(Label1);
    folderRow->addWidget(lab_report, 1);
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addStretch();
    buttonRow->addWidget(Bt_cancel);
    buttonRow->addWidget(Bt_suspend);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(folderRow);
    layout->addLayout(buttonRow);
    setTabOrder(Bt_cancel, Bt_suspend);
    MakeFixedSize(*this);

    connect(Bt_cancel, &QPushButton::clicked, this, [this] {
        Bt_cancelClick();
        done(1); // the result 0 of the walk, shifted as SearchTerminated shifts it
    });
    connect(Bt_suspend, &QPushButton::clicked, this, &TSearchDlg::Bt_suspendClick);

    // The label and the list follow the walk by looking at it now and then; the walk never
    // waits for either.
    reportTimer_.setInterval(60);
    connect(&reportTimer_, &QTimer::timeout, this, &TSearchDlg::ReportProgress);
}

TSearchDlg::~TSearchDlg() = default;

int TSearchDlg::RunSearch(FoundProjectTarget& List, const std::string& StartFolder,
                          bool NoDuplicates, std::function<void()> emptyFirst) {
    if (Search != nullptr) {
        return 0;
    }
    auto worker = std::make_unique<TSearchClass>(List, StartFolder, "RPG_RT.lmt", NoDuplicates);
    worker->resolveDosPath = resolveDosPath;
    emptyFirst_ = std::move(emptyFirst);
    return Run(std::move(worker));
}

int TSearchDlg::RunSearchOnHostFolder(FoundProjectTarget& List, const std::string& hostFolder,
                                      bool NoDuplicates, std::function<void()> emptyFirst) {
    if (Search != nullptr) {
        return 0;
    }
    auto worker = std::make_unique<TSearchClass>(List, std::string(), "RPG_RT.lmt", NoDuplicates);
    worker->SetHostStartFolder(hostFolder);
    emptyFirst_ = std::move(emptyFirst);
    return Run(std::move(worker));
}

int TSearchDlg::Run(std::unique_ptr<TSearchClass> worker) {
    // A worker's end that is delivered late must not close the dialog of a later search.
    const unsigned generation = ++generation_;
    connect(
        worker.get(), &TSearchClass::Terminated, this,
        [this, generation] {
            if (generation == generation_) {
                SearchTerminated();
            }
        },
        Qt::QueuedConnection);
    if (readTitle) {
        worker->readTitle = readTitle;
    }
    Search = worker.get();
    cancelled_ = false;
    shownFolder_.clear();
    lab_report->clear();
    Bt_suspend->setFocus();
    reportTimer_.start();
    worker->Start();

    const int result = exec();

    // Closed by 中止 or the frame: the worker stops at its next step, and what it found but
    // had not handed over is dropped. Otherwise the walk has ended and everything it found
    // has been added (SearchTerminated); whatever is left is added here.
    reportTimer_.stop();
    if (!worker->Finished()) {
        // Only 中止 and the frame close the dialog before the walk's end; either way it stops.
        cancelled_ = true;
        worker->Terminate();
        worker->Resume();
    }
    // A walk that waits on a folder that does not answer (a mount that hangs) would hold the
    // window here for as long: after 中止 it is let go instead, and ends by itself.
    const bool ended = worker->WaitFor(kStuckWalkWait);
    if (!cancelled_) {
        EmptyFirstOnceEntered();
        worker->AddFoundProjects();
    }
    emptyFirst_ = {};
    lastEnd_ = cancelled_ ? SearchEnd::Terminated : worker->End();
    lastFound_ = worker->ProjectsFound();
    lastAdded_ = worker->AddedCount();
    ++generation_;
    Search = nullptr;
    const int skipped = worker->SkippedNames();
    const int notSearched = worker->FoldersNotSearched();
    std::vector<NamedEntry> overLong;
    for (const TitledProject& project : worker->Added().OverLong()) {
        overLong.push_back({project.path, project.title});
    }
    const int overLongMore = worker->Added().OverLongCount() - static_cast<int>(overLong.size());
    if (ended) {
        worker.reset();
    } else {
        TSearchClass::LeaveRunning(std::move(worker));
    }
    QStringList lines;
    if (!overLong.empty()) {
        // Told after 中止 too: these were found and left out, not merely not looked for.
        lines << OverLongEntriesText(QStringLiteral("プロジェクト"),
                                     QStringLiteral("登録しませんでした"), overLong, overLongMore);
    }
    if (!cancelled_ && skipped > 0) {
        lines << QStringLiteral("名前をShift_JISで表せないか、カタログに登録できない"
                                "フォルダが%1個あったため、それらは検索しませんでした。")
                     .arg(skipped);
    }
    if (!cancelled_ && notSearched > 0) {
        // Unlike a folder without access, these may be found by another search.
        lines << QStringLiteral("開いているファイルが多すぎるなどの理由で、%1個のフォルダを"
                                "検索できませんでした。")
                     .arg(notSearched);
    }
    if (!lines.isEmpty()) {
        dialogs_.ShowMessage(parentWidget(), lines.join(QLatin1Char('\n')),
                             QStringLiteral("RPGSearch"), MessageIcon::Information,
                             MessageButtons::Ok);
    }
    // Undo the shift of SearchTerminated: the walk's own result code.
    return result - 1;
}

void TSearchDlg::SearchTerminated() {
    if (Search != nullptr && isVisible()) {
        AddFoundProjects();
        ShowCurrentFolder();
        // Shifted by one: a result of 0 is what the dialog gives when it is closed any other
        // way, so the walk's code 0 must not look like it. Run shifts it back.
        done(Search->ResultCode + 1);
    }
}

void TSearchDlg::Bt_suspendClick() {
    if (Search == nullptr) {
        return;
    }
    if (Search->Suspended()) {
        Search->Resume();
    } else {
        Search->Suspend();
    }
}

void TSearchDlg::Bt_cancelClick() {
    if (Search == nullptr) {
        return;
    }
    cancelled_ = true;
    Search->Terminate();
    Search->Resume();
}

void TSearchDlg::ReportProgress() {
    ShowCurrentFolder();
    AddFoundProjects();
}

void TSearchDlg::AddFoundProjects() {
    // Nothing is added after 中止, whatever the walk found before it stopped.
    if (Search != nullptr && !cancelled_) {
        EmptyFirstOnceEntered();
        Search->AddFoundProjects();
    }
}

void TSearchDlg::EmptyFirstOnceEntered() {
    if (emptyFirst_ && Search != nullptr && Search->StartFolderEntered()) {
        std::function<void()> empty = std::move(emptyFirst_);
        emptyFirst_ = {};
        empty();
    }
}

void TSearchDlg::ShowCurrentFolder() {
    if (Search == nullptr) {
        return;
    }
    std::string folder = Search->CurrentFolder();
    if (folder != shownFolder_) {
        shownFolder_ = std::move(folder);
        lab_report->setText(ToQString(shownFolder_));
    }
}

void TSearchDlg::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        Bt_suspend->click();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TSearchDlg::closeEvent(QCloseEvent* event) {
    // Closing by the frame is 中止: the walk must not go on behind a closed dialog.
    if (isVisible()) {
        Bt_cancel->click();
    }
    event->accept();
}

} // namespace velmora
