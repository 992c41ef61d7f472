#pragma once

// The read-only skin package formats of engine version 3.5, "JUX3" (".jux3") in the layouts 6, 5 and 3,
// and the schema steps 350 to 351 and 351 to 400.
// Layout 6 is JUX4's (VOZ.Skins.v450) without the unpacked-size field: the file block follows the
// details, and its size is measured by a first inflation pass. Layouts 5 and 3 also lack the version:
// the key follows the signature, and the skin is of version 350. The formats and the steps are
// registered with the skin manager.

#include "VOZ.Skins.v400.h"
#include "ZOL.Graphics.SkinImage.h"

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

// ---- Schema steps ----

class TZOLSkinImageHelper : public TZOLSkinImage
{
    RTL_CLASS(TZOLSkinImageHelper, TZOLSkinImage)
public:
    TZOLSkinImageHelper() = default;

    // Straight alpha; then each frame of a vertical image, or the whole of a horizontal one, is mirrored
    // top to bottom.
    static void FlipFramesVertically(TZOLSkinImage* AImage);
};

class TVOZSkinConverter350to351 final : public TVOZSkinConverter400
{
    RTL_CLASS(TVOZSkinConverter350to351, TVOZSkinConverter400)
public:
    explicit TVOZSkinConverter350to351(TVOZSkin* ASkin) : TVOZSkinConverter400(ASkin) {}

    [[nodiscard]] static Integer SourceVersion() { return 350; }
    [[nodiscard]] static Integer TargetVersion() { return 351; }

protected:
    // The menu bitmap "Texture" cut into a gutter, a background and a separator image.
    void ConvertMenu(TZOLXMLNode* AMenu) override;
    // The playlist's header background drawn from its colours.
    void ConvertObject(TZOLXMLNode* ANode) override;
    // A layout texture hit-tested by the mask of frame 0 becomes opaque.
    void ConvertItemProperty(TZOLXMLNode* AItem, TZOLXMLNode* AProperty) override;
};

class TVOZSkinConverter351to400 final : public TVOZSkinConverter400
{
    RTL_CLASS(TVOZSkinConverter351to400, TVOZSkinConverter400)
public:
    explicit TVOZSkinConverter351to400(TVOZSkin* ASkin);

    [[nodiscard]] static Integer SourceVersion() { return 351; }
    [[nodiscard]] static Integer TargetVersion() { return 400; }

protected:
    void ConvertLink(TZOLXMLNode* ALink) override;
    void ConvertObject(TZOLXMLNode* ANode) override;
    void ConvertProperty(TZOLXMLNode* ANode, TZOLXMLNode* AProperty) override;
    void ConvertItemProperty(TZOLXMLNode* AItem, TZOLXMLNode* AProperty) override;
    // The base walk, then the music library frame, its providers and localizations.
    void ConvertDocument() override;

private:
    void ConvertButton(TZOLXMLNode* ANode);
    void ConvertCoverArtDisplay(TZOLXMLNode* ANode);
    void ConvertCoverFrame(TZOLXMLNode* ANode);
    void ConvertPlaylistBox(TZOLXMLNode* ANode);
    void ConvertPlaylistTabs(TZOLXMLNode* ANode);
    void ConvertScrollBar(TZOLXMLNode* ANode);
    void ConvertSpectrumDisplay(TZOLXMLNode* ANode);
    void ConvertSwitch(TZOLXMLNode* ANode);
    void ConvertTextDisplay(TZOLXMLNode* ANode);

    void ConvertPlaylist(TZOLXMLNode* ANode);
    void ConvertPlaylistSearch(TZOLXMLNode* ANode);
    // The image of the property cut to its top AHeight rows when it tiles, then flipped.
    void FlipImageToBottom(TZOLXMLNode* AProperty, Integer AHeight);
    [[nodiscard]] Integer FrameCountOf(TZOLXMLNode* AProperty);
};
