#pragma once

// Property editors: the object behind one row of the object inspector. An editor knows one published
// property of one object, turns its value into the text of the value cell and typed text back into a
// value, and may offer more through capability interfaces that the inspector asks for: a list of values,
// an in-place editor of its own, a dialog, a custom painting of the value cell, or child rows.
//
// Every change goes through the owning inspector (IZOLObjectInspector), which may veto it before and
// hears of it after; an editor without an owner changes its property unasked.
//
// TZOLPropertyEditors maps a property's type, optionally narrowed to an owner class and a property name,
// to the editor class that serves it; a registration without an editor class hides the property. The
// standard editors are registered at start-up; later registrations win ties. GUI thread only.

#include "RTL.Properties.h"
#include "ZOL.Classes.h"
#include "ZOL.Graphics.h"
#include "ZOL.UI.Controls.Base.h"

#include <functional>
#include <initializer_list>
#include <memory>
#include <span>

class TCanvas;
class TZOLCustomResourceCollection;
class TZOLInplaceCheckBox;
class TZOLPropertyEditor;
class TZOLStringList;
class TZOLStyleEdit;

using TZOLPropertyEditorClass = TClassOf<TZOLPropertyEditor>;

// ---- The owner side ----

struct IZOLObjectInspector : public IInterface
{
    RTL_INTERFACE(IZOLObjectInspector, IInterface, "{6F0C2B1E-8A4D-4E37-9C52-1D7B3A90E4F6}")
    [[nodiscard]] virtual TComponent* GetInspectedObject() = 0;
    // False vetoes the change.
    [[nodiscard]] virtual bool PropertyChanging(TZOLPropertyEditor* AEditor, const Variant& AValue) = 0;
    virtual void PropertyChanged(TZOLPropertyEditor* AEditor) = 0;
};

struct IZOLObjectInspectorStyleSet : public IInterface
{
    RTL_INTERFACE(IZOLObjectInspectorStyleSet, IInterface, "{A3E5D7C9-2B4F-4A16-8E90-5C1D3F7B9A28}")
    [[nodiscard]] virtual TZOLCustomResourceCollection* GetResourceCollection() = 0;
    // The inspector's tree-list style.
    [[nodiscard]] virtual TZOLStyle* GetStyle() = 0;
    [[nodiscard]] virtual TZOLStyleEdit* GetStyleInplaceEdit() = 0;
    [[nodiscard]] virtual TZOLStyleHatch* GetStyleHatch() = 0;
};

// ---- Capabilities ----

struct IZOLPropertyEditorDialog : public IInterface
{
    RTL_INTERFACE(IZOLPropertyEditorDialog, IInterface, "{1B7E9D3A-5C2F-4E80-A6D4-9F3C1E7B5A02}")
    // Runs the dialog and applies its result.
    virtual void Edit() = 0;
};

struct IZOLPropertyEditorCustomDraw : public IInterface
{
    RTL_INTERFACE(IZOLPropertyEditorCustomDraw, IInterface, "{C8D2F4A6-3E1B-4B79-9D05-7A2E6C4F8B13}")
    // Paints the value cell's content into R.
    virtual void Draw(TCanvas* ACanvas, const TRect& R) = 0;
};

struct IZOLPropertyEditorCustomEditBox : public IInterface
{
    RTL_INTERFACE(IZOLPropertyEditorCustomEditBox, IInterface, "{E4A6C8B0-7D3F-4C91-B2E6-0F5A9D1C3E24}")
    // The in-place editor of the cell AParams describes, owned by the caller.
    [[nodiscard]] virtual TComponent* CreateEditBox(const TZOLInplaceInfo& AParams) = 0;
};

struct IZOLPropertyEditorValueList : public IInterface
{
    RTL_INTERFACE(IZOLPropertyEditorValueList, IInterface, "{2F9B1D5E-6A8C-4D03-8E71-B4C2A6E8D035}")
    // Fills AList with the texts of the drop-down list, each with an object.
    virtual void GetValues(TZOLStringList* AList) = 0;
};

// Receives each child editor and owns it from then on.
using TZOLPropertyEditorProc = std::function<void(std::unique_ptr<TZOLPropertyEditor> AEditor)>;

