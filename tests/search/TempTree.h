#pragma once
// A folder tree in a temporary folder of the test's own, removed again at the end.
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace velmora::testing {

class TempTree {
public:
    TempTree() {
        std::string pattern = (std::filesystem::temp_directory_path() / "velmora-search-XXXXXX");
        root_ = mkdtemp(pattern.data());
    }
    ~TempTree() {
        // Give back any permission a test took away, or the tree cannot be removed.
        std::error_code ignored;
        for (auto it = std::filesystem::recursive_directory_iterator(
                 root_, std::filesystem::directory_options::skip_permission_denied, ignored);
             it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
            if (it->is_directory(ignored) && !it->is_symlink(ignored)) {
                chmod(it->path().c_str(), 0755);
            }
        }
        chmod(root_.c_str(), 0755);
        std::filesystem::remove_all(root_, ignored);
    }
    TempTree(const TempTree&) = delete;
    TempTree& operator=(const TempTree&) = delete;

    // The root as a host path, without a trailing '/'.
    std::string Root() const { return root_; }
    std::string Path(const std::string& relative) const { return root_ + "/" + relative; }

    void Folder(const std::string& relative) const {
        std::filesystem::create_directories(Path(relative));
    }
    void File(const std::string& relative, const std::string& content = std::string()) const {
        std::filesystem::path path = Path(relative);
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << content;
    }
    // A project folder: the marker and, when given, a title file.
    void Project(const std::string& relative, const std::string& ini = std::string()) const {
        File(relative + "/RPG_RT.lmt");
        if (!ini.empty()) {
            File(relative + "/RPG_RT.ini", ini);
        }
    }
    void Link(const std::string& relative, const std::string& target) const {
        std::filesystem::create_directory_symlink(target, Path(relative));
    }

private:
    std::string root_;
};

} // namespace velmora::testing
