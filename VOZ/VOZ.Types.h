#pragma once

// The skin engine's shared types: its exception, the compatibility modes of older skin versions, the
// content sizes and size constraints of layout items, the schema form of a set of sides, the hint record,
// and the two process-wide hooks that the editor installs: the design desktop (asked through TVOZDesigner)
// and the handler of binding problems. Without them the engine runs as it does in the player.

#include "ZOL.Geometry.h"
#include "ZOL.ObjectLinks.h"
#include "ZOL.UI.HintWindow.h"

#include "RTL.Exceptions.h"
#include "RTL.Interfaces.h"
#include "RTL.Sets.h"

class TComponent;
class TCustomForm;
class TWinControl;
struct TMessage;

RTL_DECLARE_EXCEPTION(EVOZException, Exception);

// ---- Compatibility modes ----

// The engine version a converted skin came from.
RTL_ENUM(TVOZCompatibilityMode, cmvUndefined, cmv300, cmv350, cmv400, cmv450, cmv500);
inline constexpr TVOZCompatibilityMode cmvFirst = TVOZCompatibilityMode::cmv300;
inline constexpr TVOZCompatibilityMode cmvLatest = TVOZCompatibilityMode::cmv500;

// 0, 300, 350, 400, 450, 500.
[[nodiscard]] Integer voCompatibilityModeVersion(TVOZCompatibilityMode AMode);
// "v3.50": the version's hundreds, a dot and the rest in two digits.
[[nodiscard]] UnicodeString voCompatibilityModeToString(TVOZCompatibilityMode AMode);
// The newest mode whose version does not exceed AVersion; cmv300 below 300.
[[nodiscard]] TVOZCompatibilityMode voCompatibilityModeFromVersion(Integer AVersion);
// Whether the mode is older than the latest.
[[nodiscard]] constexpr bool voIsCompatibilityMode(TVOZCompatibilityMode AMode)
{
    return AMode < cmvLatest;
}

// ---- Content sizes and size constraints ----

RTL_ENUM(TVOZContentSize, csWidth, csHeight);
using TVOZContentSizes = TSet<TVOZContentSize>;

// The sizes in which the two rectangles differ.
[[nodiscard]] TVOZContentSizes voCompareContentSizes(const TRect& A, const TRect& B);

// A text template is plain text (True, also when empty) unless it holds "%" followed by a Latin letter.
[[nodiscard]] bool VOZIsTemplateConstant(UnicodeStringView AText);

// Bounds of a width and a height; 0 means unbounded. The minimum wins over a smaller maximum.
struct TVOZSizeConstraints
{
    Integer MinWidth = 0;
    Integer MinHeight = 0;
    Integer MaxWidth = 0;
    Integer MaxHeight = 0;

    [[nodiscard]] Integer ClampWidth(Integer AValue) const { return Clamp(AValue, MinWidth, MaxWidth); }
    [[nodiscard]] Integer ClampHeight(Integer AValue) const { return Clamp(AValue, MinHeight, MaxHeight); }
    [[nodiscard]] bool CanChangeWidth() const { return MaxWidth == 0 || MinWidth < MaxWidth; }
    [[nodiscard]] bool CanChangeHeight() const { return MaxHeight == 0 || MinHeight < MaxHeight; }
    void Reset() { *this = {}; }
    friend bool operator==(const TVOZSizeConstraints&, const TVOZSizeConstraints&) = default;

private:
    [[nodiscard]] static Integer Clamp(Integer AValue, Integer AMin, Integer AMax);
};

// ---- Sides in schema XML ----

// A rectangle whose left, top, right and bottom are 1 for a side in the set, else 0.
[[nodiscard]] TRect voBordersToRect(TZOLBorders ABorders);
// Every non-zero field gives its side.
[[nodiscard]] TZOLBorders voRectToBorders(const TRect& R);

// ---- Hints ----

// The engine's hint record: the hint window's record, two extra texts for the advanced hint window, where
// the hint shows and who filled it.
struct TVOZHintData : TZOLHintData
{
    UnicodeString FirstExtraText;
    UnicodeString SecondExtraText;
    // Non-zero: the hint is shown again at every new mouse point.
    Integer Follow = 0;
    // In the filling item's coordinates; (0, 0) for none.
    TPoint Position;
    // The item that filled the record last.
    TObject* Item = nullptr;
    Integer Dpi = 0;
    // How long the hint shows, in ms; 0 or below for the default.
    Integer HideTimeout = 0;

    void Reset() { *this = {}; }
    [[nodiscard]] bool IsEmpty() const { return Text.empty(); }
    [[nodiscard]] bool HasExtraText() const { return !FirstExtraText.empty() || !SecondExtraText.empty(); }
};

