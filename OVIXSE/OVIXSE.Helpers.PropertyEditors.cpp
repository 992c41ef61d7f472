/*
 * Connects the published properties of skin objects to their editors in the property inspector. A
 * static initializer registers the editors by property type, class and name, and hides properties
 * that are not to be edited. An editor fetches the object behind its property through
 * GetPropertyObject, narrows it with dynamic_cast, and lets a dialog change it in place. It then
 * reports the change with AfterChange, while text values go through SetValueText. Several dialogs
 * are reached through the slots of OVIXSEDialogs, which may be empty and are tested before a call.
 */
#include "OVIXSE.Helpers.PropertyEditors.h"

#include "OVIXSE.Bindings.CustomProviders.h"
#include "OVIXSE.Dialogs.DockSiteEditor.h"
#include "OVIXSE.Dialogs.EditName.h"
#include "OVIXSE.Dialogs.PlaceInfoEditor.h"
#include "OVIXSE.Dialogs.PlacementEditor.h"
#include "OVIXSE.Dialogs.Registry.h"

#include "JEB.UI.Views.GroupingTree.AlphabeticIndex.h"
#include "JEB.UI.Views.Table.FilterBox.h"
#include "JEB.UI.Views.Table.h"

#include "VOZ.Bindings.h"
#include "VOZ.Controls.Displays.SignalVisuals.h"
#include "VOZ.Controls.Displays.Text.h"
#include "VOZ.Controls.Panel.h"
#include "VOZ.Controls.Playlist.h"
#include "VOZ.Controls.TabControl.h"
#include "VOZ.Controls.h"
#include "VOZ.Layout.Container.h"
#include "VOZ.Layout.DockSite.h"
#include "VOZ.Manager.h"
#include "VOZ.Resources.h"
#include "VOZ.Scenes.h"
#include "VOZ.Schema.h"
#include "VOZ.Script.Providers.h"
#include "VOZ.Script.h"
#include "VOZ.Skins.Theme.h"

#include "ZOL.Classes.StringList.h"
#include "ZOL.Graphics.SkinImageSet.h"
#include "ZOL.Graphics.h"
#include "ZOL.UI.Resources.h"
#include "ZOL.UI.Styles.h"
#include "ZOL.Utils.Common.h"

#include "Graphics.Bitmap.h"
#include "UI.Application.h"
#include "UI.Forms.h"
#include "UI.Menus.h"
#include "UI.Screen.h"

#include "RTL.Format.h"

#include <memory>

RTL_REGISTER_CLASS(TOVIXSEBindingPropertyEditor);
RTL_REGISTER_CLASS(TOVIXSENamePropertyEditor);
RTL_REGISTER_CLASS(TOVIXSEDialogObjectPropertyEditor);
RTL_REGISTER_CLASS(TOVIXSEPlacementPropertyEditor);
RTL_REGISTER_CLASS(TOVIXSEPlaceInfoPropertyEditor);
RTL_REGISTER_CLASS(TOVIXSEScriptPropertyEditor);
RTL_REGISTER_CLASS(TOVIXSEDockSitePropertyEditor);
RTL_REGISTER_CLASS(TOVIXSEEventHandlerPropertyEditor);
RTL_REGISTER_CLASS(TOVIXSEResourceIDPropertyEditor);
RTL_REGISTER_CLASS(TOVIXSEResourceColorIDPropertyEditor);
RTL_REGISTER_CLASS(TOVIXSEPopupMenuPropertyEditor);
RTL_REGISTER_CLASS(TOVIXSETextPropertyEditor);
RTL_REGISTER_CLASS(TOVIXSETextExPropertyEditor);
RTL_REGISTER_CLASS(TOVIXSEResourceColorPropertyEditor);
RTL_REGISTER_CLASS(TOVIXSEDefaultBooleanPropertyEditor);
RTL_REGISTER_CLASS(TOVIXSEColorAllowColorationPropertyEditor);
RTL_REGISTER_CLASS(TOVIXSETextureScalablePropertyEditor);
RTL_REGISTER_CLASS(TOVIXSEResourceFontPropertyEditor);
RTL_REGISTER_CLASS(TOVIXSETexturePropertyEditor);

