/*
 * Runs the life cycle shared by all resources, implements the colour, margins and integer kinds,
 * and keeps the list of resource classes. An ID leads through FindMaster to SetMaster, which moves
 * the resource between listener lists and calls MasterChanged. Changes then pass through DoChanged
 * to followers, whose ResourceChanged flushes their caches before they report in turn. Setting an
 * own value goes the opposite way: ValueChanged clears the ID and so drops the master. Masters are
 * held by plain pointer, so BeforeDestruction has to untie both directions before the object goes.
 */
#include "ZOL.UI.Resources.h"

#include "RTL.Conversions.h"
#include "RTL.Math.h"
#include "RTL.Strings.h"
#include "ZOL.ObjectLinks.h"
#include "ZOL.Utils.Strings.h"

#include <algorithm>

RTL_DEFINE_CLASS(TZOLResourceListenerList);
RTL_DEFINE_CLASS(TZOLResource);

RTL_PUBLISH(TZOLResourceColor)
{
    P.Property(u"AllowColoration", &TZOLResourceColor::AllowColoration,
               &TZOLResourceColor::SetAllowColoration)
        .Default(TZOLBoolean::Default);
    P.Property(u"Opacity", &TZOLResourceColor::Opacity, &TZOLResourceColor::SetOpacity).Default(Byte(255));
    P.Property(u"Value", &TZOLResourceColor::GetStoredValue, &TZOLResourceColor::SetValue)
        .Stored(&TZOLResourceColor::IsValueStored);
    // Published after Value because SetValue clears the ID; read in this order, a resource with
    // both keeps its ID.
    P.Property(u"ID", &TZOLResource::ID, &TZOLResource::SetID).Stored(&TZOLResource::IsIDStored);
}

RTL_PUBLISH(TZOLResourceMargins)
{
    // Not streamed, as the four sides carry the value and All reads 0 when they differ.
    P.Property(u"All", &TZOLResourceMargins::GetAll, &TZOLResourceMargins::SetAll).Stored(false);
    const UnicodeStringView Sides[] = {u"Left", u"Top", u"Right", u"Bottom"};
    // The index order must match SideOf. IsValueStored answers for the whole rectangle, so the
    // sides are stored or left out together.
    for (Integer Index = 0; Index < 4; ++Index)
        P.Property(Sides[Index], &TZOLResourceMargins::GetSide, &TZOLResourceMargins::SetSide)
            .Index(Index)
            .Stored(&TZOLResourceMargins::IsValueStored);
    P.Property(u"ID", &TZOLResource::ID, &TZOLResource::SetID).Stored(&TZOLResource::IsIDStored);
}

RTL_PUBLISH(TZOLResourceInteger)
{
    P.Property(u"ID", &TZOLResource::ID, &TZOLResource::SetID).Stored(&TZOLResource::IsIDStored);
    P.Property(u"Value", &TZOLResourceInteger::GetValue, &TZOLResourceInteger::SetValue)
        .Stored(&TZOLResourceInteger::IsValueStored);
}

namespace {

Integer& SideOf(TRect& R, Integer AIndex)
{
    Integer* Sides[] = {&R.Left, &R.Top, &R.Right, &R.Bottom};
    // The mask keeps any index inside the array: 5, for example, gives 1, the top.
    return *Sides[AIndex & 3];
}

} // namespace

// ---- TZOLResource ----

TZOLResource::TZOLResource(TPersistent* AOwner) : FOwner(AOwner) {}

TZOLResource::~TZOLResource()
{
    // Freed only here, not in BeforeDestruction: followers told of the removal there still call
    // ListenerRemove on this object.
    delete FListeners;
}

void TZOLResource::AfterConstruction()
{
    inherited::AfterConstruction();
    // CancelUpdate discards what Initialize and the first resolution gather, so nobody hears of a
    // half-built resource. The owner learns of it only afterwards.
    BeginUpdate();
    Initialize();
    UpdateMaster();
    CancelUpdate();
    if (auto Notifier = zoGetInterface<IZOLResourceChangeNotifier>(FOwner)) Notifier->ListenerAdd(this);
}

