// The default drag image of the compound controls: a translucent, click-through window with the
// picture that follows the cursor.

#include "ZOL.UI.CompoundControl.DragAndDrop.h"
#include "ZOL.UI.Forms.h"

#include "ZOL.Graphics.h"

#include "UI.Cursors.h"
#include "UI.Screen.h"

namespace {

// The drag image's window, painted with the picture.
class TZOLPictureDragImage : public TZOLDragImage
{
    RTL_CLASS_INLINE(TZOLPictureDragImage, TZOLDragImage)
public:
    // APicture is only borrowed: it belongs to the drag object and has to outlive this window,
    // which Finish ensures by ending the picture before it frees the object.
    TZOLPictureDragImage(TComponent* AOwner, TZOLDib* APicture) : TZOLDragImage(AOwner), FPicture(APicture) {}

protected:
    void PaintWindow(HDC ADC) override
    {
        const std::unique_ptr<TCanvas> Canvas(TCanvas::Create());
        Canvas->SetHandle(ADC);
        FPicture->DrawCopy(Canvas.get(), TPoint{0, 0});
        // The DC is the caller's, so it is taken off the canvas before the canvas is destroyed.
        Canvas->SetHandle(nullptr);
    }

private:
    TZOLDib* FPicture;
};

class TZOLDragImageWindow final : public TZOLCompoundControlDragImage
{
public:
    void BeginDrag(TZOLDib* AImage, TCursor ACursor, TPoint AScreenPos) override
    {
        FWindow.reset(TZOLPictureDragImage::Create(nullptr, AImage));
        FWindow->SetBounds(AScreenPos.X, AScreenPos.Y, AImage->Width(), AImage->Height());
        // Shown without activation, so the window with the control stays the active one.
        FWindow->ShowNoActivate();
        SetDragCursor(ACursor);
    }
    void MoveTo(TPoint AScreenPos) override
    {
        // Keeps the size, and does nothing before BeginDrag or after EndDrag, when there is no
        // window.
        if (FWindow) FWindow->SetBounds(AScreenPos.X, AScreenPos.Y, FWindow->Width(), FWindow->Height());
    }
    // Takes effect at once, without waiting for the next mouse message.
    void SetDragCursor(TCursor ACursor) override { SetCursor(Screen()->Cursors(Integer(ACursor))); }
    void EndDrag() override { FWindow.reset(); }

private:
    std::unique_ptr<TZOLPictureDragImage> FWindow;
};

} // namespace

std::unique_ptr<TZOLCompoundControlDragImage> zoDragImageWindow()
{
    return std::make_unique<TZOLDragImageWindow>();
}
