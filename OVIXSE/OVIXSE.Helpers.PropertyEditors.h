#pragma once

// The editor's property editors for skin properties and their registrations with the inspector's
// registry, made once at start: the properties the editor hides first, then the editors. The editors
// that open dialogs reach them through the dialog slots or the dialog units; a few class operations
// serve the main window's commands. GUI thread only.

#include "ZOL.UI.PropertyEditors.h"

class TVOZBindings;
class TVOZControl;

// The object a class property holds, or nil.
[[nodiscard]] TObject* GetPropertyObject(TZOLPropertyEditor* AEditor);

class TOVIXSEBindingPropertyEditor final
    : public TImplements<TZOLObjectPropertyEditor, IZOLPropertyEditorDialog>
{
    RTL_CLASS(TOVIXSEBindingPropertyEditor, TZOLObjectPropertyEditor)
public:
    using TImplements::TImplements;

    // The object's published "Bindings" when they are bindings; nil otherwise and for nil.
    [[nodiscard]] static TVOZBindings* GetBindings(TObject* AObject);
    [[nodiscard]] static bool CanEdit(TObject* AObject) { return GetBindings(AObject) != nullptr; }
    // The bindings editor on the object's bindings; false without them.
    static bool Edit(TObject* AObject);

    // The links, one a line, in parentheses.
    [[nodiscard]] UnicodeString GetValueText() override;
    // Only while there is a link.
    [[nodiscard]] bool IsValueEnabled() override;
    // The dialog slots: an empty one greys the ellipsis.
    [[nodiscard]] bool IsDialogEnabled() override;
    void Edit() override;
};

class TOVIXSENamePropertyEditor final : public TImplements<TZOLPropertyEditor, IZOLPropertyEditorDialog>
{
    RTL_CLASS(TOVIXSENamePropertyEditor, TZOLPropertyEditor)
public:
    using TImplements::TImplements;

    // Published "Name", not a control that provides services under its name, and of the forms only the
    // skin's own.
    [[nodiscard]] static bool CanRename(TObject* AObject);
    // The rename dialog on the object's name; true when confirmed and written.
    static bool Rename(TObject* AObject);

    [[nodiscard]] bool HasInplaceEditor() override { return false; }
    void Edit() override;
};

// "(" + class name + ")" with a dialog behind the ellipsis.
class TOVIXSEDialogObjectPropertyEditor
    : public TImplements<TZOLObjectPropertyEditor, IZOLPropertyEditorDialog>
{
    RTL_CLASS(TOVIXSEDialogObjectPropertyEditor, TZOLObjectPropertyEditor)
public:
    using TImplements::TImplements;

    [[nodiscard]] UnicodeString GetValueText() override;
    // Reports a change when RunDialog does.
    void Edit() override;

protected:
    // True when the dialog changed the value.
    [[nodiscard]] virtual bool RunDialog() = 0;
};

class TOVIXSEPlacementPropertyEditor final : public TOVIXSEDialogObjectPropertyEditor
{
    RTL_CLASS(TOVIXSEPlacementPropertyEditor, TOVIXSEDialogObjectPropertyEditor)
public:
    using TOVIXSEDialogObjectPropertyEditor::TOVIXSEDialogObjectPropertyEditor;

protected:
    // The placement editor for the scene that owns the placement.
    [[nodiscard]] bool RunDialog() override;
};

class TOVIXSEPlaceInfoPropertyEditor final : public TOVIXSEDialogObjectPropertyEditor
{
    RTL_CLASS(TOVIXSEPlaceInfoPropertyEditor, TOVIXSEDialogObjectPropertyEditor)
public:
    using TOVIXSEDialogObjectPropertyEditor::TOVIXSEDialogObjectPropertyEditor;

    [[nodiscard]] static bool CanEdit(TObject* AObject);
    static bool Edit(TObject* AObject);
    // False for nil and for a control without parent; else the place info editor, saved on OK.
    static bool Execute(TVOZControl* AControl);

protected:
    [[nodiscard]] bool RunDialog() override;
};

