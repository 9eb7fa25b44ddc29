#pragma once
// What the user is told when an archive could not be added: which rule it broke, naming the
// entry that broke it.
#include <QString>

#include "archive/ArchiveLimits.h"
#include "archive/UnpackResult.h"

namespace velmora {

// The whole message for an archive (its file name as shown) unpacked into a library folder;
// empty for an archive that was unpacked or whose unpack the user cancelled.
QString UnpackMessage(const archive::UnpackResult& result, const QString& archiveName,
                      const QString& libraryFolder, const archive::ArchiveLimits& limits);

// A size for people: bytes, KB, MB or GB (of 1024).
QString SizeText(std::uint64_t bytes);

} // namespace velmora
