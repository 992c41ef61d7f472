#include "ZOL.FileFormats.XML.h"

#include "RTL.Conversions.h"
#include "ZOL.Classes.StringList.h"
#include "ZOL.Parsers.h"

#include <utility>

RTL_REGISTER_CLASS(TZOLXMLAttribute);
RTL_REGISTER_CLASS(TZOLXMLAttributes);
RTL_REGISTER_CLASS(TZOLXMLNode);
RTL_REGISTER_CLASS(TZOLXMLDocument);

namespace {

constexpr const char16_t* SUnexpectedToken = u"Unexpected token was found (\"%s\" in \"%s\")";
constexpr const char16_t* SOnlyOneRoot = u"Only one Root available";

} // namespace

EZOLXMLUnexpectedToken::EZOLXMLUnexpectedToken(Char AToken, UnicodeStringView AText)
    : EZOLXMLDocument(
          Format(SUnexpectedToken, {AToken == 0 ? UnicodeString(u"#0") : UnicodeString(1, AToken), AText}))
{}

// ---- TZOLXMLAttribute ----

void TZOLXMLAttribute::Assign(const TZOLXMLAttribute* ASource)
{
    Name = ASource->Name;
    Value = ASource->Value;
}

Integer TZOLXMLAttribute::GetValueAsInteger(Integer ADefault) const
{
    return StrToIntDef(Value, ADefault);
}

// ---- TZOLXMLAttributes ----

TZOLXMLAttribute* TZOLXMLAttributes::AddNew()
{
    TZOLXMLAttribute* Attribute = TZOLXMLAttribute::Create();
    Add(Attribute);
    return Attribute;
}

TZOLXMLAttribute* TZOLXMLAttributes::Add(UnicodeStringView AName, UnicodeStringView AValue)
{
    TZOLXMLAttribute* Attribute = TZOLXMLAttribute::Create(UnicodeString(AName), UnicodeString(AValue));
    Add(static_cast<TObject*>(Attribute));
    return Attribute;
}

TZOLXMLAttribute* TZOLXMLAttributes::AddInteger(UnicodeStringView AName, Integer AValue)
{
    return Add(AName, IntToStr(AValue));
}

TZOLXMLAttribute* TZOLXMLAttributes::AddBoolean(UnicodeStringView AName, bool AValue)
{
    return Add(AName, AValue ? u"1" : u"0");
}

void TZOLXMLAttributes::Assign(const TZOLXMLAttributes* ASource)
{
    Clear();
    for (Integer I = 0; I < ASource->Count(); ++I) {
        const TZOLXMLAttribute* Source = ASource->Items(I);
        Add(Source->Name, Source->Value);
    }
}

bool TZOLXMLAttributes::Equals(const TObject* Obj) const
{
    const auto* Other = dynamic_cast<const TZOLXMLAttributes*>(Obj);
    if (!Other || Other->Count() != Count()) return false;
    for (Integer I = 0; I < Count(); ++I) {
        const TZOLXMLAttribute* Mine = Items(I);
        const TZOLXMLAttribute* Theirs = Other->FindAttribute(Mine->Name);
        if (!Theirs || Theirs->Value != Mine->Value) return false;
    }
    return true;
}

TZOLXMLAttribute* TZOLXMLAttributes::FindAttribute(UnicodeStringView AName) const
{
    for (Integer I = 0; I < Count(); ++I) {
        auto* Attribute = static_cast<TZOLXMLAttribute*>(Get(I));
        if (zoCompareTokens(Attribute->Name, AName)) return Attribute;
    }
    return nullptr;
}

bool TZOLXMLAttributes::Contains(UnicodeStringView AName) const
{
    return FindAttribute(AName) != nullptr;
}

bool TZOLXMLAttributes::Find(UnicodeStringView AName, TZOLXMLAttribute*& AAttribute) const
{
    AAttribute = FindAttribute(AName);
    return AAttribute != nullptr;
}

TZOLXMLAttribute* TZOLXMLAttributes::Items(Integer AIndex) const
{
    return IsValid(AIndex) ? static_cast<TZOLXMLAttribute*>(Get(AIndex)) : nullptr;
}

bool TZOLXMLAttributes::Remove(UnicodeStringView AName)
{
    TZOLXMLAttribute* Attribute = FindAttribute(AName);
    return Attribute && Remove(Attribute);
}

bool TZOLXMLAttributes::Remove(TZOLXMLAttribute* AAttribute)
{
    const Integer Index = IndexOf(AAttribute);
    if (Index < 0) return false;
    Delete(Index);
    return true;
}

