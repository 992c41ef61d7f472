/*
 * Checks the registry of known file formats that the file manager holds. The tests register
 * formats by hand or through a stub plug-in, then compare the filter strings, the merged extension
 * lists and the answers to support queries. The registry is asked with masks and the plug-in
 * service with flags, and FlagsToMask links the two. Playlist masks are computed rather than
 * spelled out, so the expected texts follow whichever playlist formats are readable.
 */
#include "OVIX.FileManager.KnownFormats.h"

#include "OVIX.FileManager.FileURI.h"

#include "FileManagerFixture.h"
#include "QUD.Playlists.h"

#include <gtest/gtest.h>

namespace {

class TFormatExtension : public TImplements<TInterfacedObject, IOVIXExtensionFileFormat>
{
    RTL_CLASS_INLINE(TFormatExtension, TInterfacedObject)
public:
    TFormatExtension(Integer AFlags, UnicodeString AList) : FFlags(AFlags), FList(std::move(AList)) {}
    HRESULT GetDescription(IOVIXString** AText) override { return OVIXReturnString(u"Plug-in format", AText); }
    HRESULT GetExtList(IOVIXString** AText) override { return OVIXReturnString(FList, AText); }
    HRESULT GetFlags(Integer* AFlags) override
    {
        *AFlags = FFlags;
        return S_OK;
    }

private:
    Integer FFlags;
    UnicodeString FList;
};

class TKnownFormatsTest : public TFileManagerTest
{
protected:
    TOVIXFileManagerKnownFormats* Formats() { return Manager()->KnownFormats(); }
    static UnicodeString Playlists() { return MergeExtensionLists(TQUDPlaylistFormats::GetReadableMasks()); }
};

} // namespace

TEST_F(TKnownFormatsTest, FiltersListTheAllEntriesThenTheSortedFormats)
{
    Formats()->Register(u"Demo MP3", u"*.mp3", 0);
    Formats()->Register(u"Another", u"*.ogg;", 1);
    ASSERT_FALSE(Playlists().empty());
    EXPECT_EQ(Formats()->GetFilter(7, true), u"All Supported|" + Playlists() + u"*.mp3;*.ogg;|All Playlists|" +
                                                 Playlists() + u"|Another (*.ogg;)|*.ogg;|Demo MP3 (*.mp3;)|*.mp3;|");
    // Without the "All" entries the playlists become an ordinary format, sorted by name after
    // "Another" and "Demo MP3".
    EXPECT_EQ(Formats()->GetFilter(7, false), u"Another (*.ogg;)|*.ogg;|Demo MP3 (*.mp3;)|*.mp3;|Playlists (" +
                                                  Playlists() + u")|" + Playlists() + u"|");
    // Mask 1 selects kind 0 but not kind 1, so the *.ogg format and both playlist entries drop
    // out.
    EXPECT_EQ(Formats()->GetFilter(1, true), u"All Supported|*.mp3;|Demo MP3 (*.mp3;)|*.mp3;|");
    EXPECT_EQ(Formats()->GetExtensions(0), u"");
}

TEST_F(TKnownFormatsTest, ALongExtensionListIsCutInItsCaption)
{
    UnicodeString List;
    while (List.size() < 200) List += u"*.e" + IntToStr(Integer(List.size())) + u";";
    // The loop overshoots to 205 characters, so this cuts the last entry, "*.e198;", down to "*.".
    // The list then lacks its closing semicolon, which Register has to add, giving 201 characters.
    List.resize(200);
    const auto* Info = Formats()->Register(u"Many", List, 0);
    EXPECT_EQ(Info->Extensions, List + u";");
    // The caption is limited to 128 characters plus "...", while the pattern part after the bar
    // must stay whole or extensions would be lost.
    EXPECT_EQ(Info->ToFilterString(), u"Many (" + Info->Extensions.substr(0, 128) + u"...)|" + Info->Extensions);
    EXPECT_TRUE(Formats()->Contains(Info));
}

TEST_F(TKnownFormatsTest, SupportedNamesByMaskAndKind)
{
    Formats()->Register(u"Demo MP3", u"*.mp3;", 0);
    Formats()->Register(u"Demo MP3 again", u"*.MP3;*.wav;", 0);
    const struct
    {
        const char16_t* Name;
        Integer Mask;
        bool Supported;
    } Cases[] = {
        {u"/m/x.MP3", 7, true},  {u"/m/x.wav", 3, true},     {u"/m/x.wav", 4, false},
        {u"/m/x.ogg", 7, false}, {u"/m/a.cue:2", 4, true},   {u"http://a/b.xyz", 1, true},
        {u"/m/x", 7, false},
    };
    for (const auto& Case : Cases)
        EXPECT_EQ(Formats()->IsSupported(Case.Name, Case.Mask), Case.Supported) << UTF8Encode(Case.Name);
    // The two formats overlap in *.mp3, which differs only in case, so it is listed once, in the
    // spelling registered first.
    EXPECT_EQ(Formats()->GetExtensions(3), u"*.mp3;*.wav;");
}

TEST_F(TKnownFormatsTest, PluginsRegisterFormatsByTheirFlags)
{
    TInterfacePtr<IOVIXServiceFileFormats> Service;
    ASSERT_TRUE(GetService(Service));
    const struct
    {
        Integer Flags;
        const char16_t* List;
        bool Registered;
    } Cases[] = {{1, u"  *.abc\t", true}, {2, u"*.pl1;", true}, {3, u"*.both;", false}, {0, u"*.none;", false}};
    for (const auto& Case : Cases) {
        const TInterfacePtr<IOVIXExtensionFileFormat> Extension(TFormatExtension::Create(Case.Flags, Case.List));
        // Registration answers S_OK for all four extensions, so the lists below are what show that
        // flags 3 and 0 added nothing.
        EXPECT_EQ(TOVIXCore::GetInstance()->RegisterExtension(IOVIXServiceFileFormats::IID, Extension.get()), S_OK);
    }
    EXPECT_EQ(Formats()->GetExtensions(3), u"*.abc;");
    EXPECT_EQ(Formats()->GetExtensions(4), MergeExtensionLists(Playlists() + u"*.pl1;"));

    TInterfacePtr<IOVIXString> List;
    EXPECT_EQ(Service->GetFormats(1, OVIXOut(List)), S_OK);
    EXPECT_EQ(IOVIXStringToText(List.get()), u"*.abc;");
    // The service takes flags, not masks: 4 is a valid mask for the registry but an invalid
    // argument here.
    EXPECT_EQ(Service->GetFormats(4, OVIXOut(List)), E_INVALIDARG);
    EXPECT_EQ(Service->IsSupported(CreateOVIXString(u"/x.ABC").get(), 1), S_OK);
    EXPECT_EQ(Service->IsSupported(CreateOVIXString(u"/x.ABC").get(), 2), E_FAIL);
    const struct
    {
        Integer Flags;
        Integer Mask;
    } Masks[] = {{1, 3}, {2, 4}, {3, 7}, {0, 0}, {4, 0}, {5, 3}};
    // Flag 1 gives mask 3 and flag 2 gives mask 4; other bits are dropped, so 5 (1 + 4) gives 3.
    for (const auto& Case : Masks) EXPECT_EQ(TOVIXFileManagerKnownFormats::FlagsToMask(Case.Flags), Case.Mask);
}
