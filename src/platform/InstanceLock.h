#pragma once
// The single-instance guard "VELMORA_MUTEX": one working instance per user login.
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
};

} // namespace velmora
