/*
 * Tests the component filer by sending trees through three forms: objects in memory, the binary
 * stream that starts with TPF0, and the text form. The helpers at the top move data between these
 * forms, and NewTree with the ExpectSame functions builds a sample tree and compares it with its
 * copy. Later tests pin exact bytes, error messages, the moment Loaded runs, and what is left
 * after a failed read. TTestComponent keeps one shared log of Loaded calls, which has to be
 * cleared before a test relies on it. The last test compares the layout with Free Pascal's
 * converter where that is installed.
 */
#include "FilerTestClasses.h"

#include "RTL.Resources.h"
#include "RTL.Strings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

std::string Text(UnicodeStringView S)
{
    return UTF8Encode(S);
}

TBytes Contents(TStream& Stream)
{
    // The size is taken first and the position then set back to 0, because writing leaves the
    // stream at its end and a read from there would find nothing.
    TBytes Bytes(size_t(Stream.GetSize()));
    Stream.SetPosition(0);
    Stream.ReadBuffer(Bytes.data(), Int64(Bytes.size()));
    return Bytes;
}

// The length comes from the view. A std::string with embedded zeros is taken whole, while a plain
// char pointer ends at its first zero, so byte data with zeros needs the s suffix.
TBytes Bytes(std::string_view S)
{
    return TBytes(S.begin(), S.end());
}

TBytes Write(TComponent* Root)
{
    TBytesStream Stream;
    Stream.WriteComponent(Root);
    return Contents(Stream);
}

// Without a Root the reader creates the component from the class name in the stream, and the
// caller has to delete it. With a Root the stream is read into that object and the same pointer
// comes back.
TComponent* Read(const TBytes& Data, TComponent* Root = nullptr)
{
    TBytesStream Stream(Data);
    return Stream.ReadComponent(Root);
}

std::string BinaryToText(const TBytes& Data)
{
    TBytesStream Input(Data);
    TBytesStream Output;
    ObjectBinaryToText(&Input, &Output);
    const TBytes Out = Contents(Output);
    return std::string(Out.begin(), Out.end());
}

// Parser errors pass through to the caller, which the tests of damaged text rely on.
TBytes TextToBinary(std::string_view Source)
{
    TBytesStream Input(Bytes(Source));
    TBytesStream Output;
    ObjectTextToBinary(&Input, &Output);
    return Contents(Output);
}

// To $OVIX_FUZZ_SEED_DIR/<AName> when the variable is set: the seeds of the filer's fuzz target.
void WriteFilerFuzzSeed(const std::string& AName, const std::string& ABytes)
{
    // With the variable unset nothing is written. The folder has to exist already: the stream does
    // not create it, and a failed open goes unreported.
    if (const char* Folder = std::getenv("OVIX_FUZZ_SEED_DIR"))
        std::ofstream(std::string(Folder) + "/" + AName, std::ios::binary) << ABytes;
}

// Puts a carriage return before each line feed, so "a\nb" becomes "a\r\nb". The source must have
// bare line feeds, since an existing "\r\n" would become "\r\r\n".
std::string WithCrLf(std::string Source)
{
    std::string Result;
    for (char C : Source) {
        if (C == '\n') Result += '\r';
        Result += C;
    }
    return Result;
}

// Owner and Parent are separate: the owner frees the component and lists it in Components, while
// the parent decides where it is nested in the stream. A root has neither.
TTestComponent* NewComponent(TComponent* Owner, const char16_t* Name, TComponent* Parent)
{
    TTestComponent* Component = TTestComponent::Create(Owner);
    Component->SetName(Name);
    Component->SetParentComponent(Parent);
    return Component;
}

// A root with two children, one of them nested, every property kind set away from its default, a
// collection, a binary property and references between the components.
TTestComponent* NewTree()
{
    TTestComponent* Root = NewComponent(nullptr, u"Root", nullptr);
    TTestComponent* Panel = NewComponent(Root, u"Panel", Root);
    // Root owns Button although Panel is its parent. Root therefore has two entries in Components,
    // in the order Panel, Button, and deleting Root frees the whole tree.
    TTestComponent* Button = NewComponent(Root, u"Button", Panel);
    Root->FTiny = -5;
    Root->FCount = 60000;
    Root->FNumber = -100000;
    Root->FMask = 0xFFFFFFF0u;
    // Minus 2 to the 40th does not fit 32 bits, so this takes the 64-bit integer form.
    Root->FBig = -(Int64(1) << 40);
    Root->FHuge = 0xFFFFFFFFFFFFFFFFull;
    Root->FEnabled = false;
    Root->FLetter = u'\u00e9';
    Root->FAlign = TTestAlign::taClient;
    Root->FStyle = {TTestStyle::tsBold, TTestStyle::tsUnderline};
    // The same decimal in both float widths: the single is written in text as 0.1s and the double
    // as 0.1.
    Root->FRatio = 0.1f;
    Root->FScale = 0.1;
    Root->FWhen = 45000.75;
    Root->FAt = 0.5;
    // The apostrophe has to be doubled in the text form, and the line break has to leave the
    // quotes as #13#10.
    Root->FCaption = u"It's \"here\"\r\nnext line";
    Root->FExtra = VarArrayOf({Variant(1), Variant(u"two"), Variant(2.5), Unassigned()});
    Root->FColor = TTestColor(0xFFFF0000u);
    // Index 1 is Max and index 0 is Min, as the test of stored properties shows.
    Root->SetLimit(1, 7);
    Root->FFont->FName = u"Sans";
    Root->FFont->FStyle = {TTestStyle::tsItalic};
    Root->FBlob = {0, 1, 2, 254, 255};
    // The three Buddy references form a ring: Root to Button, Button to Panel, Panel to Root. Code
    // that follows them must not descend without end.
    Root->SetBuddy(Button);
    // The low 16 bits hold Left and the high 16 bits hold Top, so this is Left 648 and Top 88.
    Root->SetDesignInfo((88 << 16) | 648);
    auto* First = static_cast<TTestItem*>(Root->FItems->Add());
    First->FCaption = u"first";
    First->FTag = Int64(1) << 50;
    First->FLink = Panel;
    static_cast<TTestItem*>(Root->FItems->Add())->FWidth = 5;
    Panel->FCaption = UnicodeString(300, u'x'); // long ASCII: a wide string
    Panel->FColor = TTestColor(0x12345678u);    // no name: an integer
    Panel->SetBuddy(Root);
    Button->FCaption = u"\u4e2d\u6587";
    Button->SetBuddy(Panel);
    Button->SetLimit(0, -3);
    return Root;
}

