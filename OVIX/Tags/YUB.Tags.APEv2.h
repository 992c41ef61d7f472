#pragma once

// The APEv2 tag at the end of a file, in front of a trailing ID3v1/Lyrics3 block: items of UTF-8 text
// (several values separated by zero bytes), binary data and locators, then a 32-byte footer. The front
// cover travels as the item "Cover Art (Front)". Binary items other than the front cover and very long
// texts are kept as they were read and written back after the mapped items. Written with a footer only,
// version 2000.

#include "YUB.Tags.h"

#include <vector>

class TYUBTagAPEv2 : public TYUBTag
{
    RTL_CLASS(TYUBTagAPEv2, TYUBTag)
public:
    // An item the tag does not map, kept as read.
    struct TRawItem
    {
        Cardinal Flags;
        AnsiString Key;
        RawByteString Value;
    };

    TYUBTagAPEv2();
    [[nodiscard]] static TYUBTagAPEv2* CreateFromStream(TStream* AStream);

    using TQUDFileInfo::LoadFromStream;
    using TQUDFileInfo::SaveToStream;
    // The stream is the whole file.
    void Load(TStream* AStream);
    void Save(TStream* AStream);

    std::vector<TRawItem> RawItems;

protected:
    void AssignCore(TQUDCustomFileInfo* ASource) override;
};

class TYUBTagAPEv2FieldMap : public TYUBTagFieldMap
{
    RTL_CLASS(TYUBTagAPEv2FieldMap, TYUBTagFieldMap)
public:
    TYUBTagAPEv2FieldMap() = default;

protected:
    void Populate() override;
};

// The 32-byte footer.
struct TYUBAPEv2Footer
{
    Cardinal Version = 0;
    Cardinal TagSize = 0;
    Cardinal ItemCount = 0;
    Cardinal Flags = 0;
    [[nodiscard]] bool HasHeader() const { return (Flags & 0x80000000u) != 0; }
};

class TYUBTagAPEv2Filer : public TYUBTagMappedFiler
{
    RTL_CLASS(TYUBTagAPEv2Filer, TYUBTagMappedFiler)
public:
    TYUBTagAPEv2Filer(TYUBTagAPEv2* ATag, TStream* AStream) : TYUBTagMappedFiler(ATag, AStream), FTag(ATag) {}

    // Reads the stream's size, the trailing block's size and the footer before it; false (and a zero
    // footer) without one.
    bool FindFooter(TYUBAPEv2Footer& AFooter);

protected:
    TYUBTagFieldMap* GetFieldMap() override { return TYUBTagFieldMap::Instance<TYUBTagAPEv2FieldMap>(); }
    UnicodeString DecodeValue(const RawByteString& AValue, TYUBTagFieldMapItem* AItem) override;
    UnicodeString DecodeMultiValue(const UnicodeString& AValue, TYUBTagFieldMapItem* AItem) override;
    UnicodeString EncodeMultiValue(const UnicodeString& AValue, TYUBTagFieldMapItem* AItem) override;

    TYUBTagAPEv2* FTag;
    Int64 FStreamSize = 0;
    Int64 FTrailingSize = 0;
};

class TYUBTagAPEv2Reader : public TYUBTagAPEv2Filer
{
    RTL_CLASS(TYUBTagAPEv2Reader, TYUBTagAPEv2Filer)
public:
    using TYUBTagAPEv2Filer::TYUBTagAPEv2Filer;
    void Read();
};

class TYUBTagAPEv2Writer : public TYUBTagAPEv2Filer
{
    RTL_CLASS(TYUBTagAPEv2Writer, TYUBTagAPEv2Filer)
public:
    using TYUBTagAPEv2Filer::TYUBTagAPEv2Filer;
    void Write();

private:
    void WriteItem(Cardinal AFlags, std::string_view AKey, std::string_view AValue);

    Cardinal FItemCount = 0;
};
