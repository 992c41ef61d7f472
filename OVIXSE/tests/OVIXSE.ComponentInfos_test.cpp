/*
 * Checks each registered component kind by placing a control from its descriptor and comparing it
 * with a table of expectations. The table is matched to the registry by index, so both must keep
 * the same order. What a descriptor changes is found by saving the placed control and a plain one
 * of the same class to XML and comparing their properties. Further tests look closer at colours,
 * popup menus looked up by name, and kinds that share a class. The last two also write pictures of
 * the controls and of the palette.
 */
#include "OVIXSE.ComponentInfos.h"

#include "SkinEditorPictures.h"

#include "VOZ.Controls.Animator.h"
#include "VOZ.Controls.Displays.h"
#include "VOZ.Controls.ScrollBar.h"
#include "VOZ.Controls.SeekBar.h"
#include "VOZ.Controls.Sliders.h"
#include "VOZ.Controls.TabControl.h"
#include "VOZ.Manager.h"
#include "VOZ.Resources.h"
#include "VOZ.Schema.h"

#include "ZOL.FileFormats.XML.h"
#include "ZOL.Graphics.SkinImageSet.h"
#include "ZOL.UI.Menus.Popup.h"

#include "TestZOLControls.h"
#include "VOZControlFormTestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <vector>

