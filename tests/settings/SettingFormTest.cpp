// The preferences dialog on the real windows with fake services: its pages and controls, the
// fill and write-back of the record with their edge cases, the colour, font and file dialogs,
// help on each page, the Wine page and its round trip through Velmora.ini, and what the main
// window applies at once on OK.
#include "settings/ui/TSettingForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFontInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTabWidget>
#include <functional>
#include <gtest/gtest.h>

#include "about/ModalRunner.h"
#include "about/ui/ContextHelp.h"
#include "catalogue/ui/ProjectListFont.h"
#include "catalogue/ui/ProjectListView.h"
#include "common/ui/Cp932LineEdit.h"
#include "common/ui/RadioGroup.h"
#include "common/ui/TitleCheckBox.h"
#include "platform/QtOpenFileDialog.h"
#include "settings/ColourValue.h"
#include "settings/SettingsFile.h"
#include "settings/ui/ColourSample.h"
#include "support/DialogFrame.h"
#include "support/MainFormHarness.h"
#include "support/TempFolder.h"

namespace velmora {
namespace {

using testing::Cp932Text;

// Finds the dialog through Qt's active modal widget, so it works only while the dialog is open.
// The result is null when no modal widget is active or when the active one is of another class.
TSettingForm* OpenForm() {
    return qobject_cast<TSettingForm*>(QApplication::activeModalWidget());
}

// 環境設定(&S)... from the main window's menu; `act` works on the open dialog and closes it.
void OpenFromMenu(TMainForm& window, const std::function<void(TSettingForm&)>& act) {
    // The first callable triggers the menu action and stays inside the dialog's event loop until
    // the dialog closes; the second works on the dialog meanwhile. That is why `act` has to end
    // with a click that closes it: the menu action returns only after that, and checks placed
    // after OpenFromMenu see the result.
    RunModal(
        [&] {
            TriggerAction(window, "MainMenu_Setting");
            return 0;
        },
        [&] {
            TSettingForm* form = OpenForm();
            // A failed ASSERT leaves just this lambda, which keeps the null pointer from being
            // dereferenced for `act`.
            ASSERT_NE(form, nullptr);
            act(*form);
        });
}

// EditSettings on a dialog of its own; `act` works on the open dialog and closes it.
bool Edit(Services& services, stVelmoraParam& param,
          const std::function<void(TSettingForm&)>& act) {
    // The dialog lives in this frame, outside both callables, so `act` can use it while
    // EditSettings is still running. `confirmed` gets its value once the dialog has closed: true
    // after an accepted OK, false after Cancel or closing. `param` is the caller's record, changed
    // in place on OK.
    TSettingForm form(services);
    bool confirmed = false;
    RunModal(
        [&] {
            confirmed = form.EditSettings(param);
            return 0;
        },
        [&] { act(form); });
    return confirmed;
}

// Loading an empty ini text fills the record with the defaults through the same LoadSettings that
// reads a real file. Tests change single members from there, so they need not spell out the rest.
stVelmoraParam FirstStartRecord() {
    stVelmoraParam param;
    LoadSettings(param, IniFile::FromContent("Velmora.ini", ""));
    return param;
}

// Check boxes and push buttons both come in through QAbstractButton. The text is returned with its
// & mnemonic marks, so a lost shortcut key fails the comparison too. A widget of another kind
// records a failure but does not stop the test, and yields an empty caption.
QString Caption(QWidget* widget) {
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        return button->text();
    }
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        return label->text();
    }
    if (auto* group = qobject_cast<QGroupBox*>(widget)) {
        return group->title();
    }
    ADD_FAILURE() << "no caption: " << widget->objectName().toStdString();
    return {};
}

QStringList Items(const RadioGroup* group) {
    QStringList items;
    for (int i = 0; i < group->Count(); ++i) {
        items << group->Item(i)->text();
    }
    return items;
}

// Google Test builds a new fixture for each test, so the main window, its settings record and the
// recorded calls of the fakes start fresh. The helpers below reach through the harness and hold no
// state of their own.
struct SettingFormTest : ::testing::Test {
    MainFormHarness h;
    FakeServices& Fakes() { return *h.fakes; }
    // Looks the list up by its object name at each call and dereferences the result, so the main
    // window must exist and hold a child with that name.
    ProjectListView& List() {
        return *h.form->findChild<ProjectListView*>(QStringLiteral("ProjectList"));
    }
    // The list's own palette, which carries a custom background when one is set. WindowColour asks
    // the application for the colour a widget of this class has by default; the two agree when no
    // custom colour is in effect.
    QColor ListBackground() { return List().palette().color(QPalette::Base); }
    QColor WindowColour() { return QApplication::palette(&List()).color(QPalette::Base); }
};

} // namespace

