#pragma once

// The skin's text input: TVOZCustomEdit paints the control library's single-line edit engine with skin
// resources (a texture, a placeholder, selection colours); TVOZSearchEdit is a skin's search box, linked
// through its "Action" pin to a quick-search service: it searches 750 ms after the last change or at once
// on Enter, walks the service's history with the arrow keys and serves "Cancel", "Focused" and "Text".

#include "VOZ.Bindings.Provider.h"
#include "VOZ.Controls.SubClasses.h"

#include "ZOL.UI.Controls.Edit.h"

class TVOZCustomEdit;
class TZOLTimer;

// The engine of a skin edit: the control's font, with the font shadow's room around the text.
class TVOZEditSubClass final : public TZOLEditSubClass
{
    RTL_CLASS(TVOZEditSubClass, TZOLEditSubClass)
public:
    // Owns AStyle.
    TVOZEditSubClass(TVOZCustomEdit* AOwner, TZOLStyleEdit* AStyle);
    ~TVOZEditSubClass() override;

    // Whether the caret shows now (it blinks while focused).
    [[nodiscard]] bool CaretShown() const { return Focused() && GetOption(eoCaretVisible); }

protected:
    void PrepareCanvas(TCanvas* Canvas) override;
    [[nodiscard]] TRect GetTextMargins() override;

private:
    TVOZCustomEdit* FControl;
};

class TVOZCustomEdit : public TImplements<TVOZSubClassContainer, IVOZHandlerFocus>
{
    RTL_CLASS(TVOZCustomEdit, TVOZSubClassContainer)
public:
    explicit TVOZCustomEdit(TComponent* AOwner);
    ~TVOZCustomEdit() override;

    [[nodiscard]] TVOZEditSubClass* Engine() const { return static_cast<TVOZEditSubClass*>(SubClass()); }

    // ---- Published ----
    [[nodiscard]] UnicodeString Text() const { return Engine()->Text(); }
    void SetText(const UnicodeString& AValue) { Engine()->SetText(AValue); }
    [[nodiscard]] TZOLResourceColor* HintTextColor() const noexcept { return FHintTextColor; }
    void SetHintTextColor(TZOLResourceColor* AValue);
    [[nodiscard]] TZOLResourceColor* SelectionColor() const noexcept { return FSelectionColor; }
    void SetSelectionColor(TZOLResourceColor* AValue);
    [[nodiscard]] TZOLResourceColor* SelectionTextColor() const noexcept { return FSelectionTextColor; }
    void SetSelectionTextColor(TZOLResourceColor* AValue);
    [[nodiscard]] TAlignment TextAlign() const { return Engine()->Alignment(); }
    void SetTextAlign(TAlignment AValue) { Engine()->SetAlignment(AValue); }

    // ---- Updates and focus ----
    void BeginUpdate() override;
    void EndUpdate() override;
    // The engine's focused state follows the control's.
    void FocusChanged() override;
    // Keys the engine handles are no shortcuts while the edit has the focus.
    void IsShortCut(Word AKey, TShiftState AShift, bool& AHandled) override;
    [[nodiscard]] virtual bool WantKey(Word AKey, TShiftState AShift);

    // ---- Menus ----
    [[nodiscard]] bool HasPopupMenu(TMouseButton AButton) override;
    // The right button opens the edit menu (Cut, Copy, Paste, Delete, Select All, Undo) of the engine.
    void ShowContextMenu(TMouseButton AButton, const TPoint& APoint) override;

protected:
    // The text an empty, unfocused edit shows; none here.
    [[nodiscard]] virtual UnicodeString GetPlaceholderText() { return {}; }
    // The engine's text changed.
    virtual void TextChanged();
    [[nodiscard]] TZOLControlSubClass* CreateSubClass() override;
    // The colour, then the texture: frame 1 for a skin of 4.5 or later whose two-frame texture holds
    // text (unless frame 1 is the cover or the mask), else frame 0.
    void Paint(TVOZRenderBuffer* ARenderer) override;
    // The placeholder or the text, the selection and the caret, inside the engine's content rectangle.
    void PaintContent(TVOZRenderBuffer* ARenderer) override;

private:
    [[nodiscard]] bool ShowsTextFrame() const;
    // AColor: claNone for the font's own colour.
    void PaintText(TVOZRenderBuffer* ARenderer, const TRect& AClip, TAlphaColor AColor);

    bool FHasText = false;
    TZOLResourceColor* FHintTextColor;
    TZOLResourceColor* FSelectionColor;
    TZOLResourceColor* FSelectionTextColor;
};

