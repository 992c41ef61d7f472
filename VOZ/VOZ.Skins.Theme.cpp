/*
 * Builds and keeps the theme of a skin: a collection of resources plus menu, hint and
 * miscellaneous styles, loaded from and saved to XML through a schema. Changes are gathered
 * between BeginUpdate and EndUpdate, and OnChange hears of them when the outermost update closes.
 * The menu style marks its image lists as outdated on a change and rebuilds them at the next
 * GetImageList. Tray icons are drawn from a texture frame and handed to the icon as a PNG.
 */
#include "VOZ.Skins.Theme.h"

#include "VOZ.Schema.h"
#include "ZOL.FileFormats.XML.h"
#include "ZOL.Graphics.Images.h"
#include "ZOL.Graphics.SkinImageSet.h"
#include "ZOL.UI.ImageList.h"
#include "ZOL.Utils.Strings.h"

#include "Graphics.Bitmap.h"
#include "Graphics.Icon.h"

#include "RTL.Conversions.h"

#include <cstdlib>
#include <memory>

RTL_REGISTER_CLASS(TVOZImageListDrawOptions);
RTL_DEFINE_CLASS(TVOZImageListCollection);
RTL_PUBLISH(TVOZSkinThemeStyleMenu)
{
    using C = TVOZSkinThemeStyleMenu;
    // Slot 6 is also the one that TextureGlyphs reads and InitializeResources gives its default
    // ID; the three must change together.
    P.Property(u"Glyphs", &C::GetTexture, &C::SetTexture).Index(6).Stored(&C::IsTextureStored);
}
RTL_PUBLISH(TVOZSkinThemeStyleMisc)
{
    using C = TVOZSkinThemeStyleMisc;
    P.Property(u"TrayIcons", &C::GetTexture, &C::SetTexture).Index(0).Stored(&C::IsTextureStored);
}
RTL_REGISTER_CLASS(TVOZSkinTheme);

namespace {

constexpr const char16_t* SResourceClassPrefix = u"TZOLResource";

// The child of that name, made when missing.
TZOLXMLNode* Child(TZOLXMLNode* ANode, UnicodeStringView AName)
{
    // Left unset on purpose: it is read only after FindNode has returned true.
    TZOLXMLNode* Found;
    return ANode->FindNode(AName, Found) ? Found : ANode->Add(AName);
}

TZOLXMLNode* FindChild(TZOLXMLNode* ANode, UnicodeStringView AName)
{
    TZOLXMLNode* Found = nullptr;
    // A nil parent gives nil, so lookups can be chained and a missing branch simply yields
    // nothing.
    return ANode && ANode->FindNode(AName, Found) ? Found : nullptr;
}

// An image list of one image-set item's frames, at the item's DPI.
TZOLImageList* ImageListOf(TZOLSkinImageSetItem* AItem)
{
    // Vertical frames are stacked, so an image 64 high with 4 frames gives 16 per frame; a frame
    // count of 0 is taken as 1 to avoid dividing by zero.
    const Integer Height = AItem->Layout() == TZOLSkinImageLayout::ilVertical
                               ? AItem->Height() / std::max(AItem->FrameCount(), 1)
                               : AItem->Height();
    TZOLImageList* List = TZOLImageList::Create(nullptr);
    List->SetSourceDPI(AItem->DPI());
    List->SetSize(std::max(AItem->GetFrameWidth(), 1), std::max(Height, 1));
    // An empty item still gives a list with its DPI, at least 1 by 1 in size but without pictures.
    // The caller owns the list.
    if (!AItem->IsEmpty()) {
        const std::unique_ptr<TBitmap> Bitmap(TBitmap::Create());
        AItem->SaveToBitmap(Bitmap.get());
        (void)ImageListAddBitmap(List, Bitmap.get());
    }
    return List;
}

} // namespace

// ---- TVOZImageListDrawOptions ----

void TVOZImageListDrawOptions::Assign(TPersistent* ASource)
{
    if (auto* Other = dynamic_cast<TVOZImageListDrawOptions*>(ASource))
        DrawOptions = Other->DrawOptions;
    else
        inherited::Assign(ASource);
}

// ---- TVOZImageListCollection ----

TZOLImageList* TVOZImageListCollection::Items(Integer AIndex) const
{
    // The cast is unchecked, so the collection must hold nothing but TZOLImageList objects, which
    // is what RebuildImageLists adds.
    return static_cast<TZOLImageList*>(TZOLObjectList::Items(AIndex));
}

// ---- TVOZSkinThemeStyleMenu ----

TVOZSkinThemeStyleMenu::TVOZSkinThemeStyleMenu(TPersistent* AOwner)
    : TZOLStylePopupMenu(AOwner), FResources(TZOLResourceCollection::Create(nullptr)),
      FDrawOptions(TVOZImageListDrawOptions::Create()), FImageLists(TVOZImageListCollection::Create())
{}

