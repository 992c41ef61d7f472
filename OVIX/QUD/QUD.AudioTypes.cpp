/*
 * Stores audio stream properties in a fixed binary layout, derives bitrate and duration from sizes
 * and sample counts, and converts audio values to and from text. The time and bitrate calculations
 * all end in RoundedProduct, and the number texts in FixedText.
 */
#include "QUD.AudioTypes.h"

#include "ZOL.Utils.Streams.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

// Copies raw bytes, so the size and byte order of T are part of the stored layout.
template <class T> T ReadValue(TStream* AStream)
{
    T Value;
    AStream->ReadBuffer(&Value, sizeof(T));
    return Value;
}

template <class T> void WriteValue(TStream* AStream, T AValue)
{
    AStream->WriteBuffer(&AValue, sizeof(T));
}

Int64 RoundedProduct(Int64 AValue, double AFactor)
{
    // Under the default rounding mode ties go to the even number: 2.5 gives 2.
    return std::llrint(double(AValue) * AFactor);
}

UnicodeString FixedText(double AValue, int ADecimals)
{
    char Buffer[64];
    // to_chars ignores the locale, so the decimal separator is a point. It writes no terminator;
    // Result.ptr marks the end.
    const auto Result =
        std::to_chars(Buffer, Buffer + sizeof(Buffer), AValue, std::chars_format::fixed, ADecimals);
    return UnicodeString(Buffer, Result.ptr);
}

} // namespace

// ---- Bit depth ----

SmallInt TQUDBitDepthHelper::Make(Integer ABits, bool AIsFloat)
{
    // Capped before narrowing, so a large count can't wrap and flip the sign, which marks float:
    // 32 bits as float become -32.
    const SmallInt Bits = SmallInt(std::min(ABits, 256));
    return AIsFloat ? SmallInt(-Bits) : Bits;
}

// ---- Stream info ----

void TQUDStreamInfoUtils::Reset(TQUDStreamInfo& AInfo)
{
    AInfo = TQUDStreamInfo();
}

// Must read in the order and widths of SaveToStream. BitDepth and Channels are stored wider than
// their fields and narrowed here.
void TQUDStreamInfoUtils::LoadFromStream(TStream* AStream, TQUDStreamInfo& AInfo)
{
    AInfo.Format = StreamReadWideStringWithLength(AStream);
    AInfo.Bitrate = ReadValue<Integer>(AStream);
    AInfo.BitDepth = SmallInt(ReadValue<Integer>(AStream));
    AInfo.Channels = Word(ReadValue<Cardinal>(AStream));
    AInfo.Duration = ReadValue<Cardinal>(AStream);
    AInfo.SampleRate = ReadValue<Cardinal>(AStream);
    AInfo.StreamSize = ReadValue<Int64>(AStream);
}

void TQUDStreamInfoUtils::SaveToStream(TStream* AStream, const TQUDStreamInfo& AInfo)
{
    StreamWriteWideStringWithLength(AStream, UnicodeStringView(AInfo.Format).substr(0, 65535));
    WriteValue<Integer>(AStream, AInfo.Bitrate);
    WriteValue<Integer>(AStream, AInfo.BitDepth);
    WriteValue<Cardinal>(AStream, AInfo.Channels);
    WriteValue<Cardinal>(AStream, AInfo.Duration);
    WriteValue<Cardinal>(AStream, AInfo.SampleRate);
    WriteValue<Int64>(AStream, AInfo.StreamSize);
}

void TQUDStreamInfoUtils::CalculateBitrate(TQUDStreamInfo& AInfo)
{
    AInfo.Bitrate = CalcBitrate(AInfo.StreamSize, AInfo.Duration);
}

// Needs SampleRate filled in first; a rate of 0 gives a duration of 0.
void TQUDStreamInfoUtils::CalculateDuration(TQUDStreamInfo& AInfo, Int64 ASamples)
{
    AInfo.Duration = Cardinal(SamplesToMs(ASamples, AInfo.SampleRate));
}

Integer TQUDStreamInfoUtils::CalcBitrate(Int64 ASize, Int64 ADurationMs)
{
    // Bytes per millisecond times 8 are kilobits per second: 4000000 bytes over 200000 ms give
    // 160.
    return Integer(Scale(ASize, ADurationMs, 8));
}

Int64 TQUDStreamInfoUtils::SamplesToMs(Int64 ASamples, Int64 ARate)
{
    return ARate == 0 ? 0 : RoundedProduct(ASamples, 1000.0 / double(ARate));
}

Int64 TQUDStreamInfoUtils::BytesToMs(Int64 ABytes, Integer AChannels, Integer ABits, Int64 ARate)
{
    // The divisor is the bytes per sample frame. At 2 channels, 16 bits and 44100 Hz it is 4, so
    // 176400 bytes give 44100 samples, or 1000 ms. An incomplete last frame is dropped.
    return SamplesToMs(ABytes / (AChannels * ABits / 8), ARate);
}

Int64 TQUDStreamInfoUtils::Scale(Int64 AValue, Int64 ADivisor, Int64 AMultiplier)
{
    return ADivisor < 1 ? 0 : RoundedProduct(AValue, double(AMultiplier) / double(ADivisor));
}

// ---- Texts ----

UnicodeString ChannelsToText(Integer ACount)
{
    switch (ACount) {
    case 1:
        return u"Mono";
    case 2:
        return u"Stereo";
    case 4:
        return u"Quad";
    case 5:
        return u"5.0 Surround";
    case 6:
        return u"5.1 Surround";
    case 7:
        return u"7.0 Surround";
    case 8:
        return u"7.1 Surround";
    default:
        return FixedText(ACount, 0);
    }
}

UnicodeString BitDepthToText(SmallInt ABitDepth)
{
    // A depth of 0 gives an empty text.
    if (ABitDepth == 0) return {};
    UnicodeString Result = FixedText(TQUDBitDepthHelper::Bits(ABitDepth), 0) + u" bit";
    if (ABitDepth < 0) Result += u" float";
    return Result;
}

UnicodeString GainToText(double AValue)
{
    return FixedText(AValue, 2) + u" dB";
}

UnicodeString PeakToText(double AValue)
{
    return AValue > 0 ? FixedText(AValue, 6) : UnicodeString();
}

// Reads the number before the first space: "+3.50 dB" gives 3.5. Malformed text gives 0, which
// callers can't tell from a real gain of zero.
double ParseGain(UnicodeStringView AText)
{
    AText = AText.substr(0, AText.find(u' '));
    // from_chars accepts a leading minus but no plus.
    if (!AText.empty() && AText.front() == u'+') AText.remove_prefix(1);
    // from_chars reads bytes; a character beyond ASCII is no digit anyway.
    std::string Bytes(AText.size(), '\0');
    for (size_t I = 0; I < AText.size(); ++I) {
        if (AText[I] > 0x7F) return 0;
        Bytes[I] = char(AText[I]);
    }
    double Value = 0;
    const auto [End, Error] = std::from_chars(Bytes.data(), Bytes.data() + Bytes.size(), Value);
    // The End check rejects trailing characters, as in "1.5x"; isfinite rejects "inf" and "nan",
    // which from_chars accepts.
    if (Error != std::errc() || End != Bytes.data() + Bytes.size() || !std::isfinite(Value)) return 0;
    return Value;
}
