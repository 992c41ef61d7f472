/*
 * Checks the texts for channels, bit depth, gain and peak, the parsing of gains, the arithmetic
 * between size, duration and bitrate, and the binary form of the stream information. Most cases
 * are plain pairs of input and expected value. The locale test changes a setting of the whole
 * process and puts it back at its end.
 */
#include "QUD.AudioTypes.h"

#include "RTL.Locale.h"

#include <gtest/gtest.h>

#include <clocale>

TEST(QUDAudioTypes, ChannelAndBitDepthTexts)
{
    // A count without a name of its own, such as 3, 0 or 12, comes out as the bare number.
    const std::pair<Integer, UnicodeString> Channels[] = {{1, u"Mono"},
                                                          {2, u"Stereo"},
                                                          {4, u"Quad"},
                                                          {5, u"5.0 Surround"},
                                                          {6, u"5.1 Surround"},
                                                          {7, u"7.0 Surround"},
                                                          {8, u"7.1 Surround"},
                                                          {3, u"3"},
                                                          {0, u"0"},
                                                          {12, u"12"}};
    for (const auto& [Count, Text] : Channels)
        EXPECT_EQ(ChannelsToText(Count), Text) << Count;

    EXPECT_EQ(BitDepthToText(0), u"");
    EXPECT_EQ(BitDepthToText(24), u"24 bit");
    EXPECT_EQ(BitDepthToText(TQUDBitDepthHelper::Make(32, true)), u"32 bit float");
    // Make caps the depth at 256. Float depths are stored as negative numbers, so Bits drops the
    // sign and turns -64 into 64.
    EXPECT_EQ(TQUDBitDepthHelper::Make(1000, false), 256);
    EXPECT_EQ(TQUDBitDepthHelper::Bits(-64), 64);
    EXPECT_EQ(TQUDChannelsHelper::Count(QUDJointStereo | 2), 2);
}

TEST(QUDAudioTypes, GainAndPeakTextsIgnoreTheLocale)
{
    // A locale with a decimal comma, where one is installed, must not leak into the texts.
    const std::string Saved = std::setlocale(LC_ALL, nullptr);
    // Where this locale isn't installed, setlocale changes nothing and the checks run under the
    // current one.
    std::setlocale(LC_ALL, "de_DE.UTF-8");
    EXPECT_EQ(GainToText(-6.5), u"-6.50 dB");
    EXPECT_EQ(GainToText(0), u"0.00 dB");
    EXPECT_EQ(PeakToText(0.98), u"0.980000");
    // A peak of zero or less has no text, unlike a gain, for which 0 is a real value.
    EXPECT_EQ(PeakToText(0), u"");
    EXPECT_EQ(PeakToText(-1), u"");
    EXPECT_DOUBLE_EQ(ParseGain(u"1.5"), 1.5);
    std::setlocale(LC_ALL, Saved.c_str());
}

TEST(QUDAudioTypes, ParseGainReadsUpToTheFirstBlank)
{
    // The whole part before the blank must be a number: "-6.5 dB" gives -6.5, but "1.5x" gives 0.
    // A decimal comma, "inf" and a non-ASCII digit give 0 as well.
    const std::pair<UnicodeString, double> Cases[] = {
        {u"-6.5 dB", -6.5}, {u"+3.25 dB", 3.25}, {u"2", 2},    {u"0.98", 0.98}, {u"1,5", 0},
        {u"", 0},           {u"abc", 0},         {u"1.5x", 0}, {u"inf", 0},     {u"\u0661", 0}};
    for (const auto& [Text, Value] : Cases)
        EXPECT_DOUBLE_EQ(ParseGain(Text), Value) << std::string(Text.begin(), Text.end());
}

