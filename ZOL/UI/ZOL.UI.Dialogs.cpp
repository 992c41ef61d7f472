/*
 * Runs the open and save dialogs and works out the file name and folder that come of them. Execute
 * tries the implementation from CreateImpl first and falls back to the program's own dialog on
 * EZOLFileDialogError; the choice is read from FFiles. A confirmed choice sets FFileName, for a
 * save with ofAutoExtension adjusted to the filter's extension, and its folder is stored under
 * MRUId, where InitialFolder looks when no InitialDir is set. The filter helpers all build on the
 * caption and mask pairs of zoSplitFileDialogFilter.
 */
#include "ZOL.UI.Dialogs.h"

#include "ZOL.UI.Application.h"
#include "ZOL.UI.Dialogs.Impl.Own.h"
#include "ZOL.UI.Dialogs.Impl.Portal.h"
#include "ZOL.Utils.FileSystem.h"
#include "ZOL.Utils.Strings.h"

#include "UI.Application.h"
#include "UI.Screen.h"

#include <memory>

RTL_PUBLISH(TZOLFileDialog)
{
    P.Property(u"Filter", &TZOLFileDialog::Filter, &TZOLFileDialog::SetFilter);
    P.Property(u"FilterIndex", &TZOLFileDialog::FilterIndex, &TZOLFileDialog::SetFilterIndex).Default(0);
    P.Property(u"MRUId", &TZOLFileDialog::MRUId, &TZOLFileDialog::SetMRUId);
    P.Property(u"Options", &TZOLFileDialog::Options, &TZOLFileDialog::SetOptions)
        .Default(zoDefaultFileDialogOptions);
    P.Property(u"Title", &TZOLFileDialog::Title, &TZOLFileDialog::SetTitle);
}
RTL_REGISTER_CLASS(TZOLFileDialogImpl);

// One list for the whole process, so dialogs with the same MRUId share their last folder.
TZOLStringList& TZOLFileDialog::MRUFolders()
{
    static TZOLStringList List;
    return List;
}

// ---- Filters ----

std::vector<TZOLFileDialogFilter> zoSplitFileDialogFilter(UnicodeStringView AFilter)
{
    std::vector<UnicodeString> Parts;
    zoSplitString(AFilter, u"|", Parts);
    std::vector<TZOLFileDialogFilter> Result;
    // A caption without a mask at the end is dropped: "Text|*.txt|All" gives one pair.
    for (size_t I = 0; I + 1 < Parts.size(); I += 2)
        Result.push_back({Parts[I], Parts[I + 1]});
    return Result;
}

UnicodeString zoFileDialogDefaultExtension(UnicodeStringView AFilter)
{
    UnicodeString Result;
    for (const TZOLFileDialogFilter& Pair : zoSplitFileDialogFilter(AFilter)) {
        // "Text|*.txt;|Log|*.log" gives "txt;log": the mask's own ";" is not doubled.
        if (!Result.empty() && Result.back() != u';') Result += u';';
        Result += zoStringReplace(Pair.Masks, u"*.", u"", false, false);
    }
    while (!Result.empty() && Result.back() == u';')
        Result.pop_back();
    return Result;
}

UnicodeString zoFileDialogAutoExtension(UnicodeStringView AFileName, UnicodeStringView AFilter,
                                        Integer AFilterIndex)
{
    const std::vector<TZOLFileDialogFilter> Pairs = zoSplitFileDialogFilter(AFilter);
    // The index counts from 1; outside the pairs the name stays as it is.
    if (AFilterIndex < 1 || size_t(AFilterIndex) > Pairs.size()) return UnicodeString(AFileName);
    const UnicodeString& Masks = Pairs[size_t(AFilterIndex - 1)].Masks;
    if (Masks == u"*.*" || Masks.size() < 2) return UnicodeString(AFileName);
    // The first mask without its star: "*.txt;*.log" gives ".txt". Without a ";" find returns npos
    // and substr takes the rest.
    const UnicodeString Extension = Masks.substr(1, Masks.find(u';') - 1);
    // Every mask of the filter closed by ";", as zoIsOurFile reads them.
    UnicodeString AllMasks;
    for (const TZOLFileDialogFilter& Pair : Pairs)
        AllMasks += Pair.Masks + u';';
    // With "Text|*.txt;*.log" and index 1, "a.log" becomes "a.txt", while "a.v2" keeps its ending
    // and becomes "a.v2.txt".
    if (zoIsOurFile(AllMasks, zoExtractFileExt(AFileName))) return zoChangeFileExt(AFileName, Extension);
    return UnicodeString(AFileName) + Extension;
}

