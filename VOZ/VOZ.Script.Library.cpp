/*
 * Gives scripts their built-in functions, their access to published properties and to components,
 * and variables backed by the engine's global ones. Syntax strings are registered with a script
 * when its module is built; a later call arrives at a dispatcher, which finds the handler by
 * upper-case name in a map or a chain of comparisons. Property reads and writes go through
 * adapters chosen by the property's type, which translate colours, components and resources into
 * values a script can hold. Name lookups share a cache that a free notifier keeps clear of dead
 * components. Static initialisation at the end registers the module class and the adapter that
 * loads and saves scripts in a schema.
 */
#include "VOZ.Script.Library.h"

#include "Script.Classes.h"
#include "Script.Library.h"
#include "VOZ.Bindings.h"
#include "VOZ.Forms.Handlers.h"
#include "VOZ.Layout.h"
#include "VOZ.Manager.h"
#include "VOZ.Scenes.h"
#include "VOZ.Schema.Writer.h"
#include "VOZ.Script.h"
#include "VOZ.Skins.Theme.h"

#include "ZOL.FileFormats.XML.h"
#include "ZOL.Graphics.h"
#include "ZOL.ObjectLinks.h"
#include "ZOL.Threading.h"
#include "ZOL.UI.Application.h"
#include "ZOL.UI.Dialogs.ColorPicker.h"
#include "ZOL.UI.Dialogs.FontPicker.h"
#include "ZOL.UI.Dialogs.MessageBox.h"
#include "ZOL.UI.Resources.h"
#include "ZOL.UI.Styles.h"
#include "ZOL.Utils.RTTI.h"
#include "ZOL.Utils.Strings.h"

#include "Graphics.Colors.h"
#include "Graphics.Font.h"
#include "RTL.Actions.h"
#include "RTL.Exceptions.h"
#include "RTL.Strings.h"
#include "UI.Focus.h"

#include <cmath>
#include <limits>

RTL_DEFINE_CLASS(TVOZScriptBaseRttiModule);
RTL_DEFINE_CLASS(TVOZScriptRTTIModule);
RTL_DEFINE_CLASS(TVOZGlobalVariable);
RTL_DEFINE_CLASS(TVOZScriptSchemaAdapter);

// Bindings that a script creates: without owner, and passed to scripts by handle.
class TVOZScriptBindings final : public TImplements<TVOZBindings, IZOLObjectLinksSupport>
{
    RTL_CLASS(TVOZScriptBindings, TVOZBindings)
public:
    TVOZScriptBindings() : TImplements(nullptr) {}

    void BeforeDestruction() override
    {
        // Links to this object are released first, while it is still whole, and only then does the
        // base class begin its own teardown.
        TZOLObjectLinks::Release(this);
        TVOZBindings::BeforeDestruction();
    }
};

RTL_DEFINE_CLASS(TVOZScriptBindings);

