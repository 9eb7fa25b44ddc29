// Entries between this program and Windows programs under the real Wine, through the X11
// clipboard of a virtual display: a stand-in built by mingw-w64 reads what the list copied,
// and another copies two entries that the list pastes. Run on a display of its own
// (tests/support/run_on_display.sh) with QT_QPA_PLATFORM=xcb; skipped only when wine,
// wineserver or mingw-w64 is missing. The prefix and the stand-ins are made once for both.
#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <xcb/xcb.h>

#include "catalogue/ClipboardText.h"
#include "catalogue/FolderTree.h"
#include "catalogue/ui/EntryTransfer.h"
#include "catalogue/ui/ProjectListController.h"
#include "catalogue/ui/ProjectListModel.h"
#include "fakes/FakeDialogService.h"
#include "platform/ClipboardFormat.h"
#include "platform/QtClipboardService.h"
#include "support/TestText.h"
#include "support/Waiting.h"

using namespace velmora;
using velmora::testing::Cp932Text;
using velmora::testing::RunToEnd;
using velmora::testing::WaitUntil;

namespace {

const char* kCompiler = "x86_64-w64-mingw32-gcc";

QByteArray Bytes(const std::string& s) {
    return QByteArray(s.data(), static_cast<qsizetype>(s.size()));
}

// Qt takes an X selection with the time of the last X event it has handled. A copy made here
// follows no input event, so that time can be older than a Windows program's taking of the
// clipboard, and X then ignores the request ("Cannot set X11 selection owner", seen under
// load). A property changed on a window of ours brings an event with the server's time now.
void CatchUpWithTheServerTime(QWidget& window) {
    struct PropertySeen : QAbstractNativeEventFilter {
        xcb_window_t window = 0;
        xcb_atom_t name = 0;
        bool seen = false;
        bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
            const auto* event = static_cast<const xcb_generic_event_t*>(message);
            if (type == "xcb_generic_event_t" &&
                (event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY) {
                const auto* property = static_cast<const xcb_property_notify_event_t*>(message);
                seen = seen || (property->window == window && property->atom == name);
            }
            return false; // Qt handles it too, and takes its time
        }
    } filter;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    ASSERT_NE(x11, nullptr);
    xcb_connection_t* c = x11->connection();
    const char kName[] = "VELMORA_TEST_TIME";
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, sizeof kName - 1, kName), nullptr);
    ASSERT_NE(atom, nullptr);
    filter.window = static_cast<xcb_window_t>(window.winId());
    filter.name = atom->atom;
    std::free(atom);
    qApp->installNativeEventFilter(&filter);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, filter.window, filter.name, XCB_ATOM_CARDINAL, 32,
                        0, nullptr);
    xcb_flush(c);
    const bool seen = WaitUntil([&] { return filter.seen; }, 10000);
    qApp->removeNativeEventFilter(&filter);
    ASSERT_TRUE(seen);
}

class WineClipboardTest : public ::testing::Test {
protected:
    // The stand-ins built and the prefix made once: a fresh prefix is most of the time taken,
    // and on a loaded machine the part most exposed to it.
    static void SetUpTestSuite() {
        if (QGuiApplication::platformName() != QStringLiteral("xcb")) {
            return;
        }
        wineProgram = QStandardPaths::findExecutable(QStringLiteral("wine"));
        wineserver = QStandardPaths::findExecutable(QStringLiteral("wineserver"));
        const QString compiler = QStandardPaths::findExecutable(QString::fromLatin1(kCompiler));
        if (wineProgram.isEmpty() || wineserver.isEmpty() || compiler.isEmpty()) {
            return;
        }
        temp = new QTemporaryDir;
        if (!temp->isValid()) {
            suiteError = "no temporary folder";
            return;
        }
        root = temp->path() + QStringLiteral("/");
        prefix = root + QStringLiteral("prefix");
        // Inherited by the Windows programs: a prefix of this test's own, on this display, with
        // no Mono or Gecko installer.
        setenv("WINEPREFIX", prefix.toLocal8Bit().constData(), 1);
        setenv("WINEDEBUG", "-all", 1);
        setenv("WINEDLLOVERRIDES", "mscoree,mshtml=", 1);
        unsetenv("WAYLAND_DISPLAY");

        QString output;
        for (const char* name : {"ClipboardReader", "ClipboardWriter"}) {
            const QString source =
                QStringLiteral(VELMORA_WINE_CLIPBOARD_SOURCES "/") + QLatin1String(name) + ".c";
            if (!RunToEnd(compiler,
                          {QStringLiteral("-O2"), QStringLiteral("-o"),
                           root + QLatin1String(name) + ".exe", source},
                          120000, &output)) {
                suiteError = "building " + std::string(name) + ": " + output.toStdString();
                return;
            }
        }
        if (!RunToEnd(wineProgram, {QStringLiteral("wineboot"), QStringLiteral("--init")}, 240000,
                      &output)) {
            suiteError = "wineboot --init: " + output.toStdString();
            return;
        }
        ready = true;
    }

