#pragma once
// What the application bar and the companion bar start, taken from their path texts alone
// (CP932, DOS or POSIX form): which kind of picture a target gets, the working folder it
// starts in, and where the four companion tools and the hand-off file of the first one are.
// Looking at the disk is the window side's part.
#include <array>
#include <string>
#include <string_view>

#include "settings/VelmoraParam.h"

namespace velmora::toolbartargets {

// A Windows executable by its name: the extension (from the last dot of the file name) is
// ".exe" in any letter case. "x.exe.lnk" is a shortcut, not an executable.
bool HasExeExtension(std::string_view path);

// The text begins with "http:" in any letter case. Only "http:": an "https:" address gets
// the generic picture, as it always has.
bool BeginsWithHttp(std::string_view path);

// A target that names the same thing from any working folder: a path in DOS or POSIX form, or
// a web address (http:, https:, mailto:, in any letter case). Anything else (a bare name, a
// relative path) would be looked for in Velmora's own working folder.
bool NamesItsOwnPlace(std::string_view path);

// The folder a target starts in: its folder part (up to and including the last separator of
// its form). A text in neither path form (a web address, a bare name) has none: "http:" is
// no folder anyone can start in.
std::string WorkingFolderOf(std::string_view path);

// A file in a folder given as the user wrote it: the folder's own separator between them,
// unless the folder already ends in one.
std::string FileInFolder(std::string_view folder, std::string_view fileName);

// The companion tools in the order of their buttons.
enum class CompanionTool { Pondrel, Harfin, Tamok, Sorbe };
inline constexpr std::array<CompanionTool, 4> kCompanionTools = {
    CompanionTool::Pondrel, CompanionTool::Harfin, CompanionTool::Tamok, CompanionTool::Sorbe};

struct CompanionToolNames {
    const char* name;        // the button's tooltip
    const char* programFile; // looked for in the tool's folder
};
CompanionToolNames NamesOf(CompanionTool tool);

// The folder the record gives for the tool ("pon_Path", "har_Path", "tam_Path", "sor_Path").
const std::string& FolderOf(const stKemBarParam& kem, CompanionTool tool);

// The first tool reads the focused project from this file in its folder.
inline constexpr const char* kHandOffFile = "pondrel.ini";
inline constexpr const char* kHandOffSection = "System";
inline constexpr const char* kHandOffKey = "Path";

} // namespace velmora::toolbartargets
