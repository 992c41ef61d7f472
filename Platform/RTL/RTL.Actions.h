#pragma once

// Actions: a component that stands for one command of the program (OnExecute) and knows whether it can
// run now (OnUpdate). The controls and menu items that trigger it are its clients; each holds an action
// link, through which it runs the action and hears of its changes. The class library's actions
// (caption, check state, short-cut, action lists) build on these.
//
// Links: an action keeps the links registered with it (RegisterChanges) and tells each of them, through
// Change, whenever it changes; a freed action leaves its links without an action, and a freed link leaves
// its action. GUI thread only.

#include "RTL.Classes.h"

#include <vector>

// A key with its modifiers: the virtual key in the low byte, the Shift, Ctrl and Alt flags above it.
using TShortCut = Word;

class TBasicAction;

class TBasicActionLink : public TObject
{
    RTL_CLASS(TBasicActionLink, TObject)
public:
    using TVirtualConstructor = TConstructorArgs<TObject*>;

    explicit TBasicActionLink(TObject* AClient) : FClient(AClient) {}
    ~TBasicActionLink() override;

    // Runs the action with AComponent as its ActionComponent meanwhile; false without an action or
    // when nothing ran.
    virtual bool Execute(TComponent* AComponent = nullptr);
    // Lets the action update itself; false without an action or when nothing updated it.
    virtual bool Update();
    [[nodiscard]] TBasicAction* Action() const { return FAction; }
    virtual void SetAction(TBasicAction* Value);
    [[nodiscard]] TObject* Client() const { return FClient; }
    // Whether the client's click runs the action's OnExecute (the two are still the same handler).
    [[nodiscard]] virtual bool IsOnExecuteLinked() { return true; }

    // Fired (with the action as Sender) when the action changes.
    TNotifyEvent OnChange;

protected:
    friend class TBasicAction;

    virtual void Change();
    // The action's OnExecute changed to Value: a client that follows it takes it over.
    virtual void SetOnExecute(TNotifyEvent) {}

    TObject* FClient;
    TBasicAction* FAction = nullptr;
};

class TBasicAction : public TComponent
{
    RTL_CLASS(TBasicAction, TComponent)
public:
    explicit TBasicAction(TComponent* AOwner) : TComponent(AOwner) {}
    ~TBasicAction() override;
    void BeforeDestruction() override;

    // Targets: an action may act on whatever the user works in (the focused control, say) instead of
    // running OnExecute; HandlesTarget tells which objects it can act on.
    [[nodiscard]] virtual bool HandlesTarget(TObject*) { return false; }
    virtual void UpdateTarget(TObject*) {}
    virtual void ExecuteTarget(TObject*) {}

    // OnExecute; false when there is none.
    virtual bool Execute();
    // OnUpdate; false when there is none.
    virtual bool Update();

    // The component whose click runs the action, while it runs; cleared when that component is freed.
    [[nodiscard]] TComponent* ActionComponent() const { return FActionComponent; }
    void SetActionComponent(TComponent* Value);

    [[nodiscard]] const TNotifyEvent& OnExecute() const { return FOnExecute; }
    // The links hand the new handler to their clients before the action changes.
    void SetOnExecute(TNotifyEvent Value);
    TNotifyEvent OnUpdate;

    // Links
    void RegisterChanges(TBasicActionLink* Value);
    void UnRegisterChanges(TBasicActionLink* Value);
    [[nodiscard]] Integer ClientCount() const { return Integer(FClients.size()); }
    [[nodiscard]] TBasicActionLink* Clients(Integer Index) const { return FClients[size_t(Index)]; }

protected:
    // Tells every link (Change), then OnChange.
    virtual void Change();
    void Notification(TComponent* AComponent, TOperation Operation) override;

    TNotifyEvent OnChange;

private:
    std::vector<TBasicActionLink*> FClients;
    TComponent* FActionComponent = nullptr;
    TNotifyEvent FOnExecute;
};

// A client's click: its own OnClick when that is not the linked action's handler, else the action (not
// while designing), else OnClick.
void ExecuteClick(TComponent* AClient, const TNotifyEvent& AOnClick, TBasicActionLink* ALink);
