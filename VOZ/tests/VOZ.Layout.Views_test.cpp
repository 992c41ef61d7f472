/*
 * Tests the scroll view and the root view on a layout that belongs to a test window, without a
 * real form. Place lays the tree out in a given rectangle, after which the tests scroll through
 * the view's methods, its binding services, or its wheel, mouse and gesture handlers, and compare
 * positions. The interfaces a scroll view offers depend on its state, so they are queried again
 * after a change. The root view is painted into a buffer to check how shadow, frame, background
 * and mask are nested.
 */
#include "VOZ.Layout.Views.h"
#include "VOZ.RenderBuffer.h"

#include "VOZLayoutTestSupport.h"
#include "VOZResourcesTestSupport.h"
#include "ZOLSkinImageTestData.h"

#include "TestPng.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

class LayoutViews : public testing::Test
{
protected:
    // Calculated values are dropped before the bounds are set, so the layout is worked out anew
    // even if R is unchanged, as in the second placement of the root view test.
    void Place(const TRect& R)
    {
        Root->ResetCalculated();
        Root->SetBounds(R);
        Root->Realign();
    }

    // Window is declared before Root because Root is created with it; members are destroyed in
    // reverse order, so the layout goes first.
    std::unique_ptr<TTestLayoutWindow> Window{TTestLayoutWindow::Create()};
    std::unique_ptr<TVOZLayout> Root{TVOZLayout::Create(Window.get())};
};

// A 24 x 24 frame whose content offsets are AOffset on every side, filled with AColor.
std::unique_ptr<TZOLSkinImage> Framed(Integer AOffset, TZOLPixel32 AColor)
{
    auto Image = MakeSkinImage(24, 24, [&](Integer, Integer) { return AColor; });
    Image->SetContentOffsets(Rect(AOffset, AOffset, AOffset, AOffset));
    return Image;
}

} // namespace

TEST_F(LayoutViews, TheScrollViewClampsAndReportsItsScrollBars)
{
    auto* View = AddItem<TVOZLayoutScrollView>(Root.get(), TVOZLayoutAlignment::laClient);
    AddItem(View, TVOZLayoutAlignment::laTop, {0, 500});
    Place({0, 0, 300, 200});
    EXPECT_TRUE(View->ClipChildren());
    EXPECT_TRUE(View->HasScrollableContent());
    Integer Min, Max, Page, Step, Position;
    View->GetScrollInfo(true, Min, Max, Page, Step, Position);
    // Max is the last content pixel, 500 - 1, and the page is the visible height.
    EXPECT_EQ(std::make_tuple(Min, Max, Page, Step, Position), std::make_tuple(0, 499, 200, 14, 0));
    View->ScrollTo({0, 400});
    // The furthest position is 500 - 200 = 300, where the content's end meets the view's bottom
    // edge.
    EXPECT_EQ(View->ScrollPosition(), (TPoint{0, 300}));
    // The children are laid out shifted by the position.
    EXPECT_EQ(View->GetItem(0)->GetBounds().Top, -300);
    View->ScrollTo({-5, -5});
    EXPECT_EQ(View->ScrollPosition(), (TPoint{}));
    View->ScrollTo({0, 250});
    // At a height of 600 the 500 pixels of content fit, so the old position of 250 is no longer
    // valid and is reset to 0.
    Place({0, 0, 300, 600});
    EXPECT_EQ(View->ScrollPosition(), (TPoint{}));
    EXPECT_FALSE(View->HasScrollableContent());
    // Content that fits: no wheel handler.
    EXPECT_FALSE(zoGetInterface<IVOZHandlerMouseWheel>(View));
}

