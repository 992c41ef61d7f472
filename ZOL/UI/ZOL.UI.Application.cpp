// The application-wide look settings, the desktop watcher and the window helpers.

#include "ZOL.UI.Application.h"

#include "ZOL.Listeners.h"
#include "ZOL.Timers.h"
#include "ZOL.Utils.DPIAware.h"

#include "UI.Application.h"
#include "UI.Forms.h"
#include "UI.MessageQueue.h"
#include "UI.WindowBackend.h"
#include "UI.Windows.h"

#include "OS.DesktopSettings.h"

#include "RTL.Conversions.h"
#include "RTL.Threads.h"

#include <algorithm>
#include <memory>
#include <optional>

namespace {

// In milliseconds, counted from the latest change: changes at 0, 40 and 90 ms lead to one update
// at 190 ms.
constexpr Cardinal SColorSetDelay = 100;
// How long the first use waits for the desktop's values.
constexpr Cardinal SFirstReadTimeout = 500;

// Watches the desktop's theme and accent colour; AOnChange runs on the GUI thread after every change.
class TGlobalSettings final : public TObject
{
    RTL_CLASS_INLINE(TGlobalSettings, TObject)
public:
    TGlobalSettings(const std::string& ABusAddress, TNotifyEvent AOnChange)
        : FOnChange(AOnChange),
          FWatcher(std::make_unique<TDesktopSettingsWatcher>(ABusAddress, [this] { DesktopChanged(); }))
    {}
    ~TGlobalSettings() override
    {
        // The watcher goes first, so that it can queue nothing more after the removal below. An
        // event left in the queue would run with a dangling this.
        FWatcher.reset();
        TThread::RemoveQueuedEvents(this);
    }

    bool WaitForFirstRead(Cardinal ATimeout) { return FWatcher->WaitForFirstRead(ATimeout); }

    void GetThemeFlags(bool& AAppsDark, bool& ASystemDark) const
    {
        // The desktop states one preference, so both flags get the same value here.
        ASystemDark = FWatcher->Appearance().PreferDark;
        AAppsDark = ASystemDark;
    }

    // The portal's switch; where it tells none, the settings manager's "Gtk/EnableAnimations"; else on.
    [[nodiscard]] bool AnimationsEnabled() const
    {
        // One copy serves both tests, so that the switch and the mark that it was told belong to
        // the same read.
        const TDesktopAppearance Appearance = FWatcher->Appearance();
        if (Appearance.AnimationsTold) return Appearance.EnableAnimations;
        const std::optional<Integer> Setting = WindowBackend().DesktopSetting("Gtk/EnableAnimations");
        return !Setting || *Setting != 0;
    }

    // The default-colour marker without a portal; 0 when the desktop has no accent colour.
    [[nodiscard]] TAlphaColor GetAccentColor() const
    {
        const TDesktopAppearance Appearance = FWatcher->Appearance();
        if (!Appearance.PortalFound) return claDefault;
        if (!Appearance.HasAccent) return claNone;
        // Opaque ARGB: red 53, green 132 and blue 228 give 0xFF3584E4.
        return TAlphaColor(0xFF000000u | Cardinal(Appearance.AccentRed) << 16 |
                           Cardinal(Appearance.AccentGreen) << 8 | Cardinal(Appearance.AccentBlue));
    }

private:
    // On the watcher's thread.
    void DesktopChanged()
    {
        // Queued under this, the key by which the destructor removes events that have not run yet.
        TThread::ForceQueue(this, [this] {
            if (FOnChange) FOnChange(this);
        });
    }

    TNotifyEvent FOnChange;
    std::unique_ptr<TDesktopSettingsWatcher> FWatcher;
};

struct TState : public TObject
{
    RTL_CLASS_INLINE(TState, TObject)
public:
    TAlphaColor AccentColor = claNone;
    bool IsDarkMode = false;
    bool IsDarkModeOfSystem = false;
    bool CatchExceptions = true;
    TZOLTimer* Timer = nullptr;
    TZOLColorSchema ColorSchema;
    bool UseNativeColorSchema = false;
    TZOLBoolean DarkMode = TZOLBoolean::Default;
    TGlobalSettings* Watcher = nullptr;
    TZOLListenerList* Listeners = nullptr;
    // Walks of Listeners in progress: the list is freed only outside them.
    Integer Notifying = 0;
    Integer TargetDPI = 0;

