// TZOLFontRepository with its loader task, the font key and the direction table.

#include "ZOL.Graphics.Fonts.h"

#include "Graphics.DC.h"
#include "Graphics.Font.h"
#include "Graphics.FontFamilies.h"
#include "RTL.Conversions.h"
#include "RTL.Streams.h"
#include "ZOL.Generics.HashSet.h"
#include "ZOL.Generics.LockedEnumerable.h"
#include "ZOL.Log.h"
#include "ZOL.Threading.Pool.h"
#include "ZOL.Utils.Strings.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <map>

// ---- TZOLFontRepository ----

namespace {

constexpr TObjHandle LoaderFinished = TObjHandle(-1);

// Freed at the end of the program, after waiting for a loader that still runs.
struct TRepositoryState
{
    TZOLCriticalSection Lock{nullptr, u""};
    const std::unique_ptr<TZOLStringSet> Families{TZOLStringSet::Create(false, 512)};
    // 0 before the start, the loader's task handle while it may run, LoaderFinished after it ended.
    std::atomic<TObjHandle> Loader{0};

    ~TRepositoryState() { TZOLFontRepository::WaitForLoader(true); }
};

TRepositoryState& Repository()
{
    static TRepositoryState Instance;
    return Instance;
}

void LoaderDone()
{
    TRepositoryState& R = Repository();
    const TZOLSectionLock Lock(R.Lock);
    R.Loader = LoaderFinished;
}

Integer AddFamily(const LOGFONTW* ALogFont, const TEXTMETRICW*, Cardinal AFontType, LPARAM AParam)
{
    const auto* Loader = reinterpret_cast<const TZOLTask*>(AParam);
    const Char* Name = ALogFont->lfFaceName;
    if (AFontType != RASTER_FONTTYPE && Name[0] != u'@') {
        TRepositoryState& R = Repository();
        const TZOLSectionLock Lock(R.Lock);
        R.Families->Include(Name, Integer(std::find(Name, Name + LF_FACESIZE, u'\0') - Name));
    }
    return Loader->IsCanceled() ? 0 : 1;
}

// Enumerates every family of every character set once.
class TZOLFontRepositoryLoader final : public TZOLTask
{
    RTL_CLASS(TZOLFontRepositoryLoader, TZOLTask)
public:
    TZOLFontRepositoryLoader() = default;

    void Execute() override
    {
        const HDC DC = CreateCompatibleDC(nullptr);
        try {
            LOGFONTW LogFont;
            LogFont.lfCharSet = DEFAULT_CHARSET;
            EnumFontFamiliesExW(DC, &LogFont, &AddFamily, reinterpret_cast<LPARAM>(this), 0);
        } catch (...) {
            Finish(DC);
            throw;
        }
        Finish(DC);
    }

    // A loader canceled before it ran completes without Execute; it has finished all the same, so that
    // no one waits for it.
    void Complete() override
    {
        LoaderDone();
        inherited::Complete();
    }

private:
    static void Finish(HDC ADC)
    {
        DeleteDC(ADC);
        LoaderDone();
        zoLogWrite(zoGetLogFileName(), u"Fonts", u"Loader Finished");
    }
};

} // namespace

RTL_DEFINE_CLASS(TZOLFontRepositoryLoader);

void TZOLFontRepository::StartLoader()
{
    TRepositoryState& R = Repository();
    // The loader marks its end under the lock, so its handle is always stored first.
    const TZOLSectionLock Lock(R.Lock);
    if (R.Loader == 0) R.Loader = TaskDispatcher().Run(TZOLFontRepositoryLoader::Create());
}

void TZOLFontRepository::WaitForLoader(bool AFinalizing)
{
    TRepositoryState& R = Repository();
    if (R.Loader == 0) {
        if (AFinalizing) return;
        StartLoader();
    }
    // WaitFor starts a pending task at once; a handle that names no task any more has finished.
    if (const TObjHandle Loader = R.Loader; Loader != LoaderFinished) TaskDispatcher().WaitFor(Loader);
}

TInterfacePtr<IZOLEnumerable<UnicodeString>> TZOLFontRepository::GetFamilies()
{
    WaitForLoader(false);
    TRepositoryState& R = Repository();
    return TInterfacePtr<IZOLEnumerable<UnicodeString>>(TZOLLockedEnumerable<UnicodeString>::Create(
        TInterfacePtr<IZOLEnumerable<UnicodeString>>(R.Families.get()), &R.Lock));
}

void TZOLFontRepository::FlushCache()
{
    zoLogWrite(zoGetLogFileName(), u"Fonts", u"FlushCache");
}