struct IZOLPropertyEditorSubProperties : public IInterface
{
    RTL_INTERFACE(IZOLPropertyEditorSubProperties, IInterface, "{7A3C5E9F-1B6D-4E28-9C40-D8F2B6A4E146}")
    // Calls AProc with one new editor per child row.
    virtual void GetSubProperties(const TZOLPropertyEditorProc& AProc) = 0;
};

// ---- The base editor ----

// The base serves every plain property: its value as the run-time layer's text.
class TZOLPropertyEditor : public TZOLUnknownObject
{
    RTL_CLASS(TZOLPropertyEditor, TZOLUnknownObject)
public:
    using TVirtualConstructor = TConstructorArgs<const TPropInfo*, TObject*, IZOLObjectInspector*>;

    // AOwner may be nil; its style set is taken when it has one.
    TZOLPropertyEditor(const TPropInfo* APropInfo, TObject* AInstance, IZOLObjectInspector* AOwner);

    [[nodiscard]] IZOLObjectInspector* Owner() const { return FOwner; }
    [[nodiscard]] const TPropInfo* PropInfo() const { return FPropInfo; }
    [[nodiscard]] TObject* Instance() const { return FInstance; }
    // The row's dotted path, set by the inspector.
    [[nodiscard]] const UnicodeString& FullName() const { return FFullName; }
    void SetFullName(const UnicodeString& Value) { FFullName = Value; }
    [[nodiscard]] IZOLObjectInspectorStyleSet* StyleSet() const { return FStyleSet.get(); }

    [[nodiscard]] virtual UnicodeString GetFullName() { return FFullName; }
    [[nodiscard]] virtual UnicodeString GetName() { return FPropInfo->Name(); }
    // Empty when the value cannot be read.
    [[nodiscard]] virtual UnicodeString GetValueText();
    // Nothing for a read-only property or a vetoed change; text that does not convert raises the
    // run-time layer's conversion error and the property keeps its value.
    virtual void SetValueText(const UnicodeString& AText);
    [[nodiscard]] virtual bool HasInplaceEditor() { return true; }
    [[nodiscard]] virtual bool IsValueEnabled() { return true; }
    // Whether the dialog of an IZOLPropertyEditorDialog can run now; false greys its "…" button.
    [[nodiscard]] virtual bool IsDialogEnabled() { return true; }

    // No setter and not a class: a class property without setter stays editable through its children.
    [[nodiscard]] bool IsReadOnly() const;
    // Declared as never stored.
    [[nodiscard]] bool IsNonStorable() const;
    [[nodiscard]] bool BeforeChange(const Variant& AValue);
    void AfterChange();

protected:
    // Ordinal writes that ask first and report after: nothing when vetoed.
    void ChangeOrd(Int64 AValue);

private:
    IZOLObjectInspector* FOwner;
    const TPropInfo* FPropInfo;
    TObject* FInstance;
    UnicodeString FFullName;
    TInterfacePtr<IZOLObjectInspectorStyleSet> FStyleSet;
};

// ---- Registry ----

class TZOLPropertyEditors
{
public:
    TZOLPropertyEditors() = delete;

    // AClass nil: any owner class; APropName empty: any name (kept only with AClass). A nil editor class
    // hides the property.
    static void Register(const TTypeInfo* ATypeInfo, TClass AClass, UnicodeStringView APropName,
                         TZOLPropertyEditorClass AEditorClass);
    static void RegisterDefault(TTypeKind AKind, TZOLPropertyEditorClass AEditorClass);
    // Nothing for a name AClass does not publish.
    static void HideProperty(TClass AClass, UnicodeStringView APropName);
    static void HideProperties(TClass AClass, std::initializer_list<UnicodeStringView> ANames);

    // The best registration for the type, the instance's class and the name, else the default of the
    // type's kind; nil: no row.
    [[nodiscard]] static TZOLPropertyEditorClass
    GetEditorClass(const TTypeInfo* ATypeInfo, TObject* AInstance, UnicodeStringView APropName);
    [[nodiscard]] static TZOLPropertyEditorClass GetEditorClass(const TPropInfo* APropInfo,
                                                                TObject* AInstance);
};

// ---- Standard editors ----

