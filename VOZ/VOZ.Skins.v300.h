#pragma once

// The read-only skin files of engine versions 3.00 to 3.05, registered with the skin manager:
//
// - the JUX2 container (".jux2", "JUXP" v30 here; v3 and v2 in VOZ.Skins.v260 and VOZ.Skins.v211):
//   after the signature a 71-byte header (32-byte ANSI name and author, each ending at its first zero
//   byte, 3 bytes unused, i32 file count), then one zlib stream without key holding the entries one after
//   another (name, u32 size, data). Names lose every "_skin"; a file "links.system" of 64-byte records
//   (32-byte ANSI alias and target) makes aliases that share their target's data, and is removed.
// - the early JUX3 files (".jux3", "JUX3" v2 and v1, "JUXP" v33 and v32): a u32 key and one zlib stream
//   scrambled with it (TVOZSkinStreamHelper, our mask), measured while inflating. JUX3 v2 and v1 hold the
//   JUX4 file table; JUXP v33 and v32 the files one after another (UTF-16 name, u32 size, data).
//
// None has a details block: the details come from the files "Preview" (bitmap), "Info" (text) and
// "Main.ini" ([FILE] Author, SkinName), then from the JUX2 header's non-empty fields.
//
// Outside input: the file block inflates to at most TVOZSkinFormatJUX4::MaxUnpackedSize; a count must fit
// the inflated bytes at the smallest entry size before any entry is read, every size must fit what
// remains before its data is copied, and every name must pass TVOZSkinFiles::CheckFileName, else
// EVOZStreamCorrupted or EVOZException.

#include "VOZ.Skins.v350.h"
#include "ZOL.FileFormats.XML.h"

#include <memory>

class TVOZSkinFormatJUX3v2 : public TVOZSkinFormatJUX3v3
{
    RTL_CLASS(TVOZSkinFormatJUX3v2, TVOZSkinFormatJUX3v3)
public:
    TVOZSkinFormatJUX3v2() = default;

    [[nodiscard]] TVOZSkinFormatSignature GetSignature() const override;
    void Load(TStream* AStream, TVOZSkin* ASkin, const TVOZSkinProgressEvent& AProgress) const override;
    // A full load: the file has no details block.
    void LoadDetails(TStream* AStream, TVOZSkinDetails* ADetails) const override;
    [[nodiscard]] Cardinal ReadVersion(TStream* AStream) const override;

    // The description, author and name from "Info", "Main.ini" and the preview from "Preview"; a missing
    // file leaves its details as they are.
    static void LoadDetailsFromFiles(TVOZSkin* ASkin);
};

class TVOZSkinFormatJUX3v1 : public TVOZSkinFormatJUX3v2
{
    RTL_CLASS(TVOZSkinFormatJUX3v1, TVOZSkinFormatJUX3v2)
public:
    TVOZSkinFormatJUX3v1() = default;

    [[nodiscard]] TVOZSkinFormatSignature GetSignature() const override;
    [[nodiscard]] Cardinal ReadVersion(TStream* AStream) const override;
};

class TVOZSkinFormatJUXPv33 : public TVOZSkinFormatJUX3v1
{
    RTL_CLASS(TVOZSkinFormatJUXPv33, TVOZSkinFormatJUX3v1)
public:
    TVOZSkinFormatJUXPv33() = default;

    [[nodiscard]] TVOZSkinFormatSignature GetSignature() const override;
    // The files one after another, each copied.
    void LoadFiles(IZOLStreamContainer* AContainer, TVOZSkin* ASkin) const override;
    [[nodiscard]] Cardinal ReadVersion(TStream* AStream) const override;
};

class TVOZSkinFormatJUXPv32 : public TVOZSkinFormatJUXPv33
{
    RTL_CLASS(TVOZSkinFormatJUXPv32, TVOZSkinFormatJUXPv33)
public:
    TVOZSkinFormatJUXPv32() = default;

    [[nodiscard]] TVOZSkinFormatSignature GetSignature() const override;
    [[nodiscard]] Cardinal ReadVersion(TStream* AStream) const override;
};

class TVOZSkinFormatJUX2 : public TVOZSkinFormat
{
    RTL_CLASS(TVOZSkinFormatJUX2, TVOZSkinFormat)
public:
    [[nodiscard]] UnicodeString GetExt() const override { return u".jux2"; }
    void Load(TStream* AStream, TVOZSkin* ASkin, const TVOZSkinProgressEvent& AProgress) const override;

