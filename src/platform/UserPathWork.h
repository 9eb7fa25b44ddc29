#pragma once
// Work that touches a user's path (a project, a tool's folder, a settings file of a Windows
// program), done for the window's thread through PathWork: off that thread, with "does not
// answer" (nullopt) after the time-out. Without a PathWork (window tests whose paths are all
// local) the work is done at once and answered before the call returns.
#include <QEventLoop>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/PathWork.h"

namespace velmora {

// where: the host path whose mount the work queues on, worked out off the window's thread
// (HostPathForMount). answered: on the window's thread, once, unless context goes first.
template <class Result>
void RunUserPathWork(const std::shared_ptr<PathWork>& work, std::function<std::string()> where,
                     std::function<Result()> touch,
                     std::function<void(std::optional<Result>)> answered,
                     QObject* context = nullptr) {
    if (!work) {
        answered(touch());
        return;
    }
    work->Run<Result>(std::move(where), std::move(touch), std::move(answered), context);
}

// The same, for a caller that needs the answer before it goes on (a file dialog's start
// folder): the window's event loop runs meanwhile, so the window answers while it waits, for
// at most the time-out.
template <class Result>
std::optional<Result> WaitForUserPathWork(const std::shared_ptr<PathWork>& work,
                                          std::function<std::string()> where,
                                          std::function<Result()> touch) {
    if (!work) {
        return touch();
    }
    auto answer = std::make_shared<std::optional<std::optional<Result>>>();
    QEventLoop loop;
    QPointer<QEventLoop> waiting = &loop;
    work->Run<Result>(std::move(where), std::move(touch),
                      [answer, waiting](std::optional<Result> result) {
                          *answer = std::move(result);
                          if (waiting) {
                              waiting->quit();
                          }
                      });
    if (!answer->has_value()) {
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    return answer->has_value() ? std::move(**answer) : std::nullopt;
}

} // namespace velmora
