/*
 * Scrolls content inside a smaller view and nests a window's content inside shadow, frame and
 * background textures. Wheel, mouse dragging, gestures and the scroll-bar services all end in
 * ScrollTo, which clamps the position and lays the children out again in the shifted rectangle of
 * GetBounds. The content size they share, FContent, is refilled by CalcAutoSize, so Realign
 * measures before it places. The root view derives each rectangle from the one outside it, and its
 * size limits, painting and layout all use that chain.
 */
#include "VOZ.Layout.Views.h"

#include "VOZ.RenderBuffer.h"

#include "ZOL.Geometry.h"
#include "ZOL.UI.Controls.Base.h"
#include "ZOL.Utils.DPIAware.h"

#include "RTL.Math.h"

#include <algorithm>

RTL_PUBLISH(TVOZLayoutScrollView)
{
    P.Property(u"ScrollByContentDragging", &TVOZLayoutScrollView::ScrollByContentDragging,
               &TVOZLayoutScrollView::SetScrollByContentDragging)
        .Default(true);
}
RTL_DEFINE_CLASS(TVOZLayoutScrollViewCustomService);
RTL_DEFINE_CLASS(TVOZLayoutScrollViewCustomScrollBarService);
RTL_DEFINE_CLASS(TVOZLayoutScrollViewScrollBarHorz);
RTL_DEFINE_CLASS(TVOZLayoutScrollViewScrollBarVert);
RTL_PUBLISH(TVOZLayoutRootView)
{
    P.Property(u"TextureFrame", &TVOZLayoutRootView::TextureFrame);
    P.Property(u"TextureShadow", &TVOZLayoutRootView::TextureShadow);
}

namespace {

// What the engine gets of a scroll view for the wheel and for dragging its content.
class TVOZLayoutScrollViewContentDraggingHelper
    : public TImplements<TInterfacedObject, IVOZHandlerMouseWheel, IVOZHandlerMouse>
{
    RTL_CLASS_INLINE(TVOZLayoutScrollViewContentDraggingHelper, TInterfacedObject)
public:
    explicit TVOZLayoutScrollViewContentDraggingHelper(TVOZLayoutScrollView* AView) : FView(AView) {}

    void MouseWheel(TShiftState AShift, bool AUp) override { FView->WheelStep(AShift, AUp); }
    TPoint ClientToScreen(const TPoint& APoint) override { return FView->ClientToScreen(APoint); }
    TPoint ScreenToClient(const TPoint& APoint) override { return FView->ScreenToClient(APoint); }
    TVOZMouseButtons GetMouseButtons() override { return voMouseButton(TMouseButton::mbLeft); }
    Integer GetMouseHitMode(const TPoint&) override { return voPressDragsItself; }
    void MouseDown(TMouseButton, TShiftState, const TPoint& APoint) override
    {
        FView->Pan(gfBegin, APoint);
    }
    void MouseMove(TShiftState, const TPoint& APoint) override { FView->Pan(0, APoint); }
    void MouseUp(TMouseButton, TShiftState, const TPoint& APoint) override
    {
        // The end flag still scrolls to the release point before Pan stops dragging.
        FView->Pan(gfEnd, APoint);
    }

private:
    // A plain pointer: the helper does not keep the view alive.
    TVOZLayoutScrollView* FView;
};

} // namespace

TRect voTextureContentOffsets(TVOZTexture* ATexture)
{
    // Without an image the offsets are zero, so the inner rectangle equals the outer one.
    TZOLSkinImageSetItem* Image = ATexture->GetImageItem(ATexture->TargetDPI(), TZOLBoolean::Default);
    if (!Image) return {};
    const TRect& O = Image->ContentOffsets();
    // Offsets are stored at the image's own DPI: 8 in a 96-DPI image becomes 12 at a target of
    // 144. The lower bound of 1 keeps the divisor from being zero.
    const Integer To = ATexture->TargetDPI(), From = std::max(1, Image->DPI());
    return {MulDiv(O.Left, To, From), MulDiv(O.Top, To, From), MulDiv(O.Right, To, From),
            MulDiv(O.Bottom, To, From)};
}

// ---- Scroll-bar services ----

TVOZLayoutScrollViewCustomService::TVOZLayoutScrollViewCustomService(TVOZLayoutScrollView* AView)
    : TVOZBindingProviderCustomService(AView), FView(AView)
{}

bool TVOZLayoutScrollViewCustomScrollBarService::GetEnabled()
{
    Integer Min = 0;
    Integer Max = 0;
    Integer Page = 0;
    Integer Delta = 0;
    Integer Value = 0;
    GetScrollInfo(Min, Max, Page, Delta, Value);
    // With 300 pixels of content in a view of 200, Max is 299 and the bar is enabled, as 200 <
    // 299.
    return Page < Max + Min;
}

