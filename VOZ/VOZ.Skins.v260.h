#pragma once

// The JUX2 container of engine version 2.60 ("JUXP" v3, ".jux2"), registered with the skin manager. Its
// layout is that of VOZ.Skins.v300.

#include "VOZ.Skins.v300.h"

class TVOZSkinFormatJUXPv3 : public TVOZSkinFormatJUX2
{
    RTL_CLASS(TVOZSkinFormatJUXPv3, TVOZSkinFormatJUX2)
public:
    TVOZSkinFormatJUXPv3() = default;

    [[nodiscard]] TVOZSkinFormatSignature GetSignature() const override;
    [[nodiscard]] Cardinal GetVersion() const override { return 260; }
};
