#include "ZOL.UI.Controls.Edit.h"

#include "ZOL.Classes.h"
#include "ZOL.UI.Menus.h"
#include "ZOL.Utils.DPIAware.h"

#include "UI.Forms.h"

#include "RTL.Properties.h"

RTL_PUBLISH(TZOLStyleEdit)
{
    using C = TZOLStyleEdit;
    const char16_t* Names[] = {u"ColorBorder",      u"ColorBorderFocused",   u"ColorBorderHovered",
                               u"ColorContent",     u"ColorContentDisabled", u"ColorContentSelected",
                               u"ColorText",        u"ColorTextDisabled",    u"ColorTextHint",
                               u"ColorTextSelected"};
    Integer Index = 0;
    for (const char16_t* Name : Names)
        P.Property(Name, &C::GetColor, &C::SetColor).Index(Index++).Stored(&C::IsColorStored);
}

RTL_REGISTER_CLASS(TZOLStyleEditButton);

RTL_PUBLISH(TZOLCustomEdit)
{
    using C = TZOLCustomEdit;
    P.Property(u"AutoSize", &C::AutoSize, &C::SetAutoSize).Default(true);
    P.Property(u"AutoSelect", &C::AutoSelect, &C::SetAutoSelect).Default(true);
    P.Property(u"FocusOnClick", &C::FocusOnClick, static_cast<void (C::*)(bool)>(&C::SetFocusOnClick))
        .Default(true);
    P.Property(u"Style", &C::Style, &C::SetStyle);
    P.Property(u"StyleButton", &C::StyleButton, &C::SetStyleButton);
}

namespace {

bool HasState(const TComponent* AComponent, TComponentStateItem AItem)
{
    return AComponent->ComponentState().Contains(AItem);
}

bool IsRunTime(const TComponent* AComponent)
{
    return !HasState(AComponent, TComponentStateItem::csDesigning);
}

} // namespace

// ---- TZOLStyleEdit ----

void TZOLStyleEdit::InitializeResources()
{
    GetColor(0)->InitializeDefaults(u"EditBox.Colors.Border", false);
    GetColor(1)->InitializeDefaults(u"EditBox.Colors.BorderFocused", false);
    GetColor(2)->InitializeDefaults(u"EditBox.Colors.BorderFocused", false);
    GetColor(3)->InitializeDefaults(u"EditBox.Colors.Content", false);
    GetColor(4)->InitializeDefaults(u"EditBox.Colors.ContentDisabled", false);
    GetColor(5)->InitializeDefaultsFromColor(u"EditBox.Colors.ContentSelected", clHighlight);
    GetColor(6)->InitializeDefaults(u"EditBox.Colors.Text", false);
    GetColor(7)->InitializeDefaults(u"EditBox.Colors.TextDisabled", false);
    GetColor(8)->InitializeDefaultsFromColor(u"EditBox.Colors.TextHint", clGrayText);
    GetColor(9)->InitializeDefaultsFromColor(u"EditBox.Colors.TextSelected", clHighlightText);
}

TColor TZOLStyleEdit::GetBorderColor(bool Hovered, bool Focused)
{
    return (Focused ? ColorBorderFocused() : Hovered ? ColorBorderHovered() : ColorBorder())->GetAsColor();
}

TColor TZOLStyleEdit::GetContentColor(bool Enabled)
{
    return (Enabled ? ColorContent() : ColorContentDisabled())->GetAsColor();
}

TColor TZOLStyleEdit::GetTextColor(bool Enabled)
{
    return (Enabled ? ColorText() : ColorTextDisabled())->GetAsColor();
}

void TZOLStyleEdit::DrawBorder(TCanvas* Canvas, const TRect& R, bool Hovered, bool Focused)
{
    zoDrawFrame(Canvas, R, GetBorderColor(Hovered, Focused));
}

// ---- TZOLStyleEditButton ----

void TZOLStyleEditButton::InitializeResources()
{
    GetColor(0)->InitializeDefaults(u"EditBox.Colors.ButtonText", false);
    GetColor(1)->InitializeDefaults(u"EditBox.Colors.ButtonTextHover", false);
    GetColor(2)->InitializeDefaults(u"EditBox.Colors.ButtonTextPressed", false);
    GetColor(3)->InitializeDefaults(u"EditBox.Colors.ButtonTextDisabled", false);
    InitializeTextures();
}