    TState()
    {
        // The timer must exist before the watcher, whose change event restarts it, and the watcher
        // before UpdateColorSet, which reads it. Nothing called from here may go through State(),
        // whose static is still being initialised.
        Timer = TZOLTimer::CreateEx(TNotifyEvent(this, &TState::TimerFired), SColorSetDelay);
        Watch({}, SFirstReadTimeout);
        UpdateColorSet();
    }
    ~TState() override
    {
        // Before the timer, because a change event from the watcher would restart it.
        delete Watcher;
        delete Timer;
        delete Listeners;
    }

    void Watch(const std::string& ABusAddress, Cardinal ATimeout)
    {
        // The old watcher is gone before the new one starts, so its queued events cannot arrive
        // any more. The exchange leaves null, not a dangling pointer, should Create throw.
        delete std::exchange(Watcher, nullptr);
        Watcher = TGlobalSettings::Create(ABusAddress, TNotifyEvent(this, &TState::DesktopChanged));
        // The result is ignored: after a timeout the caller goes on with the values the watcher
        // holds by then.
        Watcher->WaitForFirstRead(ATimeout);
    }
    void DesktopChanged(TObject*) { Timer->Restart(); }
    void TimerFired(TObject*)
    {
        // Makes the timer fire once per burst; the next desktop change starts it again.
        Timer->Stop();
        UpdateColorSet();
    }

    // Compares each derived value with the stored one, stores what differs and collects the flags.
    // Listeners are called once, at the end, and so find all the new values in place. With the
    // native schema on, a new accent colour that yields a new schema reports 4 + 8 = 12.
    void UpdateColorSet()
    {
        bool AppsDark = false;
        bool SystemDark = false;
        Watcher->GetThemeFlags(AppsDark, SystemDark);
        // An explicit setting wins; only Default follows the desktop.
        const bool Dark = DarkMode == TZOLBoolean::Default ? AppsDark : DarkMode == TZOLBoolean::True;

        Byte Changes = 0;
        if (const TAlphaColor Accent = Watcher->GetAccentColor(); Accent != AccentColor) {
            AccentColor = Accent;
            Changes |= zoAppChangedAccentColor;
        }
        // After the accent colour, since the schema is derived from the value just stored.
        if (UseNativeColorSchema) {
            if (const TZOLColorSchema Schema = TZOLColorSchema::Create(AccentColor); Schema != ColorSchema) {
                ColorSchema = Schema;
                Changes |= zoAppChangedColorSchema;
            }
        }
        if (SystemDark != IsDarkModeOfSystem) {
            IsDarkModeOfSystem = SystemDark;
            Changes |= zoAppChangedSystemTheme;
        }
        if (Dark != IsDarkMode) {
            IsDarkMode = Dark;
            Changes |= zoAppChangedDarkMode;
            // The same schema looks different in the other mode, so its users are told as well: 1
            // + 8 = 9.
            if (ColorSchema.IsAssigned()) Changes |= zoAppChangedColorSchema;
        }
        Notify(Changes);
    }

    void Notify(Byte AChanges)
    {
        if (AChanges == 0 || !Listeners) return;
        // A listener may remove itself or others from within Changed, and ListenerRemove would
        // then delete the list under this walk. A count rather than a flag, because a listener may
        // also change a setting and so start a nested walk.
        ++Notifying;
        try {
            for (auto Walk = Listeners->Enumerate<IZOLApplicationListener>()->GetEnumerator();
                 Walk->MoveNext();)
                Walk->GetCurrent()->Changed(AChanges);
        } catch (...) {
            // Without this a throwing listener would leave the count above 0, and the list would
            // never be freed again.
            --Notifying;
            FreeListenersWhenEmpty();
            throw;
        }
        --Notifying;
        // Catches up on the freeing that was held back during the walk; the enumerator is out of
        // scope by now.
        FreeListenersWhenEmpty();
    }
    void FreeListenersWhenEmpty()
    {
        // Leaves null, from which ListenerAdd knows to create a new list.
        if (Notifying == 0 && Listeners && Listeners->Count() == 0) delete std::exchange(Listeners, nullptr);
    }
};

TState& State()
{
    static TState* Instance = TState::Create();
    // Deletes the state at program exit. The pointer is not reset, so State() must not be called
    // after that.
    static const struct TFinalizer
    {
        ~TFinalizer() { delete Instance; }
    } Finalizer;
    return *Instance;
}

} // namespace

// ---- Settings ----