namespace {

using TFunction = Variant (*)(TfsMethodHelper& ACall);

// Read as 64 bits because an opaque colour does not fit a signed 32-bit integer: 0xFF000000 is
// 4278190080. The cast then keeps the low 32 bits, so a script's -1 becomes 0xFFFFFFFF.
TAlphaColor VariantToAlphaColor(const Variant& AValue)
{
    return TAlphaColor(Cardinal(AValue.AsInt64()));
}

// Handed out unsigned, so an opaque colour stays positive in a script: 0xFF0000FF arrives as
// 4278190335. VariantToAlphaColor reads the same number back.
Variant ColorValue(TAlphaColor AColor)
{
    return Variant(Cardinal(AColor));
}

// Converts between the red-high order of scripts and the blue-high order of TColor. Alpha and
// green stay put: 0x00112233 becomes 0x00332211, and a second call restores it, so getters and
// setters share the function.
Cardinal SwapRedAndBlue(Cardinal AColor)
{
    return (AColor & 0xFF00FF00u) | (AColor & 0xFFu) << 16 | (AColor >> 16 & 0xFFu);
}

// These two values are signals, not colours to be drawn as they stand. The setters test for them
// before touching alpha, since forcing alpha to 255 could turn a marker into an ordinary colour.
bool IsMarker(TAlphaColor AColor)
{
    return AColor == claNone || AColor == claDefault;
}

// Sets alpha to 255 and keeps the other three bytes: 0x00FF8000 becomes 0xFFFF8000.
TAlphaColor Opaque(TAlphaColor AColor)
{
    return TAlphaColor(Cardinal(AColor) | 0xFF000000u);
}

double Number(const TfsMethodHelper& ACall, Integer AIndex)
{
    return ACall.GetVParam(AIndex).AsDouble();
}

// Keeps the low eight bits and does not clamp: 256 becomes 0 and -1 becomes 255.
Byte ByteParam(const TfsMethodHelper& ACall, Integer AIndex)
{
    return Byte(ACall.GetVParam(AIndex).AsInteger());
}

// Alpha from the parameter after the colour's three, when the declaration has one.
Byte AlphaParam(const TfsMethodHelper& ACall)
{
    // Parameter indexes count from zero, so index 3 exists only from four parameters on. The
    // three-parameter forms come out opaque.
    return ACall.Count() >= 4 ? ByteParam(ACall, 3) : Byte(255);
}

Variant RGBColor(Byte A, Byte R, Byte G, Byte B)
{
    return ColorValue(zoMakeAlphaColor(A, R, G, B));
}

// BytesOf fills this by position, so the order of the fields has to stay alpha, red, green, blue.
struct TColorBytes
{
    Byte A, R, G, B;
};

// A is 255 for the default marker.
TColorBytes BytesOf(const Variant& AValue)
{
    const TAlphaColor Color = VariantToAlphaColor(AValue);
    const Cardinal C = Cardinal(Color);
    // Each cast to Byte drops the higher bits, so no masks are needed: for 0x80112233 the four
    // bytes are 0x80, 0x11, 0x22 and 0x33. Only alpha is replaced for the default marker; its
    // colour bytes are passed on as they are.
    return {Color == claDefault ? Byte(255) : Byte(C >> 24), Byte(C >> 16), Byte(C >> 8), Byte(C)};
}

// The three values of a colour model, and its alpha when the declaration has a fifth parameter.
void WriteModel(TfsMethodHelper& ACall, const TColorBytes& ABytes, double A1, double A2, double A3)
{
    ACall.SetVParam(1, A1);
    ACall.SetVParam(2, A2);
    ACall.SetVParam(3, A3);
    // Parameter 0 is the colour and 1 to 3 are the model's values, so alpha sits at index 4, which
    // the shorter declaration does not have.
    if (ACall.Count() >= 5) ACall.SetVParam(4, ABytes.A);
}

// Whole exponents are worked out by repeated squaring, which also copes with negative bases; the
// rest go through the logarithm. The special cases come first because the logarithm could not
// handle them.
Variant Power(double ABase, double AExponent)
{
    // Tested before the zero base, so 0 to the power 0 is 1.
    if (AExponent == 0) return 1.0;
    if (ABase == 0 && AExponent > 0) return 0.0;
    // The bound keeps the conversion to UInt64 below in range. A whole exponent beyond it falls
    // through to the logarithm.
    if (AExponent == std::trunc(AExponent) && std::abs(AExponent) <= std::numeric_limits<Integer>::max()) {
        double Result = 1;
        double Factor = ABase;
        // Takes the exponent's bits from the lowest up, with Factor squared at each step. For 3 to
        // the power 5 (binary 101), Result becomes 3, Factor goes 9 and then 81, the middle bit is
        // skipped, and the last one gives 3 * 81 = 243.
        for (auto N = UInt64(std::abs(AExponent)); N; N >>= 1) {
            if (N & 1) Result *= Factor;
            Factor *= Factor;
        }
        // The loop works on the absolute exponent, so a negative one is applied here: 2 to the
        // power -2 is 1 / 4 = 0.25.
        return AExponent < 0 ? 1 / Result : Result;
    }
    // A negative base gets this far with a fractional exponent, or a whole one outside the range
    // above, and has no real logarithm to take.
    if (ABase < 0) throw EInvalidOp(UnicodeString(u"Invalid floating point operation"));
    return std::exp(AExponent * std::log(ABase));
}

// Booleans give 1 or 0, integers come back with their own type and value, and text gives the code
// of its first UTF-16 unit, so 'A' is 65 and an empty string 0. Other types, floating-point ones
// among them, give Null.
Variant Ordinal(const Variant& AValue)
{
    switch (VarType(AValue)) {
    case varBoolean:
        return Integer(AValue.AsBoolean() ? 1 : 0);
    case varSmallint:
    case varInteger:
    case varShortInt:
    case varByte:
    case varWord:
    case varLongWord:
    case varInt64:
    case varUInt64:
        return AValue;
    case varString:
    case varUString:
    case varOleStr: {
        const UnicodeString Text = VarToStr(AValue);
        return Integer(Text.empty() ? 0 : Word(Text[0]));
    }
    default:
        return Null();
    }
}

// The owner of the running script: the first scope along the parents with a component owner.
TComponent* RunningScriptOwner(const TfsMethodHelper& ACall)
{
    // A nested scope may have no owner of its own, so the walk continues outwards until one is
    // found; nullptr means that no scope on the way had one.
    for (const TfsScript* Scope = ACall.FProgram; Scope; Scope = Scope->FParent)
        if (TComponent* Owner = Scope->Owner()) return Owner;
    return nullptr;
}

// Turns a script's object handle into a typed pointer. Nil passes through as nullptr, which
// callers have to handle, while an object of another class raises EInvalidCast. The static_cast is
// sound only because the dynamic_cast came before it.
template <class T> T* CastParam(const TfsMethodHelper& ACall, Integer AIndex)
{
    TObject* Object = fsVariantToObject(ACall.GetVParam(AIndex));
    if (Object && !dynamic_cast<T*>(Object)) throw EInvalidCast();
    return static_cast<T*>(Object);
}

// The resource's colour in the picker, written back by Apply and OK (and back again by Cancel after
// Apply); nil answers False.
bool ExecuteColorPicker(TZOLResourceColor* AResource)
{
    if (!AResource) return false;
    TAlphaColor Color = AResource->GetValue();
    // The callback captures Color by reference, so it passes on whatever the variable holds at
    // that moment, and it must not be called once this function has returned.
    return TZOLColorPickerDialog::Execute(Color, AResource->AlphaSupported(), GetActiveWindow(),
                                          UnicodeString(),
                                          [AResource, &Color] { AResource->SetValue(Color); });
}

// Works like the colour picker: the dialog edits a private copy of the font, and the resource
// changes only when the callback assigns that copy back. A nil resource answers False without
// opening a dialog.
bool ExecuteFontPicker(TZOLResourceFont* AResource)
{
    if (!AResource) return false;
    const std::unique_ptr<TFont> Font(TFont::Create());
    Font->Assign(AResource);
    return TZOLFontPickerDialog::Execute(Font.get(), GetActiveWindow(),
                                         [AResource, &Font] { AResource->Assign(Font.get()); });
}

// clang-format off
const struct TFunctionEntry
{
    const char16_t* Syntax;
    // Null means that the entry after this one supplies the handler, so a short form has to stand
    // directly before its longer form, and the last entry needs a handler of its own.
    TFunction Call;
} Functions[] = {
    {u"function Max(V1, V2: Variant): Variant;", [](TfsMethodHelper& C) -> Variant { return std::max(Number(C, 0), Number(C, 1)); }},
    {u"function Min(V1, V2: Variant): Variant;", [](TfsMethodHelper& C) -> Variant { return std::min(Number(C, 0), Number(C, 1)); }},
    {u"function Log10(V: Variant): Variant;", [](TfsMethodHelper& C) -> Variant { return std::log10(Number(C, 0)); }},
    {u"function Ord(V: Variant): Integer;", [](TfsMethodHelper& C) { return Ordinal(C.GetVParam(0)); }},
    {u"function Power(Base, Exponent: Variant): Variant;", [](TfsMethodHelper& C) { return Power(Number(C, 0), Number(C, 1)); }},
    {u"function IsFadingEnabled: Boolean;", [](TfsMethodHelper&) -> Variant { return Integer(zoUIAnimationsEnabled() ? 1 : 0); }},
    {u"function URLEscape(const S: string): string;", [](TfsMethodHelper& C) -> Variant { return zoURLEncode(VarToStr(C.GetVParam(0))); }},
    {u"function ARGBToColor(const A, R, G, B: Byte): Variant;", [](TfsMethodHelper& C) { return RGBColor(ByteParam(C, 0), ByteParam(C, 1), ByteParam(C, 2), ByteParam(C, 3)); }},
    {u"function HSLToColor(const H, S, L: Single): Variant;", nullptr},
    {u"function HSLToColorA(const H, S, L: Single; Alpha: Byte): Variant;", [](TfsMethodHelper& C) {
        Byte R, G, B;
        // The converter fills R, G and B by reference, so they need no initial values.
        TZOLColors::HSLtoRGB(Number(C, 0), Number(C, 1), Number(C, 2), R, G, B);
        return RGBColor(AlphaParam(C), R, G, B);
    }},
    {u"function HSVToColor(const H, S, V: Single): Variant;", nullptr},
    {u"function HSVToColorA(const H, S, V: Single; Alpha: Byte): Variant;", [](TfsMethodHelper& C) {
        Byte R, G, B;
        // Scripts give the hue in degrees, while the converter takes a fraction of the circle: 90
        // becomes 0.25. ColorToHSV and ColorToHSVA multiply by 360 on the way back.
        TZOLColors::HSVtoRGB(Number(C, 0) / 360, Number(C, 1), Number(C, 2), R, G, B);
        return RGBColor(AlphaParam(C), R, G, B);
    }},
    {u"function StringToColor(const S: string): Variant;", [](TfsMethodHelper& C) { return ColorValue(zoAlphaColorFromHex(VarToStr(C.GetVParam(0)))); }},
    {u"procedure ColorToARGB(const Color: Variant; var A, R, G, B: Byte);", [](TfsMethodHelper& C) -> Variant {
        const TColorBytes Bytes = BytesOf(C.GetVParam(0));
        C.SetVParam(1, Bytes.A);
        C.SetVParam(2, Bytes.R);
        C.SetVParam(3, Bytes.G);
        C.SetVParam(4, Bytes.B);
        return Null();
    }},
    {u"procedure ColorToHSL(const Color: Variant; var H, S, L: Single);", nullptr},
    {u"procedure ColorToHSLA(const Color: Variant; var H, S, L: Single; var Alpha: Byte);", [](TfsMethodHelper& C) -> Variant {
        const TColorBytes Bytes = BytesOf(C.GetVParam(0));
        double H, S, L;
        TZOLColors::RGBtoHSL(Bytes.R, Bytes.G, Bytes.B, H, S, L);
        // One handler serves both declarations: WriteModel looks at the parameter count and leaves
        // alpha out for ColorToHSL.
        WriteModel(C, Bytes, H, S, L);
        return Null();
    }},
    {u"procedure ColorToHSV(const Color: Variant; var H, S, V: Single);", nullptr},
    {u"procedure ColorToHSVA(const Color: Variant; var H, S, V: Single; var Alpha: Byte);", [](TfsMethodHelper& C) -> Variant {
        const TColorBytes Bytes = BytesOf(C.GetVParam(0));
        double H, S, V;
        TZOLColors::RGBtoHSV(Bytes.R, Bytes.G, Bytes.B, H, S, V);
        // Back from a fraction of the circle to degrees, so 0.25 is reported as 90, the scale that
        // HSVToColor expects.
        WriteModel(C, Bytes, H * 360, S, V);
        return Null();
    }},
    {u"function ColorToString(const Color: Variant): string;", [](TfsMethodHelper& C) -> Variant { return zoAlphaColorToString(VariantToAlphaColor(C.GetVParam(0))); }},
    {u"function Self: TComponent;", [](TfsMethodHelper& C) {
        // Owner is null when neither the script nor a scope around it has one, and the script then
        // gets Null instead of a handle.
        TComponent* Owner = RunningScriptOwner(C);
        return Owner ? fsObjectToVariant(Owner) : Null();
    }},
    {u"procedure OutputDebugString(const Message: string);", [](TfsMethodHelper& C) -> Variant {
        // With no receiver set, the message is dropped before any text is formatted. Otherwise it
        // is prefixed with the script's name.
        if (ScriptDebugMessageProc)
            ScriptDebugMessageProc(Format(u"%s: %s", {ScriptName(C.FProgram), VarToStr(C.GetVParam(0))}));
        return Null();
    }},
    {u"function ExecuteColorPicker(const ColorResource: TComponent): Boolean;", [](TfsMethodHelper& C) -> Variant { return ExecuteColorPicker(CastParam<TZOLResourceColor>(C, 0)); }},
    {u"function ExecuteFontPicker(const FontResource: TComponent): Boolean;", [](TfsMethodHelper& C) -> Variant { return ExecuteFontPicker(CastParam<TZOLResourceFont>(C, 0)); }},
};
// clang-format on

// A declaration without a handler of its own shares the next entry's: the shorter form of the same
// function, which the handler tells by the number of parameters.
const std::unordered_map<UnicodeString, TFunction>& FunctionsByName()
{
    // Built once, on the first call, and only read afterwards. The keys come from the syntax
    // strings through fsFunctionKey and have to match the upper-case names that CallFunction looks
    // up.
    static const std::unordered_map<UnicodeString, TFunction> Map = [] {
        std::unordered_map<UnicodeString, TFunction> Result;
        for (size_t I = 0; I < std::size(Functions); ++I)
            Result.emplace(fsFunctionKey(Functions[I].Syntax),
                           Functions[I].Call ? Functions[I].Call : Functions[I + 1].Call);
        return Result;
    }();
    return Map;
}

// CallComponentMethod compares against these names in upper case, so a method added here needs a
// branch there too. One without a branch would end up in the update lock case at the bottom of
// that chain.
const char16_t* const ComponentMethods[] = {u"procedure BeginUpdate",
                                            u"procedure EndUpdate",
                                            u"procedure Execute",
                                            u"procedure CopyToClipboard",
                                            u"function Dock(const DockSiteName: string = ''): Boolean",
                                            u"function Get(const PropName: string): Variant;",
                                            u"procedure Set(const PropName: string; const Value: Variant);",
                                            u"function Undock: Boolean;"};

// Methods that take a pin name as their first parameter. CallBindingsMethod relies on this: it
// reads parameter 0 before it looks at which of them was called.
const char16_t* const BindingsMethods[] = {u"procedure ExecuteAction(const PinName: string)",
                                           u"function LinkAdd(const PinName: string): TComponent",
                                           u"function LinkFind(const PinName: string): TComponent",
                                           u"procedure LinkDelete(const PinName: string)",
                                           u"function GetDataAsBoolean(const PinName: string): Variant;",
                                           u"function GetDataAsInteger(const PinName: string): Variant;",
                                           u"function GetDataAsText(const PinName: string): Variant;"};

// Turns the found flag and output parameter of the bindings' own lookup into a single pointer,
// null when no link has that pin name.
TVOZBindingLink* FindLink(TVOZBindings* ABindings, const UnicodeString& APinName)
{
    TVOZBindingLink* Link = nullptr;
    return ABindings->FindLink(APinName, Link) ? Link : nullptr;
}

// A missing link reaches the script as Null, which it can test for.
Variant LinkValue(TVOZBindingLink* ALink)
{
    return ALink ? fsObjectToVariant(ALink) : Null();
}

} // namespace

