#pragma once

// ISO base media files (MP4, M4A, M4B, M4R) as a tree of atoms held in memory: the atoms the tag code
// understands have classes of their own, every other atom keeps its content bytes and is written back
// byte for byte, and the media data ("mdat") is never read. On top of the tree: the tracks with their
// codec description and the sample tables that locate a track's samples in the file.
//
// An atom's header is a 32-bit big-endian size (header included) and a four-character code; the size
// 1 announces a 64-bit size after the code and the size 0 an atom that runs to the end of its parent.
// Atoms are always written with 32-bit sizes.

#include "RTL.Streams.h"

#include <memory>
#include <string_view>
#include <vector>

class EMP4InvalidAtomStructure : public Exception
{
    RTL_CLASS_INLINE(EMP4InvalidAtomStructure, Exception)
public:
    using Exception::Exception;
};

// The four bytes of a code in file order, the first one most significant.
using TMP4FourCC = Cardinal;

[[nodiscard]] constexpr TMP4FourCC MP4Code(std::string_view ACode)
{
    return Cardinal(Byte(ACode[0])) << 24 | Cardinal(Byte(ACode[1])) << 16 | Cardinal(Byte(ACode[2])) << 8 |
           Cardinal(Byte(ACode[3]));
}
// The bytes as Latin-1 text (0xA9 is the copyright sign), for messages and look-ups.
[[nodiscard]] UnicodeString FourCCToString(TMP4FourCC ACode);
[[nodiscard]] RawByteString FourCCToBytes(TMP4FourCC ACode);

class TMP4Container;
class TMP4Tracks;

// ---- Atoms ----

class TMP4Atom : public TObject
{
    RTL_CLASS(TMP4Atom, TObject)
public:
    TMP4Atom(TMP4FourCC AName, TMP4Atom* AParent) : Name(AName), Parent(AParent) {}

    [[nodiscard]] virtual TMP4Container* GetContainer();
    // Reads AContentSize bytes of content; the stream stands at the first content byte.
    virtual void LoadContent(TStream* AStream, Int64 AContentSize);
    virtual void SaveContent(TStream* AStream) = 0;
    // Raises "MP4: unable to add child to the %s atom" here.
    virtual TMP4Atom* AddChild(TMP4FourCC AName);
    virtual void Clear() {}
    // The size as it would be written now, header included.
    [[nodiscard]] virtual Int64 GetSize() { return 8; }
    virtual bool Find(TMP4FourCC AName, TMP4Atom*& AAtom);
    virtual bool FindRecursive(TMP4FourCC AName, TMP4Atom*& AAtom) { return Find(AName, AAtom); }

    // Size := GetSize; the 32-bit header, then the content.
    void Save(TStream* AStream);
    // Takes the atom out of its parent, which frees it; false when it has no parent holding it.
    bool Remove();
    // How many atoms lie above this one, the root not counted.
    [[nodiscard]] Integer Depth() const;

    TMP4FourCC Name;
    TMP4Atom* Parent;
    // Where the header was read from, and the size it gave (updated by Save).
    Int64 Position = 0;
    Int64 Size = 0;
};

class TMP4AtomList : public TMP4Atom
{
    RTL_CLASS(TMP4AtomList, TMP4Atom)
public:
    using TMP4Atom::TMP4Atom;

    // Lists nest at most this deep; a deeper one raises EMP4InvalidAtomStructure.
    static constexpr Integer MaxDepth = 64;

    void LoadContent(TStream* AStream, Int64 AContentSize) override;
    void SaveContent(TStream* AStream) override;
    TMP4Atom* AddChild(TMP4FourCC AName) override;
    void Clear() override { Children.clear(); }
    [[nodiscard]] Int64 GetSize() override;
    bool Find(TMP4FourCC AName, TMP4Atom*& AAtom) override;
    bool FindRecursive(TMP4FourCC AName, TMP4Atom*& AAtom) override;

