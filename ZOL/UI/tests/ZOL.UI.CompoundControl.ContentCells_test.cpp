/*
 * Tests the list of content cells in a compound control: which rows count as visible, how they are
 * painted, what the mouse hits and how cells are looked up. The fixture fills the test content
 * with rows of equal height and tells the engine about it, which then lays out the cells in an
 * area 200 pixels wide and 100 tall. Hits and presses are reported as the data object behind a
 * cell, not as the cell.
 */
#include "CompoundControlCells.h"

#include "CompoundControlTest.h"

#include "ZOL.Generics.Collections.h"

namespace {

class TContentCells : public TEngineTest<TTestCellEngine>
{
protected:
    [[nodiscard]] TTestCellContent* Content() const { return Engine->Content(); }
    [[nodiscard]] TZOLCompoundControlContentCellList* Cells() const { return Content()->Cells; }
    // The notification has to follow the filling: it is what makes the engine take in the new rows
    // before a test asks for ranges or hits.
    void Fill(Integer ACount, SmallInt AHeight)
    {
        Content()->Fill(ACount, AHeight);
        Engine->Changed(cccnStruct);
    }
    // Paints the engine into a new bitmap the size of the area. The caller owns the result and
    // deletes it.
    [[nodiscard]] TZOLDib* Paint()
    {
        TZOLDib* Dib = TZOLDib::Create(200, 100);
        Engine->Draw(Dib->GetCanvas());
        return Dib;
    }
};

TEST_F(TContentCells, AnEmptyListShowsAndHitsNothing)
{
    EXPECT_EQ(Cells()->FirstVisible(), 0);
    // An empty list is expressed as a last index below the first, so a loop from first to last
    // does not run at all.
    EXPECT_EQ(Cells()->LastVisible(), -1);
    Fill(0, 20);
    EXPECT_LT(Cells()->LastVisible(), Cells()->FirstVisible());
    EXPECT_EQ(Cells()->GetContentHeight(), 0);
    Engine->UpdateHitTest({10, 10}, {}, false);
    // With no row under the point, the hit falls back to the content itself.
    EXPECT_EQ(Engine->HitTest()->HitObject, Content());
    delete Paint();
    EXPECT_EQ(Content()->RowViewInfo->Draws, 0);
}

TEST_F(TContentCells, TheVisibleRangeLeavesOutRowsThatOnlyTouchTheArea)
{
    Fill(50, 20);
    EXPECT_EQ(Cells()->GetContentHeight(), 1000);
    struct TCase
    {
        Integer Viewport, First, Last;
    };
    // The area is 100 pixels tall: a row ending at its top or starting at its bottom is out.
    const TCase Cases[] = {{0, 0, 4}, {20, 1, 5}, {25, 1, 6}, {900, 45, 49}, {5000, 45, 49}};
    // At 25, row 1 (20 to 40) still shows its lower 15 pixels and row 6 starts at 120 - 25 = 95,
    // so both count. 5000 is held at 1000 - 100 = 900, which leaves rows 45 to 49.
    for (const TCase& C : Cases) {
        Content()->SetViewportY(C.Viewport);
        EXPECT_EQ(Cells()->FirstVisible(), C.First) << C.Viewport;
        EXPECT_EQ(Cells()->LastVisible(), C.Last) << C.Viewport;
    }

    // Only the visible rows are painted.
    Content()->SetViewportY(25);
    // Zeroed so that only the paint below is counted; rows 1 to 6 make six draws.
    Content()->RowViewInfo->Draws = 0;
    TZOLDib* Dib = Paint();
    WriteDibPng("CompoundControl_cells", Dib);
    EXPECT_EQ(Content()->RowViewInfo->Draws, 6);
    delete Dib;
}

// With a height of 0 the top and bottom of the area coincide. Row 0 starts at that bottom edge and
// is therefore out, even though its own position is 0.
TEST_F(TContentCells, ARowStartingBelowAnEmptyAreaIsNotVisible)
{
    Fill(3, 20);
    Engine->Calculate(Rect(0, 0, 200, 0));
    EXPECT_LT(Cells()->LastVisible(), Cells()->FirstVisible());
}

TEST_F(TContentCells, RowsHitAsTheirDataObjects)
{
    Fill(10, 20);
    TTestRow* Third = Content()->Rows[2].get();
    // Row 2 covers 40 to 60, so y = 45 lies 5 pixels into it, and x = 100 is well to the right of
    // the check box.
    Engine->UpdateHitTest({100, 45}, {}, false);
    // The same hit object is refilled by each UpdateHitTest, so this pointer stays in use for the
    // rest of the test.
    TZOLHitTestInfo* Hit = Engine->HitTest();
    EXPECT_EQ(Hit->HitObject, Third);
    EXPECT_EQ(Hit->GetHitObjectData(SZOLHitDataViewInfo), static_cast<TObject*>(Content()->RowViewInfo));
    EXPECT_EQ(Hit->Cursor, crDefault);

    // The check box at (2, 2)-(14, 14) of the row.
    Engine->UpdateHitTest({5, 45}, {}, false);
    EXPECT_TRUE(Hit->GetHitObjectFlag(cchtCheckable));
    EXPECT_EQ(Hit->GetSubPart(), 1);
    EXPECT_EQ(Hit->Cursor, crHandPoint);
    Engine->MouseDown(TMouseButton::mbLeft, {}, {5, 45});
    EXPECT_EQ(Engine->PressedObject(), Third);
    Engine->MouseUp(TMouseButton::mbLeft, {}, {5, 45});
    EXPECT_TRUE(Third->Checked);

    Third->CheckEnabled = false;
    // The hit must be taken again: the flag and the cursor are worked out during the update, not
    // when they are asked for.
    Engine->UpdateHitTest({5, 45}, {}, false);
    EXPECT_FALSE(Hit->GetHitObjectFlag(cchtCheckable));
    EXPECT_EQ(Hit->Cursor, crDefault);
}

TEST_F(TContentCells, FindingAndIndexing)
{
    Fill(3, 20);
    TZOLCompoundControlBaseContentCell* Cell = nullptr;
    EXPECT_TRUE(Cells()->Find(Content()->Rows[1].get(), Cell));
    EXPECT_EQ(Cell, Cells()->Cells(1));
    // A fourth cell without a data object: it can be reached by its index 3, yet a search for null
    // does not return it. Index 4 is past the end, where TryGetCell answers false and Cells
    // throws.
    Cells()->Add(nullptr, Content()->RowViewInfo);
    EXPECT_FALSE(Cells()->Find(nullptr, Cell)) << "a null data object finds nothing";
    EXPECT_FALSE(Cells()->TryGetCell(4, Cell));
    EXPECT_TRUE(Cells()->TryGetCell(3, Cell));
    EXPECT_THROW((void)Cells()->Cells(4), EArgumentOutOfRangeException);
    EXPECT_THROW((void)Cells()->Cells(-1), EArgumentOutOfRangeException);
}

TEST_F(TContentCells, AFlaggedRowDrawsItsFocusFrame)
{
    Fill(3, 20);
    Cells()->Cells(1)->SetFlags(1);
    TZOLDib* Dib = Paint();
    // Row 1 starts at y = 20, so this is its top left corner, where the frame sets a dot. The same
    // corner of the unflagged row 0 must look different.
    const TZOLPixel32 Corner = PixelAt(Dib, 0, 20);
    EXPECT_EQ(Corner.R, 255);
    EXPECT_EQ(Corner.G, 255);
    EXPECT_EQ(Corner.B, 0) << "the yellow dotted frame";
    EXPECT_NE(PixelAt(Dib, 0, 0), Corner);
    delete Dib;
}

} // namespace
