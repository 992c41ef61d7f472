/*
 * Checks the preimage that wraps a plug-in's object: how its files enter the playlist, how its
 * settings are copied and stored, and how its listener calls reach the main thread. Attach wraps a
 * test object, gives the preimage to the playlist and pumps until its task has ended. The tests
 * then read what the object recorded, such as its listener, settings and finalization count, next
 * to the playlist's items. A change is carried out at once for an active playlist but stays
 * pending for an inactive one, so the tests choose that state deliberately.
 */
#include "OVIX.Playlists.Preimages.Plugins.h"

#include "OVIX.FileManager.KnownFormats.h"
#include "OVIX.ObjectLists.h"
#include "OVIX.Playlists.Preimages.Folders.h"
#include "OVIX.Playlists.Preimages.Playlist.h"
#include "OVIX.PropertyList.h"
#include "OVIX.Strings.h"

#include "ZOL.Classes.StringList.h"
#include "ZOL.FileFormats.XML.h"
#include "ZOL.Threading.h"

#include "RTL.Streams.h"

#include "PlaylistStorageFixture.h"
#include "PluginPreimageFixture.h"
#include "TestLoop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

const UnicodeString FoldersID(TOVIXPlaylistFoldersPreimageFactory::ID);
const UnicodeString PlaylistBasedID(TOVIXPlaylistBasedPreimageFactory::ID);

class PluginPreimages : public TPlaylistStorageTest
{
protected:
    void SetUp() override
    {
        TPlaylistStorageTest::SetUp();
        // Makes *.mp3 a known extension while *.txt stays unknown, which the extension check below
        // depends on.
        Manager()->KnownFormats()->Register(u"Demo audio", u"*.mp3;", 0);
    }
    [[nodiscard]] std::vector<UnicodeString> Names() const
    {
        std::vector<UnicodeString> Result;
        for (Integer I = 0; I < FStorage->GetCount(); ++I)
            Result.push_back(FStorage->GetItem(I)->GetFileName());
        return Result;
    }
    // A preimage of a new plug-in object, attached to the playlist and synchronized.
    TOVIXPlaylistPluginBasedPreimage* Attach(const TInterfacePtr<TTestPluginPreimage>& AObject)
    {
        auto* Preimage =
            TOVIXPlaylistPluginBasedPreimage::Create(static_cast<IOVIXPlaylistPreimage*>(AObject.get()));
        // The playlist takes the preimage over and starts synchronizing without a further call.
        // The returned pointer is therefore valid only while this preimage stays attached.
        FStorage->SetPreimage(Preimage);
        Pump([Preimage] { return Preimage->Task() == 0; });
        return Preimage;
    }
};

} // namespace

TEST_F(PluginPreimages, APlaylistFollowsTheFilesThePluginGives)
{
    Put("m/a.mp3");
    Put("m/b.mp3");
    Put("m/notes.txt");
    // With flags 0 notes.txt is filtered out and two files remain; with flag 1 all three are
    // taken.
    for (const auto& [Flags, Expected] : std::vector<std::pair<Integer, size_t>>{{0, 2}, {1, 3}}) {
        const auto Object = NewObject(FoldersID);
        Object->Files = {At("m/a.mp3"), At("m/b.mp3"), At("m/notes.txt")};
        Object->Flags = Flags;
        Object->SortingTemplate = u"%FileName";
        TOVIXPlaylistPluginBasedPreimage* Preimage = Attach(Object);
        ASSERT_NE(Object->Listener, nullptr) << "initialized with its listener";
        EXPECT_EQ(Names().size(), Expected) << "flag 1 turns the extension check off";
        EXPECT_EQ(Names().front(), At("m/a.mp3"));
        EXPECT_EQ(Preimage->SortingTemplate, u"%FileName") << "the plug-in's at the synchronization";
        FStorage->SetPreimage(nullptr);
        // Detaching finalizes the object exactly once and withdraws its listener, although the
        // test's own reference still keeps the object alive.
        EXPECT_EQ(Object->Finalized, 1);
        EXPECT_EQ(Object->Listener, nullptr);
    }
}

TEST_F(PluginPreimages, AFailedOrMissingListLeavesThePlaylistAsItWas)
{
    Put("m/a.mp3");
    const auto Object = NewObject(FoldersID);
    Object->Files = {At("m/a.mp3")};
    TOVIXPlaylistPluginBasedPreimage* Preimage = Attach(Object);
    ASSERT_EQ(Names().size(), 1u);
    Object->Files.clear();
    Object->FilesResult = E_FAIL;
    // Made active so that Changed synchronizes now. For an inactive playlist the change would just
    // be noted and the failing list never requested.
    FManager.SetActiveStorage(FStorage.get());
    Preimage->Changed();
    Pump([Preimage] { return Preimage->Task() == 0; });
    // The object now reports failure together with an empty list. The item must survive, as a
    // failed request does not mean "no files".
    EXPECT_EQ(Names().size(), 1u);
}

