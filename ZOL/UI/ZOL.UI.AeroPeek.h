#pragma once

// A form's button in the task bar: its progress bar, and up to seven thumbnail-toolbar buttons.
//
// TZOLAeroPeek drives the form's button through a taskbar list (IZOLTaskbarList). On this desktop the
// taskbar list is the dock's launcher entry of the program (OS.LauncherEntry.h): the progress shows as
// the bar on the program's icon and the error state as its urgent mark; docks know no thumbnail
// toolbars nor window previews, so the buttons' records are made and handed on, and nothing shows them.
// Without a session bus there is no taskbar list and every operation is skipped; the form works as
// before. The button becomes available when the form's window exists (at creation, or with WM_CREATE).
//
// GUI thread only.

#include "ZOL.Classes.h"
#include "ZOL.FileFormats.Ini.h"
#include "ZOL.UI.ImageList.h"

#include "UI.Controls.h"

#include <array>
#include <span>

// Progress states of a taskbar button.
inline constexpr Integer TBPF_NOPROGRESS = 0;
inline constexpr Integer TBPF_INDETERMINATE = 1;
inline constexpr Integer TBPF_NORMAL = 2;
inline constexpr Integer TBPF_ERROR = 4;
inline constexpr Integer TBPF_PAUSED = 8;

// A thumbnail-toolbar button's record: which fields count, its identifier, image, tooltip and flags.
inline constexpr Cardinal THB_BITMAP = 1;
inline constexpr Cardinal THB_TOOLTIP = 4;
inline constexpr Cardinal THB_FLAGS = 8;
inline constexpr Cardinal THBF_DISABLED = 1;
// The high word of a WM_COMMAND's wParam for a click on a thumbnail button (the low word: its id).
inline constexpr Word THBN_CLICKED = 0x1800;
inline constexpr Integer zoMaxThumbButtons = 7;

struct TZOLThumbButton
{
    Cardinal Mask = 0;
    Cardinal Id = 0;
    Integer Bitmap = 0;
    // Always ends with a zero.
    std::array<Char, 260> Tip{};
    Cardinal Flags = 0;
};

struct IZOLTaskbarList : public IInterface
{
    RTL_INTERFACE(IZOLTaskbarList, IInterface, "{5A4F4C54-6173-6B62-6172-4C6973740001}")
    virtual void SetProgressState(HWND AWindow, Integer AState) = 0;
    virtual void SetProgressValue(HWND AWindow, UInt64 ACompleted, UInt64 ATotal) = 0;
    virtual void ThumbBarSetImageList(HWND AWindow, TCustomImageList* AImages) = 0;
    virtual void ThumbBarAddButtons(HWND AWindow, std::span<const TZOLThumbButton> AButtons) = 0;
    virtual void ThumbBarUpdateButtons(HWND AWindow, std::span<const TZOLThumbButton> AButtons) = 0;
};

// The desktop's taskbar list: the program's launcher entry on the session bus (ABusAddress empty), or
// on the bus at ABusAddress; nullptr without a bus.
[[nodiscard]] TInterfacePtr<IZOLTaskbarList> zoCreateTaskbarList(const std::string& ABusAddress = {});

class TZOLAeroPeek;

class TZOLAeroPeekButton : public TCollectionItem
{
    RTL_CLASS(TZOLAeroPeekButton, TCollectionItem)
public:
    using TCollectionItem::TCollectionItem;

    [[nodiscard]] bool Enabled() const noexcept { return FEnabled; }
    void SetEnabled(bool AValue);
    [[nodiscard]] const UnicodeString& Hint() const noexcept { return FHint; }
    void SetHint(const UnicodeString& AValue);
    [[nodiscard]] Integer ImageIndex() const noexcept { return FImageIndex; }
    void SetImageIndex(Integer AValue);

private:
    bool FEnabled = true;
    UnicodeString FHint;
    Integer FImageIndex = 0;
};

