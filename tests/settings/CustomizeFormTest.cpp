// The customisation dialog on fake services: what it shows of the tool-bar settings, what it
// writes back on OK and leaves alone otherwise, its file dialogs, keys and help; then the
// main window's menu item, which hands it the bars' visibility and rebuilds the bars after OK.
#include "settings/ui/TCustomizeForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <gtest/gtest.h>

#include "about/ModalRunner.h"
#include "about/ui/ContextHelp.h"
#include "launch/FakeWinePrefix.h"
#include "support/DialogFrame.h"
#include "support/MainFormHarness.h"

using namespace velmora;
using velmora::testing::Cp932Text;

namespace {

// Labels and patterns alternate between the '|' signs, so programs come first and all files
// second. The literal is UTF-8, so the comparison goes through QString::fromUtf8.
const char* const kProgramFilter = "アプリケーション(*.exe)|*.exe|すべてのファイル(*.*)|*.*";

// A record with something in every member: entries enabled and not, paths with trailing
// blanks, Japanese names, folders in both forms.
stToolBarParam SampleRecord() {
    stToolBarParam param;
    param.NmlVisible = true;
    param.Apl.Visible = false;
    param.Kem.Visible = true;
    // The record holds CP932 bytes while this source is UTF-8, so Japanese paths go through
    // Cp932Text. Plain ASCII paths have the same bytes in both and are written directly.
    param.Apl.Btn[0] = {Cp932Text("C:\\Program Files\\表計算\\calc.exe"), true};
    param.Apl.Btn[1] = {"http://www.example.com/", true};
    param.Apl.Btn[2] = {"/home/me/notes.txt", false};
    // Index 7 is the last row, so a loop that stops one short would miss it. Entries 3 to 6 keep
    // their defaults, which lets the tests fill a row that had no path.
    param.Apl.Btn[7] = {"D:\\last.exe", true};
    param.Kem.PonPath = "C:\\tools\\pondrel";
    param.Kem.HarPath = Cp932Text("/opt/kem/ハーフィン/");
    return param;
}

// Runs the dialog on its own, without a main window. The fakes answer its file dialogs and record
// its messages and help calls, and a fake Wine prefix supplies the drive links that DOS paths are
// resolved through.
class CustomizeFormTest : public ::testing::Test {
protected:
    CustomizeFormTest() : fakes(folder.path()) {
        // Set in the fixture's constructor so that it is in place before a test builds a form from
        // these services. The expected folders on C: and D: come from this same prefix.
        fakes.services.wine = std::make_shared<WineEnvironment>(prefix.Prefix());
    }

    // Runs EditToolBars on a fresh dialog; `act` works on it while it is open and ends it.
    // `after` looks at the dialog once EditToolBars has returned.
    bool Edit(stToolBarParam& param, const std::function<void(TCustomizeForm&)>& act,
              const std::function<void(TCustomizeForm&)>& after = {}) {
        // The form lives in this frame, outside RunModal, so `after` can still read its edits once
        // the dialog has closed.
        TCustomizeForm form(fakes.services);
        bool result = false;
        RunModal(
            [&] {
                // EditToolBars blocks until the dialog ends, while the second callback works on
                // the open dialog. Its answer leaves through `result`; the 0 returned to RunModal
                // carries nothing.
                result = form.EditToolBars(param);
                return 0;
            },
            [&] { act(form); });
        if (after) {
            after(form);
        }
        return result;
    }

    // Tests put the answers into fileAnswers before they click, then read openFileRequests and
    // messages. Those two lists grow over a whole test, so a loop that counts them has to clear
    // them on each pass.
    FakeDialogService& Dialogs() { return *fakes.dialogs; }

    // Members are built in the order declared and `fakes` takes folder.path() in the constructor,
    // so `folder` must stay above it.
    QTemporaryDir folder;
    FakeWinePrefix prefix;
    FakeServices fakes;
};

} // namespace

