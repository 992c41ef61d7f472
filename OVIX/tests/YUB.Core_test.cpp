/*
 * Exercises the tag registry, the containers and the file rewriter through small container classes
 * whose format can be built by hand. A load attempt by one of these classes adds its name to a
 * global list, which shows the registry's order of attempts. The saving tests work on a real file
 * in a temporary folder and compare its whole contents with the expected bytes, so lost or shifted
 * audio shows up. Some of them fork, because a file size limit or a kill must hit a process other
 * than the test program.
 */
#include "YUB.Core.h"

#include "ZOL.Utils.Encodings.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <random>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Class names in the order their Load was called. The list outlives a test, so a test that
// compares it as a whole clears it first.
std::vector<std::string> Tried;

// A tag at the start of the file: "TAG!", a 32-bit size, the title's UTF-8 bytes; then the audio.
class TTestContainer : public TYUBTagsContainer
{
    RTL_CLASS(TTestContainer, TYUBTagsContainer)
public:
    // AddTag creates the tag and stores it in the pointer passed in, so Tag is valid from here on.
    TTestContainer() { AddTag(Tag); }

    // Static, so a derived class hides it instead of overriding it; the class reference made by Of
    // for that type supplies the mask.
    static UnicodeString GetFileMask() { return u"*.tst;*.test;"; }
    const TYUBTagsContainerClass& ClassInfo() const override
    {
        return TYUBTagsContainerClass::Of<TTestContainer>();
    }

    bool Load(TStream* AStream) override
    {
        // Recorded before anything is read, so failed attempts are listed too. ClassName gives the
        // actual class, which lets the derived classes share this method.
        Tried.push_back(zoEncodeUTF8(ClassName()));
        char Head[8] = {};
        // Too short a stream or a wrong mark is an ordinary "not mine" and returns false without
        // an exception.
        if (AStream->Read(Head, 8) != 8 || std::string_view(Head, 4) != "TAG!") return false;
        Cardinal Size;
        std::memcpy(&Size, Head + 4, 4);
        std::string Title(Size, '\0');
        AStream->ReadBuffer(Title.data(), Size);
        Tag->SetValue(qivTitle, zoDecodeUTF8(Title));
        // The whole tag with its 8-byte head, not just the title: "Title" gives 13. Save uses this
        // as the length of the range to replace.
        Tag->TagSize = 8 + Size;
        StreamInfo.Duration = 1000;
        return true;
    }
    // Builds the complete new tag in memory, then puts it in place of the old one at offset 0. The
    // audio after the old tag is kept, wherever the new length moves it.
    bool Save(TStream* AStream) override
    {
        if (FailSave) return false;
        const std::string Title = zoEncodeUTF8(Tag->GetValue(qivTitle));
        const Cardinal Size = Cardinal(Title.size());
        TMemoryStream Data;
        Data.WriteBuffer("TAG!", 4);
        Data.WriteBuffer(&Size, 4);
        Data.WriteBuffer(Title.data(), Size);
        // The writes left the position at the end of the data.
        Data.SetPosition(0);
        TagsReplaceRange(AStream, &Data, 0, Tag->TagSize, OnProgress, Tag);
        return true;
    }

    TYUBTag* Tag;
    bool FailSave = false;
};

class TTestFlac : public TTestContainer
{
    RTL_CLASS(TTestFlac, TTestContainer)
public:
    TTestFlac() = default;
    static UnicodeString GetFileMask() { return u"*.flac;*.fla;"; }
    const TYUBTagsContainerClass& ClassInfo() const override
    {
        return TYUBTagsContainerClass::Of<TTestFlac>();
    }
};

// Its mask is a double extension, so "name.cue.flac" fits both this class and TTestFlac, and the
// registry has to prefer the longer match.
class TTestCue : public TTestContainer
{
    RTL_CLASS(TTestCue, TTestContainer)
public:
    TTestCue() = default;
    static UnicodeString GetFileMask() { return u"*.cue.flac;"; }
    const TYUBTagsContainerClass& ClassInfo() const override
    {
        return TYUBTagsContainerClass::Of<TTestCue>();
    }
};

