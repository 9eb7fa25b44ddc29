// What the report of a start that failed at once shows of the program's output.
#include "launch/ErrorOutputReport.h"

#include <gtest/gtest.h>

using namespace velmora;

TEST(ErrorOutputReport, CleanRemovesWholeEscapeSequences) {
    // A sequence ends by its own kind: CSI at its final letter, a window title or link at BEL or
    // ESC backslash. One cut off by the end of the output goes too. A tab becomes a space, CR LF
    // and a lone CR each one line end, and other control bytes vanish, while UTF-8 text stays. The
    // literal before "7saved" is split because a hex escape would take the 7 as a further digit.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"\x1b[1m\x1b[37mDebug:\x1b[0m Loading", "Debug: Loading"},
        {"\x1b[38;5;196mred\x1b[m", "red"},
        {"\x1b]0;window title\x07text", "text"},
        {"\x1b]8;;http://x\x1b\\link\x1b]8;;\x1b\\", "link"},
        {"\x1b(Bcharset \x1b"
         "7saved",
         "charset saved"},
        {"a\tb\r\nc\rd\x7f\x01\n", "a b\nc\nd\n"},
        {"日本語\x1b[31m", "日本語"},
        {"cut \x1b[1", "cut "},
    };
    for (const auto& [output, clean] : cases) {
        EXPECT_EQ(erroroutput::Clean(output), clean) << output;
    }
}

// The limit counts bytes. The last 10 of the second text are "ne\nsecond\n", so the broken line is
// dropped. In the third the cut falls right after a line end, and dropping up to the next one
// would lose a whole line. Without any line end the cut text is kept: 6 bytes are two characters
// of three bytes each.
TEST(ErrorOutputReport, TailStartsAtALine) {
    EXPECT_EQ(erroroutput::Tail("short\n", 10), "short\n");
    EXPECT_EQ(erroroutput::Tail("first line\nsecond\n", 10), "second\n");
    EXPECT_EQ(erroroutput::Tail("first\nsecond\n", 7), "second\n"); // cut just after a line end
    EXPECT_EQ(erroroutput::Tail("xxxx日本", 6), "日本");            // one long line
}

TEST(ErrorOutputReport, TellingLinesFirstThenTheLastLines) {
    std::string debugThenError;
    for (int i = 1; i <= 23; ++i) {
        debugThenError += "\x1b[1m\x1b[37mDebug:\x1b[0m step " + std::to_string(i) + "\n";
    }
    debugThenError += "\x1b[1m\x1b[31mError:\x1b[0m This is not a valid RPG2000 database.\n";
    std::string fourThousand;
    // The failing line starts at byte 70 of 38,905, so the default limit of Tail must stay below
    // 38,835 bytes for it to be lost.
    for (int i = 0; i < 4000; ++i) {
        fourThousand += "line " + std::to_string(i) + (i == 10 ? " FAILED to open\n" : "\n");
    }
    struct Case {
        const char* name;
        std::string output;
        std::string lines;
    };
    // Both groups keep the order of the output. "terrible:" must not count as telling although it
    // contains "err", and lines of nothing but white space are left out.
    const std::vector<Case> cases = {
        {"debug lines, the reason last", debugThenError,
         "Error: This is not a valid RPG2000 database.\n"
         "Debug: step 14\nDebug: step 15\nDebug: step 16\nDebug: step 17\nDebug: step 18\n"
         "Debug: step 19\nDebug: step 20\nDebug: step 21\nDebug: step 22\nDebug: step 23"},
        // Only the kept tail counts: line 10's failure is long gone.
        {"4,000 lines", std::string(erroroutput::Tail(fourThousand)),
         "line 3990\nline 3991\nline 3992\nline 3993\nline 3994\nline 3995\nline 3996\n"
         "line 3997\nline 3998\nline 3999"},
        {"Wine's err: lines",
         "0024:fixme:ntdll:NtQuerySystemInformation info_class SYSTEM_PERFORMANCE_INFORMATION\n"
         "0024:err:module:import_dll Library MSVCR100.dll (which is needed by RPG_RT.exe) not "
         "found\nerr:ole:CoGetClassObject class not registered\n"
         "0024:fixme:heap:RtlSetHeapInformation stub\nhello from the game\n",
         "0024:err:module:import_dll Library MSVCR100.dll (which is needed by RPG_RT.exe) not "
         "found\nerr:ole:CoGetClassObject class not registered\n"
         "0024:fixme:ntdll:NtQuerySystemInformation info_class SYSTEM_PERFORMANCE_INFORMATION\n"
         "0024:fixme:heap:RtlSetHeapInformation stub\nhello from the game"},
        {"fatal and failed, any case", "a\nFATAL: x\nb\nload Failed\nc\nterrible: no\n",
         "FATAL: x\nload Failed\na\nb\nc\nterrible: no"},
        {"nothing", "", ""},
        {"blank lines only", "\n \n\r\n", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const erroroutput::Report report = erroroutput::Compose(c.output);
        EXPECT_EQ(report.lines, c.lines);
        // The details keep the whole cleaned output in its own order, blank lines included.
        EXPECT_EQ(report.details, erroroutput::Clean(c.output));
    }
    // More telling lines than are shown: the last of them.
    std::string errors;
    for (int i = 0; i < 15; ++i) {
        errors += "error " + std::to_string(i) + "\n";
    }
    // Ten of the 15 telling lines go first, 5 to 14. The five left over are then treated as
    // ordinary lines and follow among the last ten of those, so none is shown twice.
    EXPECT_EQ(erroroutput::Compose(errors).lines,
              "error 5\nerror 6\nerror 7\nerror 8\nerror 9\nerror 10\nerror 11\nerror 12\n"
              "error 13\nerror 14\nerror 0\nerror 1\nerror 2\nerror 3\nerror 4");
}
