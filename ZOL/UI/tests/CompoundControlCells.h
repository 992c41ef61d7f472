#pragma once

// A list-like engine for the content-cell tests and the benchmark: rows of one kind in a scroll container.

#include "ZOL.UI.CompoundControl.ContentCells.h"
#include "ZOL.UI.CompoundControl.ScrollBars.h"

#include <memory>
#include <vector>

// A row's data object.
class TTestRow final : public TImplements<TZOLUnknownObject, IZOLCheckableObject>
{
    RTL_CLASS_INLINE(TTestRow, TZOLUnknownObject)
public:
    explicit TTestRow(Integer AIndex) : Index(AIndex) {}

    [[nodiscard]] bool CanCheck() override { return CheckEnabled; }
    [[nodiscard]] bool GetChecked() override { return Checked; }
    void SetChecked(bool Value) override { Checked = Value; }

    Integer Index;
    bool Checked = false;
    bool CheckEnabled = true;
};

// Paints a row in a shade of its index with a check box at its left; flag bit 0 frames it.
class TTestRowViewInfo final : public TZOLCompoundControlBaseCheckableContentCellViewInfo
{
    RTL_CLASS_INLINE(TTestRowViewInfo, TZOLCompoundControlBaseCheckableContentCellViewInfo)
public:
    explicit TTestRowViewInfo(IZOLCompoundControlSubClassContent* AOwner)
        : TZOLCompoundControlBaseCheckableContentCellViewInfo(AOwner)
    {
        CheckBoxRect = Rect(2, 2, 14, 14);
    }

    [[nodiscard]] TTestRow* Row() const { return static_cast<TTestRow*>(Data()); }
    void Initialize(TObject* AData, Integer AHeight, Word AFlags) override
    {
        FFramed = AFlags & 1;
        TZOLCompoundControlBaseCheckableContentCellViewInfo::Initialize(AData, AHeight, AFlags);
    }
    using TZOLCompoundControlBaseCheckableContentCellViewInfo::Initialize;
    [[nodiscard]] bool IsCheckBoxEnabled(TPoint, const TRect&, TZOLHitTestInfo*) override
    {
        return Row()->CheckEnabled;
    }
    [[nodiscard]] bool HasFocusRect() override { return FFramed; }
    [[nodiscard]] TColor GetFocusRectColor() override { return clYellow; }

    Integer Draws = 0;

protected:
    void DoDraw(TCanvas* Canvas) override
    {
        ++Draws;
        const Byte Shade = Byte(Row()->Index * 37);
        zoFillRect(Canvas, GetBounds(), TColor(RGB(Shade, 90, 255 - Shade)));
        zoFillRect(Canvas, CheckBoxRect, Row()->Checked ? clBlack : clWhite);
    }

private:
    bool FFramed = false;
};

// Rows stacked from the top, each as high as its view info measures.
class TTestCellContent final
    : public TImplements<TZOLCompoundControlScrollContainerViewInfo, IZOLCompoundControlSubClassContent>
{
    RTL_CLASS_INLINE(TTestCellContent, TZOLCompoundControlScrollContainerViewInfo)
public:
    explicit TTestCellContent(TZOLCompoundControlSubClass* ASubClass)
        : TImplements(ASubClass), Cells(TZOLCompoundControlContentCellList::Create(
                                      this, ClassOf<TZOLCompoundControlBaseContentCell>())),
          RowViewInfo(TTestRowViewInfo::Create(this))
    {}
    ~TTestCellContent() override
    {
        delete Cells;
        delete RowViewInfo;
    }
    TTestCellContent(const TTestCellContent&) = delete;
    TTestCellContent& operator=(const TTestCellContent&) = delete;

    // ACount rows of ARowHeight pixels.
    void Fill(Integer ACount, SmallInt ARowHeight)
    {
        Cells->Clear();
        Rows.clear();
        for (Integer I = 0; I < ACount; ++I) {
            Rows.push_back(std::unique_ptr<TTestRow>(TTestRow::Create(I)));
            TZOLCompoundControlBaseContentCell* Cell = Cells->Add(Rows.back().get(), RowViewInfo);
            Cell->SetTop(I * ARowHeight);
            Cell->SetHeight(ARowHeight);
        }
    }

    [[nodiscard]] Integer GetContentWidth() override { return ClientBounds().Width(); }
    [[nodiscard]] TRect GetViewItemsArea() override { return ClientBounds(); }
    [[nodiscard]] TPoint GetViewItemsOrigin() override
    {
        return {ClientBounds().Left - ViewportX(), ClientBounds().Top - ViewportY()};
    }

    TZOLCompoundControlContentCellList* Cells;
    TTestRowViewInfo* RowViewInfo;
    std::vector<std::unique_ptr<TTestRow>> Rows;

protected:
    void CalculateContentLayout() override
    {
        RowViewInfo->Calculate(ClientBounds().Width(), 0);
        SetContentHeight(Cells->GetContentHeight());
    }
    void UpdateScrollBars() override
    {
        TZOLCompoundControlScrollContainerViewInfo::UpdateScrollBars();
        Cells->UpdateVisibleBounds();
    }
    void DoCalculateHitTest(TZOLHitTestInfo* HitTest) override
    {
        TZOLCompoundControlCustomViewInfo::DoCalculateHitTest(HitTest);
        if (HScrollBar()->CalculateHitTest(HitTest) || VScrollBar()->CalculateHitTest(HitTest)) return;
        Cells->CalculateHitTest(HitTest);
    }
    void DoDrawCells(TCanvas* Canvas) override
    {
        Cells->Draw(Canvas);
        TZOLCompoundControlScrollContainerViewInfo::DoDrawCells(Canvas);
    }
};

class TTestCellEngine final : public TZOLCompoundControlSubClass
{
    RTL_CLASS_INLINE(TTestCellEngine, TZOLCompoundControlSubClass)
public:
    using TZOLCompoundControlSubClass::TZOLCompoundControlSubClass;

    [[nodiscard]] TTestCellContent* Content() const { return static_cast<TTestCellContent*>(ViewInfo()); }
    void ScrollVertically(TScrollCode Code) override
    {
        Content()->ScrollByCode(TScrollBarKind::sbVertical, Code);
    }

protected:
    TZOLCompoundControlCustomViewInfo* CreateViewInfo() override { return TTestCellContent::Create(this); }
};