// Shares the FLAC extension and fails with an exception instead of false, to show that one broken
// class doesn't end the search.
class TTestThrowing : public TTestContainer
{
    RTL_CLASS(TTestThrowing, TTestContainer)
public:
    TTestThrowing() = default;
    static UnicodeString GetFileMask() { return u"*.flac;"; }
    const TYUBTagsContainerClass& ClassInfo() const override
    {
        return TYUBTagsContainerClass::Of<TTestThrowing>();
    }
    bool Load(TStream*) override
    {
        Tried.push_back("TTestThrowing");
        throw EReadError();
    }
};

// Has neither flags nor a mask, so detection by extension or by content passes it over. Only the
// fallback search reaches it.
class TTestHidden : public TTestContainer
{
    RTL_CLASS(TTestHidden, TTestContainer)
public:
    TTestHidden() = default;
    static TYUBTagsContainerFlags GetFlags() { return {}; }
    static UnicodeString GetFileMask() { return {}; }
    const TYUBTagsContainerClass& ClassInfo() const override
    {
        return TYUBTagsContainerClass::Of<TTestHidden>();
    }
};

// Inherits a working Load and Save, so a refusal to use files comes from the virtual flag and not
// from missing code.
class TTestVirtual : public TTestContainer
{
    RTL_CLASS(TTestVirtual, TTestContainer)
public:
    TTestVirtual() = default;
    static TYUBTagsContainerFlags GetFlags() { return {TYUBTagsContainerFlag::tcfVirtual}; }
    const TYUBTagsContainerClass& ClassInfo() const override
    {
        return TYUBTagsContainerClass::Of<TTestVirtual>();
    }
};

// Differs from a plain tag only in being weak: its values count where no strong tag has one.
class TWeakTag : public TYUBTag
{
    RTL_CLASS(TWeakTag, TYUBTag)
public:
    TWeakTag() = default;
    bool IsWeakTag() override { return true; }
};

RTL_DEFINE_CLASS(TTestContainer);
RTL_DEFINE_CLASS(TTestFlac);
RTL_DEFINE_CLASS(TTestCue);
RTL_DEFINE_CLASS(TTestThrowing);
RTL_DEFINE_CLASS(TTestHidden);
RTL_DEFINE_CLASS(TTestVirtual);
RTL_DEFINE_CLASS(TWeakTag);

// Builds the bytes that TTestContainer loads and saves, with the size in the machine's own byte
// order as on the container's side. TagFile("T", "audio") is 4 + 4 + 1 + 5 = 14 bytes.
std::string TagFile(const std::string& ATitle, const std::string& AAudio)
{
    const Cardinal Size = Cardinal(ATitle.size());
    return "TAG!" + std::string(reinterpret_cast<const char*>(&Size), 4) + ATitle + AAudio;
}

std::string ReadAll(const std::filesystem::path& APath)
{
    std::ifstream File(APath, std::ios::binary);
    std::string Data(size_t(std::filesystem::file_size(APath)), '\0');
    File.read(Data.data(), std::streamsize(Data.size()));
    return Data;
}

// The temporary stream is closed at the end of the statement, so the data has reached the file
// when the function returns.
void WriteAll(const std::filesystem::path& APath, const std::string& AData)
{
    std::ofstream(APath, std::ios::binary) << AData;
}

} // namespace

// ---- Multi-value texts ----

