/*
 * Saves tags into FLAC files made by a script and compares the results with TagLib, metaflac and
 * the flac decoder. The fixture gives each test its own folder of files; its Save edits one,
 * writes it, checks that the audio frames are unchanged and returns a container loaded again from
 * disk. BlockList then condenses the metadata into one line that a test can compare as text. The
 * last test needs no tools: it builds damaged and minimal files in memory and also checks that the
 * tags manager finds this format.
 */
#include "YUB.FileFormats.FLAC.h"

#include "ZOL.Utils.Encodings.h"

#include <gtest/gtest.h>

#include <taglib/flacfile.h>
#include <taglib/xiphcomment.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <sys/wait.h>

namespace {

// The size is taken first and the buffer filled in one read; binary mode keeps the bytes as they
// are on disk.
std::string ReadAll(const std::filesystem::path& APath)
{
    std::ifstream File(APath, std::ios::binary);
    std::string Data(size_t(std::filesystem::file_size(APath)), '\0');
    File.read(Data.data(), std::streamsize(Data.size()));
    return Data;
}

// The command's output and exit status.
std::pair<std::string, int> RunCommand(const std::string& ACommand)
{
    // Error output is merged into the same pipe, so a failing tool's message can be shown with the
    // failed check.
    std::string Output;
    FILE* Pipe = ::popen((ACommand + " 2>&1").c_str(), "r");
    char Buffer[4096];
    // Reading goes on until the pipe is empty, so the command cannot stall on a full pipe while
    // pclose waits for it.
    while (size_t Count = std::fread(Buffer, 1, sizeof Buffer, Pipe))
        Output.append(Buffer, Count);
    // pclose returns a wait status, not the exit code. A command ended by a signal gives -1, which
    // no normal exit can give.
    const int Status = ::pclose(Pipe);
    return {Output, WIFEXITED(Status) ? WEXITSTATUS(Status) : -1};
}

// The block types metaflac lists, "PADDING" with its length and "last" after the last one.
std::string BlockList(const std::filesystem::path& APath)
{
    const auto [Output, Status] = RunCommand("metaflac --list " + APath.string());
    EXPECT_EQ(Status, 0) << Output;
    std::string Result, Name, Length;
    bool Last = false;
    // A block's "is last" and "length" lines come after its type, so the block is written out when
    // the next one begins. A type of PADDING, a length of 4096 and "is last: true" become
    // "PADDING(4096) last".
    const auto Flush = [&] {
        if (Name.empty()) return;
        Result += (Result.empty() ? "" : " ") + Name + (Name == "PADDING" ? "(" + Length + ")" : "") +
                  (Last ? " last" : "");
        Name.clear();
    };
    std::istringstream Lines(Output);
    // A PICTURE block has a second "type:" line for the kind of picture. The test for an empty
    // Name keeps the first one, which is the block type; Flush clears Name for the next block.
    for (std::string Line; std::getline(Lines, Line);) {
        if (Line.starts_with("METADATA block"))
            Flush();
        else if (Line.starts_with("  type: ") && Name.empty())
            Name = Line.substr(Line.find('(') + 1, Line.rfind(')') - Line.find('(') - 1);
        else if (Line.starts_with("  is last: "))
            Last = Line.ends_with("true");
        else if (Line.starts_with("  length: "))
            Length = Line.substr(10);
    }
    // No heading follows the last block, so it is written here.
    Flush();
    return Result;
}

// The audio frames: what follows the metadata.
std::string AudioOf(const std::string& AFile)
{
    // Searching for the marker skips an ID3v2 tag in front. After it, each block has a byte with
    // the type and the "last" flag in the top bit, then a 24-bit big-endian length. For the header
    // 84 00 00 08, At moves by 4 + 8 = 12 and the rest is audio.
    size_t At = AFile.find("fLaC") + 4;
    for (;;) {
        // Kept in a variable because At has moved past the block by the time the flag is tested.
        const Byte Header = Byte(AFile[At]);
        At +=
            4 + (size_t(Byte(AFile[At + 1])) << 16 | size_t(Byte(AFile[At + 2])) << 8 | Byte(AFile[At + 3]));
        if (Header & 0x80) return AFile.substr(At);
    }
}

std::unique_ptr<TYUBTagsContainerFLAC> LoadFile(const std::filesystem::path& APath)
{
    // The class passed in decides what is created, which is why the downcast holds. The caller
    // owns the result.
    return std::unique_ptr<TYUBTagsContainerFLAC>(
        static_cast<TYUBTagsContainerFLAC*>(TYUBTagsContainer::CreateFromFile(
            TYUBTagsContainerClass::Of<TYUBTagsContainerFLAC>(), UnicodeString(APath.u16string()), 0)));
}

// A tag without art gives an empty string, so the result can be compared directly with a picture
// file's bytes.
std::string ArtOf(TYUBTag* ATag)
{
    IZOLDataContainer* Art = ATag->GetAlbumArt().get();
    return Art ? std::string(static_cast<const char*>(Art->GetData()), size_t(Art->GetDataSize()))
               : std::string();
}

// Every test works in a new folder filled by the script, so a save in one test cannot change the
// files of another.
class YUBFlacFiles : public testing::Test
{
protected:
    void SetUp() override
    {
        std::string Template = (std::filesystem::temp_directory_path() / "yub-flac-XXXXXX").string();
        // mkdtemp replaces the X characters in the string itself, so the path is taken from
        // Template after the call.
        ASSERT_NE(::mkdtemp(Template.data()), nullptr);
        Folder = Template;
        const auto [Output, Status] =
            RunCommand(std::string(OVIX_TEST_TOOLS_DIR) + "/make-flac-fixtures.sh " + Folder.string());
        // Status 77 means that a tool is absent. It is tested before the check for zero, so such a
        // machine skips the tests instead of failing them.
        if (Status == 77) GTEST_SKIP() << "flac, metaflac or mutagen is not installed";
        ASSERT_EQ(Status, 0) << Output;
    }
    void TearDown() override { std::filesystem::remove_all(Folder); }

