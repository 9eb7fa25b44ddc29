/*
 * Carries out the launcher's commands for the focused project: open its folder, play, test-play,
 * edit, or show the last game log. A command checks its target and settings first; what may touch
 * a slow disk goes to RunUserPathWork, whose last callback reports the outcome or takes the next
 * step. Folder, Wine and interpreter starts meet in PlanAndStart, which plans in the worker and
 * launches in the callback. Workers get a copy of the Wine environment, and callbacks hold alive_
 * weakly so that they stop once the launcher is gone.
 */
#include "launch/ui/ProjectLauncher.h"

#include <QFileInfo>
#include <QPointer>
#include <QString>
#include <QWidget>

#include "common/CodePage.h"
#include "common/PathText.h"
#include "common/ui/QtText.h"
#include "launch/EditorLocation.h"
#include "launch/LaunchCommands.h"
#include "launch/ui/NotAnswering.h"
#include "platform/HostPaths.h"
#include "platform/UserPathWork.h"
#include "settings/VelmoraParam.h"
#include "wine/PrefixState.h"
#include "wine/VirtualDesktop.h"
#include "wine/ui/PrefixPreparer.h"
#include "wine/ui/RuntimePackageQuestion.h"

namespace velmora {
namespace {

// The captions are UTF-8, so they are read with QString::fromUtf8; ToQString is for the paths and
// texts kept in CP932.
const char* const kOpenFolderCaption = "プロジェクトのフォルダを開く";
const char* const kGameStartCaption = "ゲーム実行";
const char* const kTestPlayCaption = "テストプレー";
const char* const kEditorCaption = "RPGツクールで編集";

// Picks the message for a start that failed. program and folder are CP932 and go through
// ToQString, while result.detail is UTF-8 and is read with fromStdString; mixing the two up would
// garble Japanese names. Started gives an empty text, which is not shown because ReportStart
// returns before asking for it.
QString StartFailureText(const std::string& program, const std::string& folder,
                         ProjectLauncher::StartKind kind, const StartResult& result) {
    using Status = StartResult::Status;
    switch (result.status) {
    case Status::Started:
        break;
    case Status::FileMissing:
        return QStringLiteral("%1 が見つかりません。").arg(ToQString(program));
    case Status::FolderMissing:
        return QStringLiteral("フォルダ %1 が見つかりません。\n"
                              "移動または削除されたか、そのドライブがありません。")
            .arg(ToQString(folder));
    // The command at fault differs with the kind of start: the interpreter itself, the opener of
    // documents, Wine, or the file browser. Only the interpreter is named from program, since
    // there the command is the program; the others come from result.detail.
    case Status::CommandMissing:
        if (kind == ProjectLauncher::StartKind::NativeRuntime) {
            return QStringLiteral("ゲームを実行するプログラム「%1」が見つかりません。\n"
                                  "環境設定の「Wine・実行環境」で、インストールしたインタープリタ"
                                  "のコマンドを確かめてください。")
                .arg(ToQString(program));
        }
        if (kind == ProjectLauncher::StartKind::Document) {
            return QStringLiteral("ファイルを開くコマンド %1 が見つかりません。")
                .arg(QString::fromStdString(result.detail));
        }
        return (kind == ProjectLauncher::StartKind::WindowsProgram
                    ? QStringLiteral("Windows のプログラムを起動するコマンド %1 が"
                                     "見つかりません。\nWine がインストールされているか、"
                                     "Velmora.ini の [Wine] の Command を確かめてください。")
                    : QStringLiteral("フォルダを開くコマンド %1 が見つかりません。"))
            .arg(QString::fromStdString(result.detail));
    case Status::Unconvertible:
        return QStringLiteral("%1 を起動できません。パスか引数に、このシステムで表せない文字が"
                              "含まれています。")
            .arg(ToQString(program));
    case Status::Failed:
        return QStringLiteral("%1 を起動できません。\n%2")
            .arg(ToQString(program), QString::fromStdString(result.detail));
    }
    return {};
}

// program: the program started, or the folder a file browser was asked to open.
QString EarlyEndText(const std::string& program, bool folder, const EarlyEnd& end) {
    // A signal other than 0 takes the place of the exit code: signal 11 is shown as the signal,
    // and with signal 0 and exit code 3 the text shows the 3.
    const QString status = end.signal != 0 ? QStringLiteral("シグナル %1").arg(end.signal)
                                           : QStringLiteral("終了コード %1").arg(end.exitCode);
    QString text = folder ? QStringLiteral("フォルダ %1 を開けませんでした（%2）。")
                                .arg(ToQString(program), status)
                          : QStringLiteral("%1 は起動してすぐに終了しました（%2）。")
                                .arg(ToQString(program), status);
    if (!end.logPath.empty()) {
        text += QStringLiteral("\n出力の記録: %1").arg(QString::fromStdString(end.logPath));
    }
    return text;
}

// A project path in neither form would be taken from Velmora's own working folder (and "--help"
// would reach a program as an option): refused with a message, as a relative editor folder is.
bool RefusedAsRelative(DialogService& dialogs, QWidget* owner, const char* caption,
                       const std::string& projectPath) {
    // True means that the message has been shown and the caller must simply return. "C:\games\a"
    // and "/games/a" go on, "games/a" is refused.
    if (pathtext::IsDosForm(projectPath) || pathtext::IsPosixForm(projectPath)) {
        return false;
    }
    dialogs.ShowMessage(owner,
                        QStringLiteral("プロジェクトのフォルダ %1 は、ドライブ名か / から始まる完全"
                                       "なパスではないため、使えません。")
                            .arg(ToQString(projectPath)),
                        QString::fromUtf8(caption), MessageIcon::Warning, MessageButtons::Ok);
    return true;
}

// What RPG_RT.exe gets under Wine. The editor gets none of it: Japanese text is typed there.
WindowsStartOptions GameStartOptions(const LaunchSettings& settings) {
    WindowsStartOptions options;
    // XMODIFIERS names the X input method; set to an empty value it names none, whatever the
    // desktop has put there.
    if (settings.noInputMethod) {
        options.environment.emplace_back("XMODIFIERS", "");
    }
    if (settings.virtualDesktop) {
        // A size that does not parse gives way to the default, so a mistyped setting still yields
        // a virtual desktop. Parsing is only a test here: the setting's own text is what is passed
        // on.
        const auto size = wine::ParseDesktopSize(settings.desktopSize);
        options.virtualDesktop = size ? settings.desktopSize : wine::kDefaultDesktopSize;
    }
    return options;
}

} // namespace

// settings is a function, not a value: it is called anew at each start, so a changed setting
// counts from the next start on.
ProjectLauncher::ProjectLauncher(Services& services, std::function<LaunchSettings()> settings,
                                 EditorSettingsWriter& editorSettings, QWidget* owner)
    : services_(services), settings_(std::move(settings)), editorSettings_(editorSettings),
      owner_(owner), runtimePackage_(std::make_unique<RuntimePackageQuestion>(services)) {}

// Defined here, where RuntimePackageQuestion is a complete type, as the unique_ptr needs it to be
// in order to delete it.
ProjectLauncher::~ProjectLauncher() = default;

void ProjectLauncher::OpenProjectFolder(const LaunchTarget& target) {
    // The relative-path check stands last because it shows a message: with nothing selected or
    // focused the command must do nothing at all.
    if (!target.anySelected || !target.hasFocus ||
        RefusedAsRelative(*services_.dialogs, owner_, kOpenFolderCaption, target.focusedCaption)) {
        return;
    }
    // Only ever a folder: an entry that names a file opens the folder holding it.
    const StartTarget folder{kOpenFolderCaption, target.focusedCaption, target.focusedCaption,
                             StartKind::Folder, std::nullopt};
    // PlanOpenFolder only hands over a planner; PlanAndStart runs it in the worker. The folder is
    // also the path whose mount is tried first.
    PlanAndStart(folder, services_.shell->PlanOpenFolder(target.focusedCaption),
                 target.focusedCaption);
}

// Focus is enough here, no selection is asked for. The order of the steps counts: the settings
// come before the package question, which must know whether the native runtime is used, and the
// question comes before the branch, so that a refusal stops both ways of starting.
void ProjectLauncher::GameStart(const LaunchTarget& target) {
    if (!target.hasFocus ||
        RefusedAsRelative(*services_.dialogs, owner_, kGameStartCaption, target.focusedCaption)) {
        return;
    }
    const LaunchSettings settings = GameSettingsOf(target);
    if (!runtimePackage_->AllowsStart(owner_, target.focusedCaption, settings.nativeRuntime,
                                      QString::fromUtf8(kGameStartCaption))) {
        return;
    }
    if (settings.nativeRuntime) {
        StartNativeRuntime(target, launchcommands::RuntimeMode::GamePlay, settings);
        return;
    }
    auto start = launchcommands::ComposeRuntimeStart(
        target.focusedCaption, launchcommands::RuntimeMode::GamePlay, settings.startSize);
    StartAndReport({kGameStartCaption, start.program, target.focusedCaption,
                    StartKind::WindowsProgram,
                    ProjectRun{target.focusedCaption, RunKind::Play, RunRuntime::Wine}},
                   start.parameters, GameStartOptions(settings));
}

// Takes the same steps in the same order as GameStart, with its own caption, RuntimeMode and
// RunKind. A change to the checks of one belongs in the other as well.
void ProjectLauncher::TestPlay(const LaunchTarget& target) {
    if (!target.hasFocus ||
        RefusedAsRelative(*services_.dialogs, owner_, kTestPlayCaption, target.focusedCaption)) {
        return;
    }
    const LaunchSettings settings = GameSettingsOf(target);
    if (!runtimePackage_->AllowsStart(owner_, target.focusedCaption, settings.nativeRuntime,
                                      QString::fromUtf8(kTestPlayCaption))) {
        return;
    }
    if (settings.nativeRuntime) {
        StartNativeRuntime(target, launchcommands::RuntimeMode::TestPlay, settings);
        return;
    }
    auto start = launchcommands::ComposeRuntimeStart(
        target.focusedCaption, launchcommands::RuntimeMode::TestPlay, settings.startSize);
    StartAndReport({kTestPlayCaption, start.program, target.focusedCaption,
                    StartKind::WindowsProgram,
                    ProjectRun{target.focusedCaption, RunKind::TestPlay, RunRuntime::Wine}},
                   start.parameters, GameStartOptions(settings));
}

// The common settings with the project's own laid over them. gameSettings_ may be unset, and it
// works on this call's copy, so one project's values do not reach the next. TukuruExecute calls
// settings_ directly and sees no project's own values.
LaunchSettings ProjectLauncher::GameSettingsOf(const LaunchTarget& target) const {
    LaunchSettings settings = settings_();
    if (gameSettings_) {
        gameSettings_(target.focusedCaption, settings);
    }
    return settings;
}

// Finds the editor's folder, writes the project into the editor's settings file in a worker, and
// starts the editor from the callback. The write must be finished before the start: the program
// gets no parameters, so the file is the only way it is told here which project to open.
void ProjectLauncher::TukuruExecute(const LaunchTarget& target) {
    if (!target.anySelected || !target.hasFocus ||
        RefusedAsRelative(*services_.dialogs, owner_, kEditorCaption, target.focusedCaption)) {
        return;
    }
    const LaunchSettings settings = settings_();
    // The registry read is handed over as a function, so that LocateEditor decides whether it
    // takes place.
    const EditorLocation editor = LocateEditor(settings.useTrial, settings.trialPath, [this] {
        return services_.registry->ReadCurrentUserValue(kEditorRegistryKey,
                                                        kEditorApplicationPathValue);
    });
    // An error and an empty folder are separate outcomes: the error text is shown as it is, the
    // empty folder gets the standard message that there is no editor. The error must be tested
    // first, or it could be taken for a missing editor.
    if (!editor.error.empty()) {
        ShowError(editor.error);
        return;
    }
    if (editor.folder.empty()) {
        services_.dialogs->ShowMessage(owner_, ToQString(launchcommands::NoEditorText()),
                                       ToQString(launchcommands::NoEditorCaption()),
                                       MessageIcon::Warning, MessageButtons::Ok);
        return;
    }
    // A relative folder would be taken from our current folder: the settings file would be
    // written to a stray place and the editor never found.
    if (!pathtext::IsAbsolute(editor.folder)) {
        services_.dialogs->ShowMessage(
            owner_,
            QStringLiteral("RPGツクール2000のフォルダ %1 は、ドライブ名から始まる完全なパスでは"
                           "ないため、使えません。")
                .arg(ToQString(editor.folder)),
            ToQString(launchcommands::NoEditorCaption()), MessageIcon::Warning, MessageButtons::Ok);
        return;
    }

    // Must come before the work is set up: the callback's captures call services_.wine->Prefix()
    // with no test of their own.
    if (!services_.wine) {
        ShowError(Cp932("Wine が設定されていないため、RPGツクールを起動できません。"));
        return;
    }
    auto project = launchcommands::ComposeEditorProject(target.focusedCaption);

    // The settings file is written and the editor looked for away from the window's thread:
    // either may lie on a mount that does not answer.
    const std::string settingsFile = editor.SettingsFilePath();
    const StartTarget start{kEditorCaption, editor.ProgramPath(), editor.folder,
                            StartKind::WindowsProgram,
                            ProjectRun{target.focusedCaption, RunKind::Editor, RunRuntime::Wine}};
    // Tells the callback why a write did not happen. An early return clears at most one of the two
    // drive flags, and the callback tests those before written, so the plain "cannot write"
    // message is left for a WriteKey that failed.
    struct Written {
        bool written = false;
        bool driveKnown = true;   // of the settings file
        bool baseInADrive = true; // the project's folder has a DOS form
    };
    std::shared_ptr<const WineEnvironment> wine = WineSnapshot();
    EditorSettingsWriter* writer = &editorSettings_;
    std::weak_ptr<int> alive = alive_;
    // RunUserPathWork takes three functions: the first gives the host path whose mount is tried,
    // the second does the work away from the window, and the third receives the result, or nothing
    // when the path did not answer.
    RunUserPathWork<Written>(
        services_.pathWork,
        [wine, settingsFile] { return HostPathForMount(settingsFile, wine.get()); },
        [wine, writer, settingsFile, basePath = project.basePath,
         folderName = project.folderName]() mutable {
            Written result;
            // The editor is a Windows program: it can only follow a base path in DOS form.
            if (pathtext::IsPosixForm(basePath)) {
                // Looked up before any key is written, so a project that lies in none of Wine's
                // drives leaves the settings file as it was.
                std::optional<std::string> dos = wine->DosPathOf(basePath);
                if (!dos) {
                    result.baseInADrive = false;
                    return result;
                }
                basePath = *dos;
            }
            const std::optional<std::string> host = HostPathOf(settingsFile, wine.get());
            if (!host) {
                result.driveKnown = false;
                return result;
            }
            // Stops at the first key that cannot be written; written is set only when both the
            // base path and the folder name are in the file.
            for (const auto& [key, value] :
                 {std::pair{launchcommands::kProjectBasePathKey, basePath},
                  std::pair{launchcommands::kOpenedProjectFolderKey, folderName}}) {
                if (!writer->WriteKey(*host, launchcommands::kEditorSection, key, value)) {
                    return result;
                }
            }
            result.written = true;
            return result;
        },
        [this, alive, start, settingsFile, basePath = project.basePath,
         prefix = services_.wine->Prefix()](std::optional<Written> written) {
            // The launcher may be destroyed while the worker runs. alive_ goes with it, so this
            // test has to come before any member is touched through this.
            if (alive.expired()) {
                return;
            }
            if (!written) {
                ShowNotAnswering(start, settingsFile);
            } else if (!written->baseInADrive) {
                // ShowError takes CP932, hence the conversion of the prefix, which is UTF-8.
                // basePath is the callback's own copy, in the form the project gave it.
                ShowError(Cp932("フォルダ ") + basePath + Cp932(" は、Wine のプレフィックス ") +
                          codepage::Utf8ToCp932(prefix).value_or(std::string()) +
                          Cp932(" のどのドライブにもありません。"));
            } else if (!written->driveKnown) {
                ShowError(settingsFile + Cp932(" に書き込めません。そのドライブが Wine の"
                                               "プレフィックスにありません。"));
            } else if (!written->written) {
                ShowError(settingsFile + Cp932(" に書き込めません。"));
            } else {
                StartAndReport(start, {});
            }
        },
        owner_);
}

void ProjectLauncher::OpenGameLog(const LaunchTarget& target) {
    if (!target.hasFocus) {
        return;
    }
    const QString caption = QStringLiteral("ゲームのログを開く");
    // With no log service the answer is the same as for a project that has no log yet.
    const std::optional<std::string> log =
        services_.gameLogs ? services_.gameLogs->LastLogOf(target.focusedCaption) : std::nullopt;
    if (!log) {
        services_.dialogs->ShowMessage(
            owner_,
            QStringLiteral("%1 のゲームのログはまだありません。\nゲーム実行、テストプレー、"
                           "RPGツクールで編集の出力が、起動するたびに記録されます。")
                .arg(ToQString(target.focusedCaption)),
            caption, MessageIcon::Information, MessageButtons::Ok);
        return;
    }
    // A log path that CP932 cannot hold becomes an empty string, which is reported below as
    // Unconvertible without asking the shell.
    const std::string file = codepage::Utf8ToCp932(*log).value_or(std::string());
    const StartTarget start{"ゲームのログを開く", file, file, StartKind::Document, std::nullopt};
    ReportStart(start, file.empty() ? StartResult{StartResult::Status::Unconvertible, {}}
                                    : services_.shell->Start(file, {}, {}, {}, std::nullopt));
}

// Works in two rounds: the first parses the command and finds the project's host folder, the
// second, in PlanAndStart, plans and launches. The callback tests for no answer, then for a bad
// command, then for a missing folder, and the first that applies is the one reported.
void ProjectLauncher::StartNativeRuntime(const LaunchTarget& target,
                                         launchcommands::RuntimeMode mode,
                                         const LaunchSettings& settings) {
    const bool play = mode == launchcommands::RuntimeMode::GamePlay;
    // A command of nothing but blanks counts as unset and gives the default. Any other text is
    // kept as typed, outer blanks included.
    const std::string commandText =
        settings.nativeCommand.find_first_not_of(" \t\n") == std::string::npos
            ? std::string(kDefaultNativeCommand)
            : settings.nativeCommand;
    StartTarget start{play ? kGameStartCaption : kTestPlayCaption, commandText,
                      target.focusedCaption, StartKind::NativeRuntime,
                      ProjectRun{target.focusedCaption, play ? RunKind::Play : RunKind::TestPlay,
                                 RunRuntime::Native}};
    const std::optional<std::string> text = codepage::Cp932ToUtf8(commandText);
    // Reported at once, before any work is queued; the parser in the worker needs the UTF-8 text.
    if (!text) {
        ReportStart(start, {StartResult::Status::Unconvertible, {}});
        return;
    }
    // The interpreter's file and the project's folder are looked at away from the window's
    // thread; the start is then planned there too.
    struct Found {
        launchcommands::NativeCommand command;
        std::optional<std::string> hostFolder; // without its trailing '/'
    };
    std::shared_ptr<const WineEnvironment> wine = WineSnapshot();
    std::weak_ptr<int> alive = alive_;
    const std::string project = target.focusedCaption;
    RunUserPathWork<Found>(
        services_.pathWork, [wine, project] { return HostPathForMount(project, wine.get()); },
        [wine, project, utf8 = *text] {
            Found found;
            found.command = launchcommands::ParseNativeCommand(utf8, [](const std::string& path) {
                const QFileInfo info(QString::fromStdString(path));
                // Both tests are needed: a folder with its execute bit set is executable too, but
                // cannot be run.
                return info.isFile() && info.isExecutable();
            });
            // The interpreter runs on the desktop itself: it needs the folder as the host names
            // it, in the letter case it has there.
            if (std::optional<std::string> folder = HostPathOf(project, wine.get())) {
                // "/games/a/" becomes "/games/a"; the size test keeps the root "/" from turning
                // into an empty path.
                while (folder->size() > 1 && folder->back() == '/') {
                    folder->pop_back();
                }
                found.hostFolder = std::move(*folder);
            }
            return found;
        },
        [this, alive, start, mode, startSize = settings.startSize,
         commandText](std::optional<Found> found) mutable {
            if (alive.expired()) {
                return;
            }
            if (!found) {
                ShowNotAnswering(start, start.folder);
                return;
            }
            const launchcommands::NativeCommand& command = found->command;
            // Has to come first: the code below relies on words.front(), the program, which holds
            // only for a command parsed without a problem.
            if (command.problem != launchcommands::NativeCommand::Problem::None) {
                ShowNativeCommandProblem(start, command);
                return;
            }
            // Until now start.program held the whole command text, which ShowNativeCommandProblem
            // needs; from here on messages name only the program. "player --x" is reported as
            // "player", and if that word does not fit CP932 the whole text stays.
            start.program = codepage::Utf8ToCp932(command.words.front()).value_or(commandText);
            if (!found->hostFolder) {
                // A missing host folder comes without a reason, so the path's form decides: a DOS
                // path is reported as a folder that is not there, a POSIX path as one whose text
                // could not be converted.
                ReportStart(start,
                            {pathtext::IsDosForm(start.folder) ? StartResult::Status::FolderMissing
                                                               : StartResult::Status::Unconvertible,
                             {}});
                return;
            }
            const std::string& hostFolder = *found->hostFolder;
            // The command's own options first, then the project's arguments.
            std::vector<std::string> arguments(command.words.begin() + 1, command.words.end());
            for (std::string& argument :
                 launchcommands::NativeRuntimeArguments(hostFolder, mode, startSize)) {
                arguments.push_back(std::move(argument));
            }
            // The project's folder is passed as the path to wait for, not the interpreter, and so
            // it is the one named if the mount does not answer.
            PlanAndStart(start,
                         services_.shell->PlanProgram(command.words.front(), arguments, hostFolder),
                         start.folder);
        },
        owner_);
}

void ProjectLauncher::ShowNativeCommandProblem(const StartTarget& start,
                                               const launchcommands::NativeCommand& command) {
    const QString fix = QStringLiteral("\n環境設定の「Wine・実行環境」で直してください。");
    QString text;
    // Here the command was split, so its first word can be named. The other branch is for an
    // unclosed quote and shows the whole command text, still found in start.program.
    if (command.problem == launchcommands::NativeCommand::Problem::RelativeProgram) {
        text = QStringLiteral("ゲームを実行するプログラム「%1」は、/ から始まる完全なパスでも、"
                              "PATH から探すコマンド名でもないため、使えません。")
                   .arg(QString::fromStdString(command.words.front()));
    } else {
        text = QStringLiteral("ゲームを実行するコマンド「%1」は、引用符が閉じていないため、"
                              "使えません。")
                   .arg(ToQString(start.program));
    }
    services_.dialogs->ShowMessage(owner_, text + fix, QString::fromUtf8(start.caption),
                                   MessageIcon::Error, MessageButtons::Ok);
}

// Shared by the Wine game starts and the editor. The program's own path is the one whose mount is
// tried, where a folder start gives the folder.
void ProjectLauncher::StartAndReport(const StartTarget& target, const std::string& parameters,
                                     const std::optional<WindowsStartOptions>& options) {
    PlanAndStart(target, services_.shell->PlanStart(target.program, parameters, {}, options),
                 target.program);
}

// where is the path whose mount is tried before planning, and the one named when it does not
// answer. The planner runs in the worker because planning may have to look at the disk; Launch is
// left to the callback, which can still be held up by the prefix dialog.
void ProjectLauncher::PlanAndStart(const StartTarget& target, StartPlanner planner,
                                   const std::string& where) {
    struct Planned {
        StartPlan plan;
        bool programThere = false; // a Windows program's file, asked only while no prefix is
    };
    std::shared_ptr<const WineEnvironment> wine = WineSnapshot();
    std::weak_ptr<int> alive = alive_;
    // Settled before the work is queued and copied into the worker. Once a prefix exists this is
    // false, programThere keeps its default, and the callback goes straight to Launch.
    const bool askProgram = target.kind == StartKind::WindowsProgram && services_.wine &&
                            !wine::PrefixExists(services_.wine->Prefix());
    RunUserPathWork<Planned>(
        services_.pathWork, [wine, where] { return HostPathForMount(where, wine.get()); },
        [planner = std::move(planner), askProgram, wine, program = target.program] {
            Planned planned;
            planned.plan = planner();
            if (askProgram) {
                const std::optional<std::string> host = HostPathOf(program, wine.get());
                planned.programThere =
                    host && !host->empty() && QFileInfo(QString::fromStdString(*host)).isFile();
            }
            return planned;
        },
        [this, alive, target, where](std::optional<Planned> planned) {
            if (alive.expired()) {
                return;
            }
            if (!planned) {
                ShowNotAnswering(target, where);
                return;
            }
            // A false answer ends the start with no further message from here. PrefixReadyFor
            // looks for the prefix once more, as it may have been made while the worker ran.
            if (planned->programThere && !PrefixReadyFor(target)) {
                return;
            }
            // Launch answers in two ways: its result tells at once whether the program was
            // started, and the handler is called later if the program ends early.
            ReportStart(target,
                        services_.shell->Launch(planned->plan, EarlyEndReport(target), target.run));
        },
        owner_);
}

void ProjectLauncher::ShowNotAnswering(const StartTarget& target, const std::string& path) {
    services_.dialogs->ShowMessage(owner_, NotAnsweringText(ToQString(path)),
                                   QString::fromUtf8(target.caption), MessageIcon::Error,
                                   MessageButtons::Ok);
}

// Without Wine a default-made environment takes its place, so the pointer is never null and the
// workers need not test it.
std::shared_ptr<const WineEnvironment> ProjectLauncher::WineSnapshot() const {
    // A copy: the settings may change on this thread while the work runs on another.
    return std::make_shared<const WineEnvironment>(services_.wine ? *services_.wine
                                                                  : WineEnvironment());
}

bool ProjectLauncher::PrefixReadyFor(const StartTarget& target) {
    // Wine would make a missing prefix itself, in the program's first seconds, for up to a
    // minute: a program that then ends at once would go unreported. It is made first, with a
    // progress dialog, but only for a program that is there (PlanAndStart looked): a start
    // that fails anyway is told at once, as before.
    if (target.kind != StartKind::WindowsProgram || !services_.wine ||
        wine::PrefixExists(services_.wine->Prefix())) {
        return true;
    }
    return PrefixPreparer(services_).EnsurePrefix(owner_, *services_.wine,
                                                  QString::fromUtf8(target.caption));
}

void ProjectLauncher::ReportStart(const StartTarget& target, const StartResult& result) {
    // Success is silent; a program that starts and then soon ends is left to the handler from
    // EarlyEndReport.
    if (result.Started()) {
        return;
    }
    services_.dialogs->ShowMessage(
        owner_, StartFailureText(target.program, target.folder, target.kind, result),
        QString::fromUtf8(target.caption), MessageIcon::Error, MessageButtons::Ok);
}

EarlyEndHandler ProjectLauncher::EarlyEndReport(const StartTarget& target) {
    // Runs later, from the event loop: it holds what it needs itself.
    std::weak_ptr<int> alive = alive_;
    // A bare pointer, so the dialog service must live at least as long as the launcher; after that
    // the alive test keeps the handler from using it.
    DialogService* dialogs = services_.dialogs.get();
    // Turns null if the window is deleted first, so the report is then shown without a parent.
    QPointer<QWidget> owner = owner_;
    return
        [alive, dialogs, owner, caption = QString::fromUtf8(target.caption),
         program = target.program, folder = target.kind == StartKind::Folder](const EarlyEnd& end) {
            if (alive.expired()) {
                return;
            }
            dialogs->ShowReport(owner.data(), EarlyEndText(program, folder, end), caption,
                                QString::fromStdString(end.errorOutput),
                                QString::fromStdString(end.details));
        };
}

// Messages are joined as CP932 text, the form the project and editor paths have, and become a
// QString only here.
void ProjectLauncher::ShowError(const std::string& cp932Text) {
    ShowApplicationError(*services_.dialogs, owner_, ToQString(cp932Text));
}

} // namespace velmora
