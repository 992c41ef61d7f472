/*
 * Implements two design-time style controls: a picker that joins round notes to points by lines,
 * and a preview in which a skin image's margins or tiled areas are dragged with the mouse. Picker
 * items hold coordinates for 96 PPI; any change to them leads to Recalculate, which derives the
 * scaled points that painting and hit testing share. The preview converts between image pixels and
 * client pixels through its zoom and scroll positions, and HitTest and DrawGrid use the same
 * geometry so that handles lie where the guides are drawn. A drag runs from MouseDown through
 * MouseMove to MouseUp, with the zone and the last point kept in fields. Edits are proposed
 * through events, and the result is read back from the image.
 */
#include "OVIXSEControls.h"

#include "ZOL.Graphics.Ex.h"
#include "ZOL.Graphics.Images.h"
#include "ZOL.Graphics.h"

#include "Graphics.Regions.h"
#include "RTL.Math.h"
#include "RTL.Properties.h"

#include <algorithm>
#include <memory>

RTL_PUBLISH(TOVIXSEPickerItem)
{
    using C = TOVIXSEPickerItem;
    P.Property(u"Color", &C::Color, &C::SetColor).Default(clRed);
    P.Property(u"NoteX", &C::NoteX, &C::SetNoteX).Default(0);
    P.Property(u"NoteY", &C::NoteY, &C::SetNoteY).Default(0);
    P.Property(u"PickX", &C::PickX, &C::SetPickX).Default(0);
    P.Property(u"PickY", &C::PickY, &C::SetPickY).Default(0);
    P.Property(u"NoteSize", &C::NoteSize, &C::SetNoteSize).Default(15);
}

RTL_REGISTER_CLASS(TOVIXSEPickerItems);

RTL_PUBLISH(TOVIXSEPicker)
{
    using C = TOVIXSEPicker;
    P.Property(u"ColorLines", &C::ColorLines, &C::SetColorLines).Default(TColor(0x505050));
    P.Property(u"ColorLinesFocused", &C::ColorLinesFocused, &C::SetColorLinesFocused).Default(clBlack);
    P.Property(u"ColorNoteBackground", &C::ColorNoteBackground, &C::SetColorNoteBackground).Default(clWhite);
    P.Property(u"Items", &C::Items, &C::SetItems);
}

RTL_REGISTER_CLASS(TOVIXSESkinImagePreviewStyle);

RTL_PUBLISH(TOVIXSESkinImagePreview)
{
    using C = TOVIXSESkinImagePreview;
    P.Property(u"ShowAllFrames", &C::ShowAllFrames, &C::SetShowAllFrames).Default(false);
    P.Property(u"ShowGrid", &C::ShowGrid, &C::SetShowGrid).Default(true);
}

// ---- TOVIXSEPickerItem ----

TOVIXSEPickerItem::TOVIXSEPickerItem(TCollection* ACollection) : TCollectionItem(ACollection) {}

void TOVIXSEPickerItem::SetColor(TColor AValue)
{
    if (FColor == AValue) return;
    FColor = AValue;
    Changed(false);
}

// Shared by the integer properties. Changed reports to the owning collection, whose Update makes
// the picker recalculate and repaint.
void TOVIXSEPickerItem::SetField(Integer& AField, Integer AValue)
{
    if (AField == AValue) return;
    AField = AValue;
    Changed(false);
}

// Derives device coordinates from the 96 PPI values and leaves those untouched, so repeated scale
// changes do not add up rounding errors. At 144 PPI a note at 100 with size 15 gets its center at
// 150 and Size 23, so its rectangle runs from 139 to 162.
void TOVIXSEPickerItem::Calculate(Integer APPI)
{
    FPickPoint = {MulDiv(FPickX, APPI, 96), MulDiv(FPickY, APPI, 96)};
    FNotePoint = {MulDiv(FNoteX, APPI, 96), MulDiv(FNoteY, APPI, 96)};
    const Integer Size = MulDiv(FNoteSize, APPI, 96);
    FNoteRect = Bounds(FNotePoint.X - Size / 2, FNotePoint.Y - Size / 2, Size, Size);
}

