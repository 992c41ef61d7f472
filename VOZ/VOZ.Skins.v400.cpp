/*
 * Upgrades a skin from schema 400 to 450 by editing its XML document and rewriting some of its
 * stored images, and supplies the resource, localization and image helpers that converter steps
 * share. The 400 to 450 step registers itself during static initialization and fills a table that
 * maps object names to handler methods. Its overrides call the inherited walk and then add their
 * own changes. While a form is walked, a flag gathers whether any object in it carries a link, and
 * the form's properties are completed from that flag afterwards.
 */
#include "VOZ.Skins.v400.h"

#include "VOZ.Schema.h"
#include "VOZ.Skins.StreamHelper.h"
#include "VOZ.Skins.h"
#include "ZOL.FileFormats.Ini.h"
#include "ZOL.FileFormats.XML.h"
#include "ZOL.Graphics.SkinImage.h"
#include "ZOL.Graphics.h"
#include "ZOL.Utils.Strings.h"

#include "RTL.Resources.h"

#include <algorithm>
#include <memory>

RTL_DEFINE_CLASS(TVOZSkinConverter400);
RTL_DEFINE_CLASS(TVOZSkinConverter400To450);

namespace {

// The lambda runs as a side effect of initializing this constant, so the step is in the converter
// list without any explicit call. The value itself is not read.
[[maybe_unused]] const bool Registered = [] {
    VOZSkinConverters()->Add(TVOZSkinConverter::Of<TVOZSkinConverter400To450>());
    return true;
}();

constexpr UnicodeStringView LocalizationSection = u"SkinCustoms";

} // namespace

// ---- TVOZSkinConverter400 ----

void TVOZSkinConverter400::AddFilesFromResource(TVOZSkin* ASkin, UnicodeStringView AResourceName)
{
    // The resource holds a deflated file list: it is inflated into memory, parsed as a skin file
    // collection, and each entry is then added to the skin under its own name and kind.
    const std::unique_ptr<TResourceStream> Resource(TResourceStream::Create(AResourceName, u"JUXP"));
    const std::unique_ptr<TMemoryStream> List(TVOZSkinStreamHelper::Inflate(Resource.get(), nullptr));
    const std::unique_ptr<TVOZSkinFiles> Files(TVOZSkinFiles::Create());
    Files->LoadFromStream(List.get());
    for (Integer I = 0; I < Files->Count(); ++I) {
        const TVOZSkinFile* File = Files->Items(I);
        ASkin->Files()->Add(File->Name, File->Kind, File->Data.get());
    }
}

Integer TVOZSkinConverter400::AddLocalizationText(UnicodeStringView ALocalizationName,
                                                  const UnicodeString& AText)
{
    const std::unique_ptr<TZOLIniFile> Localization(TZOLIniFile::Create());
    Skin()->Resources()->LoadLocalization(ALocalizationName, Localization.get());
    // Takes the lowest free number from 1 up, so existing texts are not overwritten and gaps are
    // filled: with keys 1, 2 and 4 present, the new text gets 3. Keys are counted per
    // localization, so the same text may get different numbers in two languages.
    Integer Key = 1;
    while (Localization->ExistsKey(LocalizationSection, IntToStr(Key)))
        ++Key;
    Localization->WriteString(LocalizationSection, IntToStr(Key), AText);
    Skin()->Resources()->SaveLocalization(UnicodeString(ALocalizationName), Localization.get());
    return Key;
}

void TVOZSkinConverter400::SaveMenuImage(TZOLXMLNode* AMenu, UnicodeStringView AName, const TZOLDib* ACanvas,
                                         const TRect& AMargins, Integer AFrameCount)
{
    // The file name depends on AName alone, not on the menu, so a second call with the same AName
    // saves under the same name. The property added at the end stores this name, which ties the
    // menu to the image.
    const UnicodeString FileName = u"ContextMenu." + UnicodeString(AName);
    const std::unique_ptr<TZOLSkinImage> Image(TZOLSkinImage::Create());
    Image->LoadFromDib(*ACanvas);
    Image->SetLayout(TZOLSkinImageLayout::ilVertical);
    Image->SetMargins(AMargins);
    Image->SetFrameCount(AFrameCount);
    Skin()->Resources()->SaveImage(FileName, Image.get());
    TVOZSchema::AddProperty(AMenu, AName, FileName);
}