    // Loads, lets AEdit change the tag, saves; then the audio must be unchanged and flac must accept the
    // file.
    std::unique_ptr<TYUBTagsContainerFLAC> Save(const std::string& AName,
                                                const std::function<void(TYUBTagFLAC*)>& AEdit = nullptr)
    {
        // The audio for comparison must be read before the save overwrites the file. The container
        // returned at the end is a new one, so callers check what was written and not what was
        // left in memory.
        const auto Path = Folder / AName;
        const std::string Before = ReadAll(Path);
        auto Container = LoadFile(Path);
        EXPECT_TRUE(Container->Loaded()) << AName;
        if (AEdit) AEdit(Container->Tag);
        Container->SaveToFile();
        const std::string After = ReadAll(Path);
        EXPECT_EQ(After.substr(0, 4), "fLaC") << AName;
        // Compared as a bool, so a failure does not print the binary data.
        EXPECT_TRUE(AudioOf(After) == AudioOf(Before)) << AName;
        const auto [Output, Status] = RunCommand("flac --silent -t " + Path.string());
        EXPECT_EQ(Status, 0) << AName << ": " << Output;
        return LoadFile(Path);
    }

    std::filesystem::path Folder;
};

} // namespace

TEST_F(YUBFlacFiles, ReadsWhatTagLibAndMetaflacRead)
{
    auto Ours = LoadFile(Folder / "tagged.flac");
    ASSERT_TRUE(Ours->Loaded());
    TYUBTagFLAC* Tag = Ours->Tag;
    // The second argument makes TagLib read the audio properties too, which are compared further
    // down.
    TagLib::FLAC::File Theirs((Folder / "tagged.flac").c_str(), true);
    ASSERT_TRUE(Theirs.isValid());
    const TagLib::Ogg::FieldListMap Fields = Theirs.xiphComment()->fieldListMap();
    EXPECT_EQ(zoEncodeUTF8(Tag->GetValue(qivTitle)), Fields["TITLE"].front().to8Bit(true));
    // Two ARTIST fields are joined with ";" into one value here, while TagLib keeps them as a list
    // of two.
    EXPECT_EQ(Tag->GetValue(qivArtist), u"A;B");
    EXPECT_EQ(Fields["ARTIST"].size(), 2u);
    EXPECT_EQ(Tag->GetValue(qivDate), u"1999");
    EXPECT_EQ(Tag->GetNumberPart(qnpTrackNumber), u"3");
    EXPECT_EQ(Tag->GetNumberPart(qnpTrackTotal), u"12");
    EXPECT_EQ(Tag->GetValue(qivComment), u"x");
    EXPECT_EQ(Tag->Rating, 4);
    EXPECT_EQ(Tag->Vendor, Theirs.xiphComment()->vendorID().to8Bit(true));

    // metaflac's own export, name by name.
    const auto [Export, Status] =
        RunCommand("metaflac --export-tags-to=- " + (Folder / "tagged.flac").string());
    ASSERT_EQ(Status, 0);
    EXPECT_NE(Export.find("MY_FIELD=kept"), std::string::npos);
    // Fields with no property of their own end up here in file order, MY_FIELD as the second.
    ASSERT_EQ(Tag->CustomFields()->Count(), 2);
    EXPECT_EQ(Tag->CustomFields()->Items(1)->Name, "MY_FIELD");

    const TagLib::AudioProperties* Audio = Theirs.audioProperties();
    EXPECT_EQ(Integer(Ours->StreamInfo.SampleRate), Audio->sampleRate());
    EXPECT_EQ(TQUDChannelsHelper::Count(Ours->StreamInfo.Channels), Audio->channels());
    EXPECT_EQ(TQUDBitDepthHelper::Bits(Ours->StreamInfo.BitDepth), Theirs.audioProperties()->bitsPerSample());
    EXPECT_EQ(Integer(Ours->StreamInfo.Duration), Audio->lengthInMilliseconds());
    EXPECT_EQ(Ours->StreamInfo.Bitrate, Audio->bitrate());
    // The stream size counts everything from the end of the metadata to the end of the file.
    EXPECT_EQ(Ours->StreamInfo.StreamSize,
              Int64(std::filesystem::file_size(Folder / "tagged.flac")) - Ours->AudioStart);
}

