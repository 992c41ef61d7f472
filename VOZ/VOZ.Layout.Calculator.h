#pragma once

// The layout calculator: the size constraints of layout items, computed bottom up and cached in each
// item, and the placement of an item's children, top down: edge-aligned children in the order top,
// bottom, left, right (each group by alignment level) take their minimal size from the rectangle that is
// left, and the client-aligned children share the rest along the layout direction.
//
// Lengths are pixels at the item's TargetDPI. Sums and scaled values saturate at +-2^30, so that no
// skin can make them overflow.

#include "VOZ.Layout.h"

// One global calculation counter: above 0 while a calculation runs or layouts are locked.
class TVOZLayoutCalculator
{
public:
    virtual ~TVOZLayoutCalculator() = default;

    // The calculator of the plain layout items.
    [[nodiscard]] static TVOZLayoutCalculator* Default();

    // The auto-hide pass, then Calculate, with the counter raised; nothing for an item without children.
    static void Execute(TVOZLayoutCalculator* ACalculator, TVOZLayoutCustomItem* AItem, const TRect& R);
    // True: one more lock; false: one less.
    static void LockLayouts(bool ALock);
    [[nodiscard]] static bool IsLocked() { return FCounter > 0; }

    // Places AItem's visible children in R (the item's bounds).
    virtual void Calculate(TVOZLayoutCustomItem* AItem, const TRect& R);
    // Shares R among two or more client-aligned children along the item's direction.
    virtual void CalculateClientItems(TVOZLayoutCustomItem* AItem,
                                      const std::vector<TVOZLayoutCustomItem*>& AItems, TRect& R);
    // Places an edge-aligned child at its side of R and cuts R behind it.
    virtual void AlignItem(TVOZLayoutCustomItem* AItem, Integer AWidth, Integer AHeight, TRect& R);

private:
    static inline Integer FCounter = 0;
};

// Class-level helpers of alignment.
class TVOZLayoutAlignHelper
{
public:
    TVOZLayoutAlignHelper() = delete;

    // An explicit direction; a client-aligned item's parent's; vertical for left and right items,
    // horizontal for top and bottom ones; ldDefault for nil.
    [[nodiscard]] static TVOZLayoutDirection GetEffectiveDirection(const TVOZLayoutCustomItem* AItem);
    // The first of A and its ancestors that holds B (A at any depth, an ancestor as a direct child),
    // else the same from B; nil when either is nil.
    [[nodiscard]] static TVOZLayoutCustomItem* FindCommonAncestor(TVOZLayoutCustomItem* A,
                                                                  TVOZLayoutCustomItem* B);
    // Appends AParent's children of AAlignment (visible ones when AOnlyVisible), ordered by level; equal
    // levels keep the child order.
    static void GatherItems(std::vector<TVOZLayoutCustomItem*>& AList, const TVOZLayoutCustomItem* AParent,
                            TVOZLayoutAlignment AAlignment, bool AOnlyVisible);
    // Levels 0, 1, 2 ... per alignment in level order.
    static void RenumberLevels(TVOZLayoutCustomItem* AParent);
    // AItem moved within its alignment group to AIndex (clamped) and the group renumbered; false when
    // the item has no parent or is alone in its group.
    static bool MoveToLevel(TVOZLayoutCustomItem* AItem, Integer AIndex);
    // Shows or hides the auto-hide children of AItem by their thresholds.
    static void ApplyAutoHide(TVOZLayoutCustomItem* AItem);
};

// Saturating arithmetic of the calculator.
[[nodiscard]] Integer voLayoutAdd(Integer A, Integer B);
[[nodiscard]] Integer voLayoutScale(Integer AValue, Integer ADpi);
