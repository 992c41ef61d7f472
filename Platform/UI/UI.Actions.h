#pragma once

// The class library's actions: an action with the look of a command (caption, hint, image, check
// state, short-cuts), the action list that holds actions and shares their image list, and the action
// link through which a client takes over what its action shows.
//
// Running: an action runs (Execute) only while it is enabled and its list is not suspended; an
// AutoCheck action toggles first. It is offered to its list's OnExecute, then its own OnExecute, then
// to the application, which lets it act on a target (the focused control, the active form, the main
// form) that it HandlesTarget. Updating (Update) goes the same way with OnUpdate and UpdateTarget; the
// application updates the actions of every shown form when its loop becomes idle (UI.Application.h).
//
// Links: a property change of an action goes to each link first (SetCaption, ...), which hands it to
// its client when the client still shows the action's old value (IsCaptionLinked, ...), so a client
// that was given a caption of its own keeps it. GUI thread only.

#include "UI.Messages.h"

#include "RTL.Actions.h"

#include <vector>

class TCustomActionList;
class TCustomImageList;
class TChangeLink;

RTL_ENUM(TActionListState, asNormal, asSuspended, asSuspendedEnabled);

// Handled: the handler did the work.
using TActionEvent = TDelegate<void(TBasicAction* Action, bool& Handled)>;

// The further short-cuts of an action. Streamed as the list of their texts ("Strings").
class TShortCutList final : public TPersistent
{
    RTL_CLASS(TShortCutList, TPersistent)
public:
    TShortCutList() = default;

    void Assign(TPersistent* Source) override;
    void Add(TShortCut Value) { FItems.push_back(Value); }
    // The text as TextToShortCut reads it ("Ctrl+Ins"); EConvertError for a text that names no key.
    void Add(UnicodeStringView Text);
    void Delete(Integer Index);
    void Clear() { FItems.clear(); }
    [[nodiscard]] Integer Count() const { return Integer(FItems.size()); }
    [[nodiscard]] TShortCut ShortCuts(Integer Index) const;
    // -1 when absent.
    [[nodiscard]] Integer IndexOfShortCut(TShortCut Value) const;

protected:
    void DefineProperties(TFiler* Filer) override;

private:
    // A text that names no key raises EConvertError.
    void ReadStrings(TReader* Reader);
    void WriteStrings(TWriter* Writer);

    std::vector<TShortCut> FItems;
};

// An action that can belong to an action list.
class TContainedAction : public TBasicAction
{
    RTL_CLASS(TContainedAction, TBasicAction)
public:
    explicit TContainedAction(TComponent* AOwner) : TBasicAction(AOwner) {}
    void BeforeDestruction() override;

    [[nodiscard]] TCustomActionList* ActionList() const { return FActionList; }
    void SetActionList(TCustomActionList* Value);
    [[nodiscard]] const UnicodeString& Category() const { return FCategory; }
    void SetCategory(const UnicodeString& Value);
    // The place in the action list; -1 outside one.
    [[nodiscard]] Integer Index() const;
    void SetIndex(Integer Value);
    // The list is suspended: the action neither runs nor updates.
    [[nodiscard]] bool Suspended() const;

    bool Execute() override;
    bool Update() override;

    [[nodiscard]] bool HasParent() const override { return true; }
    [[nodiscard]] TComponent* GetParentComponent() const override;
    void SetParentComponent(TComponent* Value) override;

protected:
    // Runs or updates the action through its list, its own handler and the application's targets.
    bool Dispatch(bool AExecute);

private:
    friend class TCustomActionList;

    TCustomActionList* FActionList = nullptr;
    UnicodeString FCategory;
};

class TCustomAction : public TContainedAction
{
    RTL_CLASS(TCustomAction, TContainedAction)
public:
    explicit TCustomAction(TComponent* AOwner) : TContainedAction(AOwner) {}
    ~TCustomAction() override;

    // While enabled: an AutoCheck action toggles (a checked one of a group stays checked), then runs.
    bool Execute() override;
    // A short-cut of the action was pressed: Execute.
    virtual bool HandleShortCut() { return Execute(); }

    [[nodiscard]] const UnicodeString& Caption() const { return FCaption; }
    void SetCaption(const UnicodeString& Value);
    // Checking an action of GroupIndex above 0 unchecks the others of its list in the same group.
    [[nodiscard]] bool Checked() const { return FChecked; }
    void SetChecked(bool Value);
    [[nodiscard]] bool Enabled() const { return FEnabled; }
    void SetEnabled(bool Value);
    [[nodiscard]] bool Visible() const { return FVisible; }
    void SetVisible(bool Value);
    [[nodiscard]] const UnicodeString& Hint() const { return FHint; }
    void SetHint(const UnicodeString& Value);
    [[nodiscard]] Integer ImageIndex() const { return FImageIndex; }
    void SetImageIndex(Integer Value);
    [[nodiscard]] TShortCut ShortCut() const { return FShortCut; }
    void SetShortCut(TShortCut Value);
    // Made on first use.
    [[nodiscard]] TShortCutList* SecondaryShortCuts();
    void SetSecondaryShortCuts(TShortCutList* Value) { SecondaryShortCuts()->Assign(Value); }
    [[nodiscard]] bool IsSecondaryShortCutsStored() const
    {
        return FSecondaryShortCuts && FSecondaryShortCuts->Count() > 0;
    }
    [[nodiscard]] Integer GroupIndex() const { return FGroupIndex; }
    void SetGroupIndex(Integer Value);
    [[nodiscard]] bool AutoCheck() const { return FAutoCheck; }
    void SetAutoCheck(bool Value);

private:
    friend class TCustomActionList;

