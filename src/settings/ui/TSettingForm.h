#pragma once
// TSettingForm, the preferences dialog "環境設定": edits the general part of the settings
// record (window position, how games start, the double-click action, the project list's look
// and font, the trial edition of the editor) and, on a page of its own, how Windows programs
// and the games are started on this desktop (the Wine command, locale and prefix, and the
// program that plays the games). It changes the record only when it ends with OK.
#include <QDialog>
#include <QString>

#include "platform/WineEnvironment.h"
#include "settings/ListFontValue.h"
#include "settings/VelmoraParam.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QScrollBar;
class QTabWidget;

namespace velmora {

class ColourSample;
class Cp932LineEdit;
class RadioGroup;
class TitleCheckBox;
struct Services;

class TSettingForm : public QDialog {
    Q_OBJECT
public:
    explicit TSettingForm(Services& services, QWidget* parent = nullptr);

    enum Result : int {
        ResultOk = 1,     // OK(&O)
        ResultCancel = 2, // キャンセル
    };

    // Fills the dialog from the record, shows it modally and, when it ends with OK, writes
    // the controls back (the list font through the record's binding, so the list changes at
    // once). Returns whether it ended with OK; otherwise the record is unchanged.
    bool EditSettings(stVelmoraParam& VelmoraParam);

    void FormCreate();
    void FormShow();
    void SclBar_Change();
    void Chk_BgcolorClick();
    void Bt_ChangeFontClick();
    void Chk_UseTryClick();
    void Bt_RefClick();
    void PageControlChange();
    void Bt_HelpClick();
    // The folder games from archives are unpacked into (general page).
    void Bt_LibraryFolderRefClick();
    // The Wine page.
    void Chk_DesktopLocaleClick();
    void Ed_LocaleChange();
    void RBox_RuntimeClick();
    void Bt_WineCommandRefClick();
    void Bt_WinePrefixRefClick();
    void Bt_NativeCommandRefClick();
    void Chk_VirtualDesktopClick();
    void Bt_PreparePrefixClick();
    void Bt_OwnPrefixClick();
    void Bt_EnvironmentCheckClick();

    // The font the font dialog holds: the list's font until the user chooses another.
    const ListFontValue& FontDialogFont() const { return fontDialogFont_; }
    // The colour the scroll bars describe, 0x00BBGGRR.
    int32_t CurrentColour() const { return currentColour_; }

    QTabWidget* PageControl;
    QWidget* TabSheet_Basic;
    QCheckBox* Chk_Position;
    RadioGroup* RBox_StartSize;
    RadioGroup* RBox_Dblclick;
    QGroupBox* GroupBox_Library;
    QLabel* Lb_LibraryFolder;
    Cp932LineEdit* Ed_LibraryFolder;
    QPushButton* Bt_LibraryFolderRef;

    QWidget* TabSheet_List;
    QCheckBox* Chk_Rowselect;
    QCheckBox* Chk_Gridline;
    QCheckBox* Chk_Hottrack;
    QGroupBox* GroupBox_Bgcolor;
    TitleCheckBox* Chk_Bgcolor;
    QLabel* Lb_Red;
    QLabel* Lb_Green;
    QLabel* Lb_Blue;
    QScrollBar* SclBar_Red;
    QScrollBar* SclBar_Green;
    QScrollBar* SclBar_Blue;
    QLabel* Lb_RedValue;
    QLabel* Lb_GreenValue;
    QLabel* Lb_BlueValue;
    ColourSample* Color_Sample;
    QGroupBox* GroupBox_Font;
    QLabel* Lb_FontName;
    QPushButton* Bt_ChangeFont;

    QWidget* TabSheet_Try;
    QGroupBox* GroupBox_Try;
    TitleCheckBox* Chk_UseTry;
    QLabel* Lb_TryPath;
    Cp932LineEdit* Ed_TryPath;
    QPushButton* Bt_Ref;
    QLabel* Memo_TryNote;

    QWidget* TabSheet_Wine;
    Cp932LineEdit* Ed_WineCommand;
    QPushButton* Bt_WineCommandRef;
    Cp932LineEdit* Ed_Locale;
    QCheckBox* Chk_DesktopLocale;
    QLabel* Lb_LocaleState;
    Cp932LineEdit* Ed_WinePrefix;
    QPushButton* Bt_WinePrefixRef;
    QGroupBox* GroupBox_Games;
    QCheckBox* Chk_NoInputMethod;
    QCheckBox* Chk_VirtualDesktop;
    QLabel* Lb_DesktopSize;
    Cp932LineEdit* Ed_DesktopSize;
    QPushButton* Bt_PreparePrefix;
    QPushButton* Bt_OwnPrefix;
    QPushButton* Bt_EnvironmentCheck;
    RadioGroup* RBox_Runtime;
    QLabel* Lb_NativeCommand;
    Cp932LineEdit* Ed_NativeCommand;
    QPushButton* Bt_NativeCommandRef;

    QPushButton* Bt_Ok;
    QPushButton* Bt_Cancel;
    QPushButton* Bt_Help;

    QString HelpFile; // set when the dialog is created

    static constexpr int kBasicTopic = 32;
    static constexpr int kListTopic = 33;
    static constexpr int kTryTopic = 60;
    static constexpr int kWineTopic = 61;
    static constexpr int kGamesTopic = 62; // the games' settings on the Wine page
    // The file dialog's one filter (Windows form; it takes the name in any letter case).
    static const QString kTrialFileFilter;

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void BuildBasicPage();
    void BuildListPage();
    void BuildTryPage();
    void BuildWinePage();
    void FillFontLabel();
    void Fill(const stVelmoraParam& param);
    void WriteBack(stVelmoraParam& param);
    // The Wine the page describes now, before OK: its command, locale and prefix.
    WineEnvironment PageWine() const;

    // A native command edited into a form that cannot run: why, or empty when it can.
    QString NativeCommandProblem() const;

    Services& services_;
    int32_t currentColour_ = 0;
    // The native command as the dialog opened with it: a stored value is kept as it is.
    QString openedNativeCommand_;
    ListFontValue fontDialogFont_;
};

} // namespace velmora