    [[nodiscard]] Integer Count() const { return Integer(Children.size()); }
    [[nodiscard]] TMP4Atom* Items(Integer AIndex) const { return Children[size_t(AIndex)].get(); }
    void Delete(Integer AIndex) { Children.erase(Children.begin() + AIndex); }
    // Takes an atom made elsewhere (its Parent set to this list).
    void Append(std::unique_ptr<TMP4Atom> AAtom);

    std::vector<std::unique_ptr<TMP4Atom>> Children;
};

// "meta" under "udta": version and flags, then child atoms.
class TMP4AtomMeta : public TMP4AtomList
{
    RTL_CLASS(TMP4AtomMeta, TMP4AtomList)
public:
    using TMP4AtomList::TMP4AtomList;

    void LoadContent(TStream* AStream, Int64 AContentSize) override;
    void SaveContent(TStream* AStream) override;
    [[nodiscard]] Int64 GetSize() override { return inherited::GetSize() + 4; }

    Cardinal VersionAndFlags = 0;
};

// "stsd", "dref": version and flags, an entry count, then one child atom per entry.
class TMP4AtomTable : public TMP4AtomList
{
    RTL_CLASS(TMP4AtomTable, TMP4AtomList)
public:
    using TMP4AtomList::TMP4AtomList;

    void LoadContent(TStream* AStream, Int64 AContentSize) override;
    void SaveContent(TStream* AStream) override;
    [[nodiscard]] Int64 GetSize() override { return inherited::GetSize() + 8; }

    Cardinal VersionAndFlags = 0;
};

// Content bytes left in the stream the tree was loaded from, until first used.
struct TMP4DeferredContent
{
    TStream* Source = nullptr;
    Int64 Position = 0;
    Int64 Size = 0;

    // Whether the ASize bytes at APosition are left in the stream: in a tree that is loaded with its
    // contents deferred, when there are at least TMP4AtomRaw::DeferredSize.
    bool Defer(TMP4Atom* AAtom, TStream* AStream, Int64 APosition, Int64 ASize);
    // The bytes, read once (the stream's position is kept).
    [[nodiscard]] RawByteString Take();
};

// A content of at least DeferredSize bytes in a tree loaded with ADeferContents stays in the stream
// until Data is first used.
class TMP4AtomRaw : public TMP4Atom
{
    RTL_CLASS(TMP4AtomRaw, TMP4Atom)
public:
    using TMP4Atom::TMP4Atom;

    static constexpr Int64 DeferredSize = 4096;

    void LoadContent(TStream* AStream, Int64 AContentSize) override;
    void SaveContent(TStream* AStream) override;
    void Clear() override;
    [[nodiscard]] Int64 GetSize() override { return 8 + DataSize(); }

    [[nodiscard]] RawByteString& Data();
    [[nodiscard]] const RawByteString& Data() const { return const_cast<TMP4AtomRaw*>(this)->Data(); }
    [[nodiscard]] Int64 DataSize() const { return FDeferred.Source ? FDeferred.Size : Int64(FData.size()); }

private:
    RawByteString FData;
    TMP4DeferredContent FDeferred;
};

// A value of a tag item: a type indicator, a locale, the value bytes (in Data).
class TMP4AtomData : public TMP4AtomRaw
{
    RTL_CLASS(TMP4AtomData, TMP4AtomRaw)
public:
    using TMP4AtomRaw::TMP4AtomRaw;

    static constexpr Cardinal dtBinary = 0, dtUTF8 = 1, dtJPEG = 13, dtPNG = 14, dtInteger = 21, dtBMP = 27;

    void LoadContent(TStream* AStream, Int64 AContentSize) override;
    void SaveContent(TStream* AStream) override;
    void Clear() override;
    [[nodiscard]] Int64 GetSize() override { return inherited::GetSize() + 8; }

