/*
 * Splits a virtual name at its last colon and joins it again. IsVirtualFileName decides both ways,
 * so a name that Build joins from two parts can be taken apart by Parse. Containers collect
 * virtual files by running their names through Parse, the cache keeps containers under its lock,
 * and a lookup by full name goes from Parse to the cache to the container. The service's Extract
 * methods and ChangeFileExt share Transform, which parses, lets a step edit the pair and builds
 * the result. Whether a name is an internet stream is asked of the formatter unit, which may ask
 * its host.
 */
#include "OVIX.FileManager.FileURI.h"

#include "OVIX.FileManager.Formatter.h"
#include "OVIX.ObjectLists.h"

#include "OS.Shell.h"
#include "ZOL.Utils.FileSystem.h"
#include "ZOL.Utils.Strings.h"

#include <array>

RTL_DEFINE_CLASS(TOVIXFileContainer);
RTL_DEFINE_CLASS(TOVIXVirtualFileCacheList);
RTL_DEFINE_CLASS(TOVIXServiceFileURI);

using namespace std::string_view_literals;

namespace {

// The characters that may not stand beside the separator of a virtual name.
constexpr UnicodeStringView Delimiters = u"%=:+-\\/*;,|(){}<>[].@#$^&?!\"' \r\n\t\0\u00AB\u00BB\u201C\u201D_"sv;
// The sv suffix counts the embedded \0 as a character; a view made from a bare pointer would end
// there, at 33, and lose the characters after it.
static_assert(Delimiters.size() == 39);

bool IsDelimiter(Char C)
{
    return Delimiters.find(C) != UnicodeStringView::npos;
}

// Path macros longer than this are left as they are: expansion is plain substitution, bounded.
constexpr size_t MaxMacroPathLength = 32768;

struct TPathMacro
{
    UnicodeStringView Name;
    Integer Folder; // a special folder, or -1 the profile, -2 the temporary folder
};

// The order counts when folders are collapsed: %Home% comes after folders that may lie inside it,
// so /home/u/Music/ can become %MyMusic% before the shorter home path takes its beginning.
constexpr std::array<TPathMacro, 7> PathMacros{{
    {u"%AppData%", CSIDL_APPDATA},
    {u"%Desktop%", CSIDL_DESKTOP},
    {u"%MyDocuments%", CSIDL_PERSONAL},
    {u"%MyMusic%", CSIDL_MYMUSIC},
    {u"%Home%", CSIDL_PROFILE},
    {u"%Profile%", -1},
    {u"%Temp%", -2},
}};

// With the trailing delimiter %MyMusic%a.mp3 expands to /home/u/Music/a.mp3, and collapsing cannot
// mistake /home/u/Music2 for the music folder. An empty result makes ProcessPathMacros skip the
// macro.
UnicodeString MacroFolder(const TPathMacro& AMacro)
{
    if (AMacro.Folder == -1) return zoIncludeTrailingPathDelimiter(GetCoreProfilePath());
    if (AMacro.Folder == -2) return zoGetTempPath();
    UnicodeString Path;
    if (!SHGetSpecialFolderPath(Path, AMacro.Folder, false)) return {};
    return zoIncludeTrailingPathDelimiter(Path);
}

HRESULT ReadName(IOVIXString* AText, UnicodeString& AName)
{
    if (!AText) return E_INVALIDARG;
    AName = IOVIXStringToText(AText);
    return S_OK;
}

} // namespace

// The slot is overwritten without releasing what it held, so a caller with a reference there must
// release it itself, as ChangeFileExt and ProcessPathMacros do.
HRESULT OVIXReturnString(const UnicodeString& AText, IOVIXString** AOut)
{
    if (!AOut) return E_POINTER;
    *AOut = CreateOVIXString(AText).Detach();
    return S_OK;
}

// ---- TOVIXFileURI ----

bool TOVIXFileURI::IsVirtualFileName(UnicodeStringView AName, size_t& ASeparator)
{
    ASeparator = AName.rfind(u':');
    if (ASeparator == UnicodeStringView::npos || ASeparator == 0 || ASeparator + 1 >= AName.size()) return false;
    if (IsDelimiter(AName[ASeparator - 1]) || IsDelimiter(AName[ASeparator + 1])) return false;
    if (zoExtractFileExt(AName.substr(0, ASeparator)).empty()) return false;
    return !IsInternetStream(UnicodeString(AName));
}

bool TOVIXFileURI::IsVirtualFileName(UnicodeStringView AName)
{
    size_t Separator;
    return IsVirtualFileName(AName, Separator);
}

