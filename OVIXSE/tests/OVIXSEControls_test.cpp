#include "OVIXSEControls.h"

#include "TestWindows.h"
#include "TestZOLControls.h"
#include "ZOLSkinImageTestData.h"

#include "ZOL.Classes.ByteBuffer.h"
#include "ZOL.Graphics.Images.h"

#include "UI.Forms.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class EditorControls : public TWindowTest
{
protected:
    void SetUp() override
    {
        TWindowTest::SetUp();
        Form.reset(TForm::Create(nullptr));
        Form->SetBounds(100, 100, 420, 320);
        Form->SetColor(clWhite);
    }
    void TearDown() override
    {
        Form.reset();
        PumpMessages();
        TWindowTest::TearDown();
    }
    void Show()
    {
        Form->Show();
        PumpMessages();
    }
    void Drag(TControl* AControl, TPoint AFrom, TPoint ATo)
    {
        Null->MouseDown(TMouseButton::mbLeft, AControl->ClientToScreen(AFrom));
        PumpMessages();
        Null->MouseMove(AControl->ClientToScreen(ATo));
        PumpMessages();
    }
    void Release(TControl* AControl, TPoint AAt)
    {
        Null->MouseUp(TMouseButton::mbLeft, AControl->ClientToScreen(AAt));
        PumpMessages();
    }

    std::unique_ptr<TForm> Form;
};

// ---- Picker ----

struct TClicks
{
    std::vector<TOVIXSEPickerItem*> Items;
    void Clicked(TObject*, TOVIXSEPickerItem* AItem) { Items.push_back(AItem); }
};

TEST_F(EditorControls, PickerNotesScaleWithTheDpiAndAreHitByTheirCircle)
{
    auto* Picker = TOVIXSEPicker::Create(Form.get());
    TOVIXSEPickerItem* Item = Picker->Items()->Add();
    Item->SetNoteX(100);
    Item->SetNoteY(60);
    Item->SetPickX(20);
    Item->SetPickY(30);
    Item->Calculate(144);
    EXPECT_EQ(Item->NoteRect().Width(), 23) << "15 x 144 / 96 = 22.5 rounds away from zero";
    EXPECT_EQ(Item->NotePoint(), (TPoint{150, 90}));
    EXPECT_EQ(Item->PickPoint(), (TPoint{30, 45}));
    Item->Calculate(96);
    EXPECT_EQ(Item->NoteRect(), Bounds(93, 53, 15, 15));
    EXPECT_EQ(Picker->ItemAtPos({100, 60}), Item);
    EXPECT_EQ(Picker->ItemAtPos({94, 54}), nullptr) << "the corner lies outside the circle";
    EXPECT_EQ(Picker->ItemAtPos({10, 10}), nullptr);
}

TEST_F(EditorControls, PickerTracksTheHotNoteAndReportsAClickOnRelease)
{
    auto* Picker = TOVIXSEPicker::Create(Form.get());
    Picker->SetBounds(10, 10, 300, 200);
    Picker->SetParent(Form.get());
    Picker->SetColor(TColor(0xF0F0F0));
    for (const auto& [X, Y, C] : {std::tuple{60, 40, clRed}, std::tuple{200, 150, clBlue}}) {
        TOVIXSEPickerItem* Item = Picker->Items()->Add();
        Item->SetNoteX(X);
        Item->SetNoteY(Y);
        Item->SetPickX(150);
        Item->SetPickY(100);
        Item->SetColor(C);
    }
    TClicks Clicks;
    Picker->OnItemClick = TOVIXSEPickerItemClickEvent(&Clicks, &TClicks::Clicked);
    Show();
    Null->MouseMove(Picker->ClientToScreen({200, 150}));
    PumpMessages();
    EXPECT_EQ(Picker->HotItem(), Picker->Items()->Items(1));
    EXPECT_EQ(Picker->GetCursor({200, 150}), crHandPoint);
    WriteControlPng("Picker_hot", Null, Picker);
    EXPECT_EQ(PixelAt(Null, Picker, {200, 150}), 0x0000FFu);
    ClickOnce(Null, Picker, {200, 150});
    ASSERT_EQ(Clicks.Items.size(), 1u);
    EXPECT_EQ(Clicks.Items[0], Picker->Items()->Items(1));
    ClickOnce(Null, Picker, {10, 190});
    EXPECT_EQ(Clicks.Items.size(), 1u) << "no note there";
    EXPECT_EQ(Picker->GetCursor({10, 190}), crDefault);
}

