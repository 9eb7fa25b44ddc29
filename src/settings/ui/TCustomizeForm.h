#pragma once
// TCustomizeForm, the customisation dialog "カスタマイズ": edits the tool-bar part of the
// settings record (which bars are shown, the application bar's eight entries, the folders of
// the four companion tools) and changes it only when it ends with OK. One dialog per edit:
// the main window makes it, calls EditToolBars and rebuilds the bars after OK.
#include <QDialog>
#include <QString>
#include <array>
#include <map>
#include <optional>
#include <string>

#include "launch/ToolBarTargets.h"
#include "settings/VelmoraParam.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace velmora {

struct Services;

class TCustomizeForm : public QDialog {
    Q_OBJECT
public:
    explicit TCustomizeForm(Services& services, QWidget* parent = nullptr);

    enum Result : int {
        ResultOk = 1,     // OK(&O)
        ResultCancel = 2, // キャンセル
    };

    static constexpr int kAplRowCount = 8;
    static constexpr int kToolBarTopic = 55;
    static constexpr int kAplBarTopic = 56;
    static constexpr int kKemBarTopic = 58;

    // Fills the dialog from the record, shows it modally on its first page and, when it ends
    // with OK, writes the controls back. Returns whether it ended with OK; otherwise the
    // record is unchanged.
    bool EditToolBars(stToolBarParam& param);

    // A program for an application-bar entry: the chosen file's full path (CP932), or empty
    // text when the user cancels or the path cannot be stored.
    std::string BrowseProgram(const std::string& current);
    // The folder (CP932, ending in its form's separator) of a companion tool's program file
    // the user picks, or empty text when the user cancels or the folder cannot be stored.
    std::string BrowseToolFolder(const std::string& current, const std::string& program);

    void FormCreate();
    // Row n: its edit and "..." button are usable exactly while its box is checked; the text
    // stays either way.
    void CheckBox1Click() { CheckBoxClick(1); }
    void CheckBox2Click() { CheckBoxClick(2); }
    void CheckBox3Click() { CheckBoxClick(3); }
    void CheckBox4Click() { CheckBoxClick(4); }
    void CheckBox5Click() { CheckBoxClick(5); }
    void CheckBox6Click() { CheckBoxClick(6); }
    void CheckBox7Click() { CheckBoxClick(7); }
    void CheckBox8Click() { CheckBoxClick(8); }
    // Row n: its edit := a program the user picks; a cancelled choice leaves it as it was.
    void Button1Click() { ButtonClick(1); }
    void Button2Click() { ButtonClick(2); }
    void Button3Click() { ButtonClick(3); }
    void Button4Click() { ButtonClick(4); }
    void Button5Click() { ButtonClick(5); }
    void Button6Click() { ButtonClick(6); }
    void Button7Click() { ButtonClick(7); }
    void Button8Click() { ButtonClick(8); }
    void Bt_pondrelClick();
    void Bt_harfinClick();
    void Bt_tamokClick();
    void Bt_sorbeClick();
    void PageControlChange();
    void Bt_helpClick();

    QTabWidget* PageControl;

    QWidget* TabSheet_ToolBar;
    QGroupBox* GroupBox_ToolBar;
    QCheckBox* Chk_nmlVisible;
    QCheckBox* Chk_aplVisible;
    QCheckBox* Chk_kemVisible;
    QLabel* Lb_Notice;
    QLabel* Memo_Notice;

    QWidget* TabSheet_AplBar;
    QGroupBox* GroupBox_AplBar;
    // Row n is element n - 1: CheckBox1 ... CheckBox8, Edit1 ... Edit8, Button1 ... Button8.
    std::array<QCheckBox*, kAplRowCount> CheckBox{};
    std::array<QLineEdit*, kAplRowCount> Edit{};
    std::array<QPushButton*, kAplRowCount> Button{};

    QWidget* TabSheet_KemBar;
    QGroupBox* GroupBox_KemBar;
    QLabel* Lb_pondrel;
    QLabel* Lb_harfin;
    QLabel* Lb_tamok;
    QLabel* Lb_sorbe;
    QLineEdit* Ed_pondrel;
    QLineEdit* Ed_harfin;
    QLineEdit* Ed_tamok;
    QLineEdit* Ed_sorbe;
    QPushButton* Bt_pondrel;
    QPushButton* Bt_harfin;
    QPushButton* Bt_tamok;
    QPushButton* Bt_sorbe;

    QPushButton* Bt_Ok;
    QPushButton* Bt_Cancel;
    QPushButton* Bt_help;

    QString HelpFile; // set when the dialog is created

    // The notice of the first page, line by line.
    static const QString kNotice;

protected:
    void done(int result) override;

private:
    // A CP932 text in an edit; given back byte for byte while the user leaves it as shown,
    // even where it holds bytes the screen cannot show.
    struct GivenText {
        std::string bytes;
        QString shown;
    };

    // row: 1 ... 8.
    void CheckBoxClick(int row);
    void ButtonClick(int row);
    void BuildToolBarPage();
    void BuildAplBarPage();
    void BuildKemBarPage();
    void Fill(const stToolBarParam& param);
    void WriteBack(stToolBarParam& param);
    void SetEditText(QLineEdit* edit, const std::string& text);
    // nullopt when the user typed a character CP932 cannot hold.
    std::optional<std::string> EditText(const QLineEdit* edit) const;
    void BrowseToolFolderInto(QLineEdit* edit, toolbartargets::CompanionTool tool);
    // The host folder a file dialog opens in for a path text: its folder part, or empty.
    QString InitialFolderOf(const std::string& current) const;
    // The chosen host file as a CP932 text; says so and gives nullopt when CP932 cannot hold it.
    std::optional<std::string> ChosenText(const QString& hostFile);

    Services& services_;
    std::map<const QLineEdit*, GivenText> given_;
};

} // namespace velmora
