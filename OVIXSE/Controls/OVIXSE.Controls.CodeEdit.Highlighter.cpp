#include "OVIXSE.Controls.CodeEdit.Highlighter.h"

#include "RTL.Properties.h"

#include <algorithm>

RTL_PUBLISH(TSynHighlighterAttributes)
{
    using C = TSynHighlighterAttributes;
    P.Property(u"Background", &C::Background, &C::SetBackground).Default(clNone);
    P.Property(u"Foreground", &C::Foreground, &C::SetForeground).Default(clNone);
    P.Property(u"Style", &C::Style, &C::SetStyle).Default(TFontStyles{});
}
RTL_DEFINE_CLASS(TSynCustomHighlighter);

// ---- TSynHighlighterAttributes ----

TSynHighlighterAttributes::TSynHighlighterAttributes(const UnicodeString& AName,
                                                     const UnicodeString& AStoredName)
    : FName(AName), FStoredName(AStoredName)
{}

void TSynHighlighterAttributes::Assign(TPersistent* Source)
{
    auto* Other = dynamic_cast<TSynHighlighterAttributes*>(Source);
    if (!Other) return TPersistent::Assign(Source);
    FBackground = Other->FBackground;
    FForeground = Other->FForeground;
    FStyle = Other->FStyle;
    Changed();
}

void TSynHighlighterAttributes::SetBackground(TColor Value)
{
    if (Value == FBackground) return;
    FBackground = Value;
    Changed();
}

void TSynHighlighterAttributes::SetForeground(TColor Value)
{
    if (Value == FForeground) return;
    FForeground = Value;
    Changed();
}

void TSynHighlighterAttributes::SetStyle(TFontStyles Value)
{
    if (Value == FStyle) return;
    FStyle = Value;
    Changed();
}

void TSynHighlighterAttributes::Changed()
{
    if (OnChange) OnChange(this);
}

// ---- TSynCustomHighlighter ----

TSynCustomHighlighter::TSynCustomHighlighter(TComponent* AOwner) : TComponent(AOwner) {}

TSynCustomHighlighter::~TSynCustomHighlighter()
{
    for (TSynHighlighterAttributes* A : FAttributes)
        delete A;
}

TSynHighlighterAttributes* TSynCustomHighlighter::AttributeByName(const UnicodeString& AName) const
{
    for (TSynHighlighterAttributes* A : FAttributes)
        if (A->Name() == AName) return A;
    return nullptr;
}

void TSynCustomHighlighter::AddAttribute(TSynHighlighterAttributes* AAttribute)
{
    AAttribute->OnChange = TNotifyEvent(this, &TSynCustomHighlighter::DefHighlightChange);
    FAttributes.push_back(AAttribute);
}

void TSynCustomHighlighter::SetLine(const UnicodeString& ALine, Integer ALineNumber)
{
    // Assigning keeps the buffer's capacity: scanning a text allocates once per longest line.
    FLine.assign(ALine);
    FLine.push_back(0);
    FLineLength = Integer(ALine.size());
    FLineNumber = ALineNumber;
    FRun = 0;
    FTokenPos = 0;
    Next();
}

bool TSynCustomHighlighter::IsIdentChar(Char C) const
{
    if ((C >= u'a' && C <= u'z') || (C >= u'A' && C <= u'Z') || (C >= u'0' && C <= u'9') || C == u'_')
        return true;
    // Latin-1 letters (without the multiplication and division signs), and everything beyond.
    return (C >= 0xC0 && C != 0xD7 && C != 0xF7) || C > 0xFF;
}

void TSynCustomHighlighter::HookAttrChange(TNotifyEvent AHook)
{
    if (std::find(FHooks.begin(), FHooks.end(), AHook) == FHooks.end()) FHooks.push_back(AHook);
}

void TSynCustomHighlighter::UnhookAttrChange(TNotifyEvent AHook)
{
    std::erase(FHooks, AHook);
}

void TSynCustomHighlighter::DefHighlightChange(TObject*)
{
    // A hook may unhook itself.
    const std::vector<TNotifyEvent> Hooks = FHooks;
    for (const TNotifyEvent& Hook : Hooks)
        Hook(this);
}

// ---- The placeable highlighters ----

namespace {

std::vector<TSynCustomHighlighterClass>& PlaceableHighlighters()
{
    static std::vector<TSynCustomHighlighterClass> List;
    return List;
}

} // namespace

void RegisterPlaceableHighlighter(TSynCustomHighlighterClass AClass)
{
    auto& List = PlaceableHighlighters();
    if (std::none_of(List.begin(), List.end(), [&](const auto& C) { return C.get() == AClass.get(); }))
        List.push_back(AClass);
}

const std::vector<TSynCustomHighlighterClass>& GetPlaceableHighlighters()
{
    return PlaceableHighlighters();
}