bool TOVIXFileURI::Parse(UnicodeStringView AName, UnicodeString& AContainer, UnicodeString& APart)
{
    size_t Separator;
    if (!IsVirtualFileName(AName, Separator)) {
        // Transform counts on the part being empty after a failure, as Build then returns a plain
        // name unchanged.
        AContainer.clear();
        APart.clear();
        return false;
    }
    AContainer = UnicodeString(AName.substr(0, Separator));
    APart = UnicodeString(AName.substr(Separator + 1));
    return true;
}

bool TOVIXFileURI::GetContainerFileName(UnicodeStringView AName, UnicodeString& AContainer)
{
    UnicodeString Part;
    return Parse(AName, AContainer, Part);
}

UnicodeString TOVIXFileURI::ContainerFileName(const UnicodeString& AName)
{
    UnicodeString Container;
    return GetContainerFileName(AName, Container) ? Container : AName;
}

UnicodeString TOVIXFileURI::Build(const UnicodeString& AContainer, const UnicodeString& APart)
{
    // Returned without the test below: the service's steps clear the part to hand back a bare
    // extension or folder this way.
    if (APart.empty()) return AContainer;
    // Parse cuts at the last colon, so the part "3:4" would come back as "4" and leave ":3" on the
    // container.
    if (APart.find(u':') != UnicodeString::npos) throw Exception(u"PartName is invalid");
    UnicodeString Result = AContainer + u':' + APart;
    // Refuses for example "/music/album" with part "3", as the container has no extension.
    if (!IsVirtualFileName(Result)) throw Exception(u"TOVIXFileURI.Build: something goes wrong");
    return Result;
}

void TOVIXFileURI::ProcessPathMacros(UnicodeString& APath, Integer AFlags)
{
    if (APath.size() > MaxMacroPathLength) return;
    const bool Collapse = (AFlags & 1) != 0;
    for (const TPathMacro& Macro : PathMacros) {
        // The folders are read only when the text may hold them.
        if (!Collapse && zoStringReplace(APath, Macro.Name, u"", true, false).size() == APath.size()) continue;
        // MacroFolder may raise when the profile is unknown. The trial replacement above keeps
        // texts without the macro away from it: an unchanged length means nothing was found.
        const UnicodeString Folder = MacroFolder(Macro);
        if (Folder.empty()) continue;
        APath = Collapse ? zoStringReplace(APath, Folder, Macro.Name, true, false)
                         : zoStringReplace(APath, Macro.Name, Folder, true, false);
        // Each replacement can lengthen the text, so the bound is tested every round. What was
        // replaced so far stays, and the environment step is skipped too.
        if (APath.size() > MaxMacroPathLength) return;
    }
    if (AFlags == 0) APath = zoExpandEnvironmentStrings(APath);
}

double TOVIXFileURI::GetVirtualFileDuration(IOVIXVirtualFile* AFile)
{
    if (!AFile) return -1.0;
    // Preset to -1, so a value that a successful call leaves unwritten still counts as missing.
    double Start = -1, Finish = -1;
    if (ApiFailed(AFile->GetValueAsFloat(OVIXVirtualFileClippingStart, &Start)) ||
        ApiFailed(AFile->GetValueAsFloat(OVIXVirtualFileClippingFinish, &Finish)) || Start < 0 || Finish < 0)
        return -1.0;
    return Finish - Start;
}

// ---- TOVIXFileContainer ----

TOVIXFileContainer::TOVIXFileContainer(IOVIXObjectList* AList)
{
    if (!AList) return;
    for (Integer I = 0, N = AList->GetCount(); I < N; ++I) {
        TInterfacePtr<IOVIXVirtualFile> File;
        if (ApiSucceeded(AList->GetObject(I, IOVIXVirtualFile::IID, File.ReleaseAndGetAddressOf())) && File)
            Add(File.get());
    }
}

void TOVIXFileContainer::Add(IOVIXVirtualFile* AFile)
{
    UnicodeString Name, Container, Part;
    if (!AFile || !PropListGetString(AFile, OVIXVirtualFileName, Name)) return;
    if (!TOVIXFileURI::Parse(Name, Container, Part)) return;
    if (FFileName.empty()) FFileName = Container;
    // The container is compared exactly, whereas part names below ignore letter case.
    if (Container != FFileName) return;
    // Replacing only the file keeps the item's place, so the indexes of the others do not move.
    if (TItem* Item = FindItem(Part))
        Item->File = AFile;
    else
        FItems.push_back({Part, TInterfacePtr<IOVIXVirtualFile>(AFile)});
}

// The pointer leads into the vector and holds only until the next Add.
TOVIXFileContainer::TItem* TOVIXFileContainer::FindItem(const UnicodeString& APart)
{
    for (TItem& Item : FItems)
        if (zoSameText(Item.Part, APart)) return &Item;
    return nullptr;
}