    static void TearDownTestSuite() {
        if (!prefix.isEmpty()) {
            RunToEnd(wineserver, {QStringLiteral("-k")}, 30000);
        }
        delete temp;
        temp = nullptr;
    }

    void SetUp() override {
        if (QGuiApplication::platformName() != QStringLiteral("xcb")) {
            GTEST_SKIP() << "needs an X display (run under tests/support/run_on_display.sh with "
                            "QT_QPA_PLATFORM=xcb)";
        }
        if (wineProgram.isEmpty() || wineserver.isEmpty() ||
            QStandardPaths::findExecutable(QString::fromLatin1(kCompiler)).isEmpty()) {
            GTEST_SKIP() << "wine, wineserver or " << kCompiler
                         << " is not installed (scripts/install-deps.sh test installs them)";
        }
        ASSERT_TRUE(ready) << suiteError;
        // What a case wrote is not there for the next to find.
        QFile::remove(root + QStringLiteral("item.bin"));
        QFile::remove(root + QStringLiteral("text.bin"));

        folder = AddFolder(tree, nullptr, "f");
        view.setSelectionBehavior(QAbstractItemView::SelectRows);
        view.setSelectionMode(QAbstractItemView::ExtendedSelection);
        rows = std::make_unique<ProjectListController>(tree, view, model);
        clipboard = std::make_unique<QtClipboardService>();
        transfer = std::make_unique<EntryTransfer>(*rows, *clipboard, dialogs, &view, itemData);
    }

    // Each case starts with Wine's clipboard manager of its own.
    void TearDown() override {
        if (ready) {
            RunToEnd(wineserver, {QStringLiteral("-k")}, 30000);
        }
    }

    // Starts a stand-in through Wine; the event loop runs while it does.
    void Start(QProcess& process, const QString& name) {
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.setStandardInputFile(QProcess::nullDevice());
        process.start(wineProgram, {root + name + QStringLiteral(".exe")});
    }

    void Add(const std::string& path, const std::string& title) {
        TCustomItem* entry = folder->Items()->AddItem();
        entry->SetField(0, path);
        entry->SetField(1, title);
    }

    static inline QTemporaryDir* temp = nullptr;
    static inline QString root, prefix, wineProgram, wineserver;
    static inline bool ready = false;
    static inline std::string suiteError;
    const QString itemData = RegisteredClipboardFormat(QStringLiteral("Velmora ItemData"));
    FolderTree tree;
    Folder* folder = nullptr;
    QTableView view;
    ProjectListModel model{tree};
    std::unique_ptr<ProjectListController> rows;
    std::unique_ptr<QtClipboardService> clipboard;
    FakeDialogService dialogs;
    std::unique_ptr<EntryTransfer> transfer;
};

} // namespace

