#pragma once
// Which mounted file system holds a path, found from the path's text alone: nothing on disk is
// looked at, so a mount that hangs cannot hold the caller. Background path work is queued per
// mount with it (PathWork). Safe to ask from several threads.
#include <string>
#include <string_view>

namespace velmora {

class MountTable {
public:
    virtual ~MountTable() = default;

    // The mount point (host path, UTF-8) of the mount that holds an absolute host path: the
    // longest mount point that is the path or one of the folders above it, comparing whole
    // names after "." and ".." are worked out in the text. "/" for a relative path. Links in
    // the path are not followed (that would mean looking at them).
    virtual std::string MountOf(std::string_view hostPath) = 0;
};

} // namespace velmora
