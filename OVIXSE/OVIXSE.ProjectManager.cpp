/*
 * Keeps the current project: its file name, the recent list, loading, saving, import and export.
 * Whatever the source, a skin is read, converted to the current version and handed to Apply, which
 * loads it into the engine and takes checksums as the unmodified state. Going out, Snapshot has
 * the owner and the engine write into a new skin, and SaveFileSafely puts a project file in place.
 * IsModified repeats such a save into a calculator that hashes the files and compares the result
 * with the stored checksums. Long steps run under one progress operation at a time.
 */
#include "OVIXSE.ProjectManager.h"

#include "OVIXSE.Dialogs.h"
#include "OVIXSE.ImportExport.h"
#include "OVIXSE.Validator.h"
#include "QUD.RecentList.h"
#include "VOZ.Skins.Fonts.h"
#include "VOZ.Skins.Manager.h"
#include "VOZ.Skins.Projects.h"
#include "ZOL.FileFormats.Ini.h"
#include "ZOL.Graphics.SkinImage.h"
#include "ZOL.Hashes.h"
#include "ZOL.MUI.h"
#include "ZOL.UI.Dialogs.FolderBrowser.h"
#include "ZOL.UI.Dialogs.MessageBox.h"
#include "ZOL.UI.Dialogs.Progress.h"
#include "ZOL.Utils.FileSystem.h"
#include "ZOL.Utils.Strings.h"

#include "OS.Files.h"
#include "OS.Shell.h"

#include "UI.Application.h"
#include "UI.Forms.h"

#include "RTL.Format.h"
#include "RTL.Resources.h"

#include <algorithm>
#include <cmath>
#include <memory>

RTL_REGISTER_CLASS(TOVIXSEProjectCheckSum);
RTL_DEFINE_CLASS(TVOZCheckSumSkinCalculator);
RTL_DEFINE_CLASS(TOVIXSEProjectManagerProgressHelper);
RTL_DEFINE_CLASS(TOVIXSEProjectManager);

namespace {

constexpr const char16_t* SSection = u"SkinEditor";
constexpr const char16_t* SRecentsSection = u"SkinEditor.Recents";
constexpr Integer RecentCapacity = 10;
constexpr Integer CurrentVersion = 600;

constexpr const char16_t* STemplateNames[] = {u"Cinder", u"Mistral 4K", u"Blank"};
// Runs parallel to STemplateNames: the index of a name is the index New takes, so both lists must
// keep the same order and length.
constexpr const char16_t* STemplateResources[] = {u"TEMPLATE_CINDER", u"TEMPLATE_MISTRAL4K",
                                                  u"TEMPLATE_BLANK"};

constexpr Integer MsgSaveChanges = 4;
constexpr Integer MsgCannotOpen = 10;

UnicodeString MainWindowCaption()
{
    TCustomForm* Main = ApplicationAssigned() ? Application()->MainForm() : nullptr;
    return Main ? Main->Caption() : UnicodeString();
}

} // namespace

// ---- TOVIXSEProjectCheckSum ----

bool TOVIXSEProjectCheckSum::Equals(const TOVIXSEProjectCheckSum* AOther) const
{
    // With equal counts and unique keys, finding every key with the same value proves the sets
    // equal. Without the count, {a} would pass as equal to {a, b}.
    if (Count() != AOther->Count()) return false;
    for (const auto& Item : *this) {
        UnicodeString Value;
        if (!AOther->TryGetValue(Item.Key, Value) || Value != Item.Value) return false;
    }
    return true;
}

// ---- TVOZCheckSumSkinCalculator ----

TVOZCheckSumSkinCalculator::TVOZCheckSumSkinCalculator(TOVIXSEProjectCheckSum* ATarget)
    : FTarget(ATarget), FBuffer(TMemoryStream::Create())
{
    FTarget->Clear();
}

TVOZCheckSumSkinCalculator::~TVOZCheckSumSkinCalculator()
{
    delete FBuffer;
}

