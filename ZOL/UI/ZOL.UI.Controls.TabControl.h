#pragma once

// The tab strip drawn by the control itself: a row of tabs on top of (or below) a framed content area.
// TZOLTabControl publishes its tabs and leaves the content to the caller; TZOLPageControl shows one
// child page per tab. Tabs that do not fit shrink to a share of their natural width, then drop from the
// strip behind an overflow button that opens a menu of every tab.

#include "ZOL.UI.Controls.Buttons.h"
#include "ZOL.UI.Insight.Core.h"

#include "ZOL.Generics.Collections.h"

class TZOLCustomTabControl;
class TZOLPageControl;
class TZOLPopupMenu;

RTL_ENUM(TZOLTabsStyle, tsTab, tsHeader, tsHeaderAlt);
RTL_ENUM(TZOLTabsPosition, tpTop, tpBottom);

using TZOLTabsActiveChangeEvent = TDelegate<void(TObject* Sender, Integer AActiveIndex)>;

// ---- Tabs ----

class TZOLTab : public TCollectionItem
{
    RTL_CLASS(TZOLTab, TCollectionItem)
public:
    explicit TZOLTab(TCollection* ACollection) : TCollectionItem(ACollection) {}

    [[nodiscard]] const UnicodeString& Caption() const { return FCaption; }
    // A different text is a change of this item.
    void SetCaption(const UnicodeString& Value);
    // Not published; the page control keeps the page here.
    [[nodiscard]] void* Data() const { return FData; }
    void SetData(void* Value) { FData = Value; }
    [[nodiscard]] bool Visible() const { return FVisible; }
    // A change of all items.
    void SetVisible(bool Value);
    // Caption and Visible.
    void Assign(TPersistent* Source) override;

private:
    UnicodeString FCaption = u"Tab";
    void* FData = nullptr;
    bool FVisible = true;
};

class TZOLTabsList : public TOwnedCollection
{
    RTL_CLASS(TZOLTabsList, TOwnedCollection)
public:
    explicit TZOLTabsList(TZOLCustomTabControl* AControl);

    [[nodiscard]] TZOLCustomTabControl* Control() const { return FControl; }
    [[nodiscard]] TZOLTab* Items(Integer Index) const
    {
        return static_cast<TZOLTab*>(TCollection::Items(Index));
    }
    TZOLTab* Add(const UnicodeString& ACaption, void* AData = nullptr);

protected:
    // One item: a new layout; all items: a full refresh.
    void Update(TCollectionItem* Item) override;

private:
    TZOLCustomTabControl* FControl;
};

class TZOLTabsOptionsView : public TPersistent
{
    RTL_CLASS(TZOLTabsOptionsView, TPersistent)
public:
    explicit TZOLTabsOptionsView(TZOLCustomTabControl* AControl) : FControl(AControl) {}

    [[nodiscard]] TZOLTabsStyle Style() const { return FStyle; }
    void SetStyle(TZOLTabsStyle Value);
    // The gap between tabs and the widening of the active one; never negative.
    [[nodiscard]] Integer TabIndent() const { return FTabIndent; }
    void SetTabIndent(Integer Value);
    [[nodiscard]] TZOLTabsPosition TabPosition() const { return FTabPosition; }
    void SetTabPosition(TZOLTabsPosition Value);
    // The percentage of its natural width below which a tab does not shrink: 0..100.
    [[nodiscard]] Integer TabShrinkFactor() const { return FTabShrinkFactor; }
    void SetTabShrinkFactor(Integer Value);
    // 0 or less: from the caption; else fixed, at 96 DPI.
    [[nodiscard]] Integer TabWidth() const { return FTabWidth; }
    void SetTabWidth(Integer Value);

    void Assign(TPersistent* Source) override;

private:
    void SetField(Integer& Field, Integer Value);
    void Changed();

    TZOLCustomTabControl* FControl;
    TZOLTabsStyle FStyle = TZOLTabsStyle::tsTab;
    Integer FTabIndent = 3;
    TZOLTabsPosition FTabPosition = TZOLTabsPosition::tpTop;
    Integer FTabShrinkFactor = 80;
    Integer FTabWidth = 0;
};