// ---- TVOZScriptBaseRttiModule ----

TVOZScriptBaseRttiModule::TVOZScriptBaseRttiModule(TfsScript* AScript)
    : TfsRTTIModule(AScript), FGetAdapters(TAdapterGetProc(this, &TVOZScriptBaseRttiModule::GetDefault)),
      FSetAdapters(TAdapterSetProc(this, &TVOZScriptBaseRttiModule::SetDefault)),
      FFreeNotifier(TZOLComponentFreeNotifier::Create(nullptr))
{
    // Once the notifier reports that a component is being freed, Forget takes it out of the cache,
    // so FindObject cannot return a dead pointer.
    FFreeNotifier->SetOnFreeNotify(TZOLFreeNotifyEvent(this, &TVOZScriptBaseRttiModule::Forget));
    RegisterPropertyAdapters();
}

TVOZScriptBaseRttiModule::~TVOZScriptBaseRttiModule()
{
    // Created without an owner, so nothing else would free it.
    delete FFreeNotifier;
}

// Looks in the cache first and asks the engine on a miss. A name that is not found is not
// remembered, so an object created later under that name can still be found.
TComponent* TVOZScriptBaseRttiModule::FindObject(const UnicodeString& AName)
{
    // Names are matched without regard to case, so spellings that differ only in case share one
    // entry.
    const UnicodeString Key = UpperCase(AName);
    if (const auto Found = FObjectCache.find(Key); Found != FObjectCache.end()) {
        // A component may have been renamed since it was cached. The entry counts only while the
        // current name still matches; otherwise it is dropped and the engine is asked again.
        if (SameText(Found->second->Name(), AName)) return Found->second;
        // This erases the entry that Found points to, so Found must not be used after this line.
        Forget(Found->second);
    }
    TVOZManager* Engine = VOZManager();
    // The editor's own objects stay out of scripts' reach.
    struct TFallbackOff
    {
        TVOZManager* Engine;
        TVOZFindObjectEvent Saved;
        // Restores the handler on each way out, the early return for an unknown name and an
        // exception included.
        ~TFallbackOff() { Engine->OnFindObject = Saved; }
    } FallbackOff{Engine, Engine->OnFindObject};
    // Cleared just for the lookup below; other users of the engine get the handler back as soon as
    // this method ends.
    Engine->OnFindObject = nullptr;
    TComponent* Component = Engine->FindObject(AName);
    if (!Component) return nullptr;
    // Registered before the pointer is stored, so there is no moment at which the cache holds a
    // component whose end would go unnoticed.
    Component->FreeNotification(FFreeNotifier);
    FObjectCache[Key] = Component;
    return Component;
}

