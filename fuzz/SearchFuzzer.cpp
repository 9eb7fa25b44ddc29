// What the search adds: folder names and title files as any program may have made them, in a
// folder of the fuzzer's own. The input is two names and a title file, NUL-separated; the
// first name is made a project folder, the second a folder or (when it starts with 'f') a
// file beside it. Whatever the walk stores must name that very folder again, go through the
// catalogue file and a copy unchanged, and carry its title.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <optional>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "catalogue/CatalogueFile.h"
#include "catalogue/ClipboardText.h"
#include "common/HostPath.h"
#include "search/FoundProjectAdder.h"
#include "search/ItemsFoundProjectTarget.h"
#include "search/ProjectTitle.h"
#include "search/SearchWalk.h"

namespace {

// A folder of the input's own, removed with what the input made in it.
class InputFolder {
public:
    InputFolder() {
        std::string pattern = "/tmp/velmora-search-fuzz-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr) {
            std::abort();
        }
        path_ = pattern;
    }
    ~InputFolder() { rmdir(path_.c_str()); }
    InputFolder(const InputFolder&) = delete;
    InputFolder& operator=(const InputFolder&) = delete;
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

bool UsableName(std::string_view name) {
    return !name.empty() && name.size() <= 200 && name != "." && name != ".." &&
           name.find('/') == std::string_view::npos;
}

void Write(const std::string& path, std::string_view content) {
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd >= 0) {
        (void)!write(fd, content.data(), content.size());
        close(fd);
    }
}

void Remove(const std::string& path) {
    for (const char* name : {"/RPG_RT.lmt", "/RPG_RT.ini"}) {
        unlink((path + name).c_str());
    }
    if (rmdir(path.c_str()) != 0) {
        unlink(path.c_str());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    const size_t first = input.find('\0');
    if (first == std::string_view::npos) {
        return 0;
    }
    const size_t second = input.find('\0', first + 1);
    const std::string_view name = input.substr(0, first);
    const std::string_view other =
        input.substr(first + 1, second == std::string_view::npos ? 0 : second - first - 1);
    const std::string_view ini =
        second == std::string_view::npos ? std::string_view() : input.substr(second + 1);
    if (!UsableName(name)) {
        return 0;
    }
    const InputFolder root;
    const std::string project = root.Path() + "/" + std::string(name);
    if (mkdir(project.c_str(), 0755) != 0) {
        return 0;
    }
    Write(project + "/RPG_RT.lmt", "");
    Write(project + "/RPG_RT.ini", ini);
    std::string beside;
    if (UsableName(other) && other != name) {
        beside = root.Path() + "/" + std::string(other);
        if (other.front() == 'f') {
            Write(beside, "");
        } else if (mkdir(beside.c_str(), 0755) != 0) {
            beside.clear();
        }
    }

    velmora::FolderTree tree;
    velmora::Folder* folder = velmora::AddFolder(tree, nullptr, "F");
    velmora::ItemsFoundProjectTarget target(*folder->Items());
    velmora::FoundProjectAdder adder(target, true);
    velmora::SearchWalk walk;
    walk.helperThreads = 0;
    std::vector<velmora::FoundProject> found;
    walk.onFound = [&](const velmora::FoundProject& project) {
        found.push_back(project);
        adder.AddFoundProject(project.path, velmora::ReadProjectTitle(project.hostPath));
    };
    if (walk.Run(root.Path()) != velmora::SearchEnd::Completed) {
        std::abort();
    }
    for (const velmora::FoundProject& project : found) {
        // The stored path finds the folder it came from, and nothing else.
        if (velmora::hostpath::HostPathOf(project.path) != project.hostPath) {
            std::abort();
        }
    }
    std::vector<const velmora::TCustomItem*> rows;
    for (const velmora::TCustomItem* item = folder->Items()->Head.Next; item != nullptr;
         item = item->Next) {
        rows.push_back(item);
    }
    // Every stored field travels on the clipboard and through the file as it is.
    if (!velmora::CanTransferEntries(rows)) {
        std::abort();
    }
    std::vector<velmora::PastedEntry> entries;
    for (const velmora::TCustomItem* item : rows) {
        entries.push_back({item->GetField(0), item->GetField(1)});
    }
    if (velmora::ParseItemDataBlock(velmora::BuildItemDataBlock(rows)) != entries) {
        std::abort();
    }
    std::optional<std::string> bytes = velmora::CatalogueToBytes(tree);
    velmora::FolderTree reread;
    if (!bytes ||
        velmora::ReadCatalogueBytes(*bytes, reread).status != velmora::CatalogueReadStatus::Read) {
        std::abort();
    }
    int index = 0;
    for (const velmora::TCustomItem* item = reread.First()->Items()->Head.Next; item != nullptr;
         item = item->Next, ++index) {
        if (index >= static_cast<int>(entries.size()) || item->GetField(0) != entries[index].path ||
            item->GetField(1) != entries[index].title) {
            std::abort();
        }
    }
    if (index != static_cast<int>(entries.size())) {
        std::abort();
    }
    // The project is found, or it is counted as a name the catalogue cannot hold; nothing
    // else is found.
    if (found.size() > 1 || (found.empty() && walk.SkippedNames() == 0) ||
        (!found.empty() && found[0].hostPath != project + "/")) {
        std::abort();
    }
    Remove(project);
    if (!beside.empty()) {
        Remove(beside);
    }
    return 0;
}