bool TZOLXMLAttributes::Rename(UnicodeStringView AOldName, UnicodeStringView ANewName)
{
    if (FindAttribute(ANewName)) return false;
    TZOLXMLAttribute* Attribute = FindAttribute(AOldName);
    if (!Attribute) return false;
    Attribute->Name = ANewName;
    return true;
}

UnicodeString TZOLXMLAttributes::GetValue(UnicodeStringView AName, UnicodeStringView ADefault) const
{
    const TZOLXMLAttribute* Attribute = FindAttribute(AName);
    return UnicodeString(Attribute ? UnicodeStringView(Attribute->Value) : ADefault);
}

void TZOLXMLAttributes::SetValue(UnicodeStringView AName, UnicodeStringView AValue)
{
    if (TZOLXMLAttribute* Attribute = FindAttribute(AName))
        Attribute->Value = AValue;
    else
        Add(AName, AValue);
}

// ---- TZOLXMLNode ----

TZOLXMLNode::TZOLXMLNode(TZOLXMLNode* AParent) : FAttributes(TZOLXMLAttributes::Create()), FParent(AParent) {}

TZOLXMLNode::~TZOLXMLNode()
{
    if (FParent && FParent->FNodes) FParent->FNodes->Extract(this);
    FreeChildren();
    delete FAttributes;
}

TZOLObjectList& TZOLXMLNode::ChildList()
{
    if (!FNodes) FNodes = TZOLObjectList::Create(true);
    return *FNodes;
}

void TZOLXMLNode::FreeChildren() noexcept
{
    // Down through the tree itself, newest child first, then back up by the parent links: no depth needs
    // stack, and nothing is allocated.
    TZOLXMLNode* Node = this;
    for (;;) {
        if (Node->FNodes && Node->FNodes->Count() > 0) {
            Node = static_cast<TZOLXMLNode*>(Node->FNodes->ExtractByIndex(Node->FNodes->Count() - 1));
            continue;
        }
        if (Node == this) break;
        TZOLXMLNode* Parent = std::exchange(Node->FParent, nullptr);
        delete Node;
        Node = Parent;
    }
    delete std::exchange(FNodes, nullptr);
}

TZOLXMLNode* TZOLXMLNode::Add(UnicodeStringView AName)
{
    TZOLXMLNode* Node = TZOLXMLNode::Create(this);
    Node->FNodeName = AName;
    ChildList().Add(Node);
    return Node;
}

void TZOLXMLNode::Clear()
{
    FreeChildren();
}

void TZOLXMLNode::Assign(const TZOLXMLNode* ASource)
{
    if (ASource == this) return;
    if (IsChild(ASource)) {
        // Clear would free the source first.
        std::unique_ptr<TZOLXMLNode> Copy(TZOLXMLNode::Create(nullptr));
        Copy->Assign(ASource);
        Assign(Copy.get());
        return;
    }
    std::vector<std::pair<TZOLXMLNode*, const TZOLXMLNode*>> Pending{{this, ASource}};
    while (!Pending.empty()) {
        auto [Target, Source] = Pending.back();
        Pending.pop_back();
        Target->Clear();
        Target->FAttributes->Assign(Source->FAttributes);
        for (Integer I = 0; I < Source->Count(); ++I)
            Pending.emplace_back(Target->Add(u""), Source->Nodes(I));
        Target->FNodeName = Source->FNodeName;
        Target->FNodeValue = Source->FNodeValue;
    }
}

void TZOLXMLNode::AssignAttributes(const TZOLStringList* AStrings)
{
    Clear();
    const Integer Needed = FAttributes->Count() + AStrings->Count();
    if (FAttributes->Capacity() < Needed) FAttributes->SetCapacity(Needed);
    for (Integer I = 0; I < AStrings->Count(); ++I)
        FAttributes->Add(AStrings->GetName(I), AStrings->GetValueFromIndex(I));
}

Integer TZOLXMLNode::Count() const
{
    return FNodes ? FNodes->Count() : 0;
}

TZOLXMLNode* TZOLXMLNode::Nodes(Integer AIndex) const
{
    return FNodes && FNodes->IsValid(AIndex) ? static_cast<TZOLXMLNode*>(FNodes->Items(AIndex)) : nullptr;
}

Integer TZOLXMLNode::Index() const
{
    return FParent && FParent->FNodes ? FParent->FNodes->IndexOf(this) : -1;
}

void TZOLXMLNode::SetIndex(Integer ANewIndex)
{
    if (FParent && FParent->FNodes) FParent->FNodes->MoveItem(Index(), ANewIndex);
}

void TZOLXMLNode::SetParent(TZOLXMLNode* ANewParent)
{
    if (ANewParent && (ANewParent == this || ANewParent == FParent || IsChild(ANewParent))) return;
    if (FParent && FParent->FNodes) FParent->FNodes->Extract(this);
    FParent = ANewParent;
    if (ANewParent) ANewParent->ChildList().Add(this);
}