TVOZSkinThemeStyleMenu::~TVOZSkinThemeStyleMenu()
{
    delete FImageLists;
    delete FDrawOptions;
    delete FResources;
}

void TVOZSkinThemeStyleMenu::InitializeResources()
{
    inherited::InitializeResources();
    GetTexture(6)->InitializeDefaults(u"Popup.Textures.Glyphs");
}

void TVOZSkinThemeStyleMenu::DoAssign(TPersistent* Source)
{
    inherited::DoAssign(Source);
    // The image lists are not copied, since they are derived from the glyph texture and
    // GetImageList can make them again.
    if (auto* Other = dynamic_cast<TVOZSkinThemeStyleMenu*>(Source))
        FDrawOptions->Assign(Other->FDrawOptions);
}

void TVOZSkinThemeStyleMenu::DoReset()
{
    inherited::DoReset();
    if (FDrawOptions) FDrawOptions->DrawOptions = 0;
}

void TVOZSkinThemeStyleMenu::DoChanged(TZOLChanges AChanges)
{
    inherited::DoChanged(AChanges);
    // Only marks the lists, so a run of changes costs one rebuild. It comes before the early
    // return so that the mark is set even without FResources.
    FRebuild = true;
    if (!FResources) return;
    // Emptied first, or each change would add the style's resources once more.
    FResources->Items()->Clear();
    FResources->Items()->Add(this);
}

TZOLImageList* TVOZSkinThemeStyleMenu::GetImageList(Integer ADPI)
{
    if (FRebuild) {
        // Cleared before the rebuild, so that a change arriving during it sets the flag again and
        // is not lost. A rebuild frees the old lists: a list returned earlier must not be kept
        // across a change.
        FRebuild = false;
        RebuildImageLists();
    }
    TZOLImageList* Best = nullptr;
    for (Integer I = 0; I < FImageLists->Count(); ++I) {
        TZOLImageList* List = FImageLists->Items(I);
        // The strict comparison keeps the first of equals: with lists at 96 and 192, an ADPI of
        // 144 is 48 from both and gets 96, while 168 gets 192.
        if (!Best || std::abs(List->SourceDPI() - ADPI) < std::abs(Best->SourceDPI() - ADPI)) Best = List;
    }
    return Best;
}

void TVOZSkinThemeStyleMenu::RebuildImageLists()
{
    // Comes before the test for images, so that removing the glyphs also removes their old lists
    // and GetImageList returns nullptr.
    FImageLists->Clear();
    TZOLSkinImageSet* Set = TextureGlyphs()->GetImage();
    if (!Set || Set->IsEmpty()) return;
    for (Integer I = 0; I < Set->Count(); ++I)
        FImageLists->Add(ImageListOf(Set->Items(I)));
}

// ---- TVOZSkinThemeStyleMisc ----

void TVOZSkinThemeStyleMisc::InitializeResources()
{
    inherited::InitializeResources();
    GetTexture(0)->InitializeDefaults(u"Misc.Textures.TrayIcons");
}

void TVOZSkinThemeStyleMisc::RenderTrayIcon(TZOLResourceTexture* ATexture, Integer AFrame, TIcon* AIcon)
{
    const TSize Size = ATexture->GetFrameSize();
    if (Size.cx < 1 || Size.cy < 1) {
        AIcon->Assign(nullptr);
        return;
    }
    const std::unique_ptr<TZOLDib> Picture(TZOLDib::Create(Size.cx, Size.cy));
    ATexture->Draw(Picture->GetCanvas(), Rect(0, 0, Size.cx, Size.cy), AFrame);
    const std::unique_ptr<TZOLImage> Image(TZOLImage::Create());
    // The drawn pixels are taken as colours already multiplied by their alpha; the image must know
    // this to write correct colours to the PNG.
    Image->LoadFromDib(*Picture, TZOLImageAlphaMode::iamPremultiplied);
    TMemoryStream Png;
    Image->SaveToStream(&Png, TZOLImageFormat::Of<TZOLImageFormatPNG>());
    // Saving leaves the position at the end, and the icon has to read from the start.
    Png.SetPosition(0);
    AIcon->LoadFromStream(&Png);
}

// ---- TVOZSkinTheme ----

TVOZSkinTheme::TVOZSkinTheme(TComponent* AOwner)
    : TZOLCustomResourceCollection(AOwner), FStyleMenu(TVOZSkinThemeStyleMenu::Create(this)),
      FStyleHint(TVOZSkinThemeStyleHint::Create(this)), FStyleMisc(TVOZSkinThemeStyleMisc::Create(this))
{
    // The casts give the braced list a single element type, without which the loop does not
    // compile.
    for (TZOLStyle* Style : {static_cast<TZOLStyle*>(FStyleMenu), static_cast<TZOLStyle*>(FStyleHint),
                             static_cast<TZOLStyle*>(FStyleMisc)})
        Style->SetCollection(this);
}

