// The built-in light and dark resource sets as the root collection loads them.

#include "ZOL.UI.Styles.h"

#include "ZOL.Graphics.SkinImageSet.h"
#include "ZOL.Utils.DPIAware.h"

#include "RTL.Strings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct TExpected
{
    const char* ID;
    const char* Light;
    const char* Dark;
};

// Every ID of both sets with its value in the light and the dark set: "0xAARRGGBB", "no colour",
// "-> ID" (follows it), "colour ...", "style bold", "l, t, r, b", an integer, texture sizes and layouts,
// "same" (as in the light set) and "none" (not in that set).
const TExpected Expected[] = {
    {"Calendar.Colors.TextDay", "0xFF000000", "0xFFFFFFFF"},
    {"Calendar.Colors.Frame", "-> Common.Colors.Hyperlink", "0xFFDC8628"},
    {"Calendar.Colors.TextInactiveDay", "0xFF999999", "0xFF646464"},
    {"Calendar.Colors.TextSelectedDay", "-> Common.Colors.Hyperlink", "0xFFDC8628"},
    {"Calendar.Colors.Text", "0xFF000000", "0xFFFFFFFF"},
    {"Calendar.Colors.TextToday", "-> Common.Colors.Hyperlink", "0xFFDC8628"},
    {"Calendar.Colors.TextWeekend", "0xFFC80000", "0xFFE14343"},
    {"Common.Colors.Navy", "0xFF000080", "0xFFD0D0FF"},
    {"Common.Colors.TextHeader", "0xFF804300", "0xFFDC8628"},
    {"Common.Colors.Activity2", "0xFFDC8628", "same"},
    {"Common.Colors.Activity1", "0xFFB2B2B2", "0xFF4A4A4A"},
    {"Common.Colors.Border1", "0xFFBCBCBC", "0xFF505050"},
    {"Common.Colors.Border2", "0xFFFFFFFF", "0xFF000000"},
    {"Common.Colors.Border3", "0xFF808080", "0xFF686868"},
    {"Common.Colors.Background1", "0xFFFAFAFA", "0xFF191919"},
    {"Common.Colors.Background2", "0x00000000", "same"},
    {"Common.Colors.Content", "0xFFFFFFFF", "0xFF000000"},
    {"Common.Colors.ContentDisabled", "0xFFF0F0F0", "0xFF2D2D2D"},
    {"Common.Colors.Text", "0xFF000000", "0xFFFFFFFF"},
    {"Common.Colors.TextDisabled", "0xFF808080", "same"},
    {"Common.Colors.TextShadow", "0xFFC0C0C0", "0xFF646464"},
    {"Common.Colors.Hyperlink", "0xFFC57721", "0xFFDC8628"},
    {"Common.Fonts.Default", "colour 0xFF000000", "colour 0xFFFFFFFF"},
    {"Common.Fonts.Disabled", "-> Common.Fonts.Default; colour 0xFF808080", "same"},
    {"Common.Fonts.Bold", "-> Common.Fonts.Default; style bold", "same"},
    {"HexView.Colors.Focused", "0xFFFFD59F", "0xFF9A632C"},
    {"HexView.Colors.Selected", "0xFFFFEDCC", "0xFF6F4720"},
    {"HexView.Colors.SelectedInactive", "0xFFEFE9E4", "0xFF4B3116"},
    {"HexView.Colors.Text1", "-> Common.Colors.Text", "same"},
    {"HexView.Colors.Text2", "0xFF707070", "0xFFB0B0B0"},
    {"Hint.Colors.Background1", "0xFFFFFFFF", "0xFF383838"},
    {"Hint.Colors.Background2", "0xFFE6E6E6", "0xFF383838"},
    {"Hint.Colors.Border", "0xFF969696", "0xFF242424"},
    {"Hint.Colors.Text", "0xFF000000", "0xFFFFFFFF"},
    {"Buttons.Colors.Text", "-> Common.Colors.Text", "same"},
    {"Buttons.Colors.TextDisabled", "-> Common.Colors.TextDisabled", "same"},
    {"Buttons.Colors.TextHover", "-> Common.Colors.Text", "same"},
    {"Buttons.Colors.TextPressed", "-> Common.Colors.Text", "same"},
    {"Buttons.Textures.Button", "20x315; 15 frames vertical; margins 4,4,4,4; offsets 3,3,3,3", "same"},
    {"Buttons.Textures.CheckBox",
     "13x195 (also 120, 144, 192 dpi); 15 frames vertical; centred at 96, 120, 144 dpi", "same"},
    {"Buttons.Textures.RadioBox", "13x130 (also 120, 144, 192 dpi); 10 frames vertical; centred",
     "13x130 (also 120, 144, 192 dpi); 10 frames vertical; centred at 96 dpi"},
    {"Buttons.Textures.ToolButton", "16x105; 5 frames vertical; margins 2,2,2,2; offsets 2,2,2,2", "same"},
    {"Bevels.Colors.Line1", "-> Common.Colors.Border1", "same"},
    {"Bevels.Colors.Line2", "-> Common.Colors.Border2", "same"},
    {"Labels.Colors.Background", "-> Common.Colors.Background1", "same"},
    {"Labels.Colors.TextHyperlink", "-> Common.Colors.Hyperlink", "same"},
    {"Labels.Colors.Line1", "-> Bevels.Colors.Line1", "same"},
    {"Labels.Colors.Line2", "-> Bevels.Colors.Line2", "same"},
    {"Labels.Colors.Text", "-> Common.Colors.Text", "same"},
    {"Labels.Colors.TextDisabled", "-> Common.Colors.TextDisabled", "same"},
    {"Labels.Colors.TextShadow", "-> Common.Colors.TextShadow", "same"},
    {"Labels.Textures.Icons", "16x80 (also 120, 144, 192 dpi); 5 frames vertical; centred", "same"},
    {"Category.Colors.Header1", "0xFFFFFFFF", "0xFF282828"},
    {"Category.Colors.Header2", "0xFFF5F5F5", "0xFF1A1A1A"},
    {"Category.Colors.Background1", "-> Common.Colors.Background1", "same"},
    {"Category.Colors.Background2", "-> Common.Colors.Background2", "same"},
    {"Category.Colors.Border1", "-> Common.Colors.Border1", "same"},
    {"Category.Colors.Border2", "-> Common.Colors.Border2", "same"},
    {"Category.Fonts.Header", "-> Common.Fonts.Bold", "same"},
    {"Groups.Colors.HeaderText", "-> Common.Colors.TextHeader", "same"},
    {"Groups.Colors.Background1", "-> Common.Colors.Background1", "same"},
    {"Groups.Colors.Background2", "-> Common.Colors.Background2", "same"},
    {"Groups.Colors.Border1", "-> Common.Colors.Border1", "same"},
    {"Groups.Colors.Border2", "-> Common.Colors.Border2", "same"},
    {"ProgressBar.Texture", "8x24; 3 frames vertical; margins 3,3,3,3", "same"},
    {"ProgressBox.Colors.Cover", "0xFF000000", "same"},
    {"ProgressBox.Colors.Border1", "-> Common.Colors.Border3", "same"},
    {"ProgressBox.Colors.Border2", "-> Common.Colors.Border2", "same"},
    {"ProgressBox.Colors.Content", "-> Common.Colors.Content", "same"},
    {"ProgressBox.Colors.Text", "-> Common.Colors.Text", "same"},
    {"Slider.Textures.Background", "4x8; 2 frames vertical; margins 1,1,1,1", "same"},
    {"Slider.Textures.Thumb", "13x52; 4 frames vertical; margins 3,2,3,3",
     "12x48; 4 frames vertical; margins 3,3,3,3"},
    {"Slider.Colors.Mark", "-> Common.Colors.Text", "0xFF5A5A5A"},
    {"Slider.Colors.MarkDisabled", "-> Common.Colors.TextDisabled", "0xFF4A4A4A"},
    {"Slider.Colors.DefaultValue", "-> Common.Colors.TextDisabled", "0xF05A5A5A"},
    {"Tabs.Colors.Content", "-> Common.Colors.Background1", "same"},
    {"Tabs.Colors.Border1", "-> Common.Colors.Border3", "same"},
    {"Tabs.Colors.Border2", "-> Common.Colors.Border2", "same"},
    {"Tabs.Textures.Header", "8x72; 4 frames vertical; margins 2,2,2,2; offsets 3,3,3,3", "same"},
    {"Tabs.Fonts.Header", "-> Common.Fonts.Default", "-> Common.Fonts.Default; colour 0xFFD0D0D0"},
    {"Tabs.Fonts.HeaderActive", "-> Common.Fonts.Bold", "same"},
    {"Popup.Colors.Border1", "-> Common.Colors.Border3", "-> Common.Colors.Border1"},
    {"Popup.Colors.Border2", "-> Common.Colors.Border2", "0xFF000000"},
    {"Popup.Colors.Item", "-> Common.Colors.Border2", "0xFF000000"},
    {"Popup.Colors.ItemSelected", "0xFFFFD384; description \"Popup.Colors.ItemSelected ($FFDE8C33)\"",
     "0xFF694013"},
    {"Popup.Margins.Borders", "4, 4, 4, 4", "same"},
    {"Popup.Margins.CornerRadius", "2", "same"},
    {"Popup.Margins.CornerRadiusItem", "1", "same"},
    {"Popup.Fonts.Default", "-> Common.Fonts.Default", "same"},
    {"Popup.Fonts.Disabled", "-> Common.Fonts.Disabled", "same"},
    {"Popup.Fonts.Selected", "-> Common.Fonts.Default", "same"},
    {"Popup.Textures.ScrollBar", "-> ScrollBox.Textures.Vert.Background", "same"},
    {"Popup.Textures.ScrollBarButtons", "-> ScrollBox.Textures.Vert.Buttons", "same"},
    {"Popup.Textures.ScrollBarThumb", "-> ScrollBox.Textures.Vert.Thumb", "same"},
    {"Popup.Textures.Gutter", "24x2; offsets 2,0,1,0", "24x2; offsets 2,0,2,0; centred"},
    {"Popup.Textures.Separator", "not scalable; 8x9", "same"},
    {"ScrollBox.Textures.Horz.Background", "8x8", "-> ScrollBox.Textures.SizeGrip"},
    {"ScrollBox.Textures.Horz.Buttons", "empty", "empty; margins 1,1,1,1; centred"},
    {"ScrollBox.Textures.Horz.Thumb", "16x4; 4 frames vertical", "same"},
    {"ScrollBox.Textures.SizeGrip", "8x8", "same"},
    {"ScrollBox.Textures.Vert.Background", "-> ScrollBox.Textures.SizeGrip", "same"},
    {"ScrollBox.Textures.Vert.Buttons", "empty", "empty; margins 1,1,1,1; centred"},
    {"ScrollBox.Textures.Vert.Thumb", "4x16; 4 frames horizontal", "same"},
    {"EditBox.Colors.Border", "-> Common.Colors.Border1", "same"},
    {"EditBox.Colors.BorderFocused", "0xFFC57721", "0xFFDC8628"},
    {"EditBox.Colors.Content", "-> Common.Colors.Content", "same"},
    {"EditBox.Colors.ContentDisabled", "-> Common.Colors.ContentDisabled", "same"},
    {"EditBox.Colors.ContentSelected", "0xFFDE8C33", "0xFFC87720"},
    {"EditBox.Colors.Text", "-> Common.Colors.Text", "same"},
    {"EditBox.Colors.TextDisabled", "-> Common.Colors.TextDisabled", "same"},
    {"EditBox.Colors.TextSelected", "0xFFFFFFFF", "same"},
    {"EditBox.Colors.ButtonText", "-> Common.Colors.Text", "same"},
    {"EditBox.Colors.ButtonTextDisabled", "-> Common.Colors.TextDisabled", "same"},
    {"EditBox.Colors.ButtonTextHover", "-> Common.Colors.Text", "same"},
    {"EditBox.Colors.ButtonTextPressed", "-> Common.Colors.Text", "same"},
    {"EditBox.Textures.Button",
     "17x170 (also 120, 144, 192 dpi); 10 frames vertical; margins 1,1,1,1; centred", "same"},
    {"EditBox.Textures.Cancel", "16x32 (also 120, 144, 192 dpi); 2 frames vertical; centred", "same"},
    {"EditBox.Textures.SpinButton",
     "20x170 (also 120, 144, 192 dpi); 10 frames vertical; margins 1,1,1,1; centred", "same"},
    {"TreeList.Colors.Grid", "0xFFEAEAEA", "0xFF242424"},
    {"TreeList.Colors.GroupHeader", "0xFFF0F0F0", "0xFF242424"},
    {"TreeList.Colors.GroupHeaderBorder", "0xFFD3D3D3", "0xFF646464"},
    {"TreeList.Colors.IncSearch", "0xFFFFFF00", "0xFFDC8626"},
    {"TreeList.Colors.IncSearchText", "0xFF000080", "same"},
    {"TreeList.Colors.Row1", "-> EditBox.Colors.Content", "same"},
    {"TreeList.Colors.Row2", "0xFFFBFBFB", "0xFF101010"},
    {"TreeList.Colors.RowFocused", "0xFFFFDDA7", "0xFF9A632C"},
    {"TreeList.Colors.RowFocusedText", "no colour", "same"},
    {"TreeList.Colors.RowHovered", "0xFFC4D9FF", "0xFF2C779A"},
    {"TreeList.Colors.RowHoveredText", "no colour", "same"},
    {"TreeList.Colors.RowSelected", "0xFFFFE8BF", "0xFF7C5023"},
    {"TreeList.Colors.RowSelectedInactive", "0xFFEFE9E4", "0xFF4B3116"},
    {"TreeList.Colors.RowSelectedText", "no colour", "same"},
    {"TreeList.Colors.RowSelectedTextInactive", "no colour", "same"},
    {"TreeList.Colors.SelectionRect", "0xFFC1C1C1", "0xFF7C5023"},
    {"TreeList.Fonts.ColumnHeader", "-> Common.Fonts.Default", "same"},
    {"TreeList.Fonts.GroupHeader", "-> Common.Fonts.Bold",
     "-> Common.Fonts.Bold; colour -> Groups.Colors.HeaderText"},
    {"TreeList.Margins.GroupHeaderContentOffsets", "4, 4, 4, 4", "same"},
    {"TreeList.Margins.RowContentOffsets", "4, 4, 4, 4", "same"},
    {"TreeList.Textures.ColumnHeader", "4x4; margins 0,0,1,1; offsets 4,4,4,4",
     "2x2; margins 0,0,1,1; offsets 4,4,4,4"},
    {"TreeList.Textures.ColumnHeaderSortingArrow", "11x60; 4 frames vertical; margins 1,1,1,1; centred",
     "same"},
    {"TreeList.Textures.GroupHeaderExpandButton",
     "10x20 (also 120, 144, 192 dpi); 2 frames vertical; centred",
     "9x20 (also 144, 192 dpi); 2 frames vertical; centred"},
    {"TreeList.Textures.RowExpandButton", "10x20 (also 144, 192 dpi); 2 frames vertical; centred", "same"},
    {"Docking.Colors.Border1", "-> Category.Colors.Border1", "same"},
    {"Docking.Colors.Border2", "-> Category.Colors.Border2", "same"},
    {"Docking.Colors.Background1", "-> Category.Colors.Background1", "same"},
    {"Docking.Colors.Background2", "-> Category.Colors.Background2", "same"},
    {"Docking.Colors.Header1", "-> Category.Colors.Header1", "same"},
    {"Docking.Colors.Header2", "-> Category.Colors.Header2", "same"},
    {"Docking.Colors.SideBar", "-> Category.Colors.Background1", "same"},
    {"Docking.Colors.TabsArea", "0xFFF5F5F5", "0xFF000000"},
    {"Docking.Fonts.Header", "-> Category.Fonts.Header", "same"},
    {"Docking.Fonts.Tab", "-> Tabs.Fonts.Header", "same"},
    {"Docking.Fonts.TabActive", "-> Tabs.Fonts.HeaderActive", "same"},
    {"Docking.Fonts.SideBar", "-> Tabs.Fonts.Header", "same"},
    {"Docking.Textures.SideBar", "-> Tabs.Textures.Header", "same"},
    {"Docking.Textures.HeaderButton", "16x96; 6 frames vertical; margins 4,4,4,4", "same"},
    {"Docking.Textures.HeaderButtonGlyphs", "9x27 (also 144, 192 dpi); 3 frames vertical; centred", "same"},
    {"Form.Colors.Background", "-> Common.Colors.Background1", "same"},
    {"Form.Colors.Border", "0xFFDE8C33", "same"},
    {"Form.Colors.BorderInactive", "0xFFC0C0C0", "same"},
    {"Form.Colors.CaptionText", "-> Common.Colors.Text", "same"},
    {"Form.Colors.CaptionTextInactive", "-> Common.Colors.TextDisabled", "same"},
    {"Form.Colors.Text", "-> Common.Colors.Text", "same"},
    {"Form.Textures.Glyphs", "10x40 (also 144, 192 dpi); 4 frames vertical; centred", "same"},
    {"BindingSurface.Colors.ObjectBorder", "none", "0xFF686868"},
    {"BindingSurface.Colors.ObjectCaption", "none", "0xFF141414"},
    {"BindingSurface.Colors.ObjectContent", "none", "0xFF262626"},
    {"BindingSurface.Colors.ObjectSelection", "none", "0xFF686868"},
    {"BindingSurface.Colors.LinkBaseColor", "none", "0xFF6969FF"},
    {"Diagram.Colors.ObjectBorder", "none", "0xFF686868"},
    {"Diagram.Colors.ObjectCaption", "none", "0xFF141414"},
    {"Common.Colors.Hatch1", "none", "0xFF252525"},
    {"Common.Colors.Hatch2", "none", "0xFF646464"},
    {"Diagram.Colors.ObjectContent", "none", "0xFF262626"},
    {"Diagram.Colors.ObjectSelection", "none", "0xFF686868"},
    {"Diagram.Colors.LinkBaseColor", "none", "0xFF6969FF"},
};

