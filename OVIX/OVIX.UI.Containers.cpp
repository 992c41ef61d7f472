#include "OVIX.UI.Containers.h"

#include "Graphics.Canvas.h"

RTL_DEFINE_CLASS(TOVIXContainer);
RTL_DEFINE_CLASS(TZOLPaintBox);

void TOVIXContainer::Paint()
{
    inherited::Paint();
    if (OnAfterPaint) OnAfterPaint(Canvas(), ClientRect());
}

TZOLPaintBox::TZOLPaintBox(TComponent* AOwner) : TZOLGraphicControl(AOwner)
{
    SetControlStyle(ControlStyle() - TControlStyle{TControlStyleItem::csOpaque});
}

void TZOLPaintBox::Paint()
{
    Canvas()->SetFont(Font());
    Canvas()->GetBrush()->SetColor(Color());
    if (OnPaint) OnPaint(this);
}