// ---- TOVIXSEPickerItems ----

TOVIXSEPickerItems::TOVIXSEPickerItems(TOVIXSEPicker* APicker)
    : TOwnedCollection(APicker, ClassOf<TOVIXSEPickerItem>()), FPicker(APicker)
{}

// The changed item is ignored: one edit recalculates every item of the picker.
void TOVIXSEPickerItems::Update(TCollectionItem*)
{
    FPicker->Recalculate();
}

// ---- TOVIXSEPicker ----

TOVIXSEPicker::TOVIXSEPicker(TComponent* AOwner)
    : TImplements(AOwner), FItems(TOVIXSEPickerItems::Create(this))
{}

TOVIXSEPicker::~TOVIXSEPicker()
{
    delete FItems;
}

void TOVIXSEPicker::SetColorLines(TColor AValue)
{
    if (FColorLines == AValue) return;
    FColorLines = AValue;
    Invalidate();
}

void TOVIXSEPicker::SetColorLinesFocused(TColor AValue)
{
    if (FColorLinesFocused == AValue) return;
    FColorLinesFocused = AValue;
    Invalidate();
}

void TOVIXSEPicker::SetColorNoteBackground(TColor AValue)
{
    if (FColorNoteBackground == AValue) return;
    FColorNoteBackground = AValue;
    Invalidate();
}

void TOVIXSEPicker::Recalculate()
{
    for (Integer I = 0; I < FItems->Count(); ++I)
        FItems->Items(I)->Calculate(CurrentPPI());
    Invalidate();
}

// The base class runs first, because Recalculate reads CurrentPPI and should see the new scale.
void TOVIXSEPicker::ChangeScale(Integer M, Integer D)
{
    TImplements::ChangeScale(M, D);
    Recalculate();
}

// Tests the ellipse and not its rectangle, so the corners around a note do not count as a hit. If
// notes overlap, the one with the lowest index is returned.
TOVIXSEPickerItem* TOVIXSEPicker::ItemAtPos(TPoint P) const
{
    for (Integer I = 0; I < FItems->Count(); ++I) {
        const TRect& R = FItems->Items(I)->NoteRect();
        HRGN Region = CreateEllipticRgn(R.Left, R.Top, R.Right, R.Bottom);
        const bool Inside = PtInRegion(Region, P.X, P.Y);
        // The region is a GDI handle and has to be released on each pass, before the possible
        // return.
        DeleteObject(Region);
        if (Inside) return FItems->Items(I);
    }
    return nullptr;
}

// The lines and notes go over whatever the OnPaint handler draws, as it is called after the
// background fill and before them. Items are painted in index order.
void TOVIXSEPicker::Paint()
{
    TCanvas* C = Canvas();
    zoFillRect(C, ClientRect(), Color());
    if (OnPaint) OnPaint(this);
    TZOL2DRender* Render = Default2DRender();
    Render->BeginPaint(C);
    try {
        for (Integer I = 0; I < FItems->Count(); ++I) {
            TOVIXSEPickerItem* Item = FItems->Items(I);
            const TAlphaColor Line =
                zoColorToAlphaColor(Item == FHotItem ? FColorLinesFocused : FColorLines, 255);
            const TPoint A = Item->PickPoint(), B = Item->NotePoint();
            Render->DrawLine(float(A.X), float(A.Y), float(B.X), float(B.Y), Line, 1,
                             TZOL2DRenderStrokeStyle::ssSolid);
            TRect Note = Item->NoteRect();
            Render->FillEllipse(Note, zoColorToAlphaColor(FColorNoteBackground, 255));
            TRect Inner = Note;
            // The item's color fills a smaller ellipse, which leaves a ring of the note background
            // inside the outline. A note of 15 pixels gets an inner ellipse of 11.
            Inner.Inflate(-2, -2);
            Render->FillEllipse(Inner, zoColorToAlphaColor(Item->Color(), 255));
            Render->DrawEllipse(Note, Line, 1, TZOL2DRenderStrokeStyle::ssSolid);
        }
    } catch (...) {
        // BeginPaint must be matched by EndPaint even if drawing throws; the exception then goes
        // on to the caller.
        Render->EndPaint();
        throw;
    }
    Render->EndPaint();
}

