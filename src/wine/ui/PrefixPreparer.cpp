/*
 * Runs a Wine prefix's preparation behind a modal progress dialog and turns its outcome into the
 * text the user reads. Both entry points go through RunWithProgress, which calls PreparePrefix on
 * the dialog's worker thread and returns once that work is over. Prepare does the full job and
 * reports success as well as failure, but shows no message when the user stopped it. EnsurePrefix
 * just makes a missing prefix and speaks up when that did not work.
 */
#include "wine/ui/PrefixPreparer.h"

#include "platform/Services.h"
#include "wine/PrefixState.h"
#include "wine/ui/PrefixPreparation.h"
#include "wine/ui/WineProgressDialog.h"

namespace velmora {
namespace {

const QString kPrepareCaption = QStringLiteral("ゲーム向けに整える");

QString FromUtf8(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Where no font catalogue is given: only making a prefix asks for none.
class NoFonts : public FontCatalog {
public:
    // An empty list stands in when services.fonts is null, since PreparePrefix takes a reference.
    // Prepare does not get here without a catalogue, because Available() asks for one;
    // EnsurePrefix can.
    std::vector<std::vector<std::string>> JapaneseFamilies() override { return {}; }
};

// Runs the preparation with the progress dialog; false when the user stopped it.
bool RunWithProgress(Services& services, QWidget* owner, const QString& caption,
                     const WineEnvironment& wine, const PreparationRequest& request,
                     PreparationOutcome& outcome) {
    WineProgressDialog dialog(caption, owner);
    std::shared_ptr<WineTools> tools = services.wineTools;
    std::shared_ptr<FontCatalog> fonts = services.fonts;
    // The shared pointers, wine and request are copied into the work; outcome is written by
    // reference from the worker. That holds because Run joins the worker before it returns, so the
    // caller reads outcome after the last write.
    return dialog.Run([&outcome, tools, fonts, wine, request](
                          std::stop_token stop, const WineProgressDialog::Progress& progress) {
        NoFonts none;
        outcome = PreparePrefix(*tools, fonts ? *fonts : static_cast<FontCatalog&>(none), wine,
                                request, progress, stop);
    });
}

} // namespace

PrefixPreparer::PrefixPreparer(Services& services) : services_(services) {}

bool PrefixPreparer::Available() const {
    return services_.wineTools != nullptr && services_.fonts != nullptr;
}

QString PrefixPreparer::OutcomeText(const WineEnvironment& wine,
                                    const PreparationOutcome& outcome) {
    const QString prefix = FromUtf8(wine.Prefix());
    if (!outcome.succeeded) {
        // One arg() call with three strings fills the places in a single pass, so a "%2" inside
        // the path or the reason is not taken for a place.
        return QStringLiteral("Wine のプレフィックス %1 を整えられませんでした。\n\n"
                              "「%2」に失敗しました:\n%3")
            .arg(prefix, FromUtf8(outcome.failedStep), FromUtf8(outcome.reason));
    }
    if (!outcome.prefixMade && !outcome.replacementsWritten) {
        return QStringLiteral("Wine のプレフィックス %1 は、ゲーム向けに整っています。\n"
                              "変更したものはありません。")
            .arg(prefix);
    }
    QString text =
        QStringLiteral("Wine のプレフィックス %1 をゲーム向けに整えました。\n").arg(prefix);
    if (outcome.prefixMade) {
        text += QStringLiteral("プレフィックスを作りました。\n");
    }
    text += QStringLiteral("\nゲームの書体と、それを表示するフォント:\n");
    // An existing replacement is looked at first, so it is reported as kept even if a font was
    // chosen too. A face with neither an existing nor a chosen font gets no line.
    for (const wine::PlannedReplacement& face : outcome.plan.faces) {
        if (face.existing) {
            text += QStringLiteral("%1 → %2 (前からの設定のまま)\n")
                        .arg(FromUtf8(face.face), FromUtf8(*face.existing));
        } else if (!face.chosen.empty()) {
            text += QStringLiteral("%1 → %2%3\n")
                        .arg(FromUtf8(face.face), FromUtf8(face.chosen),
                             face.otherKind ? QStringLiteral(" (同じ種類のフォントがないため)")
                                            : QString());
        }
    }
    return text.trimmed();
}

bool PrefixPreparer::Prepare(QWidget* owner, const WineEnvironment& wine, bool win32) {
    if (!Available()) {
        return false;
    }
    PreparationOutcome outcome;
    if (!RunWithProgress(services_, owner, kPrepareCaption, wine, {false, win32}, outcome)) {
        return false; // stopped by the user, who knows
    }
    services_.dialogs->ShowMessage(
        owner, OutcomeText(wine, outcome), kPrepareCaption,
        outcome.succeeded ? MessageIcon::Information : MessageIcon::Error, MessageButtons::Ok);
    return outcome.succeeded;
}

bool PrefixPreparer::EnsurePrefix(QWidget* owner, const WineEnvironment& wine,
                                  const QString& caption) {
    // Making the prefix needs Wine's tools alone.
    if (!services_.wineTools || wine::PrefixExists(wine.Prefix())) {
        return true;
    }
    PreparationOutcome outcome;
    // The braces set makeOnly to true and win32 to false: no font work, and not a 32-bit prefix.
    const bool finished = RunWithProgress(services_, owner, caption, wine, {true, false}, outcome);
    if (finished && outcome.succeeded) {
        return true;
    }
    // A stop shows a fixed text instead of outcome.reason, and the start is refused even if the
    // work managed to finish after the stop.
    services_.dialogs->ShowMessage(
        owner,
        QStringLiteral("Wine のプレフィックス %1 を作れなかったため、起動しませんでした。\n\n%2")
            .arg(FromUtf8(wine.Prefix()),
                 finished ? FromUtf8(outcome.reason) : QStringLiteral("中止しました。")),
        caption, MessageIcon::Error, MessageButtons::Ok);
    return false;
}

} // namespace velmora
