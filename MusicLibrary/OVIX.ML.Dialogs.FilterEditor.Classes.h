#pragma once

// The filter editor control: the condition tree of a data-library filter as rows of ordinary controls.
// A group row chooses how its children combine, a data row a field, an operation and one or two values;
// every row has buttons that add a condition or a group after it and one that removes it. The root
// group is created with the control and cannot be removed. GUI thread only.
//
// Ownership: the control owns the root row, a group row its children; a row's controls are components
// of the control and are freed by their row. A destroyed row takes itself out of its parent's list.

#include "JEB.Core.h"

#include "ZOL.UI.Controls.Base.h"

#include <array>
#include <vector>

class TZOLButton;
class TZOLComboBox;
class TZOLCustomTextEdit;
class TZOLImageList;
class TJEBCustomFilterControl;
class TJEBFilterControlGroupRow;

// The editors a condition needs, by field and operation.
struct TJEBFilterControlFieldInfo
{
    // 0 text, 1 integer, 2 floating point, 3 date and time.
    static constexpr Integer ekText = 0;
    static constexpr Integer ekInteger = 1;
    static constexpr Integer ekFloat = 2;
    static constexpr Integer ekDateTime = 3;

    // The values are their own texts: the field has no display-text provider.
    bool PlainText = false;
    bool Ordered = false;
    Integer EditorKind = ekText;
    // The value editor offers the field's existing values.
    bool LookupList = false;
    bool TwoValues = false;
};

class TJEBFilterControlCustomRow : public TObject
{
    RTL_CLASS(TJEBFilterControlCustomRow, TObject)
public:
    static constexpr Integer Gap = 5;

    // Appends itself to AParent's children (nil only for the root).
    TJEBFilterControlCustomRow(TJEBCustomFilterControl* AControl, TJEBFilterControlGroupRow* AParent);
    ~TJEBFilterControlCustomRow() override;

    [[nodiscard]] TJEBCustomFilterControl* Control() const noexcept { return FControl; }
    [[nodiscard]] TJEBFilterControlGroupRow* Parent() const noexcept { return FParent; }
    [[nodiscard]] TZOLComboBox* OperationBox() const noexcept { return FOperationBox; }
    [[nodiscard]] TZOLButton* AddConditionButton() const noexcept { return FAddConditionButton; }
    [[nodiscard]] TZOLButton* AddGroupButton() const noexcept { return FAddGroupButton; }
    [[nodiscard]] TZOLButton* RemoveButton() const noexcept { return FRemoveButton; }

    // Moves the row's controls to the end of the tab order, in visual order.
    virtual void UpdateTabOrder();
    // The three buttons from the right edge of R, which keeps what is left of them.
    virtual void CalculateButtons(TZOLDeferPlacementUpdate* APlacement, TRect& R);
    virtual void Calculate(TZOLDeferPlacementUpdate* APlacement, const TRect& R);
    // Right after this row in its parent; the root appends to itself.
    virtual void InsertAfter(TJEBFilterControlCustomRow* ARow);
    // Places the row at R's top-left; R's top moves below the row and its descendants.
    virtual void Place(TRect& R);
    [[nodiscard]] virtual bool IsValid() const;
    // The button hints from the keys "C", "G" and "R".
    virtual void Localize(const UnicodeString& ASection);

    // The row's height: its operation box's.
    [[nodiscard]] Integer RowHeight() const;

protected:
    // A control of the row: owner and parent the filter control.
    template <class T> T* CreateRowControl();
    // The group that new rows from this row's buttons go to: the parent, or the root itself.
    [[nodiscard]] TJEBFilterControlGroupRow* InsertionGroup();
    // The row's own controls in visual order, buttons last.
    virtual void GetTabControls(std::vector<TWinControl*>& AControls) const;

private:
    friend class TJEBFilterControlGroupRow;

    void AddConditionClick(TObject* Sender);
    void AddGroupClick(TObject* Sender);
    void RemoveClick(TObject* Sender);
    [[nodiscard]] TZOLButton* CreateButton(Integer AImageIndex);

    TZOLButton* FAddConditionButton;
    TZOLButton* FAddGroupButton;
    TZOLButton* FRemoveButton;
    TZOLComboBox* FOperationBox;
    TJEBCustomFilterControl* FControl;
    TJEBFilterControlGroupRow* FParent;
};

class TJEBFilterControlDataRow : public TJEBFilterControlCustomRow
{
    RTL_CLASS(TJEBFilterControlDataRow, TJEBFilterControlCustomRow)
public:
    static constexpr Integer FieldBoxWidth = 250;
    static constexpr Integer OperationBoxWidth = 136;

