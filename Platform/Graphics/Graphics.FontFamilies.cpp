/*
 * Lists font families through fontconfig, tells whether a family has a character, and adds or
 * removes fonts handed over in memory. Such a font is written to a temporary file, whose path is
 * kept under a handle in a list for the whole process. Adding or removing one builds a new
 * configuration from the system's fonts and the listed files and gives it to the text engine, with
 * the engine's lock held from the change of the list to the swap.
 */
#include "Graphics.FontFamilies.h"

#include "Graphics.TextEngine.h"

#include "OS.Files.h"
#include "RTL.Strings.h"

#include <cerrno>
#include <cstdio>
#include <map>

using namespace GraphicsDetail;

namespace {

struct TPrivateFont
{
    THandle Handle;
    std::string Path;
};

// The private font files; used with the engine's lock held.
class TPrivateFonts
{
public:
    TPrivateFonts() = default;
    // A copy would delete the same files in its destructor while the other list still uses them.
    TPrivateFonts(const TPrivateFonts&) = delete;
    TPrivateFonts& operator=(const TPrivateFonts&) = delete;
    ~TPrivateFonts()
    {
        for (const TPrivateFont& Font : FFonts)
            std::remove(Font.Path.c_str());
    }

    // Takes over the file at Path. Handles count up from 1 and are not used again after Remove,
    // which leaves 0 free to mean failure.
    THandle Add(std::string Path)
    {
        FFonts.push_back({FNext, std::move(Path)});
        return FNext++;
    }
    // Deletes the file as well, so the caller must then replace the engine's configuration, which
    // still names it.
    bool Remove(THandle Handle)
    {
        const auto It = std::find_if(FFonts.begin(), FFonts.end(),
                                     [Handle](const TPrivateFont& F) { return F.Handle == Handle; });
        if (It == FFonts.end()) return false;
        std::remove(It->Path.c_str());
        FFonts.erase(It);
        return true;
    }
    [[nodiscard]] const std::vector<TPrivateFont>& Fonts() const { return FFonts; }

private:
    std::vector<TPrivateFont> FFonts;
    THandle FNext = 1;
};

TPrivateFonts& PrivateFonts()
{
    static TPrivateFonts Fonts;
    return Fonts;
}

const FcChar8* FcText(const std::string& S)
{
    // The pointer is good only while S lives unchanged.
    return reinterpret_cast<const FcChar8*>(S.c_str());
}

// The system's fonts and the private ones in a new configuration: the one in use never changes, as
// Pango reads it on a thread of its own (and fontconfig cannot take one application font away).
FcConfig* ConfigWithPrivateFonts()
{
    // The caller owns the result and must pass it on or destroy it.
    FcConfig* Config = FcInitLoadConfigAndFonts();
    for (const TPrivateFont& Font : PrivateFonts().Fonts())
        FcConfigAppFontAddFile(Config, FcText(Font.Path));
    return Config;
}

bool WriteFile(const std::string& Path, const void* Data, size_t Size)
{
    std::FILE* File = std::fopen(Path.c_str(), "wb");
    if (!File) return false;
    const bool Written = std::fwrite(Data, 1, Size, File) == Size;
    // fclose stands first so that the file is closed even after a short write. Its result counts
    // because buffered data may fail to reach the disk only then.
    return std::fclose(File) == 0 && Written;
}

struct TFamily
{
    LOGFONTW Log;
    TEXTMETRICW Metrics;
    Cardinal Type = TRUETYPE_FONTTYPE;
    bool Upright = false;
};

// One family's entry from one of its fonts; an upright face's weight wins.
void AddFont(std::map<UnicodeString, TFamily>& Families, FcPattern* Font, Byte CharSet)
{
    FcChar8* Name = nullptr;
    if (FcPatternGetString(Font, FC_FAMILY, 0, &Name) != FcResultMatch) return;
    const UnicodeString Family = UTF8ToString(reinterpret_cast<const char*>(Name));
    // These defaults remain for properties that the font lacks, since fontconfig writes a value
    // only when it finds one.
    int Slant = FC_SLANT_ROMAN, Spacing = FC_PROPORTIONAL;
    double Weight = FC_WEIGHT_REGULAR;
    FcBool Scalable = FcTrue;
    FcPatternGetInteger(Font, FC_SLANT, 0, &Slant);
    FcPatternGetInteger(Font, FC_SPACING, 0, &Spacing);
    FcPatternGetDouble(Font, FC_WEIGHT, 0, &Weight);
    FcPatternGetBool(Font, FC_SCALABLE, 0, &Scalable);

    const auto [It, Added] = Families.try_emplace(Family);
    TFamily& Entry = It->second;
    const bool Upright = Slant == FC_SLANT_ROMAN;
    // The first face creates the entry, an upright one replaces a slanted one, and the first
    // upright one stays. In the order italic, regular, bold the entry ends up with the regular
    // weight.
    if (!Added && (Entry.Upright || !Upright)) return;
    Entry.Upright = Upright;
    std::copy_n(Family.begin(), std::min<size_t>(Family.size(), LF_FACESIZE - 1), Entry.Log.lfFaceName);
    const bool Fixed = Spacing >= FC_MONO;
    // Converts fontconfig's weight scale to the usual one, where 80 becomes 400 and 200 becomes
    // 700.
    Entry.Log.lfWeight = Entry.Metrics.tmWeight = Integer(FcWeightToOpenTypeDouble(Weight));
    Entry.Log.lfCharSet = Entry.Metrics.tmCharSet = CharSet;
    Entry.Log.lfPitchAndFamily = Fixed ? FIXED_PITCH : VARIABLE_PITCH;
    Entry.Type = Scalable ? TRUETYPE_FONTTYPE : RASTER_FONTTYPE;
    // TMPF_FIXED_PITCH means the opposite of its name: the bit is set for fonts of variable pitch.
    Entry.Metrics.tmPitchAndFamily =
        Byte((Fixed ? 0 : TMPF_FIXED_PITCH) | (Scalable ? TMPF_VECTOR | TMPF_TRUETYPE : 0));
}

} // namespace

