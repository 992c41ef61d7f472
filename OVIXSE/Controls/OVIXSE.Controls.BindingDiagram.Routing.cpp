/*
 * Finds right-angled paths between pins on a sparse grid whose lines are the coordinates that
 * matter: object edges, margins, pin points and midpoints. Route spreads a wave of rising weights
 * from the start cell around blocked cells, then walks back from the target along falling weights.
 * Cells also count their past use, which makes them dearer for later links. The complex builder
 * prepares one grid for the whole view, so Prepare must precede BuildPath; the simple one builds a
 * new grid from two objects for each link.
 */
#include "OVIXSE.Controls.BindingDiagram.Routing.h"

#include "OVIXSE.Controls.BindingDiagram.h"

#include "RTL.Exceptions.h"

#include <algorithm>

namespace {

// P replaces the last point when it continues the last two in a line.
void AppendMerged(std::vector<TPoint>& APath, TPoint P)
{
    // After (0,0) and (10,0), the point (30,0) replaces the second one, while (30,20) is then
    // appended as a corner.
    const size_t N = APath.size();
    if (N >= 2) {
        const TPoint A = APath[N - 2], B = APath[N - 1];
        if ((A.X == B.X && B.X == P.X) || (A.Y == B.Y && B.Y == P.Y)) {
            APath[N - 1] = P;
            return;
        }
    }
    APath.push_back(P);
}

// Neighbour steps: left, right, up, down for the wave; left, up, right, down for the back-trace.
constexpr Integer WaveDX[] = {-1, 1, 0, 0}, WaveDY[] = {0, 0, -1, 1};
// The order settles ties: of several neighbours with the same weight the back-trace takes the
// first one listed here.
constexpr Integer TraceDX[] = {-1, 0, 1, 0}, TraceDY[] = {0, -1, 0, 1};

} // namespace

void TZOLBindingDiagramComplexPathBuilder::AddLine(std::vector<Integer>& ALines, Integer AValue)
{
    // Keeps the list sorted and free of duplicates, as the binary searches need: 20 turns {10, 30}
    // into {10, 20, 30}, and another 20 changes nothing. A value's index is its grid row or
    // column, so lines must be complete before CreateGrid.
    const auto It = std::lower_bound(ALines.begin(), ALines.end(), AValue);
    if (It == ALines.end() || *It != AValue) ALines.insert(It, AValue);
}

void TZOLBindingDiagramComplexPathBuilder::AddRect(const TRect& R)
{
    AddLine(FXLines, R.Left);
    AddLine(FXLines, R.Right);
    AddLine(FYLines, R.Top);
    AddLine(FYLines, R.Bottom);
}

void TZOLBindingDiagramComplexPathBuilder::AddPoint(TPoint P)
{
    AddLine(FXLines, P.X);
    AddLine(FYLines, P.Y);
}

Integer TZOLBindingDiagramComplexPathBuilder::IndexOf(const std::vector<Integer>& ALines, Integer AValue)
{
    const auto It = std::lower_bound(ALines.begin(), ALines.end(), AValue);
    // Only exact coordinates count; a point that was never added throws and is not moved to the
    // nearest line.
    if (It == ALines.end() || *It != AValue) throw EInvalidArgument(SZOLBindingDiagramRectNotIndexed);
    return Integer(It - ALines.begin());
}

void TZOLBindingDiagramComplexPathBuilder::Clear()
{
    FXLines.clear();
    FYLines.clear();
    FGrid.clear();
    FTooLarge = false;
}

void TZOLBindingDiagramComplexPathBuilder::IndexObject(TZOLBindingDiagramObjectViewInfo* AObject,
                                                       Integer AMargin)
{
    TRect R = AObject->Bounds();
    AddRect(R);
    // Gives the wave a lane outside the object: x from 100 to 290 with a margin of 10 adds 90 and
    // 300, which this object's own block leaves free.
    R.Inflate(AMargin, AMargin);
    AddRect(R);
    for (Integer I = 0; I < AObject->PinCount(); ++I) {
        TZOLBindingDiagramObjectPinViewInfo* Pin = AObject->Pins(I);
        if (!Pin->InputAnchor().IsEmpty()) AddPoint(Pin->InputPoint());
        if (!Pin->OutputAnchor().IsEmpty()) AddPoint(Pin->OutputPoint());
    }
}

