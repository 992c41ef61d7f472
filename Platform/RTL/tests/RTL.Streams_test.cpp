/*
 * Exercises streams over memory, caller-owned buffers, text, real files, pipes and compiled-in
 * resources through one common interface. Test data comes from a counting byte pattern, and
 * results are mostly checked by rereading a whole stream, which moves its position. Several steps
 * therefore depend on where the previous one left the position. File tests work in a temporary
 * folder made anew for each test, and inner blocks close one stream before the next opens the same
 * file.
 */
#include "RTL.Encoding.h"
#include "RTL.Resources.h"
#include "RTL.Streams.h"
#include "RTL.Strings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <numeric>
#include <string>
#include <unistd.h>

namespace {

// Counts up from 0 and wraps after 255, so the byte at offset N is N % 256 and a misplaced block
// is easy to spot.
TBytes Sequence(size_t Count)
{
    TBytes Bytes(Count);
    std::iota(Bytes.begin(), Bytes.end(), Byte(0));
    return Bytes;
}

// Rewinds first, so the old position doesn't matter, and leaves the position at the end. Callers
// that go on reading or writing start from there.
TBytes Contents(TStream& Stream)
{
    TBytes Bytes(size_t(Stream.GetSize()));
    Stream.SetPosition(0);
    Stream.ReadBuffer(Bytes.data(), Int64(Bytes.size()));
    return Bytes;
}

// A fresh folder for the test's files, removed afterwards.
class FileStreams : public testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp writes the final name over the X characters, so this has to be a writable array
        // and not a pointer to a literal.
        char Template[] = "/tmp/ovix-streams-XXXXXX";
        ASSERT_NE(mkdtemp(Template), nullptr);
        FFolder = Template;
    }
    void TearDown() override { std::system(("rm -rf '" + FFolder + "'").c_str()); }
    UnicodeString Path(const char* Name) const { return UTF8ToString(FFolder + "/" + Name); }

private:
    std::string FFolder;
};

TEST(MemoryStream, WriteSeekReadAndGrow)
{
    TMemoryStream Stream;
    EXPECT_EQ(Stream.GetSize(), 0);
    TBytes Data = Sequence(100);
    Stream.WriteBuffer(Data);
    EXPECT_EQ(Stream.GetSize(), 100);
    EXPECT_EQ(Stream.GetPosition(), 100);
    EXPECT_EQ(Stream.GetCapacity(), 8192);
    EXPECT_EQ(Stream.Seek(-10, TSeekOrigin::soEnd), 90);
    EXPECT_EQ(Stream.Seek(5, TSeekOrigin::soCurrent), 95);
    Byte Tail[10] = {};
    // Five bytes remain between position 95 and size 100. Read reports a short count, and 0 at the
    // end, where ReadBuffer would raise.
    EXPECT_EQ(Stream.Read(Tail, 10), 5);
    EXPECT_EQ(Tail[0], 95);
    EXPECT_EQ(Stream.Read(Tail, 10), 0);

    // Writing beyond the end fills the gap with zeros.
    Stream.SetPosition(200);
    Stream.WriteBuffer(Data.data(), 1);
    EXPECT_EQ(Stream.GetSize(), 201);
    EXPECT_EQ(Contents(Stream)[150], 0);

    // Contents left the position at 201, so these single-byte writes append: 201 + 100000 =
    // 100201.
    for (int I = 0; I < 100000; ++I)
        Stream.WriteBuffer(&Data[I % 100], 1);
    EXPECT_EQ(Stream.GetSize(), 100201);
    EXPECT_GE(Stream.GetCapacity(), Stream.GetSize());

    // Shrinking also pulls the position back, here from 100201 to 50.
    Stream.SetSize(50);
    EXPECT_EQ(Stream.GetSize(), 50);
    EXPECT_EQ(Stream.GetPosition(), 50);
    Stream.SetSize(60);
    // Offset 55 held the value 55 before the cut to 50 bytes; growing again must show a zero there
    // and not the old byte.
    EXPECT_EQ(Contents(Stream)[55], 0);
    Stream.Clear();
    EXPECT_EQ(Stream.GetSize(), 0);
    EXPECT_EQ(Stream.Memory(), nullptr);
}