    TJEBFilterControlDataRow(TJEBCustomFilterControl* AControl, TJEBFilterControlGroupRow* AParent);
    ~TJEBFilterControlDataRow() override;

    [[nodiscard]] TZOLComboBox* FieldBox() const noexcept { return FFieldBox; }
    // A TZOLEdit, a TZOLComboBox or a TZOLDateTimeEdit, or nil.
    [[nodiscard]] TZOLCustomTextEdit* ValueEditor() const noexcept { return FValueEditor; }
    [[nodiscard]] TZOLCustomTextEdit* ValueEditor2() const noexcept { return FValueEditor2; }
    // Nil while no field is chosen.
    [[nodiscard]] TJEBField* Field() const;
    [[nodiscard]] bool HasOperation() const;
    [[nodiscard]] TJEBFieldFilterOperation Operation() const;

    // Selects the field (filling and selecting the operations); false when the box does not offer it.
    bool SelectField(TJEBField* AField);
    // Selects the operation (recreating the editors); false when the box does not offer it.
    bool SelectOperation(TJEBFieldFilterOperation AOperation);
    void SetValues(const Variant& AValue, const Variant& AValue2);
    void GetValues(Variant& AValue, Variant& AValue2) const;
    // Frees the editors and creates those the field and operation need.
    void RecreateEditors(const TJEBFilterControlFieldInfo& AInfo);

    void Calculate(TZOLDeferPlacementUpdate* APlacement, const TRect& R) override;
    [[nodiscard]] bool IsValid() const override;

protected:
    void GetTabControls(std::vector<TWinControl*>& AControls) const override;

private:
    [[nodiscard]] TZOLCustomTextEdit* CreateEditor(const TJEBFilterControlFieldInfo& AInfo);
    void SetEditorValue(TZOLCustomTextEdit* AEditor, const Variant& AValue);
    [[nodiscard]] Variant GetEditorValue(const TZOLCustomTextEdit* AEditor) const;
    void FieldSelected(TObject* Sender);
    void OperationSelected(TObject* Sender);
    void ValuesRequested(TObject* Sender);
    // A list-mode box's pick replaces a stored value that it did not offer.
    void ValuePicked(TObject* Sender);
    // A list-mode box without a pick shows such a value as its text.
    void ValueDisplayText(TObject* Sender, UnicodeString& AText);

    TZOLComboBox* FFieldBox;
    TZOLCustomTextEdit* FValueEditor = nullptr;
    TZOLCustomTextEdit* FValueEditor2 = nullptr;
    // The stored values that a list-mode box did not offer, kept until the user picks an item, so that
    // loading and saving a filter does not lose them.
    Variant FUnlistedValue;
    Variant FUnlistedValue2;
};

class TJEBFilterControlGroupRow : public TJEBFilterControlCustomRow
{
    RTL_CLASS(TJEBFilterControlGroupRow, TJEBFilterControlCustomRow)
public:
    static constexpr Integer OperationBoxWidth = 136;
    static constexpr Integer GroupOperationCount = 4;

    // The four group operations, "OR" selected.
    TJEBFilterControlGroupRow(TJEBCustomFilterControl* AControl, TJEBFilterControlGroupRow* AParent);
    // Frees the children first.
    ~TJEBFilterControlGroupRow() override;

    [[nodiscard]] Integer ChildCount() const { return Integer(FChildren.size()); }
    [[nodiscard]] TJEBFilterControlCustomRow* Children(Integer AIndex) const
    {
        return FChildren.at(size_t(AIndex));
    }
    [[nodiscard]] Integer IndexOf(const TJEBFilterControlCustomRow* ARow) const;
    // AIndex below 0 appends.
    void AddChild(TJEBFilterControlCustomRow* ARow, Integer AIndex);
    void RemoveChild(TJEBFilterControlCustomRow* ARow);
    // Destroys every child.
    void ClearChildren();
    // Whether ARow is this row or one of its descendants.
    [[nodiscard]] bool Contains(const TJEBFilterControlCustomRow* ARow) const;

    [[nodiscard]] TJEBFieldFilterGroupOperation Operation() const;
    void SelectOperation(TJEBFieldFilterGroupOperation AOperation);

    void Calculate(TZOLDeferPlacementUpdate* APlacement, const TRect& R) override;
    void Place(TRect& R) override;
    [[nodiscard]] bool IsValid() const override;
    // Also the texts of the group operations from the keys "Go0".."Go3", keeping the selection.
    void Localize(const UnicodeString& ASection) override;

private:
    std::vector<TJEBFilterControlCustomRow*> FChildren;
};