// Compares the type first, so that 1 and 1.0 do not pass as equal, then the value. Arrays are
// walked by recursion, with the index added to Where so that a failure names the element.
void ExpectSameVariant(const Variant& A, const Variant& B, const std::string& Where)
{
    ASSERT_EQ(A.VType(), B.VType()) << Where;
    if (!VarIsArray(A)) {
        // Empty and Null carry no value, so the equal types checked above are enough for them.
        EXPECT_TRUE(VarIsEmpty(A) || VarIsNull(A) || VarSameValue(A, B)) << Where;
        return;
    }
    // Bounds must agree before the loop, which indexes B with the bound of A. The loop starts at 0
    // and covers one dimension, so arrays with another lower bound or more dimensions are not
    // handled.
    ASSERT_EQ(VarArrayHighBound(A, 1), VarArrayHighBound(B, 1)) << Where;
    for (Integer I = 0; I <= VarArrayHighBound(A, 1); ++I)
        ExpectSameVariant(VarArrayGet(A, {I}), VarArrayGet(B, {I}), Where + "[" + std::to_string(I) + "]");
}

// Neither loading, reading nor updating.
bool Settled(const TComponent* Component)
{
    const TComponentState State = Component->ComponentState();
    return !State.Contains(TComponentStateItem::csLoading) &&
           !State.Contains(TComponentStateItem::csReading) &&
           !State.Contains(TComponentStateItem::csUpdating);
}

// Compares two objects through their property records, nested objects, collections and the children.
void ExpectSameProperties(TPersistent* A, TPersistent* B, const std::string& Path)
{
    // With equal classes, the property records of A can be used on B and the casts below hold. A
    // failed ASSERT leaves this call only; the caller goes on with its next property.
    ASSERT_EQ(A->ClassType(), B->ClassType()) << Path;
    for (const TPropInfo* Prop : A->ClassType()->Properties()) {
        const std::string Where = Path + "." + Text(Prop->Name());
        switch (Prop->Kind()) {
        case TTypeKind::tkFloat:
            EXPECT_EQ(Prop->GetFloat(A), Prop->GetFloat(B)) << Where;
            break;
        case TTypeKind::tkUString:
            EXPECT_EQ(Prop->GetStr(A), Prop->GetStr(B)) << Where;
            break;
        case TTypeKind::tkVariant:
            ExpectSameVariant(Prop->GetVariant(A), Prop->GetVariant(B), Where);
            break;
        case TTypeKind::tkClass: {
            TObject* X = Prop->GetObject(A);
            TObject* Y = Prop->GetObject(B);
            // A referenced component is compared by name and not entered. The two trees have
            // different instances, so pointers would differ, and the Buddy ring would make the
            // recursion endless.
            if (auto* Component = dynamic_cast<TComponent*>(X)) {
                ASSERT_NE(Y, nullptr) << Where;
                EXPECT_EQ(Component->Name(), static_cast<TComponent*>(Y)->Name()) << Where;
            } else if (auto* Items = dynamic_cast<TCollection*>(X)) {
                auto* Others = static_cast<TCollection*>(Y);
                // The counts must match first, because the loop takes its limit from one
                // collection and indexes both.
                ASSERT_EQ(Items->Count(), Others->Count()) << Where;
                for (Integer I = 0; I < Items->Count(); ++I)
                    ExpectSameProperties(Items->Items(I), Others->Items(I),
                                         Where + "[" + std::to_string(I) + "]");
            } else if (X) {
                // Other objects, such as Font, are compared property by property, with the path
                // extended to give names like Root.Font.Style.
                ExpectSameProperties(static_cast<TPersistent*>(X), static_cast<TPersistent*>(Y), Where);
            } else {
                EXPECT_EQ(Y, nullptr) << Where;
            }
            break;
        }
        // Method and interface properties are passed over, so a difference in them goes unnoticed
        // here.
        case TTypeKind::tkMethod:
        case TTypeKind::tkInterface:
            break;
        default:
            // The remaining kinds, among them integers, enumerations and sets, are compared as
            // their ordinal value.
            EXPECT_EQ(Prop->GetOrd(A), Prop->GetOrd(B)) << Where;
        }
    }
}

// Compares the root, then the components it owns. Ownership is a flat list, so nesting is checked
// through the parents' names. Components owned by a child, as under an inline component, are not
// visited, and FBlob and DesignInfo are compared for the root only.
void ExpectSameTree(TTestComponent* A, TTestComponent* B)
{
    ExpectSameProperties(A, B, Text(A->Name()));
    EXPECT_EQ(A->FBlob, B->FBlob);
    EXPECT_EQ(A->DesignInfo(), B->DesignInfo());
    ASSERT_EQ(A->ComponentCount(), B->ComponentCount());
    for (Integer I = 0; I < A->ComponentCount(); ++I) {
        auto* X = static_cast<TTestComponent*>(A->Components(I));
        auto* Y = static_cast<TTestComponent*>(B->Components(I));
        EXPECT_EQ(X->Name(), Y->Name());
        ASSERT_NE(Y->FParentComponent, nullptr);
        // Parents are matched by name since they are different instances. The parent on side A is
        // used unchecked, so each component owned by the original must have one.
        EXPECT_EQ(static_cast<TComponent*>(X->FParentComponent)->Name(), Y->FParentComponent->Name());
        ExpectSameProperties(X, Y, Text(X->Name()));
    }
}

struct TFilerTest : testing::Test
{
    // The log outlives a test, so names left by an earlier one would break the comparisons with an
    // exact list.
    void SetUp() override { TTestComponent::LoadedLog().clear(); }
};