    // Types 0 and 21: the first two bytes big-endian (one byte alone as it is, none as 0); other types
    // GetAsString read as a decimal number, 0 when it is none.
    [[nodiscard]] Integer GetAsInteger() const;
    // Type 1 as UTF-8, types 0 and 21 GetAsInteger in decimal, anything else empty.
    [[nodiscard]] UnicodeString GetAsString() const;
    void SetData(Cardinal ADataType, std::string_view ABytes);
    void SetAsUTF8(std::string_view ABytes) { SetData(dtUTF8, ABytes); }
    void SetAsString(UnicodeStringView AText);
    void SetAsByte(Byte AValue);
    void SetAsWord(Word AValue);
    // The type of the picture's format found from its bytes: PNG, BMP, else JPEG.
    void SetAsImage(std::string_view ABytes);

    Cardinal DataType = 0;
    Cardinal Locale = 0;
};

class TMP4AtomFTYP : public TMP4AtomRaw
{
    RTL_CLASS(TMP4AtomFTYP, TMP4AtomRaw)
public:
    using TMP4AtomRaw::TMP4AtomRaw;

    void LoadContent(TStream* AStream, Int64 AContentSize) override;
    void SaveContent(TStream* AStream) override;
    void Clear() override;
    [[nodiscard]] Int64 GetSize() override { return inherited::GetSize() + 4; }

    TMP4FourCC MajorBrand = 0;
};

// "mean" and "name" of a free-form item: version and flags, then the text bytes.
class TMP4AtomName : public TMP4Atom
{
    RTL_CLASS(TMP4AtomName, TMP4Atom)
public:
    using TMP4Atom::TMP4Atom;

    void LoadContent(TStream* AStream, Int64 AContentSize) override;
    void SaveContent(TStream* AStream) override;
    [[nodiscard]] Int64 GetSize() override { return 12 + Int64(Text.size()); }

    Cardinal VersionAndFlags = 0;
    RawByteString Text;
};

// Written as ContentSize zero bytes.
class TMP4AtomFree : public TMP4Atom
{
    RTL_CLASS(TMP4AtomFree, TMP4Atom)
public:
    using TMP4Atom::TMP4Atom;

    void LoadContent(TStream*, Int64 AContentSize) override { ContentSize = Cardinal(AContentSize); }
    void SaveContent(TStream* AStream) override;
    [[nodiscard]] Int64 GetSize() override { return 8 + Int64(ContentSize); }

    Cardinal ContentSize = 0;
};

// The media data: only where it lies. Saving raises EInvalidOperation "MP4: MDAT does not store the data".
class TMP4AtomMDAT : public TMP4Atom
{
    RTL_CLASS(TMP4AtomMDAT, TMP4Atom)
public:
    using TMP4Atom::TMP4Atom;

    void LoadContent(TStream*, Int64) override {}
    void SaveContent(TStream* AStream) override;
    [[nodiscard]] Int64 GetSize() override { return Size; }
};

// The chunk offsets "stco" (32-bit); TMP4AtomCO64 is the 64-bit table "co64".
class TMP4AtomSTCO : public TMP4Atom
{
    RTL_CLASS(TMP4AtomSTCO, TMP4Atom)
public:
    using TMP4Atom::TMP4Atom;

    void LoadContent(TStream* AStream, Int64 AContentSize) override;
    void SaveContent(TStream* AStream) override;
    [[nodiscard]] Int64 GetSize() override;

    // Adds ADelta to every offset, wrapping at the entry's width.
    void Shift(Int64 ADelta);
    // Decoded on first use when deferred.
    [[nodiscard]] std::vector<UInt64>& Offsets();

    Cardinal VersionAndFlags = 0;

protected:
    [[nodiscard]] virtual Integer EntrySize() const { return 4; }

private:
    void Decode(const RawByteString& ATable);

    std::vector<UInt64> FOffsets;
    TMP4DeferredContent FDeferred;
};

