/*
 * Runs small documents through node loaders and checks which loader is called for which element,
 * in what order and with which context. TTestDocumentLoader lists the document element and
 * TRootLoader the elements inside it; the recorders write their calls as lines into the TTrace
 * that travels along as the context, so a test compares lists of lines. Other tests work on a
 * TZOLXMLNodeLoaders table directly, for its default, its capacity and its use from two threads.
 */
#include "ZOL.FileFormats.XML.Reader.h"

#include "RTL.Strings.h"
#include "TestStreams.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

// The context: what the loaders were told, one line per call. A nested trace stands for a context that a
// loader makes for its element.
class TTrace final : public TObject
{
    RTL_CLASS_INLINE(TTrace, TObject)
public:
    std::vector<std::string> Lines;
    // Owned by the outer trace, so its lines can still be read after the load.
    std::unique_ptr<TTrace> Nested;
};

TTrace& TraceOf(TObject* AContext)
{
    // The cast relies on every context in these tests being a TTrace.
    return *static_cast<TTrace*>(AContext);
}

// Records every call under its tag, with the element's attributes.
class TRecorder : public TZOLXMLNodeLoader
{
    RTL_CLASS_INLINE(TRecorder, TZOLXMLNodeLoader)
public:
    using TZOLXMLNodeLoader::TZOLXMLNodeLoader;

    void OnBegin(TObject*& AContext) override { Record(AContext, "begin"); }
    void OnAttributes(TObject* AContext, TZOLXMLReader* AReader) override
    {
        std::string Line = "attributes";
        // Namespace declarations are among the attributes: xmlns:p='urn:p' is recorded as
        // "p=urn:p", since the local name leaves out the prefix.
        while (AReader->MoveToNextAttribute())
            Line +=
                " " + UTF8Encode(*AReader->CurrentNode().LocalName) + "=" + UTF8Encode(AReader->GetValue());
        Record(AContext, Line);
    }
    void OnText(TObject* AContext, TZOLXMLReader* AReader) override
    {
        Record(AContext, "text " + UTF8Encode(AReader->GetValue()));
    }
    void OnEnd(TObject* AContext) override { Record(AContext, "end"); }

protected:
    // A derived recorder overrides this alone to mark its lines; the callbacks stay the same.
    [[nodiscard]] virtual std::string Tag() const { return "item"; }

private:
    void Record(TObject* AContext, const std::string& ALine) const
    {
        TraceOf(AContext).Lines.push_back(Tag() + " " + ALine);
    }
};

class TOtherLoader final : public TRecorder
{
    RTL_CLASS_INLINE(TOtherLoader, TRecorder)
public:
    using TRecorder::TRecorder;

protected:
    [[nodiscard]] std::string Tag() const override { return "other"; }
};

// Gives its element and the elements inside it a context of their own.
class TNestedLoader final : public TRecorder
{
    RTL_CLASS_INLINE(TNestedLoader, TRecorder)
public:
    explicit TNestedLoader(TZOLXMLNameTable* ANameTable) : TRecorder(ANameTable)
    {
        Loaders.reset(TZOLXMLNodeLoaders::Create(ANameTable));
        Loaders->Add(u"item", ClassOf<TRecorder>());
    }

    // A new value in AContext holds for this element and those inside it, up to its own OnEnd; the
    // element that follows gets the outer context again. Outer has to be taken before the change.
    // A second nested element in the same context would free the trace of the first.
    void OnBegin(TObject*& AContext) override
    {
        TTrace& Outer = TraceOf(AContext);
        Outer.Nested.reset(TTrace::Create());
        AContext = Outer.Nested.get();
        TRecorder::OnBegin(AContext);
    }

protected:
    [[nodiscard]] std::string Tag() const override { return "nested"; }
};

// Picks the loader of its element by the attribute "kind".
class TKindSelector final : public TZOLXMLNodeLoader
{
    RTL_CLASS_INLINE(TKindSelector, TZOLXMLNodeLoader)
public:
    explicit TKindSelector(TZOLXMLNameTable* ANameTable) : TZOLXMLNodeLoader(ANameTable)
    {
        // The table below then lists values of this attribute, not element names. The selector
        // records nothing itself, so an element with another value, or without the attribute,
        // leaves no line.
        SelectorAttribute = u"kind";
        Loaders.reset(TZOLXMLNodeLoaders::Create(ANameTable));
        Loaders->Add(u"a", ClassOf<TRecorder>());
        Loaders->Add(u"b", ClassOf<TOtherLoader>());
    }
};