// ---- TZOLFileDialogImpl ----

TZOLFileDialogImpl::TZOLFileDialogImpl(TZOLFileDialog* ADialog, bool ASave)
    : FDialog(ADialog), FSave(ASave),
      FDefaultExtension(ASave ? zoFileDialogDefaultExtension(ADialog->Filter()) : UnicodeString())
{}

UnicodeString TZOLFileDialogImpl::InitialFolder() const
{
    if (!FDialog->InitialDir().empty()) return FDialog->InitialDir();
    if (!FDialog->MRUId().empty()) return TZOLFileDialog::MRUFolder(FDialog->MRUId());
    return {};
}

// ---- TZOLFileDialog ----

TZOLFileDialog::TZOLFileDialog(TComponent* AOwner) : TComponent(AOwner), FFiles(TZOLStringList::Create()) {}

TZOLFileDialog::~TZOLFileDialog()
{
    delete FFiles;
}

TZOLFileDialogImpl* TZOLFileDialog::CreateImpl(bool ASaveDialog)
{
    return TZOLFileDialogPortalImpl::Create(this, ASaveDialog);
}

bool TZOLFileDialog::Execute(bool ASaveDialog, HWND AOwnerWindow)
{
    if (!AOwnerWindow) {
        TCustomForm* Active = Screen()->ActiveCustomForm();
        AOwnerWindow = Active && Active->HandleAllocated() ? Active->Handle() : TZOLApplication::GetHandle();
    }
    // Put back on success and failure alike, in case a dialog changes the process's directory.
    const UnicodeString CurrentDir = zoGetCurrentDir();
    // Paired with ModalFinished on both the normal and the throwing path.
    Application()->ModalStarted();
    bool Result = false;
    try {
        std::unique_ptr<TZOLFileDialogImpl> Impl(CreateImpl(ASaveDialog));
        FFiles->Clear();
        try {
            Result = Impl->Execute(AOwnerWindow);
        } catch (const EZOLFileDialogError&) {
            // The desktop shows no dialog: the program's own.
            Impl.reset(TZOLFileDialogOwnImpl::Create(this, ASaveDialog));
            // Drops whatever the failed attempt may have left.
            FFiles->Clear();
            Result = Impl->Execute(AOwnerWindow);
        }
        if (Result) {
            // Success needs at least one entry in FFiles, which keeps the name as chosen; only
            // FFileName gets the extension. After a cancel FFileName still holds its earlier
            // value.
            FFileName = FFiles->GetString(0);
            if (ASaveDialog && FOptions.Contains(TZOLFileDialogOption::ofAutoExtension))
                FFileName = zoFileDialogAutoExtension(FFileName, FFilter, FFilterIndex);
            if (!FMRUId.empty()) MRUFolders().SetValue(FMRUId, zoExtractFilePath(FFileName));
        } else {
            FFiles->Clear();
        }
    } catch (...) {
        FFiles->Clear();
        zoSetCurrentDir(CurrentDir);
        Application()->ModalFinished();
        throw;
    }
    zoSetCurrentDir(CurrentDir);
    Application()->ModalFinished();
    return Result;
}

UnicodeString TZOLFileDialog::MRUFolder(UnicodeStringView AMRUId)
{
    return MRUFolders().GetValue(AMRUId);
}
