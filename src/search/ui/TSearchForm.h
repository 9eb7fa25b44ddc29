#pragma once
// TSearchForm, the search options dialog: edits the start folder and the two options of the
// settings record, and either only keeps them (11) or keeps them and asks for a search (12).
#include <QDialog>
#include <QString>
#include <optional>
#include <string>

#include "search/SearchOptions.h"

class QCheckBox;
class QFrame;
class QGroupBox;
class QLineEdit;
class QPushButton;

namespace velmora {

struct Services;

class TSearchForm : public QDialog {
    Q_OBJECT
public:
    explicit TSearchForm(Services& services, QWidget* parent = nullptr);

    // The dialog's own results: anything up to 10 changes nothing.
    enum Result : int {
        ResultCancel = 2,       // キャンセル
        ResultKeepOptions = 11, // 設定保存(&O)
        ResultSearch = 12,      // 検索開始(&S)
    };
    // What EditSearchOptions reports to its caller.
    enum Edited : int {
        EditedNothing = 0,
        EditedOptions = 1,          // the options were kept
        EditedOptionsAndSearch = 2, // kept, and a search is asked for
    };

    // Shows the dialog with RpgSearch and writes the controls back when it ends with
    // ResultKeepOptions or ResultSearch; returns an Edited value.
    int EditSearchOptions(SearchOptions& RpgSearch);

    void FormShow();
    void Bt_RefClick();
    void Bt_Rpg2kClick();
    void Bt_SearchClick();
    void Bt_HelpClick();

    QGroupBox* GroupBox1;
    QLineEdit* Ed_FindStartFolder;
    QPushButton* Bt_Ref;
    QPushButton* Bt_Rpg2k;
    QFrame* Panel1;
    QPushButton* Bt_Search;
    QGroupBox* GroupBox2;
    QCheckBox* Chk_insert;
    QCheckBox* Chk_duplicate;
    QPushButton* Bt_Ok;
    QPushButton* Bt_Cancel;
    QPushButton* Bt_Help;

    QString HelpFile; // set when the dialog is shown

    static constexpr int kHelpTopic = 21;

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    std::string EditorFolder();
    // The edit's text as a catalogue text; nullopt when the code page cannot hold it.
    std::optional<std::string> StartFolderText() const;

    Services& services_;
    std::string givenFpath_; // kept byte for byte unless the user edits the text
    QString shownFpath_;
};

} // namespace velmora