namespace {

// One expected link between two named pins. Links are compared by index, so their order in the
// table counts too.
struct TBinding
{
    const char16_t* SourcePin;
    const char16_t* TargetPin;
};

// What a placed control of a kind should look like.
struct TExpected
{
    // Unique per kind, unlike ClassName: both scroll bars have the class TVOZScrollBar.
    const char16_t* DisplayName;
    const char16_t* ClassName;
    // Empty: the control's own default.
    TSize Size;
    // The Skin's texture, or none.
    const char* Texture = nullptr;
    // Read only when Texture is set, as is Vertical. Without a texture the test expects a Skin
    // with 0 frames.
    Integer Frames = 0;
    bool Vertical = false;
    std::vector<TBinding> Bindings;
    // The stored published properties that differ from a plain control's (texture images are skin files,
    // checked by their frames).
    std::set<std::string> Changed;
};

const std::vector<TExpected>& Expectations()
{
    static const std::vector<TExpected> Table{
        {u"TVOZButton", u"TVOZButton", {}, "COMPONENT_BUTTON", 4, true, {}, {}},
        {u"TVOZPanel", u"TVOZPanel", {100, 100}, nullptr, 0, false, {}, {"Color", "PlaceInfo"}},
        {u"TVOZRunningLine", u"TVOZRunningLine", {}, "COMPONENT_RUNNINGLINE", 2, true, {}, {"Font"}},
        {u"TVOZSwitch", u"TVOZSwitch", {}, "COMPONENT_CHECKBOX", 8, true, {}, {}},
        {u"TVOZTextDisplay", u"TVOZTextDisplay", {120, 20}, nullptr, 0, false, {}, {"PlaceInfo"}},
        {u"TVOZTextDisplayEx", u"TVOZTextDisplayEx", {120, 20}, nullptr, 0, false, {}, {"PlaceInfo"}},
        {u"TVOZAnimator", u"TVOZAnimator", {}, "COMPONENT_ANIMATOR", 12, false, {}, {"AnimationInterval"}},
        {u"TVOZBlurredGlass",
         u"TVOZBlurredGlass",
         {100, 100},
         nullptr,
         0,
         false,
         {},
         {"PlaceInfo", "BlurLevel"}},
        {u"TVOZStateDisplay", u"TVOZStateDisplay", {}, "COMPONENT_STATEDISPLAY", 3, true, {}, {}},
        {u"TVOZCoverArtDisplay",
         u"TVOZCoverArtDisplay",
         {200, 200},
         nullptr,
         0,
         false,
         {{u"CoverArt", u"DisplayValue"}},
         {"PlaceInfo"}},
        {u"TVOZDigitsDisplay", u"TVOZDigitsDisplay", {}, "COMPONENT_DIGITS", 13, true, {}, {}},
        {u"TVOZEqualizerDisplay",
         u"TVOZEqualizerDisplay",
         {},
         "COMPONENT_EQDISPLAY",
         1,
         false,
         {{u"Curve", u"Action"}},
         {"ColorPreamp", "ColorCurve"}},
        {u"TVOZRating",
         u"TVOZRating",
         {},
         "COMPONENT_RATING",
         4,
         false,
         {{u"Mark", u"DisplayValue"}, {u"MarkAvailable", u"Visibility"}},
         {}},
        {u"TVOZTimeDisplay", u"TVOZTimeDisplay", {}, "COMPONENT_DIGITS", 13, true, {}, {}},
        {u"TVOZSpectrogramDisplay",
         u"TVOZSpectrogramDisplay",
         {100, 50},
         nullptr,
         0,
         false,
         {{u"DisplayValue", u"DisplayValue"}},
         {"PlaceInfo"}},
        {u"TVOZSpectrumDisplay",
         u"TVOZSpectrumDisplay",
         {100, 50},
         nullptr,
         0,
         false,
         {{u"DisplayValue", u"DisplayValue"}},
         {"PlaceInfo"}},
        {u"TVOZVisualDisplay",
         u"TVOZVisualDisplay",
         {},
         "COMPONENT_VISUAL",
         1,
         false,
         {{u"DisplayValue", u"DisplayValue"}},
         {}},
        {u"TVOZWaveformDisplay",
         u"TVOZWaveformDisplay",
         {100, 50},
         nullptr,
         0,
         false,
         {{u"DisplayValue", u"DisplayValue"}},
         {"PlaceInfo"}},
        {u"TVOZGauge", u"TVOZGauge", {}, "COMPONENT_GAUGE", 2, true, {}, {}},
        {u"TVOZSeekBar",
         u"TVOZSeekBar",
         {100, 50},
         nullptr,
         0,
         false,
         {{u"Waveform", u"Waveform"},
          {u"TrackPosition", u"DisplayValue1"},
          {u"TrackDuration", u"DisplayValue2"},
          {u"TrackSelection", u"Seleciton"},
          {u"Action", u"Action"}},
         {"PlaceInfo", "Color", "ColorProgress", "ColorSelection", "ColorSelectionProgress", "TextLabels",
          "Waveform"}},
        {u"TVOZScrollBar (Horizontal)",
         u"TVOZScrollBar",
         {40, 16},
         "COMPONENT_SCROLL_H_BK",
         1,
         false,
         {},
         {"PlaceInfo"}},
        {u"TVOZScrollBar (Vertical)",
         u"TVOZScrollBar",
         {16, 40},
         "COMPONENT_SCROLL_V_BK",
         1,
         false,
         {},
         {"PlaceInfo", "Orientation"}},
        {u"TVOZSlider (Horizontal)", u"TVOZSlider", {}, "COMPONENT_SLIDER_H", 2, true, {}, {}},
        {u"TVOZSlider (Vertical)", u"TVOZSlider", {}, "COMPONENT_SLIDER_V", 2, true, {}, {"Orientation"}},
        {u"TVOZSliderMasked", u"TVOZSliderMasked", {}, "COMPONENT_SLIDER_M", 9, true, {}, {}},
        {u"TVOZPageSelector",
         u"TVOZPageSelector",
         {},
         "COMPONENT_PAGESELECTOR",
         2,
         true,
         {{u"Action", u"Action"}},
         {}},
        {u"TVOZTabControl",
         u"TVOZTabControl",
         {250, 23},
         nullptr,
         0,
         false,
         {},
         {"PlaceInfo", "TabsOptions"}},
        {u"TVOZSearchEdit",
         u"TVOZSearchEdit",
         {75, 21},
         nullptr,
         0,
         false,
         {{u"QuickSearch", u"Action"}},
         {"PlaceInfo"}},
    };
    return Table;
}

// The frame count the pictures generator gives a texture.
Integer GeneratedFrames(const char* AName)
{
    for (const TComponentPicture& Picture : ComponentTextures)
        if (std::string(Picture.Name) == AName) return Picture.FrameCount;
    return -1;
}

// The names of the writable published properties whose stored forms differ between the two controls.
std::set<std::string> ChangedProperties(TVOZControl* APlaced, TVOZControl* APlain)
{
    const std::unique_ptr<TZOLXMLDocument> Document(TZOLXMLDocument::Create());
    TZOLXMLNode* Root = Document->Add(u"skin");
    const std::unique_ptr<TVOZSchema> Schema(TVOZSchema::Create(nullptr));
    // Both controls are saved under one root in separate nodes, so their stored forms can be
    // compared side by side.
    TZOLXMLNode* Placed = Root->Add(u"placed");
    TZOLXMLNode* Plain = Root->Add(u"plain");
    Schema->SaveObject(APlaced, Placed);
    Schema->SaveObject(APlain, Plain);
    std::set<std::string> Changed;
    // Either node may be missing when a control stored no properties, hence the null checks in the
    // loop.
    TZOLXMLNode* PlacedProperties = Placed->FindNode(u"properties");
    TZOLXMLNode* PlainProperties = Plain->FindNode(u"properties");
    for (const TPropInfo* Prop : APlaced->ClassType()->Properties()) {
        // Read-only properties are skipped, so they never need an entry in Changed.
        if (!Prop->IsWritable()) continue;
        TZOLXMLNode* A = nullptr;
        TZOLXMLNode* B = nullptr;
        const bool HasA = PlacedProperties && TVOZSchema::FindProperty(PlacedProperties, Prop->Name(), A);
        const bool HasB = PlainProperties && TVOZSchema::FindProperty(PlainProperties, Prop->Name(), B);
        // A property stored for only one control is a change in itself. Equals runs only when both
        // are stored, so neither node is null there.
        if (HasA != HasB || (HasA && !A->Equals(B))) Changed.insert(UTF8Encode(Prop->Name()));
    }
    return Changed;
}

class ComponentInfos : public TSkinControlTest
{
protected:
    void SetUp() override
    {
        TSkinControlTest::SetUp();
        // Object lookups by name now come to this fixture, which lets a test decide what a
        // descriptor finds.
        VOZManager()->OnFindObject = TVOZFindObjectEvent(this, &ComponentInfos::FindObject);
    }
    void TearDown() override
    {
        // The handler points at this fixture, so it is removed before the objects it hands out are
        // destroyed and before the base class tears down.
        VOZManager()->OnFindObject = {};
        Objects.clear();
        TSkinControlTest::TearDown();
    }
    // An unknown name gives null, which is how a test plays the case of a missing menu. The map
    // keeps ownership of what is returned.
    TComponent* FindObject(const UnicodeString& AName)
    {
        const auto Found = Objects.find(AName);
        return Found == Objects.end() ? nullptr : Found->second.get();
    }
    // A control of AInfo's class made as the palette makes one, without its descriptor's settings.
    TVOZControl* PlainControl(const TOVIXSEComponentInfo* AInfo, TPoint APoint)
    {
        auto* Control = AInfo->GetControlClass().Create(VOZManager());
        Control->SetParent(Container);
        Control->PlaceInfo()->SetAnchors({TAnchorKind::akLeft, TAnchorKind::akTop});
        Control->PlaceInfo()->Margins()->SetValue(Rect(APoint.X, APoint.Y, 0, 0));
        return Control;
    }
    // Needs the full display name, such as "TVOZScrollBar (Vertical)"; the class name alone finds
    // nothing for kinds that share a class. The leading :: is needed because the fixture has the
    // same name as the function.
    const TOVIXSEComponentKindInfo* InfoNamed(const UnicodeString& ADisplayName)
    {
        for (const TOVIXSEComponentEntry& Entry : ::ComponentInfos())
            if (Entry.Info->GetDisplayName() == ADisplayName) return Entry.Info;
        return nullptr;
    }

