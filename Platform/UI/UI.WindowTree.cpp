/*
 * Resolves window handles to their records and answers questions about the tree those records
 * form. Records link to each other by handle, so each step upward looks the parent up again and
 * ends where no record is found. WindowOrigin and ClientOrigin call each other up the chain of
 * parents to turn parent-relative bounds into screen positions. None of these functions takes the
 * table's lock, so callers may already hold it.
 */
#include "UI.WindowTree.h"

namespace UIDetail {

TWindowTable& TWindowTable::Instance()
{
    static auto* Table = new TWindowTable;
    return *Table;
}

TWindow* TWindowTable::Find(HWND AWnd)
{
    auto It = Windows.find(AWnd);
    return It == Windows.end() ? nullptr : &It->second;
}

std::vector<HWND>& SiblingsOf(const TWindow& AWindow)
{
    TWindowTable& Table = TWindowTable::Instance();
    if (AWindow.IsChild())
        if (TWindow* Parent = Table.Find(AWindow.Parent)) return Parent->Children;
    return Table.TopLevels;
}

HWND RootOf(HWND AWnd)
{
    const TWindow* Window = FindWindowRecord(AWnd);
    while (Window && Window->IsChild()) {
        const TWindow* Parent = FindWindowRecord(Window->Parent);
        if (!Parent) break;
        Window = Parent;
    }
    return Window ? Window->Handle : nullptr;
}

bool IsShown(const TWindow& AWindow)
{
    for (const TWindow* W = &AWindow; W; W = W->IsChild() ? FindWindowRecord(W->Parent) : nullptr)
        if (!W->HasStyle(WS_VISIBLE)) return false;
    return !AWindow.MessageOnly;
}

TPoint WindowOrigin(const TWindow& AWindow)
{
    if (AWindow.IsChild())
        if (const TWindow* Parent = FindWindowRecord(AWindow.Parent))
            return ClientOrigin(*Parent) + AWindow.Bounds.TopLeft();
    return AWindow.Bounds.TopLeft();
}

TPoint ClientOrigin(const TWindow& AWindow)
{
    return WindowOrigin(AWindow) + AWindow.Client.TopLeft();
}

TRect RectInRoot(const TWindow& AWindow)
{
    TPoint Origin;
    for (const TWindow* W = &AWindow; W->IsChild();) {
        const TWindow* Parent = FindWindowRecord(W->Parent);
        if (!Parent) break;
        // A child at (10, 20) in a parent whose client area starts at (3, 25) lies at (13, 45) in
        // that parent's window coordinates.
        Origin = Origin + W->Bounds.TopLeft() + Parent->Client.TopLeft();
        W = Parent;
    }
    return Bounds(Origin.X, Origin.Y, AWindow.Bounds.Width(), AWindow.Bounds.Height());
}

Integer StyleEdgeWidth(const TWindow& AWindow)
{
    return (AWindow.HasExStyle(WS_EX_CLIENTEDGE) ? 2 : 0) +
           (AWindow.IsChild() && AWindow.HasStyle(WS_BORDER) ? 1 : 0);
}

bool ShapeHolds(const TWindow& AWindow, TPoint APoint)
{
    return !AWindow.Shape || AWindow.Shape->Contains(APoint);
}

void ForEachInTree(HWND AWnd, const std::function<void(TWindow&)>& AProc)
{
    TWindow* Window = FindWindowRecord(AWnd);
    if (!Window) return;
    AProc(*Window);
    // Iterates over a copy because AProc may change the list. AProc must leave AWnd's own record
    // in place, since its children are read afterwards.
    for (HWND Child : std::vector<HWND>(Window->Children))
        ForEachInTree(Child, AProc);
}

} // namespace UIDetail
