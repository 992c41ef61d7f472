#pragma once

// Drop-down edits: an edit whose drop-down button opens a popup window under it. The abstract edit holds
// the opening and closing rules every drop-down shares; the custom drop-down is one big button with
// caption, glyph or image; the drop-down hosts any control in its popup.
//
// A popup that closes itself is freed later on the main thread, never inside its own notification; one
// that closed less than ReopenGuard ms ago does not open again, so the click on the drop-down button that
// closed it (as a click outside) does not reopen it.

#include "ZOL.UI.Controls.TextEdit.h"
#include "ZOL.UI.Forms.h"

inline constexpr const char16_t* SZOLDropDownInvalidChild = u"The %s cannot be used as child";

class TZOLAbstractDropDownEdit : public TZOLCustomTextEdit
{
    RTL_CLASS(TZOLAbstractDropDownEdit, TZOLCustomTextEdit)
public:
    static constexpr Cardinal ReopenGuard = 200;

    explicit TZOLAbstractDropDownEdit(TComponent* AOwner);
    // Frees the popup and drops the queued free of it.
    void BeforeDestruction() override;

    [[nodiscard]] TAlignment DropDownAlignment() const { return FDropDownAlignment; }
    void SetDropDownAlignment(TAlignment Value) { FDropDownAlignment = Value; }
    [[nodiscard]] bool DropDownAllowed() const { return FDropDownAllowed; }
    void SetDropDownAllowed(bool Value);
    [[nodiscard]] bool DroppedDown() const { return FDropDownWindow != nullptr; }
    void SetDroppedDown(bool Value);
    [[nodiscard]] TZOLButtonSubClass* DropDownButton() const { return FDropDownButton; }
    [[nodiscard]] TZOLPopupWindow* DropDownWindow() const { return FDropDownWindow; }

    // The focus is on the edit or inside its popup.
    [[nodiscard]] bool Focused() override;
    void ButtonsChanged(TObject* Sender) override;

    // Before the popup is made.
    TNotifyEvent OnDropDown;

protected:
    // ADropDownButton: the class of the drop-down button's engine.
    TZOLAbstractDropDownEdit(TComponent* AOwner, const TParts& AParts,
                             const TZOLInplaceInfo* AInplace = nullptr,
                             TClassOf<TZOLButtonSubClass> ADropDownButton = ClassOf<TZOLButtonSubClass>());

    // A popup owned by the edit; nil refuses to open.
    [[nodiscard]] virtual TZOLPopupWindow* CreateDropDownWindow();
    // Fires OnDropDown.
    virtual void DoDropDown();
    // Frees the popup; the drop-down button is released unless the edit is being destroyed.
    virtual void FreeDropDownWindow();
    // Under the edit, aligned by DropDownAlignment.
    virtual void ShowDropDownWindow();

    // The drop-down button stands square at the right, after the other buttons.
    void CalculateButtons(TRect& R, Integer Indent) override;
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void CMEnabledChanged(TMessage& Message) override;
    void WMChar(TMessage& Message) override;

private:
    void DropDownButtonClick(TObject*) { SetDroppedDown(true); }
    // The popup closed itself: its free runs later.
    void DropDownClosed(TObject*);
    [[nodiscard]] bool TryOpen();

    TAlignment FDropDownAlignment = TAlignment::taLeftJustify;
    TZOLButtonSubClass* FDropDownButton = nullptr;
    bool FDropDownAllowed = true;
    Cardinal FLastCloseTime;
    TZOLPopupWindow* FDropDownWindow = nullptr;
};

// The whole control is the drop-down button, with caption, glyph or image and the arrow.
class TZOLCustomDropDown : public TImplements<TZOLAbstractDropDownEdit, IZOLGlyph>
{
    RTL_CLASS(TZOLCustomDropDown, TZOLAbstractDropDownEdit)
public:
    explicit TZOLCustomDropDown(TComponent* AOwner);
    ~TZOLCustomDropDown() override;

    [[nodiscard]] UnicodeString Caption() const { return DropDownButton()->Caption(); }
    void SetCaption(const UnicodeString& Value);
    [[nodiscard]] TZOLGlyph* Glyph() const { return FGlyph; }
    void SetGlyph(TZOLGlyph* Value) { FGlyph->Assign(Value); }
    [[nodiscard]] bool IsGlyphStored() const { return FGlyph->Image() != nullptr; }
    [[nodiscard]] Integer ImageIndex() const { return DropDownButton()->ImageIndex(); }
    void SetImageIndex(Integer Value);
    [[nodiscard]] static constexpr TSize DefaultSize() { return {100, 25}; }

    // The glyph when it holds an image.
    [[nodiscard]] TZOLGlyph* GetGlyph() override { return FGlyph->Image() ? FGlyph : nullptr; }

protected:
    void CalculateContent(TRect& R) override;
    void CalculateEditor(const TRect&) override {}
    void DrawContent() override;
    void Paint() override;
    void UpdateTransparency() override;
    bool DialogChar(TMessage& Message) override;
    void WMKillFocus(TMessage& Message) override;
    void WMSetFocus(TMessage& Message) override;

private:
    TZOLGlyph* FGlyph;
};

// Shows Control in its popup; the control comes back hidden when the popup closes.
class TZOLDropDown : public TZOLCustomDropDown
{
    RTL_CLASS(TZOLDropDown, TZOLCustomDropDown)
public:
    explicit TZOLDropDown(TComponent* AOwner) : TZOLCustomDropDown(AOwner) {}

    [[nodiscard]] TControl* Control() const { return FControl; }
    // EInvalidArgument "The <name> cannot be used as child" for the drop-down, its parents or children.
    void SetControl(TControl* Value);

protected:
    [[nodiscard]] TZOLPopupWindow* CreateDropDownWindow() override;
    void FreeDropDownWindow() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    TControl* FControl = nullptr;
};
