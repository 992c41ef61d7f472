/*
 * Works a memo through its adapter interface and compares the outcome with the real control or
 * with bytes on disk. The fixture creates the memo, places it and makes a temporary folder that is
 * removed after each test. Text goes in by numbered property, by line methods, by keyboard, or
 * from files and streams, and is read back from the control underneath. The last tests check that
 * a load or save that cannot finish leaves the old text or file as it was.
 */
#include "OVIX.UI.EditAdapters.h"

#include "UIControlAdapterTest.h"

#include "OVIX.Streams.h"
#include "OVIX.UI.Containers.h"

#include "TestZOLControls.h"

#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

namespace fs = std::filesystem;

// Zeros without end.
class TEndlessStream final : public TStream
{
    RTL_CLASS_INLINE(TEndlessStream, TStream)
public:
    TEndlessStream() = default;
    // Fills the whole request and reports it as read, so a reader that waits for the end would
    // never stop; it needs a limit of its own.
    Int64 Read(void* Buffer, Int64 Count) override
    {
        std::fill_n(static_cast<Byte*>(Buffer), Count, Byte(0));
        return Count;
    }
    Int64 Write(const void*, Int64) override { return 0; }
    // Answers 0 whatever is asked, so a caller cannot learn from it how much data is to come.
    Int64 Seek(Int64, TSeekOrigin) override { return 0; }
};

class UIMemoAdapter : public TUIControlAdapterTest
{
protected:
    void SetUp() override
    {
        TUIControlAdapterTest::SetUp();
        (void)Supports(Make(IOVIXUIMemo::IID).get(), Memo);
        // The result of Supports is dropped because an empty Memo shows the failure here, before
        // anything below uses it.
        ASSERT_TRUE(Memo);
        (void)Memo->SetPlacement({0, {-1, -1, -1, -1}, {1, 1, 0, 0}, {10, 10, 310, 210}});
        std::string Template = (fs::temp_directory_path() / "ovix-memo-XXXXXX").string();
        // mkdtemp replaces the X's in place, so it needs a writable string, and Folder can be
        // taken from it only after the call.
        ASSERT_NE(::mkdtemp(Template.data()), nullptr);
        Folder = Template;
    }
    void TearDown() override
    {
        Memo.Reset();
        // With an error code passed in, a folder that cannot be removed does not throw out of the
        // teardown.
        std::error_code Ignored;
        fs::remove_all(Folder, Ignored);
        TUIControlAdapterTest::TearDown();
    }
    TOVIXUIMemo* Control() { return static_cast<TOVIXUIMemo*>(ControlOf(Memo.get())); }
    UnicodeString Line(Integer AIndex)
    {
        IOVIXString* Text = nullptr;
        if (Memo->GetLine(AIndex, &Text) != S_OK) return u"<none>";
        // Attach takes over the reference that GetLine gave out without adding one, so it is
        // released when the function returns.
        return OVIXStringToString(TInterfacePtr<IOVIXString>::Attach(Text).get());
    }
    static TInterfacePtr<IOVIXString> Str(UnicodeStringView AText) { return CreateOVIXString(AText); }
    TInterfacePtr<IOVIXString> PathString(const fs::path& APath) { return Str(APath.u16string()); }
    static std::string ReadBytes(const fs::path& APath)
    {
        std::ifstream In(APath, std::ios::binary);
        return {std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>()};
    }
    static void WriteBytes(const fs::path& APath, const std::string& ABytes)
    {
        // The temporary stream closes at the end of the statement, so the bytes are in the file
        // before the test goes on.
        std::ofstream(APath, std::ios::binary) << ABytes;
    }

    TInterfacePtr<IOVIXUIMemo> Memo;
    fs::path Folder;
};

} // namespace

TEST_F(UIMemoAdapter, AnswersBothInterfacesWithOneTable)
{
    TInterfacePtr<IOVIXUIBaseEdit> Base;
    ASSERT_TRUE(Supports(Memo.get(), Base));
    // Equal pointers mean that one method table serves both interfaces; a separate object for the
    // base would fail here.
    EXPECT_EQ(static_cast<IOVIXUIBaseEdit*>(Memo.get()), Base.get());
    EXPECT_FALSE(Supports(Memo.get(), IOVIXUIBaseButtonnedEdit::IID));
}