class TOVIXSEScriptPropertyEditor final : public TOVIXSEDialogObjectPropertyEditor
{
    RTL_CLASS(TOVIXSEScriptPropertyEditor, TOVIXSEDialogObjectPropertyEditor)
public:
    using TOVIXSEDialogObjectPropertyEditor::TOVIXSEDialogObjectPropertyEditor;

    [[nodiscard]] bool IsDialogEnabled() override;

protected:
    [[nodiscard]] bool RunDialog() override;
};

class TOVIXSEDockSitePropertyEditor final : public TOVIXSEDialogObjectPropertyEditor
{
    RTL_CLASS(TOVIXSEDockSitePropertyEditor, TOVIXSEDialogObjectPropertyEditor)
public:
    using TOVIXSEDialogObjectPropertyEditor::TOVIXSEDialogObjectPropertyEditor;

protected:
    [[nodiscard]] bool RunDialog() override;
};

// The skin's custom providers of the property's handler class; the dialog edits the handler's script, or
// creates a scriptable handler under a name the rename dialog confirms and keeps it only when its script
// editing is confirmed.
class TOVIXSEEventHandlerPropertyEditor final
    : public TImplements<TZOLCustomComponentPropertyEditor, IZOLPropertyEditorDialog>
{
    RTL_CLASS(TOVIXSEEventHandlerPropertyEditor, TZOLCustomComponentPropertyEditor)
public:
    using TImplements::TImplements;

    // "New" and the schema's short name of the scriptable handler class, made unique.
    [[nodiscard]] static UnicodeString ProposeName();
    [[nodiscard]] bool IsDialogEnabled() override;
    void Edit() override;

protected:
    void PopulateValues(TZOLStringList* AList) override;
};

// An empty entry, then the theme's IDs of the inspected resource's class; typed IDs are taken as they
// stand.
class TOVIXSEResourceIDPropertyEditor : public TImplements<TZOLPropertyEditor, IZOLPropertyEditorValueList>
{
    RTL_CLASS(TOVIXSEResourceIDPropertyEditor, TZOLPropertyEditor)
public:
    using TImplements::TImplements;

    void GetValues(TZOLStringList* AList) override;

protected:
    // The class whose IDs are offered.
    [[nodiscard]] virtual TClass ResourceClass();
};

// The theme's colour IDs.
class TOVIXSEResourceColorIDPropertyEditor final : public TOVIXSEResourceIDPropertyEditor
{
    RTL_CLASS(TOVIXSEResourceColorIDPropertyEditor, TOVIXSEResourceIDPropertyEditor)
public:
    using TOVIXSEResourceIDPropertyEditor::TOVIXSEResourceIDPropertyEditor;

protected:
    [[nodiscard]] TClass ResourceClass() override;
};

// The popup menus owned by "OVIXMainForm", then the skin's custom providers that are popup menus.
class TOVIXSEPopupMenuPropertyEditor final : public TZOLCustomComponentPropertyEditor
{
    RTL_CLASS(TOVIXSEPopupMenuPropertyEditor, TZOLCustomComponentPropertyEditor)
public:
    using TZOLCustomComponentPropertyEditor::TZOLCustomComponentPropertyEditor;

protected:
    void PopulateValues(TZOLStringList* AList) override;
};

// "Hint" and "Template": typed in the cell, or edited in the text field editor.
class TOVIXSETextPropertyEditor : public TImplements<TZOLPropertyEditor, IZOLPropertyEditorDialog>
{
    RTL_CLASS(TOVIXSETextPropertyEditor, TZOLPropertyEditor)
public:
    using TImplements::TImplements;

    // Nothing while the text field editor is not linked in.
    [[nodiscard]] bool IsDialogEnabled() override;
    void Edit() override;
    // The text is a rich text display's template, with formatting tags.
    [[nodiscard]] virtual bool IsExtended() { return false; }
};

