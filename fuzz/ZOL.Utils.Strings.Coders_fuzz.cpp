// The decoders on arbitrary input: hex and base64 into streams, Punycode into buffers of exactly the size
// asked for and of less, domains, and percent escapes. None may read or write outside its buffers, and
// whatever decodes must come back the same through its encoder.

#include "ZOL.Utils.Strings.h"

#include "RTL.Streams.h"

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

std::string Content(TCustomMemoryStream& AStream)
{
    return std::string(static_cast<const char*>(AStream.Memory()), size_t(AStream.GetSize()));
}

void Check(bool ACondition)
{
    if (!ACondition) std::abort();
}

void Hex(std::string_view ABytes)
{
    UnicodeString Text(ABytes.size(), u'\0');
    for (size_t I = 0; I < ABytes.size(); ++I)
        Text[I] = Char(Byte(ABytes[I]));
    TMemoryStream Stream;
    if (!TZOLHexcode::DecodeToStream(Text, &Stream)) return;
    Check(Stream.GetSize() == Int64(Text.size() / 2));
    Check(zoLowerCase(Text) == TZOLHexcode::EncodeStream(&Stream));
}

void Base64(std::string_view ABytes)
{
    TMemoryStream Decoded;
    if (!TZOLMimecode::DecodeToStream(ABytes, &Decoded)) return;
    const std::string Plain = Content(Decoded);
    auto Encoded = TZOLMimecode::EncodeToStream(Plain.data(), Integer(Plain.size()));
    TMemoryStream Again;
    Check(TZOLMimecode::DecodeToStream(Content(*Encoded), &Again));
    Check(Content(Again) == Plain);
}

// Decodes into a heap block of exactly the reported length, so that AddressSanitizer sees any write past it.
TZOLPunycodeStatus DecodePunycode(std::string_view AText, UnicodeString& AResult)
{
    Integer Length = 0;
    const TZOLPunycodeStatus Status =
        TZOLPunycode::Decode(AText.data(), Integer(AText.size()), Length, nullptr);
    if (Status != TZOLPunycodeStatus::Success) return Status;
    auto Buffer = std::make_unique<Char[]>(size_t(Length));
    Integer Short = Length - 1;
    if (Length > 0)
        Check(TZOLPunycode::Decode(AText.data(), Integer(AText.size()), Short, Buffer.get()) ==
              TZOLPunycodeStatus::BigOutput);
    Integer Exact = Length;
    Check(TZOLPunycode::Decode(AText.data(), Integer(AText.size()), Exact, Buffer.get()) ==
          TZOLPunycodeStatus::Success);
    Check(Exact == Length);
    AResult.assign(Buffer.get(), size_t(Length));
    return TZOLPunycodeStatus::Success;
}

bool EncodePunycode(UnicodeStringView AText, std::string& AResult)
{
    Integer Length = 0;
    if (TZOLPunycode::Encode(AText, Length, nullptr) != TZOLPunycodeStatus::Success) return false;
    auto Buffer = std::make_unique<char[]>(size_t(Length));
    Integer Exact = Length;
    Check(TZOLPunycode::Encode(AText, Exact, Buffer.get()) == TZOLPunycodeStatus::Success);
    Check(Exact == Length);
    AResult.assign(Buffer.get(), size_t(Length));
    return true;
}

// The decoder carries the insertion position into the next delta, so near the largest value it may refuse
// with an overflow what the encoder wrote; it must never give another text.
void CheckRoundTrip(UnicodeStringView AText)
{
    std::string Code;
    if (!EncodePunycode(AText, Code)) return;
    UnicodeString Again;
    const TZOLPunycodeStatus Status = DecodePunycode(Code, Again);
    Check(Status == TZOLPunycodeStatus::Overflow ||
          (Status == TZOLPunycodeStatus::Success && Again == AText));
}

void Punycode(std::string_view ABytes)
{
    UnicodeString Text;
    if (DecodePunycode(ABytes, Text) == TZOLPunycodeStatus::Success) CheckRoundTrip(Text);
}

UnicodeString AsText(std::string_view ABytes)
{
    UnicodeString Text(ABytes.size() / 2, u'\0');
    std::memcpy(Text.data(), ABytes.data(), Text.size() * sizeof(Char));
    return Text;
}

void Domains(std::string_view ABytes)
{
    (void)TZOLPunycode::DecodeDomain(ABytes);
    (void)TZOLPunycode::EncodeDomain(AsText(ABytes));
}

void URL(std::string_view ABytes)
{
    const UnicodeString Text = AsText(ABytes);
    (void)zoURLDecode(Text);
    Check(zoURLDecode(zoURLEncode(Text)) == Text);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    if (Size == 0) return 0;
    const std::string_view Bytes(reinterpret_cast<const char*>(Data) + 1, Size - 1);
    switch (Data[0] % 6) {
    case 0:
        Hex(Bytes);
        break;
    case 1:
        Base64(Bytes);
        break;
    case 2:
        Punycode(Bytes);
        break;
    case 3:
        CheckRoundTrip(AsText(Bytes));
        break;
    case 4:
        Domains(Bytes);
        break;
    default:
        URL(Bytes);
        break;
    }
    return 0;
}
