#pragma once

// The scroll bar: an engine with two arrow buttons and a thumb over a track, which keeps the scroll range,
// handles clicks, thumb drags, auto-repeat and the wheel, and reports each step to its host as a scroll
// code; the stand-alone control and its textured style.

#include "ZOL.UI.Animation.h"
#include "ZOL.UI.Controls.Base.h"

RTL_ENUM(TScrollBarKind, sbHorizontal, sbVertical);
RTL_ENUM(TScrollCode, scLineUp, scLineDown, scPageUp, scPageDown, scPosition, scTrack, scTop, scBottom,
         scEndScroll);
using TScrollEvent = TDelegate<void(TObject* Sender, TScrollCode ScrollCode, Integer& ScrollPos)>;

// sbpLineUp: the up or left button; sbpPageUp: the track between it and the thumb.
RTL_ENUM(TZOLScrollBarPart, sbpNone, sbpLineUp, sbpLineDown, sbpThumbnail, sbpPageUp, sbpPageDown);
// The frame order of the textures.
RTL_ENUM(TZOLScrollBarPartState, sbsNormal, sbsHot, sbsPressed, sbsDisabled);

// How a scroll bar looks: the part pictures and the textures whose frames give the part sizes.
struct IZOLScrollBarAppearance : public IInterface
{
    RTL_INTERFACE(IZOLScrollBarAppearance, IInterface, "{2B8F4E80-397B-434C-82F6-F163FCA18CD7}")
    virtual void DrawPart(HDC DC, const TRect& R, TScrollBarKind Kind, TZOLScrollBarPart Part,
                          TZOLScrollBarPartState State) = 0;
    [[nodiscard]] virtual bool IsThumbResizable(TScrollBarKind Kind) = 0;
    [[nodiscard]] virtual TZOLResourceTexture* GetTexture(TScrollBarKind Kind, TZOLScrollBarPart Part) = 0;
};

// The engine's host.
struct IZOLScrollBar : public IZOLControl
{
    RTL_INTERFACE(IZOLScrollBar, IZOLControl, "{1C60D02A-9DA5-41B9-A616-C57075B728F9}")
    [[nodiscard]] virtual bool AllowFading() = 0;
    // ScrollPos: the new position, which the host may change.
    virtual void Scroll(TScrollCode ScrollCode, Integer& ScrollPos) = 0;
};

class TZOLScrollBarSubClass;

// One part of the bar as it is shown; a hot part that cools down fades out.
class TZOLScrollBarViewInfoItem : public TImplements<TObject, IZOLAnimateControl>
{
    RTL_CLASS(TZOLScrollBarViewInfoItem, TObject)
public:
    using TVirtualConstructor = TConstructorArgs<TZOLScrollBarSubClass*, TZOLScrollBarPart>;
    TZOLScrollBarViewInfoItem(TZOLScrollBarSubClass* AOwner, TZOLScrollBarPart APart)
        : FOwner(AOwner), FPart(APart)
    {}
    // Its animation ends with it.
    void BeforeDestruction() override;

    [[nodiscard]] const TRect& Bounds() const { return FBounds; }
    void SetBounds(const TRect& Value) { FBounds = Value; }
    [[nodiscard]] TZOLScrollBarPart Part() const { return FPart; }
    [[nodiscard]] TZOLScrollBarPartState State() const { return FState; }
    // Invalidates the item when the state changes.
    void SetState(TZOLScrollBarPartState Value);
    // Where the item is drawn: the thumb grows by its texture's content offsets.
    [[nodiscard]] virtual TRect GetDisplayBounds();
    // Through its running fade, else as its state looks.
    void Draw(TCanvas* Canvas);
    void Animate() override;

    [[nodiscard]] TZOLScrollBarSubClass* Owner() const { return FOwner; }

protected:
    // The fade starts from the current look (whether one was prepared)...
    virtual bool AnimationBegin();
    // ...and runs to the new one.
    virtual void AnimationEnd();

private:
    void DrawState(TCanvas* Canvas, const TRect& R);

    TRect FBounds;
    TZOLScrollBarSubClass* FOwner;
    TZOLScrollBarPart FPart;
    TZOLScrollBarPartState FState = TZOLScrollBarPartState::sbsNormal;
    TZOLBitmapAnimation* FFade = nullptr;
};

class TZOLScrollBarSubClass : public TZOLControlSubClass
{
    RTL_CLASS(TZOLScrollBarSubClass, TZOLControlSubClass)
public:
    TZOLScrollBarSubClass(IZOLScrollBar* AOwner, IZOLScrollBarAppearance* AAppearance,
                          TClassOf<TZOLScrollBarViewInfoItem> AItemClass, TScrollBarKind AKind);
    ~TZOLScrollBarSubClass() override;

