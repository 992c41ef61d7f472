#pragma once

// The schema converters of engine version 4.0: TVOZSkinConverter400, the base of the steps 350 to 450
// with the helpers they share, and the step 400 to 450 (registered with the skin manager).

#include "VOZ.Skins.v450.h"

class TZOLDib;
class TZOLSkinImage;

class TVOZSkinConverter400 : public TVOZSkinConverter450
{
    RTL_CLASS(TVOZSkinConverter400, TVOZSkinConverter450)
public:
    explicit TVOZSkinConverter400(TVOZSkin* ASkin) : TVOZSkinConverter450(ASkin) {}

    // Adds the files of the program's "JUXP" resource of that name (a zlib stream of the skin file
    // list), replacing files of the same name and kind. Raises EResNotFound for a missing resource and
    // the inflater's or the file list's errors for broken data.
    static void AddFilesFromResource(TVOZSkin* ASkin, UnicodeStringView AResourceName);

protected:
    // Stores the text in the localization's "SkinCustoms" under the smallest free key from 1 on.
    Integer AddLocalizationText(UnicodeStringView ALocalizationName, const UnicodeString& AText);
    // Stores the canvas as the vertical image "ContextMenu." + AName and appends the menu property AName
    // naming it.
    void SaveMenuImage(TZOLXMLNode* AMenu, UnicodeStringView AName, const TZOLDib* ACanvas,
                       const TRect& AMargins, Integer AFrameCount);

    // The image that the property's value names; empty when the property or the file is missing.
    void LoadPropertyImage(TZOLXMLNode* AProperty, TZOLSkinImage* AImage);
    void SavePropertyImage(TZOLXMLNode* AProperty, TZOLSkinImage* AImage);
};

class TVOZSkinConverter400To450 final : public TVOZSkinConverter400
{
    RTL_CLASS(TVOZSkinConverter400To450, TVOZSkinConverter400)
public:
    explicit TVOZSkinConverter400To450(TVOZSkin* ASkin);

    [[nodiscard]] static Integer SourceVersion() { return 400; }
    [[nodiscard]] static Integer TargetVersion() { return 450; }
    // The base walk, then the tray icons and the menu images laid out horizontally.
    void Convert() override;

protected:
    void ConvertObject(TZOLXMLNode* ANode) override;
    void ConvertForm(TZOLXMLNode* AForm) override;
    void ConvertDocument() override;

private:
    void ConvertSearchEdit(TZOLXMLNode* ANode);
    void ConvertSpectrumDisplay(TZOLXMLNode* ANode);
    void ConvertScrollBar(TZOLXMLNode* ANode);

    // Whether the form being converted, or a control of its layout, is linked.
    bool HasLinkedObjects = false;
};