class TZOLAlphaColorPropertyEditor
    : public TImplements<TZOLPropertyEditor, IZOLPropertyEditorCustomDraw, IZOLPropertyEditorDialog>
{
    RTL_CLASS(TZOLAlphaColorPropertyEditor, TZOLPropertyEditor)
public:
    using TImplements::TImplements;

    [[nodiscard]] virtual TAlphaColor GetColorValue();
    [[nodiscard]] virtual bool AllowAlpha() { return true; }
    // Asks and reports even when the value does not change.
    virtual void SetColorValue(TAlphaColor AColor);

    // "None", "Default" or hexadecimal.
    [[nodiscard]] UnicodeString GetValueText() override;
    // "None" and "Default" (any letter case) give the markers, anything else is read as hexadecimal.
    void SetValueText(const UnicodeString& AText) override;
    // A colour sample over the hatch in a square of the cell's height, the text beside it.
    void Draw(TCanvas* ACanvas, const TRect& R) override;
    // The colour dialog, captioned with the property's name; OK sets the colour.
    void Edit() override;
};

// A TColor property shown and set as an opaque alpha colour.
class TZOLColorPropertyEditor : public TZOLAlphaColorPropertyEditor
{
    RTL_CLASS(TZOLColorPropertyEditor, TZOLAlphaColorPropertyEditor)
public:
    using TZOLAlphaColorPropertyEditor::TZOLAlphaColorPropertyEditor;

    [[nodiscard]] TAlphaColor GetColorValue() override;
    [[nodiscard]] bool AllowAlpha() override { return false; }
    // Nothing when the colour is unchanged.
    void SetColorValue(TAlphaColor AColor) override;
};

class TZOLBooleanPropertyEditor
    : public TImplements<TZOLPropertyEditor, IZOLPropertyEditorCustomEditBox, IZOLPropertyEditorCustomDraw>
{
    RTL_CLASS(TZOLBooleanPropertyEditor, TZOLPropertyEditor)
public:
    TZOLBooleanPropertyEditor(const TPropInfo* APropInfo, TObject* AInstance, IZOLObjectInspector* AOwner);
    ~TZOLBooleanPropertyEditor() override;

    // A styled in-place check box showing the value.
    [[nodiscard]] TComponent* CreateEditBox(const TZOLInplaceInfo& AParams) override;
    // The same check box, unparented, drawn into the cell.
    void Draw(TCanvas* ACanvas, const TRect& R) override;

private:
    void ApplyStyle(TZOLInplaceCheckBox* ABox);

    // The box that Draw paints, made on first use.
    TZOLInplaceCheckBox* FDrawBox = nullptr;
};

class TZOLCustomFontPropertyEditor : public TImplements<TZOLPropertyEditor, IZOLPropertyEditorCustomDraw>
{
    RTL_CLASS(TZOLCustomFontPropertyEditor, TZOLPropertyEditor)
public:
    using TImplements::TImplements;

    [[nodiscard]] bool HasInplaceEditor() override { return false; }
    void SetValueText(const UnicodeString&) override {}
    // The value text in the font's face beside a sample of its colour.
    void Draw(TCanvas* ACanvas, const TRect& R) override;

protected:
    // The property's font; nil when it holds none.
    [[nodiscard]] TFont* GetFont() const;
};

class TZOLFontPropertyEditor : public TImplements<TZOLCustomFontPropertyEditor, IZOLPropertyEditorDialog>
{
    RTL_CLASS(TZOLFontPropertyEditor, TZOLCustomFontPropertyEditor)
public:
    using TImplements::TImplements;

    // "%s, %dpt": the face name and the size without sign.
    [[nodiscard]] UnicodeString GetValueText() override;
    // The text edit, with the font dialog behind its button.
    [[nodiscard]] bool HasInplaceEditor() override { return true; }
    // The font dialog on a copy of the font; OK writes the copy into the property's font.
    void Edit() override;
    // "Name, 11pt" (the size and its "pt" optional) sets the font's name and size through their
    // published properties, so a size that is not a number raises that property's conversion error.
    void SetValueText(const UnicodeString& AText) override;
};

class TZOLCustomComponentPropertyEditor : public TImplements<TZOLPropertyEditor, IZOLPropertyEditorValueList>
{
    RTL_CLASS(TZOLCustomComponentPropertyEditor, TZOLPropertyEditor)
public:
    TZOLCustomComponentPropertyEditor(const TPropInfo* APropInfo, TObject* AInstance,
                                      IZOLObjectInspector* AOwner);

