#pragma once

// The skin's push buttons and switches: single-line text displays that paint one texture frame per
// visual state (normal, hot, pressed, disabled) within the group of the "State" pin, and cross-fade back
// to the normal frame. A button also runs "ActionOnLongClick" once after a 1 s hold and "ActionOnHold"
// every 100 ms from then on (no click follows a hold), and can be clicked by holding a drag over it.

#include "VOZ.Controls.Displays.Text.h"
#include "VOZ.Resources.h"

#include "ZOL.UI.Animation.h"

class TZOLTimer;

class TVOZButtonLikeControl : public TImplements<TVOZCustomSingleLineTextDisplay, IZOLAnimateControl>
{
    RTL_CLASS(TVOZButtonLikeControl, TVOZCustomSingleLineTextDisplay)
public:
    explicit TVOZButtonLikeControl(TComponent* AOwner);
    void BeforeDestruction() override;

    // The frame of the state: the sub-frame (0 normal, 1 hot or flashing, 2 pressed, 3 disabled, each
    // only when the group has it) in group "State", or in group 0 when the texture has no such group.
    [[nodiscard]] Integer CalcFrameIndex();
    void UpdateFrame();
    [[nodiscard]] Integer FrameIndex() const noexcept { return FFrameIndex; }
    // Going back to the normal frame of a group fades when fading is allowed.
    void SetFrameIndex(Integer AValue);
    [[nodiscard]] Integer FramesPerState() const noexcept { return FFramesPerState; }
    // Values below 2 become 1.
    void SetFramesPerState(Integer AValue);
    [[nodiscard]] bool Pressed() const noexcept { return FPressed; }
    void SetPressed(bool AValue);

    // IZOLAnimateControl
    void Animate() override { Invalidate(); }

    void Draw(TVOZRenderBuffer* ARenderer) override;
    [[nodiscard]] Integer GetMouseHitMode(const TPoint&) override { return voPressUse; }
    void MouseDown(TMouseButton AButton, TShiftState AShift, const TPoint& APoint) override;
    void MouseHover(bool AEntered) override;
    void MouseUp(TMouseButton AButton, TShiftState AShift, const TPoint& APoint) override;

protected:
    virtual void FrameIndexChanged() {}
    void DoChanged(Byte AChanges) override;
    void Paint(TVOZRenderBuffer* ARenderer) override;
    // The texture keeps its own hit-test mode.
    void InitTexture() override {}
    void UpdateCursor() override;

private:
    Integer FFrameIndex = 0;
    Integer FFramesPerState = 4;
    bool FPressed = false;
};

class TVOZCustomButton : public TVOZButtonLikeControl
{
    RTL_CLASS(TVOZCustomButton, TVOZButtonLikeControl)
public:
    explicit TVOZCustomButton(TComponent* AOwner) : TVOZButtonLikeControl(AOwner) {}

    // A popup menu opens on the left button when nothing else would happen there, else on the right one.
    [[nodiscard]] bool HasPopupMenu(TMouseButton AButton) override;

protected:
    void RegisterPins() override;
};

class TVOZSwitch final : public TVOZCustomButton
{
    RTL_CLASS(TVOZSwitch, TVOZCustomButton)
public:
    explicit TVOZSwitch(TComponent* AOwner) : TVOZCustomButton(AOwner) {}
};

// The state fonts: Normal, Hot, Pressed, Disabled.
class TVOZButtonFonts final : public TVOZFonts
{
    RTL_CLASS(TVOZButtonFonts, TVOZFonts)
public:
    using TVOZFonts::TVOZFonts;