void TZOLBindingDiagramComplexPathBuilder::CreateGrid()
{
    FGrid.assign(FXLines.size() * FYLines.size(), TEntry());
}

void TZOLBindingDiagramComplexPathBuilder::BlockObject(TZOLBindingDiagramObjectViewInfo* AObject)
{
    const TRect& R = AObject->Bounds();
    for (size_t Row = 0; Row < FYLines.size(); ++Row) {
        // Edges count as inside. The wave enters cells of weight 0 alone, so -1 shuts them.
        if (FYLines[Row] < R.Top || FYLines[Row] > R.Bottom) continue;
        for (size_t Column = 0; Column < FXLines.size(); ++Column)
            if (FXLines[Column] >= R.Left && FXLines[Column] <= R.Right)
                Cell(Integer(Row), Integer(Column)).Weight = -1;
    }
}

void TZOLBindingDiagramComplexPathBuilder::Prepare(TZOLBindingDiagramSubClassViewInfo* AView)
{
    Clear();
    const Integer Count = AView->ObjectCount();
    FXLines.reserve(size_t(Count) * 16);
    FYLines.reserve(size_t(Count) * 16);
    for (Integer I = 0; I < Count; ++I)
        IndexObject(AView->Objects(I), AView->ObjectMargin());
    for (Integer I = 0; I < Count; ++I)
        for (Integer J = 0; J < Count; ++J)
            if (I != J) {
                // Adds a lane between objects: spans 0..190 and 420..610 unite to 0..610, with the
                // middle at 305.
                const TRect U = TRect::Union(AView->Objects(I)->Bounds(), AView->Objects(J)->Bounds());
                AddPoint({(U.Left + U.Right) / 2, (U.Top + U.Bottom) / 2});
            }
    // Checked before allocating: the grid grows with the fourth power of the object count.
    FTooLarge = FXLines.size() * FYLines.size() > MaxCells;
    // Leaves the grid empty, so Route has no cells to work on while FTooLarge is set.
    if (FTooLarge) return;
    CreateGrid();
    // Follows CreateGrid, whose assign would wipe the blocks.
    for (Integer I = 0; I < Count; ++I)
        BlockObject(AView->Objects(I));
}

void TZOLBindingDiagramComplexPathBuilder::BuildPath(std::vector<TPoint>& APath,
                                                     TZOLBindingDiagramObjectPinViewInfo* ASource,
                                                     TZOLBindingDiagramObjectPinViewInfo* ATarget)
{
    Route(APath, ASource->OutputPoint(), ATarget->InputPoint());
}

