#pragma once

// The editor's project service: new projects from the built-in templates, open, save, save as, close,
// import from and export to a folder, build, build as, and build and run. The skin being edited lives in
// the skin engine (TVOZManager): every save, build and export asks the engine for a fresh snapshot,
// and every open, new and import hands it a freshly read skin. The manager keeps the project's file name,
// the recent projects, the editor's project settings and the check sums that tell whether the skin
// changed since it was loaded or saved. GUI thread only.
//
// Saving never loses the project: the new file is written beside the target under a temporary name,
// flushed, and only then takes the target's name (the previous file moving to its ".bak" first when
// BackupBeforeSave is on). A failure removes only the temporary file.

#include "VOZ.Manager.h"
#include "VOZ.Skins.h"
#include "ZOL.Generics.Dictionary.h"

#include "UI.Forms.h"
#include "UI.Messages.h"

#include "RTL.Interfaces.h"

#include <functional>
#include <vector>

class TQUDRecentFileList;
class TVOZSkinManifest;
class TZOLSkinImageSetItem;
class TZOLIniFile;
class TZOLProgressCalculator;
class TZOLProgressDialog;
class TZOLStringList;

// ---- Owner ----

// The main window's side of a project.
struct IOVIXSEProjectOwner : public IInterface
{
    RTL_INTERFACE(IOVIXSEProjectOwner, IInterface, "{0E4B9A57-31C6-4F0D-A2E8-6D5C17F93B20}")
    // Writes the editor's own per-project files into resources being filled; AForBuild for the
    // optimized resources of a build.
    virtual void StoreProjectState(TVOZSkinResources* AResources, bool AForBuild) = 0;
    virtual void ProjectBeforeLoad(TVOZSkin* ASkin) = 0;
    // The engine took the new skin; the owner reads its per-project files back.
    virtual void ProjectAfterLoad(TVOZSkinResources* AResources) = 0;
    virtual void ProjectFileNameChanged() = 0;
};

// ---- Check sums ----

// The MD5 (hex) of every file written, by the file's name in lower case followed by its kind's extension.
class TOVIXSEProjectCheckSum : public TZOLStringsDictionary
{
    RTL_CLASS(TOVIXSEProjectCheckSum, TZOLStringsDictionary)
public:
    using TZOLStringsDictionary::TZOLStringsDictionary;

    [[nodiscard]] bool Equals(const TOVIXSEProjectCheckSum* AOther) const;
};

// Resources that keep nothing: each file written is hashed into the target, which the constructor
// clears. Skin images are written uncompressed meanwhile, so that the sums do not depend on compression.
class TVOZCheckSumSkinCalculator : public TVOZSkinResources
{
    RTL_CLASS(TVOZCheckSumSkinCalculator, TVOZSkinResources)
public:
    explicit TVOZCheckSumSkinCalculator(TOVIXSEProjectCheckSum* ATarget);
    ~TVOZCheckSumSkinCalculator() override;

    using TVOZSkinResources::Save;
    void Save(const UnicodeString& AName, TVOZSkinFileKind AKind, const TVOZSkinFileWriter& AWriter) override;

private:
    TOVIXSEProjectCheckSum* FTarget;
    TMemoryStream* FBuffer;
};

// Resources that keep what the player needs: optimised images, the binary schema, and of every image
// set only the items of 96 DPI and of the manifest's supported scale factors.
class TVOZOptimizedSkinResources : public TVOZSkinResources
{
    RTL_CLASS(TVOZOptimizedSkinResources, TVOZSkinResources)
public:
    explicit TVOZOptimizedSkinResources(const TVOZSkinManifest* AManifest);

    [[nodiscard]] bool CanStoreImageSetItem(TZOLSkinImageSetItem* AItem) override;
    [[nodiscard]] const std::vector<Integer>& DPIs() const noexcept { return FDPIs; }

private:
    std::vector<Integer> FDPIs;
};

// ---- Progress ----

