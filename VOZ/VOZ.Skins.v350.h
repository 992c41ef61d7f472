#pragma once

// The read-only skin package formats of engine version 3.5, "JUX3" (".jux3") in the layouts 6, 5 and 3.
// Layout 6 is JUX4's (VOZ.Skins.v450) without the unpacked-size field: the file block follows the
// details, and its size is measured by a first inflation pass. Layouts 5 and 3 also lack the version:
// the key follows the signature, and the skin is of version 350. All three are registered with the skin
// manager.

#include "VOZ.Skins.v450.h"

class TVOZSkinFormatJUX3v6 : public TVOZSkinFormatJUX4
{
    RTL_CLASS(TVOZSkinFormatJUX3v6, TVOZSkinFormatJUX4)
public:
    TVOZSkinFormatJUX3v6() = default;

    [[nodiscard]] UnicodeString GetExt() const override { return u".jux3"; }
    [[nodiscard]] TVOZSkinFormatSignature GetSignature() const override;
    // ENotSupportedException "TVOZSkinFormatJUX3v6.Save", for every layout.
    void Save(TStream* AStream, TVOZSkin* ASkin, const TVOZSkinProgressEvent& AProgress) const override;
    [[nodiscard]] TInterfacePtr<IZOLStreamContainer>
    OpenFileTable(TStream* AStream, Cardinal AKey, const TVOZSkinProgressEvent& AProgress) const override;
};

class TVOZSkinFormatJUX3v5 : public TVOZSkinFormatJUX3v6
{
    RTL_CLASS(TVOZSkinFormatJUX3v5, TVOZSkinFormatJUX3v6)
public:
    TVOZSkinFormatJUX3v5() = default;

    [[nodiscard]] TVOZSkinFormatSignature GetSignature() const override;
    // 350, nothing read.
    [[nodiscard]] Cardinal ReadVersion(TStream* AStream) const override;
};

class TVOZSkinFormatJUX3v3 : public TVOZSkinFormatJUX3v5
{
    RTL_CLASS(TVOZSkinFormatJUX3v3, TVOZSkinFormatJUX3v5)
public:
    TVOZSkinFormatJUX3v3() = default;

    [[nodiscard]] TVOZSkinFormatSignature GetSignature() const override;
};