bool TOVIXFileContainer::Find(const UnicodeString& APart, TInterfacePtr<IOVIXVirtualFile>& AFile)
{
    const TItem* Item = FindItem(APart);
    if (!Item) return false;
    AFile = Item->File;
    return true;
}

TInterfacePtr<IOVIXVirtualFile> TOVIXFileContainer::GetItem(Integer AIndex)
{
    // at() raises for an index out of range; a negative one turns into a huge size_t and raises as
    // well.
    return FItems.at(size_t(AIndex)).File;
}

UnicodeString TOVIXFileContainer::GetItemFileName(Integer AIndex)
{
    return FFileName + u':' + FItems.at(size_t(AIndex)).Part;
}

// ---- TOVIXVirtualFileCacheList ----

void TOVIXVirtualFileCacheList::Add(IOVIXFileContainer* AContainer)
{
    if (!AContainer) return;
    // Read before the lock is taken, so the container's own code does not run under it.
    const UnicodeString Name = AContainer->GetFileName();
    TZOLSectionLock Lock(FLock);
    FItems[Name] = TInterfacePtr<IOVIXFileContainer>(AContainer);
}

bool TOVIXVirtualFileCacheList::Contains(const UnicodeString& AFileName)
{
    TZOLSectionLock Lock(FLock);
    return FItems.contains(AFileName);
}

bool TOVIXVirtualFileCacheList::TryGet(const UnicodeString& AFileName, TInterfacePtr<IOVIXFileContainer>& AContainer)
{
    TZOLSectionLock Lock(FLock);
    const auto Found = FItems.find(AFileName);
    if (Found == FItems.end()) return false;
    // The caller gets its own reference while the lock is held, so a later Remove or Clear cannot
    // free the container under it. After a miss AContainer is unchanged.
    AContainer = Found->second;
    return true;
}

void TOVIXVirtualFileCacheList::Remove(const UnicodeString& AFileName)
{
    TZOLSectionLock Lock(FLock);
    FItems.erase(AFileName);
}

void TOVIXVirtualFileCacheList::Clear()
{
    // Declared before the lock and so destroyed after it: the containers are released once the
    // lock is free.
    decltype(FItems) Items;
    TZOLSectionLock Lock(FLock);
    Items.swap(FItems);
}

bool TOVIXVirtualFileCacheList::FindVirtualFile(const UnicodeString& AName, TInterfacePtr<IOVIXVirtualFile>& AFile)
{
    UnicodeString Container, Part;
    TInterfacePtr<IOVIXFileContainer> Files;
    // The cache lock covers only TryGet; Files keeps the container alive while its parts are
    // searched.
    return TOVIXFileURI::Parse(AName, Container, Part) && TryGet(Container, Files) && Files->Find(Part, AFile);
}

// ---- TOVIXServiceFileURI ----

template <class TStep>
HRESULT TOVIXServiceFileURI::Transform(IOVIXString* AFileURI, IOVIXString** AResult, TStep&& AStep)
{
    return ApiBarrier([&]() -> HRESULT {
        UnicodeString Name, Container, Part;
        if (const HRESULT R = ReadName(AFileURI, Name); ApiFailed(R)) return R;
        // A plain name goes to the step whole, as a container with an empty part.
        if (!TOVIXFileURI::Parse(Name, Container, Part)) Container = Name;
        AStep(Container, Part);
        // Only building the result answers E_INVALIDARG; an exception from AStep goes on to
        // ApiBarrier.
        try {
            return OVIXReturnString(TOVIXFileURI::Build(Container, Part), AResult);
        } catch (const Exception&) {
            return E_INVALIDARG;
        }
    });
}

HRESULT TOVIXServiceFileURI::Build(IOVIXString* AContainer, IOVIXString* APart, IOVIXString** AResult)
{
    return ApiBarrier([&]() -> HRESULT {
        if (!AContainer) return E_INVALIDARG;
        try {
            return OVIXReturnString(TOVIXFileURI::Build(IOVIXStringToText(AContainer), IOVIXStringToText(APart)),
                                    AResult);
        } catch (const Exception&) {
            return E_INVALIDARG;
        }
    });
}

HRESULT TOVIXServiceFileURI::Parse(IOVIXString* AFileURI, IOVIXString** AContainer, IOVIXString** APart)
{
    return ApiBarrier([&]() -> HRESULT {
        if (!AContainer || !APart) return E_POINTER;
        UnicodeString Name, Container, Part;
        if (const HRESULT R = ReadName(AFileURI, Name); ApiFailed(R)) return R;
        if (!TOVIXFileURI::Parse(Name, Container, Part)) {
            // A plain name succeeds too: the caller gets the same string with one more reference,
            // and the nil part tells the cases apart.
            AFileURI->_AddRef();
            *AContainer = AFileURI;
            *APart = nullptr;
            return S_OK;
        }
        (void)OVIXReturnString(Container, AContainer);
        return OVIXReturnString(Part, APart);
    });
}