// Scroll bars bound to the view find its two services through its provider.
TEST_F(LayoutViews, TheScrollBarServicesScrollTheViewAndAreEnabledWhileTheContentIsLonger)
{
    auto* View = AddItem<TVOZLayoutScrollView>(Root.get(), TVOZLayoutAlignment::laClient);
    AddItem(View, TVOZLayoutAlignment::laTop, {0, 500});
    Place({0, 0, 300, 200});
    const auto Provider = zoGetInterface<IVOZBindingProvider>(View);
    ASSERT_TRUE(Provider);
    // Fetches both interfaces under one service name: one to scroll, the other to tell whether the
    // scroll bar is enabled.
    const auto Service = [&](const char16_t* AName) {
        TInterfacePtr<IVOZBindingServiceActionScroll> Scroll;
        TInterfacePtr<IVOZBindingServiceAccessibility> Access;
        EXPECT_TRUE(Provider->QueryService(AName, IVOZBindingServiceActionScroll::IID,
                                           Scroll.ReleaseAndGetAddressOf()));
        EXPECT_TRUE(Provider->QueryService(AName, IVOZBindingServiceAccessibility::IID,
                                           Access.ReleaseAndGetAddressOf()));
        return std::make_pair(Scroll, Access);
    };
    const auto [Vertical, VerticalEnabled] = Service(u"ScrollBarVert");
    const auto [Horizontal, HorizontalEnabled] = Service(u"ScrollBarHorz");
    Integer Min, Max, Page, Step, Position;
    Vertical->GetScrollInfo(Min, Max, Page, Step, Position);
    EXPECT_EQ(std::make_tuple(Min, Max, Page, Step, Position), std::make_tuple(0, 499, 200, 14, 0));
    EXPECT_TRUE(VerticalEnabled->GetEnabled());
    EXPECT_FALSE(HorizontalEnabled->GetEnabled());
    Vertical->Scroll(400);
    EXPECT_EQ(View->ScrollPosition(), (TPoint{0, 300}));
    // The content is no wider than the view, so horizontal scrolling is clamped to 0 and the
    // vertical position stays.
    Horizontal->Scroll(50);
    EXPECT_EQ(View->ScrollPosition(), (TPoint{0, 300}));
    Place({0, 0, 300, 600});
    // The service was obtained before the resize, so it reads the view's present state, not one
    // kept from the query.
    EXPECT_FALSE(VerticalEnabled->GetEnabled());
}

TEST_F(LayoutViews, TheWheelScrollsAndContentDraggingFollowsItsSwitch)
{
    auto* View = AddItem<TVOZLayoutScrollView>(Root.get(), TVOZLayoutAlignment::laClient);
    AddItem(View, TVOZLayoutAlignment::laTop, {0, 500});
    Place({0, 0, 300, 200});
    const auto Wheel = zoGetInterface<IVOZHandlerMouseWheel>(View);
    ASSERT_TRUE(Wheel);
    // False scrolls towards the end of the content by one step of 14, and true goes back.
    Wheel->MouseWheel({}, false);
    EXPECT_EQ(View->ScrollPosition().Y, 14);
    Wheel->MouseWheel({}, true);
    EXPECT_EQ(View->ScrollPosition().Y, 0);

    const auto Mouse = zoGetInterface<IVOZHandlerMouse>(View);
    ASSERT_TRUE(Mouse);
    EXPECT_EQ(Mouse->GetMouseHitMode({}), voPressDragsItself);
    Mouse->MouseDown(TMouseButton::mbLeft, {}, {10, 100});
    Mouse->MouseMove({}, {10, 40});
    Mouse->MouseUp(TMouseButton::mbLeft, {}, {10, 40});
    // The content follows the pointer: dragging up from y 100 to 40 raises the position by 60.
    EXPECT_EQ(View->ScrollPosition().Y, 60);

    View->SetScrollByContentDragging(false);
    // Turning dragging off withdraws the mouse handler altogether, while the wheel handler stays
    // because the content is still too long.
    EXPECT_FALSE(zoGetInterface<IVOZHandlerMouse>(View));
    EXPECT_TRUE(zoGetInterface<IVOZHandlerMouseWheel>(View));

    // Panning gestures take the same steps; at 144 DPI a notch is 21 pixels.
    bool Handled = false;
    View->Gesture({igiPan, gfBegin, {0, 100}}, Handled);
    // The 10 pixels from 100 to 90 are added to the position of 60. The end event reports the same
    // point and adds nothing.
    View->Gesture({igiPan, 0, {0, 90}}, Handled);
    View->Gesture({igiPan, gfEnd, {0, 90}}, Handled);
    EXPECT_EQ(View->ScrollPosition().Y, 70);
    View->SetTargetDPI(144);
    // Read after the DPI change, so the difference measures the wheel step alone: 14 * 144 / 96 =
    // 21.
    const TPoint Before = View->ScrollPosition();
    zoGetInterface<IVOZHandlerMouseWheel>(View)->MouseWheel({}, false);
    EXPECT_EQ(View->ScrollPosition().Y - Before.Y, 21);
}

