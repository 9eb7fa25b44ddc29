#pragma once
// The end of the process when a thread of it waits in a file system that does not answer (a
// mount that hangs). Such a thread cannot be ended until its request is answered, and the
// kernel keeps the exited process's descriptors until then: the window's display connection
// (the window would stay on screen), the instance lock, the pipes to started programs' relays.
// EndProcessNow closes every descriptor but the standard three, then ends with _exit: no
// destructor, no handler of exit, no lock another thread could hold (not even stdio's), so
// callable from any thread once everything is saved.

namespace velmora {

[[noreturn]] void EndProcessNow(int status);

} // namespace velmora