TEST(YUBCore, MultiValueRoutines)
{
    // Each row is list, value, result. Whole values are compared, with case: "Pop" is not found
    // inside "Pop Rock" and differs from "pop", so both times it is added. An empty value adds
    // nothing.
    const std::tuple<UnicodeString, UnicodeString, UnicodeString> Adds[] = {
        {u"Rock;Pop", u"Pop", u"Rock;Pop"},
        {u"Pop Rock", u"Pop", u"Pop Rock;Pop"},
        {u"", u"Pop", u"Pop"},
        {u"Rock", u"", u"Rock"},
        {u"Pop Rock;Pop", u"Pop", u"Pop Rock;Pop"},
        {u"pop", u"Pop", u"pop;Pop"}};
    for (const auto& [List, Value, Result] : Adds)
        EXPECT_EQ(TagsAddValue(List, Value), Result) << zoEncodeUTF8(List);

    EXPECT_EQ(TagsDecodeValues(u"a/b/c", u'/'), u"a;b;c");
    // Parts are trimmed, and one that is blank after that is dropped.
    EXPECT_EQ(TagsDecodeValues(u" a / /b", u'/'), u"a;b");
    EXPECT_EQ(TagsDecodeValues(u"abc", u'/'), u"abc");
    EXPECT_EQ(TagsFirstValue(u"a;b"), u"a");
    EXPECT_EQ(TagsFirstValue(u"ab"), u"ab");

    // The literal is split because a hex escape takes every hex digit that follows; unsplit, "def"
    // would become part of the character code. The text is cut at the control character and
    // trimmed, while tab and line breaks survive, as the next check shows.
    EXPECT_EQ(TagsCleanValue(u"  abc\x01"
                             u"def "),
              u"abc");
    EXPECT_EQ(TagsCleanValue(u"a\tb\r\nc"), u"a\tb\r\nc");

    std::vector<UnicodeString> Parts;
    EXPECT_EQ(TagsEnumValues(u"a; b;;c", true, [&](const UnicodeString& P) { Parts.push_back(P); }), 3);
    EXPECT_EQ(Parts, (std::vector<UnicodeString>{u"a", u"b", u"c"}));
    // Without splitting, the whole text is passed on as one value. Parts isn't cleared, hence the
    // look at its last element.
    EXPECT_EQ(TagsEnumValues(u"a;b", false, [&](const UnicodeString& P) { Parts.push_back(P); }), 1);
    EXPECT_EQ(Parts.back(), u"a;b");
    // An empty text gives no values, so the callback must not run at all.
    EXPECT_EQ(TagsEnumValues(u"", false, [&](const UnicodeString&) { FAIL(); }), 0);

    // A lone CR, a lone LF and a CRLF pair each become one CRLF. With true, each line is also
    // trimmed, but the final line break stays.
    EXPECT_EQ(TagsNormalizeLineBreaks(u"a\rb\nc\r\nd", false), u"a\r\nb\r\nc\r\nd");
    EXPECT_EQ(TagsNormalizeLineBreaks(u" a \r\n\tb\n", true), u"a\r\nb\r\n");
}

// ---- The registry ----

TEST(YUBCore, TagNamesAreKeptOnceInLogicalOrder)
{
    std::unique_ptr<TYUBTagsManager> Manager(TYUBTagsManager::Create());
    // Seven registrations leave five names: the second "ID3v2" is a duplicate, and "id3v1" differs
    // from "ID3v1" only in case, where the first spelling is kept.
    for (const char16_t* Name : {u"ID3v2", u"Vorbis", u"ID3v1", u"APE", u"ID3v2", u"id3v1", u"M4A"})
        Manager->RegisterTag(Name);
    EXPECT_EQ(Manager->TagNames()->GetText(), u"APE\r\nID3v1\r\nID3v2\r\nM4A\r\nVorbis\r\n");
    EXPECT_EQ(TagsManager(), TagsManager());
}