// The dialog is built but neither filled through EditSettings nor shown, so the captions, the 255
// readings and the disabled states are those it has straight after construction.
TEST_F(SettingFormTest, PagesControlsAndTheirCaptions) {
    TSettingForm form(Fakes().services);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("環境設定"));
    QStringList pages;
    for (int i = 0; i < form.PageControl->count(); ++i) {
        pages << form.PageControl->tabText(i);
    }
    EXPECT_EQ(pages,
              (QStringList{QStringLiteral("基本設定(&B)"), QStringLiteral("リスト設定(&L)"),
                           QStringLiteral("体験版設定(&T)"), QStringLiteral("Wine・実行環境")}));
    const std::pair<QWidget*, const char*> captions[] = {
        {form.Chk_Position, "ウィンドウの位置を保存する。(&P)"},
        {form.RBox_StartSize, "ゲーム実行、テストプレーの設定"},
        {form.RBox_Dblclick, "プロジェクトのダブルクリック(&D)"},
        {form.Chk_Rowselect, "一行選択（反転）をする。(&R)"},
        {form.Chk_Gridline, "グリッドラインを表示する。(&G)"},
        {form.Chk_Hottrack, "一定時間マウス停止で選択。(&H)"},
        {form.GroupBox_Bgcolor, "背景色設定"},
        {form.Chk_Bgcolor, "背景色を変更する。(&C)"},
        {form.Lb_Red, "赤"},
        {form.Lb_Green, "緑"},
        {form.Lb_Blue, "青"},
        {form.Lb_RedValue, "255"},
        {form.Lb_GreenValue, "255"},
        {form.Lb_BlueValue, "255"},
        {form.GroupBox_Font, "フォント設定"},
        {form.Lb_FontName, "サンプルテキスト"},
        {form.Bt_ChangeFont, "フォント変更...(&F)"},
        {form.Chk_UseTry, "体験版を使う。(&U)"},
        {form.Lb_TryPath, "体験版のあるフォルダ:"},
        {form.Bt_Ref, "参照...(&S)"},
        {form.Memo_TryNote, "体験版を使う場合は、ツクールの場所を検知できないの\n"
                            "でパスを設定する必要があります。\n\n"
                            "製品版をお持ちの方は、設定の必要はありません。"},
        {form.Bt_WineCommandRef, "参照..."},
        {form.Bt_WinePrefixRef, "参照..."},
        {form.Bt_NativeCommandRef, "参照..."},
        {form.Bt_Ok, "OK(&O)"},
        {form.Bt_Cancel, "キャンセル"},
        {form.Bt_Help, "ヘルプ(&H)"},
    };
    // These checks are not fatal and name the widget by its object name, so one run reports each
    // wrong caption in the table.
    for (const auto& [widget, caption] : captions) {
        EXPECT_EQ(Caption(widget), QString::fromUtf8(caption))
            << widget->objectName().toStdString();
    }
    EXPECT_EQ(Items(form.RBox_StartSize), (QStringList{QStringLiteral("Full Screen で起動。"),
                                                       QStringLiteral("Window サイズで起動。")}));
    EXPECT_EQ(
        Items(form.RBox_Dblclick),
        (QStringList{QStringLiteral("プロジェクトのフォルダを開く"), QStringLiteral("ゲーム実行"),
                     QStringLiteral("ツクールで編集"), QStringLiteral("何もしない")}));
    // value(0) gives an empty string for an empty list instead of asserting, so a group without
    // items fails the comparison and the test goes on.
    EXPECT_EQ(Items(form.RBox_Runtime).value(0),
              QStringLiteral("Windows 版 RPG_RT.exe を Wine で実行"));
    // The check boxes that stand for a group box's title sit in that box.
    EXPECT_EQ(form.Chk_Bgcolor->parentWidget(), form.GroupBox_Bgcolor);
    EXPECT_EQ(form.Chk_UseTry->parentWidget(), form.GroupBox_Try);
    // The range is that of one colour channel, 0 to 255, which lets a bar's value go into a colour
    // without scaling. A page step moves it by 10.
    for (QScrollBar* bar : {form.SclBar_Red, form.SclBar_Green, form.SclBar_Blue}) {
        EXPECT_EQ(bar->orientation(), Qt::Horizontal);
        EXPECT_EQ(bar->minimum(), 0);
        EXPECT_EQ(bar->maximum(), 255);
        EXPECT_EQ(bar->singleStep(), 1);
        EXPECT_EQ(bar->pageStep(), 10);
    }
    // The trial page as designed: off, its three controls disabled and the edit grey.
    for (QWidget* widget :
         std::initializer_list<QWidget*>{form.Lb_TryPath, form.Ed_TryPath, form.Bt_Ref}) {
        EXPECT_FALSE(widget->isEnabled()) << widget->objectName().toStdString();
    }
    // The grey is the application's button colour set as the edit's Base. Comparing with the
    // palette rather than a fixed grey keeps the check independent of the desktop theme.
    EXPECT_EQ(form.Ed_TryPath->palette().color(QPalette::Base),
              QApplication::palette(form.Ed_TryPath).color(QPalette::Button));
    // No default button, and a fixed border without a maximise button.
    for (QPushButton* button : form.findChildren<QPushButton*>()) {
        // Both flags matter. QPushButton turns autoDefault on for a button inside a QDialog, and
        // such a button becomes the default one as soon as it has the focus, so clearing isDefault
        // alone would still let Enter press it.
        EXPECT_FALSE(button->isDefault()) << button->objectName().toStdString();
        EXPECT_FALSE(button->autoDefault()) << button->objectName().toStdString();
    }
    ExpectOneSizeWithoutMaximise(form);
    EXPECT_EQ(form.HelpFile, Fakes().services.locations.helpFile);
}

TEST_F(SettingFormTest, OpensFixedCentredOnTheMainWindowAndAlwaysOnItsFirstPage) {
    // Size and position are set before the window is shown, and the wait below makes sure it is on
    // the screen. Otherwise its geometry could still change after the dialog has centred itself on
    // it.
    h.form->resize(760, 560);
    h.form->move(20, 20);
    h.form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(h.form.get()));
    // Starting from 1 makes the click on item 0 inside the dialog a real change, so the check
    // after Cancel has something to catch.
    h.form->Settings().Setting.StartSize = 1;
    // The first round leaves the dialog on page 3. The second shows that the next opening starts
    // on page 0 again instead of where the last one ended.
    for (int opening = 0; opening < 2; ++opening) {
        SCOPED_TRACE(opening);
        OpenFromMenu(*h.form, [&](TSettingForm& form) {
            EXPECT_EQ(form.parentWidget(), h.form.get());
            EXPECT_EQ(form.PageControl->currentIndex(), 0);
            // manhattanLength adds the horizontal and vertical distances, so the two centres may
            // be 4 pixels apart in total. That leaves room for rounding when widths or heights are
            // odd.
            const QPoint offset = form.geometry().center() - h.form->geometry().center();
            EXPECT_LE(offset.manhattanLength(), 4) << offset.x() << "," << offset.y();
            // Enter presses no button: there is no default one.
            QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            // A key event the check box does not accept is passed on to its parents up to the
            // dialog, where QDialog would click a default button if there were one.
            QApplication::sendEvent(form.Chk_Position, &enter);
            EXPECT_TRUE(form.isVisible());
            form.RBox_StartSize->Item(0)->click();
            form.PageControl->setCurrentIndex(3);
            form.Bt_Cancel->click();
        });
        EXPECT_EQ(h.form->Settings().Setting.StartSize, 1); // cancelled: unchanged
    }
}

