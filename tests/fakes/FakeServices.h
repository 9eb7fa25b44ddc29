#pragma once
// A Services object made of fakes, with the data folder in a temporary folder of the test's.
// The typed pointers reach the fakes for scripting and for looking at what was recorded.
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "fakes/FakeDialogService.h"
#include "fakes/FakePlatformServices.h"
#include "platform/Services.h"

namespace velmora {

class FakeInstanceLock : public InstanceLock {
public:
    bool HeldByAnotherInstance() override { return heldElsewhere; }
    bool Acquire() override {
        ++acquireCount;
        held = !acquireFails;
        return held;
    }
    void Release() override {
        ++releaseCount;
        held = false;
    }
    void
    ListenForFrontRequests(std::function<void(const QStringList& paths)> bringToFront) override {
        frontRequestHandler = std::move(bringToFront);
    }
    bool AskHolderToComeToFront(const QStringList& paths) override {
        ++frontRequestsSent;
        pathsSent += paths;
        return holderAnswers;
    }
    // Another instance asks this one for its window, handing it `paths`.
    void RequestFront(const QStringList& paths = {}) {
        if (frontRequestHandler) {
            frontRequestHandler(paths);
        }
    }
    bool heldElsewhere = false;
    bool acquireFails = false;
    bool held = false;
    int acquireCount = 0;
    int releaseCount = 0;
    int frontRequestsSent = 0;
    bool holderAnswers = true;
    QStringList pathsSent;
    std::function<void(const QStringList& paths)> frontRequestHandler;
};

// Termination requests sent by the test (SIGTERM, SIGHUP); the end of the process they ask for
// is recorded, with what `onEnd` says about the moment (the files on disk, say).
class FakeTerminationRequests : public TerminationRequests {
public:
    void Send(int signalNumber) { emit Requested(signalNumber); }
    void EndWithin(std::chrono::milliseconds grace) override {
        endsAsked.push_back(grace);
        if (onEnd) {
            onEnd();
        }
    }
    std::vector<std::chrono::milliseconds> endsAsked;
    std::function<void()> onEnd;
};

class FakeSoundService : public SoundService {
public:
    void Beep() override { ++beeps; }
    int beeps = 0;
};

// Each picture a plain swatch of its own colour (the program's icon red, the closed folder
// yellow, the open folder green, a web address cyan, a document magenta, an executable's own
// icon blue, the generic document grey), so that a test tells by colour which one it got.
class FakeIconService : public IconService {
public:
    QIcon ApplicationIcon() override;
    QIcon ClosedFolderIcon() override;
    QIcon OpenFolderIcon() override;
    QIcon WebAddressIcon() override;
    QIcon DocumentIcon(const FilePicture& read) override;
    QIcon ExecutableIcon(const FilePicture& read) override;
    QIcon GenericDocumentIcon() override;

    // false: executables hold no icon of their own.
    bool executablesHaveIcons = true;
    // The host paths of the pictures made, in order.
    std::vector<QString> documentsAsked;
    std::vector<QString> executablesAsked;
};

struct FakeServices {
    // folder: program and data folder (ends in '/' or not).
    explicit FakeServices(const QString& folder);

    Services services;
    FakeInstanceLock* instanceLock;
    FakeDialogService* dialogs;
    FakeSoundService* sound;
    FakeShellService* shell;
    FakeClipboardService* clipboard;
    FakeRegistryService* registry;
    FakeHelpService* help;
    FakeLocaleService* locales; // ja_JP.UTF-8 and C.UTF-8 are installed
    FakeIconService* icons;
    FakeTerminationRequests* termination;
    FakeProcessWatcher* processes; // the shell's starts of projects begin runs here
    std::shared_ptr<FakeDiskSpaceService> diskSpace;
};

} // namespace velmora
