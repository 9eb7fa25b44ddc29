/*
 * Feeds hand-written probe output to ParseProbeReport and checks the fields, the lookups by face
 * name and the flag that tells a whole report. The format has one tab-separated record per line,
 * opened by the velmora-winprobe line and closed by the end line. Records without that opening
 * line are ignored, so noise printed by Wine ahead of it does no harm.
 */
#include "wine/ProbeReport.h"

#include <gtest/gtest.h>

using namespace velmora::wine;

TEST(ProbeReport, ReadsWhatTheProbePrints) {
    const ProbeReport report = ParseProbeReport(
        "it looks like something of Wine's own\n"
        "velmora-winprobe\t1\r\n"
        "acp\t932\n"
        "oemcp\t932\n"
        "wow64\t1\n"
        "screen\t640\t480\n"
        "face\tＭＳ ゴシック\tＭＳ ゴシック\tIPAゴシック\tIPAGothic Version "
        "003.03\t1\t3963eb2f9a4cd81c\n"
        "face\tMS Mincho\tIPAゴシック\tIPAゴシック\tIPAGothic Version 003.03\t1\t3963eb2f9a4cd81c\n"
        "face\tIPAGothic\tIPAGothic\tIPAゴシック\tIPAGothic Version 003.03\t1\t3963eb2f9a4cd81c\n"
        "face\tshort line\n"
        "rtp\tHKCU\tC:\\RTP\\\t0\n"
        "midi\t1\n"
        "mididevice\tTiMidity port 0\n"
        "end\n");
    EXPECT_TRUE(report.complete);
    EXPECT_EQ(report.codePage, 932);
    EXPECT_EQ(report.oemCodePage, 932);
    EXPECT_TRUE(report.wow64);
    EXPECT_EQ(report.screenWidth, 640);
    EXPECT_EQ(report.screenHeight, 480);
    // Four face lines give three faces: the one with too few fields is dropped and the lines after
    // it are still read.
    ASSERT_EQ(report.faces.size(), 3u);
    ASSERT_NE(report.Face("ＭＳ ゴシック"), nullptr);
    EXPECT_TRUE(report.Face("ＭＳ ゴシック")->Exists());
    EXPECT_TRUE(report.Face("ＭＳ ゴシック")->japanese);
    EXPECT_FALSE(report.Face("MS Mincho")->Exists()); // drawn in a fallback font
    EXPECT_EQ(report.Face("MS Mincho")->fontFace, "IPAゴシック");
    // IPAPGothic is not in the report and is passed over; IPAGothic matches because its last field
    // equals that of the face asked about. With IPAPGothic alone there is no result.
    EXPECT_EQ(report.SamePixelsAs("ＭＳ ゴシック", {"IPAPGothic", "IPAGothic"}), "IPAGothic");
    EXPECT_FALSE(report.SamePixelsAs("ＭＳ ゴシック", {"IPAPGothic"}));
    ASSERT_EQ(report.runtimePackages.size(), 1u);
    EXPECT_EQ(report.runtimePackages[0].root, "HKCU");
    EXPECT_EQ(report.runtimePackages[0].path, "C:\\RTP\\");
    EXPECT_FALSE(report.runtimePackages[0].folderExists);
    EXPECT_EQ(report.midiDevices, 1);
    EXPECT_EQ(report.midiDeviceNames, std::vector<std::string>{"TiMidity port 0"});
}

TEST(ProbeReport, AReportCutShortIsNotComplete) {
    EXPECT_FALSE(ParseProbeReport("velmora-winprobe\t1\nacp\t932\n").complete);
    EXPECT_FALSE(ParseProbeReport("acp\t932\nend\n").complete); // not the probe's
    // Without the opening line the code page keeps its 0, although an acp line is there.
    EXPECT_EQ(ParseProbeReport("acp\t932\nend\n").codePage, 0);
    EXPECT_FALSE(ParseProbeReport("").complete);
}
