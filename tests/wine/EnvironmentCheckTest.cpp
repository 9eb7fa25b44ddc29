/*
 * Checks the rows that EnvironmentCheckRows makes out of facts about a Wine setup, with the facts
 * written by hand here. The tests of rows start from Prepared(), where MIDI output alone earns a
 * caution, change the facts they are about, and find the resulting rows by their item text through
 * ByItem. The last test stands apart: it hands raw tool output to TellingLines and compares the
 * lines that are kept.
 */
#include "wine/EnvironmentCheck.h"

#include <functional>
#include <gtest/gtest.h>
#include <map>

#include "wine/JapaneseFaces.h"

using namespace velmora::wine;

namespace {

// A desktop where everything is in order: a prepared prefix of ours, IPA fonts, the RTP.
EnvironmentFacts Prepared() {
    EnvironmentFacts facts;
    facts.wineCommand = "wine";
    facts.wineVersion = {RunOutcome::Kind::Succeeded, "wine-8.0 (Debian 8.0~repack-4)"};
    facts.prefix = "/home/u/.wine";
    // The owner's number, 1000, has to equal `user` below; the case "another's prefix" breaks just
    // this match.
    facts.prefixFacts = {true, true, 1000, "u", "win32"};
    facts.user = 1000;
    facts.locale = "ja_JP.UTF-8";
    facts.localeInstalled = true;
    facts.probePath = "/usr/share/velmora/velmora-winprobe.exe";
    facts.probeRun = {RunOutcome::Kind::Succeeded};
    facts.probe.complete = true;
    facts.probe.codePage = 932;
    // No device is the one fact here that does not give an Ok row.
    facts.probe.midiDevices = 0;
    // The first two names are equal, which stands for a face that is really there; a case below
    // changes the second one to play a substitute.
    for (const GameFace& face : GameFaces()) {
        facts.probe.faces.push_back({std::string(face.name), std::string(face.name), "IPAゴシック",
                                     "IPAGothic Version 003.03", true, "1111"});
    }
    facts.probe.faces.push_back({"IPAGothic", "IPAGothic", "IPAゴシック", "", true, "1111"});
    facts.japaneseFamilies = {"IPAGothic"};
    facts.wineRuntimePackage.places = {
        {"HKEY_CURRENT_USER\\Software\\ASCII\\RPG2000", "C:\\RTP\\", true}};
    facts.nativeCommand = "easyrpg-player";
    return facts;
}

// A later row with the same item replaces an earlier one, so duplicates show only in the size of
// the vector, not in this map.
std::map<std::string, CheckRow> ByItem(const std::vector<CheckRow>& rows) {
    std::map<std::string, CheckRow> map;
    for (const CheckRow& row : rows) {
        map[row.item] = row;
    }
    return map;
}

} // namespace

TEST(EnvironmentCheck, APreparedPrefixIsAllOkButMidi) {
    const std::vector<CheckRow> rows = EnvironmentCheckRows(Prepared());
    // 5 rows before the faces, 9 faces and 3 after them make 17. The extra IPAGothic entry of the
    // probe gets no row of its own.
    ASSERT_EQ(rows.size(),
              17u); // Wine, 32-bit, prefix, locale, code page, 9 faces, RTP, MIDI, native
    for (const CheckRow& row : rows) {
        SCOPED_TRACE(row.item);
        EXPECT_EQ(row.state, row.item == "MIDI 出力" ? CheckState::Caution : CheckState::Ok)
            << row.found;
    }
    const auto rowOf = ByItem(rows);
    EXPECT_EQ(rowOf.at("Wine").found, "wine-8.0 (Debian 8.0~repack-4)");
    EXPECT_EQ(rowOf.at("プレフィックス").found, "/home/u/.wine (u, 32 ビット)");
    EXPECT_EQ(rowOf.at("書体 ＭＳ ゴシック").found, "IPAゴシック (IPAGothic)");
    EXPECT_EQ(rowOf.at("RTP (Wine)").found,
              "C:\\RTP\\ (HKEY_CURRENT_USER\\Software\\ASCII\\RPG2000)");
    EXPECT_NE(rowOf.at("MIDI 出力").advice.find("fluidsynth"), std::string::npos);
    EXPECT_EQ(CheckStateText(CheckState::Caution), "注意");
}