// ---- Skin image preview ----

class ImagePreview : public EditorControls
{
protected:
    void SetUp() override
    {
        EditorControls::SetUp();
        // Two frames of 20 x 10 side by side; each pixel's colour tells where it is.
        Image = MakeSkinImage(40, 10, [](Integer X, Integer Y) {
            return TZOLPixel32{Byte(Y * 20), Byte(X % 20 * 10), Byte(X < 20 ? 200 : 60), 255};
        });
        Image->SetFrameCount(2);
        Image->SetMargins(Rect(4, 2, 5, 3));
        Image->SetSizingMode(TZOLSkinImageSizingMode::ismMargins);
        Preview = TOVIXSESkinImagePreview::Create(Form.get());
        Preview->SetBorderStyle(TBorderStyle::bsNone);
        Preview->SetBounds(0, 0, 400, 300);
        Preview->SetParent(Form.get());
        Preview->PreviewStyle()->ColorContent3()->SetValue(TAlphaColor(0xFF303030u));
        Preview->SetImage(Image.get());
        Show();
    }
    void TearDown() override
    {
        Preview->SetImage(nullptr);
        EditorControls::TearDown();
    }
    uint32_t At(TPoint P) { return PixelAt(Null, Preview, P); }

    std::unique_ptr<TZOLSkinImage> Image;
    TOVIXSESkinImagePreview* Preview = nullptr;
};

TEST_F(ImagePreview, ZoomFactorsAndSharpBlocks)
{
    const Integer Zooms[][2] = {{0, 1}, {1, 1}, {2, 2}, {3, 3}};
    for (const auto& Z : Zooms) {
        Preview->SetZoomFactor(Z[0]);
        EXPECT_EQ(Preview->ZoomFactor(), Z[1]) << Z[0];
    }
    Preview->SetShowGrid(false);
    PumpMessages();
    WriteControlPng("ImagePreview_300", Null, Preview);
    EXPECT_EQ(Preview->ZoomedPreviewRect(), Rect(0, 0, 60, 30));
    // Image pixel (7, 5) is the block 21..23 x 15..17, all of one colour.
    const uint32_t Block = At({21, 15});
    EXPECT_EQ(Block, uint32_t(200 << 16 | 70 << 8 | 100));
    for (Integer DY = 0; DY < 3; ++DY)
        for (Integer DX = 0; DX < 3; ++DX)
            EXPECT_EQ(At({21 + DX, 15 + DY}), Block) << DX << "," << DY;
    EXPECT_NE(At({24, 15}), Block);
    EXPECT_EQ(At({100, 100}), 0x303030u) << "the ground behind the image";
}

