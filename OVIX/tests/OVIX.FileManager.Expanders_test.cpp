/*
 * Checks how the file manager turns a name into the files it stands for: folders, links, playlists
 * and containers with parts. Expand runs one name through the manager with the current attributes
 * and returns what the collector received. Attributes set in a test stay for its later calls, so
 * the order of the steps matters. The last test asks the global file hooks about container parts,
 * which they answer through the same manager.
 */
#include "OVIX.FileManager.Expanders.h"

#include "OVIX.FileManager.FileURI.h"
#include "OVIX.FileManager.KnownFormats.h"
#include "QUD.FileOps.h"

#include "FileManagerFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace {

// Collects the names; sets the cancel flag on the name that contains CancelAt.
class TCollector : public TImplements<TInterfacedObject, IOVIXFileManagerFilesReceiver>
{
    RTL_CLASS_INLINE(TCollector, TInterfacedObject)
public:
    void ReceiveFile(const UnicodeString& AFileName, IQUDFileInfo*, bool& ACancel) override
    {
        Names.push_back(AFileName);
        // The name is stored before the flag is set, so the name that cancels is still part of the
        // result.
        if (!CancelAt.empty() && AFileName.find(CancelAt) != UnicodeString::npos) ACancel = true;
    }
    std::vector<UnicodeString> Names;
    UnicodeString CancelAt;
};

class TExpandersTest : public TFileManagerTest
{
protected:
    void SetUp() override
    {
        TFileManagerTest::SetUp();
        // Makes mp3 a known audio format, which the extension check and the default extension list
        // depend on.
        Manager()->KnownFormats()->Register(u"Demo MP3", u"*.mp3;", 0);
        Attributes.reset(TOVIXFileManagerExpandAttributes::Create());
        Collector = TCollector::Create();
    }
    void TearDown() override
    {
        Attributes.reset();
        Collector = nullptr;
        TFileManagerTest::TearDown();
    }
    // The names received, relative to the test folder.
    std::vector<std::string> Expand(const UnicodeString& AName)
    {
        Collector->Names.clear();
        bool Cancel = false;
        Manager()->ExpandFile(AName, nullptr, Collector.get(), Attributes.get(), Cancel);
        std::vector<std::string> Result;
        // The root is cut off by its length without a comparison, so every name received has to
        // begin with it.
        for (const UnicodeString& Name : Collector->Names) Result.push_back(UTF8Encode(Name.substr(Root().size())));
        return Result;
    }
    void Link(const char* ATarget, const char* ALink)
    {
        std::filesystem::create_symlink(UTF8Encode(At(ATarget)), UTF8Encode(At(ALink)));
    }

    std::unique_ptr<TOVIXFileManagerExpandAttributes> Attributes;
    TInterfacePtr<TCollector> Collector;
};

using TNames = std::vector<std::string>;

} // namespace

TEST_F(TExpandersTest, AFolderHandsItsFilesOverSortedLogically)
{
    for (const char* Name : {"m/10.mp3", "m/9.mp3", "m/1.mp3", "m/cover.jpg"}) Put(Name);
    Attributes->SetValue(u"ScanForExts", u"*.mp3;");
    Attributes->SetValue(u"SortChildren", true);
    // Digits compare as numbers, so 9 comes before 10; plain text order would give 1, 10, 9. The
    // extension list keeps cover.jpg out.
    EXPECT_EQ(Expand(At("m")), (TNames{"m/1.mp3", "m/9.mp3", "m/10.mp3"}));
}

TEST_F(TExpandersTest, TheFoldersOwnRecursiveKeyMatchesOnlyItsExactName)
{
    for (const char* Name : {"music/a.mp3", "music/sub/b.mp3"}) Put(Name);
    Attributes->SetValue(u"Recursive", true);
    // The key is the word followed by the folder's path, here with its closing slash. Without the
    // slash the second call finds no such key and follows the general setting.
    Attributes->SetValue(u"Recursive" + At("music/"), false);
    EXPECT_EQ(Expand(At("music/")), (TNames{"music/a.mp3"}));
    EXPECT_EQ(Expand(At("music")), (TNames{"music/a.mp3", "music/sub/b.mp3"}));
}

TEST_F(TExpandersTest, CancellingInTheFirstSubfolderStopsTheOthers)
{
    for (const char* Name : {"m/s1/a.mp3", "m/s1/b.mp3", "m/s2/c.mp3", "m/s3/d.mp3"}) Put(Name);
    Attributes->SetValue(u"Recursive", true);
    // Sorting makes s1/a.mp3 the first file, so the cancel must hold back its neighbour b.mp3 as
    // well as the other folders.
    Attributes->SetValue(u"SortChildren", true);
    Collector->CancelAt = u"a.mp3";
    EXPECT_EQ(Expand(At("m")), (TNames{"m/s1/a.mp3"}));
}

TEST_F(TExpandersTest, SetupFillsAnEmptyExtensionListWithTheAudioFormats)
{
    UnicodeString Extensions;
    // The empty list is passed by reference, so the default is written both to the variable and to
    // the stored attribute.
    Attributes->Setup(Extensions, true, nullptr);
    EXPECT_EQ(Extensions, u"*.mp3;");
    EXPECT_EQ(Attributes->GetString(u"ScanForExts"), u"*.mp3;");
    EXPECT_TRUE(Attributes->GetBoolean(u"Recursive", false));
}