// Reads the property's current object by RTTI, null when the editor has no instance. The callers
// narrow the result with dynamic_cast, which turns both null and an object of another class into
// null, so one test covers both.
TObject* GetPropertyObject(TZOLPropertyEditor* AEditor)
{
    return AEditor->Instance() ? VarToObject(GetPropValue(AEditor->Instance(), AEditor->PropInfo()))
                               : nullptr;
}

namespace {

constexpr const char16_t* SMainFormName = u"OVIXMainForm";

// The form used as owner of the dialogs opened here. It is null when no form of the program is
// active, so a dialog has to accept that.
[[nodiscard]] TWinControl* ActiveOwner()
{
    return Screen()->ActiveForm();
}

} // namespace

// ---- Bindings ----

TVOZBindings* TOVIXSEBindingPropertyEditor::GetBindings(TObject* AObject)
{
    // The property is found by name, so any object that publishes "Bindings" will do. The kind is
    // checked before the value is read, because a property of that name could hold something other
    // than an object.
    const TPropInfo* Prop = AObject ? GetPropInfo(AObject, u"Bindings") : nullptr;
    if (!Prop || Prop->Kind() != TTypeKind::tkClass) return nullptr;
    return dynamic_cast<TVOZBindings*>(VarToObject(GetPropValue(AObject, Prop)));
}

bool TOVIXSEBindingPropertyEditor::Edit(TObject* AObject)
{
    TVOZBindings* Bindings = GetBindings(AObject);
    const auto& Dialog = OVIXSEDialogs().Bindings;
    // The tests run from left to right, so the dialog is called only with bindings and a filled
    // slot. This static version has no editor to notify; the caller learns of a change only from
    // the result.
    return Bindings && Dialog && Dialog(Bindings);
}

UnicodeString TOVIXSEBindingPropertyEditor::GetValueText()
{
    auto* Bindings = dynamic_cast<TVOZBindings*>(GetPropertyObject(this));
    // The brackets enclose the bindings' own text; without a bindings object the inherited text is
    // shown.
    return Bindings ? u"(" + Bindings->ToString() + u")" : TZOLObjectPropertyEditor::GetValueText();
}

bool TOVIXSEBindingPropertyEditor::IsValueEnabled()
{
    auto* Bindings = dynamic_cast<TVOZBindings*>(GetPropertyObject(this));
    // An existing but empty bindings object counts as not enabled; at least one link is needed.
    return Bindings && Bindings->LinkCount() > 0;
}

bool TOVIXSEBindingPropertyEditor::IsDialogEnabled()
{
    return bool(OVIXSEDialogs().Bindings);
}

void TOVIXSEBindingPropertyEditor::Edit()
{
    auto* Bindings = dynamic_cast<TVOZBindings*>(GetPropertyObject(this));
    const auto& Dialog = OVIXSEDialogs().Bindings;
    // AfterChange runs only when the dialog reports success, so a cancelled dialog does not count
    // as a change.
    if (Bindings && Dialog && Dialog(Bindings)) AfterChange();
}

// ---- Name ----

bool TOVIXSENamePropertyEditor::CanRename(TObject* AObject)
{
    // An object can be renamed only if it publishes "Name". The two checks below narrow this for
    // controls and forms.
    if (!AObject || !GetPropInfo(AObject, u"Name")) return false;
    // A control that provides services answers to its name in bindings.
    if (dynamic_cast<TVOZControl*>(AObject) && zoGetInterface<IVOZBindingProvider>(AObject)) return false;
    // For a form this answer is final: it can be renamed only while the manager's form list
    // contains it.
    if (auto* Form = dynamic_cast<TVOZBaseForm*>(AObject)) return VOZManager()->Forms()->Contains(Form);
    return true;
}

