#pragma once
// The files of the launch tests' stand-ins: a script written in place of wine or a program,
// and the record such a script leaves of how it was started (written to a temporary name and
// moved into place, so that a record is only ever read whole).
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <gtest/gtest.h>
#include <string>

namespace velmora::testing {

inline void WriteFile(const std::string& path, const std::string& content,
                      bool executable = false) {
    QDir().mkpath(QFileInfo(QString::fromStdString(path)).path());
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content.data(), static_cast<qint64>(content.size()));
    file.close();
    if (executable) {
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
}

// What the recorder wrote, once it has (the record is removed); empty after the time-out.
inline std::string WaitForRecord(const std::string& path) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 10000) {
        QFile file(QString::fromStdString(path));
        if (file.open(QIODevice::ReadOnly)) {
            std::string content = file.readAll().toStdString();
            file.close();
            file.remove();
            return content;
        }
        QThread::msleep(20);
    }
    return {};
}

} // namespace velmora::testing
