/*
 * Brings a Wine prefix to the state where Japanese fonts are assigned. PreparePrefix makes the
 * prefix if it is missing, finds the installed fonts, exports the present replacements, plans
 * against them and imports just what the plan says to write. The steps run in that order because
 * each needs the one before, and the first failure ends the work with its step and reason. Nothing
 * done earlier is rolled back.
 */
#include "wine/ui/PrefixPreparation.h"

#include "wine/EnvironmentCheck.h"
#include "wine/PrefixState.h"
#include "wine/RegistryFileText.h"

namespace velmora {
namespace {

constexpr const char* kFontsKey = "HKEY_CURRENT_USER\\Software\\Wine\\Fonts";

// Takes the outcome by value and changes only the failure fields, so prefixMade and the plan still
// tell what had been done before the failure.
PreparationOutcome Failed(PreparationOutcome outcome, std::string step, std::string reason) {
    outcome.succeeded = false;
    outcome.failedStep = std::move(step);
    outcome.reason = std::move(reason);
    return outcome;
}

} // namespace

std::string ToolFailureText(const ToolRun& run) {
    switch (run.status) {
    // The braces are needed: without them the later case labels would jump past the initialisation
    // of these strings, which C++ does not allow.
    case ToolRun::Status::Finished: {
        std::string text = "終了コード " + std::to_string(run.exitCode);
        const std::string lines = wine::TellingLines(run.errorOutput);
        return lines.empty() ? text : text + "\n" + lines;
    }
    case ToolRun::Status::CommandMissing:
        return "コマンド " + run.detail + " が見つかりません";
    case ToolRun::Status::TimedOut:
        return run.detail + " 秒たっても終わらないため、打ち切りました";
    case ToolRun::Status::Stopped:
        return "中止しました";
    case ToolRun::Status::Failed:
        return run.detail;
    }
    // Reached only for a status outside the listed ones.
    return {};
}

PreparationOutcome PreparePrefix(WineTools& tools, FontCatalog& fonts, const WineEnvironment& wine,
                                 const PreparationRequest& request,
                                 const std::function<void(const std::string&)>& progress,
                                 std::stop_token stop) {
    PreparationOutcome outcome;
    if (!wine::PrefixExists(wine.Prefix())) {
        progress("Wine のプレフィックス " + wine.Prefix() +
                 " を作っています。10〜60 秒ほどかかります…");
        const ToolRun made = tools.MakePrefix(wine, request.win32, stop);
        if (!made.Succeeded()) {
            return Failed(outcome, "プレフィックスの作成", ToolFailureText(made));
        }
        outcome.prefixMade = true;
    }
    // A caller that only wants the prefix is done here, also when it existed already.
    if (request.makeOnly) {
        outcome.succeeded = true;
        return outcome;
    }

    progress("日本語のフォントを探しています…");
    const auto families = fonts.JapaneseFamilies();
    // The font search takes no stop token, so the request is looked at once it returns, and before
    // the empty test, so that a stop is not reported as missing fonts.
    if (stop.stop_requested()) {
        return Failed(outcome, "日本語のフォントの検索", "中止しました");
    }
    if (families.empty()) {
        return Failed(outcome, "日本語のフォントの検索",
                      "日本語のフォントがインストールされていません。fonts-ipafont-gothic と "
                      "fonts-ipafont-mincho をインストールしてください "
                      "(sudo apt install fonts-ipafont-gothic fonts-ipafont-mincho)");
    }

    progress("フォントの置き換えを読んでいます…");
    // The Fonts key is exported, and the replacements are then picked out by their own key. If the
    // export has no such key, ValuesInExport gives an empty list and the plan starts from no
    // replacements.
    const ToolRun exported = tools.ExportKey(wine, kFontsKey, stop);
    if (!exported.Succeeded()) {
        return Failed(outcome, "フォントの置き換えの読み取り", ToolFailureText(exported));
    }
    outcome.plan = wine::PlanFontReplacements(
        families, wine::ValuesInExport(exported.output, kFontReplacementsKey));
    const auto values = outcome.plan.ToWrite();
    // With nothing to write, the import is skipped and the outcome succeeds with
    // replacementsWritten unset, so a second run need not touch the registry.
    if (!values.empty()) {
        progress("日本語のフォントを割り当てています…");
        const ToolRun imported =
            tools.Import(wine, wine::ImportText(kFontReplacementsKey, values), stop);
        if (!imported.Succeeded()) {
            return Failed(outcome, "フォントの置き換えの書き込み", ToolFailureText(imported));
        }
        outcome.replacementsWritten = true;
    }
    outcome.succeeded = true;
    return outcome;
}

} // namespace velmora
