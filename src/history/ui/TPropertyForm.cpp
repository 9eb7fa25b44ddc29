/*
 * Builds a game's property dialog and fills it from two sources that arrive at different times.
 * The play figures come straight from the history and are drawn again on its signals; the facts on
 * disk come from background work that ends in ShowFacts or ShowNoAnswer, both of which set
 * factsShown_ and emit FactsRead. The game's own settings are loaded once into the radio groups
 * and go back to the history only through OK.
 */
#include "history/ui/TPropertyForm.h"

#include <QDateTime>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>
#include <chrono>

#include "about/ui/ContextHelp.h"
#include "common/PathText.h"
#include "common/ui/ElidedLabel.h"
#include "common/ui/FixedSizeDialog.h"
#include "common/ui/JapaneseFont.h"
#include "common/ui/QtText.h"
#include "common/ui/RadioGroup.h"
#include "history/ui/PlayFigureTexts.h"
#include "history/ui/PlayHistory.h"
#include "platform/HostPaths.h"
#include "platform/PathWork.h"
#include "platform/Services.h"
#include "platform/UserPathWork.h"

namespace velmora {
namespace {

// Stands in a value label from its creation until the first real text is set, so a fact still
// being read shows as such.
const QString kReading = QStringLiteral("読み込み中…");
const QString kNone = QStringLiteral("—");

template <typename Widget> Widget* Named(Widget* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

QPushButton* Button(const QString& text, QWidget* parent, const char* name) {
    auto* button = Named(new QPushButton(text, parent), name);
    // Push buttons in a QDialog are auto-default unless told otherwise. With both properties off,
    // Enter presses none of them, neither OK nor the folder button.
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

QLabel* Value(QWidget* parent, const char* name) {
    auto* label = Named(new QLabel(kReading, parent), name);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

QString DateTimeText(std::int64_t ms) {
    // The stored time counts milliseconds from the epoch in UTC; the user sees it in local time
    // and in the short form of the system's locale.
    return QLocale::system().toString(QDateTime::fromMSecsSinceEpoch(ms).toLocalTime(),
                                      QLocale::ShortFormat);
}

// The enumerator's number serves as the item's index, so the captions given to RBox_Runtime have
// to stand in the order of the enumerators. Bt_OkClick casts the index back by the same rule; a
// new choice has to be added at the same place in both.
int RuntimeIndex(GameRuntimeChoice runtime) {
    return static_cast<int>(runtime);
}

// Depends on the caption order of RBox_StartSize in the same way.
int StartSizeIndex(GameStartSizeChoice size) {
    return static_cast<int>(size);
}

} // namespace

TPropertyForm::TPropertyForm(Services& services, PlayHistory& history, Game game,
                             std::function<void()> openFolder, QWidget* parent)
    : QDialog(parent), services_(services), history_(history), game_(std::move(game)),
      openFolder_(std::move(openFolder)) {
    setObjectName(QStringLiteral("PropertyForm"));
    setWindowTitle(QStringLiteral("プロパティ"));
    setFont(JapaneseGothicFont(9));
    // The order counts: ShowFigures and the results of the background work write to labels that
    // BuildControls creates, and the size is fixed only once the layout stands.
    BuildControls();
    ShowFigures();
    connect(&history_, &PlayHistory::GameChanged, this, [this](const QByteArray& path) {
        // The signal names the game that changed; this page redraws for its own path alone,
        // compared byte for byte.
        if (path.toStdString() == game_.path) {
            ShowFigures();
        }
    });
    connect(&history_, &PlayHistory::FiguresReset, this, &TPropertyForm::ShowFigures);
    if (services_.help) {
        InstallContextHelp(this, *services_.help, services_.locations.helpFile);
    }
    MakeFixedSize(*this);
    ReadFactsInTheBackground();
}

TPropertyForm::~TPropertyForm() = default;

void TPropertyForm::BuildControls() {
    Lab_Icon = Named(new QLabel(this), "Lab_Icon");
    Lab_Icon->setPixmap(game_.icon.pixmap(32, 32));
    Lab_Icon->setFixedSize(32, 32);
    Lab_Title = Named(new QLabel(TitleToQString(game_.title), this), "Lab_Title");
    QFont bold = Lab_Title->font();
    bold.setBold(true);
    Lab_Title->setFont(bold);
    Lab_Title->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* head = new QHBoxLayout;
    head->addWidget(Lab_Icon);
    head->addWidget(Lab_Title, 1);

    // The label may shorten a long path to fit the row, so the tooltip carries it whole.
    Lab_Folder = Named(new ElidedLabel(this), "Lab_Folder");
    Lab_Folder->setText(ToQString(game_.path));
    Lab_Folder->setToolTip(ToQString(game_.path));
    Bt_OpenFolder = Button(QStringLiteral("フォルダを開く(&F)"), this, "Bt_OpenFolder");
    auto* folderRow = new QHBoxLayout;
    folderRow->addWidget(new QLabel(QStringLiteral("プロジェクトフォルダ:"), this));
    folderRow->addWidget(Lab_Folder, 1);
    folderRow->addWidget(Bt_OpenFolder);

    auto* facts = Named(new QGroupBox(QStringLiteral("ゲームのファイル"), this), "GroupBox_Facts");
    auto* factsForm = new QFormLayout(facts);
    Lab_Runtime = Value(facts, "Lab_Runtime");
    Lab_Version = Value(facts, "Lab_Version");
    Lab_Rtp = Value(facts, "Lab_Rtp");
    Lab_Saves = Value(facts, "Lab_Saves");
    Lab_Size = Value(facts, "Lab_Size");
    factsForm->addRow(QStringLiteral("RPG_RT.exe:"), Lab_Runtime);
    factsForm->addRow(QStringLiteral("ファイルのバージョン:"), Lab_Version);
    factsForm->addRow(QStringLiteral("RTP:"), Lab_Rtp);
    factsForm->addRow(QStringLiteral("セーブデータ:"), Lab_Saves);
    factsForm->addRow(QStringLiteral("フォルダのサイズ:"), Lab_Size);

    auto* figures = Named(new QGroupBox(QStringLiteral("プレイ記録"), this), "GroupBox_Figures");
    auto* figuresForm = new QFormLayout(figures);
    Lab_LastPlayed = Value(figures, "Lab_LastPlayed");
    Lab_PlayTime = Value(figures, "Lab_PlayTime");
    Lab_Plays = Value(figures, "Lab_Plays");
    Lab_Edits = Value(figures, "Lab_Edits");
    figuresForm->addRow(QStringLiteral("最終プレイ:"), Lab_LastPlayed);
    figuresForm->addRow(QStringLiteral("プレイ時間:"), Lab_PlayTime);
    figuresForm->addRow(QStringLiteral("回数:"), Lab_Plays);
    figuresForm->addRow(QStringLiteral("RPGツクールで編集:"), Lab_Edits);

    RBox_Runtime = Named(new RadioGroup(QStringLiteral("ゲーム実行、テストプレーのプログラム"),
                                        {QStringLiteral("既定（環境設定のとおり）(&D)"),
                                         QStringLiteral("Wine で RPG_RT.exe を実行(&W)"),
                                         QStringLiteral("ネイティブのインタープリタで実行(&N)")},
                                        this),
                         "RBox_Runtime");
    RBox_StartSize = Named(
        new RadioGroup(QStringLiteral("起動時の画面"),
                       {QStringLiteral("既定（環境設定のとおり）(&E)"),
                        QStringLiteral("ウィンドウ(&I)"), QStringLiteral("フルスクリーン(&U)")},
                       this),
        "RBox_StartSize");
    // Read once, here. Later changes in the history redraw the figures only, so they do not move a
    // radio button the user has just set.
    const GameSettings own = history_.SettingsOf(game_.path);
    RBox_Runtime->SetItemIndex(RuntimeIndex(own.runtime));
    RBox_StartSize->SetItemIndex(StartSizeIndex(own.startSize));
    Lab_NoSettings =
        Named(new QLabel(QStringLiteral("プレイ履歴のファイルを使えないため、このゲーム"
                                        "の設定は保存できません。"),
                         this),
              "Lab_NoSettings");
    Lab_NoSettings->setWordWrap(true);
    // Without a usable history both groups stay visible but disabled, and the label below them
    // gives the reason.
    const bool available = history_.Available();
    RBox_Runtime->setEnabled(available);
    RBox_StartSize->setEnabled(available);
    Lab_NoSettings->setVisible(!available);
    auto* own_settings = new QHBoxLayout;
    own_settings->addWidget(RBox_Runtime);
    own_settings->addWidget(RBox_StartSize);

    Bt_Ok = Button(QStringLiteral("OK(&O)"), this, "Bt_Ok");
    Bt_Cancel = Button(QStringLiteral("キャンセル"), this, "Bt_Cancel");
    Bt_Help = Button(QStringLiteral("ヘルプ(&H)"), this, "Bt_Help");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Bt_Ok);
    buttons->addWidget(Bt_Cancel);
    buttons->addWidget(Bt_Help);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(head);
    layout->addLayout(folderRow);
    layout->addWidget(facts);
    layout->addWidget(figures);
    layout->addLayout(own_settings);
    layout->addWidget(Lab_NoSettings);
    layout->addLayout(buttons);
    setMinimumWidth(480);

    connect(Bt_OpenFolder, &QPushButton::clicked, this, [this] {
        // Calling an empty std::function throws, so a page made without the callback has a button
        // that does nothing.
        if (openFolder_) {
            openFolder_();
        }
    });
    connect(Bt_Ok, &QPushButton::clicked, this, &TPropertyForm::Bt_OkClick);
    connect(Bt_Cancel, &QPushButton::clicked, this, [this] { done(ResultCancel); });
    connect(Bt_Help, &QPushButton::clicked, this, [this] {
        if (services_.help) {
            services_.help->OpenTopic(this, services_.locations.helpFile, kHelpTopic);
        }
    });
}

bool TPropertyForm::EditGameSettings() {
    // Esc ends exec() with QDialog's own Rejected, which is 0 and so counts as not OK, just as
    // ResultCancel does.
    return exec() == ResultOk;
}

void TPropertyForm::Bt_OkClick() {
    // Asked again here, since the groups were enabled by the state at construction. With no usable
    // history, OK closes the page and stores nothing.
    if (history_.Available()) {
        GameSettings chosen;
        // A negative index is raised to 0, the first item, so the cast never gets a number below
        // the list.
        chosen.runtime = static_cast<GameRuntimeChoice>(std::max(0, RBox_Runtime->ItemIndex()));
        chosen.startSize =
            static_cast<GameStartSizeChoice>(std::max(0, RBox_StartSize->ItemIndex()));
        // Compared with what the history holds now, so OK without a change does not call
        // SetSettings.
        if (chosen != history_.SettingsOf(game_.path)) {
            history_.SetSettings(game_.path, chosen);
        }
    }
    done(ResultOk);
}

void TPropertyForm::ShowFigures() {
    const PlayFigures* figures = history_.FiguresOf(game_.path);
    // A game the history has no figures for is shown through the same code with a default
    // PlayFigures. shown may refer to none, so none has to live as long as it.
    const PlayFigures none;
    const PlayFigures& shown = figures != nullptr ? *figures : none;
    // An unusable history gets dashes instead of zeros, which would read as a game never played.
    if (!history_.Available()) {
        for (QLabel* label : {Lab_LastPlayed, Lab_PlayTime, Lab_Plays, Lab_Edits}) {
            label->setText(kNone);
        }
        return;
    }
    Lab_LastPlayed->setText(LastPlayedText(shown.lastPlayedMs));
    Lab_PlayTime->setText(PlayTimeText(shown.playMs));
    Lab_Plays->setText(QStringLiteral("%1 回").arg(shown.plays));
    Lab_Edits->setText(
        QStringLiteral("%1 回（%2）").arg(shown.edits).arg(PlayTimeText(shown.editMs)));
}

void TPropertyForm::ReadFactsInTheBackground() {
    // Read in the path work of the folder's mount: a hung mount holds its own queue only, and
    // the page says so after the time-out. The count of the folder's size stops halfway
    // through the time-out, so that a large folder on a slow mount that answers still gets
    // its other facts.
    std::shared_ptr<const WineEnvironment> wine =
        services_.wine ? std::make_shared<const WineEnvironment>(*services_.wine) : nullptr;
    // The work gets copies of the path and of the Wine environment instead of reaching into the
    // form or services_, so it does not depend on either while it runs. Only the callback that
    // shows the result uses this.
    const std::string path = game_.path;
    const bool absolute = pathtext::IsDosForm(path) || pathtext::IsPosixForm(path);
    // A time-out of 10 s leaves 5 s for counting the size. Without a path work the default
    // time-out is halved in the same way.
    const std::chrono::milliseconds sizeBudget =
        (services_.pathWork ? services_.pathWork->Timeout() : PathWork::kDefaultTimeout) / 2;
    RunUserPathWork<GameFacts>(
        services_.pathWork, [path, wine] { return HostPathForMount(path, wine.get()); },
        [path, absolute, wine, sizeBudget] {
            // The budget starts when this lambda runs, not when the work is handed over, so time
            // spent before that is not taken from the count.
            const auto deadline = std::chrono::steady_clock::now() + sizeBudget;
            GameFacts facts;
            // A path in neither the DOS nor the POSIX form, or one without a host path, never
            // reaches ReadGameFacts; the facts then go back as constructed.
            if (absolute) {
                if (std::optional<std::string> host = HostPathOf(path, wine.get())) {
                    facts = ReadGameFacts(*host, deadline);
                }
            }
            return facts;
        },
        [this](std::optional<GameFacts> facts) {
            if (facts) {
                ShowFacts(*facts);
            } else {
                ShowNoAnswer();
            }
        },
        this);
}

void TPropertyForm::ShowNoAnswer() {
    // Set before the signal goes out, so a slot that asks FactsShown() already gets true. A
    // time-out counts as shown too, which ends the wait of whoever listens for FactsRead.
    factsShown_ = true;
    Lab_Runtime->setText(QStringLiteral("フォルダが応答しません"));
    for (QLabel* label : {Lab_Version, Lab_Rtp, Lab_Saves, Lab_Size}) {
        label->setText(kNone);
    }
    emit FactsRead();
}

void TPropertyForm::ShowFacts(const GameFacts& facts) {
    factsShown_ = true;
    // The other facts mean nothing without the folder, so the reason takes the first label and the
    // rest get dashes. This early return needs its own FactsRead.
    if (!facts.folderFound) {
        Lab_Runtime->setText(QStringLiteral("フォルダが見つかりません"));
        for (QLabel* label : {Lab_Version, Lab_Rtp, Lab_Saves, Lab_Size}) {
            label->setText(kNone);
        }
        emit FactsRead();
        return;
    }
    Lab_Runtime->setText(
        facts.runtimeFile.empty()
            ? QStringLiteral("ありません")
            : QStringLiteral("あり（%1）").arg(QString::fromStdString(facts.runtimeFile)));
    Lab_Version->setText(facts.fileVersion ? QString::fromStdString(*facts.fileVersion) : kNone);
    switch (facts.rtp) {
    case GameFacts::Rtp::NotNeeded:
        Lab_Rtp->setText(QStringLiteral("不要（FullPackageFlag=1）"));
        break;
    case GameFacts::Rtp::Needed:
        Lab_Rtp->setText(QStringLiteral("必要"));
        break;
    case GameFacts::Rtp::Unknown:
        Lab_Rtp->setText(QStringLiteral("不明（RPG_RT.ini がありません）"));
        break;
    }
    Lab_Saves->setText(facts.saveCount == 0
                           ? QStringLiteral("なし")
                           : QStringLiteral("%1 件（最新 %2）")
                                 .arg(facts.saveCount)
                                 .arg(DateTimeText(facts.newestSaveMs.value_or(0))));
    // The traditional format divides by 1024 but names the units kB, MB and so on: 1536 bytes read
    // as 1.5 kB where the locale writes a decimal point.
    const QString size = QLocale::system().formattedDataSize(static_cast<qint64>(facts.sizeOnDisk),
                                                             1, QLocale::DataSizeTraditionalFormat);
    // Only a complete count is shown as the exact size. Otherwise the number is a lower bound, and
    // sizeCutShort picks the reason given: a count that was not finished, or places that could not
    // be read.
    Lab_Size->setText(facts.sizeComplete ? size
                      : facts.sizeCutShort
                          ? QStringLiteral("%1 以上（数えきれませんでした）").arg(size)
                          : QStringLiteral("%1 以上（読めない所があります）").arg(size));
    emit FactsRead();
}

} // namespace velmora