// Compares pointers and not names, because a renamed component can sit in the cache under its old
// and its new name at once. The component itself is not accessed, so this may run while it is
// being destroyed.
void TVOZScriptBaseRttiModule::Forget(TComponent* AComponent)
{
    std::erase_if(FObjectCache, [AComponent](const auto& AEntry) { return AEntry.second == AComponent; });
}

// Pairs property types with the methods that translate them; types without an entry use GetDefault
// and SetDefault, given to the two tables at construction.
void TVOZScriptBaseRttiModule::RegisterPropertyAdapters()
{
    FGetAdapters.Register(TypeInfo<TColor>(), TAdapterGetProc(this, &TVOZScriptBaseRttiModule::GetColor));
    FSetAdapters.Register(TypeInfo<TColor>(), TAdapterSetProc(this, &TVOZScriptBaseRttiModule::SetColor));
    FGetAdapters.Register(TComponent::StaticClass()->TypeInfo(),
                          TAdapterGetProc(this, &TVOZScriptBaseRttiModule::GetComponent));
    FSetAdapters.Register(TComponent::StaticClass()->TypeInfo(),
                          TAdapterSetProc(this, &TVOZScriptBaseRttiModule::SetComponent));
    FGetAdapters.Register(TZOLResourceColor::StaticClass()->TypeInfo(),
                          TAdapterGetProc(this, &TVOZScriptBaseRttiModule::GetResourceColor));
    FSetAdapters.Register(TZOLResourceColor::StaticClass()->TypeInfo(),
                          TAdapterSetProc(this, &TVOZScriptBaseRttiModule::SetResourceColor));
    FGetAdapters.Register(TZOLResourceInteger::StaticClass()->TypeInfo(),
                          TAdapterGetProc(this, &TVOZScriptBaseRttiModule::GetResourceInteger));
    FSetAdapters.Register(TZOLResourceInteger::StaticClass()->TypeInfo(),
                          TAdapterSetProc(this, &TVOZScriptBaseRttiModule::SetResourceInteger));
    // Only writing needs special treatment for this type, so no getter is registered for it.
    FSetAdapters.Register(TypeInfo<TAlphaColor>(),
                          TAdapterSetProc(this, &TVOZScriptBaseRttiModule::SetAlphaColor));
}

// Only published properties can be reached by path. The type of the property that was found, not
// the class of the instance, decides which adapter reads it. A nil instance reads as Null.
Variant TVOZScriptBaseRttiModule::GetProperty(TObject* AInstance, const UnicodeString& APath) const
{
    if (!AInstance) return Null();
    const TPropInfo* Prop =
        TRTTI::FindPropertyByPath(AInstance, APath, TMemberVisibilities{TMemberVisibility::mvPublished});
    return FGetAdapters.Get(Prop->PropType())(AInstance, Prop);
}

void TVOZScriptBaseRttiModule::SetProperty(TObject* AInstance, const UnicodeString& APath,
                                           const Variant& AValue) const
{
    if (!AInstance) return;
    const TPropInfo* Prop =
        TRTTI::FindPropertyByPath(AInstance, APath, TMemberVisibilities{TMemberVisibility::mvPublished});
    // Checked here, ahead of the adapter, because the resource adapters write into the object
    // behind the property and never use the property's own setter.
    TRTTI::CheckWritable(Prop);
    FSetAdapters.Get(Prop->PropType())(AInstance, Prop, AValue);
}

Variant TVOZScriptBaseRttiModule::GetDefault(TObject* AInstance, const TPropInfo* AProp)
{
    return TRTTI::GetPropValueAsVariant(AInstance, AProp, true);
}

void TVOZScriptBaseRttiModule::SetDefault(TObject* AInstance, const TPropInfo* AProp, const Variant& AValue)
{
    TRTTI::SetPropValueFromVariant(AInstance, AProp, AValue);
}

// TColor keeps red in the low byte, while scripts expect it above green: pure red, stored as
// 0x000000FF, is reported as 0x00FF0000.
Variant TVOZScriptBaseRttiModule::GetColor(TObject* AInstance, const TPropInfo* AProp)
{
    return Variant(SwapRedAndBlue(Cardinal(AProp->GetOrd(AInstance))));
}

