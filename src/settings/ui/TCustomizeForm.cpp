/*
 * Builds a three-page dialog in code and moves tool-bar settings between a record and its
 * controls. The constructor makes the pages, chains the Tab order and connects the handlers;
 * EditToolBars then runs Fill, the modal loop and, after OK, WriteBack. Path texts go through
 * SetEditText and EditText, which share given_ so that an untouched path returns with its original
 * bytes. done() stands between the OK button and WriteBack and keeps the dialog open while a text
 * cannot be stored. The "..." buttons put a chosen file or folder into an edit, so the record
 * itself changes nowhere but in WriteBack.
 */
#include "settings/ui/TCustomizeForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "about/ui/ContextHelp.h"
#include "common/PathText.h"
#include "common/ui/FixedSizeDialog.h"
#include "common/ui/JapaneseFont.h"
#include "common/ui/QtText.h"
#include "launch/ToolBarTargets.h"
#include "platform/HostPaths.h"
#include "platform/Services.h"
#include "platform/UserPathWork.h"

namespace velmora {
namespace {

using toolbartargets::CompanionTool;

// Hands the widget back with its concrete type, so that a control can be created, named and
// assigned to its member in one expression.
template <typename Widget> Widget* Named(Widget* widget, const QString& name) {
    widget->setObjectName(name);
    return widget;
}

// A plain literal picks this overload, because const char* matches it without a conversion; names
// put together at run time, such as "Edit" + number, take the QString one.
template <typename Widget> Widget* Named(Widget* widget, const char* name) {
    return Named(widget, QString::fromLatin1(name));
}

// Takes the font by value: the caller's font stays as it was and just the copy turns bold.
QFont Bold(QFont font) {
    font.setBold(true);
    return font;
}

// The small bold "..." button of a row.
QPushButton* BrowseButton(QWidget* parent, const QString& name) {
    auto* button = Named(new QPushButton(QStringLiteral("..."), parent), name);
    button->setFont(Bold(button->font()));
    button->setFixedSize(21, 21);
    return button;
}

// All trailing characters with a code of 0x20 or less. In CP932 no second byte of a
// double-byte character is that small, so the bytes can be looked at one by one.
std::string WithoutTrailingBlanks(std::string text) {
    // The cast matters where char is signed: a CP932 byte such as 0x83 would then be negative,
    // compare as less than 0x20 and be cut off. Testing for empty first keeps back() off an empty
    // string, so a text of nothing but blanks ends up empty.
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= 0x20) {
        text.pop_back();
    }
    return text;
}

// Pairs of a shown name and a pattern, all separated by "|". The literals hold UTF-8, so they must
// go through QString::fromUtf8 where they are used.
const char* const kProgramFilter = "アプリケーション(*.exe)|*.exe|すべてのファイル(*.*)|*.*";
const char* const kAllFilesFilter = "すべてのファイル(*.*)|*.*";

} // namespace

const QString TCustomizeForm::kNotice =
    QStringLiteral("\u3000ツールバーを表示しないとランチャー機能等がご利用\n"
                   "になれませんので注意して下さい。\n"
                   "\n"
                   "\u3000アプリケーションバー や Kem soft バー では、一つ以\n"
                   "上の設定をしない限りツールバーは表示されない仕様と\n"
                   "なっています。");

