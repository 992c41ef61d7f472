/*
 * Turns a tree of controls into searchable candidates and later finds the object to point at for a
 * chosen one. Static registration fills one registry that maps control classes to shared adapters.
 * The builder's Add looks up the adapter, emits caption and hint, then lets the adapter's
 * AddChildren call back into the builder, so the recursion alternates between the two. The
 * builder's stacks of objects and section captions describe the current position and feed each new
 * candidate. GetTarget runs the stored path through the same registry.
 */
#include "ZOL.UI.Insight.Core.h"

#include "ZOL.Generics.ClassMap.h"
#include "ZOL.UI.Controls.Base.h"
#include "ZOL.UI.Controls.DropDown.h"
#include "ZOL.UI.Controls.GroupBox.h"

#include "RTL.Exceptions.h"
#include "RTL.Properties.h"

#include <memory>

RTL_DEFINE_CLASS(TZOLUIInsightCandidate);
RTL_REGISTER_CLASS(TZOLUIInsightAdapter);
RTL_REGISTER_CLASS(TZOLUIInsightAdapterControl);
RTL_REGISTER_CLASS(TZOLUIInsightAdapterWinControl);
RTL_DEFINE_CLASS(TZOLUIInsightSearchQueueBuilder);

namespace {

// A published string property's text, when it is not empty.
bool GetStringProperty(TObject* AObject, UnicodeStringView AName, UnicodeString& AText)
{
    // Cleared first, so a false result from a missing object or property leaves no old text
    // behind.
    AText.clear();
    const TPropInfo* Prop = AObject ? GetPropInfo(AObject, AName) : nullptr;
    if (!Prop || (Prop->Kind() != TTypeKind::tkUString && Prop->Kind() != TTypeKind::tkString)) return false;
    AText = GetPropText(AObject, Prop);
    return !AText.empty();
}

// A minimized group hides its children.
class TZOLGroupBoxUIInsightAdapter final : public TZOLUIInsightAdapterWinControl
{
    RTL_CLASS(TZOLGroupBoxUIInsightAdapter, TZOLUIInsightAdapterWinControl)
public:
    TZOLGroupBoxUIInsightAdapter() = default;

    [[nodiscard]] bool AreChildrenVisible(TObject* AObject) const override
    {
        return !static_cast<TZOLGroupBox*>(AObject)->Minimized();
    }
};

// What a drop-down hosts sits in its popup: found through it, revealed by it.
class TZOLDropDownUIInsightAdapter final : public TZOLUIInsightAdapterWinControl
{
    RTL_CLASS(TZOLDropDownUIInsightAdapter, TZOLUIInsightAdapterWinControl)
public:
    TZOLDropDownUIInsightAdapter() = default;

    void AddChildren(TObject* AObject, TZOLUIInsightSearchQueueBuilder* ABuilder) const override
    {
        // The hosted control itself yields no candidate and is not on the path. The drop-down is,
        // right before the hosted control's children, so GetTarget can stop at it.
        if (TControl* Hosted = static_cast<TZOLDropDown*>(AObject)->Control()) ABuilder->AddChildren(Hosted);
    }
    [[nodiscard]] bool AreChildrenVisible(TObject*) const override { return false; }
};

RTL_REGISTER_CLASS(TZOLGroupBoxUIInsightAdapter);
RTL_REGISTER_CLASS(TZOLDropDownUIInsightAdapter);

struct TRegistry
{
    TZOLClassMap<const TZOLUIInsightAdapter*> Map;
    // One adapter of each registered class.
    std::vector<std::unique_ptr<TZOLUIInsightAdapter>> Adapters;
};

TRegistry& Registry()
{
    // Built on first use, so registrations from static initializers find it ready in whatever
    // order the source files start.
    static TRegistry Instance;
    return Instance;
}

// The lookup takes the nearest registered ancestor, so the order of these calls does not matter
// and a group box still gets its own adapter.
const bool Registered = [] {
    TZOLUIInsight::Register(TControl::StaticClass(), ClassOf<TZOLUIInsightAdapterControl>());
    TZOLUIInsight::Register(TWinControl::StaticClass(), ClassOf<TZOLUIInsightAdapterWinControl>());
    TZOLUIInsight::Register(TZOLGroupBox::StaticClass(), ClassOf<TZOLGroupBoxUIInsightAdapter>());
    TZOLUIInsight::Register(TZOLDropDown::StaticClass(), ClassOf<TZOLDropDownUIInsightAdapter>());
    return true;
}();

} // namespace

// ---- TZOLUIInsightCandidate ----

TZOLUIInsightCandidate* TZOLUIInsightCandidate::Clone() const
{
    return TZOLUIInsightCandidate::Create(FPath, FLocation, FText);
}

