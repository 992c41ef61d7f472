// Random key paths and values written through a configuration object, then the settings file saved and
// loaded again: every write is either refused or reads back equal, and the loaded file has the same
// sections and keys as the written one, each of them one that a write named.

#include "OVIX.Config.h"
#include "OVIX.Streams.h"
#include "OVIX.Strings.h"

#include "RTL.FloatFormat.h"
#include "RTL.FormatSettings.h"
#include "ZOL.Classes.StringList.h"
#include "ZOL.FileFormats.Ini.h"
#include "ZOL.Utils.Strings.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// Turns the fuzzer's bytes into a series of configuration edits and compares what the object
// stores with a value worked out here. TFuzzInput hands out the bytes, and WriteAndCheck spends
// them on a path, an operation and a value, then notes the path of an accepted write in a shared
// list. Once the bytes run out, the entry point saves the file, loads it into a second object and
// holds the result against the first object and that list. A failed Check aborts the process,
// which the fuzzer reports together with the input.
class TFuzzInput
{
public:
    TFuzzInput(const uint8_t* AData, size_t ASize) : FData(AData), FSize(ASize) {}
    [[nodiscard]] bool AtEnd() const { return FPos >= FSize; }
    // Past the end this gives 0 and stays put, so an operation begun on the last byte still
    // completes.
    uint8_t Byte() { return FPos < FSize ? FData[FPos++] : 0; }
    // Texts over an alphabet rich in what separates sections, keys and lines.
    UnicodeString Text(int AMaxLength)
    {
        static constexpr Char Alphabet[] = u"aAb\\[]=\r\n\u2028 ;\u00e9\t#";
        UnicodeString Result;
        // The length is 0 to AMaxLength - 1, so AMaxLength must be above zero. The array's size
        // counts its terminating null, hence the - 1: 15 characters remain, and a byte of 18 picks
        // index 3, the backslash.
        for (int N = Byte() % AMaxLength; N > 0; --N)
            Result += Alphabet[Byte() % (std::size(Alphabet) - 1)];
        return Result;
    }

private:
    const uint8_t* FData;
    size_t FSize;
    size_t FPos = 0;
};

void Check(bool ACondition)
{
    if (!ACondition) std::abort();
}

struct TWritten
{
    UnicodeString Section;
    UnicodeString Key;
};

// The section and key of a path that a write took.
TWritten Split(const UnicodeString& APath)
{
    // Only the first backslash divides, so a second one stays in the key. Without one, npos + 1
    // wraps to 0 and both parts are the whole text.
    const size_t Delimiter = APath.find(u'\\');
    return {APath.substr(0, Delimiter), APath.substr(Delimiter + 1)};
}

// A value as the settings file keeps it: every line break it knows (CR, LF, CR LF and U+2028, with a CR LF
// right after it) stored as the two characters "\n".
UnicodeString StoredOnOneLine(const UnicodeString& AValue)
{
    UnicodeString Result;
    const Char* const End = AValue.data() + AValue.size();
    zoEnumLines(AValue.data(), Integer(AValue.size()), [&](const Char* AStart, const Char* ALineEnd) {
        Result.append(AStart, ALineEnd);
        // A line that stops before End has a break after it; the last line has none. "a", CR, LF,
        // "b" thus becomes a\nb with a single two-character mark.
        if (ALineEnd != End) Result += u"\\n";
    });
    return Result;
}

UnicodeString ReadText(IOVIXConfig* AConfig, IOVIXString* APath)
{
    IOVIXString* S = nullptr;
    Check(AConfig->GetValueAsString(APath, &S) == S_OK);
    // Attach takes over the reference that the getter returned, and the temporary releases it
    // after the text is converted.
    return OVIXStringToString(TInterfacePtr<IOVIXString>::Attach(S).get());
}