TEST_F(PluginPreimages, AnObjectOfAnUnknownFactoryCannotBecomeAPreimage)
{
    const auto Object = NewObject(u"TNoSuchPreimage");
    try {
        // Create is expected to raise, so the deletion only matters when it wrongly returns a
        // preimage.
        delete TOVIXPlaylistPluginBasedPreimage::Create(static_cast<IOVIXPlaylistPreimage*>(Object.get()));
        ADD_FAILURE() << "created";
    } catch (const Exception& E) {
        EXPECT_EQ(E.Message(), u"Factory with \"TNoSuchPreimage\" ID was not found");
    }
    // The refusal comes before the object is initialized, so it never received a listener.
    EXPECT_EQ(Object->Listener, nullptr);
}

TEST_F(PluginPreimages, AssigningCopiesTheSettingsOnlyBetweenEqualIDs)
{
    const auto Source = NewObject(FoldersID);
    Source->Settings = "alpha";
    const std::unique_ptr<TOVIXPlaylistPluginBasedPreimage> From(
        TOVIXPlaylistPluginBasedPreimage::Create(static_cast<IOVIXPlaylistPreimage*>(Source.get())));
    From->SortingTemplate = u"%Artist";
    // The target with another ID keeps its own "beta" and the one with the same ID takes "alpha".
    // The sorting template belongs to the preimage itself and is copied in both cases.
    for (const auto& [ID, Expected] : std::vector<std::pair<UnicodeString, std::string>>{
             {PlaylistBasedID, "beta"}, {FoldersID, "alpha"}}) {
        const auto Target = NewObject(ID);
        Target->Settings = "beta";
        const std::unique_ptr<TOVIXPlaylistPluginBasedPreimage> To(
            TOVIXPlaylistPluginBasedPreimage::Create(static_cast<IOVIXPlaylistPreimage*>(Target.get())));
        To->AssignFrom(From.get());
        EXPECT_EQ(To->SortingTemplate, u"%Artist");
        EXPECT_EQ(Target->Settings, Expected);
    }
}

TEST_F(PluginPreimages, TheSettingsRoundTripAsHexadecimalText)
{
    const auto Object = NewObject(FoldersID);
    // The literal is split because "\x01ab" would be read as one longer escape. The length 5 is
    // given because the first byte is zero and would otherwise end the string.
    Object->Settings = std::string("\x00\x01"
                                   "ab\xff",
                                   5);
    const std::unique_ptr<TOVIXPlaylistPluginBasedPreimage> Preimage(
        TOVIXPlaylistPluginBasedPreimage::Create(static_cast<IOVIXPlaylistPreimage*>(Object.get())));
    const std::unique_ptr<TZOLXMLDocument> Document(TZOLXMLDocument::Create());
    TZOLXMLNode* Node = Document->Add(u"preimage");
    Preimage->ConfigSave(Node, nullptr);
    // Two lowercase digits per byte: 00, 01, "a" as 61, "b" as 62, then ff.
    EXPECT_EQ(UnicodeString(Node->NodeValue()), u"00016162ff");
    // No template was set, so the attribute is left out instead of being written empty.
    EXPECT_FALSE(Node->Attributes()->Contains(u"SortingTemplate"));

    const auto Reader = NewObject(FoldersID);
    const std::unique_ptr<TOVIXPlaylistPluginBasedPreimage> Loaded(
        TOVIXPlaylistPluginBasedPreimage::Create(static_cast<IOVIXPlaylistPreimage*>(Reader.get())));
    Loaded->ConfigLoad(Node, nullptr);
    EXPECT_EQ(Reader->Settings, Object->Settings);
    // "zz" has no hexadecimal digits and "abc" has an odd number of them. Text that cannot be
    // decoded must leave the object's settings untouched.
    for (const char16_t* Bad : {u"zz", u"abc", u""}) {
        Reader->Settings = "kept";
        Node->SetNodeValue(Bad);
        Loaded->ConfigLoad(Node, nullptr);
        EXPECT_EQ(Reader->Settings, "kept") << UTF8Encode(Bad);
    }
}

TEST_F(PluginPreimages, ListenerCallsFromAWorkerRunOnTheMainThread)
{
    Put("m/a.mp3");
    const auto Object = NewObject(FoldersID);
    Object->Files = {At("m/a.mp3")};
    TOVIXPlaylistPluginBasedPreimage* Preimage = Attach(Object);
    ASSERT_FALSE(Preimage->ChangePending());
    HRESULT Result = E_FAIL;
    // The main thread waits in join, so DataChanged has to return without waiting for it; a call
    // that ran synchronously on the main thread would never finish here.
    std::thread([&] { Result = Object->Listener->DataChanged(); }).join();
    EXPECT_EQ(Result, S_OK);
    EXPECT_FALSE(Preimage->ChangePending()) << "not yet: queued for the main thread";
    // Runs the queued call on this thread. The playlist was never activated, so the change becomes
    // pending and starts no task.
    TZOLMainThread::CheckSynchronize();
    EXPECT_TRUE(Preimage->ChangePending()) << "an inactive playlist keeps the change for its activation";
}