// Takes the place of real storage: each file is written into one reused buffer and only its digest
// is kept. The buffer is emptied first so that a short file does not carry the tail of a longer
// one.
void TVOZCheckSumSkinCalculator::Save(const UnicodeString& AName, TVOZSkinFileKind AKind,
                                      const TVOZSkinFileWriter& AWriter)
{
    FBuffer->SetPosition(0);
    FBuffer->SetSize(0);
    // The compression level is a global, so it has to be put back on both ways out, or later real
    // saves would go uncompressed. With compression off the digests do not depend on the level in
    // force.
    const TZCompressionLevel Level = SkinImageCompressionLevel;
    SkinImageCompressionLevel = TZCompressionLevel::zcNone;
    try {
        AWriter(FBuffer);
    } catch (...) {
        SkinImageCompressionLevel = Level;
        throw;
    }
    SkinImageCompressionLevel = Level;
    const Variant Digest = TZOLHash::Calculate<TZOLHashMD5>(FBuffer->Memory(), Cardinal(FBuffer->GetSize()));
    // The extension of the kind keeps two files of the same name but different kinds apart, while
    // names that differ only in case share one entry.
    FTarget->AddOrSetValue(zoLowerCase(AName) + UnicodeString(voSkinFileKindExtension(AKind)),
                           VarToStr(Digest));
}

// ---- TOVIXSEProjectManagerProgressHelper ----

TOVIXSEProjectManagerProgressHelper::~TOVIXSEProjectManagerProgressHelper()
{
    End();
}

void TOVIXSEProjectManagerProgressHelper::Begin(const UnicodeString& ACaption, Integer AStageCount)
{
    // Operations do not nest; a method that opens one must let it end before it calls another that
    // does the same.
    if (Active()) throw EInvalidOperation(u"Cannot start new operation because previous is not yet finished");
    FCalculator = TZOLProgressCalculator::Create(
        TZOLProgressEvent(this, &TOVIXSEProjectManagerProgressHelper::CalculatorProgress));
    for (Integer I = 0; I < AStageCount; ++I)
        FCalculator->AddStage(1);
    // The windows are disabled before the dialog exists, so the dialog itself stays enabled.
    FDisabledWindows = DisableTaskWindows();
    FDialog = TZOLProgressDialog::Create(nullptr);
    FDialog->SetCaption(ApplicationAssigned() ? Application()->Title() : UnicodeString());
    FDialog->SetDefaultMessageText(ACaption);
    FDialog->SetShowInTaskBar(TShowInTaskbar::stAlways);
    FDialog->Show();
    // From here progress runs from the engine to StageProgress, on to the calculator, which works
    // out the total, and back through CalculatorProgress to the dialog.
    FEngine->SetOnProgress(TZOLProgressEvent(this, &TOVIXSEProjectManagerProgressHelper::StageProgress));
    if (ApplicationAssigned()) Application()->ProcessMessages();
    FCalculator->BeginProcess();
}

void TOVIXSEProjectManagerProgressHelper::NextStage()
{
    if (FCalculator) FCalculator->NextStage();
}

void TOVIXSEProjectManagerProgressHelper::End()
{
    // Lets End be called twice, as the destructor calls it whether or not an operation is running.
    if (!Active()) return;
    FCalculator->EndProcess();
    // The other windows are enabled before the dialog goes; otherwise no window of the application
    // could take the activation when it closes.
    EnableTaskWindows(FDisabledWindows);
    FEngine->SetOnProgress(nullptr);
    FreeAndNil(FDialog);
    FreeAndNil(FCalculator);
}

void TOVIXSEProjectManagerProgressHelper::StageProgress(TObject*, float AProgress)
{
    if (FCalculator) FCalculator->SetStageProgress(AProgress);
}

void TOVIXSEProjectManagerProgressHelper::CalculatorProgress(TObject*, float AProgress)
{
    // The total is rounded to whole steps of 100, so 41.6 shows as 42.
    if (FDialog) FDialog->Progress(Int64(std::lround(AProgress)), 100, {});
}

// ---- TOVIXSEProjectManager ----

TOVIXSEProjectManager::TOVIXSEProjectManager(IOVIXSEProjectOwner* AOwner, TVOZManager* AEngine)
    : FOwner(AOwner), FEngine(AEngine), FRecents(TQUDRecentFileList::Create(RecentCapacity)),
      FCheckSum(TOVIXSEProjectCheckSum::Create()),
      FProgress(TOVIXSEProjectManagerProgressHelper::Create(AEngine))
{
    // Fonts are written back into every save, so the engine keeps their bytes.
    FEngine->Fonts()->SetKeepData(true);
}

