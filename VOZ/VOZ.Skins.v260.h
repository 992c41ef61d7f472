#pragma once

// The JUX2 container of engine version 2.60 ("JUXP" v3, ".jux2") and its converter, registered with the
// skin manager. The container's layout is that of VOZ.Skins.v300.

#include "VOZ.Skins.v300.h"

class TVOZSkinFormatJUXPv3 : public TVOZSkinFormatJUX2
{
    RTL_CLASS(TVOZSkinFormatJUXPv3, TVOZSkinFormatJUX2)
public:
    TVOZSkinFormatJUXPv3() = default;

    [[nodiscard]] TVOZSkinFormatSignature GetSignature() const override;
    [[nodiscard]] Cardinal GetVersion() const override { return 260; }
};

class TVOZSkinFormatJUXPv3Converter : public TVOZSkinFormatJUXPv30Converter
{
    RTL_CLASS(TVOZSkinFormatJUXPv3Converter, TVOZSkinFormatJUXPv30Converter)
public:
    using TVOZSkinFormatJUXPv30Converter::TVOZSkinFormatJUXPv30Converter;

    [[nodiscard]] static Integer SourceVersion() { return 260; }
    // The 2.60 step, then the newer ones.
    void UpgradeConfig() override;
    // Tray gauges, menu images, text templates, placements from bounds, the playlist's switches and
    // expand buttons, the program's tray icons and the tab pictures.
    void Upgrade260();

private:
    void ConvertMenuImages();
    void DrawExpandButtons();
};
