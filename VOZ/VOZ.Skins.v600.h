#pragma once

// The skin package formats of engine versions 6 and 5, which share one layout and differ only in their
// signature and extension: "JUX6" v0 (".jux6") and "JUX5" v0 (".jux5"). Both are registered with the skin
// manager, with the converter that raises version 500 to 600 (nothing but the version changes).
//
// Layout, little-endian: the signature (5 bytes), the skin version record (4), a scramble flag that is 0,
// a key length N and N key bytes, then the body scrambled with the key (the byte at stream position P
// takes key byte P mod N, see TXORStream). Body: u32 length and the details block, u32 file count, and
// per file its name, u8 kind, u32 unpacked size, u8 storage (0 stored, 1 zlib) and, for zlib, u32 packed
// size; then the stored or the packed bytes. Skin images are stored, every other kind is packed at level 9.
//
// Outside input: counts and sizes are checked against what the stream still holds before anything is
// allocated, and names as the file list checks them. Packed entries stay packed in memory
// (TVOZZLibFileData) and inflate, to exactly their declared size, only while their stream is out.

#include "VOZ.Skins.Manager.h"
#include "ZOL.Classes.Streams.h"
#include "ZOL.Threading.h"

class TVOZSkinFormatJUX6 : public TVOZSkinFormat
{
    RTL_CLASS(TVOZSkinFormatJUX6, TVOZSkinFormat)
public:
    TVOZSkinFormatJUX6() = default;

    [[nodiscard]] UnicodeString GetExt() const override { return u".jux6"; }
    [[nodiscard]] TVOZSkinFormatSignature GetSignature() const override;
    // Raises EVOZStreamCorrupted for a scramble flag other than 0 or an empty key,
    // EVOZUnsupportedCompression for a storage byte other than 0 and 1, EReadError for data that ends early.
    void Load(TStream* AStream, TVOZSkin* ASkin, const TVOZSkinProgressEvent& AProgress) const override;
    // Reads the version and the details block only; the file list is never touched.
    void LoadDetails(TStream* AStream, TVOZSkinDetails* ADetails) const override;
    // A new key for every file.
    void Save(TStream* AStream, TVOZSkin* ASkin, const TVOZSkinProgressEvent& AProgress) const override;
};

class TVOZSkinFormatJUX5 : public TVOZSkinFormatJUX6
{
    RTL_CLASS(TVOZSkinFormatJUX5, TVOZSkinFormatJUX6)
public:
    TVOZSkinFormatJUX5() = default;

    [[nodiscard]] UnicodeString GetExt() const override { return u".jux5"; }
    [[nodiscard]] TVOZSkinFormatSignature GetSignature() const override;
};

class TVOZSkinConverter500to600 : public TVOZSkinConverter
{
    RTL_CLASS(TVOZSkinConverter500to600, TVOZSkinConverter)
public:
    using TVOZSkinConverter::TVOZSkinConverter;

    [[nodiscard]] static Integer SourceVersion() { return 500; }
    [[nodiscard]] static Integer TargetVersion() { return 600; }
    void Convert() override {}
};

// The packed bytes of one file and its unpacked size. GetSize answers without inflating; LockData
// inflates into a new memory stream that lives until the matching UnlockData (nested locks of one thread
// share it), so every access inflates again. Raises "Unpack Error" when the data does not end properly or
// holds another size, EZLibDecompressError for damaged data.
class TVOZZLibFileData : public TImplements<TInterfacedObject, IZOLStreamContainer>
{
    RTL_CLASS(TVOZZLibFileData, TInterfacedObject)
public:
    TVOZZLibFileData(TBytes APacked, Int64 AUnpackedSize);
    ~TVOZZLibFileData() override;

    Int64 GetSize() override { return FUnpackedSize; }
    TStream* LockData() override;
    void UnlockData() override;

private:
    TBytes FPacked;
    Int64 FUnpackedSize;
    TMemoryStream* FUnpacked = nullptr;
    Integer FLockCount = 0;
    TZOLCriticalSection FLock{this, u""};
};
