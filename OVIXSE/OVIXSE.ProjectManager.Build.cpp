// The project manager's build commands: the optimised snapshot, the package names, Build and Run with the
// player found on the system.

#include "OVIXSE.ProjectManager.h"

#include "OVIXSE.Dialogs.h"
#include "OVIXSE.Validator.h"
#include "VOZ.Skins.Settings.h"
#include "VOZ.Skins.v600.h"
#include "ZOL.Graphics.SkinImageSet.h"
#include "ZOL.MUI.h"
#include "ZOL.UI.Dialogs.MessageBox.h"
#include "ZOL.Utils.FileSystem.h"
#include "ZOL.Utils.Registry.h"

#include "OS.Process.h"
#include "OS.Shell.h"
#include "UI.Windows.h"

#include "RTL.Conversions.h"
#include "RTL.Format.h"
#include "RTL.Strings.h"

#include <algorithm>
#include <memory>

#include <climits>
#include <cstdlib>

#include <sys/stat.h>
#include <unistd.h>

RTL_DEFINE_CLASS(TVOZOptimizedSkinResources);

namespace {

constexpr const char16_t* SPackageExt = u".jux6";
constexpr const char16_t* SPlayerProgram = u"ovix";
constexpr const char16_t* SPlayerWindowClass = u"TOVIXMainForm";
constexpr const char16_t* SPlayerUninstallKey =
    u"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\OVIX";
constexpr Integer MsgPlayerNotFound = 20;

} // namespace

// ---- TVOZOptimizedSkinResources ----

TVOZOptimizedSkinResources::TVOZOptimizedSkinResources(const TVOZSkinManifest* AManifest)
{
    // 96 DPI is in the list whatever the manifest says, so without a manifest it is the only one.
    // The loop relies on the scaling factors from sf100 to sf500 having consecutive values. A DPI
    // entered twice does no harm, as the list is only searched.
    SetOptimized(true);
    FDPIs.push_back(96);
    for (Integer I = Integer(TVOZScalingFactor::sf100); I <= Integer(TVOZScalingFactor::sf500); ++I)
        if (AManifest && AManifest->SupportedScaleFactors().Contains(TVOZScalingFactor(I)))
            FDPIs.push_back(voScalingFactorDPI(TVOZScalingFactor(I)));
}

bool TVOZOptimizedSkinResources::CanStoreImageSetItem(TZOLSkinImageSetItem* AItem)
{
    // The match is exact: with only 96 in the list an item made for 144 DPI is left out, not
    // replaced by the nearest one.
    return std::find(FDPIs.begin(), FDPIs.end(), AItem->DPI()) != FDPIs.end();
}

// ---- Build names ----

UnicodeString TOVIXSEProjectManager::GetBuildFileName() const
{
    // BuildOutputPath is joined as it stands, so it has to end with a delimiter. "/work/Dark.abc"
    // without an output path gives "/work/Dark.jux6". The result is empty for an unsaved project
    // without an output path: Build then asks for a name and BuildAndRun takes the default one.
    const UnicodeString Folder = !BuildOutputPath.empty() ? BuildOutputPath : zoExtractFilePath(FileName());
    if (Folder.empty()) return {};
    return Folder + zoChangeFileExt(GetProjectName(), SPackageExt);
}

UnicodeString TOVIXSEProjectManager::GetDefaultBuildFileName()
{
    // A fixed name in the temporary folder, so each such build replaces the last one; the
    // manager's destructor deletes it.
    return zoIncludeTrailingPathDelimiter(zoGetTempPath()) + u"NewSkin" + SPackageExt;
}

// ---- Build ----

void TOVIXSEProjectManager::Build()
{
    const UnicodeString Name = GetBuildFileName();
    if (Name.empty())
        (void)BuildAs();
    else
        Build(Name);
}

bool TOVIXSEProjectManager::BuildAs()
{
    UnicodeString Name = zoExtractFileName(GetBuildFileName());
    // The arguments fill the filter to "Skin (*.jux6;)|*.jux6;".
    if (!ExecuteFileDialog(
            Format(u"Skin (%s%s%s)|%s%s%s", {u"*", SPackageExt, u";", u"*", SPackageExt, u";"}),
            SDialogKeyBuildAs, true, Name))
        return false;
    Build(Name);
    return true;
}

