/*
 * Holds the album-art search settings, the per-request options copied from them, and the calls
 * that pass a request to the registered implementation. One program-wide settings object is loaded
 * from and saved to the settings file; new request options start as its copy and then get their
 * own flags. A request goes through TOVIXServiceAlbumArts::Get, and its result may come back
 * through TOVIXAlbumArtReceiver, whose callback can be dropped from another thread.
 */
#include "OVIX.FileManager.Services.AlbumArts.h"

#include "ZOL.FileFormats.Ini.h"
#include "ZOL.ObjectLinks.h"
#include "ZOL.Utils.Strings.h"

#include <algorithm>
#include <memory>

// The defaults given here repeat those of Reset, LoadFromConfig and SaveToConfig, so a changed
// default has to be changed in all four places.
RTL_PUBLISH(TOVIXAlbumArtRootSearchOptions)
{
    using T = TOVIXAlbumArtRootSearchOptions;
    P.Property(u"Caching", &T::Caching, &T::Caching).Default(true);
    P.Property(u"CachingMaxAge", &T::CachingMaxAge, &T::CachingMaxAge).Default(T::DefaultCachingMaxAge);
    P.Property(u"FindInFolder", &T::FindInFolder, &T::FindInFolder).Default(true);
    P.Property(u"FindInFolderExts", &T::FindInFolderExts, &T::FindInFolderExts);
    P.Property(u"FindInFolderMasks", &T::GetFindInFolderMasks, &T::SetFindInFolderMasks);
    P.Property(u"FindInInternet", &T::FindInInternet, &T::FindInInternet).Default(false);
    P.Property(u"FindInInternetAutoSaveToDisk", &T::FindInInternetAutoSaveToDisk, &T::FindInInternetAutoSaveToDisk)
        .Default(false);
    P.Property(u"FindInInternetAutoSaveToDiskTemplate", &T::FindInInternetAutoSaveToDiskTemplate,
               &T::FindInInternetAutoSaveToDiskTemplate);
    P.Property(u"FindInInternetMaxFileSize", &T::GetFindInInternetMaxFileSize, &T::SetFindInInternetMaxFileSize)
        .Default(T::DefaultMaxFileSize);
    P.Property(u"FindInTags", &T::FindInTags, &T::FindInTags).Default(true);
}
RTL_DEFINE_CLASS(TOVIXAlbumArtSearchOptions);
RTL_DEFINE_CLASS(TOVIXAlbumArtReceiver);
RTL_DEFINE_CLASS(TOVIXServiceAlbumArts);

// ---- TOVIXAlbumArtRootSearchOptions ----

TOVIXAlbumArtRootSearchOptions::TOVIXAlbumArtRootSearchOptions()
{
    TOVIXAlbumArtRootSearchOptions::Reset();
}

TOVIXAlbumArtRootSearchOptions::~TOVIXAlbumArtRootSearchOptions()
{
    TZOLObjectLinks::Release(this);
}

void TOVIXAlbumArtRootSearchOptions::DoAssign(TPersistent* ASource)
{
    // The cast gives nil both for a nil ASource and for an object of another class, and either
    // leaves the settings as they were.
    const auto* Source = dynamic_cast<const TOVIXAlbumArtRootSearchOptions*>(ASource);
    if (!Source) return;
    Caching = Source->Caching;
    CachingMaxAge = Source->CachingMaxAge;
    FindInFolder = Source->FindInFolder;
    FindInFolderExts = Source->FindInFolderExts;
    SetFindInFolderMasks(Source->FFindInFolderMasks);
    FindInInternet = Source->FindInInternet;
    FindInInternetAutoSaveToDisk = Source->FindInInternetAutoSaveToDisk;
    FindInInternetAutoSaveToDiskTemplate = Source->FindInInternetAutoSaveToDiskTemplate;
    SetFindInInternetMaxFileSize(Source->FFindInInternetMaxFileSize);
    FindInTags = Source->FindInTags;
}

