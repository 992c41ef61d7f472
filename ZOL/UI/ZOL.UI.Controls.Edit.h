#pragma once

// The single-line edit: the editor engine (text, caret, selection, keyboard and mouse editing, clipboard,
// one-step undo, password masking, horizontal scrolling, drawing), the control that hosts it, its style,
// the shared context menu, word stops and type-to-find.
//
// Positions are caret positions in UTF-16 units: 0 before the first character, Length(Text) after the
// last. A surrogate pair is one character to the caret, to typing and to deleting.

#include "ZOL.UI.Controls.Base.h"
#include "ZOL.UI.Controls.Buttons.h"

#include "ZOL.UI.Menus.Popup.h"

#include <functional>
#include <utility>

// ---- Word stops ----

// Whether the character at a 0-based index counts as a space, and as part of any word.
using TZOLWordSkipProc = std::function<bool(Integer Index)>;

// The word around or next to Position, as caret positions (Start, Finish): Direction > 0 looks from
// Position forward, < 0 backward, 0 at the character before Position. A word is a run of letters and
// digits, or of other non-space characters, with the spaces after it. (0, -1) when there is none.
[[nodiscard]] std::pair<Integer, Integer> zoGetWordBounds(UnicodeStringView Text, Integer Position,
                                                          Integer Direction,
                                                          const TZOLWordSkipProc& Skip = nullptr);

// ---- Type-to-find ----

RTL_ENUM(TZOLIncrementalSearchMode, ismSearch, ismFilter);

using TZOLIncrementalSearchLookupEvent = TDelegate<void(TObject* Sender, bool& Found)>;
using TZOLIncrementalSearchCheckEvent = TDelegate<void(Word Key, TShiftState Shift, bool& Result)>;

// The text typed to find an item: in ismSearch mode items begin with it, in ismFilter mode they hold it
// (both ignoring case).
class TZOLIncrementalSearch : public TObject
{
    RTL_CLASS(TZOLIncrementalSearch, TObject)
public:
    TZOLIncrementalSearch() = default;

    void Cancel() { SetText({}); }
    [[nodiscard]] bool GetActive() const { return FTextLength > 0; }
    [[nodiscard]] TZOLIncrementalSearchMode Mode() const { return FMode; }
    void SetMode(TZOLIncrementalSearchMode Value);
    [[nodiscard]] const UnicodeString& Text() const { return FText; }
    // In ismSearch mode a text that OnLookup does not find is refused (the old one stays).
    void SetText(const UnicodeString& Value);

    // Whether the character was taken (appended).
    bool ProcessChar(Char C);
    // Back, Escape, and Space while searching; whether the key was taken.
    bool ProcessKey(Word Key, TShiftState Shift);
    // Whether the key may go to the search; ACheck may refuse keys while no search is active.
    [[nodiscard]] bool CanProcessKey(Word Key, TShiftState Shift,
                                     const TZOLIncrementalSearchCheckEvent& ACheck = nullptr) const;
    // True while no search is active.
    [[nodiscard]] bool Matches(UnicodeStringView AText) const;
    // Where the search text lies in AText (Finish excluded); false while inactive or without a match.
    bool GetHighlightBounds(UnicodeStringView AText, Integer& Start, Integer& Finish) const;

    TZOLIncrementalSearchLookupEvent OnLookup;
    TNotifyEvent OnChange;

private:
    bool FLock = false;
    TZOLIncrementalSearchMode FMode = TZOLIncrementalSearchMode::ismSearch;
    UnicodeString FText;
    Integer FTextLength = 0;
};

// ---- Styles ----

class TZOLStyleEdit : public TZOLStyle
{
    RTL_CLASS(TZOLStyleEdit, TZOLStyle)
public:
    explicit TZOLStyleEdit(TPersistent* AOwner) : TZOLStyle(AOwner) {}

    [[nodiscard]] TZOLResourceColor* ColorBorder() const { return GetColor(0); }
    [[nodiscard]] TZOLResourceColor* ColorBorderFocused() const { return GetColor(1); }
    [[nodiscard]] TZOLResourceColor* ColorBorderHovered() const { return GetColor(2); }
    [[nodiscard]] TZOLResourceColor* ColorContent() const { return GetColor(3); }
    [[nodiscard]] TZOLResourceColor* ColorContentDisabled() const { return GetColor(4); }
    [[nodiscard]] TZOLResourceColor* ColorContentSelected() const { return GetColor(5); }
    [[nodiscard]] TZOLResourceColor* ColorText() const { return GetColor(6); }
    [[nodiscard]] TZOLResourceColor* ColorTextDisabled() const { return GetColor(7); }
    [[nodiscard]] TZOLResourceColor* ColorTextHint() const { return GetColor(8); }
    [[nodiscard]] TZOLResourceColor* ColorTextSelected() const { return GetColor(9); }