// ---- Design desktop ----

struct IVOZDesignDesktop : public IInterface
{
    RTL_INTERFACE(IVOZDesignDesktop, IInterface, "{106A8A1A-EF7A-4F2A-B24E-13C469C3C4D6}")
    // Asked before a form changes its own visibility or a like state.
    [[nodiscard]] virtual bool AllowFormChange(TCustomForm* AForm) = 0;
    // The parent window of every skin form made while the desktop is installed.
    [[nodiscard]] virtual TWinControl* GetControl() = 0;
    virtual void FormStateChanged(TCustomForm* AForm) = 0;
    [[nodiscard]] virtual Integer GetTargetPPI() = 0;
};

struct IVOZDesignDesktopNotifications : public IInterface
{
    RTL_INTERFACE(IVOZDesignDesktopNotifications, IInterface, "{EB6377DC-7250-4BE0-8E4D-7FDD9814AB62}")
    virtual void NotifyFormChanged(TObject* AObject) = 0;
    virtual void NotifyStructureChanged() = 0;
    // The component's name changed.
    virtual void NotifyComponentsChanged(TComponent* AComponent) = 0;
    virtual void NotifyObjectChanged(TObject* AObject) = 0;
    virtual void RefreshObjectNode(TObject* AObject) = 0;
};

struct IVOZDesignDesktopHook : public IInterface
{
    RTL_INTERFACE(IVOZDesignDesktopHook, IInterface, "{2B648803-A0E5-49E7-8CF7-ABE5083E13C9}")
    // True when the desktop takes a message of a skin window, which then goes no further.
    [[nodiscard]] virtual bool HookMessage(TWinControl* AControl, TMessage& AMessage) = 0;
};

// The installed desktop, empty in the player; dropped when the program ends.
inline TInterfacePtr<IVOZDesignDesktop> VOZDesignDesktop;

// Class-level only: forwards to VOZDesignDesktop, else answers as the player does.
class TVOZDesigner
{
public:
    TVOZDesigner() = delete;

    [[nodiscard]] static bool IsActive();
    // True without a desktop.
    [[nodiscard]] static bool AllowFormChange(TCustomForm* AForm);
    [[nodiscard]] static TWinControl* GetControl();
    static void FormStateChanged(TCustomForm* AForm);
    // 96 without a desktop.
    [[nodiscard]] static Integer GetTargetPPI();
    // The notifications reach a desktop that implements IVOZDesignDesktopNotifications.
    static void NotifyFormChanged(TObject* AObject);
    static void NotifyStructureChanged();
    static void NotifyComponentsChanged(TComponent* AComponent);
    static void NotifyObjectChanged(TObject* AObject);
    static void RefreshObjectNode(TObject* AObject);
    // False unless the desktop implements IVOZDesignDesktopHook and takes the message.
    [[nodiscard]] static bool HookMessage(TWinControl* AControl, TMessage& AMessage);
};

// ---- Binding problems ----

struct IVOZErrorHandler : public IInterface
{
    RTL_INTERFACE(IVOZErrorHandler, IInterface, "{DBC8C06D-0F26-4ABB-8597-5F9994E4D8F5}")
    // An expression that does not compile.
    virtual void ReportInvalidExpression(const UnicodeString& AExpression,
                                         const UnicodeString& AErrorText) = 0;
    // A reference or binding source that cannot be found; AObject is the binding link for a source.
    virtual void ReportNotFound(TObject* AObject, const UnicodeString& APropertyName,
                                const UnicodeString& AName) = 0;
};

// The installed handler, empty unless the editor checks bindings; dropped when the program ends.
inline TInterfacePtr<IVOZErrorHandler> VOZErrorHandler;

// ---- Handlers that free their object ----

// A weak reference for the length of a scope: Get turns nil once the object is destroyed, so that code
// that runs a handler can tell whether the handler freed the object whose event it handled.
template <class T>
requires std::is_base_of_v<TObject, T>
class TVOZScopedWeakReference
{
public:
    explicit TVOZScopedWeakReference(T* AObject) { TZOLObjectLinks::RegisterWeakReference(AObject, FObject); }
    ~TVOZScopedWeakReference()
    {
        if (FObject) TZOLObjectLinks::UnregisterWeakReference(FObject);
    }
    TVOZScopedWeakReference(const TVOZScopedWeakReference&) = delete;
    TVOZScopedWeakReference& operator=(const TVOZScopedWeakReference&) = delete;

    [[nodiscard]] T* Get() const noexcept { return FObject; }

private:
    T* FObject = nullptr;
};