void TVOZSkinConverter400::LoadPropertyImage(TZOLXMLNode* AProperty, TZOLSkinImage* AImage)
{
    // Without a property the image is cleared, so a caller can test IsEmpty and never sees pixels
    // left from an earlier load.
    if (AProperty)
        Skin()->Resources()->LoadImage(AProperty->Attributes()->GetValue(u"value"), AImage);
    else
        AImage->Clear();
}

// Counterpart of LoadPropertyImage, but AProperty must not be null here. A property with an empty
// value names no image, so nothing is stored.
void TVOZSkinConverter400::SavePropertyImage(TZOLXMLNode* AProperty, TZOLSkinImage* AImage)
{
    const UnicodeString Name = AProperty->Attributes()->GetValue(u"value");
    if (!Name.empty()) Skin()->Resources()->SaveImage(Name, AImage);
}

// ---- TVOZSkinConverter400To450 ----

TVOZSkinConverter400To450::TVOZSkinConverter400To450(TVOZSkin* ASkin) : TVOZSkinConverter400(ASkin)
{
    // The cast brings a method of this class to the table's common pointer type. Both scroll bar
    // orientations share one handler.
    ConvertProcs[u"SearchEdit"] = static_cast<TConvertProc>(&TVOZSkinConverter400To450::ConvertSearchEdit);
    ConvertProcs[u"SpectrumDisplay"] =
        static_cast<TConvertProc>(&TVOZSkinConverter400To450::ConvertSpectrumDisplay);
    ConvertProcs[u"ScrollBarHorizontal"] =
        static_cast<TConvertProc>(&TVOZSkinConverter400To450::ConvertScrollBar);
    ConvertProcs[u"ScrollBarVertical"] =
        static_cast<TConvertProc>(&TVOZSkinConverter400To450::ConvertScrollBar);
}

void TVOZSkinConverter400To450::Convert()
{
    inherited::Convert();
    TVOZSkinResources* Resources = Skin()->Resources();
    const std::unique_ptr<TZOLSkinImage> Image(TZOLSkinImage::Create());
    Resources->LoadImage(u"TrayIcons", Image.get());
    Image->SetLayout(TZOLSkinImageLayout::ilHorizontal);
    Image->SetFrameCount(4);
    Resources->SaveImage(u"TrayIcons", Image.get());
    Resources->LoadImage(u"MenuImages", Image.get());
    Image->SetLayout(TZOLSkinImageLayout::ilHorizontal);
    // Frames are taken as square, so the count is width over height: a 64 by 16 strip gives 4, and
    // a remainder is dropped. An image without height gives 0 instead of a division by zero.
    Image->SetFrameCount(Image->Height() < 1 ? 0 : Image->Width() / Image->Height());
    Resources->SaveImage(u"MenuImages", Image.get());
}

void TVOZSkinConverter400To450::ConvertObject(TZOLXMLNode* ANode)
{
    inherited::ConvertObject(ANode);
    // Presence of the attribute is enough, even with an empty value. The flag is only raised here;
    // ConvertForm lowers it.
    if (ANode->Attributes()->Contains(u"link")) HasLinkedObjects = true;
}

void TVOZSkinConverter400To450::ConvertForm(TZOLXMLNode* AForm)
{
    // Must be reset before the inherited walk, or a link found in the previous form would mark
    // this one too. The flag is read only after the walk, once the form's objects have been seen.
    HasLinkedObjects = false;
    inherited::ConvertForm(AForm);
    if (TZOLXMLNode* Properties = ChildOf(AForm, u"properties"); Properties && HasLinkedObjects)
        TVOZSchema::AddProperty(Properties, u"RegisterInMenu", true);
}

