#pragma once
// The Wine installation the Windows programs of the field run in: which command starts a
// Windows program, the locale it runs under (Japanese programs need code page 932, which Wine
// takes from the locale), and the prefix whose drive links map DOS paths to host paths.
//
// Shared by the shell and registry services and the launch commands; the settings that
// configure it are read after the services are built, hence the setters.
#include <optional>
#include <string>

namespace velmora {

class WineEnvironment {
public:
    // prefix: host path (UTF-8) of the Wine prefix; empty for $WINEPREFIX, else ~/.wine.
    explicit WineEnvironment(std::string prefix = {});

    const std::string& Prefix() const { return prefix_; }
    // True when the prefix was given rather than taken from the environment, so that the
    // programs we start must be told about it.
    bool PrefixOverridden() const { return prefixOverridden_; }
    // The prefix the settings name (host path, UTF-8; a leading "~/" is the home folder);
    // empty goes back to the prefix this environment was made with, else $WINEPREFIX, else
    // ~/.wine. The drive links, the user registry and the programs started afterwards all
    // follow it.
    void SetPrefix(std::string prefix);

    // One program, a path or a name looked up in PATH, never a command line: a command with
    // arguments ("env FOO=1 wine") is not split. Default "wine".
    const std::string& Command() const { return command_; }
    void SetCommand(std::string command);
    // Set as LANG and LC_ALL for started Windows programs; empty leaves the environment's.
    // Default "ja_JP.UTF-8".
    const std::string& Locale() const { return locale_; }
    void SetLocale(std::string locale);

    // A DOS-form path ("C:\Games\Hero\", CP932) as a host path (UTF-8) through the prefix's
    // dosdevices links; drive letters without regard to case. nullopt for a drive without a
    // link, a UNC path, or a text that is not valid CP932. A trailing backslash becomes '/'.
    std::optional<std::string> HostPathOf(const std::string& dosPath) const;

    // A POSIX-form path (CP932) in the DOS form Wine gives it (CP932): the drive whose link
    // target holds it (the longest such target, so C: wins over Z: for a path in drive_c),
    // upper-case letter, '\' separators. nullopt when no drive holds it or the text cannot be
    // converted.
    std::optional<std::string> DosPathOf(const std::string& posixPath) const;

private:
    std::string givenPrefix_; // the one made with, already expanded
    std::string prefix_;
    bool prefixOverridden_ = false;
    std::string command_ = "wine";
    std::string locale_ = "ja_JP.UTF-8";
};

} // namespace velmora