bool TOVIXSENamePropertyEditor::Rename(TObject* AObject)
{
    if (!CanRename(AObject)) return false;
    // The dialog edits a copy of the name, and the property is written only after it was accepted.
    // The write goes straight through RTTI, as there is no property editor in this static path.
    UnicodeString Name = GetPropText(AObject, u"Name");
    if (!TOVIXSEEditNameForm::Execute(Application()->Handle(), Name)) return false;
    SetPropText(AObject, u"Name", Name);
    return true;
}

void TOVIXSENamePropertyEditor::Edit()
{
    // In the inspector the new name goes through SetValueText, the editor's own way of changing a
    // value. CanRename is not asked here.
    UnicodeString Name = GetValueText();
    if (TOVIXSEEditNameForm::Execute(Application()->Handle(), Name)) SetValueText(Name);
}

// ---- Dialogs on objects ----

UnicodeString TOVIXSEDialogObjectPropertyEditor::GetValueText()
{
    TObject* Object = GetPropertyObject(this);
    // An assigned property shows the class of its object, an empty one the declared type. A script
    // property without an object therefore reads "(TVOZScript)".
    return u"(" + (Object ? Object->ClassName() : PropInfo()->PropType()->Name) + u")";
}

void TOVIXSEDialogObjectPropertyEditor::Edit()
{
    // The derived editors supply only RunDialog. Its result must be true exactly when something
    // was changed, since it alone decides whether the change is reported.
    if (RunDialog()) AfterChange();
}

bool TOVIXSEPlacementPropertyEditor::RunDialog()
{
    TObject* Object = GetPropertyObject(this);
    auto* Placement = dynamic_cast<TVOZScenePlacement*>(Object);
    // Unlike the other editors here, this one raises instead of returning false. The cast also
    // gives null for an empty property, so that raises too.
    if (!Placement) throw EInvalidCast(u"Invalid class typecast");
    // The dialog works on the form the placement belongs to, not on the placement alone.
    return TOVIXSEPlacementEditorForm::Execute(Placement->Form());
}

bool TOVIXSEPlaceInfoPropertyEditor::CanEdit(TObject* AObject)
{
    // Only the class is tested. Execute also asks for a parent, so Edit can still return false for
    // a control accepted here.
    return dynamic_cast<TVOZControl*>(AObject) != nullptr;
}

bool TOVIXSEPlaceInfoPropertyEditor::Edit(TObject* AObject)
{
    auto* Control = dynamic_cast<TVOZControl*>(AObject);
    return Control && Execute(Control);
}

bool TOVIXSEPlaceInfoPropertyEditor::Execute(TVOZControl* AControl)
{
    // Both the static Edit and RunDialog come through here, so this is the one place that refuses
    // a null control or one without a parent.
    if (!AControl || !AControl->Parent()) return false;
    return TOVIXSEPlaceInfoEditorForm::Execute(Application()->Handle(), AControl);
}

bool TOVIXSEPlaceInfoPropertyEditor::RunDialog()
{
    // The control that has the property is passed on, not the property's object, because the
    // dialog edits the place of the control. An instance that is no control becomes null and is
    // refused by Execute.
    return Execute(dynamic_cast<TVOZControl*>(Instance()));
}

bool TOVIXSEScriptPropertyEditor::IsDialogEnabled()
{
    return bool(OVIXSEDialogs().Script);
}

bool TOVIXSEScriptPropertyEditor::RunDialog()
{
    auto* Script = dynamic_cast<TVOZScript*>(GetPropertyObject(this));
    const auto& Dialog = OVIXSEDialogs().Script;
    return Script && Dialog && Dialog(Script, GetName(), {});
}

