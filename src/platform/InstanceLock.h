#pragma once
// The single-instance guard "VELMORA_MUTEX": one working instance per user login. A second
// instance can ask the one that holds the guard to bring its window to the front, and hand it
// the paths it was given on its command line.
#include <QStringList>
#include <functional>

namespace velmora {

class InstanceLock {
public:
    virtual ~InstanceLock() = default;
    // True exactly when another running process holds the lock.
    virtual bool HeldByAnotherInstance() = 0;
    // Takes the lock for this instance; false when that is not possible.
    virtual bool Acquire() = 0;
    // Gives the lock up (also done by the system when the process ends).
    virtual void Release() = 0;

    // For the holder: `bringToFront` runs on the user-interface thread whenever another
    // instance asks for the window, with the absolute paths that instance was given (none for a
    // plain start).
    virtual void
    ListenForFrontRequests(std::function<void(const QStringList& paths)> bringToFront) = 0;
    // For a second instance: asks the holder to bring its window to the front and to take
    // `paths`; false when it could not be reached.
    virtual bool AskHolderToComeToFront(const QStringList& paths) = 0;
};

} // namespace velmora