// Undoes the swap made by GetColor, so a value read from one property can be written unchanged to
// another. The value is read as 64 bits to accept colours above the signed 32-bit range.
void TVOZScriptBaseRttiModule::SetColor(TObject* AInstance, const TPropInfo* AProp, const Variant& AValue)
{
    TRTTI::SetPropValueFromVariant(AInstance, AProp, Integer(SwapRedAndBlue(Cardinal(AValue.AsInt64()))));
}

void TVOZScriptBaseRttiModule::SetAlphaColor(TObject* AInstance, const TPropInfo* AProp,
                                             const Variant& AValue)
{
    TAlphaColor Color = VariantToAlphaColor(AValue);
    // Scripts often write a colour as six digits, which leaves alpha at 0, so such a value is
    // taken as opaque: 0x00FF8000 is stored as 0xFFFF8000, while 0x80FF8000 keeps its alpha. As a
    // result, a fully transparent colour other than a marker cannot be set this way.
    if (!IsMarker(Color) && (Cardinal(Color) >> 24) == 0) Color = Opaque(Color);
    // Widened through Cardinal, so that the top bit of an opaque colour is not taken for a sign.
    AProp->SetOrd(AInstance, Int64(Cardinal(Color)));
}

// A component property reads as the component's name, not as a handle, and SetComponent takes a
// name in return.
Variant TVOZScriptBaseRttiModule::GetComponent(TObject* AInstance, const TPropInfo* AProp)
{
    const auto* Component = static_cast<const TComponent*>(AProp->GetObject(AInstance));
    return Component ? Variant(Component->Name()) : Null();
}

// A name that finds nothing clears the property, because Component is then null. A component of a
// class the property does not accept is ignored, and the property keeps its old value.
void TVOZScriptBaseRttiModule::SetComponent(TObject* AInstance, const TPropInfo* AProp, const Variant& AValue)
{
    TComponent* Component = FindObject(VarToStr(AValue));
    const TClass PropertyClass = AProp->PropType()->ClassType;
    // SetObject takes a plain pointer, so the class has to be checked before the call.
    if (Component && PropertyClass && !Component->InheritsFrom(PropertyClass)) return;
    AProp->SetObject(AInstance, Component);
}

Variant TVOZScriptBaseRttiModule::GetResourceColor(TObject* AInstance, const TPropInfo* AProp)
{
    auto* Resource = static_cast<TZOLResourceColor*>(AProp->GetObject(AInstance));
    if (!Resource) return Null();
    // With alpha support, the script gets the whole ARGB value. Without it, the colour is read in
    // TColor order and needs the swap below, so both kinds look alike to a script apart from the
    // alpha byte.
    if (Resource->AlphaSupported()) return ColorValue(Resource->GetValue());
    return Variant(SwapRedAndBlue(Cardinal(Resource->GetAsColor())));
}

void TVOZScriptBaseRttiModule::SetResourceColor(TObject* AInstance, const TPropInfo* AProp,
                                                const Variant& AValue)
{
    auto* Resource = static_cast<TZOLResourceColor*>(AProp->GetObject(AInstance));
    if (!Resource) return;
    TAlphaColor Color = VariantToAlphaColor(AValue);
    // A resource without alpha support always gets an opaque colour, and one with it only when the
    // script left alpha at 0. So 0x80FF0000 becomes 0xFFFF0000 in the first kind and stays as it
    // is in the second. Markers pass unchanged in both.
    if (!IsMarker(Color) && (!Resource->AlphaSupported() || (Cardinal(Color) >> 24) == 0))
        Color = Opaque(Color);
    Resource->SetValue(Color);
}

Variant TVOZScriptBaseRttiModule::GetResourceInteger(TObject* AInstance, const TPropInfo* AProp)
{
    auto* Resource = static_cast<TZOLResourceInteger*>(AProp->GetObject(AInstance));
    return Resource ? Variant(Resource->GetValue()) : Null();
}

// Writes the number into the resource object that the property refers to; the reference itself
// stays the same. If the property is nil, the value is dropped.
void TVOZScriptBaseRttiModule::SetResourceInteger(TObject* AInstance, const TPropInfo* AProp,
                                                  const Variant& AValue)
{
    if (auto* Resource = static_cast<TZOLResourceInteger*>(AProp->GetObject(AInstance)))
        Resource->SetValue(AValue.AsInteger());
}

// ---- TVOZScriptRTTIModule ----

TVOZScriptRTTIModule::TVOZScriptRTTIModule(TfsScript* AScript) : TImplements(AScript)
{
    // From here on Changed can be called for global variables, which adds them to the script. The
    // destructor has to undo this, or the list would keep a pointer to a dead module.
    TVOZExpressionGlobalVariables::AddListener(this);
    // One callback serves both function tables; CallFunction tells the functions apart by name.
    const TfsCallMethodEvent Call(this, &TVOZScriptRTTIModule::CallFunction);
    for (const TFunctionEntry& Entry : Functions)
        AScript->AddMethod(Entry.Syntax, Call);
    for (const TEngineFunctionEntry& Entry : EngineFunctions())
        AScript->AddMethod(Entry.Syntax, Call);

    if (TfsClassVariable* Component = AScript->AddClass(TComponent::StaticClass(), u"TObject")) {
        const TfsCallMethodEvent Method(this, &TVOZScriptRTTIModule::CallComponentMethod);
        // Declared on TComponent, so a script can call these on any component. Whether an instance
        // supports a given method is decided when it is called.
        for (const char16_t* Syntax : ComponentMethods)
            Component->AddMethod(Syntax, Method);
        Component->AddProperty(u"Parent", u"TComponent",
                               TfsGetValueEvent(this, &TVOZScriptRTTIModule::GetParent),
                               TfsSetValueEvent(this, &TVOZScriptRTTIModule::SetParent));
    }
    if (TfsClassVariable* Bindings = AScript->AddClass(TVOZBindings::StaticClass(), u"TComponent")) {
        const TfsCallMethodEvent Method(this, &TVOZScriptRTTIModule::CallBindingsMethod);
        // A script's Create has to produce the script variant of the class, which releases its
        // object links when it is destroyed. A plain TVOZBindings would not.
        Bindings->FFactory = [] { return TVOZScriptBindings::Create(); };
        Bindings->AddConstructor(u"constructor Create;", Method);
        Bindings->AddMethod(u"procedure Free", Method);
        for (const char16_t* Syntax : BindingsMethods)
            Bindings->AddMethod(Syntax, Method);
    }
}

TVOZScriptRTTIModule::~TVOZScriptRTTIModule()
{
    TVOZExpressionGlobalVariables::RemoveListener(this);
    // Withdraws what ApplySkin posted in this module's name, the second argument of its
    // RunPostponedProc call.
    TZOLMainThread::Unsubscribe(this);
}