// One operation at a time: the other windows are disabled and a progress dialog with a taskbar button
// shows the stages, which the engine's own progress fills.
class TOVIXSEProjectManagerProgressHelper : public TObject
{
    RTL_CLASS(TOVIXSEProjectManagerProgressHelper, TObject)
public:
    explicit TOVIXSEProjectManagerProgressHelper(TVOZManager* AEngine) : FEngine(AEngine) {}
    ~TOVIXSEProjectManagerProgressHelper() override;
    TOVIXSEProjectManagerProgressHelper(const TOVIXSEProjectManagerProgressHelper&) = delete;
    TOVIXSEProjectManagerProgressHelper& operator=(const TOVIXSEProjectManagerProgressHelper&) = delete;

    // Raises EInvalidOperation while an operation runs.
    void Begin(const UnicodeString& ACaption, Integer AStageCount);
    void NextStage();
    void End();

    [[nodiscard]] bool Active() const noexcept { return FCalculator != nullptr; }
    // While an operation runs.
    [[nodiscard]] TZOLProgressDialog* Dialog() const noexcept { return FDialog; }
    // The stage progress of the project formats.
    void StageProgress(TObject* ASender, float AProgress);

private:
    void CalculatorProgress(TObject* ASender, float AProgress);

    TVOZManager* FEngine;
    TZOLProgressCalculator* FCalculator = nullptr;
    TZOLProgressDialog* FDialog = nullptr;
    std::vector<HWND> FDisabledWindows;
};

// RAII for one operation.
class TOVIXSEProjectOperation
{
public:
    TOVIXSEProjectOperation(TOVIXSEProjectManagerProgressHelper* AProgress, const UnicodeString& ACaption,
                            Integer AStageCount)
        : FProgress(AProgress)
    {
        FProgress->Begin(ACaption, AStageCount);
    }
    ~TOVIXSEProjectOperation() { FProgress->End(); }
    TOVIXSEProjectOperation(const TOVIXSEProjectOperation&) = delete;
    TOVIXSEProjectOperation& operator=(const TOVIXSEProjectOperation&) = delete;

private:
    TOVIXSEProjectManagerProgressHelper* FProgress;
};

// ---- Project manager ----

class TOVIXSEProjectManager : public TObject
{
    RTL_CLASS(TOVIXSEProjectManager, TObject)
public:
    // Both must outlive the manager.
    TOVIXSEProjectManager(IOVIXSEProjectOwner* AOwner, TVOZManager* AEngine);
    ~TOVIXSEProjectManager() override;
    TOVIXSEProjectManager(const TOVIXSEProjectManager&) = delete;
    TOVIXSEProjectManager& operator=(const TOVIXSEProjectManager&) = delete;

    // Settings: section "SkinEditor" and the recent list in "SkinEditor.Recents".
    void LoadSettings(TZOLIniFile* AIniFile);
    void SaveSettings(TZOLIniFile* AIniFile);

    // Project commands
    // "Cinder", "Mistral 4K", "Blank".
    void GetTemplates(TZOLStringList* AList) const;
    void New() { New(DefaultProjectIndex); }
    // The template of the index (clamped to 0..2) as a new, unsaved project. Raises
    // EVOZUnsupportedVersion when it cannot be converted to the engine's version.
    void New(Integer AIndex);
    // Asks CanClose, then for a file.
    void Open();
    // Shows what fails (message 10, a line break and the error) and never raises; a new project from
    // the default template follows when the engine then holds no skin. A refused file changes nothing.
    void Open(const UnicodeString& AFileName);
    // In place for a ".jux6proj" project, else SaveAs.
    bool Save();
    bool SaveAs();
    // Raises what writing raises, with the project, its ".bak", FileName, the recents and the check sums
    // as they were.
    bool SaveToFile(const UnicodeString& AFileName);
    // The close queries first; then true unless the skin changed: message 4 asks, Yes saves, No answers
    // true, Cancel false.
    bool CanClose();
    // Asked first by CanClose, in the order added (Sender nil): an open tool window that edits the skin
    // applies or drops its edits and closes, or clears CanClose to keep the project.
    static void AddCloseQuery(const TCloseQueryEvent& AQuery);
    static void RemoveCloseQuery(const TCloseQueryEvent& AQuery);
    // A change once detected stays detected until the next load or save.
    [[nodiscard]] bool IsModified();
    void Close();

    // "NewSkin.jux6proj" for a project never saved.
    [[nodiscard]] UnicodeString GetProjectName() const;