// Every change updates the thumbnail buttons.
class TZOLAeroPeekButtons : public TCollection
{
    RTL_CLASS(TZOLAeroPeekButtons, TCollection)
public:
    explicit TZOLAeroPeekButtons(TZOLAeroPeek* AOwner);

    [[nodiscard]] TZOLAeroPeekButton* Add() { return static_cast<TZOLAeroPeekButton*>(TCollection::Add()); }
    [[nodiscard]] TZOLAeroPeekButton* Items(Integer AIndex) const
    {
        return static_cast<TZOLAeroPeekButton*>(TCollection::Items(AIndex));
    }

protected:
    void Update(TCollectionItem* AItem) override;

private:
    TZOLAeroPeek* FOwner;
};

class TZOLAeroPeek : public TZOLUnknownObject
{
    RTL_CLASS(TZOLAeroPeek, TZOLUnknownObject)
public:
    using TButtonClickEvent = TDelegate<void(TObject* Sender, Integer AButtonIndex)>;

    // Hooks AForm's messages and takes the desktop's taskbar list.
    explicit TZOLAeroPeek(TWinControl* AForm);
    // With the given taskbar list (nullptr: none).
    TZOLAeroPeek(TWinControl* AForm, TInterfacePtr<IZOLTaskbarList> ATaskbarList);
    ~TZOLAeroPeek() override;

    [[nodiscard]] TZOLAeroPeekButtons* Buttons() const noexcept { return FButtons; }
    [[nodiscard]] TZOLImageList* Images() const noexcept { return FImages; }
    // The taskbar list answers and the form's window exists.
    [[nodiscard]] bool Available() const noexcept { return FAvailable; }

    // Progress: nothing when both are unchanged; a total of 0 with some progress is indeterminate.
    [[nodiscard]] Int64 Progress() const noexcept { return FProgress; }
    [[nodiscard]] Int64 ProgressTotal() const noexcept { return FProgressTotal; }
    void SetProgress(Int64 AProgress, Int64 ATotal);
    // 0 normal, 1 paused, 2 error.
    [[nodiscard]] Integer Status() const noexcept { return FStatus; }
    [[nodiscard]] bool ShowPlayingProgress() const noexcept { return FShowPlayingProgress; }
    void SetShowPlayingProgress(bool AValue);
    [[nodiscard]] bool ShowIndeterminate() const noexcept { return FShowIndeterminate; }
    void SetShowIndeterminate(bool AValue);
    [[nodiscard]] bool ShowStatusAsColor() const noexcept { return FShowStatusAsColor; }
    void SetShowStatusAsColor(bool AValue);

    // (Re)initialises the button: OnTaskbarButtonCreated, then the progress and the thumbnail buttons.
    virtual void Update();
    // "ShowPlayingProgress" and "ShowStatusAsColor" of ASection.
    virtual void ConfigLoad(TZOLIniFile* AConfig, UnicodeStringView ASection);
    virtual void ConfigSave(TZOLIniFile* AConfig, UnicodeStringView ASection);

    TButtonClickEvent OnButtonClick;
    TNotifyEvent OnTaskbarButtonCreated;

protected:
    virtual void DoButtonClick(Integer AIndex);

private:
    friend class TZOLAeroPeekButtons;

    void WindowHook(TMessage& AMessage);
    void ImagesChanged(TObject*);
    void ShowProgress();
    void UpdateButtons();
    [[nodiscard]] HWND Window() const;

    TZOLAeroPeekButtons* FButtons;
    TZOLImageList* FImages;
    bool FAvailable = false;
    TWinControl* FForm;
    TWndMethod FOldWindowProc;
    Int64 FProgress = 0;
    Integer FStatus = 0;
    Int64 FProgressTotal = 0;
    bool FShowPlayingProgress = true;
    bool FShowIndeterminate = true;
    bool FShowStatusAsColor = true;
    TInterfacePtr<IZOLTaskbarList> FTaskbarList;
    std::array<TZOLThumbButton, zoMaxThumbButtons> FThumbButtons{};
    bool FButtonsAdded = false;
};
