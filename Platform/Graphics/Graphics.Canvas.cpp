/*
 * Draws on a device context whose pen, brush and font are selected only when a call needs them.
 * Drawing methods pass the state bits they need and a lambda to Drawing, which fires OnChanging,
 * has RequiredState create the context and select what FState lacks, runs the lambda and fires
 * OnChange. Pens and brushes cache one handle built from their fields. When a field changes, the
 * canvas first swaps in a stock object and clears the state bit, then the old handle is deleted,
 * and the next drawing call selects a new one. Queries such as GetPixels go through GetHandle
 * without firing events.
 */
#include "Graphics.Canvas.h"

#include "Graphics.Blits.h"
#include "Graphics.Drawing.h"
#include "Graphics.Font.h"
#include "Graphics.Graphic.h"
#include "Graphics.Pens.h"
#include "Graphics.Text.h"

RTL_REGISTER_CLASS(TGraphicsObject);

RTL_PUBLISH(TPen)
{
    // These defaults equal the field initialisers in the class; change both together.
    P.Property(u"Color", &TPen::GetColor, &TPen::SetColor).Default(clBlack);
    P.Property(u"Style", &TPen::GetStyle, &TPen::SetStyle).Default(TPenStyle::psSolid);
    P.Property(u"Width", &TPen::GetWidth, &TPen::SetWidth).Default(1);
}

RTL_PUBLISH(TBrush)
{
    P.Property(u"Color", &TBrush::GetColor, &TBrush::SetColor).Default(clWhite);
    P.Property(u"Style", &TBrush::GetStyle, &TBrush::SetStyle).Default(TBrushStyle::bsSolid);
}

RTL_REGISTER_CLASS(TCanvas);

namespace {

constexpr const char16_t* SNoCanvasHandle = u"Canvas does not allow drawing";

} // namespace

// ---- TGraphicsObject ----

TGraphicsObject::~TGraphicsObject()
{
    // OnChange does not fire here, so the object must be out of any device context before it is
    // destroyed; TCanvas sees to that in its destructor.
    DeleteObject(FHandle);
}

void TGraphicsObject::Changed()
{
    // GDI does not delete an object that is still selected, hence listeners first. A handler that
    // asks for the handle here still gets the old one, which is deleted right after.
    if (OnChange) OnChange(this);
    DeleteObject(FHandle);
    FHandle = nullptr;
}

// ---- TPen ----

void TPen::Assign(TPersistent* Source)
{
    // Copies the values, not the handle, since each pen deletes its own. One Changed covers all
    // three fields and fires even when nothing differs.
    if (auto* Pen = dynamic_cast<TPen*>(Source)) {
        FColor = Pen->FColor;
        FStyle = Pen->FStyle;
        FWidth = Pen->FWidth;
        Changed();
        return;
    }
    inherited::Assign(Source);
}

void TPen::SetColor(TColor Value)
{
    if (Value == FColor) return;
    FColor = Value;
    Changed();
}

void TPen::SetStyle(TPenStyle Value)
{
    if (Value == FStyle) return;
    FStyle = Value;
    Changed();
}

void TPen::SetWidth(Integer Value)
{
    if (Value == FWidth) return;
    FWidth = Value;
    Changed();
}

HPEN TPen::GetHandle()
{
    return HandleOf<HPEN>([this] {
        // The styles are in the order of the PS_ line styles.
        return CreatePen(Integer(FStyle), FWidth, COLORREF(ColorToRGB(FColor)));
    });
}

// ---- TBrush ----

void TBrush::Assign(TPersistent* Source)
{
    if (auto* Brush = dynamic_cast<TBrush*>(Source)) {
        FColor = Brush->FColor;
        FStyle = Brush->FStyle;
        Changed();
        return;
    }
    inherited::Assign(Source);
}

void TBrush::SetColor(TColor Value)
{
    // The same colour still counts for a clear brush: a clear white one set to white becomes solid
    // white and fires OnChange.
    if (Value == FColor && FStyle != TBrushStyle::bsClear) return;
    FColor = Value;
    if (FStyle == TBrushStyle::bsClear) FStyle = TBrushStyle::bsSolid;
    Changed();
}

void TBrush::SetStyle(TBrushStyle Value)
{
    if (Value == FStyle) return;
    FStyle = Value;
    Changed();
}

HBRUSH TBrush::GetHandle()
{
    return HandleOf<HBRUSH>([this] {
        const COLORREF Color = COLORREF(ColorToRGB(FColor));
        switch (FStyle) {
        case TBrushStyle::bsSolid:
            return CreateSolidBrush(Color);
        // Changed later passes this stock object to DeleteObject, which is harmless.
        case TBrushStyle::bsClear:
            return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
        // bsCross lies 4 places after bsHorizontal and so gives HS_CROSS, which is 4.
        default:
            // The hatches are in the order of the HS_ styles.
            return CreateHatchBrush(Integer(FStyle) - Integer(TBrushStyle::bsHorizontal), Color);
        }
    });
}

