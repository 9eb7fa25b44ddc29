#pragma once
// The single-instance guard "VELMORA_MUTEX": one working instance per user login. A second
// instance can ask the one that holds the guard to bring its window to the front.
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
    // instance asks for the window.
    virtual void ListenForFrontRequests(std::function<void()> bringToFront) = 0;
    // For a second instance: asks the holder to bring its window to the front; false when it
    // could not be reached.
    virtual bool AskHolderToComeToFront() = 0;
};

} // namespace velmora
