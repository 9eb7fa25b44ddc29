#pragma once
// Waiting in tests that drive other processes: a helper program run to its end, and a
// condition waited for while this program's event loop keeps running (it serves its own
// clipboard from there).
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <functional>

namespace velmora::testing {

// Runs a helper to its end; false when it failed or took longer than the time-out.
inline bool RunToEnd(const QString& program, const QStringList& arguments, int timeoutMs,
                     QString* output = nullptr) {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(program, arguments);
    const bool finished = process.waitForFinished(timeoutMs);
    if (!finished) {
        process.kill();
        process.waitForFinished(5000);
    }
    if (output != nullptr) {
        *output = QString::fromLocal8Bit(process.readAll());
    }
    return finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// False when `done` is still false after that many milliseconds.
inline bool WaitUntil(const std::function<bool()>& done, int milliseconds = 15000) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > milliseconds) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

} // namespace velmora::testing
