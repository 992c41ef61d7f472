#pragma once

// What skin scripts see of the skin engine beyond the language: colour and maths functions, the script
// classes TComponent and TVOZBindings, published properties of skin objects through Get and Set (read
// and written per property type by property adapters), the skin's global expression variables as
// script variables, and the schema adapter that stores skin scripts. The module is registered after
// the built-in library and instantiated once, into the global unit.
//
// Threads: the GUI thread only.

#include "Script.Engine.h"
#include "VOZ.Expressions.h"
#include "VOZ.Schema.h"

#include "ZOL.Classes.h"

#include "RTL.TypInfo.h"

#include <span>
#include <unordered_map>

class TfsMethodHelper;
class TfsCustomHelper;
class TPropInfo;
class TVOZForm;
class TZOLStyle;

// Values per property type; a class type without an entry takes its nearest ancestor's, any other type
// the default.
template <class T> class TVOZScriptPropertyAdapter
{
public:
    explicit TVOZScriptPropertyAdapter(T ADefault) : FDefault(std::move(ADefault)) {}

    void Register(const TTypeInfo* ATypeInfo, T AProc) { FItems[ATypeInfo] = std::move(AProc); }
    [[nodiscard]] const T& Get(const TTypeInfo* ATypeInfo) const
    {
        for (const TTypeInfo* Type = ATypeInfo; Type;) {
            if (const auto Found = FItems.find(Type); Found != FItems.end()) return Found->second;
            if (Type->Kind != TTypeKind::tkClass || !Type->ClassType || !Type->ClassType->ClassParent())
                break;
            Type = Type->ClassType->ClassParent()->TypeInfo();
        }
        return FDefault;
    }

private:
    std::unordered_map<const TTypeInfo*, T> FItems;
    T FDefault;
};

class TVOZScriptBaseRttiModule : public TfsRTTIModule
{
    RTL_CLASS(TVOZScriptBaseRttiModule, TfsRTTIModule)
public:
    using TAdapterGetProc = TDelegate<Variant(TObject* AInstance, const TPropInfo* AProp)>;
    using TAdapterSetProc =
        TDelegate<void(TObject* AInstance, const TPropInfo* AProp, const Variant& AValue)>;

    explicit TVOZScriptBaseRttiModule(TfsScript* AScript);
    ~TVOZScriptBaseRttiModule() override;

    // A skin object by name, ignoring case: the skin engine's own components, providers and settings
    // (never the editor's fallback), remembered until the object is renamed or freed; nil when none.
    [[nodiscard]] TComponent* FindObject(const UnicodeString& AName);

    // The published property APath (dotted through class properties) of AInstance; Null for nil.
    [[nodiscard]] Variant GetProperty(TObject* AInstance, const UnicodeString& APath) const;
    // A property without a setter raises EPropReadOnly "The %s is read only".
    void SetProperty(TObject* AInstance, const UnicodeString& APath, const Variant& AValue) const;

protected:
    TVOZScriptPropertyAdapter<TAdapterGetProc> FGetAdapters;
    TVOZScriptPropertyAdapter<TAdapterSetProc> FSetAdapters;

private:
    void RegisterPropertyAdapters();
    // Drops the cache entries of the object.
    void Forget(TComponent* AComponent);

    Variant GetDefault(TObject* AInstance, const TPropInfo* AProp);
    void SetDefault(TObject* AInstance, const TPropInfo* AProp, const Variant& AValue);
    Variant GetColor(TObject* AInstance, const TPropInfo* AProp);
    void SetColor(TObject* AInstance, const TPropInfo* AProp, const Variant& AValue);
    void SetComponent(TObject* AInstance, const TPropInfo* AProp, const Variant& AValue);
    void SetAlphaColor(TObject* AInstance, const TPropInfo* AProp, const Variant& AValue);
    Variant GetComponent(TObject* AInstance, const TPropInfo* AProp);
    Variant GetResourceColor(TObject* AInstance, const TPropInfo* AProp);
    void SetResourceColor(TObject* AInstance, const TPropInfo* AProp, const Variant& AValue);
    Variant GetResourceInteger(TObject* AInstance, const TPropInfo* AProp);
    void SetResourceInteger(TObject* AInstance, const TPropInfo* AProp, const Variant& AValue);

    // Tells the module that a remembered object is being freed.
    TZOLComponentFreeNotifier* FFreeNotifier;
    // Upper-cased names to the objects found under them.
    std::unordered_map<UnicodeString, TComponent*> FObjectCache;
};