void TZOLResource::BeforeDestruction()
{
    inherited::BeforeDestruction();
    TZOLObjectLinks::Release(this);
    // Never ended on purpose of the sequence below: dropping the master calls Changed, and a dying
    // resource must not report that.
    BeginUpdate();
    if (auto Notifier = zoGetInterface<IZOLResourceChangeNotifier>(FOwner)) Notifier->ListenerRemove(this);
    // Followers resolve their IDs again here and detach themselves, so none keeps a pointer to
    // this object.
    zoForEachListener<IZOLObjectRemoveNotify>(FListeners,
                                              [&](IZOLObjectRemoveNotify* L) { L->Removing(this); });
    // Takes this resource off its master's listener list, which would otherwise keep a dangling
    // entry.
    SetMaster(nullptr);
}

void TZOLResource::SetID(const UnicodeString& AValue)
{
    // The same ID is not looked up again; Refresh does that when the provider may answer
    // differently.
    if (AValue == FID) return;
    FID = AValue;
    UpdateMaster();
}

void TZOLResource::SetDefaultID(const UnicodeString& AValue)
{
    // Compared before FDefaultID is overwritten. With ID and default both \"A\", a new default
    // \"B\" moves both; an ID \"C\" stays.
    const bool FollowsDefault = FID == FDefaultID;
    FDefaultID = AValue;
    if (FollowsDefault) SetID(AValue);
}

void TZOLResource::SetMaster(TZOLResource* AValue)
{
    // An ID that resolves to the same master ends here without a notification.
    if (AValue == FMaster) return;
    zoUpdating(*this, [&] {
        // The old master has to be told before FMaster is replaced, since afterwards nothing leads
        // back to its list.
        if (FMaster) FMaster->ListenerRemove(this);
        FMaster = AValue;
        if (FMaster) FMaster->ListenerAdd(this);
        MasterChanged();
    });
}

TZOLResource* TZOLResource::FindMaster()
{
    if (FID.empty()) return nullptr;
    auto Provider = zoGetInterface<IZOLResourceProvider>(FOwner);
    if (!Provider) return nullptr;
    TZOLResource* Answer = Provider->GetResource(FID, GetResourceClass(), this);
    // A resource that followed itself would recurse without end in GetValue.
    if (Answer == this) return nullptr;
    // Derived classes cast Master() statically to their own kind, so a resource of the wrong class
    // must never become the master.
    if (Answer && !Answer->InheritsFrom(GetResourceClass())) throw EInvalidCast();
    return Answer;
}

void TZOLResource::UpdateMaster()
{
    SetMaster(FindMaster());
}

void TZOLResource::SetTargetDPI(Integer AValue)
{
    // Clamped before the comparison, so asking for 600 when the DPI is already 480 changes
    // nothing.
    AValue = std::clamp(AValue, 48, 480);
    if (AValue == FTargetDPI) return;
    FTargetDPI = AValue;
    TargetDPIChanged();
}

void TZOLResource::Reset()
{
    zoUpdating(*this, [&] {
        DoReset();
        FlushCache();
    });
}

void TZOLResource::Refresh()
{
    FlushCache();
    UpdateMaster();
}

void TZOLResource::Initialize()
{
    Reset();
}

void TZOLResource::InitializeDefaults(const UnicodeString& AID)
{
    SetDefaultID(AID);
}

bool TZOLResource::IsEqual(TZOLResource* AOther)
{
    // The class check comes first because the DoIsEqual overrides cast AOther without testing it.
    return AOther && AOther->GetResourceClass() == GetResourceClass() && DoIsEqual(AOther);
}

bool TZOLResource::IsDefault()
{
    return !IsIDStored() && !IsValueStored();
}

bool TZOLResource::IsIDStored() const
{
    return FID != FDefaultID;
}

