/*
 * Turns a sequence of calls into XML, as nodes or as text. The public methods of the base check
 * the order of the calls and track the depth, then pass the work to the Do methods of the writer
 * in use. The node writer adds each element at once and removes it at its end if it proves empty.
 * Text already written cannot be taken back, so the text writer holds such elements in a buffer
 * until something shows that they stay. It needs a call of Finish after the last End.
 */
#include "VOZ.Schema.Writer.h"

#include "VOZ.Schema.h"

#include "ZOL.FileFormats.XML.Writer.h"

#include "RTL.Conversions.h"
#include "RTL.Format.h"

#include <algorithm>
#include <array>

// ---- TVOZSchemaWriter ----

void TVOZSchemaWriter::RaiseAttributeAfterContent(UnicodeStringView AName)
{
    throw EVOZSchemaError(
        Format(u"The attribute \"%s\" comes after the text or the children of its element", {AName}));
}

void TVOZSchemaWriter::Text(UnicodeStringView AText)
{
    // Returns before the order is checked, so callers may pass a node's value without testing it,
    // even after children.
    if (AText.empty()) return;
    if (FContent != TContent::None)
        throw EVOZSchemaError(u"An element's text comes after its text or its children");
    DoText(AText);
    FContent = TContent::Text;
}

void TVOZSchemaWriter::End()
{
    // The starting level has no End. Without this check the node writer would climb above the node
    // it was given.
    if (FDepth == 0) throw EVOZSchemaError(u"An element ends that was not begun");
    DoEnd();
    --FDepth;
    // The enclosing element counts as having a child even if DoEnd left that child out. Both
    // writers therefore refuse a later attribute in the same place.
    FContent = TContent::Child;
}

// Calls the Do methods directly, past Begin and End, so depth and content state stay as they are;
// Property sets the content afterwards. The names are static because the node writer keeps them
// without a copy.
void TVOZSchemaWriter::DoProperty(UnicodeStringView AName, UnicodeStringView AValue)
{
    static constexpr TZOLXMLStaticName Property(u"property"), Name(u"name"), Value(u"value");
    DoBegin(Property.View(), &Property, TKeep::Always);
    DoAttribute(Name.View(), &Name, AName);
    DoAttribute(Value.View(), &Value, AValue);
    DoEnd();
}

void TVOZSchemaWriter::SaveNode(const std::function<void(TZOLXMLNode* ANode)>& ASave)
{
    // Attributes alone leave the state unchanged, so more attributes may follow. For the node
    // writer this is the one place that learns what ASave added.
    if (DoSaveNode(ASave)) FContent = TContent::Child;
}

namespace {

// "a,b,...": the numbers' decimal texts joined by commas, as zoRectToString and zoPointToString give them.
template <size_t N> class TIntegerList
{
public:
    // Builds the text in a fixed buffer without the heap. For four numbers the longest text is 4 *
    // 11 + 3 = 47 characters, and the buffer has 48.
    explicit TIntegerList(const std::array<Integer, N>& AValues)
    {
        for (size_t I = 0; I < N; ++I) {
            if (I > 0) FText[FLength++] = u',';
            const TDecimalText Number(AValues[I]);
            const UnicodeStringView Digits = Number.View();
            std::copy(Digits.begin(), Digits.end(), FText.data() + FLength);
            FLength += Digits.size();
        }
    }

    [[nodiscard]] UnicodeStringView View() const noexcept { return {FText.data(), FLength}; }

private:
    // A sign and ten digits each, and the commas.
    std::array<Char, N * 12> FText;
    size_t FLength = 0;
};

} // namespace

void TVOZSchemaWriter::AttributeRect(UnicodeStringView AName, const TRect& AValue)
{
    // The view points into a temporary, which lives until the end of this statement; the writer
    // has to use or copy the text within the call.
    Attribute(AName, TIntegerList<4>({AValue.Left, AValue.Top, AValue.Right, AValue.Bottom}).View());
}

void TVOZSchemaWriter::AttributeSize(UnicodeStringView AName, const TSize& AValue)
{
    Attribute(AName, TIntegerList<2>({AValue.cx, AValue.cy}).View());
}

void TVOZSchemaWriter::AttributeInteger(UnicodeStringView AName, Int64 AValue)
{
    Attribute(AName, TDecimalText(AValue).View());
}

void TVOZSchemaWriter::AttributeBoolean(UnicodeStringView AName, TZOLBoolean AValue)
{
    if (AValue != TZOLBoolean::Default) Attribute(AName, AValue == TZOLBoolean::True ? u"1" : u"0");
}

