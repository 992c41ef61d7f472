#pragma once

// The insight search box: a search edit that lists every caption and hint of the application's own
// controls that contains the typed text, with the section captions around it, and brings the control
// picked on screen (activating pages on the way) inside a red frame. Collapsed to a square icon button
// while it has no focus, unless its mode keeps it an edit. GUI thread only.
//
// Picking a result goes through two posted WM_USER messages, so that a page switched on the way is laid
// out before the target's bounds are read: the first carries a copy of the candidate (owned by the box
// until its handler frees it), the second the target object.

#include "ZOL.UI.Controls.SearchBox.h"
#include "ZOL.UI.Insight.Core.h"

#include "RTL.Math.h"

#include <memory>
#include <vector>

RTL_ENUM(TZOLUIInsightSearchEditMode, isemIcon, isemEdit);

using TZOLUIInsightSearchQueryEvent =
    TDelegate<void(TObject* Sender, TZOLUIInsightSearchQueueBuilder* Sources)>;

inline constexpr const char16_t* SZOLUIInsightNotOnScreen = u"Cannot find the \"%s\" object on screen";

// A red 2-pixel frame (a window region) around the control found. While shown it holds the mouse; a
// press, a cancel-mode message or a move inside it a second after it showed hides it.
class TZOLUIInsightHighlightWindow : public TZOLCustomControl
{
    RTL_CLASS(TZOLUIInsightHighlightWindow, TZOLCustomControl)
public:
    static constexpr Cardinal KeepTime = 1000;

    explicit TZOLUIInsightHighlightWindow(TComponent* AOwner);

    // On the timer clock.
    [[nodiscard]] Cardinal ShownAt() const { return FShownAt; }

protected:
    void BoundsChanged() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
    void CMShowingChanged(TMessage& Message) override;
    void WMCancelMode(TMessage& Message) override;
    void WMGetDlgCode(TMessage& Message) override;

private:
    void UpdateRegion();

    Cardinal FShownAt = 0;
};

class TZOLUIInsightSearchBox;

// The results popup: rows of the candidate's text over its section path, at least 600 pixels wide.
class TZOLUIInsightSearchResults : public TZOLBasicComboBoxDropDown
{
    RTL_CLASS(TZOLUIInsightSearchResults, TZOLBasicComboBoxDropDown)
public:
    static constexpr Integer MinWidth = 600;

    explicit TZOLUIInsightSearchResults(TComponent* AOwner);
    ~TZOLUIInsightSearchResults() override;
    // Pending main-thread calls aimed at the popup are dropped.
    void BeforeDestruction() override;

    // Without rows, high enough for the no-results text.
    [[nodiscard]] Integer CalculateHeight() override;

protected:
    void PaintWindow(HDC DC) override;

private:
    [[nodiscard]] Integer Scale(Integer AValue) { return MulDiv(AValue, GetCurrentDpi(), 96); }
    void ListCustomDrawNode(TObject*, TCanvas* ACanvas, const TRect& R, TZOLTreeListNode* ANode,
                            bool& AHandled);

    TFont* FPathFont;
    TControlCanvas* FEmptyCanvas;
};

class TZOLUIInsightSearchBox : public TZOLSearchEdit
{
    RTL_CLASS(TZOLUIInsightSearchBox, TZOLSearchEdit)
public:
    static constexpr Integer DefaultWidthEdit = 121;
    static constexpr Integer MinWidthEdit = 25;
    static constexpr Integer CandidatesCapacity = 10240;

    explicit TZOLUIInsightSearchBox(TComponent* AOwner);
    ~TZOLUIInsightSearchBox() override;

    // The icon text.
    [[nodiscard]] const UnicodeString& Caption() const { return FCaption; }
    void SetCaption(const UnicodeString& Value);
    [[nodiscard]] bool Expanded() const { return FExpanded; }
    [[nodiscard]] TZOLUIInsightSearchEditMode Mode() const { return FMode; }
    // TabStop follows: only an edit is a tab stop.
    void SetMode(TZOLUIInsightSearchEditMode Value);
    // Pixels at 96 DPI while expanded; below 25 becomes 25.
    [[nodiscard]] Integer WidthEdit() const { return FWidthEdit; }
    void SetWidthEdit(Integer Value);

    // Setting a style copies it.
    [[nodiscard]] TZOLStyleButton* StyleIcon() const { return FStyleIcon; }
    void SetStyleIcon(TZOLStyleButton* Value) { FStyleIcon->Assign(Value); }
    [[nodiscard]] TZOLStyleTreeList* StyleResults() const { return FStyleResults; }
    void SetStyleResults(TZOLStyleTreeList* Value) { FStyleResults->Assign(Value); }
    [[nodiscard]] TZOLStyleScrollBox* StyleResultsScrollBox() const { return FStyleResultsScrollBox; }
    void SetStyleResultsScrollBox(TZOLStyleScrollBox* Value) { FStyleResultsScrollBox->Assign(Value); }

    // Filled each time the results popup is made.
    [[nodiscard]] TZOLUIInsightCandidates* Candidates() const { return FCandidates; }
    // Nil until a result was picked.
    [[nodiscard]] TZOLUIInsightHighlightWindow* HighlightWindow() const { return FHighlightWindow; }

    // The hand in icon state.
    [[nodiscard]] TCursor GetCursor(TPoint P) override;
    void MouseEnter() override;
    void MouseLeave() override;

    // Decides what is searched; without it the children of the box's form are.
    TZOLUIInsightSearchQueryEvent OnSearchQuery;

protected:
    // Expanded in the edit state: input, opacity, size.
    void ApplyState(TZOLUIInsightSearchEditMode AState);
    void ApplySize();
    // Collapsed, the box stays square when its height changes.
    void BoundsChanged() override;
    // Opens the results while expanded with text and filters them by it.
    void DoChange() override;
    void HideHighlight();

    [[nodiscard]] TZOLBasicComboBoxDropDown* CreateListDropDown() override;
    void PrepareDropDownList(TZOLBasicDropDownList* AList) override;
    // By the box's place in its parent: right-aligned, centred or left-aligned with it.
    void ShowDropDownWindow() override;
    // Posts the picked node's candidate.
    void PostValue(TZOLTreeListNode* ANode) override;

    void TextChanged() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void KeyDown(Word& Key, TShiftState Shift) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void Paint() override;
    void SetTargetDPI(Integer Value) override;
    void WndProc(TMessage& Message) override;
    void CMEnter(TMessage& Message) override;
    void CMExit(TMessage& Message) override;

private:
    // Step one: the candidate's chain made visible, the target posted; step two: the frame.
    void HandlePosted(LPARAM AParam);
    void ShowHighlight(TObject* ATarget);

    UnicodeString FCaption;
    TZOLUIInsightCandidates* FCandidates;
    bool FExpanded = false;
    TZOLUIInsightHighlightWindow* FHighlightWindow = nullptr;
    TZOLUIInsightSearchEditMode FMode = TZOLUIInsightSearchEditMode::isemIcon;
    // The candidate copies posted and not yet handled.
    std::vector<std::unique_ptr<TZOLUIInsightCandidate>> FPosted;
    TZOLStyleButton* FStyleIcon;
    TZOLStyleTreeList* FStyleResults;
    TZOLStyleScrollBox* FStyleResultsScrollBox;
    Integer FWidthEdit = DefaultWidthEdit;
};
