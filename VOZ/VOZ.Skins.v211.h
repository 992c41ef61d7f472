#pragma once

// The JUX2 container of engine version 2.11 ("JUXP" v2, ".jux2"), registered with the skin manager. Its
// layout is that of VOZ.Skins.v300, with file names in fixed 32-byte ANSI fields.

#include "VOZ.Skins.v300.h"

class TVOZSkinFormatJUXPv2 : public TVOZSkinFormatJUX2
{
    RTL_CLASS(TVOZSkinFormatJUXPv2, TVOZSkinFormatJUX2)
public:
    TVOZSkinFormatJUXPv2() = default;

    [[nodiscard]] TVOZSkinFormatSignature GetSignature() const override;
    [[nodiscard]] Cardinal GetVersion() const override { return 211; }
    [[nodiscard]] UnicodeString ReadFileName(TStream* AStream) const override;
    [[nodiscard]] Int64 MinEntrySize() const override { return 32 + 4; }
};