TEST(MemoryStream, BufferErrorsAndCopy)
{
    TMemoryStream Source;
    Source.WriteBuffer(Sequence(10));
    Source.SetPosition(0);
    Byte Buffer[20];
    try {
        Source.ReadBuffer(Buffer, 20);
        ADD_FAILURE();
    } catch (const EReadError& E) {
        EXPECT_EQ(E.Message(), u"Stream read error");
    }
    // A view sits on memory it was handed and can't be written through the stream, so even one
    // byte that would fit raises.
    TCustomMemoryStream View(Buffer, sizeof(Buffer));
    try {
        View.WriteBuffer(Buffer, 1);
        ADD_FAILURE();
    } catch (const EWriteError& E) {
        EXPECT_EQ(E.Message(), u"Stream write error");
    }
    EXPECT_NO_THROW(Source.ReadBuffer(Buffer, 0));

    TMemoryStream Target;
    Source.SetPosition(7);
    // A count of 0 means the whole source from its start, so position 7 is ignored and 10 bytes
    // arrive, not 3.
    EXPECT_EQ(Target.CopyFrom(&Source, 0), 10);
    EXPECT_EQ(Contents(Target), Sequence(10));
    Source.SetPosition(4);
    Target.Clear();
    // With a count above 0 the copy starts at the source's current position: from 4, three bytes
    // give 4, 5, 6.
    EXPECT_EQ(Target.CopyFrom(&Source, 3), 3);
    EXPECT_EQ(Contents(Target), (TBytes{4, 5, 6}));
    Source.SetPosition(8);
    // Two bytes are left after position 8, so a request for five raises instead of copying less.
    EXPECT_THROW(Target.CopyFrom(&Source, 5), EReadError);

    TMemoryStream Big;
    TBytes Large = Sequence(200000);
    Big.WriteBuffer(Large);
    Target.Clear();
    // Big stands at its end after the write, yet leaving out the count still copies it from the
    // start.
    EXPECT_EQ(Target.CopyFrom(&Big), 200000);
    EXPECT_EQ(Contents(Target), Large);
}

TEST(MemoryStream, ViewsBytesAndStrings)
{
    const char Text[] = "abcdef";
    TCustomMemoryStream View(Text, 6);
    EXPECT_EQ(View.GetSize(), 6);
    View.SetPosition(4);
    char Two[2];
    // Two has room for exactly the two bytes left after position 4; the larger count shows that
    // Read stops at the end of the view.
    EXPECT_EQ(View.Read(Two, 5), 2);
    EXPECT_EQ(std::string(Two, 2), "ef");
    // A negative position is accepted, and reading there yields nothing.
    View.SetPosition(-3);
    EXPECT_EQ(View.Read(Two, 1), 0);
    View.SetSize(100);
    EXPECT_EQ(View.GetSize(), 6);

    TBytesStream Bytes(TBytes{1, 2, 3});
    EXPECT_EQ(Bytes.GetSize(), 3);
    Bytes.Seek(0, TSeekOrigin::soEnd);
    Bytes.WriteBuffer(TBytes{4});
    EXPECT_EQ(Bytes.GetSize(), 4);
    // Bytes() exposes the underlying storage, which may be longer than the stream's size, so the
    // test compares with GE and takes the size from GetSize.
    EXPECT_GE(Bytes.Bytes().size(), 4u);
    EXPECT_EQ(Bytes.Bytes()[3], 4);
    EXPECT_EQ(Bytes.Bytes().data(), Bytes.Memory());

    TStringStream Utf8(u"h\u00E9llo", TEncoding::UTF8());
    EXPECT_EQ(Utf8.GetSize(), 6);
    EXPECT_EQ(Utf8.ReadString(3), u"h\u00E9");
    Utf8.Seek(0, TSeekOrigin::soEnd);
    Utf8.WriteString(u" w\u00F6rld");
    // DataString covers the whole content whatever the position, while ReadString continues from
    // the position and finds nothing at the end.
    EXPECT_EQ(Utf8.DataString(), u"h\u00E9llo w\u00F6rld");
    EXPECT_EQ(Utf8.ReadString(100), u"");

    // release() gives up the encoding's previous owner, and the final true makes the stream
    // responsible for it. In code page 1251 this letter is the single byte 0xC6.
    TStringStream Owned(u"\u0416", TEncoding::GetEncoding(1251).release(), true);
    EXPECT_EQ(Contents(Owned), TBytes{0xC6});
    EXPECT_EQ(Owned.DataString(), u"\u0416");
    EXPECT_EQ(TStringStream(u"plain").DataString(), u"plain");
    EXPECT_EQ(TStringStream().GetSize(), 0);
}

TEST_F(FileStreams, WriteAndReadARealFile)
{
    UnicodeString Name = Path("data.bin");
    TBytes Data = Sequence(1000);
    {
        TFileStream File(Name, fmCreate);
        File.WriteBuffer(Data);
        EXPECT_EQ(File.GetSize(), 1000);
        EXPECT_EQ(File.FileName(), Name);
    }
    {
        TFileStream File(Name, fmOpenReadWrite);
        EXPECT_EQ(File.GetSize(), 1000);
        EXPECT_EQ(File.Seek(-1, TSeekOrigin::soEnd), 999);
        Byte Last = 0;
        File.ReadBuffer(&Last, 1);
        EXPECT_EQ(Last, Byte(999 % 256));
        // Cutting the file from 1000 to 10 bytes moves the position too, as it does for a memory
        // stream.
        File.SetSize(10);
        EXPECT_EQ(File.GetSize(), 10);
        EXPECT_EQ(File.GetPosition(), 10);
        File.SetPosition(2);
        File.WriteBuffer(TBytes{0xAA});
    }
    TMemoryStream Loaded;
    Loaded.LoadFromFile(Name);
    EXPECT_EQ(Contents(Loaded), (TBytes{0, 1, 0xAA, 3, 4, 5, 6, 7, 8, 9}));
    Loaded.SaveToFile(Path("copy.bin"));
    TFileStream Copy(Path("copy.bin"), fmOpenRead);
    EXPECT_EQ(Contents(Copy), Contents(Loaded));
    Byte Beyond;
    // Contents has just left Copy at its end, so a single further byte is already too much.
    EXPECT_THROW(Copy.ReadBuffer(&Beyond, 1), EReadError);
    // The file was opened for reading, and plain Write reports that as 0 bytes written instead of
    // raising.
    EXPECT_EQ(Copy.Write(&Beyond, 1), 0);
}