    [[nodiscard]] virtual Cardinal GetVersion() const = 0;
    // The next name of the inflated block: a byte length and that many ANSI bytes.
    [[nodiscard]] virtual UnicodeString ReadFileName(TStream* AStream) const;
    // The smallest entry of the inflated block: the shortest name, the size and no data.
    [[nodiscard]] virtual Int64 MinEntrySize() const { return 1 + 4; }

    // Every "_skin" removed.
    [[nodiscard]] static UnicodeString NormalizeFileName(UnicodeStringView AName);

protected:
    TVOZSkinFormatJUX2() = default;

private:
    static void LoadLinks(TVOZSkin* ASkin);
    // The details from the files, then the header's non-empty author and name (the 71-byte header).
    static void LoadHeaderDetails(TVOZSkin* ASkin, const Byte* AHeader);
};

class TVOZSkinFormatJUXPv30 : public TVOZSkinFormatJUX2
{
    RTL_CLASS(TVOZSkinFormatJUXPv30, TVOZSkinFormatJUX2)
public:
    TVOZSkinFormatJUXPv30() = default;

    [[nodiscard]] TVOZSkinFormatSignature GetSignature() const override;
    [[nodiscard]] Cardinal GetVersion() const override { return 300; }
};

// ANSI text of a fixed field: up to the first zero byte or the field's end.
[[nodiscard]] UnicodeString voReadFixedAnsi(const Byte* AField, size_t ASize);

// ---- Legacy XML ----

// An XML document that takes several top-level elements: added ones, and loaded text read as a fragment.
class TVOZLegacyXML : public TZOLXMLDocument
{
    RTL_CLASS(TVOZLegacyXML, TZOLXMLDocument)
public:
    TVOZLegacyXML() { SetAllowMultipleRoots(true); }
};

// ---- Legacy converters ----

class TVOZSkinFile;
class TZOLIniFile;
class TZOLSkinImage;
class TZOLStringList;

// What the legacy control table knows of an object.
struct TVOZLegacyControlInfo
{
    UnicodeString ClassName;
    UnicodeString Source;
    UnicodeString SourcePin;
    UnicodeString TargetPin;
    UnicodeString PopupMenu;
};

// Turns a skin of engine version 3.05 (and, through the older converters that derive from it, 2.11 to
// 3.04) into a skin of version 350 with a schema. Settings ("Main.ini") and schema exist only while
// Convert runs.
//
// Layout files come in three forms: flat files "MainLayout" and "PlaylistLayout" (2.11 and 3.00: "item"
// elements with Align, Control, Level), per-window files (3.02 on: "item" elements with class, name, align,
// AlignLevel, AlignMargins, MaxSize, MinSize and flags) and the schema layouts they become.
class TVOZSkinFormatJUX3v2Converter : public TVOZSkinConverter
{
    RTL_CLASS(TVOZSkinFormatJUX3v2Converter, TVOZSkinConverter)
public:
    explicit TVOZSkinFormatJUX3v2Converter(TVOZSkin* ASkin);
    ~TVOZSkinFormatJUX3v2Converter() override;

    [[nodiscard]] static Integer SourceVersion() { return 305; }
    [[nodiscard]] static Integer TargetVersion() { return 350; }
    void Convert() override;

    // Settings upgrades
    // Brings the settings, pictures and layout files to the 3.05 form, oldest step first: each older
    // converter runs its own step, then the newer converter's.
    virtual void UpgradeConfig();
    // The steps of the versions.
    void Upgrade300();
    void Upgrade302();
    void Upgrade303();
    void Upgrade305();
    // Pictures A and B one above the other as ATarget, both removed; with ABoth only when neither is
    // empty, else when one is not. Whether it was made.
    bool StackBitmaps(UnicodeStringView AUpper, UnicodeStringView ALower, const UnicodeString& ATarget, bool ABoth);
    // Two frames one above the other, unless the section sets a layout.
    void MakeTwoFrameVertical(UnicodeStringView AName);
    // The 2.60 placement (align, Bounds, ParentBounds) as anchors, margins and a size.
    void BoundsToPlace(UnicodeStringView ASection);