    // Owns the objects that FindObject hands out, keyed by the name a descriptor asks for.
    std::map<UnicodeString, std::unique_ptr<TComponent>> Objects;
};

} // namespace

TEST_F(ComponentInfos, EveryKindPlacesAControlAsItsDescriptorSays)
{
    const auto& Entries = ::ComponentInfos();
    // Stops the test on a difference in length, since the loop uses one index for both lists.
    ASSERT_EQ(Entries.size(), Expectations().size());
    for (size_t I = 0; I < Entries.size(); ++I) {
        const TOVIXSEComponentKindInfo* Info = Entries[I].Info;
        const TExpected& Expected = Expectations()[I];
        SCOPED_TRACE(UTF8Encode(Expected.DisplayName));
        EXPECT_EQ(Info->GetDisplayName(), Expected.DisplayName);
        // Both controls live for one round only, so each kind is placed into a container without
        // the earlier ones.
        std::unique_ptr<TVOZControl> Control(Info->CreateControl(Container, {5, 6}));
        std::unique_ptr<TVOZControl> Plain(PlainControl(Info, {5, 6}));
        EXPECT_EQ(UnicodeString(Control->ClassName()), Expected.ClassName);
        EXPECT_EQ(Control->ClassType(), Info->GetControlClass());
        EXPECT_EQ(Control->PlaceInfo()->Margins()->Value(), Rect(5, 6, 0, 0));
        // A width of 0 in the table means the descriptor sets no size, so the plain control
        // supplies the expected default.
        const TSize Size = Expected.Size.cx ? Expected.Size : Plain->PlaceInfo()->Size()->Value();
        EXPECT_EQ(Control->PlaceInfo()->Size()->Value(), Size);
        if (Expected.Texture) {
            TZOLSkinImageSetItem* Image = Control->Skin()->GetImage()->GetBestItem(96);
            // Asserted, because the checks that follow use the pointer.
            ASSERT_NE(Image, nullptr);
            EXPECT_FALSE(Image->IsEmpty());
            EXPECT_EQ(Image->FrameCount(), Expected.Frames);
            // The count is checked against the table and against the generated picture, so
            // regenerating a texture with another number of frames shows up here even if the
            // descriptor follows it.
            EXPECT_EQ(Image->FrameCount(), GeneratedFrames(Expected.Texture));
            EXPECT_EQ(Image->Layout(), Expected.Vertical ? TZOLSkinImageLayout::ilVertical
                                                         : TZOLSkinImageLayout::ilHorizontal);
        } else {
            EXPECT_EQ(Control->Skin()->FrameCount(), 0);
        }
        TVOZBindings* Bindings = Control->Bindings();
        // Must hold before the loop, which indexes Expected.Bindings by the control's own links.
        ASSERT_EQ(Bindings->LinkCount(), Integer(Expected.Bindings.size()));
        for (Integer L = 0; L < Bindings->LinkCount(); ++L) {
            EXPECT_EQ(Bindings->Links(L)->SourcePin(), Expected.Bindings[size_t(L)].SourcePin);
            EXPECT_EQ(Bindings->Links(L)->TargetPin(), Expected.Bindings[size_t(L)].TargetPin);
        }
        EXPECT_EQ(ChangedProperties(Control.get(), Plain.get()), Expected.Changed);
    }
}

