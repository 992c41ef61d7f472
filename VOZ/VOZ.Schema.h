#pragma once

// TVOZSchema: stores skin objects as XML by their published properties and reads them back.
//
// An object's element holds a "properties" child with one "property" element per stored property
// (attribute "name", and "value" for a simple value or a component reference; child "property" elements
// for a nested object). Values with a registered class adapter (rectangles, sizes, resources) are
// written by the adapter; objects that implement IVOZSchemaStoring write their whole element themselves.
// Component references are kept by name while loading (Links) and set by ResolveLinks once every object
// of the pass exists. Names of elements, attributes and properties are matched ignoring ASCII case.
//
// Loading stops at the first property whose text does not convert and raises EVOZSchemaError, which
// names the object, the property and the element path; the properties loaded before it keep their values.

#include "VOZ.Types.h"

#include "RTL.Classes.h"
#include <array>
#include <functional>
#include <map>
#include <unordered_map>
#include <vector>

class TPropInfo;
class TVOZSchema;
class TVOZSchemaWriter;
class TVOZSkinResources;
class TZOLResourceTexture;
class TZOLXMLNode;

// A property of a schema element that could not be loaded.
RTL_DECLARE_EXCEPTION(EVOZSchemaError, EVOZException);

// ---- Interfaces ----

// The object reads and writes its whole element itself. The schema saves through Write, which by default
// hands Save the node of the element (one made aside when the writer writes text).
struct IVOZSchemaStoring : public IInterface
{
    RTL_INTERFACE(IVOZSchemaStoring, IInterface, "{4F0C6B4E-2E55-4F2B-9F43-4C1D52A7B0E1}")
    virtual void Load(TZOLXMLNode* ANode, TVOZSchema* ASchema) = 0;
    virtual void Save(TZOLXMLNode* ANode, TVOZSchema* ASchema) = 0;
    virtual void Write(TVOZSchemaWriter& AWriter, TVOZSchema* ASchema);
};

// As IVOZSchemaStoring, and it can tell that it has nothing to store.
struct IVOZSchemaCustomStoring : public IVOZSchemaStoring
{
    RTL_INTERFACE(IVOZSchemaCustomStoring, IVOZSchemaStoring, "{8C0E31A6-5E4B-4D1C-A5B0-6F2A9D3C7E14}")
    [[nodiscard]] virtual bool NeedsStoring() = 0;
};

// Told before and after its properties are loaded.
struct IVOZSchemaLoaderListener : public IInterface
{
    RTL_INTERFACE(IVOZSchemaLoaderListener, IInterface, "{B6D9E2F1-7A3C-4E58-8B21-0D4F6C9A1E37}")
    virtual void SchemaLoadBegin() = 0;
    virtual void SchemaLoadEnd() = 0;
};

// Puts its properties back to their defaults before they are loaded.
struct IVOZSchemaDefaults : public IInterface
{
    RTL_INTERFACE(IVOZSchemaDefaults, IInterface, "{2A7F4C19-93E6-4B0D-B5A8-E1C3D7F2946B}")
    virtual void ResetToDefaults() = 0;
};

// Name/value notes that the editor attaches to an object.
struct IVOZAnnotations : public IInterface
{
    RTL_INTERFACE(IVOZAnnotations, IInterface, "{E3B15D72-C84A-4F96-9D0E-5A7C2B18F4D3}")
    // A nil node empties the annotations.
    virtual void Load(TZOLXMLNode* ANode) = 0;
    virtual void Save(TZOLXMLNode* ANode) = 0;
    // By default Save on the node of the element.
    virtual void Write(TVOZSchemaWriter& AWriter);
    // "" for an absent name.
    [[nodiscard]] virtual UnicodeString GetValue(const UnicodeString& AName) = 0;
    // The text as an unsigned 32-bit number; 66051 (the no-colour value) when absent or not a number.
    [[nodiscard]] virtual Integer GetValueAsInteger(const UnicodeString& AName) = 0;
    // An empty text removes the name.
    virtual void SetValue(const UnicodeString& AName, const UnicodeString& AValue) = 0;
    virtual void SetValue(const UnicodeString& AName, Integer AValue) = 0;
};

// The counted annotations object that binding clients own and answer IVOZAnnotations with.
class TVOZAnnotations : public TImplements<TInterfacedObject, IVOZAnnotations>
{
    RTL_CLASS(TVOZAnnotations, TInterfacedObject)
public:
    static constexpr Integer NoColor = 66051;

    TVOZAnnotations() = default;