void TZOLStyleEditButton::InitializeTextures()
{
    GetTexture(0)->InitializeDefaults(u"EditBox.Textures.Button");
}

// ---- TZOLEditContextMenu ----

namespace {

// The cached menu and the handlers that fill and run it.
class TEditMenuCache : public TObject
{
    RTL_CLASS_INLINE(TEditMenuCache, TObject)
public:
    TEditMenuCache() : FNotifier(TZOLComponentFreeNotifier::Create(nullptr))
    {
        FNotifier->SetOnFreeNotify(TZOLFreeNotifyEvent(this, &TEditMenuCache::MenuFreed));
    }
    ~TEditMenuCache() override
    {
        delete FMenu;
        delete FNotifier;
    }

    TZOLPopupMenu* GetMenu(TComponent* Editor, TClassOf<TZOLPopupMenu> MenuClass)
    {
        if (FMenu && FMenu->Owner() == Editor) return FMenu;
        delete std::exchange(FMenu, nullptr);
        FMenu = static_cast<TZOLPopupMenu*>(TClassOf<TComponent>(MenuClass).Create(Editor));
        FMenu->FreeNotification(FNotifier);
        FMenu->OnPopup = TNotifyEvent(this, &TEditMenuCache::MenuPopup);
        return FMenu;
    }

private:
    void MenuFreed(TComponent* AComponent)
    {
        if (AComponent == FMenu) FMenu = nullptr;
    }

    // Undo, Cut, Copy, Paste, Delete and Select all, as the menu's owner can run them.
    void MenuPopup(TObject* Sender)
    {
        auto* Menu = static_cast<TPopupMenu*>(Sender);
        TInterfacePtr<IZOLEditActions> Actions;
        if (!Supports(Menu->Owner(), Actions)) return;
        TMenuItem* Root = Menu->Items();
        Root->Clear();
        const auto Add = [&](TZOLEditAction Action) {
            MenuItemAddTagged(Root, TZOLEditContextMenu::Caption(Action), Integer(Action),
                              TNotifyEvent(this, &TEditMenuCache::ItemClick))
                ->SetEnabled(Actions->CanExecute(Action));
        };
        const auto AddSeparator = [&] { MenuItemAddSeparator(Root); };
        Add(TZOLEditAction::eaUndo);
        AddSeparator();
        Add(TZOLEditAction::eaCut);
        Add(TZOLEditAction::eaCopy);
        Add(TZOLEditAction::eaPaste);
        Add(TZOLEditAction::eaDelete);
        AddSeparator();
        Add(TZOLEditAction::eaSelectAll);
    }

    void ItemClick(TObject* Sender)
    {
        auto* Item = static_cast<TMenuItem*>(Sender);
        TMenu* Menu = Item->GetParentMenu();
        TInterfacePtr<IZOLEditActions> Actions;
        if (Menu && Supports(Menu->Owner(), Actions)) Actions->Execute(TZOLEditAction(Item->Tag()));
    }

    TZOLPopupMenu* FMenu = nullptr;
    TZOLComponentFreeNotifier* FNotifier;
};

TEditMenuCache& MenuCache()
{
    static TEditMenuCache Cache;
    return Cache;
}

} // namespace

namespace {

// By action number; the language's texts replace them.
std::array<UnicodeString, 6>& MenuCaptions()
{
    static std::array<UnicodeString, 6> Captions{u"Copy", u"Cut", u"Paste", u"Undo", u"Select All", u"Delete"};
    return Captions;
}

} // namespace

const UnicodeString& TZOLEditContextMenu::Caption(TZOLEditAction Action)
{
    return MenuCaptions()[size_t(Action)];
}

void TZOLEditContextMenu::SetCaption(TZOLEditAction Action, const UnicodeString& Value)
{
    MenuCaptions()[size_t(Action)] = Value;
}

TZOLPopupMenu* TZOLEditContextMenu::GetMenu(TComponent* Editor, TClassOf<TZOLPopupMenu> MenuClass)
{
    return MenuCache().GetMenu(Editor, MenuClass);
}