std::vector<std::string> Parts(const std::string& AText)
{
    std::vector<std::string> Result;
    for (size_t Start = 0;;) {
        const size_t End = AText.find("; ", Start);
        Result.push_back(AText.substr(Start, End - Start));
        if (End == std::string::npos) return Result;
        Start = End + 2;
    }
}

std::vector<int> Numbers(const std::string& AText)
{
    std::vector<int> Result;
    std::string Digits;
    for (char C : AText + " ")
        if (isdigit(static_cast<unsigned char>(C)))
            Digits += C;
        else if (!Digits.empty())
            Result.push_back(std::stoi(std::exchange(Digits, {})));
    return Result;
}

TRect RectOf(const std::string& AText)
{
    const std::vector<int> N = Numbers(AText);
    return {N.at(0), N.at(1), N.at(2), N.at(3)};
}

TAlphaColor ColorOf(const std::string& AHex)
{
    return TAlphaColor(Cardinal(std::stoul(AHex, nullptr, 16)));
}

bool Has(const std::string& AText, std::string_view APart)
{
    return AText.find(APart) != std::string::npos;
}

class DefaultSkin : public testing::Test
{
protected:
    void SetUp() override { Load(false); }
    void TearDown() override { Load(false); }

    static TZOLRootResourceCollectionImpl* Root() { return TZOLRootResourceCollection::GetInstance(); }
    static void Load(bool ADark)
    {
        if (Root()->DarkMode() != ADark) Root()->ApplicationChanged(1, ADark, TZOLColorSchema::Default());
    }
    static TZOLResource* Find(const char* AID)
    {
        TZOLResourceCollectionItem* Item = Root()->Items()->FindByID(UTF8ToString(AID));
        return Item ? Item->Resource() : nullptr;
    }

