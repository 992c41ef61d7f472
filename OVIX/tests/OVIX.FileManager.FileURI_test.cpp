/*
 * Checks names of the form container:part, from the plain string rules up to the manager that
 * resolves such a part to a real file. The static functions of TOVIXFileURI are tested directly
 * and the same work is repeated through the service interface, where failures come back as
 * HRESULTs instead of exceptions. Further tests cover path macros, the container and cache that
 * hold virtual files, and the fake expander that produces the parts of a cue sheet when the
 * manager first needs them. The macro test changes environment variables of the process, so its
 * order of setting and restoring matters.
 */
#include "OVIX.FileManager.FileURI.h"

#include "OVIX.FileManager.Cache.h"

#include "FileManagerFixture.h"
#include "ZOL.Utils.FileSystem.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Runs one of the service methods that turn a name into another string. The method comes as a
// member pointer, so one helper covers all that share this signature, and S_OK is expected from
// each.
UnicodeString Call(HRESULT (IOVIXServiceFileURI::*AMethod)(IOVIXString*, IOVIXString**), IOVIXServiceFileURI* AService,
                   const UnicodeString& AName)
{
    TInterfacePtr<IOVIXString> Result;
    EXPECT_EQ((AService->*AMethod)(CreateOVIXString(AName).get(), OVIXOut(Result)), S_OK) << UTF8Encode(AName);
    return IOVIXStringToText(Result.get());
}

// Gives the message of the exception that Build throws, or an empty string if it accepts the pair,
// so an expected message also proves that something was thrown.
UnicodeString ErrorOf(const UnicodeString& AContainer, const UnicodeString& APart)
{
    try {
        (void)TOVIXFileURI::Build(AContainer, APart);
    } catch (const Exception& E) {
        return E.Message();
    }
    return {};
}

class TFileURITest : public TFileManagerTest
{
protected:
    TInterfacePtr<IOVIXServiceFileURI3> Service()
    {
        TInterfacePtr<IOVIXServiceFileURI3> Result;
        EXPECT_TRUE(GetService(Result));
        return Result;
    }
};

} // namespace

TEST_F(TFileURITest, VirtualNamesByTheSeparatorAndItsNeighbours)
{
    // A colon alone does not make a part. Both sides must be non-empty, and a space, an underscore
    // or a quotation mark next to the colon rules it out. In the rows that are true an extension
    // stands right before the colon. Internet schemes are left out as a whole, while "content" is
    // treated like a local name.
    const struct
    {
        const char16_t* Name;
        bool Virtual;
    } Cases[] = {
        {u"/m/a.cue:3", true},
        {u"/m/x.iso:track2.flac", true},
        {u"/m/a.mp3", false},
        {u"x:", false},
        {u":3", false},
        {u"/m/a.cue: 3", false},
        {u"/m/a.cue_:3", false},
        {u"/m/a.cue:\u00AB3", false},
        {u"12:30.mp3", false},
        {u"a:b.mp3", false},
        {u"http://host/a.cue:3", false},
        {u"ftp://host/a.cue:3", false},
        {u"content://host/a.cue:3", true},
    };
    for (const auto& Case : Cases) EXPECT_EQ(TOVIXFileURI::IsVirtualFileName(Case.Name), Case.Virtual) << UTF8Encode(Case.Name);

    UnicodeString Container, Part;
    EXPECT_TRUE(TOVIXFileURI::Parse(u"/m/a.cue:3", Container, Part));
    EXPECT_EQ(Container, u"/m/a.cue");
    EXPECT_EQ(Part, u"3");
    EXPECT_EQ(TOVIXFileURI::Build(Container, Part), u"/m/a.cue:3");
    // Container and Part still hold the values of the successful call above, so this also shows
    // that a failed Parse clears both.
    EXPECT_FALSE(TOVIXFileURI::Parse(u"/m/a.mp3", Container, Part));
    EXPECT_TRUE(Container.empty() && Part.empty());
    // For a plain name the container is the name itself, so callers need not test for a part
    // first.
    EXPECT_EQ(TOVIXFileURI::ContainerFileName(u"/m/a.cue:3"), u"/m/a.cue");
    EXPECT_EQ(TOVIXFileURI::ContainerFileName(u"/m/a.mp3"), u"/m/a.mp3");
}