bool TZOLXMLNode::FindNode(UnicodeStringView AName, TZOLXMLNode*& ANode) const
{
    for (Integer I = 0; I < Count(); ++I) {
        TZOLXMLNode* Child = Nodes(I);
        if (zoCompareTokens(Child->FNodeName, AName)) {
            ANode = Child;
            return true;
        }
    }
    ANode = nullptr;
    return false;
}

TZOLXMLNode* TZOLXMLNode::FindNode(UnicodeStringView AName) const
{
    TZOLXMLNode* Node;
    FindNode(AName, Node);
    return Node;
}

bool TZOLXMLNode::FindNodeByPath(const TZOLXMLPath& APath, TZOLXMLNode*& ANode, bool ACanCreate)
{
    ANode = nullptr;
    if (APath.empty()) return false;
    TZOLXMLNode* Node = this;
    for (const UnicodeString& Name : APath) {
        TZOLXMLNode* Next = Node->FindNode(Name);
        if (!Next && ACanCreate) Next = Node->Add(Name);
        Node = Next;
        if (!Node) break;
    }
    ANode = Node;
    return Node != nullptr;
}

TZOLXMLNode* TZOLXMLNode::NodeByPath(const TZOLXMLPath& APath, bool ACanCreate)
{
    TZOLXMLNode* Node;
    FindNodeByPath(APath, Node, ACanCreate);
    return Node;
}

UnicodeString TZOLXMLNode::GetChildValue(UnicodeStringView AName) const
{
    const TZOLXMLNode* Child = FindNode(AName);
    return Child ? Child->FNodeValue : UnicodeString();
}

void TZOLXMLNode::Enum(const TZOLXMLNodeProc& AProc, bool ARecursive)
{
    std::vector<TZOLXMLNode*> Pending{this};
    while (!Pending.empty()) {
        TZOLXMLNode* Node = Pending.back();
        Pending.pop_back();
        for (Integer I = 0, Count = Node->Count(); I < Count; ++I)
            if (TZOLXMLNode* Child = Node->Nodes(I)) AProc(Child);
        if (!ARecursive) return;
        for (Integer I = Node->Count() - 1; I >= 0; --I)
            if (TZOLXMLNode* Child = Node->Nodes(I)) Pending.push_back(Child);
    }
}

void TZOLXMLNode::EnumByPath(const TZOLXMLPath& APath, const TZOLXMLNodeProc& AProc)
{
    if (TZOLXMLNode* Node = NodeByPath(APath)) Node->Enum(AProc, false);
}

bool TZOLXMLNode::IsChild(const TZOLXMLNode* ANode) const
{
    for (const TZOLXMLNode* Node = ANode ? ANode->FParent : nullptr; Node; Node = Node->FParent)
        if (Node == this) return true;
    return false;
}

bool TZOLXMLNode::Equals(const TObject* Obj) const
{
    std::vector<std::pair<const TZOLXMLNode*, const TObject*>> Pending{{this, Obj}};
    while (!Pending.empty()) {
        auto [Mine, OtherObject] = Pending.back();
        Pending.pop_back();
        if (!OtherObject || OtherObject->ClassType() != Mine->ClassType()) return false;
        const auto* Other = static_cast<const TZOLXMLNode*>(OtherObject);
        if (!Mine->FAttributes->Equals(Other->FAttributes) || Mine->FNodeName != Other->FNodeName ||
            Mine->FNodeValue != Other->FNodeValue || Mine->Count() != Other->Count())
            return false;
        for (Integer I = 0; I < Mine->Count(); ++I)
            Pending.emplace_back(Mine->Nodes(I), Other->Nodes(I));
    }
    return true;
}

// ---- TZOLXMLDocument ----

TZOLXMLDocument::~TZOLXMLDocument()
{
    Clear();
}

TZOLXMLDocument* TZOLXMLDocument::CreateFromFile(const UnicodeString& AFileName)
{
    std::unique_ptr<TZOLXMLDocument> Document(Create());
    Document->LoadFromFile(AFileName);
    return Document.release();
}

TZOLXMLDocument* TZOLXMLDocument::CreateFromStream(TStream* AStream)
{
    std::unique_ptr<TZOLXMLDocument> Document(Create());
    Document->LoadFromStream(AStream);
    return Document.release();
}

TZOLXMLNode* TZOLXMLDocument::Add(UnicodeStringView AName)
{
    if (Count() > 0 && !FAllowMultipleRoots) throw EZOLXMLDocument(UnicodeString(SOnlyOneRoot));
    return inherited::Add(AName);
}