void TZOLEditContextMenu::Popup(TControl* Control, TComponent* Editor, TPoint MousePos, bool& Handled)
{
    if (Handled || Control->PopupMenu()) return;
    for (TWinControl* Parent = Control->Parent(); Parent; Parent = Parent->Parent())
        if (dynamic_cast<TCustomForm*>(Parent)) Parent->Perform(CM_CANCELMODE, 0, 0);
    if (auto* Windowed = dynamic_cast<TWinControl*>(Control); Windowed && !Windowed->Focused())
        SafeSetFocus(Windowed);
    TZOLPopupMenu* Menu = GetMenu(Editor, ClassOf<TZOLPopupMenu>());
    Menu->SetPopupComponent(Control);
    Menu->PopupAtPoint(Control->ClientToScreen(MousePos == TPoint{-1, -1} ? TPoint{0, 0} : MousePos));
    Handled = true;
}

// ---- TZOLCustomEdit ----

TZOLCustomEdit::TZOLCustomEdit(TComponent* AOwner) : TZOLCustomEdit(AOwner, TParts(), nullptr) {}

TZOLCustomEdit::TZOLCustomEdit(const TZOLInplaceInfo& AParams)
    : TZOLCustomEdit(AParams.Parent, TParts(), &AParams)
{}

TZOLCustomEdit::TZOLCustomEdit(TComponent* AOwner, const TParts& AParts, const TZOLInplaceInfo* AInplace)
    : TImplements(AOwner), FInplace(AInplace != nullptr),
      FStyle(AParts.Style.Create(static_cast<TPersistent*>(this))),
      FStyleButton(AParts.StyleButton.Create(static_cast<TPersistent*>(this)))
{
    TControlStyle ControlStyle = this->ControlStyle();
    ControlStyle.Include(TControlStyleItem::csOpaque);
    ControlStyle.Include(TControlStyleItem::csCaptureMouse);
    SetControlStyle(ControlStyle);
    SetBounds(Left(), Top(), DefaultSize().cx, DefaultSize().cy);
    if (!FInplace) FTextIndent = zoScaleRectByDpi(Rect(2, 2, 2, 2), CurrentPPI());
    RegisterSubClass(FEditor, AParts.SubClass.Create(static_cast<IZOLControl*>(this), FStyle));
    FEditor->OnChange = TThreadMethod(this, &TZOLCustomEdit::EditorChanged);
    FAutoSelect = FBorders = !FInplace;
    SetAutoSize(!FInplace);
    SetFocusOnClick(true);
    SetTabStop(true);
    if (AInplace) {
        OnExit = AInplace->OnApply;
        OnKeyDown = AInplace->OnKeyDown;
        SetParent(AInplace->Parent);
        FTextIndent = Rect(AInplace->TextBounds.Left - AInplace->Bounds.Left, 0, 0, 0);
        SetBoundsRect(AInplace->Bounds);
    }
}

TZOLCustomEdit::~TZOLCustomEdit()
{
    delete FStyleButton;
    delete FStyle;
}

void TZOLCustomEdit::SetBorders(bool Value)
{
    if (FBorders == Value) return;
    FBorders = Value;
    if (!HandleAllocated()) return;
    AdjustSize();
    Realign();
    Invalidate();
}

TCursor TZOLCustomEdit::GetCursor(TPoint P)
{
    if (FEditor->GetOption(TZOLEditSubClass::eoInputEnabled) && FEditor->Bounds().Contains(P)) return crIBeam;
    return Cursor();
}

void TZOLCustomEdit::MouseEnter()
{
    TZOLCustomControl::MouseEnter();
    InvalidateBorders();
}

void TZOLCustomEdit::MouseLeave()
{
    TZOLCustomControl::MouseLeave();
    InvalidateBorders();
}

void TZOLCustomEdit::CalculateContent(TRect& R)
{
    if (FBorders) R.Inflate(-1, -1);
    CalculateButtons(R, (CurrentPPI() + 48) / 96);
    if (FBorders) R.Inflate(-1, -1);
}

void TZOLCustomEdit::CalculateEditor(const TRect& R)
{
    const TRect Inner(R.Left + FTextIndent.Left, R.Top + FTextIndent.Top, R.Right - FTextIndent.Right,
                      R.Bottom - FTextIndent.Bottom);
    zoUpdating(*FEditor, [&] { FEditor->Calculate(Inner); });
}

