#pragma once
// The file system as the presence checks look at it: what a path is (stat, links followed) and
// which names a folder holds. Behind an interface so that a test can count the listings.
// Safe to call from several threads.
#include <optional>
#include <string>
#include <vector>

namespace velmora {

class FileLookups {
public:
    virtual ~FileLookups() = default;

    enum class Kind { None, Folder, Other };
    virtual Kind KindOf(const std::string& hostPath) = 0;
    // The names in a folder ("." and ".." left out); nullopt when it cannot be listed.
    virtual std::optional<std::vector<std::string>> List(const std::string& hostFolder) = 0;
};

class LinuxFileLookups : public FileLookups {
public:
    Kind KindOf(const std::string& hostPath) override;
    std::optional<std::vector<std::string>> List(const std::string& hostFolder) override;
};

} // namespace velmora