    // Import and export
    // Asks CanClose, then for the Schema.xml of a folder to import.
    void Import();
    // The folder's skin as a new, unsaved project; false, changing nothing, when it cannot be raised to
    // the engine's version.
    bool ImportFromFolder(const UnicodeString& AFolder);
    // A folder browser opened at the project's folder, then Export into the folder chosen.
    void Export();
    // A snapshot of the project as the files of the folder, which is then shown in the file manager.
    void Export(const UnicodeString& AFolder);

    // Build
    // Into GetBuildFileName, else through BuildAs.
    void Build();
    bool BuildAs();
    // Checks the bindings (listing, not stopping), then writes the optimised package in place of the
    // file only once it is complete. A ".rc" file beside it goes to the ResourceCompiler.
    void Build(const UnicodeString& AFileName);
    // Builds and starts the player on the package; message 20 when no player is found.
    void BuildAndRun();
    // BuildOutputPath, else the project's folder, and the project's name with ".jux6"; empty when
    // neither folder is known.
    [[nodiscard]] UnicodeString GetBuildFileName() const;
    // "NewSkin.jux6" in the temporary folder.
    [[nodiscard]] static UnicodeString GetDefaultBuildFileName();
    // Whether the path may be started as the player: a regular executable of this user or not writable
    // by others, whose name is the player's program name.
    [[nodiscard]] static bool IsPlayerProgram(const UnicodeString& APath);
    // Writes what ASave puts into a stream as the whole new file: a temporary file beside it is written
    // and flushed first and takes the name only then, the previous file moving to ABackup when one is
    // given. A failure raises and removes only the temporary file.
    static void SaveFileSafely(const UnicodeString& AFileName, const UnicodeString& ABackup,
                               const std::function<void(TStream*)>& ASave);

    [[nodiscard]] const UnicodeString& FileName() const noexcept { return FFileName; }
    [[nodiscard]] TQUDRecentFileList* Recents() const noexcept { return FRecents; }
    [[nodiscard]] TOVIXSEProjectCheckSum* CheckSum() const noexcept { return FCheckSum; }
    [[nodiscard]] TOVIXSEProjectManagerProgressHelper* Progress() const noexcept { return FProgress; }

    bool AutoLoadLastProject = true;
    bool BackupBeforeSave = true;
    UnicodeString BuildOutputPath;
    UnicodeString PlayerFileName;
    Integer DefaultProjectIndex = 0;
    // An absolute path of a program that takes a built package's ".rc" file; empty runs none.
    UnicodeString ResourceCompiler;
    bool Modified = false;

protected:
    // The dialogs that ask for a file: ShowFileDialog here.
    virtual bool ExecuteFileDialog(const UnicodeString& AFilter, const UnicodeString& AKey, bool ASave,
                                   UnicodeString& AFileName);

    // The process of the player's main window (class "TOVIXMainForm"), 0 when none runs.
    [[nodiscard]] virtual Integer FindPlayerProcess();
    // The user's yes to starting a player found on the system.
    [[nodiscard]] virtual bool ConfirmPlayer(const UnicodeString& APath);
    // A player found through its window, else through its registry keys; empty when none qualifies.
    [[nodiscard]] UnicodeString LocatePlayer();

    // The common end of New, Open and Import: the engine takes the skin, the check sums follow.
    void Apply(TVOZSkin* ASkin);
    void TakeCheckSums(TOVIXSEProjectCheckSum* ATarget);
    // The engine's current state in resources of the class; the caller owns the skin.
    [[nodiscard]] TVOZSkin* Snapshot(TVOZSkinResources* AResources, bool AForBuild);
    // Raises EVOZUnsupportedVersion with the version reached when the skin cannot be raised to 600.
    static void ConvertToCurrent(TVOZSkin* ASkin);
    void SetFileName(const UnicodeString& AName);

    [[nodiscard]] TVOZManager* Engine() const noexcept { return FEngine; }
    [[nodiscard]] IOVIXSEProjectOwner* Owner() const noexcept { return FOwner; }

private:
    IOVIXSEProjectOwner* FOwner;
    TVOZManager* FEngine;
    UnicodeString FFileName;
    TQUDRecentFileList* FRecents;
    TOVIXSEProjectCheckSum* FCheckSum;
    TOVIXSEProjectManagerProgressHelper* FProgress;
};