// Makes the same changes twice, ending once with Cancel and once with OK, so that the two outcomes
// differ by the button alone. After Cancel the record must equal the given one in every member
// that its comparison covers.
TEST_F(CustomizeFormTest, ShowsTheRecordAndWritesItBackOnOkOnly) {
    const stToolBarParam given = SampleRecord();
    for (bool confirm : {false, true}) {
        SCOPED_TRACE(confirm ? "OK" : "Cancel");
        // A fresh copy for each pass; `given` stays untouched as the reference for both the texts
        // shown and the record expected afterwards.
        stToolBarParam param = given;
        const bool result = Edit(
            param,
            [&](TCustomizeForm& form) {
                EXPECT_TRUE(form.Chk_nmlVisible->isChecked());
                EXPECT_FALSE(form.Chk_aplVisible->isChecked());
                EXPECT_TRUE(form.Chk_kemVisible->isChecked());
                for (int i = 0; i < TCustomizeForm::kAplRowCount; ++i) {
                    SCOPED_TRACE(i + 1);
                    EXPECT_EQ(form.CheckBox[i]->isChecked(), given.Apl.Btn[i].Enabled);
                    // A disabled entry's path shows too, in its disabled edit.
                    EXPECT_EQ(form.Edit[i]->text(), ToQString(given.Apl.Btn[i].Path));
                    EXPECT_EQ(form.Edit[i]->isEnabled(), given.Apl.Btn[i].Enabled);
                    EXPECT_EQ(form.Button[i]->isEnabled(), given.Apl.Btn[i].Enabled);
                }
                EXPECT_EQ(form.Ed_pondrel->text(), QStringLiteral("C:\\tools\\pondrel"));
                EXPECT_EQ(form.Ed_harfin->text(), QStringLiteral("/opt/kem/ハーフィン/"));
                // The sample record sets no folder for this tool, so its edit starts empty, and
                // the text typed below is new rather than a replacement.
                EXPECT_EQ(form.Ed_tamok->text(), QString());

                // Changes of every kind; blanks after an application path are kept as typed,
                // after a companion folder removed.
                form.Chk_nmlVisible->setChecked(false);
                form.Chk_aplVisible->setChecked(true);
                // Row 4 goes from unset to enabled with a path, while row 2 below only loses its
                // check. Together they cover both directions of the Enabled flag.
                form.CheckBox[3]->setChecked(true);
                form.Edit[3]->setText(QStringLiteral("C:\\新しい\\app.exe  \t"));
                form.CheckBox[1]->setChecked(false);
                form.Ed_tamok->setText(QStringLiteral("D:\\タモク\\ \t "));
                form.Ed_sorbe->setText(QStringLiteral("   "));
                (confirm ? form.Bt_Ok : form.Bt_Cancel)->click();
            },
            [&](TCustomizeForm& form) {
                if (confirm) {
                    // The edit shows the trimmed text.
                    EXPECT_EQ(form.Ed_tamok->text(), QStringLiteral("D:\\タモク\\"));
                    EXPECT_EQ(form.Ed_sorbe->text(), QString());
                }
            });
        EXPECT_EQ(result, confirm);
        if (!confirm) {
            EXPECT_EQ(param, given);
            continue;
        }
        // Starts from the given record and applies just the changes made above, so a member that
        // the dialog altered by mistake also fails the comparison.
        stToolBarParam expected = given;
        expected.NmlVisible = false;
        expected.Apl.Visible = true;
        expected.Apl.Btn[3] = {Cp932Text("C:\\新しい\\app.exe  \t"), true};
        expected.Apl.Btn[1].Enabled = false; // its path stays
        expected.Kem.TamPath = Cp932Text("D:\\タモク\\");
        // Three blanks trim to nothing. The sample's folder is already empty, so this line spells
        // out that the blanks must not be stored as they were typed.
        expected.Kem.SorPath.clear();
        EXPECT_EQ(param, expected);
    }
}

