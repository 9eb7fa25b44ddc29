/*
 * Shows the result of an environment check as a coloured table and lets the user repeat it or
 * prepare the prefix in between. Bt_RecheckClick starts a worker thread that gathers the facts and
 * turns them into rows; steps and rows come back as queued calls to ShowStep and ShowRows on the
 * dialog's thread. The flag checking_ is set at the start and cleared in ShowRows, and both are
 * done on the dialog's thread, so it needs no lock. The worker holds a pointer to the dialog, so
 * it has to be joined before the dialog goes.
 */
#include "wine/ui/TEnvironmentCheckForm.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "about/ui/ContextHelp.h"
#include "common/ui/JapaneseFont.h"
#include "platform/Services.h"
#include "wine/ui/PrefixPreparer.h"

namespace velmora {
namespace {

QString FromUtf8(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The switch has no default, so a compiler that warns about unhandled enumerators can point here
// when a state is added. A value outside the enum gets an invalid QColor.
QColor StateColour(wine::CheckState state) {
    switch (state) {
    case wine::CheckState::Ok:
        return QColor(0x00, 0x80, 0x00);
    case wine::CheckState::Caution:
        return QColor(0xB0, 0x60, 0x00);
    case wine::CheckState::Failed:
        return QColor(0xC0, 0x00, 0x00);
    }
    return {};
}

QPushButton* Button(const QString& text, QWidget* parent, const char* name) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QString::fromLatin1(name));
    // Push buttons in a QDialog are auto-default, so Enter could press one of them unasked.
    button->setAutoDefault(false);
    return button;
}

} // namespace

TEnvironmentCheckForm::TEnvironmentCheckForm(Services& services, CheckRequest request,
                                             QWidget* parent)
    : QDialog(parent), services_(services), request_(std::move(request)) {
    setObjectName(QStringLiteral("EnvironmentCheckForm"));
    setWindowTitle(QStringLiteral("環境チェック"));
    setFont(JapaneseGothicFont(9));
    setProperty(kHelpTopicProperty, kHelpTopic);

    Lb_Status = new QLabel(this);
    Lb_Status->setObjectName(QStringLiteral("Lb_Status"));
    Lb_Status->setWordWrap(true);
    ProgressBar = new QProgressBar(this);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    // Equal minimum and maximum make the bar a busy indicator, as the number of steps is not known
    // here.
    ProgressBar->setRange(0, 0);
    ProgressBar->setTextVisible(false);
    // Keeps the bar as low as one line of the status text beside it.
    ProgressBar->setMaximumHeight(Lb_Status->fontMetrics().height());

    Grid_Check = new QTableWidget(0, 4, this);
    Grid_Check->setObjectName(QStringLiteral("Grid_Check"));
    Grid_Check->setHorizontalHeaderLabels({QStringLiteral("項目"), QStringLiteral("状態"),
                                           QStringLiteral("見つかったもの"),
                                           QStringLiteral("対処")});
    Grid_Check->verticalHeader()->hide();
    Grid_Check->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid_Check->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid_Check->setWordWrap(true);
    Grid_Check->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    Grid_Check->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    // The found and advice columns share the width the first two leave. Their long texts wrap, and
    // the rows grow to fit.
    Grid_Check->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    Grid_Check->horizontalHeader()->setSectionResizeMode(3, QHeaderView::Stretch);
    Grid_Check->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    Grid_Check->setMinimumSize(960, 600);

    Bt_Recheck = Button(QStringLiteral("再チェック(&R)"), this, "Bt_Recheck");
    Bt_Prepare = Button(QStringLiteral("ゲーム向けに整える(&G)"), this, "Bt_Prepare");
    Bt_Close = Button(QStringLiteral("閉じる"), this, "Bt_Close");
    Bt_Help = Button(QStringLiteral("ヘルプ(&H)"), this, "Bt_Help");
    // The preparer holds just a reference to the services, so a temporary one will do, here and in
    // Bt_PrepareClick.
    Bt_Prepare->setVisible(PrefixPreparer(services_).Available());
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Bt_Recheck);
    buttons->addWidget(Bt_Prepare);
    buttons->addStretch();
    buttons->addWidget(Bt_Close);
    buttons->addWidget(Bt_Help);

    auto* status = new QHBoxLayout;
    status->addWidget(Lb_Status, 1);
    status->addWidget(ProgressBar);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(status);
    layout->addWidget(Grid_Check, 1);
    layout->addLayout(buttons);

    connect(Bt_Recheck, &QPushButton::clicked, this, &TEnvironmentCheckForm::Bt_RecheckClick);
    connect(Bt_Prepare, &QPushButton::clicked, this, &TEnvironmentCheckForm::Bt_PrepareClick);
    connect(Bt_Close, &QPushButton::clicked, this, &QDialog::accept);
    connect(Bt_Help, &QPushButton::clicked, this, &TEnvironmentCheckForm::Bt_HelpClick);
    if (services_.help) {
        InstallContextHelp(this, *services_.help, services_.locations.helpFile);
    }
}

// Joined here, while the members the worker's callbacks refer to still exist. Calls it has queued
// but that have not been delivered are dropped by QObject's destructor.
TEnvironmentCheckForm::~TEnvironmentCheckForm() {
    StopChecking();
}