TEST_F(FileStreams, OpenErrorsNameTheFileAndTheReason)
{
    UnicodeString Missing = Path("missing.txt");
    try {
        TFileStream File(Missing, fmOpenRead);
        ADD_FAILURE();
    } catch (const EFOpenError& E) {
        EXPECT_EQ(E.Message(), u"Cannot open file \"" + Missing + u"\". No such file or directory");
    }
    UnicodeString InMissingFolder = Path("no/such/folder.txt");
    try {
        TFileStream File(InMissingFolder, fmCreate);
        ADD_FAILURE();
    } catch (const EFCreateError& E) {
        EXPECT_EQ(E.Message(), u"Cannot create file \"" + InMissingFolder + u"\". No such file or directory");
    }
    UnicodeString Existing = Path("existing.txt");
    {
        TFileStream File(Existing, fmCreate);
    }
    // The stream that made the file is already closed, so the refusal comes from the file's
    // existence and not from sharing.
    EXPECT_THROW(TFileStream(Existing, fmCreate | fmExclusive), EFCreateError);
}

TEST_F(FileStreams, ShareModesExcludeConflictingOpens)
{
    UnicodeString Name = Path("shared.txt");
    {
        TFileStream File(Name, fmCreate);
        File.WriteBuffer("keep", 4);
    }
    {
        // Share modes hold between streams of the same process too, which is what lets one test
        // play both sides.
        TFileStream Exclusive(Name, fmOpenReadWrite | fmShareExclusive);
        EXPECT_THROW(TFileStream(Name, fmOpenRead | fmShareDenyWrite), EFOpenError);
        // A refused create leaves the file as it is.
        EXPECT_THROW(TFileStream(Name, fmCreate), EFCreateError);
        EXPECT_EQ(Exclusive.GetSize(), 4);
        // fmShareDenyNone makes no claim of its own, so it opens even while Exclusive is held.
        TFileStream Unshared(Name, fmOpenRead | fmShareDenyNone);
    }
    {
        TFileStream Reader(Name, fmOpenRead | fmShareDenyWrite);
        TFileStream SecondReader(Name, fmOpenRead | fmShareDenyWrite);
        EXPECT_THROW(TFileStream(Name, fmOpenReadWrite | fmShareExclusive), EFOpenError);
    }
    // Both readers ended with their block and gave up their claims, so the exclusive open now
    // succeeds.
    TFileStream Again(Name, fmOpenReadWrite | fmShareExclusive);
    EXPECT_EQ(Again.GetSize(), 4);
}

TEST(HandleStream, PipeHasNoSizeButStreams)
{
    int Pipe[2];
    ASSERT_EQ(pipe(Pipe), 0);
    THandleStream Writer{THandle(Pipe[1])}, Reader{THandle(Pipe[0])};
    Writer.WriteBuffer("pipe", 4);
    // With the write end closed, a read asking for 8 bytes can't block waiting for more than the
    // four sent.
    close(Pipe[1]);
    char Text[8] = {};
    EXPECT_EQ(Reader.Read(Text, 8), 4);
    EXPECT_STREQ(Text, "pipe");
    // A pipe can't seek: Seek answers -1, while SetSize turns the system's refusal into an
    // exception.
    EXPECT_EQ(Reader.Seek(0, TSeekOrigin::soCurrent), -1);
    EXPECT_THROW(Reader.SetSize(0), EOSError);
    close(Pipe[0]);
}

TEST(Resources, CompiledInAndReadBack)
{
    const TResourceEntry* Greeting = FindResource(u"greeting", RT_RCDATA);
    ASSERT_NE(Greeting, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(Greeting->Data), Greeting->Size),
              "Hello from a compiled-in resource.\n");
    // Lookup goes by name and type together, and the name carries no file extension.
    EXPECT_EQ(FindResource(u"Greeting", u"TEXT"), nullptr);
    EXPECT_EQ(FindResource(u"Greeting.txt", RT_RCDATA), nullptr);

    TResourceStream Binary(u"BINARY", u"rcdata");
    EXPECT_EQ(Contents(Binary), Sequence(256));
    EXPECT_THROW(Binary.WriteBuffer("x", 1), EStreamError);

    // An empty resource still exists and opens with size 0; a missing one raises.
    TResourceStream Empty(u"Empty", u"TEXT");
    EXPECT_EQ(Empty.GetSize(), 0);

    try {
        TResourceStream Missing(u"Nothing", RT_RCDATA);
        ADD_FAILURE();
    } catch (const EResNotFound& E) {
        EXPECT_EQ(E.Message(), u"Resource Nothing not found");
    }
}

} // namespace