void TOVIXSEPicker::SetHotItem(TOVIXSEPickerItem* AValue)
{
    if (FHotItem == AValue) return;
    FHotItem = AValue;
    Invalidate();
}

TCursor TOVIXSEPicker::GetCursor(TPoint P)
{
    return ItemAtPos(P) ? crHandPoint : crDefault;
}

void TOVIXSEPicker::MouseMove(TShiftState Shift, Integer X, Integer Y)
{
    TImplements::MouseMove(Shift, X, Y);
    SetHotItem(ItemAtPos(Point(X, Y)));
}

// Reports the item found by the latest mouse move, without a new hit test at X and Y. The button
// is not checked, so each button raises the event.
void TOVIXSEPicker::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    TImplements::MouseUp(Button, Shift, X, Y);
    if (FHotItem && OnItemClick) OnItemClick(this, FHotItem);
}

void TOVIXSEPicker::MouseLeave()
{
    TImplements::MouseLeave();
    SetHotItem(nullptr);
}

// ---- TOVIXSESkinImagePreviewStyle ----

void TOVIXSESkinImagePreviewStyle::InitializeResources()
{
    TZOLStyleHatch::InitializeResources();
    GetColor(3)->InitializeDefaults(UnicodeString(), zoMakeAlphaColor(255, 0x51, 0x51, 0x51));
}

// ---- TOVIXSESkinImagePreview ----

TOVIXSESkinImagePreview::TOVIXSESkinImagePreview(TComponent* AOwner)
    : TImplements(AOwner), FDib(TZOLDib::Create()),
      FPreviewStyle(TOVIXSESkinImagePreviewStyle::Create(static_cast<TPersistent*>(this)))
{}

TOVIXSESkinImagePreview::~TOVIXSESkinImagePreview()
{
    // The scroll bars may be gone: only the listener goes.
    if (FImage) FImage->ListenerRemove(TNotifyEvent(this, &TOVIXSESkinImagePreview::ImageChanged));
    delete FPreviewStyle;
    delete FDib;
}

// The preview does not own the image; it only listens to it. The listener is taken off the old
// image before the new one is stored, or the old image would go on notifying this control. Null is
// allowed and shows no image.
void TOVIXSESkinImagePreview::SetImage(TZOLSkinImage* AValue)
{
    if (FImage == AValue) return;
    const TNotifyEvent Listener(this, &TOVIXSESkinImagePreview::ImageChanged);
    if (FImage) FImage->ListenerRemove(Listener);
    FImage = AValue;
    if (FImage) FImage->ListenerAdd(Listener);
    Recalculate();
}

void TOVIXSESkinImagePreview::SetFrameIndex(Integer AValue)
{
    if (FFrameIndex == AValue) return;
    FFrameIndex = AValue;
    Recalculate();
}

void TOVIXSESkinImagePreview::SetShowAllFrames(bool AValue)
{
    if (FShowAllFrames == AValue) return;
    FShowAllFrames = AValue;
    Recalculate();
}

void TOVIXSESkinImagePreview::SetShowGrid(bool AValue)
{
    if (FShowGrid == AValue) return;
    FShowGrid = AValue;
    Recalculate();
}

// Takes a whole factor and stores a percentage: 3 becomes 300. Values below 1 count as 1, so FZoom
// cannot drop below 100 here, which matters because it is used as a divisor.
void TOVIXSESkinImagePreview::SetZoomFactor(Integer AValue)
{
    const Integer Zoom = std::max<Integer>(AValue, 1) * 100;
    if (FZoom == Zoom) return;
    FZoom = Zoom;
    Recalculate();
}

// ---- Geometry ----

