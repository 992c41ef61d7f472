// TVOZSkinResources: raw files and the loaders and savers of their typed content.

#include "VOZ.Skins.h"

#include "VOZ.Types.h"
#include "ZOL.FileFormats.Ini.h"
#include "ZOL.FileFormats.XML.h"
#include "ZOL.Graphics.SkinImageSet.h"
#include "ZOL.Graphics.h"
#include "ZOL.Utils.Encodings.h"
#include "ZOL.Utils.Strings.h"

#include "RTL.Conversions.h"
#include "RTL.Format.h"

#include <memory>

RTL_REGISTER_CLASS(TVOZSkinResources);

namespace {

// BaseDPI is the resolution whose picture carries a set's plain name. The other two bound, both
// ends included, the dpi that LoadImageSet accepts for a picture it has found.
constexpr Integer BaseDPI = 96;
constexpr Integer MinImageSetDPI = 48;
constexpr Integer MaxImageSetDPI = 480;

// The level at which an image of that many pixels is written while the resources are optimised: large
// images are written fast, small ones small.
TZCompressionLevel CompressionLevelFor(Int64 APixelCount)
{
    // The limits themselves fall to the next case down: 16 x 16 is 256 pixels and gives zcNone, 17
    // x 16 is 272 and gives zcMax.
    if (APixelCount > 300'000'000) return TZCompressionLevel::zcFastest;
    if (APixelCount > 50'000'000) return TZCompressionLevel::zcDefault;
    if (APixelCount > 256) return TZCompressionLevel::zcMax;
    return TZCompressionLevel::zcNone;
}

} // namespace

TVOZSkinResources::TVOZSkinResources() : FFiles(TVOZSkinFiles::Create()) {}

TVOZSkinResources::~TVOZSkinResources()
{
    delete FFiles;
}

bool TVOZSkinResources::CanStoreImageSetItem(TZOLSkinImageSetItem*)
{
    // SaveImageSet asks this for each item of a set of two or more; a false leaves out both the
    // picture and its entry in the list.
    return true;
}

// ---- Raw files ----

void TVOZSkinResources::Save(const UnicodeString& AName, TVOZSkinFileKind AKind,
                             const TVOZSkinFileWriter& AWriter)
{
    // The writer has to run before Add returns: SaveSchema's writer refers to a local of that
    // method, and SaveImage puts the image back as soon as Save is done.
    FFiles->Add(AName, AKind, AWriter);
}

void TVOZSkinResources::Save(const UnicodeString& AName, TVOZSkinFileKind AKind,
                             const TVOZSkinFileWriterMethod& AWriter)
{
    // Naming the type picks the overload above; the wrapper keeps its own copy of the method
    // reference.
    Save(AName, AKind, TVOZSkinFileWriter([AWriter](TStream* AStream) { AWriter(AStream); }));
}

bool TVOZSkinResources::Load(UnicodeStringView AName, TVOZSkinFileKind AKind,
                             const TVOZSkinFileReader& AReader)
{
    TVOZSkinFile* File;
    // File is set only when Find succeeds. False means that there is no such file and that the
    // reader was not called; an exception from the reader passes through to the caller.
    if (AName.empty() || !FFiles->Find(AName, AKind, File)) return false;
    File->ReadData(AReader);
    return true;
}

bool TVOZSkinResources::Load(UnicodeStringView AName, TVOZSkinFileKind AKind,
                             const TVOZSkinFileReaderMethod& AReader)
{
    return Load(AName, AKind, TVOZSkinFileReader([AReader](TStream* AStream) { AReader(AStream); }));
}

// ---- Bitmaps and images ----

TZOLDib* TVOZSkinResources::LoadBitmap(UnicodeStringView AName)
{
    // The caller owns the result, which is never null: without a file of that name it is the dib
    // as Create left it. The smart pointer frees it if the reader throws.
    std::unique_ptr<TZOLDib> Dib(TZOLDib::Create());
    Load(AName, TVOZSkinFileKind::sfkBitmap, [&Dib](TStream* AStream) {
        const std::unique_ptr<TBitmap> Bitmap(TBitmap::Create());
        Bitmap->LoadFromStream(AStream);
        Dib->Assign(Bitmap.get());
    });
    return Dib.release();
}

void TVOZSkinResources::SaveBitmap(const UnicodeString& AName, const TZOLDib* ADib)
{
    // Nothing is written for a null or empty dib, and nothing is deleted either, unlike
    // SavePlainText with an empty text.
    if (!ADib || ADib->Empty()) return;
    Save(AName, TVOZSkinFileKind::sfkBitmap, [ADib](TStream* AStream) {
        const std::unique_ptr<TBitmap> Bitmap(TBitmap::Create());
        ADib->AssignTo(Bitmap.get());
        Bitmap->SaveToStream(AStream);
    });
}

