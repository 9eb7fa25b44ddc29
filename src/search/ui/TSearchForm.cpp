/*
 * Builds the dialog's controls in code and runs it as one modal exchange. The caller's record is
 * loaded into the controls, exec() blocks, and the number handed to done() decides whether the
 * controls are written back. Results from ResultKeepOptions (11) up mean acceptance, so
 * comparisons with that value steer both done() and the write-back. The start folder is remembered
 * both as the bytes given and as the text shown, which lets an untouched folder return unchanged.
 */
#include "search/ui/TSearchForm.h"

#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "about/ui/ContextHelp.h"
#include "common/CodePage.h"
#include "common/HostPath.h"
#include "common/ui/FixedSizeDialog.h"
#include "common/ui/JapaneseFont.h"
#include "common/ui/QtText.h"
#include "platform/Services.h"

namespace velmora {

namespace {

// Hands back the pointer with its own type, so a control is created, named and assigned in one
// expression.
template <typename Widget> Widget* Named(Widget* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

} // namespace

TSearchForm::TSearchForm(Services& services, QWidget* parent)
    : QDialog(parent), services_(services) {
    setWindowTitle(QStringLiteral("RPGツクール2000検索"));
    setFont(JapaneseGothicFont(9));
    setProperty(kHelpTopicProperty, kHelpTopic);
    InstallContextHelp(this, *services_.help, services_.locations.helpFile);

    GroupBox1 = Named(new QGroupBox(QStringLiteral("検索開始フォルダ"), this), "GroupBox1");
    Ed_FindStartFolder = Named(new QLineEdit(GroupBox1), "Ed_FindStartFolder");
    Ed_FindStartFolder->setMinimumWidth(320);
    Bt_Ref = Named(new QPushButton(QStringLiteral("参照(&R)..."), GroupBox1), "Bt_Ref");
    Bt_Rpg2k =
        Named(new QPushButton(QStringLiteral("RPG2000.exe　フォルダ(&E)"), GroupBox1), "Bt_Rpg2k");
    Bt_Rpg2k->setToolTip(
        QStringLiteral("RPGツクールのインストールされているフォルダを割り当てます。"));

    Panel1 = Named(new QFrame(this), "Panel1");
    Bt_Search = Named(new QPushButton(QStringLiteral("検索開始(&S)"), Panel1), "Bt_Search");
    Bt_Search->setToolTip(QStringLiteral("検索を開始します。"));
    Bt_Search->setMinimumSize(120, 60);
    GroupBox2 = Named(new QGroupBox(QStringLiteral("オプション"), Panel1), "GroupBox2");
    Chk_insert = Named(new QCheckBox(QStringLiteral("追記する(&I)"), GroupBox2), "Chk_insert");
    Chk_insert->setToolTip(QStringLiteral("現在開いているファイルに追記します。"));
    Chk_duplicate =
        Named(new QCheckBox(QStringLiteral("重複させない(&D)"), GroupBox2), "Chk_duplicate");

    Bt_Ok = Named(new QPushButton(QStringLiteral("設定保存(&O)"), this), "Bt_Ok");
    Bt_Ok->setDefault(true);
    Bt_Cancel = Named(new QPushButton(QStringLiteral("キャンセル"), this), "Bt_Cancel");
    Bt_Help = Named(new QPushButton(QStringLiteral("ヘルプ(&H)"), this), "Bt_Help");
    // Enter goes to 設定保存 unless a button has the focus itself.
    for (QPushButton* button : {Bt_Ref, Bt_Rpg2k, Bt_Search, Bt_Cancel, Bt_Help}) {
        button->setAutoDefault(false);
    }

    auto* folderButtons = new QHBoxLayout;
    folderButtons->addStretch();
    folderButtons->addWidget(Bt_Ref);
    folderButtons->addWidget(Bt_Rpg2k);
    auto* group1 = new QVBoxLayout(GroupBox1);
    group1->addWidget(Ed_FindStartFolder);
    group1->addLayout(folderButtons);
    auto* group2 = new QVBoxLayout(GroupBox2);
    group2->addWidget(Chk_insert);
    group2->addWidget(Chk_duplicate);
    auto* panel = new QHBoxLayout(Panel1);
    panel->setContentsMargins(0, 0, 0, 0);
    panel->addWidget(Bt_Search);
    panel->addWidget(GroupBox2, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Bt_Ok);
    buttons->addWidget(Bt_Cancel);
    buttons->addWidget(Bt_Help);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(GroupBox1);
    layout->addWidget(Panel1);
    layout->addLayout(buttons);
    MakeFixedSize(*this);

    // setTabOrder links two widgets at a time, so these nine entries make eight calls, the last
    // from Bt_Cancel to Bt_Help. A new control needs its place in this list.
    QWidget* order[] = {Ed_FindStartFolder, Bt_Ref, Bt_Rpg2k,  Bt_Search, Chk_insert,
                        Chk_duplicate,      Bt_Ok,  Bt_Cancel, Bt_Help};
    for (size_t i = 0; i + 1 < std::size(order); ++i) {
        setTabOrder(order[i], order[i + 1]);
    }

    connect(Bt_Ref, &QPushButton::clicked, this, &TSearchForm::Bt_RefClick);
    connect(Bt_Rpg2k, &QPushButton::clicked, this, &TSearchForm::Bt_Rpg2kClick);
    connect(Bt_Search, &QPushButton::clicked, this, &TSearchForm::Bt_SearchClick);
    // done() is virtual, so this runs the override below and its folder check; the 2 from
    // Bt_Cancel skips that check.
    connect(Bt_Ok, &QPushButton::clicked, this, [this] { done(ResultKeepOptions); });
    connect(Bt_Cancel, &QPushButton::clicked, this, [this] { done(ResultCancel); });
    connect(Bt_Help, &QPushButton::clicked, this, &TSearchForm::Bt_HelpClick);
}

// Escape and the window's close button end exec() with 0 and Bt_Cancel with 2; both lie below 11,
// so RpgSearch stays untouched.
int TSearchForm::EditSearchOptions(SearchOptions& RpgSearch) {
    givenFpath_ = RpgSearch.Fpath;
    shownFpath_ = ToQString(RpgSearch.Fpath);
    Ed_FindStartFolder->setText(shownFpath_);
    Chk_insert->setChecked(RpgSearch.Insert);
    Chk_duplicate->setChecked(RpgSearch.DupChk);
    const int result = exec();
    if (result < ResultKeepOptions) {
        return EditedNothing;
    }
    // The text is converted a second time here, after done() accepted it; should that give
    // nothing, the record keeps the folder it came with.
    RpgSearch.Fpath = StartFolderText().value_or(givenFpath_);
    RpgSearch.Insert = Chk_insert->isChecked();
    RpgSearch.DupChk = Chk_duplicate->isChecked();
    return result == ResultSearch ? EditedOptionsAndSearch : EditedOptions;
}

// Compares texts instead of tracking edits, so typing something and undoing it still returns the
// given bytes. Only a changed text is converted, first directly and then as a host path.
std::optional<std::string> TSearchForm::StartFolderText() const {
    const QString text = Ed_FindStartFolder->text();
    if (text == shownFpath_) {
        return givenFpath_;
    }
    if (std::optional<std::string> typed = FromQString(text)) {
        return typed;
    }
    // A folder picked in the browser may bear a name CP932 holds only in its one-way form
    // (夢〜物語); it is kept when that form leads back to the folder, as the search stores it.
    return hostpath::CatalogueTextOf(text.toStdString());
}

// Checks 11 and 12 only, so the user can cancel whatever the edit holds.
void TSearchForm::done(int result) {
    if (result >= ResultKeepOptions && !StartFolderText()) {
        // Storing it would mangle the folder name; let the user correct it instead.
        services_.dialogs->ShowMessage(
            this, QStringLiteral("検索開始フォルダに、保存できない文字が含まれています。"),
            windowTitle(), MessageIcon::Warning, MessageButtons::Ok);
        // Without QDialog::done() the exec() loop goes on and the dialog stays open with the text
        // as typed.
        return;
    }
    QDialog::done(result);
}

void TSearchForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

// Reads the registry at each call. A value that is missing or not text comes back as an empty
// string, which FormShow() takes as no folder to offer.
std::string TSearchForm::EditorFolder() {
    RegistryValue value =
        services_.registry->ReadCurrentUserValue("Software\\ASCII\\RPG2000", "ApplicationPath");
    return value.status == RegistryValue::Status::Text ? value.text : std::string();
}

// Runs at every show event, so Bt_Rpg2k follows the registry as it is then.
void TSearchForm::FormShow() {
    Bt_Rpg2k->setEnabled(!EditorFolder().empty());
    Ed_FindStartFolder->setFocus();
    Ed_FindStartFolder->selectAll();
    HelpFile = services_.locations.helpFile;
}

void TSearchForm::Bt_Rpg2kClick() {
    Ed_FindStartFolder->setText(ToQString(EditorFolder()));
}

// A dismissed browser or an empty choice leaves the edit alone. Whether the chosen name can be
// stored is decided later, in done().
void TSearchForm::Bt_RefClick() {
    std::optional<QString> chosen = services_.dialogs->BrowseForFolder(
        this, QStringLiteral("検索を開始するフォルダを選んで下さい"));
    if (chosen && !chosen->isEmpty()) {
        Ed_FindStartFolder->setText(*chosen);
    }
}

// accept() would not do here: its result 1 lies below 11 and would count as cancelled.
void TSearchForm::Bt_SearchClick() {
    done(ResultSearch);
}

// Relies on FormShow() having filled HelpFile.
void TSearchForm::Bt_HelpClick() {
    services_.help->OpenTopic(this, HelpFile, kHelpTopic);
}

} // namespace velmora