    [[nodiscard]] TVOZFont* Normal() { return GetItem(0); }
    void SetNormal(TVOZFont* AValue) { SetItem(0, AValue); }
    [[nodiscard]] TVOZFont* Hot() { return GetItem(1); }
    void SetHot(TVOZFont* AValue) { SetItem(1, AValue); }
    [[nodiscard]] TVOZFont* PressedFont() { return GetItem(2); }
    void SetPressedFont(TVOZFont* AValue) { SetItem(2, AValue); }
    [[nodiscard]] TVOZFont* Disabled() { return GetItem(3); }
    void SetDisabled(TVOZFont* AValue) { SetItem(3, AValue); }
    // Whether any state font has a value of its own.
    [[nodiscard]] bool AnyAssigned();

protected:
    // A state font takes what it does not assign from the button's Font.
    [[nodiscard]] TVOZFont* CreateFont(Integer AIndex) override;
};

class TVOZButtonBindings final : public TVOZCustomDisplayBindings
{
    RTL_CLASS(TVOZButtonBindings, TVOZCustomDisplayBindings)
public:
    explicit TVOZButtonBindings(TComponent* AOwner) : TVOZCustomDisplayBindings(AOwner) {}

    [[nodiscard]] bool HasAction() override;
};

class TVOZButton : public TImplements<TVOZCustomButton, IVOZDropTarget2>
{
    RTL_CLASS(TVOZButton, TVOZCustomButton)
public:
    static constexpr Cardinal HoldDelay = 1000;
    static constexpr Cardinal HoldRepeat = 100;
    static constexpr Cardinal DragOverDelay = 1000;

    explicit TVOZButton(TComponent* AOwner);
    ~TVOZButton() override;

    [[nodiscard]] const UnicodeString& Caption() const { return Template(); }
    // Constant text: placeholders are not filled in.
    void SetCaption(const UnicodeString& AValue);
    [[nodiscard]] UnicodeString DisplayText() { return GetDisplayText(); }
    [[nodiscard]] bool ClickOnDragOver() const noexcept { return FClickOnDragOver; }
    void SetClickOnDragOver(bool AValue) { FClickOnDragOver = AValue; }
    [[nodiscard]] TVOZButtonFonts* Fonts() const noexcept { return FFonts; }
    void SetFonts(TVOZButtonFonts* AValue) { FFonts->Assign(AValue); }
    [[nodiscard]] bool HoldFired() const noexcept { return FHoldFired; }

    void SetDefaults() override;
    // Not after a hold.
    void Click() override;
    void MouseDown(TMouseButton AButton, TShiftState AShift, const TPoint& APoint) override;
    void MouseUp(TMouseButton AButton, TShiftState AShift, const TPoint& APoint) override;
    void GetHint(TVOZHintData& AData, const TPoint& APoint) override;

    // IVOZDropTarget2: a drag held over the button clicks it; nothing is ever dropped.
    [[nodiscard]] TPoint ClientToScreen(const TPoint& APoint) override
    {
        return TVOZControl::ClientToScreen(APoint);
    }
    [[nodiscard]] TPoint ScreenToClient(const TPoint& APoint) override
    {
        return TVOZControl::ScreenToClient(APoint);
    }
    void DragDrop(TZOLDropTarget*, const TPoint&) override {}
    void DragEnter(TZOLDropTarget* AData) override;
    void DragLeave(TZOLDropTarget* AData) override;
    void DragOver(TZOLDropTarget* AData, TShiftState AKeyState, const TPoint& APoint, TZOLDropAction& AEffect,
                  bool& AAccept) override;
    [[nodiscard]] bool CanDropNow() override { return FClickOnDragOver; }

protected:
    [[nodiscard]] TVOZBindings* CreateBindings() override;
    void RegisterPins() override;
    [[nodiscard]] TVOZFont* GetFont() override;
    void FrameIndexChanged() override;

private:
    void HoldTimer(TObject* Sender);
    void DragOverTimer(TObject* Sender);
    void FreeHoldTimer();
    void FreeDragOverTimer();
    void FontsChanged(TObject* Sender);
    // Whether APinName's action is the service of "Action".
    [[nodiscard]] bool SameActionAsClick(const UnicodeString& APinName);

    bool FHoldFired = false;
    TZOLTimer* FHoldTimer = nullptr;
    bool FClickOnDragOver = false;
    TZOLTimer* FDragOverTimer = nullptr;
    TVOZButtonFonts* FFonts;
};