void TEnvironmentCheckForm::StopChecking() {
    // The Wine running is ended; what the worker still reports goes to us, still here.
    worker_.request_stop();
    // A thread that was not started, or was joined before, is not joinable, and joining it would
    // throw. This makes the method fit for repeated calls.
    if (worker_.joinable()) {
        worker_.join();
    }
}

void TEnvironmentCheckForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A dialog can be shown more than once, for example after being hidden; just the first time
    // starts a check by itself.
    if (!shownOnce_) {
        shownOnce_ = true;
        Bt_RecheckClick();
    }
}

void TEnvironmentCheckForm::Bt_RecheckClick() {
    if (checking_ || !services_.wineTools || !services_.fonts) {
        return;
    }
    // checking_ is already false here, but the last worker may still be leaving its function after
    // queuing its rows. It is joined before worker_ takes a new thread.
    StopChecking();
    checking_ = true;
    Bt_Recheck->setEnabled(false);
    Bt_Prepare->setEnabled(false);
    ProgressBar->show();
    Lb_Status->setText(QStringLiteral("確かめています…"));
    // Copies of the shared pointers keep these services alive for the worker, which must not reach
    // into services_ from its own thread.
    std::shared_ptr<WineTools> tools = services_.wineTools;
    std::shared_ptr<FontCatalog> fonts = services_.fonts;
    std::shared_ptr<RuntimePackageLocator> runtimePackages = services_.runtimePackages;
    worker_ = std::jthread([this, request = request_, tools, fonts,
                            runtimePackages](std::stop_token stop) {
        auto progress = [this](const std::string& step) {
            const QString text = FromUtf8(step);
            // Widgets may be touched on the GUI thread alone, so the text is converted and copied
            // here and shown there. Queuing also means the worker does not wait for the window,
            // which could otherwise deadlock with the join in StopChecking.
            QMetaObject::invokeMethod(
                this, [this, text] { ShowStep(text); }, Qt::QueuedConnection);
        };
        wine::EnvironmentFacts facts =
            GatherEnvironmentFacts(request, *tools, *fonts, runtimePackages.get(), progress, stop);
        std::vector<wine::CheckRow> rows = wine::EnvironmentCheckRows(facts);
        // Queued after the steps, and events of one priority arrive in the order they were posted,
        // so the last step is shown before the rows. The rows are moved along, not copied; the
        // lambda has to be mutable for the second move.
        QMetaObject::invokeMethod(
            this, [this, rows = std::move(rows)]() mutable { ShowRows(std::move(rows)); },
            Qt::QueuedConnection);
    });
}

void TEnvironmentCheckForm::ShowStep(const QString& step) {
    // Without a check running, the label holds the summary, which a step must not overwrite.
    if (checking_) {
        Lb_Status->setText(step);
    }
}

// Ends a check on the dialog's thread. The flag is cleared first, and CheckEnded comes last, so a
// listener finds Rows(), the table and the buttons in their final state and may start another
// check.
void TEnvironmentCheckForm::ShowRows(std::vector<wine::CheckRow> rows) {
    checking_ = false;
    rows_ = std::move(rows);
    // Sets the row count to fit this check, so surplus rows of a longer earlier one go. setItem
    // then replaces and deletes the old cells, and the table owns the new ones.
    Grid_Check->setRowCount(static_cast<int>(rows_.size()));
    int failed = 0;
    int cautions = 0;
    for (int i = 0; i < static_cast<int>(rows_.size()); ++i) {
        const wine::CheckRow& row = rows_[static_cast<std::size_t>(i)];
        auto* state = new QTableWidgetItem(FromUtf8(std::string(wine::CheckStateText(row.state))));
        state->setForeground(StateColour(row.state));
        QFont bold = state->font();
        bold.setBold(true);
        state->setFont(bold);
        state->setTextAlignment(Qt::AlignCenter);
        Grid_Check->setItem(i, 0, new QTableWidgetItem(FromUtf8(row.item)));
        Grid_Check->setItem(i, 1, state);
        Grid_Check->setItem(i, 2, new QTableWidgetItem(FromUtf8(row.found)));
        Grid_Check->setItem(i, 3, new QTableWidgetItem(FromUtf8(row.advice)));
        // A comparison counts as 0 or 1, so states Ok, Failed, Caution, Failed give 2 failed and 1
        // caution for the summary.
        failed += row.state == wine::CheckState::Failed;
        cautions += row.state == wine::CheckState::Caution;
    }
    Grid_Check->resizeRowsToContents();
    ProgressBar->hide();
    Lb_Status->setText(QStringLiteral("プレフィックス %1 を確かめました: NG %2 件、注意 %3 件。")
                           .arg(FromUtf8(request_.wine.Prefix()))
                           .arg(failed)
                           .arg(cautions));
    Bt_Recheck->setEnabled(true);
    Bt_Prepare->setEnabled(true);
    emit CheckEnded();
}

void TEnvironmentCheckForm::Bt_PrepareClick() {
    if (checking_) {
        return;
    }
    PrefixPreparer(services_).Prepare(this, request_.wine);
    // Checks again whatever Prepare returned: a run that failed or was stopped may already have
    // changed the prefix.
    Bt_RecheckClick();
}

void TEnvironmentCheckForm::Bt_HelpClick() {
    if (services_.help) {
        services_.help->OpenTopic(this, services_.locations.helpFile, kHelpTopic);
    }
}

} // namespace velmora