class TRootLoader final : public TRecorder
{
    RTL_CLASS_INLINE(TRootLoader, TRecorder)
public:
    explicit TRootLoader(TZOLXMLNameTable* ANameTable) : TRecorder(ANameTable)
    {
        Loaders.reset(TZOLXMLNodeLoaders::Create(ANameTable));
        Loaders->Reserve(6);
        Loaders->Add(u"item", ClassOf<TRecorder>());
        Loaders->Add(u"twice", ClassOf<TRecorder>());
        // The later registration of a name wins, so "twice" is recorded as "other".
        Loaders->Add(u"twice", ClassOf<TOtherLoader>());
        // The prefix is part of the key: p:item comes here, while a plain item stays with
        // TRecorder.
        Loaders->Add(u"p", u"item", ClassOf<TOtherLoader>());
        Loaders->Add(u"nested", ClassOf<TNestedLoader>());
        Loaders->Add(u"select", ClassOf<TKindSelector>());
        // A function in place of a class gets just the element's text, already trimmed: "  x  " is
        // recorded as "t x".
        Loaders->Add(u"t", [](TObject* AContext, const UnicodeString& AValue) {
            TraceOf(AContext).Lines.push_back("t " + UTF8Encode(AValue));
        });
    }

protected:
    [[nodiscard]] std::string Tag() const override { return "root"; }
};

class TTestDocumentLoader final : public TZOLXMLDocumentLoader
{
    RTL_CLASS_INLINE(TTestDocumentLoader, TZOLXMLDocumentLoader)
public:
    TTestDocumentLoader() { Loaders->Add(u"root", ClassOf<TRootLoader>()); }
};

// With ATrace the lines end up in the caller's trace, where nested lines, and those written before
// an exception, can still be read. Without it only the returned copy remains.
std::vector<std::string> Loaded(TZOLXMLDocumentLoader& ALoader, const std::string& AText,
                                TTrace* ATrace = nullptr)
{
    std::unique_ptr<TTrace> Owned(ATrace ? nullptr : TTrace::Create());
    TTrace& Trace = ATrace ? *ATrace : *Owned;
    TTestStream Stream(AText);
    ALoader.Load(&Trace, &Stream);
    return Trace.Lines;
}

using TLines = std::vector<std::string>;

TEST(XMLNodeLoaders, CallsTheLoadersOfListedElementsInDocumentOrder)
{
    TTestDocumentLoader Loader;
    // An empty item still gets its begin, attributes and end calls, but no text call.
    EXPECT_EQ(Loaded(Loader, "<root v='1'><item a='x' b='y'>  text  </item><item/><t>  x  </t></root>"),
              (TLines{"root begin", "root attributes v=1", "item begin", "item attributes a=x b=y",
                      "item text text", "item end", "item begin", "item attributes", "item end", "t x",
                      "root end"}));
    // The same instances serve the next document.
    EXPECT_EQ(Loaded(Loader, "<root/>"), (TLines{"root begin", "root attributes", "root end"}));
    // Nothing at all without input, and nothing for an unlisted document element.
    EXPECT_EQ(Loaded(Loader, ""), TLines{});
    EXPECT_EQ(Loaded(Loader, "<other><root><item/></root>text</other>"), TLines{});
}

TEST(XMLNodeLoaders, SkipsUnlistedElementsWithEverythingInThem)
{
    TTestDocumentLoader Loader;
    // The root lists "item", yet the one inside "unknown" is never looked up. The CDATA section
    // counts as text of the root.
    EXPECT_EQ(Loaded(Loader, "<root><unknown>hidden<item>deep</item></unknown><![CDATA[c]]></root>"),
              (TLines{"root begin", "root attributes", "root text c", "root end"}));
}

TEST(XMLNodeLoaders, FindsTheLoaderRegisteredLastAndPrefixedNames)
{
    TTestDocumentLoader Loader;
    EXPECT_EQ(Loaded(Loader, "<root><twice/><p:item xmlns:p='urn:p'/></root>"),
              (TLines{"root begin", "root attributes", "other begin", "other attributes", "other end",
                      "other begin", "other attributes p=urn:p", "other end", "root end"}));
}

TEST(XMLNodeLoaders, ALoaderMayGiveItsElementAContextOfItsOwn)
{
    TTestDocumentLoader Loader;
    TTrace Trace;
    (void)Loaded(Loader, "<root><nested><item/></nested><item/></root>", &Trace);
    EXPECT_EQ(Trace.Lines, (TLines{"root begin", "root attributes", "item begin", "item attributes",
                                   "item end", "root end"}));
    ASSERT_NE(Trace.Nested, nullptr);
    EXPECT_EQ(Trace.Nested->Lines, (TLines{"nested begin", "nested attributes", "item begin",
                                           "item attributes", "item end", "nested end"}));
}

TEST(XMLNodeLoaders, ASelectorPicksTheLoaderByItsAttribute)
{
    TTestDocumentLoader Loader;
    EXPECT_EQ(Loaded(Loader, "<root><select kind='b'/><select kind='a'>x</select><select kind='c'>x</select>"
                             "<select>x</select></root>"),
              (TLines{"root begin", "root attributes", "other begin", "other attributes kind=b", "other end",
                      "item begin", "item attributes kind=a", "item text x", "item end", "root end"}));
}

