/*
 * Turns one set of gathered facts into the rows of the environment table, and boils a program's
 * output down to the lines worth showing. EnvironmentCheckRows calls one helper for each row. The
 * helpers share nothing but the const facts, so their order is only the order of display. Rows
 * that rest on the probe's report ask ProbeRan first and otherwise hand over to Unknown, which
 * names the cause in place of a finding. TellingLines stands apart from the rows: it takes raw
 * output and returns plain text joined by newlines.
 */
#include "wine/EnvironmentCheck.h"

#include <algorithm>

#include "common/AsciiCase.h"
#include "wine/JapaneseFaces.h"

namespace velmora::wine {
namespace {

constexpr const char* kPrepareAdvice = "「ゲーム向けに整える」を押してください。";

// Gives only the tail of a sentence, so callers put their own words before it. An outcome with
// nothing to explain gives an empty string. A failed run with exit code 3 and the text "x" gives
// "終了コード 3: x"; without text the colon is left out too.
std::string Why(const RunOutcome& outcome) {
    switch (outcome.kind) {
    case RunOutcome::Kind::NotRun:
    case RunOutcome::Kind::Succeeded:
        return {};
    case RunOutcome::Kind::Missing:
        return "見つかりません";
    case RunOutcome::Kind::TimedOut:
        return std::to_string(outcome.seconds) + " 秒たっても応答がないため、打ち切りました";
    case RunOutcome::Kind::Failed:
        return "終了コード " + std::to_string(outcome.exitCode) +
               (outcome.text.empty() ? std::string() : ": " + outcome.text);
    }
    return {};
}

// Status 0 alone is not enough: a report that broke off before its "end" line leaves later fields
// at their defaults, and a row would show those as findings.
bool ProbeRan(const EnvironmentFacts& facts) {
    return facts.probeRun.kind == RunOutcome::Kind::Succeeded && facts.probe.complete;
}

// Why the probe's facts are not known, for the rows that depend on them.
CheckRow Unknown(std::string item, const EnvironmentFacts& facts) {
    CheckRow row{std::move(item), CheckState::Caution, "未確認", {}};
    // The tests go from the first thing needed to the last, and the first that fails is named.
    // Without Wine the state of the prefix explains nothing, and without a usable prefix neither
    // does a missing probe.
    if (facts.wineVersion.kind != RunOutcome::Kind::Succeeded) {
        row.found += " (Wine が動きません)";
    } else if (!facts.prefixFacts.exists) {
        row.found += " (プレフィックスがありません)";
        row.advice = kPrepareAdvice;
    } else if (facts.prefixFacts.owner != facts.user) {
        row.found += " (他のユーザーのプレフィックスです)";
    } else if (facts.probePath.empty()) {
        row.found += " (チェック用のプログラム velmora-winprobe.exe がインストールされていません)";
        row.advice = "Velmora をインストールし直してください。";
    } else {
        // Everything the probe needs was there, so what is left is a run that failed, timed out or
        // gave an incomplete report.
        row.found += " (チェック用のプログラムが動きませんでした)";
    }
    return row;
}

CheckRow WineRow(const EnvironmentFacts& facts) {
    // The version text is put in as the finding at once; on failure it is replaced, because there
    // the same field holds error output, which Why adds after the exit code.
    CheckRow row{"Wine", CheckState::Ok, facts.wineVersion.text, {}};
    if (facts.wineVersion.kind != RunOutcome::Kind::Succeeded) {
        row.state = CheckState::Failed;
        row.found = "コマンド " + facts.wineCommand + ": " + Why(facts.wineVersion);
        row.advice = facts.wineVersion.kind == RunOutcome::Kind::Missing
                         ? "Wine をインストールしてください (sudo apt install wine wine64 "
                           "wine32:i386)。別の場所にあるときは「Wine のコマンド」に指定します。"
                         : "「Wine のコマンド」を確かめてください。";
    }
    return row;
}

CheckRow ThirtyTwoBitRow(const EnvironmentFacts& facts) {
    const std::string item = "32 ビットのプログラム";
    // The probe itself is the test: a complete report proves that a 32-bit program runs, whatever
    // the report says.
    if (ProbeRan(facts)) {
        return {item,
                CheckState::Ok,
                facts.probe.wow64 ? "動きます (64 ビットのプレフィックス)" : "動きます",
                {}};
    }
    // Only a probe that was never started leaves the question open. One that was started and went
    // wrong counts as evidence against 32-bit support and gives a failed row below.
    if (facts.probeRun.kind == RunOutcome::Kind::NotRun) {
        return Unknown(item, facts);
    }
    CheckRow row{item, CheckState::Failed, "動きません: " + Why(facts.probeRun), {}};
    // ProbeRan was false, so success here means status 0 with an incomplete report. Why returns
    // nothing for that kind, and the text would end after the colon.
    if (facts.probeRun.kind == RunOutcome::Kind::Succeeded) {
        row.found = "動きません: チェック用のプログラムが最後まで動きませんでした";
    }
    row.advice = facts.probeRun.kind == RunOutcome::Kind::TimedOut
                     ? "Wine が止まっているかもしれません。wineserver -k で止めてから、もう一度"
                       "チェックしてください。"
                     : "32 ビットの Wine をインストールしてください (sudo dpkg --add-architecture "
                       "i386; sudo apt update; sudo apt install wine32:i386)。";
    return row;
}

CheckRow PrefixRow(const EnvironmentFacts& facts) {
    const PrefixFacts& p = facts.prefixFacts;
    CheckRow row{"プレフィックス", CheckState::Ok, facts.prefix, {}};
    // This has to come before the owner test: for a folder that is not there, owner is still the
    // default 0 and ownerName is empty, so a comparison with the user would mean nothing.
    if (!p.folderExists || !p.exists) {
        row.state = CheckState::Failed;
        row.found +=
            p.folderExists ? " (Wine のプレフィックスではないか、作りかけです)" : " (ありません)";
        row.advice = "「ゲーム向けに整える」で作ります。";
        return row;
    }
    // The numeric ids decide; ownerName is only for display and may itself be a number when the id
    // has no user name.
    if (p.owner != facts.user) {
        row.state = CheckState::Failed;
        row.found += " (" + p.ownerName + " のもの)";
        row.advice = "Wine は他のユーザーのプレフィックスを使えません。自分のプレフィックスを"
                     "指定するか、「Velmora 専用のプレフィックスを作る」を押してください。";
        return row;
    }
    row.found += " (" + p.ownerName;
    // An architecture that could not be read is empty and matches neither branch, so the row then
    // shows the owner alone and stays OK.
    if (p.architecture == "win32") {
        row.found += ", 32 ビット";
    } else if (p.architecture == "win64") {
        row.found += ", 64 ビット";
    }
    row.found += ")";
    return row;
}

CheckRow LocaleRow(const EnvironmentFacts& facts) {
    // With no locale set, localeInstalled is not looked at, and the row shows which locale the
    // desktop would pass on.
    if (facts.locale.empty()) {
        return {"ロケール", CheckState::Caution,
                "デスクトップのロケールのまま (" +
                    (facts.desktopLocale.empty() ? std::string("未設定") : facts.desktopLocale) +
                    ")",
                "日本語のゲームには、「ロケール」を ja_JP.UTF-8 にしてください。"};
    }
    if (!facts.localeInstalled) {
        return {"ロケール", CheckState::Failed, facts.locale + " はインストールされていません",
                "/etc/locale.gen で " + facts.locale +
                    " を有効にして、sudo locale-gen を実行"
                    "してください。"};
    }
    return {"ロケール", CheckState::Ok, facts.locale, {}};
}

CheckRow CodePageRow(const EnvironmentFacts& facts) {
    const std::string item = "コードページ";
    if (!ProbeRan(facts)) {
        return Unknown(item, facts);
    }
    const std::string found = std::to_string(facts.probe.codePage);
    // 932 is the Windows code page for Japanese (Shift_JIS). A value that the report parser could
    // not read arrives as 0 and so ends in the failed row below.
    if (facts.probe.codePage == 932) {
        return {item, CheckState::Ok, found, {}};
    }
    return {item, CheckState::Failed, found + " (日本語のゲームには 932 が必要です)",
            "「ロケール」を ja_JP.UTF-8 にして、そのロケールをインストールしてください。"};
}

CheckRow FaceRow(const EnvironmentFacts& facts, std::string_view name) {
    const std::string item = "書体 " + std::string(name);
    if (!ProbeRan(facts)) {
        return Unknown(item, facts);
    }
    const ProbedFace* face = facts.probe.Face(name);
    // The report has no line for this face. That says nothing about the fonts, so the row is a
    // caution and not a failure.
    if (face == nullptr) {
        return {item, CheckState::Caution, "未確認", {}};
    }
    // The font's own face name is preferred; the name in textFace serves when that one is empty.
    std::string drawnWith = face->fontFace.empty() ? face->textFace : face->fontFace;
    if (auto family = facts.probe.SamePixelsAs(name, facts.japaneseFamilies);
        family && !asciicase::Equal(*family, drawnWith)) {
        // The reported name may hide which installed font does the drawing, so the family with
        // equal pixels is added when its name differs: "MS Gothic" drawn by IPAGothic becomes "MS
        // Gothic (IPAGothic)".
        drawnWith += " (" + *family + ")";
    }
    // Tested before Exists, so that a face which is both absent and unable to show Japanese is
    // reported as the failure, not as the milder substitution below. A face that exists but lacks
    // the character fails here as well.
    if (!face->japanese) {
        return {
            item, CheckState::Failed,
            "「あ」を日本語のフォントで表示できません (" + drawnWith + ")",
            "日本語のフォント (fonts-ipafont-gothic, fonts-ipafont-mincho) をインストールして、" +
                std::string(kPrepareAdvice)};
    }
    if (!face->Exists()) {
        return {item, CheckState::Caution, "ありません。代わりに " + drawnWith + " で表示されます",
                std::string(kPrepareAdvice) + " 日本語のフォントを割り当てます。"};
    }
    return {item, CheckState::Ok, drawnWith, {}};
}

// Lists each place that was searched, so the user sees why nothing was found. An empty value for A
// and a missing folder /x for B give "A: なし、B: /x (フォルダがありません)".
std::string Places(const RuntimePackageSearch& search) {
    std::string text;
    for (const RuntimePackagePlace& place : search.places) {
        text +=
            (text.empty() ? "" : "、") + place.where + ": " +
            (place.value.empty() ? std::string("なし")
                                 : place.value + (place.found ? "" : " (フォルダがありません)"));
    }
    return text;
}

// A game that sets the flag does without the RTP, which is why both rows using this text are
// cautions and not failures.
constexpr const char* kRuntimePackageAdvice =
    "RPG_RT.ini に FullPackageFlag=1 のないゲームには RTP が必要です。ヘルプの「RTP の"
    "インストール」を見てください。";

CheckRow WineRuntimePackageRow(const EnvironmentFacts& facts) {
    const std::string item = "RTP (Wine)";
    if (const RuntimePackagePlace* found = facts.wineRuntimePackage.Found()) {
        return {item, CheckState::Ok, found->value + " (" + found->where + ")", {}};
    }
    // Asked only after a search without result. Unknown then names Wine or the missing prefix as
    // the cause; its later branches cannot be reached from here, since the prefix does not exist.
    if (!facts.prefixFacts.exists) {
        return Unknown(item, facts);
    }
    return {item, CheckState::Caution, "見つかりません: " + Places(facts.wineRuntimePackage),
            kRuntimePackageAdvice};
}

CheckRow MidiRow(const EnvironmentFacts& facts) {
    const std::string item = "MIDI 出力";
    if (!ProbeRan(facts)) {
        return Unknown(item, facts);
    }
    // The parser stores -1 for a count it cannot read, so this covers that case together with a
    // true zero.
    if (facts.probe.midiDevices <= 0) {
        return {item, CheckState::Caution, "出力デバイスがありません (ゲームの音楽が鳴りません)",
                "ソフトウェア音源をインストールして起動しておいてください: sudo apt install "
                "fluidsynth fluid-soundfont-gm のあと fluidsynth -a pulseaudio -m alsa_seq -si "
                "/usr/share/sounds/sf2/FluidR3_GM.sf2 (または timidity を timidity -iA で)。"};
    }
    // The count and the names come from separate lines of the report. The count is shown as it was
    // given, even when there are fewer names or none.
    std::string names;
    for (const std::string& name : facts.probe.midiDeviceNames) {
        names += (names.empty() ? "" : "、") + name;
    }
    return {item,
            CheckState::Ok,
            std::to_string(facts.probe.midiDevices) + " 台" +
                (names.empty() ? std::string() : ": " + names),
            {}};
}

CheckRow NativeRow(const EnvironmentFacts& facts) {
    const std::string item = "ネイティブのインタープリタ";
    if (facts.nativePath.empty()) {
        // A missing interpreter matters only when games are set to use it; otherwise the same
        // finding is OK.
        if (!facts.nativeRuntimeInUse) {
            return {item,
                    CheckState::Ok,
                    facts.nativeCommand + " はありません (ゲームは Wine で実行する設定です)",
                    {}};
        }
        return {item, CheckState::Failed, facts.nativeCommand + " が PATH にありません",
                "インタープリタをインストールするか、「コマンド」にその場所を指定してください。"};
    }
    std::string found = facts.nativePath;
    if (facts.nativeVersion.kind == RunOutcome::Kind::Succeeded &&
        !facts.nativeVersion.text.empty()) {
        found += " (" + facts.nativeVersion.text + ")";
    } else if (facts.nativeVersion.kind != RunOutcome::Kind::NotRun) {
        found += " (バージョン不明: " + Why(facts.nativeVersion) + ")";
    }
    // The state depends on the path alone. A version that could not be read is told in the text
    // but does not lower the row.
    return {item, CheckState::Ok, found, {}};
}

CheckRow NativeRuntimePackageRow(const EnvironmentFacts& facts) {
    const std::string item = "RTP (ネイティブ)";
    if (const RuntimePackagePlace* found = facts.nativeRuntimePackage.Found()) {
        return {item, CheckState::Ok, found->value + " (" + found->where + ")", {}};
    }
    return {item, CheckState::Caution, "見つかりません: " + Places(facts.nativeRuntimePackage),
            kRuntimePackageAdvice};
}

// Works on a lowered copy, so "Load Failed" counts. "err:" has to open the line, while the other
// words may stand anywhere in it.
bool NamesError(std::string_view line) {
    std::string lower(line);
    for (char& c : lower) {
        c = asciicase::Lower(c);
    }
    return lower.starts_with("err:") || lower.find("error") != std::string::npos ||
           lower.find("fatal") != std::string::npos || lower.find("failed") != std::string::npos;
}

} // namespace

std::string_view CheckStateText(CheckState state) {
    switch (state) {
    case CheckState::Ok:
        return "OK";
    case CheckState::Caution:
        return "注意";
    case CheckState::Failed:
        return "NG";
    }
    return {};
}

std::vector<CheckRow> EnvironmentCheckRows(const EnvironmentFacts& facts) {
    std::vector<CheckRow> rows;
    rows.push_back(WineRow(facts));
    rows.push_back(ThirtyTwoBitRow(facts));
    rows.push_back(PrefixRow(facts));
    rows.push_back(LocaleRow(facts));
    rows.push_back(CodePageRow(facts));
    for (const GameFace& face : GameFaces()) {
        rows.push_back(FaceRow(facts, face.name));
    }
    rows.push_back(WineRuntimePackageRow(facts));
    rows.push_back(MidiRow(facts));
    rows.push_back(NativeRow(facts));
    // This row is left out, not shown as OK, when games run under Wine, so the number of rows
    // varies with the settings.
    if (facts.nativeRuntimeInUse) {
        rows.push_back(NativeRuntimePackageRow(facts));
    }
    return rows;
}

std::string TellingLines(std::string_view output, int lines) {
    std::vector<std::string> all;
    std::string line;
    // Empty lines are dropped, so "\r\n" ends one line and does not add a blank one that would use
    // up room in the result.
    auto flush = [&] {
        if (!line.empty()) {
            all.push_back(line);
        }
        line.clear();
    };
    for (std::size_t i = 0; i < output.size(); ++i) {
        const char c = output[i];
        if (c == '\n' || c == '\r') {
            flush();
        } else if (c == '\x1b') {
            // An escape sequence of a terminal's colours: CSI up to its final byte.
            if (i + 1 < output.size() && output[i + 1] == '[') {
                // Jumps to the first byte after the bracket. The inner loop stops on the final
                // byte, and the outer ++i then passes it: in ESC [ 3 1 m X the "m" is at 4 and
                // reading goes on with X at 5. A sequence cut off by the end of the output ends
                // both loops.
                i += 2;
                while (i < output.size() && !(output[i] >= 0x40 && output[i] <= 0x7e)) {
                    ++i;
                }
            }
        } else if (c == '\t') {
            line += ' ';
        } else if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7f) {
            // The test above compares as unsigned, because bytes of UTF-8 text are negative where
            // char is signed and would be dropped as control characters.
            line += c;
        }
    }
    // The output may end without a newline; its last line would be lost without this.
    flush();
    std::vector<std::string> telling;
    for (const std::string& candidate : all) {
        if (NamesError(candidate)) {
            telling.push_back(candidate);
        }
    }
    // The last of them; then, when there is room, the last of the others.
    if (static_cast<int>(telling.size()) > lines) {
        // Drops from the front, since the latest errors are kept: of six with a limit of four, the
        // first two go.
        telling.erase(telling.begin(), telling.end() - lines);
    }
    // Walks backwards to take the latest lines but inserts at the front, so they keep their order.
    // With a limit of four, the lines a, E, b, c, d, where only E names an error, give E, b, c, d.
    std::vector<std::string> others;
    for (auto it = all.rbegin();
         it != all.rend() && static_cast<int>(telling.size() + others.size()) < lines; ++it) {
        if (!NamesError(*it)) {
            others.insert(others.begin(), *it);
        }
    }
    telling.insert(telling.end(), others.begin(), others.end());
    std::string text;
    for (const std::string& kept : telling) {
        text += (text.empty() ? "" : "\n") + kept;
    }
    return text;
}

} // namespace velmora::wine