    // Checks the item AID against its expected value text.
    static void Check(const char* AID, const std::string& AValue)
    {
        SCOPED_TRACE(std::string(AID) + ": " + AValue);
        const std::string ID = AID;
        TZOLResource* Resource = Find(AID);
        if (AValue == "none") {
            EXPECT_EQ(Resource, nullptr);
            return;
        }
        ASSERT_NE(Resource, nullptr);
        std::vector<std::string> Items = Parts(AValue);
        if (Items[0].starts_with("-> ")) {
            EXPECT_EQ(UTF8Encode(Resource->ID()), Items[0].substr(3));
            ASSERT_NE(Resource->Master(), nullptr);
            EXPECT_EQ(Resource->Master(), Find(Items[0].substr(3).c_str()));
            Items.erase(Items.begin());
        } else
            EXPECT_EQ(Resource->ID(), u"");
        if (Has(ID, ".Colors.")) {
            auto* Color = dynamic_cast<TZOLResourceColor*>(Resource);
            ASSERT_NE(Color, nullptr);
            if (Items.empty())
                EXPECT_EQ(Color->GetValue(),
                          dynamic_cast<TZOLResourceColor*>(Resource->Master())->GetValue());
            else
                EXPECT_EQ(Color->GetValue(), Items[0] == "no colour" ? claDefault : ColorOf(Items[0]));
        } else if (Has(ID, ".Fonts.")) {
            auto* Font = dynamic_cast<TZOLResourceFont*>(Resource);
            ASSERT_NE(Font, nullptr);
            // The face and height come from the default font data.
            EXPECT_FALSE(Font->GetName().empty());
            for (const std::string& Part : Items) {
                if (Part.starts_with("colour -> ")) {
                    EXPECT_EQ(UTF8Encode(Font->GetColorID()), Part.substr(10));
                } else if (Part.starts_with("colour ")) {
                    EXPECT_EQ(Font->GetColor(), ColorOf(Part.substr(7)));
                } else if (Part == "style bold") {
                    EXPECT_TRUE(Font->GetStyle().Contains(TFontStyle::fsBold));
                }
            }
        } else if (Has(ID, ".Margins.") && Has(AValue, ",")) {
            auto* Margins = dynamic_cast<TZOLResourceMargins*>(Resource);
            ASSERT_NE(Margins, nullptr);
            EXPECT_EQ(Margins->GetValue(), RectOf(Items[0]));
        } else if (Has(ID, ".Margins.")) {
            auto* Value = dynamic_cast<TZOLResourceInteger*>(Resource);
            ASSERT_NE(Value, nullptr);
            EXPECT_EQ(Value->GetValue(), std::stoi(Items[0]));
        } else
            CheckTexture(dynamic_cast<TZOLResourceTexture*>(Resource), Items);
    }