TEST(QUDAudioTypes, DurationsAndRatesRound)
{
    // 1,000,000 bytes are 8,000,000 bits, and over 62,500 ms that makes 128 kbit/s. A zero
    // duration gives 0 instead of a division by zero.
    EXPECT_EQ(TQUDStreamInfoUtils::CalcBitrate(1000000, 62500), 128);
    EXPECT_EQ(TQUDStreamInfoUtils::CalcBitrate(1000000, 0), 0);
    // 132,322 samples last 3000.499 ms, which rounds down to 3000.
    EXPECT_EQ(TQUDStreamInfoUtils::SamplesToMs(44100 * 3 + 22, 44100), 3000);
    EXPECT_EQ(TQUDStreamInfoUtils::SamplesToMs(100, 0), 0);
    // 16-bit stereo: four bytes a sample.
    EXPECT_EQ(TQUDStreamInfoUtils::BytesToMs(176400, 2, 16, 44100), 1000);
    // 10 * 1 / 3 is 3.33, rounded to 3; the second argument is the divisor, and zero there gives
    // 0.
    EXPECT_EQ(TQUDStreamInfoUtils::Scale(10, 3, 1), 3);
    EXPECT_EQ(TQUDStreamInfoUtils::Scale(10, 0, 1), 0);

    TQUDStreamInfo Info;
    Info.StreamSize = 1000000;
    Info.Duration = 62500;
    TQUDStreamInfoUtils::CalculateBitrate(Info);
    EXPECT_EQ(Info.Bitrate, 128);
    Info.SampleRate = 48000;
    TQUDStreamInfoUtils::CalculateDuration(Info, 96000);
    EXPECT_EQ(Info.Duration, 2000u);
}

TEST(QUDAudioTypes, StreamInfoFormRoundTrips)
{
    TQUDStreamInfo Info;
    Info.BitDepth = TQUDBitDepthHelper::Make(32, true);
    Info.Bitrate = 320;
    Info.Channels = QUDJointStereo | 2;
    // Too large for a signed 32-bit number, as StreamSize below is for any 32-bit one, so a field
    // stored too narrowly would fail the comparison.
    Info.Duration = 4000000000u;
    Info.SampleRate = 44100;
    Info.StreamSize = 0x123456789;
    Info.Format = u"MPEG 1 Layer III";
    TMemoryStream Stream;
    TQUDStreamInfoUtils::SaveToStream(&Stream, Info);
    // Two bytes of character count, two for each character and 28 for the numbers: the 16
    // characters of this format make 2 + 32 + 28 = 62.
    EXPECT_EQ(Stream.GetSize(), Int64(2 + 2 * Info.Format.size() + 28));
    // BitDepth is written sign-extended.
    const Byte* Bytes = static_cast<const Byte*>(Stream.Memory()) + 2 + 2 * Info.Format.size() + 4;
    // The highest byte of a little-endian 32-bit value, 0xFF because the float depth is negative.
    EXPECT_EQ(Bytes[3], 0xFF);

    Stream.SetPosition(0);
    TQUDStreamInfo Loaded;
    TQUDStreamInfoUtils::LoadFromStream(&Stream, Loaded);
    EXPECT_EQ(Loaded, Info);

    TQUDStreamInfoUtils::Reset(Loaded);
    EXPECT_EQ(Loaded, TQUDStreamInfo());
}

TEST(QUDAudioTypes, StreamInfoFormCutShortRaises)
{
    TQUDStreamInfo Info;
    Info.Format = u"FLAC";
    TMemoryStream Stream;
    TQUDStreamInfoUtils::SaveToStream(&Stream, Info);
    // One byte less lets the text load but leaves the numbers after it incomplete.
    Stream.SetSize(Stream.GetSize() - 1);
    Stream.SetPosition(0);
    EXPECT_THROW(TQUDStreamInfoUtils::LoadFromStream(&Stream, Info), EReadError);

    // A format count beyond the bytes left.
    const Byte Huge[] = {0xFF, 0xFF, 0x41, 0x00};
    // The count reads as 65,535 characters, while just two bytes follow it.
    TCustomMemoryStream Short(Huge, sizeof(Huge));
    EXPECT_THROW(TQUDStreamInfoUtils::LoadFromStream(&Short, Info), EReadError);
}