TEST(YUBCore, FindTriesThePassesInOrder)
{
    std::unique_ptr<TYUBTagsManager> Manager(TYUBTagsManager::Create());
    // The order matters: the throwing class comes before TTestFlac, so it gets the first try at
    // "song.flac", and the hidden one comes second, so its last place in the fallback is not due
    // to registration.
    Manager->RegisterContainer(TYUBTagsContainerClass::Of<TTestThrowing>());
    Manager->RegisterContainer(TYUBTagsContainerClass::Of<TTestHidden>());
    Manager->RegisterContainer(TYUBTagsContainerClass::Of<TTestContainer>());
    Manager->RegisterContainer(TYUBTagsContainerClass::Of<TTestFlac>());
    Manager->RegisterContainer(TYUBTagsContainerClass::Of<TTestCue>());
    const std::string Good = TagFile("T", "audio");
    // One stream serves all the cases, so a search has to start from the beginning of the data
    // wherever the previous attempt stopped.
    TCustomMemoryStream Stream(Good.data(), Int64(Good.size()));

    struct TCase
    {
        UnicodeString FileName;
        bool Fallback;
        std::vector<std::string> Tried;
        std::string Found;
    };
    const TCase Cases[] = {
        // By extension: the throwing class is skipped, the FLAC one loads.
        {u"song.flac", false, {"TTestThrowing", "TTestFlac"}, "TTestFlac"},
        // The double extension first.
        {u"name.cue.flac", false, {"TTestCue"}, "TTestCue"},
        {u"song.TST", false, {"TTestContainer"}, "TTestContainer"},
        // An unknown extension: the detectable classes in registration order.
        {u"song.xyz", false, {"TTestThrowing", "TTestContainer"}, "TTestContainer"},
    };
    for (const TCase& Case : Cases) {
        Tried.clear();
        TYUBTagsContainer* Container;
        ASSERT_TRUE(Manager->Find(&Stream, Container, 7, Case.FileName, Case.Fallback))
            << zoEncodeUTF8(Case.FileName);
        EXPECT_EQ(Tried, Case.Tried) << zoEncodeUTF8(Case.FileName);
        EXPECT_EQ(zoEncodeUTF8(Container->ClassName()), Case.Found);
        EXPECT_EQ(Container->Flags(), 7u);
        // The cast holds because each class a case can find derives from TTestContainer.
        EXPECT_EQ(static_cast<TTestContainer*>(Container)->Tag->GetValue(qivTitle), u"T");
        // A found container belongs to the caller.
        delete Container;
    }

    // Nothing loads: every detectable class once, then, without a file name, the others.
    const std::string Bad = "no tag here";
    TCustomMemoryStream BadStream(Bad.data(), Int64(Bad.size()));
    Tried.clear();
    TYUBTagsContainer* Container = nullptr;
    EXPECT_FALSE(Manager->Find(&BadStream, Container, 0, u"", true));
    EXPECT_EQ(Container, nullptr);
    EXPECT_EQ(Tried, (std::vector<std::string>{"TTestThrowing", "TTestContainer", "TTestFlac", "TTestCue",
                                               "TTestHidden"}));
}

// ---- Containers ----

TEST(YUBCore, GetInfoPrefersStrongTags)
{
    // In the first round both tags have a title and the strong one wins; in the second the strong
    // title is empty and the weak one fills in.
    for (const auto& [Strong, Weak, Title] :
         {std::tuple<UnicodeString, UnicodeString, UnicodeString>{u"A", u"B", u"A"}, {u"", u"B", u"B"}}) {
        std::unique_ptr<TYUBTagsContainer> Container(TYUBTagsContainer::Create());
        TWeakTag* WeakTag;
        TYUBTag* StrongTag;
        // The weak tag is added first, so a result that just followed the order of adding would
        // fail the first round.
        Container->AddTag(WeakTag);
        Container->AddTag(StrongTag);
        WeakTag->SetValue(qivTitle, Weak);
        WeakTag->SetValue(qivAlbum, u"From the weak tag");
        StrongTag->SetValue(qivTitle, Strong);
        Container->SetFileName(u"/music/a.mp3");
        Container->StreamInfo.Bitrate = 192;
        std::unique_ptr<TQUDFileInfo> Info(Container->CreateFileInfo());
        EXPECT_EQ(Info->GetValue(qivTitle), Title);
        EXPECT_EQ(Info->GetValue(qivAlbum), u"From the weak tag");
        EXPECT_EQ(Info->GetFileName(), u"/music/a.mp3");
        EXPECT_EQ(Info->StreamInfo.Bitrate, 192);
        EXPECT_EQ(Container->GetFileFormat(), u"MP3");
    }
}

