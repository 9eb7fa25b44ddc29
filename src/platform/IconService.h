#pragma once
// Pictures taken from the desktop: the program's own icon and the folder icons of the theme.
#include <QIcon>

namespace velmora {

class IconService {
public:
    virtual ~IconService() = default;
    virtual QIcon ApplicationIcon() = 0;
    virtual QIcon ClosedFolderIcon() = 0;
    virtual QIcon OpenFolderIcon() = 0;
};

} // namespace velmora