THandle TZOLFontRepository::RegisterFont(TMemoryStream* AData, const UnicodeString& AName)
{
    Cardinal Count = 0;
    const THandle Handle = AddFontMemResourceEx(AData->Memory(), Cardinal(AData->GetSize()), nullptr, &Count);
    if (Handle == 0 || Count == 0)
        zoLogWriteFormat(zoGetLogFileName(), u"Fonts", u"RegisterFont(%s) failed", {AName});
    return Handle;
}

void TZOLFontRepository::UnregisterFont(THandle AHandle)
{
    if (AHandle != 0) RemoveFontMemResourceEx(AHandle);
}

// ---- Font key ----

UnicodeString zoFontToKey(TFont* AFont)
{
    return AFont->GetName() + u',' + IntToStr(AFont->GetCharset()) + u',' + IntToStr(AFont->GetHeight()) +
           u',' + IntToStr(AFont->GetOrientation()) + u',' + IntToStr(Integer(AFont->GetPitch())) + u',' +
           IntToStr(zoFontStyleToBits(AFont->GetStyle()));
}

// ---- Direction table ----

namespace {

using enum TZOLBidiClass;

TZOLBidiClass BidiClassOf(UCharDirection ADirection)
{
    switch (ADirection) {
    case U_LEFT_TO_RIGHT:
        return bcL;
    case U_RIGHT_TO_LEFT:
        return bcR;
    case U_EUROPEAN_NUMBER:
        return bcEN;
    case U_EUROPEAN_NUMBER_SEPARATOR:
        return bcES;
    case U_EUROPEAN_NUMBER_TERMINATOR:
        return bcET;
    case U_ARABIC_NUMBER:
        return bcAN;
    case U_COMMON_NUMBER_SEPARATOR:
        return bcCS;
    case U_BLOCK_SEPARATOR:
        return bcB;
    case U_SEGMENT_SEPARATOR:
        return bcS;
    case U_WHITE_SPACE_NEUTRAL:
        return bcWS;
    case U_LEFT_TO_RIGHT_EMBEDDING:
        return bcLRE;
    case U_LEFT_TO_RIGHT_OVERRIDE:
        return bcLRO;
    case U_RIGHT_TO_LEFT_ARABIC:
        return bcAL;
    case U_RIGHT_TO_LEFT_EMBEDDING:
        return bcRLE;
    case U_RIGHT_TO_LEFT_OVERRIDE:
        return bcRLO;
    case U_POP_DIRECTIONAL_FORMAT:
        return bcPDF;
    case U_DIR_NON_SPACING_MARK:
        return bcNSM;
    case U_BOUNDARY_NEUTRAL:
        return bcBN;
    case U_FIRST_STRONG_ISOLATE:
        return bcFSI;
    case U_LEFT_TO_RIGHT_ISOLATE:
        return bcLRI;
    case U_RIGHT_TO_LEFT_ISOLATE:
        return bcRLI;
    case U_POP_DIRECTIONAL_ISOLATE:
        return bcPDI;
    default:
        return bcON;
    }
}

// One array of 16-bit entries: entry c >> 8 gives the start of a block of 16 entries, whose entry
// c >> 4 & 15 gives the start of a block of 16 classes, whose entry c & 15 is the class. Equal blocks
// are stored once.
std::vector<Word> BuildDirectionTable()
{
    using TBlock = std::array<Word, 16>;
    std::vector<Word> Table(256);
    std::map<TBlock, Word> Stored;
    const auto Store = [&](const TBlock& ABlock) {
        const auto [It, Added] = Stored.try_emplace(ABlock, Word(Table.size()));
        if (Added) Table.insert(Table.end(), ABlock.begin(), ABlock.end());
        return It->second;
    };
    for (Cardinal High = 0; High < 256; ++High) {
        TBlock Middle;
        for (Cardinal Mid = 0; Mid < 16; ++Mid) {
            TBlock Classes;
            for (Cardinal Low = 0; Low < 16; ++Low)
                Classes[Low] = Word(BidiClassOf(u_charDirection(UChar32(High << 8 | Mid << 4 | Low))));
            Middle[Mid] = Store(Classes);
        }
        Table[High] = Store(Middle);
    }
    return Table;
}

} // namespace

TZOLBidiClass zoGetCharBidiClass(Char AChar)
{
    static const std::vector<Word> Table = BuildDirectionTable();
    const Word A = Table[AChar >> 8];
    const Word B = Table[A + (AChar >> 4 & 15)];
    return TZOLBidiClass(Byte(Table[B + (AChar & 15)]));
}

Integer zoGetCharDirection(Char AChar)
{
    switch (zoGetCharBidiClass(AChar)) {
    case bcL:
    case bcLRE:
    case bcLRO:
        return 1;
    case bcR:
    case bcAL:
    case bcRLE:
    case bcRLO:
        return 2;
    default:
        return 0;
    }
}
