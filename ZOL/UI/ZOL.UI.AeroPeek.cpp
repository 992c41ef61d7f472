/*
 * Shows a form's progress and thumbnail buttons in the task bar, or progress alone through a
 * desktop launcher entry. TZOLAeroPeek hooks the form's window procedure; each new window leads to
 * Update, which sends the whole state again. Setters store their value first and then call
 * ShowProgress or UpdateButtons, which send nothing until Update has found both a task bar list
 * and a window. Changes in the button collection or the image list arrive through UpdateButtons as
 * well.
 */
#include "ZOL.UI.AeroPeek.h"

#include "ZOL.Utils.Common.h"
#include "ZOL.Utils.FileSystem.h"

#include "UI.Application.h"

#include "OS.LauncherEntry.h"

#include "RTL.Encoding.h"

#include <algorithm>

RTL_PUBLISH(TZOLAeroPeekButton)
{
    P.Property(u"Enabled", &TZOLAeroPeekButton::Enabled, &TZOLAeroPeekButton::SetEnabled).Default(true);
    P.Property(u"Hint", &TZOLAeroPeekButton::Hint, &TZOLAeroPeekButton::SetHint);
    P.Property(u"ImageIndex", &TZOLAeroPeekButton::ImageIndex, &TZOLAeroPeekButton::SetImageIndex).Default(0);
}
RTL_REGISTER_CLASS(TZOLAeroPeekButtons);
RTL_REGISTER_CLASS(TZOLAeroPeek);

namespace {

// The launcher entry as a taskbar list: one entry for the program, whatever window asks.
class TLauncherTaskbarList final : public TImplements<TInterfacedObject, IZOLTaskbarList>
{
    RTL_CLASS_INLINE(TLauncherTaskbarList, TInterfacedObject)
public:
    explicit TLauncherTaskbarList(std::unique_ptr<TLauncherEntry> AEntry) : FEntry(std::move(AEntry)) {}

    void SetProgressState(HWND, Integer AState) override
    {
        FState = AState;
        Send();
    }
    void SetProgressValue(HWND, UInt64 ACompleted, UInt64 ATotal) override
    {
        // Keeps the fraction within 0 to 1 and avoids dividing by zero: 30 of 120 gives 0.25, 150
        // of 100 gives 1, and a total of 0 gives 0.
        FProgress = ATotal ? double(std::min(ACompleted, ATotal)) / double(ATotal) : 0.0;
        Send();
    }
    void ThumbBarSetImageList(HWND, TCustomImageList*) override {}
    void ThumbBarAddButtons(HWND, std::span<const TZOLThumbButton>) override {}
    void ThumbBarUpdateButtons(HWND, std::span<const TZOLThumbButton>) override {}

private:
    // Docks draw no indeterminate bar: it shows no bar.
    void Send()
    {
        // The state decides whether a bar shows. The last fraction stays in FProgress while
        // hidden, so a return to a visible state shows it again.
        const bool Visible = FState == TBPF_NORMAL || FState == TBPF_PAUSED || FState == TBPF_ERROR;
        FEntry->Update(Visible, Visible ? FProgress : 0.0, FState == TBPF_ERROR);
    }

    std::unique_ptr<TLauncherEntry> FEntry;
    Integer FState = TBPF_NOPROGRESS;
    double FProgress = 0;
};

// Status 1 is paused and 2 is an error; every other value, 0 included, counts as normal.
Integer StatusState(Integer AStatus)
{
    switch (AStatus) {
    case 1:
        return TBPF_PAUSED;
    case 2:
        return TBPF_ERROR;
    default:
        return TBPF_NORMAL;
    }
}

} // namespace

TInterfacePtr<IZOLTaskbarList> zoCreateTaskbarList(const std::string& ABusAddress)
{
    const UnicodeString Program = ApplicationAssigned() ? zoExtractFileName(Application()->ExeName()) : u"";
    auto Entry = std::make_unique<TLauncherEntry>(
        UTF8Encode(Program.empty() ? u"ovixse" : Program) + ".desktop", ABusAddress);
    // Without a connection there is no list at all. TZOLAeroPeek then never becomes available and
    // its setters just store values.
    if (!Entry->Connected()) return nullptr;
    return TInterfacePtr<IZOLTaskbarList>(TLauncherTaskbarList::Create(std::move(Entry)));
}

// ---- TZOLAeroPeekButton ----

void TZOLAeroPeekButton::SetEnabled(bool AValue)
{
    if (FEnabled == AValue) return;
    FEnabled = AValue;
    Changed(false);
}