    void Load(TZOLXMLNode* ANode) override;
    void Save(TZOLXMLNode* ANode) override;
    void Write(TVOZSchemaWriter& AWriter) override;
    [[nodiscard]] UnicodeString GetValue(const UnicodeString& AName) override;
    [[nodiscard]] Integer GetValueAsInteger(const UnicodeString& AName) override;
    void SetValue(const UnicodeString& AName, const UnicodeString& AValue) override;
    void SetValue(const UnicodeString& AName, Integer AValue) override;

    [[nodiscard]] bool IsEmpty() const noexcept { return FItems.empty(); }

private:
    // Sorted by name, so that the saved order does not depend on the order of changes.
    std::map<UnicodeString, UnicodeString> FItems;
};

// ---- Class adapters ----

// Loads and saves the values of one class (and its descendants) for the schema. Adapters hold no state;
// the registry owns one instance of each.
class TVOZSchemaClassAdapter : public TObject
{
    RTL_CLASS(TVOZSchemaClassAdapter, TObject)
public:
    TVOZSchemaClassAdapter() = default;

    [[nodiscard]] virtual TClass GetClass() const = 0;
    [[nodiscard]] virtual bool IsStored(TObject* AObject) const;
    virtual void Load(TObject* AObject, TZOLXMLNode* ANode, TVOZSchema* ASchema) const;
    // Writes the content of the value's property element (its "name" attribute is written). APath is the
    // dotted property path of the value, which names its images; empty when the schema has no resources.
    virtual void Save(TObject* AObject, TVOZSchemaWriter& AWriter, TVOZSchema* ASchema,
                      const UnicodeString& APath) const;
};

// The adapters of geometry and look-and-feel resources, registered when the registry is first used.
// TZOLRect: "value" = "left,top,right,bottom"; TZOLSize: "value" = "width,height"; both stored when the
// value differs from their default.
class TVOZSchemaRectAdapter : public TVOZSchemaClassAdapter
{
    RTL_CLASS(TVOZSchemaRectAdapter, TVOZSchemaClassAdapter)
public:
    [[nodiscard]] TClass GetClass() const override;
    [[nodiscard]] bool IsStored(TObject* AObject) const override;
    void Load(TObject* AObject, TZOLXMLNode* ANode, TVOZSchema* ASchema) const override;
    void Save(TObject* AObject, TVOZSchemaWriter& AWriter, TVOZSchema* ASchema,
              const UnicodeString& APath) const override;
};

class TVOZSchemaSizeAdapter : public TVOZSchemaClassAdapter
{
    RTL_CLASS(TVOZSchemaSizeAdapter, TVOZSchemaClassAdapter)
public:
    [[nodiscard]] TClass GetClass() const override;
    [[nodiscard]] bool IsStored(TObject* AObject) const override;
    void Load(TObject* AObject, TZOLXMLNode* ANode, TVOZSchema* ASchema) const override;
    void Save(TObject* AObject, TVOZSchemaWriter& AWriter, TVOZSchema* ASchema,
              const UnicodeString& APath) const override;
};

// A resource's published properties as child elements; a "value" attribute on the element itself (the
// older form) goes to LoadValue.
class TVOZSchemaResourceAdapter : public TVOZSchemaClassAdapter
{
    RTL_CLASS(TVOZSchemaResourceAdapter, TVOZSchemaClassAdapter)
public:
    [[nodiscard]] TClass GetClass() const override;
    void Load(TObject* AObject, TZOLXMLNode* ANode, TVOZSchema* ASchema) const override;
    void Save(TObject* AObject, TVOZSchemaWriter& AWriter, TVOZSchema* ASchema,
              const UnicodeString& APath) const override;
    // Loads the children as properties when there are any.
    virtual void LoadValue(TObject* AObject, TZOLXMLNode* ANode, TVOZSchema* ASchema) const;
};

// Resource collections are not stored in schemas.
class TVOZSchemaResourceCollectionAdapter : public TVOZSchemaClassAdapter
{
    RTL_CLASS(TVOZSchemaResourceCollectionAdapter, TVOZSchemaClassAdapter)
public:
    [[nodiscard]] TClass GetClass() const override;
};

class TVOZSchemaResourceColorAdapter : public TVOZSchemaResourceAdapter
{
    RTL_CLASS(TVOZSchemaResourceColorAdapter, TVOZSchemaResourceAdapter)
public:
    [[nodiscard]] TClass GetClass() const override;
    // "value" as an integer: an alpha colour as it stands, or a platform colour made opaque when the
    // resource does not support alpha.
    void LoadValue(TObject* AObject, TZOLXMLNode* ANode, TVOZSchema* ASchema) const override;
};