TEST_F(YUBFlacFiles, SavedLayouts)
{
    // Saved without an edit, the file is still rewritten: one padding block of 4096 bytes ends the
    // metadata.
    Save("padded.flac");
    EXPECT_EQ(BlockList(Folder / "padded.flac"), "STREAMINFO SEEKTABLE VORBIS_COMMENT PADDING(4096) last");
    Save("only-streaminfo.flac", [](TYUBTagFLAC* T) { T->SetValue(qivTitle, u"New"); });
    EXPECT_EQ(BlockList(Folder / "only-streaminfo.flac"), "STREAMINFO VORBIS_COMMENT PADDING(4096) last");
    // Field names are matched without regard to case, so asking for TITLE finds the field, and
    // metaflac prints it under the name it was stored with.
    EXPECT_EQ(RunCommand("metaflac --show-tag=TITLE " + (Folder / "only-streaminfo.flac").string()).first,
              "Title=New\n");

    // A back cover is kept as it is; the front cover becomes the tag's picture.
    const std::string Front = ReadAll(Folder / "front.png"), Back = ReadAll(Folder / "back.png");
    // The kept back cover holds its place before the comment block, and the tag's own picture is
    // written after it. Hence the two PICTURE entries below.
    auto Pictures = Save("pictures.flac");
    EXPECT_EQ(ArtOf(Pictures->Tag), Front);
    EXPECT_EQ(BlockList(Folder / "pictures.flac"),
              "STREAMINFO SEEKTABLE PICTURE VORBIS_COMMENT PICTURE PADDING(4096) last");
    const std::string Listed =
        RunCommand("metaflac --list --block-type=PICTURE " + (Folder / "pictures.flac").string()).first;
    EXPECT_LT(Listed.find("Cover (back)"), Listed.find("Cover (front)"));
    // Two front covers: the later one stays.
    EXPECT_EQ(ArtOf(Save("two-fronts.flac")->Tag), Front);
    EXPECT_EQ(BlockList(Folder / "two-fronts.flac"),
              "STREAMINFO SEEKTABLE VORBIS_COMMENT PICTURE PADDING(4096) last");

    // The only picture is a back cover: it is the art, and it is not written again as a front cover.
    Save("pictures.flac", [](TYUBTagFLAC* T) { T->SetAlbumArt(nullptr); });
    // Clearing the art removes the front cover block; the back cover block is not the tag's to
    // remove.
    EXPECT_EQ(BlockList(Folder / "pictures.flac"),
              "STREAMINFO SEEKTABLE PICTURE VORBIS_COMMENT PADDING(4096) last");
    // With no front cover the back cover is read as the art. Saving it again must still leave one
    // PICTURE block, in its old place.
    EXPECT_EQ(ArtOf(Save("pictures.flac")->Tag), Back);
    EXPECT_EQ(BlockList(Folder / "pictures.flac"),
              "STREAMINFO SEEKTABLE PICTURE VORBIS_COMMENT PADDING(4096) last");
}

