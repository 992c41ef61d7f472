#pragma once

// The class library's drawing surface: TCanvas over a device context, drawing with its TPen and TBrush.
//
// A canvas takes its device context from whoever set its Handle, or makes one in CreateHandle when it
// is first needed (a bitmap's canvas does). Before drawing it selects the handles of its pen and brush;
// a change of the pen or brush selects the new ones on the next drawing call. Every drawing call fires
// OnChanging before and OnChange after it draws.
//
// Text is written with the canvas's font in its colour; a solid brush gives the text an opaque
// background of the brush's colour, a clear one leaves the background alone.

#include "Graphics.Colors.h"

#include "RTL.Classes.h"
#include "RTL.Delegates.h"

#include <atomic>
#include <mutex>
#include <span>

class TFont;
class TGraphic;

RTL_ENUM(TPenStyle, psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear);
RTL_ENUM(TBrushStyle, bsSolid, bsClear, bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal, bsCross,
         bsDiagCross);

// A pen, brush or font of the class library: its handle is made when asked for and remade after a
// change; OnChange fires after every change.
class TGraphicsObject : public TPersistent
{
    RTL_CLASS(TGraphicsObject, TPersistent)
public:
    TGraphicsObject() = default;
    ~TGraphicsObject() override;

    TNotifyEvent OnChange;

protected:
    // Tells OnChange, then deletes the handle (listeners let go of it first): the next request makes
    // a new one.
    void Changed();
    // The handle, made by Make when there is none.
    template <class H, class TMake> H HandleOf(TMake Make)
    {
        if (!FHandle) FHandle = Make();
        return static_cast<H>(FHandle);
    }

private:
    HGDIOBJ FHandle = nullptr;
};

class TPen final : public TGraphicsObject
{
    RTL_CLASS(TPen, TGraphicsObject)
public:
    TPen() = default;

    void Assign(TPersistent* Source) override;

    [[nodiscard]] TColor GetColor() const { return FColor; }
    void SetColor(TColor Value);
    [[nodiscard]] TPenStyle GetStyle() const { return FStyle; }
    void SetStyle(TPenStyle Value);
    [[nodiscard]] Integer GetWidth() const { return FWidth; }
    void SetWidth(Integer Value);
    // Owned by the pen.
    [[nodiscard]] HPEN GetHandle();

private:
    TColor FColor = clBlack;
    TPenStyle FStyle = TPenStyle::psSolid;
    Integer FWidth = 1;
};

class TBrush final : public TGraphicsObject
{
    RTL_CLASS(TBrush, TGraphicsObject)
public:
    TBrush() = default;

    void Assign(TPersistent* Source) override;

    [[nodiscard]] TColor GetColor() const { return FColor; }
    // A colour makes a clear brush solid; a hatch stays one.
    void SetColor(TColor Value);
    [[nodiscard]] TBrushStyle GetStyle() const { return FStyle; }
    void SetStyle(TBrushStyle Value);
    // Owned by the brush (bsClear: the stock null brush).
    [[nodiscard]] HBRUSH GetHandle();

private:
    TColor FColor = clWhite;
    TBrushStyle FStyle = TBrushStyle::bsSolid;
};

// CopyMode values
inline constexpr Integer cmSrcCopy = Integer(SRCCOPY);

class TCanvas : public TPersistent
{
    RTL_CLASS(TCanvas, TPersistent)
public:
    TCanvas();
    ~TCanvas() override;

    // The device context with the canvas's pen, brush and font selected (and the brush's and font's
    // colours and background mode set), so that calls on it draw as the canvas would; CreateHandle makes
    // one when there is none, and a canvas that still has none raises EInvalidOperation "Canvas does not
    // allow drawing".
    [[nodiscard]] HDC GetHandle();
    // Takes a device context the caller keeps (nullptr lets the current one go: the canvas's objects
    // are deselected from it first).
    void SetHandle(HDC Value);
    [[nodiscard]] bool HandleAllocated() const { return FHandle != nullptr; }