bool TVOZSkinResources::LoadImageFile(UnicodeStringView AName, TZOLSkinImage* AImage)
{
    const auto Reader = [AImage](TStream* AStream) { AImage->LoadFromStream(AStream); };
    // The bitmap is tried only when no image file has the name. An image file that fails to load
    // throws and does not fall back to the bitmap.
    return Load(AName, TVOZSkinFileKind::sfkImage, Reader) ||
           Load(AName, TVOZSkinFileKind::sfkBitmap, Reader);
}

void TVOZSkinResources::LoadImage(UnicodeStringView AName, TZOLSkinImage* AImage)
{
    // Without this a missing file would leave the picture that the object held before.
    if (!LoadImageFile(AName, AImage)) AImage->Clear();
}

void TVOZSkinResources::SaveImage(const UnicodeString& AName, TZOLSkinImage* AImage)
{
    const auto Write = [&] {
        Save(AName, TVOZSkinFileKind::sfkImage,
             [AImage](TStream* AStream) { AImage->SaveToStream(AStream); });
    };
    // Optimising changes the image in place: a copy of its container brings it back afterwards.
    const auto WriteOptimized = [&] {
        // The copy must be taken before Normalize. The compression level lives outside this method
        // and affects other saves, so it is put back on both the normal and the failing path.
        const std::unique_ptr<TMemoryStream> Copy(TMemoryStream::Create());
        AImage->SaveToStream(Copy.get());
        const TZCompressionLevel PreviousLevel = SkinImageCompressionLevel;
        const auto Restore = [&] {
            SkinImageCompressionLevel = PreviousLevel;
            // Saving left the position at the end of the copy; reading from there would find
            // nothing.
            Copy->SetPosition(0);
            AImage->LoadFromStream(Copy.get());
        };
        try {
            AImage->Normalize();
            // The cast comes before the multiplication, as 50000 x 50000 pixels is 2.5 billion and
            // does not fit in 32 bits.
            SkinImageCompressionLevel = CompressionLevelFor(Int64(AImage->Width()) * AImage->Height());
            Write();
        } catch (...) {
            Restore();
            throw;
        }
        Restore();
    };
    // The image is as it was afterwards, so its listeners (textures, and the windows that show them) are
    // not told: a save must not lay out and repaint every window.
    AImage->BeginUpdate();
    // From here both ways out end the update exactly once. The update also spans the reload in
    // Restore, which is a change to the image like any other.
    try {
        // Drops the cached alpha analysis.
        AImage->Changed();
        if (FOptimized)
            WriteOptimized();
        else
            Write();
    } catch (...) {
        AImage->EndUpdateNoNotify();
        throw;
    }
    AImage->EndUpdateNoNotify();
}

// ---- Image sets ----

void TVOZSkinResources::LoadImageSet(UnicodeStringView AName, TZOLSkinImageSet* AImageSet)
{
    // An entry whose picture is missing is skipped without an error, and its item is freed on
    // return. A picture with a dpi out of range raises and ends the whole load.
    const auto LoadItem = [&](UnicodeStringView AFileName, Integer ADPI) {
        std::unique_ptr<TZOLSkinImageSetItem> Item(TZOLSkinImageSetItem::Create(ADPI));
        if (!LoadImageFile(AFileName, Item.get())) return;
        if (Item->DPI() < MinImageSetDPI || Item->DPI() > MaxImageSetDPI)
            throw EVOZException(u"The %d dpi is not valid.", {Item->DPI()});
        // Release hands the item over to the set.
        AImageSet->AddOrReplace(Item.release());
    };
    zoUpdating(*AImageSet, [&] {
        AImageSet->Clear();
        TVOZSkinFile* File;
        // Without a list the name is tried as a single picture, which is how SaveImageSet writes a
        // set of one. The set is already cleared, so it stays empty if that is missing too. The
        // return leaves only the lambda.
        if (!FFiles->Find(AName, TVOZSkinFileKind::sfkImageSet, File)) {
            LoadItem(AName, BaseDPI);
            return;
        }
        const std::unique_ptr<TZOLXMLDocument> Document(TZOLXMLDocument::Create());
        LoadDocument(AName, TVOZSkinFileKind::sfkImageSet, Document.get());
        TZOLXMLNode* Root;
        if (!Document->FindNode(u"imageSet", Root)) return;
        for (Integer I = 0; I < Root->Count(); ++I) {
            const TZOLXMLNode* Node = Root->Nodes(I);
            if (SameText(Node->NodeName(), u"image"))
                LoadItem(Node->NodeValue(), Node->Attributes()->GetValueAsInteger(u"dpi", 0));
        }
    });
}