TEST_F(CustomizeFormTest, RowsAreUsableExactlyWhileCheckedAndKeepTheirText) {
    // Fresh from FormCreate, before any record: every row disabled.
    {
        // EditToolBars is not called on this form, so what is checked is the state its
        // construction leaves. An edit enabled here would disagree with its unchecked box.
        TCustomizeForm form(fakes.services);
        for (int i = 0; i < TCustomizeForm::kAplRowCount; ++i) {
            EXPECT_FALSE(form.CheckBox[i]->isChecked()) << i + 1;
            EXPECT_FALSE(form.Edit[i]->isEnabled()) << i + 1;
            EXPECT_FALSE(form.Button[i]->isEnabled()) << i + 1;
        }
    }
    stToolBarParam param = SampleRecord();
    EXPECT_TRUE(Edit(param, [&](TCustomizeForm& form) {
        // Set from code as a click sets it: the handler runs.
        form.CheckBox[2]->setChecked(true);
        EXPECT_TRUE(form.Edit[2]->isEnabled());
        EXPECT_TRUE(form.Button[2]->isEnabled());
        // Row 1 starts checked, so the click unchecks it. That has to disable the edit and the
        // button but leave the text, because the path is still stored on OK and is there when the
        // row is checked again.
        form.CheckBox[0]->click();
        EXPECT_FALSE(form.CheckBox[0]->isChecked());
        EXPECT_FALSE(form.Edit[0]->isEnabled());
        EXPECT_FALSE(form.Button[0]->isEnabled());
        EXPECT_EQ(form.Edit[0]->text(), QStringLiteral("C:\\Program Files\\表計算\\calc.exe"));
        form.Bt_Ok->click();
    }));
    EXPECT_EQ(param.Apl.Btn[0].Path, SampleRecord().Apl.Btn[0].Path);
    EXPECT_FALSE(param.Apl.Btn[0].Enabled);
    // Row 3 came with a path but disabled. Checking its box was enough to enable the entry, with
    // the path it already had.
    EXPECT_TRUE(param.Apl.Btn[2].Enabled);
    EXPECT_EQ(param.Apl.Btn[2].Path, "/home/me/notes.txt");
}

// The fault this dialog had: cancelling a "..." file dialog emptied the row's edit, and OK
// then stored the empty text.
TEST_F(CustomizeFormTest, CancelledFileDialogLeavesTheEditAsItWas) {
    stToolBarParam param = SampleRecord();
    EXPECT_TRUE(Edit(param, [&](TCustomizeForm& form) {
        // An empty optional stands for a cancelled dialog. There is one for each of the two
        // clicks, an application row and a tool folder, as both kinds of button must leave their
        // edit alone.
        Dialogs().fileAnswers = {std::nullopt, std::nullopt};
        form.Button[0]->click();
        form.Bt_pondrel->click();
        // Without this count the unchanged texts below would prove nothing, since a button that
        // opened no dialog would leave them unchanged too.
        EXPECT_EQ(Dialogs().openFileRequests.size(), 2u);
        EXPECT_EQ(form.Edit[0]->text(), QStringLiteral("C:\\Program Files\\表計算\\calc.exe"));
        EXPECT_EQ(form.Ed_pondrel->text(), QStringLiteral("C:\\tools\\pondrel"));
        form.Bt_Ok->click();
    }));
    EXPECT_EQ(param, SampleRecord());
}