class TMP4AtomCO64 final : public TMP4AtomSTCO
{
    RTL_CLASS(TMP4AtomCO64, TMP4AtomSTCO)
public:
    using TMP4AtomSTCO::TMP4AtomSTCO;

protected:
    [[nodiscard]] Integer EntrySize() const override { return 8; }
};

// The chapter list: version, flags, a count, then per chapter the start in units of 100 ns and a title
// of at most 255 bytes (UTF-8).
class TMP4AtomCHPL : public TMP4Atom
{
    RTL_CLASS(TMP4AtomCHPL, TMP4Atom)
public:
    using TMP4Atom::TMP4Atom;

    struct TChapter
    {
        RawByteString Title;
        // Seconds.
        double Start;
    };

    void LoadContent(TStream* AStream, Int64 AContentSize) override;
    void SaveContent(TStream* AStream) override;
    void Clear() override { Chapters.clear(); }
    [[nodiscard]] Int64 GetSize() override;

    // The title's UTF-8 bytes cut to 255.
    void Add(UnicodeStringView ATitle, double AStart);
    [[nodiscard]] Integer Count() const { return Integer(Chapters.size()); }
    [[nodiscard]] double Time(Integer AIndex) const { return Chapters[size_t(AIndex)].Start; }
    [[nodiscard]] UnicodeString Title(Integer AIndex) const;

    std::vector<TChapter> Chapters;
};

// The root: the whole file, without a header of its own.
class TMP4Container : public TMP4AtomList
{
    RTL_CLASS(TMP4Container, TMP4AtomList)
public:
    TMP4Container() : TMP4AtomList(0, nullptr) {}

    TMP4Container* GetContainer() override { return this; }
    [[nodiscard]] Int64 GetSize() override { return inherited::GetSize() - 8; }
    // The atom class of each code.
    [[nodiscard]] virtual std::unique_ptr<TMP4Atom> CreateAtom(TMP4FourCC AName, TMP4Atom* AParent);

    // From the stream's position to its end; errors of the structure raise EMP4InvalidAtomStructure,
    // a content cut short EReadError. With ADeferContents large raw contents are read from AStream
    // when first used: the stream must then stay open and unchanged while the tree is used.
    void LoadFromStream(TStream* AStream, bool ADeferContents = false);
    void SaveToStream(TStream* AStream) { SaveContent(AStream); }

    // Every track ("moov"/"trak"), in file order.
    [[nodiscard]] std::unique_ptr<TMP4Tracks> GetTracks();
    // Removes every "free" atom and, when a gap of at least 8 bytes is left in AAvailable bytes, appends
    // one "free" atom of at most AMaxPadding content bytes; returns what is left (negative when the tree
    // does not fit).
    Int64 FitInto(Int64 AAvailable, Int64 AMaxPadding);

    // The stream raw contents are deferred to while loading; nullptr otherwise.
    [[nodiscard]] TStream* DeferredSource() const noexcept { return FDeferredSource; }

private:
    TStream* FDeferredSource = nullptr;
};

// ---- Paths (one code per level) ----

bool FindPath(TMP4Atom* AAtom, std::initializer_list<TMP4FourCC> APath, TMP4Atom*& AFound);
TMP4Atom* FindOrCreatePath(TMP4Atom* AAtom, std::initializer_list<TMP4FourCC> APath);
bool DeletePath(TMP4Atom* AAtom, std::initializer_list<TMP4FourCC> APath);

// ---- Tracks ----

class TMP4Track : public TObject
{
    RTL_CLASS(TMP4Track, TObject)
public:
    static constexpr Byte tkOther = 0, tkAudio = 1, tkText = 2, tkVideo = 3;

    explicit TMP4Track(TMP4AtomList* ATrakAtom);

    // The atom at APath below the track; raises "TMP4Track.GetAtom" when it is there but no T.
    template <class T> bool GetAtom(std::initializer_list<TMP4FourCC> APath, T*& AAtom) const
    {
        TMP4Atom* Found;
        if (!FindPath(Atom, APath, Found)) return false;
        AAtom = dynamic_cast<T*>(Found);
        if (!AAtom) throw EMP4InvalidAtomStructure(u"TMP4Track.GetAtom");
        return true;
    }