    static void CheckTexture(TZOLResourceTexture* ATexture, const std::vector<std::string>& AItems)
    {
        ASSERT_NE(ATexture, nullptr);
        if (AItems.empty()) return; // follows its master
        TZOLSkinImageSet* Set = ATexture->GetImage();
        ASSERT_NE(Set, nullptr);
        std::vector<int> DPIs{96};
        std::vector<int> Centred;
        TZOLSkinImageSetItem* First = Set->Items(0);
        Integer Frames = 1;
        TRect Margins, Offsets;
        bool Vertical = true;
        for (const std::string& Part : AItems) {
            if (Part == "empty")
                EXPECT_TRUE(First->IsEmpty());
            else if (Part == "not scalable")
                EXPECT_FALSE(ATexture->IsScalable());
            else if (Part.starts_with("margins "))
                Margins = RectOf(Part);
            else if (Part.starts_with("offsets "))
                Offsets = RectOf(Part);
            else if (Part == "centred")
                Centred = {0};
            else if (Part.starts_with("centred at "))
                Centred = Numbers(Part);
            else if (Has(Part, " frames ")) {
                Frames = Numbers(Part)[0];
                Vertical = Has(Part, "vertical");
            } else {
                const std::vector<int> N = Numbers(Part);
                EXPECT_EQ(First->Width(), N.at(0));
                EXPECT_EQ(First->Height(), N.at(1));
                DPIs.insert(DPIs.end(), N.begin() + 2, N.end());
            }
        }
        ASSERT_EQ(Set->Count(), Integer(DPIs.size()));
        for (Integer I = 0; I < Set->Count(); ++I) {
            TZOLSkinImageSetItem* Image = Set->Items(I);
            const int DPI = DPIs[I];
            SCOPED_TRACE(DPI);
            EXPECT_EQ(Image->DPI(), DPI);
            EXPECT_EQ(Image->FrameCount(), Frames);
            EXPECT_EQ(Image->Layout(),
                      Vertical ? TZOLSkinImageLayout::ilVertical : TZOLSkinImageLayout::ilHorizontal);
            EXPECT_EQ(Image->Margins(), zoScaleRectByDpi(Margins, DPI));
            EXPECT_EQ(Image->ContentOffsets(), zoScaleRectByDpi(Offsets, DPI));
            EXPECT_TRUE(Image->AllowColoration());
            EXPECT_EQ(Image->SizingMode(), TZOLSkinImageSizingMode::ismMargins);
            const bool IsCentred = std::count(Centred.begin(), Centred.end(), 0) > 0 ||
                                   std::count(Centred.begin(), Centred.end(), DPI) > 0;
            EXPECT_EQ(Image->StretchMode(),
                      IsCentred ? TZOLStretchMode::isCenter : TZOLStretchMode::isStretch)
                << DPI;
            if (!First->IsEmpty()) {
                EXPECT_EQ(Image->Width(), zoScaleByDpi(First->Width() / (Vertical ? 1 : Frames), DPI) *
                                              (Vertical ? 1 : Frames));
                EXPECT_EQ(Image->Height(), zoScaleByDpi(First->Height() / (Vertical ? Frames : 1), DPI) *
                                               (Vertical ? Frames : 1));
            }
        }
    }
};

