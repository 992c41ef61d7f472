#pragma once

// Vorbis comments: a vendor text and comments of the form name "=" value (UTF-8), as FLAC, Ogg Vorbis
// and Opus files carry them, and the picture block those files embed (the FLAC PICTURE block, also
// carried Base64-encoded in a METADATA_BLOCK_PICTURE comment).

#include "YUB.Tags.h"

#include <memory>
#include <unordered_map>

class TYUBTagVorbisCommentsReader;
class TYUBTagVorbisCommentsWriter;

class TYUBTagVorbisComments : public TYUBTag
{
    RTL_CLASS(TYUBTagVorbisComments, TYUBTag)
public:
    TYUBTagVorbisComments();

    // The record's binary form keeps the names LoadFromStream and SaveToStream; the comment structure
    // is read and written by these.
    //
    // The structure of ASize bytes at the stream's position. A count or length beyond them raises
    // EReadError; what was read by then stays in the tag.
    void LoadComments(TStream* AStream, Int64 ASize);
    // The structure at the stream's position.
    void SaveComments(TStream* AStream);
    // A new stream at position 0: APrefix, the comment structure and the framing byte 01.
    [[nodiscard]] std::unique_ptr<TMemoryStream> BuildPacket(std::string_view APrefix);

    // Written when Vendor is empty.
    virtual void GetDefaultVendor(RawByteString& AVendor) { AVendor.clear(); }

    RawByteString Vendor;
    // The key each mapped property was last read under: written back under it when it is another key
    // than the map's (TRACKTOTAL stays TRACKTOTAL rather than becoming TotalTracks), so that other
    // programs find the value where they put it.
    std::unordered_map<const TPropInfo*, AnsiString> ReadKeys;

protected:
    void AssignCore(TQUDCustomFileInfo* ASource) override;
    [[nodiscard]] virtual TYUBTagVorbisCommentsReader* CreateReader(TStream* AStream);
    [[nodiscard]] virtual TYUBTagVorbisCommentsWriter* CreateWriter(TStream* AStream);
};

class TYUBTagVorbisCommentsFieldMap : public TYUBTagFieldMap
{
    RTL_CLASS(TYUBTagVorbisCommentsFieldMap, TYUBTagFieldMap)
public:
    TYUBTagVorbisCommentsFieldMap() = default;

    // "Rating": the rating times 20; read back from 1 to 5 as it is, any other number divided by 20.
    [[nodiscard]] static UnicodeString GetRating(TYUBTag* ATag, const TPropInfo* AProp);
    static void SetRating(TYUBTag* ATag, const TPropInfo* AProp, const UnicodeString& AValue);

protected:
    void Populate() override;
};

class TYUBTagVorbisCommentsFiler : public TYUBTagMappedFiler
{
    RTL_CLASS(TYUBTagVorbisCommentsFiler, TYUBTagMappedFiler)
public:
    TYUBTagVorbisCommentsFiler(TYUBTagVorbisComments* ATag, TStream* AStream)
        : TYUBTagMappedFiler(ATag, AStream), FTag(ATag)
    {}

protected:
    TYUBTagFieldMap* GetFieldMap() override
    {
        return TYUBTagFieldMap::Instance<TYUBTagVorbisCommentsFieldMap>();
    }
    AnsiString WrittenKey(TYUBTagFieldMapItem* AItem) override;

    TYUBTagVorbisComments* FTag;
};

class TYUBTagVorbisCommentsReader : public TYUBTagVorbisCommentsFiler
{
    RTL_CLASS(TYUBTagVorbisCommentsReader, TYUBTagVorbisCommentsFiler)
public:
    using TYUBTagVorbisCommentsFiler::TYUBTagVorbisCommentsFiler;

    // See TYUBTagVorbisComments::LoadComments.
    void Read(Int64 ASize);

    // METADATA_BLOCK_PICTURE and CoverArt carry the album art; unknown names become custom fields.
    void ReadValue(const AnsiString& AName, const RawByteString& AValue) override;
    using TYUBTagVorbisCommentsFiler::ReadValue;

private:
    void ReadPicture(const RawByteString& AValue);
    void ReadCoverArt(const RawByteString& AValue);
};

class TYUBTagVorbisCommentsWriter : public TYUBTagVorbisCommentsFiler
{
    RTL_CLASS(TYUBTagVorbisCommentsWriter, TYUBTagVorbisCommentsFiler)
public:
    using TYUBTagVorbisCommentsFiler::TYUBTagVorbisCommentsFiler;

    // The vendor and, unless the tag is to be deleted, every field and the picture.
    void Write();

    // The comments written.
    Integer ItemCount = 0;

protected:
    // The album art as a METADATA_BLOCK_PICTURE comment.
    virtual void WritePicture();
    // Every field (one comment per value of a multi-value field), then the picture.
    virtual void WriteFields();
    void WriteComment(std::string_view AName, std::string_view AValue);
};

// The picture block: big-endian type, MIME type, description, four numbers of the image's size and
// colours, and the image.
class TYUBTagVorbisPicture
{
public:
    TYUBTagVorbisPicture() = delete;

    static constexpr Cardinal FrontCover = 3;

    // The block of ASize bytes at the stream's position (a shorter stream reads what there is). False
    // when the block is damaged (a MIME type or description longer than 512 bytes, a block cut short)
    // or holds no image. A type of 0 is refined by the description: "Front", "Back", "Leaflet".
    static bool Read(TStream* AStream, Int64 ASize, Cardinal& APictureType,
                     TInterfacePtr<IZOLDataContainer>& AData);
    static bool ReadBase64(std::string_view AText, Cardinal& APictureType,
                           TInterfacePtr<IZOLDataContainer>& AData);
    // A front cover of ASize bytes; nothing for an empty image.
    static void Write(TStream* AStream, const void* AImage, Int64 ASize, const UnicodeString& AMime);
    // The block of the image (its MIME type from its format) as a front cover.
    static void Write(TStream* AStream, IZOLDataContainer* AImage);
    // The block of the image, Base64-encoded, at position 0.
    [[nodiscard]] static std::unique_ptr<TMemoryStream> EncodeBase64(IZOLDataContainer* AImage);
};
