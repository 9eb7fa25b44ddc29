/*
 * Keeps a copy of the play history on the window thread while a worker thread does the file work.
 * Post queues a job for the worker, and Answer queues its result back to this object's thread;
 * both queues keep their order, and much of the code relies on that. games_, state_ and
 * settingsWrites_ belong to the window thread, the store and ids_ to the jobs. Open has to be
 * asked for before any write, so that the writes queue behind it.
 */
#include "history/ui/PlayHistory.h"

#include <QEventLoop>
#include <QFile>
#include <QThread>

namespace velmora {
namespace {

QString FromHost(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

PlayHistory::PlayHistory(const QString& libraryPath, QObject* parent)
    : QObject(parent), path_(libraryPath) {
    // Without a path no thread or worker is made. Both pointers stay null, which is what Post,
    // WaitForWrites and the destructor test for.
    if (path_.isEmpty()) {
        state_ = State::Unusable;
        return;
    }
    store_ = std::make_shared<LibraryStore>();
    ids_ = std::make_shared<std::unordered_map<std::uint64_t, WrittenStart>>();
    thread_ = new QThread;
    thread_->setObjectName(QStringLiteral("PlayHistory"));
    worker_ = new QObject;
    worker_->moveToThread(thread_);
    thread_->start();
}

PlayHistory::~PlayHistory() {
    if (thread_ == nullptr) {
        return;
    }
    // Queued after every job asked for, so they all run first.
    QThread* thread = thread_;
    QMetaObject::invokeMethod(
        worker_, [thread] { thread->quit(); }, Qt::QueuedConnection);
    // The jobs use this object and the worker lives on the thread, so neither may go until the
    // thread has ended.
    thread_->wait();
    delete worker_;
    delete thread_;
}

void PlayHistory::Post(std::function<void(LibraryStore&)> job) {
    if (worker_ == nullptr) {
        return;
    }
    // The job carries its own share of the store and runs on the thread that worker_ was moved to.
    QMetaObject::invokeMethod(
        worker_, [store = store_, job = std::move(job)] { job(*store); }, Qt::QueuedConnection);
}

void PlayHistory::Answer(std::function<void()> answer) {
    // Dropped with this object when it is gone by the time the answer arrives.
    QMetaObject::invokeMethod(this, std::move(answer), Qt::QueuedConnection);
}

void PlayHistory::Open() {
    if (state_ != State::Opening || worker_ == nullptr) {
        return;
    }
    const std::string path = QFile::encodeName(path_).toStdString();
    // Opens, reads and checks in one job, answering after each stage, so that the window has the
    // settings before the longer reading is done.
    Post([this, path](LibraryStore& store) {
        const LibraryOpenResult opened = store.Open(path);
        if (!opened.Usable()) {
            Answer([this, opened] { ReportOpen(opened); });
            return;
        }
        store.MarkLeftOpen();
        std::vector<GameRecord> own = store.GamesWithSettings();
        Answer([this, opened, own = std::move(own)] {
            // Comes before the rows are held, because a rejected file empties games_ and would
            // take them with it.
            ReportOpen(opened);
            for (const GameRecord& game : own) {
                Hold(game.path, game.figures, game.settings);
            }
            state_ = State::SettingsRead;
        });
        // Made here, so that the window's thread only takes it over: 100,000 games would
        // keep it from the user for tens of milliseconds.
        auto all = std::make_shared<Games>();
        store.VisitGames([&all](GameRecord& game) {
            all->emplace(std::move(game.path), Game{game.figures, game.settings});
        });
        Answer([this, all] {
            // These settings were changed here and their writes are still unanswered, so the rows
            // just read may hold older ones. The held settings are carried over before the maps
            // change places. Figures need no such care: a write posted after Open is answered
            // after this.
            for (const auto& [changed, writes] : settingsWrites_) {
                auto held = games_.find(changed);
                if (held != games_.end()) {
                    (*all)[changed].settings = held->second.settings;
                }
            }
            // A swap takes the same short time however many games there are, where a copy would
            // hold up the window.
            games_.swap(*all);
            // Set before the signal, so that a listener asking Loaded() gets true.
            state_ = State::Loaded;
            emit FiguresReset();
        });
        // Checked after the figures are shown: a sound file (nearly always) costs the start
        // nothing, a damaged one is moved aside before anything more is written to it.
        const LibraryOpenResult checked = store.Check();
        if (checked.status != LibraryOpenResult::Status::Opened) {
            Answer([this, checked] { ReportOpen(checked); });
        }
    });
}

void PlayHistory::ReportOpen(const LibraryOpenResult& result) {
    using Status = LibraryOpenResult::Status;
    if (result.status == Status::Opened) {
        return;
    }
    // A new file has taken the old one's place, so state_ is left alone and recording goes on. The
    // held games go before the signal, so that listeners no longer find the old figures.
    if (result.status == Status::Rejected) {
        games_.clear();
        emit FiguresReset();
        emit ProblemFound(
            QStringLiteral("プレイ履歴のファイル %1 は壊れているか、Velmora のものではないため、"
                           "%2 に移して、新しい履歴を始めました。\n（%3）")
                .arg(path_, FromHost(result.asidePath), FromHost(result.problem)));
        return;
    }
    // From here on Available() is false, and later settings, starts and ends are turned away.
    state_ = State::Unusable;
    games_.clear();
    emit FiguresReset();
    if (!toldUnusable_) {
        toldUnusable_ = true;
        emit ProblemFound(QStringLiteral("プレイ履歴のファイル %1 を使えません（%2）。\n"
                                         "プレイ履歴を記録せずに続けます。")
                              .arg(path_, FromHost(result.problem)));
    }
}

void PlayHistory::ReportWriteFailure() {
    // One message per run is enough, and none is due when the user already knows the file cannot
    // be used.
    if (state_ == State::Unusable || toldWriteFailure_) {
        return;
    }
    toldWriteFailure_ = true;
    emit ProblemFound(
        QStringLiteral("プレイ履歴をファイル %1 に書き込めませんでした。").arg(path_));
}

const PlayFigures* PlayHistory::FiguresOf(const std::string& path) const {
    auto found = games_.find(path);
    // A game may be held for its settings alone. With no plays and no edits it counts as having no
    // figures.
    if (found == games_.end() ||
        (found->second.figures.plays == 0 && found->second.figures.edits == 0)) {
        return nullptr;
    }
    return &found->second.figures;
}

GameSettings PlayHistory::SettingsOf(const std::string& path) const {
    auto found = games_.find(path);
    return found == games_.end() ? GameSettings{} : found->second.settings;
}

void PlayHistory::SetSettings(const std::string& path, const GameSettings& settings) {
    if (!Available()) {
        return;
    }
    games_[path].settings = settings;
    // Counts changes on their way to the file. While the count stands, Hold leaves this game's
    // settings as the window has them.
    ++settingsWrites_[path];
    emit GameChanged(QByteArray::fromStdString(path));
    Post([this, path, settings](LibraryStore& store) {
        const bool written = store.SetSettings(path, settings);
        std::optional<GameRecord> now = store.Game(path);
        Answer([this, path, written, now = std::move(now)] {
            auto writes = settingsWrites_.find(path);
            // Lowered before TakeGame, or Hold would still refuse the file's settings. After two
            // quick changes the count is 2: the first answer makes it 1 and the second change
            // stays held, the second removes the entry and the file's row is taken. If that last
            // write failed, this puts back what the file has.
            if (writes != settingsWrites_.end() && --writes->second == 0) {
                settingsWrites_.erase(writes);
            }
            if (!written) {
                ReportWriteFailure();
            }
            if (now) {
                TakeGame(*now);
            }
        });
    });
}

void PlayHistory::TakeGame(const GameRecord& game) {
    // An answer may arrive after the file was given up; taking it would refill the emptied games_.
    if (state_ == State::Unusable) {
        return;
    }
    Hold(game.path, game.figures, game.settings);
    emit GameChanged(QByteArray::fromStdString(game.path));
}

void PlayHistory::Hold(const std::string& path, const PlayFigures& figures,
                       const GameSettings& settings) {
    Game& held = games_[path];
    held.figures = figures;
    if (settingsWrites_.count(path) == 0) {
        held.settings = settings;
    }
}

// Hands out the key at once, before the file has given the start an id. The job files the id under
// that key for PlayEnded to find. 0 means that nothing is recorded, which is why the keys begin at
// 1.
std::uint64_t PlayHistory::PlayStarted(const PlayStart& start) {
    if (!Available()) {
        return 0;
    }
    const std::uint64_t key = nextKey_++;
    Post([this, key, start, ids = ids_](LibraryStore& store) {
        std::optional<std::int64_t> id = store.RecordStart(start);
        if (id) {
            (*ids)[key] = WrittenStart{*id, start.path};
        }
        // Read back even after a failed write, so that the row held here follows the file and not
        // the attempt.
        std::optional<GameRecord> now = store.Game(start.path);
        Answer([this, written = id.has_value(), now = std::move(now)] {
            if (!written) {
                ReportWriteFailure();
            }
            if (now) {
                TakeGame(*now);
            }
        });
    });
    return key;
}

void PlayHistory::PlayEnded(std::uint64_t key, const PlayEnd& end) {
    if (key == 0 || !Available()) {
        return;
    }
    Post([this, key, end, ids = ids_](LibraryStore& store) {
        // The job of the start was queued earlier and has already run, so a missing key means
        // there is no row to complete.
        auto found = ids->find(key);
        if (found == ids->end()) {
            return; // its start was never written
        }
        // Taken out before the entry is erased, as the id and path are still needed below. A
        // second end with the same key then finds nothing.
        const WrittenStart start = std::move(found->second);
        ids->erase(found);
        const bool written = store.RecordEnd(start.id, end);
        std::optional<GameRecord> now = store.Game(start.path);
        Answer([this, written, now = std::move(now)] {
            if (!written) {
                ReportWriteFailure();
            }
            if (now) {
                TakeGame(*now);
            }
        });
    });
}

void PlayHistory::WaitForWrites() {
    if (worker_ == nullptr) {
        return;
    }
    bool done = false;
    QEventLoop loop;
    // Goes to the worker behind the jobs already queued, and its answer comes back behind theirs.
    // It refers to local variables, which live on because the loop below runs until that answer
    // arrives.
    Post([this, &done, &loop](LibraryStore&) {
        Answer([&done, &loop] {
            done = true;
            loop.quit();
        });
    });
    if (!done) {
        // The answer needs a running event loop on this thread to be delivered. Clicks and keys
        // are held back meanwhile, so they cannot start new work in the middle of the wait.
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
}

} // namespace velmora