void TVOZLayoutScrollViewScrollBarHorz::GetScrollInfo(Integer& AMin, Integer& AMax, Integer& APage,
                                                      Integer& ADelta, Integer& AValue)
{
    View()->GetScrollInfo(false, AMin, AMax, APage, ADelta, AValue);
}

void TVOZLayoutScrollViewScrollBarHorz::SetPosition(Integer& APosition)
{
    // The other axis gets its current position, so only this one moves. The value is read back
    // because ScrollTo may have clamped it.
    View()->ScrollTo({APosition, View()->ScrollPosition().Y});
    APosition = View()->ScrollPosition().X;
}

void TVOZLayoutScrollViewScrollBarVert::GetScrollInfo(Integer& AMin, Integer& AMax, Integer& APage,
                                                      Integer& ADelta, Integer& AValue)
{
    View()->GetScrollInfo(true, AMin, AMax, APage, ADelta, AValue);
}

void TVOZLayoutScrollViewScrollBarVert::SetPosition(Integer& APosition)
{
    View()->ScrollTo({View()->ScrollPosition().X, APosition});
    APosition = View()->ScrollPosition().Y;
}

// ---- TVOZLayoutScrollView ----

TVOZLayoutScrollView::TVOZLayoutScrollView() : FProvider(TVOZBindingProvider::Create(this))
{
    SetClipChildren(true);
    // Realign reports changes under these same names, so they must match there.
    FProvider->RegisterService(u"ScrollBarHorz", TVOZLayoutScrollViewScrollBarHorz::Create(this));
    FProvider->RegisterService(u"ScrollBarVert", TVOZLayoutScrollViewScrollBarVert::Create(this));
}

Integer TVOZLayoutScrollView::Scaled(Integer AValue) const
{
    return zoScaleByDpi(AValue, TargetDPI());
}

void TVOZLayoutScrollView::ScrollTo(TPoint APoint)
{
    // The order of the limits matters when the content is smaller than the view: content 150 in a
    // view of 200 gives an upper limit of -50, which the outer max lifts to 0. With content 300, a
    // request for 250 ends at 100.
    APoint.X = std::max(0, std::min(APoint.X, FContent.MinWidth - FBounds.Width()));
    APoint.Y = std::max(0, std::min(APoint.Y, FContent.MinHeight - FBounds.Height()));
    if (APoint == FPosition) return;
    BeginUpdate();
    FPosition = APoint;
    // The base version is named on purpose: this class's Realign calls ScrollTo and would come
    // back here.
    TVOZLayoutContainer::Realign();
    Changed(voLayoutRepaint);
    EndUpdate();
}

bool TVOZLayoutScrollView::HasScrollableContent()
{
    return FContent.MinHeight > FBounds.Height() || FContent.MinWidth > FBounds.Width();
}

void TVOZLayoutScrollView::GetScrollInfo(bool AVertical, Integer& AMin, Integer& AMax, Integer& APage,
                                         Integer& ALineStep, Integer& APosition)
{
    AMin = 0;
    // Max is the last pixel, as in a Windows scroll bar, so the furthest position is Max - Page +
    // 1: for content 300 and page 200 that is 100, the limit ScrollTo uses.
    AMax = (AVertical ? FContent.MinHeight : FContent.MinWidth) - 1;
    APage = AVertical ? FBounds.Height() : FBounds.Width();
    ALineStep = Scaled(LineStep);
    APosition = AVertical ? FPosition.Y : FPosition.X;
}

TRect TVOZLayoutScrollView::GetBounds() const
{
    // A view of 0,0,200,100 with content 200 by 300, scrolled down by 50, gives 0,-50,200,250.
    // FBounds itself stays the visible area.
    TRect R = FBounds;
    R.Offset(-FPosition.X, -FPosition.Y);
    R.Right = std::max(R.Right, R.Left + FContent.MinWidth);
    R.Bottom = std::max(R.Bottom, R.Top + FContent.MinHeight);
    return R;
}

void TVOZLayoutScrollView::CalcAutoSize(TVOZSizeConstraints& AConstraints)
{
    // The result goes to FContent and not to the caller, so the content's minimum drives scrolling
    // without forcing the view to that size.
    TVOZLayoutContainer::CalcAutoSize(FContent);
    // Only the content's maxima: a scroll view can always shrink.
    AConstraints.MaxWidth = FContent.MaxWidth;
    AConstraints.MaxHeight = FContent.MaxHeight;
}

void TVOZLayoutScrollView::Realign()
{
    // Called for its effect on FContent, which GetBounds reads during the base Realign; the
    // returned figures are dropped.
    TVOZSizeConstraints Unused;
    GetSizeConstraints(Unused);
    TVOZLayoutContainer::Realign();
    // Clamps the old position to the new sizes: at position 100 in a view of 200, content
    // shrinking from 300 to 250 moves it to 50.
    ScrollTo(FPosition);
    // Told even when the position stayed, since the page or the content length may have changed.
    FProvider->Changed(u"ScrollBarHorz");
    FProvider->Changed(u"ScrollBarVert");
}