TEST(EnvironmentCheck, WhatGoesWrongIsToldWithWhatToDo) {
    // `change` is applied to fresh facts, then the row named `item` must have exactly `state`.
    struct Case {
        const char* name;
        std::function<void(EnvironmentFacts&)> change;
        std::string item;
        CheckState state;
        std::string found; // a part of it
    };
    const Case cases[] = {
        {"faces missing",
         [](EnvironmentFacts& f) {
             // The text face now differs from the name asked for, but the flag for Japanese text
             // stays true, so a caution is expected and not a failure.
             for (ProbedFace& face : f.probe.faces) {
                 face.textFace = "IPAゴシック";
             }
         },
         "書体 ＭＳ 明朝", CheckState::Caution, "ありません。代わりに IPAゴシック"},
        {"no Japanese font",
         [](EnvironmentFacts& f) {
             // Index 2 has to be the place of ＭＳ 明朝 in GameFaces(), or the probe would hold that
             // name twice. The false flag is what turns the caution of the case above into a
             // failure.
             f.probe.faces[2] = {"ＭＳ 明朝", "Tahoma", "Tahoma", "", false, "2"};
         },
         "書体 ＭＳ 明朝", CheckState::Failed, "「あ」を日本語のフォントで表示できません"},
        {"another code page", [](EnvironmentFacts& f) { f.probe.codePage = 1252; }, "コードページ",
         CheckState::Failed, "1252"},
        {"locale missing", [](EnvironmentFacts& f) { f.localeInstalled = false; }, "ロケール",
         CheckState::Failed, "インストールされていません"},
        {"the desktop's locale",
         [](EnvironmentFacts& f) {
             // `localeInstalled` stays true, so falling back to the desktop's locale is only a
             // caution.
             f.locale.clear();
             f.desktopLocale = "C.UTF-8";
         },
         "ロケール", CheckState::Caution, "(C.UTF-8)"},
        {"no Wine", [](EnvironmentFacts& f) { f.wineVersion = {RunOutcome::Kind::Missing}; },
         "Wine", CheckState::Failed, "コマンド wine: 見つかりません"},
        {"a Wine that hangs",
         [](EnvironmentFacts& f) {
             // The 90 comes back in the expected text as the seconds waited.
             f.probeRun = {RunOutcome::Kind::TimedOut, "", 90};
             f.probe = {};
         },
         "32 ビットのプログラム", CheckState::Failed,
         "90 秒たっても応答がないため、打ち切りました"},
        {"no wine32",
         [](EnvironmentFacts& f) {
             f.probeRun = {RunOutcome::Kind::Failed, "it looks like wine32 is missing", 0, 1};
             f.probe = {};
         },
         "32 ビットのプログラム", CheckState::Failed, "wine32 is missing"},
        {"another's prefix",
         [](EnvironmentFacts& f) {
             // The name appears in the row's text, while the number 0 no longer matches user 1000.
             f.prefixFacts.ownerName = "root";
             f.prefixFacts.owner = 0;
         },
         "プレフィックス", CheckState::Failed, "(root のもの)"},
        {"no RTP", [](EnvironmentFacts& f) { f.wineRuntimePackage.places[0].found = false; },
         "RTP (Wine)", CheckState::Caution, "見つかりません: HKEY_CURRENT_USER"},
        {"a MIDI device",
         [](EnvironmentFacts& f) {
             f.probe.midiDevices = 1;
             f.probe.midiDeviceNames = {"TiMidity port 0"};
         },
         "MIDI 出力", CheckState::Ok, "1 台: TiMidity port 0"},
        {"native in use, not installed", [](EnvironmentFacts& f) { f.nativeRuntimeInUse = true; },
         "ネイティブのインタープリタ", CheckState::Failed, "easyrpg-player が PATH にありません"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EnvironmentFacts facts = Prepared();
        c.change(facts);
        const auto rowOf = ByItem(EnvironmentCheckRows(facts));
        // Stops the whole test when the row is missing, since at() below would throw.
        ASSERT_EQ(rowOf.count(c.item), 1u);
        const CheckRow& row = rowOf.at(c.item);
        EXPECT_EQ(row.state, c.state);
        EXPECT_NE(row.found.find(c.found), std::string::npos) << row.found;
        if (c.state != CheckState::Ok) {
            EXPECT_FALSE(row.advice.empty());
        }
    }
}

TEST(EnvironmentCheck, WithoutAPrefixTheInsideIsUnknownAndNothingIsMade) {
    EnvironmentFacts facts = Prepared();
    // `prefix` keeps its path, so the row can still name the folder that is not there.
    facts.prefixFacts = {};
    facts.probeRun = {};
    facts.probe = {};
    facts.wineRuntimePackage = {};
    const auto rowOf = ByItem(EnvironmentCheckRows(facts));
    EXPECT_EQ(rowOf.at("プレフィックス").state, CheckState::Failed);
    EXPECT_EQ(rowOf.at("プレフィックス").found, "/home/u/.wine (ありません)");
    // The face row is expected although the probe's list is empty, and what could not be looked at
    // is a caution, not a failure.
    for (const char* item :
         {"32 ビットのプログラム", "コードページ", "書体 MS Gothic", "RTP (Wine)", "MIDI 出力"}) {
        SCOPED_TRACE(item);
        EXPECT_EQ(rowOf.at(item).state, CheckState::Caution);
        EXPECT_EQ(rowOf.at(item).found, "未確認 (プレフィックスがありません)");
        EXPECT_EQ(rowOf.at(item).advice, "「ゲーム向けに整える」を押してください。");
    }
}

TEST(EnvironmentCheck, TellingLinesOfAFailedTool) {
    EXPECT_EQ(TellingLines("a\nb\nc\nd\ne\n", 2), "d\ne");
    EXPECT_EQ(TellingLines("\x1b[1m\x1b[31mError:\x1b[0m bad\nfixme:x\nlast\n", 2),
              "Error: bad\nlast");
    EXPECT_EQ(TellingLines("err:module:import_dll Library X not found\n0024:fixme:y\n", 4),
              "err:module:import_dll Library X not found\n0024:fixme:y");
    EXPECT_EQ(TellingLines("", 4), "");
}