TEST_F(TFileURITest, BuildRefusesPartsThatWouldNotParseBack)
{
    // An empty part is no error: the container comes back without a colon.
    EXPECT_EQ(TOVIXFileURI::Build(u"/m/a.cue", u""), u"/m/a.cue");
    // A colon inside the part has a message of its own. The other two pairs would give "/m/:x" and
    // "/m/a.cue:-1", which are not read back as a container and a part.
    EXPECT_EQ(ErrorOf(u"/m/a.cue", u"1:2"), u"PartName is invalid");
    EXPECT_EQ(ErrorOf(u"/m/", u"x"), u"TOVIXFileURI.Build: something goes wrong");
    EXPECT_EQ(ErrorOf(u"/m/a.cue", u"-1"), u"TOVIXFileURI.Build: something goes wrong");

    TInterfacePtr<IOVIXString> Result;
    // The same pair that makes the static Build throw gives E_INVALIDARG here, so no exception
    // crosses the interface.
    EXPECT_EQ(Service()->Build(CreateOVIXString(u"/m/").get(), CreateOVIXString(u"x").get(), OVIXOut(Result)),
              E_INVALIDARG);
    EXPECT_EQ(Service()->Build(CreateOVIXString(u"/m/a.cue").get(), CreateOVIXString(u"2").get(), OVIXOut(Result)),
              S_OK);
    EXPECT_EQ(IOVIXStringToText(Result.get()), u"/m/a.cue:2");
}

TEST_F(TFileURITest, ServiceParsesAndTransformsBothHalves)
{
    const auto URI = Service();
    const TInterfacePtr<IOVIXString> Plain = CreateOVIXString(u"/m/a.mp3");
    TInterfacePtr<IOVIXString> Container, Part;
    // A name without a part is still a success. The container is the very same string object, not
    // an equal copy, and the part stays null.
    EXPECT_EQ(URI->Parse(Plain.get(), OVIXOut(Container), OVIXOut(Part)), S_OK);
    EXPECT_EQ(Container.get(), Plain.get());
    EXPECT_EQ(Part, nullptr);

    EXPECT_EQ(Call(&IOVIXServiceFileURI::ExtractFileName, URI.get(), u"/d/M/x.cue:3"), u"x.cue:3");
    // The parent of a part is its container file, while the parent of a plain file is its folder.
    // ExtractFileParentDirName gives the folder for a part as well.
    EXPECT_EQ(Call(&IOVIXServiceFileURI::ExtractFileParentName, URI.get(), u"/d/M/x.cue:3"), u"x.cue");
    EXPECT_EQ(Call(&IOVIXServiceFileURI::ExtractFileParentName, URI.get(), u"/d/M/x.mp3"), u"M");
    EXPECT_EQ(Call(&IOVIXServiceFileURI::ExtractFileParentDirName, URI.get(), u"/d/M/x.cue:3"), u"M");
    EXPECT_EQ(Call(&IOVIXServiceFileURI::ExtractFilePath, URI.get(), u"/d/M/x.cue:3"), u"/d/M/");

    // The flags choose the half to work on. For "x.cue:3.flac", 2 addresses the part, whose
    // extension is ".flac", and 0 addresses the container, whose extension is ".cue".
    const struct
    {
        Integer Flags;
        const char16_t* Ext;
        const char16_t* Changed;
        const char16_t* Extracted;
    } Cases[] = {
        {2, u".wav", u"/d/M/x.cue:3.wav", u".flac"},
        {0, u".wav", u"/d/M/x.wav:3.flac", u".cue"},
    };
    for (const auto& Case : Cases) {
        // ChangeFileExt takes the string in and out through one pointer and may replace it. The
        // reference is therefore detached before the call, and whatever comes back is attached
        // again to be released once.
        IOVIXString* Raw = CreateOVIXString(u"/d/M/x.cue:3.flac").Detach();
        EXPECT_EQ(URI->ChangeFileExt(&Raw, CreateOVIXString(Case.Ext).get(), Case.Flags), S_OK);
        const auto Name = TInterfacePtr<IOVIXString>::Attach(Raw);
        EXPECT_EQ(IOVIXStringToText(Name.get()), Case.Changed) << Case.Flags;
        TInterfacePtr<IOVIXString> Ext;
        EXPECT_EQ(URI->ExtractFileExt(CreateOVIXString(u"/d/M/x.cue:3.flac").get(), OVIXOut(Ext), Case.Flags), S_OK);
        EXPECT_EQ(IOVIXStringToText(Ext.get()), Case.Extracted) << Case.Flags;
    }

    EXPECT_EQ(URI->ChangeFileExt(nullptr, nullptr, 0), E_INVALIDARG);
    EXPECT_EQ(URI->IsURL(CreateOVIXString(u"https://a/b").get()), S_OK);
    EXPECT_EQ(URI->IsURL(CreateOVIXString(u"/a/b").get()), E_FAIL);
    TInterfacePtr<IOVIXString> Scheme;
    EXPECT_EQ(URI->GetScheme(CreateOVIXString(u"https://a/b").get(), OVIXOut(Scheme)), S_OK);
    EXPECT_EQ(IOVIXStringToText(Scheme.get()), u"https");
    // A local path has no scheme, which is reported as E_FAIL rather than as an empty string.
    EXPECT_EQ(URI->GetScheme(CreateOVIXString(u"/a/b").get(), OVIXOut(Scheme)), E_FAIL);
}