void TZOLApplication::ConfigLoad(TZOLIniFile* AConfig, UnicodeStringView ASection)
{
    // The setters are used instead of the fields, so that the value is clamped and listeners hear
    // of the change.
    SetTargetDPI(AConfig->ReadInteger(ASection, u"TargetDPI", 0));
    Integer DarkModeOrdinal;
    // Read as text so that a missing or non-numeric value can be told from a number; both give
    // Default.
    SetDarkMode(TryStrToInt(AConfig->ReadString(ASection, u"DarkMode", u""), DarkModeOrdinal)
                    ? TZOLEnumHelper<TZOLBoolean>::FromOrdinal(DarkModeOrdinal)
                    : TZOLBoolean::Default);
    SetColorSchema(TZOLColorSchema::Create(AConfig->ReadInteger(ASection, u"ColorSchema", 0)));
    // After the schema, so that a stored native setting wins over the stored schema.
    SetUseNativeColorSchema(AConfig->ReadBool(ASection, u"UseNativeColorSchema", false));
    State().CatchExceptions = AConfig->ReadBool(ASection, u"CatchExceptions", true);
    const Integer HideHintPause = AConfig->ReadInteger(ASection, u"HideHintPause", zoDefaultHideHintPause);
    Application()->SetHintHidePause(HideHintPause);
    // A pause of 0 or less switches hints off altogether.
    Application()->SetShowHint(HideHintPause >= 1);
}

// The defaults given here must equal those in ConfigLoad: a value equal to its default leaves no
// key, and loading then falls back on the default there.
void TZOLApplication::ConfigSave(TZOLIniFile* AConfig, UnicodeStringView ASection)
{
    TState& S = State();
    AConfig->WriteEnum(ASection, u"DarkMode", S.DarkMode, TZOLBoolean::Default);
    AConfig->WriteIntegerDef(ASection, u"ColorSchema", S.ColorSchema.ToInteger(), 0);
    AConfig->WriteIntegerDef(ASection, u"TargetDPI", S.TargetDPI, 0);
    AConfig->WriteIntegerDef(ASection, u"HideHintPause", Application()->HintHidePause(),
                             zoDefaultHideHintPause);
    AConfig->WriteBoolDef(ASection, u"CatchExceptions", S.CatchExceptions, true);
    AConfig->WriteBoolDef(ASection, u"UseNativeColorSchema", S.UseNativeColorSchema, false);
}

bool TZOLApplication::IsDarkMode()
{
    return State().IsDarkMode;
}

bool TZOLApplication::IsDarkModeOfSystem()
{
    return State().IsDarkModeOfSystem;
}

bool zoUIAnimationsEnabled()
{
    // Asks the watcher directly, so the answer does not wait for the timer, and no change flag
    // reports it.
    return State().Watcher->AnimationsEnabled();
}

TAlphaColor TZOLApplication::AccentColor()
{
    return State().AccentColor;
}

TZOLBoolean TZOLApplication::DarkMode()
{
    return State().DarkMode;
}

void TZOLApplication::SetDarkMode(TZOLBoolean Value)
{
    TState& S = State();
    if (S.DarkMode == Value) return;
    S.DarkMode = Value;
    // Listeners hear of the effective mode, not the setting: going from True to Default on a dark
    // desktop raises no dark mode flag.
    UpdateColorSet();
}

TZOLColorSchema TZOLApplication::ColorSchema()
{
    return State().ColorSchema;
}

void TZOLApplication::SetColorSchema(const TZOLColorSchema& Value)
{
    TState& S = State();
    // Setting the current schema again does nothing, so it also leaves the native setting on if it
    // was.
    if (S.ColorSchema == Value) return;
    S.ColorSchema = Value;
    // Cleared before the listeners run, so that an UpdateColorSet from one of them does not
    // replace the new schema.
    S.UseNativeColorSchema = false;
    S.Notify(zoAppChangedColorSchema);
}

bool TZOLApplication::UseNativeColorSchema()
{
    return State().UseNativeColorSchema;
}

void TZOLApplication::SetUseNativeColorSchema(bool Value)
{
    TState& S = State();
    if (S.UseNativeColorSchema == Value) return;
    S.UseNativeColorSchema = Value;
    // Switching on derives the schema at once. Switching off keeps the last derived schema and
    // tells nobody.
    if (Value) UpdateColorSet();
}

Integer TZOLApplication::TargetDPI()
{
    return State().TargetDPI;
}