    // Range and position
    [[nodiscard]] Integer Max() const { return FMax; }
    [[nodiscard]] Integer Min() const { return FMin; }
    [[nodiscard]] Integer Page() const { return FPage; }
    [[nodiscard]] Integer Position() const { return FPosition; }
    [[nodiscard]] Integer SmallChange() const { return FSmallChange; }
    void SetSmallChange(Integer Value) { FSmallChange = std::max(Value, 1); }
    [[nodiscard]] TScrollBarKind Kind() const { return FKind; }
    void SetKind(TScrollBarKind Value);
    // The range clamped (the position to Max - Page + 1); whether the position changed.
    bool SetScrollParams(Integer AMin, Integer AMax, Integer APosition, Integer APage, bool ARedraw);
    // One step of Code from the current position, as the host lets it be.
    void Scroll(TScrollCode Code);
    // Ends a press or a thumb drag.
    void EndScroll();
    [[nodiscard]] TZOLScrollBarPart HitTest(TPoint P) const;

    // Parts
    [[nodiscard]] TZOLScrollBarViewInfoItem* ButtonUp() const { return FButtonUp; }
    [[nodiscard]] TZOLScrollBarViewInfoItem* ButtonDown() const { return FButtonDown; }
    [[nodiscard]] TZOLScrollBarViewInfoItem* Thumb() const { return FThumb; }
    [[nodiscard]] TZOLScrollBarPart HotPart() const { return FHotPart; }
    [[nodiscard]] TZOLScrollBarPart PressedPart() const { return FPressedPart; }
    [[nodiscard]] Integer ThumbMinSize() const { return FThumbMinSize; }
    [[nodiscard]] IZOLScrollBarAppearance* Appearance() const { return FAppearance; }
    [[nodiscard]] IZOLScrollBar* Host() const { return FHost; }
    [[nodiscard]] TZOLTimer* Timer() const { return FTimer; }

    // Engine operations
    void Calculate(const TRect& R) override;
    void Draw(TCanvas* Canvas) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, TPoint P) override;
    void MouseLeave() override;
    void MouseMove(TShiftState Shift, TPoint P) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, TPoint P) override;
    void Dispatch(TMessage& Message) override;

private:
    [[nodiscard]] bool Horizontal() const { return FKind == TScrollBarKind::sbHorizontal; }
    // The length of the track between the buttons, and the thumb's offset in it.
    [[nodiscard]] Integer TrackLength() const;
    [[nodiscard]] Integer ThumbOffset() const;
    [[nodiscard]] bool Dragging() const { return FPressedPart == TZOLScrollBarPart::sbpThumbnail; }
    void DragThumbTo(TPoint P);
    void MoveThumb(Integer Offset);
    void SetParts(TZOLScrollBarPart AHot, TZOLScrollBarPart APressed);
    void UpdateStates();
    void TimerTick(TObject* Sender);
    void InvalidateNow();

    TZOLScrollBarViewInfoItem* FButtonDown;
    TZOLScrollBarViewInfoItem* FButtonUp;
    TZOLScrollBarPart FHotPart = TZOLScrollBarPart::sbpNone;
    TScrollBarKind FKind;
    IZOLScrollBar* FHost;
    TPoint FMouseDownPos;
    TZOLScrollBarPart FPressedPart = TZOLScrollBarPart::sbpNone;
    TPoint FThumbStartPos;
    Integer FMax = 100;
    Integer FMin = 0;
    Integer FPage = 0;
    Integer FPosition = 0;
    Integer FSmallChange = 1;
    IZOLScrollBarAppearance* FAppearance;
    TZOLScrollBarViewInfoItem* FThumb;
    Integer FThumbMinSize = 0;
    TZOLTimer* FTimer;
};

// The textures of scroll bars and scroll boxes.
class TZOLStyleScrollBox : public TImplements<TZOLStyle, IZOLScrollBarAppearance>
{
    RTL_CLASS(TZOLStyleScrollBox, TZOLStyle)
public:
    explicit TZOLStyleScrollBox(TPersistent* AOwner) : TImplements(AOwner) {}