// Holds the functions that need the module itself, for its object cache or its message state, or
// that act on the engine. They are member pointers, unlike the free functions in the other table.
// The BindingsGetData forms share one handler, which tells them apart by name and by number of
// parameters.
std::span<const TVOZScriptRTTIModule::TEngineFunctionEntry> TVOZScriptRTTIModule::EngineFunctions()
{
    using M = TVOZScriptRTTIModule;
    static const TEngineFunctionEntry Entries[] = {
        {u"function FindResource(const Name: string): TComponent;", &M::FindResource},
        {u"procedure BeginUpdateResources();", &M::BeginUpdateResources},
        {u"procedure EndUpdateResources();", &M::EndUpdateResources},
        {u"function ApplySkin(const SkinName: string): Boolean;", &M::ApplySkin},
        {u"function FindObject(const Name: string): TComponent;", &M::FindObjectFunction},
        {u"procedure ShowMessage(const Message: string);", &M::ShowMessageFunction},
        {u"function ConfigGet(Key: string; DefaultValue: Variant): Variant;", &M::ConfigGet},
        {u"procedure ConfigSet(Key: string; Value: Variant);", &M::ConfigSet},
        {u"function BindingsGetDataAsBoolean(Source, Pin: string): Variant;", &M::BindingsGetData},
        {u"function BindingsGetDataAsBoolean2(Source, Pin, Expression: string): Variant;",
         &M::BindingsGetData},
        {u"function BindingsGetDataAsBoolean3(Source, Pin, Expression, TextFormat: string): Variant;",
         &M::BindingsGetData},
        {u"function BindingsGetDataAsInteger(Source, Pin: string): Variant;", &M::BindingsGetData},
        {u"function BindingsGetDataAsInteger2(Source, Pin, Expression: string): Variant;",
         &M::BindingsGetData},
        {u"function BindingsGetDataAsInteger3(Source, Pin, Expression, TextFormat: string): Variant;",
         &M::BindingsGetData},
        {u"function BindingsGetDataAsText(Source, Pin: string): Variant;", &M::BindingsGetData},
        {u"function BindingsGetDataAsText2(Source, Pin, Expression: string): Variant;", &M::BindingsGetData},
        {u"function BindingsGetDataAsText3(Source, Pin, Expression, TextFormat: string): Variant;",
         &M::BindingsGetData},
    };
    return Entries;
}

const std::unordered_map<UnicodeString, TVOZScriptRTTIModule::TEngineFunction>&
TVOZScriptRTTIModule::EngineFunctionsByName()
{
    // Uses the same kind of key as FunctionsByName, so CallFunction can try both maps with one
    // upper-case name.
    static const std::unordered_map<UnicodeString, TEngineFunction> Map = [] {
        std::unordered_map<UnicodeString, TEngineFunction> Result;
        for (const TEngineFunctionEntry& Entry : EngineFunctions())
            Result.emplace(fsFunctionKey(Entry.Syntax), Entry.Call);
        return Result;
    }();
    return Map;
}

Variant TVOZScriptRTTIModule::FindObjectFunction(TfsMethodHelper& ACall)
{
    const UnicodeString Name = VarToStr(ACall.GetVParam(0));
    TObject* Object = FindObject(Name);
    // Components come first, so one that bore a theme style's name would hide that style.
    if (!Object) Object = ThemeStyle(Name);
    return Object ? fsObjectToVariant(Object) : Null();
}

// These styles are not found by component name, so they have fixed names here, compared without
// regard to case. Any other name gives nullptr.
TZOLStyle* TVOZScriptRTTIModule::ThemeStyle(const UnicodeString& AName)
{
    TVOZSkinTheme* Theme = VOZManager()->Theme();
    if (SameText(AName, u"Theme:ContextMenu")) return Theme->StyleMenu();
    if (SameText(AName, u"Theme:Hint")) return Theme->StyleHint();
    if (SameText(AName, u"Theme:Misc")) return Theme->StyleMisc();
    return nullptr;
}

Variant TVOZScriptRTTIModule::FindResource(TfsMethodHelper& ACall)
{
    const TZOLResourceCollectionItem* Item =
        VOZManager()->Theme()->Items()->FindByID(VarToStr(ACall.GetVParam(0)));
    // An item may exist without a resource; the script gets Null then, just as for an unknown
    // name.
    return Item && Item->Resource() ? fsObjectToVariant(Item->Resource()) : Null();
}

// Allows at most one message per run, and none while another is open, so a loop in a script cannot
// trap the user in a chain of dialogs. Calls beyond that return at once without an error.
Variant TVOZScriptRTTIModule::ShowMessageFunction(TfsMethodHelper& ACall)
{
    const Int64 Run = TfsRunBudget::RunNumber();
    if (FMessageOpen || FMessageRun == Run) return Null();
    // Both marks are set before the dialog opens, because its message loop can let other scripts
    // run, and those must already find the message open.
    FMessageRun = Run;
    FMessageOpen = true;
    struct TClosed
    {
        bool& Open;
        // Cleared even when showing the message throws; otherwise the flag would block messages
        // from this module for good.
        ~TClosed() { Open = false; }
    } Closed{FMessageOpen};
    ShowMessage(LocalizeSkinText(VarToStr(ACall.GetVParam(0))));
    return Null();
}

// True means that the skin was found and its loading has been scheduled, not that it has been
// loaded.
Variant TVOZScriptRTTIModule::ApplySkin(TfsMethodHelper& ACall)
{
    const UnicodeString Name = VarToStr(ACall.GetVParam(0));
    // Only a bare name is accepted. Separators and double dots are refused before the lookup, so a
    // name such as 'a/b' or '..' never becomes part of a path.
    if (Name.find_first_of(u"/\\") != UnicodeString::npos || Name.find(u"..") != UnicodeString::npos)
        return false;
    TVOZSkinPackage Package;
    if (!TVOZSkinManager::FindPackage(Name, Package)) return false;
    // Loading waits until later, so that a skin is not replaced from inside a script call that is
    // still running. The package is captured by value because the local variable is gone by then.
    TZOLMainThread::RunPostponedProc([Package] { VOZManager()->LoadSkin(Package); }, this);
    return true;
}

// The script's default stands in for a missing setting and also for one stored as Null, so those
// two cases look the same to a script.
Variant TVOZScriptRTTIModule::ConfigGet(TfsMethodHelper& ACall)
{
    const Variant Value =
        VOZManager()->CustomSettings()->Values()->GetValueAsVariant(VarToStr(ACall.GetVParam(0)));
    return VarIsEmpty(Value) || VarIsNull(Value) ? ACall.GetVParam(1) : Value;
}

