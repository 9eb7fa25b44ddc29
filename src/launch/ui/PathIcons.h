#pragma once
// PathIcons, the picture of whatever a launcher button opens, found as the Windows shell
// finds it: a folder gets the folder picture, a Windows executable the icon stored in it, any
// other existing file the picture of its type, a web address ("http:" only) that is no file
// the web picture, and all else the generic document. The path is looked up the way Windows
// looks it up: DOS form through Wine's drive links, letter case not minding.
#include <QIcon>
#include <QList>
#include <memory>
#include <string>

#include "platform/IconService.h"
#include "platform/WineEnvironment.h"

namespace velmora {

class PathIcons {
public:
    // wine: resolves DOS-form paths; without it such a path is found nowhere.
    PathIcons(IconService& icons, std::shared_ptr<const WineEnvironment> wine);

    // What the path is, looked at where it may be (it may lie on a mount that never answers):
    // on any thread.
    struct Look {
        enum class Kind { Nothing, WebAddress, Folder, Executable, Document };
        Kind kind = Kind::Nothing;
        FilePicture picture; // of an executable or a document
    };
    static Look LookAt(const std::string& path, const WineEnvironment* wine);

    // The picture of what was looked at; on the window's thread. Never null unless the desktop
    // has no generic document picture either.
    QIcon IconOf(const Look& look) const;
    // path: CP932, DOS or POSIX form, a web address or empty; looked at here and now.
    QIcon IconOf(const std::string& path) const { return IconOf(LookAt(path, wine_.get())); }

    // Appends exactly one picture for the path, so that a list's index i stays the picture of
    // the i-th path whatever each path is.
    void AddPathIcon(QList<QIcon>& list, const std::string& path) const;

private:
    IconService& icons_;
    std::shared_ptr<const WineEnvironment> wine_;
};

} // namespace velmora