void TOVIXSEProjectManager::Build(const UnicodeString& AFileName)
{
    // The validator goes over the components as they are now, before the snapshot. Its outcome is
    // not looked at here, so the build goes on unless the check raises.
    TOVIXSEValidator::BeginCheck();
    TOVIXSEValidator::EndCheck(Engine()->ComponentRoot());
    TOVIXSEProjectOperation Operation(Progress(), AFileName, 2);
    const std::unique_ptr<TVOZSkin> Skin(
        Snapshot(TVOZOptimizedSkinResources::Create(Engine()->Manifest()), true));
    Progress()->NextStage();
    // The empty backup name means that a package, unlike a project, is replaced without a ".bak".
    SaveFileSafely(AFileName, {}, [&](TStream* AStream) {
        TVOZSkinFormatJUX6().Save(
            AStream, Skin.get(),
            TZOLProgressEvent(Progress(), &TOVIXSEProjectManagerProgressHelper::StageProgress));
    });
    // A script beside the package with the same base name, "Dark.rc" for "Dark.jux6", is passed to
    // the resource compiler. The compiler must be given by an absolute path, and a failed start
    // does not fail the build.
    const UnicodeString ResourceScript = zoChangeFileExt(AFileName, u".rc");
    if (!ResourceCompiler.empty() && ResourceCompiler.front() == u'/' && zoFileExists(ResourceScript))
        (void)ShellSpawn({ResourceCompiler, ResourceScript}, {}, 0);
}

// ---- Build and run ----

bool TOVIXSEProjectManager::IsPlayerProgram(const UnicodeString& APath)
{
    if (APath.empty() || APath.front() != u'/') return false;
    // What the path resolves to is what starts: its name and rights count, not a link's.
    char Resolved[PATH_MAX];
    if (!realpath(UTF8Encode(APath).c_str(), Resolved)) return false;
    if (zoExtractFileName(UTF8ToString(Resolved)) != SPlayerProgram) return false;
    struct stat Status;
    if (stat(Resolved, &Status) != 0 || !S_ISREG(Status.st_mode) || access(Resolved, X_OK) != 0) return false;
    // A program of this user passes with any mode; one of another owner must not be writable by
    // group or others, so 0755 passes and 0775 does not.
    return Status.st_uid == geteuid() || (Status.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// 0 means no player window or no process for it; the caller takes only values above 0.
Integer TOVIXSEProjectManager::FindPlayerProcess()
{
    const HWND Player = FindWindow(SPlayerWindowClass, nullptr);
    Cardinal Process = 0;
    if (!Player || !GetWindowThreadProcessId(Player, &Process)) return 0;
    return Integer(Process);
}

bool TOVIXSEProjectManager::ConfirmPlayer(const UnicodeString& APath)
{
    return ShowMessageDialog(nullptr, Format(u"Start the player \"%s\" with the built skin?", {APath}), {},
                             MB_YESNO | MB_ICONQUESTION) == mrYes;
}

// A running player comes first, then the registry's install folder, then the folder of its
// uninstall program. Each candidate must pass IsPlayerProgram, and an empty result means none did.
UnicodeString TOVIXSEProjectManager::LocatePlayer()
{
    if (const Integer Process = FindPlayerProcess(); Process > 0) {
        // Only a process of this user names a program this user may start.
        const std::string Folder = "/proc/" + std::to_string(Process);
        struct stat Status;
        UnicodeString Path;
        if (stat(Folder.c_str(), &Status) == 0 && Status.st_uid == geteuid() &&
            GetProcessFileName(Cardinal(Process), Path) && IsPlayerProgram(Path))
            return Path;
    }
    HKEY Key = 0;
    if (!zoRegOpenKeyReadOnly(HKEY_LOCAL_MACHINE, SPlayerUninstallKey, Key)) return {};
    UnicodeString Folder = zoRegReadString(Key, u"InstallPath");
    if (!zoDirectoryExists(Folder)) Folder = zoExtractFilePath(zoRegReadString(Key, u"UninstallString"));
    // Both values have been read by now, so the key is closed ahead of the returns below.
    zoRegCloseKey(Key);
    if (Folder.empty()) return {};
    const UnicodeString Path = zoIncludeTrailingPathDelimiter(Folder) + SPlayerProgram;
    return IsPlayerProgram(Path) ? Path : UnicodeString();
}

void TOVIXSEProjectManager::BuildAndRun()
{
    if (PlayerFileName.empty()) {
        const UnicodeString Found = LocatePlayer();
        if (!Found.empty() && ConfirmPlayer(Found)) PlayerFileName = Found;
    }
    // A path from the settings is checked here too, on every run. Declining the player found above
    // leaves the name empty, which fails this check and ends in the same message.
    if (!IsPlayerProgram(PlayerFileName)) {
        ShowMessageDialog(nullptr, LangGetMsg(MsgPlayerNotFound), {}, MB_OK | MB_ICONHAND);
        return;
    }
    UnicodeString Package = GetBuildFileName();
    if (Package.empty()) Package = GetDefaultBuildFileName();
    // A failed build raises, so the player is not started with an old or missing package.
    Build(Package);
    // The player's own switch; the path is one argument, so it needs no quoting of its own.
    (void)ShellSpawn({PlayerFileName, u"/SKIN_APPLY=" + Package}, {}, 0);
}