// A build of an unsaved project may have left its package under the default name; a file that is
// not there is ignored.
TOVIXSEProjectManager::~TOVIXSEProjectManager()
{
    (void)zoDeleteFile(GetDefaultBuildFileName());
    delete FCheckSum;
    delete FProgress;
    delete FRecents;
}

// Settings

void TOVIXSEProjectManager::LoadSettings(TZOLIniFile* AIniFile)
{
    // Section and key names must match those in SaveSettings. Without an entry, automatic loading
    // and backups are on; the template index is taken unchecked, since New limits it.
    AutoLoadLastProject = AIniFile->ReadBool(SSection, u"AutoLoadLastProject", true);
    BackupBeforeSave = AIniFile->ReadBool(SSection, u"BackupBeforeSave", true);
    BuildOutputPath = AIniFile->ReadString(SSection, u"BuildOutputPath", {});
    PlayerFileName = AIniFile->ReadString(SSection, u"PlayerFileName", {});
    DefaultProjectIndex = AIniFile->ReadInteger(SSection, u"DefaultProjectIndex", 0);
    ResourceCompiler = AIniFile->ReadString(SSection, u"ResourceCompiler", {});
    FRecents->LoadFromIni(AIniFile, SRecentsSection);
}

void TOVIXSEProjectManager::SaveSettings(TZOLIniFile* AIniFile)
{
    AIniFile->WriteBool(SSection, u"AutoLoadLastProject", AutoLoadLastProject);
    AIniFile->WriteBool(SSection, u"BackupBeforeSave", BackupBeforeSave);
    AIniFile->WriteString(SSection, u"BuildOutputPath", BuildOutputPath);
    AIniFile->WriteString(SSection, u"PlayerFileName", PlayerFileName);
    AIniFile->WriteInteger(SSection, u"DefaultProjectIndex", DefaultProjectIndex);
    AIniFile->WriteString(SSection, u"ResourceCompiler", ResourceCompiler);
    FRecents->SaveToIni(AIniFile, SRecentsSection);
}

// Project commands

void TOVIXSEProjectManager::GetTemplates(TZOLStringList* AList) const
{
    for (const char16_t* Name : STemplateNames)
        AList->Add(Name);
}

// Raises with the skin's own version when there is no way to convert it. ImportFromFolder calls
// Convert directly because it reports this by its result instead.
void TOVIXSEProjectManager::ConvertToCurrent(TVOZSkin* ASkin)
{
    if (!TVOZSkinManager::Convert(CurrentVersion, ASkin))
        voRaiseUnsupportedVersion(ASkin->Details()->Version.Version);
}

void TOVIXSEProjectManager::New(Integer AIndex)
{
    // With three templates, -1 becomes 0 and 9 becomes 2, so an index from old settings still
    // opens a template.
    AIndex = std::clamp(AIndex, 0, Integer(std::size(STemplateResources)) - 1);
    TResourceStream Stream(STemplateResources[AIndex], u"RCDATA");
    // The three stages are loading the skin, loading the engine and taking checksums; the second
    // NextStage is in Apply.
    TOVIXSEProjectOperation Operation(FProgress, {}, 3);
    const std::unique_ptr<TVOZSkin> Skin(TVOZSkin::Create());
    TVOZSkinManager::Load(&Stream, Skin.get(),
                          TZOLProgressEvent(FProgress, &TOVIXSEProjectManagerProgressHelper::StageProgress));
    // Reading and converting come before any change to the manager, so a failure up to here leaves
    // the current project and its name alone.
    ConvertToCurrent(Skin.get());
    FProgress->NextStage();
    // The old name goes into the recent list first, because SetFileName clears it on the next
    // step.
    FRecents->Add(FFileName);
    SetFileName({});
    Apply(Skin.get());
}

void TOVIXSEProjectManager::Open()
{
    if (!CanClose()) return;
    const UnicodeString Masks = TVOZSkinManager::GetFileMasks();
    UnicodeString Name;
    if (ExecuteFileDialog(Format(u"All Supports (%s)|%s", {Masks, Masks}), SDialogKeyLoadSave, false, Name))
        Open(Name);
}