    [[nodiscard]] TZOLResourceTexture* TextureBackground(TScrollBarKind Kind) const;
    [[nodiscard]] TZOLResourceTexture* TextureButtons(TScrollBarKind Kind) const;
    [[nodiscard]] TZOLResourceTexture* TextureThumb(TScrollBarKind Kind) const;
    [[nodiscard]] TZOLResourceTexture* TextureSizeGripArea() const { return GetTexture(6); }
    // The margins by which the thumb picture is drawn larger than the thumb, at the texture's DPI.
    [[nodiscard]] TRect ThumbContentOffsets(TScrollBarKind Kind) const;

    // Page parts are not drawn: the background shows.
    void DrawPart(HDC DC, const TRect& R, TScrollBarKind Kind, TZOLScrollBarPart Part,
                  TZOLScrollBarPartState State) override;
    void DrawSizeGripArea(HDC DC, const TRect& R);
    // Not for a centred thumb picture without content offsets.
    [[nodiscard]] bool IsThumbResizable(TScrollBarKind Kind) override;
    [[nodiscard]] TZOLResourceTexture* GetTexture(TScrollBarKind Kind, TZOLScrollBarPart Part) override;
    using TZOLStyle::GetTexture;

protected:
    void InitializeResources() override;
};

// The stand-alone scroll bar.
class TZOLScrollBar : public TImplements<TZOLCustomControl, IZOLScrollBar>
{
    RTL_CLASS(TZOLScrollBar, TZOLCustomControl)
public:
    // With a style of its own.
    explicit TZOLScrollBar(TComponent* AOwner);
    // AOwnsStyle: the control frees AStyle.
    TZOLScrollBar(TComponent* AOwner, TScrollBarKind AKind, TZOLStyleScrollBox* AStyle, bool AOwnsStyle);
    ~TZOLScrollBar() override;

    [[nodiscard]] TZOLScrollBarSubClass* SubClass() const { return FSubClass; }
    [[nodiscard]] TZOLStyleScrollBox* Style() const { return FStyle; }
    void SetStyle(TZOLStyleScrollBox* Value) { FStyle->Assign(Value); }
    [[nodiscard]] TScrollBarKind Kind() const { return FSubClass->Kind(); }
    void SetKind(TScrollBarKind Value);
    [[nodiscard]] Word SmallChange() const { return Word(FSubClass->SmallChange()); }
    void SetSmallChange(Word Value) { FSubClass->SetSmallChange(Value); }
    void GetScrollInfo(Integer& AMax, Integer& AMin, Integer& APage, Integer& APosition) const
    {
        AMax = FSubClass->Max(), AMin = FSubClass->Min(), APage = FSubClass->Page();
        APosition = FSubClass->Position();
    }
    [[nodiscard]] Integer Position() const { return FSubClass->Position(); }
    void SetPosition(Integer Value);
    bool SetScrollParams(Integer AMin, Integer AMax, Integer APosition, Integer APage, bool ARedraw = true)
    {
        return FSubClass->SetScrollParams(AMin, AMax, APosition, APage, ARedraw);
    }
    void SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) override;

    // The host's side of the engine
    [[nodiscard]] bool AllowFading() override { return true; }
    void Scroll(TScrollCode ScrollCode, Integer& ScrollPos) override;
    [[nodiscard]] Integer GetCurrentDpi() override { return CurrentPPI(); }
    [[nodiscard]] TFont* GetFont() override { return Font(); }
    [[nodiscard]] bool GetEnabled() override { return Enabled(); }
    void InvalidateRect(const TRect& R) override { TZOLCustomControl::InvalidateRect(R); }
    void Update() override { TZOLCustomControl::Update(); }
    [[nodiscard]] TPoint ClientToScreen(TPoint P) override { return TControl::ClientToScreen(P); }
    [[nodiscard]] TPoint ScreenToClient(TPoint P) override { return TControl::ScreenToClient(P); }

    TScrollEvent OnScroll;

protected:
    // Fires OnScroll.
    virtual void DoScroll(TScrollCode ScrollCode, Integer& ScrollPos);
    void BoundsChanged() override;
    void SetTargetDPI(Integer Value) override { FStyle->SetTargetDPI(Value); }
    // Opaque unless the background texture has alpha.
    void UpdateTransparency() override;
    // A line per notch, without the wheel events.
    bool MouseWheel(TZOLMouseWheelDirection Direction, TShiftState Shift, TPoint MousePos) override;
    void Paint() override;
    void CMEnabledChanged(TMessage& Message) override;
    void CMVisibleChanged(TMessage& Message) override;

private:
    TZOLStyleScrollBox* FStyle;
    bool FOwnsStyle;
    TZOLScrollBarSubClass* FSubClass = nullptr;
};
