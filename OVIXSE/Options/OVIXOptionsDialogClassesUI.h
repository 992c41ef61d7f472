#pragma once

// The parts of the options dialog: the page tree, the container of the frame windows and their search
// adapters. The tree makes the frame windows in the container and has one node per frame: own frames
// at the top level or under the last top-level page, extension frames under page 21 (none without
// it); children sorted by caption without regard to case. Focusing a node shows its frame window
// and hides the others. GUI thread only.

#include "OVIXOptionsDialogClasses.h"

#include "ZOL.UI.Controls.Panel.h"
#include "ZOL.UI.Controls.TreeList.h"
#include "ZOL.UI.Insight.Core.h"
#include "ZOL.UI.TreeList.Types.h"

class TOVIXBackground;
class TZOLLabel;

class TOVIXOptionsMenuItem final : public TZOLTreeListStringNode
{
    RTL_CLASS(TOVIXOptionsMenuItem, TZOLTreeListStringNode)
public:
    explicit TOVIXOptionsMenuItem(IZOLTreeList* ATreeList) : TZOLTreeListStringNode(ATreeList) {}

    [[nodiscard]] UnicodeString Caption() const { return GetValue(0); }

    TOVIXOptionsDialogFrameInfo* FrameInfo = nullptr;
};

// Every child stays at (0, 0) with the container's full size, windows of extensions among them.
class TOVIXOptionsDialogFrameContainer final : public TZOLPanel
{
    RTL_CLASS(TOVIXOptionsDialogFrameContainer, TZOLPanel)
public:
    explicit TOVIXOptionsDialogFrameContainer(TComponent* AOwner);

protected:
    void AlignControls(TControl* AControl, TRect& Rect) override;
};

class TOVIXOptionsMenu final : public TZOLCustomTreeList
{
    RTL_CLASS(TOVIXOptionsMenu, TZOLCustomTreeList)
public:
    static constexpr Integer BulletSize = 5;
    static constexpr TColor BulletTopLevel = TColor(0x808080);
    static constexpr TColor BulletChild = TColor(26863);

    explicit TOVIXOptionsMenu(TComponent* AOwner);
    void AfterConstruction() override;

    // Builds the pages from AFrames into AContainer, showing the page AActivePage.
    void Initialize(TOVIXOptionsDialogFrames* AFrames, TWinControl* AContainer, Integer AActivePage);
    // The frame windows that are missing, then the nodes; the focus on AActivePage (else the first).
    void Rebuild(Integer AActivePage);
    // The nodes again, with the frames' present names.
    void RefreshCaptions();

    [[nodiscard]] TOVIXOptionsMenuItem* FocusedItem() const
    {
        return static_cast<TOVIXOptionsMenuItem*>(FocusedNode());
    }
    // The node of the frame with AID, else nil.
    [[nodiscard]] TOVIXOptionsMenuItem* FindItem(Integer AID) const;
    [[nodiscard]] TOVIXOptionsDialogFrames* Frames() const noexcept { return FFrames; }
    [[nodiscard]] TWinControl* Container() const noexcept { return FContainer; }

    // After the shown page changed.
    TNotifyEvent OnPageChanged;

private:
    void BuildNodes(Integer AActivePage);
    void ShowFocusedPage();
    void FocusedNodeChanged(TObject*);
    void GetNodeClass(TObject*, TZOLTreeListNodeClass& AClass);
    void GetNodeCellStyle(TObject*, TZOLTreeListNode* ANode, TZOLTreeListColumn*, TFontStyles& AFontStyles,
                          TAlignment&);
    void DrawNodeCellValue(TObject*, TCanvas* ACanvas, TZOLTreeListNodeCustomDrawData& AData, bool&);

    TOVIXOptionsDialogFrames* FFrames = nullptr;
    TWinControl* FContainer = nullptr;
    bool FBuilding = false;
};

// The search sees the tree's top-level nodes.
class TOVIXOptionsMenuUIInsightAdapter final : public TZOLUIInsightAdapterWinControl
{
    RTL_CLASS(TOVIXOptionsMenuUIInsightAdapter, TZOLUIInsightAdapterWinControl)
public:
    TOVIXOptionsMenuUIInsightAdapter() = default;

    [[nodiscard]] bool GetCaption(TObject*, UnicodeString&) const override { return false; }
    void AddChildren(TObject* AObject, TZOLUIInsightSearchQueueBuilder* ABuilder) const override;
};

// A node's caption, its frame window's controls and its child nodes; making its children visible
// focuses the node, so that its page shows.
class TOVIXOptionsMenuItemUIInsightAdapter final : public TZOLUIInsightAdapter
{
    RTL_CLASS(TOVIXOptionsMenuItemUIInsightAdapter, TZOLUIInsightAdapter)
public:
    TOVIXOptionsMenuItemUIInsightAdapter() = default;

    [[nodiscard]] bool GetCaption(TObject* AObject, UnicodeString& AText) const override;
    [[nodiscard]] bool GetHint(TObject*, UnicodeString&) const override { return false; }
    void AddChildren(TObject* AObject, TZOLUIInsightSearchQueueBuilder* ABuilder) const override;
    [[nodiscard]] bool AreChildrenVisible(TObject* AObject) const override;
};

// The frame of the options dialog: the branded background with its menu area and search box, the page
// tree with the profile link under it, and the container of the frame windows. Its language and
// settings sections are its Name.
class TOVIXOptionsCustomForm : public TZOLLocalizableForm
{
    RTL_CLASS(TOVIXOptionsCustomForm, TZOLLocalizableForm)
public:
    explicit TOVIXOptionsCustomForm(TComponent* AOwner) : TZOLLocalizableForm(AOwner, 0) {}
    void AfterConstruction() override;

    // The components, named as their fields.
    TOVIXBackground* Background = nullptr;
    TZOLLabel* lbProfile = nullptr;
    TOVIXOptionsMenu* Menu = nullptr;
    TOVIXOptionsDialogFrameContainer* Container = nullptr;

protected:
    void AfterCreate() override;

private:
    // The tree blends into the menu area.
    void BackgroundResourceChanged(TObject*);
    void lbProfileHyperlink(TObject*, const UnicodeString& AURL, bool& AHandled);
};