TEST_F(ImagePreview, TheGridShowsMarginsAndTheZonesHitInOrder)
{
    Preview->SetZoomFactor(4);
    PumpMessages();
    WriteControlPng("ImagePreview_grid", Null, Preview);
    // Margins 4, 2, 5, 3 of a 20 x 10 frame at 400 %: lines at x 16 and 59, y 8 and 27.
    EXPECT_EQ(At({16, 200}), 0xFF0000u);
    EXPECT_EQ(At({59, 200}), 0xFF0000u);
    EXPECT_EQ(At({300, 8}), 0xFF0000u);
    EXPECT_EQ(At({300, 27}), 0xFF0000u);
    struct TCase
    {
        TPoint P;
        Integer Zone;
        TCursor Cursor;
    };
    const TCase Cases[] = {{{82, 42}, spzGrip, crSizeNWSE},        {{16, 100}, spzMarginLeft, crHSplit},
                           {{59, 100}, spzMarginRight, crHSplit},  {{200, 8}, spzMarginTop, crVSplit},
                           {{200, 27}, spzMarginBottom, crVSplit}, {{17, 27}, spzMarginBottom, crVSplit},
                           {{200, 150}, spzNone, crDefault}};
    for (const TCase& C : Cases) {
        EXPECT_EQ(Preview->HitTest(C.P), C.Zone) << C.P.X << "," << C.P.Y;
        EXPECT_EQ(Preview->GetCursor(C.P), C.Cursor) << C.P.X << "," << C.P.Y;
    }
    // Tiled areas: zones 1 and 2 along the tiling direction.
    Image->SetTiledAreas({3, 4, 12, 2});
    Image->SetSizingMode(TZOLSkinImageSizingMode::ismTiledAreas);
    EXPECT_EQ(Preview->HitTest({14, 20}), spzTile1);
    EXPECT_EQ(Preview->HitTest({52, 20}), spzTile2);
    EXPECT_EQ(Preview->GetCursor({52, 20}), crSizeAll);
    PumpMessages();
    WriteControlPng("ImagePreview_tiles", Null, Preview);
}

struct TMarginsOwner
{
    TZOLSkinImage* Image;
    bool Accepts = true;
    Integer Edits = 0;
    void Edit(TObject*, TRect& AMargins)
    {
        ++Edits;
        if (Accepts)
            Image->SetMargins(
                Rect(std::max<Integer>(AMargins.Left, 0), AMargins.Top, AMargins.Right, AMargins.Bottom));
    }
};

TEST_F(ImagePreview, MarginEditsGoThroughTheOwnerAndARefusedOneMovesNothing)
{
    Preview->SetZoomFactor(4);
    TMarginsOwner Owner{Image.get()};
    Preview->OnEditMargins = TOVIXSEEditMarginsEvent(&Owner, &TMarginsOwner::Edit);
    Owner.Accepts = false;
    Drag(Preview, {16, 100}, {24, 100});
    EXPECT_EQ(Owner.Edits, 1);
    EXPECT_EQ(Image->Margins(), Rect(4, 2, 5, 3));
    // The pointer did not advance: accepting now applies the whole distance.
    Owner.Accepts = true;
    Null->MouseMove(Preview->ClientToScreen({25, 100}));
    PumpMessages();
    EXPECT_EQ(Image->Margins(), Rect(6, 2, 5, 3));
    Release(Preview, {25, 100});
    // A limited edit: the left margin stops at 0 and the rest of the move is kept for later.
    Drag(Preview, {24, 100}, {0, 100});
    EXPECT_EQ(Image->Margins(), Rect(0, 2, 5, 3));
    Release(Preview, {0, 100});
    EXPECT_EQ(Preview->ActiveZone(), spzNone);
}

TEST_F(ImagePreview, TheGripNeverGoesBelowOneFrameAndSnapsBack)
{
    Preview->SetZoomFactor(2);
    Drag(Preview, {41, 21}, {81, 31});
    EXPECT_EQ(Preview->PreviewRect().Size(), (TSize{40, 15}));
    PumpMessages();
    WriteControlPng("ImagePreview_grip", Null, Preview);
    Null->MouseMove(Preview->ClientToScreen({0, 0}));
    PumpMessages();
    EXPECT_EQ(Preview->PreviewRect().Size(), (TSize{20, 10})) << "not below the frame";
    Release(Preview, {0, 0});
    EXPECT_EQ(Preview->PreviewRect().Size(), (TSize{20, 10}));
    // Tiled horizontally, the grip stretches the width only.
    Image->SetTiledAreas({3, 4, 12, 2});
    Image->SetSizingMode(TZOLSkinImageSizingMode::ismTiledAreas);
    Drag(Preview, {41, 21}, {61, 41});
    EXPECT_EQ(Preview->PreviewRect().Size(), (TSize{30, 10}));
    Release(Preview, {61, 41});
    EXPECT_EQ(Preview->PreviewRect().Size(), (TSize{20, 10}));
}

