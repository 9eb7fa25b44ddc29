#pragma once
// Saves the catalogue by itself a little after it changed, so that a crash, a kill or a power
// cut loses at most the last moments instead of the whole session. A save follows once changes
// have stopped for the quiet time, never sooner than the least gap after the save before it,
// and never while a batch of changes is under way (a search adding its finds after emptying
// the folder: a save in between would keep the emptied folder without what replaces it). The
// settings file is not part of it: it is written at close.
//
// Whether anything changed is the catalogue's revision, so a notice that changed nothing (a
// folder shown anew) costs nothing. A save that fails waits for the next change; the close
// reports such failures.
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <chrono>
#include <cstdint>
#include <functional>

namespace velmora {

class CatalogueAutosave : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kQuiet{2000};
    static constexpr std::chrono::milliseconds kLeastGap{1000};

    // save: writes the catalogue, false when it could not. busy: true while a batch of changes
    // is under way.
    CatalogueAutosave(std::function<bool()> save, std::function<bool()> busy,
                      QObject* parent = nullptr);

    // Something may have changed the catalogue.
    void Changed();
    // The catalogue as it is now is on disk (read at start, written at close). Nothing is
    // saved before the first call: at start the file is kept aside first when it has to be.
    void MarkSaved();
    // No save from now on (the run ends).
    void Stop();

    int SaveCount() const { return saves_; }

private:
    void SaveWhenDue();

    std::function<bool()> save_;
    std::function<bool()> busy_;
    QTimer due_;
    QElapsedTimer sinceSave_;
    uint64_t savedRevision_ = 0;
    int saves_ = 0;
    bool started_ = false;
    bool stopped_ = false;
};

} // namespace velmora