TEST_F(TExpandersTest, UnknownExtensionsPassOnlyWithoutTheCheck)
{
    Put("a.xyz");
    EXPECT_EQ(Expand(At("a.xyz")), TNames{});
    Attributes->SetValue(u"CheckExt", false);
    EXPECT_EQ(Expand(At("a.xyz")), TNames{"a.xyz"});
}

TEST_F(TExpandersTest, LinksExpandToWhatTheyPointAt)
{
    Put("real/a.mp3");
    Put("song.mp3");
    Link("real", "linked");
    Link("song.mp3", "song-link");
    // Files under a linked folder keep the link's path, while a linked file is handed over under
    // the name of its target.
    EXPECT_EQ(Expand(At("linked")), TNames{"linked/a.mp3"});
    EXPECT_EQ(Expand(At("song-link")), TNames{"song.mp3"});
}

TEST_F(TExpandersTest, LoopsOfPlaylistsAndLinksGiveEveryFileOnce)
{
    Put("self/a.mp3");
    // The playlist names itself, so expanding it must notice that it is already being worked on.
    Put("self/self.m3u", "a.mp3\nself.m3u\n");
    EXPECT_EQ(Expand(At("self/self.m3u")), TNames{"self/a.mp3"});

    Put("pair/b.mp3");
    Put("pair/c.mp3");
    Put("pair/one.m3u", "b.mp3\ntwo.m3u\n");
    Put("pair/two.m3u", "c.mp3\none.m3u\n");
    EXPECT_EQ(Expand(At("pair/one.m3u")), (TNames{"pair/b.mp3", "pair/c.mp3"}));

    Put("loop/d.mp3");
    // The link lies inside the folder it points at, so a recursive walk would go down without end
    // if it followed it each time.
    Link("loop", "loop/again");
    Attributes->SetValue(u"Recursive", true);
    EXPECT_EQ(Expand(At("loop")), TNames{"loop/d.mp3"});

    Put("folders/e.mp3");
    // Here the loop mixes both kinds: the playlist names the folder that contains it. Recursive is
    // still on from the step before.
    Put("folders/list.m3u", UTF8Encode(At("folders")) + "\n");
    EXPECT_EQ(Expand(At("folders/list.m3u")), TNames{"folders/e.mp3"});
}

TEST_F(TExpandersTest, ContainerPartsComeFirstAndStopOnCancel)
{
    const auto Expander = Register(TFakeCueExpander::Create());
    Put("album.cue");
    EXPECT_EQ(Expand(At("album.cue")), (TNames{"album.cue:1", "album.cue:2", "album.cue:3"}));
    // Expanding the container also records it as one with virtual files.
    EXPECT_TRUE(Manager()->VirtualFiles()->Contains(At("album.cue")));
    Collector->CancelAt = u":2";
    EXPECT_EQ(Expand(At("album.cue")), (TNames{"album.cue:1", "album.cue:2"}));
    Attributes->SetValue(u"fmaExpandContainers", false);
    // With containers left closed the sheet has to pass as a plain file, so the extension check is
    // switched off too.
    Attributes->SetValue(u"CheckExt", false);
    EXPECT_EQ(Expand(At("album.cue")), TNames{"album.cue"});
}

TEST_F(TExpandersTest, TheHooksAnswerThroughTheFileManager)
{
    const auto Expander = Register(TFakeCueExpander::Create());
    Put("album.cue");
    UnicodeString Name = At("album.cue") + u":2";
    double Start = 0, Finish = 0;
    // The hook rewrites Name from the part to the audio file behind it and gives the part's range
    // in seconds. album.flac was never written here, so the answer doesn't need it on disk.
    ASSERT_TRUE(QUDFileClippingHook(Name, Start, Finish));
    EXPECT_EQ(Name, At("album.flac"));
    EXPECT_DOUBLE_EQ(Start, 60.0);
    EXPECT_DOUBLE_EQ(Finish, 120.0);
    UnicodeString Part;
    // Part 2 ends at 120 seconds, so 120.5 falls into part 3, while 500 lies beyond the last part.
    EXPECT_TRUE(QUDFilePartHook(At("album.cue"), 120.5, Part));
    EXPECT_EQ(Part, At("album.cue") + u":3");
    EXPECT_FALSE(QUDFilePartHook(At("album.cue"), 500, Part));
    EXPECT_TRUE(QUDFileExistsHook(At("album.cue") + u":1"));
    // The container exists but has no ninth part, so finding the sheet on disk is not enough.
    EXPECT_FALSE(QUDFileExistsHook(At("album.cue") + u":9"));
    TDateTime Created = 0, Modified = 0;
    EXPECT_TRUE(QUDFileDatesHook(At("album.cue"), Created, Modified));
    // The value counts days, and 40000 falls in 2009; a file just written must be later, and a
    // date left at 0 would fail.
    EXPECT_GT(Modified, 40000.0);
    EXPECT_EQ(QUDFileFormatHook(At("album.cue") + u":1"), u"PART");
}
