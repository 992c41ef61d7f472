#pragma once

// The path builders of the binding diagram: orthogonal polylines from a source pin's output point to a
// target pin's input point around the boxes in between. The grid's lines are the boxes' edges, the edges
// of a margin around them, the pin points and the midpoints between objects; a weighted wave expansion
// (Lee's maze routing) from the source cell with a usage penalty makes later links avoid the cells that
// earlier links of the same builder took. The Complex builder indexes all objects once; the Simple one
// only the two objects of each link, with a grid of its own per link. GUI thread only.

#include "RTL.Geometry.h"
#include "RTL.Types.h"

#include <vector>

class TZOLBindingDiagramObjectPinViewInfo;
class TZOLBindingDiagramObjectViewInfo;
class TZOLBindingDiagramSubClassViewInfo;

inline constexpr const char16_t* SZOLBindingDiagramRectNotIndexed = u"Specified rect was not indexed";

class TZOLBindingDiagramLinkCustomPathBuilder
{
public:
    virtual ~TZOLBindingDiagramLinkCustomPathBuilder() = default;
    // APath from the target pin's input point back to the source pin's output point.
    virtual void BuildPath(std::vector<TPoint>& APath, TZOLBindingDiagramObjectPinViewInfo* ASource,
                           TZOLBindingDiagramObjectPinViewInfo* ATarget) = 0;
    virtual void Prepare(TZOLBindingDiagramSubClassViewInfo* AView) = 0;
};

class TZOLBindingDiagramComplexPathBuilder : public TZOLBindingDiagramLinkCustomPathBuilder
{
public:
    struct TEntry
    {
        // 0 free, -1 blocked, 1 and more reached by the wave.
        Integer Weight = 0;
        // How many paths of this builder run through the cell.
        Integer Usage = 0;
    };

    // The grid's cells at most; a larger one is not made (Prepare leaves TooLarge set).
    static constexpr size_t MaxCells = 1048576;

    void BuildPath(std::vector<TPoint>& APath, TZOLBindingDiagramObjectPinViewInfo* ASource,
                   TZOLBindingDiagramObjectPinViewInfo* ATarget) override;
    // Indexes every object, the midpoints of every pair, and makes the grid with the objects blocked.
    void Prepare(TZOLBindingDiagramSubClassViewInfo* AView) override;

    [[nodiscard]] bool TooLarge() const { return FTooLarge; }
    [[nodiscard]] const std::vector<Integer>& XLines() const { return FXLines; }
    [[nodiscard]] const std::vector<Integer>& YLines() const { return FYLines; }

protected:
    void Clear();
    void IndexObject(TZOLBindingDiagramObjectViewInfo* AObject, Integer AMargin);
    void CreateGrid();
    void BlockObject(TZOLBindingDiagramObjectViewInfo* AObject);
    // The wave from the source's output point and the back-trace from the target's input point.
    void Route(std::vector<TPoint>& APath, TPoint A, TPoint B);

private:
    static void AddLine(std::vector<Integer>& ALines, Integer AValue);
    void AddRect(const TRect& R);
    void AddPoint(TPoint P);
    // EInvalidArgument "Specified rect was not indexed" for a coordinate not in its list.
    [[nodiscard]] static Integer IndexOf(const std::vector<Integer>& ALines, Integer AValue);
    [[nodiscard]] TEntry& Cell(Integer ARow, Integer AColumn)
    {
        return FGrid[size_t(ARow) * FXLines.size() + size_t(AColumn)];
    }

    std::vector<Integer> FXLines;
    std::vector<Integer> FYLines;
    std::vector<TEntry> FGrid;
    bool FTooLarge = false;
};

class TZOLBindingDiagramSimplePathBuilder final : public TZOLBindingDiagramComplexPathBuilder
{
public:
    // Indexes and blocks only the two objects of the link.
    void BuildPath(std::vector<TPoint>& APath, TZOLBindingDiagramObjectPinViewInfo* ASource,
                   TZOLBindingDiagramObjectPinViewInfo* ATarget) override;
    void Prepare(TZOLBindingDiagramSubClassViewInfo* AView) override { FView = AView; }

private:
    TZOLBindingDiagramSubClassViewInfo* FView = nullptr;
};
