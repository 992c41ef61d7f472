/*
 * Lends a skin control's bounds, canvas and input to an engine object. Changes of bounds or
 * resources become a vccContent change, which lays the engine out again. The engine lives from
 * AfterConstruction to BeforeDestruction, which is why layout, hover and cancel test FSubClass
 * before using it.
 */
#include "VOZ.Controls.SubClasses.h"

#include "VOZ.RenderBuffer.h"
#include "VOZ.Resources.h"

#include "UI.ControlMessages.h"

#include <utility>

RTL_DEFINE_CLASS(TVOZSubClassContainer);

// ---- Life ----

TVOZSubClassContainer::TVOZSubClassContainer(TComponent* AOwner)
    : TImplements(AOwner), FHostFont(TFont::Create())
{}

TVOZSubClassContainer::~TVOZSubClassContainer()
{
    delete FHostFont;
}

void TVOZSubClassContainer::BeforeDestruction()
{
    // Before the control lets go of its parent and states, which would reach the engine.
    delete std::exchange(FSubClass, nullptr);
    TImplements::BeforeDestruction();
}

void TVOZSubClassContainer::AfterConstruction()
{
    // CreateSubClass is virtual and pure here, so it has to wait until the derived class is fully
    // constructed; a call from this class's constructor could not reach the override.
    FSubClass = CreateSubClass();
    TImplements::AfterConstruction();
}

TFont* TVOZSubClassContainer::GetFont()
{
    // The caller gets the container's own font, brought up to date by each call, and must not free
    // it.
    FHostFont->Assign(Font());
    return FHostFont;
}

// ---- Changes ----

void TVOZSubClassContainer::BoundsChanged()
{
    TImplements::BoundsChanged();
    Changed(vccContent);
}

void TVOZSubClassContainer::DoResourceChanged()
{
    Changed(vccContent);
}

void TVOZSubClassContainer::DoChanged(Byte AChanges)
{
    if ((AChanges & vccContent) && FSubClass) FSubClass->Calculate(GetContentRect());
    TImplements::DoChanged(AChanges);
}

void TVOZSubClassContainer::PaintContent(TVOZRenderBuffer* ARenderer)
{
    ARenderer->DrawWithCanvas(GetContentRect(), false,
                              [this](TCanvas* ACanvas) { FSubClass->Draw(ACanvas); });
}

// ---- Input ----

TVOZMouseButtons TVOZSubClassContainer::GetMouseButtons()
{
    return voMouseButton(TMouseButton::mbLeft) | voMouseButton(TMouseButton::mbRight) |
           voMouseButton(TMouseButton::mbMiddle);
}

Integer TVOZSubClassContainer::GetMouseHitMode(const TPoint&)
{
    return voPressUse;
}

void TVOZSubClassContainer::MouseDown(TMouseButton AButton, TShiftState AShift, const TPoint& APoint)
{
    TImplements::MouseDown(AButton, AShift, APoint);
    FSubClass->MouseDown(AButton, AShift, APoint);
}

void TVOZSubClassContainer::MouseMove(TShiftState AShift, const TPoint& APoint)
{
    TImplements::MouseMove(AShift, APoint);
    FSubClass->MouseMove(AShift, APoint);
}

void TVOZSubClassContainer::MouseUp(TMouseButton AButton, TShiftState AShift, const TPoint& APoint)
{
    // A handler that the engine runs on release may destroy this control, so the inherited part
    // runs only while the guard still finds it alive.
    const TVOZScopedWeakReference<TVOZSubClassContainer> Guard(this);
    FSubClass->MouseUp(AButton, AShift, APoint);
    if (Guard.Get()) TImplements::MouseUp(AButton, AShift, APoint);
}

void TVOZSubClassContainer::MouseHover(bool AEntered)
{
    TImplements::MouseHover(AEntered);
    if (!AEntered && FSubClass) FSubClass->MouseLeave();
}

void TVOZSubClassContainer::KeyChar(Char AChar)
{
    FSubClass->KeyChar(AChar);
}

void TVOZSubClassContainer::KeyDown(Word& AKey, TShiftState AShift)
{
    FSubClass->KeyDown(AKey, AShift);
}

void TVOZSubClassContainer::KeyUp(Word& AKey, TShiftState AShift)
{
    FSubClass->KeyUp(AKey, AShift);
}

void TVOZSubClassContainer::CancelMode()
{
    // The engine receives the cancel as a message, and Dispatch routes it by its number to the
    // engine's own handler.
    TMessage Message{CM_CANCELMODE, 0, 0, 0};
    if (FSubClass) FSubClass->Dispatch(Message);
}