class TOVIXSETextExPropertyEditor final : public TOVIXSETextPropertyEditor
{
    RTL_CLASS(TOVIXSETextExPropertyEditor, TOVIXSETextPropertyEditor)
public:
    using TOVIXSETextPropertyEditor::TOVIXSETextPropertyEditor;
    [[nodiscard]] bool IsExtended() override { return true; }
};

// A resource colour: its effective value shown, its own value set; the ID before the colour text.
class TOVIXSEResourceColorPropertyEditor final : public TZOLAlphaColorPropertyEditor
{
    RTL_CLASS(TOVIXSEResourceColorPropertyEditor, TZOLAlphaColorPropertyEditor)
public:
    using TZOLAlphaColorPropertyEditor::TZOLAlphaColorPropertyEditor;

    [[nodiscard]] TAlphaColor GetColorValue() override;
    [[nodiscard]] bool AllowAlpha() override;
    void SetColorValue(TAlphaColor AColor) override;
    [[nodiscard]] UnicodeString GetValueText() override;
    // The colour picker on the resource colour.
    [[nodiscard]] bool IsDialogEnabled() override;
    void Edit() override;
};

// A TZOLBoolean: Default shows the value it stands for, "Default (True)" or "Default (False)".
class TOVIXSEDefaultBooleanPropertyEditor
    : public TImplements<TZOLEnumPropertyEditor, IZOLPropertyEditorCustomDraw>
{
    RTL_CLASS(TOVIXSEDefaultBooleanPropertyEditor, TZOLEnumPropertyEditor)
public:
    using TImplements::TImplements;

    [[nodiscard]] UnicodeString GetValueText() override;
    // The text left-aligned and vertically centred in the cell's font and colour.
    void Draw(TCanvas* ACanvas, const TRect& R) override;
    // The Boolean that Default stands for.
    [[nodiscard]] virtual bool GetDefaultValue() = 0;
};

// The resource colour's effective AllowColoration.
class TOVIXSEColorAllowColorationPropertyEditor final : public TOVIXSEDefaultBooleanPropertyEditor
{
    RTL_CLASS(TOVIXSEColorAllowColorationPropertyEditor, TOVIXSEDefaultBooleanPropertyEditor)
public:
    using TOVIXSEDefaultBooleanPropertyEditor::TOVIXSEDefaultBooleanPropertyEditor;
    [[nodiscard]] bool GetDefaultValue() override;
};

// The texture's effective Scalable.
class TOVIXSETextureScalablePropertyEditor final : public TOVIXSEDefaultBooleanPropertyEditor
{
    RTL_CLASS(TOVIXSETextureScalablePropertyEditor, TOVIXSEDefaultBooleanPropertyEditor)
public:
    using TOVIXSEDefaultBooleanPropertyEditor::TOVIXSEDefaultBooleanPropertyEditor;
    [[nodiscard]] bool GetDefaultValue() override;
};

// A font resource: the resource's text in its own preview; the font picker behind the ellipsis.
class TOVIXSEResourceFontPropertyEditor final
    : public TImplements<TZOLCustomFontPropertyEditor, IZOLPropertyEditorDialog>
{
    RTL_CLASS(TOVIXSEResourceFontPropertyEditor, TZOLCustomFontPropertyEditor)
public:
    using TImplements::TImplements;

    [[nodiscard]] UnicodeString GetValueText() override;
    void Draw(TCanvas* ACanvas, const TRect& R) override;
    void Edit() override;
};

// A texture: the resource's text beside its preview, and the texture editor, which reports a change
// whatever the user chose. Another object (an image set, a bitmap) shows its object text and opens
// nothing.
class TOVIXSETexturePropertyEditor final
    : public TImplements<TZOLObjectPropertyEditor, IZOLPropertyEditorDialog, IZOLPropertyEditorCustomDraw>
{
    RTL_CLASS(TOVIXSETexturePropertyEditor, TZOLObjectPropertyEditor)
public:
    using TImplements::TImplements;

    [[nodiscard]] UnicodeString GetValueText() override;
    void Draw(TCanvas* ACanvas, const TRect& R) override;
    void Edit() override;
};