    // Layouts
    // The flat file of that name (sfkXML), left in the skin; empty when it is missing.
    [[nodiscard]] TVOZLegacyXML* LoadFlatLayout(UnicodeStringView AName);
    // The flat files become the per-window files "MainFrame", "PlaylistFrame" and the five single-pane
    // files "DropWheel", "EqFrame", "QFI", "TrayControl" and "TrayControlFlow".
    void NormalizeFlatLayouts();
    // A per-window file becomes the schema layout ANewName; nothing when it is missing. XML that is not
    // well formed raises the reader's error.
    void ConvertLayoutFile(UnicodeStringView ALegacyName, const UnicodeString& ANewName);
    void ConvertLayoutItem(TZOLXMLNode* ALegacy, TZOLXMLNode* AItem);
    // The *Binding* of the schema: a link with the non-empty attributes in the property "bindings".
    static void AddBinding(TZOLXMLNode* AProperties, UnicodeStringView ASource, UnicodeStringView ASourcePin,
                           UnicodeStringView ATargetPin, UnicodeStringView AExpression = {});

    // Forms, styles and the playlist
    // The built-in floating arrows, the menu and hint styles, then the forms: main window, quick file
    // info, drop wheel, unless all in one the playlist and the equalizer, the tray and its flow window.
    virtual void ConvertForms();
    virtual void ConvertHintStyle(TZOLXMLNode* AHint);
    virtual void ConvertMenuStyle(TZOLXMLNode* AMenu);
    void InitForm(TZOLXMLNode* AForm, UnicodeStringView AName);
    // The pane "Container": two border textures and a container of the playlist and its scroll bar.
    void ConvertPlaylistSite(TZOLXMLNode* AItem);
    void ConvertPlaylistResources(TZOLXMLNode* AProperty);
    // The pane "TabCtrl": the playlist tabs.
    void ConvertPlaylistTabs(TZOLXMLNode* ALegacy, TZOLXMLNode* AItem);

    // Pictures
    // The size of one frame of the image (else the bitmap) AName; (0, 0) when neither exists.
    [[nodiscard]] TSize GetImageFrameSize(UnicodeStringView AName);
    // An image of more than 300 rows keeps its top 300.
    void LimitTextureHeight(const UnicodeString& AName);
    // The image read from the stream, then its layout, frames, tiled areas, margins, stretch and hit-test
    // settings from the section AName.
    bool ApplyLegacyImageSettings(TZOLSkinImage* AImage, UnicodeStringView AName, TStream* AStream,
                                  Integer ADefaultFrames);
    // Whether the skin has the bitmap AName, which is then read into AImage as above.
    bool LoadLegacyBitmapImage(UnicodeStringView AName, TZOLSkinImage* AImage, Integer ADefaultFrames);
    // The frames of a legacy picture by the class of its control: 4 for buttons, 6 for switches, 3 or 13
    // for digits, else 1.
    [[nodiscard]] Integer GetLegacyFrameCount(UnicodeStringView AName);

    // Controls
    // Whether the object's class is known: from the control table, through [Clones] (an object copying
    // another) or [CustomObjects] (a class entry of the table). Controls on the pane "QFI" read prvQFI in
    // place of prvPlayingFileInfo.
    bool GetControlInfo(UnicodeStringView AName, TVOZLegacyControlInfo& AInfo);

    // The settings, owned while Convert runs; tests may set them.
    [[nodiscard]] TZOLIniFile* Config() const noexcept { return FConfig.get(); }
    void SetConfig(TZOLIniFile* AConfig);
    [[nodiscard]] TZOLXMLDocument* Schema() const noexcept { return FSchema.get(); }

protected:
    // Appends a "control" for every control of the pane AParentName, once each, by ascending ZOrder.
    virtual void ConvertControls(TZOLXMLNode* AControls, UnicodeStringView AParentName);
    // Appends the "control" of one object; nothing for a control of size (0, 0) or of an unknown class.
    virtual void ConvertControl(TZOLXMLNode* AControls, const UnicodeString& AName);
    // The search box of the playlist.
    void ConvertQuickSearch(TZOLXMLNode* AControls);
    [[nodiscard]] bool AllInOneMode() const;