bool TZOLResource::IsValueStored() const
{
    return FMaster == nullptr;
}

TZOLResourceClass TZOLResource::GetResourceClass() const
{
    return TZOLResourceClass(ClassType());
}

UnicodeString TZOLResource::ValueToString()
{
    return {};
}

UnicodeString TZOLResource::GetTypeName() const
{
    return zoStringReplace(ClassName(), u"TZOLResource", u"", false, false);
}

UnicodeString TZOLResource::ToString() const
{
    // The value text may fill the value caches.
    const UnicodeString Value = const_cast<TZOLResource*>(this)->ValueToString();
    if (!FID.empty() && !Value.empty()) return FID + u" - " + Value;
    return FID + Value;
}

TZOLResource* TZOLResource::Clone()
{
    TZOLResource* Result = TZOLResourceClass(ClassType()).Create(nullptr);
    // A copied ID has no owner to resolve it here, so the clone of a following resource carries
    // the ID but neither a master nor the master's value.
    Result->Assign(this);
    return Result;
}

void TZOLResource::DrawPreview(TCanvas* ACanvas, const TRect& R)
{
    ACanvas->GetBrush()->SetStyle(TBrushStyle::bsClear);
    TRect TextRect = R;
    TextRect.Left += 2;
    TextRect.Right -= 2;
    zoTextDraw(ACanvas, ToString(), TextRect, TAlignment::taLeftJustify, TVerticalAlignment::taVerticalCenter,
               true, false, false);
}

void TZOLResource::ListenerAdd(IZOLResourceChangeListener* AListener)
{
    if (!AListener) return;
    if (!FListeners) FListeners = TZOLResourceListenerList::Create();
    FListeners->Add(AListener);
}

void TZOLResource::ListenerRemove(IZOLResourceChangeListener* AListener)
{
    if (FListeners) FListeners->Remove(AListener);
}

void TZOLResource::ResourceChanged(TObject* ASender, TZOLResource* AResource)
{
    zoUpdating(*this, [&] {
        // Flushed before the handling, as a cached value may have been computed from the master
        // that just changed.
        FlushCache();
        DoResourceChanged(ASender, AResource);
    });
}

void TZOLResource::Removing(TObject* AObject)
{
    if (AObject == FMaster) UpdateMaster();
}

void TZOLResource::DoAssign(TPersistent* Source)
{
    auto* Resource = dynamic_cast<TZOLResource*>(Source);
    // A source that is no resource, or one of another kind, is ignored silently.
    if (!Resource || Resource->GetResourceClass() != GetResourceClass()) return;
    SetID(Resource->ID());
    // The value is copied only when the copied ID is empty. With an ID, setting a value would
    // clear it again through ValueChanged.
    DoAssignValue(Resource, FID.empty());
}

void TZOLResource::DoChanged(TZOLChanges)
{
    // Comes before the listeners are called, since they may read the value at once.
    FlushCache();
    zoForEachListener<IZOLResourceChangeListener>(
        FListeners, [&](IZOLResourceChangeListener* L) { L->ResourceChanged(this, this); });
    if (auto Listener = zoGetInterface<IZOLResourceChangeListener>(FOwner))
        Listener->ResourceChanged(this, this);
}

void TZOLResource::DoReset()
{
    SetID(FDefaultID);
}

void TZOLResource::DoResourceChanged(TObject*, TZOLResource* AResource)
{
    // No resource named means the ID may now lead elsewhere. A report from the master is passed on
    // as a change of this resource; others are ignored.
    if (!AResource)
        UpdateMaster();
    else if (AResource == FMaster)
        Changed(zoResourceValueChange);
}

void TZOLResource::MasterChanged()
{
    Changed(zoResourceValueChange);
}

void TZOLResource::TargetDPIChanged()
{
    FlushCache();
}

