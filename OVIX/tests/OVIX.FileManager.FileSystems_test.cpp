/*
 * Checks how the file manager picks a file system by the scheme of a name and what the commands
 * got from it do: information, streaming, drop source, clipboard and delete. Most tests ask the
 * fixture's manager for a command interface through Command, then call it with names wrapped by
 * Str and compare the HRESULT and the effect on disk. Local names come from At, which gives the
 * path of a test file that Put can write. The last test registers TFtpFileSystem with the global
 * core, watches "ftp" names change from internet addresses to served files, and has to unregister
 * it again.
 */
#include "OVIX.FileManager.FileSystems.h"

#include "OVIX.FileManager.FileURI.h"

#include "FileManagerFixture.h"
#include "OS.Clipboard.h"
#include "ZOL.Classes.StringList.h"
#include "ZOL.Utils.Clipboard.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// A plug-in file system for "ftp" that knows one file.
class TFtpFileSystem
    : public TOVIXPropertyListOf<TOVIXPropertyList, IOVIXExtensionFileSystem, IOVIXFileSystemCommandFileInfo>
{
    RTL_CLASS_INLINE(TFtpFileSystem, TOVIXPropertyList)
public:
    HRESULT GetFileAttrs(IOVIXString*, TOVIXFileAttributes*) override { return E_NOTIMPL; }
    HRESULT GetFileSize(IOVIXString*, Int64* ASize) override
    {
        *ASize = 77;
        return S_OK;
    }
    HRESULT IsFileExists(IOVIXString* AName) override
    {
        return IOVIXStringToText(AName) == u"ftp://host/a.mp3" ? S_OK : E_FAIL;
    }

protected:
    void DoGetValueAsVariant(Integer APropertyID, Variant& AValue, HRESULT& AResult) override
    {
        // Property 1 is where the scheme is read from. Every other id goes to the base class,
        // which sets the value and the result itself.
        if (APropertyID != 1) return TOVIXPropertyList::DoGetValueAsVariant(APropertyID, AValue, AResult);
        AValue = UnicodeString(u"ftp");
        AResult = S_OK;
    }
};

// Reads the whole stream with one call, so the stream must still stand at its start. A short read
// shows up as a count that differs from GetSize.
std::string ReadAll(IOVIXStream* AStream)
{
    std::string Bytes(size_t(AStream->GetSize()), '\0');
    // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and do not
    // compile in a function that returns one.
    EXPECT_EQ(AStream->Read(Bytes.data(), Cardinal(Bytes.size())), Integer(Bytes.size()));
    return Bytes;
}

class TFileSystemsTest : public TFileManagerTest
{
protected:
    TOVIXServiceFileSystems* Systems() { return Manager()->FileSystems(); }
    template <class I> TInterfacePtr<I> Command(const UnicodeString& AName)
    {
        TInterfacePtr<I> Result;
        EXPECT_EQ(Systems()->GetCommand(AName, Result), S_OK) << UTF8Encode(AName);
        return Result;
    }
    static TInterfacePtr<IOVIXString> Str(const UnicodeString& AText) { return CreateOVIXString(AText); }
};

} // namespace

TEST_F(TFileSystemsTest, TheContentSchemeIsServedWhateverItsCase)
{
    EXPECT_FALSE(Manager()->IsInternetURL(u"content://x"));
    EXPECT_FALSE(Manager()->IsInternetURL(u"CONTENT://x"));
    EXPECT_TRUE(Manager()->IsInternetURL(u"http://x"));
    // Both spellings must reach the same file system. It answers E_FAIL for existence and
    // E_NOTIMPL for size, which shows that a command can be handed out though parts of it are not
    // supported.
    for (const char16_t* Name : {u"content://x", u"CONTENT://x"}) {
        const auto Info = Command<IOVIXFileSystemCommandFileInfo>(Name);
        EXPECT_EQ(Info->IsFileExists(Str(Name).get()), E_FAIL);
        Int64 Size = 0;
        EXPECT_EQ(Info->GetFileSize(Str(Name).get(), &Size), E_NOTIMPL);
    }
    EXPECT_FALSE(Manager()->FileExists(u"content://x"));
    // Nothing is opened for an internet address: it counts as existing, while the content name
    // above does not.
    EXPECT_TRUE(Manager()->FileExists(u"http://x/stream")) << "addresses exist";
}