TEST(YUBCore, LoadingHandsTheFileDataToTheTags)
{
    const std::string Data = TagFile("Title", "audio");
    TCustomMemoryStream Stream(Data.data(), Int64(Data.size()));
    // Moves the stream off its start to show that loading reads from offset 0 regardless; from 5
    // the mark wouldn't be found.
    Stream.SetPosition(5);
    std::unique_ptr<TYUBTagsContainer> Container(
        TYUBTagsContainer::CreateFromStream(TYUBTagsContainerClass::Of<TTestContainer>(), &Stream, 0));
    ASSERT_TRUE(Container->Loaded());
    const TYUBTag* Tag = Container->GetTag(0);
    EXPECT_EQ(Tag->GetValue(qivTitle), u"Title");
    EXPECT_EQ(Tag->TagSize, 13u);
    // Load sets the duration only on the container, so seeing it in the tag proves that it was
    // passed on afterwards.
    EXPECT_EQ(Tag->StreamInfo.Duration, 1000u);
    EXPECT_EQ(Tag->GetFileSize(), Int64(Data.size()));

    std::unique_ptr<TYUBTag> Copy(TYUBTag::Create());
    Copy->Assign(Container->GetTag(0));
    EXPECT_EQ(Copy->TagSize, 13u);
}

TEST(YUBCore, VirtualContainersRefuseFiles)
{
    // The path doesn't exist, yet creation doesn't throw: the container simply stays unloaded.
    std::unique_ptr<TYUBTagsContainer> Container(
        TYUBTagsContainer::CreateFromFile(TYUBTagsContainerClass::Of<TTestVirtual>(), u"/no/such/file", 0));
    EXPECT_FALSE(Container->Loaded());
    // Earlier tests may have left names in the list, so only its last entry is checked: the
    // virtual class's Load never ran.
    EXPECT_TRUE(Tried.empty() || Tried.back() != "TTestVirtual");
    TMemoryStream Stream;
    EXPECT_THROW(Container->LoadFromStream(&Stream), EInvalidOperation);
    try {
        Container->SaveToFile();
        FAIL();
    } catch (const EYUBError& E) {
        EXPECT_EQ(E.Message(), u"Cannot modify virtual container");
    }
    EXPECT_FALSE(Container->IsFlag1Set());
    EXPECT_EQ(TYUBTagsContainer::GetCapabilities(), 5);
}

// ---- Saving ----

// Every fsync of the program, counted (the thread sanitizer has its own fsync).
std::atomic<int> SyncCount{0};

#if !defined(__SANITIZE_THREAD__)
// Defined in the program itself, this takes the place of the C library's fsync for calls bound by
// the dynamic linker.
extern "C" int fsync(int AFile)
{
    ++SyncCount;
    // RTLD_NEXT skips this definition and finds the library's; calling fsync by name here would
    // recurse without end. The lookup is done once.
    static const auto Real = reinterpret_cast<int (*)(int)>(::dlsym(RTLD_NEXT, "fsync"));
    return Real(AFile);
}
#endif