    // Focused wins over hovered.
    [[nodiscard]] TColor GetBorderColor(bool Hovered, bool Focused);
    [[nodiscard]] TColor GetContentColor(bool Enabled);
    [[nodiscard]] TColor GetTextColor(bool Enabled);
    // A one-pixel frame of R.
    void DrawBorder(TCanvas* Canvas, const TRect& R, bool Hovered, bool Focused);

protected:
    void InitializeResources() override;
};

// The buttons inside an edit: the button style with the edit's own resources.
class TZOLStyleEditButton : public TZOLStyleButton
{
    RTL_CLASS(TZOLStyleEditButton, TZOLStyleButton)
public:
    explicit TZOLStyleEditButton(TPersistent* AOwner) : TZOLStyleButton(AOwner) {}

protected:
    void InitializeResources() override;
    void InitializeTextures() override;
};

// ---- Actions ----

RTL_ENUM(TZOLEditAction, eaCopy, eaCut, eaPaste, eaUndo, eaSelectAll, eaDelete);

struct IZOLEditActions : public IInterface
{
    RTL_INTERFACE(IZOLEditActions, IInterface, "{A385EC42-BAE6-495F-B3D7-173B62A901AD}")
    [[nodiscard]] virtual bool CanExecute(TZOLEditAction Action) = 0;
    virtual void Execute(TZOLEditAction Action) = 0;
};

// ---- The editor engine ----

using TZOLEditGetDisplayTextEvent = TDelegate<void(UnicodeString& Text)>;
// The host's veto over an edit that puts Text between Before and After; it may change Text.
using TZOLEditValidateEvent = TDelegate<void(UnicodeString& Text, const UnicodeString& Before,
                                             const UnicodeString& After, bool& Accept)>;
using TZOLEditReturnEvent = TDelegate<void(Word& Key, TShiftState Shift)>;

class TZOLEditSubClass : public TImplements<TZOLControlSubClass, IZOLUpdateLock, IZOLEditActions>
{
    RTL_CLASS(TZOLEditSubClass, TZOLControlSubClass)
public:
    using TVirtualConstructor = TConstructorArgs<IZOLControl*, TZOLStyleEdit*>;

    // Option (flag) indexes.
    static constexpr Integer eoCaretVisible = 0;
    static constexpr Integer eoChangePending = 1;
    static constexpr Integer eoMouseSelection = 2;
    static constexpr Integer eoFocused = 3;
    static constexpr Integer eoReadOnly = 4;
    // Keys, typing, the mouse, the selection and the context menu work only with this option.
    static constexpr Integer eoInputEnabled = 5;
    static constexpr Integer eoFocusByClick = 6;

    // AStyle: the host's, not owned.
    TZOLEditSubClass(IZOLControl* AOwner, TZOLStyleEdit* AStyle);
    ~TZOLEditSubClass() override;

    // Updates: the recalculation and repaint run once, at the outermost EndUpdate.
    void BeginUpdate() override { ++FLockCount; }
    void EndUpdate() override;
    void Changed();