bool TOVIXSEDockSitePropertyEditor::RunDialog()
{
    auto* Forms = dynamic_cast<TVOZLayoutDockSiteForms*>(GetPropertyObject(this));
    return Forms && TOVIXSEDockSiteEditorDialog::Execute(Forms);
}

// ---- Event handlers ----

UnicodeString TOVIXSEEventHandlerPropertyEditor::ProposeName()
{
    // The proposal is built from "New" and the short class name of the event handler, and the
    // manager makes the name from it. The user can still change it in Edit.
    return VOZManager()->GenerateName(
        u"New" + TVOZSchema::GetClassShortName(TVOZScriptableEventHandler::StaticClass()));
}

void TOVIXSEEventHandlerPropertyEditor::PopulateValues(TZOLStringList* AList)
{
    TVOZCustomProviders* Providers = VOZManager()->CustomProviders();
    // Providers that are not components are left out, because the property refers to a component.
    for (Integer I = 0; I < Providers->Count(); ++I)
        if (auto* Component = dynamic_cast<TComponent*>(Providers->Items(I))) AddValue(Component, AList);
}

bool TOVIXSEEventHandlerPropertyEditor::IsDialogEnabled()
{
    return bool(OVIXSEDialogs().Script);
}

void TOVIXSEEventHandlerPropertyEditor::Edit()
{
    const TOVIXSECustomProviderInfo* Info =
        TOVIXSECustomProvidersRepository::FindInfo(TVOZScriptableEventHandler::StaticClass());
    // Without a repository entry for the handler class there is neither a way to create nor to
    // edit one, so nothing happens.
    if (!Info) return;
    auto* Owner = dynamic_cast<TCustomForm*>(ActiveOwner());
    // A handler that is already assigned is edited in place. The property keeps pointing to it
    // whatever the dialog answers, so the result is dropped.
    if (TComponent* Handler = GetComponent()) {
        (void)Info->Edit(Owner, Handler);
        return;
    }
    UnicodeString Name = ProposeName();
    // The name is asked for before anything is created, so cancelling here leaves nothing to undo.
    if (!TOVIXSEEditNameForm::Execute(Application()->Handle(), Name)) return;
    // The provider has to exist before its editor can open. It is assigned only when that editor
    // is accepted; otherwise it is deleted, so a cancelled edit leaves no unused provider behind.
    TComponent* Handler = Info->CreateProvider(Name);
    if (Info->Edit(Owner, Handler))
        SetComponent(Handler);
    else
        delete Handler;
}

// ---- Resource IDs ----

void TOVIXSEResourceIDPropertyEditor::GetValues(TZOLStringList* AList)
{
    // The empty entry lets the user clear the ID. The theme's IDs are gathered in a list of their
    // own and appended afterwards, so whatever EnumResources does to its list cannot touch this
    // entry.
    AList->Add({});
    const std::unique_ptr<TZOLStringList> IDs(TZOLStringList::Create());
    if (TClass Class = ResourceClass())
        VOZManager()->Theme()->EnumResources(TZOLResourceClass(Class), IDs.get());
    AList->AddStrings(IDs.get());
}

TClass TOVIXSEResourceIDPropertyEditor::ResourceClass()
{
    // The instance's own class is used, so a font is offered fonts and a texture is offered
    // textures. For an instance that is no resource the result is null and the list holds only the
    // empty entry.
    return dynamic_cast<TZOLResource*>(Instance()) ? Instance()->ClassType() : nullptr;
}

TClass TOVIXSEResourceColorIDPropertyEditor::ResourceClass()
{
    // "ColorID" belongs to a font or a texture but names a colour, so the instance's class would
    // list the wrong kind of resource.
    return TZOLResourceColor::StaticClass();
}

// ---- Popup menus ----