class TVOZSearchEdit final : public TImplements<TVOZCustomEdit, IVOZBindingProvider,
                                                IVOZBindingClientSearchEdit, IVOZActionServiceClient>
{
    RTL_CLASS(TVOZSearchEdit, TVOZCustomEdit)
public:
    static constexpr Cardinal SearchDelay = 750;

    explicit TVOZSearchEdit(TComponent* AOwner);
    ~TVOZSearchEdit() override;
    void BeforeDestruction() override;

    [[nodiscard]] TVOZBindingProvider* Provider() const noexcept { return FProvider.get(); }
    [[nodiscard]] IVOZBindingServiceSearchEdit* Service() const noexcept { return FService.get(); }
    [[nodiscard]] TZOLTimer* SearchTimer() const noexcept { return FSearchTimer; }
    // The "Action" pin's search service is asked again; with one the text becomes its search text.
    void ActionServiceChanged() override;
    void ActionServiceReset() override { FService.Reset(); }
    // Clears the text, then hands the focus to the service's target; what "Cancel" runs.
    void Cancel();

    // ---- Keys ----
    // Enter searches at once; Escape clears, then focuses the target; Up and Down pick the next match, or
    // walk the history while the whole text is selected. The engine handles the key afterwards.
    void KeyDown(Word& AKey, TShiftState AShift) override;
    void FocusChanged() override;

    // ---- IVOZBindingProvider ----
    void EnumClients(const TVOZBindingClientEnumProc& AProc) override { FProvider->EnumClients(AProc); }
    void GetServiceNames(TZOLStringList* AList) override { FProvider->GetServiceNames(AList); }
    bool QueryService(const UnicodeString& APinName, const TGUID& AIID, void** AService) override
    {
        return FProvider->QueryService(APinName, AIID, AService);
    }
    void RegisterClient(IVOZBindingClient* AClient) override { FProvider->RegisterClient(AClient); }
    void UnregisterClient(IVOZBindingClient* AClient) override { FProvider->UnregisterClient(AClient); }

    // ---- IVOZBindingClientSearchEdit ----
    [[nodiscard]] UnicodeString GetText() override { return Text(); }
    [[nodiscard]] bool IsFocused() override { return TVOZControl::IsFocused(); }
    using TVOZControl::IsFocused;
    void SetFocus() override { SetFocused(true); }
    void SelectAll() override;
    void SetText(const UnicodeString& AText) override { TVOZCustomEdit::SetText(AText); }

protected:
    [[nodiscard]] TVOZBindings* CreateBindings() override;
    [[nodiscard]] UnicodeString GetPlaceholderText() override;
    // Restarts the search delay.
    void TextChanged() override;

private:
    void Search();
    void SearchTimerTick(TObject* Sender);
    void WalkHistory(bool ADown);

    TZOLTimer* FSearchTimer;
    TInterfacePtr<TVOZBindingProvider> FProvider;
    TInterfacePtr<IVOZBindingServiceSearchEdit> FService;
};

// Links the "Action" pin's search service to the edit while the links stand.
class TVOZSearchEditBindigns final : public TVOZActionServiceBindings
{
    RTL_CLASS(TVOZSearchEditBindigns, TVOZActionServiceBindings)
public:
    using TVOZActionServiceBindings::TVOZActionServiceBindings;
};

// ---- The search edit's services ----

class TVOZSearchEditServiceCancel final
    : public TImplements<TVOZBindingProviderCustomService, IVOZBindingServiceAction,
                         IVOZBindingServiceAccessibility, IVOZBindingServiceHint>
{
    RTL_CLASS(TVOZSearchEditServiceCancel, TVOZBindingProviderCustomService)
public:
    explicit TVOZSearchEditServiceCancel(TVOZSearchEdit* AOwner) : TImplements(AOwner) {}

    bool Execute() override;
    // While there is text.
    [[nodiscard]] bool GetEnabled() override;
    [[nodiscard]] UnicodeString GetHint() override;

private:
    [[nodiscard]] TVOZSearchEdit* Edit() const { return static_cast<TVOZSearchEdit*>(Owner()); }
};

class TVOZSearchEditServiceFocused final
    : public TImplements<TVOZBindingProviderCustomService, IVOZBindingServiceDataBoolean>
{
    RTL_CLASS(TVOZSearchEditServiceFocused, TVOZBindingProviderCustomService)
public:
    explicit TVOZSearchEditServiceFocused(TVOZSearchEdit* AOwner) : TImplements(AOwner) {}

    [[nodiscard]] bool GetValue() override;
};

class TVOZSearchEditServiceText final
    : public TImplements<TVOZBindingProviderCustomService, IVOZBindingServiceDataText>
{
    RTL_CLASS(TVOZSearchEditServiceText, TVOZBindingProviderCustomService)
public:
    explicit TVOZSearchEditServiceText(TVOZSearchEdit* AOwner) : TImplements(AOwner) {}

    [[nodiscard]] UnicodeString GetText() override;
};