class YUBSaving : public testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp replaces the six X characters in place, so it needs a writable buffer, and the
        // string then holds the real path.
        std::string Template = (std::filesystem::temp_directory_path() / "yub-save-XXXXXX").string();
        ASSERT_NE(::mkdtemp(Template.data()), nullptr);
        Folder = Template;
        File = Folder / "song.tst";
    }
    void TearDown() override { std::filesystem::remove_all(Folder); }

    // Loads File, sets the title and saves.
    std::unique_ptr<TTestContainer> SaveTitle(const std::string& ATitle, const std::filesystem::path& APath)
    {
        std::unique_ptr<TTestContainer> Container(
            static_cast<TTestContainer*>(TYUBTagsContainer::CreateFromFile(
                TYUBTagsContainerClass::Of<TTestContainer>(), UnicodeString(APath.u16string()), 0)));
        Container->Tag->SetValue(qivTitle, zoDecodeUTF8(ATitle));
        // May throw; the unique_ptr then frees the container. On success it is returned so a test
        // can look at its state after the save.
        Container->SaveToFile();
        return Container;
    }
    // A temporary file left beside the song would show as an extra entry.
    [[nodiscard]] size_t EntryCount() const
    {
        return size_t(std::distance(std::filesystem::directory_iterator(Folder), {}));
    }

    std::filesystem::path Folder;
    std::filesystem::path File;
};

TEST_F(YUBSaving, AGrowingTagMovesTheAudioThroughANewFile)
{
    const std::string Audio(300000, 'a');
    WriteAll(File, TagFile("old", Audio));
    std::filesystem::permissions(File, std::filesystem::perms(0640));
    // The tag grows from 8 + 3 to 8 + 19 bytes, so all the audio moves by 16. The file's mode must
    // carry over to the new file.
    auto Container = SaveTitle("a much longer title", File);
    EXPECT_TRUE(ReadAll(File) == TagFile("a much longer title", Audio));
    EXPECT_EQ(Container->FileSize, Int64(TagFile("a much longer title", Audio).size()));
    EXPECT_EQ(std::filesystem::status(File).permissions(), std::filesystem::perms(0640));
    EXPECT_EQ(EntryCount(), 1u);
    // Now the tag shrinks to 9 bytes and the audio moves towards the start.
    SaveTitle("x", File);
    EXPECT_TRUE(ReadAll(File) == TagFile("x", Audio));
}

TEST_F(YUBSaving, AnEqualSizeTagIsWrittenInPlace)
{
    WriteAll(File, TagFile("abcdef", std::string(100000, 'a')));
    // Taken before the link is made. Renaming a new file over this one would leave the name with a
    // count of 1, not Links + 1.
    const auto Links = std::filesystem::hard_link_count(File);
    std::filesystem::create_hard_link(File, Folder / "link");
    std::unique_ptr<TYUBFileRewriter> Rewriter(TYUBFileRewriter::Create(UnicodeString(File.u16string())));
    // The title starts at byte 8, so 9 is its "b", and 11 and 12 are "d" and "e": "abcdef" becomes
    // "aXcYZf". Just these 3 bytes are written, not the whole file.
    Rewriter->SetPosition(9);
    Rewriter->WriteBuffer("X", 1);
    Rewriter->SetPosition(11);
    Rewriter->WriteBuffer("YZ", 2);
    Rewriter->Commit();
    EXPECT_TRUE(Rewriter->CommittedInPlace());
    EXPECT_EQ(Rewriter->BytesWritten(), 3);
    Rewriter.reset();
    // The same file, not a new one: the hard link sees the change.
    EXPECT_EQ(std::filesystem::hard_link_count(File), Links + 1);
    EXPECT_TRUE(ReadAll(Folder / "link") == TagFile("aXcYZf", std::string(100000, 'a')));
}

#if !defined(__SANITIZE_THREAD__)
TEST_F(YUBSaving, OnlyANewFileIsSyncedBeforeItReplacesTheOld)
{
    WriteAll(File, TagFile("abcdef", std::string(100000, 'a')));
    const int Before = SyncCount.load();
    SaveTitle("fedcba", File);
    EXPECT_EQ(SyncCount.load(), Before) << "an in-place write of the same length";
    SaveTitle("a much longer title", File);
    // At least one, as a save may sync more than the new file itself.
    EXPECT_GE(SyncCount.load(), Before + 1) << "the new file, before the rename";
    EXPECT_TRUE(ReadAll(File) == TagFile("a much longer title", std::string(100000, 'a')));
}
#endif

