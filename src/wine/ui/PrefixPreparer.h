#pragma once
// The window's side of a prefix's preparation: runs it with a progress dialog over the owner
// window, then tells the user what it did or which step failed and why. Used by the Wine page
// of the preferences, the environment check and the launch commands (which make a missing
// prefix before the first start, so that a program that ends at once is still reported).
#include <QString>

#include "platform/WineEnvironment.h"

class QWidget;

namespace velmora {

struct PreparationOutcome;
struct Services;

class PrefixPreparer {
public:
    // services: wineTools and fonts are used (without them nothing is offered; making a
    // prefix needs wineTools alone), and dialogs.
    explicit PrefixPreparer(Services& services);

    bool Available() const;

    // Makes the prefix when it is missing (a 32-bit one with win32) and maps the games'
    // faces to installed Japanese fonts, then tells what was done. True when it succeeded.
    bool Prepare(QWidget* owner, const WineEnvironment& wine, bool win32 = false);

    // Before a start: makes the prefix when it is missing, with the progress dialog. True when
    // the prefix is there afterwards (or nothing can make it: the start goes on as before);
    // false, after telling why under caption, when making it failed or was stopped.
    bool EnsurePrefix(QWidget* owner, const WineEnvironment& wine, const QString& caption);

    // What Prepare tells, for an outcome (exposed for the tests' sake of the texts).
    static QString OutcomeText(const WineEnvironment& wine, const PreparationOutcome& outcome);

private:
    Services& services_;
};

} // namespace velmora