void TOVIXSEPopupMenuPropertyEditor::PopulateValues(TZOLStringList* AList)
{
    // The menus come from two places, first the main form. Only components it owns directly are
    // looked at, and without an object of that name this part is skipped.
    if (TComponent* Main = VOZManager()->FindObject(SMainFormName))
        for (Integer I = 0; I < Main->ComponentCount(); ++I)
            if (dynamic_cast<TPopupMenu*>(Main->Components(I))) AddValue(Main->Components(I), AList);
    // Then come the popup menus among the custom providers.
    TVOZCustomProviders* Providers = VOZManager()->CustomProviders();
    for (Integer I = 0; I < Providers->Count(); ++I)
        if (auto* Menu = dynamic_cast<TPopupMenu*>(Providers->Items(I))) AddValue(Menu, AList);
}

// ---- Texts ----

bool TOVIXSETextPropertyEditor::IsDialogEnabled()
{
    return bool(OVIXSEDialogs().TextField);
}

void TOVIXSETextPropertyEditor::Edit()
{
    const auto& Dialog = OVIXSEDialogs().TextField;
    UnicodeString Text = GetValueText();
    // The dialog works on a copy, so a cancelled edit leaves the property alone. IsExtended tells
    // the dialog which kind of text it has, which lets a derived editor share this method.
    if (Dialog && Dialog(ActiveOwner(), GetName(), Text, IsExtended())) SetValueText(Text);
}

// ---- Resource colours ----

namespace {

// Null when the property is empty or holds another class. The colour editor's methods each test
// for it and fall back to a neutral answer.
[[nodiscard]] TZOLResourceColor* ResourceColorOf(TZOLPropertyEditor* AEditor)
{
    return dynamic_cast<TZOLResourceColor*>(GetPropertyObject(AEditor));
}

} // namespace

TAlphaColor TOVIXSEResourceColorPropertyEditor::GetColorValue()
{
    TZOLResourceColor* Color = ResourceColorOf(this);
    return Color ? Color->GetValue() : claDefault;
}

bool TOVIXSEResourceColorPropertyEditor::AllowAlpha()
{
    TZOLResourceColor* Color = ResourceColorOf(this);
    return Color && Color->AlphaSupported();
}

void TOVIXSEResourceColorPropertyEditor::SetColorValue(TAlphaColor AColor)
{
    TZOLResourceColor* Color = ResourceColorOf(this);
    // The colour object is changed in place and the property itself is never assigned, so the
    // editor has to announce the change on its own. BeforeChange can refuse it, and nothing is
    // written then. Int64 keeps the colour positive: opaque black, 0xFF000000, is 4278190080 and
    // would be negative as a signed 32-bit number.
    if (!Color || !BeforeChange(Variant(Int64(AColor)))) return;
    Color->SetValue(AColor);
    AfterChange();
}

UnicodeString TOVIXSEResourceColorPropertyEditor::GetValueText()
{
    const UnicodeString Text = TZOLAlphaColorPropertyEditor::GetValueText();
    TZOLResourceColor* Color = ResourceColorOf(this);
    // A colour linked to a theme resource shows the ID before its value: with the ID "Caption" the
    // text is "Caption - " and then the colour. Without an ID only the colour is shown.
    return Color && !Color->ID().empty() ? Color->ID() + u" - " + Text : Text;
}

bool TOVIXSEResourceColorPropertyEditor::IsDialogEnabled()
{
    return bool(OVIXSEDialogs().Colour);
}

void TOVIXSEResourceColorPropertyEditor::Edit()
{
    TZOLResourceColor* Color = ResourceColorOf(this);
    const auto& Dialog = OVIXSEDialogs().Colour;
    if (Color && Dialog && Dialog(ActiveOwner(), Color, false)) AfterChange();
}

// ---- Default Booleans ----

