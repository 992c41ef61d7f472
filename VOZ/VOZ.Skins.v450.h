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

#include <map>
#include <memory>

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

// ---- Schema converters of the 3.5 to 4.5 family ----

class TfsXMLItem;
class TVOZSkinManifest;
class TZOLStringSet;
class TZOLXMLDocument;
class TZOLXMLNode;

// The walk over a skin's schema, its forms' layout files and its scripts, with one hook per kind of node.
// Convert: the scripts from the last file to the first (compiled ones as the script engine's XML, whose
// string literals fill ScriptStrings; plain ones as text), then the schema document.
class TVOZSkinConverter450 : public TVOZSkinConverter
{
    RTL_CLASS(TVOZSkinConverter450, TVOZSkinConverter)
public:
    using TConvertProc = void (TVOZSkinConverter450::*)(TZOLXMLNode* ANode);

    explicit TVOZSkinConverter450(TVOZSkin* ASkin);
    ~TVOZSkinConverter450() override;

    void Convert() override;

    // Appends a link with the three attributes to the bindings property and moves it to the first place.
    static void AddLink(TZOLXMLNode* ABindings, UnicodeStringView ASource, UnicodeStringView ASourcePin,
                        UnicodeStringView ATargetPin);
    // The "value" (0 when not a number) as a colour with alpha 255, written as a signed decimal.
    static void ConvertColorToAlphaColor(TZOLXMLNode* AProperty);

    // The child element of that name (letter case ignored), or nil for none or a nil node.
    [[nodiscard]] static TZOLXMLNode* ChildOf(TZOLXMLNode* ANode, UnicodeStringView AName);
    // The child element of that name, appended when missing.
    static TZOLXMLNode* ForceChild(TZOLXMLNode* ANode, UnicodeStringView AName);
    // The schema property of that name, or nil for none or a nil node.
    [[nodiscard]] static TZOLXMLNode* PropertyOf(TZOLXMLNode* ANode, UnicodeStringView AName);

protected:
    virtual void ConvertLink(TZOLXMLNode* /*ALink*/) {}
    virtual void ConvertMenu(TZOLXMLNode* /*AMenu*/) {}
    virtual void ConvertObject(TZOLXMLNode* ANode);
    virtual void ConvertProperty(TZOLXMLNode* ANode, TZOLXMLNode* AProperty);
    virtual void ConvertForm(TZOLXMLNode* AForm);
    virtual void ConvertLayoutItem(TZOLXMLNode* AItem);
    virtual void ConvertItemProperties(TZOLXMLNode* AItem, TZOLXMLNode* AProperties);
    virtual void ConvertItemProperty(TZOLXMLNode* AItem, TZOLXMLNode* AProperty);
    virtual void ConvertLocalizations(TZOLXMLNode* /*ALocalizations*/) {}
    virtual void ConvertManifest(TVOZSkinManifest* /*AManifest*/) {}
    virtual void ConvertProvider(TZOLXMLNode* AProvider);
    virtual void ConvertProviderProperty(TZOLXMLNode* AProperty);
    virtual void ConvertProviders(TZOLXMLNode* AProviders);
    virtual void ConvertResource(TZOLXMLNode* AResource);
    virtual void ConvertResourceProperty(TZOLXMLNode* AProperty);
    virtual void ConvertResources(TZOLXMLNode* AResources);
    virtual void ConvertDocument();
    // Whether anything of the compiled script changed.
    virtual bool ConvertScriptXML(TfsXMLItem* ANode);
    // Whether the text changed.
    virtual bool ConvertScriptText(UnicodeString& /*AText*/) { return false; }

    // Calls ConvertLink for each child of a "Bindings" property.
    void ConvertLinks(TZOLXMLNode* AProperty);
    [[nodiscard]] static bool IsBindings(TZOLXMLNode* AProperty);

    [[nodiscard]] TZOLXMLDocument* Document() const noexcept { return FDocument; }
    // Class short name to its procedure; exact case.
    std::map<UnicodeString, TConvertProc> ConvertProcs;
    [[nodiscard]] TZOLStringSet* ScriptStrings() const noexcept { return FScriptStrings.get(); }

private:
    void ConvertScripts();

    TZOLXMLDocument* FDocument = nullptr;
    std::unique_ptr<TZOLStringSet> FScriptStrings;
};

class TVOZSkinConverter450to500 : public TVOZSkinConverter450
{
    RTL_CLASS(TVOZSkinConverter450to500, TVOZSkinConverter450)
public:
    explicit TVOZSkinConverter450to500(TVOZSkin* ASkin);

    [[nodiscard]] static Integer SourceVersion() { return 450; }
    [[nodiscard]] static Integer TargetVersion() { return 500; }
    // The base walk, then every image re-encoded in the current container form.
    void Convert() override;

protected:
    void ConvertLink(TZOLXMLNode* ALink) override;
    void ConvertMenu(TZOLXMLNode* AMenu) override;
    void ConvertProperty(TZOLXMLNode* ANode, TZOLXMLNode* AProperty) override;
    void ConvertItemProperties(TZOLXMLNode* AItem, TZOLXMLNode* AProperties) override;
    void ConvertItemProperty(TZOLXMLNode* AItem, TZOLXMLNode* AProperty) override;
    void ConvertLocalizations(TZOLXMLNode* ALocalizations) override;
    void ConvertManifest(TVOZSkinManifest* AManifest) override;
    void ConvertResourceProperty(TZOLXMLNode* AProperty) override;
    void ConvertDocument() override;
    bool ConvertScriptText(UnicodeString& AText) override;

private:
    void ConvertTextDisplayEx(TZOLXMLNode* ANode);
    void ConvertScrollBarHorizontal(TZOLXMLNode* ANode);
    void ConvertScrollBarVertical(TZOLXMLNode* ANode);
    void ConvertSliderHorizontal(TZOLXMLNode* ANode);
    void ConvertSliderVertical(TZOLXMLNode* ANode);
    void ConvertSlider(TZOLXMLNode* ANode, UnicodeStringView AOrientation);
    [[nodiscard]] bool IsSeekBar(TZOLXMLNode* ANode) const;
};