class TVOZScriptRTTIModule final
    : public TImplements<TVOZScriptBaseRttiModule, IVOZExpressionGlobalVariablesListener>
{
    RTL_CLASS(TVOZScriptRTTIModule, TVOZScriptBaseRttiModule)
public:
    explicit TVOZScriptRTTIModule(TfsScript* AScript);
    ~TVOZScriptRTTIModule() override;

    // A global expression variable not known to the global unit becomes a script variable.
    void Changed(const UnicodeString& AName) override;

    // Limits of the skin's custom settings as scripts write them.
    static constexpr size_t MaxConfigKeyLength = 256;
    static constexpr size_t MaxConfigValueLength = 65536;
    static constexpr Integer MaxConfigKeys = 1000;

private:
    using TEngineFunction = Variant (TVOZScriptRTTIModule::*)(TfsMethodHelper& ACall);
    struct TEngineFunctionEntry
    {
        const char16_t* Syntax;
        TEngineFunction Call;
    };
    // The functions that need the skin engine.
    [[nodiscard]] static std::span<const TEngineFunctionEntry> EngineFunctions();
    [[nodiscard]] static const std::unordered_map<UnicodeString, TEngineFunction>& EngineFunctionsByName();

    // An object by name, else the theme's style of a "Theme:" name.
    Variant FindObjectFunction(TfsMethodHelper& ACall);
    // "Theme:ContextMenu", "Theme:Hint" and "Theme:Misc" (ignoring case); nil for another name.
    [[nodiscard]] static TZOLStyle* ThemeStyle(const UnicodeString& AName);
    // The resource of that ID among the theme's items.
    Variant FindResource(TfsMethodHelper& ACall);
    // One box per script run, and none while another script's box is open.
    Variant ShowMessageFunction(TfsMethodHelper& ACall);
    Variant ApplySkin(TfsMethodHelper& ACall);
    Variant ConfigGet(TfsMethodHelper& ACall);
    // Raises for a key over MaxConfigKeyLength, a value over MaxConfigValueLength or a key past
    // MaxConfigKeys.
    Variant ConfigSet(TfsMethodHelper& ACall);
    Variant BeginUpdateResources(TfsMethodHelper& ACall);
    Variant EndUpdateResources(TfsMethodHelper& ACall);
    // The value of the object's pin through the expression and text format when given.
    Variant BindingsGetData(TfsMethodHelper& ACall);

    // The global functions, dispatched by the called helper's name.
    Variant CallFunction(TObject* AInstance, TfsMethodHelper* ACaller);
    Variant CallComponentMethod(TObject* AInstance, TfsMethodHelper* ACaller);
    Variant CallBindingsMethod(TObject* AInstance, TfsMethodHelper* ACaller);

    // Into the site of that name, or without a name into the first site that takes the form; False for
    // no form or no site. The site's refusal raises.
    bool Dock(TVOZForm* AForm, const UnicodeString& ADockSiteName);
    // The parent of a visual item; a layout item takes a layout item, or a scene's root layout.
    Variant GetParent(TObject* AInstance, TfsCustomHelper* ACaller);
    void SetParent(TObject* AInstance, const Variant& AValue, TfsCustomHelper* ACaller);

    // The run that showed the last message box, and whether a box is open.
    Int64 FMessageRun = 0;
    bool FMessageOpen = false;
};

// A script variable of type Variant that reads and writes the skin's global expression variable of its
// name.
class TVOZGlobalVariable final : public TfsVariable
{
    RTL_CLASS(TVOZGlobalVariable, TfsVariable)
public:
    explicit TVOZGlobalVariable(const UnicodeString& AName);

    [[nodiscard]] Variant GetValue() override;
    void SetValue(const Variant& Value) override;
};

// Stores a skin script unless it is empty.
class TVOZScriptSchemaAdapter final : public TVOZSchemaClassAdapter
{
    RTL_CLASS(TVOZScriptSchemaAdapter, TVOZSchemaClassAdapter)
public:
    TVOZScriptSchemaAdapter() = default;

    [[nodiscard]] TClass GetClass() const override;
    [[nodiscard]] bool IsStored(TObject* AObject) const override;
    void Load(TObject* AObject, TZOLXMLNode* ANode, TVOZSchema* ASchema) const override;
    void Save(TObject* AObject, TVOZSchemaWriter& AWriter, TVOZSchema* ASchema,
              const UnicodeString& APath) const override;
};
