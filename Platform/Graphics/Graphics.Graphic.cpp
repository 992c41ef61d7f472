/*
 * Gives graphic classes their default sizing, through the two setters, and their change notice,
 * through Changed and OnChange.
 */
#include "Graphics.Graphic.h"

RTL_REGISTER_CLASS(TGraphic);

void TGraphic::SetSize(Integer AWidth, Integer AHeight)
{
    SetWidth(AWidth);
    SetHeight(AHeight);
}

void TGraphic::SetTransparent(bool Value)
{
    // Setting the same value fires no OnChange.
    if (Value == FTransparent) return;
    FTransparent = Value;
    Changed(this);
}

void TGraphic::Changed(TObject*)
{
    if (OnChange) OnChange(this);
}