void TZOLBindingDiagramComplexPathBuilder::Route(std::vector<TPoint>& APath, TPoint A, TPoint B)
{
    const Integer Columns = Integer(FXLines.size()), Rows = Integer(FYLines.size());
    const Integer SX = IndexOf(FXLines, A.X), SY = IndexOf(FYLines, A.Y);
    const Integer EX = IndexOf(FXLines, B.X), EY = IndexOf(FYLines, B.Y);
    APath.clear();
    // Pins can lie on blocked edges, so both end cells are opened: 1 starts the wave, 0 lets it
    // arrive. IndexOf has run by now, so an unknown point throws before the grid or APath is
    // touched.
    Cell(SY, SX).Weight = 1;
    Cell(EY, EX).Weight = 0;
    Integer Left = SX, Right = SX, Top = SY, Bottom = SY;
    bool Changed = true;
    for (Integer K = 1; Changed && Cell(EY, EX).Weight < 1; ++K) {
        Changed = false;
        // The wave scans just the rectangle reached so far; the copies hold it still while this
        // pass widens it for the next.
        const Integer L = Left, R = Right, T = Top, Bo = Bottom;
        for (Integer Y = T; Y <= Bo; ++Y)
            for (Integer X = L; X <= R; ++X) {
                const Integer W = Cell(Y, X).Weight;
                // A used cell lies several passes ahead: reached at K = 3 with Usage 2 it weighs 2
                // + 3 + 1 = 6. Passes 4 and 5 may set nothing, and without this the wave would
                // stop before 6.
                if (W > K) Changed = true;
                if (W != K) continue;
                for (Integer D = 0; D < 4; ++D) {
                    const Integer NX = X + WaveDX[D], NY = Y + WaveDY[D];
                    if (NX < 0 || NY < 0 || NX >= Columns || NY >= Rows) continue;
                    TEntry& N = Cell(NY, NX);
                    // Skips blocked cells and those already reached. K only rises, so the first
                    // arrival is also the cheapest.
                    if (N.Weight != 0) continue;
                    N.Weight = N.Usage + K + 1;
                    Left = std::min(Left, NX), Right = std::max(Right, NX);
                    Top = std::min(Top, NY), Bottom = std::max(Bottom, NY);
                    Changed = true;
                }
            }
    }
    if (Cell(EY, EX).Weight < 1) {
        // No way through: a plain step at the middle x that ignores objects. From (0,0) to
        // (100,40) it gives (0,0), (50,0), (50,40), (100,40).
        const Integer M = (A.X + B.X) / 2;
        for (const TPoint P : {A, TPoint(M, A.Y), TPoint(M, B.Y), B})
            AppendMerged(APath, P);
    } else {
        // Starts at the target, so the points are appended from that end.
        Integer X = EX, Y = EY;
        for (;;) {
            AppendMerged(APath, {FXLines[size_t(X)], FYLines[size_t(Y)]});
            // Survives the weight reset below, so later links on this grid tend to take other
            // lanes.
            ++Cell(Y, X).Usage;
            // The start weighs 1, which gives 0 and ends the walk. Elsewhere the lowest positive
            // neighbour is sought, as Usage leaves gaps: a cell of weight 6 may have been reached
            // from 3, not 5. Weights fall at each step, so the walk cannot circle.
            Integer M = Cell(Y, X).Weight - 1;
            if (M < 1) break;
            for (Integer D = 0; D < 4; ++D) {
                const Integer NX = X + TraceDX[D], NY = Y + TraceDY[D];
                if (NX < 0 || NY < 0 || NX >= Columns || NY >= Rows) continue;
                if (const Integer W = Cell(NY, NX).Weight; W > 0) M = std::min(M, W);
            }
            bool Moved = false;
            for (Integer D = 0; D < 4 && !Moved; ++D) {
                const Integer NX = X + TraceDX[D], NY = Y + TraceDY[D];
                if (NX < 0 || NY < 0 || NX >= Columns || NY >= Rows || Cell(NY, NX).Weight != M) continue;
                X = NX, Y = NY, Moved = true;
            }
            if (!Moved) break;
        }
    }
    // The next Route takes 0 for unvisited, so old weights must go; blocks and Usage stay.
    for (TEntry& E : FGrid)
        if (E.Weight != -1) E.Weight = 0;
}

void TZOLBindingDiagramSimplePathBuilder::BuildPath(std::vector<TPoint>& APath,
                                                    TZOLBindingDiagramObjectPinViewInfo* ASource,
                                                    TZOLBindingDiagramObjectPinViewInfo* ATarget)
{
    // Starting afresh drops Usage as well, so links do not influence each other here, and objects
    // other than the two ends are not avoided.
    Clear();
    // Without a view the margin is 0 and the inflated rectangle adds no new lines.
    const Integer Margin = FView ? FView->ObjectMargin() : 0;
    IndexObject(ASource->Object(), Margin);
    if (ATarget->Object() != ASource->Object()) IndexObject(ATarget->Object(), Margin);
    CreateGrid();
    BlockObject(ASource->Object());
    BlockObject(ATarget->Object());
    Route(APath, ASource->OutputPoint(), ATarget->InputPoint());
}
