#pragma once

// MP4 audio files (M4A, M4B, M4R): the metadata items of "moov"/"udta"/"meta"/"ilst" with the free-form
// "----" items and the cover, the shared user rating of the "Xtra" atom, chapters from "chpl" or a text
// chapter track, and the stream information of the first audio track. Saving rebuilds the tag atoms and
// fits the new "moov" into the bytes the old one and the "free" atoms after it took; the chunk offsets
// follow when the media data after "moov" moves.

#include "YUB.Tags.h"

#include "QUD.FileFormats.MP4.h"

class TYUBTagM4A : public TYUBTag
{
    RTL_CLASS(TYUBTagM4A, TYUBTag)
public:
    TYUBTagM4A() { TagName = u"M4A"; }
};

class TYUBTagsContainerM4A : public TYUBTagsContainer
{
    RTL_CLASS(TYUBTagsContainerM4A, TYUBTagsContainer)
public:
    TYUBTagsContainerM4A();

    [[nodiscard]] static UnicodeString GetFileMask() { return u"*.m4a;*.mp4;*.m4b;*.m4r;"; }
    [[nodiscard]] static Byte GetCapabilities() { return 13; }
    [[nodiscard]] const TYUBTagsContainerClass& ClassInfo() const override
    {
        return TYUBTagsContainerClass::Of<TYUBTagsContainerM4A>();
    }

    // False for a file that is no supported MP4 brand, a damaged tree, or no audio track.
    bool Load(TStream* AStream) override;
    // False for an unsupported brand, a damaged tree, or a file without "mdat" or "moov".
    bool Save(TStream* AStream) override;

    TYUBTagM4A* Tag = nullptr;
};

// One item of "Xtra": a name and the value bytes.
struct TYUBM4AAtomXtraItem
{
    RawByteString Name;
    RawByteString Data;
};

class TYUBM4AAtomXtraItems
{
public:
    // The first item of that name, ignoring the case of ASCII letters.
    bool Find(std::string_view AName, TYUBM4AAtomXtraItem*& AItem);
    // Every item of that name.
    void Delete(std::string_view AName);

    std::vector<TYUBM4AAtomXtraItem> Items;
};

// Items of a 32-bit size (counting itself), a 32-bit name length, the name and the value.
class TYUBM4AAtomXtra : public TMP4Atom
{
    RTL_CLASS(TYUBM4AAtomXtra, TMP4Atom)
public:
    using TMP4Atom::TMP4Atom;

    // The list ends at an item shorter than its header and name or passing the end.
    void LoadContent(TStream* AStream, Int64 AContentSize) override;
    void SaveContent(TStream* AStream) override;
    void Clear() override { Items.Items.clear(); }
    [[nodiscard]] Int64 GetSize() override;

    TYUBM4AAtomXtraItems Items;
};

class TYUBM4AContainer : public TMP4Container
{
    RTL_CLASS(TYUBM4AContainer, TMP4Container)
public:
    TYUBM4AContainer() = default;

    [[nodiscard]] std::unique_ptr<TMP4Atom> CreateAtom(TMP4FourCC AName, TMP4Atom* AParent) override;
};

class TYUBM4AFieldMap : public TYUBTagFieldMap
{
    RTL_CLASS(TYUBM4AFieldMap, TYUBTagFieldMap)
public:
    TYUBM4AFieldMap() = default;

    // "Rating": the rating times 20 (nothing below 1); read back divided by 20, halves to even.
    [[nodiscard]] static UnicodeString GetRating(TYUBTag* ATag, const TPropInfo* AProp);
    static void SetRating(TYUBTag* ATag, const TPropInfo* AProp, const UnicodeString& AValue);

protected:
    void Populate() override;
};

class TYUBM4AFiler : public TYUBTagMappedFiler
{
    RTL_CLASS(TYUBM4AFiler, TYUBTagMappedFiler)
public:
    TYUBM4AFiler(TYUBTagsContainerM4A* AOwner, TYUBM4AContainer* AContainer, TStream* AStream);

protected:
    TYUBTagFieldMap* GetFieldMap() override { return TYUBTagFieldMap::Instance<TYUBM4AFieldMap>(); }
    // The items' texts are decoded already (UTF-8).
    UnicodeString DecodeValue(const RawByteString& AValue, TYUBTagFieldMapItem* AItem) override;

    TYUBM4AContainer* FContainer;
    TYUBTagsContainerM4A* FOwner;
    std::unique_ptr<TMP4Tracks> FTracks;
};

class TYUBM4AReader : public TYUBM4AFiler
{
    RTL_CLASS(TYUBM4AReader, TYUBM4AFiler)
public:
    using TYUBM4AFiler::TYUBM4AFiler;

    bool Execute();

private:
    void ReadStreamInfo(TMP4Track* ATrack);
    void ReadChapters(TMP4Track* AAudioTrack);
    void ReadChapterTrack(TMP4Track* ATrack);
    void ReadItems(TMP4AtomList* AIlst);
    void ReadItem(TMP4AtomList* AItem);
    [[nodiscard]] UnicodeString DecodeData(TMP4FourCC ACode, TMP4AtomData* AData);
    void ReadXtra();
};

class TYUBM4AWriter : public TYUBM4AFiler
{
    RTL_CLASS(TYUBM4AWriter, TYUBM4AFiler)
public:
    using TYUBM4AFiler::TYUBM4AFiler;

    bool Execute();

private:
    void UpdateTree(TMP4AtomList* AMoov);
    void RemoveChapterTracks(TMP4AtomList* AMoov);
    void WriteItems(TMP4AtomList* AMoov);
    void WriteXtra(TMP4AtomList* AMoov);
    void WriteChapters(TMP4AtomList* AMoov);
};

// Edits the items of "udta"/"meta"/"ilst", creating the levels that are missing.
class TYUBM4ATagsBuilder : public TObject
{
    RTL_CLASS(TYUBM4ATagsBuilder, TObject)
public:
    explicit TYUBM4ATagsBuilder(TMP4AtomList* AMoov);

    // One item per value (per ";"-part with ASplit).
    void AddText(TMP4FourCC ACode, const UnicodeString& AValue, bool ASplit);
    void AddCustom(const AnsiString& AName, const UnicodeString& AValue, bool ASplit);
    // Texts read as numbers; no item when both are below 1.
    void AddNumberPair(TMP4FourCC ACode, const UnicodeString& ANumber, const UnicodeString& ATotal);
    void AddFlag(TMP4FourCC ACode, Byte AValue);
    void AddWord(TMP4FourCC ACode, Word AValue);
    void AddGenre(const UnicodeString& AValue);
    void AddCover(IZOLDataContainer* AAlbumArt);
    void DeleteItems(TMP4FourCC ACode);
    void DeleteFreeform(std::string_view AName);

private:
    TMP4AtomData* AddItem(TMP4FourCC ACode);

    TMP4AtomList* FIlst;
};
