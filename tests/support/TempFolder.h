#pragma once
// TempFolder, a fresh folder of the test's own under the temp folder, with helpers to build a
// tree of folders, files, projects and links in it; removed with everything in it at the end,
// after giving back any permission a test took away.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace velmora::testing {

class TempFolder {
public:
    explicit TempFolder(const std::string& prefix = "velmora-test") {
        std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX"));
        if (::mkdtemp(pattern.data()) != nullptr) {
            path_ = pattern;
        }
    }
    ~TempFolder() {
        if (path_.empty()) {
            return;
        }
        std::error_code ignored;
        for (auto it = std::filesystem::recursive_directory_iterator(
                 path_, std::filesystem::directory_options::skip_permission_denied, ignored);
             it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
            if (it->is_directory(ignored) && !it->is_symlink(ignored)) {
                ::chmod(it->path().c_str(), 0755);
            }
        }
        ::chmod(path_.c_str(), 0755);
        std::filesystem::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    // The folder as a host path, without a trailing '/'.
    std::string Root() const { return path_.string(); }
    // A path below the folder (the file need not exist).
    std::string Path(const std::string& relative) const { return Root() + "/" + relative; }

    void Folder(const std::string& relative) const {
        std::filesystem::create_directories(Path(relative));
    }
    // Writes a file, making the folders that hold it.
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
    std::filesystem::path path_;
};

// Writes a file in place, as another program would (no temporary file beside it).
inline bool WritePlainFile(const std::string& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
    return static_cast<bool>(out.flush());
}

} // namespace velmora::testing