Integer EnumFontFamiliesExW(HDC, const LOGFONTW* lpLogfont, FONTENUMPROCW lpProc, LPARAM lParam, Cardinal)
{
    if (!lpLogfont || !lpProc) return Fail(0, EINVAL);
    const Char* NameEnd = std::find(lpLogfont->lfFaceName, lpLogfont->lfFaceName + LF_FACESIZE, u'\0');
    const std::string Name =
        UTF8Encode(UnicodeStringView(lpLogfont->lfFaceName, size_t(NameEnd - lpLogfont->lfFaceName)));
    // The character set does not filter the families; it is only reported back in each entry, with
    // the default one shown as ANSI.
    const Byte CharSet = lpLogfont->lfCharSet == DEFAULT_CHARSET ? ANSI_CHARSET : lpLogfont->lfCharSet;

    std::map<UnicodeString, TFamily> Families;
    {
        // The lock ends with this block, so lpProc runs later without it, on entries that are
        // copies.
        TTextEngine& Engine = TTextEngine::Instance();
        const auto Lock = Engine.Lock();
        FcPattern* Pattern = FcPatternCreate();
        // Without a name the pattern stays empty and matches every font.
        if (!Name.empty()) FcPatternAddString(Pattern, FC_FAMILY, FcText(Name));
        FcObjectSet* Objects =
            FcObjectSetBuild(FC_FAMILY, FC_SLANT, FC_WEIGHT, FC_SPACING, FC_SCALABLE, nullptr);
        FcFontSet* Fonts = FcFontList(Engine.Config(), Pattern, Objects);
        for (int I = 0; Fonts && I < Fonts->nfont; ++I)
            AddFont(Families, Fonts->fonts[I], CharSet);
        if (Fonts) FcFontSetDestroy(Fonts);
        FcObjectSetDestroy(Objects);
        FcPatternDestroy(Pattern);
    }
    // Stays 1 when no family matches; otherwise it is the last answer of lpProc, where 0 ends the
    // listing early.
    Integer Result = 1;
    for (const auto& [Family, Entry] : Families)
        if ((Result = lpProc(&Entry.Log, &Entry.Metrics, Entry.Type, lParam)) == 0) break;
    return Result;
}

bool FontHasCodePoint(const UnicodeString& AFamily, char32_t ACodePoint)
{
    TTextEngine& Engine = TTextEngine::Instance();
    const auto Lock = Engine.Lock();
    return Engine.HasCodePoint(AFamily, ACodePoint);
}

THandle AddFontMemResourceEx(const void* pbFont, Cardinal cbFont, void* pdv, Cardinal* pcFonts)
{
    // Set before the checks so that a failing call reports no fonts.
    if (pcFonts) *pcFonts = 0;
    if (!pbFont || cbFont == 0 || pdv || !pcFonts) return Fail(THandle(0), EINVAL);
    const std::string Path = UTF8Encode(GetTempFileName(GetTempPath(), u"ovix-font-"));
    if (Path.empty() || !WriteFile(Path, pbFont, cbFont)) {
        // A partly written file must not stay behind.
        if (!Path.empty()) std::remove(Path.c_str());
        return Fail(THandle(0), EIO);
    }
    FcFontSet* Found = FcFontSetCreate();
    // Counts the faces in the file, which can be several for a collection. Data that fontconfig
    // cannot read gives 0 and fails below.
    FcFreeTypeQueryAll(FcText(Path), Cardinal(-1), nullptr, nullptr, Found);
    const Cardinal Count = Cardinal(Found->nfont);
    FcFontSetDestroy(Found);

    TTextEngine& Engine = TTextEngine::Instance();
    const auto Lock = Engine.Lock();
    FcConfig* Config = Count == 0 ? nullptr : ConfigWithPrivateFonts();
    // The new file is added by itself, as it is not yet in the list that ConfigWithPrivateFonts
    // reads. On failure the engine keeps its old configuration.
    if (!Config || !FcConfigAppFontAddFile(Config, FcText(Path))) {
        if (Config) FcConfigDestroy(Config);
        std::remove(Path.c_str());
        return Fail(THandle(0), EINVAL);
    }
    Engine.ReplaceConfig(Config);
    *pcFonts = Count;
    // From here on the list owns the file and deletes it on Remove or when the list is destroyed.
    return PrivateFonts().Add(Path);
}

bool RemoveFontMemResourceEx(THandle h)
{
    TTextEngine& Engine = TTextEngine::Instance();
    const auto Lock = Engine.Lock();
    // The entry has to go first, because the new configuration is built from what is left in the
    // list.
    if (!PrivateFonts().Remove(h)) return Fail(false, EINVAL);
    Engine.ReplaceConfig(ConfigWithPrivateFonts());
    return true;
}
