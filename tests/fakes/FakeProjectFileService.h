#pragma once
// A project file service answered from tables, safe to ask from several threads. A path can
// be made to hang (as a stalled network mount keeps a call from returning) until the test lets
// it go (ReleaseHungPaths): a thread that hangs holds the service, so its destructor comes
// only after every call has returned.
#include <QColor>
#include <QImage>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <string>

#include "platform/ProjectFileService.h"

namespace velmora {

class FakeProjectFileService : public ProjectFileService {
public:
    Presence ProjectPresence(const std::string& projectPath, const WineEnvironment&) override {
        std::unique_lock lock(mutex_);
        ++presenceAsks_[projectPath];
        HangWhenAsked(lock, projectPath);
        return missing_.count(projectPath) != 0 ? Presence::Missing : Presence::Present;
    }
    QImage GameIcon(const std::string& projectPath, const WineEnvironment&, int pixels) override {
        std::unique_lock lock(mutex_);
        ++iconAsks_[projectPath];
        HangWhenAsked(lock, projectPath);
        auto colour = colours_.find(projectPath);
        if (colour == colours_.end()) {
            return {};
        }
        QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
        image.fill(colour->second);
        return image;
    }

    void SetMissing(const std::string& path, bool missing = true) {
        std::lock_guard lock(mutex_);
        if (missing) {
            missing_.insert(path);
        } else {
            missing_.erase(path);
        }
    }
    // The game's icon: a plain square of this colour.
    void SetIcon(const std::string& path, QColor colour) {
        std::lock_guard lock(mutex_);
        colours_[path] = colour;
    }
    void Hang(const std::string& path) {
        std::lock_guard lock(mutex_);
        hung_.insert(path);
    }
    void ReleaseHungPaths() {
        {
            std::lock_guard lock(mutex_);
            released_ = true;
        }
        hangs_.notify_all();
    }
    int PresenceAsks(const std::string& path) {
        std::lock_guard lock(mutex_);
        return presenceAsks_[path];
    }
    void ForgetKeptListings() override { ++forgets_; }
    int Forgets() const { return forgets_; }
    int IconAsks(const std::string& path) {
        std::lock_guard lock(mutex_);
        return iconAsks_[path];
    }

private:
    // A hung call comes back when the test lets it go, or after ten seconds, so that a caller
    // that waits for it fails its test by the time it took instead of hanging the test.
    void HangWhenAsked(std::unique_lock<std::mutex>& lock, const std::string& path) {
        hangs_.wait_for(lock, std::chrono::seconds(10),
                        [&] { return released_ || hung_.count(path) == 0; });
    }

    std::mutex mutex_;
    std::condition_variable hangs_;
    std::set<std::string> missing_;
    std::set<std::string> hung_;
    std::map<std::string, QColor> colours_;
    std::map<std::string, int> presenceAsks_;
    std::map<std::string, int> iconAsks_;
    bool released_ = false;
    std::atomic<int> forgets_{0};
};

} // namespace velmora