// The values are ARGB with alpha in the top byte, so 0xFF763600 is opaque. The casts to the
// concrete classes rely on the display name leading to the right class, which the test of every
// kind checks.
TEST_F(ComponentInfos, ColoursAreStoredRawOrMadeOpaqueFromColours)
{
    std::unique_ptr<TVOZControl> Panel(InfoNamed(u"TVOZPanel")->CreateControl(Container, {}));
    // clBtnFace is a system colour that depends on the theme, so the expected value is computed
    // instead of written as a number.
    EXPECT_EQ(Panel->Color()->GetStoredValue(), zoColorToAlphaColor(clBtnFace, 255));
    std::unique_ptr<TVOZControl> Line(InfoNamed(u"TVOZRunningLine")->CreateControl(Container, {}));
    EXPECT_EQ(Line->Font()->GetColor(), TAlphaColor(0xFFFFFFFF));
    std::unique_ptr<TVOZControl> Eq(InfoNamed(u"TVOZEqualizerDisplay")->CreateControl(Container, {}));
    EXPECT_EQ(static_cast<TVOZEqualizerDisplay*>(Eq.get())->ColorPreamp()->GetStoredValue(),
              TAlphaColor(0xFF763600));
    EXPECT_EQ(static_cast<TVOZEqualizerDisplay*>(Eq.get())->ColorCurve()->GetStoredValue(),
              TAlphaColor(0xFFD06023));

    std::unique_ptr<TVOZControl> Tabs(InfoNamed(u"TVOZTabControl")->CreateControl(Container, {}));
    TVOZTabControlOptions* Options = static_cast<TVOZTabControl*>(Tabs.get())->TabsOptions();
    EXPECT_EQ(Options->Font()->GetColor(), TAlphaColor(0xFF808080));
    EXPECT_EQ(Options->FontActive()->GetColor(), TAlphaColor(0xFFC76C36));
    // The tab control keeps this texture in its TabsOptions and not in its own Skin, which is why
    // the table gives it no texture and the frames are checked here.
    TZOLSkinImageSetItem* TabsImage = Options->Skin()->GetImage()->GetBestItem(96);
    EXPECT_EQ(TabsImage->FrameCount(), 2);
    EXPECT_EQ(TabsImage->FrameCount(), GeneratedFrames("COMPONENT_TABS"));
    EXPECT_EQ(TabsImage->Layout(), TZOLSkinImageLayout::ilVertical);

    std::unique_ptr<TVOZControl> Control(InfoNamed(u"TVOZSeekBar")->CreateControl(Container, {}));
    auto* Bar = static_cast<TVOZSeekBar*>(Control.get());
    EXPECT_EQ(Bar->Color()->GetStoredValue(), TAlphaColor(0xFF000000));
    EXPECT_EQ(Bar->ColorProgress()->GetStoredValue(), TAlphaColor(0xFF808080));
    // The only translucent colour in this test: alpha 0x78 is 120 of 255.
    EXPECT_EQ(Bar->ColorSelection()->GetStoredValue(), TAlphaColor(0x78FFFF00));
    EXPECT_EQ(Bar->ColorSelectionProgress()->GetStoredValue(), TAlphaColor(0xFF999464));
    EXPECT_EQ(Bar->TextLabels()->Font()->GetColor(), TAlphaColor(0xFFFFFFFF));
    EXPECT_EQ(Bar->TextLabels()->OverlayColor()->GetStoredValue(), TAlphaColor(0xFF000000));
    EXPECT_EQ(Bar->TextLabels()->Template1(), u"%time(HMS;:;Z)");
    EXPECT_EQ(Bar->TextLabels()->Template2(), u"%time(HMS;:;Z)");
    EXPECT_EQ(Bar->TextLabels()->Offsets()->Value(), Rect(4, 4, 4, 4));
    EXPECT_EQ(Bar->Waveform()->Offsets()->Value(), Rect(4, 4, 4, 4));
}