// The steps depend on each other: the pages must exist before the Tab order and the connections
// can name their controls, and FormCreate must have set HelpFile before the context help is
// installed with it.
TCustomizeForm::TCustomizeForm(Services& services, QWidget* parent)
    : QDialog(parent), services_(services) {
    setObjectName(QStringLiteral("CustomizeForm"));
    setWindowTitle(QStringLiteral("カスタマイズ"));
    setFont(JapaneseGothicFont(9));

    // The page builders add their tabs to PageControl, so it has to be made before they run. They
    // run in tab order: index 0, where the dialog opens, is the tool-bar page.
    PageControl = Named(new QTabWidget(this), "PageControl");
    // Every tab in full view: the dialog grows to hold them rather than scrolling them.
    PageControl->setUsesScrollButtons(false);
    PageControl->setElideMode(Qt::ElideNone);
    BuildToolBarPage();
    BuildAplBarPage();
    BuildKemBarPage();

    Bt_Ok = Named(new QPushButton(QStringLiteral("OK(&O)"), this), "Bt_Ok");
    // Enter presses OK as long as no other push button has the focus.
    Bt_Ok->setDefault(true);
    Bt_Cancel = Named(new QPushButton(QStringLiteral("キャンセル"), this), "Bt_Cancel");
    Bt_help = Named(new QPushButton(QStringLiteral("ヘルプ(&H)"), this), "Bt_help");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Bt_Ok);
    buttons->addWidget(Bt_Cancel);
    buttons->addWidget(Bt_help);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl);
    layout->addLayout(buttons);
    // A fixed dialog border: no maximise button, no resizing.
    MakeFixedSize(*this);

    // The Tab key: the tabs, the page in view, then the three buttons; on the application
    // bar's page row by row (check box, edit, button). Qt passes over the other pages.
    std::vector<QWidget*> order = {PageControl, Chk_nmlVisible, Chk_aplVisible, Chk_kemVisible};
    for (int i = 0; i < kAplRowCount; ++i) {
        // Four widgets come before the rows, the eight rows add 3 each (24) and the last insert
        // adds 11, so the chain has 39 widgets and 38 links.
        order.insert(order.end(), {CheckBox[i], Edit[i], Button[i]});
    }
    order.insert(order.end(), {Ed_pondrel, Bt_pondrel, Ed_harfin, Bt_harfin, Ed_tamok, Bt_tamok,
                               Ed_sorbe, Bt_sorbe, Bt_Ok, Bt_Cancel, Bt_help});
    // Links each widget to the one after it. It must come after the pages were added to
    // PageControl, because Qt links only widgets of the same window. Writing the bound as i + 1 <
    // size() stops at the last pair.
    for (std::size_t i = 0; i + 1 < order.size(); ++i) {
        setTabOrder(order[i], order[i + 1]);
    }

    using Handler = void (TCustomizeForm::*)();
    // Element i serves row i + 1: both tables must stay in row order, or a box would switch
    // another row's edit and button.
    const Handler checkBoxClicks[kAplRowCount] = {
        &TCustomizeForm::CheckBox1Click, &TCustomizeForm::CheckBox2Click,
        &TCustomizeForm::CheckBox3Click, &TCustomizeForm::CheckBox4Click,
        &TCustomizeForm::CheckBox5Click, &TCustomizeForm::CheckBox6Click,
        &TCustomizeForm::CheckBox7Click, &TCustomizeForm::CheckBox8Click};
    const Handler buttonClicks[kAplRowCount] = {
        &TCustomizeForm::Button1Click, &TCustomizeForm::Button2Click, &TCustomizeForm::Button3Click,
        &TCustomizeForm::Button4Click, &TCustomizeForm::Button5Click, &TCustomizeForm::Button6Click,
        &TCustomizeForm::Button7Click, &TCustomizeForm::Button8Click};
    for (int i = 0; i < kAplRowCount; ++i) {
        // toggled: a state set from code runs the handler as a click does.
        connect(CheckBox[i], &QCheckBox::toggled, this, checkBoxClicks[i]);
        connect(Button[i], &QPushButton::clicked, this, buttonClicks[i]);
    }
    connect(Bt_pondrel, &QPushButton::clicked, this, &TCustomizeForm::Bt_pondrelClick);
    connect(Bt_harfin, &QPushButton::clicked, this, &TCustomizeForm::Bt_harfinClick);
    connect(Bt_tamok, &QPushButton::clicked, this, &TCustomizeForm::Bt_tamokClick);
    connect(Bt_sorbe, &QPushButton::clicked, this, &TCustomizeForm::Bt_sorbeClick);
    // The buttons call done() with this class's own results. Escape and the window's close button
    // come in through QDialog's reject with 0, which EditToolBars treats as not OK, just like
    // ResultCancel.
    connect(Bt_Ok, &QPushButton::clicked, this, [this] { done(ResultOk); });
    connect(Bt_Cancel, &QPushButton::clicked, this, [this] { done(ResultCancel); });
    connect(Bt_help, &QPushButton::clicked, this, &TCustomizeForm::Bt_helpClick);
    connect(PageControl, &QTabWidget::currentChanged, this, &TCustomizeForm::PageControlChange);

    // Runs after the connections, yet cannot rely on them: the boxes are already unchecked, so
    // toggled does not fire and the rows have to be disabled by a direct call.
    FormCreate();
    InstallContextHelp(this, *services_.help, HelpFile);
    PageControl->setCurrentIndex(0);
    // The first tab became current when it was added, before currentChanged was connected, and
    // setting index 0 again sends no signal. Without this call PageControl would start with no
    // help topic.
    PageControlChange();
}