TEST_F(TFileURITest, PathMacrosCollapseAndExpand)
{
    Put("home/Music/.keep");
    // The music folder is looked up in the user-dirs file of the XDG configuration, so the test
    // writes its own and does not depend on the user's.
    Put("config/user-dirs.dirs", "XDG_MUSIC_DIR=\"" + UTF8Encode(At("home/Music")) + "\"\n");
    // The value is copied into a string because the pointer from getenv may become invalid with
    // the setenv below.
    const std::string Home = getenv("HOME") ? getenv("HOME") : "";
    setenv("HOME", UTF8Encode(At("home")).c_str(), 1);
    setenv("OVIX_TEST_VAR", "value", 1);

    UnicodeString Path = At("home/Music") + u"/a.mp3";
    // Mode 1 collapses a path into a macro. The separator is swallowed too: the macro stands for
    // the folder with its trailing slash.
    TOVIXFileURI::ProcessPathMacros(Path, 1);
    EXPECT_EQ(Path, u"%MyMusic%a.mp3");

    // Mode 0 expands folder macros and environment variables, here with the macro in lower case to
    // show that its case does not matter.
    Path = u"%mymusic%a.mp3;%OVIX_TEST_VAR%";
    TOVIXFileURI::ProcessPathMacros(Path, 0);
    EXPECT_EQ(Path, At("home/Music") + u"/a.mp3;value");
    // Mode 2 expands the folder macros but leaves the environment variable as it is.
    Path = u"%MyMusic%a.mp3;%OVIX_TEST_VAR%";
    TOVIXFileURI::ProcessPathMacros(Path, 2);
    EXPECT_EQ(Path, At("home/Music") + u"/a.mp3;%OVIX_TEST_VAR%");

    Path = u"%Home%x;%Temp%y";
    TOVIXFileURI::ProcessPathMacros(Path, 2);
    // Each macro expands with a trailing slash. It has to be written out for the home folder,
    // while zoGetTempPath already ends with one.
    EXPECT_EQ(Path, At("home") + u"/x;" + zoGetTempPath() + u"y");
    Path = u"%Profile%z";
    TOVIXFileURI::ProcessPathMacros(Path, 2);
    EXPECT_EQ(Path, zoIncludeTrailingPathDelimiter(GetCoreProfilePath()) + u"z");
    unsetenv("OVIX_TEST_VAR");
    setenv("HOME", Home.c_str(), 1);
}