// Runs three cases for each kind: nothing under the name, a popup menu, and an object of another
// class. Only the second may end up as the control's menu.
TEST_F(ComponentInfos, TheDisplayAndJumpMenusAreTakenOnlyWhenTheyArePopupMenus)
{
    for (const auto& [Kind, Menu] : std::vector<std::pair<const char16_t*, const char16_t*>>{
             {u"TVOZSeekBar", u"pmJump"}, {u"TVOZVisualDisplay", u"pmDisplay"}}) {
        SCOPED_TRACE(UTF8Encode(Kind));
        const TOVIXSEComponentKindInfo* Info = InfoNamed(Kind);
        std::unique_ptr<TVOZControl> Absent(Info->CreateControl(Container, {}));
        EXPECT_EQ(Absent->PopupMenu(), nullptr);

        Objects[Menu].reset(TZOLPopupMenu::Create(nullptr));
        std::unique_ptr<TVOZControl> WithMenu(Info->CreateControl(Container, {}));
        EXPECT_EQ(WithMenu->PopupMenu(), Objects[Menu].get());
        // The control goes before the next line but one replaces the menu, so it never refers to a
        // destroyed object.
        WithMenu.reset();

        // Same name, wrong class: the lookup succeeds, so only a check of the type can keep this
        // object from being used as a menu.
        Objects[Menu].reset(TComponent::Create(nullptr));
        std::unique_ptr<TVOZControl> Other(Info->CreateControl(Container, {}));
        EXPECT_EQ(Other->PopupMenu(), nullptr);
        // An unsuitable object must not stop the placing; the control is still made and parented.
        EXPECT_EQ(Other->Parent(), Container);
    }
}

// The shared class means that orientation has to come from the descriptor, so each vertical kind
// is placed and asked for it.
TEST_F(ComponentInfos, BothScrollBarsAndBothSlidersShareTheirClass)
{
    const auto Class = [&](const char16_t* AName) { return InfoNamed(AName)->GetControlClass(); };
    EXPECT_EQ(Class(u"TVOZScrollBar (Horizontal)"), Class(u"TVOZScrollBar (Vertical)"));
    EXPECT_EQ(Class(u"TVOZSlider (Horizontal)"), Class(u"TVOZSlider (Vertical)"));
    std::unique_ptr<TVOZControl> Bar(InfoNamed(u"TVOZScrollBar (Vertical)")->CreateControl(Container, {}));
    EXPECT_EQ(static_cast<TVOZScrollBar*>(Bar.get())->Orientation(), TZOLOrientation::oVertical);
    // This is a texture besides the Skin: the table gives the Skin of this kind 1 frame, while
    // texture 0 has 4.
    EXPECT_EQ(
        static_cast<TVOZScrollBar*>(Bar.get())->GetTexture(0)->GetImage()->GetBestItem(96)->FrameCount(), 4);
    std::unique_ptr<TVOZControl> Slider(InfoNamed(u"TVOZSlider (Vertical)")->CreateControl(Container, {}));
    EXPECT_EQ(static_cast<TVOZSlider*>(Slider.get())->Orientation(), TZOLOrientation::oVertical);
}