TEST_F(TFilerTest, ATreeOfEveryPropertyKindStreamsAndComesBackEqual)
{
    TTestComponent* Original = NewTree();
    const TBytes Data = Write(Original);
    ASSERT_GE(Data.size(), 4u);
    EXPECT_EQ(std::string(Data.begin(), Data.begin() + 4), "TPF0");

    auto* Copy = dynamic_cast<TTestComponent*>(Read(Data));
    ASSERT_NE(Copy, nullptr);
    EXPECT_EQ(Copy->Name(), u"Root");
    ExpectSameTree(Original, Copy);
    auto* Panel = static_cast<TTestComponent*>(Copy->FindComponent(u"Panel"));
    EXPECT_EQ(Copy->FBuddy, Copy->FindComponent(u"Button")); // a reference to a later component
    EXPECT_EQ(Panel->FBuddy, Copy);                          // the root itself ("Owner")
    EXPECT_EQ(static_cast<TTestItem*>(Copy->FItems->Items(0))->FLink, Panel);
    EXPECT_EQ(Copy->FItems->GetOwner(), Copy);

    EXPECT_TRUE(Copy->FReadingSeen);
    EXPECT_TRUE(Original->FWritingSeen);
    EXPECT_TRUE(Settled(Copy));

    // Written again, the copy gives the same bytes.
    EXPECT_EQ(Write(Copy), Data);

    // The stream's position ends where the component does.
    TBytes Followed = Data;
    // The extra byte stands for whatever follows in a larger stream. The reader has to stop
    // exactly before it, which lets a caller read on from there.
    Followed.push_back(0x42);
    TBytesStream Stream(Followed);
    delete Stream.ReadComponent(nullptr);
    EXPECT_EQ(Stream.GetPosition(), Int64(Data.size()));
    delete Copy;
    delete Original;
}

TEST_F(TFilerTest, TheTextFormReadsBackByteForByte)
{
    TTestComponent* Root = NewTree();
    const TBytes Data = Write(Root);
    const std::string Source = BinaryToText(Data);
    // Equality of the bytes shows that the text loses nothing, neither a value's width nor the
    // order of properties.
    EXPECT_EQ(TextToBinary(Source), Data);

    // These lines pin the notation, with line ends and indentation. Characters beyond ASCII are
    // written as decimal codes: U+00E9 is #233 and U+4E2D is #20013. Button is indented by four
    // spaces because it lies inside Panel, not directly under Root.
    for (const char* Line :
         {"object Root: TTestComponent\r\n", "  Letter = #233\r\n", "  Align = taClient\r\n",
          "  Style = [tsBold, tsUnderline]\r\n", "  Ratio = 0.1s\r\n", "  Scale = 0.1\r\n",
          "  When = 45000.75d\r\n", "  Caption = 'It''s \"here\"'#13#10'next line'\r\n",
          "  Color = tcRed\r\n", "  Font.Style = [tsItalic]\r\n", "  Items = <\r\n",
          "    item\r\n      Caption = 'first'\r\n", "  Buddy = Button\r\n", "  Left = 648\r\n",
          "  Blob = {\r\n    000102FEFF}\r\n", "  Extra = (\r\n    1\r\n    'two'\r\n    2.5\r\n    nil)\r\n",
          "    object Button: TTestComponent\r\n", "      Caption = #20013#25991\r\n"})
        EXPECT_NE(Source.find(Line), std::string::npos) << Line;
    delete Root;
}

TEST_F(TFilerTest, TheWriterEncodingRule)
{
    struct TCase
    {
        // One property assignment, placed inside a small object by the loop below.
        const char* Source;
        std::string Value; // the bytes after the property name
    };
    using namespace std::string_literals;
    // An integer takes the shortest form that holds its signed value: 127 fits one byte, 128 needs
    // two, -32769 four and 2147483648 eight, low byte first. $FF is 255 and so takes two bytes. A
    // currency is scaled by 10000: 1.5 gives 15000, or 3A98 in hex. Wide strings count units, not
    // bytes. Sets, lists and collections end with a zero byte, and an item's index, as in [2], is
    // an integer before its list. Some literals are split so that a following a or b is not taken
    // into the hex escape.
    const TCase Cases[] = {
        {"V = 127", "\x02\x7F"s},
        {"V = -128", "\x02\x80"s},
        {"V = 128", "\x03\x80\x00"s},
        {"V = -32769", "\x04\xFF\x7F\xFF\xFF"s},
        {"V = 2147483648", "\x13\x00\x00\x00\x80\x00\x00\x00\x00"s},
        {"V = $FF", "\x03\xFF\x00"s},
        {"V = 'ab'", "\x06\x02"
                     "ab"s},
        {"V = ''", "\x06\x00"s},
        {"V = 'a'#233", "\x12\x02\x00\x00\x00"
                        "a\x00\xE9\x00"s},
        {"V = 1.5", "\x15\x00\x00\x00\x00\x00\x00\xF8\x3F"s},
        {"V = 1.5s", "\x0F\x00\x00\xC0\x3F"s},
        {"V = 1.5c", "\x10\x98\x3A\x00\x00\x00\x00\x00\x00"s},
        {"V = 2.0d", "\x11\x00\x00\x00\x00\x00\x00\x00\x40"s},
        {"V = True", "\x09"s},
        {"V = nil", "\x0D"s},
        {"V = Null", "\x00"s},
        {"V = ident", "\x07\x05"
                      "ident"s},
        {"V = [a, b]", "\x0B\x01"
                       "a\x01"
                       "b\x00"s},
        {"V = {0aFF}", "\x0A\x02\x00\x00\x00\x0A\xFF"s},
        {"V = (1 'x')", "\x01\x02\x01\x06\x01"
                        "x\x00"s},
        {"V = <item X = 1 end item [2] end>", "\x0E\x01\x01X\x02\x01\x00\x02\x02\x01\x00\x00"s},
    };
    for (const TCase& Case : Cases) {
        const TBytes Data = TextToBinary("object TC\r\n" + std::string(Case.Source) + "\r\nend");
        // Around the value stand the signature, the class name with its length, an empty component
        // name and the property name V. The two zeros at the end close the property list and the
        // list of children.
        const std::string Expected = "TPF0\x02TC\x00\x01V"s + Case.Value + "\x00\x00"s;
        EXPECT_EQ(std::string(Data.begin(), Data.end()), Expected) << Case.Source;
    }
    // A string of more than 255 ASCII units is a wide string.
    const TBytes Long = TextToBinary("object TC V = '" + std::string(256, 'a') + "' end");
    // The value's type byte is at index 10: 4 bytes of signature, 3 for the class name, 1 for the
    // empty name and 2 for the property name come before it.
    EXPECT_EQ(Long[10], Byte(TValueType::vaWString));
}

