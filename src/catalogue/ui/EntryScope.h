#pragma once
// A choice of the rows of a filter over every folder, made by another subsystem: which of the
// entries the words hold are shown, and in which order (the recently played games, newest
// first).
#include <vector>

#include "catalogue/EntryFilter.h"

namespace velmora {

class EntryScope {
public:
    virtual ~EntryScope() = default;
    // Keeps and orders the rows in place; they come in the tree order of their folders.
    virtual void Choose(std::vector<ShownEntry>& rows) const = 0;
};

} // namespace velmora