void TZOLAeroPeekButton::SetHint(const UnicodeString& AValue)
{
    if (FHint == AValue) return;
    FHint = AValue;
    Changed(false);
}

void TZOLAeroPeekButton::SetImageIndex(Integer AValue)
{
    if (FImageIndex == AValue) return;
    FImageIndex = AValue;
    Changed(false);
}

// ---- TZOLAeroPeekButtons ----

TZOLAeroPeekButtons::TZOLAeroPeekButtons(TZOLAeroPeek* AOwner)
    : TCollection(ClassOf<TZOLAeroPeekButton>()), FOwner(AOwner)
{}

void TZOLAeroPeekButtons::Update(TCollectionItem* AItem)
{
    TCollection::Update(AItem);
    FOwner->UpdateButtons();
}

// ---- TZOLAeroPeek ----

TZOLAeroPeek::TZOLAeroPeek(TWinControl* AForm) : TZOLAeroPeek(AForm, zoCreateTaskbarList()) {}

TZOLAeroPeek::TZOLAeroPeek(TWinControl* AForm, TInterfacePtr<IZOLTaskbarList> ATaskbarList)
    : FImages(TZOLImageList::Create(nullptr)), FForm(AForm)
{
    FButtons = TZOLAeroPeekButtons::Create(this);
    FImages->OnChange = TNotifyEvent(this, &TZOLAeroPeek::ImagesChanged);
    // Under Wine neither the hook nor the list is set, so FAvailable stays false. The destructor
    // tests the same condition before it puts the window procedure back.
    if (!IsWine()) {
        FOldWindowProc = FForm->WindowProc;
        FForm->WindowProc = TWndMethod(this, &TZOLAeroPeek::WindowHook);
        FTaskbarList = std::move(ATaskbarList);
    }
    // A form that already has its window will not send WM_CREATE for it again, so the first update
    // is made here. Otherwise WindowHook makes it.
    if (FForm->HandleAllocated()) Update();
}

TZOLAeroPeek::~TZOLAeroPeek()
{
    if (!IsWine()) FForm->WindowProc = FOldWindowProc;
    // Detached before the images are deleted, so that no change notice reaches an object that is
    // being destroyed.
    FImages->OnChange = nullptr;
    // The list was given FImages by UpdateButtons, so it is released while the images still exist.
    FTaskbarList.Reset();
    delete FImages;
    delete FButtons;
}

HWND TZOLAeroPeek::Window() const
{
    return FForm->HandleAllocated() ? FForm->Handle() : nullptr;
}

void TZOLAeroPeek::WindowHook(TMessage& AMessage)
{
    // The high word marks a click on a thumbnail button and the low word holds its id, which
    // UpdateButtons set to the button's index. The message ends here and does not reach the form.
    if (AMessage.Msg == WM_COMMAND && HIWORD(AMessage.WParam) == THBN_CLICKED) {
        DoButtonClick(LOWORD(AMessage.WParam));
        return;
    }
    FOldWindowProc(AMessage);
    // A new window has a new button in the task bar.
    if (AMessage.Msg == WM_CREATE) Update();
}

void TZOLAeroPeek::DoButtonClick(Integer AIndex)
{
    if (OnButtonClick) OnButtonClick(this, AIndex);
}

void TZOLAeroPeek::Update()
{
    // Both flags are reset because a new window starts without progress or buttons. While the
    // event handler below runs, setters store their values without sending; the two calls at the
    // end then send everything once.
    FAvailable = false;
    FButtonsAdded = false;
    if (OnTaskbarButtonCreated) OnTaskbarButtonCreated(this);
    FAvailable = FTaskbarList && Window();
    if (!FAvailable) return;
    ShowProgress();
    UpdateButtons();
}

// ---- Progress ----

void TZOLAeroPeek::SetProgress(Int64 AProgress, Int64 ATotal)
{
    if (AProgress == FProgress && ATotal == FProgressTotal) return;
    FProgress = AProgress;
    FProgressTotal = ATotal;
    ShowProgress();
}

void TZOLAeroPeek::SetShowPlayingProgress(bool AValue)
{
    if (FShowPlayingProgress == AValue) return;
    FShowPlayingProgress = AValue;
    ShowProgress();
}

void TZOLAeroPeek::SetShowIndeterminate(bool AValue)
{
    if (FShowIndeterminate == AValue) return;
    FShowIndeterminate = AValue;
    ShowProgress();
}

void TZOLAeroPeek::SetShowStatusAsColor(bool AValue)
{
    if (FShowStatusAsColor == AValue) return;
    FShowStatusAsColor = AValue;
    ShowProgress();
}

