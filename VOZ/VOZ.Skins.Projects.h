#pragma once

// The editor's project files: the whole skin, unscrambled and uncompressed, protected by a CRC-32
// (TZOLHashCRC32). All versions share the signature "JUXJ" and differ in the version byte; versions 6 and
// 5 share one layout and are written, versions 4 to 1 are only read.
//
// Layout, little-endian: "JUXJ" and the version byte; versions 3 to 6 then the skin version record
// (4 bytes); then the u32 CRC of every byte after it to the end of the file; then the details and the
// files.
//   6, 5: the details block, then the file list (see VOZ.Skins.h).
//   4..2: u32 length L (1 <= L < 262140) and L bytes of details block; u32 count, then per file its name
//         with the kind's extension, u32 size and the bytes.
//   1:    no details (they come from the files "Preview", "Info" and "Main.ini"); files as above.
// Versions 2 and 1 have no version field: their skins are 350 and 304.
//
// The skin version lies outside the CRC, so a damaged one goes unnoticed by it: a version outside the
// engine's versions (211 to 600) is refused rather than sent down a converter path it never had.
//
// The formats are not registered by this unit: the editor registers them when it starts.

#include "VOZ.Skins.Manager.h"
#include "VOZ.Skins.h"

class TZOLProgressCalculator;

class TOVIXSEProjectFormatJUX6 : public TVOZSkinFormat
{
    RTL_CLASS(TOVIXSEProjectFormatJUX6, TVOZSkinFormat)
public:
    TOVIXSEProjectFormatJUX6() = default;

    [[nodiscard]] UnicodeString GetExt() const override { return u".jux6proj"; }
    [[nodiscard]] TVOZSkinFormatSignature GetSignature() const override;
    // Checks the CRC first (a plain "CRC32 not matchs" when it differs; the skin then holds only its
    // version), then reads the details and the files. Progress: the CRC pass, then the files, each half.
    void Load(TStream* AStream, TVOZSkin* ASkin, const TVOZSkinProgressEvent& AProgress) const override;
    // Refused by every project format: ENotSupportedException "<class name>.LoadDetails".
    void LoadDetails(TStream* AStream, TVOZSkinDetails* ADetails) const override;
    // Progress: the files, then the CRC pass, each half.
    void Save(TStream* AStream, TVOZSkin* ASkin, const TVOZSkinProgressEvent& AProgress) const override;

    virtual void ReadFiles(TStream* AStream, TVOZSkin* ASkin, TZOLProgressCalculator* AProgress) const;
    virtual void ReadDetails(TStream* AStream, TVOZSkinDetails* ADetails) const;
    virtual void WriteDetails(TStream* AStream, TVOZSkinDetails* ADetails) const;
    // The skin version; raises EVOZUnsupportedVersion above 600 and EVOZException below 211.
    [[nodiscard]] virtual TVOZSkinVersion ReadTargetVersion(TStream* AStream) const;
};

class TOVIXSEProjectFormatJUX5 : public TOVIXSEProjectFormatJUX6
{
    RTL_CLASS(TOVIXSEProjectFormatJUX5, TOVIXSEProjectFormatJUX6)
public:
    TOVIXSEProjectFormatJUX5() = default;

    [[nodiscard]] UnicodeString GetExt() const override { return u".jux5proj"; }
    [[nodiscard]] TVOZSkinFormatSignature GetSignature() const override;
};

class TOVIXSEProjectFormatJUX4 : public TOVIXSEProjectFormatJUX5
{
    RTL_CLASS(TOVIXSEProjectFormatJUX4, TOVIXSEProjectFormatJUX5)
public:
    TOVIXSEProjectFormatJUX4() = default;

    [[nodiscard]] UnicodeString GetExt() const override { return u".jux4proj"; }
    [[nodiscard]] TVOZSkinFormatSignature GetSignature() const override;
    // Refused: ENotSupportedException "<class name>.Save".
    void Save(TStream* AStream, TVOZSkin* ASkin, const TVOZSkinProgressEvent& AProgress) const override;

    // Names carry their kind's extension.
    void ReadFiles(TStream* AStream, TVOZSkin* ASkin, TZOLProgressCalculator* AProgress) const override;
    // A length of 0 or from 262140 on raises "TVOZSkinFormatJUX4.DetailsLoad fails".
    void ReadDetails(TStream* AStream, TVOZSkinDetails* ADetails) const override;
};

class TOVIXSEProjectFormatJUX3v3 : public TOVIXSEProjectFormatJUX4
{
    RTL_CLASS(TOVIXSEProjectFormatJUX3v3, TOVIXSEProjectFormatJUX4)
public:
    TOVIXSEProjectFormatJUX3v3() = default;

    [[nodiscard]] UnicodeString GetExt() const override { return u".jux3proj"; }
    [[nodiscard]] TVOZSkinFormatSignature GetSignature() const override;
};

class TOVIXSEProjectFormatJUX3v2 : public TOVIXSEProjectFormatJUX3v3
{
    RTL_CLASS(TOVIXSEProjectFormatJUX3v2, TOVIXSEProjectFormatJUX3v3)
public:
    TOVIXSEProjectFormatJUX3v2() = default;

    [[nodiscard]] TVOZSkinFormatSignature GetSignature() const override;
    // 350, read from nowhere.
    [[nodiscard]] TVOZSkinVersion ReadTargetVersion(TStream* AStream) const override;
};

class TOVIXSEProjectFormatJUX3v1 : public TOVIXSEProjectFormatJUX3v2
{
    RTL_CLASS(TOVIXSEProjectFormatJUX3v1, TOVIXSEProjectFormatJUX3v2)
public:
    TOVIXSEProjectFormatJUX3v1() = default;

    [[nodiscard]] TVOZSkinFormatSignature GetSignature() const override;
    // Then the details from the files.
    void ReadFiles(TStream* AStream, TVOZSkin* ASkin, TZOLProgressCalculator* AProgress) const override;
    // Nothing: the file has no details.
    void ReadDetails(TStream* AStream, TVOZSkinDetails* ADetails) const override;
    // 304.
    [[nodiscard]] TVOZSkinVersion ReadTargetVersion(TStream* AStream) const override;
};

// The format the project manager saves with.
class TOVIXSEProjectFormat : public TOVIXSEProjectFormatJUX6
{
    RTL_CLASS(TOVIXSEProjectFormat, TOVIXSEProjectFormatJUX6)
public:
    TOVIXSEProjectFormat() = default;
};

// The details of a legacy skin from its files: the preview from the bitmap "Preview", the description
// from the text "Info" (ANSI without a byte-order mark), the author and the name from the keys "Author"
// and "SkinName" of the section "FILE" of "Main.ini". A missing file or key gives an empty value.
void voLoadLegacyDetailsFromFiles(TVOZSkin* ASkin);
