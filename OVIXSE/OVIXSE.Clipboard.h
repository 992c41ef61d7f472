#pragma once

// Copying skin objects (a control, a layout item, a whole form) to the clipboard and pasting them into
// the same or another skin, also in another running editor. The data, under the format "OVIXSE-OBJECT",
// is one block: the object-mode byte, then the skin file list with the files the object wrote (images,
// image sets, fonts, bitmaps) and the document "Clipboard": the root "object" with "standalone", the
// object's content and, when asked for, "usedObjects" with one "provider" per provider its bindings use.
//
// The data may come from any program on the display: a block over 256 MiB is refused, the file list is
// read with its checks, only the files of the kinds an object writes and the one document are taken, and a
// "provider" is made only of a class whose providers live in the program already; all of that is checked
// before the target changes. GUI thread only.

#include "VOZ.Schema.h"

#include <memory>
#include <unordered_set>

class TStream;
class TVOZManager;
class TZOLStringsDictionary;

// The copy options: each bit lets the export store one group of properties. A property of a class not
// listed is always stored, "Name" never, and everything inside a stored property of a listed class.
inline constexpr Byte ccoBindings = 0x01;
inline constexpr Byte ccoColors = 0x02;
inline constexpr Byte ccoFonts = 0x04;
inline constexpr Byte ccoTextures = 0x08;
inline constexpr Byte ccoPlaceInfo = 0x10;
inline constexpr Byte ccoStandalone = 0x20;
// Object mode, and the providers in "usedObjects".
inline constexpr Byte ccoObjectMode = 0x40;
// Every property that is not an object.
inline constexpr Byte ccoPlainProperties = 0x80;

// The editor's copy commands.
inline constexpr Byte ccoCopyStructure = 255;
inline constexpr Byte ccoCopy = 175;
inline constexpr Byte ccoCopyResources = 14;

class TOVIXSEClipboardExportSchema : public TVOZSchema
{
    RTL_CLASS(TOVIXSEClipboardExportSchema, TVOZSchema)
public:
    TOVIXSEClipboardExportSchema(TVOZSkinResources* AResources, Byte AOptions);

    void SaveProperty(TObject* AObject, TVOZSchemaWriter& AWriter, const TPropInfo* AProp,
                      const UnicodeString& APath) override;

private:
    // The option bit that lets a property of AValue's class be stored; 0 for a class not listed.
    [[nodiscard]] static Byte OptionOf(TObject* AValue);

    Byte FOptions;
    // Inside a stored property of a listed class, everything is stored.
    Integer FInsideListed = 0;
};

class TOVIXSEClipboardImportSchema : public TVOZSchema
{
    RTL_CLASS(TOVIXSEClipboardImportSchema, TVOZSchema)
public:
    TOVIXSEClipboardImportSchema(TVOZSkinResources* AResources, TVOZManager* AEngine);
    ~TOVIXSEClipboardImportSchema() override;

    // Every pasted object gets a name not in use.
    [[nodiscard]] UnicodeString ReadObjectName(TZOLXMLNode* ANode) override;
    // The stored name when the engine has no object of it and this paste gave it to none, else the stored
    // name with 1, 2, 3 ... appended; a name that differs is kept in Renames.
    [[nodiscard]] UnicodeString UniqueName(const UnicodeString& AStoredName);
    // The engine's object of the stored name, through the new names of this paste.
    [[nodiscard]] TObject* Resolve(const UnicodeString& AStoredName) const;

    [[nodiscard]] TZOLStringsDictionary* Renames() const noexcept { return FRenames.get(); }
    bool Standalone = false;

private:
    TVOZManager* FEngine;
    std::unique_ptr<TZOLStringsDictionary> FRenames;
    std::unordered_set<UnicodeString> FGiven;
};

class TOVIXSEClipboard
{
public:
    TOVIXSEClipboard() = delete;

    static constexpr Int64 MaxDataSize = Int64(256) << 20;

    [[nodiscard]] static Word Format();
    // A copy or paste runs.
    [[nodiscard]] static bool Active();

    // The payload of AObject on the clipboard: object mode by option bit 6, "standalone" always set. In
    // object mode the object must store itself (IVOZSchemaStoring), else Exception "Internal Error: object
    // does not support storing".
    static void Copy(TObject* AObject, Byte AOptions);
    // True when an object is given and the clipboard holds the format; AMode is the payload's first byte.
    [[nodiscard]] static bool HasData(TObject* AObject, Byte& AMode);
    // The clipboard's payload pasted onto ATarget inside a validation, whose binding problems are shown at
    // its end; false for a clipboard without the format or with an empty block.
    static bool Paste(TObject* ATarget);
    // False, changing nothing, for a payload whose document does not start with "object". A payload that
    // cannot be read raises EVOZException or EReadError before the target changes.
    static bool PasteFromStream(TObject* ATarget, TStream* AStream);
    static void BuildPayload(TObject* AObject, bool AObjectMode, Byte AOptions, TStream* APayload);
};