    template <class F> void ForEachLink(F&& AProc);

    UnicodeString FCaption;
    bool FChecked = false;
    bool FChecking = false;
    bool FEnabled = true;
    // Enabled as it was before the list's asSuspendedEnabled state enabled it.
    bool FSavedEnabled = true;
    bool FVisible = true;
    UnicodeString FHint;
    Integer FImageIndex = -1;
    TShortCut FShortCut = 0;
    TShortCutList* FSecondaryShortCuts = nullptr;
    Integer FGroupIndex = 0;
    bool FAutoCheck = false;
};

class TAction : public TCustomAction
{
    RTL_CLASS(TAction, TCustomAction)
public:
    explicit TAction(TComponent* AOwner) : TCustomAction(AOwner) {}
};

class TCustomActionList : public TComponent
{
    RTL_CLASS(TCustomActionList, TComponent)
public:
    explicit TCustomActionList(TComponent* AOwner);
    ~TCustomActionList() override;
    void BeforeDestruction() override;

    [[nodiscard]] Integer ActionCount() const { return Integer(FActions.size()); }
    // EListError for a bad index.
    [[nodiscard]] TContainedAction* Actions(Integer Index) const;

    // OnExecute, OnUpdate: the handler may do the work for any action of the list (while not suspended).
    virtual bool ExecuteAction(TBasicAction* Action);
    virtual bool UpdateAction(TBasicAction* Action);
    // Runs the enabled custom action whose ShortCut or one of its secondary short-cuts the key message
    // (WM_KEYDOWN, WM_SYSKEYDOWN) makes; false when none has it or the list is not asNormal.
    virtual bool IsShortCut(TMessage& Message);

    [[nodiscard]] TCustomImageList* Images() const { return FImages; }
    void SetImages(TCustomImageList* Value);
    // asSuspendedEnabled enables every custom action until the list leaves that state.
    [[nodiscard]] TActionListState State() const { return FState; }
    void SetState(TActionListState Value);

    TNotifyEvent OnChange;
    TActionEvent OnExecute;
    TActionEvent OnUpdate;

protected:
    friend class TContainedAction;

    virtual void Change();
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void GetChildren(TGetChildProc Proc, TComponent* Root) override;
    void SetChildOrder(TComponent* Child, Integer Order) override;

private:
    void ImageListChange(TObject* Sender);

    std::vector<TContainedAction*> FActions;
    TCustomImageList* FImages = nullptr;
    TChangeLink* FImageChangeLink;
    TActionListState FState = TActionListState::asNormal;
};

class TActionList : public TCustomActionList
{
    RTL_CLASS(TActionList, TCustomActionList)
public:
    explicit TActionList(TComponent* AOwner) : TCustomActionList(AOwner) {}
};

// The link of a client that shows a custom action's properties; the base takes over nothing.
class TActionLink : public TBasicActionLink
{
    RTL_CLASS(TActionLink, TBasicActionLink)
public:
    explicit TActionLink(TObject* AClient) : TBasicActionLink(AClient) {}

    // The action is a custom action (descendants add: and the client shows its value).
    [[nodiscard]] virtual bool IsCaptionLinked();
    [[nodiscard]] virtual bool IsCheckedLinked();
    [[nodiscard]] virtual bool IsEnabledLinked();
    [[nodiscard]] virtual bool IsGroupIndexLinked();
    [[nodiscard]] virtual bool IsHintLinked();
    [[nodiscard]] virtual bool IsImageIndexLinked();
    [[nodiscard]] virtual bool IsShortCutLinked();
    [[nodiscard]] virtual bool IsVisibleLinked();
    [[nodiscard]] virtual bool IsAutoCheckLinked();

protected:
    friend class TCustomAction;

    [[nodiscard]] TCustomAction* CustomAction() const;

    virtual void SetAutoCheck(bool) {}
    virtual void SetCaption(const UnicodeString&) {}
    virtual void SetChecked(bool) {}
    virtual void SetEnabled(bool) {}
    virtual void SetGroupIndex(Integer) {}
    virtual void SetHint(const UnicodeString&) {}
    virtual void SetImageIndex(Integer) {}
    virtual void SetShortCut(TShortCut) {}
    virtual void SetVisible(bool) {}
};
