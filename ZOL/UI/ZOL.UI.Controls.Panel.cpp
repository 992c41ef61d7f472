/*
 * Publishes the panel's properties and events to the property system and raises an event after
 * each inherited step: window creation, window destruction and painting. Each handler therefore
 * finds the inherited work already done, and an event without a handler is skipped.
 */
#include "ZOL.UI.Controls.Panel.h"

#include "RTL.Properties.h"

RTL_PUBLISH(TZOLPanel)
{
    using C = TZOLPanel;
    P.Property(u"AutoSize", &C::AutoSize, &C::SetAutoSize).Default(false);
    P.Property(u"Borders", &C::Borders, &C::SetBorders).Default(zoAllBorders);
    P.Property(u"Padding", &C::Padding, &C::SetPadding).Stored(&C::IsPaddingStored);
    P.Property(u"Transparent", &C::Transparent, &C::SetTransparent).Default(false);
    P.Property(u"OnHandleCreate", &C::OnHandleCreate, &C::OnHandleCreate);
    P.Property(u"OnHandleDestroy", &C::OnHandleDestroy, &C::OnHandleDestroy);
    P.Property(u"OnPaint", &C::OnPaint, &C::OnPaint);
}

TZOLPanel::TZOLPanel(TComponent* AOwner) : TZOLContainer(AOwner)
{
    // The style set is read, extended and written back, so flags set by the base constructor stay.
    TControlStyle Style = ControlStyle();
    Style.Include(TControlStyleItem::csAcceptsControls);
    SetControlStyle(Style);
}

void TZOLPanel::CreateWnd()
{
    inherited::CreateWnd();
    if (OnHandleCreate) OnHandleCreate(this);
}

void TZOLPanel::DestroyWnd()
{
    inherited::DestroyWnd();
    if (OnHandleDestroy) OnHandleDestroy(this);
}

void TZOLPanel::Paint()
{
    inherited::Paint();
    if (OnPaint) OnPaint(this);
}