// A missing key gives its default. A masks value stored as "*folder*\n*front*" is first decoded to
// two lines, and the setter then joins them as "*folder*;*front*".
void TOVIXAlbumArtRootSearchOptions::LoadFromConfig(TZOLIniFile* AConfig)
{
    FindInFolder = AConfig->ReadBool(Section, u"FindInFolder", true);
    FindInFolderExts = AConfig->ReadString(Section, u"FindInFolderExts", UnicodeString(DefaultFindInFolderExts));
    // The settings file keeps line breaks of values as "\n".
    SetFindInFolderMasks(zoDecodeLineBreaks(
        AConfig->ReadString(Section, u"FindInFolderMasks", UnicodeString(DefaultFindInFolderMasks))));
    FindInInternet = AConfig->ReadBool(Section, u"FindInInternet", false);
    SetFindInInternetMaxFileSize(AConfig->ReadInteger(Section, u"FindInInternetMaxFileSize", DefaultMaxFileSize));
    FindInInternetAutoSaveToDisk = AConfig->ReadBool(Section, u"FindInInternetAutoSaveToDisk", false);
    FindInInternetAutoSaveToDiskTemplate = AConfig->ReadString(
        Section, u"FindInInternetAutoSaveToDiskTemplate", UnicodeString(DefaultAutoSaveTemplate));
    FindInTags = AConfig->ReadBool(Section, u"FindInTags", true);
    Caching = AConfig->ReadBool(Section, u"Caching", true);
    CachingMaxAge = Word(AConfig->ReadInteger(Section, u"CachingMaxAge", DefaultCachingMaxAge));
}

// A value equal to its default leaves no key behind, so each default here must match the one in
// LoadFromConfig; otherwise a saved setting would read back as a different value.
void TOVIXAlbumArtRootSearchOptions::SaveToConfig(TZOLIniFile* AConfig)
{
    AConfig->WriteBoolDef(Section, u"Caching", Caching, true);
    AConfig->WriteIntegerDef(Section, u"CachingMaxAge", CachingMaxAge, DefaultCachingMaxAge);
    AConfig->WriteBoolDef(Section, u"FindInTags", FindInTags, true);
    AConfig->WriteBoolDef(Section, u"FindInFolder", FindInFolder, true);
    AConfig->WriteStringDef(Section, u"FindInFolderExts", FindInFolderExts, DefaultFindInFolderExts);
    AConfig->WriteStringDef(Section, u"FindInFolderMasks", FFindInFolderMasks, DefaultFindInFolderMasks);
    AConfig->WriteBoolDef(Section, u"FindInInternet", FindInInternet, false);
    AConfig->WriteBoolDef(Section, u"FindInInternetAutoSaveToDisk", FindInInternetAutoSaveToDisk, false);
    AConfig->WriteStringDef(Section, u"FindInInternetAutoSaveToDiskTemplate", FindInInternetAutoSaveToDiskTemplate,
                            DefaultAutoSaveTemplate);
    AConfig->WriteIntegerDef(Section, u"FindInInternetMaxFileSize", FFindInInternetMaxFileSize, DefaultMaxFileSize);
}

// Writes the two private fields directly, as their defaults already meet what the setters ensure:
// masks without line breaks and a size that is not negative.
void TOVIXAlbumArtRootSearchOptions::Reset()
{
    Caching = true;
    CachingMaxAge = DefaultCachingMaxAge;
    FindInFolder = true;
    FindInFolderExts = DefaultFindInFolderExts;
    FFindInFolderMasks = DefaultFindInFolderMasks;
    FindInInternet = false;
    FindInInternetAutoSaveToDisk = false;
    FindInInternetAutoSaveToDiskTemplate = DefaultAutoSaveTemplate;
    FFindInInternetMaxFileSize = DefaultMaxFileSize;
    FindInTags = true;
}