TVOZSkinTheme::~TVOZSkinTheme()
{
    // The styles go here, while the collection they were attached to still exists; the base
    // destructor runs after this body.
    delete FStyleMisc;
    delete FStyleHint;
    delete FStyleMenu;
}

void TVOZSkinTheme::BeginUpdate()
{
    ++FUpdateCount;
    inherited::BeginUpdate();
}

void TVOZSkinTheme::EndUpdate()
{
    // Runs while the count is still above zero, so a Changed call made from inside it is recorded
    // and joins the single notice below. With two nested updates the count goes 2, 1, 0 and
    // OnChange fires at 0.
    inherited::EndUpdate();
    if (--FUpdateCount == 0 && FChanged) {
        FChanged = false;
        Changed();
    }
}

void TVOZSkinTheme::Changed()
{
    if (FUpdateCount > 0) {
        FChanged = true;
        return;
    }
    if (OnChange) OnChange(this);
}

void TVOZSkinTheme::ApplyColorSchema(const TZOLColorSchema& ASchema)
{
    BeginUpdate();
    try {
        inherited::ApplyColorSchema(ASchema);
        FStyleHint->ApplyColorSchema(ASchema);
        FStyleMenu->ApplyColorSchema(ASchema);
        FStyleMisc->ApplyColorSchema(ASchema);
        // Called outright, so OnChange fires even if none of the styles reported a change.
        Changed();
    } catch (...) {
        // Without this the count would stay above zero and OnChange would stay silent from then
        // on. A change recorded before the failure is still announced.
        EndUpdate();
        throw;
    }
    EndUpdate();
}

void TVOZSkinTheme::LoadFromXML(TVOZSchema* ASchema, TZOLXMLNode* ARoot)
{
    BeginUpdate();
    try {
        // The old resources go even when the XML has none, and a failure later on does not bring
        // them back.
        Items()->Clear();
        TZOLXMLNode* Properties = FindChild(ARoot, u"properties");
        if (TZOLXMLNode* Resources = FindChild(Properties, u"resources"))
            for (Integer I = 0; I < Resources->Count(); ++I) {
                TZOLXMLNode* Node = Resources->Nodes(I);
                if (!zoSameText(Node->NodeName(), u"item")) continue;
                ASchema->LoadProperties(Items()->TCollection::Add(), Node);
            }
        const std::pair<const char16_t*, TZOLStyle*> Styles[] = {
            {u"hint", FStyleHint}, {u"menu", FStyleMenu}, {u"misc", FStyleMisc}};
        // A style without a node is not reset here; it keeps the values it had.
        for (const auto& [Name, Style] : Styles)
            if (TZOLXMLNode* Node = FindChild(Properties, Name)) ASchema->LoadProperties(Style, Node);
        Changed();
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

void TVOZSkinTheme::SaveToXML(TVOZSchema* ASchema, TZOLXMLNode* ARoot)
{
    TZOLXMLNode* Properties = Child(ARoot, u"properties");
    TZOLXMLNode* Resources = Child(Properties, u"resources");
    // The properties and resources nodes are reused when present, but each resource adds a new
    // item node. The text passed along is "Item0.", "Item1." and so on, and "menu." and the like
    // for the styles.
    for (Integer I = 0; I < Items()->Count(); ++I)
        ASchema->SaveProperties(Items()->Items(I), Resources->Add(u"item"), u"Item" + IntToStr(I) + u".");
    const std::pair<const char16_t*, TZOLStyle*> Styles[] = {
        {u"menu", FStyleMenu}, {u"hint", FStyleHint}, {u"misc", FStyleMisc}};
    for (const auto& [Name, Style] : Styles)
        ASchema->SaveProperties(Style, Child(Properties, Name), UnicodeString(Name) + u".");
}

UnicodeString TVOZSkinTheme::GenerateResourceID(TZOLResourceClass AClass, const UnicodeString& ABase) const
{
    UnicodeString Base = ABase;
    if (Base.empty()) {
        UnicodeString Part = AClass ? AClass->ClassName() : UnicodeString();
        // "TZOLResourceColor" becomes "Color"; a class name without the prefix is used whole.
        if (Part.starts_with(SResourceClassPrefix))
            Part.erase(0, std::char_traits<char16_t>::length(SResourceClassPrefix));
        Base = u"Skin." + Part + u".New";
    }
    if (!Items()->FindByID(Base)) return Base;
    // With "A" and "A1" taken the result is "A2". Nothing is reserved: until a resource with the
    // ID is added, a second call returns the same one.
    for (Integer N = 1;; ++N)
        if (UnicodeString Candidate = Base + IntToStr(N); !Items()->FindByID(Candidate)) return Candidate;
}