TEST_F(CustomizeFormTest, ProgramDialogStartsInTheEntrysFolderAndGivesTheChosenPath) {
    // The starting folder is the edit's path up to its last separator, turned into a host path. It
    // is empty where the path has no folder or its drive has no link.
    struct Case {
        const char* name;
        std::string current; // the edit's text, CP932
        QString initialFolder;
        std::optional<QString> chosen; // what the user picks (host path)
        QString shown;                 // the edit afterwards
    };
    const QString driveC = QString::fromStdString(prefix.DriveC());
    // In the DOS row, C:\Games\表\run.exe loses run.exe, C: becomes the prefix's drive folder and
    // the backslashes become slashes, giving /Games/表/ below it. In CP932 the second byte of 表 is
    // 0x5C, the same as a backslash, so a search for separators byte by byte would cut that
    // character in half.
    const Case cases[] = {
        {"empty", "", QString(), QStringLiteral("/usr/games/ゲーム.EXE"),
         QStringLiteral("/usr/games/ゲーム.EXE")},
        {"DOS form, through the drive link", Cp932Text("C:\\Games\\表\\run.exe"),
         driveC + QStringLiteral("/Games/表/"), QStringLiteral("/srv/tool.exe"),
         QStringLiteral("/srv/tool.exe")},
        {"POSIX form", "/home/me/app.exe", QStringLiteral("/home/me/"),
         QStringLiteral("/home/me/other.exe"), QStringLiteral("/home/me/other.exe")},
        {"a web address has no folder", "http://www.example.com/", QString(),
         QStringLiteral("/x.exe"), QStringLiteral("/x.exe")},
        {"a bare name has no folder", "notepad.exe", QString(), QStringLiteral("/y.exe"),
         QStringLiteral("/y.exe")},
        {"a drive without a link", "Q:\\x\\y.exe", QString(), QStringLiteral("/z.exe"),
         QStringLiteral("/z.exe")},
        // CP932 cannot hold Hangul: the user is told, and the edit stays as it was.
        {"a file CP932 cannot name", "/home/me/app.exe", QStringLiteral("/home/me/"),
         QStringLiteral("/home/me/한글.exe"), QStringLiteral("/home/me/app.exe")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        stToolBarParam param;
        param.Apl.Btn[4] = {c.current, true};
        // Requests and messages of the row before are dropped, so that the counts checked below
        // belong to this row alone.
        Dialogs().openFileRequests.clear();
        Dialogs().messages.clear();
        Dialogs().fileAnswers = {c.chosen};
        EXPECT_TRUE(Edit(param, [&](TCustomizeForm& form) {
            form.Button[4]->click();
            EXPECT_EQ(form.Edit[4]->text(), c.shown);
            form.Bt_Ok->click();
        }));
        ASSERT_EQ(Dialogs().openFileRequests.size(), 1u);
        const OpenFileRequest& request = Dialogs().openFileRequests[0];
        EXPECT_EQ(request.fileName, QStringLiteral("*.exe"));
        EXPECT_EQ(request.filter, QString::fromUtf8(kProgramFilter));
        EXPECT_EQ(request.initialFolder, c.initialFolder);
        // The record holds CP932, so the expected text is converted first. If that failed, "?"
        // would stand in and show up as a mismatch, as none of the rows uses it as a path.
        EXPECT_EQ(param.Apl.Btn[4].Path, FromQString(c.shown).value_or("?"));
        // The shown text differs from the chosen one just where the choice was refused. In the
        // Hangul row /home/me/app.exe stays in place of /home/me/한글.exe, so one message is
        // expected; the other rows expect none.
        EXPECT_EQ(Dialogs().messages.size(), c.shown == c.chosen ? 0u : 1u);
    }
}

TEST_F(CustomizeFormTest, ToolDialogLooksForTheToolAndGivesItsFolder) {
    // Pointers to members let one loop drive the four button and edit pairs. `program` is the name
    // the dialog should look for, and `stored` is the folder expected from the file chosen.
    struct Case {
        const char* name;
        QPushButton* TCustomizeForm::*button;
        QLineEdit* TCustomizeForm::*edit;
        const char* program;
        std::string current;
        QString initialFolder;
        QString chosen;
        QString stored;
    };
    const QString driveC = QString::fromStdString(prefix.DriveC());
    const Case cases[] = {
        // Written without its trailing backslash: the dialog starts in the parent.
        {"pondrel, DOS form", &TCustomizeForm::Bt_pondrel, &TCustomizeForm::Ed_pondrel,
         "pondrel.exe", "C:\\tools\\pondrel", driveC + QStringLiteral("/tools/"),
         QStringLiteral("D:\\soft\\pondrel\\pondrel.exe"), QStringLiteral("D:\\soft\\pondrel\\")},
        // On Linux the chosen file gives a folder in POSIX form, whatever it is called.
        {"harfin, a Linux file", &TCustomizeForm::Bt_harfin, &TCustomizeForm::Ed_harfin,
         "harfin.exe", "/opt/kem/harfin/", QStringLiteral("/opt/kem/harfin/"),
         QStringLiteral("/opt/ケム/HARFIN.EXE"), QStringLiteral("/opt/ケム/")},
        {"tamok, empty", &TCustomizeForm::Bt_tamok, &TCustomizeForm::Ed_tamok, "tamok.exe", "",
         QString(), QStringLiteral("/t/other-name.exe"), QStringLiteral("/t/")},
        {"sorbe", &TCustomizeForm::Bt_sorbe, &TCustomizeForm::Ed_sorbe, "sorbe.exe", "D:\\s\\",
         QString::fromStdString(prefix.DriveD()) + QStringLiteral("/s/"),
         QStringLiteral("/sorbe.exe"), QStringLiteral("/")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        stToolBarParam param;
        // The four folders start out the same, so whichever tool a row tests begins at `current`,
        // and a button that wrote to a second folder would be noticed below.
        param.Kem = {false, c.current, c.current, c.current, c.current};
        Dialogs().openFileRequests.clear();
        Dialogs().fileAnswers = {c.chosen};
        EXPECT_TRUE(Edit(param, [&](TCustomizeForm& form) {
            (form.*c.button)->click();
            EXPECT_EQ((form.*c.edit)->text(), c.stored);
            form.Bt_Ok->click();
        }));
        ASSERT_EQ(Dialogs().openFileRequests.size(), 1u);
        const OpenFileRequest& request = Dialogs().openFileRequests[0];
        const QString program = QString::fromLatin1(c.program);
        EXPECT_EQ(request.fileName, program);
        // For pondrel the filter begins "pondrel.exe|pondrel.exe|", the program's name serving as
        // both label and pattern, followed by the entry for all files.
        EXPECT_EQ(request.filter, program + QLatin1Char('|') + program +
                                      QStringLiteral("|すべてのファイル(*.*)|*.*"));
        EXPECT_EQ(request.initialFolder, c.initialFolder);
        const std::string* folders[] = {&param.Kem.PonPath, &param.Kem.HarPath, &param.Kem.TamPath,
                                        &param.Kem.SorPath};
        // Counts the folders that took the new value; the others must still hold `current`. This
        // works because `stored` differs from `current` in each row, so a folder cannot pass as
        // both. A new row has to keep them different.
        int changed = 0;
        for (const std::string* folder : folders) {
            if (*folder == FromQString(c.stored)) {
                ++changed;
            } else {
                EXPECT_EQ(*folder, c.current);
            }
        }
        EXPECT_EQ(changed, 1);
    }
}

TEST_F(CustomizeFormTest, OkIsRefusedForATextCp932CannotHoldAndBytesLeftAloneSurvive) {
    stToolBarParam param;
    // Bytes that are no CP932 text: shown as replacement characters, stored as they were.
    param.Apl.Btn[5] = {"C:\\\x85\x40\\odd.exe", true};
    param.Kem.SorPath = "D:\\\xa0\xa0";
    // Taken before the dialog runs, this copy keeps the odd bytes exactly, for the comparison at
    // the end.
    const stToolBarParam given = param;
    EXPECT_TRUE(Edit(param, [&](TCustomizeForm& form) {
        // The edit is enabled directly and the row's box is left alone, so the entry's Enabled
        // flag does not change and the record can still equal `given` at the end.
        form.Edit[2]->setEnabled(true);
        form.Edit[2]->setText(QStringLiteral("/home/한글/a.exe"));
        form.Bt_Ok->click();
        ASSERT_EQ(Dialogs().messages.size(), 1u);
        EXPECT_EQ(Dialogs().messages[0].caption, QStringLiteral("カスタマイズ"));
        EXPECT_EQ(Dialogs().messages[0].icon, MessageIcon::Warning);
        // Still open, on the page of the edit to correct.
        EXPECT_TRUE(form.isVisible());
        EXPECT_EQ(form.PageControl->currentWidget(), form.TabSheet_AplBar);
        // An empty text can be stored, so the second OK goes through and ends the dialog that the
        // first one left open.
        form.Edit[2]->setText(QString());
        form.Bt_Ok->click();
    }));
    // Row 6 and the sorbe folder were shown with replacement characters, which cannot be turned
    // back into the bytes they came from. The dialog therefore has to keep the stored bytes of an
    // edit that nobody changed, instead of converting what it shows.
    EXPECT_EQ(param, given);
}

TEST_F(CustomizeFormTest, FixedDialogThatAlwaysOpensOnItsFirstPage) {
    // One form is used for the whole test, unlike in Edit, because the return to the first page
    // can only be seen when the same dialog opens a second time.
    TCustomizeForm form(fakes.services);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("カスタマイズ"));
    ExpectOneSizeWithoutMaximise(form);
    ASSERT_EQ(form.PageControl->count(), 3);
    EXPECT_EQ(form.PageControl->tabText(0), QStringLiteral("ツールバー設定(&T)"));
    EXPECT_EQ(form.PageControl->tabText(1), QStringLiteral("アプリケーションバー(&A)"));
    EXPECT_EQ(form.PageControl->tabText(2), QStringLiteral("Kem soft バー(&G)"));
    EXPECT_EQ(form.Chk_kemVisible->text(), QStringLiteral("Kem Soft バー(&G)"));
    EXPECT_EQ(form.Bt_Ok->text(), QStringLiteral("OK(&O)"));
    EXPECT_EQ(form.Bt_Cancel->text(), QStringLiteral("キャンセル"));
    EXPECT_EQ(form.Bt_help->text(), QStringLiteral("ヘルプ(&H)"));
    for (int i = 0; i < TCustomizeForm::kAplRowCount; ++i) {
        EXPECT_EQ(form.CheckBox[i]->text(), QString::number(i + 1));
        EXPECT_EQ(form.Button[i]->text(), QStringLiteral("..."));
        EXPECT_TRUE(form.Button[i]->font().bold());
    }

    stToolBarParam param;
    // The first pass leaves the dialog on page 3, so the second pass fails on its index check if
    // the page is not reset on opening.
    for (int opening = 0; opening < 2; ++opening) {
        SCOPED_TRACE(opening);
        RunModal([&] { return form.EditToolBars(param) ? 1 : 0; },
                 [&] {
                     EXPECT_EQ(form.PageControl->currentIndex(), 0);
                     form.PageControl->setCurrentIndex(2);
                     // Enter in an edit is OK.
                     form.Ed_pondrel->setFocus();
                     // The key press has to end the dialog by itself, as no button is clicked
                     // here. The result checked after the loop's run shows that it ended as OK and
                     // not as a cancel.
                     QTest::keyClick(form.Ed_pondrel, Qt::Key_Return);
                 });
        EXPECT_FALSE(form.isVisible());
        EXPECT_EQ(form.result(), TCustomizeForm::ResultOk);
    }
}

TEST_F(CustomizeFormTest, NoticeAndTheTabKeyRowByRow) {
    stToolBarParam param;
    for (auto& entry : param.Apl.Btn) {
        entry.Enabled = true; // a disabled edit or button is no stop for the Tab key
    }
    Edit(param, [&](TCustomizeForm& form) {
        const QStringList lines = form.Memo_Notice->text().split(QLatin1Char('\n'));
        EXPECT_EQ(lines,
                  (QStringList{
                      QStringLiteral("\u3000ツールバーを表示しないとランチャー機能等がご利用"),
                      QStringLiteral("になれませんので注意して下さい。"),
                      QString(),
                      QStringLiteral("\u3000アプリケーションバー や Kem soft バー では、一つ以"),
                      QStringLiteral("上の設定をしない限りツールバーは表示されない仕様と"),
                      QStringLiteral("なっています。"),
                  }));
        EXPECT_EQ(form.Lb_Notice->text(), QStringLiteral("注意："));
        EXPECT_TRUE(form.Lb_Notice->font().bold());
        EXPECT_EQ(form.Memo_Notice->frameShape(), QFrame::NoFrame);
        EXPECT_FALSE(form.Memo_Notice->textInteractionFlags() & Qt::TextEditable);

        // QApplication::focusWidget() gives the focus widget of the active window, so without this
        // line `walk` could get a null pointer.
        QApplication::setActiveWindow(&form);
        // The walk of the Tab key from a widget, as far as `steps` presses take it.
        auto walk = [&](QWidget* from, int steps) {
            // The list begins with the starting widget, so a walk of n presses gives n + 1 names:
            // the 7 presses on the first page give 8 names, and the last is the starting one
            // again.
            from->setFocus(Qt::TabFocusReason);
            QStringList names{QApplication::focusWidget()->objectName()};
            for (int i = 0; i < steps; ++i) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                names << QApplication::focusWidget()->objectName();
            }
            return names.join(QLatin1Char(' ')).toStdString();
        };
        // Round the dialog: the notice is no stop; the tabs are (the page control's tab bar).
        EXPECT_EQ(walk(form.Chk_nmlVisible, 7),
                  std::string("Chk_nmlVisible Chk_aplVisible Chk_kemVisible Bt_Ok Bt_Cancel "
                              "Bt_help qt_tabwidget_tabbar Chk_nmlVisible"));
        form.PageControl->setCurrentIndex(1);
        // Each row has three stops, so 7 presses from the first box pass rows 1 and 2 and end on
        // the third row's edit. The widgets' names count from 1, their array indexes from 0.
        EXPECT_EQ(walk(form.CheckBox[0], 7), std::string("CheckBox1 Edit1 Button1 CheckBox2 "
                                                         "Edit2 Button2 CheckBox3 Edit3"));
        // From the last row the focus must leave the page for the dialog's own buttons; three
        // presses are just enough to show that.
        EXPECT_EQ(walk(form.CheckBox[7], 3), std::string("CheckBox8 Edit8 Button8 Bt_Ok"));
        form.PageControl->setCurrentIndex(2);
        EXPECT_EQ(walk(form.Ed_pondrel, 8),
                  std::string("Ed_pondrel Bt_pondrel Ed_harfin Bt_harfin Ed_tamok Bt_tamok "
                              "Ed_sorbe Bt_sorbe Bt_Ok"));
        form.Bt_Cancel->click();
    });
}

