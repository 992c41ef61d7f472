#pragma once

// The class library's pictures: TGraphic, the base of bitmaps and icons, and the errors of the
// graphic classes.

#include "RTL.Classes.h"
#include "RTL.Delegates.h"
#include "RTL.Exceptions.h"
#include "RTL.Geometry.h"

class TCanvas;
class TStream;

RTL_DECLARE_EXCEPTION(EInvalidGraphic, Exception);
RTL_DECLARE_EXCEPTION(EInvalidGraphicOperation, Exception);
// Raised when a bitmap or a device context cannot be had.
RTL_DECLARE_EXCEPTION_MSG(EOutOfResources, EOutOfMemory, u"Out of system resources");

class TGraphic : public TPersistent
{
    RTL_CLASS(TGraphic, TPersistent)
public:
    [[nodiscard]] virtual bool GetEmpty() const = 0;
    [[nodiscard]] virtual Integer GetWidth() const = 0;
    [[nodiscard]] virtual Integer GetHeight() const = 0;
    virtual void SetWidth(Integer Value) = 0;
    virtual void SetHeight(Integer Value) = 0;
    virtual void SetSize(Integer AWidth, Integer AHeight);
    // Whether drawing leaves some pixels of the target alone.
    [[nodiscard]] virtual bool GetTransparent() const { return FTransparent; }
    virtual void SetTransparent(bool Value);
    // Whether the pixels carry alpha that drawing blends with.
    [[nodiscard]] virtual bool SupportsPartialTransparency() const { return false; }

    // An empty stream (at its end) loads an empty graphic.
    virtual void LoadFromStream(TStream* Stream) = 0;
    virtual void SaveToStream(TStream* Stream) = 0;

    // Fires after every change of the picture.
    TNotifyEvent OnChange;

protected:
    friend class TCanvas;
    // Draws the graphic stretched into Rect of the canvas, whose handle is valid.
    virtual void Draw(TCanvas* ACanvas, const TRect& Rect) = 0;
    virtual void Changed(TObject* Sender);

private:
    bool FTransparent = false;
};