TEST_F(TFileURITest, ContainersHoldThePartsOfOneFile)
{
    const TInterfacePtr<TOVIXFileContainer> Container(TOVIXFileContainer::Create());
    // The last argument, 60, is the duration that GetVirtualFileDuration gives back further down.
    const auto Add = [&](const UnicodeString& AName) {
        Container->Add(TInterfacePtr<IOVIXVirtualFile>(TFakeVirtualFile::Create(AName, u"/m/a.flac", 0, 60)).get());
    };
    // The first file fixes the container as /m/a.cue. Of the four that follow just a.cue:2 is
    // taken: b.cue belongs to another container, a.mp3 has no part, and a.cue:1 is there already.
    // So five calls leave two items.
    Add(u"/m/a.cue:1");
    Add(u"/m/a.cue:2");
    Add(u"/m/b.cue:1");
    Add(u"/m/a.mp3");
    Add(u"/m/a.cue:1");
    EXPECT_EQ(Container->GetFileName(), u"/m/a.cue");
    ASSERT_EQ(Container->GetCount(), 2);
    EXPECT_EQ(Container->GetItemFileName(1), u"/m/a.cue:2");

    const std::unique_ptr<TOVIXVirtualFileCacheList> Cache(TOVIXVirtualFileCacheList::Create());
    Cache->Add(Container.get());
    TInterfacePtr<IOVIXVirtualFile> File;
    EXPECT_TRUE(Cache->FindVirtualFile(u"/m/a.cue:2", File));
    EXPECT_FALSE(Cache->FindVirtualFile(u"/m/a.cue:3", File));
    // The lookup respects case, as file names on Linux do.
    EXPECT_FALSE(Cache->FindVirtualFile(u"/m/A.cue:2", File));
    EXPECT_DOUBLE_EQ(TOVIXFileURI::GetVirtualFileDuration(Container->GetItem(0).get()), 60.0);
    // A missing file gives -1, which cannot be mistaken for a real length.
    EXPECT_DOUBLE_EQ(TOVIXFileURI::GetVirtualFileDuration(nullptr), -1.0);
    // Removal goes by the name of the container and takes all its parts along.
    Cache->Remove(u"/m/a.cue");
    EXPECT_FALSE(Cache->Contains(u"/m/a.cue"));
}

TEST_F(TFileURITest, TheManagerFindsPartsAndTellsTheirExistence)
{
    const auto Expander = Register(TFakeCueExpander::Create());
    Put("album.cue");
    const UnicodeString Part2 = At("album.cue") + u":2";
    TInterfacePtr<IOVIXVirtualFile> File;
    // The first request for a part makes the manager expand the container. The real name, size and
    // format asked for next are those of the part, not of album.cue.
    ASSERT_TRUE(Manager()->GetVirtualFile(Part2, File));
    EXPECT_EQ(Manager()->GetRealFileName(Part2), At("album.flac"));
    EXPECT_EQ(Manager()->GetFileSize(Part2), 1000);
    EXPECT_EQ(Manager()->GetFileFormatText(Part2), u"PART");
    EXPECT_TRUE(Manager()->FileExists(Part2));
    EXPECT_FALSE(Manager()->FileExists(At("album.cue") + u":9")) << "the container is known, the part is not";
    // One expansion served all the questions so far, including the one about part 9, which the
    // known container can deny by itself.
    EXPECT_EQ(Expander->Calls, 1);
    EXPECT_FALSE(Manager()->FileExists(At("album.iso") + u":1")) << "no expander and no file";
    EXPECT_TRUE(Manager()->FileExists(At("album.cue")));
    EXPECT_FALSE(Manager()->FileExists(At("gone.mp3")));

    // The fake reports itself as changed, which makes the kept container stale. The cast relies on
    // the expander having made this file.
    static_cast<TFakeVirtualFile*>(File.get())->Changed = true;
    ASSERT_TRUE(Manager()->GetVirtualFile(Part2, File));
    EXPECT_EQ(Expander->Calls, 2) << "a changed container is expanded again";

    const auto Info = NewInfo();
    EXPECT_EQ(Manager()->GetFileInfo(Part2, Info.get(), fmrAll), S_OK);
    EXPECT_EQ(RecordOf(Info.get())->GetValue(qivTitle), u"Part " + Part2);
    // Information about a part comes from its virtual file and leaves no entry in the manager's
    // cache.
    EXPECT_EQ(Manager()->Cache()->Count(), 0);
}

TEST_F(TFileURITest, ARealFileWithAColonStaysAPlainFile)
{
    const auto Expander = Register(TFakeCueExpander::Create());
    // A colon is allowed in Linux file names. When a file of exactly this name exists it wins over
    // the reading as part 3 of a.cue, and the expander is not asked at all.
    Put("a.cue:3", "real");
    TInterfacePtr<IOVIXVirtualFile> File;
    EXPECT_FALSE(Manager()->GetVirtualFile(At("a.cue:3"), File));
    EXPECT_TRUE(Manager()->FileExists(At("a.cue:3")));
    EXPECT_EQ(Manager()->GetRealFileName(At("a.cue:3")), At("a.cue:3"));
    EXPECT_EQ(Expander->Calls, 0);
}
