#pragma once

// ASF (WMA) files: the objects of the header (file and stream properties, the header extension with its
// metadata library, the content description and the extended content description) give the stream
// information and one tag. Saving builds a new header in memory (other objects copied, the two
// descriptions rebuilt at its end, the metadata library rebuilt for large values) and replaces the old
// header; the data after it moves with the size difference.

#include "YUB.Tags.h"

#include <array>

using TYUBAsfGuid = std::array<Byte, 16>;

// A GUID from its text form ("75B22630-668E-11CF-A6D9-00AA0062CE6C"); the first three groups are stored
// little-endian.
[[nodiscard]] constexpr TYUBAsfGuid AsfGuid(const char (&AText)[37])
{
    const auto Digit = [](char C) { return C <= '9' ? C - '0' : (C | 0x20) - 'a' + 10; };
    constexpr int Order[16] = {6, 4, 2, 0, 11, 9, 16, 14, 19, 21, 24, 26, 28, 30, 32, 34};
    TYUBAsfGuid Result{};
    for (int I = 0; I < 16; ++I)
        Result[size_t(I)] = Byte(Digit(AText[Order[I]]) << 4 | Digit(AText[Order[I] + 1]));
    return Result;
}

// The picture's stars (1 to 5) from the shared user rating percentage, and back.
[[nodiscard]] Integer WMARatingToStars(Integer APercent);
[[nodiscard]] Integer StarsToWMARating(Integer AStars);

class TYUBTagWMA : public TYUBTag
{
    RTL_CLASS(TYUBTagWMA, TYUBTag)
public:
    TYUBTagWMA() { TagName = u"WMA"; }
};

class TYUBTagsContainerWMA : public TYUBTagsContainer
{
    RTL_CLASS(TYUBTagsContainerWMA, TYUBTagsContainer)
public:
    TYUBTagsContainerWMA();

    [[nodiscard]] static UnicodeString GetFileMask() { return u"*.wma;"; }
    [[nodiscard]] const TYUBTagsContainerClass& ClassInfo() const override
    {
        return TYUBTagsContainerClass::Of<TYUBTagsContainerWMA>();
    }

    // False for a stream that does not start with a header object; then completes the stream info.
    bool Load(TStream* AStream) override;
    bool Save(TStream* AStream) override;

    TYUBTagWMA* Tag = nullptr;
    Cardinal AvgBytesPerSecond = 0;
    // Bits per second.
    Cardinal MaxBitrate = 0;
    UnicodeString SDKVersion;

private:
    void CompleteStreamInfo();
};

class TYUBTagWMAFieldMap : public TYUBTagFieldMap
{
    RTL_CLASS(TYUBTagWMAFieldMap, TYUBTagFieldMap)
public:
    TYUBTagWMAFieldMap() = default;

    // "WM/GenreID": "(" + the genre's list index + ")", and back.
    [[nodiscard]] static UnicodeString GetGenreID(TYUBTag* ATag, const TPropInfo* AProp);
    static void SetGenreID(TYUBTag* ATag, const TPropInfo* AProp, const UnicodeString& AValue);

protected:
    void Populate() override;
};

// An attribute of the extended content description or a metadata library record, as stored.
struct TYUBAsfAttribute
{
    UnicodeString Name;
    Word Type = 0;
    RawByteString Value;
};

class TYUBTagWMAFiller : public TYUBTagMappedFiler
{
    RTL_CLASS(TYUBTagWMAFiller, TYUBTagMappedFiler)
public:
    TYUBTagWMAFiller(TYUBTagsContainerWMA* AOwner, TStream* AStream);

    // A filer of class T on the stream from position 0: true when it starts with a header object of
    // positive size, and only then Run is called.
    template <class T> static bool Execute(TStream* AStream, TYUBTagsContainerWMA* AOwner)
    {
        const std::unique_ptr<TYUBTagWMAFiller> Filer(T::Create(AOwner, AStream));
        return Filer->ReadHeader() && Filer->Run();
    }

    static constexpr Integer HeaderSize = 30;

protected:
    TYUBTagFieldMap* GetFieldMap() override { return TYUBTagFieldMap::Instance<TYUBTagWMAFieldMap>(); }
    UnicodeString DecodeValue(const RawByteString& AValue, TYUBTagFieldMapItem* AItem) override;
    virtual bool Run() = 0;

    bool ReadHeader();
    // The attributes of the extended content description that the tag does not hold: numbers and byte
    // arrays of unmapped names, the "ID3" tag, the SDK version.
    [[nodiscard]] static bool IsKeptRaw(const TYUBAsfAttribute& AAttribute);

    std::array<Byte, HeaderSize> FHeader{};
    TYUBTagsContainerWMA* FOwner;
};

class TYUBTagWMAReader : public TYUBTagWMAFiller
{
    RTL_CLASS(TYUBTagWMAReader, TYUBTagWMAFiller)
public:
    using TYUBTagWMAFiller::TYUBTagWMAFiller;

protected:
    bool Run() override;

private:
    // Reads the object at the position (within AEnd); false when its size is damaged.
    bool ReadObject(Int64 AEnd);
    void ReadFileProperties(std::string_view AData);
    void ReadStreamProperties(std::string_view AData);
    void ReadHeaderExtension(Int64 AStart, Int64 AEnd);
    void ReadMetadataLibrary(std::string_view AData);
    void ReadContentDescription(std::string_view AData);
    void ReadExtendedContent(std::string_view AData);
    // Texts and numbers (as decimal text); other types are skipped.
    void ReadAttribute(TYUBAsfAttribute AAttribute, std::string_view AValue);
    void ApplyAttribute(const TYUBAsfAttribute& AAttribute);
    void ReadPicture(std::string_view AValue, bool AWideLength);
};

class TYUBTagWMAWriter : public TYUBTagWMAFiller
{
    RTL_CLASS(TYUBTagWMAWriter, TYUBTagWMAFiller)
public:
    using TYUBTagWMAFiller::TYUBTagWMAFiller;

    bool PictureInExtendedContent = false;

protected:
    bool Run() override;

private:
    [[nodiscard]] RawByteString BuildContentDescription();
    [[nodiscard]] RawByteString BuildExtendedContent(const std::vector<TYUBAsfAttribute>& AKept);
    [[nodiscard]] RawByteString BuildHeaderExtension(std::string_view AOld);
    [[nodiscard]] RawByteString PictureValue();

    // Values too long for the extended content description, for the metadata library.
    std::vector<TYUBAsfAttribute> FLibrary;
};