UnicodeString TOVIXSEDefaultBooleanPropertyEditor::GetValueText()
{
    // An explicit value is shown by the inherited enum text. Only Default is resolved, so the user
    // sees what it currently means, such as "Default (True)". The derived class supplies that
    // meaning through GetDefaultValue.
    if (TZOLBoolean(PropInfo()->GetOrd(Instance())) != TZOLBoolean::Default)
        return TZOLEnumPropertyEditor::GetValueText();
    return Format(u"Default (%s)", {UnicodeString(GetDefaultValue() ? u"True" : u"False")});
}

void TOVIXSEDefaultBooleanPropertyEditor::Draw(TCanvas* ACanvas, const TRect& R)
{
    // The clear brush keeps the text from painting a background over the cell. The same is done
    // before the other text drawing here.
    ACanvas->GetBrush()->SetStyle(TBrushStyle::bsClear);
    zoTextDraw(ACanvas, GetValueText(), R, TAlignment::taLeftJustify, TVerticalAlignment::taVerticalCenter,
               true, false, false);
}

bool TOVIXSEColorAllowColorationPropertyEditor::GetDefaultValue()
{
    auto* Color = dynamic_cast<TZOLResourceColor*>(Instance());
    // Without a colour the default reads as True, while the texture editor below answers False for
    // a missing texture.
    return !Color || Color->IsColorationAllowed();
}

bool TOVIXSETextureScalablePropertyEditor::GetDefaultValue()
{
    auto* Texture = dynamic_cast<TZOLResourceTexture*>(Instance());
    return Texture && Texture->IsScalable();
}

// ---- Fonts and textures ----

namespace {

// The resource's preview in a square at the left of R, its text beside it.
void DrawResourceCell(TZOLResource* AResource, TCanvas* ACanvas, const TRect& R)
{
    TRect Text = R;
    if (AResource) {
        // The preview is one pixel smaller than the cell at top and bottom, and as wide as it is
        // high. For a cell with Left 10, Top 100 and Bottom 120 it spans 10 to 28 and 101 to 119,
        // which is 18 by 18, and the text starts at 32. Without a resource the text area stays the
        // whole cell.
        const TRect Preview(R.Left, R.Top + 1, R.Left + R.Height() - 2, R.Bottom - 1);
        AResource->DrawPreview(ACanvas, Preview);
        Text.Left = Preview.Right + 4;
    }
    ACanvas->GetBrush()->SetStyle(TBrushStyle::bsClear);
    zoTextDraw(ACanvas, AResource ? AResource->ToString() : UnicodeString(), Text, TAlignment::taLeftJustify,
               TVerticalAlignment::taVerticalCenter, true, false, false);
}

} // namespace

UnicodeString TOVIXSEResourceFontPropertyEditor::GetValueText()
{
    auto* Font = dynamic_cast<TZOLResourceFont*>(GetPropertyObject(this));
    // A missing font gives an empty text, not the inherited one as in the texture editor.
    return Font ? Font->ToString() : UnicodeString();
}

void TOVIXSEResourceFontPropertyEditor::Draw(TCanvas* ACanvas, const TRect& R)
{
    // The font's preview fills the whole cell and no text is drawn beside it; without a font
    // nothing is drawn.
    if (auto* Font = dynamic_cast<TZOLResourceFont*>(GetPropertyObject(this))) Font->DrawPreview(ACanvas, R);
}

void TOVIXSEResourceFontPropertyEditor::Edit()
{
    auto* Font = dynamic_cast<TZOLResourceFont*>(GetPropertyObject(this));
    const auto& Dialog = OVIXSEDialogs().Font;
    if (Font && Dialog && Dialog(Font)) AfterChange();
}

UnicodeString TOVIXSETexturePropertyEditor::GetValueText()
{
    auto* Texture = dynamic_cast<TZOLResourceTexture*>(GetPropertyObject(this));
    // This editor is also registered for types such as TBitmap. When the object is not a
    // TZOLResourceTexture, the inherited text is shown and Draw writes it without a preview.
    return Texture ? Texture->ToString() : TZOLObjectPropertyEditor::GetValueText();
}