// The layout of one visible tab.
class TZOLTabViewItem : public TObject
{
    RTL_CLASS(TZOLTabViewItem, TObject)
public:
    explicit TZOLTabViewItem(TZOLTab* ATab) : Tab(ATab) {}

    bool Active = false;
    TRect Bounds;
    // The active tab's focus frame.
    TRect FocusRect;
    bool Hover = false;
    TZOLTab* Tab;
    TRect TextRect;
    // With the header font and with the active header font.
    TSize TextSize[2];
    bool TextTruncated = false;
};

class TZOLTabViewItemList : public TZOLObjectListOf<TZOLTabViewItem>
{
    RTL_CLASS_INLINE(TZOLTabViewItemList, TZOLObjectListOf<TZOLTabViewItem>)
public:
    TZOLTabViewItemList() : TZOLObjectListOf<TZOLTabViewItem>(true) {}

    [[nodiscard]] TZOLTabViewItem* FindByTab(const TZOLTab* ATab) const;
};

// The header texture's frames: 0 tab, 1 active tab, 2 header, 3 active header.
class TZOLStyleTabControl : public TZOLStyle
{
    RTL_CLASS(TZOLStyleTabControl, TZOLStyle)
public:
    explicit TZOLStyleTabControl(TPersistent* AOwner) : TZOLStyle(AOwner) {}

    [[nodiscard]] TZOLResourceColor* ColorBorder1() const { return GetColor(0); }
    [[nodiscard]] TZOLResourceColor* ColorBorder2() const { return GetColor(1); }
    [[nodiscard]] TZOLResourceColor* ColorContent() const { return GetColor(2); }
    [[nodiscard]] TZOLResourceFont* HeaderFont() const { return GetFont(0); }
    [[nodiscard]] TZOLResourceFont* HeaderFontActive() const { return GetFont(1); }
    [[nodiscard]] TZOLResourceTexture* HeaderTexture() const { return GetTexture(0); }

protected:
    void InitializeResources() override;
};

// ---- The tab control ----

class TZOLCustomTabControl : public TImplements<TZOLCustomControl, IZOLCursorProvider>
{
    RTL_CLASS(TZOLCustomTabControl, TZOLCustomControl)
public:
    explicit TZOLCustomTabControl(TComponent* AOwner);
    ~TZOLCustomTabControl() override;

    // Properties
    [[nodiscard]] Integer ActiveIndex() const { return FActiveIndex; }
    // Clamped to the tabs; see the source for loading and the focus.
    void SetActiveIndex(Integer Value);
    [[nodiscard]] TZOLBorders Borders() const { return FBorders; }
    void SetBorders(TZOLBorders Value);
    [[nodiscard]] TZOLTabsOptionsView* OptionsView() const { return FOptionsView; }
    void SetOptionsView(TZOLTabsOptionsView* Value) { FOptionsView->Assign(Value); }
    [[nodiscard]] TZOLStyleTabControl* Style() const { return FStyle; }
    void SetStyle(TZOLStyleTabControl* Value) { FStyle->Assign(Value); }
    [[nodiscard]] TZOLStyleButton* StyleButton() const { return FStyleButton; }
    void SetStyleButton(TZOLStyleButton* Value) { FStyleButton->Assign(Value); }
    [[nodiscard]] TZOLTabsList* Tabs() const { return FTabs; }
    void SetTabs(TZOLTabsList* Value) { FTabs->Assign(Value); }
    [[nodiscard]] TZOLTab* HoverTab() const { return FHoverTab; }
    [[nodiscard]] TZOLButtonSubClass* MoreButton() const { return FMoreButton; }
    // Created on the first click of the overflow button.
    [[nodiscard]] TZOLPopupMenu* TabsMenu() const { return FTabsMenu; }
    [[nodiscard]] TZOLTabViewItemList* ViewItems() const { return FViewItems; }
    [[nodiscard]] const TRect& FrameRect() const { return FFrameRect; }
    [[nodiscard]] const TRect& TabAreaRect() const { return FTabAreaRect; }
    [[nodiscard]] static constexpr TSize DefaultSize() { return {400, 300}; }