TEST_F(CustomizeFormTest, HelpOpensTheTopicOfThePageInView) {
    stToolBarParam param;
    Edit(param, [&](TCustomizeForm& form) {
        // Indexed by page, so the order must match that of the tabs.
        const int topics[] = {55, 56, 58};
        // Page 0 comes round again to show that the topic follows the page in view and does not
        // stick at the last one set.
        for (int page : {0, 1, 2, 0}) {
            form.PageControl->setCurrentIndex(page);
            EXPECT_EQ(form.PageControl->property(kHelpTopicProperty).toInt(), topics[page]);
            form.Bt_help->click();
            ASSERT_FALSE(fakes.help->calls.empty());
            EXPECT_EQ(fakes.help->calls.back().topic, topics[page]);
            EXPECT_EQ(fakes.help->calls.back().owner, &form);
            EXPECT_EQ(fakes.help->calls.back().helpFile, fakes.services.locations.helpFile);
        }
        // F1 from a control of a page: that page's topic.
        form.PageControl->setCurrentIndex(2);
        QApplication::setActiveWindow(&form);
        form.Ed_tamok->setFocus();
        QTest::keyClick(form.Ed_tamok, Qt::Key_F1);
        // Four clicks on the help button in the loop and one press of F1 make five calls, so the
        // key must ask for help exactly once.
        EXPECT_EQ(fakes.help->calls.size(), 5u);
        EXPECT_EQ(fakes.help->calls.back().topic, 58);
        form.Bt_Cancel->click();
    });
}

