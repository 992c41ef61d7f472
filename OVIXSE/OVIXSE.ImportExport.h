#pragma once

// A skin laid out as a folder of ordinary files, to be edited with other tools and read back:
//   Images/   skin images as N.png with N.xml of their drawing parameters, image sets (".imgset")
//   Fonts/    ".ttf"      Langs/ ".lng"      Scripts/ ".script"
//   ./        the schema and other XML files, bitmaps, texts, "Preview.bmp" and "Notes.txt" (author,
//             name, then the description's lines)
//
// The skin's names are outside input: the export writes every file inside the folder only, with no
// symbolic link followed on the way ("\" reads as a separator), and refuses a name that would leave it.
// The import takes regular files of at most 256 MiB.

#include "VOZ.Skins.h"
#include "ZOL.Graphics.SkinImage.h"

class TZOLRect;

// A skin image whose drawing parameters are published, its rectangles as objects of their own.
class TVOZSkinImageHelper : public TZOLSkinImage
{
    RTL_CLASS(TVOZSkinImageHelper, TZOLSkinImage)
public:
    TVOZSkinImageHelper();
    ~TVOZSkinImageHelper() override;

    // The image's rectangles into the objects, before writing.
    void StoreRects();
    // The objects' rectangles into the image, after reading.
    void ApplyRects();

    // Published
    [[nodiscard]] TZOLRect* ContentOffsetsObject() const noexcept { return FContentOffsets; }
    [[nodiscard]] TZOLRect* MarginsObject() const noexcept { return FMargins; }
    [[nodiscard]] TZOLRect* TiledAreasObject() const noexcept { return FTiledAreas; }
    // Any mode but ihtmOpaque; true turns an opaque test into the mask test.
    [[nodiscard]] bool HitTestMaskOn() const noexcept
    {
        return HitTestMask() != TZOLSkinImageHitTestMode::ihtmOpaque;
    }
    void SetHitTestMaskOn(bool AValue);

private:
    TZOLRect* FContentOffsets;
    TZOLRect* FMargins;
    TZOLRect* FTiledAreas;
};

class TOVIXSEExportHelper
{
public:
    TOVIXSEExportHelper() = delete;

    // AFolder ends with a delimiter. With AConvertImages every skin image becomes its PNG and XML pair.
    // Raises EVOZException for a name that would leave the folder and Exception "TOVIXSEExportHelper:
    // can't create path for "..."" for a folder that cannot be made; the files written before stay.
    static void Export(TVOZSkin* ASkin, const UnicodeString& AFolder, bool AConvertImages,
                       const TZOLProgressEvent& AProgress);
};

class TOVIXSEImportHelper
{
public:
    TOVIXSEImportHelper() = delete;

    // Clears the skin and fills it from the folder (ending with a delimiter). Never raises for missing
    // files; the version comes from the schema's "target" (350 without it, 0 without a schema).
    static void Import(TVOZSkin* ASkin, const UnicodeString& AFolder);
};