    // Operations
    // The next visible tab, wrapping around.
    void SelectNextTab(bool AForward);
    [[nodiscard]] bool IsTabVisible(Integer AIndex) const;
    [[nodiscard]] bool HitTest(Integer X, Integer Y, TZOLTabViewItem*& AItem) const;
    void Calculate();
    // Fills the tabs menu: a radio item per tab, the active one checked.
    void PopulateTabsMenu();

    // The hand over the overflow button and over the tabs other than the active one.
    [[nodiscard]] TCursor GetCursor(TPoint P) override;
    void MouseLeave() override;
    [[nodiscard]] bool IsMouseAtControl() override;

    // Whether the wheel over the strip switches tabs; on by default.
    static inline bool MouseWheelSwitchesTabs = true;

    TZOLTabsActiveChangeEvent OnTabChanging;
    TZOLTabsActiveChangeEvent OnTabChanged;

protected:
    // Own operations
    [[nodiscard]] virtual TRect GetTabMargins(TZOLTabViewItem* AItem);
    [[nodiscard]] virtual TRect GetTabTextMargins(TZOLTabViewItem*) { return GetTabPadding(); }
    virtual void CalculateTabArea();
    virtual void CalculateTabPlaces(TRect R);
    virtual void UpdateTabsState();
    [[nodiscard]] virtual TRect GetTabPadding();
    virtual void PopulateViewItems();
    virtual void DrawContentArea(TCanvas* ACanvas);
    virtual void DrawTab(TCanvas* ACanvas, TZOLTabViewItem* AItem);
    virtual void DrawTabText(TCanvas* ACanvas, TZOLTabViewItem* AItem);
    virtual void DrawTabs(TCanvas* ACanvas);
    virtual void DoActiveIndexChanged();
    virtual void DoActiveIndexChanging(Integer ANewIndex);

    // The height of the strip; 0 without visible tabs.
    [[nodiscard]] Integer GetTabHeight();
    // FrameRect less the drawn borders and the padding: where the content goes.
    [[nodiscard]] TRect GetContentRect();

    // Base operations
    void BoundsChanged() override;
    [[nodiscard]] TZOLPadding* CreatePadding() override;
    void DoLoaded() override;
    void FocusChanged() override;
    void SetTargetDPI(Integer Value) override;
    void UpdateTransparency() override;
    bool MouseWheel(TZOLMouseWheelDirection Direction, TShiftState Shift, TPoint MousePos) override;
    void Paint() override;
    void AdjustClientRect(TRect& R) override;
    void CreateWnd() override;
    void KeyDown(Word& Key, TShiftState Shift) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
    void CMChildKey(TMessage& Message) override;
    void WMGetDlgCode(TMessage& Message) override { Message.Result = DLGC_WANTARROWS; }

private:
    // The change itself, focus kept inside: the value is not clamped.
    void ChangeActiveIndex(Integer Value);
    void SetHoverTab(TZOLTab* Value);
    void MoreButtonClick(TObject*);
    void TabsMenuClick(TObject* Sender);
    // A tsTab frame below the content, drawn upside down.
    void DrawFlippedFrame(TCanvas* ACanvas, const TRect& R, Integer AFrame);

    Integer FActiveIndex = -1;
    TZOLBorders FBorders = zoAllBorders;
    TZOLTab* FHoverTab = nullptr;
    Integer FLoadedActiveIndex = 0;
    TZOLButtonSubClass* FMoreButton = nullptr;
    TZOLPopupMenu* FTabsMenu = nullptr;
    TZOLTabsOptionsView* FOptionsView;
    TZOLStyleTabControl* FStyle;
    TZOLStyleButton* FStyleButton;
    TZOLTabsList* FTabs;
    TZOLTabViewItemList* FViewItems;
    TRect FFrameRect;
    TRect FTabAreaRect;
};

class TZOLTabControl : public TZOLCustomTabControl
{
    RTL_CLASS(TZOLTabControl, TZOLCustomTabControl)
public:
    using TZOLCustomTabControl::TZOLCustomTabControl;