namespace {

// The main window on a settings file of the test's, with the customisation dialog answered
// by `act` when the menu item opens it.
class CustomizeMenuTest : public ::testing::Test {
protected:
    void Start(const std::string& settings) {
        // The settings file is written from the harness's callback so that the window can start
        // from it. The QFile goes out of scope when the callback ends, which closes it and flushes
        // the text to disk.
        harness = std::make_unique<MainFormHarness>([&](MainFormHarness& h) {
            QFile ini(h.folder.filePath(QStringLiteral("Velmora.ini")));
            ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
            ini.write(QByteArray::fromStdString(settings));
        });
    }
    // Valid only after Start, which creates the harness; Bar and Checked go through here too.
    TMainForm& Form() { return *harness->form; }
    // Looks the bar up anew on each call, so a test does not hold on to a pointer while OK
    // rebuilds the bars. The name must be that of an existing bar, as the result is dereferenced.
    QToolBar& Bar(const char* name) { return *Form().findChild<QToolBar*>(QLatin1String(name)); }
    bool Checked(const char* item) { return FindAction(Form(), item)->isChecked(); }

    // Triggering the menu item blocks while the dialog is open, so `act` runs in the second
    // callback, on whatever modal widget is active, and has to end the dialog itself.
    void Customize(const std::function<void(TCustomizeForm&)>& act) {
        bool opened = false;
        RunModal(
            [&] {
                TriggerAction(Form(), "MainMenu_Customize");
                return 0;
            },
            [&] {
                auto* form = qobject_cast<TCustomizeForm*>(QApplication::activeModalWidget());
                ASSERT_NE(form, nullptr);
                opened = true;
                act(*form);
            });
        // Catches a menu item that opened nothing or some other dialog, in which case `act` and
        // its checks did not run.
        EXPECT_TRUE(opened);
        // Every opening makes its own dialog and disposes of it.
        EXPECT_TRUE(Form().findChildren<TCustomizeForm*>().isEmpty());
    }

