#pragma once

// A test helper for the context menu that the edits and the memo share.

#include "ZOL.UI.Controls.Edit.h"
#include "ZOL.UI.Menus.Popup.h"
#include "ZOL.UI.Menus.Windows.h"
#include "ZOL.Timers.h"

#include <functional>
#include <utility>
#include <vector>

// Looks at the shared edit menu from within its loop, then closes it.
class TMenuWatcher : public TObject
{
    RTL_CLASS_INLINE(TMenuWatcher, TObject)
public:
    explicit TMenuWatcher(TComponent* AEditor, std::function<void(TZOLPopupMenu*)> AOnOpen = nullptr)
        : FEditor(AEditor), FOnOpen(std::move(AOnOpen)), FTimer(TZOLTimer::CreateEx(TNotifyEvent(this, &TMenuWatcher::Tick), 10))
    {
        FTimer->Start();
    }
    ~TMenuWatcher() override { delete FTimer; }

    std::vector<std::pair<UnicodeString, bool>> Items;

private:
    void Tick(TObject*)
    {
        TZOLPopupMenu* Menu = TZOLEditContextMenu::GetMenu(FEditor, ClassOf<TZOLPopupMenu>());
        if (!Menu->PopupWindow() || !Menu->PopupWindow()->Looper()) return;
        FTimer->Stop();
        for (Integer I = 0; I < Menu->Items()->Count(); ++I)
            Items.push_back({Menu->Items()->Items(I)->Caption(), Menu->Items()->Items(I)->Enabled()});
        if (FOnOpen) FOnOpen(Menu);
        Menu->PopupWindow()->Looper()->CloseMenu(nullptr);
    }

    TComponent* FEditor;
    std::function<void(TZOLPopupMenu*)> FOnOpen;
    TZOLTimer* FTimer;
};
