#pragma once

// A host without a window and a small engine for the compound-control tests: the root view info holds
// coloured boxes that record what happens to them.

#include "ZOL.UI.CompoundControl.DragAndDrop.h"

#include "CompoundControlMockHost.h"
#include "ZOL.UI.CompoundControl.SubClass.h"

#include "TestWindows.h"

#include "ZOL.Graphics.h"

#include <string>
#include <vector>

[[nodiscard]] inline TZOLPixel32 PixelAt(const TZOLDib* ADib, Integer AX, Integer AY)
{
    return ADib->Colors()[AY * ADib->Width() + AX];
}

// $OVIX_TEST_PNG_DIR/AName.png, opaque as a window shows it (plain fills leave the alpha at 0).
inline void WriteDibPng(const std::string& AName, const TZOLDib* ADib)
{
    const auto* First = reinterpret_cast<const uint32_t*>(ADib->Colors());
    std::vector<uint32_t> Pixels(First, First + ADib->Width() * ADib->Height());
    for (uint32_t& P : Pixels)
        P |= 0xFF000000;
    WritePng(AName, Pixels, ADib->Width(), ADib->Height());
}

// A box that logs its hot-track, press, check and expand notifications into the shared log.
class TTestBox : public TImplements<TZOLCompoundControlCustomViewInfo, IZOLHotTrackObject,
                                    IZOLPressableObject, IZOLCheckableObject, IZOLExpandableObject>
{
    RTL_CLASS_INLINE(TTestBox, TZOLCompoundControlCustomViewInfo)
public:
    TTestBox(TZOLCompoundControlSubClass* ASubClass, std::string AName, TRect ABounds, TColor AColor,
             std::vector<std::string>* ALog)
        : TImplements(ASubClass), Name(std::move(AName)), Color(AColor), Place(ABounds), Log(ALog)
    {}

    void HotTrackChanged(TZOLHotTrackChange AChange) override
    {
        static const char* Names[] = {"entered", "left", "subpart"};
        Log->push_back(Name + " " + Names[Integer(AChange)]);
    }
    void MouseDown(TMouseButton, TShiftState Shift, TZOLHitTestInfo*) override
    {
        Log->push_back(Name + (Shift.Contains(TShiftStateItem::ssDouble) ? " down double" : " down"));
    }
    void MouseUp(TMouseButton, TShiftState, TZOLHitTestInfo*) override { Log->push_back(Name + " up"); }
    [[nodiscard]] bool CanCheck() override { return Checkable; }
    [[nodiscard]] bool GetChecked() override { return Checked; }
    void SetChecked(bool Value) override { Checked = Value, Log->push_back(Name + " checked"); }
    [[nodiscard]] bool CanToggle() override { return true; }
    [[nodiscard]] bool GetExpanded() override { return Expanded; }
    void SetExpanded(bool Value) override { Expanded = Value, Log->push_back(Name + " expanded"); }

    std::string Name;
    TColor Color;
    TRect Place;
    std::vector<std::string>* Log;
    // The hit flag the box sets, and the sub-part of its right half.
    Integer Flag = 0;
    NativeInt RightSubPart = 0;
    bool Checkable = true;
    bool Checked = false;
    bool Expanded = false;
    Integer Draws = 0;

protected:
    void DoCalculateHitTest(TZOLHitTestInfo* HitTest) override
    {
        TZOLCompoundControlCustomViewInfo::DoCalculateHitTest(HitTest);
        if (Flag) HitTest->SetHitObjectFlag(Flag, true);
        if (RightSubPart && HitTest->HitPoint.X >= (Bounds().Left + Bounds().Right) / 2)
            HitTest->SetHitObjectData(SZOLHitDataSubPart, reinterpret_cast<void*>(RightSubPart));
        if (HitTest->CalcHint) {
            HitTest->HintData.Text = u"Hint of " + UnicodeString(Name.begin(), Name.end());
            HitTest->HintData.Rect = Bounds();
        }
        HitTest->Cursor = crHandPoint;
    }
    void DoDraw(TCanvas* Canvas) override
    {
        ++Draws;
        zoFillRect(Canvas, Bounds(), Color);
    }
};

// The root: the boxes it is given, laid out at their places on every structure change.
class TTestRoot : public TZOLCompoundControlContainerViewInfo
{
    RTL_CLASS_INLINE(TTestRoot, TZOLCompoundControlContainerViewInfo)
public:
    using TZOLCompoundControlContainerViewInfo::TZOLCompoundControlContainerViewInfo;

    TTestBox* Add(std::string AName, TRect ABounds, TColor AColor, std::vector<std::string>* ALog)
    {
        return Adopt(TTestBox::Create(SubClass(), std::move(AName), ABounds, AColor, ALog));
    }
    template <class T> T* Adopt(T* ABox)
    {
        TTestBox* Slot = nullptr;
        AddCell<TTestBox>(ABox, Slot);
        ABox->Calculate(ABox->Place, cccnLayout);
        return ABox;
    }
    [[nodiscard]] TTestBox* Box(Integer I) const { return static_cast<TTestBox*>(Cells(I)); }

    Integer Calculations = 0;
    // What the engine's hot object was when the last calculation began.
    TObject* HotAtCalculation = reinterpret_cast<TObject*>(1);

protected:
    void CalculateSubCells(TZOLCompoundControlChanges) override
    {
        ++Calculations;
        HotAtCalculation = SubClass()->HotObject();
        for (Integer I = 0; I < CellCount(); ++I)
            Box(I)->Calculate(Box(I)->Place, cccnLayout);
    }
    // The boxes stay: the tests made them.
    void RecreateSubCells() override {}
};

class TTestSubClass : public TZOLCompoundControlSubClass
{
    RTL_CLASS_INLINE(TTestSubClass, TZOLCompoundControlSubClass)
public:
    using TZOLCompoundControlSubClass::TZOLCompoundControlSubClass;

    [[nodiscard]] TTestRoot* Root() const { return static_cast<TTestRoot*>(ViewInfo()); }

    std::vector<TZOLCompoundControlChanges> Processed;
    std::vector<TScrollCode> VerticalScrolls;

    void ScrollVertically(TScrollCode Code) override { VerticalScrolls.push_back(Code); }

protected:
    [[nodiscard]] TZOLCompoundControlCustomViewInfo* CreateViewInfo() override
    {
        return TTestRoot::Create(this);
    }
    void ProcessChanges(TZOLCompoundControlChanges Changes) override
    {
        Processed.push_back(Changes);
        TZOLCompoundControlSubClass::ProcessChanges(Changes);
    }
};

// A fresh null backend, a mock host and an engine of T, 200 x 100 unless a test sizes it again.
template <class T> class TEngineTest : public TWindowTest
{
protected:
    void SetUp() override
    {
        TWindowTest::SetUp();
        Host = TMockHost::Create();
        Engine = T::Create(Host);
        Engine->Calculate(Rect(0, 0, 200, 100));
        Null->MouseMove({0, 0});
    }
    void TearDown() override
    {
        delete Engine;
        delete Host;
        TWindowTest::TearDown();
    }
    void Wait(Cardinal Ms) { UIDetail::AdvanceVirtualTimerClock(GetTimerClock() + Ms); }

    TMockHost* Host = nullptr;
    T* Engine = nullptr;
    std::vector<std::string> Log;
};

using TCompoundControlTest = TEngineTest<TTestSubClass>;
