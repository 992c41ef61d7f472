#pragma once

// The column filter box: a resizable popup under a table-view column header with a check list of the
// column field's distinct values under the grouping filter (and the values the filter still holds), and
// OK and Cancel. OK stores the checked values as the column's value filter (none when all are checked)
// and fetches the data again. GUI thread only.

#include "JEB.UI.DataController.h"

#include "ZOL.UI.Controls.Base.h"
#include "ZOL.UI.Controls.Buttons.h"
#include "ZOL.UI.Controls.TreeList.h"
#include "ZOL.UI.Forms.h"

class TJEBTableViewFilterBoxNode : public TZOLTreeListNode
{
    RTL_CLASS(TJEBTableViewFilterBoxNode, TZOLTreeListNode)
public:
    explicit TJEBTableViewFilterBoxNode(IZOLTreeList* ATreeList) : TZOLTreeListNode(ATreeList) {}

    TJEBField* Field = nullptr;
    Variant Value;
    // The field's display text of the value.
    [[nodiscard]] UnicodeString GetValue(Integer AIndex) const override;
    [[nodiscard]] Integer GetValuesCount() const override { return 1; }
};

class TJEBTableViewButtonStyle : public TZOLStyleButton
{
    RTL_CLASS(TJEBTableViewButtonStyle, TZOLStyleButton)
public:
    using TZOLStyleButton::TZOLStyleButton;
};

class TJEBTableViewFilterBoxTreeListStyle : public TZOLStyleTreeList
{
    RTL_CLASS(TJEBTableViewFilterBoxTreeListStyle, TZOLStyleTreeList)
public:
    using TZOLStyleTreeList::TZOLStyleTreeList;
};

class TJEBTableViewFilterBoxScrollBoxStyle : public TZOLStyleScrollBox
{
    RTL_CLASS(TJEBTableViewFilterBoxScrollBoxStyle, TZOLStyleScrollBox)
public:
    using TZOLStyleScrollBox::TZOLStyleScrollBox;
};

// The popup's four styles.
class TJEBTableViewFilterBoxStyle : public TPersistent
{
    RTL_CLASS(TJEBTableViewFilterBoxStyle, TPersistent)
public:
    explicit TJEBTableViewFilterBoxStyle(TPersistent* AOwner);
    ~TJEBTableViewFilterBoxStyle() override;

    void Assign(TPersistent* ASource) override;
    void Reset();

    [[nodiscard]] TZOLStyleContent* Style() const noexcept { return FStyle; }
    void SetStyle(TZOLStyleContent* AValue) { FStyle->Assign(AValue); }
    [[nodiscard]] TJEBTableViewButtonStyle* StyleButton() const noexcept { return FStyleButton; }
    void SetStyleButton(TJEBTableViewButtonStyle* AValue) { FStyleButton->Assign(AValue); }
    [[nodiscard]] TJEBTableViewFilterBoxTreeListStyle* StyleTreeList() const noexcept { return FStyleTreeList; }
    void SetStyleTreeList(TJEBTableViewFilterBoxTreeListStyle* AValue) { FStyleTreeList->Assign(AValue); }
    [[nodiscard]] TJEBTableViewFilterBoxScrollBoxStyle* StyleTreeListScrollBox() const noexcept
    {
        return FStyleTreeListScrollBox;
    }
    void SetStyleTreeListScrollBox(TJEBTableViewFilterBoxScrollBoxStyle* AValue)
    {
        FStyleTreeListScrollBox->Assign(AValue);
    }

private:
    TZOLStyleContent* FStyle;
    TJEBTableViewButtonStyle* FStyleButton;
    TJEBTableViewFilterBoxTreeListStyle* FStyleTreeList;
    TJEBTableViewFilterBoxScrollBoxStyle* FStyleTreeListScrollBox;
};

class TJEBTableViewFilterBox : public TZOLPopupWindow
{
    RTL_CLASS(TJEBTableViewFilterBox, TZOLPopupWindow)
public:
    // AOwner is the control that hosts the table view: the box takes its form, DPI and font.
    TJEBTableViewFilterBox(TWinControl* AOwner, TJEBDataController* AController, TJEBField* AField,
                           TJEBFieldFilterByArray* AFilter);
    ~TJEBTableViewFilterBox() override;

    [[nodiscard]] TJEBField* Field() const noexcept { return FField; }
    [[nodiscard]] TJEBFieldFilterByArray* Filter() const noexcept { return FFilter; }
    [[nodiscard]] TWinControl* OwnerControl() const noexcept { return FOwnerControl; }
    [[nodiscard]] TZOLTreeList* List() const noexcept { return FList; }
    [[nodiscard]] TZOLButton* OKButton() const noexcept { return FOKButton; }
    [[nodiscard]] TZOLButton* CancelButton() const noexcept { return FCancelButton; }
    [[nodiscard]] const UnicodeString& LanguageSection() const noexcept { return FLanguageSection; }
    void SetLanguageSection(const UnicodeString& AValue);
    [[nodiscard]] TJEBTableViewFilterBoxStyle* BoxStyle() const noexcept { return FStyle; }
    void SetStyle(TJEBTableViewFilterBoxStyle* AValue) { FStyle->Assign(AValue); }

    // The checked values become the filter (none when all are), the box closes, the data is fetched.
    void Apply();

protected:
    void DoPopup() override;
    void DoClosePopup() override;
    // The content style's fill with its border all round.
    void PaintWindow(HDC DC) override;
    void Resize() override;
    void WndProc(TMessage& AMessage) override;

private:
    void ListGetNodeClass(TObject* Sender, TZOLTreeListNodeClass& AClass);
    // An empty value shows the language text "None" of the box's section.
    void ListGetNodeCellDisplayText(TObject* Sender, TZOLTreeListNode* ANode, Integer AValueIndex,
                                    UnicodeString& AText);
    void ListGetNodeChildren(TObject* Sender, TZOLTreeListNode* ANode);
    void ListNodeChecked(TObject* Sender, TZOLTreeListNode* ANode);
    void OKClick(TObject* Sender);
    void CancelClick(TObject* Sender);
    void UpdateOK();
    void PlaceControls();
    [[nodiscard]] Integer Scaled(Integer AValue) const;

    TJEBDataController* FController;
    TJEBField* FField;
    TJEBFieldFilterByArray* FFilter;
    TWinControl* FOwnerControl;
    UnicodeString FLanguageSection;
    TJEBTableViewFilterBoxStyle* FStyle;
    TZOLTreeList* FList;
    TZOLButton* FOKButton = nullptr;
    TZOLButton* FCancelButton = nullptr;
    TControlCanvas* FCanvas;
    bool FLoading = false;
};
