/*
 * Reads and edits real tagged audio files through the tag editor service, and checks that the file
 * manager merges those tags into its file information. Each test starts with a script that builds
 * the sample files in the test folder. Tags are then fetched by ID from a path or a stream, or
 * changed through an editor that writes nothing until Save. Results are verified by reading the
 * source again.
 */
#include "OVIX.FileManager.Services.Tags.h"

#include "OVIX.FileManager.FileURI.h"
#include "OVIX.Streams.h"

#include "CommonTagsFixture.h"
#include "FileManagerFixture.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

// The tag files in the file manager's test folder.
class TTagsLibraryTest : public TFileManagerTest
{
protected:
    void SetUp() override
    {
        TFileManagerTest::SetUp();
        const std::string Command = std::string(OVIX_TEST_TOOLS_DIR) + "/make-ape-fixtures.sh " +
                                    UTF8Encode(At("tags")) + " >/dev/null 2>&1";
        // Exit code 77 means that the tools for making the samples are absent, which skips the
        // test. Any other nonzero status is a failure, since the tests cannot run without the
        // files.
        const int Status = std::system(Command.c_str());
        if (WIFEXITED(Status) && WEXITSTATUS(Status) == 77) GTEST_SKIP() << "the taggers are not installed";
        ASSERT_EQ(Status, 0);
        ASSERT_TRUE(GetService(Service));
    }
    // Fetches one tag and checks the result code in the same step, naming the ID on failure. The
    // source may be a string object holding a path, or a stream.
    TInterfacePtr<IOVIXFileTag> Tag(IInterface* ASource, Integer AID, HRESULT AExpected = S_OK)
    {
        TInterfacePtr<IOVIXFileTag> Result;
        EXPECT_EQ(Service->GetTag(ASource, AID, IOVIXFileTag::IID, Result.ReleaseAndGetAddressOf()), AExpected) << AID;
        return Result;
    }
    static TInterfacePtr<IOVIXString> Name(const UnicodeString& AName) { return CreateOVIXString(AName); }
    static UnicodeString Title(IOVIXFileInfo* AInfo) { return GetPropertyAsString(AInfo, 25); }

    TInterfacePtr<IOVIXServiceFileTagEditor> Service;
};

} // namespace

TEST_F(TTagsLibraryTest, OneTagByItsID)
{
    const auto MP3 = Name(At("tags/id3v2-v1.mp3"));
    const auto ID3v1 = Tag(MP3.get(), 2);
    ASSERT_NE(ID3v1, nullptr);
    EXPECT_EQ(Title(ID3v1.get()), u"Title One");
    Integer ID = 0;
    // Property 101 gives the tag's own ID, which must match the ID it was requested by.
    EXPECT_EQ(ID3v1->GetValueAsInt32(101, &ID), S_OK);
    EXPECT_EQ(ID, 2);
    (void)Tag(MP3.get(), 5, E_FAIL);
    (void)Tag(MP3.get(), 3, E_FAIL);
    (void)Tag(MP3.get(), 7, E_INVALIDARG);
    (void)Tag(MP3.get(), 0, E_INVALIDARG);
    (void)Tag(CreateOVIXString(At("tags/missing.mp3")).get(), 2, E_FAIL);
    // An object that is neither a path nor a stream is a bad argument (E_INVALIDARG). A missing
    // file or a tag the file does not have gives E_FAIL, while the IDs 0 and 7 are refused as
    // invalid.
    const TInterfacePtr<IOVIXFileInfo> NotASource(NewInfo());
    (void)Tag(NotASource.get(), 2, E_INVALIDARG);

    const auto Opus = Tag(Name(At("tags/opus.opus")).get(), 5);
    ASSERT_NE(Opus, nullptr);
    EXPECT_EQ(Title(Opus.get()), u"Opus Title");
    EXPECT_EQ(Opus->GetValueAsInt32(101, &ID), S_OK);
    EXPECT_EQ(ID, 5);
    EXPECT_EQ(Tag(Name(At("tags/mutagen-ape.mp3")).get(), 1)->GetValueAsInt32(101, &ID), S_OK);
    EXPECT_EQ(ID, 1);
}

