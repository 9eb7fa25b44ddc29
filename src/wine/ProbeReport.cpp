/*
 * Parses the probe's tab-separated output into a ProbeReport and answers questions about the faces
 * in it. ParseProbeReport skips everything up to the probe's opening line, then fills one field or
 * list entry from each line it knows, until "end" marks the report complete. The lookups work on
 * the finished report: SamePixelsAs finds both of its faces through Face and compares their drawn
 * pixels.
 */
#include "wine/ProbeReport.h"

#include <charconv>

#include "common/AsciiCase.h"

namespace velmora::wine {
namespace {

// Returns at least one field, even for an empty line, so the parser may read f[0] unchecked. Empty
// fields are kept, which holds the later ones in position: "a\t\tb" gives three. The views point
// into the line and must not outlive it.
std::vector<std::string_view> Fields(std::string_view line) {
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    while (true) {
        const std::size_t tab = line.find('\t', start);
        fields.push_back(line.substr(start, tab == std::string_view::npos ? tab : tab - start));
        if (tab == std::string_view::npos) {
            return fields;
        }
        start = tab + 1;
    }
}

std::optional<int> Number(std::string_view text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text has to be a number: "932x" stops early and gives nullopt, as does an empty
    // field.
    if (error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

} // namespace

bool ProbedFace::Exists() const {
    // When the asked name comes back as the name of the face in use, the face is there; another
    // name means a substitute.
    return asciicase::Equal(textFace, asked);
}

const ProbedFace* ProbeReport::Face(std::string_view asked) const {
    for (const ProbedFace& face : faces) {
        // An exact comparison: the caller has to use the spelling the probe was asked with. The
        // first match wins.
        if (face.asked == asked) {
            return &face;
        }
    }
    return nullptr;
}

std::optional<std::string>
ProbeReport::SamePixelsAs(std::string_view asked,
                          const std::vector<std::string>& candidates) const {
    const ProbedFace* face = Face(asked);
    // Empty pixels would equal those of any other face without a drawing, so they count as no
    // answer.
    if (face == nullptr || face->pixels.empty()) {
        return std::nullopt;
    }
    for (const std::string& candidate : candidates) {
        const ProbedFace* other = Face(candidate);
        // A candidate that is the asked face itself would always match, so it is passed over.
        // Otherwise the first candidate in the caller's order wins.
        if (other != nullptr && other != face && other->pixels == face->pixels) {
            return candidate;
        }
    }
    return std::nullopt;
}

ProbeReport ParseProbeReport(std::string_view output) {
    ProbeReport report;
    bool started = false;
    std::size_t start = 0;
    while (start < output.size()) {
        std::size_t end = output.find('\n', start);
        if (end == std::string_view::npos) {
            end = output.size();
        }
        std::string_view line = output.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r') {
            // Windows programs often end lines with "\r\n"; a "\r" left in place would spoil the
            // last field, so that "932\r" would not be read as a number.
            line.remove_suffix(1);
        }
        const std::vector<std::string_view> f = Fields(line);
        const std::string_view tag = f[0];
        if (!started) {
            // Anything before our first line (a message of Wine's own) is not ours.
            started = tag == "velmora-winprobe" && f.size() >= 2;
            continue;
        }
        if (tag == "end") {
            // Without this line complete stays false, though the values read so far are still
            // returned.
            report.complete = true;
            break;
        }
        if (tag == "acp" && f.size() >= 2) {
            // Each branch asks for a minimum number of fields: a shorter line is ignored, as is an
            // unknown tag, and further fields do no harm.
            report.codePage = Number(f[1]).value_or(0);
        } else if (tag == "oemcp" && f.size() >= 2) {
            report.oemCodePage = Number(f[1]).value_or(0);
        } else if (tag == "wow64" && f.size() >= 2) {
            report.wow64 = f[1] == "1";
        } else if (tag == "screen" && f.size() >= 3) {
            report.screenWidth = Number(f[1]).value_or(0);
            report.screenHeight = Number(f[2]).value_or(0);
        } else if (tag == "face" && f.size() >= 7) {
            report.faces.push_back({std::string(f[1]), std::string(f[2]), std::string(f[3]),
                                    std::string(f[4]), f[5] == "1", std::string(f[6])});
        } else if (tag == "rtp" && f.size() >= 4) {
            report.runtimePackages.push_back({std::string(f[1]), std::string(f[2]), f[3] == "1"});
        } else if (tag == "midi" && f.size() >= 2) {
            // An unreadable count becomes -1, which keeps it apart from a reported zero.
            report.midiDevices = Number(f[1]).value_or(-1);
        } else if (tag == "mididevice" && f.size() >= 2) {
            report.midiDeviceNames.emplace_back(f[1]);
        }
    }
    return report;
}

} // namespace velmora::wine