TEST_F(UIMemoAdapter, IdsReachTheMemoAndTheCaretPacksLineAndColumn)
{
    struct
    {
        Integer ID;
        Variant Value;
        // The rows depend on their order: text 37 must be in before start 35 and length 34. Start
        // 1 and length 2 in "one" select "ne", which 36 returns. Property 33 makes the memo
        // read-only first, and the text can still be set.
        HRESULT Expected;
    } const Cases[] = {
        {31, Variant(false), S_OK},       {32, Variant(10), E_INVALIDARG}, {33, Variant(true), S_OK},
        {37, Variant(u"one\r\ntwo"), S_OK}, {35, Variant(1), S_OK},        {34, Variant(2), S_OK},
    };
    for (const auto& C : Cases) {
        EXPECT_EQ(Set(Memo.get(), C.ID, C.Value), C.Expected) << C.ID;
        if (C.Expected == S_OK) {
            EXPECT_EQ(Get(Memo.get(), C.ID).AsString(), C.Value.AsString()) << C.ID;
        }
    }
    EXPECT_EQ(Get(Memo.get(), 36).AsString(), u"ne");
    EXPECT_TRUE(Control()->ReadOnly());

    (void)Set(Memo.get(), 37, Variant(u"first\r\nsecond\r\nthird\r\nthe fourth line\r\nfifth"));
    const Int64 Caret = (Int64(3) << 32) | 7;
    ASSERT_EQ(Memo->SetValueAsInt64(41, Caret), S_OK);
    Int64 Read = 0;
    ASSERT_EQ(Memo->GetValueAsInt64(41, &Read), S_OK);
    EXPECT_EQ(Read, Caret);
    EXPECT_EQ(Control()->CaretPos(), TPoint(7, 3));
    // The inner caret counts characters, with two for each line break: 7 + 8 + 7 = 22 for the
    // first three lines, plus 7 gives 29.
    EXPECT_EQ(Control()->Memo()->Caret(), Integer(std::u16string_view(u"first\r\nsecond\r\nthird\r\n").size()) + 7);
}

TEST_F(UIMemoAdapter, LinesAreAddedInsertedReadReplacedAndDeleted)
{
    ASSERT_EQ(Memo->AddLine(Str(u"alpha").get()), S_OK);
    ASSERT_EQ(Memo->AddLine(Str(u"gamma").get()), S_OK);
    ASSERT_EQ(Memo->InsertLine(1, Str(u"beta").get()), S_OK);
    EXPECT_EQ(Memo->GetLineCount(), 3);
    EXPECT_EQ(Control()->Text(), u"alpha\r\nbeta\r\ngamma");
    ASSERT_EQ(Memo->SetLine(2, Str(u"delta").get()), S_OK);
    EXPECT_EQ(Line(2), u"delta");
    ASSERT_EQ(Memo->DeleteLine(0), S_OK);
    EXPECT_EQ(Control()->Text(), u"beta\r\ndelta");

    // Indexes outside the lines, and a text that is no string.
    EXPECT_EQ(Memo->DeleteLine(5), E_UNEXPECTED);
    EXPECT_EQ(Memo->InsertLine(-1, Str(u"x").get()), E_UNEXPECTED);
    // Two lines are left, 0 and 1, so index 2, which was valid before the delete, is now refused.
    EXPECT_EQ(Memo->SetLine(2, Str(u"x").get()), E_UNEXPECTED);
    EXPECT_EQ(Line(9), u"<none>");
    // A junk value that is not null shows that GetLine clears its out value even when it refuses
    // the index.
    IOVIXString* Out = reinterpret_cast<IOVIXString*>(1);
    EXPECT_EQ(Memo->GetLine(-1, &Out), E_UNEXPECTED);
    EXPECT_EQ(Out, nullptr);
    // The handler is a live object but no string, so the adapter has to ask it for the interface
    // before using it as one.
    EXPECT_EQ(Memo->AddLine(reinterpret_cast<IOVIXString*>(HandlerRef.get())), E_INVALIDARG);
    EXPECT_EQ(Control()->Text(), u"beta\r\ndelta");

    ASSERT_EQ(Memo->Clear(), S_OK);
    EXPECT_EQ(Control()->Text(), u"");
}

TEST_F(UIMemoAdapter, ClipboardCommandsAndTheEmptySelectionAtTheCaret)
{
    (void)Set(Memo.get(), 37, Variant(u"Lyrics line"));
    ASSERT_EQ(Memo->SelectAll(), S_OK);
    ASSERT_EQ(Memo->CopyToClipboard(), S_OK);
    // Selects "line", from 7 to 11, so the caret stands at 11, the end of the text.
    Control()->Memo()->SetSelection(7, 4, true);
    ASSERT_EQ(Memo->SelectNone(), S_OK);
    EXPECT_EQ(Control()->Memo()->SelLength(), 0);
    EXPECT_EQ(Control()->Memo()->Caret(), 11) << "the selection collapses at the caret, not at 0";

    ASSERT_EQ(Memo->PasteFromClipboard(), S_OK);
    EXPECT_EQ(Control()->Text(), u"Lyrics lineLyrics line");
    (void)Set(Memo.get(), 33, Variant(true));
    (void)Memo->SelectAll();
    // On read-only text the cut still answers S_OK but removes nothing. The selection remains, so
    // the same call empties the memo once the flag is off.
    ASSERT_EQ(Memo->CutToClipboard(), S_OK);
    EXPECT_EQ(Control()->Text(), u"Lyrics lineLyrics line") << "read only";
    (void)Set(Memo.get(), 33, Variant(false));
    ASSERT_EQ(Memo->CutToClipboard(), S_OK);
    EXPECT_EQ(Control()->Text(), u"");
}