TEST_F(TFileSystemsTest, StreamsReadWindowsOnlyForReading)
{
    std::string Bytes(300, '\0');
    // Each byte holds its own offset modulo 256, so a window read from the wrong place gives other
    // bytes: offset 100 holds 100, and offset 256 starts again at 0.
    for (size_t I = 0; I < Bytes.size(); ++I) Bytes[I] = char(I);
    Put("a.bin", Bytes);
    const auto Streaming = Command<IOVIXFileSystemCommandStreaming>(At("a.bin"));
    TInterfacePtr<IOVIXStream> Stream;
    // The arguments after the name are offset 100, length 50 and mode 0, so bytes 100 to 149 are
    // expected and writing is refused.
    ASSERT_EQ(Streaming->CreateStream(Str(At("a.bin")).get(), 100, 50, 0, OVIXOut(Stream)), S_OK);
    EXPECT_EQ(ReadAll(Stream.get()), Bytes.substr(100, 50));
    EXPECT_EQ(Stream->Write("x", 1, nullptr), E_NOTIMPL);
    // A window together with the writing mode 2 is rejected.
    EXPECT_EQ(Streaming->CreateStream(Str(At("a.bin")).get(), 100, 50, 2, OVIXOut(Stream)), E_INVALIDARG);
    // The window is cut at the end of the file: 500 bytes are asked for from offset 250, but the
    // file has 300, so 50 remain.
    EXPECT_EQ(Streaming->CreateStream(Str(At("a.bin")).get(), 250, 500, 4, OVIXOut(Stream)), S_OK);
    EXPECT_EQ(ReadAll(Stream.get()), Bytes.substr(250));

    // An offset and length of -1 stand for the whole file. Mode 1 creates the file that is not
    // there yet.
    ASSERT_EQ(Streaming->CreateStream(Str(At("new.bin")).get(), -1, -1, 1, OVIXOut(Stream)), S_OK);
    EXPECT_EQ(Stream->Write("abc", 3, nullptr), S_OK);
    // The stream is released before the content is checked, so that the file is closed and its
    // bytes are on disk.
    Stream = nullptr;
    EXPECT_EQ(Content("new.bin"), "abc");
    // Mode 2 opens the existing file without emptying it: one byte written at the start turns
    // "abc" into "Xbc".
    ASSERT_EQ(Streaming->CreateStream(Str(At("new.bin")).get(), -1, -1, 2, OVIXOut(Stream)), S_OK);
    EXPECT_EQ(Stream->Write("X", 1, nullptr), S_OK);
    Stream = nullptr;
    EXPECT_EQ(Content("new.bin"), "Xbc");

    EXPECT_EQ(Streaming->CreateStream(Str(At("missing.bin")).get(), -1, -1, 0, OVIXOut(Stream)),
              HResultFromErrno(ENOENT));
    const auto Drop = Command<IOVIXFileSystemCommandDropSource>(At("a.bin"));
    ASSERT_EQ(Drop->CreateStream(Str(At("a.bin")).get(), OVIXOut(Stream)), S_OK);
    EXPECT_EQ(Stream->GetSize(), 300);
}

TEST_F(TFileSystemsTest, FileInformationOfLocalFiles)
{
    Put("a.mp3", "12345");
    Put("dir/x");
    const auto Info = Command<IOVIXFileSystemCommandFileInfo>(At("a.mp3"));
    TOVIXFileAttributes Attrs{};
    ASSERT_EQ(Info->GetFileAttrs(Str(At("a.mp3")).get(), &Attrs), S_OK);
    // Copied out: the record is packed, and the check would bind a reference to the misaligned field.
    const double Written = Attrs.LastWriteTime;
    // Just a lower bound is checked, since the exact time depends on when the test runs.
    EXPECT_GT(Written, 40000.0);
    EXPECT_EQ(Info->GetFileAttrs(Str(At("b.mp3")).get(), &Attrs), E_FAIL);
    Int64 Size = 0;
    EXPECT_EQ(Info->GetFileSize(Str(At("a.mp3")).get(), &Size), S_OK);
    EXPECT_EQ(Size, 5);
    EXPECT_EQ(Info->IsFileExists(Str(At("a.mp3")).get()), S_OK);
    // The same name is asked twice, and between the calls nothing changes but the container b.cue
    // appearing on disk. Whether part 2 is really in it does not matter here.
    EXPECT_EQ(Info->IsFileExists(Str(At("b.cue") + u":2").get()), E_FAIL);
    Put("b.cue");
    EXPECT_EQ(Info->IsFileExists(Str(At("b.cue") + u":2").get()), S_OK) << "a part exists with its container";
    // The folder exists because of dir/x, yet it does not count as a file.
    EXPECT_EQ(Info->IsFileExists(Str(At("dir")).get()), E_FAIL);
    EXPECT_EQ(Manager()->GetFileSize(At("a.mp3")), 5);
}