    // Text
    [[nodiscard]] const UnicodeString& Text() const { return FText; }
    // The caret goes to 0.
    void SetText(const UnicodeString& Value) { ApplyText(Value, 0); }
    // Truncated to MaxLength; the caret goes to ACaretPos, or for a negative one the selection stays.
    void ApplyText(UnicodeString AText, Integer ACaretPos);
    [[nodiscard]] Integer MaxLength() const { return FMaxLength; }
    // 0: unlimited; a smaller limit truncates the text.
    void SetMaxLength(Integer Value);
    [[nodiscard]] Char PasswordChar() const { return FPasswordChar; }
    void SetPasswordChar(Char Value);
    [[nodiscard]] TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment Value);
    [[nodiscard]] const UnicodeString& TextHint() const { return FTextHint; }
    void SetTextHint(const UnicodeString& Value);
    // The text as drawn: masked with the password character, else (not focused) as OnGetDisplayText
    // shows it.
    [[nodiscard]] UnicodeString GetDisplayText();

    // Caret and selection
    [[nodiscard]] Integer CaretPos() const { return FCaretPos; }
    void SetCaretPos(Integer Value);
    [[nodiscard]] Integer SelStart() const { return FSelStart; }
    void SetSelStart(Integer Value) { SetSelection(Value, FSelLength, false); }
    [[nodiscard]] Integer SelLength() const { return FSelLength; }
    void SetSelLength(Integer Value) { SetSelection(FSelStart, Value, true); }
    void SetSelection(Integer AStart, Integer ALength, bool ACaretAtEnd);
    [[nodiscard]] UnicodeString GetSelText() const { return FText.substr(FSelStart, FSelLength); }
    // Replaces the selection, unless MaxLength or OnValidate refuses.
    void SetSelText(const UnicodeString& Value);

    // Options and focus
    [[nodiscard]] bool GetOption(Integer Index) const;
    void SetOption(Integer Index, bool Value);
    [[nodiscard]] bool Focused() const { return GetOption(eoFocused); }
    void SetFocused(bool Value);
    [[nodiscard]] TZOLStyleEdit* Style() const { return FStyle; }

    // The caret position under a point (host client coordinates); -1 outside unless AClamp.
    [[nodiscard]] Integer HitTest(Integer X, Integer Y, bool AClamp);
    // Swaps the text with the one before the last edits; a second undo redoes.
    void Undo();
    [[nodiscard]] bool CanUndo() const { return FUndo.Valid; }
    [[nodiscard]] bool CanExecute(TZOLEditAction Action) override;
    void Execute(TZOLEditAction Action) override;

    // Layout, in host client coordinates
    [[nodiscard]] const TRect& CaretRect() const { return FCaretRect; }
    [[nodiscard]] const TRect& ContentRect() const { return FContentRect; }
    [[nodiscard]] const TRect& SelectionRect() const { return FSelectionRect; }
    [[nodiscard]] const TRect& TextRect() const { return FTextRect; }
    [[nodiscard]] Integer ScrollOffset() const { return FScrollOffset; }

    // Engine operations
    void Calculate(const TRect& R) override;
    void Draw(TCanvas* Canvas) override;
    void KeyChar(Char& Key) override;
    void KeyDown(Word& Key, TShiftState Shift) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, TPoint P) override;
    void MouseMove(TShiftState Shift, TPoint P) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, TPoint P) override;

    // The height of a line with the text margins.
    [[nodiscard]] virtual Integer MeasureHeight();
    // Whether the editor handles the key itself.
    [[nodiscard]] virtual bool WantKey(Word Key, TShiftState Shift);

    // After the text changed.
    TThreadMethod OnChange;
    TZOLEditGetDisplayTextEvent OnGetDisplayText;
    TZOLEditValidateEvent OnValidate;
    TZOLEditReturnEvent OnReturn;

protected:
    // The host's font on the canvas.
    virtual void PrepareCanvas(TCanvas* Canvas);
    // MaxLength, then OnValidate.
    [[nodiscard]] virtual bool CanChangeText(UnicodeString& AText, const UnicodeString& Before,
                                             const UnicodeString& After);
    // Inner margins around the text; none here.
    [[nodiscard]] virtual TRect GetTextMargins() { return {}; }
    // Fires OnChange.
    virtual void TextChanged();

private:
    // The text before the edits of one undo step, with the lengths of the head and tail they left alone.
    struct TUndoRecord
    {
        bool Valid = false;
        Integer Prefix = 0;
        Integer Suffix = 0;
        bool Undone = false;
        UnicodeString SavedText;
    };

    void SetFlag(Integer Index, bool Value)
    {
        FFlags = Value ? FFlags | (1 << Index) : FFlags & ~(1 << Index);
    }
    [[nodiscard]] Integer Step(Integer Direction, bool AWord) const;
    void MoveCaret(Integer P, TShiftState Shift, bool ACollapse);
    void RememberUndo(Integer ABeforeLength, Integer AAfterLength);
    void CalculateScroll(Integer ATextWidth);
    void DrawText(TCanvas* Canvas, const UnicodeString& AText, TColor AColor, const TRect& AClip);
    [[nodiscard]] Integer TextWidth(UnicodeStringView AText);
    void BlinkTimer(TObject* Sender);

    TZOLTimer* FBlinkTimer = nullptr;
    Integer FCaretPos = 0;
    Integer FMaxLength = 0;
    Integer FScrollOffset = 0;
    Char FPasswordChar = 0;
    // A high surrogate typed, waiting for its low half.
    Char FPendingSurrogate = 0;
    Integer FSelLength = 0;
    Integer FSelAnchor = 0;
    Integer FSelStart = 0;
    Byte FFlags = (1 << eoChangePending) | (1 << eoInputEnabled);
    TZOLStyleEdit* FStyle;
    UnicodeString FText;
    TAlignment FAlignment = TAlignment::taLeftJustify;
    UnicodeString FTextHint;
    TUndoRecord FUndo;
    Integer FLockCount = 0;
    TRect FCaretRect;
    TRect FContentRect;
    TRect FTextRect;
    TRect FSelectionRect;
};

// ---- The context menu ----

// One menu for every edit, cached while its owner (an editor) lives; it lists the editor's actions each
// time it opens, enabled as the editor can run them.
class TZOLEditContextMenu
{
public:
    TZOLEditContextMenu() = delete;