void WriteAndCheck(TFuzzInput& AInput, IOVIXConfig* AConfig, std::vector<TWritten>& AWritten)
{
    const UnicodeString PathText = AInput.Text(12);
    const TInterfacePtr<IOVIXString> Path = CreateOVIXString(PathText);
    HRESULT Result;
    UnicodeString Expected;
    switch (AInput.Byte() % 5) {
    case 0: {
        const UnicodeString Value = AInput.Text(10);
        Result = AConfig->SetValueAsString(Path.get(), CreateOVIXString(Value).get());
        Expected = StoredOnOneLine(Value);
        break;
    }
    case 1: {
        // One byte fills the top eight bits and one the lowest, so two bytes of input reach far
        // into both signs: 0x80 above 0x01 is -2147483647.
        const Integer Value = Integer(AInput.Byte() << 24 | AInput.Byte());
        Result = AConfig->SetValueAsInt32(Path.get(), Value);
        Expected = IntToStr(Value);
        break;
    }
    case 2: {
        double Value = 0;
        uint8_t Bytes[8];
        for (uint8_t& B : Bytes)
            B = AInput.Byte();
        std::memcpy(&Value, Bytes, sizeof Value);
        Result = AConfig->SetValueAsFloat(Path.get(), Value);
        // The comparison is between texts, so a NaN, which the raw bytes can form, does not fail
        // for being unequal to itself.
        Expected = FloatToStr(Value, TFormatSettings::Invariant());
        break;
    }
    case 3: {
        const TInterfacePtr<IOVIXMemoryStream> Data(TOVIXMemoryStreamAdapter::Create());
        std::vector<uint8_t> Bytes(AInput.Byte() % 8);
        for (uint8_t& B : Bytes)
            B = AInput.Byte();
        (void)Data->Write(Bytes.data(), Cardinal(Bytes.size()), nullptr);
        Result = AConfig->SetValueAsStream(Path.get(), Data.get());
        Expected = TZOLHexcode::Encode(Bytes.data(), Integer(Bytes.size()));
        if (Result == S_OK) {
            IOVIXStream* Read = nullptr;
            Check(AConfig->GetValueAsStream(Path.get(), &Read) == S_OK);
            const TInterfacePtr<IOVIXStream> Stream = TInterfacePtr<IOVIXStream>::Attach(Read);
            // One byte more than was written is asked for, so surplus data shows: after 3 bytes, a
            // read of 4 must return 3.
            std::vector<uint8_t> Back(Bytes.size() + 1);
            Check(Stream->Read(Back.data(), Cardinal(Back.size())) == Integer(Bytes.size()));
            Check(std::equal(Bytes.begin(), Bytes.end(), Back.begin()));
        }
        break;
    }
    default:
        Result = AConfig->Delete(Path.get());
        Check(Result == S_OK || Result == E_FAIL || Result == E_INVALIDARG);
        // A deletion leaves no value to read back, and its path stays in AWritten if an earlier
        // write put it there. That is harmless, as the list only limits which keys may appear and
        // does not demand them.
        return;
    }
    Check(Result == S_OK || Result == E_INVALIDARG);
    if (Result != S_OK) return;
    Check(ReadText(AConfig, Path.get()) == Expected);
    AWritten.push_back(Split(PathText));
}

bool WasWritten(const std::vector<TWritten>& AWritten, UnicodeStringView ASection, UnicodeStringView AKey)
{
    for (const TWritten& W : AWritten)
        if (zoSameText(W.Section, ASection) && zoSameText(W.Key, AKey)) return true;
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize)
{
    TFuzzInput Input(AData, ASize);
    const std::unique_ptr<TZOLIniFile> File(TZOLIniFile::Create());
    // Config works on File through a plain pointer; declared later, it is released first, while
    // File still exists.
    const TInterfacePtr<IOVIXConfig> Config(TOVIXConfigAdapter::Create(File.get(), false));
    std::vector<TWritten> Written;
    while (!Input.AtEnd())
        WriteAndCheck(Input, Config.get(), Written);

    TMemoryStream Saved;
    File->SaveToStream(&Saved);
    // Saving leaves the position behind the last byte, so loading has to start from a rewound
    // stream.
    Saved.SetPosition(0);
    const std::unique_ptr<TZOLIniFile> Loaded(TZOLIniFile::Create());
    Loaded->LoadFromStream(&Saved);
    Check(Loaded->GetText() == File->GetText());
    // The walk goes over the loaded file only; a key lost on the way would already differ in the
    // text comparison above.
    for (Integer S = 0; S < Loaded->GetSectionCount(); ++S) {
        TZOLIniFileSection* Section = Loaded->GetSectionByIndex(S);
        for (Integer L = 0; L < Section->Count(); ++L) {
            const UnicodeString Key = Section->GetName(L);
            Check(WasWritten(Written, Section->Name(), Key));
            UnicodeString Before, After;
            Check(File->TryReadString(Section->Name(), Key, Before));
            Check(Loaded->TryReadString(Section->Name(), Key, After) && After == Before);
        }
    }
    return 0;
}