// Colours are stored as 0x00BBGGRR, so 0x00FF0000 is blue and the bars must show 0, 0, 255. Each
// case goes through the list first: the dialog opens with the colour the list shows at that
// moment.
TEST_F(SettingFormTest, BackgroundColourOpensFromTheList) {
    struct Case {
        const char* name;
        bool custom;
        int32_t colour;
        int red, green, blue;
    };
    const Case cases[] = {
        // The system window colour: no custom colour, bars at 255 and the colour off.
        {"no custom colour", false, 0, 255, 255, 255},
        {"blue", true, 0x00FF0000, 0, 0, 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A reference into the main window's own record, so the checks after the dialog see what
        // the opening and closing did to it.
        stSettingParam& s = h.form->Settings().Setting;
        s.UseBGColor = c.custom;
        s.BGColor = c.colour;
        // Passes the colour on to the list. Without it the list would keep its earlier background,
        // and the dialog would open on that.
        h.form->ApplyListSettings();
        const QColor before = ListBackground();
        OpenFromMenu(*h.form, [&](TSettingForm& form) {
            EXPECT_EQ(form.SclBar_Red->value(), c.red);
            EXPECT_EQ(form.SclBar_Green->value(), c.green);
            EXPECT_EQ(form.SclBar_Blue->value(), c.blue);
            EXPECT_EQ(form.Lb_RedValue->text(), QString::number(c.red));
            EXPECT_EQ(form.Lb_GreenValue->text(), QString::number(c.green));
            EXPECT_EQ(form.Lb_BlueValue->text(), QString::number(c.blue));
            EXPECT_EQ(form.Chk_Bgcolor->isChecked(), c.custom);
            for (QWidget* widget : std::initializer_list<QWidget*>{
                     form.Lb_Red, form.Lb_Green, form.Lb_Blue, form.SclBar_Red, form.SclBar_Green,
                     form.SclBar_Blue, form.Lb_RedValue, form.Lb_GreenValue, form.Lb_BlueValue}) {
                EXPECT_EQ(widget->isEnabled(), c.custom) << widget->objectName().toStdString();
            }
            EXPECT_EQ(form.Color_Sample->IsTransparent(), !c.custom);
            if (c.custom) {
                EXPECT_EQ(form.Color_Sample->FillColour(), QColor(c.red, c.green, c.blue));
                // Moving a bar shows its value and the colour at once.
                form.SclBar_Red->setValue(16);
                EXPECT_EQ(form.Lb_RedValue->text(), QStringLiteral("16"));
                // The bars now stand at 16, 0 and 255. Red 0x10 goes into the low byte and blue
                // 0xFF into the third, which gives 0x00FF0010.
                EXPECT_EQ(form.CurrentColour(), 0x00FF0010);
                EXPECT_EQ(form.Color_Sample->FillColour(), QColor(16, 0, 255));
            }
            form.Bt_Cancel->click();
        });
        // Cancel drops the moved bar: the list still has the background it had before the dialog
        // opened.
        EXPECT_EQ(ListBackground(), before);
        // The opener's refresh stays: the list's colour, or the mark of none.
        EXPECT_EQ(s.UseBGColor, c.custom);
        EXPECT_EQ(s.BGColor, c.custom ? c.colour : colour::NoCustomColour);
    }
}

TEST_F(SettingFormTest, ColourSwitchedOffAndOnAgainAndConfirmed) {
    stSettingParam& s = h.form->Settings().Setting;
    s.UseBGColor = true;
    // In 0x00BBGGRR order this is red 0x99, green 0x66 and blue 0x33.
    s.BGColor = 0x00336699;
    h.form->ApplyListSettings();
    OpenFromMenu(*h.form, [](TSettingForm& form) {
        // The box is checked on opening because a custom colour is set, so this click switches the
        // colour off.
        form.Chk_Bgcolor->click();
        EXPECT_TRUE(form.Color_Sample->IsTransparent());
        EXPECT_FALSE(form.SclBar_Green->isEnabled());
        form.Bt_Ok->click();
    });
    // With the switch off the list returns to the default colour although the record still holds
    // the old number.
    EXPECT_EQ(ListBackground(), WindowColour());
    EXPECT_FALSE(s.UseBGColor);
    EXPECT_EQ(s.BGColor, 0x00336699); // until the next opening replaces it

    OpenFromMenu(*h.form, [](TSettingForm& form) {
        EXPECT_EQ(form.SclBar_Red->value(), 255); // the list has the system colour again
        // Switching on takes the colour from the bars, which stand at 255 each, so the sample
        // turns from transparent to white.
        form.Chk_Bgcolor->click();
        EXPECT_FALSE(form.Color_Sample->IsTransparent());
        EXPECT_EQ(form.Color_Sample->FillColour(), QColor(255, 255, 255));
        form.SclBar_Green->setValue(128);
        form.Bt_Ok->click();
    });
    EXPECT_TRUE(s.UseBGColor);
    // Red 255, green 128 and blue 255 give 0x00FF80FF; 128 is 0x80 in the middle byte.
    EXPECT_EQ(s.BGColor, 0x00FF80FF);
    EXPECT_EQ(ListBackground(), QColor(255, 128, 255));
}

// A stored number is clamped to the range from -1 to the last item. With two start sizes 5 becomes
// 1, with four double-click actions 7 becomes 3, and -5 becomes -1, which means no choice.
TEST_F(SettingFormTest, RadioGroupsShowStoredValuesInRangeAndStoreTheChoice) {
    struct Case {
        int startSize, dblClick;
        int shownStartSize, shownDblClick;
    };
    const Case cases[] = {
        {-5, 7, -1, 3}, // below -1 chooses none, past the last chooses the last
        {5, -1, 1, -1},
        {1, 2, 1, 2},
        {0, -2, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.startSize) + "/" + std::to_string(c.dblClick));
        stVelmoraParam param = FirstStartRecord();
        param.Setting.StartSize = c.startSize;
        param.Setting.DblClick = c.dblClick;
        EXPECT_TRUE(Edit(Fakes().services, param, [&](TSettingForm& form) {
            EXPECT_EQ(form.RBox_StartSize->ItemIndex(), c.shownStartSize);
            EXPECT_EQ(form.RBox_Dblclick->ItemIndex(), c.shownDblClick);
            for (int i = 0; i < form.RBox_StartSize->Count(); ++i) {
                // For a shown index of -1 no button may be checked, and since `i` starts at 0 this
                // comparison covers that case too.
                EXPECT_EQ(form.RBox_StartSize->Item(i)->isChecked(), i == c.shownStartSize);
            }
            form.Bt_Ok->click();
        }));
        // OK stores what the group shows, so a number out of range is replaced in the record by
        // its clamped form even when nothing was clicked.
        EXPECT_EQ(param.Setting.StartSize, c.shownStartSize);
        EXPECT_EQ(param.Setting.DblClick, c.shownDblClick);
    }
}

TEST_F(SettingFormTest, CancelOrClosingChangesNothingAndOkWritesEveryMember) {
    const stVelmoraParam given = FirstStartRecord();
    // Closing the window has to count as Cancel, so the same edits are made in both rounds and
    // only the way out differs.
    for (bool close : {false, true}) {
        stVelmoraParam param = given;
        EXPECT_FALSE(Edit(Fakes().services, param, [&](TSettingForm& form) {
            form.Chk_Position->click();
            form.Chk_Hottrack->click();
            form.RBox_Dblclick->Item(2)->click();
            form.Ed_TryPath->setText(QStringLiteral("/x/"));
            if (close) {
                form.close();
            } else {
                form.Bt_Cancel->click();
            }
        }));
        // The whole record is compared, so a member written too early is noticed even if the test
        // did not touch its control.
        EXPECT_EQ(param, given);
    }
    stVelmoraParam param = given;
    // The clicks toggle from the first-start defaults: position, row selection and grid lines
    // start on and end off, while the hot-track box starts off and ends on. A changed default
    // would turn the matching expectation below around.
    EXPECT_TRUE(Edit(Fakes().services, param, [](TSettingForm& form) {
        form.Chk_Position->click();
        form.RBox_StartSize->Item(1)->click();
        form.RBox_Dblclick->Item(2)->click();
        form.Chk_Rowselect->click();
        form.Chk_Gridline->click();
        form.Chk_Hottrack->click();
        form.Chk_UseTry->click();
        form.Ed_TryPath->setText(QStringLiteral("C:\\RPG2000T\\"));
        form.Bt_Ok->click();
    }));
    // Starting from a copy of the given record means the members without a click are expected to
    // come back unchanged, not merely left unchecked.
    stVelmoraParam expected = given;
    expected.Setting.Position = false;
    expected.Setting.StartSize = 1;
    expected.Setting.DblClick = 2;
    expected.Setting.RowSelect = false;
    expected.Setting.GridLine = false;
    expected.Setting.HotTrack = true;
    expected.Setting.Try = {true, "C:\\RPG2000T\\"};
    EXPECT_EQ(param, expected);
}

