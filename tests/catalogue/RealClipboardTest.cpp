// Entries through the desktop's real clipboard, with a second process of this program on the
// other side, the way two programs meet on an X11 display. A clipboard read in the process that
// owns it never leaves that process, so only a second process shows what goes over the wire.
//
// Run under a display (the CTest entry gives it one of its own, tests/support/run_on_display.sh,
// with QT_QPA_PLATFORM=xcb); without one the tests skip.
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QItemSelectionModel>
#include <QMap>
#include <QProcess>
#include <QTableView>
#include <QTextStream>
#include <QTimer>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>

#include "catalogue/ClipboardText.h"
#include "catalogue/ui/EntryTransfer.h"
#include "catalogue/ui/ProjectListController.h"
#include "catalogue/ui/ProjectListModel.h"
#include "common/ui/QtText.h"
#include "fakes/FakeDialogService.h"
#include "platform/ClipboardFormat.h"
#include "platform/QtClipboardService.h"
#include "support/TestText.h"
#include "support/Waiting.h"

using namespace velmora;
using velmora::testing::Cp932Text;
using velmora::testing::WaitUntil;

namespace {

const QString kItemData = RegisteredClipboardFormat(QStringLiteral("Velmora ItemData"));
const QString kText = QStringLiteral("text/plain");

// Child mode: prints what the clipboard offers, one "name:hex" line each.
int DumpClipboard() {
    QtClipboardService clipboard;
    QTextStream out(stdout);
    out << "has-item-data:" << (clipboard.HasFormat(kItemData) ? "yes" : "no") << "\n";
    out << "item-data:" << clipboard.Data(kItemData).value_or(QByteArray()).toHex() << "\n";
    out << "text:" << clipboard.Data(kText).value_or(QByteArray()).toHex() << "\n";
    return 0;
}

// Child mode: offers the given formats until another program takes the clipboard.
int OfferClipboard(const QByteArray& itemDataHex, const QByteArray& textHex) {
    QtClipboardService clipboard;
    clipboard.SetFormats(
        {{kText, QByteArray::fromHex(textHex)}, {kItemData, QByteArray::fromHex(itemDataHex)}});
    QObject::connect(&clipboard, &ClipboardService::Changed, qApp, &QCoreApplication::quit);
    QTimer::singleShot(30000, qApp, &QCoreApplication::quit);
    std::fputs("ready\n", stdout);
    std::fflush(stdout);
    return QCoreApplication::exec();
}

// What a second process of this program reads from the clipboard, by line name. This process
// serves its own copy from its event loop while the other one asks for it.
QMap<QString, QByteArray> DumpedByAnotherProgram() {
    QMap<QString, QByteArray> seen;
    QProcess reader;
    reader.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--dump-clipboard")});
    bool ended = WaitUntil([&] { return reader.state() == QProcess::NotRunning; });
    EXPECT_TRUE(ended && reader.exitCode() == 0) << reader.readAllStandardError().toStdString();
    if (!ended) {
        reader.kill();
        reader.waitForFinished();
    }
    for (const QByteArray& line : reader.readAllStandardOutput().split('\n')) {
        int colon = line.indexOf(':');
        if (colon > 0) {
            seen[QString::fromLatin1(line.left(colon))] = line.mid(colon + 1);
        }
    }
    return seen;
}

QByteArray Bytes(const std::string& s) {
    return QByteArray(s.data(), static_cast<qsizetype>(s.size()));
}

struct RealClipboardFixture : ::testing::Test {
    FolderTree tree;
    Folder* folder = nullptr;
    QTableView view;
    ProjectListModel model{tree};
    std::unique_ptr<ProjectListController> rows;
    std::unique_ptr<QtClipboardService> clipboard;
    FakeDialogService dialogs;
    std::unique_ptr<EntryTransfer> transfer;
    // 勇者の冒険 in a folder under 表, whose second byte is a backslash in CP932.
    const std::string hero = Cp932Text("勇者の冒険");
    const std::string heroPath = Cp932Text("/home/user/表/勇者の冒険/");

    void SetUp() override {
        if (QGuiApplication::platformName() == QStringLiteral("offscreen")) {
            GTEST_SKIP() << "needs a display (run under tests/support/run_on_display.sh with "
                            "QT_QPA_PLATFORM=xcb)";
        }
        ASSERT_FALSE(hero.empty());
        folder = AddFolder(tree, nullptr, "f");
        view.setSelectionBehavior(QAbstractItemView::SelectRows);
        view.setSelectionMode(QAbstractItemView::ExtendedSelection);
        rows = std::make_unique<ProjectListController>(tree, view, model);
        clipboard = std::make_unique<QtClipboardService>();
        transfer = std::make_unique<EntryTransfer>(*rows, *clipboard, dialogs, &view, kItemData);
    }
    void Add(const std::string& path, const std::string& title) {
        TCustomItem* entry = folder->Items()->AddItem();
        entry->SetField(0, path);
        entry->SetField(1, title);
    }
};

} // namespace