// After the font itself: "ColorAlpha" (default 255) gives an own colour its alpha; any of "ShadowColor"
// (a platform colour, default none), "ShadowColorAlpha" (255), "ShadowBlur" (0), "ShadowSize" (1) and
// "ShadowDirection" (7, right bottom) sets a skin font's shadow from all five.
class TVOZSchemaResourceFontAdapter : public TVOZSchemaResourceAdapter
{
    RTL_CLASS(TVOZSchemaResourceFontAdapter, TVOZSchemaResourceAdapter)
public:
    [[nodiscard]] TClass GetClass() const override;
    void Load(TObject* AObject, TZOLXMLNode* ANode, TVOZSchema* ASchema) const override;
    // Without children: "value" in the font text form and "Quality" (default "fqDefault").
    void LoadValue(TObject* AObject, TZOLXMLNode* ANode, TVOZSchema* ASchema) const override;
};

// A texture's own image set goes to the schema's resources under the property path ("value"); a linked
// texture writes its master's ID ("link"). "AllowColoration" and "Scalable" are absent for Default,
// else "1" or "0".
class TVOZSchemaResourceTextureAdapter : public TVOZSchemaResourceAdapter
{
    RTL_CLASS(TVOZSchemaResourceTextureAdapter, TVOZSchemaResourceAdapter)
public:
    [[nodiscard]] TClass GetClass() const override;
    [[nodiscard]] bool IsStored(TObject* AObject) const override;
    void Load(TObject* AObject, TZOLXMLNode* ANode, TVOZSchema* ASchema) const override;
    void Save(TObject* AObject, TVOZSchemaWriter& AWriter, TVOZSchema* ASchema,
              const UnicodeString& APath) const override;
    virtual void LoadOptions(TZOLResourceTexture* ATexture, TZOLXMLNode* ANode) const;
    virtual void SaveOptions(TZOLResourceTexture* ATexture, TVOZSchemaWriter& AWriter) const;
};

// A skin texture's groups as attributes, each group only when assigned: "CoverFrame"; "MaskFrame" and
// "MaskMode"; "HitTestMask" and "HitTestMode"; "ColorMode" with "ColorID" or else "Color". Reading sets
// each attribute that is present, which makes its group assigned.
class TVOZSchemaTextureAdapter : public TVOZSchemaResourceTextureAdapter
{
    RTL_CLASS(TVOZSchemaTextureAdapter, TVOZSchemaResourceTextureAdapter)
public:
    [[nodiscard]] TClass GetClass() const override;
    void LoadOptions(TZOLResourceTexture* ATexture, TZOLXMLNode* ANode) const override;
    void SaveOptions(TZOLResourceTexture* ATexture, TVOZSchemaWriter& AWriter) const override;
};

// ---- The schema ----

class TVOZSchema : public TObject
{
    RTL_CLASS(TVOZSchema, TObject)
public:
    using TVirtualConstructor = TConstructorArgs<TVOZSkinResources*>;
    // The object of a referenced name, or nil.
    using TResolver = std::function<TObject*(const UnicodeString& AName)>;

    // A pending component reference: AObject's property APropertyName is to name AReferencedName.
    struct TLink
    {
        TObject* Object;
        UnicodeString PropertyName;
        UnicodeString ReferencedName;
        // The property of that name when known, else found by name when resolving.
        const TPropInfo* Prop = nullptr;
    };

    // AResources receive and give texture images; nil: image data is neither written nor read.
    explicit TVOZSchema(TVOZSkinResources* AResources);

    // The object's name as its element gives it.
    [[nodiscard]] virtual UnicodeString ReadObjectName(TZOLXMLNode* ANode);
    // Writes one published property of AObject into the element begun last.
    virtual void SaveProperty(TObject* AObject, TVOZSchemaWriter& AWriter, const TPropInfo* AProp,
                              const UnicodeString& APath);
    void SaveProperty(TObject* AObject, TZOLXMLNode* ANode, const TPropInfo* AProp,
                      const UnicodeString& APath);

    // Objects and their properties. Saving writes into the element begun last (the node given).
    void LoadObject(TObject* AObject, TZOLXMLNode* ANode);
    void SaveObject(TObject* AObject, TVOZSchemaWriter& AWriter);
    void SaveObject(TObject* AObject, TZOLXMLNode* ANode);
    void LoadProperties(TObject* AObject, TZOLXMLNode* ANode);
    void SaveProperties(TObject* AObject, TVOZSchemaWriter& AWriter, const UnicodeString& APath);
    void SaveProperties(TObject* AObject, TZOLXMLNode* ANode, const UnicodeString& APath);