// The page is made without a parent and becomes part of the dialog at addTab. Until then its
// controls do not inherit the dialog's font.
void TCustomizeForm::BuildToolBarPage() {
    TabSheet_ToolBar = Named(new QWidget, "TabSheet_ToolBar");
    // PageControlChange and Bt_helpClick read the topic number from this property of the page, so
    // each page builder has to set it.
    TabSheet_ToolBar->setProperty(kHelpTopicProperty, kToolBarTopic);
    GroupBox_ToolBar = Named(new QGroupBox(QStringLiteral("ツールバーの表示"), TabSheet_ToolBar),
                             "GroupBox_ToolBar");
    Chk_nmlVisible = Named(new QCheckBox(QStringLiteral("標準ツールバー(&N)"), GroupBox_ToolBar),
                           "Chk_nmlVisible");
    Chk_aplVisible =
        Named(new QCheckBox(QStringLiteral("アプリケーションバー(&A)"), GroupBox_ToolBar),
              "Chk_aplVisible");
    Chk_kemVisible = Named(new QCheckBox(QStringLiteral("Kem Soft バー(&G)"), GroupBox_ToolBar),
                           "Chk_kemVisible");
    auto* group = new QVBoxLayout(GroupBox_ToolBar);
    group->addWidget(Chk_nmlVisible);
    group->addWidget(Chk_aplVisible);
    group->addWidget(Chk_kemVisible);

    Lb_Notice = Named(new QLabel(QStringLiteral("注意："), TabSheet_ToolBar), "Lb_Notice");
    // Starts from the dialog's font, not from the label's own, since the page is not yet inside
    // the dialog.
    Lb_Notice->setFont(Bold(font()));
    // Read-only text without a border on the menu colour; the mouse may select it, the Tab
    // key passes it by.
    Memo_Notice = Named(new QLabel(kNotice, TabSheet_ToolBar), "Memo_Notice");
    Memo_Notice->setTextFormat(Qt::PlainText);
    Memo_Notice->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Set after the interaction flags, because QLabel chooses a focus policy of its own when those
    // change.
    Memo_Notice->setFocusPolicy(Qt::ClickFocus);
    Memo_Notice->setFrameShape(QFrame::NoFrame);
    Memo_Notice->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Memo_Notice->setMargin(4);
    // A plain label does not paint its background; without this the Window colour set below would
    // not show.
    Memo_Notice->setAutoFillBackground(true);
    QPalette menu = Memo_Notice->palette();
    menu.setColor(QPalette::Window, QApplication::palette("QMenu").color(QPalette::Window));
    menu.setColor(QPalette::WindowText, QApplication::palette("QMenu").color(QPalette::WindowText));
    Memo_Notice->setPalette(menu);

    auto* page = new QVBoxLayout(TabSheet_ToolBar);
    page->addWidget(GroupBox_ToolBar);
    page->addWidget(Lb_Notice);
    page->addWidget(Memo_Notice);
    page->addStretch();
    PageControl->addTab(TabSheet_ToolBar, QStringLiteral("ツールバー設定(&T)"));
}