// ---- TVOZSchemaNodeWriter ----

TVOZSchemaNodeWriter::TVOZSchemaNodeWriter(TZOLXMLNode* ANode) : FNode(ANode) {}

void TVOZSchemaNodeWriter::DoBegin(UnicodeStringView AName, const TZOLXMLStaticName* AStatic, TKeep AKeep)
{
    FNode = AStatic ? FNode->Add(*AStatic) : FNode->Add(AName);
    // Pushed for Always too, so that the stack matches the open elements and DoEnd can pop without
    // a test.
    FKeeps.push_back(AKeep);
}

void TVOZSchemaNodeWriter::DoAttribute(UnicodeStringView AName, const TZOLXMLStaticName* AStatic,
                                       UnicodeStringView AValue)
{
    if (AStatic)
        FNode->Attributes()->Add(*AStatic, AValue);
    else
        FNode->Attributes()->Add(AName, AValue);
}

void TVOZSchemaNodeWriter::DoText(UnicodeStringView AText)
{
    FNode->SetNodeValue(AText);
}

void TVOZSchemaNodeWriter::DoEnd()
{
    TZOLXMLNode* Element = FNode;
    // The parent is fetched first, because RemoveIfEmpty may free the element. It then sets the
    // local pointer to null, not FNode.
    FNode = Element->Parent();
    const TKeep Keep = FKeeps.back();
    FKeeps.pop_back();
    if (Keep != TKeep::Always) TVOZSchema::RemoveIfEmpty(Element, Keep == TKeep::WithContent);
}

bool TVOZSchemaNodeWriter::DoSaveNode(const std::function<void(TZOLXMLNode* ANode)>& ASave)
{
    ASave(FNode);
    return FNode->Count() > 0 || !FNode->NodeValue().empty();
}

// ---- TVOZSchemaTextWriter ----

TVOZSchemaTextWriter::TVOZSchemaTextWriter(TStream* AStream, const TZOLXMLDocumentSettings& ASettings)
    : FWriter(TZOLTextXMLBuilder::CreateWriter(AStream, ASettings))
{
    FWriter->WriteStartDocument(TZOLXMLStandalone::xsOmit);
}

// Defined here because the header only declares TZOLXMLRawWriter, and deleting it through the
// unique_ptr needs the complete type.
TVOZSchemaTextWriter::~TVOZSchemaTextWriter() = default;

void TVOZSchemaTextWriter::Finish()
{
    // Waiting elements are open ones as well, so passing this check also means that nothing is
    // left in the buffer.
    if (!AllEnded()) throw EVOZSchemaError(u"The text ends with elements open");
    FWriter->WriteEndDocument();
    FWriter->Flush();
}

// Returns a position instead of a view, as FPending may move when it grows. With 8 characters
// held, keeping "Font" gives start 8 and length 4.
TVOZSchemaTextWriter::TPart TVOZSchemaTextWriter::Keep(UnicodeStringView AText)
{
    const TPart Result{Integer(FPending.size()), Integer(AText.size())};
    FPending.append(AText);
    return Result;
}

void TVOZSchemaTextWriter::WriteWaiting()
{
    // From the outermost to the innermost, the order in which they were begun. Afterwards they are
    // ordinary open elements of the raw writer, and DoEnd closes them there.
    for (size_t I = 0; I < FWaiting.size(); ++I) {
        const TWaiting& Element = FWaiting[I];
        if (Element.StaticName)
            WriteStartElement({Element.StaticName, size_t(Element.Name.Length)}, true);
        else
            WriteStartElement(Part(Element.Name), false);
        // An element's attributes reach up to the first one of the next element. With three
        // attributes and starts at 0 and 2, the first element has numbers 0 and 1, the second has
        // number 2.
        const size_t End =
            I + 1 < FWaiting.size() ? FWaiting[I + 1].FirstAttribute : FWaitingAttributes.size();
        for (size_t A = Element.FirstAttribute; A < End; ++A)
            FWriter->WriteAttributeString(Part(FWaitingAttributes[A].first),
                                          Part(FWaitingAttributes[A].second));
        if (Element.Text.Length > 0) FWriter->WriteString(Part(Element.Text));
    }
    FWaiting.clear();
    FWaitingAttributes.clear();
    FPending.clear();
}

// A static name is not copied by the raw writer.
void TVOZSchemaTextWriter::WriteStartElement(UnicodeStringView AName, bool AStatic)
{
    if (AStatic)
        FWriter->WriteStartElementKept(AName);
    else
        FWriter->WriteStartElement(AName);
}