void TOVIXSESkinImagePreview::Recalculate()
{
    const TSize Frame = FImage ? TSize{FImage->GetFrameWidth(), FImage->GetFrameHeight()} : TSize{};
    FPreviewRect = Bounds(HorzScrollBar()->Position() * 100 / FZoom,
                          VertScrollBar()->Position() * 100 / FZoom, Frame.cx, Frame.cy);
    if (HandleAllocated()) UpdateScrollBars(GetClientRect());
    Invalidate();
}

// The scrollable size is the zoomed frame, multiplied by the frame count along the layout
// direction when all frames are shown. Four vertical frames of 20 by 10 at zoom 300 need 60 by
// 120. Without an image both sizes are 0.
void TOVIXSESkinImagePreview::UpdateScrollBars(const TRect& R)
{
    Integer W = FImage ? FImage->GetFrameWidth() * FZoom / 100 : 0;
    Integer H = FImage ? FImage->GetFrameHeight() * FZoom / 100 : 0;
    if (FImage && FShowAllFrames) {
        if (FImage->Layout() == TZOLSkinImageLayout::ilVertical)
            H *= FImage->FrameCount();
        else
            W *= FImage->FrameCount();
    }
    UpdateScrollBar(HorzScrollBar(), R.Width(), W);
    UpdateScrollBar(VertScrollBar(), R.Height(), H);
}

void TOVIXSESkinImagePreview::Scroll(TObject* Sender, TScrollCode ScrollCode, Integer& ScrollPos)
{
    TImplements::Scroll(Sender, ScrollCode, ScrollPos);
    Recalculate();
}

void TOVIXSESkinImagePreview::Resize()
{
    TImplements::Resize();
    Recalculate();
}

// Maps image pixels to client pixels. At zoom 300 with a scroll position of 30, an image x of 20
// lands at 60 - 30 = 30.
TRect TOVIXSESkinImagePreview::Zoomed(const TRect& R) const
{
    const Integer X = HorzScrollBar()->Position(), Y = VertScrollBar()->Position();
    return Rect(R.Left * FZoom / 100 - X, R.Top * FZoom / 100 - Y, R.Right * FZoom / 100 - X,
                R.Bottom * FZoom / 100 - Y);
}

// Uses only the size of FPreviewRect, because Zoomed already subtracts the scroll position; using
// its origin too would count scrolling twice.
TRect TOVIXSESkinImagePreview::ZoomedPreviewRect() const
{
    return Zoomed(Rect(0, 0, FPreviewRect.Width(), FPreviewRect.Height()));
}

bool TOVIXSESkinImagePreview::IsTiledMode() const
{
    return FImage && FImage->GetActualSizingMode() == TZOLSkinImageSizingMode::ismTiledAreas;
}

bool TOVIXSESkinImagePreview::IsMarginsMode() const
{
    return FImage && !IsTiledMode();
}

namespace {

// The strip of a tiled area across R, along the tiling direction.
TRect TileStrip(const TRect& R, Integer AStart, Integer ASize, bool AHorizontal)
{
    return AHorizontal ? Rect(R.Left + AStart, R.Top, R.Left + AStart + ASize, R.Bottom)
                       : Rect(R.Left, R.Top + AStart, R.Right, R.Top + AStart + ASize);
}

struct TMarginLines
{
    TRect Left, Top, Right, Bottom;
};

// The lines span the whole client area, so they can be grabbed outside the image as well. Each is
// one pixel thick and lies inside the inner rectangle: for an inner range of 30 to 90, the left
// line covers pixel 30 and the right line pixel 89.
TMarginLines MarginLines(const TRect& AInner, const TRect& AClient)
{
    return {Rect(AInner.Left, AClient.Top, AInner.Left + 1, AClient.Bottom),
            Rect(AClient.Left, AInner.Top, AClient.Right, AInner.Top + 1),
            Rect(AInner.Right - 1, AClient.Top, AInner.Right, AClient.Bottom),
            Rect(AClient.Left, AInner.Bottom - 1, AClient.Right, AInner.Bottom)};
}

TRect Widened(TRect R, Integer ABy)
{
    R.Inflate(ABy, ABy);
    return R;
}

} // namespace

