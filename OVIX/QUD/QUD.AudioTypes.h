#pragma once

// The technical description of an audio stream with its binary form, and the texts shown for channel
// counts, bit depths and replay-gain values.

#include "RTL.Streams.h"

struct TQUDStreamInfo
{
    // Bits per sample, negative for floating-point samples; 0 = unknown.
    SmallInt BitDepth = 0;
    // Kilobits per second.
    Integer Bitrate = 0;
    // The low 12 bits are the channel count; 0x1000 marks joint stereo.
    Word Channels = 0;
    // Milliseconds.
    Cardinal Duration = 0;
    Cardinal SampleRate = 0;
    // Bytes of audio data.
    Int64 StreamSize = 0;
    // The codec's name.
    UnicodeString Format;

    friend bool operator==(const TQUDStreamInfo&, const TQUDStreamInfo&) = default;
};

inline constexpr Word QUDJointStereo = 0x1000;

class TQUDBitDepthHelper
{
public:
    TQUDBitDepthHelper() = delete;

    [[nodiscard]] static SmallInt Make(Integer ABits, bool AIsFloat);
    [[nodiscard]] static bool IsEmpty(SmallInt AValue) { return AValue == 0; }
    [[nodiscard]] static Integer Bits(SmallInt AValue) { return AValue < 0 ? -AValue : AValue; }
    static void Clear(SmallInt& AValue) { AValue = 0; }
};

class TQUDChannelsHelper
{
public:
    TQUDChannelsHelper() = delete;

    [[nodiscard]] static Word Make(Word AValue) { return AValue; }
    [[nodiscard]] static Integer Count(Word AValue) { return AValue & 0xFFF; }
};

// Every product is Value x (Multiplier / Divisor) in double precision, rounded to the nearest integer.
class TQUDStreamInfoUtils
{
public:
    TQUDStreamInfoUtils() = delete;

    static void Reset(TQUDStreamInfo& AInfo);
    // The form: the format as a 16-bit count and UTF-16LE code units, then Bitrate, BitDepth
    // (sign-extended), Channels, Duration and SampleRate as 32 bits and StreamSize as 64, little-endian:
    // 2 + 2n + 28 bytes. A form cut short raises EReadError.
    static void LoadFromStream(TStream* AStream, TQUDStreamInfo& AInfo);
    static void SaveToStream(TStream* AStream, const TQUDStreamInfo& AInfo);

    static void CalculateBitrate(TQUDStreamInfo& AInfo);
    static void CalculateDuration(TQUDStreamInfo& AInfo, Int64 ASamples);
    // Kilobits per second; 0 for a duration below 1 ms.
    [[nodiscard]] static Integer CalcBitrate(Int64 ASize, Int64 ADurationMs);
    // 0 for a rate of 0.
    [[nodiscard]] static Int64 SamplesToMs(Int64 ASamples, Int64 ARate);
    // Callers pass AChannels x ABits >= 8.
    [[nodiscard]] static Int64 BytesToMs(Int64 ABytes, Integer AChannels, Integer ABits, Int64 ARate);
    // 0 for a divisor below 1.
    [[nodiscard]] static Int64 Scale(Int64 AValue, Int64 ADivisor, Int64 AMultiplier);
};

// "Mono", "Stereo", "Quad", "5.0 Surround" ... "7.1 Surround"; any other count as a number.
[[nodiscard]] UnicodeString ChannelsToText(Integer ACount);
// "24 bit", "32 bit float"; empty for 0.
[[nodiscard]] UnicodeString BitDepthToText(SmallInt ABitDepth);
// "-6.50 dB", whatever the user's locale.
[[nodiscard]] UnicodeString GainToText(double AValue);
// "0.980000"; empty for a value of 0 or less.
[[nodiscard]] UnicodeString PeakToText(double AValue);
// The text before the first blank as a number with "." as the decimal separator; 0 when it is none.
[[nodiscard]] double ParseGain(UnicodeStringView AText);