void TVOZSchemaTextWriter::DoBegin(UnicodeStringView AName, const TZOLXMLStaticName* AStatic, TKeep AKeep)
{
    if (AKeep != TKeep::Always) {
        // A static name is kept as it is, the others as a copy.
        const TPart Name = AStatic ? TPart{Integer(FPending.size()), Integer(AName.size())} : Keep(AName);
        // For a static name the start still matters, though nothing was appended: DoEnd cuts
        // FPending back to it.
        FWaiting.push_back({AKeep, AStatic ? AName.data() : nullptr, Name, {}, FWaitingAttributes.size()});
        return;
    }
    if (!FWaiting.empty()) WriteWaiting();
    WriteStartElement(AName, AStatic != nullptr);
}

void TVOZSchemaTextWriter::DoAttribute(UnicodeStringView AName, const TZOLXMLStaticName*,
                                       UnicodeStringView AValue)
{
    if (!FWaiting.empty()) {
        // For WithContent an attribute proves that the element stays, so all waiting elements are
        // written and this attribute follows directly. For WithChildren it proves nothing and is
        // held.
        if (FWaiting.back().Keep != TKeep::WithContent) {
            const TPart Name = Keep(AName);
            FWaitingAttributes.emplace_back(Name, Keep(AValue));
            return;
        }
        WriteWaiting();
    }
    FWriter->WriteAttributeString(AName, AValue);
}

void TVOZSchemaTextWriter::DoText(UnicodeStringView AText)
{
    // Text does not decide whether an element stays, so it waits too. One part is enough, since
    // Text refuses a second text.
    if (!FWaiting.empty())
        FWaiting.back().Text = Keep(AText);
    else
        FWriter->WriteString(AText);
}

void TVOZSchemaTextWriter::DoEnd()
{
    // Waiting elements are the innermost, so if there is one, it is the one that ends here, and
    // nothing has shown that it stays.
    if (FWaiting.empty()) {
        FWriter->WriteEndElement();
        return;
    }
    // Left out, with what it kept.
    const TWaiting& Element = FWaiting.back();
    FWaitingAttributes.resize(Element.FirstAttribute);
    FPending.resize(size_t(Element.Name.Start));
    FWaiting.pop_back();
}

// An element that is kept: it writes those waiting around it first.
void TVOZSchemaTextWriter::DoProperty(UnicodeStringView AName, UnicodeStringView AValue)
{
    if (!FWaiting.empty()) WriteWaiting();
    FWriter->WriteStartElementKept(u"property");
    FWriter->WriteAttributeString(u"name", AName);
    FWriter->WriteAttributeString(u"value", AValue);
    FWriter->WriteEndElement();
}

bool TVOZSchemaTextWriter::DoSaveNode(const std::function<void(TZOLXMLNode* ANode)>& ASave)
{
    // ASave meets a fresh node, without the attributes already written. What it adds is replayed
    // through the public calls, so the order checks and the waiting apply, in the order
    // attributes, text, children.
    const std::unique_ptr<TZOLXMLNode> Node(TZOLXMLNode::Create(nullptr));
    ASave(Node.get());
    const TZOLXMLAttributes* Attributes = Node->Attributes();
    for (Integer I = 0; I < Attributes->Count(); ++I)
        Attribute(Attributes->Items(I)->Name.View(), Attributes->Items(I)->Value.View());
    Text(Node->NodeValue().View());
    WriteNodeContent(Node.get());
    return Node->Count() > 0 || !Node->NodeValue().empty();
}

// The children of ANode as elements, depth first without recursion.
void TVOZSchemaTextWriter::WriteNodeContent(const TZOLXMLNode* ANode)
{
    std::vector<std::pair<const TZOLXMLNode*, Integer>> Open{{ANode, 0}};
    while (!Open.empty()) {
        // These are references into the vector. Next is advanced before emplace_back, which may
        // move the entries, and neither is used after it.
        auto& [Node, Next] = Open.back();
        if (Next >= Node->Count()) {
            // The bottom entry is ANode itself, which was not begun here. For a child A holding B
            // the calls are Begin A, Begin B, End, End.
            if (Open.size() > 1) End();
            Open.pop_back();
            continue;
        }
        const TZOLXMLNode* Child = Node->Nodes(Next++);
        Begin(Child->NodeName().View());
        const TZOLXMLAttributes* Attributes = Child->Attributes();
        for (Integer I = 0; I < Attributes->Count(); ++I)
            Attribute(Attributes->Items(I)->Name.View(), Attributes->Items(I)->Value.View());
        Text(Child->NodeValue().View());
        Open.emplace_back(Child, 0);
    }
}
