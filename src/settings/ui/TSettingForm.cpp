/*
 * Builds the four-page settings dialog in code and carries the settings record through it.
 * EditSettings runs Fill, the modal loop and, after OK, WriteBack; done() holds back an OK whose
 * texts cannot be stored or make no sense. Three values live beside the controls: the background
 * colour, the list font, and the interpreter command as it was when the dialog opened. Handlers
 * keep dependent controls enabled or greyed, and are also called directly wherever no signal would
 * fire. The Wine page's check and prefix buttons work on what the page shows at that moment,
 * through PageWine, without waiting for OK.
 */
#include "settings/ui/TSettingForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include "about/ui/ContextHelp.h"
#include "common/PathText.h"
#include "common/ui/Cp932LineEdit.h"
#include "common/ui/FixedSizeDialog.h"
#include "common/ui/JapaneseFont.h"
#include "common/ui/QtText.h"
#include "common/ui/RadioGroup.h"
#include "common/ui/TitleCheckBox.h"
#include "launch/LaunchCommands.h"
#include "launch/ShellWords.h"
#include "platform/HostPaths.h"
#include "platform/Services.h"
#include "platform/UserPathWork.h"
#include "settings/ColourValue.h"
#include "settings/ui/ColourSample.h"
#include "settings/ui/QtColour.h"
#include "settings/ui/QtFont.h"
#include "wine/PrefixState.h"
#include "wine/VirtualDesktop.h"
#include "wine/ui/PrefixPreparer.h"
#include "wine/ui/TEnvironmentCheckForm.h"

namespace velmora {
namespace {

// Gives the widget back with its own type, so that making, naming and storing a control fits in
// one expression. The name is read as Latin-1, so it has to be plain ASCII; captions with Japanese
// text go another way.
template <typename Widget> Widget* Named(Widget* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

const QString kAnyFileFilter = QStringLiteral("すべてのファイル(*.*)|*.*");

// Makes the dialog's push buttons in one place. Qt turns autoDefault on for a push button inside a
// dialog, so a button made without this helper could be pressed by Enter while the user is in an
// edit.
QPushButton* Button(const QString& text, QWidget* parent, const char* name) {
    auto* button = Named(new QPushButton(text, parent), name);
    // The dialog has no default button: Enter presses none of them.
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

} // namespace

// A single choice that matches one file name, so that the file picked in Bt_RefClick marks the
// folder to store.
const QString TSettingForm::kTrialFileFilter =
    QStringLiteral("RPGツクール体験版(RPG2000T.exe)|RPG2000T.exe");

// Each page builder connects its own controls; only the dialog's buttons and the tab control are
// connected here. FormCreate has to come before InstallContextHelp, which needs HelpFile, and the
// fixed size comes last, when all pages and buttons are in the layout.
TSettingForm::TSettingForm(Services& services, QWidget* parent)
    : QDialog(parent), services_(services) {
    setObjectName(QStringLiteral("SettingForm"));
    setWindowTitle(QStringLiteral("環境設定"));
    setFont(JapaneseGothicFont(9));

    PageControl = Named(new QTabWidget(this), "PageControl");
    // The order of these calls is the order of the tabs; EditSettings opens index 0, the basic
    // page.
    BuildBasicPage();
    BuildListPage();
    BuildTryPage();
    BuildWinePage();

    Bt_Ok = Button(QStringLiteral("OK(&O)"), this, "Bt_Ok");
    Bt_Cancel = Button(QStringLiteral("キャンセル"), this, "Bt_Cancel");
    Bt_Help = Button(QStringLiteral("ヘルプ(&H)"), this, "Bt_Help");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Bt_Ok);
    buttons->addWidget(Bt_Cancel);
    buttons->addWidget(Bt_Help);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl);
    layout->addLayout(buttons);

    connect(Bt_Ok, &QPushButton::clicked, this, [this] { done(ResultOk); });
    connect(Bt_Cancel, &QPushButton::clicked, this, [this] { done(ResultCancel); });
    connect(Bt_Help, &QPushButton::clicked, this, &TSettingForm::Bt_HelpClick);
    connect(PageControl, &QTabWidget::currentChanged, this, &TSettingForm::PageControlChange);