TObject* TZOLUIInsightCandidate::GetTarget() const
{
    // The path runs outermost first, so the outermost closed container wins. For panel, minimized
    // group, check box the result is the group; with the group open it is the check box.
    for (TObject* Object : FPath) {
        const TZOLUIInsightAdapter* Adapter;
        if (!TZOLUIInsight::FindAdapter(Object, Adapter))
            throw EInvalidOperation(u"Adapter was not found for \"" + Object->ClassName() + u"\"");
        if (!Adapter->AreChildrenVisible(Object)) return Object;
    }
    return FPath.empty() ? nullptr : FPath.back();
}

// ---- Adapters ----

bool TZOLUIInsightAdapter::GetCaption(TObject*, UnicodeString& AText) const
{
    AText.clear();
    return false;
}

bool TZOLUIInsightAdapter::GetHint(TObject*, UnicodeString& AText) const
{
    AText.clear();
    return false;
}

bool TZOLUIInsightAdapterControl::GetCaption(TObject* AObject, UnicodeString& AText) const
{
    return GetStringProperty(AObject, u"Caption", AText);
}

bool TZOLUIInsightAdapterControl::GetHint(TObject* AObject, UnicodeString& AText) const
{
    return GetStringProperty(AObject, u"Hint", AText);
}

bool TZOLUIInsightAdapterControl::GetBounds(TObject* AObject, TRect& ABounds, TWinControl*& AParent) const
{
    auto* Control = static_cast<TControl*>(AObject);
    // Without a visible parent there is no place to mark; ABounds and AParent are then left
    // untouched.
    if (!Control->Parent() || !TZOLControls::IsControlVisible(Control->Parent())) return false;
    AParent = Control->Parent();
    ABounds = Control->BoundsRect();
    return true;
}

void TZOLUIInsightAdapterWinControl::AddChildren(TObject* AObject,
                                                 TZOLUIInsightSearchQueueBuilder* ABuilder) const
{
    auto* Control = static_cast<TWinControl*>(AObject);
    for (Integer I = 0; I < Control->ControlCount(); ++I)
        if (TControl* Child = Control->Controls(I); Child->Visible()) ABuilder->Add(Child);
}

// ---- TZOLUIInsight ----

void TZOLUIInsight::Register(TClass AControlClass, TZOLUIInsightAdapterClass AAdapterClass)
{
    (void)Registered;
    TRegistry& R = Registry();
    const TZOLUIInsightAdapter* Adapter = nullptr;
    for (const auto& Existing : R.Adapters)
        if (Existing->ClassType() == AAdapterClass.get()) Adapter = Existing.get();
    if (!Adapter) {
        // Control classes with the same adapter class share one instance. The map's plain pointers
        // stay valid when the vector grows, because the adapters themselves live on the heap.
        R.Adapters.emplace_back(AAdapterClass.Create());
        Adapter = R.Adapters.back().get();
    }
    R.Map.AddOrSetValue(AControlClass, Adapter);
}

bool TZOLUIInsight::FindAdapter(const TObject* AObject, const TZOLUIInsightAdapter*& AAdapter)
{
    (void)Registered;
    AAdapter = nullptr;
    return AObject && Registry().Map.TryGetValue(AObject, AAdapter);
}

// ---- TZOLUIInsightSearchQueueBuilder ----

void TZOLUIInsightSearchQueueBuilder::Add(TObject* AObject)
{
    const TZOLUIInsightAdapter* Adapter;
    if (!TZOLUIInsight::FindAdapter(AObject, Adapter)) return;
    // Pushed before the texts are read, so the object ends the path of its own candidates.
    FObjects.push_back(AObject);
    UnicodeString Text;
    if (Adapter->GetCaption(AObject, Text)) AddCandidate(AObject, Text);
    if (Adapter->GetHint(AObject, Text)) AddCandidate(AObject, Text);
    // The section opens after the object's own candidates: a group "Colors" inside "Editor" has
    // the location "Editor", a check box in it "Editor » Colors". Without a section caption the
    // children belong to the surrounding section.
    if (Adapter->GetSectionCaption(AObject, Text) && !Text.empty()) {
        FSections.push_back(Text);
        Adapter->AddChildren(AObject, this);
        FSections.pop_back();
    } else {
        Adapter->AddChildren(AObject, this);
    }
    FObjects.pop_back();
}

void TZOLUIInsightSearchQueueBuilder::AddChildren(TObject* AObject)
{
    if (const TZOLUIInsightAdapter * Adapter; TZOLUIInsight::FindAdapter(AObject, Adapter))
        Adapter->AddChildren(AObject, this);
}

void TZOLUIInsightSearchQueueBuilder::AddCandidate(TObject*, const UnicodeString& AText)
{
    if (AText.empty()) return;
    UnicodeString Location;
    for (const UnicodeString& Section : FSections)
        Location += (Location.empty() ? u"" : u" \u00BB ") + Section;
    // The candidate needs its own copy of the path, since FObjects keeps changing during the walk.
    FCandidates->Add(TZOLUIInsightCandidate::Create(FObjects, Location, AText));
}