TEST_F(TFileSystemsTest, DeleteMovesToTheTrashAndRefusesVirtualNamesAndURLs)
{
    Put("a.mp3");
    Put("a.cue");
    // Deleting part 2 would have to delete the whole cue sheet, so the command refuses and the
    // container must survive.
    EXPECT_FALSE(Manager()->ExecuteDeleteCommand(At("a.cue") + u":2"));
    EXPECT_TRUE(Exists("a.cue"));
    EXPECT_FALSE(Manager()->ExecuteDeleteCommand(u"http://x/a.mp3"));
    EXPECT_TRUE(Manager()->ExecuteDeleteCommand(At("a.mp3")));
    EXPECT_FALSE(Exists("a.mp3"));
    // A trashed file leaves two entries, the file itself under "files" and its record under "info"
    // with ".trashinfo" added to the name.
    EXPECT_TRUE(Exists("data/Trash/files/a.mp3"));
    EXPECT_TRUE(Exists("data/Trash/info/a.mp3.trashinfo"));
}

TEST_F(TFileSystemsTest, CopyToClipboardPutsURLsAsTextAndFilesAsAList)
{
    const TInterfacePtr<TOVIXStringListAdapter> Empty(TOVIXStringListAdapter::Create(TZOLStringList::Create()));
    const auto Copy = Command<IOVIXFileSystemCommandCopyToClipboard>(At("a.mp3"));
    EXPECT_EQ(Copy->CopyToClipboard(Empty.get()), E_FAIL);

    const TInterfacePtr<TOVIXStringListAdapter> Mixed(TOVIXStringListAdapter::Create(TZOLStringList::Create()));
    // One URL in the list is enough to turn all of it into text. Each name is followed by CR LF,
    // the last one too. This test puts no a.mp3 on disk.
    Mixed->List()->Add(u"http://a/1");
    Mixed->List()->Add(At("a.mp3"));
    EXPECT_EQ(Copy->CopyToClipboard(Mixed.get()), S_OK);
    EXPECT_EQ(zoClipboardGetText(Clipboard()), u"http://a/1\r\n" + At("a.mp3") + u"\r\n");

    // A list with local names alone goes to the clipboard as a file list. The names come as an
    // object list this time, so both kinds of list are accepted.
    const TInterfacePtr<IOVIXObjectList> Files(static_cast<IOVIXObjectList*>(TOVIXObjectListAdapter::Create()));
    Files->Add(Str(At("a.mp3")).get());
    Files->Add(Str(At("b.mp3")).get());
    EXPECT_EQ(Copy->CopyToClipboard(Files.get()), S_OK);
    EXPECT_TRUE(Clipboard()->HasFormat(CF_HDROP));
}

TEST_F(TFileSystemsTest, APluginFileSystemTakesItsScheme)
{
    // The starting point: without a plug-in, "ftp" is an internet scheme like "http".
    EXPECT_TRUE(Manager()->IsInternetURL(u"ftp://host/a.mp3"));
    const TInterfacePtr<TFtpFileSystem> Ftp(TFtpFileSystem::Create());
    TInterfacePtr<IOVIXServiceFileSystems> Service;
    ASSERT_TRUE(GetService(Service));
    // The extension is registered under the IID of the service it extends. From here on the
    // plug-in answers for "ftp" names.
    ASSERT_EQ(TOVIXCore::GetInstance()->RegisterExtension(IOVIXServiceFileSystems::IID,
                                                          static_cast<IOVIXExtensionFileSystem*>(Ftp.get())),
              S_OK);
    EXPECT_FALSE(Manager()->IsInternetURL(u"ftp://host/a.mp3"));
    EXPECT_TRUE(Manager()->FileExists(u"ftp://host/a.mp3"));
    EXPECT_FALSE(Manager()->FileExists(u"ftp://host/b.mp3"));
    // The plug-in gives 77 for whatever name it gets, so this shows that the upper-case scheme
    // reached it, not that b.mp3 exists.
    EXPECT_EQ(Manager()->GetFileSize(u"FTP://host/b.mp3"), 77);
    TInterfacePtr<IOVIXFileSystemCommandStreaming> Streaming;
    // The scheme is known, but the plug-in implements the file information command and no
    // streaming, hence E_NOINTERFACE. A null name is a bad argument instead.
    EXPECT_EQ(Service->Get(Str(u"ftp://host/a.mp3").get(), IOVIXFileSystemCommandStreaming::IID,
                           Streaming.ReleaseAndGetAddressOf()),
              E_NOINTERFACE);
    EXPECT_EQ(Service->Get(nullptr, IOVIXFileSystemCommandStreaming::IID, Streaming.ReleaseAndGetAddressOf()),
              E_INVALIDARG);
    // HasDropSource takes the bare scheme, without "://".
    EXPECT_FALSE(Systems()->HasDropSource(u"ftp"));

    (void)TOVIXCore::GetInstance()->UnregisterExtension(static_cast<IOVIXExtensionFileSystem*>(Ftp.get()));
    // The core is one instance for the whole process, so the registration is undone within the
    // test, and the scheme falls back to being an internet one.
    EXPECT_TRUE(Manager()->IsInternetURL(u"ftp://host/a.mp3"));
}
