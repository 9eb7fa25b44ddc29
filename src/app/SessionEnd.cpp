#include "app/SessionEnd.h"

#include <QGuiApplication>
#include <QSessionManager>
#include <QThread>
#include <cstdio>

#include "platform/TerminationRequests.h"

namespace velmora {

SessionEnd::SessionEnd(TerminationRequests* requests, std::function<bool(bool)> save,
                       QObject* parent)
    : QObject(parent), requests_(requests), save_(std::move(save)) {
    if (requests != nullptr) {
        connect(requests, &TerminationRequests::Requested, this, &SessionEnd::TerminationRequested);
    }
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        // Direct: the session manager waits for the answer inside the call.
        connect(
            app, &QGuiApplication::commitDataRequest, this,
            [this](QSessionManager&) { CommitDataRequested(); }, Qt::DirectConnection);
        connect(app, &QCoreApplication::aboutToQuit, this, &SessionEnd::AboutToQuit);
    }
}

void SessionEnd::TerminationRequested(int signalNumber) {
    if (!save_(true)) {
        std::fprintf(stderr, "velmora: ending on signal %d without a complete save\n",
                     signalNumber);
    }
    // Ends every loop that runs, modal dialogs' included; with none running (the loop has not
    // started yet) there is nothing to end. What comes after may wait for a thread that waits
    // on a hung mount: the process goes within the grace all the same.
    if (QThread::currentThread()->loopLevel() > 0) {
        QCoreApplication::exit(0);
    }
    if (requests_ != nullptr) {
        requests_->EndWithin(kEndGrace);
    }
}

void SessionEnd::CommitDataRequested() {
    save_(false);
}

void SessionEnd::AboutToQuit() {
    save_(true);
}

} // namespace velmora