TEST_F(TFilerTest, OtherFloatFormsAreReadAndConverted)
{
    // 1.5 as a 10-byte extended, -3 as an integer, 0.25 as a currency.
    using namespace std::string_literals;
    // The currency is stored as 2500, hex 09C4, which is 0.25 times 10000. The integer -3 is the
    // single byte FD. The last two zeros end the properties and the children.
    const std::string Stream =
        "TPF0\x0ETTestComponent\x01X\x05Scale\x05\x00\x00\x00\x00\x00\x00\x00\xC0\xFF\x3F"
        "\x05Ratio\x02\xFD\x04When\x10\xC4\x09\x00\x00\x00\x00\x00\x00\x00\x00"s;
    auto* Root = static_cast<TTestComponent*>(Read(Bytes(Stream)));
    EXPECT_EQ(Root->FScale, 1.5);
    EXPECT_EQ(Root->FRatio, -3.0f);
    EXPECT_EQ(Root->FWhen, 0.25);
    delete Root;
}

TEST_F(TFilerTest, DefaultsStoredTestsAndDefinedProperties)
{
    TTestComponent* Root = NewComponent(nullptr, u"R", nullptr);
    // Everything at its default: the header, the collection (written even when empty) and two lists' ends.
    const TBytes Empty = Write(Root);
    using namespace std::string_literals;
    // Reading from the name Items: 0E opens the collection and the first zero closes it at once,
    // then two zeros end the properties and the children.
    EXPECT_EQ(std::string(Empty.begin(), Empty.end()),
              "TPF0\x0ETTestComponent\x01R\x05Items\x0E\x00\x00\x00"s);

    Root->SetLimit(0, 5); // the indexed stored function says yes for Min only
    Root->FEnabled = false;
    const std::string Source = BinaryToText(Write(Root));
    EXPECT_NE(Source.find("Min = 5"), std::string::npos);
    EXPECT_EQ(Source.find("Max ="), std::string::npos);
    EXPECT_NE(Source.find("Enabled = False"), std::string::npos);
    EXPECT_NE(Source.find("Items = <>"), std::string::npos);

    // Null has no form inside an array: vaNull would end the list.
    Root->FExtra = VarArrayOf({Null()});
    // The failed write leaves Root usable, as the next lines change one property and write it
    // again.
    EXPECT_THROW((void)Write(Root), EWriteError);
    // Directly as a property's value Null is unambiguous, since a value must follow the name there
    // and no list can end.
    Root->FExtra = Null();
    EXPECT_NE(BinaryToText(Write(Root)).find("Extra = Null"), std::string::npos);

    // A property that only older streams carry is read; Left and Top are kept.
    auto* Old = static_cast<TTestComponent*>(Read(TextToBinary(
        "object X: TTestComponent\r\n  OldCaption = 'old'\r\n  Left = 648\r\n  Top = -2\r\nend")));
    EXPECT_EQ(Old->FOldCaption, u"old");
    // The high half FFFE is -2 as a signed 16-bit Top, and the low half 0288 is 648. The negative
    // Top must not disturb Left.
    EXPECT_EQ(Old->DesignInfo(), Integer(0xFFFE0288u));
    // OldCaption is missing from the output: it is accepted on reading but not written again.
    EXPECT_EQ(BinaryToText(Write(Old)),
              "object X: TTestComponent\r\n  Items = <>\r\n  Left = 648\r\n  Top = -2\r\nend\r\n");
    delete Old;
    delete Root;
}

TEST_F(TFilerTest, LoadedRunsOncePerComponentInCreationOrderAfterTheWholeStream)
{
    TTestComponent* Original = NewTree();
    const TBytes Data = Write(Original);
    delete Original;

    auto* Root = static_cast<TTestComponent*>(Read(Data));
    // Creation order is stream order, with a parent before its children. This is the opposite of
    // finishing order, in which Button would come first.
    EXPECT_EQ(TTestComponent::LoadedLog(), (std::vector<std::string>{"Root", "Panel", "Button"}));
    for (TComponent* Component : {static_cast<TComponent*>(Root), Root->Components(0), Root->Components(1)}) {
        EXPECT_TRUE(static_cast<TTestComponent*>(Component)->FLoadingAtCreation);
        EXPECT_TRUE(Settled(Component));
    }

    // Reading into an existing root: it keeps its identity and takes the stream's name.
    TTestComponent* Existing = TTestComponent::Create(nullptr);
    // The first read has already logged three names, so the log is emptied before the second.
    TTestComponent::LoadedLog().clear();
    EXPECT_EQ(Read(Data, Existing), Existing);
    EXPECT_EQ(Existing->Name(), u"Root");
    EXPECT_EQ(TTestComponent::LoadedLog(), (std::vector<std::string>{"Root", "Panel", "Button"}));
    EXPECT_FALSE(Existing->ComponentState().Contains(TComponentStateItem::csUpdating));
    delete Existing;
    delete Root;
}