TEST_F(UIMemoAdapter, EditsOfTheTextReachTheHandler)
{
    ASSERT_EQ(Memo->SetFocus(), S_OK);
    PumpMessages();
    // Cleared after the focus change, so a Changed entry can come from the typing alone.
    Handler->Events.clear();
    Null->TypeText(u"typed");
    PumpMessages();
    EXPECT_TRUE(Handler->Saw("Changed"));
    EXPECT_EQ(Control()->Text(), u"typed");
    WriteControlPng("plugin_memo", Null, Control());
}

TEST_F(UIMemoAdapter, LoadsDecodeByThePreambleAndSavesWriteUtf8WithIt)
{
    struct
    {
        const char* Name;
        std::string Bytes;
        // The UTF-16 row gives its length of 6 because the bytes contain zeros, where a plain
        // literal would end. The UTF-8 literal is split after the preamble, as the hex escape
        // would otherwise swallow the "c".
        const char16_t* Text;
    } const Cases[] = {
        {"utf8.txt", "\xEF\xBB\xBF" "caf\xC3\xA9\r\nsecond", u"caf\u00E9\r\nsecond"},
        {"utf16.txt", std::string("\xFF\xFE" "h\0i\0", 6), u"hi"},
        {"plain.txt", "ascii only", u"ascii only"},
    };
    for (const auto& C : Cases) {
        WriteBytes(Folder / C.Name, C.Bytes);
        ASSERT_EQ(Memo->LoadFromFile(PathString(Folder / C.Name).get()), S_OK) << C.Name;
        EXPECT_EQ(Control()->Text(), C.Text) << C.Name;
    }
    EXPECT_EQ(Memo->LoadFromFile(PathString(Folder / "missing.txt").get()), E_UNEXPECTED);
    EXPECT_EQ(Control()->Text(), u"ascii only");

    (void)Set(Memo.get(), 37, Variant(u"caf\u00E9"));
    ASSERT_EQ(Memo->SaveToFile(PathString(Folder / "saved.txt").get()), S_OK);
    EXPECT_EQ(ReadBytes(Folder / "saved.txt"), "\xEF\xBB\xBF" "caf\xC3\xA9");

    const auto Stream = TInterfacePtr<IOVIXMemoryStream>(TOVIXMemoryStreamAdapter::Create());
    ASSERT_EQ(Memo->SaveToStream(Stream.get()), S_OK);
    // Three bytes of preamble, three for "caf" and two for the accented letter make 8.
    EXPECT_EQ(Stream->GetSize(), 8);
    (void)Set(Memo.get(), 37, Variant(u""));
    // The stream is not rewound between the save and this load, yet the whole text must come back.
    ASSERT_EQ(Memo->LoadFromStream(Stream.get()), S_OK);
    EXPECT_EQ(Control()->Text(), u"caf\u00E9");
    EXPECT_EQ(Memo->LoadFromStream(nullptr), E_INVALIDARG);
    EXPECT_EQ(Memo->SaveToStream(nullptr), E_INVALIDARG);
}

TEST_F(UIMemoAdapter, AStreamPastTheLimitIsRefusedAndTheTextStays)
{
    (void)Set(Memo.get(), 37, Variant(u"kept"));
    const auto Endless = TInterfacePtr<IOVIXStream>(TOVIXStreamAdapter::Create(TEndlessStream::Create(), true));
    // The load must give up by itself and touch the text only after a complete read.
    EXPECT_EQ(Memo->LoadFromStream(Endless.get()), E_UNEXPECTED);
    EXPECT_EQ(Control()->Text(), u"kept");
}

TEST_F(UIMemoAdapter, ASaveThatFailsPartWayLeavesTheOldFileWhole)
{
    const fs::path Target = Folder / "notes.txt";
    const std::string Old = "old notes, byte for byte";
    WriteBytes(Target, Old);
    (void)Set(Memo.get(), 37, Variant(UnicodeString(200000, u'x')));

    // Writes past 64 KiB fail with EFBIG (the signal ignored): the new text cannot be written whole.
    const auto OldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit Saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &Saved), 0);
    rlimit Small = Saved;
    // Only the soft limit is lowered, so the process may raise it again afterwards. The 200000
    // characters are well past these 65536 bytes.
    Small.rlim_cur = 64 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &Small), 0);
    const HRESULT Result = Memo->SaveToFile(PathString(Target).get());
    (void)setrlimit(RLIMIT_FSIZE, &Saved);
    // Limit and signal are put back before the first check on the result, so the checks and later
    // tests run under normal conditions.
    std::signal(SIGXFSZ, OldHandler);

    EXPECT_EQ(Result, E_UNEXPECTED);
    EXPECT_EQ(ReadBytes(Target), Old);
    EXPECT_EQ(std::distance(fs::directory_iterator(Folder), fs::directory_iterator()), 1) << "no temporary file left";
    ASSERT_EQ(Memo->SaveToFile(PathString(Target).get()), S_OK);
    // 200000 characters of one byte each plus the three bytes of the preamble.
    EXPECT_EQ(fs::file_size(Target), 200003u);
}