TEST_F(SettingFormTest, OkAppliesTheListSettingsAndTheDoubleClickDefault) {
    OpenFromMenu(*h.form, [](TSettingForm& form) {
        form.Chk_Rowselect->click();
        form.Chk_Gridline->click();
        form.RBox_Dblclick->Item(1)->click();
        form.Bt_Ok->click();
    });
    // Without whole-row selection the list selects single cells. Both changes are visible on the
    // list right after the dialog closes, with no restart of the window.
    EXPECT_EQ(List().selectionBehavior(), QAbstractItemView::SelectItems);
    EXPECT_FALSE(List().showGrid());
    QAction* gameStart = FindAction(*h.form, "ListPop_GameStart");
    // Item 1 of the double-click group is ゲーム実行, and the list's popup menu must mark the matching
    // entry as its default action.
    EXPECT_EQ(h.form->ListView_PopupMenu()->defaultAction(), gameStart);

    OpenFromMenu(*h.form, [](TSettingForm& form) {
        EXPECT_FALSE(form.Chk_Rowselect->isChecked()); // refreshed from the list
        EXPECT_EQ(form.RBox_Dblclick->ItemIndex(), 1);
        form.RBox_Dblclick->Item(3)->click();
        form.Bt_Ok->click();
    });
    EXPECT_EQ(h.form->ListView_PopupMenu()->defaultAction(), nullptr); // 何もしない
    EXPECT_EQ(h.form->Settings().Setting.DblClick, 3);
}

TEST_F(SettingFormTest, ListFontChangesOnlyOnOkAndThenAtOnce) {
    QFont chosenFont(QStringLiteral("IPAGothic"), 14);
    chosenFont.setBold(true);
    chosenFont.setItalic(true);
    chosenFont.setUnderline(true);
    chosenFont.setStrikeOut(true);
    const FontChoice chosen{chosenFont, QColor(255, 0, 0)};
    // What the font dialog hands back when its OK takes the list's font as the dialog showed it:
    // the face that stands in for "ＭＳ Ｐゴシック", in the list's colour.
    QFont standIn = List().font();
    standIn.setFamily(QFontInfo(List().font()).family());
    const FontChoice unchanged{standIn, List().palette().color(QPalette::Text)};
    struct Case {
        const char* name;
        bool openFontDialog;
        std::optional<FontChoice> answer;
        bool confirm;
        bool changes;
    };
    // The order matters, because the main window and its list are shared by all rounds. The first
    // four cases must leave the font alone; the last one changes it, so a case added after it
    // would start from IPAGothic.
    const Case cases[] = {
        {"chosen, then the dialog cancelled", true, chosen, false, false},
        {"font dialog cancelled, then OK", true, std::nullopt, true, false},
        {"OK without the font dialog", false, std::nullopt, true, false},
        {"the font dialog's OK on the font it showed", true, unchanged, true, false},
        {"chosen and confirmed", true, chosen, true, true},
    };
    // This reference outlives the single dialogs, so it can be asked for the font in use before,
    // during and after each of them.
    ProjectListFont& listFont = List().ListFont();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ListFontValue before = listFont.Get();
        const QFont beforeFont = List().font();
        Fakes().dialogs->fontRequests.clear();
        // One prepared answer per round. A missing value stands for a font dialog that was
        // cancelled.
        Fakes().dialogs->fontAnswers = {c.answer};
        OpenFromMenu(*h.form, [&](TSettingForm& form) {
            EXPECT_EQ(form.Lb_FontName->text(), ToQString(before.Name));
            EXPECT_EQ(form.Lb_FontName->font().family(), beforeFont.family());
            if (c.openFontDialog) {
                form.Bt_ChangeFont->click();
                // Checked with ASSERT because the first request is read right below.
                ASSERT_EQ(Fakes().dialogs->fontRequests.size(), 1u);
                // The font dialog opens on the list's font and text colour.
                const FontChoice& opened = Fakes().dialogs->fontRequests[0];
                // The request carries the stored name, not the face that stands in for it on this
                // desktop.
                EXPECT_EQ(opened.font.family(), ToQString(before.Name));
                EXPECT_EQ(opened.font.pointSize(), before.Size);
                EXPECT_EQ(opened.colour, List().palette().color(QPalette::Text));
                // The preview is checked just in the round that is also confirmed. The label then
                // shows the chosen face by name, style and text colour while the list is still
                // unchanged.
                if (c.answer && c.changes) {
                    EXPECT_EQ(form.Lb_FontName->text(), QStringLiteral("IPAGothic"));
                    EXPECT_TRUE(form.Lb_FontName->font().strikeOut());
                    EXPECT_EQ(form.Lb_FontName->palette().color(QPalette::WindowText),
                              QColor(255, 0, 0));
                }
            }
            // Nothing reaches the list before OK.
            EXPECT_EQ(listFont.Get(), before);
            (c.confirm ? form.Bt_Ok : form.Bt_Cancel)->click();
        });
        if (!c.changes) {
            EXPECT_EQ(listFont.Get(), before);
            EXPECT_EQ(List().font(), beforeFont);
            continue;
        }
        // Red is 0x000000FF since red takes the low byte, and the size is 14 points. The last
        // member depends on the installed face, so it is asked from QFontInfo instead of being
        // assumed.
        ListFontValue expected{"IPAGothic", 0x000000FF, 14,   true,
                               true,        true,       true, QFontInfo(chosenFont).fixedPitch()};
        EXPECT_EQ(listFont.Get(), expected);
        const QFont shown = List().font();
        EXPECT_EQ(shown.family(), QStringLiteral("IPAGothic"));
        EXPECT_EQ(shown.pointSize(), 14);
        // The list's widget font has to match as well, not just the value kept for saving.
        EXPECT_TRUE(shown.bold() && shown.italic() && shown.underline() && shown.strikeOut());
        EXPECT_EQ(shown.fixedPitch(), expected.FixedPitch);
        EXPECT_EQ(List().palette().color(QPalette::Text), QColor(255, 0, 0));
    }
}

TEST_F(SettingFormTest, FontWhoseNameCannotBeStoredIsRefused) {
    const ListFontValue before = List().ListFont().Get();
    // The font name is in Hangul, which CP932 has no characters for, so it could not be written to
    // the settings file.
    Fakes().dialogs->fontAnswers = {FontChoice{QFont(QStringLiteral("나눔고딕"), 12), Qt::black}};
    OpenFromMenu(*h.form, [&](TSettingForm& form) {
        form.Bt_ChangeFont->click();
        ASSERT_EQ(Fakes().dialogs->messages.size(), 1u);
        EXPECT_EQ(Fakes().dialogs->messages[0].icon, MessageIcon::Warning);
        EXPECT_TRUE(Fakes().dialogs->messages[0].text.contains(QStringLiteral("나눔고딕")));
        // After the warning the dialog still holds the font it had before. That is why the OK that
        // follows leaves the list as it was.
        EXPECT_EQ(form.FontDialogFont(), before);
        form.Bt_Ok->click();
    });
    EXPECT_EQ(List().ListFont().Get(), before);
}