// Builds the eight rows in one loop. Row n is element n - 1 of the three arrays: i = 0 gives the
// caption "1" and the object names "CheckBox1", "Edit1" and "Button1".
void TCustomizeForm::BuildAplBarPage() {
    TabSheet_AplBar = Named(new QWidget, "TabSheet_AplBar");
    TabSheet_AplBar->setProperty(kHelpTopicProperty, kAplBarTopic);
    GroupBox_AplBar =
        Named(new QGroupBox(QStringLiteral("起動パス"), TabSheet_AplBar), "GroupBox_AplBar");
    auto* rows = new QGridLayout(GroupBox_AplBar);
    rows->setHorizontalSpacing(4);
    for (int i = 0; i < kAplRowCount; ++i) {
        const QString number = QString::number(i + 1);
        CheckBox[i] =
            Named(new QCheckBox(number, GroupBox_AplBar), QStringLiteral("CheckBox") + number);
        Edit[i] = Named(new QLineEdit(GroupBox_AplBar), QStringLiteral("Edit") + number);
        Edit[i]->setMinimumWidth(260);
        Button[i] = BrowseButton(GroupBox_AplBar, QStringLiteral("Button") + number);
        rows->addWidget(CheckBox[i], i, 0);
        rows->addWidget(Edit[i], i, 1);
        rows->addWidget(Button[i], i, 2);
    }
    auto* page = new QVBoxLayout(TabSheet_AplBar);
    page->addWidget(GroupBox_AplBar);
    page->addStretch();
    PageControl->addTab(TabSheet_AplBar, QStringLiteral("アプリケーションバー(&A)"));
}

// Builds one label, edit and button block for each companion tool from a table, so that the four
// blocks cannot drift apart in layout or naming.
void TCustomizeForm::BuildKemBarPage() {
    TabSheet_KemBar = Named(new QWidget, "TabSheet_KemBar");
    TabSheet_KemBar->setProperty(kHelpTopicProperty, kKemBarTopic);
    GroupBox_KemBar =
        Named(new QGroupBox(QStringLiteral("フォルダの設定"), TabSheet_KemBar), "GroupBox_KemBar");
    auto* blocks = new QVBoxLayout(GroupBox_KemBar);
    // The references name the form's own pointer members: assigning through block.label fills
    // Lb_pondrel and so on, even though the table itself is const. They must be bound to members,
    // as the handlers and Fill use those later.
    struct Block {
        const char* tool;
        QLabel*& label;
        QLineEdit*& edit;
        QPushButton*& button;
    };
    const Block kBlocks[] = {
        {"pondrel", Lb_pondrel, Ed_pondrel, Bt_pondrel},
        {"harfin", Lb_harfin, Ed_harfin, Bt_harfin},
        {"tamok", Lb_tamok, Ed_tamok, Bt_tamok},
        {"sorbe", Lb_sorbe, Ed_sorbe, Bt_sorbe},
    };
    for (const Block& block : kBlocks) {
        // The tool's name serves as caption and as the end of three object names: "pondrel" gives
        // "Lb_pondrel", "Ed_pondrel" and "Bt_pondrel".
        const QString tool = QString::fromLatin1(block.tool);
        block.label = Named(new QLabel(tool, GroupBox_KemBar), QStringLiteral("Lb_") + tool);
        block.edit = Named(new QLineEdit(GroupBox_KemBar), QStringLiteral("Ed_") + tool);
        block.edit->setMinimumWidth(260);
        block.label->setBuddy(block.edit);
        block.button = BrowseButton(GroupBox_KemBar, QStringLiteral("Bt_") + tool);
        auto* line = new QHBoxLayout;
        line->setSpacing(4);
        line->addWidget(block.edit, 1);
        line->addWidget(block.button);
        blocks->addWidget(block.label);
        blocks->addLayout(line);
    }
    auto* page = new QVBoxLayout(TabSheet_KemBar);
    page->addWidget(GroupBox_KemBar);
    page->addStretch();
    PageControl->addTab(TabSheet_KemBar, QStringLiteral("Kem soft バー(&G)"));
}