TEST(XMLNodeLoaders, TheDefaultServesEveryUnlistedName)
{
    // Comes first so that it outlives the table and the reader. Both work with its atoms: the
    // reader gets it through the settings, so the names it reads are the ones the table is asked
    // for.
    TZOLXMLNameTable Names;
    TZOLXMLNodeLoaders Table(&Names);
    TTestStream Stream("<e/>");
    TZOLXMLReaderSettings Settings;
    Settings.NameTable = &Names;
    std::unique_ptr<TZOLXMLTextReader> Reader(TZOLXMLTextReader::Create(Settings, &Stream));
    ASSERT_TRUE(Reader->Read());
    const TZOLXMLAtom E = Names.Add(u"e");
    EXPECT_EQ(Table.Find(Reader.get(), E), nullptr);
    Table.SetDefault(ClassOf<TOtherLoader>());
    TZOLXMLNodeLoader* Default = Table.Find(Reader.get(), E);
    ASSERT_NE(Default, nullptr);
    EXPECT_EQ(Default->ClassType(), TOtherLoader::StaticClass());
    EXPECT_EQ(Table.Find(Reader.get(), Names.Add(u"f")), Default);
    // A listed name goes before the default, even after the default has already been found for it.
    Table.Add(u"e", ClassOf<TRecorder>());
    EXPECT_EQ(Table.Find(Reader.get(), E)->ClassType(), TRecorder::StaticClass());
}

TEST(XMLNodeLoaders, ReserveSetsTheExactCapacityAndAddingGrowsByOne)
{
    TZOLXMLNameTable Names;
    TZOLXMLNodeLoaders Table(&Names);
    Table.Add(u"a", ClassOf<TRecorder>());
    EXPECT_EQ(Table.Capacity(), 1);
    Table.Add(u"b", ClassOf<TRecorder>());
    EXPECT_EQ(Table.Capacity(), 2);
    // Reserve counts entries to come, not the total: 2 present and 3 more give 5. The next call
    // asks for 2 + 1, which already fits, so the capacity stays.
    Table.Reserve(3);
    EXPECT_EQ(Table.Capacity(), 5);
    Table.Reserve(1);
    EXPECT_EQ(Table.Capacity(), 5);
    EXPECT_EQ(Table.Count(), 2);
}

TEST(XMLNodeLoaders, TwoThreadsGetOneInstance)
{
    TZOLXMLNameTable Names;
    TZOLXMLNodeLoaders Table(&Names);
    Table.Add(u"e", ClassOf<TRecorder>());
    // Adding the loader has put "e" into the name table, so Find has an atom to return.
    const TZOLXMLAtom E = Names.Find(u"e");
    TZOLXMLNodeLoader* Found[2] = {};
    // A null reader is enough, as the name alone decides here. Each thread writes its own slot,
    // and both are joined before the slots are compared.
    std::thread First([&] { Found[0] = Table.Find(nullptr, E); });
    std::thread Second([&] { Found[1] = Table.Find(nullptr, E); });
    First.join();
    Second.join();
    EXPECT_NE(Found[0], nullptr);
    EXPECT_EQ(Found[0], Found[1]);
}

TEST(XMLNodeLoaders, ReaderErrorsReachTheCaller)
{
    TTestDocumentLoader Loader;
    TTrace Trace;
    // The item is never closed, so the trace has no "end" line: after a reader error OnEnd is not
    // called for the open elements, and a loader cannot count on it to release anything.
    EXPECT_THROW((void)Loaded(Loader, "<root><item></root>", &Trace), EZOLXMLException);
    EXPECT_EQ(Trace.Lines, (TLines{"root begin", "root attributes", "item begin", "item attributes"}));
}

} // namespace

TEST(XMLNodeLoaders, SeparateNamesLoadTheSameAndLeaveNoNameBehind)
{
    TTestDocumentLoader Shared;
    TTestDocumentLoader Separate;
    Separate.SeparateNames = true;
    const std::string Text = "<root v='1'><item a='x'>text</item><stranger><item/></stranger><p:item xmlns:p='urn:p'/>"
                             "<select kind='a'>x</select></root>";
    EXPECT_EQ(Loaded(Separate, Text), Loaded(Shared, Text));
    // No loader is registered for "stranger", so only a document can bring the name in. With
    // SeparateNames it does not reach the loader's own table; by default it stays there after the
    // load.
    EXPECT_EQ(Separate.NameTable->Find(u"stranger"), nullptr);
    EXPECT_NE(Shared.NameTable->Find(u"stranger"), nullptr);
}
