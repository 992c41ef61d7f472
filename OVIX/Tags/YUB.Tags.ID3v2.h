#pragma once

// ID3v2 tags: read in versions 2.2, 2.3 and 2.4 at the start of a stream, written back as 2.3.
//
// Frame identifiers are held as the 32-bit number of their bytes in file order (ID3v2FrameID), the
// three-character ones of version 2.2 with a zero fourth byte.

#include "YUB.Tags.h"

[[nodiscard]] constexpr Cardinal ID3v2FrameID(const char (&AName)[5])
{
    return Cardinal(Byte(AName[0])) | Cardinal(Byte(AName[1])) << 8 | Cardinal(Byte(AName[2])) << 16 |
           Cardinal(Byte(AName[3])) << 24;
}
[[nodiscard]] constexpr Cardinal ID3v2FrameID(const char (&AName)[4])
{
    return Cardinal(Byte(AName[0])) | Cardinal(Byte(AName[1])) << 8 | Cardinal(Byte(AName[2])) << 16;
}
// A link of a WXXX frame: the host in the domain form of Punycode ("xn--" labels), so that plain
// links stay as they are; the rest in the ANSI code page.
[[nodiscard]] AnsiString ID3v2EncodeLink(UnicodeStringView ALink);
[[nodiscard]] UnicodeString ID3v2DecodeLink(std::string_view ALink);
// Whether an identifier is one of the 111 four- or 71 three-character frames (in any version).
[[nodiscard]] bool ID3v2IsKnownFrame(Cardinal AID);

// The text of ID3v2 text bytes by their first byte, the text encoding (0 Latin-1, 1 UTF-16 with a
// byte-order mark, 2 UTF-16BE, 3 UTF-8), with the byte-order marks searched where taggers put them.
// Several values stay separated by NUL characters.
class TID3v2Encoding
{
public:
    TID3v2Encoding() = delete;

    static constexpr Byte eoEncodingByte = 1;
    static constexpr Byte eoByteOrderMark = 2;

    [[nodiscard]] static UnicodeString Decode(std::string_view ABytes);
    // UTF-16LE, after the encoding byte 1 (eoEncodingByte) and the mark FF FE (eoByteOrderMark).
    [[nodiscard]] static RawByteString Encode(UnicodeStringView AText, Byte AOptions);
};

// The bytes of a tag or frame being built: big-endian numbers, text and raw bytes.
class TID3v2BytesStream : public TBytesStream
{
    RTL_CLASS(TID3v2BytesStream, TBytesStream)
public:
    TID3v2BytesStream() = default;

    void WriteByte(Byte AValue) { WriteBuffer(&AValue, 1); }
    void WriteCardinal(Cardinal AValue);
    void WriteSyncSafe(Cardinal AValue);
    void WriteBytes(std::string_view ABytes) { WriteBuffer(ABytes.data(), Int64(ABytes.size())); }
    [[nodiscard]] std::string_view View() { return {static_cast<const char*>(Memory()), size_t(GetSize())}; }
};

class TYUBTagID3v2 : public TYUBTag
{
    RTL_CLASS(TYUBTagID3v2, TYUBTag)
public:
    TYUBTagID3v2();
    ~TYUBTagID3v2() override;

    [[nodiscard]] bool IsEmpty() override;

    // The whole size of the tag whose header is at APosition (the position is kept); 0 without one.
    [[nodiscard]] static Cardinal GetTagSize(TStream* AStream, Int64 APosition);
    static void SkipTag(TStream* AStream, Int64 APosition);
    // A tag read from position 0.
    [[nodiscard]] static TYUBTagID3v2* CreateFromStream(TStream* AStream);

    // The record's binary form stays reachable beside the tag's own reading and writing.
    using TQUDFileInfo::LoadFromStream;
    using TQUDFileInfo::SaveToStream;
    void LoadFromStream(TStream* AStream, Int64 APosition);
    // Writes (or, with DeleteTagOnSave, removes) the tag at the start of the stream that holds the whole
    // file. A tag that still fits into the old one (below 102,400 bytes) keeps its size, so the audio
    // stays in place.
    void SaveToStream(TStream* AStream, const TYUBProgressEvent& AOnProgress);

    [[nodiscard]] TQUDChapters* Chapters() const noexcept { return FChapters; }

protected:
    void AssignCore(TQUDCustomFileInfo* ASource) override;

private:
    TQUDChapters* FChapters;
};

class TYUBTagID3v2FieldMap : public TYUBTagFieldMap
{
    RTL_CLASS(TYUBTagID3v2FieldMap, TYUBTagFieldMap)
public:
    TYUBTagID3v2FieldMap() = default;

protected:
    void Populate() override;
};

class TYUBTagID3v2Reader : public TYUBTagMappedFiler
{
    RTL_CLASS(TYUBTagID3v2Reader, TYUBTagMappedFiler)
public:
    TYUBTagID3v2Reader(TYUBTagID3v2* ATag, TStream* AStream);

    // The tag at the stream's position; a stream without one reads nothing (TagSize 0).
    void Read();

    // COMM, PRIV and TXXX are keyed by their description; the rest by the frame identifier.
    void ReadValue(Cardinal AID, const RawByteString& AValue) override;
    using TYUBTagMappedFiler::ReadValue;

    // Version 2.2 or 2.3: lists are separated by "/".
    bool OldVersion = false;

protected:
    TYUBTagFieldMap* GetFieldMap() override { return TYUBTagFieldMap::Instance<TYUBTagID3v2FieldMap>(); }
    UnicodeString DecodeValue(const RawByteString& AValue, TYUBTagFieldMapItem* AItem) override;
    UnicodeString DecodeMultiValue(const UnicodeString& AValue, TYUBTagFieldMapItem* AItem) override;
    AnsiString IDToName(Cardinal AID) override;
    UnicodeString ConvertValue(const UnicodeString& AValue) override;

private:
    struct TFrame
    {
        Cardinal ID;
        Word Flags;
        std::string_view Data;
    };

    void ReadFrames(std::string_view AData);
    [[nodiscard]] bool ReadFrameHeader(std::string_view AData, size_t AOffset, TFrame& AFrame,
                                       Int64& ASize) const;
    [[nodiscard]] size_t FindFrameHeader(std::string_view AData, size_t AFrom) const;
    void ReadFrame(const TFrame& AFrame);
    void ReadPicture(const TFrame& AFrame, std::string_view AData);
    void ReadChapter(std::string_view AData);
    void ReadKeyedFrame(Cardinal AID, const RawByteString& AValue);
    [[nodiscard]] UnicodeString DecodeLyrics(const RawByteString& AValue);

    TYUBTagID3v2* FTag;
    Byte FMajor = 0;
    bool FUnsynchronised = false;
};

// The 2.3 form of a tag.
class TYUBTagID3v2Builder
{
public:
    explicit TYUBTagID3v2Builder(TYUBTagID3v2* ATag) : FTag(ATag) {}

    // The header, the frames and the padding, sized for a file whose old tag took AOldSize bytes.
    [[nodiscard]] RawByteString Build(Cardinal AOldSize);

private:
    void AddFrame(Cardinal AID, std::string_view AData);
    void AddText(Cardinal AID, const UnicodeString& AText);
    void AddComment(Cardinal AID, const UnicodeString& ADescription, const UnicodeString& AText);
    void AddUserText(const char* ADescription, const UnicodeString& AText, bool AUnicode);
    void AddGenre();
    void AddCustomFields();
    void AddChapters();
    void AddPicture();

    TYUBTagID3v2* FTag;
    TID3v2BytesStream FFrames;
};