void TCustomizeForm::FormCreate() {
    HelpFile = services_.locations.helpFile;
    // The boxes start unchecked: every row starts disabled.
    for (int row = 1; row <= kAplRowCount; ++row) {
        CheckBoxClick(row);
    }
}

// exec() returns what done() let through. The dialog is filled before it is shown, and the record
// is first touched after OK, so leaving in another way needs no undoing.
bool TCustomizeForm::EditToolBars(stToolBarParam& param) {
    Fill(param);
    PageControl->setCurrentIndex(0);
    if (exec() != ResultOk) {
        return false;
    }
    WriteBack(param);
    return true;
}

// Loads the controls from the record. Each path goes in through SetEditText, not setText, so that
// given_ knows the stored bytes behind the shown text.
void TCustomizeForm::Fill(const stToolBarParam& param) {
    Chk_nmlVisible->setChecked(param.NmlVisible);
    Chk_aplVisible->setChecked(param.Apl.Visible);
    Chk_kemVisible->setChecked(param.Kem.Visible);
    for (int i = 0; i < kAplRowCount; ++i) {
        // A change of state fires toggled, which enables or disables the row. A box that already
        // has the right state sends no signal; its row was then set by FormCreate or by an earlier
        // change.
        CheckBox[i]->setChecked(param.Apl.Btn[i].Enabled);
        // A disabled entry's path shows too, in its disabled edit.
        SetEditText(Edit[i], param.Apl.Btn[i].Path);
    }
    SetEditText(Ed_pondrel, param.Kem.PonPath);
    SetEditText(Ed_harfin, param.Kem.HarPath);
    SetEditText(Ed_tamok, param.Kem.TamPath);
    SetEditText(Ed_sorbe, param.Kem.SorPath);
}

// Copies the controls into the record; called after OK alone. Should a text still have no CP932
// form, value_or keeps the value the record had.
void TCustomizeForm::WriteBack(stToolBarParam& param) {
    param.NmlVisible = Chk_nmlVisible->isChecked();
    param.Apl.Visible = Chk_aplVisible->isChecked();
    param.Kem.Visible = Chk_kemVisible->isChecked();
    // done() let OK through only with texts that CP932 holds.
    for (int i = 0; i < kAplRowCount; ++i) {
        stAplBtn_Setting& entry = param.Apl.Btn[i];
        // The path is stored even for an unchecked row, so switching the entry on again later
        // brings it back.
        entry.Enabled = CheckBox[i]->isChecked();
        entry.Path = EditText(Edit[i]).value_or(entry.Path); // exactly as typed
    }
    const std::pair<QLineEdit*, std::string*> folders[] = {
        {Ed_pondrel, &param.Kem.PonPath},
        {Ed_harfin, &param.Kem.HarPath},
        {Ed_tamok, &param.Kem.TamPath},
        {Ed_sorbe, &param.Kem.SorPath},
    };
    for (const auto& [edit, folder] : folders) {
        const std::string trimmed = WithoutTrailingBlanks(EditText(edit).value_or(*folder));
        // The edit gets the trimmed text too, so that given_, the control and the record agree if
        // the dialog is used again.
        SetEditText(edit, trimmed);
        *folder = trimmed;
    }
}