HRESULT TOVIXServiceFileURI::ChangeFileExt(IOVIXString** AFileURI, IOVIXString* ANewExt, Integer AFlags)
{
    if (!AFileURI || !*AFileURI) return E_INVALIDARG;
    const UnicodeString Ext = IOVIXStringToText(ANewExt);
    const bool DoubleExt = (AFlags & 1) != 0;
    // Transform writes over the slot, so the old string is held here: released on success, put
    // back on failure. With ".wav", "/music/album.cue:3" becomes "/music/album.wav:3", or
    // "/music/album.cue:3.wav" with flag 2.
    IOVIXString* Old = *AFileURI;
    const HRESULT R = Transform(Old, AFileURI, [&](UnicodeString& AContainer, UnicodeString& APart) {
        if ((AFlags & 2) && !APart.empty())
            APart = zoChangeFileExt(APart, Ext, DoubleExt);
        else
            AContainer = zoChangeFileExt(AContainer, Ext, DoubleExt);
    });
    if (ApiSucceeded(R))
        Old->_Release();
    else
        *AFileURI = Old;
    return R;
}

HRESULT TOVIXServiceFileURI::ExtractFileExt(IOVIXString* AFileURI, IOVIXString** AResult, Integer AFlags)
{
    return Transform(AFileURI, AResult, [&](UnicodeString& AContainer, UnicodeString& APart) {
        // Flag 2 asks for the part's extension, but a name without a part still answers with the
        // container's.
        const bool OfPart = (AFlags & 2) && !APart.empty();
        AContainer = zoExtractFileExt(OfPart ? APart : AContainer, (AFlags & 1) != 0);
        APart.clear();
    });
}

HRESULT TOVIXServiceFileURI::ExtractFileName(IOVIXString* AFileURI, IOVIXString** AResult)
{
    // The part stays: "/music/album.cue:3" gives "album.cue:3". The other Extract methods drop it.
    return Transform(AFileURI, AResult,
                     [](UnicodeString& AContainer, UnicodeString&) { AContainer = zoExtractFileName(AContainer); });
}

HRESULT TOVIXServiceFileURI::ExtractFileParentDirName(IOVIXString* AFileURI, IOVIXString** AResult)
{
    return Transform(AFileURI, AResult, [](UnicodeString& AContainer, UnicodeString& APart) {
        AContainer = zoExtractFileDirName(AContainer);
        APart.clear();
    });
}

HRESULT TOVIXServiceFileURI::ExtractFileParentName(IOVIXString* AFileURI, IOVIXString** AResult)
{
    return Transform(AFileURI, AResult, [](UnicodeString& AContainer, UnicodeString& APart) {
        // The parent of a part is its container file, here "album.cue"; the parent of a plain file
        // is its folder.
        AContainer = APart.empty() ? zoExtractFileDirName(AContainer) : zoExtractFileName(AContainer);
        APart.clear();
    });
}

HRESULT TOVIXServiceFileURI::ExtractFilePath(IOVIXString* AFileURI, IOVIXString** AResult)
{
    return Transform(AFileURI, AResult, [](UnicodeString& AContainer, UnicodeString& APart) {
        AContainer = zoExtractFilePath(AContainer);
        APart.clear();
    });
}

HRESULT TOVIXServiceFileURI::IsURL(IOVIXString* AFileURI)
{
    return ApiBarrier([&]() -> HRESULT { return zoIsUrlFileName(IOVIXStringToText(AFileURI)) ? S_OK : E_FAIL; });
}

HRESULT TOVIXServiceFileURI::GetScheme(IOVIXString* AFileURI, IOVIXString** AScheme)
{
    return ApiBarrier([&]() -> HRESULT {
        const UnicodeString Name = IOVIXStringToText(AFileURI);
        if (!zoIsUrlFileName(Name)) return E_FAIL;
        return OVIXReturnString(zoExtractFileScheme(Name), AScheme);
    });
}

HRESULT TOVIXServiceFileURI::ProcessPathMacros(IOVIXString** AFileURI, Integer AFlags)
{
    return ApiBarrier([&]() -> HRESULT {
        if (!AFileURI || !*AFileURI) return E_INVALIDARG;
        UnicodeString Path = IOVIXStringToText(*AFileURI);
        try {
            TOVIXFileURI::ProcessPathMacros(Path, AFlags);
        } catch (const Exception&) {
            return E_FAIL;
        }
        // Reached only after the expansion succeeded, so a failure such as a missing profile path
        // leaves the caller's string in place.
        IOVIXString* Old = *AFileURI;
        (void)OVIXReturnString(Path, AFileURI);
        Old->_Release();
        return S_OK;
    });
}