// The order decides which handle wins where several overlap. The grip, just outside the lower
// right corner of the first frame, comes first and works with the grid hidden; the guides react
// only while the grid is shown. Among margins the order is bottom, left, right, top, so where the
// left and top lines cross the left one is taken.
Integer TOVIXSESkinImagePreview::HitTest(TPoint P)
{
    if (!FImage) return spzNone;
    const TRect Z = ZoomedPreviewRect();
    if (Bounds(Z.Right, Z.Bottom, GripSize, GripSize).Contains(P)) return spzGrip;
    if (!FShowGrid) return spzNone;
    const TRect Frame(0, 0, FPreviewRect.Width(), FPreviewRect.Height());
    if (IsTiledMode()) {
        const TZOLSkinImageTiledAreas& A = FImage->TiledAreas();
        const bool Horz = FImage->TiledAreasMode() == TZOLSkinImageTiledAreasMode::tpmHorizontal;
        // Widening by one pixel on each side leaves even a strip of width 0 a band two pixels wide
        // to grab.
        if (Widened(Zoomed(TileStrip(Frame, A.Tile1, A.Tile1Width, Horz)), 1).Contains(P)) return spzTile1;
        if (Widened(Zoomed(TileStrip(Frame, A.Tile2, A.Tile2Width, Horz)), 1).Contains(P)) return spzTile2;
        return spzNone;
    }
    const TRect M = FImage->Margins();
    const TMarginLines L = MarginLines(
        Zoomed(Rect(M.Left, M.Top, Frame.Right - M.Right, Frame.Bottom - M.Bottom)), ClientRect());
    // Two extra pixels on each side turn the one-pixel line into a target five pixels wide.
    if (Widened(L.Bottom, 2).Contains(P)) return spzMarginBottom;
    if (Widened(L.Left, 2).Contains(P)) return spzMarginLeft;
    if (Widened(L.Right, 2).Contains(P)) return spzMarginRight;
    if (Widened(L.Top, 2).Contains(P)) return spzMarginTop;
    return spzNone;
}

TCursor TOVIXSESkinImagePreview::GetCursor(TPoint P)
{
    // During a drag the active zone takes precedence, so the cursor keeps its shape when the
    // pointer runs ahead of the guide.
    switch (FActiveZone != spzNone ? FActiveZone : HitTest(P)) {
    case spzGrip:
        return crSizeNWSE;
    case spzTile1:
    case spzTile2:
        return crSizeAll;
    case spzMarginTop:
    case spzMarginBottom:
        return crVSplit;
    case spzMarginLeft:
    case spzMarginRight:
        return crHSplit;
    default:
        return crDefault;
    }
}

// ---- Painting ----

void TOVIXSESkinImagePreview::DrawFrame(TCanvas* ACanvas, Integer AFrame, const TRect& ADest)
{
    const TRect Size(0, 0, FPreviewRect.Width(), FPreviewRect.Height());
    if (FZoom == 100) {
        FImage->Draw(ACanvas, ADest, AFrame, 255);
        return;
    }
    FDib->Resize(Size);
    FDib->Reset();
    FImage->Draw(FDib->GetCanvas(), Size, AFrame, 255);
    FDib->DrawBlend(ACanvas, ADest, 255, false);
}