// Sets out one control of each kind in rows, 8 pixels apart, and paints them into a single
// picture. The controls stay in the container until the end so that one paint shows them all.
TEST_F(ComponentInfos, ASheetOfThePlacedControls)
{
    constexpr Integer W = 640, H = 640;
    Form->SetBoundsRect(Bounds(100, 100, W, H));
    Form->SetVisible(true);
    PumpMessages();
    Integer X = 8, Y = 8, Row = 0;
    std::vector<TVOZControl*> Placed;
    for (const TOVIXSEComponentEntry& Entry : ::ComponentInfos()) {
        TVOZControl* Control = Entry.Info->CreateControl(Container, {X, Y});
        // Bounds come from the layout, so it has to run after the placing and again after a move
        // to a new row.
        Form->UpdateLayoutBounds();
        const TRect B = Control->GetBounds();
        // A control may reach x = 632 at most. One 100 wide at X = 540 would end at 640, so it
        // moves to X = 8 below the tallest control of the row. The test X > 8 keeps a control that
        // is too wide in an otherwise empty row from being moved down for nothing.
        if (B.Right > W - 8 && X > 8) {
            X = 8;
            Y += Row + 8;
            Row = 0;
            Control->PlaceInfo()->Margins()->SetValue(Rect(X, Y, 0, 0));
        }
        Form->UpdateLayoutBounds();
        X += Control->GetBounds().Width() + 8;
        // The row is as high as its tallest control, which keeps the next row clear of it.
        Row = std::max(Row, Control->GetBounds().Height());
        Placed.push_back(Control);
    }
    std::unique_ptr<TVOZRenderBuffer> Buffer(CreateRenderBuffer(W, H));
    // The buffer gets a light, opaque ground first, so that translucent controls are blended over
    // a known colour.
    Buffer->FillRectangle({0, 0, W, H}, TAlphaColor(0xFFF4F4F4));
    Form->Layout()->PaintTo(Buffer.get(), {});
    WriteRenderBufferPng("ComponentInfos_sheet", Buffer.get());
    // The picture itself is not compared with anything; the test checks only that each control is
    // still in the container.
    for (TVOZControl* Control : Placed) {
        SCOPED_TRACE(UTF8Encode(Control->ClassName()));
        EXPECT_TRUE(Container->GetControls()->Contains(Control, false));
    }
}

TEST_F(ComponentInfos, ThePaletteShowsEveryGlyphInBothLooks)
{
    std::unique_ptr<TForm> Host(TForm::Create(nullptr));
    Host->SetBounds(100, 100, 900, 60);
    auto* Bar = TOVIXSEComponentBar::Create(Host.get());
    Bar->SetBoundsRect(Rect(0, 0, 880, 44));
    Bar->SetParent(Host.get());
    // Registers the real kinds instead of test ones, before the form is shown, so the first paint
    // includes them.
    RegisterComponentInfos(Bar);
    Host->Show();
    PumpMessages();
    ASSERT_EQ(Bar->ItemCount(), Integer(::ComponentInfos().size()));
    for (Integer I = 0; I < Bar->ItemCount(); ++I) {
        EXPECT_EQ(Bar->Item(I)->Glyph()->Width(), ComponentGlyphSize);
        // Items must come out in registry order with their groups kept, since both lists are read
        // with the same index.
        EXPECT_EQ(Bar->Item(I)->Group(), ::ComponentInfos()[size_t(I)].Group);
    }
    WriteControlPng("ComponentInfos_palette_light", Null, Bar);
    Bar->SetDarkMode(true);
    // The repaint after the change of look must be handled before the second picture is taken.
    PumpMessages();
    WriteControlPng("ComponentInfos_palette_dark", Null, Bar);
}