    std::unique_ptr<MainFormHarness> harness;
};

} // namespace

TEST_F(CustomizeMenuTest, EmptyApplicationBarOpensUncheckedAndAnEntryAloneDoesNotShowIt) {
    // The file asks for the application bar but names no entries, and a bar without entries stays
    // hidden. The dialog is handed the visibility the bar really has, so its box must be unchecked
    // in spite of Apl=1.
    Start("[ToolBar]\r\nNml=1\r\nApl=1\r\nKem=0\r\n");
    ASSERT_TRUE(Bar("AplBar").isHidden());
    Customize([](TCustomizeForm& form) {
        EXPECT_TRUE(form.Chk_nmlVisible->isChecked());
        EXPECT_FALSE(form.Chk_aplVisible->isChecked());
        form.CheckBox[0]->setChecked(true);
        form.Edit[0]->setText(QStringLiteral("/usr/bin/xterm"));
        form.Bt_Ok->click();
    });
    // The box for the bar was left unchecked in the dialog, so the new entry alone must not bring
    // the bar into view, nor change its menu check or its setting.
    EXPECT_TRUE(Bar("AplBar").isHidden());
    EXPECT_FALSE(Checked("MenuItem_AplBar"));
    EXPECT_FALSE(Form().Settings().ToolBar.Apl.Visible);
    // The bars were built anew: the entry has its button, which the View menu can show.
    EXPECT_TRUE(FindAction(Form(), "AplButton1")->isVisible());
    EXPECT_EQ(FindAction(Form(), "AplButton1")->toolTip(), QStringLiteral("/usr/bin/xterm"));
    // Showing the bar from the menu works now that it has an entry, which confirms that it was
    // hidden by choice and not for being empty.
    TriggerAction(Form(), "MenuItem_AplBar");
    EXPECT_FALSE(Bar("AplBar").isHidden());
}