TEST_F(YUBSaving, ASymbolicLinkStaysALink)
{
    WriteAll(File, TagFile("old", "audio"));
    const auto Link = Folder / "link.tst";
    std::filesystem::create_symlink(File, Link);
    // Saves through the link. A rename onto the link's own path would replace the link with a
    // regular file and leave the target old.
    SaveTitle("new and longer", Link);
    EXPECT_TRUE(std::filesystem::is_symlink(Link));
    EXPECT_TRUE(ReadAll(File) == TagFile("new and longer", "audio"));
}

TEST_F(YUBSaving, AReadOnlyFileIsRefused)
{
    const std::string Old = TagFile("old", "audio");
    WriteAll(File, Old);
    // TearDown can still delete the file, since removing it depends on the folder's permissions.
    std::filesystem::permissions(File, std::filesystem::perms(0444));
    try {
        SaveTitle("new", File);
        FAIL();
    } catch (const EYUBError& E) {
        EXPECT_EQ(E.Message(),
                  u"Cannot write \"" + UnicodeString(File.u16string()) + u"\": the file is read-only");
    }
    EXPECT_TRUE(ReadAll(File) == Old);
    EXPECT_EQ(std::filesystem::status(File).permissions(), std::filesystem::perms(0444));
}

TEST_F(YUBSaving, AFailedSaveLeavesTheFile)
{
    const std::string Old = TagFile("old", std::string(1 << 20, 'a'));
    WriteAll(File, Old);
    std::unique_ptr<TTestContainer> Container(static_cast<TTestContainer*>(TYUBTagsContainer::CreateFromFile(
        TYUBTagsContainerClass::Of<TTestContainer>(), UnicodeString(File.u16string()), 0)));
    // Makes Save return false before it touches the stream; SaveToFile has to turn that into an
    // exception.
    Container->FailSave = true;
    EXPECT_THROW(Container->SaveToFile(), EYUBError);
    EXPECT_TRUE(ReadAll(File) == Old);

    // A write error while the new file is written: the child may write no file beyond 64 KiB.
    const pid_t Child = ::fork();
    // The limit applies to the process for good, so it is set in a child. The child leaves through
    // _exit, which runs no destructors or test reporting of the parent's copy: 0 for the expected
    // message, 2 for another one, 1 if the save went through.
    if (Child == 0) {
        // Passing the size limit raises SIGXFSZ, which ends the process by default. Ignored, it
        // lets the write fail with an error that the saving code can handle.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit Limit{65536, 65536};
        ::setrlimit(RLIMIT_FSIZE, &Limit);
        try {
            SaveTitle("a new and longer title", File);
        } catch (const EYUBError& E) {
            ::_exit(E.Message() == u"Something goes wrong while saving the file" ? 0 : 2);
        }
        ::_exit(1);
    }
    int Status = 0;
    ::waitpid(Child, &Status, 0);
    EXPECT_TRUE(WIFEXITED(Status) && WEXITSTATUS(Status) == 0) << Status;
    EXPECT_TRUE(ReadAll(File) == Old);
    // The partly written new file must be gone as well.
    EXPECT_EQ(EntryCount(), 1u);
}

