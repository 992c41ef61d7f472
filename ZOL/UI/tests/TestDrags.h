#pragma once

// A form with a source panel and a target panel on a fresh null backend, for drags between controls.

#include "TestWindows.h"

#include "ZOL.UI.DropSource.h"
#include "ZOL.UI.DropTarget.h"
#include "ZOL.Utils.Clipboard.h"

#include "UI.Forms.h"

#include <functional>
#include <string>
#include <vector>

// A text as CF_UNICODETEXT.
class TTextProvider final : public TZOLDragDropDataProvider
{
    RTL_CLASS_INLINE(TTextProvider, TZOLDragDropDataProvider)
public:
    explicit TTextProvider(UnicodeString AText) : FText(std::move(AText)) {}
    void GetFormat(TFormatEtc& AFormat) override { AFormat = zoMakeFormatEtc(CF_UNICODETEXT); }
    bool HasData() override { return true; }
    bool GetData(TStgMedium& AMedium, const TFormatEtc&) override
    {
        return zoMediumFromData(FText.c_str(), (FText.size() + 1) * sizeof(Char), AMedium);
    }

private:
    UnicodeString FText;
};

// Files by name, with no streams.
class TFileList final : public TImplements<TInterfacedObject, IZOLDropSourceDataFiles>
{
    RTL_CLASS_INLINE(TFileList, TInterfacedObject)
public:
    explicit TFileList(std::vector<UnicodeString> ANames) : FNames(std::move(ANames)) {}
    Integer GetCount() override { return Integer(FNames.size()); }
    UnicodeString GetName(Integer AIndex) override { return FNames[size_t(AIndex)]; }
    TStream* GetStream(Integer) override { return nullptr; }

private:
    std::vector<UnicodeString> FNames;
};

// A panel that starts a drag when the left button moves in it, and keeps the scroll requests it gets.
class TDragPanel : public TCustomControl
{
    RTL_CLASS_INLINE(TDragPanel, TCustomControl)
public:
    using TCustomControl::TCustomControl;

    std::function<void()> OnDragStart;
    std::vector<WPARAM> Scrolls;

protected:
    void MouseMove(TShiftState Shift, Integer X, Integer Y) override
    {
        TCustomControl::MouseMove(Shift, X, Y);
        if (Shift.Contains(TShiftStateItem::ssLeft) && OnDragStart) std::exchange(OnDragStart, nullptr)();
    }
    void WndProc(TMessage& Message) override
    {
        if (Message.Msg == WM_VSCROLL) Scrolls.push_back(Message.WParam);
        TCustomControl::WndProc(Message);
    }
};

// The requester's side of a drag: what it was told.
class TTestOperation final : public TImplements<TInterfacedObject, IZOLDropSourceOperation>
{
    RTL_CLASS_INLINE(TTestOperation, TInterfacedObject)
public:
    void DropSourceBegin() override
    {
        Log.push_back(std::string("Begin") + (TZOLDropSource::IsActive() ? " active" : ""));
    }
    void DropSourceEnd(TZOLDropSourceActions AActions, TShiftState) override
    {
        Performed = AActions;
        Log.push_back("End");
    }

    std::vector<std::string> Log;
    TZOLDropSourceActions Performed;
};

// Keeps the hints the drop targets' hook shows.
struct THintLog
{
    struct TWindow final : TZOLDropHintWindow
    {
        explicit TWindow(THintLog& ALog) : Log(ALog) { ++Log.Windows; }
        ~TWindow() override { --Log.Windows; }
        void ShowHintAt(const UnicodeString& AHint, TPoint APoint) override
        {
            Log.Shown.push_back({AHint, APoint});
        }
        THintLog& Log;
    };

    std::vector<std::pair<UnicodeString, TPoint>> Shown;
    // Hint windows alive.
    Integer Windows = 0;
};

class TDragTest : public TWindowTest
{
protected:
    void SetUp() override
    {
        TWindowTest::SetUp();
        Owner = TComponent::Create(nullptr);
        Form = TCustomForm::Create(Owner);
        Form->SetBounds(0, 0, 400, 300);
        Source = NewPanel(Bounds(10, 10, 100, 100));
        Target = NewPanel(Bounds(200, 10, 150, 150));
        Form->SetVisible(true);
        Operation = TTestOperation::Create();
        SavedHintWindowFactory = TZOLDropTargetHook::HintWindowFactory;
        TZOLDropTargetHook::HintWindowFactory = [this] { return std::make_unique<THintLog::TWindow>(Hints); };
        PumpMessages();
    }
    void TearDown() override
    {
        delete Owner;
        TZOLDropTargetHook::HintWindowFactory = SavedHintWindowFactory;
        TWindowTest::TearDown();
    }

    TDragPanel* NewPanel(const TRect& ABounds)
    {
        TDragPanel* Panel = TDragPanel::Create(Owner);
        Panel->SetBoundsRect(ABounds);
        Panel->SetParent(Form);
        return Panel;
    }
    // The screen point of a target-panel point.
    [[nodiscard]] TPoint OnTarget(TPoint AClient) const { return Target->ClientToScreen(AClient); }

    // When the drag starts: a drop source from the source panel with what AFill gives it, run at once.
    void StartDrag(std::function<void(TZOLDropSource*)> AFill)
    {
        Source->OnDragStart = [this, AFill] {
            TZOLDropSource* Drop = TZOLDropSource::New(Operation.get(), Source);
            AFill(Drop);
            Drop->Execute();
        };
    }
    // Presses the left button in the source panel, moves through APath (screen) and releases at its end;
    // the drag takes what follows the first move.
    void DragThrough(const std::vector<TPoint>& APath)
    {
        Null->MouseDown(TMouseButton::mbLeft, {20, 20});
        Null->MouseMove({25, 25});
        for (const TPoint P : APath)
            Null->MouseMove(P);
        Null->MouseUp(TMouseButton::mbLeft, APath.back());
        PumpMessages();
    }

    TComponent* Owner = nullptr;
    TCustomForm* Form = nullptr;
    TDragPanel* Source = nullptr;
    TDragPanel* Target = nullptr;
    TInterfacePtr<TTestOperation> Operation;
    THintLog Hints;
    TZOLDropHintWindowFactory SavedHintWindowFactory;
};
