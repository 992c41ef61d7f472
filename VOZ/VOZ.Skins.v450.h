#pragma once

// The read-only skin package format of engine versions 4.x, "JUX4" v0 (".jux4"), which the JUX3 readers
// (VOZ.Skins.v350) derive from. Registered with the skin manager.
//
// Layout, little-endian, after the signature: u32 skin version, u32 block key, u32 details size D and D
// details bytes, u32 unpacked size U of the file block, then the file block to the end of the stream:
// one zlib stream. Details and file block are scrambled with the key by
// TVOZSkinStreamHelper::ScrambleBlock, whose mask is ours: packages scrambled with another mask do not read.
//
// Inflated file block: i32 count (0 or less: no files), per file its name (u16 count and UTF-16LE code
// units, with the kind's extension), u32 offset counted from the first byte after the table and u32
// size; then the data. Files are windows on the one inflated buffer, nothing is copied.
//
// Outside input: the file block inflates to at most MaxUnpackedSize; the count must fit the block (ten
// bytes an entry at least) before anything is allocated for it, and every window must lie inside the
// block, else EVOZStreamCorrupted.

#include "VOZ.Skins.Manager.h"
#include "ZOL.Classes.Streams.h"

class TVOZSkinFormatJUX4 : public TVOZSkinFormat
{
    RTL_CLASS(TVOZSkinFormatJUX4, TVOZSkinFormat)
public:
    TVOZSkinFormatJUX4() = default;

    static constexpr Int64 MaxUnpackedSize = Int64(256) << 20;
    static constexpr Cardinal MaxDetailsSize = 262139;

    [[nodiscard]] UnicodeString GetExt() const override { return u".jux4"; }
    [[nodiscard]] TVOZSkinFormatSignature GetSignature() const override;
    void Load(TStream* AStream, TVOZSkin* ASkin, const TVOZSkinProgressEvent& AProgress) const override;
    // The version and the details; the file block is not read.
    void LoadDetails(TStream* AStream, TVOZSkinDetails* ADetails) const override;
    // ENotSupportedException "TVOZSkinFormatJUX4.Save".
    void Save(TStream* AStream, TVOZSkin* ASkin, const TVOZSkinProgressEvent& AProgress) const override;

    // Reads the file table of the inflated block and adds the files to the skin as windows on it.
    virtual void LoadFiles(IZOLStreamContainer* AContainer, TVOZSkin* ASkin) const;
    // The inflated file block, from the stream's position, in a new container.
    [[nodiscard]] virtual TInterfacePtr<IZOLStreamContainer>
    OpenFileTable(TStream* AStream, Cardinal AKey, const TVOZSkinProgressEvent& AProgress) const;
    [[nodiscard]] virtual Cardinal ReadVersion(TStream* AStream) const;
    // A size outside 1..MaxDetailsSize raises "<class name>.DetailsLoad fails". The details are
    // unscrambled when a key is given.
    virtual void DetailsLoad(TStream* AStream, TVOZSkinDetails* ADetails, const Cardinal* AKey) const;
};