TEST_F(WineClipboardTest, AWindowsProgramReadsTheCopiedEntries) {
    // 表 ends in the byte 0x5C, which a text conversion on the way would spoil.
    Add(Cp932Text("/home/user/表/勇者の冒険/"), Cp932Text("勇者の冒険"));
    Add("C:\\G\\B\\", "Beta");
    rows->ShowFolder(folder);
    rows->SelectAll();
    transfer->ListView_Copy();
    ASSERT_TRUE(dialogs.messages.empty());

    QProcess reader;
    Start(reader, QStringLiteral("ClipboardReader"));
    // Wine's clipboard manager starts with the reader and can miss a copy made while it starts
    // (seen about one run in ten): the same copy, made again now and then, reaches it anyway.
    QElapsedTimer sinceCopy;
    sinceCopy.start();
    ASSERT_TRUE(WaitUntil(
        [&] {
            if (sinceCopy.elapsed() > 4000) {
                transfer->ListView_Copy();
                sinceCopy.restart();
            }
            return reader.state() == QProcess::NotRunning;
        },
        120000));
    EXPECT_EQ(reader.exitCode(), 0) << reader.readAll().toStdString();
    EXPECT_TRUE(dialogs.messages.empty());

    QFile item(root + QStringLiteral("item.bin"));
    ASSERT_TRUE(item.open(QIODevice::ReadOnly));
    // Byte for byte, the NUL at its end included.
    EXPECT_EQ(item.readAll(), Bytes(BuildItemDataBlock(
                                  {folder->Items()->GetItem(0), folder->Items()->GetItem(1)})));
    QFile text(root + QStringLiteral("text.bin"));
    ASSERT_TRUE(text.open(QIODevice::ReadOnly));
    const QByteArray units = text.readAll();
    EXPECT_EQ(
        QString::fromUtf16(reinterpret_cast<const char16_t*>(units.constData()), units.size() / 2),
        QStringLiteral("/home/user/表/勇者の冒険/\r\nC:\\G\\B\\\r\n"));
}

TEST_F(WineClipboardTest, EntriesAWindowsProgramCopiedArePasted) {
    Add("/kept/", "kept");
    rows->ShowFolder(folder);
    ASSERT_TRUE(clipboard->SetFormats({{EntryTransfer::PlainTextFormat(), QByteArray("before")}}));

    QProcess writer;
    Start(writer, QStringLiteral("ClipboardWriter"));
    // While Wine takes the selection over, a request may still come back empty for a moment
    // (seen about one run in seven); by the time a user pastes, the block itself is served.
    QByteArray served;
    EXPECT_TRUE(WaitUntil(
        [&] {
            if (!transfer->CanPaste()) {
                return false;
            }
            served = clipboard->Data(itemData).value_or(QByteArray());
            return !served.isEmpty();
        },
        120000))
        << writer.readAll().toStdString();
    // Byte for byte as the writer copied it, its NUL included.
    const std::string block = Cp932Text("C:\\Games\\表\\勇者\\") + '\x1C' +
                              Cp932Text("勇者の冒険") + "\nZ:\\home\\beta\\\x1C" + "Beta\n" + '\0';
    EXPECT_EQ(served, Bytes(block));
    // The paste asks for the block again, and that request too can come back empty while
    // Wine settles (seen once in a loaded run): then it adds nothing, and pasting again is what
    // a user would do. A paste adds both entries or none, so a repeat cannot add them twice.
    QElapsedTimer sincePaste;
    bool pasted = false;
    EXPECT_TRUE(WaitUntil(
        [&] {
            if (folder->Items()->Count == 1 && (!pasted || sincePaste.elapsed() > 500)) {
                transfer->ListView_Paste();
                pasted = true;
                sincePaste.restart();
            }
            return folder->Items()->Count != 1;
        },
        60000));

    EXPECT_TRUE(dialogs.messages.empty());
    ASSERT_EQ(folder->Items()->Count, 3);
    EXPECT_EQ(folder->Items()->GetItem(1)->GetField(0), Cp932Text("C:\\Games\\表\\勇者\\"));
    EXPECT_EQ(folder->Items()->GetItem(1)->GetField(1), Cp932Text("勇者の冒険"));
    EXPECT_EQ(folder->Items()->GetItem(2)->GetField(0), "Z:\\home\\beta\\");
    EXPECT_EQ(folder->Items()->GetItem(2)->GetField(1), "Beta");

    // Taking the clipboard back ends the writer.
    ASSERT_NO_FATAL_FAILURE(CatchUpWithTheServerTime(view));
    clipboard->SetFormats({{EntryTransfer::PlainTextFormat(), QByteArray("after")}});
    EXPECT_TRUE(WaitUntil([&] { return writer.state() == QProcess::NotRunning; }, 60000));
    EXPECT_EQ(writer.exitCode(), 0);
}

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