class TJEBCustomFilterControl : public TZOLCustomControl
{
    RTL_CLASS(TJEBCustomFilterControl, TZOLCustomControl)
public:
    // The image sizes by DPI: below 144, below 192, from 192.
    static constexpr Integer ImageSizes[] = {16, 24, 32};

    explicit TJEBCustomFilterControl(TComponent* AOwner);
    ~TJEBCustomFilterControl() override;
    // The rows free their controls before the control frees its children.
    void BeforeDestruction() override;

    [[nodiscard]] TJEBFilterControlGroupRow* Root() const noexcept { return FRoot; }
    [[nodiscard]] TZOLImageList* Images() const noexcept { return FImages; }
    [[nodiscard]] const UnicodeString& LocalizationSection() const noexcept { return FLocalizationSection; }

    // Drawing and alignment pause; the outermost EndUpdate realigns and repaints.
    void BeginUpdate();
    void EndUpdate();
    // Places the root and everything under it into the content rectangle; the control's height follows
    // the rows, so that a scroll box around it can scroll.
    void UpdateLayout();
    // The root loses its children at once; another row is destroyed later, through a message posted to
    // the control, as the click that asks for it is still running inside the row's own button. A nested
    // group that loses its last child that way goes the same way.
    void DeleteRow(TJEBFilterControlCustomRow* ARow);

    // The section becomes ASection + "." + AName (ASection alone for an empty name); every row reads its
    // texts from it.
    void Localize(const UnicodeString& ASection, const UnicodeString& AName) override;
    using TZOLCustomControl::Localize;

    // Row services: empty here.
    virtual void OperationChanged(TJEBFilterControlDataRow*) {}
    virtual void FillOperations(TJEBFilterControlDataRow*, TZOLComboBox*) {}
    virtual void FillFields(TZOLComboBox*) {}
    virtual void FillValues(TZOLComboBox*, TJEBFilterControlDataRow*) {}

    // The images for a DPI: the resource name and the image size.
    [[nodiscard]] static UnicodeString ImagesResourceName(Integer ADPI);
    [[nodiscard]] static Integer ImageSize(Integer ADPI);

protected:
    void BoundsChanged() override;
    void SetTargetDPI(Integer Value) override;
    void WndProc(TMessage& Message) override;

private:
    void LoadImages();
    void DeletePostedRow(TJEBFilterControlCustomRow* ARow);

    TZOLImageList* FImages;
    UnicodeString FLocalizationSection;
    TJEBFilterControlGroupRow* FRoot = nullptr;
    Integer FUpdateCount = 0;
    Integer FImagesDPI = 0;
    bool FPlacing = false;
};

class TJEBFilterControl : public TJEBCustomFilterControl
{
    RTL_CLASS(TJEBFilterControl, TJEBCustomFilterControl)
public:
    static constexpr Integer OperationCount = 12;

    // Without an owner; the provider is not owned and may be nil (no fields are offered then).
    explicit TJEBFilterControl(TJEBDataProvider* ADataProvider);

    [[nodiscard]] TJEBDataProvider* DataProvider() const noexcept { return FDataProvider; }
    [[nodiscard]] const UnicodeString& OperationText(TJEBFieldFilterOperation AOperation) const
    {
        return FOperationTexts[size_t(AOperation)];
    }

    // Fills the root from the filter's condition tree; rows already there stay.
    void LoadFromFilter(const TJEBFilter* AFilter);
    // Replaces the filter's conditions (not its sort keys, grouping, start or limit) by the valid rows,
    // in one update of the filter.
    void SaveToFilter(TJEBFilter* AFilter) const;

    // Also the operation texts from the keys "Op0".."Op11".
    void Localize(const UnicodeString& ASection, const UnicodeString& AName) override;
    using TJEBCustomFilterControl::Localize;

    void OperationChanged(TJEBFilterControlDataRow* ARow) override;
    void FillOperations(TJEBFilterControlDataRow* ARow, TZOLComboBox* ABox) override;
    void FillFields(TZOLComboBox* ABox) override;
    void FillValues(TZOLComboBox* ABox, TJEBFilterControlDataRow* ARow) override;
    [[nodiscard]] virtual TJEBFilterControlFieldInfo GetFieldInfo(TJEBField* AField,
                                                                  TJEBFieldFilterOperation AOperation) const;

private:
    void LoadGroup(const TJEBFieldFilterGroup* AGroup, TJEBFilterControlGroupRow* ARow);
    void SaveGroup(const TJEBFilterControlGroupRow* ARow, TJEBFieldFilterGroup* AGroup) const;

    TJEBDataProvider* FDataProvider;
    std::array<UnicodeString, OperationCount> FOperationTexts;
};