void TZOLResource::ValueChanged()
{
    FlushCache();
    // The caller has already stored its value, so what MasterChanged triggers here sees the new
    // one. The explicit Changed covers the case of an ID that was already empty, where SetID does
    // nothing.
    SetID(UnicodeString());
    Changed(zoResourceValueChange);
}

// ---- TZOLResourceColor ----

TAlphaColor TZOLResourceColor::GetValue()
{
    // claDefault marks an empty cache, so a colour whose result is claDefault itself is computed
    // on each call.
    if (FCache != claDefault) return FCache;
    // For a follower this is the master's effective colour, so the opacities of both combine.
    FCache = TZOLResourceSimple::GetValue();
    if (FOpacity < 255) {
        const Byte Alpha = TZOLColors::PremultiplyTable[zoAlphaColorAlpha(FCache)][FOpacity];
        // Replaces just the top byte, the alpha; the colour bytes stay as they were.
        FCache = TAlphaColor((Cardinal(FCache) & 0x00FFFFFF) | Cardinal(Alpha) << 24);
    }
    // Only an own, non-default value is recoloured. A follower receives a colour its master has
    // already treated, and a second pass would shift it again.
    if (IsValueStored() && FColorSchema.IsAssigned() && IsColorationAllowed())
        FCache = zoApplyColorSchema(FCache, FColorSchema);
    return FCache;
}

void TZOLResourceColor::InitializeDefaults(const UnicodeString& AID, const TAlphaColor& AValue)
{
    TZOLResourceSimple::InitializeDefaults(AID, AValue);
    FAlphaSupported = true;
}

void TZOLResourceColor::InitializeDefaults(const UnicodeString& AID, bool AAlphaSupported)
{
    InitializeDefaults(AID, GetNullValue());
    // Must follow the call, which sets the flag to true.
    FAlphaSupported = AAlphaSupported;
}

void TZOLResourceColor::InitializeDefaultsFromColor(const UnicodeString& AID, TColor AColor)
{
    InitializeDefaults(AID, zoColorToAlphaColor(AColor, 255));
    FAlphaSupported = false;
}

void TZOLResourceColor::Initialize()
{
    FCache = claDefault;
    FAlphaSupported = true;
    FOpacity = 255;
    TZOLResourceSimple::Initialize();
}

void TZOLResourceColor::SetAllowColoration(TZOLBoolean AValue)
{
    if (AValue == FAllowColoration) return;
    FAllowColoration = AValue;
    // Inside an update Changed is reported later, so without this flush a read in between would
    // return the old colour.
    FlushCache();
    Changed(zoResourceValueChange);
}

void TZOLResourceColor::SetOpacity(Byte AValue)
{
    if (AValue == FOpacity) return;
    FOpacity = AValue;
    FlushCache();
    Changed(zoResourceValueChange);
}

bool TZOLResourceColor::IsColorationAllowed() const
{
    if (FAllowColoration != TZOLBoolean::Default) return FAllowColoration == TZOLBoolean::True;
    if (auto* AMaster = static_cast<TZOLResourceColor*>(Master())) return AMaster->IsColorationAllowed();
    // The nearest explicit setting in the master chain decides; without one, coloration is
    // allowed.
    return true;
}

void TZOLResourceColor::ApplyColorSchema(const TZOLColorSchema& ASchema)
{
    if (ASchema == FColorSchema) return;
    FColorSchema = ASchema;
    FlushCache();
    // A schema affects only stored own values, so in other cases there is nothing to report.
    // Followers of a master hear of the change through that master.
    if (IsValueStored()) Changed(zoResourceLookChange);
}

UnicodeString TZOLResourceColor::ValueToString()
{
    const UnicodeString Text = zoAlphaColorToString(GetValue());
    if (FOpacity == 255) return Text;
    // Opacity 128 shows as 50%, from 100 * 128 / 255 rounded.
    return Format(u"%s (%d%%)", {Text, MulDiv(100, FOpacity, 255)});
}