TEST_F(YUBFlacFiles, SavedComments)
{
    // Just the title changes, so the export below pins the names, order and values of the other
    // fields as well. The accented letter U+00ED is C3 AD in UTF-8.
    auto Saved = Save("tagged.flac", [](TYUBTagFLAC* T) { T->SetValue(qivTitle, u"T\u00EDtulo"); });
    const auto [Export, Status] =
        RunCommand("metaflac --export-tags-to=- " + (Folder / "tagged.flac").string());
    ASSERT_EQ(Status, 0);
    // The comment read under DESCRIPTION and the date under Year keep those keys.
    EXPECT_EQ(Export, "TRACKTOTAL=12\nArtist=A\nArtist=B\nDESCRIPTION=x\nYear=1999\nTitle=T\xC3\xADtulo\n"
                      "TrackNumber=3\nRating=80\nNOEQUALS_LATER=1\nMY_FIELD=kept\n");
    EXPECT_EQ(Saved->Tag->GetValue(qivTitle), u"T\u00EDtulo");
    TagLib::FLAC::File Theirs((Folder / "tagged.flac").c_str(), false);
    EXPECT_EQ(Theirs.xiphComment()->title().to8Bit(true), "T\xC3\xADtulo");
}

TEST_F(YUBFlacFiles, AnID3v2TagInFrontIsRemoved)
{
    auto Before = LoadFile(Folder / "id3v2.flac");
    EXPECT_EQ(Before->Tag->GetValue(qivTitle), u"Title");
    // Makes sure that the file does begin with the foreign tag; Save then requires "fLaC" as the
    // first four bytes.
    EXPECT_EQ(ReadAll(Folder / "id3v2.flac").substr(0, 3), "ID3");
    Save("id3v2.flac");
    EXPECT_EQ(BlockList(Folder / "id3v2.flac"), "STREAMINFO SEEKTABLE VORBIS_COMMENT PADDING(4096) last");
}

TEST_F(YUBFlacFiles, ABinaryCueSheetIsKeptAndNotRead)
{
    // The block passes through a save in its place, yet its content becomes neither a tag value
    // nor a comment field.
    auto Saved = Save("cuesheet.flac");
    EXPECT_EQ(Saved->Tag->GetValue(qivCueSheet), u"");
    EXPECT_EQ(BlockList(Folder / "cuesheet.flac"),
              "STREAMINFO SEEKTABLE CUESHEET VORBIS_COMMENT PADDING(4096) last");
    EXPECT_EQ(RunCommand("metaflac --export-tags-to=- " + (Folder / "cuesheet.flac").string())
                  .first.find("CueSheet"),
              std::string::npos);
}