TEST_F(TFilerTest, ReferencesResolveAfterTheStreamAndToOtherRoots)
{
    // Static, because the lambda below has no captures and can reach only variables of static
    // duration.
    static TComponent* Other = nullptr;
    Other = TComponent::Create(nullptr);
    Other->SetName(u"Other");
    TComponent* OtherChild = TTestComponent::Create(Other);
    OtherChild->SetName(u"Child");
    // Called with the first part of a dotted reference. For Other.Child it returns the root Other,
    // and Child is then found among that root's components. An unknown name gives nullptr.
    const TFindGlobalComponent Finder = [](UnicodeStringView Name) -> TComponent* {
        return SameText(Name, u"Other") ? Other : nullptr;
    };
    RegisterFindGlobalComponentProc(Finder);
    auto* Root = static_cast<TTestComponent*>(Read(TextToBinary(R"(object Root: TTestComponent
  Buddy = Other.Child
  Items = <
    item
      Link = Missing
    end>
  object A: TTestComponent
    Buddy = B
  end
  object B: TTestComponent
  end
end)")));
    // The references were resolved before Read returned, so the finder is no longer needed, not
    // even to write Other.Child further down.
    UnregisterFindGlobalComponentProc(Finder);
    EXPECT_EQ(Root->FBuddy, OtherChild);
    // B comes after A in the stream, so the name can be resolved only once B exists.
    EXPECT_EQ(static_cast<TTestComponent*>(Root->FindComponent(u"A"))->FBuddy, Root->FindComponent(u"B"));
    // A name that cannot be found leaves the reference empty and raises nothing.
    EXPECT_EQ(static_cast<TTestItem*>(Root->FItems->Items(0))->FLink, nullptr);

    // Written back, a reference to the other root's component keeps its root's name.
    EXPECT_NE(BinaryToText(Write(Root)).find("Buddy = Other.Child"), std::string::npos);
    delete Root;
    delete Other;
}

TEST_F(TFilerTest, FilerFlagsInheritedChildPositionAndInline)
{
    TTestComponent* Root = NewComponent(nullptr, u"Root", nullptr);
    // The inherited entry in the text needs a component of this name already present under the
    // root. It is updated in place, not created again.
    TTestComponent* Kept = NewComponent(Root, u"Kept", Root);
    const std::string Source = R"(object Root: TTestComponent
  inherited Kept: TTestComponent [3]
    Number = 7
  end
  inline Frame: TTestComponent
    object Inner: TTestComponent
    end
  end
end
)";
    const TBytes Data = TextToBinary(Source);
    // Index 0x19 is 25: 4 bytes of signature, 15 for the class name, 5 for the name Root and 1
    // zero for the end of its properties. The next byte is the child's flag prefix.
    EXPECT_EQ(Data[0x19], 0xF3); // ffInherited and ffChildPos, then the position
    ASSERT_EQ(Read(Data, Root), Root);
    EXPECT_EQ(Kept->FNumber, 7);
    // The position in brackets is handed to the root together with the child's name.
    EXPECT_EQ(Root->FChildOrders, (std::vector<std::pair<UnicodeString, Integer>>{{u"Kept", 3}}));
    TComponent* Frame = Root->FindComponent(u"Frame");
    ASSERT_NE(Frame, nullptr);
    EXPECT_TRUE(Frame->ComponentState().Contains(TComponentStateItem::csInline));
    // The inline component owns what is read inside it.
    ASSERT_EQ(Frame->ComponentCount(), 1);
    EXPECT_EQ(Frame->Components(0)->Name(), u"Inner");
    // The raw literal has bare line feeds while the converter writes "\r\n", so the source is
    // converted before the comparison.
    EXPECT_EQ(BinaryToText(Data), WithCrLf(Source));
    delete Root;
}

TEST_F(TFilerTest, CollectionsClearUnlessTheStreamListIsEmpty)
{
    TTestComponent* Root = NewComponent(nullptr, u"Root", nullptr);
    Root->FItems->Add();
    // An empty list in the stream does not clear the collection, so the item added above survives.
    // The lone identifier after object is the class; the component has no name here.
    Read(TextToBinary("object TTestComponent Items = <> end"), Root);
    EXPECT_EQ(Root->FItems->Count(), 1);
    EXPECT_EQ(Root->Name(), u"Root"); // a stream without a name leaves the root's
    Read(TextToBinary("object Root: TTestComponent Items = <item [4] Width = 1 end item end> end"), Root);
    // A list with items replaces the old content: the count is 2, not 3. The index [4] does not
    // move the first item, which stays at position 0.
    ASSERT_EQ(Root->FItems->Count(), 2);
    EXPECT_EQ(static_cast<TTestItem*>(Root->FItems->Items(0))->FWidth, 1);
    delete Root;
}

TEST_F(TFilerTest, DamageRaisesTheStreamErrorsWithTheNames)
{
    struct TCase
    {
        const char* Source;
        const char16_t* Message;
    };
    // Each message is compared whole, so it also pins which name is reported. For Tiny.Size the
    // name is Tiny, since the path fails where a part is not an object. TTestFont is refused
    // because it is not found as a component class, though it serves as the type of Font. In the
    // Buddy case the class P exists but does not fit the property, so the message adds the path
    // X.Buddy.
    const TCase Cases[] = {
        {"object X: TNope end", u"Class TNope not found"},
        {"object X: TTestFont end", u"Class TTestFont not found"},
        {"object X: TTestComponent object Y: TNope end end", u"Class TNope not found"},
        {"object X: TTestComponent Nope = 1 end", u"Property Nope does not exist"},
        {"object X: TTestComponent Font.Nope = 1 end", u"Property Nope does not exist"},
        {"object X: TTestComponent Tiny.Size = 1 end", u"Property Tiny does not exist"},
        {"object X: TTestComponent Align = 5 end", u"Invalid property value"},
        {"object X: TTestComponent Align = taUp end", u"Invalid property value"},
        {"object X: TTestComponent Tiny = 300 end", u"Invalid property value"},
        {"object X: TTestComponent Letter = 'ab' end", u"Invalid property value"},
        {"object X: TTestComponent Items = 1 end", u"Invalid property value"},
        {"object X: TTestComponent Color = tcGreen end", u"Invalid property value"},
        {"object X: TTestComponent OnChange = Handler end", u"Invalid property value"},
        {"object X: TTestComponent Style = [tsBold, tsStrike] end", u"Invalid property value"},
        {"object X: TTestComponent inherited Y: TTestComponent end end", u"Ancestor for 'Y' not found"},
        {"object X: TTestComponent Buddy = P object P: TComponent end end",
         u"Error reading X.Buddy: Invalid class typecast"},
        {"object X: TTestComponent object A: TTestComponent end object A: TTestComponent end end",
         u"A component named A already exists"},
    };
    for (const TCase& Case : Cases) {
        try {
            // Should a damaged source be read without an error, the tree is freed and the failure
            // recorded, and the loop goes on with the next case.
            delete Read(TextToBinary(Case.Source));
            ADD_FAILURE() << Case.Source;
        } catch (const Exception& E) {
            EXPECT_EQ(E.Message(), Case.Message) << Case.Source;
        }
    }
    using namespace std::string_literals;
    // Built as bytes because the text form cannot express them: a wrong signature, an end right
    // after the class name, a Boolean marker for the integer Tiny, a marker that is no valid
    // value, and a string whose four length bytes are all FF with only three characters behind
    // them. The last must end in a read error. Caption is kept apart from the length byte because
    // its C is a hex digit.
    const std::pair<TBytes, const char16_t*> Streams[] = {
        {Bytes("TPF1"), u"Invalid stream format"},
        {Bytes("TPF0\x0E"
               "TTestComponent"),
         u"Stream read error"},
        {Bytes("TPF0\x0E"
               "TTestComponent\x01X\x04"
               "Tiny\x09"s),
         u"Invalid property value"},
        {Bytes("TPF0\x0E"
               "TTestComponent\x01X\x07"
               "Caption\x16"s),
         u"Invalid property value"},
        {Bytes("TPF0\x0E"
               "TTestComponent\x01X\x07"
               "Caption\x0C\xFF\xFF\xFF\xFF"
               "abc"s),
         u"Stream read error"},
    };
    for (const auto& [Data, Message] : Streams) {
        try {
            delete Read(Data);
            ADD_FAILURE() << Text(Message);
        } catch (const EFilerError& E) {
            EXPECT_EQ(E.Message(), Message);
        }
    }

    // Nesting is bounded (the text form has the same bound, so the stream is built by hand).
    std::string Deep = "TPF0";
    for (int I = 0; I < 100; ++I)
        Deep += "\x0ETTestComponent\x00\x00"s;
    // The hundred objects are opened and never closed. Without a bound the reader would reach the
    // end of the data and report a stream read error, so the message tells the two outcomes apart.
    try {
        delete Read(Bytes(Deep));
        ADD_FAILURE();
    } catch (const EReadError& E) {
        EXPECT_EQ(E.Message(), u"Invalid stream format");
    }
}

TEST_F(TFilerTest, WhatWasReadBeforeTheDamageStays)
{
    TTestComponent* Original = NewTree();
    const TBytes Data = Write(Original);
    delete Original;
    // Cuts the stream at each length from 0 to one byte short of the whole. Even the last cut must
    // fail, as the missing byte is the zero that ends the root's children.
    for (size_t Length = 0; Length < Data.size(); ++Length) {
        TTestComponent* Root = TTestComponent::Create(nullptr);
        EXPECT_THROW(Read(TBytes(Data.begin(), Data.begin() + Length), Root), EFilerError) << Length;
        // A failed read must still take the loading, reading and updating flags off the root, and
        // below off the children that remain.
        EXPECT_TRUE(Settled(Root)) << Length;
        for (Integer I = 0; I < Root->ComponentCount(); ++I)
            EXPECT_TRUE(Settled(Root->Components(I))) << Length;
        delete Root;
    }
    // Cut inside the second child: the items and the first child, read whole, stay; the child being read
    // goes.
    const TBytes Siblings = TextToBinary(R"(object Root: TTestComponent
  Items = <
    item
    end>
  object First: TTestComponent
    Caption = 'complete'
  end
  object Second: TTestComponent
    Caption = 'cut'
  end
end)");
    TTestComponent* Root = TTestComponent::Create(nullptr);
    // The last 8 bytes are the string 'cut' with its marker and length, 5 bytes, and three end
    // zeros: two for Second and one for the root. The data therefore stops after the property name
    // Caption, with no value to read.
    EXPECT_THROW(Read(TBytes(Siblings.begin(), Siblings.end() - 8), Root), EReadError);
    EXPECT_EQ(Root->FItems->Count(), 1);
    ASSERT_NE(Root->FindComponent(u"First"), nullptr);
    EXPECT_EQ(static_cast<TTestComponent*>(Root->FindComponent(u"First"))->FCaption, u"complete");
    EXPECT_EQ(Root->FindComponent(u"Second"), nullptr);
    // Loaded is never called when a read fails. The log was last cleared before the test, so this
    // covers the reads in the loop too.
    EXPECT_TRUE(TTestComponent::LoadedLog().empty());
    delete Root;
}

TEST_F(TFilerTest, ALoadingScopeGivesTreesBuiltInCodeTheLoadingPhase)
{
    const TBytes Data = TextToBinary("object Read: TTestComponent object ReadChild: TTestComponent end end");
    // Declared outside the block because both trees are used and deleted after the scope has
    // ended.
    TTestComponent* A;
    TComponent* FromStream;
    {
        TLoadingScope Scope;
        A = NewComponent(nullptr, u"A", nullptr);
        NewComponent(A, u"B", A);
        // A component deleted inside the scope has to drop out of its list. Otherwise the scope's
        // end would call Loaded on a freed object. The name Freed is absent from the log below.
        delete NewComponent(A, u"Freed", A);
        {
            // The end of an inner scope calls nothing. C waits for the outer scope, which the
            // empty log a few lines below confirms.
            TLoadingScope Nested;
            NewComponent(A, u"C", A);
        }
        EXPECT_TRUE(A->FLoadingAtCreation);
        EXPECT_TRUE(A->ComponentState().Contains(TComponentStateItem::csLoading));
        // A stream read within the scope also holds back its Loaded calls until the outer scope
        // ends.
        FromStream = Read(Data);
        EXPECT_TRUE(TTestComponent::LoadedLog().empty());
    }
    // When the outermost scope ends, Loaded runs once for each component in order of creation,
    // across the tree built in code and the one read from the stream.
    EXPECT_EQ(TTestComponent::LoadedLog(), (std::vector<std::string>{"A", "B", "C", "Read", "ReadChild"}));
    EXPECT_TRUE(A->ComponentState().IsEmpty());
    delete FromStream;

    // Left by an exception, the scope ends the loading phase without Loaded.
    TTestComponent::LoadedLog().clear();
    try {
        TLoadingScope Scope;
        // D is created without an owner and inserted into A, so it outlives the scope and is freed
        // with A at the end.
        A->InsertComponent(NewComponent(nullptr, u"D", nullptr));
        throw EAbort();
    } catch (const EAbort&) {
    }
    EXPECT_TRUE(TTestComponent::LoadedLog().empty());
    EXPECT_TRUE(A->FindComponent(u"D")->ComponentState().IsEmpty());
    delete A;
}

TEST(ComponentResources, ReadsTheProgramsResource)
{
    auto* Root = static_cast<TTestComponent*>(ReadComponentRes(u"TestComponent", nullptr));
    EXPECT_EQ(Root->Name(), u"FromResource");
    EXPECT_EQ(Root->FCaption, u"hi");
    delete Root;
    // The two failures differ: a resource that does not exist raises EResNotFound, while one that
    // exists but holds no component stream raises a read error.
    EXPECT_THROW(ReadComponentRes(u"Missing", nullptr), EResNotFound);
    EXPECT_THROW(ReadComponentRes(u"Binary", nullptr), EReadError);
}

// The stream of the text with the last AFind of its bytes replaced.
std::string Mutated(const char* ASource, const std::string& AFind, const std::string& AReplace)
{
    // Starts from text that converts without error and patches its bytes, which gives streams the
    // text form could not produce. AReplace should be as long as AFind, as in the callers' tables,
    // or the length bytes before a name would no longer fit.
    const TBytes Good = TextToBinary(ASource);
    std::string Bytes(Good.begin(), Good.end());
    const size_t At = Bytes.rfind(AFind);
    // A fatal ASSERT cannot be used in a function that returns a value, so the failure is recorded
    // and the guard below skips the replacement.
    EXPECT_NE(At, std::string::npos) << ASource;
    if (At != std::string::npos) Bytes.replace(At, AFind.size(), AReplace);
    return Bytes;
}

// Streams whose names the text form cannot hold: each is refused rather than written as text that reads
// back as another stream.
TEST(TextForm, WhatHasNoTextFormIsRefused)
{
    struct TCase
    {
        const char* Name;
        const char* Source;
        std::string Find;
        std::string Replace;
    };
    using namespace std::string_literals;
    // Each replacement keeps the length and breaks one rule for names: a line feed or colon inside
    // a name, an equals sign, an empty part between dots, a part that starts with a digit, a
    // blank. Only the last occurrence of the bytes is changed.
    const TCase Cases[] = {
        {"class-name-line-feed", "object A: TXY\nend", "TXY", "T\nY"},
        {"component-name-colon", "object AB: TX\nend", "AB", "A:"},
        {"property-name-equals", "object A: TX\n  VW = 1\nend", "VW", "V="},
        {"property-name-empty-part", "object A: TX\n  V.W = 1\nend", "V.W", "V.."},
        {"ident-digit-first", "object A: TX\n  V = ab.cd\nend", "cd", "1d"},
        {"set-member-blank", "object A: TX\n  V = [ab]\nend", "ab", "a "},
    };
    for (const TCase& Case : Cases) {
        const std::string Bytes = Mutated(Case.Source, Case.Find, Case.Replace);
        // Written before the check, so the seed is there even if the check fails.
        WriteFilerFuzzSeed(std::string("no-text-form-") + Case.Name + ".bin", Bytes);
        EXPECT_THROW((void)BinaryToText(TBytes(Bytes.begin(), Bytes.end())), EReadError) << Case.Name;
    }
    // Dotted property names and names beyond ASCII are names.
    const std::string Source = "object Gr\xC3\xB6\xC3\x9F"
                               "e: TX\r\n  Font.Style = [_a1]\r\nend\r\n";
    EXPECT_EQ(BinaryToText(TextToBinary(Source)), Source);
}

// Infinities and NaNs, of any sign and payload, are written as the hex digits of their bits.
TEST(TextForm, NonFiniteFloatsTakeTheirBitsThereAndBack)
{
    struct TCase
    {
        const char* Name;
        const char* Source;
        std::string Find;
        std::string Replace;
        const char* Text;
    };
    using namespace std::string_literals;
    // Each source has the finite value 1.5, whose upper four bytes are then replaced. The single
    // 3FC00000 is stored as 00 00 C0 3F; with CD 99 FF FF in its place it reads FFFF99CD. In the
    // hex form the suffix is s for a single, x for a double and t for a date. The d used for
    // finite dates would be read as one more hex digit.
    const TCase Cases[] = {
        {"single-negative-nan", "object A: TX\n  V = 1.5s\nend", "\x00\x00\xC0\x3F"s, "\xCD\x99\xFF\xFF"s,
         "V = $FFFF99CDs"},
        {"double-infinity", "object A: TX\n  V = 1.5\nend", "\x00\x00\xF8\x3F"s, "\x00\x00\xF0\x7F"s,
         "V = $7FF0000000000000x"},
        {"date-nan", "object A: TX\n  V = 1.5d\nend", "\x00\x00\xF8\x3F"s, "\x00\x00\xF8\xFF"s,
         "V = $FFF8000000000000t"},
    };
    for (const TCase& Case : Cases) {
        const std::string Bytes = Mutated(Case.Source, Case.Find, Case.Replace);
        WriteFilerFuzzSeed(std::string("non-finite-") + Case.Name + ".bin", Bytes);
        const std::string Text = BinaryToText(TBytes(Bytes.begin(), Bytes.end()));
        EXPECT_NE(Text.find(Case.Text), std::string::npos) << Case.Name << ": " << Text;
        const TBytes Back = TextToBinary(Text);
        // Comparing bytes and not values is necessary here, since a NaN is not equal even to
        // itself.
        EXPECT_EQ(std::string(Back.begin(), Back.end()), Bytes) << Case.Name;
    }
    // The bits form is a number only with a float suffix.
    EXPECT_THROW((void)TextToBinary("object A: TX\n  V = $1FFFFFFFFs\nend"), EParserError);
}

TEST(TextForm, ParserErrorsNameTheLine)
{
    const std::pair<const char*, const char16_t*> Cases[] = {
        {"object 1", u"Identifier expected on line 1"},
        {"object X: TC\n  V = {0G}\nend", u"Invalid binary value on line 2"},
        {"object X: TC\n\n  V 1\nend", u"'=' expected on line 3"},
        {"object X: TC\n  V = 'open\nend", u"Invalid string constant on line 2"},
        {"object X: TC\n  V = 1\n", u"'end' expected on line 3"},
        {"object X: TC end end", u"End of text expected on line 1"},
    };
    for (const auto& [Source, Message] : Cases) {
        try {
            (void)TextToBinary(Source);
            ADD_FAILURE() << Source;
        } catch (const EParserError& E) {
            EXPECT_EQ(E.Message(), Message) << Source;
        }
    }
}

// Free Pascal's ObjectTextToBinary, as an outside reference of the stream layout: the streams it writes
// read, and where its rules and ours agree it writes the same bytes.
class FreePascalReference : public testing::Test
{
protected:
    void SetUp() override
    {
        // A skip in SetUp leaves out the test body, but TearDown still runs.
        if (std::system("command -v fpc >/dev/null 2>&1") != 0) GTEST_SKIP() << "fpc is not installed";
        // An array and not a pointer to a literal, because mkdtemp writes the final name over the
        // six X characters.
        char Template[] = "/tmp/ovix-fpc-XXXXXX";
        ASSERT_NE(mkdtemp(Template), nullptr);
        // Set only after the folder exists and before the build, so that TearDown also removes it
        // when the build fails and the test is skipped.
        FFolder = Template;
        // The temporary stream is closed at the end of the statement, so the program is completely
        // on disk before the compiler starts. It takes the input path and the output path as
        // arguments.
        std::ofstream(FFolder + "/conv.pas") << "program conv;\n{$mode objfpc}\nuses Classes;\n"
                                                "var I, O: TFileStream;\nbegin\n"
                                                "  I := TFileStream.Create(ParamStr(1), fmOpenRead);\n"
                                                "  O := TFileStream.Create(ParamStr(2), fmCreate);\n"
                                                "  ObjectTextToBinary(I, O);\n  O.Free;\n  I.Free;\nend.\n";
        if (std::system(("cd '" + FFolder + "' && fpc -v0 conv.pas >/dev/null 2>&1").c_str()) != 0)
            GTEST_SKIP() << "fpc cannot build the converter";
    }
    void TearDown() override
    {
        // An empty name means that no folder was made, and then there is nothing to remove.
        if (!FFolder.empty()) std::system(("rm -rf '" + FFolder + "'").c_str());
    }
    // Uses the same two file names each time. Both are overwritten, so one test can convert
    // several texts in turn.
    TBytes Convert(const std::string& Source)
    {
        std::ofstream(FFolder + "/in.txt") << Source;
        EXPECT_EQ(std::system(("cd '" + FFolder + "' && ./conv in.txt out.bin").c_str()), 0);
        std::ifstream In(FFolder + "/out.bin", std::ios::binary);
        return TBytes(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
    }

private:
    // The temporary folder of this test; empty until mkdtemp has succeeded.
    std::string FFolder;
};

TEST_F(FreePascalReference, ItsStreamsReadAndItsLayoutIsOurs)
{
    const std::string Source = R"(object Root: TTestComponent
  Tiny = -5
  Count = 60000
  Number = -100000
  Big = 10000000000
  Enabled = False
  Align = taClient
  Style = [tsBold, tsUnderline]
  Caption = 'h'#233'llo'
  Color = tcRed
  Font.Name = 'Sans'
  Font.Style = []
  Items = <
    item
      Caption = 'first'
      Link = Panel
    end
    item
    end>
  Blob = {0001FF}
  Buddy = Panel
  object Panel: TTestComponent
    Extra = (
      1
      'x')
  end
end
)";
    const TBytes Reference = Convert(Source);
    // Whole streams can be compared because the text has no floats and no string over 255 units,
    // the two forms in which the converters differ.
    EXPECT_EQ(Reference, TextToBinary(Source));
    TTestComponent::LoadedLog().clear();
    auto* Root = static_cast<TTestComponent*>(Read(Reference));
    EXPECT_EQ(Root->FTiny, -5);
    EXPECT_EQ(Root->FCount, 60000);
    EXPECT_EQ(Root->FNumber, -100000);
    EXPECT_EQ(Root->FBig, 10000000000);
    EXPECT_FALSE(Root->FEnabled);
    EXPECT_EQ(Root->FAlign, TTestAlign::taClient);
    EXPECT_EQ(Root->FStyle, (TTestStyles{TTestStyle::tsBold, TTestStyle::tsUnderline}));
    EXPECT_EQ(Root->FCaption, u"h\u00e9llo");
    EXPECT_EQ(Root->FColor, TTestColor(0xFFFF0000u));
    EXPECT_EQ(Root->FFont->FName, u"Sans");
    EXPECT_EQ(Root->FItems->Count(), 2);
    EXPECT_EQ(Root->FBlob, (TBytes{0, 1, 255}));
    EXPECT_EQ(Root->FBuddy, Root->FindComponent(u"Panel"));
    EXPECT_EQ(static_cast<TTestItem*>(Root->FItems->Items(0))->FLink, Root->FBuddy);
    // Index 1 is the second element of Extra, the string 'x' after the integer 1.
    EXPECT_EQ(VarToStr(VarArrayGet(Root->FBuddy->FExtra, {1})), u"x");
    delete Root;

    // Where the rules differ it writes a 10-byte float and a long string, which read as well.
    auto* Other = static_cast<TTestComponent*>(Read(Convert(
        "object X: TTestComponent\n  Scale = 2.5\n  Caption = '" + std::string(300, 'a') + "'\nend\n")));
    // 2.5 is exact in both the 10-byte and the 8-byte format, so the conversion loses nothing and
    // exact equality holds.
    EXPECT_EQ(Other->FScale, 2.5);
    EXPECT_EQ(Other->FCaption, UnicodeString(300, u'a'));
    delete Other;
}

} // namespace