TEST_F(RealClipboardFixture, CopiedEntriesReachAnotherProgram) {
    Add(heroPath, hero);
    Add("C:\\G\\B\\", "Beta");
    rows->ShowFolder(folder);
    rows->SelectAll();
    transfer->ListView_Copy();
    ASSERT_TRUE(dialogs.messages.empty());

    QMap<QString, QByteArray> seen = DumpedByAnotherProgram();
    EXPECT_EQ(seen.value(QStringLiteral("has-item-data")), QByteArray("yes"));
    std::vector<const TCustomItem*> entries{folder->Items()->GetItem(0),
                                            folder->Items()->GetItem(1)};
    // The private block arrives byte for byte, its NUL included.
    EXPECT_EQ(QByteArray::fromHex(seen.value(QStringLiteral("item-data"))),
              Bytes(BuildItemDataBlock(entries)));
    EXPECT_EQ(QString::fromUtf8(QByteArray::fromHex(seen.value(QStringLiteral("text")))),
              QStringLiteral("/home/user/表/勇者の冒険/\r\nC:\\G\\B\\\r\n"));
}

TEST_F(RealClipboardFixture, EntriesFromAnotherProgramArePasted) {
    Add("/kept/", "kept");
    rows->ShowFolder(folder);
    std::string block = heroPath + '\x1C' + hero + "\nC:\\G\\B\\\x1C" + "Beta\n" + '\0';
    QByteArray text = QStringLiteral("/home/user/表/勇者の冒険/\r\nC:\\G\\B\\\r\n").toUtf8();
    int changes = 0;
    QObject::connect(clipboard.get(), &ClipboardService::Changed, [&] { ++changes; });

    QProcess owner;
    owner.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--offer-clipboard"), QString::fromLatin1(Bytes(block).toHex()),
                 QString::fromLatin1(text.toHex())});
    ASSERT_TRUE(
        WaitUntil([&] { return owner.canReadLine() || owner.state() == QProcess::NotRunning; }));
    ASSERT_EQ(owner.readLine(), QByteArray("ready\n"));
    // The Edit menu hears of the other program's copy.
    EXPECT_TRUE(WaitUntil([&] { return changes > 0; }));
    EXPECT_TRUE(transfer->CanPaste());
    EXPECT_EQ(clipboard->Data(kItemData).value_or(QByteArray()), Bytes(block));
    EXPECT_EQ(clipboard->Data(kText).value_or(QByteArray()), text);

    transfer->ListView_Paste();
    EXPECT_TRUE(dialogs.messages.empty());
    ASSERT_EQ(folder->Items()->Count, 3);
    EXPECT_EQ(folder->Items()->GetItem(1)->GetField(0), heroPath);
    EXPECT_EQ(folder->Items()->GetItem(1)->GetField(1), hero);
    EXPECT_EQ(folder->Items()->GetItem(2)->GetField(0), "C:\\G\\B\\");
    EXPECT_EQ(folder->Items()->GetItem(2)->GetField(1), "Beta");

    // Taking the clipboard back really hands our data to the desktop: a third program sees it.
    clipboard->SetFormats({{kText, QByteArray("back")}});
    EXPECT_FALSE(transfer->CanPaste());
    EXPECT_EQ(DumpedByAnotherProgram().value(QStringLiteral("text")), QByteArray("back").toHex());
    // The old owner is not always told: Qt reports a lost clipboard only for a newer time
    // stamp, and without user input here ours need not be newer. So it is ended here.
    // It may also have ended by itself on losing the clipboard; either way it must be gone.
    if (owner.state() != QProcess::NotRunning) {
        owner.terminate();
        owner.waitForFinished(5000);
    }
    EXPECT_EQ(owner.state(), QProcess::NotRunning);
}

int main(int argc, char** argv) {
    bool display =
        !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    if (!display) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    if (argc >= 2 && qstrcmp(argv[1], "--dump-clipboard") == 0) {
        return DumpClipboard();
    }
    if (argc >= 4 && qstrcmp(argv[1], "--offer-clipboard") == 0) {
        return OfferClipboard(argv[2], argv[3]);
    }
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
