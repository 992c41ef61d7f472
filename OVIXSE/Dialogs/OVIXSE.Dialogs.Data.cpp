/*
 * Builds the colours and pictures that the skin editor shares and keeps them in step with the
 * application's dark mode. The constructor fills a light and a dark set from one table and cuts
 * the image lists from embedded sheets; DataModuleCreate then takes the initial colours as
 * defaults, picks the master set and starts listening for changes. Colours are addressed by mode
 * and set position, while defaults and settings keys use a second index from 0 to 3 that
 * EditorColors maps to positions. Loading settings writes into the sets themselves, so the
 * defaults have to be captured first.
 */
#include "OVIXSE.Dialogs.Data.h"

#include "SkinEditorPictures.h"

#include "ZOL.FileFormats.Ini.h"
#include "ZOL.Graphics.Images.h"
#include "ZOL.UI.Controls.Base.h"
#include "ZOL.UI.ImageList.h"
#include "ZOL.UI.Resources.h"
#include "ZOL.UI.Styles.h"

#include "RTL.Conversions.h"
#include "UI.Application.h"

#include <memory>

RTL_DEFINE_CLASS(TdmSkinEditorData);

TdmSkinEditorData* dmSkinEditorData = nullptr;

namespace {

// One row gives the colour for both sets, as 0xAARRGGBB, so the light and dark sets get the same
// IDs at the same positions.
struct TColorEntry
{
    const char16_t* ID;
    Cardinal Light, Dark;
};

// The rows up to the last ruler entry take positions 0 to 11 and the custom colours 12 to 15,
// which is what the SkinEditorColor constants in the header expect. Inserting or moving a row
// shifts the later positions, so those constants must move with it.
constexpr Cardinal White = 0xFFFFFFFF, Black = 0xFF000000, Grey = 0xFF808080;

// In set order: the editor colours are addressed by their position.
constexpr TColorEntry ColorEntries[] = {
    {u"OVIXSE.MainToolbar.Border1", White, 0xFF262626},
    {u"OVIXSE.MainToolbar.Border2", White, 0xFF262626},
    {u"OVIXSE.MainToolbar.Content", White, 0xFF262626},
    {u"OVIXSE.Footer.Content", 0xFFDC8C1D, 0xFFAC671C},
    {u"OVIXSE.Ruler.ColorBackground", 0xFFF3F4FC, 0xFF2D2D30},
    {u"OVIXSE.Ruler.ColorBackgroundActive", White, 0xFF1F1F1F},
    {u"OVIXSE.Ruler.ColorBorder", Grey, Grey},
    {u"OVIXSE.Ruler.ColorCursor", 0xFF3399FF, 0xFF3399FF},
    {u"OVIXSE.Ruler.ColorCursorLabel", 0xFFFFFFE1, Black},
    {u"OVIXSE.Ruler.ColorSelection", 0xFFFFE4D2, 0xFF7C5023},
    {u"OVIXSE.Ruler.ColorSeparator", Grey, Grey},
    {u"OVIXSE.Ruler.ColorText", Black, White},
    {u"OVIXSE.CustomColors.MagnifierGridline", Black, Black},
    {u"OVIXSE.CustomColors.DesktopBackground", 0xFF515151, 0xFF303030},
    {u"OVIXSE.CustomColors.DesktopGuidelines", 0xFF00C8C8, 0xFF00C8C8},
    {u"OVIXSE.CustomColors.TextureBackground", 0xFF515151, 0xFF303030},
};

// By colour index: the set position and the light settings key (the dark one adds "Night").
struct TEditorColor
{
    Integer Position;
    const char16_t* Key;
};

// The row number is the AIndex of the default colours: row 0, the guidelines, leads to set
// position 14. The rows need not follow the order of the sets, but DefaultColors is filled and
// read through this same order.
constexpr TEditorColor EditorColors[4] = {
    {SkinEditorColorDesktopGuidelines, u"ColorGuidelines"},
    {SkinEditorColorDesktopBackground, u"ColorDesktop"},
    {SkinEditorColorMagnifierGridline, u"ColorMagnifierGridline"},
    {SkinEditorColorTextureBackground, u"ColorTextureBackground"},
};

// The order in which the settings are read and written: desktop, guidelines, grid lines, texture.
constexpr Integer SettingsOrder[4] = {1, 0, 2, 3};

// Index 1 gives "ColorDesktop" in light mode and "ColorDesktopNight" in dark mode. These strings
// are what existing settings are stored under, so a changed key makes LoadSettings fall back to
// the default.
UnicodeString SettingsKey(Integer AMode, Integer AIndex)
{
    return UnicodeString(EditorColors[AIndex].Key) + (AMode ? u"Night" : u"");
}

constexpr Integer ScaledDPI(Integer APercent)
{
    // The product comes before the division because both are integer operations: 125 gives 12000 /
    // 100 = 120, whereas 125 / 100 * 96 would stop at 96.
    return APercent * 96 / 100;
}

} // namespace