TEST_F(DefaultSkin, EveryIdHasItsValueInBothSets)
{
    for (const TExpected& Item : Expected)
        Check(Item.ID, Item.Light);
    Integer LightItems = 0;
    for (const TExpected& Item : Expected)
        LightItems += std::string(Item.Light) != "none";
    EXPECT_EQ(Root()->Items()->Count(), LightItems);

    Load(true);
    for (const TExpected& Item : Expected)
        Check(Item.ID, std::string(Item.Dark) == "same" ? Item.Light : Item.Dark);
    EXPECT_EQ(Root()->Items()->Count(), Integer(std::size(Expected)));
}

TEST_F(DefaultSkin, ValuesTakenFromMasters)
{
    const auto Frame = [] {
        return static_cast<TZOLResourceColor*>(Find("Calendar.Colors.Frame"))->GetValue();
    };
    const auto Bold = [] { return static_cast<TZOLResourceFont*>(Find("Common.Fonts.Bold")); };
    EXPECT_EQ(Frame(), TAlphaColor(0xFFC57721));
    EXPECT_EQ(Bold()->GetColor(), TAlphaColor(0xFF000000));
    EXPECT_EQ(Bold()->GetName(), static_cast<TZOLResourceFont*>(Find("Common.Fonts.Default"))->GetName());
    EXPECT_EQ(Bold()->GetHeight(), static_cast<TZOLResourceFont*>(Find("Common.Fonts.Default"))->GetHeight());
    Load(true);
    EXPECT_EQ(Frame(), TAlphaColor(0xFFDC8628));
    EXPECT_EQ(Find("Calendar.Colors.Frame")->Master(), nullptr);
    EXPECT_EQ(Bold()->GetColor(), TAlphaColor(0xFFFFFFFF));
    EXPECT_TRUE(Bold()->GetStyle().Contains(TFontStyle::fsBold));
}