void TVOZSkinConverter400To450::ConvertDocument()
{
    // The inherited walk comes first, so the lyrics form added below, already written for the new
    // schema, is not passed through the conversion.
    inherited::ConvertDocument();
    AddFilesFromResource(Skin(), u"DEFAULT-LYRICSBOX");
    TZOLXMLNode* Forms = ForceChild(ForceChild(Document(), u"skin"), u"forms");
    const Integer RussianKey = AddLocalizationText(u"Russian", u"Текст песни");
    const Integer EnglishKey = AddLocalizationText(u"English", u"Lyrics Box");
    TZOLXMLNode* Form = Forms->Add(u"form");
    Form->Attributes()->SetValue(u"master", u"OVIXMainForm");
    Form->Attributes()->SetValue(u"name", u"LyricsFrame");
    TZOLXMLNode* Properties = Form->Add(u"properties");
    TVOZSchema::AddProperty(Properties, u"CaptionAreaHeight", Integer(30));
    TVOZSchema::AddProperty(Properties, u"DisplayName",
                            UnicodeStringView(u"@Lng:" + IntToStr(std::max(RussianKey, EnglishKey)) + u";"));
    TVOZSchema::AddProperty(Properties, u"InitialVisible", false);
    TVOZSchema::AddProperty(Properties, u"MagnetRectOffsets", UnicodeStringView(u"5,5,5,5"));
    TVOZSchema::AddProperty(Properties, u"RegisterInMenu", true);
    TVOZSchema::AddProperty(Properties, u"SizingHitTestAreaWidth", Integer(5));
}

void TVOZSkinConverter400To450::ConvertSearchEdit(TZOLXMLNode* ANode)
{
    TZOLXMLNode* Properties = ChildOf(ANode, u"properties");
    TZOLXMLNode* SkinProperty = PropertyOf(Properties, u"Skin");
    if (!SkinProperty) return;
    const std::unique_ptr<TZOLSkinImage> Image(TZOLSkinImage::Create());
    LoadPropertyImage(SkinProperty, Image.get());
    // Only a search edit with a real skin image has its Color set to 0; without a Skin property,
    // or with an empty image, the colour stays as it was.
    if (Image->IsEmpty()) return;
    if (TZOLXMLNode* Color = PropertyOf(Properties, u"Color")) Color->Attributes()->SetValue(u"value", u"0");
}

void TVOZSkinConverter400To450::ConvertSpectrumDisplay(TZOLXMLNode* ANode)
{
    TZOLXMLNode* Properties = ChildOf(ANode, u"properties");
    if (!Properties) return;
    for (const UnicodeStringView Name : {u"Color", u"PeakColor"})
        if (TZOLXMLNode* Color = PropertyOf(Properties, Name)) ConvertColorToAlphaColor(Color);
    // Deleting a null pointer does nothing, so a missing property needs no check. This and the
    // colour conversion happen whatever the bindings look like.
    delete PropertyOf(Properties, u"PopupMenu");
    TZOLXMLNode* Bindings = PropertyOf(Properties, u"Bindings");
    if (!Bindings || Bindings->Count() != 1) return;
    const TZOLXMLAttributes* Link = Bindings->Nodes(0)->Attributes();
    // Only a sole binding with both pins unnamed is replaced by the explicit DisplayValue link;
    // several bindings, or one that names a pin, are kept. The pins are read before Clear, since
    // Link belongs to the node being removed.
    if (!Link->GetValue(u"TargetPin").empty() || !Link->GetValue(u"SourcePin").empty()) return;
    Bindings->Clear();
    AddLink(Bindings, u"prvVisual", u"DisplayValue", u"DisplayValue");
}

// Moves the thumb offsets from the object's property into the thumb image itself, so both
// properties must exist. The image is saved back under its own name, so if two scroll bars share
// it, the offsets of the one converted last remain.
void TVOZSkinConverter400To450::ConvertScrollBar(TZOLXMLNode* ANode)
{
    TZOLXMLNode* Properties = ChildOf(ANode, u"properties");
    TZOLXMLNode* Offsets = PropertyOf(Properties, u"SkinThumbOffsets");
    TZOLXMLNode* Thumb = PropertyOf(Properties, u"SkinThumb");
    if (!Offsets || !Thumb) return;
    const std::unique_ptr<TZOLSkinImage> Image(TZOLSkinImage::Create());
    LoadPropertyImage(Thumb, Image.get());
    Image->SetContentOffsets(zoStringToRect(Offsets->Attributes()->GetValue(u"value")));
    SavePropertyImage(Thumb, Image.get());
}
