#pragma once

// The group box: a container with a framed border whose top edge is interrupted by a caption and an
// optional right-aligned description. A check-box engine draws the caption, so the caption can carry a
// check box that enables or disables the group's children, or collapses the group to its caption.

#include "ZOL.UI.Controls.CheckBoxes.h"

#include "RTL.Filer.h"

#include <optional>
#include <vector>

RTL_ENUM(TZOLGroupBoxCheckBoxAction, cbaNone, cbaToggleChildrenEnableState, cbaToggleMinimizeState);

// The caption's style: the check box's, with the header colour for every text.
class TZOLGroupBoxCaptionStyle : public TZOLStyleCheckBox
{
    RTL_CLASS(TZOLGroupBoxCaptionStyle, TZOLStyleCheckBox)
public:
    explicit TZOLGroupBoxCaptionStyle(TPersistent* AOwner) : TZOLStyleCheckBox(AOwner) {}

protected:
    void InitializeResources() override;
};

// The caption engine: a check box in a bold font.
class TZOLGroupBoxCheckBoxSubClass : public TZOLCheckBoxSubClass
{
    RTL_CLASS(TZOLGroupBoxCheckBoxSubClass, TZOLCheckBoxSubClass)
public:
    using TZOLCheckBoxSubClass::TZOLCheckBoxSubClass;

protected:
    void PrepareCanvas(TCanvas* Canvas) override;
    // In the bold font it is drawn in.
    void MeasureText(TRect& R) override;
};

class TZOLCustomGroupBox : public TImplements<TZOLContainer, IZOLCursorProvider>
{
    RTL_CLASS(TZOLCustomGroupBox, TZOLContainer)
public:
    explicit TZOLCustomGroupBox(TComponent* AOwner);
    ~TZOLCustomGroupBox() override;

    [[nodiscard]] UnicodeString Caption() const { return FCaptionEngine->Caption(); }
    void SetCaption(const UnicodeString& Value);
    [[nodiscard]] const UnicodeString& Description() const { return FDescription; }
    void SetDescription(const UnicodeString& Value);
    [[nodiscard]] TZOLStyleCheckBox* StyleCaption() const { return FStyleCaption; }
    void SetStyleCaption(TZOLStyleCheckBox* Value) { FStyleCaption->Assign(Value); }
    // Padding is 8 on every side unless set otherwise.
    [[nodiscard]] bool IsGroupPaddingStored() const;
    [[nodiscard]] TZOLGroupBoxCheckBoxSubClass* CaptionEngine() const { return FCaptionEngine; }
    [[nodiscard]] const TRect& CaptionRect() const { return FCaptionRect; }
    [[nodiscard]] const TRect& DescriptionRect() const { return FDescriptionRect; }
    [[nodiscard]] const TRect& FrameRect() const { return FFrameRect; }

    // The hand over a caption with a check mark.
    [[nodiscard]] TCursor GetCursor(TPoint P) override;

protected:
    TZOLGroupBoxCheckBoxSubClass* FCaptionEngine = nullptr;

    // AStyleCaption: the class of the caption's style.
    TZOLCustomGroupBox(TComponent* AOwner, TClassOf<TZOLStyleCheckBox> AStyleCaption);

    // The caption and description in the top strip of R; the frame below the caption's middle.
    virtual void CalculateCaption(const TRect& R);
    // A click on the caption's check box; nothing here.
    virtual void CheckBoxClick(TObject*) {}

    void BoundsChanged() override;
    [[nodiscard]] TRect GetContentOffset() override;
    void AdjustClientRect(TRect& R) override;
    [[nodiscard]] bool CanAutoSize(Integer& NewWidth, Integer& NewHeight) override;
    void SetTargetDPI(Integer Value) override;
    void ResourceChanged() override;
    void Paint() override;
    void WMKillFocus(TMessage& Message) override;
    void WMSetFocus(TMessage& Message) override;

private:
    UnicodeString FDescription;
    TZOLStyleCheckBox* FStyleCaption;
    TRect FCaptionRect;
    TRect FDescriptionRect;
    TRect FFrameRect;
};

class TZOLGroupBox;

// The caption's check box as a published sub-object of the group box.
class TZOLGroupBoxCheckBox : public TPersistent
{
    RTL_CLASS(TZOLGroupBoxCheckBox, TPersistent)
public:
    explicit TZOLGroupBoxCheckBox(TZOLGroupBox* AOwner) : FOwner(AOwner) {}

    [[nodiscard]] TPersistent* GetOwner() override;
    [[nodiscard]] TZOLGroupBoxCheckBoxAction Action() const { return FAction; }
    void SetAction(TZOLGroupBoxCheckBoxAction Value);
    [[nodiscard]] bool Checked() const;
    void SetChecked(bool Value);
    [[nodiscard]] bool Visible() const;
    void SetVisible(bool Value);
    void Toggle() { SetChecked(!Checked()); }
    // Action, Checked and Visible.
    void Assign(TPersistent* Source) override;

private:
    TZOLGroupBoxCheckBoxAction FAction = TZOLGroupBoxCheckBoxAction::cbaNone;
    TZOLGroupBox* FOwner;
};

class TZOLGroupBox : public TZOLCustomGroupBox
{
    RTL_CLASS(TZOLGroupBox, TZOLCustomGroupBox)
public:
    explicit TZOLGroupBox(TComponent* AOwner);
    ~TZOLGroupBox() override;

    [[nodiscard]] TZOLGroupBoxCheckBox* CheckBox() const { return FCheckBox; }
    void SetCheckBox(TZOLGroupBoxCheckBox* Value) { FCheckBox->Assign(Value); }
    [[nodiscard]] bool Minimized() const { return FMinimized; }
    void SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) override;

    // Read from older streams only.
    void SetLegacyCheckBoxMode(const UnicodeString& AIdent);
    void SetLegacyCheckBoxState(bool Value) { FCheckBox->SetChecked(Value); }

    TNotifyEvent OnCheckBoxStateChanged;

protected:
    friend class TZOLGroupBoxCheckBox;

    // Enables or disables the children and minimizes or restores the group as the check box says; with
    // ANotify OnCheckBoxStateChanged follows. Only at run time, while the check box shows.
    void ApplyCheckBoxAction(bool ANotify);
    // Back to normal: the children it disabled enabled again, a minimized group restored.
    void ResetCheckBoxAction();
    void CheckBoxClick(TObject*) override { FCheckBox->Toggle(); }

    [[nodiscard]] TRect GetClientRect() override;
    [[nodiscard]] bool CanAutoSize(Integer& NewWidth, Integer& NewHeight) override;
    void DefineProperties(TFiler* Filer) override;
    void Loaded() override;

private:
    void ReadCheckBoxMode(TReader* Reader) { SetLegacyCheckBoxMode(Reader->ReadIdent()); }
    void ReadCheckBoxState(TReader* Reader) { SetLegacyCheckBoxState(Reader->ReadBoolean()); }
    void EnableChildren();
    void SetMinimized(bool Value);
    [[nodiscard]] Integer MinimizedHeight() const { return CaptionRect().Bottom + 2; }

    TZOLGroupBoxCheckBox* FCheckBox;
    // Only while the check box keeps children disabled.
    std::optional<std::vector<TControl*>> FDisabledChildren;
    bool FMinimized = false;
    Integer FRestoredHeight = 0;
};