// Every way of closing passes through this override. For OK it looks for the first text that
// cannot be stored, reports it and returns without calling QDialog::done, which leaves the modal
// loop running and the dialog open. Other results skip the check, so a bad text does not hinder
// Cancel.
void TCustomizeForm::done(int result) {
    if (result == ResultOk) {
        // All twelve edits are checked, those of unchecked rows included, since WriteBack stores
        // them all.
        for (QLineEdit* edit : {Edit[0], Edit[1], Edit[2], Edit[3], Edit[4], Edit[5], Edit[6],
                                Edit[7], Ed_pondrel, Ed_harfin, Ed_tamok, Ed_sorbe}) {
            if (!EditText(edit)) {
                // Storing it would mangle the text; let the user correct it instead.
                services_.dialogs->ShowMessage(
                    this, QStringLiteral("入力欄に、保存できない文字が含まれています。"),
                    windowTitle(), MessageIcon::Warning, MessageButtons::Ok);
                QWidget* page = edit;
                // Climbs from the edit through its group box to the widget that PageControl knows
                // as a page (indexOf gives -1 for the others). The page has to be brought to the
                // front before the edit can take the focus in view.
                while (page != nullptr && PageControl->indexOf(page) < 0) {
                    page = page->parentWidget();
                }
                if (page != nullptr) {
                    PageControl->setCurrentWidget(page);
                }
                edit->setFocus();
                edit->selectAll();
                return;
            }
        }
    }
    QDialog::done(result);
}

// Records the bytes and their shown form together before filling the edit. EditText compares
// against exactly this pair, so a stored path must not be put in with a bare setText.
void TCustomizeForm::SetEditText(QLineEdit* edit, const std::string& text) {
    GivenText& given = given_[edit];
    given.bytes = text;
    given.shown = ToQString(text);
    edit->setText(given.shown);
}

// While the text equals what SetEditText showed, the original bytes come back, even if decoding
// had lost something. This also holds when the user types a change and then restores the old text.
// A different text is encoded afresh, and nullopt means that CP932 cannot hold it.
std::optional<std::string> TCustomizeForm::EditText(const QLineEdit* edit) const {
    auto it = given_.find(edit);
    if (it != given_.end() && edit->text() == it->second.shown) {
        return it->second.bytes;
    }
    return FromQString(edit->text());
}

// Turns the row number into an index (row 3 is element 2) without a range check; callers must pass
// 1 to kAplRowCount. The state is read from the box, so a direct call works as well as a signal.
void TCustomizeForm::CheckBoxClick(int row) {
    const int i = row - 1;
    const bool on = CheckBox[i]->isChecked();
    Edit[i]->setEnabled(on);
    Button[i]->setEnabled(on);
}

void TCustomizeForm::ButtonClick(int row) {
    QLineEdit* edit = Edit[row - 1];
    // A text that cannot be encoded counts as empty here: the file dialog then just gets no start
    // folder. Empty text coming back stands for a cancelled choice as well as for a path already
    // reported as not storable.
    const std::string chosen = BrowseProgram(EditText(edit).value_or(std::string()));
    // Cancelling the file dialog changes nothing: the path the user had set stays.
    if (!chosen.empty()) {
        SetEditText(edit, chosen);
    }
}

// Takes the folder part of the text, translates it to a host path and gives an empty QString where
// any step fails. A path without a folder part returns before any path work is started.
QString TCustomizeForm::InitialFolderOf(const std::string& current) const {
    const std::string folder = pathtext::FolderPart(current);
    if (folder.empty()) {
        return {};
    }
    // Looked at away from the window's thread: a folder on a mount that does not answer gives
    // no start folder, and the dialog opens where it would without one.
    auto wine = std::make_shared<const WineEnvironment>(services_.wine ? *services_.wine
                                                                       : WineEnvironment());
    // Both lambdas capture the folder and the shared Wine settings by value and nothing of the
    // dialog. They therefore keep what they need alive themselves, however long the work on the
    // path takes.
    return WaitForUserPathWork<QString>(
               services_.pathWork, [wine, folder] { return HostPathForMount(folder, wine.get()); },
               [wine, folder] {
                   std::optional<std::string> host = HostPathOf(folder, wine.get());
                   // A web address or a relative name has no folder the dialog could open.
                   if (!host || host->empty() || host->front() != '/') {
                       return QString();
                   }
                   return ResolveLetterCase(QString::fromStdString(*host));
               })
        .value_or(QString());
}