TEST_F(YUBSaving, AKilledSaveLeavesTheOldOrTheNewFile)
{
    const std::string Audio(1 << 20, 'a');
    std::string Title = "t";
    WriteAll(File, TagFile(Title, Audio));
    // Returns the child's id at once in the parent, while the save runs in the child.
    const auto SaveInChild = [&](const std::string& ATitle) {
        const pid_t Child = ::fork();
        if (Child == 0) {
            SaveTitle(ATitle, File);
            ::_exit(0);
        }
        return Child;
    };
    // Kills land anywhere within twice the time a whole save takes here.
    const auto Start = std::chrono::steady_clock::now();
    ::waitpid(SaveInChild(Title), nullptr, 0);
    const auto SaveTime =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - Start);
    // The seed is fixed, but the delays still scale with the measured save time.
    std::mt19937 Random(5);
    std::uniform_int_distribution<Int64> Delay(0, 2 * SaveTime.count());
    int Changed = 0;
    for (int Round = 0; Round < 100; ++Round) {
        // Round 30 gives 1 + 30 % 7 = 3 letters "e". Length and letter recur together only after
        // 182 rounds, so no title comes twice and a file with Next proves that this round's save
        // took effect.
        const std::string Next = std::string(size_t(1 + Round % 7), char('a' + Round % 26));
        const pid_t Child = SaveInChild(Next);
        ::usleep(useconds_t(Delay(Random)));
        ::kill(Child, SIGKILL);
        ::waitpid(Child, nullptr, 0);
        // The child has been waited for, so nothing writes to the file any more.
        const std::string Now = ReadAll(File);
        if (Now == TagFile(Next, Audio)) {
            // The next round must find this title if its own save is cut short.
            Title = Next;
            ++Changed;
        } else
            ASSERT_TRUE(Now == TagFile(Title, Audio)) << "round " << Round;
    }
    // Some saves finished, some were cut short.
    EXPECT_GT(Changed, 0);
    // If all the saves had finished, no kill would have tested anything.
    EXPECT_LT(Changed, 100);
}

// Applies the same random edits to the rewriter and to a plain string and compares size and
// contents after each step.
TEST_F(YUBSaving, TheRewriterViewFollowsEveryEdit)
{
    std::mt19937 Random(3);
    std::string Original(50000, '\0');
    for (char& C : Original)
        C = char(Random());
    WriteAll(File, Original);
    std::unique_ptr<TYUBFileRewriter> Rewriter(TYUBFileRewriter::Create(UnicodeString(File.u16string())));
    std::string Model = Original;
    for (int Step = 0; Step < 300; ++Step) {
        // The + 1 lets the offset be the very end, so appending is covered too.
        const size_t Offset = Random() % (Model.size() + 1);
        // Evaluated from left to right: first held to what is left after Offset, then below 3000.
        // At the very end the first modulus is 1, so Old is 0.
        const size_t Old = Random() % (Model.size() - Offset + 1) % 3000;
        std::string New(Random() % 3000, '\0');
        for (char& C : New)
            C = char(Random());
        switch (Step % 3) {
        case 0:
            Rewriter->Replace(Int64(Offset), Int64(Old), New.data(), Int64(New.size()));
            Model.replace(Offset, Old, New);
            break;
        case 1:
            Rewriter->SetPosition(Int64(Offset));
            Rewriter->WriteBuffer(New.data(), Int64(New.size()));
            // A write may run past the end and lengthen the file. With 50000 bytes, offset 49000
            // and 2500 new bytes, 1000 are overwritten and the size becomes 51500.
            Model.replace(Offset, std::min(New.size(), Model.size() - Offset), New);
            break;
        default:
            // Only ever shrinks, and Old is at most the current size, so the new size can't go
            // below zero.
            Rewriter->SetSize(Int64(Model.size() - Old / 2));
            Model.resize(Model.size() - Old / 2);
        }
        ASSERT_EQ(Rewriter->GetSize(), Int64(Model.size()));
        const size_t At = Random() % (Model.size() + 1);
        std::string Read(std::min<size_t>(5000, Model.size() - At), '\0');
        Rewriter->SetPosition(Int64(At));
        Rewriter->ReadBuffer(Read.data(), Int64(Read.size()));
        ASSERT_EQ(Read, Model.substr(At, Read.size())) << "step " << Step;
    }
    // Until Commit the edits are visible through the rewriter alone, and the file on disk keeps
    // its old bytes.
    EXPECT_TRUE(ReadAll(File) == Original);
    Rewriter->Commit();
    EXPECT_FALSE(Rewriter->CommittedInPlace());
    EXPECT_TRUE(ReadAll(File) == Model);
}