    // Tools
    [[nodiscard]] TPen* GetPen() const { return FPen; }
    void SetPen(TPen* Value) { FPen->Assign(Value); }
    [[nodiscard]] TBrush* GetBrush() const { return FBrush; }
    void SetBrush(TBrush* Value) { FBrush->Assign(Value); }
    [[nodiscard]] TFont* GetFont() const { return FFont; }
    void SetFont(TFont* Value);
    // The raster operation of CopyRect and of drawing graphics.
    [[nodiscard]] Integer GetCopyMode() const { return FCopyMode; }
    void SetCopyMode(Integer Value) { FCopyMode = Value; }

    // The clip box in logical coordinates.
    [[nodiscard]] virtual TRect GetClipRect();
    [[nodiscard]] TPoint GetPenPos();
    void SetPenPos(TPoint Value);
    [[nodiscard]] TColor GetPixels(Integer X, Integer Y);
    void SetPixels(Integer X, Integer Y, TColor Value);

    // Drawing
    void MoveTo(Integer X, Integer Y);
    void LineTo(Integer X, Integer Y);
    void Rectangle(Integer X1, Integer Y1, Integer X2, Integer Y2);
    void Rectangle(const TRect& Rect) { Rectangle(Rect.Left, Rect.Top, Rect.Right, Rect.Bottom); }
    void RoundRect(Integer X1, Integer Y1, Integer X2, Integer Y2, Integer X3, Integer Y3);
    void RoundRect(const TRect& Rect, Integer CX, Integer CY)
    {
        RoundRect(Rect.Left, Rect.Top, Rect.Right, Rect.Bottom, CX, CY);
    }
    void Ellipse(Integer X1, Integer Y1, Integer X2, Integer Y2);
    void Ellipse(const TRect& Rect) { Ellipse(Rect.Left, Rect.Top, Rect.Right, Rect.Bottom); }
    void Polygon(std::span<const TPoint> Points);
    void Polyline(std::span<const TPoint> Points);
    // With the brush.
    void FillRect(const TRect& Rect);
    void FrameRect(const TRect& Rect);
    // Graphics draw themselves at their size, or stretched into Rect; nil or empty ones draw nothing.
    void Draw(Integer X, Integer Y, TGraphic* Graphic);
    void StretchDraw(const TRect& Rect, TGraphic* Graphic);
    // Source of Canvas into Dest of this canvas, stretched, with CopyMode.
    void CopyRect(const TRect& Dest, TCanvas* Canvas, const TRect& Source);

    // Text: TextOut moves the pen to the text's end; TextRect clips to Rect (and fills it with a solid
    // brush).
    void TextOut(Integer X, Integer Y, const UnicodeString& Text);
    void TextRect(const TRect& Rect, Integer X, Integer Y, const UnicodeString& Text);
    [[nodiscard]] TSize TextExtent(const UnicodeString& Text);
    [[nodiscard]] Integer TextWidth(const UnicodeString& Text) { return TextExtent(Text).cx; }
    [[nodiscard]] Integer TextHeight(const UnicodeString& Text) { return TextExtent(Text).cy; }

    // Serialises drawing from several threads: Lock waits for the canvas, Unlock gives it back.
    void Lock();
    void Unlock();
    [[nodiscard]] bool TryLock();
    [[nodiscard]] Integer LockCount() const { return FLockCount; }

    TNotifyEvent OnChange;
    TNotifyEvent OnChanging;

protected:
    // Makes a device context for a canvas that has none; the base makes none.
    virtual void CreateHandle() {}
    virtual void Changing();
    virtual void Changed();

private:
    enum TState : Byte
    {
        csHandleValid = 1,
        csPenValid = 2,
        csBrushValid = 4,
        csFontValid = 8
    };
    // Makes sure of a handle and, as asked, of the pen and brush selected into it.
    void RequiredState(Byte State);
    void DeselectHandles();
    void PenChanged(TObject* Sender);
    void BrushChanged(TObject* Sender);
    void FontChanged(TObject* Sender);
    // Runs one drawing call between Changing and Changed.
    template <class TDraw> void Drawing(Byte State, TDraw Draw);

    HDC FHandle = nullptr;
    Byte FState = 0;
    TPen* FPen;
    TBrush* FBrush;
    TFont* FFont;
    Integer FCopyMode = cmSrcCopy;
    std::recursive_mutex FLock;
    std::atomic<Integer> FLockCount{0};
};