void TZOLAeroPeek::ShowProgress()
{
    if (!FAvailable) return;
    const HWND Wnd = Window();
    // With both numbers at zero there is nothing to show, and the last branch removes the bar
    // whatever the options are.
    const bool HasProgress = FProgress > 0 || FProgressTotal > 0;
    if (FShowPlayingProgress && HasProgress) {
        Integer State;
        // A total of 0 means the length is unknown. With FShowIndeterminate set that gives the
        // indeterminate state; otherwise no bar, unless the status is shown as a colour.
        if (FProgressTotal == 0 && FShowIndeterminate)
            State = TBPF_INDETERMINATE;
        else if (!FShowStatusAsColor)
            State = FProgressTotal != 0 ? TBPF_NORMAL : TBPF_NOPROGRESS;
        else
            State = StatusState(FStatus);
        FTaskbarList->SetProgressState(Wnd, State);
        // These two states have no amount to show. On the Windows task bar, sending a value would
        // also turn an indeterminate bar into a normal one.
        if (State != TBPF_NOPROGRESS && State != TBPF_INDETERMINATE)
            FTaskbarList->SetProgressValue(Wnd, UInt64(FProgress), UInt64(FProgressTotal));
    } else if (FShowStatusAsColor && HasProgress) {
        FTaskbarList->SetProgressState(Wnd, StatusState(FStatus));
        // Playing progress is switched off but the status colour is wanted, so a full bar (100 of
        // 100) carries the colour.
        FTaskbarList->SetProgressValue(Wnd, 100, 100);
    } else {
        FTaskbarList->SetProgressState(Wnd, TBPF_NOPROGRESS);
    }
}

// ---- Thumbnail buttons ----

void TZOLAeroPeek::ImagesChanged(TObject*)
{
    // Before the buttons are added there is nothing to refresh, and adding them passes the image
    // list anyway.
    if (FButtonsAdded) UpdateButtons();
}

void TZOLAeroPeek::UpdateButtons()
{
    // Nothing is sent until there is a first button. Once buttons were added, an emptied
    // collection still goes through, as an empty span.
    if (!FButtonsAdded && FButtons->Count() == 0) return;
    // Buttons past the limit are ignored, which also keeps the index inside FThumbButtons.
    const Integer Count = std::min(FButtons->Count(), zoMaxThumbButtons);
    for (Integer I = 0; I < Count; ++I) {
        const TZOLAeroPeekButton* Button = FButtons->Items(I);
        TZOLThumbButton& Record = FThumbButtons[size_t(I)];
        Record = {};
        Record.Mask = THB_BITMAP | THB_TOOLTIP | THB_FLAGS;
        Record.Id = Cardinal(I);
        Record.Bitmap = Button->ImageIndex();
        // A long hint is cut one character short of the array. The record was zeroed above, so the
        // last character stays the terminator.
        std::copy_n(Button->Hint().begin(), std::min(Button->Hint().size(), Record.Tip.size() - 1),
                    Record.Tip.begin());
        Record.Flags = Button->Enabled() ? 0 : THBF_DISABLED;
    }
    if (!FAvailable) return;
    const HWND Wnd = Window();
    FTaskbarList->ThumbBarSetImageList(Wnd, FImages);
    const std::span<const TZOLThumbButton> Records(FThumbButtons.data(), size_t(Count));
    // The Windows task bar takes a window's thumbnail buttons once; afterwards they can only be
    // updated. Update clears the flag for a new window, which needs them added again.
    if (FButtonsAdded) {
        FTaskbarList->ThumbBarUpdateButtons(Wnd, Records);
    } else {
        FTaskbarList->ThumbBarAddButtons(Wnd, Records);
        FButtonsAdded = true;
    }
}

// ---- Settings ----

void TZOLAeroPeek::ConfigLoad(TZOLIniFile* AConfig, UnicodeStringView ASection)
{
    // Goes through the setters, so a changed option shows at once. A missing key switches the
    // option on.
    SetShowPlayingProgress(AConfig->ReadBool(ASection, u"ShowPlayingProgress", true));
    SetShowStatusAsColor(AConfig->ReadBool(ASection, u"ShowStatusAsColor", true));
}

void TZOLAeroPeek::ConfigSave(TZOLIniFile* AConfig, UnicodeStringView ASection)
{
    AConfig->WriteBool(ASection, u"ShowPlayingProgress", FShowPlayingProgress);
    AConfig->WriteBool(ASection, u"ShowStatusAsColor", FShowStatusAsColor);
}
