/*
 * Keeps a private copy of each font's bytes, registers it with the font repository and reads the
 * family name from it. Lists hold fonts by interface reference, so a font shared through Assign
 * stays registered until the last list lets it go.
 */
#include "VOZ.Skins.Fonts.h"

#include "VOZ.Skins.StreamHelper.h"
#include "VOZ.Skins.h"
#include "ZOL.Classes.Streams.h"
#include "ZOL.Graphics.Fonts.h"
#include "ZOL.Utils.FileSystem.h"

#include <memory>

RTL_REGISTER_CLASS(TVOZSkinFont);
RTL_REGISTER_CLASS(TVOZSkinFonts);

// ---- TVOZSkinFont ----

TVOZSkinFont::TVOZSkinFont(TStream* AData, UnicodeString AFileName, bool AKeepData)
    : FData(StreamCreateMemoryCopy(AData)), FFileName(std::move(AFileName))
{
    // Registering may move the stream, hence the rewind before the name is read from the same
    // copy.
    FHandle = TZOLFontRepository::RegisterFont(FData, FFileName);
    FData->SetPosition(0);
    if (!TVOZSkinStreamHelper::ReadFontFamilyName(FData, FName))
        FName = zoExtractFileNameWithoutExt(FFileName);
    // A font stripped of its bytes here makes a later SaveToSkin or Assign raise, so KeepData must
    // be set before fonts are added.
    if (!AKeepData) FreeAndNil(FData);
}

TVOZSkinFont::~TVOZSkinFont()
{
    TZOLFontRepository::UnregisterFont(FHandle);
    delete FData;
}

TStream* TVOZSkinFont::GetData()
{
    if (FData) FData->SetPosition(0);
    return FData;
}

// ---- TVOZSkinFonts ----

void TVOZSkinFonts::Add(TStream* AData, const UnicodeString& AFileName)
{
    FItems.emplace_back(TVOZSkinFont::Create(AData, AFileName, FKeepData));
    if (RefreshRepository) TZOLFontRepository::FlushCache();
}

void TVOZSkinFonts::Delete(Integer AIndex)
{
    (void)FItems.at(size_t(AIndex));
    // The at() call has already thrown for an index out of range, negative ones included; erase
    // itself checks nothing.
    FItems.erase(FItems.begin() + AIndex);
}

void TVOZSkinFonts::AddFromFile(const UnicodeString& AFileName)
{
    const std::unique_ptr<TMemoryStream> Data(TMemoryStream::Create());
    Data->LoadFromFile(AFileName);
    Add(Data.get(), zoExtractFileName(AFileName));
}

void TVOZSkinFonts::LoadFromSkin(TVOZSkin* ASkin)
{
    TVOZSkinFiles* Files = ASkin->Files();
    for (Integer I = 0; I < Files->Count(); ++I) {
        TVOZSkinFile* File = Files->Items(I);
        if (File->Kind != TVOZSkinFileKind::sfkFont) continue;
        File->ReadData([&](TStream* AStream) { Add(AStream, File->GetFileName()); });
    }
}

void TVOZSkinFonts::SaveToSkin(TVOZSkin* ASkin) const
{
    for (const TInterfacePtr<IVOZSkinFont>& Font : FItems) {
        TStream* Data = Font->GetData();
        if (!Data) throw Exception(u"Cannot save font, TVOZSkinFont.Data is nil");
        UnicodeString Name = Font->GetFileName();
        // The kind is passed separately, so a font extension is dropped from the name; other
        // extensions stay.
        if (TVOZSkinFileKindFromFileName(Name) == TVOZSkinFileKind::sfkFont)
            Name = zoChangeFileExt(Name, u"");
        ASkin->Files()->Add(Name, TVOZSkinFileKind::sfkFont, Data, -1);
    }
}

void TVOZSkinFonts::Assign(const TVOZSkinFonts* AOther)
{
    // All fonts are checked before the list is touched.
    for (const TInterfacePtr<IVOZSkinFont>& Font : AOther->FItems)
        if (!Font->GetData()) throw Exception(u"Cannot assign font, TVOZSkinFont.Data is nil");
    FItems = AOther->FItems;
}