void TVOZSkinResources::SaveImageSet(const UnicodeString& AName, TZOLSkinImageSet* AImageSet)
{
    if (AName.empty()) return;
    // A single item needs no list, since LoadImageSet looks for a plain picture when it finds
    // none.
    if (AImageSet->Count() < 2) {
        SaveImage(AName, AImageSet->Items(0));
        return;
    }
    const std::unique_ptr<TZOLXMLDocument> Document(TZOLXMLDocument::Create());
    TZOLXMLNode* Root = Document->Add(u"imageSet");
    for (Integer I = 0; I < AImageSet->Count(); ++I) {
        TZOLSkinImageSetItem* Item = AImageSet->Items(I);
        if (!CanStoreImageSetItem(Item)) continue;
        // For the name "button" the 96 dpi picture is "button" and the 144 dpi one "button-144".
        // The list is also called "button", but files are looked up by name and kind, so the two
        // stay apart.
        const UnicodeString FileName = Item->DPI() == BaseDPI ? AName : AName + u"-" + IntToStr(Item->DPI());
        TZOLXMLNode* Node = Root->Add(u"image");
        Node->Attributes()->SetValueAsInteger(u"dpi", Item->DPI());
        Node->SetNodeValue(FileName);
        SaveImage(FileName, Item);
    }
    // The list comes last: if a picture fails to save, no list is written that names it.
    SaveSchema(AName, Document.get(), TVOZSkinFileKind::sfkImageSet);
}

// ---- Localizations and texts ----

void TVOZSkinResources::LoadLocalization(UnicodeStringView AName, TZOLIniFile* AIniFile)
{
    // If the skin has no such file the reader does not run and AIniFile keeps its content.
    Load(AName, TVOZSkinFileKind::sfkLocalization,
         [AIniFile](TStream* AStream) { AIniFile->LoadFromStream(AStream); });
}

void TVOZSkinResources::SaveLocalization(const UnicodeString& AName, const TZOLIniFile* AIniFile)
{
    Save(AName, TVOZSkinFileKind::sfkLocalization,
         [AIniFile](TStream* AStream) { AIniFile->SaveToStream(AStream); });
}

UnicodeString TVOZSkinResources::LoadPlainText(UnicodeStringView AName)
{
    UnicodeString Result;
    Load(AName, TVOZSkinFileKind::sfkText, [&Result](TStream* AStream) {
        TEncoding* Encoding;
        Result = zoLoadString(AStream, nullptr, Encoding);
    });
    return Result;
}

void TVOZSkinResources::SavePlainText(const UnicodeString& AName, const UnicodeString& AText)
{
    // A text of blanks alone removes the file, and LoadPlainText then gives an empty string. Any
    // other text is saved untrimmed.
    if (zoTrim(AText).empty()) {
        FFiles->Delete(AName, TVOZSkinFileKind::sfkText);
        return;
    }
    Save(AName, TVOZSkinFileKind::sfkText,
         [&AText](TStream* AStream) { zoSaveString(AStream, AText, nullptr, true); });
}

// ---- Schemas ----

void TVOZSkinResources::LoadDocument(UnicodeStringView AName, TVOZSkinFileKind AKind,
                                     TZOLXMLDocument* ADocument)
{
    // Clearing first makes a missing file read as an empty document and not as the previous one.
    ADocument->Clear();
    Load(AName, AKind, [ADocument](TStream* AStream) {
        ADocument->LoadFromStream(AStream);
        // The document keeps a parsing error instead of throwing it. The throw copies the error,
        // so it outlives the document that LoadSchema or LoadImageSet frees while the exception
        // passes.
        if (const EZOLXMLException* Error = ADocument->LoadError()) throw *Error;
    });
}

TZOLXMLDocument* TVOZSkinResources::LoadSchema(UnicodeStringView AName)
{
    // The caller owns the result; a missing file gives an empty document, not null.
    std::unique_ptr<TZOLXMLDocument> Document(TZOLXMLDocument::Create());
    LoadSchema(AName, Document.get());
    return Document.release();
}

void TVOZSkinResources::LoadSchema(UnicodeStringView AName, TZOLXMLDocument* ADocument)
{
    LoadDocument(AName, TVOZSkinFileKind::sfkXML, ADocument);
}

void TVOZSkinResources::SaveSchema(const UnicodeString& AName, TZOLXMLDocument* ADocument,
                                   TVOZSkinFileKind AKind)
{
    // LoadDocument is not told which form was written, so LoadFromStream has to tell the two
    // apart.
    const TZOLXMLDocumentSettings Settings =
        FOptimized ? TZOLXMLDocumentSettings::Binary() : TZOLXMLDocumentSettings::Default();
    Save(AName, AKind,
         [ADocument, &Settings](TStream* AStream) { ADocument->SaveToStream(AStream, Settings); });
}
