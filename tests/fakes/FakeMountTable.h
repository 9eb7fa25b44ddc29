/*
 * Finds the mount point of a path by comparing normalized text with the given points, without
 * asking the system.
 */
#pragma once
// A mount table of the test's own: the mount points given, "/" beside them; counts the asks.
#include <algorithm>
#include <atomic>
#include <string>
#include <vector>

#include "platform/LinuxMountTable.h"
#include "platform/MountTable.h"

namespace velmora {

class FakeMountTable : public MountTable {
public:
    explicit FakeMountTable(std::vector<std::string> points) : points_(std::move(points)) {
        // Longest first, so the innermost mount wins: with "/mnt" and "/mnt/usb", "/mnt/usb/x"
        // belongs to "/mnt/usb".
        std::sort(points_.begin(), points_.end(),
                  [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
    }
    std::string MountOf(std::string_view hostPath) override {
        ++asks;
        const std::string path = LexicallyNormal(hostPath);
        for (const std::string& point : points_) {
            // The slash check keeps "/mnt/usb2" from counting as below "/mnt/usb".
            if (path == point || (path.starts_with(point) && path[point.size()] == '/')) {
                return point;
            }
        }
        return "/";
    }
    std::atomic<int> asks{0};

private:
    std::vector<std::string> points_;
};

} // namespace velmora
