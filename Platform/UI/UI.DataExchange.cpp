#include "UI.DataExchange.h"

#include "Graphics.Codecs.h"

#include "RTL.Encoding.h"
#include "RTL.Exceptions.h"
#include "RTL.Strings.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <unistd.h>

namespace {

// ---- The file-list block ----

// Its header: the offset of the names, the drop point, the non-client flag, wide names.
constexpr size_t DropFilesHeader = 20;

void PutCardinal(TBytes& ABytes, size_t AOffset, Cardinal AValue)
{
    std::memcpy(ABytes.data() + AOffset, &AValue, sizeof(AValue));
}

std::vector<UnicodeString> BlockNames(const TBytes& ABlock)
{
    std::vector<UnicodeString> Names;
    if (ABlock.size() < DropFilesHeader) return Names;
    Cardinal Offset, Wide;
    std::memcpy(&Offset, ABlock.data(), sizeof(Offset));
    std::memcpy(&Wide, ABlock.data() + 16, sizeof(Wide));
    size_t At = Offset;
    while (At < ABlock.size()) {
        UnicodeString Name;
        if (Wide) {
            for (; At + sizeof(Char) <= ABlock.size(); At += sizeof(Char)) {
                Char C;
                std::memcpy(&C, ABlock.data() + At, sizeof(C));
                if (C == 0) break;
                Name += C;
            }
            At += sizeof(Char);
        } else {
            const Byte* Start = ABlock.data() + At;
            const size_t Length = strnlen(reinterpret_cast<const char*>(Start), ABlock.size() - At);
            Name = TEncoding::ANSI()->GetString(Start, Length);
            At += Length + 1;
        }
        if (Name.empty()) break;
        Names.push_back(std::move(Name));
    }
    return Names;
}

TBytes NamesBlock(const std::vector<UnicodeString>& ANames)
{
    size_t Characters = 1;
    for (const UnicodeString& Name : ANames)
        Characters += Name.size() + 1;
    TBytes Block(DropFilesHeader + Characters * sizeof(Char), 0);
    PutCardinal(Block, 0, Cardinal(DropFilesHeader));
    PutCardinal(Block, 16, 1);
    size_t At = DropFilesHeader;
    for (const UnicodeString& Name : ANames) {
        std::memcpy(Block.data() + At, Name.data(), Name.size() * sizeof(Char));
        At += (Name.size() + 1) * sizeof(Char);
    }
    return Block;
}

// ---- URI lists ----

// Letters, then letters, digits, "+", "-" or "."; the length up to the ":" that ends the scheme, 0 when
// the text does not start with one.
size_t SchemeLength(std::string_view AText)
{
    if (AText.empty() || !std::isalpha(static_cast<unsigned char>(AText[0]))) return 0;
    for (size_t I = 1; I < AText.size(); ++I) {
        const auto C = static_cast<unsigned char>(AText[I]);
        if (C == ':') return I;
        if (!std::isalnum(C) && C != '+' && C != '-' && C != '.') return 0;
    }
    return 0;
}

std::string FileUri(const std::string& APath)
{
    static constexpr char Hex[] = "0123456789ABCDEF";
    std::string Uri = "file://";
    for (const char Ch : APath) {
        const auto C = static_cast<unsigned char>(Ch);
        if (std::isalnum(C) || std::strchr("/-._~!$&'()*+,;=:@", C))
            Uri += Ch;
        else {
            Uri += '%';
            Uri += Hex[C >> 4];
            Uri += Hex[C & 15];
        }
    }
    return Uri;
}

// The bytes that the escapes stand for; false for a broken escape.
bool Unescape(std::string_view AText, std::string& AResult)
{
    AResult.clear();
    for (size_t I = 0; I < AText.size(); ++I) {
        if (AText[I] != '%') {
            AResult += AText[I];
            continue;
        }
        if (I + 2 >= AText.size()) return false;
        const int Hi = HexDigitValue(AText[I + 1]);
        const int Lo = HexDigitValue(AText[I + 2]);
        if (Hi < 0 || Lo < 0) return false;
        AResult += char(Hi * 16 + Lo);
        I += 2;
    }
    return true;
}

bool IsThisHost(std::string_view AHost)
{
    if (AHost.empty() || AHost == "localhost") return true;
    char Name[256] = {};
    return gethostname(Name, sizeof Name - 1) == 0 && AHost == Name;
}

// One line of a URI list as the program names it: the path of a local file URI, else the URI itself;
// empty for a line to drop (a comment, a broken file URI, a name with a zero in it).
UnicodeString NameOfUri(std::string_view ALine)
{
    if (ALine.empty() || ALine[0] == '#') return {};
    const size_t Scheme = SchemeLength(ALine);
    if (!Scheme) return {};
    std::string Lower(ALine.substr(0, Scheme));
    std::transform(Lower.begin(), Lower.end(), Lower.begin(), [](char C) { return char(std::tolower(C)); });
    if (Lower != "file") return UTF8ToString(ALine);
    std::string_view Rest = ALine.substr(Scheme + 1);
    if (Rest.starts_with("//")) {
        const size_t Slash = Rest.find('/', 2);
        if (Slash == std::string_view::npos) return {};
        if (!IsThisHost(Rest.substr(2, Slash - 2))) return UTF8ToString(ALine);
        Rest = Rest.substr(Slash);
    }
    std::string Path;
    if (!Rest.starts_with('/') || !Unescape(Rest, Path) || Path.find('\0') != std::string::npos) return {};
    return UTF8ToString(Path);
}

std::string UriListOfBlock(const TBytes& ABlock)
{
    std::string List;
    for (const UnicodeString& Name : BlockNames(ABlock)) {
        const std::string Text = UTF8Encode(Name);
        if (Text.starts_with('/'))
            List += FileUri(Text) + "\r\n";
        else if (SchemeLength(Text))
            List += Text + "\r\n";
    }
    return List;
}

TBytes BlockOfUriList(const std::string& AList)
{
    std::vector<UnicodeString> Names;
    size_t Start = 0;
    while (Start < AList.size()) {
        size_t End = AList.find('\n', Start);
        if (End == std::string::npos) End = AList.size();
        std::string_view Line(AList.data() + Start, End - Start);
        while (!Line.empty() && (Line.back() == '\r' || Line.back() == ' '))
            Line.remove_suffix(1);
        while (!Line.empty() && Line.front() == ' ')
            Line.remove_prefix(1);
        if (UnicodeString Name = NameOfUri(Line); !Name.empty()) Names.push_back(std::move(Name));
        Start = End + 1;
    }
    return Names.empty() ? TBytes() : NamesBlock(Names);
}

// ---- Texts and images ----

size_t ZeroEnd(const TBytes& ABytes, size_t AUnit)
{
    for (size_t I = 0; I + AUnit <= ABytes.size(); I += AUnit)
        if (std::all_of(ABytes.begin() + I, ABytes.begin() + I + AUnit, [](Byte B) { return B == 0; }))
            return I;
    return ABytes.size() / AUnit * AUnit;
}

std::string Utf8OfWide(const TBytes& ABytes)
{
    UnicodeString Text(ZeroEnd(ABytes, 2) / 2, u'\0');
    std::memcpy(Text.data(), ABytes.data(), Text.size() * 2);
    return UTF8Encode(Text);
}

TBytes WideOfUtf8(const std::string& AText)
{
    const UnicodeString Text = UTF8ToString(AText.substr(0, AText.find('\0')));
    const auto* Data = reinterpret_cast<const Byte*>(Text.c_str());
    return TBytes(Data, Data + (Text.size() + 1) * sizeof(Char));
}

std::string Utf8OfAnsi(const TBytes& ABytes)
{
    return UTF8Encode(TEncoding::ANSI()->GetString(ABytes.data(), ZeroEnd(ABytes, 1)));
}

TBytes AnsiOfUtf8(const std::string& AText)
{
    TBytes Bytes = TEncoding::ANSI()->GetBytes(UTF8ToString(AText.substr(0, AText.find('\0'))));
    Bytes.push_back(0);
    return Bytes;
}

std::string PngOfBmp(const TBytes& ABytes)
{
    const TBytes Png = EncodePNG(DecodeBMP(ABytes));
    return std::string(Png.begin(), Png.end());
}

TBytes BmpOfPng(const std::string& AData)
{
    const auto* Data = reinterpret_cast<const Byte*>(AData.data());
    return EncodeBMP(DecodePNG(std::span<const Byte>(Data, AData.size())));
}

std::string Same(const TBytes& ABytes)
{
    return std::string(ABytes.begin(), ABytes.end());
}

TBytes SameBack(const std::string& AData)
{
    return TBytes(AData.begin(), AData.end());
}

// ---- The table ----

struct TExchange
{
    const char16_t* Registered;
    Word Standard;
    const char* Target;
    std::string (*ToDisplay)(const TBytes&);
    // nullptr: never read from another program.
    TBytes (*FromDisplay)(const std::string&);

