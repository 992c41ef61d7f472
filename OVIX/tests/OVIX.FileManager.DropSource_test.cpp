/*
 * Checks what the file manager offers when files are dragged: one provider with a URI for each
 * name and one with the local files behind the names. The helper asks a provider for its data in
 * the provider's own format and turns the result into a list of names.
 */
#include "OVIX.FileManager.h"

#include "FileManagerFixture.h"
#include "ZOL.Classes.StringList.h"
#include "ZOL.Utils.Clipboard.h"

#include <gtest/gtest.h>

namespace {

class TDragDataTest : public TFileManagerTest
{
protected:
    // The names of the file-list data the providers drag.
    static std::vector<UnicodeString> Dragged(TZOLDragDropDataProviders* AProviders, Integer AProvider)
    {
        std::vector<UnicodeString> Result;
        TFormatEtc Format{};
        AProviders->Items(AProvider)->GetFormat(Format);
        TStgMedium Medium{};
        // A provider that gives no data yields an empty result, and there is no medium to release.
        if (!AProviders->Items(AProvider)->GetData(Medium, Format)) return Result;
        TZOLStringList* List = nullptr;
        if (zoMediumToFileList(Medium, List)) {
            for (Integer I = 0; I < List->Count(); ++I) Result.push_back(List->GetString(I));
            // The caller owns the list it gets back. The medium is released separately, after the
            // names are copied.
            delete List;
        }
        ReleaseStgMedium(Medium);
        return Result;
    }
};

} // namespace

TEST_F(TDragDataTest, PartsOfOneContainerGiveOneEntryAndMissingFilesGo)
{
    const auto Expander = Register(TFakeCueExpander::Create());
    Put("album.cue");
    Put("album.flac");
    Put("song.mp3");
    const std::unique_ptr<TZOLStringList> Files(TZOLStringList::Create());
    for (const UnicodeString& Name :
         {At("album.cue") + u":1", At("album.cue") + u":2", At("song.mp3"), At("gone.mp3")})
        Files->Add(Name);
    const std::unique_ptr<TZOLDragDropDataProviders> Providers(TZOLDragDropDataProviders::Create());
    Manager()->CreateDropSourceData(Files.get(), Providers.get());
    ASSERT_EQ(Providers->Count(), 2) << "the URIs of the names, then the local files";
    EXPECT_EQ(Dragged(Providers.get(), 0).size(), 4u);
    // Parts 1 and 2 both lead to album.flac, which is listed once; gone.mp3 is not on disk and
    // drops out.
    EXPECT_EQ(Dragged(Providers.get(), 1), (std::vector<UnicodeString>{At("album.flac"), At("song.mp3")}));
}