// Choosing the program file sets the folder it lies in: the file name is cut off and the closing
// separator stays, for DOS paths with backslashes as well as for native ones.
TEST_F(SettingFormTest, TrialFolderFromTheFileDialog) {
    // A trial folder that is there: the dialog opens in it.
    const QString existing = h.folder.path() + QStringLiteral("/体験版/");
    ASSERT_TRUE(QDir().mkpath(existing));
    struct Case {
        const char* name;
        // The stored form, in CP932 bytes; the edit and the file dialog work with Unicode text,
        // hence the pairs of types in this struct.
        std::string given;
        // Where the file dialog is expected to open. It is empty when the stored folder cannot be
        // used as a starting place here, as with D:\Old\.
        QString initialFolder;
        // No value means that the user cancels the file dialog, after which the edit must keep its
        // text.
        std::optional<QString> answer;
        QString shown;
        std::string stored;
    };
    const Case cases[] = {
        {"cancelled", "D:\\Old\\", QString(), std::nullopt, QStringLiteral("D:\\Old\\"),
         "D:\\Old\\"},
        {"DOS form", "D:\\Old\\", QString(), QStringLiteral("C:\\RPG2000T\\RPG2000T.exe"),
         QStringLiteral("C:\\RPG2000T\\"), "C:\\RPG2000T\\"},
        {"Japanese folder, other letter case", Cp932Text(existing.toStdString()), existing,
         QStringLiteral("/home/me/体験版/rpg2000t.EXE"), QStringLiteral("/home/me/体験版/"),
         Cp932Text("/home/me/体験版/")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        stVelmoraParam param = FirstStartRecord();
        param.Setting.Try.Path = c.given;
        Fakes().dialogs->fileAnswers = {c.answer};
        // Cleared in each round so that the single request checked at the end belongs to this
        // case.
        Fakes().dialogs->openFileRequests.clear();
        // Confirmed with 体験版を使う off: the path is stored all the same.
        EXPECT_TRUE(Edit(Fakes().services, param, [&](TSettingForm& form) {
            // The button is disabled while the trial edition is off, and a click on a disabled
            // button does nothing, so the box has to be checked first.
            form.Chk_UseTry->setChecked(true);
            form.Bt_Ref->click();
            EXPECT_EQ(form.Ed_TryPath->text(), c.shown);
            form.Chk_UseTry->setChecked(false);
            form.Bt_Ok->click();
        }));
        EXPECT_FALSE(param.Setting.Try.Use);
        EXPECT_EQ(param.Setting.Try.Path, c.stored);
        ASSERT_EQ(Fakes().dialogs->openFileRequests.size(), 1u);
        const OpenFileRequest& request = Fakes().dialogs->openFileRequests[0];
        // The one filter, as the field writes it.
        EXPECT_EQ(request.filter, QStringLiteral("RPGツクール体験版(RPG2000T.exe)|RPG2000T.exe"));
        EXPECT_EQ(request.initialFolder, c.initialFolder);
    }
    // On this desktop the filter takes the trial edition's program in any letter case.
    const QStringList shown = QtNameFilters(TSettingForm::kTrialFileFilter);
    ASSERT_EQ(shown.size(), 1);
    // Takes what follows the last opening bracket of the Qt filter and drops the closing one,
    // which leaves the bare pattern.
    const QString patterns = shown[0].section(QLatin1Char('('), -1).chopped(1);
    // Matching is case sensitive on purpose of the check: the pattern itself has to accept the
    // other spellings, without help from the matcher.
    const QRegularExpression pattern =
        QRegularExpression::fromWildcard(patterns, Qt::CaseSensitive);
    for (const char* name : {"RPG2000T.exe", "rpg2000t.exe", "RPG2000T.EXE", "Rpg2000t.Exe"}) {
        EXPECT_TRUE(pattern.match(QString::fromLatin1(name)).hasMatch()) << name;
    }
    // Near misses. The wildcard is anchored to the whole name, so neither an extra ending nor an
    // extra letter in front may pass.
    for (const char* name : {"RPG2000.exe", "RPG2000T.exe.bak", "RPG2000T.ini", "xRPG2000T.exe"}) {
        EXPECT_FALSE(pattern.match(QString::fromLatin1(name)).hasMatch()) << name;
    }
}

TEST_F(SettingFormTest, TrialPageEnablingAndTextsKeptByteForByte) {
    stVelmoraParam param = FirstStartRecord();
    // A Japanese folder name, and one with a byte that is no CP932 character.
    param.Setting.Try = {true, Cp932Text("C:\\ゲーム\\体験版\\") + "\x81\\"};
    // The bytes as given. The edit shows them as text, and when nobody types in it OK has to put
    // the same bytes back rather than a new conversion of the shown text.
    const std::string given = param.Setting.Try.Path;
    EXPECT_TRUE(Edit(Fakes().services, param, [](TSettingForm& form) {
        EXPECT_TRUE(form.Ed_TryPath->text().startsWith(QStringLiteral("C:\\ゲーム\\体験版\\")));
        const QColor window = QApplication::palette(form.Ed_TryPath).color(QPalette::Base);
        const QColor buttonFace = QApplication::palette(form.Ed_TryPath).color(QPalette::Button);
        // The record has the trial edition on, so the first round sets a box that is already
        // checked and tests the state on opening. The next two switch it off and on again.
        for (bool on : {true, false, true}) {
            form.Chk_UseTry->setChecked(on);
            for (QWidget* widget :
                 std::initializer_list<QWidget*>{form.Lb_TryPath, form.Ed_TryPath, form.Bt_Ref}) {
                EXPECT_EQ(widget->isEnabled(), on) << widget->objectName().toStdString();
            }
            EXPECT_EQ(form.Ed_TryPath->palette().color(QPalette::Base), on ? window : buttonFace);
        }
        form.Bt_Ok->click();
    }));
    EXPECT_EQ(param.Setting.Try.Path, given);
}

// When the text of an edit cannot be stored, OK shows one warning and leaves the dialog open on
// the page with that edit. Each case then corrects the text and confirms again, so Edit still
// returns true.
TEST_F(SettingFormTest, TextsCp932CannotHoldKeepTheDialogOpen) {
    struct Case {
        const char* name;
        // A pointer to member lets one test body serve three edits; it is applied to the open
        // dialog inside the lambda.
        Cp932LineEdit* TSettingForm::*edit;
        // The page OK must bring to the front. The dialog opens on page 0, so the cases with pages
        // 2 and 3 prove the switch.
        int page;
        QString message;
        // Picks the record member that belongs to the edit, so the stored bytes can be compared
        // after the second OK.
        std::function<std::string(const stVelmoraParam&)> stored;
    };
    const Case cases[] = {
        {"trial folder", &TSettingForm::Ed_TryPath, 2,
         QStringLiteral("「体験版のあるフォルダ」に、保存できない文字が含まれています。"),
         [](const stVelmoraParam& p) { return p.Setting.Try.Path; }},
        {"Wine prefix", &TSettingForm::Ed_WinePrefix, 3,
         QStringLiteral("「Wine のプレフィックス」に、保存できない文字が含まれています。"),
         [](const stVelmoraParam& p) { return p.Wine.Prefix; }},
        {"library folder", &TSettingForm::Ed_LibraryFolder, 0,
         QStringLiteral("「展開先のフォルダ」に、保存できない文字が含まれています。"),
         [](const stVelmoraParam& p) { return p.Archive.LibraryFolder; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fake keeps its messages from round to round; without this the count of one below
        // would fail in the second case.
        Fakes().dialogs->messages.clear();
        stVelmoraParam param = FirstStartRecord();
        EXPECT_TRUE(Edit(Fakes().services, param, [&](TSettingForm& form) {
            (form.*c.edit)->setText(QStringLiteral("/home/한국어/"));
            form.Bt_Ok->click();
            EXPECT_TRUE(form.isVisible());
            EXPECT_EQ(form.PageControl->currentIndex(), c.page);
            ASSERT_EQ(Fakes().dialogs->messages.size(), 1u);
            EXPECT_EQ(Fakes().dialogs->messages[0].text, c.message);
            EXPECT_EQ(Fakes().dialogs->messages[0].caption, QStringLiteral("環境設定"));
            EXPECT_EQ(Fakes().dialogs->messages[0].icon, MessageIcon::Warning);
            (form.*c.edit)->setText(QStringLiteral("/home/ゲーム/"));
            // The corrected text has Japanese characters, which CP932 can hold, so this OK goes
            // through and closes the dialog.
            form.Bt_Ok->click();
        }));
        EXPECT_EQ(c.stored(param), Cp932Text("/home/ゲーム/"));
    }
}

TEST_F(SettingFormTest, LibraryFolderOnTheGeneralPage) {
    stVelmoraParam param = FirstStartRecord();
    // The answers are used up in order: the first click on the button is cancelled, the second
    // returns a folder.
    Fakes().dialogs->folderAnswers = {std::nullopt, QStringLiteral("/srv/ゲーム")};
    EXPECT_TRUE(Edit(Fakes().services, param, [](TSettingForm& form) {
        EXPECT_EQ(form.PageControl->currentWidget(), form.TabSheet_Basic);
        EXPECT_TRUE(form.Ed_LibraryFolder->isVisible());
        // The default is shown with its tilde as written, not expanded to the home folder.
        EXPECT_EQ(form.Ed_LibraryFolder->text(), QStringLiteral("~/Games/RPG2000"));
        form.Bt_LibraryFolderRef->click(); // cancelled: the edit stays as it was
        EXPECT_EQ(form.Ed_LibraryFolder->text(), QStringLiteral("~/Games/RPG2000"));
        form.Bt_LibraryFolderRef->click();
        form.Bt_Ok->click();
    }));
    // The chosen folder is stored in CP932 and without a separator added at its end.
    EXPECT_EQ(param.Archive.LibraryFolder, Cp932Text("/srv/ゲーム"));
}

TEST_F(SettingFormTest, HelpOnEachPage) {
    TSettingForm form(Fakes().services);
    // The dialog runs through exec directly, without EditSettings, because help needs no settings
    // record, just an open dialog.
    RunModal([&] { return form.exec(); },
             [&] {
                 const int topics[] = {32, 33, 60, 61, 32};
                 // Five steps over four pages: i % 4 returns to the first page at the end, so
                 // topic 32 must come back after 61 and not stay at the last value.
                 for (int i = 0; i < 5; ++i) {
                     Fakes().help->calls.clear();
                     form.PageControl->setCurrentIndex(i % 4);
                     // The topic sits as a property on the page control and has to follow each
                     // page change. The button and F1 are both expected to give the topic of the
                     // page in view.
                     EXPECT_EQ(form.PageControl->property(kHelpTopicProperty).toInt(), topics[i]);
                     form.Bt_Help->click();
                     ASSERT_EQ(Fakes().help->calls.size(), 1u);
                     EXPECT_EQ(Fakes().help->calls[0].topic, topics[i]);
                     EXPECT_EQ(Fakes().help->calls[0].owner, &form);
                     EXPECT_EQ(Fakes().help->calls[0].helpFile,
                               Fakes().services.locations.helpFile);
                 }
                 // F1 asks for the page in view, from one of its controls or from the tabs.
                 form.PageControl->setCurrentIndex(2);
                 EXPECT_EQ(ContextHelpTopic(form.Ed_TryPath, &form), 60);
                 EXPECT_EQ(ContextHelpTopic(form.PageControl->tabBar(), &form), 60);
                 form.PageControl->setCurrentIndex(3);
                 // The Wine page has its own topic, so the value must have changed along with the
                 // page since the two checks above.
                 EXPECT_EQ(ContextHelpTopic(form.Ed_WinePrefix, &form), 61);
                 form.Bt_Cancel->click();
             });
}

TEST_F(SettingFormTest, WinePageOpensOnTheDefaults) {
    stVelmoraParam param = FirstStartRecord();
    EXPECT_FALSE(Edit(Fakes().services, param, [](TSettingForm& form) {
        EXPECT_EQ(form.Ed_WineCommand->text(), QStringLiteral("wine"));
        EXPECT_EQ(form.Ed_Locale->text(), QStringLiteral("ja_JP.UTF-8"));
        EXPECT_TRUE(form.Ed_Locale->isEnabled());
        EXPECT_FALSE(form.Chk_DesktopLocale->isChecked());
        EXPECT_EQ(form.Lb_LocaleState->text(),
                  QStringLiteral("ja_JP.UTF-8 はこの PC にインストールされています。"));
        EXPECT_EQ(form.Ed_WinePrefix->text(), QString());
        EXPECT_EQ(form.RBox_Runtime->ItemIndex(), 0);
        EXPECT_EQ(form.Ed_NativeCommand->text(), QStringLiteral("easyrpg-player"));
        // The command of the native interpreter and its button are disabled as long as the first
        // runtime, Wine, is chosen, although the default command is already shown.
        EXPECT_FALSE(form.Ed_NativeCommand->isEnabled());
        EXPECT_FALSE(form.Bt_NativeCommandRef->isEnabled());
        form.Bt_Cancel->click();
    }));
}

// The state line follows the edit while typing: a change of the text asks the locale service and
// rewrites the label at once, without waiting for OK.
TEST_F(SettingFormTest, LocaleThatIsNotInstalledIsShownOnThePage) {
    stVelmoraParam param = FirstStartRecord();
    EXPECT_TRUE(Edit(Fakes().services, param, [&](TSettingForm& form) {
        form.Ed_Locale->setText(QStringLiteral("xx_XX.UTF-8"));
        // The newest request is the last one in the list; earlier ones come from filling the
        // dialog.
        EXPECT_EQ(Fakes().locales->asked.back(), "xx_XX.UTF-8");
        EXPECT_TRUE(form.Lb_LocaleState->text().startsWith(
            QStringLiteral("xx_XX.UTF-8 はこの PC にインストールされていません。")))
            << form.Lb_LocaleState->text().toStdString();
        // For a missing locale the label says more than that it is missing: the text must also
        // speak of the code page.
        EXPECT_TRUE(form.Lb_LocaleState->text().contains(QStringLiteral("コードページ")));
        form.Ed_Locale->setText(QStringLiteral("C.UTF-8"));
        EXPECT_EQ(form.Lb_LocaleState->text(),
                  QStringLiteral("C.UTF-8 はこの PC にインストールされています。"));
        // The desktop's locale is not Wine's business: nothing to check, nothing to edit.
        form.Chk_DesktopLocale->click();
        EXPECT_FALSE(form.Ed_Locale->isEnabled());
        EXPECT_EQ(form.Lb_LocaleState->text(), QString());
        form.Bt_Ok->click();
    }));
    EXPECT_EQ(param.Wine.Locale, "");

    // Opened again with that: the box checked, the edit offering the default.
    EXPECT_TRUE(Edit(Fakes().services, param, [](TSettingForm& form) {
        EXPECT_TRUE(form.Chk_DesktopLocale->isChecked());
        EXPECT_EQ(form.Ed_Locale->text(), QStringLiteral("ja_JP.UTF-8"));
        // Unchecking hands the choice back to the edit, so its offered default is what OK stores.
        form.Chk_DesktopLocale->click();
        form.Bt_Ok->click();
    }));
    EXPECT_EQ(param.Wine.Locale, "ja_JP.UTF-8");
}

TEST_F(SettingFormTest, WinePageRoundTripsThroughTheSettingsFile) {
    // X-Later stands for a key this program does not know. It has to be there still after saving.
    const std::string file = "[Wine]\r\nCommand=wine\r\nLocale=ja_JP.UTF-8\r\nX-Later=kept\r\n";
    IniFile ini = IniFile::FromContent("Velmora.ini", file);
    stVelmoraParam param;
    LoadSettings(param, ini);
    Fakes().dialogs->folderAnswers = {QStringLiteral("/home/me/.wine-ゲーム")};
    // Two file answers, taken in the order of the clicks below: the Wine command first, the native
    // player second. Swapping those clicks would swap the stored paths.
    Fakes().dialogs->fileAnswers = {QStringLiteral("/opt/wine/bin/wine"),
                                    QStringLiteral("/opt/player/bin/player")};
    EXPECT_TRUE(Edit(Fakes().services, param, [](TSettingForm& form) {
        form.PageControl->setCurrentIndex(3);
        form.Bt_WineCommandRef->click();
        form.Ed_Locale->setText(QStringLiteral("ja_JP.eucJP"));
        form.Bt_WinePrefixRef->click();
        // The native command's button works only after this choice; clicked earlier, it would
        // leave the second file answer unused.
        form.RBox_Runtime->Item(1)->click();
        EXPECT_TRUE(form.Ed_NativeCommand->isEnabled());
        EXPECT_TRUE(form.Bt_NativeCommandRef->isEnabled());
        form.Bt_NativeCommandRef->click();
        form.Bt_Ok->click();
    }));
    // The members are given by position, so their order in the type matters. The last three have
    // no control used in this test and keep what loading gave them.
    const stWineParam expected{"/opt/wine/bin/wine",
                               "ja_JP.eucJP",
                               Cp932Text("/home/me/.wine-ゲーム"),
                               RuntimeNative,
                               "/opt/player/bin/player",
                               true,
                               false,
                               "640x480"};
    EXPECT_EQ(param.Wine, expected);

    // Saves into the same IniFile the record came from, which is how keys unknown to the program
    // can survive.
    SaveSettings(param, ini);
    const std::string written = ini.Content();
    EXPECT_NE(written.find("X-Later=kept\r\n"), std::string::npos) << written;
    // The line break in front makes sure the key is exactly Runtime and not the tail of a longer
    // name.
    EXPECT_NE(written.find("\r\nRuntime=1\r\n"), std::string::npos) << written;
    // A new record filled from the written text alone, so nothing can match merely because it was
    // still in memory.
    stVelmoraParam again;
    LoadSettings(again, IniFile::FromContent("Velmora.ini", written));
    EXPECT_EQ(again.Wine, expected);

    // And back to Wine's runtime, which the next opening shows.
    EXPECT_TRUE(Edit(Fakes().services, again, [](TSettingForm& form) {
        EXPECT_EQ(form.RBox_Runtime->ItemIndex(), 1);
        EXPECT_EQ(form.Ed_WinePrefix->text(), QStringLiteral("/home/me/.wine-ゲーム"));
        form.RBox_Runtime->Item(0)->click();
        form.Bt_Ok->click();
    }));
    EXPECT_EQ(again.Wine.Runtime, RuntimeWine);
}

// The command is split as a shell would split it before it is accepted. An opened quote that is
// never closed is refused, and so is a relative path with a slash such as bin/player, while a bare
// program name with options passes.
TEST_F(SettingFormTest, NativeCommandThatCannotRunIsRefusedOnOk) {
    struct Case {
        QString typed;
        bool refused;
        // Used only for the accepted cases; a refused one ends with the replacement typed after
        // the warning.
        std::string stored;
    };
    const std::vector<Case> cases = {
        {QStringLiteral("easyrpg-player --no-log-color"), false, "easyrpg-player --no-log-color"},
        {QStringLiteral("'/opt/My Player/player' --font=\"IPA ゴシック\""), false,
         Cp932Text("'/opt/My Player/player' --font=\"IPA ゴシック\"")},
        {QStringLiteral("'/opt/My Player/player"), true, ""},
        {QStringLiteral("player --title=\"a"), true, ""},
        {QStringLiteral("bin/player"), true, ""},
        {QString(), false, ""}, // the default interpreter
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        stVelmoraParam param = FirstStartRecord();
        Fakes().dialogs->messages.clear();
        EXPECT_TRUE(Edit(Fakes().services, param, [&](TSettingForm& form) {
            // Native must be chosen first, since the command edit is disabled under Wine.
            form.RBox_Runtime->Item(1)->click();
            form.Ed_NativeCommand->setText(c.typed);
            form.Bt_Ok->click();
            // The dialog still being open after OK is the sign of a refusal. ASSERT stops here on
            // a mismatch, before the checks that rely on it.
            ASSERT_EQ(form.isVisible(), c.refused);
            if (c.refused) {
                ASSERT_EQ(Fakes().dialogs->messages.size(), 1u);
                EXPECT_EQ(Fakes().dialogs->messages[0].icon, MessageIcon::Warning);
                EXPECT_TRUE(Fakes().dialogs->messages[0].text.startsWith(
                    QStringLiteral("「ネイティブのインタープリタのコマンド」の")));
                EXPECT_EQ(form.PageControl->currentIndex(), 3);
                // A command that passes, so the second OK can close the dialog and let Edit
                // return.
                form.Ed_NativeCommand->setText(QStringLiteral("player"));
                form.Bt_Ok->click();
            }
        }));
        EXPECT_EQ(param.Wine.NativeCommand, c.refused ? "player" : c.stored);
    }

    // A value stored before, as one plain path, opens and closes as it is; 参照... quotes a
    // chosen path that a shell would take apart.
    stVelmoraParam param = FirstStartRecord();
    param.Wine.Runtime = RuntimeNative;
    // Read as a command line this path has an unclosed quote. It is taken all the same, because it
    // was stored as a path and the edit is not touched.
    param.Wine.NativeCommand = "/opt/it's here/player";
    Fakes().dialogs->messages.clear();
    Fakes().dialogs->fileAnswers = {QStringLiteral("/opt/My Player/player")};
    EXPECT_TRUE(Edit(Fakes().services, param, [](TSettingForm& form) { form.Bt_Ok->click(); }));
    EXPECT_EQ(param.Wine.NativeCommand, "/opt/it's here/player");
    EXPECT_TRUE(Edit(Fakes().services, param, [](TSettingForm& form) {
        form.Bt_NativeCommandRef->click();
        // The path has a space, so it is put in single quotes; otherwise it would split into
        // /opt/My and Player/player.
        EXPECT_EQ(form.Ed_NativeCommand->text(), QStringLiteral("'/opt/My Player/player'"));
        form.Bt_Ok->click();
    }));
    EXPECT_EQ(param.Wine.NativeCommand, "'/opt/My Player/player'");
    // Neither of the two confirmations may have raised a warning.
    EXPECT_TRUE(Fakes().dialogs->messages.empty());
}

TEST_F(SettingFormTest, WinePageAppliesAtOnceToTheNextLaunch) {
    // A real WineEnvironment instead of a fake, shared with the services. What the main window
    // sets on OK can be read through this pointer.
    auto wine = std::make_shared<WineEnvironment>();
    Fakes().services.wine = wine;
    // The tree reports its start-up folder 50 ms after it settles, which empties the
    // selection; the dialog's event loop must not run into that after the rows are chosen.
    QTest::qWait(120);
    // One game, selected and focused, gives the two launch commands something to start once the
    // dialog has closed.
    h.AddEntries({{"/games/Hero/", "Hero"}});
    h.SelectRows({0});
    h.SetFocusedRow(0);
    OpenFromMenu(*h.form, [](TSettingForm& form) {
        // The second start size, a window, shows up as --window in both launches below.
        form.RBox_StartSize->Item(1)->click();
        form.Ed_WineCommand->setText(QStringLiteral("/usr/lib/wine/wine64"));
        form.Ed_Locale->setText(QStringLiteral("C.UTF-8"));
        form.Ed_WinePrefix->setText(QStringLiteral("/games/prefix"));
        form.RBox_Runtime->Item(1)->click();
        form.Ed_NativeCommand->setText(QStringLiteral("/opt/player"));
        form.Bt_Ok->click();
    });
    // Already set when the dialog has closed, before a game is started.
    EXPECT_EQ(wine->Command(), "/usr/lib/wine/wine64");
    EXPECT_EQ(wine->Locale(), "C.UTF-8");
    EXPECT_EQ(wine->Prefix(), "/games/prefix");
    EXPECT_TRUE(wine->PrefixOverridden());

    TriggerAction(*h.form, "MainMenu_GameStart");
    TriggerAction(*h.form, "MainMenu_TestPlay");
    ASSERT_EQ(Fakes().shell->programCalls.size(), 2u);
    EXPECT_EQ(Fakes().shell->programCalls[0].program, "/opt/player");
    // The folder is passed without its closing slash, although the entry was added as
    // /games/Hero/. The test play differs by the extra --test-play in front of --window.
    EXPECT_EQ(Fakes().shell->programCalls[0].arguments,
              (std::vector<std::string>{"--project-path", "/games/Hero", "--window"}));
    EXPECT_EQ(Fakes().shell->programCalls[0].workingFolder, "/games/Hero");
    EXPECT_EQ(
        Fakes().shell->programCalls[1].arguments,
        (std::vector<std::string>{"--project-path", "/games/Hero", "--test-play", "--window"}));
    // Wine's route goes through the shell's other list of calls, which has to stay empty while the
    // native runtime is chosen.
    EXPECT_TRUE(Fakes().shell->calls.empty());

    // An empty prefix goes back to Wine's own choice.
    OpenFromMenu(*h.form, [](TSettingForm& form) {
        form.Ed_WinePrefix->clear();
        form.RBox_Runtime->Item(0)->click();
        form.Bt_Ok->click();
    });
    EXPECT_FALSE(wine->PrefixOverridden());
    // A newly made WineEnvironment serves as the reference, so the check holds whatever prefix
    // this machine's surroundings lead to.
    EXPECT_EQ(wine->Prefix(), WineEnvironment().Prefix());
    // The game started above has ended: this start is not asked about.
    for (const RunStart& run : Fakes().processes->Running()) {
        Fakes().processes->End(run.id);
    }
    TriggerAction(*h.form, "MainMenu_GameStart");
    // Still the two native launches from before: the third start went the other way, to RPG_RT.exe
    // in the game's folder.
    EXPECT_EQ(Fakes().shell->programCalls.size(), 2u);
    ASSERT_EQ(Fakes().shell->calls.size(), 1u);
    EXPECT_EQ(Fakes().shell->calls[0].file, "/games/Hero/RPG_RT.exe");
}

// Runs without the fixture, whose main window would exist before the file does. Here the services
// get their WineEnvironment, then the settings file is written, and the window is built last, so
// its constructor alone must carry the values over.
TEST(SettingFormStartUp, WineValuesOfTheSettingsFileApplyAtStart) {
    QTemporaryDir folder;
    FakeServices fakes(folder.path());
    auto wine = std::make_shared<WineEnvironment>();
    fakes.services.wine = wine;
    // The values in the file differ from the defaults, such as wine for the command, so matching
    // results can only come from reading it.
    ASSERT_TRUE(velmora::testing::WritePlainFile(
        fakes.services.locations.SettingsFile().toStdString(),
        "[Wine]\r\nCommand=/opt/wine\r\nLocale=\r\nPrefix=/games/prefix\r\n"));
    TMainForm form(fakes.services);
    EXPECT_EQ(wine->Command(), "/opt/wine");
    EXPECT_EQ(wine->Locale(), "");
    EXPECT_EQ(wine->Prefix(), "/games/prefix");
    EXPECT_TRUE(wine->PrefixOverridden());
}

} // namespace velmora
