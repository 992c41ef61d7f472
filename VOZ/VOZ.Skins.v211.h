#pragma once

// The JUX2 container of engine version 2.11 ("JUXP" v2, ".jux2") and its converter, registered with the
// skin manager. The container's layout is that of VOZ.Skins.v300, with file names in fixed 32-byte ANSI
// fields.

#include "VOZ.Skins.v260.h"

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

// The 2.11 settings keep placements in [SKIN_OBJS] and looks in SKIN_WIDTHS, SKIN_FONTS, SKIN_TEXTALIGNS
// and SKIN_RECTS, keyed by object; the step moves them into one section per object.
class TVOZSkinFormatJUXPv2Converter : public TVOZSkinFormatJUXPv3Converter
{
    RTL_CLASS(TVOZSkinFormatJUXPv2Converter, TVOZSkinFormatJUXPv3Converter)
public:
    using TVOZSkinFormatJUXPv3Converter::TVOZSkinFormatJUXPv3Converter;
    ~TVOZSkinFormatJUXPv2Converter() override;

    [[nodiscard]] static Integer SourceVersion() { return 211; }
    // The 2.11 step, then the newer ones.
    void UpgradeConfig() override;
    void Upgrade211();
    // [Object] StretchMode from the 2.11 key SKIN_WIDTHS Object+Suffix: 0 (stretch) for a value above 0,
    // 1 (tile) for 0, nothing without a value of 0 or more. Reads the 2.11 settings of the running step.
    void StretchModeFromWidths(UnicodeStringView AObject, UnicodeStringView ASuffix);

private:
    void MoveObjects();
    void WriteFlatLayouts();
    void DrawQuickFileInfo();

    // The settings as the 2.11 skin had them, while Upgrade211 runs.
    std::unique_ptr<TZOLIniFile> FOld;
};