TEST_F(ImagePreview, AllFramesAndTheClipboardImage)
{
    Preview->SetShowAllFrames(true);
    Preview->SetShowGrid(false);
    PumpMessages();
    EXPECT_EQ(At({5, 5}) >> 16, 200u);
    EXPECT_EQ(At({25, 5}) >> 16, 60u) << "the second frame beside the first";
    Preview->CopyToClipboard();
    ASSERT_TRUE(TZOLImageTools::HasClipboardImage());
    Preview->SetShowAllFrames(false);
    Preview->SetFrameIndex(1);
    Preview->CopyToClipboard();
    TInterfacePtr<IZOLDataContainer> Data;
    TZOLImageTools::GetFromClipboard(Data);
    ASSERT_TRUE(Data);
    Data->GetStream()->SetPosition(0);
    const std::unique_ptr<TZOLImage> Copied(TZOLImage::Create(static_cast<TStream*>(Data->GetStream())));
    EXPECT_EQ(Copied->Width(), 20);
    EXPECT_EQ(Copied->Height(), 10);
}

// ---- Rulers ----

class Rulers : public EditorControls
{
protected:
    TOVIXSERuler* NewRuler(TOVIXSERulerOrientation AOrientation, const TRect& ABounds)
    {
        TOVIXSERuler* Ruler = TOVIXSERuler::Create(Form.get());
        Ruler->SetOrientation(AOrientation);
        Ruler->SetBoundsRect(ABounds);
        Ruler->SetParent(Form.get());
        return Ruler;
    }
    // Whether the area holds a dark (text) pixel.
    bool HasText(TControl* AControl, const TRect& R) { return Brightness(ExtremeInside(Null, AControl, R, false)) < 300; }
};

TEST_F(Rulers, SettersClampTheZoomAndSetTheLabelAndHint)
{
    TOVIXSERuler* Ruler = NewRuler(TOVIXSERulerOrientation::roHorizontal, Rect(0, 0, 400, 20));
    const std::pair<Integer, Integer> Zooms[] = {{0, 1}, {2000, 1000}, {250, 250}};
    for (const auto& [Set, Stored] : Zooms) {
        Ruler->SetZoom(Set);
        EXPECT_EQ(Ruler->Zoom(), Stored) << Set;
    }
    Ruler->SetCursor(12);
    EXPECT_EQ(Ruler->CursorLabel(), u"12 px");
    Ruler->SetCursor(-1);
    EXPECT_EQ(Ruler->CursorLabel(), u"");
    Ruler->SetSelection(10, 0);
    EXPECT_EQ(Ruler->Hint(), u"");
    Ruler->SetSelection(10, 20);
    EXPECT_EQ(Ruler->Hint(), u"10 - 20");
}

TEST_F(Rulers, TicksAndNumbersFollowTheZoom)
{
    TOVIXSERuler* Horz = NewRuler(TOVIXSERulerOrientation::roHorizontal, Rect(20, 0, 420, 20));
    Horz->Style()->SetBorders({TZOLBorder::mBottom});
    Horz->SetRange(0, 400);
    Horz->SetZoom(200);
    Show();
    WriteControlPng("Ruler_horizontal_200", Null, Horz);
    const uint32_t Separator = 0x808080, Active = 0xFFFFFF;
    EXPECT_EQ(PixelAt(Null, Horz, {10, 17}), Separator) << "a tick every 10 screen pixels";
    EXPECT_EQ(PixelAt(Null, Horz, {15, 17}), Active);
    EXPECT_EQ(PixelAt(Null, Horz, {50, 15}), Separator) << "25: a third of the height";
    EXPECT_EQ(PixelAt(Null, Horz, {50, 12}), Active);
    EXPECT_EQ(PixelAt(Null, Horz, {200, 2}), Separator) << "100: the whole height";
    EXPECT_TRUE(HasText(Horz, Rect(203, 1, 225, 16))) << "100";
    EXPECT_FALSE(HasText(Horz, Rect(103, 1, 125, 16))) << "no number at 50";
    EXPECT_TRUE(HasText(Horz, Rect(3, 1, 12, 16))) << "0";

    // The cursor label, the selection band and the cursor line.
    Horz->SetZoom(100);
    Horz->SetSelection(30, 40);
    Horz->SetCursor(12);
    PumpMessages();
    WriteControlPng("Ruler_horizontal_100", Null, Horz);
    EXPECT_EQ(PixelAt(Null, Horz, {45, 2}), 0xFFE4D2u) << "the band covers a ruler thinner than 30";
    EXPECT_EQ(PixelAt(Null, Horz, {12, 4}), 0x3399FFu);
    EXPECT_EQ(PixelAt(Null, Horz, {399, 5}), 0xFFFFE1u) << "the label at the right end";
    EXPECT_TRUE(HasText(Horz, Rect(360, 1, 399, 18)));
}

