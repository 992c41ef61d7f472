#pragma once

// The search edit: a one-line edit whose OnChange waits until the typing stops (ChangeDelay ms after the
// last edit, at once on Enter or cancel), with a cancel cross shown while there is text, and the keyboard
// hand-over to a target control that shows the results. It is a combo box without items, so that
// descendants can drop down a list of results. GUI thread only.

#include "ZOL.UI.Controls.ComboBox.h"

class TZOLTimer;

// The cancel glyph.
class TZOLSearchEditStyleButton : public TZOLStyleEditButton
{
    RTL_CLASS(TZOLSearchEditStyleButton, TZOLStyleEditButton)
public:
    explicit TZOLSearchEditStyleButton(TPersistent* AOwner) : TZOLStyleEditButton(AOwner) {}

protected:
    void InitializeTextures() override;
};

class TZOLSearchEdit : public TZOLBasicComboBox
{
    RTL_CLASS(TZOLSearchEdit, TZOLBasicComboBox)
public:
    static constexpr Integer DefaultChangeDelay = 750;
    static constexpr Integer MaxChangeDelay = 5000;

    explicit TZOLSearchEdit(TComponent* AOwner);
    ~TZOLSearchEdit() override;

    // Milliseconds, clamped to 0..5000.
    [[nodiscard]] Integer ChangeDelay() const;
    void SetChangeDelay(Integer Value);
    // Weak: cleared when that control is freed.
    [[nodiscard]] TWinControl* FocusControl() const { return FFocusControl; }
    void SetFocusControl(TWinControl* Value);
    [[nodiscard]] bool CancelVisible() const { return FCancelVisible; }
    [[nodiscard]] TZOLTimer* ChangeTimer() const { return FChangeTimer; }

    // Empties a non-empty text and searches at once.
    void Cancel();
    // The timer's event: stops it and fires the change.
    void DoSearch();

    [[nodiscard]] Integer GetItemCount() override { return 0; }
    // Then the common search hint when the language gave none.
    void Localize(const UnicodeString& ASection) override;
    using TZOLBasicComboBox::Localize;

protected:
    // OnChange, unless loading.
    virtual void DoChange();
    // The search edit has the focus and FocusControl shows and can take it.
    [[nodiscard]] bool CanFocusTarget();
    void FocusTarget();

    // The list filters by the text.
    void PrepareDropDownList(TZOLBasicDropDownList* AList) override;
    // The list takes Enter, Escape, Up and Down; typing stays in the edit.
    [[nodiscard]] bool CanRouteKeyToList(Word Key, TShiftState Shift) override;
    [[nodiscard]] bool CanRouteCharToList(Char C) override;
    // The cancel button stands at the right only while shown.
    void CalculateButtons(TRect& R, Integer Indent) override;
    // Shows or hides the cancel button and restarts the delay.
    void TextChanged() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void KeyDown(Word& Key, TShiftState Shift) override;
    // Escape stays here while there is text or a target to hand the focus to.
    void CMWantSpecialKey(TMessage& Message) override;

private:
    void ChangeTimerFired(TObject*) { DoSearch(); }
    void CancelClick(TObject*) { Cancel(); }
    void SetCancelVisible(bool Value);

    Integer FChangeDelay = DefaultChangeDelay;
    TZOLTimer* FChangeTimer;
    TWinControl* FFocusControl = nullptr;
    bool FCancelVisible = false;
};