TdmSkinEditorData::TdmSkinEditorData(TComponent* AOwner) : TImplements(AOwner)
{
    SetName(u"dmSkinEditorData");
    CreateColorSets();
    CreateImageLists();
}

// The sets exist by now, since the constructor made them, so DataModuleCreate can read the default
// colours from them.
void TdmSkinEditorData::AfterConstruction()
{
    TImplements::AfterConstruction();
    DataModuleCreate();
}

void TdmSkinEditorData::BeforeDestruction()
{
    DataModuleDestroy();
    // The global is cleared just when it points to this instance, so destroying another instance
    // leaves it alone. Once cleared, CreateSkinEditorData can make a new module.
    if (dmSkinEditorData == this) dmSkinEditorData = nullptr;
    TImplements::BeforeDestruction();
}

void TdmSkinEditorData::DataModuleCreate()
{
    // The defaults are copied while the sets still hold the table's colours. After LoadSettings
    // the same read would return the user's colours.
    for (Integer Mode = 0; Mode < 2; ++Mode)
        for (Integer Index = 0; Index < 4; ++Index)
            DefaultColors[Mode][Index] = GetColor(Mode, EditorColors[Index].Position);
    FHatchStyle = TZOLStyleHatch::Create(nullptr);
    ApplyDarkMode(TZOLApplication::IsDarkMode());
    // Registration comes last, so a notification finds the master set already chosen.
    TZOLApplication::ListenerAdd(this);
}

void TdmSkinEditorData::DataModuleDestroy()
{
    // Listening ends before anything is released, so Changed is not called on a module that is
    // being taken down.
    TZOLApplication::ListenerRemove(this);
    // The hatch was created without an owner, so it is not freed along with the module's
    // components and has to be deleted here.
    delete FHatchStyle;
    FHatchStyle = nullptr;
}

void TdmSkinEditorData::CreateColorSets()
{
    zoResourceCollection = TZOLResourceCollection::Create(this);
    zoResourceCollection->SetName(u"zoResourceCollection");
    zoResourceCollectionLight = TZOLResourceCollection::Create(this);
    zoResourceCollectionLight->SetName(u"zoResourceCollectionLight");
    zoResourceCollectionDark = TZOLResourceCollection::Create(this);
    zoResourceCollectionDark->SetName(u"zoResourceCollectionDark");
    // Each entry goes into both sets in the same pass, which keeps their positions equal: position
    // 13 is the desktop background in either one.
    for (const TColorEntry& Entry : ColorEntries)
        for (TZOLResourceCollection* Set : {zoResourceCollectionLight, zoResourceCollectionDark}) {
            auto* Color = static_cast<TZOLResourceColor*>(
                Set->Items()->Add(Entry.ID, TZOLResourceClass(TZOLResourceColor::StaticClass())));
            Color->SetValue(TAlphaColor(Set == zoResourceCollectionLight ? Entry.Light : Entry.Dark));
        }
}

TZOLImageList* TdmSkinEditorData::CreateImageList(const UnicodeString& AName, const std::string& ASheet,
                                                  Integer ASize, Integer ASourceDPI)
{
    auto* List = TZOLImageList::Create(this);
    // The name is how the scaled and dark variants are told apart later; five of the lists made
    // here also get a field.
    List->SetName(AName);
    List->SetWidth(ASize);
    List->SetHeight(ASize);
    List->SetSourceDPI(ASourceDPI);
    // The sheet and its bitmap are needed just until the list is filled and are freed on return,
    // also when loading throws. The list itself belongs to the module.
    const std::unique_ptr<TZOLImage> Sheet(TZOLImage::Create(AsciiToString(ASheet), UnicodeString(u"PNG")));
    const std::unique_ptr<TZOLBitmap> Bitmap(Sheet->ToBitmap(TAlphaFormat::afPremultiplied));
    ImageListLoadFromBitmap(List, Bitmap.get());
    return List;
}