bool TVOZLayoutScrollView::ChildrenOverflow(const TRect&) const
{
    return true;
}

void TVOZLayoutScrollView::MakeVisible(const TRect& R, Cardinal AFlags)
{
    // Otherwise bringing an item into view would pull the content away from the pointer during a
    // drag.
    if (FDragging) return;
    const TPoint Delta = CalculateScrollToDeltaXY(R, FBounds, Integer(AFlags));
    ScrollTo(FPosition + Delta);
}

void TVOZLayoutScrollView::Pan(Cardinal AFlags, const TPoint& APoint)
{
    // Begin only sets the anchor. Each later step scrolls by anchor minus point, so a pointer
    // moving from Y 120 to 100 adds 20 to the position and the content follows it. The anchor
    // moves along even when ScrollTo stops at a limit, so turning back scrolls at once. Steps
    // without a begin are ignored.
    if (AFlags & gfBegin) {
        FAnchor = APoint;
        FDragging = true;
    } else if (FDragging) {
        ScrollTo(FPosition + (FAnchor - APoint));
        FAnchor = APoint;
    }
    if (AFlags & gfEnd) FDragging = false;
}

void TVOZLayoutScrollView::WheelStep(TShiftState AShift, bool AUp)
{
    const Integer Step = AUp ? -Scaled(LineStep) : Scaled(LineStep);
    if (AShift.Contains(TShiftStateItem::ssShift))
        ScrollTo({FPosition.X + Step, FPosition.Y});
    else
        ScrollTo({FPosition.X, FPosition.Y + Step});
}

void TVOZLayoutScrollView::Gesture(const TGestureEventInfo& AInfo, bool& AHandled)
{
    if (AInfo.GestureID != igiPan) return;
    Pan(AInfo.Flags, AInfo.Location);
    AHandled = true;
}

void TVOZLayoutScrollView::GetGestureOptions(TInteractiveGestures& AGestures, TInteractiveGestureOptions& AOptions)
{
    AGestures = {};
    AOptions = {};
    // With nothing to scroll, no pan gestures are requested.
    if (!HasScrollableContent()) return;
    AGestures = {TInteractiveGesture::igPan};
    AOptions = {TInteractiveGestureOption::igoPanSingleFingerHorizontal,
                TInteractiveGestureOption::igoPanSingleFingerVertical, TInteractiveGestureOption::igoPanInertia};
}

HRESULT TVOZLayoutScrollView::QueryInterface(const TGUID& AIID, void** Obj)
{
    // The wheel and drag handlers exist only while the content exceeds the view; otherwise the
    // query fails here without asking the base class. With content dragging off, a mouse query
    // goes on to the base class.
    if (AIID == IVOZHandlerMouseWheel::IID || (AIID == IVOZHandlerMouse::IID && FScrollByContentDragging)) {
        if (!HasScrollableContent()) {
            *Obj = nullptr;
            return E_NOINTERFACE;
        }
        // A new helper for each query, kept alive by the reference handed out.
        return TVOZLayoutScrollViewContentDraggingHelper::Create(this)->QueryInterface(AIID, Obj);
    }
    if (AIID == IVOZBindingProvider::IID) return FProvider->QueryInterface(AIID, Obj);
    return TImplements::QueryInterface(AIID, Obj);
}

// ---- TVOZLayoutRootView ----

TVOZLayoutRootView::TVOZLayoutRootView()
    : FTextureFrame(TVOZTexture::Create(this)), FTextureShadow(TVOZTexture::Create(this))
{
    // Both textures' content offsets shape the nested rectangles, so a change in either counts as
    // a change of bounds.
    FTextureFrame->OnChange = TNotifyEvent(this, &TVOZLayoutRootView::ExtraTextureChanged);
    FTextureShadow->OnChange = TNotifyEvent(this, &TVOZLayoutRootView::ExtraTextureChanged);
    Texture()->SetAvailableValues({TVOZTextureAssignedValue::atavHitTest, TVOZTextureAssignedValue::atavCover,
                                   TVOZTextureAssignedValue::atavColor});
    FTextureFrame->SetAvailableValues(
        {TVOZTextureAssignedValue::atavMask, TVOZTextureAssignedValue::atavColor});
    FTextureShadow->SetAvailableValues({TVOZTextureAssignedValue::atavColor});
}

TVOZLayoutRootView::~TVOZLayoutRootView()
{
    delete FTextureFrame;
    delete FTextureShadow;
}

namespace {

TRect Deflated(const TRect& R, const TRect& AOffsets)
{
    return {R.Left + AOffsets.Left, R.Top + AOffsets.Top, R.Right - AOffsets.Right,
            R.Bottom - AOffsets.Bottom};
}

} // namespace

