#pragma once

// The screen and the mouse as the class library sees them.
//
// TScreen keeps the program's forms, most recently focused first, and which of them and which control
// the user works in; the monitors; the table of cursors by number (the standard cursors, and room for
// the program's own); the cursor shown over every window while it is not crDefault (a busy cursor);
// and the fonts of hints, menus and icons. TMouse answers the pointer's position and the drag
// threshold. Screen() and Mouse() live as long as the program. GUI thread only.

#include "UI.Controls.h"

#include "Graphics.Font.h"

#include <map>
#include <memory>
#include <vector>

class TForm;

RTL_ENUM(TMonitorDefaultTo, mdNearest, mdNull, mdPrimary);

// One monitor of the screen; its values are read from the display when asked.
class TScreenMonitor final : public TObject
{
    RTL_CLASS(TScreenMonitor, TObject)
public:
    TScreenMonitor(HMONITOR AHandle, Integer AMonitorNum) : FHandle(AHandle), FMonitorNum(AMonitorNum) {}

    [[nodiscard]] HMONITOR Handle() const { return FHandle; }
    // The place in the screen's list (the primary monitor first).
    [[nodiscard]] Integer MonitorNum() const { return FMonitorNum; }
    [[nodiscard]] TRect BoundsRect() const;
    [[nodiscard]] TRect WorkareaRect() const;
    [[nodiscard]] Integer Left() const { return BoundsRect().Left; }
    [[nodiscard]] Integer Top() const { return BoundsRect().Top; }
    [[nodiscard]] Integer Width() const { return BoundsRect().Width(); }
    [[nodiscard]] Integer Height() const { return BoundsRect().Height(); }
    [[nodiscard]] bool Primary() const;
    [[nodiscard]] Integer PixelsPerInch() const;

private:
    HMONITOR FHandle;
    Integer FMonitorNum;
};

class TScreen final : public TComponent
{
    RTL_CLASS(TScreen, TComponent)
public:
    explicit TScreen(TComponent* AOwner);
    ~TScreen() override;

    // Forms, the most recently focused first; Forms counts the TForm ones.
    [[nodiscard]] Integer CustomFormCount() const { return Integer(FCustomForms.size()); }
    [[nodiscard]] TCustomForm* CustomForms(Integer Index) const;
    [[nodiscard]] Integer FormCount() const;
    [[nodiscard]] TForm* Forms(Integer Index) const;
    // The form that had the focus last, and the control in it that has it.
    [[nodiscard]] TCustomForm* ActiveCustomForm() const { return FActiveCustomForm; }
    [[nodiscard]] TForm* ActiveForm() const;
    [[nodiscard]] TWinControl* ActiveControl() const { return FActiveControl; }
    // The form that gets the focus back, as ShowModal keeps it.
    [[nodiscard]] TCustomForm* FocusedForm() const { return FFocusedForm; }

    // Monitors, primary first; a monitor object lives until the monitors change.
    [[nodiscard]] Integer MonitorCount();
    [[nodiscard]] TScreenMonitor* Monitors(Integer Index);
    [[nodiscard]] TScreenMonitor* PrimaryMonitor();
    [[nodiscard]] TScreenMonitor* MonitorFromPoint(TPoint Point,
                                                   TMonitorDefaultTo Default = TMonitorDefaultTo::mdNearest);
    [[nodiscard]] TScreenMonitor* MonitorFromRect(const TRect& Rect,
                                                  TMonitorDefaultTo Default = TMonitorDefaultTo::mdNearest);
    [[nodiscard]] TScreenMonitor* MonitorFromWindow(HWND Handle,
                                                    TMonitorDefaultTo Default = TMonitorDefaultTo::mdNearest);
    // The primary monitor's size and work area; the rectangle that holds every monitor.
    [[nodiscard]] Integer Width();
    [[nodiscard]] Integer Height();
    [[nodiscard]] TRect WorkAreaRect();
    [[nodiscard]] TRect DesktopRect();
    // The primary monitor's DPI.
    [[nodiscard]] Integer PixelsPerInch();

    // Cursors by number: the standard ones (negative) come from the window system, the program adds
    // its own; setting a number replaces (and destroys) the cursor it had. nullptr for numbers that
    // have none.
    [[nodiscard]] HCURSOR Cursors(Integer Index) const;
    void SetCursors(Integer Index, HCURSOR Handle);
    // Shown at once over the program's windows while not crDefault.
    [[nodiscard]] TCursor Cursor() const { return FCursor; }
    void SetCursor(TCursor Value);

    [[nodiscard]] TFont* HintFont() const { return FHintFont; }
    void SetHintFont(TFont* Value) { FHintFont->Assign(Value); }
    [[nodiscard]] TFont* MenuFont() const { return FMenuFont; }
    void SetMenuFont(TFont* Value) { FMenuFont->Assign(Value); }
    [[nodiscard]] TFont* IconFont() const { return FIconFont; }
    void SetIconFont(TFont* Value) { FIconFont->Assign(Value); }

    TNotifyEvent OnActiveControlChange;
    TNotifyEvent OnActiveFormChange;

private:
    friend class TCustomForm;

    void AddForm(TCustomForm* AForm);
    void RemoveForm(TCustomForm* AForm);
    // AForm's control AControl got the focus.
    void FocusChanged(TCustomForm* AForm, TWinControl* AControl);
    void SetFocusedForm(TCustomForm* AForm) { FFocusedForm = AForm; }
    void UpdateMonitors();
    [[nodiscard]] TScreenMonitor* FindMonitor(HMONITOR AHandle);

    std::vector<TCustomForm*> FCustomForms;
    TCustomForm* FActiveCustomForm = nullptr;
    TCustomForm* FFocusedForm = nullptr;
    TWinControl* FActiveControl = nullptr;
    std::vector<std::unique_ptr<TScreenMonitor>> FMonitors;
    std::map<Integer, HCURSOR> FCursors;
    TCursor FCursor = crDefault;
    TFont* FHintFont;
    TFont* FMenuFont;
    TFont* FIconFont;
};

[[nodiscard]] TScreen* Screen();

class TMouse final
{
public:
    TMouse() = default;
    TMouse(const TMouse&) = delete;
    TMouse& operator=(const TMouse&) = delete;

    [[nodiscard]] TPoint CursorPos() const;
    void SetCursorPos(TPoint Value);
    // The window that holds the mouse capture, nullptr when none.
    [[nodiscard]] HWND Capture() const;
    [[nodiscard]] bool WheelPresent() const;
    [[nodiscard]] Integer WheelScrollLines() const;
    // How far, in pixels, the pointer moves with a button down before a drag starts.
    [[nodiscard]] Integer DragThreshold() const { return FDragThreshold; }
    void SetDragThreshold(Integer Value) { FDragThreshold = Value; }
    // Whether a drag starts at the press rather than after the threshold.
    [[nodiscard]] bool DragImmediate() const { return FDragImmediate; }
    void SetDragImmediate(bool Value) { FDragImmediate = Value; }

private:
    Integer FDragThreshold = 5;
    bool FDragImmediate = true;
};

[[nodiscard]] TMouse* Mouse();