void TOVIXSEProjectManager::Open(const UnicodeString& AFileName)
{
    UnicodeString Error;
    try {
        TOVIXSEProjectOperation Operation(FProgress, AFileName, 3);
        const std::unique_ptr<TVOZSkin> Skin(TVOZSkin::Create());
        TVOZSkinManager::LoadFromFile(
            AFileName, Skin.get(),
            TZOLProgressEvent(FProgress, &TOVIXSEProjectManagerProgressHelper::StageProgress));
        ConvertToCurrent(Skin.get());
        FProgress->NextStage();
        FRecents->Add(AFileName);
        SetFileName(AFileName);
        Apply(Skin.get());
    } catch (const Exception& E) {
        // The message is only kept here. It is shown after the block, when the operation has ended
        // and its dialog is gone, and New below could not begin its own operation while this one
        // was active.
        Error = E.Message();
    }
    if (Error.empty()) return;
    ShowError(Format(LangGetMsg(MsgCannotOpen), {AFileName}) + u"\n" + Error);
    // A failed open at start leaves the engine empty, so a template is loaded; with a project
    // already loaded, that one stays.
    if (!FEngine->IsLoaded()) New(DefaultProjectIndex);
}

bool TOVIXSEProjectManager::Save()
{
    // Only the project format is written back in place. A skin opened from another format goes to
    // SaveAs, which proposes its name with the project extension.
    if (!FFileName.empty() && zoSameText(zoExtractFileExt(FFileName), TOVIXSEProjectFormat().GetExt()))
        return SaveToFile(FFileName);
    return SaveAs();
}

bool TOVIXSEProjectManager::SaveAs()
{
    const UnicodeString Ext = TOVIXSEProjectFormat().GetExt();
    UnicodeString Name = FFileName.empty() ? GetDefaultProjectFileName() : zoChangeFileExt(FFileName, Ext);
    if (!ExecuteFileDialog(Format(u"Skin Project (%s%s%s)|%s%s%s", {u"*", Ext, u";", u"*", Ext, u";"}),
                           SDialogKeyLoadSave, true, Name))
        return false;
    return SaveToFile(Name);
}

bool TOVIXSEProjectManager::SaveToFile(const UnicodeString& AFileName)
{
    TOVIXSEProjectOperation Operation(FProgress, AFileName, 2);
    const std::unique_ptr<TVOZSkin> Skin(Snapshot(TVOZSkinResources::Create(), false));
    FProgress->NextStage();
    SaveFileSafely(AFileName, BackupBeforeSave ? AFileName + u".bak" : UnicodeString(),
                   [&](TStream* AStream) {
                       TOVIXSEProjectFormat().Save(
                           AStream, Skin.get(),
                           TZOLProgressEvent(FProgress, &TOVIXSEProjectManagerProgressHelper::StageProgress));
                   });
    // Reached only when the file is in place, as a failed save raises; the modified flag, the name
    // and the checksums then still describe the project as it was before.
    Modified = false;
    SetFileName(AFileName);
    FRecents->Add(AFileName);
    TakeCheckSums(FCheckSum);
    return true;
}

namespace {

std::vector<TCloseQueryEvent>& CloseQueries()
{
    // One list for all managers, made on first use, so a query can be added before any manager
    // exists.
    static std::vector<TCloseQueryEvent> Queries;
    return Queries;
}

} // namespace

void TOVIXSEProjectManager::AddCloseQuery(const TCloseQueryEvent& AQuery)
{
    CloseQueries().push_back(AQuery);
}

void TOVIXSEProjectManager::RemoveCloseQuery(const TCloseQueryEvent& AQuery)
{
    std::erase(CloseQueries(), AQuery);
}

// Asks the registered queries first, and the first refusal ends it. Answering yes gives the result
// of Save, so cancelling the file dialog there also keeps the project open.
bool TOVIXSEProjectManager::CanClose()
{
    // A query may remove itself.
    const std::vector<TCloseQueryEvent> Queries = CloseQueries();
    for (const TCloseQueryEvent& Query : Queries) {
        bool Allowed = true;
        Query(nullptr, Allowed);
        if (!Allowed) return false;
    }
    if (!IsModified()) return true;
    switch (ShowMessageDialog(nullptr, LangGetMsg(MsgSaveChanges), MainWindowCaption(),
                              MB_YESNOCANCEL | MB_ICONQUESTION)) {
    case mrYes:
        return Save();
    case mrNo:
        return true;
    default:
        return false;
    }
}