void TdmSkinEditorData::CreateImageLists()
{
    // Collects the light 100 % list of each family by family number, for the fields assigned at
    // the end.
    std::array<TZOLImageList*, SkinEditorImageFamilies.size()> Base{};
    for (size_t F = 0; F < SkinEditorImageFamilies.size(); ++F) {
        const TSkinEditorImageFamily& Family = SkinEditorImageFamilies[F];
        const UnicodeString Name = AsciiToString(Family.Name);
        const bool Toolbar = Name == u"ilToolbar";
        for (const bool Dark : {false, true}) {
            if (Dark && !Family.Dark) continue;
            for (size_t S = 0; S < SkinEditorScales.size(); ++S) {
                const Integer Percent = SkinEditorScales[S];
                // The 100 % lists and the 200 % toolbar lists declare no source resolution.
                const Integer SourceDPI =
                    Percent == 100 || (Toolbar && Percent == 200) ? 0 : ScaledDPI(Percent);
                // The name is the family, then "Dark", then the percentage unless it is 100: the
                // dark toolbar at 150 % would be "ilToolbarDark150". Sizes runs parallel to
                // SkinEditorScales, so S picks the matching pixel size.
                TZOLImageList* List = CreateImageList(
                    Name + (Dark ? u"Dark" : u"") + (Percent == 100 ? UnicodeString() : IntToStr(Percent)),
                    SkinEditorSheetName(Family, Family.Sizes[S], Dark), Family.Sizes[S], SourceDPI);
                if (!Dark && Percent == 100) Base[F] = List;
            }
        }
    }
    // The numbers are positions in SkinEditorImageFamilies, so reordering that table would put the
    // wrong pictures behind these fields.
    ilActionImages = Base[0];
    ilToolbar = Base[1];
    ilStructure = Base[2];
    ilResourceState = Base[3];
    ilDesignToolPalette = Base[4];
}

TZOLResourceColor* TdmSkinEditorData::GetColorResource(Integer AMode, Integer APosition) const
{
    TZOLResourceCollection* Set = AMode ? zoResourceCollectionDark : zoResourceCollectionLight;
    // The cast relies on CreateColorSets, which adds nothing but colour resources. A nonzero AMode
    // selects the dark set.
    return static_cast<TZOLResourceColor*>(Set->Items()->Items(APosition)->Resource());
}

TAlphaColor TdmSkinEditorData::GetColor(Integer AMode, Integer APosition) const
{
    return GetColorResource(AMode, APosition)->GetValue();
}

void TdmSkinEditorData::SetColor(Integer AMode, Integer APosition, TAlphaColor AColor)
{
    GetColorResource(AMode, APosition)->SetValue(AColor);
}

TAlphaColor TdmSkinEditorData::GetDefaultColor(Integer AMode, Integer AIndex) const
{
    // The mode is reduced to 0 or 1, and at() throws std::out_of_range for an index outside 0 to
    // 3; a negative one becomes a huge size_t and throws too.
    return DefaultColors.at(size_t(AMode != 0)).at(size_t(AIndex));
}

// Changes what LoadSettings falls back to for a missing key; the colours in the sets stay as they
// are.
void TdmSkinEditorData::SetDefaultColor(Integer AMode, Integer AIndex, TAlphaColor AColor)
{
    DefaultColors.at(size_t(AMode != 0)).at(size_t(AIndex)) = AColor;
}

void TdmSkinEditorData::LoadSettings(TZOLIniFile* AConfig, UnicodeStringView ASection)
{
    for (Integer Mode = 0; Mode < 2; ++Mode)
        for (const Integer Index : SettingsOrder) {
            // The file stores signed integers, so a colour passes through Cardinal in both
            // directions to keep its bits: 0xFF515151 is written as -11447983 and comes back as
            // 0xFF515151.
            const Integer Value = AConfig->ReadInteger(ASection, SettingsKey(Mode, Index),
                                                       Integer(Cardinal(GetDefaultColor(Mode, Index))));
            SetColor(Mode, EditorColors[Index].Position, TAlphaColor(Cardinal(Value)));
        }
}

void TdmSkinEditorData::SaveSettings(TZOLIniFile* AConfig, UnicodeStringView ASection) const
{
    for (Integer Mode = 0; Mode < 2; ++Mode)
        for (const Integer Index : SettingsOrder)
            AConfig->WriteInteger(ASection, SettingsKey(Mode, Index),
                                  Integer(Cardinal(GetColor(Mode, EditorColors[Index].Position))));
}

void TdmSkinEditorData::DrawColorPreview(TZOLContainer* AControl)
{
    FHatchStyle->DrawColorPreview(AControl->Canvas(), AControl->ClientRect(),
                                  AControl->Style()->ColorContent1()->GetValue());
}

TCustomImageList* TdmSkinEditorData::GetResourceStateImages(TControl* AControl)
{
    return TZOLImageListReplacer::GetReplacement(ilResourceState, AControl);
}

void TdmSkinEditorData::ApplyDarkMode(bool ADark)
{
    zoResourceCollection->SetMasterCollection(ADark ? zoResourceCollectionDark : zoResourceCollectionLight);
}

void TdmSkinEditorData::Changed(Byte AChanges)
{
    // AChanges is a set of bits, so the dark-mode bit is tested on its own and the other changes
    // are ignored.
    if (AChanges & zoAppChangedDarkMode) ApplyDarkMode(TZOLApplication::IsDarkMode());
}

void CreateSkinEditorData()
{
    if (!dmSkinEditorData) dmSkinEditorData = TdmSkinEditorData::Create(Application());
}