// Marks the tiled areas or the four margin lines, depending on the sizing mode, on the frame at
// the origin. Tiled areas without width are skipped, and the content offsets get a focus rectangle
// only if one of them is not zero.
void TOVIXSESkinImagePreview::DrawGrid(TCanvas* ACanvas)
{
    const TRect Frame(0, 0, FPreviewRect.Width(), FPreviewRect.Height());
    if (IsTiledMode()) {
        const TZOLSkinImageTiledAreas& A = FImage->TiledAreas();
        const bool Horz = FImage->TiledAreasMode() == TZOLSkinImageTiledAreasMode::tpmHorizontal;
        if (A.Tile1Width > 0)
            zoDrawFrame(ACanvas, Zoomed(TileStrip(Frame, A.Tile1, A.Tile1Width, Horz)), clRed);
        if (A.Tile2Width > 0)
            zoDrawFrame(ACanvas, Zoomed(TileStrip(Frame, A.Tile2, A.Tile2Width, Horz)), clRed);
    } else {
        const TRect M = FImage->Margins();
        const TMarginLines L = MarginLines(
            Zoomed(Rect(M.Left, M.Top, Frame.Right - M.Right, Frame.Bottom - M.Bottom)), ClientRect());
        for (const TRect& Line : {L.Left, L.Top, L.Right, L.Bottom})
            zoFillRect(ACanvas, Line, clRed);
    }
    const TRect O = FImage->ContentOffsets();
    if (O != TRect())
        zoDrawFocusRect(ACanvas, Zoomed(Rect(O.Left, O.Top, Frame.Right - O.Right, Frame.Bottom - O.Bottom)),
                        clRed);
}

void TOVIXSESkinImagePreview::Paint()
{
    TCanvas* C = Canvas();
    const TRect Client = ClientRect();
    const TAlphaColor Ground = FPreviewStyle->ColorContent3()->GetValue();
    // The hatch is needed only where the ground color lets it show through, so an opaque color
    // skips it.
    if (zoAlphaColorAlpha(Ground) < 255) FPreviewStyle->Draw(C, Client, 8);
    if (Ground != claNone) zoFillRectAlpha(C, Client, Ground);
    if (!FImage || FImage->IsEmpty()) return;
    TRect Dest = ZoomedPreviewRect();
    if (FShowAllFrames) {
        const bool Vertical = FImage->Layout() == TZOLSkinImageLayout::ilVertical;
        for (Integer Frame = 0; Frame < FImage->FrameCount(); ++Frame) {
            DrawFrame(C, Frame, Dest);
            // Steps by the size of the zoomed preview, so the frames stay adjacent while the grip
            // stretches them.
            Dest.Offset(Vertical ? 0 : Dest.Width(), Vertical ? Dest.Height() : 0);
        }
    } else {
        DrawFrame(C, FFrameIndex, Dest);
    }
    // The guides are hidden while the grip is dragged, and the repaint after MouseUp brings them
    // back.
    if (FShowGrid && FActiveZone != spzGrip) DrawGrid(C);
}

// ---- Mouse ----

void TOVIXSESkinImagePreview::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    TImplements::MouseDown(Button, Shift, X, Y);
    FLastPoint = Point(X, Y);
    FActiveZone = HitTest(FLastPoint);
}

// Offers the changed margins to the OnEditMargins handler and returns how far the guide really
// moved, read back from the image. With a left margin of 6, a delta of 4 and a handler that stores
// 8, the result is 2; if nothing is stored it is 0. Right and bottom margins are measured from the
// far edge, so their signs are reversed: moving the right guide to the right makes that margin
// smaller.
Integer TOVIXSESkinImagePreview::EditMargins(Integer AZone, Integer ADelta)
{
    const TRect Old = FImage->Margins();
    TRect M = Old;
    if (AZone == spzMarginLeft) M.Left += ADelta;
    if (AZone == spzMarginTop) M.Top += ADelta;
    if (AZone == spzMarginRight) M.Right -= ADelta;
    if (AZone == spzMarginBottom) M.Bottom -= ADelta;
    if (OnEditMargins) OnEditMargins(this, M);
    const TRect New = FImage->Margins();
    switch (AZone) {
    case spzMarginLeft:
        return New.Left - Old.Left;
    case spzMarginTop:
        return New.Top - Old.Top;
    case spzMarginRight:
        return Old.Right - New.Right;
    default:
        return Old.Bottom - New.Bottom;
    }
}