bool TOVIXSEProjectManager::IsModified()
{
    if (!FEngine->IsLoaded()) return false;
    // The flag stays set once a difference is found, so the costly trial save is skipped until a
    // save or a load clears it. Undoing the change by hand after that does not clear it.
    if (!Modified) {
        TOVIXSEProjectCheckSum Fresh;
        TakeCheckSums(&Fresh);
        Modified = !Fresh.Equals(FCheckSum);
    }
    return Modified;
}

// Asks nothing and saves nothing; a caller that wants the question about changes has to call
// CanClose first.
void TOVIXSEProjectManager::Close()
{
    FRecents->Add(FFileName);
    FEngine->Close();
    SetFileName({});
}

UnicodeString TOVIXSEProjectManager::GetProjectName() const
{
    return FFileName.empty() ? GetDefaultProjectFileName() : zoExtractFileName(FFileName);
}

// Import and export

void TOVIXSEProjectManager::Import()
{
    if (!CanClose()) return;
    const UnicodeString Schema = u"Schema" + UnicodeString(voSkinFileKindExtension(TVOZSkinFileKind::sfkXML));
    UnicodeString Name;
    // The user picks the schema file, but only its folder is used. "%0:s" puts the one argument in
    // both places of the filter.
    if (!ExecuteFileDialog(Format(u"%0:s|%0:s", {Schema}), SDialogKeyImportExport, false, Name)) return;
    if (!ImportFromFolder(zoExtractFilePath(Name)))
        ShowMessageDialog(nullptr, u"Cannot load the skin. Unknown version.", MainWindowCaption(),
                          MB_OK | MB_ICONEXCLAMATION);
}

bool TOVIXSEProjectManager::ImportFromFolder(const UnicodeString& AFolder)
{
    TOVIXSEProjectOperation Operation(FProgress, AFolder, 3);
    const std::unique_ptr<TVOZSkin> Skin(TVOZSkin::Create());
    TOVIXSEImportHelper::Import(Skin.get(), zoIncludeTrailingPathDelimiter(AFolder));
    // Returns before the name, the recent list or the engine is touched, so an unknown version
    // leaves the open project as it was.
    if (!TVOZSkinManager::Convert(CurrentVersion, Skin.get())) return false;
    FProgress->NextStage();
    FRecents->Add(FFileName);
    // An imported skin has no project file, so the next Save asks for a name and does not write
    // over the project open before.
    SetFileName({});
    Apply(Skin.get());
    return true;
}

void TOVIXSEProjectManager::Export()
{
    UnicodeString Folder = zoExtractFilePath(FFileName);
    if (TZOLFolderBrowser::Execute(Folder, nullptr, {})) Export(Folder);
}

void TOVIXSEProjectManager::Export(const UnicodeString& AFolder)
{
    {
        // The inner block ends the operation, and with it the progress dialog and the disabled
        // windows, before the folder is opened.
        TOVIXSEProjectOperation Operation(FProgress, FFileName, 2);
        const std::unique_ptr<TVOZSkin> Skin(Snapshot(TVOZSkinResources::Create(), false));
        FProgress->NextStage();
        TOVIXSEExportHelper::Export(
            Skin.get(), zoIncludeTrailingPathDelimiter(AFolder), true,
            TZOLProgressEvent(FProgress, &TOVIXSEProjectManagerProgressHelper::StageProgress));
    }
    (void)ShellOpenDocument(AFolder);
}

// Steps

bool TOVIXSEProjectManager::ExecuteFileDialog(const UnicodeString& AFilter, const UnicodeString& AKey,
                                              bool ASave, UnicodeString& AFileName)
{
    return ShowFileDialog(AFilter, AKey, ASave, AFileName);
}

