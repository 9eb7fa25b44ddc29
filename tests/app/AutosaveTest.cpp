// The catalogue saved by itself a little after the last change, the same way the close saves
// it, and never while a search is adding what it finds.
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>
#include <chrono>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>

#include "app/CatalogueAutosave.h"
#include "catalogue/CatalogueFile.h"
#include "common/AtomicFile.h"
#include "search/ProjectTitle.h"
#include "search/ui/TSearchDlg.h"
#include "support/MainFormHarness.h"
#include "support/TempFolder.h"
#include "support/Waiting.h"

using namespace velmora;
using velmora::testing::TempFolder;
using velmora::testing::WaitUntil;

namespace {

std::string FileBytes(const QString& path) {
    std::string content;
    if (!ReadWholeFile(path.toStdString(), content, kLargestCatalogueFile)) {
        return std::string();
    }
    return content;
}

std::string CatalogueBytes(const FolderTree& tree) {
    return CatalogueToBytes(tree).value_or(std::string());
}

// Holds the title reading of the project folders whose path ends so until opened (at most ten
// seconds), so that the walk stands still while the window goes on.
class TitleGate {
public:
    explicit TitleGate(std::string suffix) : suffix_(std::move(suffix)) {}
    std::function<std::string(const std::string&)> Reader() {
        return [this](const std::string& folder) {
            if (folder.size() >= suffix_.size() &&
                folder.compare(folder.size() - suffix_.size(), suffix_.size(), suffix_) == 0) {
                std::unique_lock<std::mutex> lock(mutex_);
                opened_.wait_for(lock, std::chrono::seconds(10), [this] { return open_; });
            }
            return ReadProjectTitle(folder);
        };
    }
    void Open() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            open_ = true;
        }
        opened_.notify_all();
    }

private:
    std::string suffix_;
    std::mutex mutex_;
    std::condition_variable opened_;
    bool open_ = false;
};

} // namespace

TEST(Autosave, ChangesReachTheFileShortlyAfterTheLastOneWithTheBackupKept) {
    MainFormHarness h;
    const QString file = h.folder.filePath(QStringLiteral("data.uxu"));
    h.AddEntries({{"/g/a/", "A"}});
    ASSERT_TRUE(WaitUntil([&] { return QFile::exists(file); }, 10000));
    EXPECT_EQ(FileBytes(file), CatalogueBytes(h.Tree()));
    const std::string first = FileBytes(file);

    // A burst of changes, each well within the quiet time after the one before.
    for (int i = 0; i < 6; ++i) {
        h.AddEntries({{"/g/b/", "B"}});
        QTest::qWait(100);
    }
    h.SelectRows({0});
    h.Rows().DeleteSelectedEntries();
    ASSERT_TRUE(WaitUntil([&] { return FileBytes(file) == CatalogueBytes(h.Tree()); }, 10000));
    EXPECT_EQ(FileBytes(file + QStringLiteral(".bak")), first);
    EXPECT_FALSE(QFile::exists(h.folder.filePath(QStringLiteral("Velmora.ini"))));

    // The close saves as before.
    ASSERT_TRUE(h.form->close());
    EXPECT_EQ(FileBytes(file), CatalogueBytes(h.Tree()));
    EXPECT_TRUE(QFile::exists(h.folder.filePath(QStringLiteral("Velmora.ini"))));
}

TEST(Autosave, OneSaveForABurstAndNoneWhileASearchAddsItsFinds) {
    TempFolder games;
    games.Project("a");
    games.Project("b");
    MainFormHarness h;
    const QString file = h.folder.filePath(QStringLiteral("data.uxu"));
    const CatalogueAutosave& autosave = h.form->Autosave();
    QElapsedTimer burst;
    burst.start();
    for (int i = 0; i < 10; ++i) {
        h.AddEntries({{"/old/", "Old"}});
        QTest::qWait(50);
    }
    const bool burstWithinQuietTime = burst.elapsed() < 1500;
    ASSERT_TRUE(WaitUntil([&] { return autosave.SaveCount() >= 1; }, 10000));
    QTest::qWait(300);
    if (burstWithinQuietTime) { // a machine too busy to keep the pace proves nothing here
        EXPECT_EQ(autosave.SaveCount(), 1);
    }
    const int savesBefore = autosave.SaveCount();

    // The walk finds a/ at once and stands in b/ for longer than the quiet time.
    TitleGate gate("/b/");
    auto* dlg = h.form->findChild<TSearchDlg*>(QStringLiteral("SearchDlg"));
    ASSERT_NE(dlg, nullptr);
    dlg->readTitle = gate.Reader();
    int savesWhileStanding = -1;
    QElapsedTimer sinceFirstFind;
    QTimer watch;
    watch.setInterval(50);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!sinceFirstFind.isValid() && h.Rows().RowCount() == 11) {
            sinceFirstFind.start();
        }
        if (sinceFirstFind.isValid() && sinceFirstFind.elapsed() > 3000 && savesWhileStanding < 0) {
            savesWhileStanding = autosave.SaveCount();
            gate.Open();
        }
    });
    watch.start();
    h.form->WMDropFiles({QString::fromStdString(games.Root())});
    watch.stop();
    gate.Open();
    EXPECT_EQ(h.Rows().RowCount(), 12);
    EXPECT_EQ(savesWhileStanding, savesBefore);
    ASSERT_TRUE(WaitUntil([&] { return FileBytes(file) == CatalogueBytes(h.Tree()); }, 10000));
    EXPECT_EQ(autosave.SaveCount(), savesBefore + 1);
}
