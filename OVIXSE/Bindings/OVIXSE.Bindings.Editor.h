#pragma once

// The bindings editor: the modal dialog in which the target pins of one skin object are bound to the
// source pins of data providers. The object is the target card of a binding surface, each provider it is
// bound to a source card, each binding link a wire; OK rewrites the object's bindings from the wires,
// Cancel leaves them as they were. The bindings stay inside their update bracket while the dialog is open.
// GUI thread only.

#include "OVIXSE.Controls.BindingSurface.h"

#include "ZOL.UI.Forms.h"

class TAction;
class TActionList;
class TMenuItem;
class TOVIXBackground;
class TVOZBindingLink;
class TVOZBindings;
class TZOLButton;
class TZOLPopupMenu;

// The kinds of services a source pin offers, one bit each in the order of the table.
inline constexpr Cardinal spkAction = 0x1;
inline constexpr Cardinal spkActionSlider = 0x2;
inline constexpr Cardinal spkActionScroll = 0x4;
inline constexpr Cardinal spkDataText = 0x80;
inline constexpr Cardinal spkDataTextEx = 0x100;
inline constexpr Cardinal spkText = spkDataText | spkDataTextEx;
inline constexpr Integer SourcePinKindCount = 17;

// Class-level helpers of the bindings editor.
class TOVIXSEBindingPropertyEditorHelper
{
public:
    TOVIXSEBindingPropertyEditorHelper() = delete;

    // The component's published "Bindings" of class TVOZBindings, or nil.
    [[nodiscard]] static TVOZBindings* GetBindings(TComponent* AComponent);

    // The registered target pins of a component with a published "Bindings" property of class
    // TVOZBindings, sorted, each with its flags as the entry's object; empty for other components. The
    // caller frees the list.
    [[nodiscard]] static TZOLStringList* GetTargetPins(TComponent* AComponent);
    // The flags of the link's target row on the target card's component; 0 when not found.
    [[nodiscard]] static Cardinal GetTargetPinFlags(TZOLBindingSurfaceLink* ALink);
    [[nodiscard]] static bool HasCurrentValue(TZOLBindingSurfaceLink* ALink);
    // The kinds of services AProvider offers under the pin; none without a binding provider.
    [[nodiscard]] static Cardinal GetSourcePinKinds(TComponent* AProvider, const UnicodeString& APinName);
    // The label of kind bit AIndex: "+ Action" ...
    [[nodiscard]] static UnicodeString GetSourcePinKindLabel(Integer AIndex);
    [[nodiscard]] static UnicodeString GetSourcePinHint(TComponent* AProvider, const UnicodeString& APinName);
    // For an action target: the slider's step in percent, else the scroll service's step.
    [[nodiscard]] static bool GetScrollDelta(TZOLBindingSurfaceLink* ALink, double& ADelta);
    // Whether the link's source pin has a text kind.
    [[nodiscard]] static bool HasTextFormat(TZOLBindingSurfaceLink* ALink);
};

class TOVIXSEBindingsEditorForm final : public TZOLLocalizableForm
{
    RTL_CLASS(TOVIXSEBindingsEditorForm, TZOLLocalizableForm)
public:
    explicit TOVIXSEBindingsEditorForm(TComponent* AOwner);
    ~TOVIXSEBindingsEditorForm() override;

    // Modal; true when OK rewrote the bindings.
    static bool Execute(TVOZBindings* ABindings);

    void Load(TVOZBindings* ABindings);
    void Save(TVOZBindings* ABindings);
    // A source card for the component unless it is nil or has one.
    void AddSource(TComponent* AComponent);
    // Runs the link editor on the wire; true when it changed the wire.
    bool EditLink(TZOLBindingSurfaceLink* ALink);
    // What Load could not show, one line each.
    [[nodiscard]] TZOLStringList* Errors() const { return FErrors; }
    [[nodiscard]] UnicodeString GetHint(TZOLBindingSurfaceHitTest* AHitTest);
    // Makes miEdit visible while enabled and the default item.
    void UpdatePopup();

    // The components, named as their fields.
    TOVIXBackground* Background = nullptr;
    TZOLBindingSurface* vbDisplay = nullptr;
    TZOLButton* btnAdd = nullptr;
    TZOLButton* btnClear = nullptr;
    TZOLButton* btnDelete = nullptr;
    TZOLButton* btnOk = nullptr;
    TZOLButton* btnCancel = nullptr;
    TActionList* alActions = nullptr;
    TAction* acAdd = nullptr;
    TAction* acEdit = nullptr;
    TAction* acDelete = nullptr;
    TAction* acApply = nullptr;
    TZOLPopupMenu* pmContext = nullptr;
    TMenuItem* miEdit = nullptr;
    TMenuItem* N1 = nullptr;
    TMenuItem* miAdd = nullptr;
    TMenuItem* miDelete = nullptr;

protected:
    void AfterCreate() override;

private:
    void CreateActions();
    void CreateButtons();
    void CreatePopupMenu();
    void LoadLink(TVOZBindingLink* ALink);
    void UpdateActions();
    void acAddExecute(TObject* Sender);
    void acEditExecute(TObject* Sender);
    void acDeleteExecute(TObject* Sender);
    void acApplyExecute(TObject* Sender);
    void pmContextPopup(TObject* Sender);
    void vbDisplayDblClick(TObject* Sender);
    void vbDisplayGetHint(TObject* Sender, TZOLBindingSurfaceHitTest* AHitTest, UnicodeString& AHint);
    void vbDisplayGetLinkDirection(TObject* Sender, TZOLBindingSurfaceLink* ALink,
                                   TZOLBindingSurfaceLinkDirections& ADirections);
    void vbDisplaySelectionChanged(TObject* Sender);

    TVOZBindings* FBindings = nullptr;
    TZOLStringList* FErrors;
};