    FormCreate();
    InstallContextHelp(this, *services_.help, HelpFile);
    PageControl->setCurrentIndex(0);
    // Called by hand because index 0 has been current since the first addTab, so the line above
    // sends no currentChanged and the tab control would be left without a help topic.
    PageControlChange();
    // A fixed dialog border, one size for every page: no text of a page wraps or grows it.
    MakeFixedSize(*this);
}

// Lays out the basic page. The page widget has no parent until addTab puts it into the tab control
// at the end.
void TSettingForm::BuildBasicPage() {
    TabSheet_Basic = Named(new QWidget, "TabSheet_Basic");
    TabSheet_Basic->setProperty(kHelpTopicProperty, kBasicTopic);
    Chk_Position =
        Named(new QCheckBox(QStringLiteral("ウィンドウの位置を保存する。(&P)"), TabSheet_Basic),
              "Chk_Position");
    // The position of an item is the number that is stored: StartSize 0 is full screen and 1 is
    // window size. Changing the order would change what existing settings mean.
    RBox_StartSize = Named(new RadioGroup(QStringLiteral("ゲーム実行、テストプレーの設定"),
                                          {QStringLiteral("Full Screen で起動。"),
                                           QStringLiteral("Window サイズで起動。")},
                                          TabSheet_Basic),
                           "RBox_StartSize");
    // Here too the index is the stored DblClick value: 0 opens the folder, 1 runs the game, 2
    // edits the project, 3 does nothing. A new choice belongs at the end.
    RBox_Dblclick =
        Named(new RadioGroup(QStringLiteral("プロジェクトのダブルクリック(&D)"),
                             {QStringLiteral("プロジェクトのフォルダを開く"),
                              QStringLiteral("ゲーム実行"), QStringLiteral("ツクールで編集"),
                              QStringLiteral("何もしない")},
                             TabSheet_Basic),
              "RBox_Dblclick");
    GroupBox_Library = Named(new QGroupBox(QStringLiteral("アーカイブから追加"), TabSheet_Basic),
                             "GroupBox_Library");
    Lb_LibraryFolder = Named(new QLabel(QStringLiteral("展開先のフォルダ(&E):"), GroupBox_Library),
                             "Lb_LibraryFolder");
    Ed_LibraryFolder = Named(new Cp932LineEdit(GroupBox_Library), "Ed_LibraryFolder");
    // The label's &E shortcut moves the focus to the edit, which has no caption of its own.
    Lb_LibraryFolder->setBuddy(Ed_LibraryFolder);
    Bt_LibraryFolderRef =
        Button(QStringLiteral("参照..."), GroupBox_Library, "Bt_LibraryFolderRef");
    auto* libraryRow = new QHBoxLayout;
    libraryRow->addWidget(Ed_LibraryFolder, 1);
    libraryRow->addWidget(Bt_LibraryFolderRef);
    auto* library = new QVBoxLayout(GroupBox_Library);
    library->addWidget(Lb_LibraryFolder);
    library->addLayout(libraryRow);
    connect(Bt_LibraryFolderRef, &QPushButton::clicked, this,
            &TSettingForm::Bt_LibraryFolderRefClick);

    auto* page = new QVBoxLayout(TabSheet_Basic);
    page->addWidget(Chk_Position);
    page->addWidget(RBox_StartSize);
    page->addWidget(RBox_Dblclick);
    page->addWidget(GroupBox_Library);
    page->addStretch();
    PageControl->addTab(TabSheet_Basic, QStringLiteral("基本設定(&B)"));
}

// Lays out the list page: three check boxes, the background colour with its bars and sample, and
// the font sample with its button.
void TSettingForm::BuildListPage() {
    TabSheet_List = Named(new QWidget, "TabSheet_List");
    TabSheet_List->setProperty(kHelpTopicProperty, kListTopic);
    Chk_Rowselect =
        Named(new QCheckBox(QStringLiteral("一行選択（反転）をする。(&R)"), TabSheet_List),
              "Chk_Rowselect");
    Chk_Gridline =
        Named(new QCheckBox(QStringLiteral("グリッドラインを表示する。(&G)"), TabSheet_List),
              "Chk_Gridline");
    Chk_Hottrack =
        Named(new QCheckBox(QStringLiteral("一定時間マウス停止で選択。(&H)"), TabSheet_List),
              "Chk_Hottrack");

    GroupBox_Bgcolor =
        Named(new QGroupBox(QStringLiteral("背景色設定"), TabSheet_List), "GroupBox_Bgcolor");
    Chk_Bgcolor =
        Named(new TitleCheckBox(QStringLiteral("背景色を変更する。(&C)"), GroupBox_Bgcolor),
              "Chk_Bgcolor");
    auto* colours = new QGridLayout(GroupBox_Bgcolor);
    // The check box is not part of the grid; it takes the place of the group's title. The top
    // margin of its own height keeps the first colour row from lying under it.
    colours->setContentsMargins(10, Chk_Bgcolor->sizeHint().height(), 10, 10);
    // The references are bound to the form's pointer members, so the loop below fills Lb_Red,
    // SclBar_Red, Lb_RedValue and their counterparts through a const table.
    struct Row {
        const char* caption;
        QLabel*& label;
        QScrollBar*& bar;
        QLabel*& value;
        const char* labelName;
        const char* barName;
        const char* valueName;
    };
    const Row rows[] = {
        {"赤", Lb_Red, SclBar_Red, Lb_RedValue, "Lb_Red", "SclBar_Red", "Lb_RedValue"},
        {"緑", Lb_Green, SclBar_Green, Lb_GreenValue, "Lb_Green", "SclBar_Green", "Lb_GreenValue"},
        {"青", Lb_Blue, SclBar_Blue, Lb_BlueValue, "Lb_Blue", "SclBar_Blue", "Lb_BlueValue"},
    };
    int line = 0;
    for (const Row& row : rows) {
        // Captions are Japanese and go through fromUtf8; the object names are ASCII and go through
        // Named.
        row.label =
            Named(new QLabel(QString::fromUtf8(row.caption), GroupBox_Bgcolor), row.labelName);
        row.bar = Named(new QScrollBar(Qt::Horizontal, GroupBox_Bgcolor), row.barName);
        // One byte per channel: SclBar_Change multiplies the values by 1, 256 and 65536, and a
        // value above 255 would spill into the next channel.
        row.bar->setRange(0, 255);
        row.bar->setSingleStep(1);
        row.bar->setPageStep(10);
        row.bar->setMinimumWidth(160);
        row.value = Named(new QLabel(QStringLiteral("255"), GroupBox_Bgcolor), row.valueName);
        // The width is that of four digits, one more than the largest value needs, so the column
        // does not move while a bar runs from 0 to 255.
        row.value->setMinimumWidth(
            row.value->fontMetrics().horizontalAdvance(QStringLiteral("0000")));
        row.value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        colours->addWidget(row.label, line, 0);
        colours->addWidget(row.bar, line, 1);
        colours->addWidget(row.value, line, 2);
        // The three bars share one handler, which reads all of them again; it needs no sender to
        // tell them apart.
        connect(row.bar, &QScrollBar::valueChanged, this, &TSettingForm::SclBar_Change);
        ++line;
    }
    colours->setColumnStretch(1, 1);
    Color_Sample = Named(new ColourSample(GroupBox_Bgcolor), "Color_Sample");
    // The sample stands in column 3 beside the bars and spans their three rows.
    colours->addWidget(Color_Sample, 0, 3, 3, 1, Qt::AlignCenter);
    connect(Chk_Bgcolor, &QCheckBox::toggled, this, &TSettingForm::Chk_BgcolorClick);

    GroupBox_Font =
        Named(new QGroupBox(QStringLiteral("フォント設定"), TabSheet_List), "GroupBox_Font");
    Lb_FontName =
        Named(new QLabel(QStringLiteral("サンプルテキスト"), GroupBox_Font), "Lb_FontName");
    Bt_ChangeFont = Button(QStringLiteral("フォント変更...(&F)"), GroupBox_Font, "Bt_ChangeFont");
    auto* font = new QHBoxLayout(GroupBox_Font);
    font->addWidget(Lb_FontName, 1);
    font->addWidget(Bt_ChangeFont);
    connect(Bt_ChangeFont, &QPushButton::clicked, this, &TSettingForm::Bt_ChangeFontClick);

    auto* page = new QVBoxLayout(TabSheet_List);
    page->addWidget(Chk_Rowselect);
    page->addWidget(Chk_Gridline);
    page->addWidget(Chk_Hottrack);
    page->addWidget(GroupBox_Bgcolor);
    page->addWidget(GroupBox_Font);
    page->addStretch();
    PageControl->addTab(TabSheet_List, QStringLiteral("リスト設定(&L)"));
}

// Lays out the trial-edition page in its switched-off state. Fill later checks the box where
// needed, and toggled then enables the controls; for a box that stays off no signal comes, so the
// state built here has to be right by itself.
void TSettingForm::BuildTryPage() {
    TabSheet_Try = Named(new QWidget, "TabSheet_Try");
    TabSheet_Try->setProperty(kHelpTopicProperty, kTryTopic);
    GroupBox_Try =
        Named(new QGroupBox(QStringLiteral("体験版を使う。"), TabSheet_Try), "GroupBox_Try");
    Chk_UseTry =
        Named(new TitleCheckBox(QStringLiteral("体験版を使う。(&U)"), GroupBox_Try), "Chk_UseTry");
    Lb_TryPath =
        Named(new QLabel(QStringLiteral("体験版のあるフォルダ:"), GroupBox_Try), "Lb_TryPath");
    Ed_TryPath = Named(new Cp932LineEdit(GroupBox_Try), "Ed_TryPath");
    Ed_TryPath->setMinimumWidth(260);
    Lb_TryPath->setBuddy(Ed_TryPath);
    Bt_Ref = Button(QStringLiteral("参照...(&S)"), GroupBox_Try, "Bt_Ref");
    // As designed: off, so all three disabled and the edit grey until the box is checked.
    for (QWidget* widget : std::initializer_list<QWidget*>{Lb_TryPath, Ed_TryPath, Bt_Ref}) {
        widget->setEnabled(false);
    }
    QPalette grey = Ed_TryPath->palette();
    // The same grey that Chk_UseTryClick sets for the unchecked box; the two must match, or the
    // edit would look different before and after the first click.
    grey.setColor(QPalette::Base, QApplication::palette(Ed_TryPath).color(QPalette::Button));
    Ed_TryPath->setPalette(grey);
    auto* path = new QHBoxLayout;
    path->addWidget(Ed_TryPath, 1);
    path->addWidget(Bt_Ref);
    auto* group = new QVBoxLayout(GroupBox_Try);
    // Leaves room at the top for Chk_UseTry, which sits over the group's title and is not in this
    // layout.
    group->setContentsMargins(10, Chk_UseTry->sizeHint().height(), 10, 10);
    group->addWidget(Lb_TryPath);
    group->addLayout(path);
    connect(Chk_UseTry, &QCheckBox::toggled, this, &TSettingForm::Chk_UseTryClick);
    connect(Bt_Ref, &QPushButton::clicked, this, &TSettingForm::Bt_RefClick);

    // Read-only text on the dialog's own colour, without a border.
    Memo_TryNote =
        Named(new QLabel(QStringLiteral("体験版を使う場合は、ツクールの場所を検知できないの\n"
                                        "でパスを設定する必要があります。\n"
                                        "\n"
                                        "製品版をお持ちの方は、設定の必要はありません。"),
                         TabSheet_Try),
              "Memo_TryNote");
    Memo_TryNote->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* page = new QVBoxLayout(TabSheet_Try);
    page->addWidget(GroupBox_Try);
    page->addWidget(Memo_TryNote);
    page->addStretch();
    PageControl->addTab(TabSheet_Try, QStringLiteral("体験版設定(&T)"));
}

// Lays out the Wine page: command, locale and prefix in a grid, then the group for the games, then
// the choice of the program that runs them. The two direct handler calls in it set the first state
// of controls that depend on a box or a choice.
void TSettingForm::BuildWinePage() {
    TabSheet_Wine = Named(new QWidget, "TabSheet_Wine");
    TabSheet_Wine->setProperty(kHelpTopicProperty, kWineTopic);

    auto* wine =
        Named(new QGroupBox(QStringLiteral("Windows 用プログラムの起動 (Wine)"), TabSheet_Wine),
              "GroupBox_Wine");
    auto* commandLabel = new QLabel(QStringLiteral("Wine のコマンド(&W):"), wine);
    Ed_WineCommand = Named(new Cp932LineEdit(wine), "Ed_WineCommand");
    commandLabel->setBuddy(Ed_WineCommand);
    Bt_WineCommandRef = Button(QStringLiteral("参照..."), wine, "Bt_WineCommandRef");

    auto* localeLabel = new QLabel(QStringLiteral("ロケール(&A):"), wine);
    Ed_Locale = Named(new Cp932LineEdit(wine), "Ed_Locale");
    localeLabel->setBuddy(Ed_Locale);
    Chk_DesktopLocale =
        Named(new QCheckBox(QStringLiteral("デスクトップのロケールのまま起動する(&D)"), wine),
              "Chk_DesktopLocale");
    Lb_LocaleState = Named(new QLabel(wine), "Lb_LocaleState");
    // Room for the longest state, so the page never grows with it.
    Lb_LocaleState->setMinimumHeight(Lb_LocaleState->fontMetrics().lineSpacing() * 3);
    // Ignored makes the layout disregard the text's width, so a long locale name cannot widen the
    // page. The height is fixed at three lines, which is what the longest text of Ed_LocaleChange
    // takes with its two line breaks.
    Lb_LocaleState->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    Lb_LocaleState->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    auto* prefixLabel = new QLabel(QStringLiteral("Wine のプレフィックス(&P):"), wine);
    Ed_WinePrefix = Named(new Cp932LineEdit(wine), "Ed_WinePrefix");
    prefixLabel->setBuddy(Ed_WinePrefix);
    Bt_WinePrefixRef = Button(QStringLiteral("参照..."), wine, "Bt_WinePrefixRef");
    auto* prefixNote =
        new QLabel(QStringLiteral("空欄のときは Wine の決まりどおり、環境変数 WINEPREFIX、\n"
                                  "なければ ~/.wine を使います。ドライブ、レジストリ、\n"
                                  "起動するプログラムは、このプレフィックスに従います。"),
                   wine);

    auto* grid = new QGridLayout(wine);
    grid->addWidget(commandLabel, 0, 0);
    grid->addWidget(Ed_WineCommand, 0, 1);
    grid->addWidget(Bt_WineCommandRef, 0, 2);
    grid->addWidget(localeLabel, 1, 0);
    grid->addWidget(Ed_Locale, 1, 1);
    // Spans the edit's and the button's columns, as do the state and the note below.
    grid->addWidget(Chk_DesktopLocale, 2, 1, 1, 2);
    grid->addWidget(Lb_LocaleState, 3, 1, 1, 2);
    grid->addWidget(prefixLabel, 4, 0);
    grid->addWidget(Ed_WinePrefix, 4, 1);
    grid->addWidget(Bt_WinePrefixRef, 4, 2);
    grid->addWidget(prefixNote, 5, 1, 1, 2);
    grid->setColumnStretch(1, 1);

    // What the games get from the prefix and at their start; a help topic of its own.
    GroupBox_Games =
        Named(new QGroupBox(QStringLiteral("ゲーム向けの設定"), TabSheet_Wine), "GroupBox_Games");
    // This topic belongs to the group alone. Bt_HelpClick reads the page's property, so the help
    // button still opens the page's own topic.
    GroupBox_Games->setProperty(kHelpTopicProperty, kGamesTopic);
    Bt_PreparePrefix =
        Button(QStringLiteral("ゲーム向けに整える(&G)"), GroupBox_Games, "Bt_PreparePrefix");
    Bt_OwnPrefix =
        Button(QStringLiteral("専用のプレフィックスを作る(&V)"), GroupBox_Games, "Bt_OwnPrefix");
    Bt_EnvironmentCheck =
        Button(QStringLiteral("環境チェック(&E)..."), GroupBox_Games, "Bt_EnvironmentCheck");
    // Asked once while the page is built; the three buttons keep this state for as long as the
    // dialog lives.
    const bool preparing = PrefixPreparer(services_).Available();
    Bt_PreparePrefix->setEnabled(preparing);
    Bt_OwnPrefix->setEnabled(preparing);
    Bt_EnvironmentCheck->setEnabled(preparing);
    Chk_NoInputMethod =
        Named(new QCheckBox(QStringLiteral("ゲームでは入力メソッドを使わない(&I)"), GroupBox_Games),
              "Chk_NoInputMethod");
    Chk_VirtualDesktop =
        Named(new QCheckBox(QStringLiteral("仮想デスクトップで実行(&K)"), GroupBox_Games),
              "Chk_VirtualDesktop");
    Lb_DesktopSize =
        Named(new QLabel(QStringLiteral("大きさ(&Z):"), GroupBox_Games), "Lb_DesktopSize");
    Ed_DesktopSize = Named(new Cp932LineEdit(GroupBox_Games), "Ed_DesktopSize");
    Lb_DesktopSize->setBuddy(Ed_DesktopSize);
    // Room for two numbers of five digits with the "x" between them, the form that done() asks
    // for.
    Ed_DesktopSize->setFixedWidth(
        Ed_DesktopSize->fontMetrics().horizontalAdvance(QStringLiteral("00000x00000")));
    auto* desktopRow = new QHBoxLayout;
    desktopRow->addWidget(Chk_VirtualDesktop);
    desktopRow->addWidget(Lb_DesktopSize);
    desktopRow->addWidget(Ed_DesktopSize);
    desktopRow->addStretch();
    // Two rows: what a game gets on the left, what is done to the prefix on the right.
    auto* games = new QGridLayout(GroupBox_Games);
    games->addWidget(Chk_NoInputMethod, 0, 0);
    games->addLayout(desktopRow, 1, 0);
    games->addWidget(Bt_PreparePrefix, 0, 1);
    games->addWidget(Bt_EnvironmentCheck, 0, 2);
    games->addWidget(Bt_OwnPrefix, 1, 1, 1, 2);
    games->setColumnStretch(0, 1);
    connect(Chk_VirtualDesktop, &QCheckBox::toggled, this, &TSettingForm::Chk_VirtualDesktopClick);
    // The box starts unchecked, so no toggled will come to disable the size; the call does it.
    Chk_VirtualDesktopClick();

    // Index 0 is Wine and index 1 the native interpreter. Fill, WriteBack, RBox_RuntimeClick,
    // NativeCommandProblem and the environment check all compare with 1, so the order of the items
    // is fixed.
    RBox_Runtime = Named(new RadioGroup(QStringLiteral("ゲーム実行、テストプレーのプログラム"),
                                        {QStringLiteral("Windows 版 RPG_RT.exe を Wine で実行"),
                                         QStringLiteral("ネイティブのインタープリタで実行(&N)")},
                                        TabSheet_Wine),
                         "RBox_Runtime");
    auto* nativeRow = new QHBoxLayout;
    Lb_NativeCommand =
        Named(new QLabel(QStringLiteral("コマンド(&M):"), RBox_Runtime), "Lb_NativeCommand");
    Ed_NativeCommand = Named(new Cp932LineEdit(RBox_Runtime), "Ed_NativeCommand");
    Lb_NativeCommand->setBuddy(Ed_NativeCommand);
    Bt_NativeCommandRef = Button(QStringLiteral("参照..."), RBox_Runtime, "Bt_NativeCommandRef");
    nativeRow->setContentsMargins(20, 0, 0, 0);
    nativeRow->addWidget(Lb_NativeCommand);
    nativeRow->addWidget(Ed_NativeCommand, 1);
    nativeRow->addWidget(Bt_NativeCommandRef);
    // The command row goes inside the radio group, below its buttons. This needs RadioGroup to lay
    // itself out with a QVBoxLayout: for another kind of layout the cast gives null.
    qobject_cast<QVBoxLayout*>(RBox_Runtime->layout())->addLayout(nativeRow);
    auto* runtimeNote =
        new QLabel(QStringLiteral("ネイティブのインタープリタは、プロジェクトのフォルダを\n"
                                  "--project-path で受け取ります。RPGツクールでの編集は、\n"
                                  "いつも Wine で起動します。"),
                   RBox_Runtime);
    RBox_Runtime->layout()->addWidget(runtimeNote);

    // Connected after the controls exist but before Fill, so that loading a record already updates
    // whatever depends on these values.
    connect(Chk_DesktopLocale, &QCheckBox::toggled, this, &TSettingForm::Chk_DesktopLocaleClick);
    connect(Ed_Locale, &QLineEdit::textChanged, this, &TSettingForm::Ed_LocaleChange);
    connect(RBox_Runtime, &RadioGroup::ItemIndexChanged, this, &TSettingForm::RBox_RuntimeClick);
    connect(Bt_WineCommandRef, &QPushButton::clicked, this, &TSettingForm::Bt_WineCommandRefClick);
    connect(Bt_WinePrefixRef, &QPushButton::clicked, this, &TSettingForm::Bt_WinePrefixRefClick);
    connect(Bt_NativeCommandRef, &QPushButton::clicked, this,
            &TSettingForm::Bt_NativeCommandRefClick);
    connect(Bt_PreparePrefix, &QPushButton::clicked, this, &TSettingForm::Bt_PreparePrefixClick);
    connect(Bt_OwnPrefix, &QPushButton::clicked, this, &TSettingForm::Bt_OwnPrefixClick);
    connect(Bt_EnvironmentCheck, &QPushButton::clicked, this,
            &TSettingForm::Bt_EnvironmentCheckClick);

    auto* page = new QVBoxLayout(TabSheet_Wine);
    page->addWidget(wine);
    page->addWidget(GroupBox_Games);
    page->addWidget(RBox_Runtime);
    page->addStretch();
    PageControl->addTab(TabSheet_Wine, QStringLiteral("Wine・実行環境"));
    // Puts the command row into the state of the current choice, which Fill may leave unchanged
    // and therefore without a signal.
    RBox_RuntimeClick();
}

// Has to run before the context help is installed and before Bt_HelpClick can be used, as both
// take HelpFile.
void TSettingForm::FormCreate() {
    HelpFile = services_.locations.helpFile;
}

// The record is read before the dialog is shown and written after an OK that done() accepted. A
// result other than ResultOk, such as the 0 that Escape gives, returns before the record is
// touched.
bool TSettingForm::EditSettings(stVelmoraParam& VelmoraParam) {
    Fill(VelmoraParam);
    PageControl->setCurrentIndex(0);
    if (exec() != ResultOk) {
        return false;
    }
    WriteBack(VelmoraParam);
    return true;
}

// Loads all pages. Setting a value fires the handlers just where it changes something, so places
// where a dependent control must be right in any case call the handler directly as well.
void TSettingForm::Fill(const stVelmoraParam& param) {
    const stSettingParam& s = param.Setting;
    Chk_Position->setChecked(s.Position);
    RBox_StartSize->SetItemIndex(s.StartSize);
    RBox_Dblclick->SetItemIndex(s.DblClick);
    Chk_Rowselect->setChecked(s.RowSelect);
    Chk_Gridline->setChecked(s.GridLine);
    Chk_Hottrack->setChecked(s.HotTrack);
    Chk_Bgcolor->setChecked(s.UseBGColor);
    // Set before the bars: if they already stand at this colour, no signal comes and this line
    // alone sets the value. Otherwise each setValue runs SclBar_Change, which rebuilds
    // currentColour_ from all three bars, half old and half new until the last one. That is why
    // the bars are read from s.BGColor and not from currentColour_.
    currentColour_ = s.BGColor;
    SclBar_Red->setValue(colour::RedOf(s.BGColor));
    SclBar_Green->setValue(colour::GreenOf(s.BGColor));
    SclBar_Blue->setValue(colour::BlueOf(s.BGColor));
    // The record may have no font object; the dialog then goes on with the font value it holds,
    // and WriteBack skips the font too.
    if (s.ListFont != nullptr) {
        fontDialogFont_ = s.ListFont->Get();
    }
    FillFontLabel();
    Chk_UseTry->setChecked(s.Try.Use);
    Ed_TryPath->SetCp932Text(s.Try.Path);

    const stWineParam& w = param.Wine;
    Ed_WineCommand->SetCp932Text(w.Command);
    // An empty stored locale means that the desktop's one is kept. The edit then shows the default
    // Wine locale, greyed, so that clearing the box offers a usable value instead of an empty
    // field. WriteBack turns the checked box back into empty text.
    Chk_DesktopLocale->setChecked(w.Locale.empty());
    Ed_Locale->SetCp932Text(w.Locale.empty() ? std::string(kDefaultWineLocale) : w.Locale);
    // Needed when neither the box nor the text changed, since no signal would then refresh the
    // state label.
    Ed_LocaleChange();
    Ed_WinePrefix->SetCp932Text(w.Prefix);
    // A value other than RuntimeNative shows as Wine, and OK then stores it as RuntimeWine.
    RBox_Runtime->SetItemIndex(w.Runtime == RuntimeNative ? 1 : 0);
    Ed_NativeCommand->SetCp932Text(w.NativeCommand);
    Chk_NoInputMethod->setChecked(w.NoGameInputMethod);
    Chk_VirtualDesktop->setChecked(w.VirtualDesktop);
    Ed_DesktopSize->SetCp932Text(w.VirtualDesktopSize);
    Chk_VirtualDesktopClick();
    // Taken from the edit and not from the record, so that NativeCommandProblem later compares two
    // texts in the same shown form.
    openedNativeCommand_ = Ed_NativeCommand->text();

    Ed_LibraryFolder->SetCp932Text(param.Archive.LibraryFolder);
}

// The counterpart of Fill, reached after OK. The record's other parts stay as they are; each
// value_or falls back to the stored value if the text has no CP932 form.
void TSettingForm::WriteBack(stVelmoraParam& param) {
    stSettingParam& s = param.Setting;
    s.Position = Chk_Position->isChecked();
    s.StartSize = RBox_StartSize->ItemIndex();
    s.DblClick = RBox_Dblclick->ItemIndex();
    s.RowSelect = Chk_Rowselect->isChecked();
    s.GridLine = Chk_Gridline->isChecked();
    s.HotTrack = Chk_Hottrack->isChecked();
    s.UseBGColor = Chk_Bgcolor->isChecked();
    // The colour is stored even when its check box is off, so the choice is still there when the
    // box is checked again.
    s.BGColor = currentColour_;
    if (s.ListFont != nullptr) {
        // Changes the font object the record already points to; the pointer itself stays the same.
        CopyFont(*s.ListFont, fontDialogFont_);
    }
    s.Try.Use = Chk_UseTry->isChecked();
    // done() let OK through only with texts that CP932 holds.
    s.Try.Path = Ed_TryPath->Cp932Text().value_or(s.Try.Path);

    stWineParam& w = param.Wine;
    w.Command = Ed_WineCommand->Cp932Text().value_or(w.Command);
    w.Locale =
        Chk_DesktopLocale->isChecked() ? std::string() : Ed_Locale->Cp932Text().value_or(w.Locale);
    w.Prefix = Ed_WinePrefix->Cp932Text().value_or(w.Prefix);
    // Maps the index back to the stored constants in the same way as Fill mapped them to an index.
    w.Runtime = RBox_Runtime->ItemIndex() == 1 ? RuntimeNative : RuntimeWine;
    w.NativeCommand = Ed_NativeCommand->Cp932Text().value_or(w.NativeCommand);
    w.NoGameInputMethod = Chk_NoInputMethod->isChecked();
    w.VirtualDesktop = Chk_VirtualDesktop->isChecked();
    // done() does not look at this text while the virtual desktop is off. If CP932 cannot hold it,
    // the old size stays.
    w.VirtualDesktopSize = Ed_DesktopSize->Cp932Text().value_or(w.VirtualDesktopSize);

    param.Archive.LibraryFolder =
        Ed_LibraryFolder->Cp932Text().value_or(param.Archive.LibraryFolder);
}

// Checks an OK in three steps: texts that cannot be stored, then the interpreter command, then the
// desktop size. The first problem is reported, its page and edit are brought up, and the return
// without QDialog::done keeps the dialog open. Cancel and Escape go straight through.
void TSettingForm::done(int result) {
    if (result == ResultOk) {
        const std::pair<Cp932LineEdit*, const char*> fields[] = {
            {Ed_TryPath, "体験版のあるフォルダ"},
            {Ed_WineCommand, "Wine のコマンド"},
            {Ed_Locale, "ロケール"},
            {Ed_WinePrefix, "Wine のプレフィックス"},
            {Ed_NativeCommand, "ネイティブのインタープリタのコマンド"},
            {Ed_LibraryFolder, "展開先のフォルダ"},
        };
        for (const auto& [edit, name] : fields) {
            // With the desktop's locale chosen, WriteBack stores empty text whatever the edit
            // holds, so a disabled locale field must not block OK.
            const bool stored = edit != Ed_Locale || !Chk_DesktopLocale->isChecked();
            if (stored && !edit->Cp932Text()) {
                // Storing it would mangle the text; let the user correct it instead.
                services_.dialogs->ShowMessage(
                    this,
                    QStringLiteral("「%1」に、保存できない文字が含まれています。")
                        .arg(QString::fromUtf8(name)),
                    windowTitle(), MessageIcon::Warning, MessageButtons::Ok);
                // Each edit of the table has to lead to its own page: the trial folder and the
                // archive folder are singled out, the rest lie on the Wine page. A new field from
                // another page needs a branch here. The page comes first, as an edit on a hidden
                // page would take the focus unseen.
                PageControl->setCurrentWidget(edit == Ed_TryPath         ? TabSheet_Try
                                              : edit == Ed_LibraryFolder ? TabSheet_Basic
                                                                         : TabSheet_Wine);
                edit->setFocus();
                return;
            }
        }
        if (const QString problem = NativeCommandProblem(); !problem.isEmpty()) {
            services_.dialogs->ShowMessage(this, problem, windowTitle(), MessageIcon::Warning,
                                           MessageButtons::Ok);
            PageControl->setCurrentWidget(TabSheet_Wine);
            Ed_NativeCommand->setFocus();
            return;
        }
    }
    // The size matters just while the virtual desktop is on: "640x480" is accepted, and a text
    // that ParseDesktopSize refuses is quoted in the message. With the box off, an unfinished size
    // does not block OK.
    if (result == ResultOk && Chk_VirtualDesktop->isChecked() &&
        !wine::ParseDesktopSize(Ed_DesktopSize->text().toStdString())) {
        services_.dialogs->ShowMessage(
            this,
            QStringLiteral("仮想デスクトップの大きさ「%1」は、640x480 のように「幅x高さ」で入力"
                           "してください。")
                .arg(Ed_DesktopSize->text()),
            windowTitle(), MessageIcon::Warning, MessageButtons::Ok);
        PageControl->setCurrentWidget(TabSheet_Wine);
        Ed_DesktopSize->setFocus();
        return;
    }
    QDialog::done(result);
}

// Gives the message for a command that cannot be run as typed, or an empty text when there is
// nothing to say; done() uses it as its second check.
QString TSettingForm::NativeCommandProblem() const {
    // A value stored before (one plain path, whatever it holds) is left as it is; so is the
    // command while the games go through Wine, when it cannot be edited.
    if (RBox_Runtime->ItemIndex() != 1 || Ed_NativeCommand->text() == openedNativeCommand_) {
        return {};
    }
    // The command is parsed as it is typed, in UTF-8, not in the CP932 form in which it is stored.
    const std::string text = Ed_NativeCommand->text().toStdString();
    const launchcommands::NativeCommand command = launchcommands::ParseNativeCommand(text, {});
    switch (command.problem) {
    case launchcommands::NativeCommand::Problem::None:
    case launchcommands::NativeCommand::Problem::Empty: // the default interpreter
        return {};
    // A quote without its partner leaves unclear where the program's path ends.
    case launchcommands::NativeCommand::Problem::OpenQuote:
        return QStringLiteral("「ネイティブのインタープリタのコマンド」の引用符が閉じていません。\n"
                              "空白を含むパスは '/opt/My Player/player' のように引用符で囲むか、"
                              "空白の前に \\ を付けてください。");
    case launchcommands::NativeCommand::Problem::RelativeProgram:
        // The message quotes the first word, the program itself; with this problem the parser must
        // therefore have given at least one word.
        return QStringLiteral("「ネイティブのインタープリタのコマンド」のプログラム %1 は、"
                              "/ から始まる完全なパスか、PATH から探すコマンド名にしてください。")
            .arg(QString::fromStdString(command.words.front()));
    }
    // Reached just for a value outside the cases above; it then counts as no problem.
    return {};
}

// The base class handles the event first. It can come again during one run, for instance when a
// minimised window is restored, so FormShow must do no harm when repeated.
void TSettingForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

// The order counts: SclBar_Change fills the sample with the colour, and Chk_BgcolorClick then
// makes it transparent if the box is off. The other way round, the sample would show a colour that
// is not in use. The first call also sets the number labels, which still read "255" for a bar that
// Fill did not move.
void TSettingForm::FormShow() {
    SclBar_Change();
    Chk_BgcolorClick();
}

// Rebuilds everything from the bars, so the order in which they move does not matter. It paints
// the sample without asking whether the box is on; normally the bars are disabled when it is off,
// and after Fill it is FormShow that puts the sample right.
void TSettingForm::SclBar_Change() {
    Lb_RedValue->setText(QString::number(SclBar_Red->value()));
    Lb_GreenValue->setText(QString::number(SclBar_Green->value()));
    Lb_BlueValue->setText(QString::number(SclBar_Blue->value()));
    // Red is the low byte. Red 32, green 64 and blue 128 give 32 + 16384 + 8388608 = 8405024,
    // which is 0x00804020.
    currentColour_ =
        SclBar_Red->value() + SclBar_Green->value() * 256 + SclBar_Blue->value() * 65536;
    Color_Sample->SetFillColour(ToQColor(currentColour_, palette()));
}

// Greys the bars and labels together with the box but leaves their values and currentColour_
// alone, so checking it again brings back the same colour.
void TSettingForm::Chk_BgcolorClick() {
    const bool on = Chk_Bgcolor->isChecked();
    for (QWidget* widget :
         std::initializer_list<QWidget*>{Lb_Red, Lb_Green, Lb_Blue, SclBar_Red, SclBar_Green,
                                         SclBar_Blue, Lb_RedValue, Lb_GreenValue, Lb_BlueValue}) {
        widget->setEnabled(on);
    }
    if (on) {
        Color_Sample->SetFillColour(ToQColor(currentColour_, palette()));
    } else {
        Color_Sample->SetTransparent();
    }
}

// Shows the pending font in its own face, style and colour. Call it after each change of
// fontDialogFont_, as nothing else refreshes the sample.
void TSettingForm::FillFontLabel() {
    Lb_FontName->setText(ToQString(fontDialogFont_.Name));
    Lb_FontName->setFont(ToQFont(fontDialogFont_));
    QPalette shown = Lb_FontName->palette();
    // System colours are looked up in the application's palette; the label's own one may still
    // hold the colour of the font shown before. Just the text role of the label is replaced.
    shown.setColor(QPalette::WindowText,
                   ToQColor(fontDialogFont_.Color, QApplication::palette(Lb_FontName)));
    Lb_FontName->setPalette(shown);
}

// The new font goes into fontDialogFont_ and the sample; the record receives it in WriteBack. A
// cancelled dialog or a name that cannot be stored leaves both as they were.
void TSettingForm::Bt_ChangeFontClick() {
    // One palette serves both conversions. FromFontChoice recognises an untouched colour by
    // comparing it with the one the dialog opened with; a different palette could make a system
    // colour look changed and turn it into a plain number.
    const QPalette desktop = QApplication::palette(this);
    std::optional<FontChoice> chosen =
        services_.dialogs->ChooseFont(this, ToFontChoice(fontDialogFont_, desktop));
    if (!chosen) {
        return;
    }
    std::optional<ListFontValue> font = FromFontChoice(*chosen, fontDialogFont_, desktop);
    if (!font) {
        services_.dialogs->ShowMessage(
            this,
            QStringLiteral("フォント「%1」の名前は保存できない文字を含むため、選べません。")
                .arg(chosen->font.family()),
            windowTitle(), MessageIcon::Warning, MessageButtons::Ok);
        return;
    }
    fontDialogFont_ = *font;
    FillFontLabel();
}

// Switches the three controls and recolours the edit: the normal edit colour when on, the button
// grey when off. The typed path stays in either case.
void TSettingForm::Chk_UseTryClick() {
    const bool on = Chk_UseTry->isChecked();
    for (QWidget* widget : std::initializer_list<QWidget*>{Lb_TryPath, Ed_TryPath, Bt_Ref}) {
        widget->setEnabled(on);
    }
    QPalette shown = Ed_TryPath->palette();
    // Just the Base role of the edit's palette changes, and its colour comes from the
    // application's palette, since the edit's own may hold the grey from before.
    shown.setColor(QPalette::Base,
                   QApplication::palette(Ed_TryPath).color(on ? QPalette::Base : QPalette::Button));
    Ed_TryPath->setPalette(shown);
}

// The user picks the program file but its folder is what gets stored. If the present text has no
// CP932 form, or is not an existing folder, the dialog opens without a start folder.
void TSettingForm::Bt_RefClick() {
    OpenFileRequest request;
    request.filter = kTrialFileFilter;
    // Where the edit says the trial edition is, when that folder is there; looked at away from
    // the window's thread (it may lie on a mount that does not answer, and then the dialog
    // opens where it would without it).
    if (std::optional<std::string> typed = Ed_TryPath->Cp932Text()) {
        // A copy of the Wine settings, shared by both lambdas below. With the path captured by
        // value too, the work on the path uses nothing that belongs to the dialog.
        auto wine = std::make_shared<const WineEnvironment>(services_.wine ? *services_.wine
                                                                           : WineEnvironment());
        request.initialFolder =
            WaitForUserPathWork<QString>(
                services_.pathWork,
                [wine, path = *typed] { return HostPathForMount(path, wine.get()); },
                [wine, path = *typed] {
                    // isDir asks the file system and may block on a slow mount, so it has to stay
                    // inside the lambda.
                    const std::optional<std::string> folder = HostPathOf(path, wine.get());
                    return folder && !folder->empty() &&
                                   QFileInfo(QString::fromStdString(*folder)).isDir()
                               ? QString::fromStdString(*folder)
                               : QString();
                })
                .value_or(QString());
    }
    std::optional<QString> chosen = services_.dialogs->ChooseOpenFile(this, request);
    if (!chosen) {
        return;
    }
    std::optional<std::string> file = FromQString(*chosen);
    if (!file) {
        services_.dialogs->ShowMessage(
            this, QStringLiteral("選んだファイルのパスに、保存できない文字が含まれています。"),
            windowTitle(), MessageIcon::Warning, MessageButtons::Ok);
        return;
    }
    // The file name is cut off: "/mnt/cd/RPG2000T.exe" becomes "/mnt/cd/".
    Ed_TryPath->setText(ToQString(pathtext::FolderPart(*file)));
}

// The tab control is shared by the pages, so it takes over the topic of the one in view after each
// change.
void TSettingForm::PageControlChange() {
    PageControl->setProperty(kHelpTopicProperty,
                             PageControl->currentWidget()->property(kHelpTopicProperty));
}

void TSettingForm::Bt_HelpClick() {
    services_.help->OpenTopic(this, HelpFile,
                              PageControl->currentWidget()->property(kHelpTopicProperty).toInt());
}

// Puts the chosen folder in as it is; whether CP932 can hold it is checked when OK is pressed. The
// other folder and command buttons of the Wine page work alike.
void TSettingForm::Bt_LibraryFolderRefClick() {
    if (std::optional<QString> chosen = services_.dialogs->BrowseForFolder(
            this, QStringLiteral("アーカイブを展開するフォルダを選んで下さい"))) {
        Ed_LibraryFolder->setText(*chosen);
    }
}

// The locale text stays while it is greyed. The state label has to be refreshed by hand, as the
// edit's text does not change here.
void TSettingForm::Chk_DesktopLocaleClick() {
    Ed_Locale->setEnabled(!Chk_DesktopLocale->isChecked());
    Ed_LocaleChange();
}

// Runs at each keystroke and tells whether the typed locale is installed. The label stays empty
// when the desktop's locale is used, when there is no text, or when no locale service is present;
// that last test also keeps the null pointer from being used below.
void TSettingForm::Ed_LocaleChange() {
    const QString locale = Ed_Locale->text().trimmed();
    if (Chk_DesktopLocale->isChecked() || locale.isEmpty() || !services_.locales) {
        Lb_LocaleState->clear();
        return;
    }
    if (services_.locales->IsInstalled(locale.toStdString())) {
        Lb_LocaleState->setText(
            QStringLiteral("%1 はこの PC にインストールされています。").arg(locale));
    } else {
        Lb_LocaleState->setText(
            QStringLiteral("%1 はこの PC にインストールされていません。\n"
                           "Windows 用のプログラムは別のコードページで動くため、\n"
                           "日本語のゲームの文字が正しく表示されません。")
                .arg(locale));
    }
}

// The command can be edited just while the native interpreter is chosen, which is also the one
// case in which NativeCommandProblem looks at it.
void TSettingForm::RBox_RuntimeClick() {
    const bool native = RBox_Runtime->ItemIndex() == 1;
    for (QWidget* widget :
         std::initializer_list<QWidget*>{Lb_NativeCommand, Ed_NativeCommand, Bt_NativeCommandRef}) {
        widget->setEnabled(native);
    }
}

void TSettingForm::Bt_WineCommandRefClick() {
    if (std::optional<QString> chosen = services_.dialogs->ChooseOpenFile(
            this, {QStringLiteral("Wine のコマンド"), {}, kAnyFileFilter, {}})) {
        Ed_WineCommand->setText(*chosen);
    }
}

void TSettingForm::Bt_WinePrefixRefClick() {
    if (std::optional<QString> chosen = services_.dialogs->BrowseForFolder(
            this, QStringLiteral("Wine のプレフィックスのフォルダを選んで下さい"))) {
        Ed_WinePrefix->setText(*chosen);
    }
}

// A chosen path is a single word however many blanks it has, whereas a typed text may hold a
// program and its arguments; hence the quoting here and not in WriteBack.
void TSettingForm::Bt_NativeCommandRefClick() {
    if (std::optional<QString> chosen = services_.dialogs->ChooseOpenFile(
            this, {QStringLiteral("ネイティブのインタープリタ"), {}, kAnyFileFilter, {}})) {
        // The command is split as a shell splits words: a path with spaces goes in quotes.
        Ed_NativeCommand->setText(QString::fromStdString(shellwords::Quote(chosen->toStdString())));
    }
}

// Gives the Wine settings as the page shows them now. It works on a copy, so trying out a command,
// locale or prefix does not touch the environment the rest of the program uses. Texts are trimmed
// and passed in UTF-8, and an empty locale stands for the desktop's one.
WineEnvironment TSettingForm::PageWine() const {
    WineEnvironment wine = services_.wine ? *services_.wine : WineEnvironment();
    auto host = [](const Cp932LineEdit* edit) { return edit->text().trimmed().toStdString(); };
    wine.SetCommand(host(Ed_WineCommand));
    wine.SetLocale(Chk_DesktopLocale->isChecked() ? std::string() : host(Ed_Locale));
    wine.SetPrefix(host(Ed_WinePrefix));
    return wine;
}

// Also called directly by BuildWinePage and Fill, where the box may not change and so send no
// signal.
void TSettingForm::Chk_VirtualDesktopClick() {
    Lb_DesktopSize->setEnabled(Chk_VirtualDesktop->isChecked());
    Ed_DesktopSize->setEnabled(Chk_VirtualDesktop->isChecked());
}

void TSettingForm::Bt_EnvironmentCheckClick() {
    // What the page shows now, before OK: the check is of the settings being chosen.
    TEnvironmentCheckForm form(services_,
                               MakeCheckRequest(services_, PageWine(),
                                                RBox_Runtime->ItemIndex() == 1,
                                                Ed_NativeCommand->text().trimmed().toStdString()),
                               this);
    form.exec();
}

// Works at once on the prefix typed in the page, not on the stored one, and does not wait for OK.
void TSettingForm::Bt_PreparePrefixClick() {
    PrefixPreparer(services_).Prepare(this, PageWine());
}

// Prepares a prefix of the program's own. The order matters: the folders above it are made first,
// then Prepare runs with the page's command and locale but this prefix, and then the result is
// looked at.
void TSettingForm::Bt_OwnPrefixClick() {
    // An unset XDG_DATA_HOME comes through as empty text; the home folder is handed over beside
    // it.
    const std::string own = wine::OwnPrefixPath(qEnvironmentVariable("XDG_DATA_HOME").toStdString(),
                                                QDir::homePath().toStdString());
    // Wine makes the prefix's own folder, not the ones above it.
    QDir().mkpath(QFileInfo(QString::fromStdString(own)).absolutePath());
    WineEnvironment wine = PageWine();
    wine.SetPrefix(own);
    PrefixPreparer(services_).Prepare(this, wine, true);
    // The edit takes the new prefix just when it is really there, so a preparation that made none
    // leaves the user's prefix in place. The settings record still changes only with OK.
    if (wine::PrefixExists(own)) {
        Ed_WinePrefix->setText(QString::fromStdString(own));
    }
}

} // namespace velmora
