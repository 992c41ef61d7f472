/*
 * Couples a skinned scroll bar to three parties: the engine, which tracks parts and their states,
 * the textures that give those parts their look, and the scroll service behind the "Action" pin.
 * Range and position flow from the service into the engine through ActionServiceChanged, and user
 * scrolling flows back through Scroll. Painting starts with the track, then lets each view item
 * draw itself, either from its running animation or through PaintPart. Orientation feeds the
 * engine's kind, the size constraints and the stored size, so changing it must refresh them
 * together.
 */
#include "VOZ.Controls.ScrollBar.h"

#include "VOZ.Animations.h"
#include "VOZ.RenderBuffer.h"
#include "VOZ.Resources.h"

#include "ZOL.Utils.DPIAware.h"

#include "RTL.Math.h"

RTL_DEFINE_CLASS(TVOZScrollBarViewInfoItem);
RTL_PUBLISH(TVOZScrollBar)
{
    // GetTexture is overloaded, so the cast picks the version taking an index; the bare name would
    // be ambiguous here.
    constexpr auto Get =
        static_cast<TVOZTexture* (TVOZScrollBar::*)(Integer) const>(&TVOZScrollBar::GetTexture);
    P.Property(u"AllowFading", &TVOZControl::AllowFading, &TVOZControl::SetAllowFading).Default(true);
    P.Property(u"Orientation", &TVOZScrollBar::Orientation, &TVOZScrollBar::SetOrientation)
        .Default(TZOLOrientation::oHorizontal);
    P.Property(u"SkinButtonDown", Get, &TVOZScrollBar::SetTexture).Index(0);
    P.Property(u"SkinButtonUp", Get, &TVOZScrollBar::SetTexture).Index(1);
    P.Property(u"SkinThumb", Get, &TVOZScrollBar::SetTexture).Index(2);
}
RTL_DEFINE_CLASS(TVOZScrollBarBindings);

// ---- TVOZScrollBarViewInfoItem ----

TVOZScrollBar* TVOZScrollBarViewInfoItem::Bar() const
{
    // Callers use the result without a test, so these items must only be created for an engine
    // hosted by a TVOZScrollBar.
    return dynamic_cast<TVOZScrollBar*>(Owner()->Host());
}

void TVOZScrollBarViewInfoItem::PaintState(TVOZRenderBuffer* ARenderer, const TRect& R)
{
    Bar()->PaintPart(ARenderer, R, Part(), State());
}

void TVOZScrollBarViewInfoItem::Paint(TVOZRenderBuffer* ARenderer)
{
    const TRect R = GetDisplayBounds();
    // A true result from Draw means the animation has supplied the picture, so the plain state
    // must not be painted over it.
    if (R.IsEmpty() || TVOZAnimations::Draw(this, ARenderer, R)) return;
    PaintState(ARenderer, R);
}

bool TVOZScrollBarViewInfoItem::AnimationBegin()
{
    // An earlier animation of this item is stopped first, so two never compete for the same part.
    TVOZAnimations::Stop(this);
    FAnimation = TVOZAnimation::Create(this, TZOLAnimatorFadeOut::Create(), -1);
    const TRect R = GetDisplayBounds();
    // PaintState reads the state at the moment of the call. This frame therefore keeps the look
    // before the change, and AnimationEnd records the look after it.
    PaintAt(FAnimation->Frame1(), R, [&](TVOZRenderBuffer* ABuffer) { PaintState(ABuffer, R); });
    return true;
}

void TVOZScrollBarViewInfoItem::AnimationEnd()
{
    // The field is cleared before the animation runs, since the item does not own it and must not
    // keep the pointer afterwards.
    TVOZAnimation* Animation = std::exchange(FAnimation, nullptr);
    const TRect R = GetDisplayBounds();
    PaintAt(Animation->Frame2(), R, [&](TVOZRenderBuffer* ABuffer) { PaintState(ABuffer, R); });
    Animation->Run();
}

// ---- TVOZScrollBar ----

TVOZScrollBar::TVOZScrollBar(TComponent* AOwner) : TImplements(AOwner)
{
    // The array has no initialiser, so this loop is what gives each slot its texture.
    for (TVOZTexture*& Texture : FTextures) {
        Texture = TVOZTexture::Create(this);
        Texture->OnChange = TNotifyEvent(this, &TVOZScrollBar::TextureChanged);
    }
    Skin()->SetAvailableValues({TVOZTextureAssignedValue::atavMask});
    FTextures[2]->SetAvailableValues({TVOZTextureAssignedValue::atavColor});
}

TVOZScrollBar::~TVOZScrollBar()
{
    for (TVOZTexture* Texture : FTextures) {
        // The handler is detached first so that a texture being destroyed can't call back into a
        // control that is itself going away.
        Texture->OnChange = {};
        delete Texture;
    }
}

TZOLControlSubClass* TVOZScrollBar::CreateSubClass()
{
    // The bar is passed twice, as host and as appearance. The item class given here is what makes
    // the static_cast in Paint valid, so the two must change together.
    auto* Engine = TZOLScrollBarSubClass::Create(static_cast<IZOLScrollBar*>(this),
                                                 static_cast<IZOLScrollBarAppearance*>(this),
                                                 ClassOf<TVOZScrollBarViewInfoItem>(), Kind());
    return Engine;
}

TVOZBindings* TVOZScrollBar::CreateBindings()
{
    return TVOZScrollBarBindings::Create(this);
}

void TVOZScrollBar::SetTexture(Integer AIndex, TVOZTexture* AValue)
{
    // Copies the content into the existing texture. The object stays the same, and its OnChange
    // link to the bar with it; an index outside 0 to 2 throws from the array's at().
    GetTexture(AIndex)->Assign(AValue);
}

