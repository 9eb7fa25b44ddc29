// Archive bytes as a stranger may send them, unpacked into a library folder of the fuzzer's
// own: libarchive reads, the import decides. Whatever the bytes, nothing is written outside
// the library folder; a refused archive leaves nothing in it; an unpacked one leaves exactly
// its folder, with only files, folders and links whose targets stay inside, no set-id bits and
// names the catalogue can hold, and no temporary folder beside it.
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "archive/ArchiveUnpacker.h"
#include "catalogue/ClipboardText.h"
#include "common/CodePage.h"

namespace {

namespace fs = std::filesystem;

void Check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

size_t CountEntries(const fs::path& folder) {
    std::error_code error;
    size_t count = 0;
    for (auto it = fs::directory_iterator(folder, error); !error && it != fs::directory_iterator();
         it.increment(error)) {
        ++count;
    }
    return count;
}

bool Inside(const std::string& path, const std::string& folder) {
    return path == folder || path.rfind(folder + "/", 0) == 0;
}

void CheckUnpacked(const fs::path& folder) {
    char real[PATH_MAX];
    Check(realpath(folder.c_str(), real) != nullptr);
    const std::string root = real;
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(folder, error);
         !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        const std::string name = it->path().filename().string();
        const auto stored = velmora::codepage::HostNameToCp932(name);
        Check(stored && velmora::CanTransferField(*stored));
        struct stat info {};
        Check(lstat(it->path().c_str(), &info) == 0);
        Check(S_ISREG(info.st_mode) || S_ISDIR(info.st_mode) || S_ISLNK(info.st_mode));
        Check((info.st_mode & (S_ISUID | S_ISGID | S_ISVTX)) == 0);
        if (S_ISLNK(info.st_mode) && realpath(it->path().c_str(), real) != nullptr) {
            Check(Inside(real, root));
        }
    }
    Check(!error);
}

// The fuzzer's own folder, made once and removed when the fuzzer ends.
class FuzzFolder {
public:
    FuzzFolder() {
        std::string pattern = "/tmp/velmora-archive-fuzz-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr) {
            std::abort();
        }
        path_ = pattern;
    }
    ~FuzzFolder() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    const fs::path& Path() const { return path_; }

private:
    fs::path path_;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const FuzzFolder folder;
    const fs::path& root = folder.Path();
    const fs::path input = root / "input.zip";
    const fs::path library = root / "library";
    {
        std::ofstream file(input, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    velmora::archive::ArchiveUnpacker unpacker;
    // Small bounds keep each input quick; the rules are the same.
    unpacker.limits.maxTotalBytes = 8 << 20;
    unpacker.limits.maxEntries = 2000;
    const auto result = unpacker.Unpack(input.string(), library.string(), "case");

    Check(CountEntries(root) <= 2); // the input and the library folder, nothing else
    if (result.status == velmora::archive::UnpackStatus::Unpacked) {
        Check(result.folder == (library / "case").string());
        Check(CountEntries(library) == 1);
        CheckUnpacked(library / "case");
    } else {
        Check(CountEntries(library) == 0);
    }
    std::error_code ignored;
    fs::remove_all(library, ignored);
    return 0;
}
