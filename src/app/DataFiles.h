#pragma once
// The catalogue and settings files of one run: where they are, what start-up found wrong with
// them, and what the close may replace. Nothing the program could not take is ever destroyed:
// such a file is moved (or copied) aside before the first save and the user is told where it
// went; a file that could be neither read nor kept aside is never replaced. When a save at
// close fails, the user chooses between quitting without saving and saving into another folder.
#include <QSet>
#include <QString>
#include <chrono>

#include "catalogue/CatalogueFile.h"
#include "settings/IniFile.h"
#include "settings/LayoutValues.h"
#include "settings/VelmoraParam.h"

class QWidget;

namespace velmora {

class DialogService;
struct AppLocations;

class DataFiles {
public:
    DataFiles(const AppLocations& locations, DialogService& dialogs, QWidget* owner);

    // The folder the files are read from and saved to (ends in '/'), and the two files in it.
    QString Folder() const { return folder_; }
    QString CatalogueFile() const;
    QString SettingsFile() const;

    // Start-up, once this instance holds the lock (taken at lockTime): the temporary files of
    // a save that a kill interrupted go.
    void RemoveStaleTemporaries(std::chrono::system_clock::time_point lockTime) const;
    // Start-up, and before each save: says which of the files is a link that someone else
    // could have planted (another user's, or in a folder others can write to), which is
    // neither read nor written through, and which the next save replaces by the file. Each
    // such file is told of once in a run. `report` as for the saves.
    void TellOfUnsafeLinks(bool report);
    // Start-up: the program's own folder holds a catalogue or settings but cannot be written.
    // Says so and offers to copy them into the config folder, unless that folder already holds
    // files of its own, which are never replaced.
    void OfferPortableCopy() const;

    // After the catalogue at `path` was read at start-up: shows what was wrong and keeps the
    // file aside. True when the program must start with the default tree.
    bool AfterCatalogueRead(const CatalogueReadResult& result, const QString& path);
    // The settings file, read at start-up. One that cannot be read is moved aside and the
    // user is told; the program starts with the defaults and the close writes a new file.
    IniFile ReadSettings();

    // The saves of the close. `report`: show each failure; without it nothing is shown (the
    // desktop is ending the session) and the failure goes to the error output.
    bool WriteCatalogue(const QString& path, const FolderTree& tree, bool report);
    bool WriteSettings(const stVelmoraParam& param, const LayoutToSave& layout, bool report);

    enum class AfterFailedSave { QuitWithoutSaving, SaveElsewhere, StayOpen };
    // After a save of the close failed (its error shown): quit without saving (not the
    // default), or choose another folder, which the files are then saved to.
    AfterFailedSave AskAfterFailedSave();
    // After the saves went into another folder than the one the next start reads: says where
    // they are and what to do with them.
    void ReportSavedElsewhere() const;

private:
    void Report(const QString& text, bool report) const;

    const AppLocations& locations_;
    DialogService& dialogs_;
    QWidget* owner_;
    QString folder_;
    // A file found at start-up that could be neither read nor kept aside.
    bool catalogueProtected_ = false;
    bool settingsProtected_ = false;
    // The unsafe links the user has been told of.
    QSet<QString> toldLinks_;
};

} // namespace velmora
