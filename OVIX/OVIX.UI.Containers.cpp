/*
 * Publishes the memo's properties by name, which is how the adapters' id tables refer to them, and
 * gives two painted controls an optional hook at the end of each paint.
 */
#include "OVIX.UI.Containers.h"

#include "Graphics.Canvas.h"

RTL_DEFINE_CLASS(TOVIXContainer);
RTL_DEFINE_CLASS(TZOLPaintBox);

RTL_PUBLISH(TOVIXUIMemo)
{
    using C = TOVIXUIMemo;
    P.Property(u"Alignment", &C::Alignment, &C::SetAlignment);
    P.Property(u"AutoScroll", &C::AutoScroll, &C::SetAutoScroll);
    P.Property(u"Borders", &C::Borders, &C::SetBorders);
    P.Property(u"Padding", &C::Padding, &C::SetPadding);
    P.Property(u"ReadOnly", &C::ReadOnly, &C::SetReadOnly);
    P.Property(u"SelText", &C::GetSelText, &C::SetSelText);
    P.Property(u"SelStart", &C::GetSelStart, &C::SetSelStart);
    P.Property(u"SelLength", &C::GetSelLength, &C::SetSelLength);
    P.Property(u"Text", &C::Text, &C::SetText);
    P.Property(u"Transparent", &C::Transparent, &C::SetTransparent);
    P.Property(u"WordWrap", &C::WordWrap, &C::SetWordWrap);
}

void TOVIXContainer::Paint()
{
    inherited::Paint();
    if (OnAfterPaint) OnAfterPaint(Canvas(), ClientRect());
}

TZOLPaintBox::TZOLPaintBox(TComponent* AOwner) : TZOLGraphicControl(AOwner)
{
    // Without csOpaque the parent is painted beneath the control, so it shows wherever OnPaint
    // draws nothing.
    SetControlStyle(ControlStyle() - TControlStyle{TControlStyleItem::csOpaque});
}

void TZOLPaintBox::Paint()
{
    // Set again at each paint, so a handler starts from the control's font and colour.
    Canvas()->SetFont(Font());
    Canvas()->GetBrush()->SetColor(Color());
    if (OnPaint) OnPaint(this);
}