TEST_F(LayoutViews, TheRootViewNestsShadowFrameAndBackground)
{
    auto* View = AddItem<TVOZLayoutRootView>(Root.get(), TVOZLayoutAlignment::laClient);
    View->TextureShadow()->ImportImage(Framed(8, {0, 0, 0, 96}).get(), 96);
    View->TextureFrame()->ImportImage(Framed(2, {40, 120, 200, 255}).get(), 96);
    View->Color()->SetValue(TAlphaColor(0xFFF0F0F0));
    auto* Child = AddItem<TVOZLayoutTexture>(View, TVOZLayoutAlignment::laClient);
    Child->Color()->SetValue(TAlphaColor(0xFFE03030));
    Place({0, 0, 60, 40});
    // The shadow's content offsets of 8 are taken off all sides of 60 x 40, then the frame's
    // offsets of 2, which leaves 10, 10, 50, 30 for the child.
    EXPECT_EQ(View->GetShadowRect(), Rect(8, 8, 52, 32));
    EXPECT_EQ(View->GetFrameRect(), Rect(10, 10, 50, 30));
    EXPECT_EQ(Child->GetBounds(), Rect(10, 10, 50, 30));
    TVOZSizeConstraints C;
    View->GetSizeConstraints(C);
    // The offsets alone need 2 * (8 + 2) = 20 pixels of width.
    EXPECT_GE(C.MinWidth, 20);

    const std::unique_ptr<TVOZRenderBuffer> Buffer(CreateRenderBuffer(60, 40));
    Root->PaintTo(Buffer.get(), {0, 0});
    std::vector<uint32_t> Pixels(60 * 40);
    std::memcpy(Pixels.data(), Buffer->Colors(), Pixels.size() * 4);
    WritePng("VOZ.RootView", Pixels, 60, 40);
    // Looks the pixel up in the buffer at call time, so the same helper serves the second painting
    // too.
    const auto At = [&](Integer X, Integer Y) { return Buffer->Colors()[Y * 60 + X]; };
    EXPECT_EQ(At(2, 2).A, 96);                                       // the shadow
    EXPECT_TRUE(At(8, 20) == (TZOLPixel32{40, 120, 200, 255}));      // the frame
    // Pixel fields run blue, green, red, alpha, so 0xFFE03030 reads back as 0x30, 0x30, 0xE0, 255.
    EXPECT_TRUE(At(30, 20) == (TZOLPixel32{0x30, 0x30, 0xE0, 255})); // the child over the background

    // A background mask (opaque on its left half) cuts the background and the children inside the frame
    // rectangle; the shadow and the frame stay whole.
    View->Texture()->ImportImage(MakeFramesImage().get(), 96);
    View->Texture()->SetMaskFrameIndex(1);
    Place({0, 0, 60, 40});
    // Clears the first painting; otherwise the old child pixels could remain where the mask now
    // cuts them away.
    Buffer->Reset();
    Root->PaintTo(Buffer.get(), {0, 0});
    std::memcpy(Pixels.data(), Buffer->Colors(), Pixels.size() * 4);
    WritePng("VOZ.RootView.Masked", Pixels, 60, 40);
    EXPECT_EQ(At(2, 2).A, 96);
    EXPECT_TRUE(At(8, 20) == (TZOLPixel32{40, 120, 200, 255}));
    // The mask spans the frame rectangle from x 10 to 50, so its opaque half ends at 30: x 20
    // keeps the child and x 40 loses it.
    EXPECT_TRUE(At(20, 20) == (TZOLPixel32{0x30, 0x30, 0xE0, 255})); // inside the mask
    EXPECT_TRUE(At(40, 20) == (TZOLPixel32{40, 120, 200, 255}));     // cut: the frame shows through
}