// The limits are checked before anything is written, so a refused call leaves the settings as they
// were.
Variant TVOZScriptRTTIModule::ConfigSet(TfsMethodHelper& ACall)
{
    const UnicodeString Key = VarToStr(ACall.GetVParam(0));
    const Variant Value = ACall.GetVParam(1);
    if (Key.size() > MaxConfigKeyLength)
        throw Exception(u"The setting's name is longer than %d characters", {Integer(MaxConfigKeyLength)});
    // The length is that of the value as text, whatever its type: the number 12345 counts as five
    // characters.
    if (VarToStr(Value).size() > MaxConfigValueLength)
        throw Exception(u"The setting's value is longer than %d characters", {Integer(MaxConfigValueLength)});
    TZOLXMLAttributes* Values = VOZManager()->CustomSettings()->Values();
    // Each setting is a value and its type.
    TZOLXMLAttribute* Existing = nullptr;
    // Since a setting takes two attributes, the count is compared with twice the limit: a limit of
    // 10 settings would be reached at 20 attributes. A key that exists already may still be
    // overwritten when the store is full.
    if (!Values->Find(Key, Existing) && Values->Count() >= 2 * MaxConfigKeys)
        throw Exception(u"A skin keeps at most %d settings", {MaxConfigKeys});
    Values->SetValueAsVariant(Key, Value);
    return Null();
}

// Opens an update on the theme's items that lasts beyond this call; the script has to close it
// with EndUpdateResources.
Variant TVOZScriptRTTIModule::BeginUpdateResources(TfsMethodHelper&)
{
    VOZManager()->Theme()->Items()->BeginUpdate();
    return Null();
}

Variant TVOZScriptRTTIModule::EndUpdateResources(TfsMethodHelper&)
{
    VOZManager()->Theme()->Items()->EndUpdate();
    return Null();
}

// Reads one value through a throwaway bindings object with a single link, from the source's pin to
// a target pin called Result. The unique_ptr frees it on return or exception, so nothing stays
// behind for the script to clean up.
Variant TVOZScriptRTTIModule::BindingsGetData(TfsMethodHelper& ACall)
{
    auto Text = [&ACall](Integer AIndex) { return VarToStr(ACall.GetVParam(AIndex)); };
    const std::unique_ptr<TVOZBindings> Bindings(TVOZBindings::Create(nullptr));
    TVOZBindingLink* Link = Bindings->AddLink();
    // An unknown name gives a link without a source; the call carries on, and the defaults below
    // cover a value that cannot be read.
    Link->SetSource(FindObject(Text(0)));
    Link->SetSourcePin(Text(1));
    Link->SetTargetPin(u"Result");
    // The form ending in 2 has three parameters and the one ending in 3 has four, so the count
    // alone shows whether an expression and a text format were given.
    if (ACall.Count() >= 3) Link->SetExpression(Text(2));
    if (ACall.Count() >= 4) Link->SetTextFormat(Text(3));
    const UnicodeString Name = UpperCase(ACall.FName);
    // The type asked for is part of the function's name: BINDINGSGETDATAASBOOLEAN3 contains
    // BOOLEAN. Names with neither word are the text forms.
    if (Name.find(u"BOOLEAN") != UnicodeString::npos) return Bindings->GetValueAsBooleanDef(u"Result", false);
    if (Name.find(u"INTEGER") != UnicodeString::npos) return Bindings->GetValueAsIntegerDef(u"Result", 0);
    return Bindings->GetValueAsText(u"Result");
}

// Adds a variable the first time its name comes up. Later changes need no work, because the
// variable fetches its value from the global store on each read. A name that the script already
// knows keeps its present meaning.
void TVOZScriptRTTIModule::Changed(const UnicodeString& AName)
{
    if (!FScript->Find(AName)) FScript->Add(AName, TVOZGlobalVariable::Create(AName));
}

Variant TVOZScriptRTTIModule::CallFunction(TObject*, TfsMethodHelper* ACaller)
{
    const UnicodeString Name = UpperCase(ACaller->FName);
    const auto& Engine = EngineFunctionsByName();
    // The engine's table is searched first, so it would win if a name stood in both. A name found
    // in neither gives Null.
    if (const auto Found = Engine.find(Name); Found != Engine.end()) return (this->*Found->second)(*ACaller);
    const auto& Map = FunctionsByName();
    const auto Found = Map.find(Name);
    return Found == Map.end() ? Null() : Found->second(*ACaller);
}

// One entry point for the methods declared on TComponent. Each branch checks whether the instance
// can do what is asked, and a call that does not suit it has no effect and returns Null, or False
// for Dock and Undock.
Variant TVOZScriptRTTIModule::CallComponentMethod(TObject* AInstance, TfsMethodHelper* ACaller)
{
    const UnicodeString Name = UpperCase(ACaller->FName);
    if (Name == u"GET") return GetProperty(AInstance, VarToStr(ACaller->GetVParam(0)));
    if (Name == u"SET") {
        SetProperty(AInstance, VarToStr(ACaller->GetVParam(0)), ACaller->GetVParam(1));
    } else if (Name == u"EXECUTE") {
        // An event handler is run without a sender. An action also reports its result to the
        // script, while a handler falls through to Null.
        if (auto* Handler = dynamic_cast<TVOZEventHandler*>(AInstance)) {
            Handler->Execute(nullptr);
        } else if (auto* Action = dynamic_cast<TBasicAction*>(AInstance)) {
            return Action->Execute();
        }
    } else if (Name == u"COPYTOCLIPBOARD") {
        if (TInterfacePtr<IVOZHandlerCopyToClipboard> Handler; Supports(AInstance, Handler))
            Handler->CopyToClipboard();
    } else if (Name == u"DOCK") {
        return Dock(dynamic_cast<TVOZForm*>(AInstance), VarToStr(ACaller->GetVParam(0)));
    } else if (Name == u"UNDOCK") {
        auto* Form = dynamic_cast<TVOZForm*>(AInstance);
        // False tells the script that there was nothing to undock, either because the object is no
        // form or because it was not docked.
        if (!Form || !Form->Docked()) return false;
        Form->SetDocked(false);
        return true;
    } else if (TInterfacePtr<IZOLUpdateLock> Lock; Supports(AInstance, Lock)) {
        // Only the two update methods are left at this point, so whatever is not BeginUpdate ends
        // the update. A new component method therefore needs its own branch above.
        if (Name == u"BEGINUPDATE")
            Lock->BeginUpdate();
        else
            Lock->EndUpdate();
    }
    return Null();
}