TRect TVOZLayoutRootView::GetShadowRect() const
{
    return Deflated(FBounds, voTextureContentOffsets(FTextureShadow));
}

TRect TVOZLayoutRootView::GetFrameRect() const
{
    return Deflated(GetShadowRect(), voTextureContentOffsets(FTextureFrame));
}

TRect TVOZLayoutRootView::GetBounds() const
{
    // With offsets of 10, 5 and 2 on each side, a width of 0..200 gives a shadow rectangle of
    // 10..190, a frame of 15..185 and content bounds of 17..183.
    return Deflated(GetFrameRect(), voTextureContentOffsets(Texture()));
}

void TVOZLayoutRootView::ApplyMinimalSize(TVOZSizeConstraints& AConstraints)
{
    // The insets are added before the base class applies its own minimum, which thus covers the
    // whole view: with 17 on each side, content needing 100 becomes 134.
    const TRect Inset = zoMarginsBetween(FBounds, GetBounds());
    AConstraints.MinWidth += Inset.Left + Inset.Right;
    AConstraints.MinHeight += Inset.Top + Inset.Bottom;
    TVOZLayoutContainer::ApplyMinimalSize(AConstraints);
}

void TVOZLayoutRootView::ApplyMaximalSize(TVOZSizeConstraints& AConstraints)
{
    const TRect Inset = zoMarginsBetween(FBounds, GetBounds());
    // Only a positive maximum is a limit; adding the insets to 0 would turn "no limit" into a very
    // small one.
    if (AConstraints.MaxWidth > 0) AConstraints.MaxWidth += Inset.Left + Inset.Right;
    if (AConstraints.MaxHeight > 0) AConstraints.MaxHeight += Inset.Top + Inset.Bottom;
    TVOZLayoutContainer::ApplyMaximalSize(AConstraints);
}

Integer TVOZLayoutRootView::HitTestSelf(const TPoint& APoint)
{
    // The frame texture's mode decides. A mask is tested over the full FBounds, the shadow's
    // margin included, and an opaque frame falls through to the plain rectangle test.
    switch (FTextureFrame->GetHitTestMode()) {
    case TZOLSkinImageHitTestMode::ihtmMask:
        return FTextureFrame->HitTestMask(FBounds, APoint) ? 1 : 2;
    case TZOLSkinImageHitTestMode::ihtmTransparent:
        return 2;
    case TZOLSkinImageHitTestMode::ihtmOpaque:
        break;
    }
    return FBounds.Contains(APoint) ? 0 : 2;
}

void TVOZLayoutRootView::Paint(TVOZRenderBuffer* ARenderer, Integer ALayer)
{
    // The shadow goes first so that the frame lies over it; both belong to layer 0 alone.
    if (ALayer == 0) {
        ARenderer->DrawTexture(FBounds, FTextureShadow, TextureDrawingState(), 255);
        ARenderer->DrawTexture(GetShadowRect(), FTextureFrame, TextureDrawingState(), 255);
    }
    if (!PaintMaskedContent(ARenderer, GetFrameRect(), ALayer)) PaintContent(ARenderer, ALayer);
}

void TVOZLayoutRootView::PaintContent(TVOZRenderBuffer* ARenderer, Integer ALayer)
{
    const TRect Frame = GetFrameRect();
    if (ALayer == 0) {
        if (const TAlphaColor Fill = Color()->GetValue(); Fill != claNone && Fill != claDefault)
            ARenderer->FillRectangle(Frame, Fill);
        ARenderer->DrawTexture(Frame, Texture(), TextureDrawingState(), 255);
    }
    // Clipping is set up only when children really overflow. If the intersection fails, the
    // children are skipped and there is no clip to restore.
    TVOZSavedClip Saved = nullptr;
    const bool Clip = ClipChildren() && HasState(sfChildrenOverflow);
    if (!Clip || ARenderer->IntersectClip(Frame, Saved)) {
        TVOZLayoutItem::PaintContent(ARenderer, ALayer);
        if (Clip) ARenderer->RestoreClip(Saved);
    }
    // Drawn on layer 1 after the children and outside their clip, so the cover lies over them.
    if (ALayer == 1 && Texture()->IsValidFrame(Texture()->GetCoverFrameIndex()))
        ARenderer->DrawTexture(Frame, Texture(), Texture()->GetCoverFrameIndex(), 255);
}

void TVOZLayoutRootView::DpiChanged()
{
    // The textures change before the base class is told, so any layout it starts already sees
    // offsets at the new DPI.
    FTextureFrame->SetTargetDPI(TargetDPI());
    FTextureShadow->SetTargetDPI(TargetDPI());
    TVOZLayoutContainer::DpiChanged();
}