TEST_F(TTagsLibraryTest, AnEditorOverAFileSavesItSafely)
{
    const std::string Before = TagFixtures::ReadAll(UTF8Encode(At("tags/opus.opus")));
    TInterfacePtr<IOVIXFileTagEditor> Editor;
    ASSERT_EQ(Service->EditFile(Name(At("tags/opus.opus")).get(), IOVIXFileTagEditor::IID,
                                Editor.ReleaseAndGetAddressOf()),
              S_OK);
    ASSERT_EQ(Editor->GetTagCount(), 1);
    TInterfacePtr<IOVIXFileTag> First;
    ASSERT_EQ(Editor->GetTag(0, IOVIXFileTag::IID, First.ReleaseAndGetAddressOf()), S_OK);
    // The file has one tag, so index 1 is already out of range. ReleaseAndGetAddressOf drops the
    // tag fetched above before the call.
    EXPECT_EQ(Editor->GetTag(1, IOVIXFileTag::IID, First.ReleaseAndGetAddressOf()), E_INVALIDARG);
    TInterfacePtr<IOVIXFileInfo> Mixed;
    ASSERT_EQ(Editor->GetMixedInfo(OVIXOut(Mixed)), S_OK);
    EXPECT_EQ(Title(Mixed.get()), u"Opus Title");
    // This changes only the merged record. SetToAll carries the title into the editor's tags, and
    // the file stays as it was until Save.
    RecordOf(Mixed.get())->SetValue(qivTitle, u"Edited");
    EXPECT_EQ(Editor->SetToAll(Mixed.get()), S_OK);

    HRESULT FromWorker = S_OK;
    // Save is refused on a thread other than the main one and must leave every byte of the file as
    // it was. Joining first makes FromWorker ready to read.
    std::thread([&] { FromWorker = Editor->Save(); }).join();
    EXPECT_EQ(FromWorker, E_ACCESSDENIED);
    EXPECT_TRUE(TagFixtures::ReadAll(UTF8Encode(At("tags/opus.opus"))) == Before);
    // The refused attempt must not have lost the pending edit, so the same editor can still save
    // it from here.
    EXPECT_EQ(Editor->Save(), S_OK);
    Editor = nullptr;
    EXPECT_EQ(Title(Tag(Name(At("tags/opus.opus")).get(), 5).get()), u"Edited");

    // GetTag can read tags from an MP3, but an editor cannot be opened over one, so the failure
    // comes from EditFile and not from a later Save.
    EXPECT_EQ(Service->EditFile(Name(At("tags/base.mp3")).get(), IOVIXFileTagEditor::IID,
                                Editor.ReleaseAndGetAddressOf()),
              E_FAIL)
        << "no container reads an MP3 here";
}

TEST_F(TTagsLibraryTest, AnEditorOverAPluginStreamSavesIntoIt)
{
    const std::string Bytes = TagFixtures::ReadAll(UTF8Encode(At("tags/opus.opus")));
    const TInterfacePtr<IOVIXMemoryStream> Stream(static_cast<IOVIXMemoryStream*>(TOVIXMemoryStreamAdapter::Create()));
    // Writing leaves the stream positioned at its end, and it is handed to EditFile without being
    // rewound.
    ASSERT_EQ(Stream->Write(Bytes.data(), Cardinal(Bytes.size()), nullptr), S_OK);
    TInterfacePtr<IOVIXFileTagEditor> Editor;
    ASSERT_EQ(Service->EditFile(Stream.get(), IOVIXFileTagEditor::IID, Editor.ReleaseAndGetAddressOf()), S_OK);
    TInterfacePtr<IOVIXFileTag> First;
    ASSERT_EQ(Editor->GetTag(0, IOVIXFileTag::IID, First.ReleaseAndGetAddressOf()), S_OK);
    // Here the tag itself is changed, with no merged record or SetToAll in between. Save must
    // still pick up the change.
    EXPECT_EQ(First->SetValueAsObject(25, CreateOVIXString(u"In the stream").get()), S_OK);
    EXPECT_EQ(Editor->Save(), S_OK);
    EXPECT_EQ(Title(Tag(Stream.get(), 5).get()), u"In the stream");
    // The stream was filled from this file but has no tie to it, so saving must leave the file
    // untouched.
    EXPECT_TRUE(TagFixtures::ReadAll(UTF8Encode(At("tags/opus.opus"))) == Bytes);
}

TEST_F(TTagsLibraryTest, TheManagerMergesTheGeneralTagsIntoDecodedInformation)
{
    const auto Info = NewInfo();
    EXPECT_EQ(Manager()->GetFileInfo(At("tags/id3v2-v1.mp3"), Info.get(), fmrAll), S_OK);
    EXPECT_EQ(Title(Info.get()), u"Title One");
    // The tags supply the title while the duration still comes from the decoder, so merging must
    // add to the decoded information and not replace it.
    EXPECT_EQ(RecordOf(Info.get())->StreamInfo.Duration, 300000u) << "from the decoder";
    const auto Ape = NewInfo();
    EXPECT_EQ(Manager()->GetFileInfo(At("tags/mutagen-ape.mp3"), Ape.get(), fmrAll), S_OK);
    EXPECT_EQ(Title(Ape.get()), u"APE Title");
    // Several genres are held in one value, separated by a semicolon.
    EXPECT_EQ(RecordOf(Ape.get())->GetValue(qivGenre), u"Rock;Pop");
}