void TZOLApplication::SetTargetDPI(Integer Value)
{
    TState& S = State();
    // 0 is left out of the clamping, which would turn it into 48. Clamping comes before the
    // comparison, so 600 counts as no change when 480 is already set.
    if (Value != 0) Value = std::clamp(Value, zoMinTargetDPI, zoMaxTargetDPI);
    if (S.TargetDPI == Value) return;
    S.TargetDPI = Value;
    S.Notify(zoAppChangedTargetDPI);
}

Integer TZOLApplication::GetTargetDPI(TControl* AControl)
{
    if (const Integer Dpi = State().TargetDPI) return Dpi;
    TWinControl* Window = dynamic_cast<TWinControl*>(AControl);
    // A control without a window of its own takes its parent's; without a parent the system DPI is
    // used.
    if (!Window && AControl) Window = AControl->Parent();
    return Window ? zoGetWindowDpi(Window->Handle()) : zoGetSystemDpi();
}

bool TZOLApplication::CatchExceptions()
{
    return State().CatchExceptions;
}

void TZOLApplication::SetCatchExceptions(bool Value)
{
    State().CatchExceptions = Value;
}

// ---- Listeners ----

void TZOLApplication::ListenerAdd(IZOLApplicationListener* AListener)
{
    TState& S = State();
    if (!S.Listeners) S.Listeners = TZOLListenerList::Create(4096);
    S.Listeners->Add(AListener);
}

void TZOLApplication::ListenerRemove(IZOLApplicationListener* AListener)
{
    TState& S = State();
    if (!S.Listeners) return;
    S.Listeners->Remove(AListener);
    // Frees nothing while a Notify is running; that call does it when its walk ends.
    S.FreeListenersWhenEmpty();
}

void TZOLApplication::UpdateColorSet()
{
    State().UpdateColorSet();
}

void TZOLApplication::WatchDesktop(const std::string& ABusAddress, Cardinal ATimeout)
{
    // If this is the first use of the state, State() has already watched the session bus and
    // waited up to SFirstReadTimeout, in addition to ATimeout.
    State().Watch(ABusAddress, ATimeout);
    UpdateColorSet();
}

// ---- The version text ----

namespace {

UnicodeString& VersionTextVariable()
{
    // Built on first use, so it is ready even for callers that run during static initialisation.
    // VersionText hands out a reference to it, through which later changes show.
    static UnicodeString Text;
    return Text;
}

} // namespace

const UnicodeString& TZOLApplication::VersionText()
{
    return VersionTextVariable();
}

void TZOLApplication::SetVersionText(const UnicodeString& AValue)
{
    VersionTextVariable() = AValue;
}

// ---- The default font ----

void TZOLApplication::SetDefaultFont(const UnicodeString& AName, Integer AHeight)
{
    TFontData& Data = DefFontData();
    Data.Name = AName;
    // An AHeight of -12 becomes -18 at 144 DPI.
    Data.Height = zoScaleByDpi(AHeight, zoGetSystemDpi());
}

// ---- Windows ----

HWND TZOLApplication::GetHandle()
{
    TApplication* App = Application();
    if (App->MainFormOnTaskBar())
        if (const HWND Main = App->MainFormHandle()) return Main;
    return App->Handle();
}

bool TZOLApplication::IsMinimized()
{
    return IsIconic(GetHandle());
}

void TZOLApplication::RestoreIfMinimized()
{
    if (IsMinimized()) SendMessage(GetHandle(), WM_SYSCOMMAND, SC_RESTORE, 0);
}

void TZOLApplication::PostTerminate()
{
    if (const HWND Main = Application()->MainFormHandle())
        PostMessage(Main, WM_CLOSE, 0, 0);
    else
        PostQuitMessage(0);
}

bool TZOLApplication::IsTerminating()
{
    // Tested first, so that Application() is not asked once the object is gone.
    return !ApplicationAssigned() ||
           Application()->ComponentState().Contains(TComponentStateItem::csDestroying);
}

void TZOLApplication::BeginModal(TZOLModalWindowList& AList)
{
    Application()->ModalStarted();
    // Replaces the contents of AList, so nested modal states need a list each; reusing one would
    // lose the windows the outer call has to enable again.
    AList = DisableTaskWindows();
}

void TZOLApplication::EndModal(TZOLModalWindowList& AList)
{
    // Undoes BeginModal in reverse order and needs the list that call filled.
    EnableTaskWindows(AList);
    Application()->ModalFinished();
}

void zoSetCanvasFont(TCanvas* ACanvas, TFont* AFont)
{
    zoAssignFontToCanvas(ACanvas, AFont);
}
