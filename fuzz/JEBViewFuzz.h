#pragma once

// A data-library view engine in a tree-list control on a form of the null window backend, bound to a
// controller over a storage of the target's own, refreshed and settled; the saved state as bytes and a
// restore of bytes through the controller's bookmarks.

#include "JEB.UI.DataController.h"
#include "TestLoop.h"

#include "ZOL.UI.Controls.TreeList.h"

#include "UI.Forms.h"
#include "UI.NullBackend.h"

#include <cstdlib>
#include <memory>

template <class TEngine> class TJEBFuzzViewHost final : public TZOLCustomTreeList
{
    RTL_CLASS_INLINE(TJEBFuzzViewHost, TZOLCustomTreeList)
public:
    using TZOLCustomTreeList::TZOLCustomTreeList;

protected:
    TZOLCompoundControlSubClass* CreateSubClass() override { return TEngine::Create(this); }
};

template <class TEngine, class TStorage> struct TJEBViewFuzzFixture
{
    // APrepare sees the view and the storage before the view is bound.
    explicit TJEBViewFuzzFixture(TSize ASize, void (*APrepare)(TEngine*, TStorage*) = nullptr)
    {
        SetWindowBackend(std::make_unique<TNullBackend>());
        Form = TForm::Create(nullptr);
        Form->SetBounds(0, 0, ASize.cx, ASize.cy);
        auto* Host = TJEBFuzzViewHost<TEngine>::Create(Form);
        Host->SetBoundsRect(Rect(0, 0, ASize.cx, ASize.cy));
        Host->SetParent(Form);
        Form->Show();
        View = static_cast<TEngine*>(Host->SubClass());
        Storage = TStorage::Create(nullptr);
        if (APrepare) APrepare(View, Storage);
        Controller = TJEBDataController::Create(Storage);
        View->SetDataController(Controller);
        Controller->Refresh();
        Settle();
    }
    // Before the platform's static handle table goes at exit, which the form's canvases use.
    ~TJEBViewFuzzFixture()
    {
        delete Form;
        delete Controller;
        delete Storage;
    }
    TJEBViewFuzzFixture(const TJEBViewFuzzFixture&) = delete;
    TJEBViewFuzzFixture& operator=(const TJEBViewFuzzFixture&) = delete;

    void Settle()
    {
        if (!PumpUntil([&] { return !Controller->IsFetchingGroupingTree() && !Controller->IsFetchingData(); }))
            std::abort();
        PumpMessages();
    }
    // AState as the view's bookmark, restored.
    void Restore(const TBytes& AState)
    {
        TMemoryStream* Stream = TMemoryStream::Create();
        if (!AState.empty()) Stream->WriteBuffer(AState);
        Controller->Bookmarks()->Add(View->ClassName(), Stream);
        View->RestoreStateFromBookmarks();
        PumpMessages();
    }

    TForm* Form;
    TEngine* View;
    TStorage* Storage;
    TJEBDataController* Controller;
};

[[nodiscard]] inline TBytes JEBStreamBytes(TStream* AStream)
{
    TBytes Result(static_cast<size_t>(AStream->GetSize()));
    AStream->SetPosition(0);
    if (!Result.empty()) AStream->ReadBuffer(Result.data(), Int64(Result.size()));
    return Result;
}