    // The tab at ActiveIndex, or nullptr.
    [[nodiscard]] TZOLTab* ActiveTab() const;
    // Each caption from key "i[<index>]" of the control's sub-section.
    void Localize(const UnicodeString& ASection, const UnicodeString& AName) override;
};

// ---- The page control ----

inline constexpr const char16_t* SZOLPageParent = u"%s should be placed on %s";
inline constexpr const char16_t* SZOLPageControlChild = u"Only %s can be placed on %s";

// A page of a page control: invisible until its page control shows it.
class TZOLPageControlPage : public TZOLCustomControl
{
    RTL_CLASS(TZOLPageControlPage, TZOLCustomControl)
public:
    explicit TZOLPageControlPage(TComponent* AOwner);
    void BeforeDestruction() override;

    [[nodiscard]] TZOLPageControl* PageControl() const;
    void SetPageControl(TZOLPageControl* Value);
    // The tab's index; -1 without a tab.
    [[nodiscard]] Integer PageIndex() const;
    void SetPageIndex(Integer Value);
    [[nodiscard]] bool PageVisible() const { return FPageVisible; }
    void SetPageVisible(bool Value);
    [[nodiscard]] bool IsActive() const;
    [[nodiscard]] TZOLTab* Tab() const { return FTab; }

    // EInvalidOperation for a parent that is no page control.
    void SetParent(TWinControl* AParent) override;

protected:
    void Paint() override;
    void CMTextChanged(TMessage& Message) override;

private:
    friend class TZOLPageControl;
    void UpdateTab();

    bool FPageVisible = true;
    TZOLTab* FTab = nullptr;
};

class TZOLPageControl : public TZOLCustomTabControl
{
    RTL_CLASS(TZOLPageControl, TZOLCustomTabControl)
public:
    explicit TZOLPageControl(TComponent* AOwner) : TZOLCustomTabControl(AOwner) {}
    void BeforeDestruction() override;

    // Owned by the page control's owner, with a unique name.
    TZOLPageControlPage* AddPage(const UnicodeString& ACaption);
    [[nodiscard]] TZOLPageControlPage* ActivePage() const;
    // Ignored for a page of another page control.
    void SetActivePage(TZOLPageControlPage* APage);
    [[nodiscard]] Integer PageCount() const { return Tabs()->Count(); }
    [[nodiscard]] TZOLPageControlPage* Pages(Integer AIndex) const;

protected:
    void AlignControls(TControl* AControl, TRect& R) override;
    void DoFullRefresh() override;
    void GetChildren(TGetChildProc Proc, TComponent* Root) override;
    void ResourceChanged() override;
    void CMControlListChange(TMessage& Message) override;

private:
    friend class TZOLPageControlPage;
    void InsertPage(TZOLPageControlPage* APage);
    void RemovePage(TZOLPageControlPage* APage);
    void UpdatePagesVisibility();
};

// ---- Search adapters ----

// The pages whose PageVisible is set, hidden ones too, in tab order.
class TZOLPageControlUIInsightAdapter : public TZOLUIInsightAdapterWinControl
{
    RTL_CLASS(TZOLPageControlUIInsightAdapter, TZOLUIInsightAdapterWinControl)
public:
    TZOLPageControlUIInsightAdapter() = default;

    void AddChildren(TObject* AObject, TZOLUIInsightSearchQueueBuilder* ABuilder) const override;
};

// A page's bounds in the page control's parent; making it visible activates it.
class TZOLPageControlPageUIInsightAdapter : public TZOLUIInsightAdapterWinControl
{
    RTL_CLASS(TZOLPageControlPageUIInsightAdapter, TZOLUIInsightAdapterWinControl)
public:
    TZOLPageControlPageUIInsightAdapter() = default;

    [[nodiscard]] bool GetBounds(TObject* AObject, TRect& ABounds, TWinControl*& AParent) const override;
    // Activates the page; true when it became the active one.
    [[nodiscard]] bool AreChildrenVisible(TObject* AObject) const override;
};
