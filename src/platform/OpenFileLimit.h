#pragma once
// The number of files the process may hold open. Desktops start programs with a soft limit of
// 1024 and a far higher hard limit, expecting a program that needs more to ask; the search
// over a large collection holds many folders open at once.
namespace velmora {

// Raises the soft limit of open files to the hard limit; false when it could not.
bool RaiseOpenFileLimit();

} // namespace velmora