    // Bits per second of the AAC decoder configuration.
    Cardinal AvgBitrate = 0;
    Cardinal BitsPerSample = 0;
    Cardinal Channels = 0;
    Cardinal ChapterTrackID = 0;
    UnicodeString Codec;
    bool SBR = false;
    Cardinal TrackID = 0;
    Cardinal SampleRate = 0;
    // In SampleRate units.
    Int64 Duration = 0;
    Cardinal SampleSize = 0;
    TMP4AtomList* Atom;
    Byte Kind = tkOther;

private:
    void ReadSampleDescription(TMP4AtomTable* ATable);
    void ReadElementaryStreamDescriptor(std::string_view AData);
    void ReadAudioSpecificConfig(std::string_view AData);
    void ReadALACConfig(std::string_view AData);
};

class TMP4Tracks
{
public:
    [[nodiscard]] Integer Count() const { return Integer(Items.size()); }
    [[nodiscard]] TMP4Track* operator[](Integer AIndex) const { return Items[size_t(AIndex)].get(); }
    void Delete(Integer AIndex) { Items.erase(Items.begin() + AIndex); }

    std::vector<std::unique_ptr<TMP4Track>> Items;
};

// The descriptions of the sample-entry codes; made once, on first use, from any thread.
class TMP4Codecs
{
public:
    TMP4Codecs() = delete;

    // A code not in the table gives its own characters in upper case.
    [[nodiscard]] static UnicodeString GetDescription(TMP4FourCC ACode);
};

// Samples are numbered from 1.
using TMP4SampleID = Cardinal;

// Locates a track's samples: the time-to-sample, sample-to-chunk, sample-size, sync-sample and chunk
// offset tables. Lookups that find nothing raise EMP4InvalidAtomStructure "TMP4TrackSeekTable".
class TMP4TrackSeekTable : public TObject
{
    RTL_CLASS(TMP4TrackSeekTable, TObject)
public:
    struct TSTSCEntry
    {
        Cardinal FirstChunk, FirstSample, SampleDescriptionIndex, SamplesPerChunk;
    };
    struct TSTTSEntry
    {
        Cardinal SampleCount, SampleDelta;
    };

    explicit TMP4TrackSeekTable(TMP4Track* ATrack);

    // The samples "stsz" counts, also when they all have the same size.
    [[nodiscard]] Integer SampleCount() const
    {
        return Integer(ConstantSampleSize > 0 ? FConstantSampleCount : Cardinal(SampleSizes.size()));
    }
    // The sample that plays at ATime (track time scale), moved on to a sync sample when asked.
    [[nodiscard]] TMP4SampleID FindSample(Int64 ATime, bool AUseSyncSamples) const;
    void GetSampleTime(TMP4SampleID ASample, Int64& ATime, Int64& ADelta) const;
    [[nodiscard]] Int64 GetSampleOffset(TMP4SampleID ASample) const;
    // FrameSize x ConstantSampleSize, else the listed size.
    [[nodiscard]] Integer GetSampleSize(TMP4SampleID ASample) const;
    // The sample's size; ABuffer grows to it when it is smaller.
    Integer ReadSample(TStream* AStream, TMP4SampleID ASample, RawByteString& ABuffer) const;

    Cardinal FrameSize = 1;
    Cardinal ConstantSampleSize = 0;
    std::vector<TSTSCEntry> ChunkMap;
    std::vector<TMP4SampleID> SyncSamples;
    std::vector<Cardinal> SampleSizes;
    std::vector<TSTTSEntry> TimeToSample;
    TMP4Track* Track;

private:
    [[noreturn]] static void Fail();
    void CheckDataReference(const TSTSCEntry& AEntry) const;

    Cardinal FConstantSampleCount = 0;
};
