#pragma once
// The report of our Windows probe (velmora-winprobe), read back: what a Windows program sees
// in the prefix. The probe's lines are tab-separated fields in UTF-8; a line that cannot be
// read is passed over, and a report without its first and last lines is not complete (the
// probe did not run to its end).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::wine {

struct ProbedFace {
    std::string asked;     // the face name asked for
    std::string textFace;  // what GetTextFace answered: the asked name when the face exists
    std::string fontFace;  // the face name of the font that was drawn with
    std::string fullName;  // its full name
    bool japanese = false; // "あ" is in that font, and the font covers JIS
    std::string pixels;    // a hash of "あ" drawn in it: the same font gives the same hash

    // The prefix knows the face (its own font or a replacement), in any ASCII letter case.
    bool Exists() const;
};

struct ProbedRuntimePackage {
    std::string root; // "HKCU" or "HKLM"
    std::string path; // RuntimePackagePath, as registered
    bool folderExists = false;
};

struct ProbeReport {
    bool complete = false;
    int codePage = 0;    // GetACP
    int oemCodePage = 0; // GetOEMCP
    bool wow64 = false;  // a 32-bit program in a 64-bit prefix
    int screenWidth = 0;
    int screenHeight = 0;
    std::vector<ProbedFace> faces;
    std::vector<ProbedRuntimePackage> runtimePackages;
    int midiDevices = -1; // -1: not reported
    std::vector<std::string> midiDeviceNames;

    // The face asked for under this name (exactly as asked), if the probe reported it.
    const ProbedFace* Face(std::string_view asked) const;
    // Of the names given, the first one whose face draws "あ" with the same pixels as the
    // face asked for: which installed font really draws it.
    std::optional<std::string> SamePixelsAs(std::string_view asked,
                                            const std::vector<std::string>& candidates) const;
};

ProbeReport ParseProbeReport(std::string_view output);

} // namespace velmora::wine
