/*
 * Classifies target paths for the bars and looks up the names and folders of the companion tools.
 * The functions work on the text alone and keep no state, so a result says nothing about whether a
 * file exists.
 */
#include "launch/ToolBarTargets.h"

#include "common/AsciiCase.h"
#include "common/PathText.h"

namespace velmora::toolbartargets {

bool HasExeExtension(std::string_view path) {
    const auto separator = pathtext::LastSeparator(path);
    // Only the file name is searched, so a dot in a folder name does not count: "C:\a.exe\readme"
    // has no extension.
    const std::string_view name =
        separator == std::string_view::npos ? path : path.substr(separator + 1);
    // A trail byte of CP932 is never 0x2E, so the last '.' byte is the last dot.
    const auto dot = name.rfind('.');
    return dot != std::string_view::npos && asciicase::Equal(name.substr(dot), ".exe");
}

bool BeginsWithHttp(std::string_view path) {
    return asciicase::StartsWith(path, "http:");
}

bool NamesItsOwnPlace(std::string_view path) {
    return pathtext::IsDosForm(path) || pathtext::IsPosixForm(path) ||
           asciicase::StartsWith(path, "http:") || asciicase::StartsWith(path, "https:") ||
           asciicase::StartsWith(path, "mailto:");
}

std::string WorkingFolderOf(std::string_view path) {
    if (!pathtext::IsDosForm(path) && !pathtext::IsPosixForm(path)) {
        return {};
    }
    return pathtext::FolderPart(path);
}

std::string FileInFolder(std::string_view folder, std::string_view fileName) {
    return pathtext::WithTrailingSeparator(folder) + std::string(fileName);
}

CompanionToolNames NamesOf(CompanionTool tool) {
    switch (tool) {
    case CompanionTool::Pondrel:
        return {"pondrel", "pondrel.exe"};
    case CompanionTool::Harfin:
        return {"harfin", "harfin.exe"};
    case CompanionTool::Tamok:
        return {"tamok", "tamok.exe"};
    case CompanionTool::Sorbe:
        break;
    }
    // Serves Sorbe and also any value outside the enumeration, so each path returns a name pair.
    return {"sorbe", "sorbe.exe"};
}

// The result refers into kem and is valid only as long as that record lives and the field is
// unchanged.
const std::string& FolderOf(const stKemBarParam& kem, CompanionTool tool) {
    switch (tool) {
    case CompanionTool::Pondrel:
        return kem.PonPath;
    case CompanionTool::Harfin:
        return kem.HarPath;
    case CompanionTool::Tamok:
        return kem.TamPath;
    case CompanionTool::Sorbe:
        break;
    }
    return kem.SorPath;
}

} // namespace velmora::toolbartargets