TEST_F(Rulers, AVerticalRulersLastNumberStandsAboveItsTick)
{
    TOVIXSERuler* Vert = NewRuler(TOVIXSERulerOrientation::roVertical, Rect(0, 0, 20, 300));
    Vert->Style()->SetBorders({TZOLBorder::mRight});
    Vert->SetRange(0, 300);
    Show();
    WriteControlPng("Ruler_vertical_100", Null, Vert);
    EXPECT_TRUE(HasText(Vert, Rect(0, 270, 18, 298))) << "300 ends 2 pixels before the end";
    EXPECT_FALSE(HasText(Vert, Rect(0, 298, 18, 300)));
    EXPECT_TRUE(HasText(Vert, Rect(0, 103, 18, 130))) << "100 below its tick";
    EXPECT_FALSE(HasText(Vert, Rect(0, 70, 18, 99)));
    EXPECT_EQ(PixelAt(Null, Vert, {19, 150}), 0x808080u) << "the right border";
    Vert->SetZoom(200);
    Vert->SetCursor(40);
    Vert->SetSelection(20, 30);
    PumpMessages();
    WriteControlPng("Ruler_vertical_200", Null, Vert);
    EXPECT_EQ(PixelAt(Null, Vert, {5, 80}), 0x3399FFu);
    EXPECT_EQ(PixelAt(Null, Vert, {5, 299}), 0xFFFFE1u) << "the label at the bottom";
}

// ---- Form tabs ----

TEST_F(EditorControls, DesktopTabsDrawTheirHeadersLightAndDark)
{
    TOVIXSEDesktopTabs* Tabs = TOVIXSEDesktopTabs::Create(Form.get());
    Tabs->SetBoundsRect(Rect(0, 0, 400, 34));
    Tabs->SetParent(Form.get());
    for (const char16_t* Caption : {u"Main", u"Playlist", u"Equalizer"})
        Tabs->Tabs()->Add(Caption, nullptr);
    Tabs->SetActiveIndex(1);
    Show();
    WriteControlPng("DesktopTabs_light", Null, Tabs);
    ASSERT_EQ(Tabs->ViewItems()->Count(), 3);
    const TRect First = Tabs->ViewItems()->Items(0)->Bounds, Active = Tabs->ViewItems()->Items(1)->Bounds;
    EXPECT_GE(First.Left, 4);
    EXPECT_GE(First.Top, 4);
    EXPECT_EQ(Active.Bottom, 34) << "the active tab reaches the strip's bottom";
    EXPECT_EQ(Tabs->HeaderFrame(true), 1);
    const uint32_t LightActive = PixelAt(Null, Tabs, {Active.Left + 8, 30});
    Tabs->SetDarkMode(true);
    PumpMessages();
    WriteControlPng("DesktopTabs_dark", Null, Tabs);
    EXPECT_EQ(Tabs->HeaderFrame(true), 3);
    EXPECT_EQ(Tabs->HeaderFrame(false), 2);
    EXPECT_LT(Brightness(PixelAt(Null, Tabs, {Active.Left + 8, 30})), Brightness(LightActive));
}

} // namespace