void TOVIXSEProjectManager::Apply(TVOZSkin* ASkin)
{
    FOwner->ProjectBeforeLoad(ASkin);
    TOVIXSEValidator::BeginCheck();
    try {
        FEngine->LoadSkin(ASkin);
    } catch (...) {
        // The check begun above has to be ended on failure as well, before the exception goes on.
        TOVIXSEValidator::EndCheck(FEngine->ComponentRoot());
        throw;
    }
    TOVIXSEValidator::EndCheck(FEngine->ComponentRoot());
    FOwner->ProjectAfterLoad(ASkin->Resources());
    FProgress->NextStage();
    // The checksums come from what the engine writes right after loading, not from the file read.
    // Differences that loading and converting bring by themselves thus do not count as changes.
    TakeCheckSums(FCheckSum);
    Modified = false;
}

// A trial save: the calculator stands in for the resources, so nothing is stored. The owner's
// state and the engine's skin are written in the same way as in Snapshot without a build, and a
// change to one must be made in the other.
void TOVIXSEProjectManager::TakeCheckSums(TOVIXSEProjectCheckSum* ATarget)
{
    auto* Calculator = TVOZCheckSumSkinCalculator::Create(ATarget);
    const std::unique_ptr<TVOZSkin> Skin(TVOZSkin::Create(Calculator, true));
    FOwner->StoreProjectState(Calculator, false);
    FEngine->SaveSkin(Skin.get());
}

// The caller owns the result; until release the pointer frees the skin if the owner or the engine
// raises.
TVOZSkin* TOVIXSEProjectManager::Snapshot(TVOZSkinResources* AResources, bool AForBuild)
{
    std::unique_ptr<TVOZSkin> Skin(TVOZSkin::Create(AResources, true));
    FOwner->StoreProjectState(AResources, AForBuild);
    FEngine->SaveSkin(Skin.get());
    return Skin.release();
}

void TOVIXSEProjectManager::SetFileName(const UnicodeString& AName)
{
    if (AName == FFileName) return;
    FFileName = AName;
    FOwner->ProjectFileNameChanged();
}

// Writes a temporary file beside the target and then lets it take the target's name, so an error
// while writing leaves the old file whole. An empty ABackup means no backup.
void TOVIXSEProjectManager::SaveFileSafely(const UnicodeString& AFileName, const UnicodeString& ABackup,
                                           const std::function<void(TStream*)>& ASave)
{
    const UnicodeString Temporary = zoMakeUniqueFileName(AFileName + u".tmp");
    // The backup is prepared as a copy first, so that the older backup stays until the save succeeded.
    const UnicodeString NewBackup = !ABackup.empty() && zoFileExists(AFileName)
                                        ? zoMakeUniqueFileName(ABackup + u".tmp")
                                        : UnicodeString();
    // The error code is passed in because it is read before the deletions, which could change the
    // last error.
    const auto Fail = [&](int ACode) {
        (void)zoDeleteFile(Temporary);
        if (!NewBackup.empty()) (void)zoDeleteFile(NewBackup);
        RaiseLastOSError(ACode);
    };
    try {
        TZOLFileStream* File = TZOLFileStream::Create(Temporary, fmCreate);
        std::unique_ptr<TZOLBufferedFileStream> Stream(TZOLBufferedFileStream::Create(File));
        ASave(Stream.get());
        Stream->FlushBuffer();
        // Our own buffer is emptied first and then the system's, so the data is on its way to the
        // disk before the file takes the target's name.
        if (!FlushFileBuffers(File->Handle())) RaiseLastOSError();
        // Closes the stream inside the try, so an error at this point also removes the temporary
        // file, and does so before the file is renamed.
        Stream.reset();
    } catch (...) {
        (void)zoDeleteFile(Temporary);
        throw;
    }
    // The old file is copied, not moved, so the target name is never without a file. A failed copy
    // stops the save with the target untouched.
    if (!NewBackup.empty() && !zoCopyFile(AFileName, NewBackup, true)) Fail(GetLastError());
    if (!zoReplaceFile(Temporary, AFileName)) Fail(GetLastError());
    // The project is saved; a backup that cannot take its name leaves the older one.
    if (!NewBackup.empty() && !zoReplaceFile(NewBackup, ABackup)) (void)zoDeleteFile(NewBackup);
}