    // The conventions of the schema building: Copy writes a property from a settings key when the key
    // exists (APropertyName empty: the key's name); CopyAsAlignment the key's integer as a text alignment
    // ("taLeftJustify" outside 0..2); MoveTexture renames an image and names it in a property;
    // AddPlacement writes "PlaceInfo" from the section's placement keys.
    bool Copy(TZOLXMLNode* ANode, UnicodeStringView ASection, UnicodeStringView AKey,
              UnicodeStringView APropertyName = {});
    void CopyAsAlignment(TZOLXMLNode* ANode, UnicodeStringView ASection, UnicodeStringView AKey,
                         UnicodeStringView APropertyName, Integer ADefault);
    void MoveTexture(TZOLXMLNode* ANode, UnicodeStringView APropertyName, const UnicodeString& ANewName,
                     UnicodeStringView AOldName);
    void AddPlacement(TZOLXMLNode* AProperties, UnicodeStringView ASection);

private:
    void ConvertDropWheel();
    void FadeRunningLine(const UnicodeString& AName);
    void ConvertEqualizerForm(TZOLXMLNode* AForm);
    void AlphaColour(TZOLXMLNode* ANode, UnicodeStringView AName, Integer AAlpha);
    void RefineControlInfo(const UnicodeString& AName, TVOZLegacyControlInfo& AInfo);
    void ConvertControlProperties(TZOLXMLNode* AProperties, const UnicodeString& AName,
                                  const TVOZLegacyControlInfo& AInfo);
    void CheckRatingImage(const UnicodeString& AName);
    void TakeWindowLayout(TVOZSkinFile* AFile, TZOLXMLDocument* ADocument);
    void WritePaneFile(const UnicodeString& AFileName, UnicodeStringView APane);
    void NormalizeFlatItem(TZOLXMLNode* AElement);
    void NormalizeFlatTabPane(TZOLXMLNode* AElement);
    void WrapLayoutRoot(TZOLXMLNode* ARoot, bool ADisableResizing, const TSize& AMinimalSize);

    std::unique_ptr<TZOLIniFile> FConfig;
    std::unique_ptr<TZOLStringList> FParentsList;
    std::unique_ptr<TZOLXMLDocument> FSchema;
};

class TVOZSkinFormatJUX3v1Converter : public TVOZSkinFormatJUX3v2Converter
{
    RTL_CLASS(TVOZSkinFormatJUX3v1Converter, TVOZSkinFormatJUX3v2Converter)
public:
    using TVOZSkinFormatJUX3v2Converter::TVOZSkinFormatJUX3v2Converter;

    [[nodiscard]] static Integer SourceVersion() { return 304; }
    // The 3.05 step, then the bitmaps.
    void UpgradeConfig() override;

    // Every bitmap but "ImgList", "TrayIcons", "Menu" and "Preview" becomes the skin image of its name,
    // with the frames of GetLegacyFrameCount unless its section says otherwise.
    virtual void ConvertBitmaps();
};

class TVOZSkinFormatJUXPv33Converter : public TVOZSkinFormatJUX3v1Converter
{
    RTL_CLASS(TVOZSkinFormatJUXPv33Converter, TVOZSkinFormatJUX3v1Converter)
public:
    using TVOZSkinFormatJUX3v1Converter::TVOZSkinFormatJUX3v1Converter;

    [[nodiscard]] static Integer SourceVersion() { return 303; }
    void UpgradeConfig() override;
};

class TVOZSkinFormatJUXPv32Converter : public TVOZSkinFormatJUXPv33Converter
{
    RTL_CLASS(TVOZSkinFormatJUXPv32Converter, TVOZSkinFormatJUXPv33Converter)
public:
    using TVOZSkinFormatJUXPv33Converter::TVOZSkinFormatJUXPv33Converter;

    [[nodiscard]] static Integer SourceVersion() { return 302; }
    void UpgradeConfig() override;
};

class TVOZSkinFormatJUXPv30Converter : public TVOZSkinFormatJUXPv32Converter
{
    RTL_CLASS(TVOZSkinFormatJUXPv30Converter, TVOZSkinFormatJUXPv32Converter)
public:
    using TVOZSkinFormatJUXPv32Converter::TVOZSkinFormatJUXPv32Converter;

    [[nodiscard]] static Integer SourceVersion() { return 300; }
    // Default objects, the program's drop wheel, parents, the flat layouts normalised, the quick file
    // info, renamed pictures and the running lines' fades; then the newer steps.
    void UpgradeConfig() override;
};