    // Shows the menu of Editor for Control at MousePos (Control's client coordinates; (-1, -1) from the
    // keyboard) unless Handled or Control has a menu of its own; Handled becomes true.
    static void Popup(TControl* Control, TComponent* Editor, TPoint MousePos, bool& Handled);
    // The cached menu when Editor owns it; else a new one of MenuClass owned by Editor replaces it.
    [[nodiscard]] static TZOLPopupMenu* GetMenu(TComponent* Editor, TClassOf<TZOLPopupMenu> MenuClass);
    // The item caption of an action ("Copy", "Cut", "Paste", "Undo", "Select All", "Delete"), for the
    // menus shown from then on.
    [[nodiscard]] static const UnicodeString& Caption(TZOLEditAction Action);
    static void SetCaption(TZOLEditAction Action, const UnicodeString& Value);
};

// ---- The host control ----

class TZOLCustomEdit : public TImplements<TZOLCustomControl, IZOLEditActions, IZOLCursorProvider>
{
    RTL_CLASS(TZOLCustomEdit, TZOLCustomControl)
public:
    explicit TZOLCustomEdit(TComponent* AOwner);
    // An in-place editor in AParams.Parent (also its owner), at AParams.Bounds.
    explicit TZOLCustomEdit(const TZOLInplaceInfo& AParams);
    ~TZOLCustomEdit() override;

    [[nodiscard]] bool AutoSelect() const { return FAutoSelect; }
    void SetAutoSelect(bool Value) { FAutoSelect = Value; }
    [[nodiscard]] bool Borders() const { return FBorders; }
    void SetBorders(bool Value);
    [[nodiscard]] bool Inplace() const { return FInplace; }
    [[nodiscard]] TZOLStyleEdit* Style() const { return FStyle; }
    void SetStyle(TZOLStyleEdit* Value) { FStyle->Assign(Value); }
    // The style of the buttons inside the edit.
    [[nodiscard]] TZOLStyleButton* StyleButton() const { return FStyleButton; }
    void SetStyleButton(TZOLStyleButton* Value) { FStyleButton->Assign(Value); }
    [[nodiscard]] TZOLEditSubClass* Editor() const { return FEditor; }
    [[nodiscard]] const TRect& TextIndent() const { return FTextIndent; }
    [[nodiscard]] static constexpr TSize DefaultSize() { return {121, 21}; }
    using TZOLCustomControl::SetFocusOnClick;

    [[nodiscard]] bool CanExecute(TZOLEditAction Action) override { return FEditor->CanExecute(Action); }
    void Execute(TZOLEditAction Action) override { FEditor->Execute(Action); }
    // The I-beam over the text while input is enabled.
    [[nodiscard]] TCursor GetCursor(TPoint P) override;
    void MouseEnter() override;
    void MouseLeave() override;

    TNotifyEvent OnChange;
    // After each paint, with the edit as sender.
    TNotifyEvent OnAfterPaint;

    // The classes a descendant gives its parts: the engine and the style are made while the edit is
    // being constructed, when a virtual factory could not reach the descendant.
    struct TParts
    {
        TClassOf<TZOLStyleEdit> Style = ClassOf<TZOLStyleEdit>();
        TClassOf<TZOLStyleButton> StyleButton = ClassOf<TZOLStyleEditButton>();
        TClassOf<TZOLEditSubClass> SubClass = ClassOf<TZOLEditSubClass>();
    };

protected:
    TZOLCustomEdit(TComponent* AOwner, const TParts& AParts, const TZOLInplaceInfo* AInplace);

    // Layout: the borders and buttons take their share of R, the rest goes to the editor.
    virtual void CalculateContent(TRect& R);
    // Buttons at the right end of R, which keeps the rest; none here.
    virtual void CalculateButtons(TRect&, Integer) {}
    virtual void CalculateEditor(const TRect& R);
    virtual void InvalidateBorders();
    // The editor's text changed: CM_CHANGED, whose handler fires OnChange (not while loading).
    virtual void TextChanged();
    virtual void DrawContent();

    void BoundsChanged() override;
    void SetTargetDPI(Integer Value) override;
    bool SetFocusOnClick() override;
    [[nodiscard]] bool CanAutoSize(Integer& NewWidth, Integer& NewHeight) override;
    void DoContextPopup(TPoint MousePos, bool& Handled) override;
    void Paint() override;
    void WndProc(TMessage& Message) override;
    void CMEnter(TMessage& Message) override;
    void WMKillFocus(TMessage& Message) override;
    void WMSetFocus(TMessage& Message) override;
    void CMWantSpecialKey(TMessage& Message) override;
    void WMGetDlgCode(TMessage& Message) override { Message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS; }

private:
    void EditorChanged() { TextChanged(); }

    bool FAutoSelect = true;
    bool FBorders = true;
    bool FInplace;
    TZOLStyleEdit* FStyle;
    TZOLStyleButton* FStyleButton;
    TRect FTextIndent;
    TZOLEditSubClass* FEditor = nullptr;
};