    // The name; "<Components[%d]>" for an unnamed component; empty for none.
    [[nodiscard]] static UnicodeString GetComponentText(TComponent* AComponent);

    [[nodiscard]] UnicodeString GetValueText() override;
    // Empty: none; a name of the value list: that component; any other text changes nothing.
    void SetValueText(const UnicodeString& AText) override;
    // An empty item first, the current value's text at index 1 when the list lacks it.
    void GetValues(TZOLStringList* AList) override;

protected:
    // Adds a named component of the property's class.
    virtual void AddValue(TComponent* AComponent, TZOLStringList* AList);
    virtual void PopulateValues(TZOLStringList*) {}
    void AddOwnedComponents(TComponent* AOwnerComponent, TZOLStringList* AList);
    void AddObjects(std::span<TObject* const> AObjects, TZOLStringList* AList);

    [[nodiscard]] TComponent* GetComponent() const;
    // Written when nil or of the property's class; asked and reported either way unless vetoed.
    void SetComponent(TComponent* AComponent);

private:
    TClass FPropClass;
};

// Offers the components owned by the first component among the owners of the inspected object.
class TZOLComponentPropertyEditor : public TZOLCustomComponentPropertyEditor
{
    RTL_CLASS(TZOLComponentPropertyEditor, TZOLCustomComponentPropertyEditor)
public:
    using TZOLCustomComponentPropertyEditor::TZOLCustomComponentPropertyEditor;

protected:
    void PopulateValues(TZOLStringList* AList) override;
};

class TZOLEnumPropertyEditor : public TImplements<TZOLPropertyEditor, IZOLPropertyEditorValueList>
{
    RTL_CLASS(TZOLEnumPropertyEditor, TZOLPropertyEditor)
public:
    using TImplements::TImplements;

    // Each member's name with its ordinal as the item's object (zoObjectToTag).
    void GetValues(TZOLStringList* AList) override;
};

// A class property: its children are the object's own properties (the inspector loads them).
class TZOLObjectPropertyEditor : public TZOLPropertyEditor
{
    RTL_CLASS(TZOLObjectPropertyEditor, TZOLPropertyEditor)
public:
    using TZOLPropertyEditor::TZOLPropertyEditor;

    // "(" + the object's text + ")", the declared class name for none or an empty text.
    [[nodiscard]] UnicodeString GetValueText() override;
    [[nodiscard]] bool HasInplaceEditor() override { return false; }
};

class TZOLSetPropertyEditor : public TImplements<TZOLPropertyEditor, IZOLPropertyEditorSubProperties>
{
    RTL_CLASS(TZOLSetPropertyEditor, TZOLPropertyEditor)
public:
    using TImplements::TImplements;

    [[nodiscard]] UnicodeString GetValueText() override;
    [[nodiscard]] bool HasInplaceEditor() override { return false; }
    // One TZOLSetSubPropertyEditor per member of the element type.
    void GetSubProperties(const TZOLPropertyEditorProc& AProc) override;
};

// One member of a set as a Boolean row.
class TZOLSetSubPropertyEditor : public TZOLBooleanPropertyEditor
{
    RTL_CLASS(TZOLSetSubPropertyEditor, TZOLBooleanPropertyEditor)
public:
    TZOLSetSubPropertyEditor(const TPropInfo* APropInfo, TObject* AInstance, IZOLObjectInspector* AOwner,
                             const UnicodeString& AItemName, Cardinal ABitIndex);

    [[nodiscard]] Cardinal BitIndex() const { return FBitIndex; }
    [[nodiscard]] const UnicodeString& ItemName() const { return FItemName; }

    // The set's row is named by the path's part before the first ".".
    [[nodiscard]] UnicodeString GetFullName() override;
    [[nodiscard]] UnicodeString GetName() override { return FItemName; }
    // Members from bit 32 on read as "False" and never change.
    [[nodiscard]] UnicodeString GetValueText() override;
    // "True" exactly sets the member, anything else clears it.
    void SetValueText(const UnicodeString& AText) override;

private:
    Cardinal FBitIndex;
    UnicodeString FItemName;
};