// ---- TCanvas ----

template <class TDraw> void TCanvas::Drawing(Byte State, TDraw Draw)
{
    // OnChanging comes first, so a handler may still alter the tools or the handle and have
    // RequiredState select the result. When RequiredState throws, neither Draw nor OnChange
    // follows.
    Changing();
    RequiredState(State);
    Draw();
    Changed();
}

TCanvas::TCanvas() : FPen(TPen::Create()), FBrush(TBrush::Create()), FFont(TFont::Create())
{
    // The canvas depends on these handlers: with another OnChange in place, a state bit would stay
    // set after a change and the new handle would not be selected.
    FPen->OnChange = TNotifyEvent(this, &TCanvas::PenChanged);
    FBrush->OnChange = TNotifyEvent(this, &TCanvas::BrushChanged);
    FFont->OnChange = TNotifyEvent(this, &TCanvas::FontChanged);
}

TCanvas::~TCanvas()
{
    // Takes the tools out of the device context while they still exist.
    SetHandle(nullptr);
    delete FPen;
    delete FBrush;
    delete FFont;
}

HDC TCanvas::GetHandle()
{
    RequiredState(csHandleValid | csPenValid | csBrushValid | csFontValid);
    return FHandle;
}

void TCanvas::SetHandle(HDC Value)
{
    if (Value == FHandle) return;
    // Must run while FHandle is still the old context, since the stock objects go into that one.
    // Afterwards at most csHandleValid is set, so a new context gets its tools on first need.
    DeselectHandles();
    FHandle = Value;
    FState = Value ? csHandleValid : 0;
}

TRect TCanvas::GetClipRect()
{
    RECT Result;
    // Going through GetHandle, even a query can create the device context, or raise when there is
    // none.
    GetClipBox(GetHandle(), &Result);
    return Result;
}

TPoint TCanvas::GetPenPos()
{
    POINT Result;
    GetCurrentPositionEx(GetHandle(), &Result);
    return Result;
}

void TCanvas::SetPenPos(TPoint Value)
{
    MoveTo(Value.X, Value.Y);
}

TColor TCanvas::GetPixels(Integer X, Integer Y)
{
    return TColor(GetPixel(GetHandle(), X, Y));
}

void TCanvas::SetPixels(Integer X, Integer Y, TColor Value)
{
    Drawing(csHandleValid, [&] { SetPixel(FHandle, X, Y, COLORREF(ColorToRGB(Value))); });
}

void TCanvas::MoveTo(Integer X, Integer Y)
{
    MoveToEx(GetHandle(), X, Y, nullptr);
}

void TCanvas::LineTo(Integer X, Integer Y)
{
    Drawing(csHandleValid | csPenValid, [&] { ::LineTo(FHandle, X, Y); });
}

void TCanvas::Rectangle(Integer X1, Integer Y1, Integer X2, Integer Y2)
{
    Drawing(csHandleValid | csPenValid | csBrushValid, [&] { ::Rectangle(FHandle, X1, Y1, X2, Y2); });
}

void TCanvas::RoundRect(Integer X1, Integer Y1, Integer X2, Integer Y2, Integer X3, Integer Y3)
{
    Drawing(csHandleValid | csPenValid | csBrushValid, [&] { ::RoundRect(FHandle, X1, Y1, X2, Y2, X3, Y3); });
}

void TCanvas::Ellipse(Integer X1, Integer Y1, Integer X2, Integer Y2)
{
    Drawing(csHandleValid | csPenValid | csBrushValid, [&] { ::Ellipse(FHandle, X1, Y1, X2, Y2); });
}

void TCanvas::Polygon(std::span<const TPoint> Points)
{
    Drawing(csHandleValid | csPenValid | csBrushValid,
            [&] { ::Polygon(FHandle, Points.data(), Integer(Points.size())); });
}

void TCanvas::Polyline(std::span<const TPoint> Points)
{
    Drawing(csHandleValid | csPenValid, [&] { ::Polyline(FHandle, Points.data(), Integer(Points.size())); });
}

void TCanvas::FillRect(const TRect& Rect)
{
    Drawing(csHandleValid | csBrushValid, [&] { ::FillRect(FHandle, &Rect, FBrush->GetHandle()); });
}

void TCanvas::FrameRect(const TRect& Rect)
{
    Drawing(csHandleValid | csBrushValid, [&] { ::FrameRect(FHandle, &Rect, FBrush->GetHandle()); });
}

void TCanvas::Draw(Integer X, Integer Y, TGraphic* Graphic)
{
    if (!Graphic || Graphic->GetEmpty()) return;
    StretchDraw(Bounds(X, Y, Graphic->GetWidth(), Graphic->GetHeight()), Graphic);
}

void TCanvas::StretchDraw(const TRect& Rect, TGraphic* Graphic)
{
    if (!Graphic || Graphic->GetEmpty()) return;
    Drawing(csHandleValid, [&] { Graphic->Draw(this, Rect); });
}