    [[nodiscard]] Word Format() const { return Registered ? RegisterClipboardFormat(Registered) : Standard; }
};

const TExchange Exchanges[] = {
    {u"OVIXSE-OBJECT", 0, "OVIXSE-OBJECT", &Same, &SameBack},
    {u"text/ovix-config", 0, "text/ovix-config", &Same, &SameBack},
    {nullptr, CF_UNICODETEXT, "UTF8_STRING", &Utf8OfWide, &WideOfUtf8},
    {nullptr, CF_TEXT, "UTF8_STRING", &Utf8OfAnsi, &AnsiOfUtf8},
    {nullptr, CF_HDROP, "text/uri-list", &UriListOfBlock, &BlockOfUriList},
    {u"text/ovix-uri-list", 0, "text/uri-list", &UriListOfBlock, nullptr},
    {u"PNG", 0, "image/png", &Same, &SameBack},
    {nullptr, CF_BITMAP, "image/png", &PngOfBmp, &BmpOfPng},
};

const TExchange* ReadableExchange(Word AFormat)
{
    for (const TExchange& E : Exchanges)
        if (E.FromDisplay && E.Format() == AFormat) return &E;
    return nullptr;
}

bool Contains(const std::vector<std::string>& ATargets, const char* ATarget)
{
    return std::find(ATargets.begin(), ATargets.end(), ATarget) != ATargets.end();
}

} // namespace

