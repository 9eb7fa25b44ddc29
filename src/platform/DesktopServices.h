#pragma once
// The beep and icon services of the Qt desktop.
#include "platform/IconService.h"
#include "platform/SoundService.h"

namespace velmora {

class QtSoundService : public SoundService {
public:
    void Beep() override;
};

class QtIconService : public IconService {
public:
    QIcon ApplicationIcon() override;
    QIcon ClosedFolderIcon() override;
    QIcon OpenFolderIcon() override;
    QIcon WebAddressIcon() override;
    QIcon DocumentIcon(const FilePicture& read) override;
    QIcon ExecutableIcon(const FilePicture& read) override;
    QIcon GenericDocumentIcon() override;
};

} // namespace velmora