void TVOZScrollBar::SetOrientation(TZOLOrientation AValue)
{
    if (AValue == FOrientation) return;
    // The field must be set before the engine is told, because Kind() is computed from it.
    FOrientation = AValue;
    Engine()->SetKind(Kind());
    BoundsChanged();
    Changed(vccPlaceInfo);
    Bindings()->FullRefresh();
}

// ---- Service ----

bool TVOZScrollBar::FindService(TInterfacePtr<IVOZBindingServiceActionScroll>& AService)
{
    TVOZBindingLink* Link = nullptr;
    TInterfacePtr<IInterface> Service;
    // Clearing the result first means a caller never sees a stale service when the lookup fails.
    AService.Reset();
    return Bindings()->QueryService(u"Action", IVOZBindingServiceActionScroll::IID, Link, Service) &&
           Supports(Service.get(), AService);
}

void TVOZScrollBar::ActionServiceChanged()
{
    TInterfacePtr<IVOZBindingServiceActionScroll> Service;
    // Without a service the bar keeps its last range, position and enabled state.
    if (!FindService(Service)) return;
    Integer Min = 0, Max = 0, Page = 0, Step = 0, Position = 0;
    Service->GetScrollInfo(Min, Max, Page, Step, Position);
    // Enabled only while something lies outside the page. With Min 0 and Max 99, a page of 100
    // gives 99 >= 100 and disables the bar, while a page of 99 leaves it enabled.
    SetEnabled(Max >= Min + Page);
    Engine()->SetSmallChange(Step);
    (void)Engine()->SetScrollParams(Min, Max, Position, Page, true);
}

void TVOZScrollBar::Scroll(TScrollCode, Integer& ScrollPos)
{
    if (TInterfacePtr<IVOZBindingServiceActionScroll> Service; FindService(Service))
        Service->Scroll(ScrollPos);
}

// ---- Appearance ----

bool TVOZScrollBar::IsThumbResizable(TScrollBarKind)
{
    TZOLSkinImageSetItem* Image = FTextures[2]->Image();
    return Image && (Image->ContentOffsets() != TRect() ||
                     Image->GetActualSizingMode() != TZOLSkinImageSizingMode::ismDefault);
}

TZOLResourceTexture* TVOZScrollBar::GetTexture(TScrollBarKind, TZOLScrollBarPart Part)
{
    // The slots follow the published index order, so line up is slot 1 and line down is slot 0.
    // Parts without a texture return null, which PaintPart takes as nothing to draw.
    switch (Part) {
    case TZOLScrollBarPart::sbpNone:
        return Skin();
    case TZOLScrollBarPart::sbpLineUp:
        return FTextures[1];
    case TZOLScrollBarPart::sbpLineDown:
        return FTextures[0];
    case TZOLScrollBarPart::sbpThumbnail:
        return FTextures[2];
    default:
        return nullptr;
    }
}

// ---- Placement ----

void TVOZScrollBar::GetSizeConstraints(TVOZSizeConstraints& AConstraints)
{
    AConstraints.Reset();
    const TSize Frame = Skin()->GetFrameSize();
    if (FOrientation == TZOLOrientation::oVertical) {
        // Equal minimum and maximum pin the thin side to the track's frame; the long side keeps
        // what Reset left.
        AConstraints.MinWidth = Frame.cx;
        AConstraints.MaxWidth = Frame.cx;
    } else {
        AConstraints.MinHeight = Frame.cy;
        AConstraints.MaxHeight = Frame.cy;
    }
}

void TVOZScrollBar::TextureChanged(TObject* Sender)
{
    // Changes of the button and thumb textures arrive here too, but only the track's frame decides
    // the size.
    TImplements::TextureChanged(Sender);
    const TSize Frame = Skin()->GetFrameSize();
    TSize Size = PlaceInfo()->Size()->Value();
    // The frame is measured at the target DPI while the stored size is in 96 DPI units: a 24 pixel
    // frame at 144 DPI is stored as 16.
    if (FOrientation == TZOLOrientation::oVertical)
        Size.cx = MulDiv(Frame.cx, 96, TargetDPI());
    else
        Size.cy = MulDiv(Frame.cy, 96, TargetDPI());
    PlaceInfo()->Size()->SetValue(Size);
}

void TVOZScrollBar::DoChanged(Byte AChanges)
{
    // A change of the enabled state is passed on as a content change too.
    if (AChanges & vccEnabled) AChanges |= vccContent;
    TImplements::DoChanged(AChanges);
}

// ---- Input and painting ----

void TVOZScrollBar::MouseWheel(TShiftState, bool AUp)
{
    Engine()->Scroll(AUp ? TScrollCode::scLineUp : TScrollCode::scLineDown);
}

void TVOZScrollBar::PaintPart(TVOZRenderBuffer* ARenderer, const TRect& R, TZOLScrollBarPart APart,
                              TZOLScrollBarPartState AState)
{
    Integer Frame = 0;
    if (AState == TZOLScrollBarPartState::sbsHot) Frame = 1;
    if (AState == TZOLScrollBarPartState::sbsPressed) Frame = 2;
    if (TZOLResourceTexture* Texture = GetTexture(Kind(), APart))
        ARenderer->DrawTexture(R, Texture, Frame, 255);
}

void TVOZScrollBar::Paint(TVOZRenderBuffer* ARenderer)
{
    // The track goes first because the buttons and the thumb are drawn on top of it.
    ARenderer->DrawTexture(GetClientRect(), Skin(), 0, 255);
    for (TZOLScrollBarViewInfoItem* Item : {Engine()->ButtonUp(), Engine()->ButtonDown(), Engine()->Thumb()})
        static_cast<TVOZScrollBarViewInfoItem*>(Item)->Paint(ARenderer);
}