// The item whose description names another colour keeps the value it stores.
TEST_F(DefaultSkin, PopupItemSelectedKeepsItsValueOverItsDescription)
{
    TZOLResourceCollectionItem* Item = Root()->Items()->FindByID(u"Popup.Colors.ItemSelected");
    ASSERT_NE(Item, nullptr);
    EXPECT_EQ(Item->Description(), u"Popup.Colors.ItemSelected ($FFDE8C33)");
    EXPECT_EQ(static_cast<TZOLResourceColor*>(Item->Resource())->GetValue(), TAlphaColor(0xFFFFD384));
}

class TChangeCounter : public TImplements<TInterfacedObject, IZOLResourceChangeListener>
{
    RTL_CLASS_INLINE(TChangeCounter, TInterfacedObject)
public:
    Integer Count = 0;
    void ResourceChanged(TObject*, TZOLResource*) override { ++Count; }
};

TEST_F(DefaultSkin, SwitchingModesReloadsOnceAndFollowersChangeTheirValues)
{
    TInterfacePtr<TChangeCounter> Counter(TChangeCounter::Create());
    Root()->ListenerAdd(Counter.get());
    auto Text = [] { return static_cast<TZOLResourceColor*>(Find("Buttons.Colors.Text"))->GetValue(); };
    EXPECT_EQ(Text(), TAlphaColor(0xFF000000));
    for (bool Dark : {true, false, true}) {
        Counter->Count = 0;
        Load(Dark);
        EXPECT_EQ(Counter->Count, 1) << Dark;
        EXPECT_EQ(Text(), TAlphaColor(Dark ? 0xFFFFFFFF : 0xFF000000));
    }
    Root()->ListenerRemove(Counter.get());
}

TEST_F(DefaultSkin, TheWindowGlyphsAndIconsAreTheSameInBothSets)
{
    const auto Pixels = [](const char* AID) {
        TZOLSkinImageSetItem* Image = static_cast<TZOLResourceTexture*>(Find(AID))->GetImage()->Items(0);
        const TZOLPixel32* P = Image->Pixels();
        return std::vector<Byte>(reinterpret_cast<const Byte*>(P),
                                 reinterpret_cast<const Byte*>(P + Image->Width() * Image->Height()));
    };
    const auto Icons = Pixels("Labels.Textures.Icons"), Glyphs = Pixels("Form.Textures.Glyphs");
    const auto Button = Pixels("Buttons.Textures.Button");
    Load(true);
    EXPECT_EQ(Pixels("Labels.Textures.Icons"), Icons);
    EXPECT_EQ(Pixels("Form.Textures.Glyphs"), Glyphs);
    EXPECT_NE(Pixels("Buttons.Textures.Button"), Button);
}

} // namespace
