#pragma once
// The play history of the run: library.db opened, read and written on a thread of its own, so
// the window never waits for the disk, and what the list and the dialogs need held here on the
// window thread. Each write is followed by the game's row as the file now has it, which
// replaces the one held here; the rows therefore always show what is on disk.
//
// At start the games' own settings are read first (few, needed by the next start of a game),
// then every game's figures, then the whole file is checked. A file that is damaged or not
// ours is moved aside and a new one begun; one that cannot be written leaves the run without
// history. Either is told once, through ProblemFound.
#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

#include "history/GameSettings.h"
#include "history/LibraryStore.h"
#include "history/PlayFigures.h"
#include "history/PlayRecord.h"

class QThread;

namespace velmora {

class PlayHistory : public QObject {
    Q_OBJECT
public:
    // libraryPath: the host path of library.db; empty for a run without history.
    explicit PlayHistory(const QString& libraryPath, QObject* parent = nullptr);
    // Every write asked for is done before it returns.
    ~PlayHistory() override;

    // Begins opening the file on the history's thread.
    void Open();
    // False once the file turned out unusable (or for a run without one): nothing is shown
    // or recorded.
    bool Available() const { return state_ != State::Unusable; }
    // Whether every game's figures have been read.
    bool Loaded() const { return state_ == State::Loaded; }
    QString LibraryPath() const { return path_; }

    // A game's figures, or nullptr when it has none (never started).
    const PlayFigures* FiguresOf(const std::string& path) const;
    GameSettings SettingsOf(const std::string& path) const;
    // Held at once, written in the background.
    void SetSettings(const std::string& path, const GameSettings& settings);

    // A start of a project began; returns the key of its end.
    std::uint64_t PlayStarted(const PlayStart& start);
    void PlayEnded(std::uint64_t key, const PlayEnd& end);

    // Waits until everything asked of the history's thread so far is done and its answers
    // have arrived here (tests, benchmarks).
    void WaitForWrites();

signals:
    // Every game's figures may have changed (read at start, a file moved aside).
    void FiguresReset();
    // One game's figures or settings changed (its path as the catalogue stores it).
    void GameChanged(const QByteArray& path);
    // The file could not be taken or written: what to tell the user. Once per kind.
    void ProblemFound(const QString& text);

private:
    enum class State { Opening, SettingsRead, Loaded, Unusable };
    // What is held of a game, by its path.
    struct Game {
        PlayFigures figures;
        GameSettings settings;
    };
    using Games = std::unordered_map<std::string, Game>;
    // Runs on the history's thread.
    void Post(std::function<void(LibraryStore&)> job);
    // Answers from the history's thread.
    void Answer(std::function<void()> answer);
    void TakeGame(const GameRecord& game);
    // A game as the library holds it, but for settings the window has changed since: an
    // answer on its way back may have been read before that change was written.
    void Hold(const std::string& path, const PlayFigures& figures, const GameSettings& settings);
    void ReportOpen(const LibraryOpenResult& result);
    void ReportWriteFailure();

    QString path_;
    State state_ = State::Opening;
    Games games_;
    // The settings changes not yet answered, by path.
    std::unordered_map<std::string, int> settingsWrites_;
    std::uint64_t nextKey_ = 1;
    bool toldUnusable_ = false;
    bool toldWriteFailure_ = false;

    // A start on disk, by the key its end comes with.
    struct WrittenStart {
        std::int64_t id = 0;
        std::string path;
    };
    // Owned by the thread's jobs; touched only there.
    std::shared_ptr<LibraryStore> store_;
    std::shared_ptr<std::unordered_map<std::uint64_t, WrittenStart>> ids_;
    QThread* thread_ = nullptr;
    QObject* worker_ = nullptr; // lives on thread_
};

} // namespace velmora
