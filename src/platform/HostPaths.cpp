/*
 * Turns path texts into host paths along two separate ways. One looks on the disk for the name
 * that really exists, in whatever letter case; the other works from the text and the drive links
 * alone, so it can be used before anything touches the path.
 */
#include "platform/HostPaths.h"

#include <algorithm>
#include <climits>
#include <unistd.h>

#include "common/CodePage.h"
#include "common/HostPath.h"
#include "common/PathText.h"
#include "platform/LinuxMountTable.h"

namespace velmora {

std::optional<std::string> HostPathOf(const std::string& path, const WineEnvironment* wine) {
    if (pathtext::IsDosForm(path)) {
        if (wine == nullptr) {
            return std::nullopt;
        }
        return wine->HostPathOf(path);
    }
    return hostpath::HostPathOf(path);
}

std::string HostPathForMount(const std::string& path, const WineEnvironment* wine) {
    // The decoding only needs to be right up to the mount point; a text that does not decode
    // is taken byte for byte.
    auto decoded = [](std::string_view text) {
        std::optional<std::string> utf8 = codepage::Cp932ToUtf8(text);
        return utf8 ? std::move(*utf8) : std::string(text);
    };
    if (!pathtext::IsDosForm(path)) {
        return LexicallyNormal(decoded(path));
    }
    if (wine == nullptr) {
        return {};
    }
    const std::string dosdevices = wine->Prefix() + "/dosdevices/";
    // Flipping 0x20 changes the case of an ASCII letter: for "C:\a" the link "C:" is tried first,
    // then "c:".
    for (char letter : {path[0], static_cast<char>(path[0] ^ 0x20)}) {
        const std::string link = dosdevices + letter + ':';
        char target[PATH_MAX];
        const ssize_t length = ::readlink(link.c_str(), target, sizeof target);
        if (length <= 0) {
            continue;
        }
        std::string host(target, static_cast<std::size_t>(length));
        // A relative target counts from the folder of the link: "../drive_c" becomes
        // "<prefix>/dosdevices/../drive_c", which is normalised below.
        if (host.front() != '/') {
            host = dosdevices + host;
        }
        // Decoded before the backslashes are replaced, because the second byte of a CP932
        // character can itself be 0x5C.
        std::string rest = decoded(std::string_view(path).substr(2));
        std::replace(rest.begin(), rest.end(), '\\', '/');
        return LexicallyNormal(host + "/" + rest);
    }
    return {};
}

QString ResolveLetterCase(const QString& path) {
    const QByteArray utf8 = path.toUtf8();
    const std::string resolved =
        hostpath::WithLetterCaseOnDisk(std::string_view(utf8.constData(), utf8.size()));
    return QString::fromUtf8(resolved.data(), static_cast<qsizetype>(resolved.size()));
}

} // namespace velmora