// With no site name, the engine looks for a site that suits the form; with one, the named object
// has to be a dock site itself. Each failure returns False before the form is touched.
bool TVOZScriptRTTIModule::Dock(TVOZForm* AForm, const UnicodeString& ADockSiteName)
{
    if (!AForm) return false;
    TInterfacePtr<IVOZDockSite> Site;
    if (ADockSiteName.empty()) {
        if (!VOZManager()->FindDockSite(AForm, Site)) return false;
    } else if (!Supports(FindObject(ADockSiteName), Site)) {
        return false;
    }
    AForm->Dock(Site.get());
    return true;
}

// An instance that is no visual item, and an item without a parent, both give Null.
Variant TVOZScriptRTTIModule::GetParent(TObject* AInstance, TfsCustomHelper*)
{
    TVOZCustomVisualItem* Item = TVOZCustomVisualItem::AsVisualItem(AInstance);
    TVOZCustomVisualItem* Parent = Item ? Item->GetParent() : nullptr;
    return Parent ? fsObjectToVariant(Parent) : Null();
}

void TVOZScriptRTTIModule::SetParent(TObject* AInstance, const Variant& AValue, TfsCustomHelper*)
{
    auto* Item = dynamic_cast<TVOZLayoutCustomItem*>(AInstance);
    if (!Item) return;
    TObject* Value = fsVariantToObject(AValue);
    // A scene stands for its root layout here, so a script can put an item straight into a scene.
    // This has to come before the class check below, which accepts only layout items.
    if (auto* Scene = dynamic_cast<TVOZScene*>(Value)) {
        Item->SetParent(Scene->RootLayout());
        return;
    }
    // Nil is allowed and passed on as a null parent; an object of another kind raises an error
    // instead of being ignored.
    if (Value && !dynamic_cast<TVOZLayoutCustomItem*>(Value)) throw EInvalidCast();
    Item->SetParent(static_cast<TVOZLayoutCustomItem*>(Value));
}

Variant TVOZScriptRTTIModule::CallBindingsMethod(TObject* AInstance, TfsMethodHelper* ACaller)
{
    const UnicodeString Name = UpperCase(ACaller->FName);
    // The factory has already made the object by the time this runs, so the constructor only hands
    // its value back. Create and Free are dealt with first, because they work on that value and
    // take no pin name.
    if (Name == u"CREATE") return ACaller->FParentValue;
    if (Name == u"FREE") {
        // Freed through the owning script, which is given the script's value and not the bare
        // pointer.
        ACaller->FProgram->OwnerScript()->FreeObject(ACaller->FParentValue);
        return Null();
    }
    if (AInstance && !dynamic_cast<TVOZBindings*>(AInstance)) throw EInvalidCast();
    auto* Bindings = static_cast<TVOZBindings*>(AInstance);
    // A nil instance gives Null for the remaining methods, whereas an object of the wrong class
    // has raised an error above.
    if (!Bindings) return Null();
    const UnicodeString PinName = VarToStr(ACaller->GetVParam(0));
    if (Name == u"EXECUTEACTION") {
        Bindings->ExecuteAction(PinName);
    } else if (Name == u"LINKADD") {
        TVOZBindingLink* Link = FindLink(Bindings, PinName);
        // Adding the same pin twice gives the link that is already there, so a script can call
        // LinkAdd without asking LinkFind first.
        if (!Link) {
            Link = Bindings->AddLink();
            Link->SetTargetPin(PinName);
        }
        return LinkValue(Link);
    } else if (Name == u"LINKFIND") {
        return LinkValue(FindLink(Bindings, PinName));
    } else if (Name == u"LINKDELETE") {
        if (TVOZBindingLink* Link = FindLink(Bindings, PinName)) Bindings->RemoveLink(Link);
    } else if (Name == u"GETDATAASBOOLEAN") {
        bool Value;
        // When the pin yields no value, control reaches the Null at the end. A script can thus
        // tell a missing value from False, which BindingsGetDataAsBoolean cannot show.
        if (Bindings->GetValueAsBoolean(PinName, Value)) return Value;
    } else if (Name == u"GETDATAASINTEGER") {
        Integer Value;
        if (Bindings->GetValueAsInteger(PinName, Value)) return Value;
    } else if (Name == u"GETDATAASTEXT") {
        UnicodeString Value;
        if (Bindings->GetValueAsText(PinName, UnicodeString(), Value)) return Value;
    }
    return Null();
}

// ---- TVOZGlobalVariable ----

TVOZGlobalVariable::TVOZGlobalVariable(const UnicodeString& AName)
    : TfsVariable(AName, TfsVarType::fvtVariant, u"Variant")
{}

// Reads the shared store on each access and keeps no copy, so a change made elsewhere is seen at
// the next read.
Variant TVOZGlobalVariable::GetValue()
{
    return TVOZExpressionGlobalVariables::GetValue(FName);
}

// Writes go straight to the shared store, so they reach other scripts that have a variable of this
// name.
void TVOZGlobalVariable::SetValue(const Variant& Value)
{
    TVOZExpressionGlobalVariables::SetValue(FName, Value);
}

// ---- TVOZScriptSchemaAdapter ----

TClass TVOZScriptSchemaAdapter::GetClass() const
{
    // The other methods cast their object to this class without a check, so they may only be given
    // objects of the class returned here.
    return TVOZScript::StaticClass();
}

bool TVOZScriptSchemaAdapter::IsStored(TObject* AObject) const
{
    // An empty script leaves no node behind in the saved schema.
    return !static_cast<TVOZScript*>(AObject)->IsEmpty();
}

void TVOZScriptSchemaAdapter::Load(TObject* AObject, TZOLXMLNode* ANode, TVOZSchema* ASchema) const
{
    static_cast<TVOZScript*>(AObject)->Load(ANode, ASchema);
}

void TVOZScriptSchemaAdapter::Save(TObject* AObject, TVOZSchemaWriter& AWriter, TVOZSchema* ASchema,
                                   const UnicodeString&) const
{
    // The script fills in the node supplied by the writer. The lambda captures by reference, so it
    // has to run before SaveNode returns.
    AWriter.SaveNode([&](TZOLXMLNode* ANode) { static_cast<TVOZScript*>(AObject)->Save(ANode, ASchema); });
}

namespace {

// The initialiser runs its registrations once, during static initialisation; the constant exists
// only to make that happen.
[[maybe_unused]] const bool Registered = [] {
    // The global variables' state is made first, so that it outlives the module, which the engine's
    // globals free at exit.
    TVOZExpressionGlobalVariables::Enum([](const UnicodeString&, const Variant&) {});
    // The class is listed here, not an object, since a module is bound to the script that its
    // constructor receives.
    fsRTTIModules()->push_back(ClassOf<TVOZScriptRTTIModule>());
    TVOZSchema::RegisterClassAdapter(TVOZScriptSchemaAdapter::Create());
    return true;
}();

} // namespace