    // References. An empty name records nothing. ResolveLinks sets the properties from the last record to
    // the first; a name the resolver does not know (or one of an object the property cannot hold) leaves
    // the property nil and is told to the installed error handler.
    void AddLink(TObject* AObject, const UnicodeString& APropertyName, const UnicodeString& AReferencedName);
    void ResolveLinks(const TResolver& AResolver);
    [[nodiscard]] const std::vector<TLink>& Links() const noexcept { return FLinks; }

    [[nodiscard]] TVOZSkinResources* Resources() const noexcept { return FResources; }
    // Every non-hidden property is written, defaults are not reset before loading, linked textures also
    // write their image and references met while saving are recorded in Links.
    [[nodiscard]] bool StoreAll() const noexcept { return FStoreAll; }
    void SetStoreAll(bool AValue) { FStoreAll = AValue; }

    // Classes. "TVOZLayoutContainer" is "LayoutContainer", a name with neither prefix stays whole.
    [[nodiscard]] static UnicodeString GetClassShortName(TClass AClass);
    // The registered class that the node's "class" attribute names, tried with each prefix; it must
    // descend from ABaseClass unless that is nil.
    static bool GetClass(TZOLXMLNode* ANode, TClass ABaseClass, TClass& AClass);
    // Takes ownership of AAdapter; its class then loads and saves through it (and so do descendants
    // without an adapter of their own). Raises EListError for a class registered already.
    static void RegisterClassAdapter(TVOZSchemaClassAdapter* AAdapter);
    // The adapter of the object's class or its nearest ancestor, or nil.
    [[nodiscard]] static const TVOZSchemaClassAdapter* FindClassAdapter(const TObject* AObject);

    // Node helpers
    static TZOLXMLNode* AddProperty(TZOLXMLNode* ANode, UnicodeStringView AName);
    static TZOLXMLNode* AddProperty(TZOLXMLNode* ANode, UnicodeStringView AName, UnicodeStringView AValue);
    static TZOLXMLNode* AddProperty(TZOLXMLNode* ANode, UnicodeStringView AName, bool AValue);
    static TZOLXMLNode* AddProperty(TZOLXMLNode* ANode, UnicodeStringView AName, Integer AValue);
    static bool FindProperty(TZOLXMLNode* ANode, UnicodeStringView AName, TZOLXMLNode*& AChild);
    static TZOLXMLNode* FindOrAddProperty(TZOLXMLNode* ANode, UnicodeStringView AName);
    static bool RenameProperty(TZOLXMLNode* ANode, UnicodeStringView AOldName, UnicodeStringView ANewName);
    // Frees the node when it has no children (and, with ACheckAttributes, no attributes); ANode is then nil.
    static void RemoveIfEmpty(TZOLXMLNode*& ANode, bool ACheckAttributes);
    // "D" and a new GUID with "{", "-" and "}" turned into "Q".
    [[nodiscard]] static UnicodeString GenerateID();

private:
    using TSavedProperties = std::unordered_map<TClass, std::vector<const TPropInfo*>>;

    void LoadProperty(TObject* AObject, TZOLXMLNode* ANode, const TPropInfo* AProp);
    void AddLink(TObject* AObject, const TPropInfo* AProp, UnicodeString AReferencedName);
    // The published properties of the object's class that are neither events nor hidden, in order.
    [[nodiscard]] const std::vector<const TPropInfo*>& SavedProperties(TObject* AObject);
    // FindClassAdapter, its answers kept per class until the next registration.
    [[nodiscard]] const TVOZSchemaClassAdapter* CachedClassAdapter(TObject* AValue);

    TVOZSkinResources* FResources;
    // Made per class as objects are saved; the class of the last save is looked up first.
    TSavedProperties FSavedProperties;
    TSavedProperties::value_type* FLastSaved = nullptr;
    std::vector<std::pair<TClass, const TVOZSchemaClassAdapter*>> FAdapters;
    std::array<std::pair<TClass, const TVOZSchemaClassAdapter*>, 16> FAdapterSlots{};
    Integer FAdapterGeneration = -1;
    std::vector<TLink> FLinks;
    bool FStoreAll = false;
    // The text of the value saved last, kept for its memory.
    UnicodeString FValueText;
};