void TZOLCustomEdit::BoundsChanged()
{
    TZOLCustomControl::BoundsChanged();
    if (!FEditor || HasState(this, TComponentStateItem::csDestroying)) return;
    TRect R = ClientRect();
    CalculateContent(R);
    CalculateEditor(R);
}

bool TZOLCustomEdit::CanAutoSize(Integer&, Integer& NewHeight)
{
    if (!FEditor) return false;
    NewHeight = FEditor->MeasureHeight() + FTextIndent.Top + FTextIndent.Bottom + (FBorders ? 4 : 0);
    return true;
}

void TZOLCustomEdit::SetTargetDPI(Integer Value)
{
    if (!FInplace) FTextIndent = zoScaleRectByDpi(Rect(2, 2, 2, 2), Value);
    FStyle->SetTargetDPI(Value);
    FStyleButton->SetTargetDPI(Value);
}

void TZOLCustomEdit::InvalidateBorders()
{
    if (!FBorders || !HandleAllocated() || HasState(this, TComponentStateItem::csDestroying)) return;
    zoInvalidateBorders(this, ClientRect(), Rect(2, 2, 2, 2), false);
}

void TZOLCustomEdit::TextChanged()
{
    if (!HasState(this, TComponentStateItem::csLoading)) Perform(CM_CHANGED, 0, LPARAM(this));
}

// By the message: while WM_KILLFOCUS runs the window still holds the focus.
void TZOLCustomEdit::WMKillFocus(TMessage& Message)
{
    TZOLCustomControl::WMKillFocus(Message);
    // The engines went first.
    if (HasState(this, TComponentStateItem::csDestroying)) return;
    FEditor->SetFocused(false);
    InvalidateBorders();
}

void TZOLCustomEdit::WMSetFocus(TMessage& Message)
{
    TZOLCustomControl::WMSetFocus(Message);
    // The engines went first.
    if (HasState(this, TComponentStateItem::csDestroying)) return;
    FEditor->SetFocused(true);
    InvalidateBorders();
}

bool TZOLCustomEdit::SetFocusOnClick()
{
    FEditor->SetOption(TZOLEditSubClass::eoFocusByClick, true);
    bool Result = false;
    try {
        Result = TZOLCustomControl::SetFocusOnClick();
    } catch (...) {
        FEditor->SetOption(TZOLEditSubClass::eoFocusByClick, false);
        throw;
    }
    FEditor->SetOption(TZOLEditSubClass::eoFocusByClick, false);
    return Result;
}

void TZOLCustomEdit::DoContextPopup(TPoint MousePos, bool& Handled)
{
    TZOLCustomControl::DoContextPopup(MousePos, Handled);
    if (FEditor->GetOption(TZOLEditSubClass::eoInputEnabled))
        TZOLEditContextMenu::Popup(this, FEditor, MousePos, Handled);
}

void TZOLCustomEdit::DrawContent()
{
    SubClasses()->Draw(Canvas());
}

void TZOLCustomEdit::Paint()
{
    const TRect R = ClientRect();
    zoFillRect(Canvas(), R, FStyle->GetContentColor(Enabled()));
    if (FBorders)
        FStyle->DrawBorder(Canvas(), R, IsRunTime(this) && MouseInControl(), IsRunTime(this) && Focused());
    DrawContent();
    if (OnAfterPaint) OnAfterPaint(this);
}

void TZOLCustomEdit::WndProc(TMessage& Message)
{
    if (Message.Msg == CM_CHANGED) {
        if (OnChange) OnChange(this);
        return;
    }
    TZOLCustomControl::WndProc(Message);
}

void TZOLCustomEdit::CMEnter(TMessage& Message)
{
    TZOLCustomControl::CMEnter(Message);
    if (FAutoSelect) FEditor->Execute(TZOLEditAction::eaSelectAll);
}

void TZOLCustomEdit::CMWantSpecialKey(TMessage& Message)
{
    if (FInplace)
        Message.Result = 1;
    else
        TZOLCustomControl::CMWantSpecialKey(Message);
}