void TOVIXAlbumArtRootSearchOptions::SetFindInFolderMasks(const UnicodeString& AValue)
{
    FFindInFolderMasks = OVIXDetail::LineBreaksToList(AValue);
}

void TOVIXAlbumArtRootSearchOptions::SetFindInInternetMaxFileSize(Integer AValue)
{
    // -1 is stored as 0, while 524288 stays as it is.
    FFindInInternetMaxFileSize = std::max(AValue, 0);
}

// ---- TOVIXAlbumArtSearchOptions ----

TOVIXAlbumArtSearchOptions::TOVIXAlbumArtSearchOptions()
{
    TOVIXAlbumArtSearchOptions::Reset();
}

void TOVIXAlbumArtSearchOptions::DoAssign(TPersistent* ASource)
{
    inherited::DoAssign(ASource);
    // A source that is just the program-wide options has no request flags, so the flags here keep
    // their values.
    if (const auto* Source = dynamic_cast<const TOVIXAlbumArtSearchOptions*>(ASource)) {
        Preview = Source->Preview;
        Original = Source->Original;
        UseCache = Source->UseCache;
    }
}

void TOVIXAlbumArtSearchOptions::Reset()
{
    // The copy has to come first because UseCache is taken from the Caching value it brings in.
    // The program-wide object is of the base class, so making it on first use does not lead back
    // here.
    DoAssign(AlbumArtRootSearchOptions());
    Original = false;
    UseCache = Caching;
    Preview = false;
}

// ---- The program-wide objects ----

TOVIXAlbumArtRootSearchOptions* AlbumArtRootSearchOptions()
{
    // A static local is initialized once even when threads arrive together. Callers get a plain
    // pointer and must not delete it.
    static const std::unique_ptr<TOVIXAlbumArtRootSearchOptions> Options(TOVIXAlbumArtRootSearchOptions::Create());
    return Options.get();
}

TOVIXAlbumArtCatalogList* AlbumArtCatalogs()
{
    static const std::unique_ptr<TOVIXAlbumArtCatalogList> Catalogs(TOVIXAlbumArtCatalogList::Create());
    return Catalogs.get();
}

// ---- TOVIXAlbumArtReceiver ----

void TOVIXAlbumArtReceiver::OnReceive(IOVIXImage* AImage, IOVIXImageContainer* AContainer)
{
    TOVIXAlbumArtCallback Callback;
    {
        // The callback is copied under the lock and called after its release, so it may call
        // Cancel, which takes the same lock, without deadlock. A call already copied still runs
        // when Cancel comes in between.
        std::lock_guard Lock(FLock);
        Callback = FCallback;
    }
    if (Callback) Callback(AImage, AContainer);
}

void TOVIXAlbumArtReceiver::Cancel()
{
    {
        // Dropping the callback first means that a result arriving while the task is being
        // canceled finds nothing to call. The lock is released before the inherited call, so such
        // a result does not have to wait for it.
        std::lock_guard Lock(FLock);
        FCallback = nullptr;
    }
    inherited::Cancel();
}

// ---- TOVIXServiceAlbumArts ----

Int64 TOVIXServiceAlbumArts::Get(TQUDFileInfo* AFileInfo, IOVIXAlbumArtReceiver* AReceiver,
                                 TOVIXAlbumArtSearchOptions* AOptions)
{
    // GetService yields the registered implementation, so this is its Get and not a call back into
    // this static method.
    return GetService<TOVIXServiceAlbumArts>()->Get(AFileInfo, AReceiver, AOptions);
}

Int64 TOVIXServiceAlbumArts::Get(const UnicodeString& AFileName, TQUDFileInfo* AFileInfo,
                                 IOVIXAlbumArtReceiver* AReceiver, TOVIXAlbumArtSearchOptions* AOptions, Byte AFlags)
{
    return GetService<TOVIXServiceAlbumArts>()->Get(AFileName, AFileInfo, AReceiver, AOptions, AFlags);
}