// TProgramDisplayData

std::vector<std::string> TProgramDisplayData::Targets()
{
    const std::vector<Word> Held = Formats();
    std::vector<std::string> Result;
    for (const TExchange& E : Exchanges)
        if (std::find(Held.begin(), Held.end(), E.Format()) != Held.end() && !Contains(Result, E.Target))
            Result.emplace_back(E.Target);
    return Result;
}

bool TProgramDisplayData::Get(const std::string& ATarget, std::string& AData)
{
    const std::vector<Word> Held = Formats();
    for (const TExchange& E : Exchanges) {
        TBytes Bytes;
        if (ATarget != E.Target || std::find(Held.begin(), Held.end(), E.Format()) == Held.end() ||
            !GetFormat(E.Format(), Bytes))
            continue;
        try {
            AData = E.ToDisplay(Bytes);
            return true;
        } catch (const EInvalidGraphic&) {
            // A damaged bitmap: the next format of the target may do.
        }
    }
    return false;
}

// TDisplayDataList

std::vector<std::string> TDisplayDataList::Targets()
{
    std::vector<std::string> Result;
    for (const auto& [Target, Data] : FItems)
        Result.push_back(Target);
    return Result;
}

bool TDisplayDataList::Get(const std::string& ATarget, std::string& AData)
{
    const auto It =
        std::find_if(FItems.begin(), FItems.end(), [&](const auto& I) { return I.first == ATarget; });
    if (It == FItems.end()) return false;
    AData = It->second;
    return true;
}

// Reading another program's data

std::vector<Word> DisplayDataFormats(IDisplayData& AData)
{
    const std::vector<std::string> Targets = AData.Targets();
    std::vector<Word> Result;
    for (const TExchange& E : Exchanges)
        if (E.FromDisplay && Contains(Targets, E.Target)) Result.push_back(E.Format());
    return Result;
}

bool DisplayDataHasFormat(IDisplayData& AData, Word AFormat)
{
    const TExchange* E = ReadableExchange(AFormat);
    return E && Contains(AData.Targets(), E->Target);
}

bool DisplayDataGetFormat(IDisplayData& AData, Word AFormat, TBytes& ABytes)
{
    const TExchange* E = ReadableExchange(AFormat);
    std::string Data;
    if (!E || !AData.Get(E->Target, Data)) return false;
    try {
        ABytes = E->FromDisplay(Data);
    } catch (const EInvalidGraphic&) {
        return false;
    }
    return !ABytes.empty();
}