Integer TOVIXSESkinImagePreview::EditTile(Integer AZone, Integer ADelta)
{
    // Old has to be a copy, because the handler may change the image's own areas before the two
    // are compared.
    const TZOLSkinImageTiledAreas Old = FImage->TiledAreas();
    TZOLSkinImageTiledAreas A = Old;
    (AZone == spzTile1 ? A.Tile1 : A.Tile2) += ADelta;
    if (OnEditTilePoint) OnEditTilePoint(this, A);
    const TZOLSkinImageTiledAreas& New = FImage->TiledAreas();
    return AZone == spzTile1 ? New.Tile1 - Old.Tile1 : New.Tile2 - Old.Tile2;
}

// Turns pointer movement into image pixels and lets the active zone cut it down to what was really
// applied. The last point then advances by that applied amount, not to the pointer, so the
// remainder carries over. At zoom 300 a move of 4 pixels gives a delta of 1 and advances the point
// by 3; the pixel left over counts in the next move.
void TOVIXSESkinImagePreview::MouseMove(TShiftState Shift, Integer X, Integer Y)
{
    TImplements::MouseMove(Shift, X, Y);
    if (FActiveZone == spzNone || !FImage) return;
    Integer DX = (X - FLastPoint.X) * 100 / FZoom;
    Integer DY = (Y - FLastPoint.Y) * 100 / FZoom;
    const bool Horz = FImage->TiledAreasMode() == TZOLSkinImageTiledAreasMode::tpmHorizontal;
    switch (FActiveZone) {
    case spzMarginLeft:
    case spzMarginRight:
        DX = EditMargins(FActiveZone, DX);
        DY = 0;
        break;
    case spzMarginTop:
    case spzMarginBottom:
        DY = EditMargins(FActiveZone, DY);
        DX = 0;
        break;
    case spzTile1:
    case spzTile2:
        if (Horz) {
            DX = EditTile(FActiveZone, DX);
            DY = 0;
        } else {
            DY = EditTile(FActiveZone, DY);
            DX = 0;
        }
        break;
    case spzGrip: {
        // A tiled image stretches only along its tiling direction; with margins both directions
        // are free. The size cannot go below the frame's own.
        const bool StretchX = !IsTiledMode() || Horz;
        const bool StretchY = !IsTiledMode() || !Horz;
        const Integer W =
            StretchX ? std::max(FImage->GetFrameWidth(), FPreviewRect.Width() + DX) : FPreviewRect.Width();
        const Integer H =
            StretchY ? std::max(FImage->GetFrameHeight(), FPreviewRect.Height() + DY) : FPreviewRect.Height();
        DX = W - FPreviewRect.Width();
        DY = H - FPreviewRect.Height();
        // Changes the rectangle directly, as Recalculate would set it back to the natural frame
        // size.
        FPreviewRect.Right = FPreviewRect.Left + W;
        FPreviewRect.Bottom = FPreviewRect.Top + H;
        break;
    }
    default:
        break;
    }
    if (DX != 0 || DY != 0) Invalidate();
    FLastPoint.X += DX * FZoom / 100;
    FLastPoint.Y += DY * FZoom / 100;
}

// Clears the zone before recalculating, which ends the drag and returns a stretched preview to its
// natural size.
void TOVIXSESkinImagePreview::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    TImplements::MouseUp(Button, Shift, X, Y);
    FActiveZone = spzNone;
    Recalculate();
}

// ---- Clipboard ----

void TOVIXSESkinImagePreview::CopyToClipboard()
{
    if (!FImage || FImage->IsEmpty()) return;
    std::unique_ptr<TZOLImage> Picture;
    if (FShowAllFrames) {
        Picture.reset(TZOLImage::Create());
        FImage->SaveToImage(Picture.get());
    } else {
        const TRect Size(0, 0, FImage->GetFrameWidth(), FImage->GetFrameHeight());
        const std::unique_ptr<TZOLDib> Frame(TZOLDib::Create(Size));
        Frame->Reset();
        FImage->Draw(Frame->GetCanvas(), Size, FFrameIndex, 255);
        Picture.reset(TZOLImage::Create(Frame->Bitmap()));
    }
    TZOLImageTools::CopyToClipboard(Picture.get());
}