void TOVIXSETexturePropertyEditor::Draw(TCanvas* ACanvas, const TRect& R)
{
    if (auto* Texture = dynamic_cast<TZOLResourceTexture*>(GetPropertyObject(this)))
        return DrawResourceCell(Texture, ACanvas, R);
    ACanvas->GetBrush()->SetStyle(TBrushStyle::bsClear);
    zoTextDraw(ACanvas, GetValueText(), R, TAlignment::taLeftJustify, TVerticalAlignment::taVerticalCenter,
               true, false, false);
}

void TOVIXSETexturePropertyEditor::Edit()
{
    auto* Texture = dynamic_cast<TZOLResourceTexture*>(GetPropertyObject(this));
    const auto& Dialog = OVIXSEDialogs().Texture;
    // Only a TZOLResourceTexture opens the dialog. For any other object the method ends here and
    // reports no change.
    if (!Texture || !Dialog) return;
    (void)Dialog(Texture);
    // The dialog's answer is not used, so a change is reported each time the dialog was shown,
    // even if it was cancelled.
    AfterChange();
}

// ---- Registrations ----

namespace {

// Takes the property type as a template argument, so the table below can name C++ types. A null
// class or an empty name leaves that part of the match open.
template <class T> void Register(TClass AClass, UnicodeStringView AName, TZOLPropertyEditorClass AEditor)
{
    TZOLPropertyEditors::Register(TypeInfo<T>(), AClass, AName, AEditor);
}

// The lambda runs once while static objects are initialized, which puts the registrations in place
// before the program's main code starts. The constant exists only to trigger it.
const bool GRegistered = [] {
    // Null stands in place of an editor class here, so this type gets no editor; "Collection" of
    // TZOLStyle is treated the same way below.
    TZOLPropertyEditors::Register(TypeInfo<TZOLResourceCollection*>(), nullptr, u"", nullptr);
    // Properties to hide, listed by class. The names are plain strings that the compiler cannot
    // check, so they must match the published names letter by letter, "Overriden" included.
    // Renaming a property means changing it here too.
    const struct
    {
        TClass Class;
        std::initializer_list<UnicodeStringView> Names;
    } Hidden[] = {
        {TZOLResourceColor::StaticClass(), {u"Value"}},
        {TZOLResourceTexture::StaticClass(), {u"Overriden"}},
        {TZOLResourceMargins::StaticClass(), {u"ID"}},
        {TZOLResourceInteger::StaticClass(), {u"ID"}},
        {TVOZCustomVisualItem::StaticClass(), {u"Visible"}},
        {TVOZLayoutDockSite::StaticClass(), {u"ControlName"}},
        {TVOZLayoutTabbedGroup::StaticClass(), {u"PageIndex"}},
        {TVOZPanel::StaticClass(), {u"OnClick"}},
        {TVOZTabControl::StaticClass(), {u"OnClick"}},
        {TVOZPlaylist::StaticClass(), {u"Skin"}},
        {TVOZSpectrumDisplay::StaticClass(), {u"OnClick"}},
        {TJEBTableViewFilterBoxScrollBoxStyle::StaticClass(),
         {u"TextureBackgroundHorz", u"TextureButtonsHorz", u"TextureThumbHorz", u"TextureSizeGripArea"}},
        {TJEBGroupingTreeViewStyle::StaticClass(),
         {u"ColumnHeader", u"ColumnHeaderFont", u"ColumnHeaderSortingArrow", u"GroupHeaderColor",
          u"GroupHeaderColorBorder", u"GroupHeaderFont", u"GroupHeaderContentOffsets",
          u"GroupHeaderExpandButton", u"RowColorHovered", u"RowColorHoveredText", u"SelectionRectColor"}},
        {TJEBTableViewFilterBoxTreeListStyle::StaticClass(),
         {u"GroupHeaderColor", u"GroupHeaderColorBorder", u"GroupHeaderFont", u"GroupHeaderContentOffsets",
          u"GroupHeaderExpandButton", u"RowExpandButton"}},
        {TJEBStyleTableView::StaticClass(), {u"RowColorHovered", u"RowExpandButton"}},
    };
    for (const auto& H : Hidden)
        TZOLPropertyEditors::HideProperties(H.Class, H.Names);

    // These two names get the text editor in any class, provided the property is a string.
    for (const char16_t* Name : {u"Hint", u"Template"})
        Register<UnicodeString>(nullptr, Name, ClassOf<TOVIXSETextPropertyEditor>());
    // "Template" of this one class has an editor of its own besides the general one registered
    // above.
    Register<UnicodeString>(TVOZTextDisplayEx::StaticClass(), u"Template",
                            ClassOf<TOVIXSETextExPropertyEditor>());
    Register<UnicodeString>(TZOLResource::StaticClass(), u"ID", ClassOf<TOVIXSEResourceIDPropertyEditor>());
    // Both classes point to a colour by its ID, so they share the editor that lists colours and
    // not their own kind.
    for (TClass Class : {TZOLResourceFont::StaticClass(), TZOLResourceTexture::StaticClass()})
        Register<UnicodeString>(Class, u"ColorID", ClassOf<TOVIXSEResourceColorIDPropertyEditor>());
    Register<TZOLBoolean>(TZOLResourceTexture::StaticClass(), u"Scalable",
                          ClassOf<TOVIXSETextureScalablePropertyEditor>());
    Register<TZOLResourceColor*>(nullptr, u"", ClassOf<TOVIXSEResourceColorPropertyEditor>());
    Register<TZOLBoolean>(TZOLResourceColor::StaticClass(), u"AllowColoration",
                          ClassOf<TOVIXSEColorAllowColorationPropertyEditor>());
    Register<TZOLResourceFont*>(nullptr, u"", ClassOf<TOVIXSEResourceFontPropertyEditor>());
    Register<TZOLResourceTexture*>(nullptr, u"", ClassOf<TOVIXSETexturePropertyEditor>());
    // The image set, TVOZTexture and TBitmap properties use the same editor as resource textures.
    Register<TZOLSkinImageSet*>(nullptr, u"", ClassOf<TOVIXSETexturePropertyEditor>());
    Register<TZOLCustomResourceCollection*>(TZOLStyle::StaticClass(), u"Collection", nullptr);
    // The class limits this to properties of components, as with the popup menus and "Name" below.
    Register<TVOZEventHandler*>(TComponent::StaticClass(), u"", ClassOf<TOVIXSEEventHandlerPropertyEditor>());
    Register<TVOZScenePlacement*>(nullptr, u"", ClassOf<TOVIXSEPlacementPropertyEditor>());
    Register<TVOZScript*>(nullptr, u"", ClassOf<TOVIXSEScriptPropertyEditor>());
    Register<TVOZTexture*>(nullptr, u"", ClassOf<TOVIXSETexturePropertyEditor>());
    Register<TBitmap*>(nullptr, u"", ClassOf<TOVIXSETexturePropertyEditor>());
    Register<TPopupMenu*>(TComponent::StaticClass(), u"", ClassOf<TOVIXSEPopupMenuPropertyEditor>());
    Register<TVOZLayoutDockSiteForms*>(nullptr, u"", ClassOf<TOVIXSEDockSitePropertyEditor>());
    Register<TVOZPlaceInfo*>(nullptr, u"", ClassOf<TOVIXSEPlaceInfoPropertyEditor>());
    Register<TVOZBindings*>(nullptr, u"", ClassOf<TOVIXSEBindingPropertyEditor>());
    Register<UnicodeString>(TComponent::StaticClass(), u"Name", ClassOf<TOVIXSENamePropertyEditor>());
    return true;
}();

} // namespace
