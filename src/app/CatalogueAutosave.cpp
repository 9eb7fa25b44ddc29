/*
 * Saves the catalogue after a quiet spell, comparing revision numbers to tell whether anything is
 * unsaved. Changed restarts the single-shot timer and SaveWhenDue decides once it fires; nothing
 * is saved before the first MarkSaved or after Stop.
 */
#include "app/CatalogueAutosave.h"

#include "catalogue/TCustomItem.h"

namespace velmora {

CatalogueAutosave::CatalogueAutosave(std::function<bool()> save, std::function<bool()> busy,
                                     QObject* parent)
    : QObject(parent), save_(std::move(save)), busy_(std::move(busy)),
      savedRevision_(CatalogueRevision()) {
    due_.setSingleShot(true);
    connect(&due_, &QTimer::timeout, this, &CatalogueAutosave::SaveWhenDue);
}

void CatalogueAutosave::Changed() {
    if (!started_ || stopped_ || CatalogueRevision() == savedRevision_) {
        return;
    }
    due_.start(kQuiet);
}

void CatalogueAutosave::MarkSaved() {
    started_ = true;
    savedRevision_ = CatalogueRevision();
    sinceSave_.start();
    due_.stop();
}

void CatalogueAutosave::Stop() {
    stopped_ = true;
    due_.stop();
}

void CatalogueAutosave::SaveWhenDue() {
    if (!started_ || stopped_) {
        return;
    }
    // Taken before save_ runs, so a change made during the save still counts as unsaved.
    const uint64_t revision = CatalogueRevision();
    if (revision == savedRevision_) {
        return;
    }
    if (busy_ && busy_()) {
        // The batch's own changes come with notices; this one keeps the save from being lost
        // should the batch end without one.
        due_.start(kQuiet);
        return;
    }
    if (sinceSave_.isValid() && sinceSave_.elapsed() < kLeastGap.count()) {
        // Waits only for what is left of the gap.
        due_.start(kLeastGap - std::chrono::milliseconds(sinceSave_.elapsed()));
        return;
    }
    const bool saved = save_();
    // A failed attempt starts the gap too, but leaves savedRevision_ alone.
    sinceSave_.start();
    if (saved) {
        savedRevision_ = revision;
        ++saves_;
    }
}

} // namespace velmora
