/*
 * Runs Google Test cases against an XML tree library, covering the node tree, the attribute list
 * of a node and the text form of date-times. The node tests build small trees in memory, move,
 * copy or free parts of them, and then check structure and names through the surviving pointers.
 * The attribute tests write a typed value, look at the stored text and read it back through the
 * matching getter. The date-time tests set a time zone where the result depends on it, because
 * values are held in local time and written in UTC. No state is shared between tests.
 */
#include "ZOL.FileFormats.XML.h"

#include "RTL.Strings.h"
#include "XMLTestDocuments.h"
#include "ZOL.Classes.StringList.h"

#include <gtest/gtest.h>

namespace {

// Joins the names in visiting order without separators, so one string comparison checks both which
// nodes were visited and in what order. The starting node itself is not part of the result.
UnicodeString Names(TZOLXMLNode& ANode, bool ARecursive)
{
    UnicodeString Result;
    ANode.Enum([&](TZOLXMLNode* AChild) { Result += AChild->NodeName(); }, ARecursive);
    return Result;
}

// ---- Nodes ----

TEST(XMLDocument, FindsAndCreatesByPath)
{
    // Created without an argument, a document accepts a single root; the tests that need several
    // roots pass true.
    TXMLDocumentPtr Document = NewXMLDocument();
    TZOLXMLNode* Root = Document->Add(u"root");
    // The inner handler checks the message and then rethrows, because EXPECT_THROW can check the
    // type only if the exception leaves the block.
    EXPECT_THROW(
        {
            try {
                (void)Document->NodeByPath({u"other"}, true);
            } catch (const EZOLXMLDocument& E) {
                EXPECT_EQ(E.Message(), u"Only one Root available");
                throw;
            }
        },
        EZOLXMLDocument);
    // The refused creation must leave no half-added node behind.
    EXPECT_EQ(Document->Count(), 1);

    // The path starts with the name of the root itself. ROOT matches the existing root regardless
    // of case, while a and b are missing and get created on the way down.
    TZOLXMLNode* B = Document->NodeByPath({u"ROOT", u"a", u"b"}, true);
    ASSERT_NE(B, nullptr);
    EXPECT_EQ(B->Parent()->NodeName(), u"a");
    EXPECT_EQ(B->Parent()->Parent(), Root);
    EXPECT_EQ(Document->NodeByPath({u"root", u"A", u"B"}), B);
    // Without the create flag a gap in the middle of the path gives null and adds nothing.
    EXPECT_EQ(Document->NodeByPath({u"root", u"x", u"b"}), nullptr);

    // Found starts out non-null, so the null check below proves that the failed search cleared it.
    // An empty path fails even with creation allowed.
    TZOLXMLNode* Found = Root;
    EXPECT_FALSE(Document->FindNodeByPath({}, Found, true));
    EXPECT_EQ(Found, nullptr);
    EXPECT_EQ(Document->Count(), 1);
}

// Case is folded for A to Z alone: ITEM finds Item, but the small e with acute does not find the
// capital one.
TEST(XMLDocument, ComparesNamesFoldingOnlyASCII)
{
    TXMLDocumentPtr Document = NewXMLDocument(true);
    TZOLXMLNode* Item = Document->Add(u"Item");
    TZOLXMLNode* Accented = Document->Add(u"\u00C9");
    Item->SetNodeValue(u"v");
    EXPECT_EQ(Document->FindNode(u"ITEM"), Item);
    EXPECT_EQ(Document->FindNode(u"item"), Item);
    EXPECT_EQ(Document->FindNode(u"\u00C9"), Accented);
    EXPECT_EQ(Document->FindNode(u"\u00E9"), nullptr);
    EXPECT_EQ(Document->GetChildValue(u"iTeM"), u"v");
    // A missing child reads as empty text and raises nothing.
    EXPECT_EQ(Document->GetChildValue(u"none"), u"");
}

TEST(XMLDocument, EnumeratesLevelByLevelWithinEachParent)
{
    TXMLDocumentPtr Document = NewXMLDocument();
    TZOLXMLNode* A = Document->Add(u"A");
    A->Add(u"B")->Add(u"D")->Add(u"F");
    A->Add(u"C")->Add(u"E");
    EXPECT_EQ(Names(*A, false), u"BC");
    // All children of a node come first, then the subtree of each child in turn. B and C are
    // visited, then D and F below B, then E below C; a plain breadth-first walk would give BCDEF
    // instead.
    EXPECT_EQ(Names(*A, true), u"BCDFE");
    UnicodeString Visited;
    // The callback gets the direct children of the node the path leads to, so D is visited but F,
    // one level deeper, is not. A path that leads nowhere calls nothing.
    Document->EnumByPath({u"a", u"b"}, [&](TZOLXMLNode* ANode) { Visited += ANode->NodeName(); });
    EXPECT_EQ(Visited, u"D");
    Document->EnumByPath({u"a", u"x"}, [&](TZOLXMLNode* ANode) { Visited += ANode->NodeName(); });
    EXPECT_EQ(Visited, u"D");
}

TEST(XMLDocument, MovesNodesBetweenParents)
{
    TXMLDocumentPtr Document = NewXMLDocument();
    TZOLXMLNode* Root = Document->Add(u"root");
    TZOLXMLNode* A = Root->Add(u"a");
    TZOLXMLNode* B = Root->Add(u"b");
    TZOLXMLNode* C = A->Add(u"c");

    // Moving a node below its own descendant or below itself would cut a cycle off the tree. Both
    // calls are ignored silently, and A stays under Root.
    A->SetParent(C);
    A->SetParent(A);
    EXPECT_EQ(A->Parent(), Root);
    EXPECT_TRUE(Root->IsChild(C));
    EXPECT_FALSE(C->IsChild(Root));

    C->SetParent(B);
    EXPECT_EQ(C->Parent(), B);
    EXPECT_EQ(A->Count(), 0);
    EXPECT_EQ(B->Nodes(0), C);
    EXPECT_EQ(B->Nodes(1), nullptr);

    // Moving B to the front pushes A to index 1. An index past the end, 5 with two children,
    // changes nothing.
    B->SetIndex(0);
    EXPECT_EQ(Root->Nodes(0), B);
    EXPECT_EQ(A->Index(), 1);
    B->SetIndex(5);
    EXPECT_EQ(B->Index(), 0);

    // Another root may arrive this way; Add would refuse it.
    A->SetParent(Document.get());
    EXPECT_EQ(Document->Count(), 2);
    // A null parent detaches the node, which then belongs to the caller; no document will free it,
    // hence the delete below.
    A->SetParent(nullptr);
    EXPECT_EQ(A->Parent(), nullptr);
    EXPECT_EQ(A->Index(), -1);
    delete A;

    // A node freed directly leaves its parent.
    delete C;
    EXPECT_EQ(B->Count(), 0);
}

// A node keeps the memory of the document it was made in; moving it must not tie it to that document's
// life, whichever way it goes.
TEST(XMLDocument, MovedAndDetachedNodesOutliveTheirDocument)
{
    TXMLDocumentPtr Source = NewXMLDocument();
    TZOLXMLNode* Root = Source->Add(u"root");
    TZOLXMLNode* Moved = Root->Add(u"moved");
    Moved->SetNodeValue(u"a value longer than a few characters");
    Moved->Attributes()->Add(u"name", u"value");
    Moved->Add(u"child")->Add(u"grandchild");
    TZOLXMLNode* Detached = Root->Add(u"detached");
    Detached->Add(u"inner");

    TXMLDocumentPtr Target = NewXMLDocument();
    Moved->SetParent(Target->Add(u"target"));
    Detached->SetParent(nullptr);
    // Both nodes must have left before this point, since the document frees whatever is still
    // attached to it.
    Source.reset();

    EXPECT_EQ(Moved->NodeValue(), u"a value longer than a few characters");
    EXPECT_EQ(Moved->Attributes()->GetValue(u"name"), u"value");
    EXPECT_EQ(Moved->Nodes(0)->Nodes(0)->NodeName(), u"grandchild");
    // What grows on a moved node after its first document is gone.
    Moved->SetNodeValue(std::u16string(1000, u'v'));
    Moved->Attributes()->SetValue(u"name", u"another value");
    Moved->Nodes(0)->Add(u"late");
    Detached->Add(u"late")->Attributes()->Add(u"a", u"b");
    Detached->Nodes(0)->SetNodeName(u"renamed inner node");
    // Target's child is the target node, its child is Moved, and below that is child, which now
    // holds grandchild and late.
    EXPECT_EQ(Target->Nodes(0)->Nodes(0)->Nodes(0)->Count(), 2);
    EXPECT_EQ(Detached->Nodes(0)->NodeName(), u"renamed inner node");

    // Back into a document, then freed with it.
    Detached->SetParent(Target->Nodes(0));
    EXPECT_EQ(Detached->Index(), 1);
    // Frees Moved and Detached along with the tree, so neither may be deleted here or used
    // afterwards.
    Target.reset();
}

TEST(XMLDocument, FreesNodesOfOtherOrigins)
{
    TXMLDocumentPtr First = NewXMLDocument();
    // Several roots are needed here: visitor, plain and own all end up at the top level.
    TXMLDocumentPtr Second = NewXMLDocument(true);
    TZOLXMLNode* Visitor = First->Add(u"visitor");
    Visitor->Add(u"v")->SetNodeValue(u"from the first document");
    // A node created without a parent has no document behind it, yet a document can adopt it and
    // free it later.
    TZOLXMLNode* Plain = TZOLXMLNode::Create(nullptr);
    Plain->SetNodeName(u"plain");
    Plain->Add(u"p")->Attributes()->Add(u"on", u"the heap");

    Visitor->SetParent(Second.get());
    Plain->SetParent(Second.get());
    Second->Add(u"own")->Add(u"o");
    EXPECT_EQ(First->Count(), 0);
    EXPECT_EQ(Second->Count(), 3);
    EXPECT_EQ(Second->Nodes(0)->Nodes(0)->NodeValue(), u"from the first document");

    // A node comes back home and the other document clears around it.
    Visitor->SetParent(First.get());
    // Clearing frees plain and own, nodes of two different origins, and must not touch visitor,
    // which has already gone back to First.
    Second->Clear();
    EXPECT_EQ(Second->Count(), 0);
    EXPECT_EQ(First->Nodes(0)->Nodes(0)->NodeValue(), u"from the first document");
    First.reset();

    // A node of a document that is gone, freed directly.
    TXMLDocumentPtr Third = NewXMLDocument();
    TZOLXMLNode* Orphan = Third->Add(u"orphan");
    Orphan->SetParent(nullptr);
    Third.reset();
    Orphan->Add(u"child");
    delete Orphan;
}

TEST(XMLDocument, AssignsAndComparesDeepCopies)
{
    TXMLDocumentPtr Source = NewXMLDocument(true);
    TZOLXMLNode* Root = Source->Add(u"root");
    Root->SetNodeValue(u"text");
    Root->Attributes()->Add(u"a", u"1");
    Root->Add(u"child")->Attributes()->Add(u"b", u"2");
    Source->Add(u"second");

    TXMLDocumentPtr Copy = NewXMLDocument(true);
    Copy->Assign(Source.get());
    EXPECT_TRUE(Copy->Equals(Source.get()));
    // The changed attribute sits two levels down, so this shows that the comparison descends the
    // tree and that the copy shares no attributes with its source.
    Copy->Nodes(0)->Nodes(0)->Attributes()->SetValue(u"b", u"3");
    EXPECT_FALSE(Copy->Equals(Source.get()));

    // A plain node is of another class than a document.
    std::unique_ptr<TZOLXMLNode> Node(TZOLXMLNode::Create(nullptr));
    Node->Assign(Source.get());
    // The content is the same at this point; the difference in class alone makes the comparison
    // fail.
    EXPECT_FALSE(Node->Equals(Source.get()));
    EXPECT_FALSE(Node->Equals(nullptr));
    EXPECT_EQ(Node->Count(), 2);

    // Assigning a descendant keeps it alive long enough.
    Node->Assign(Node->Nodes(0));
    EXPECT_EQ(Node->NodeName(), u"root");
    EXPECT_EQ(Node->Nodes(0)->NodeName(), u"child");

    TXMLDocumentPtr OneRoot = NewXMLDocument();
    // The first root is copied before the second one is refused. The failed assignment is not
    // rolled back, and the target keeps one root.
    EXPECT_THROW(OneRoot->Assign(Source.get()), EZOLXMLDocument);
    EXPECT_EQ(OneRoot->Count(), 1);
}

TEST(XMLDocument, AssignsAttributesFromNameValueLines)
{
    TXMLDocumentPtr Document = NewXMLDocument();
    TZOLXMLNode* Root = Document->Add(u"root");
    Root->Add(u"child");
    Root->Attributes()->Add(u"kept", u"0");
    std::unique_ptr<TZOLStringList> Lines(TZOLStringList::Create(u"a=1\nb=x=y", true));
    // Child nodes are dropped while attributes already present stay, so the count is kept plus a
    // and b. Lines are split at the first equals sign: b=x=y gives b the value x=y.
    Root->AssignAttributes(Lines.get());
    EXPECT_EQ(Root->Count(), 0);
    ASSERT_EQ(Root->Attributes()->Count(), 3);
    EXPECT_EQ(Root->Attributes()->GetValue(u"kept"), u"0");
    EXPECT_EQ(Root->Attributes()->Items(1)->Name, u"a");
    EXPECT_EQ(Root->Attributes()->GetValue(u"b"), u"x=y");
}

TEST(XMLDocument, FreesAndCopiesVeryDeepTrees)
{
    TXMLDocumentPtr Document = NewXMLDocument();
    TZOLXMLNode* Node = Document->Add(u"n");
    // Nests 100000 nodes below the root. Copying, comparing or freeing with one recursive call per
    // level could exhaust the call stack at this depth.
    for (Integer I = 0; I < 100000; ++I)
        Node = Node->Add(u"n");
    TXMLDocumentPtr Copy = NewXMLDocument();
    Copy->Assign(Document.get());
    EXPECT_TRUE(Copy->Equals(Document.get()));
    Document->Clear();
    EXPECT_EQ(Document->Count(), 0);
}

// ---- Attributes ----

TEST(XMLAttributes, KeepDuplicatesAndFindTheFirst)
{
    std::unique_ptr<TZOLXMLAttributes> List(TZOLXMLAttributes::Create());
    // Add does not look for an existing name, so x and X are both stored. Lookups ignore case and
    // return the first match.
    List->Add(u"x", u"1");
    List->Add(u"X", u"2");
    EXPECT_EQ(List->GetValue(u"x"), u"1");
    EXPECT_EQ(List->GetValue(u"missing", u"d"), u"d");
    EXPECT_EQ(List->Items(2), nullptr);
    EXPECT_EQ(List->Items(-1), nullptr);

    List->Add(u"a", u"3");
    // The new name is refused because it already matches an entry when case is ignored, here the
    // very entry being renamed.
    EXPECT_FALSE(List->Rename(u"a", u"A"));
    EXPECT_TRUE(List->Rename(u"a", u"b"));
    EXPECT_FALSE(List->Rename(u"none", u"c"));
    // Removes the first match, which is x with value 1, and so uncovers the second entry with
    // value 2.
    EXPECT_TRUE(List->Remove(u"X"));
    EXPECT_EQ(List->GetValue(u"x"), u"2");
    EXPECT_FALSE(List->Remove(u"x0"));
    TZOLXMLAttribute* B;
    ASSERT_TRUE(List->Find(u"B", B));
    EXPECT_TRUE(List->Remove(B));
    EXPECT_EQ(List->Count(), 1);

    // Overwrites the first match, whereas a name that is not found, such as y, is appended.
    List->SetValue(u"x", u"9");
    List->SetValue(u"y", u"8");
    EXPECT_EQ(List->Count(), 2);
    EXPECT_EQ(List->Items(0)->GetValueAsInteger(0), 9);
    EXPECT_EQ(List->Items(1)->Name, u"y");
}

TEST(XMLAttributes, EqualityIsOneSided)
{
    std::unique_ptr<TZOLXMLAttributes> Twice(TZOLXMLAttributes::Create());
    Twice->Add(u"a", u"1");
    Twice->Add(u"a", u"1");
    std::unique_ptr<TZOLXMLAttributes> Two(TZOLXMLAttributes::Create());
    Two->Add(u"a", u"1");
    Two->Add(u"b", u"2");
    // The entries of the left list are looked up in the right one. Both entries of Twice find a=1
    // in Two, but b from Two has no partner in Twice, so swapping the sides changes the answer.
    EXPECT_TRUE(Twice->Equals(Two.get()));
    EXPECT_FALSE(Two->Equals(Twice.get()));
    Two->Assign(Twice.get());
    EXPECT_TRUE(Two->Equals(Twice.get()));
    EXPECT_FALSE(Two->Equals(nullptr));
}

TEST(XMLAttributes, ReadAndWriteTypedValues)
{
    std::unique_ptr<TZOLXMLAttributes> List(TZOLXMLAttributes::Create());
    List->SetValueAsInteger(u"i", -42);
    List->SetValueAsInt64(u"l", 1LL << 40);
    // Floats are written with 15 significant digits, so a third does not survive the round trip
    // exactly. The read-back below is therefore compared with 0.333333333333333.
    List->SetValueAsFloat(u"f", 1.0 / 3);
    List->SetValueAsFloat(u"g", 1e20);
    List->SetValueAsRect(u"r", TRect{1, -2, 3, 4});
    List->SetValueAsSize(u"s", TSize{5, 6});
    List->AddBoolean(u"t", true);
    List->AddInteger(u"n", 7);
    EXPECT_EQ(List->GetValue(u"i"), u"-42");
    EXPECT_EQ(List->GetValue(u"l"), u"1099511627776");
    EXPECT_EQ(List->GetValue(u"f"), u"0.333333333333333");
    EXPECT_EQ(List->GetValue(u"g"), u"1E20");
    EXPECT_EQ(List->GetValue(u"r"), u"1,-2,3,4");
    EXPECT_EQ(List->GetValue(u"s"), u"5,6");
    EXPECT_EQ(List->GetValue(u"t"), u"1");
    EXPECT_EQ(List->GetValueAsInt64(u"l"), 1LL << 40);
    EXPECT_DOUBLE_EQ(List->GetValueAsFloat(u"f"), 0.333333333333333);
    EXPECT_EQ(List->GetValueAsRect(u"r"), (TRect{1, -2, 3, 4}));
    EXPECT_EQ(List->GetValueAsSize(u"s").cy, 6);
    EXPECT_EQ(List->GetValueAsRect(u"none"), TRect{});

    List->SetValue(u"bad", u"1x");
    // Text that is no number gives the default for integers but raises an error for floats, where
    // the default serves for a missing attribute.
    EXPECT_EQ(List->GetValueAsInteger(u"bad", 5), 5);
    EXPECT_EQ(List->GetValueAsInt64(u"bad", 6), 6);
    EXPECT_EQ(List->GetValueAsFloat(u"none", 2.5), 2.5);
    EXPECT_THROW((void)List->GetValueAsFloat(u"bad"), EConvertError);
    List->SetValue(u"bad", u"1,x");
    // Parts of a rectangle that cannot be read become 0, and the ones that can are kept.
    EXPECT_EQ(List->GetValueAsRect(u"bad"), (TRect{1, 0, 0, 0}));
}

TEST(XMLAttributes, ReadBooleansInAllThreeStates)
{
    std::unique_ptr<TZOLXMLAttributes> List(TZOLXMLAttributes::Create());
    // True is the word, with case ignored, or a number other than 0, negative ones included.
    for (UnicodeStringView True : {u"TRUE", u"1", u"-3"}) {
        List->SetValue(u"b", True);
        EXPECT_TRUE(List->GetValueAsBoolean(u"b")) << UTF8Encode(True);
    }
    for (UnicodeStringView False : {u"yes", u"0", u""}) {
        List->SetValue(u"b", False);
        // The default of true is not used, because the attribute exists; unrecognised or empty
        // text counts as false.
        EXPECT_FALSE(List->GetValueAsBoolean(u"b", true)) << UTF8Encode(False);
        EXPECT_EQ(List->GetValueAsTZOLBoolean(u"b"), TZOLBoolean::False);
    }
    EXPECT_TRUE(List->GetValueAsBoolean(u"none", true));
    List->SetValueAsTZOLBoolean(u"b", TZOLBoolean::True);
    EXPECT_EQ(List->GetValue(u"b"), u"1");
    // The third state is stored as absence, so writing Default removes the attribute and reading a
    // missing one gives Default.
    List->SetValueAsTZOLBoolean(u"b", TZOLBoolean::Default);
    EXPECT_FALSE(List->Contains(u"b"));
    EXPECT_EQ(List->GetValueAsTZOLBoolean(u"b"), TZOLBoolean::Default);
}

TEST(XMLAttributes, StoreVariantsWithTheirType)
{
    std::unique_ptr<TZOLXMLAttributes> List(TZOLXMLAttributes::Create());
    // One row holds the value to store, the text expected for it and the type name expected beside
    // it.
    struct TCase
    {
        Variant Value;
        UnicodeString Text;
        UnicodeString Type;
    };
    // Small integers are widened to Int32. The unsigned 4000000000 exceeds 2147483647, the largest
    // signed 32-bit value, and is therefore stored as Int64.
    const TCase Cases[] = {
        {Variant(short(-7)), u"-7", u"Int32"},
        {Variant(Byte(200)), u"200", u"Int32"},
        {Variant(4000000000u), u"4000000000", u"Int64"},
        {Variant(1LL << 40), u"1099511627776", u"Int64"},
        {Variant(2.5), u"2.5", u"Float"},
        {Variant(Currency::FromDouble(1.25)), u"1.25", u"Float"},
        {Variant(u"text"), u"text", u"String"},
        {Variant(true), u"1", u"Bool"},
    };
    for (const TCase& Case : Cases) {
        List->SetValueAsVariant(u"v", Case.Value);
        EXPECT_EQ(List->GetValue(u"v"), Case.Text);
        // The type goes into a second attribute named after the first with Type appended. Without
        // it the text 1 could be a number or a boolean.
        EXPECT_EQ(List->GetValue(u"vType"), Case.Type);
        EXPECT_TRUE(VarSameValue(List->GetValueAsVariant(u"v"), Case.Value)) << UTF8Encode(Case.Text);
    }
    // Later rows overwrite the same pair of attributes, so eight rows still leave two entries.
    EXPECT_EQ(List->Count(), 2);

    List->SetValue(u"vType", u"Int34");
    EXPECT_EQ(VarType(List->GetValueAsVariant(u"v")), varInt64);
    // The case of a type name matters here, unlike in attribute names: int32 is not recognised and
    // the result is Empty.
    List->SetValue(u"vType", u"int32");
    EXPECT_TRUE(VarIsEmpty(List->GetValueAsVariant(u"v")));

    // Null removes the value and its type attribute together.
    List->SetValueAsVariant(u"v", Null());
    EXPECT_EQ(List->Count(), 0);
    // A date of 0 removes the value but still writes the type.
    List->SetValueAsVariant(u"d", VarFromDateTime(0));
    EXPECT_FALSE(List->Contains(u"d"));
    EXPECT_EQ(List->GetValue(u"dType"), u"Date");

    for (const Variant& Unsupported : {Variant(UInt64(1)), VarArrayOf({1, 2})}) {
        try {
            List->SetValueAsVariant(u"u", Unsupported);
            // Reached when no exception was raised, which would otherwise let the test pass
            // unnoticed.
            ADD_FAILURE();
        } catch (const EZOLXMLArgumentException& E) {
            EXPECT_EQ(E.Message(), Format(u"Unsupported Variant Type (%d)", {Integer(VarType(Unsupported))}));
        }
    }
    // The type is rejected before anything is stored.
    EXPECT_FALSE(List->Contains(u"u"));
}

// ---- Date-time text form ----

TEST(XMLDateTime, ParsesZonesFractionsAndDelimiters)
{
    // In POSIX zone strings the sign is reversed, so this zone is two hours ahead of UTC. The
    // object has a name so that it lasts until the end of the test.
    TTimeZoneScope Zone("XXX-2");
    std::unique_ptr<TZOLXMLAttributes> List(TZOLXMLAttributes::Create());
    const auto Read = [&](UnicodeStringView AText) {
        List->SetValue(u"d", AText);
        return List->GetValueAsDateTime(u"d");
    };
    // This is 10:00 UTC expressed as local time, 12:00. The texts with a zone below all denote
    // this instant; for example, 08:30 at -01:30 is 10:00 UTC.
    const TDateTime Local10 = EncodeDate(2020, 1, 5) + EncodeTime(12, 0, 0, 0);
    EXPECT_DOUBLE_EQ(Read(u"2020-01-05"), EncodeDate(2020, 1, 5));
    EXPECT_DOUBLE_EQ(Read(u"2020-01-05T10:00:00Z"), Local10);
    EXPECT_DOUBLE_EQ(Read(u"2020-01-05T12:00:00+02:00"), Local10);
    EXPECT_DOUBLE_EQ(Read(u"2020-01-05T12:00:00+02"), Local10);
    EXPECT_DOUBLE_EQ(Read(u"2020-01-05T08:30:00-01:30"), Local10);
    EXPECT_DOUBLE_EQ(Read(u"2020-01-05T10:00:00.000Z"), Local10);
    EXPECT_EQ(List->GetValueAsDateTime(u"none", 3.0), 3.0);

    TZOLXMLDateTime Value;
    Value.Parse(u"2020-01-05T10:00:00.5");
    EXPECT_EQ(Value.Millisecond, 500);
    // Digits beyond milliseconds are rounded: 0.1234 s becomes 123 ms.
    Value.Parse(u"2020-01-05T10:00:00.1234");
    EXPECT_EQ(Value.Millisecond, 123);
    EXPECT_FALSE(Value.IsUTC);
    // A fraction that rounds to 1000 ms carries into the seconds, up to the year.
    for (const auto& [Text, Written] : {std::pair(u"2020-01-05T10:00:00.9995", u"2020-01-05T10:00:01.000"),
                                        std::pair(u"2020-12-31T23:59:59.99999Z", u"2021-01-01T00:00:00.000Z"),
                                        std::pair(u"1850-06-30T23:59:59.9999", u"1850-07-01T00:00:00.000")}) {
        // In the second case 59.99999 s rounds up to a full minute, which carries through hour,
        // day and month into 2021. The 1850 date lies before day zero of TDateTime, 30 December
        // 1899, where values are negative.
        Value.Parse(Text);
        EXPECT_EQ(Value.ToString(), Written);
        EXPECT_NO_THROW((void)Value.ToDateTime());
    }

    // Returns the message, or an empty string if nothing was thrown. Exceptions of other types
    // pass through and fail the test.
    const auto Unexpected = [&](UnicodeStringView AText) {
        try {
            (void)Read(AText);
        } catch (const EZOLXMLUnexpectedToken& E) {
            return UTF8Encode(E.Message());
        }
        return std::string();
    };
    EXPECT_EQ(Unexpected(u"2020-01-05 10:00"), "Unexpected token was found (\" \" in \"2020-01-05 10:00\")");
    // The end of the text is reported as #0, since there is no character to quote.
    EXPECT_EQ(Unexpected(u""), "Unexpected token was found (\"#0\" in \"\")");
    EXPECT_EQ(Unexpected(u"2020-01-05T10-00"), "Unexpected token was found (\"-\" in \"2020-01-05T10-00\")");
    EXPECT_EQ(Unexpected(u"2020-01-05T10:00:00Zx"),
              "Unexpected token was found (\"x\" in \"2020-01-05T10:00:00Zx\")");
    // These texts have a valid shape but name impossible dates or a year out of range, so the
    // error comes from the conversion and not from the token check.
    EXPECT_THROW((void)Read(u"2020-13-01"), EConvertError);
    EXPECT_THROW((void)Read(u"2021-02-30"), EConvertError);
    EXPECT_THROW((void)Read(u"99999-01-01"), EConvertError);
}

TEST(XMLDateTime, WritesUTCUnlessTheLocalTimeDoesNotExist)
{
    std::unique_ptr<TZOLXMLAttributes> List(TZOLXMLAttributes::Create());
    const TDateTime Value = EncodeDate(2024, 3, 5) + EncodeTime(14, 7, 9, 42);
    List->SetValueAsDateTime(u"d", Value);
    // The hour is unchanged although the text is in UTC, so the zone in force before the scope
    // below must have no offset on this date.
    EXPECT_EQ(List->GetValue(u"d"), u"2024-03-05T14:07:09.042Z");
    EXPECT_DOUBLE_EQ(List->GetValueAsDateTime(u"d"), Value);

    // Central European rules: one hour ahead of UTC in winter, two in summer. Early March is still
    // winter, so 14:07 local is written as 13:07 UTC.
    TTimeZoneScope Zone("CET-1CEST,M3.5.0,M10.5.0/3");
    List->SetValueAsDateTime(u"d", Value);
    EXPECT_EQ(List->GetValue(u"d"), u"2024-03-05T13:07:09.042Z");
    EXPECT_NEAR(List->GetValueAsDateTime(u"d"), Value, 1e-9);
    // 02:30 on the last Sunday of March is skipped by the clocks.
    List->SetValueAsDateTime(u"d", EncodeDate(2024, 3, 31) + EncodeTime(2, 30, 0, 0));
    // A skipped local time has no UTC equivalent, so it is written as it stands and without the Z.
    EXPECT_EQ(List->GetValue(u"d"), u"2024-03-31T02:30:00.000");
    // Storing -1 removes the attribute written just before.
    List->SetValueAsDateTime(u"d", -1);
    EXPECT_FALSE(List->Contains(u"d"));
}

} // namespace