// Turns the file dialog's answer into storable text. The message is shown here, so callers just
// treat nullopt like a cancelled choice and do not report it again.
std::optional<std::string> TCustomizeForm::ChosenText(const QString& hostFile) {
    std::optional<std::string> text = FromQString(hostFile);
    if (!text) {
        services_.dialogs->ShowMessage(
            this, QStringLiteral("選んだファイルのパスに、保存できない文字が含まれています。"),
            windowTitle(), MessageIcon::Warning, MessageButtons::Ok);
    }
    return text;
}

std::string TCustomizeForm::BrowseProgram(const std::string& current) {
    OpenFileRequest request;
    request.fileName = QStringLiteral("*.exe");
    request.filter = QString::fromUtf8(kProgramFilter);
    if (!current.empty()) {
        request.initialFolder = InitialFolderOf(current);
    }
    std::optional<QString> chosen = services_.dialogs->ChooseOpenFile(this, request);
    if (!chosen) {
        return {};
    }
    return ChosenText(*chosen).value_or(std::string());
}

// Lets the user point at the tool's program file and returns the folder around it. For a program
// "a.exe" the filter reads "a.exe|a.exe|" followed by the pair for all files.
std::string TCustomizeForm::BrowseToolFolder(const std::string& current,
                                             const std::string& program) {
    const QString name = QString::fromStdString(program);
    OpenFileRequest request;
    request.fileName = name;
    // Two choices: only files of exactly that name, or every file.
    request.filter =
        name + QLatin1Char('|') + name + QLatin1Char('|') + QString::fromUtf8(kAllFilesFilter);
    if (!current.empty()) {
        // A folder written without its trailing separator opens in its parent.
        request.initialFolder = InitialFolderOf(current);
    }
    std::optional<QString> chosen = services_.dialogs->ChooseOpenFile(this, request);
    if (!chosen) {
        return {};
    }
    std::optional<std::string> file = ChosenText(*chosen);
    // Whatever the chosen file is called, its folder is the tool's.
    return file ? pathtext::FolderPart(*file) : std::string();
}

// The common path of the four tool buttons: the edit's text gives the start folder, NamesOf(tool)
// the file to look for, and the result goes back through SetEditText with its exact bytes.
void TCustomizeForm::BrowseToolFolderInto(QLineEdit* edit, CompanionTool tool) {
    const std::string folder = BrowseToolFolder(EditText(edit).value_or(std::string()),
                                                toolbartargets::NamesOf(tool).programFile);
    // Cancelling the file dialog changes nothing, as for the application bar's rows.
    if (!folder.empty()) {
        SetEditText(edit, folder);
    }
}

void TCustomizeForm::Bt_pondrelClick() {
    BrowseToolFolderInto(Ed_pondrel, CompanionTool::Pondrel);
}

void TCustomizeForm::Bt_harfinClick() {
    BrowseToolFolderInto(Ed_harfin, CompanionTool::Harfin);
}

void TCustomizeForm::Bt_tamokClick() {
    BrowseToolFolderInto(Ed_tamok, CompanionTool::Tamok);
}

void TCustomizeForm::Bt_sorbeClick() {
    BrowseToolFolderInto(Ed_sorbe, CompanionTool::Sorbe);
}

// Copies the current page's help topic onto the tab control, so that the control itself, which is
// shared by all pages, carries the topic of the page in view. It has to run after each page
// change.
void TCustomizeForm::PageControlChange() {
    PageControl->setProperty(kHelpTopicProperty,
                             PageControl->currentWidget()->property(kHelpTopicProperty));
}

// Reads the topic from the page directly, so it does not depend on PageControlChange having run.
void TCustomizeForm::Bt_helpClick() {
    services_.help->OpenTopic(this, HelpFile,
                              PageControl->currentWidget()->property(kHelpTopicProperty).toInt());
}

} // namespace velmora