TEST_F(CustomizeMenuTest, ViewMenuChangeReachesTheFileThroughACancelledDialog) {
    Start("[ToolBar]\r\nNml=1\r\n");
    ASSERT_FALSE(Bar("NmlBar").isHidden());
    // Hides the bar after the file was read, so the dialog below must show the present state,
    // unchecked, and not the Nml=1 it started from.
    TriggerAction(Form(), "MenuItem_NmlBar");
    ASSERT_TRUE(Bar("NmlBar").isHidden());
    Customize([](TCustomizeForm& form) {
        EXPECT_FALSE(form.Chk_nmlVisible->isChecked());
        // A change made just before Cancel, which must reach neither the bar nor the settings.
        form.Chk_nmlVisible->setChecked(true);
        form.Bt_Cancel->click();
    });
    EXPECT_TRUE(Bar("NmlBar").isHidden());
    EXPECT_FALSE(Form().Settings().ToolBar.NmlVisible);
    // The file is read after the window has closed, when the settings have been written. Nml=0 is
    // then the choice from the View menu, kept through the cancelled dialog.
    ASSERT_TRUE(Form().close());
    QFile ini(harness->folder.filePath(QStringLiteral("Velmora.ini")));
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    const QByteArray text = ini.readAll();
    EXPECT_TRUE(text.contains("[ToolBar]\r\nNml=0\r\n")) << text.toStdString();
}

TEST_F(CustomizeMenuTest, UntickingTheStandardBarHidesItAndItsViewMenuCheck) {
    Start("[ToolBar]\r\nNml=1\r\n");
    ASSERT_TRUE(Checked("MenuItem_NmlBar"));
    Customize([](TCustomizeForm& form) {
        form.Chk_nmlVisible->setChecked(false);
        form.Bt_Ok->click();
    });
    // The bar, its menu check and the stored setting are looked at separately, because OK has to
    // bring the three into line.
    EXPECT_TRUE(Bar("NmlBar").isHidden());
    EXPECT_FALSE(Checked("MenuItem_NmlBar"));
    EXPECT_FALSE(Form().Settings().ToolBar.NmlVisible);
    // And back.
    Customize([](TCustomizeForm& form) {
        // The second opening starts from the hidden bar, so this covers showing it again through
        // the dialog rather than the View menu.
        form.Chk_nmlVisible->setChecked(true);
        form.Bt_Ok->click();
    });
    EXPECT_FALSE(Bar("NmlBar").isHidden());
    EXPECT_TRUE(Checked("MenuItem_NmlBar"));
}
