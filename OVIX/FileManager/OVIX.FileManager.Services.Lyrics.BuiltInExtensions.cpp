/*
 * Turns a song's tags and file name into an ordered list of possible lyrics file names and loads
 * the first one that works into the caller's lyrics object. The list is built afresh for each
 * request from the program-wide templates, not from the options of that request. One provider
 * instance is registered with the core and serves the lyrics service as an extension.
 */
#include "OVIX.FileManager.Services.Lyrics.BuiltInExtensions.h"

#include "OVIX.FileManager.Adapters.h"
#include "OVIX.FileManager.FileURI.h"
#include "OVIX.FileManager.h"
#include "OVIX.Strings.h"
#include "QUD.FileInfo.h"

#include "ZOL.Utils.FileSystem.h"

RTL_DEFINE_CLASS(TOVIXLyricsServiceFileBasedProvider);

namespace {

// The file-info ids of the values the templates use.
constexpr Integer idAlbum = 1;
constexpr Integer idArtist = 6;
constexpr Integer idFileName = 18;
constexpr Integer idTitle = 25;

// A tag value as one file-name component: no folder separators, ":" or "..".
UnicodeString Component(const UnicodeString& AValue)
{
    return zoValidateFileName(AValue, u'\0');
}

} // namespace

std::vector<UnicodeString> TOVIXLyricsServiceFileBasedProvider::Candidates(IOVIXFileInfo* AFileInfo)
{
    const UnicodeString FileName = GetPropertyAsString(AFileInfo, idFileName);
    TOVIXFileManager* Manager = FileManagerOrNil();
    const UnicodeString RealFile = Manager ? Manager->GetRealFileName(FileName) : TOVIXFileURI::ContainerFileName(FileName);
    const UnicodeString Folder = zoExtractFilePath(RealFile);
    const UnicodeString Album = Component(GetPropertyAsString(AFileInfo, idAlbum));
    const UnicodeString Artist = Component(GetPropertyAsString(AFileInfo, idArtist));
    const UnicodeString Title = Component(GetPropertyAsString(AFileInfo, idTitle));
    const UnicodeString Templates = LyricsSearchOptions()->GetFileNameTemplates();

    std::vector<UnicodeString> Result;
    // The bound includes size() so that the piece after the last ";" is taken too. For "a;b" the
    // pieces start at 0 and 2, then Start becomes 4 and the loop ends.
    for (size_t Start = 0; Start <= Templates.size();) {
        const size_t Next = std::min(Templates.find(u';', Start), Templates.size());
        const UnicodeString Template = Templates.substr(Start, Next - Start);
        Start = Next + 1;
        if (Template.empty()) continue;
        const UnicodeString Base =
            FormatFileNameTemplate(Template, Album, Artist, Title, TOVIXFileURI::ContainerFileName(FileName));
        // Extensions vary fastest: two templates and three formats give six names, the first
        // template's three before the second's.
        for (Integer I = 0; I < TQUDSubTitlesFormatRepository::Count(); ++I)
            Result.push_back(TOVIXFileManager::ExpandRelativeFileName(
                Folder, Base + TQUDSubTitlesFormatRepository::Get(I)->GetExtension()));
    }
    return Result;
}

HRESULT TOVIXLyricsServiceFileBasedProvider::Get(IOVIXTaskOwner*, IOVIXFileInfo* AFileInfo, Integer,
                                                 IOVIXLyrics* ALyrics)
{
    if (!AFileInfo || !ALyrics) return E_INVALIDARG;
    return ApiBarrier([&] {
        TOVIXFileManager* Manager = FileManagerOrNil();
        for (const UnicodeString& Candidate : Candidates(AFileInfo)) {
            // Internet addresses are left out even when the manager finds them, as this provider
            // stands for local files. A file that exists but fails to load does not end the
            // search.
            const bool Exists = Manager ? Manager->FileExists(Candidate) && !Manager->IsInternetURL(Candidate)
                                        : zoFileExists(Candidate);
            if (Exists && ApiSucceeded(ALyrics->LoadFromFile(CreateOVIXString(Candidate).get()))) return S_OK;
        }
        return E_FAIL;
    });
}

void TOVIXLyricsServiceBuiltInExtensions::Register()
{
    const TInterfacePtr<IOVIXExtensionLyricsProvider> Provider(TOVIXLyricsServiceFileBasedProvider::Create());
    (void)TOVIXCore::GetInstance()->RegisterExtension(IID_IOVIXServiceLyrics, Provider.get());
}