void TCanvas::CopyRect(const TRect& Dest, TCanvas* Canvas, const TRect& Source)
{
    // Asked for before Drawing, so a source without a device context raises before this canvas
    // fires OnChanging.
    HDC SourceDC = Canvas->GetHandle();
    Drawing(csHandleValid, [&] {
        StretchBlt(FHandle, Dest.Left, Dest.Top, Dest.Width(), Dest.Height(), SourceDC, Source.Left,
                   Source.Top, Source.Width(), Source.Height(), Cardinal(FCopyMode));
    });
}

void TCanvas::SetFont(TFont* Value)
{
    FFont->Assign(Value);
}

void TCanvas::TextOut(Integer X, Integer Y, const UnicodeString& Text)
{
    // Text needs the brush too, because RequiredState takes the background colour and mode from
    // it.
    Drawing(csHandleValid | csFontValid | csBrushValid,
            [&] { ::TextOutW(FHandle, X, Y, Text.data(), Integer(Text.size())); });
    // By default TextOutW leaves the current position alone, so it is moved here, after OnChange
    // has fired.
    MoveTo(X + TextWidth(Text), Y);
}

void TCanvas::TextRect(const TRect& Rect, Integer X, Integer Y, const UnicodeString& Text)
{
    // ETO_OPAQUE fills Rect with the background colour, which is the brush's colour, so a hatched
    // brush gives a plain fill here.
    const Cardinal Options = ETO_CLIPPED | (FBrush->GetStyle() == TBrushStyle::bsClear ? 0 : ETO_OPAQUE);
    Drawing(csHandleValid | csFontValid | csBrushValid, [&] {
        ::ExtTextOutW(FHandle, X, Y, Options, &Rect, Text.data(), Cardinal(Text.size()), nullptr);
    });
}

TSize TCanvas::TextExtent(const UnicodeString& Text)
{
    RequiredState(csHandleValid | csFontValid);
    SIZE Size;
    ::GetTextExtentPoint32W(FHandle, Text.data(), Integer(Text.size()), &Size);
    return Size;
}

void TCanvas::Lock()
{
    // The mutex is recursive: a thread may lock again but must unlock as often. Drawing methods do
    // not take it themselves. The count changes only while the mutex is held.
    FLock.lock();
    ++FLockCount;
}

void TCanvas::Unlock()
{
    --FLockCount;
    FLock.unlock();
}

bool TCanvas::TryLock()
{
    if (!FLock.try_lock()) return false;
    ++FLockCount;
    return true;
}

void TCanvas::Changing()
{
    if (OnChanging) OnChanging(this);
}

void TCanvas::Changed()
{
    if (OnChange) OnChange(this);
}

void TCanvas::RequiredState(Byte State)
{
    if (!FHandle) {
        CreateHandle();
        // FHandle is private, so an override of CreateHandle supplies its context through
        // SetHandle.
        if (!FHandle) throw EInvalidOperation(SNoCanvasHandle);
        FState |= csHandleValid;
    }
    if ((State & csPenValid) && !(FState & csPenValid)) {
        SelectObject(FHandle, FPen->GetHandle());
        FState |= csPenValid;
    }
    if ((State & csBrushValid) && !(FState & csBrushValid)) {
        SelectObject(FHandle, FBrush->GetHandle());
        // Hatches leave the pixels between their lines as they are.
        const bool Solid = FBrush->GetStyle() == TBrushStyle::bsSolid;
        SetBkColor(FHandle, COLORREF(ColorToRGB(FBrush->GetColor())));
        SetBkMode(FHandle, Solid ? OPAQUE : TRANSPARENT);
        FState |= csBrushValid;
    }
    if ((State & csFontValid) && !(FState & csFontValid)) {
        SelectObject(FHandle, FFont->GetHandle());
        SetTextColor(FHandle, COLORREF(ColorToRGB(FFont->GetColor())));
        FState |= csFontValid;
    }
}

void TCanvas::DeselectHandles()
{
    PenChanged(nullptr);
    BrushChanged(nullptr);
    FontChanged(nullptr);
}

void TCanvas::PenChanged(TObject*)
{
    // Only a pen this canvas selected is replaced. The stock pen goes in, not the one the context
    // had before. With all bits set, FState goes from 15 to 13.
    if (FHandle && (FState & csPenValid)) SelectObject(FHandle, GetStockObject(BLACK_PEN));
    FState &= ~csPenValid;
}

void TCanvas::BrushChanged(TObject*)
{
    if (FHandle && (FState & csBrushValid)) SelectObject(FHandle, GetStockObject(WHITE_BRUSH));
    FState &= ~csBrushValid;
}

void TCanvas::FontChanged(TObject*)
{
    if (FHandle && (FState & csFontValid)) SelectObject(FHandle, GetStockObject(SYSTEM_FONT));
    FState &= ~csFontValid;
}
