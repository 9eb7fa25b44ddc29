#pragma once
// A Wine prefix in a temporary folder with only what the drive mapping looks at: dosdevices
// links c: -> ../drive_c, d: -> a folder outside the prefix and, unless asked not to, z: -> /.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <string>

namespace velmora {

class FakeWinePrefix {
public:
    explicit FakeWinePrefix(bool withZ = true) {
        root_ = dir_.path().toStdString();
        QDir(dir_.path()).mkpath(QStringLiteral("prefix/dosdevices"));
        QDir(dir_.path()).mkpath(QStringLiteral("prefix/drive_c"));
        QDir(dir_.path()).mkpath(QStringLiteral("d"));
        const QString dosdevices = dir_.path() + QStringLiteral("/prefix/dosdevices/");
        QFile::link(QStringLiteral("../drive_c"), dosdevices + QStringLiteral("c:"));
        QFile::link(dir_.path() + QStringLiteral("/d"), dosdevices + QStringLiteral("d:"));
        if (withZ) {
            QFile::link(QStringLiteral("/"), dosdevices + QStringLiteral("z:"));
        }
    }
    // UTF-8 host paths, without a trailing '/'.
    std::string Root() const { return root_; }
    std::string Prefix() const { return root_ + "/prefix"; }
    std::string DriveC() const { return root_ + "/prefix/drive_c"; }
    std::string DriveD() const { return root_ + "/d"; }

private:
    QTemporaryDir dir_;
    std::string root_;
};

} // namespace velmora