TEST_F(YUBFlacFiles, AnOversizedBlockLeavesTheFile)
{
    const std::string Before = ReadAll(Folder / "tagged.flac");
    auto Container = LoadFile(Folder / "tagged.flac");
    TMemoryStream Huge;
    // This is 2 to the power of 24, one more than the 24-bit length of a block can hold. The PNG
    // signature makes the data look like a picture.
    Huge.SetSize(16777216);
    std::memcpy(Huge.Memory(), "\x89PNG\r\n\x1A\n", 8);
    Container->Tag->SetAlbumArt(TInterfacePtr<IZOLDataContainer>(TZOLDataContainer::Create(&Huge)));
    // Caught by hand because the message is checked too; the line after the save is reached only
    // if nothing was thrown.
    try {
        Container->SaveToFile();
        ADD_FAILURE() << "saved";
    } catch (const Exception& E) {
        EXPECT_NE(E.Message().find(u"is too big!"), UnicodeString::npos);
    }
    // The refusal has to come before the first byte is written, so the old file is still whole.
    EXPECT_TRUE(ReadAll(Folder / "tagged.flac") == Before);
}

TEST(YUBFlac, DamagedFilesAndTheRegistry)
{
    // A STREAMINFO block that is not the last: type 0, length 0x22 = 34, then 34 zero bytes. The
    // explicit length is needed because a literal with zero bytes would otherwise end at the first
    // one.
    const std::string StreamInfo = std::string("\x00\x00\x00\x22", 4) + std::string(34, '\0');
    // In order: no data, a wrong marker, a last block that claims 256 bytes where 5 follow, a
    // STREAMINFO cut after 16 of its 34 bytes, and a comment block with an empty vendor and a
    // field count of FFFFFFFF in 8 bytes.
    const std::string Cases[] = {
        "",
        "fLaX" + StreamInfo,
        "fLaC" + StreamInfo + std::string("\x84\x00\x01\x00", 4) + "short",
        "fLaC" + StreamInfo.substr(0, 20),
        "fLaC" + StreamInfo + std::string("\x84\x00\x00\x08", 4) +
            std::string("\x00\x00\x00\x00\xFF\xFF\xFF\xFF", 8),
    };
    for (const std::string& Bytes : Cases) {
        std::unique_ptr<TYUBTagsContainerFLAC> Container(TYUBTagsContainerFLAC::Create());
        TCustomMemoryStream Stream(Bytes.data(), Int64(Bytes.size()));
        Container->LoadFromStream(&Stream);
        EXPECT_FALSE(Container->Loaded()) << Bytes.size();
    }
    // The smallest file that loads: 4 bytes of marker, 4 of block header with the "last" flag and
    // 34 of STREAMINFO. The audio therefore starts at 42.
    const std::string Good = std::string("fLaC\x80\x00\x00\x22", 8) + std::string(34, '\0') + "audio";
    TCustomMemoryStream Stream(Good.data(), Int64(Good.size()));
    TYUBTagsContainer* Found = nullptr;
    ASSERT_TRUE(TagsManager()->Find(&Stream, Found, 0, u"song.flac", false));
    // Find hands over the container through its argument. It gets an owner before the next
    // assertion, which may leave the test early.
    std::unique_ptr<TYUBTagsContainer> Owned(Found);
    ASSERT_NE(dynamic_cast<TYUBTagsContainerFLAC*>(Found), nullptr);
    EXPECT_EQ(static_cast<TYUBTagsContainerFLAC*>(Found)->AudioStart, 42);
    EXPECT_EQ(TYUBTagsContainerFLAC::GetCapabilities(), 23);
    EXPECT_EQ(Found->ClassInfo().GetFileMask(), u"*.flac;*.fla;");
    EXPECT_GE(TagsManager()->TagNames()->IndexOf(u"Vorbis"), 0);
}
