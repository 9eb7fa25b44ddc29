/*
 * Decides whether a game may start although its runtime package may be missing, and asks the user
 * when it is. AllowsStart is a row of early exits that let the start go on: nothing to search
 * with, already asked, no project folder, a game that needs no package, no runtime, or a package
 * found. What is left becomes a Yes/No warning that lists the searched places, one PlaceLine each.
 * The set asked_ remembers the projects asked about for as long as this object lives.
 */
#include "wine/ui/RuntimePackageQuestion.h"

#include <QFileInfo>

#include "common/HostPath.h"
#include "platform/HostPaths.h"
#include "platform/Services.h"
#include "wine/RuntimePackage.h"

namespace velmora {
namespace {

QString FromUtf8(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

bool IsFolder(const std::string& hostPath) {
    return QFileInfo(FromUtf8(hostPath)).isDir();
}

// Builds one bullet of the list. An empty value means nothing is registered or set there.
// Otherwise the value follows unless it equals where: with both "/a/rtp" and no such folder, the
// line is "・/a/rtp (フォルダがありません)", the path given once.
QString PlaceLine(const wine::RuntimePackagePlace& place, bool registry) {
    QString line = QStringLiteral("・") + FromUtf8(place.where);
    if (registry) {
        line += QStringLiteral(" の RuntimePackagePath");
    }
    if (place.value.empty()) {
        return line + (registry ? QStringLiteral(": 登録なし") : QStringLiteral(": 設定なし"));
    }
    if (place.value != place.where) {
        line += QStringLiteral(": ") + FromUtf8(place.value);
    }
    return line + (place.found ? QString() : QStringLiteral(" (フォルダがありません)"));
}

} // namespace

RuntimePackageQuestion::RuntimePackageQuestion(Services& services) : services_(services) {}

bool RuntimePackageQuestion::AllowsStart(QWidget* owner, const std::string& projectPath,
                                         bool nativeRuntime, const QString& caption) {
    // The native runtime needs no Wine. For the other one services_.wine must be set, as it is
    // dereferenced further down.
    if (!services_.runtimePackages || (!nativeRuntime && !services_.wine) ||
        asked_.count(projectPath) > 0) {
        return true;
    }
    const std::optional<std::string> folder = HostPathOf(projectPath, services_.wine.get());
    if (!folder || folder->empty() || !IsFolder(*folder) ||
        !wine::GameNeedsRuntimePackage(*folder)) {
        return true; // a missing project is the start's to tell
    }
    // Only a game whose runtime is there: a start that cannot begin is told as it is.
    if (!nativeRuntime) {
        const std::optional<std::string> runtime =
            hostpath::HostPathBelow(*folder, "RPG_RT.exe", false);
        if (!runtime || !QFileInfo(FromUtf8(*runtime)).isFile()) {
            return true;
        }
    }
    // The two runtimes look in different places, so a package found for one says nothing about the
    // other.
    const wine::RuntimePackageSearch search =
        nativeRuntime ? services_.runtimePackages->ForNative()
                      : services_.runtimePackages->ForWine(*services_.wine);
    if (search.Found() != nullptr) {
        return true;
    }
    // Recorded just before asking, so games that passed earlier are searched again at their next
    // start. The answer is not kept: after a No, the next start of the same path goes on without a
    // question.
    asked_.insert(projectPath);
    QString places;
    for (const wine::RuntimePackagePlace& place : search.places) {
        places += PlaceLine(place, !nativeRuntime) + QLatin1Char('\n');
    }
    const QString text =
        QStringLiteral("このゲームには RPGツクール2000 の RTP (ランタイムパッケージ) が必要ですが、"
                       "見つかりません。\nRTP がないと、ゲームは画像や音のファイルが見つからずに"
                       "止まります。\n\n探した場所 (%1):\n%2\nRTP のインストールのしかたは、"
                       "ヘルプの「RTP のインストール」にあります。\n\nこのまま起動しますか？")
            .arg(nativeRuntime ? QStringLiteral("ネイティブのインタープリタが RTP を探すところ")
                               : QStringLiteral("Wine のプレフィックス %1 のレジストリ")
                                     .arg(FromUtf8(services_.wine->Prefix())),
                 places);
    return services_.dialogs->ShowMessage(owner, text, caption, MessageIcon::Warning,
                                          MessageButtons::YesNo) == MessageResult::Yes;
}

} // namespace velmora