void TZOLResourceColor::DrawPreview(TCanvas* ACanvas, const TRect& R)
{
    // The swatch is a square as wide as R is high; the text gets the rest.
    const TRect Swatch(R.Left, R.Top, R.Left + R.Height(), R.Bottom);
    zoDrawColorPreview(ACanvas, Swatch, GetValue());
    TZOLResource::DrawPreview(ACanvas, TRect(Swatch.Right, R.Top, R.Right, R.Bottom));
}

void TZOLResourceColor::DoAssignValue(TZOLResource* ASource, bool AAssignValue)
{
    auto* Source = static_cast<TZOLResourceColor*>(ASource);
    SetAllowColoration(Source->FAllowColoration);
    SetOpacity(Source->FOpacity);
    FColorSchema = Source->FColorSchema;
    // The opacity was copied separately above, so the value is taken without it.
    if (AAssignValue) SetValue(Source->GetStoredValue());
}

bool TZOLResourceColor::DoIsEqual(TZOLResource* AOther)
{
    auto* Other = static_cast<TZOLResourceColor*>(AOther);
    return TZOLResourceSimple::DoIsEqual(AOther) && FOpacity == Other->FOpacity &&
           FAllowColoration == Other->FAllowColoration;
}

void TZOLResourceColor::DoReset()
{
    FAllowColoration = TZOLBoolean::Default;
    FOpacity = 255;
    TZOLResourceSimple::DoReset();
}

// ---- TZOLResourceMargins ----

Integer TZOLResourceMargins::GetSide(Integer AIndex)
{
    TRect Value = GetValue();
    return SideOf(Value, AIndex);
}

void TZOLResourceMargins::SetSide(Integer AIndex, Integer AValue)
{
    AValue = std::max(AValue, 0);
    // Compared with the effective side, so setting a side to what the master already shows keeps
    // the resource following.
    if (GetSide(AIndex) == AValue) return;
    // Starts from the effective rectangle. With a master of 1,2,3,4, setting the top to 9 makes
    // 1,9,3,4 the own value, and SetValue leaves the master.
    TRect Value = GetValue();
    SideOf(Value, AIndex) = AValue;
    SetValue(Value);
}

Integer TZOLResourceMargins::GetAll()
{
    const TRect Value = GetValue();
    const bool Equal = Value.Left == Value.Top && Value.Top == Value.Right && Value.Right == Value.Bottom;
    // A result of 0 can mean four zero sides or unequal ones, so it can't tell the two apart.
    return Equal ? Value.Left : 0;
}

void TZOLResourceMargins::SetAll(Integer AValue)
{
    SetValue(TRect(AValue, AValue, AValue, AValue));
}

UnicodeString TZOLResourceMargins::ValueToString()
{
    return zoRectToString(GetValue());
}

// ---- TZOLResourceInteger ----

UnicodeString TZOLResourceInteger::ValueToString()
{
    return IntToStr(GetValue());
}

// ---- TZOLResourceClassRepository ----

std::vector<TZOLResourceClass>& TZOLResourceClassRepository::Classes()
{
    // The class records register themselves by name at start-up; the list keeps the kinds' order.
    static std::vector<TZOLResourceClass> List{ClassOf<TZOLResourceColor>(), ClassOf<TZOLResourceFont>(),
                                               ClassOf<TZOLResourceMargins>(), ClassOf<TZOLResourceTexture>(),
                                               ClassOf<TZOLResourceInteger>()};
    return List;
}

void TZOLResourceClassRepository::Register(TZOLResourceClass AClass)
{
    std::vector<TZOLResourceClass>& List = Classes();
    // Repeated registration keeps the first position and adds no second entry. As this may
    // reallocate the list, a callback running under Enum must not register or unregister classes.
    if (std::find(List.begin(), List.end(), AClass) == List.end()) List.push_back(AClass);
    RegisterClass(AClass);
}

void TZOLResourceClassRepository::Unregister(TZOLResourceClass AClass)
{
    std::erase(Classes(), AClass);
    UnRegisterClass(AClass);
}
