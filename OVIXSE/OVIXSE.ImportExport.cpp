/*
 * Export takes the skin's files one at a time, puts each in the subfolder of its kind through
 * TFolderWriter, then adds the preview and the notes. Import goes the other way on a cleared skin:
 * it lists the known folders by extension, adds what it finds and reads the details last, because
 * the version is looked up in the schema just added. An image may travel as a PNG with an XML of
 * parameters, and TVOZSkinImageHelper carries the rectangles between the two. Folder names,
 * extensions and the layout of the notes have to agree in both directions.
 */
#include "OVIXSE.ImportExport.h"

#include "VOZ.Schema.h"
#include "VOZ.Types.h"
#include "ZOL.Classes.StringList.h"
#include "ZOL.FileFormats.XML.h"
#include "ZOL.Geometry.h"
#include "ZOL.Graphics.Images.h"
#include "ZOL.Graphics.SkinImageSet.h"
#include "ZOL.Graphics.h"
#include "ZOL.Utils.FileSystem.h"
#include "ZOL.Utils.Strings.h"

#include "OS.FileOperations.h"

#include "RTL.Format.h"
#include "RTL.Strings.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr const char16_t* SPreviewFile = u"Preview.bmp";
constexpr const char16_t* SNotesFile = u"Notes.txt";
// 268,435,456 bytes; FilesOf compares with <=, so a file of exactly this size is still taken.
constexpr Int64 MaxImportedFileSize = Int64(256) << 20;

// The subfolder of a kind's files, with its delimiter; empty for the folder itself.
UnicodeString KindFolder(TVOZSkinFileKind AKind)
{
    switch (AKind) {
    case TVOZSkinFileKind::sfkImage:
    case TVOZSkinFileKind::sfkImageSet:
        return u"Images/";
    case TVOZSkinFileKind::sfkFont:
        return u"Fonts/";
    case TVOZSkinFileKind::sfkLocalization:
        return u"Langs/";
    case TVOZSkinFileKind::sfkScript:
        return u"Scripts/";
    default:
        return {};
    }
}

// A descriptor that closes itself.
class TDescriptor
{
public:
    explicit TDescriptor(int AHandle) : FHandle(AHandle) {}
    ~TDescriptor()
    {
        if (FHandle >= 0) close(FHandle);
    }
    TDescriptor(const TDescriptor&) = delete;
    TDescriptor& operator=(const TDescriptor&) = delete;
    [[nodiscard]] int Get() const noexcept { return FHandle; }
    // Hands the descriptor over and leaves -1 behind, which the destructor skips, so the new owner
    // is the one to close it.
    [[nodiscard]] int Release() noexcept { return std::exchange(FHandle, -1); }
    // Closes the held descriptor before taking the new one, so AHandle must not be the descriptor
    // already held.
    void Reset(int AHandle)
    {
        if (FHandle >= 0) close(FHandle);
        FHandle = AHandle;
    }

private:
    int FHandle;
};

// Writes files under one folder only: a name passes the skin's own name check ("\" read as "/"), its
// folders are opened one by one without following a link (made when missing), and a link in the place of
// the file is refused.
class TFolderWriter
{
public:
    explicit TFolderWriter(const UnicodeString& AFolder) : FFolder(AFolder) {}

    // A new stream on ARelativeName, which the caller frees.
    [[nodiscard]] TStream* Create(const UnicodeString& ARelativeName) const
    {
        UnicodeString Name = ARelativeName;
        std::replace(Name.begin(), Name.end(), u'\\', u'/');
        // The check has to come after the separators are unified and before the split: the split
        // drops empty parts and "." but does not look for "..".
        TVOZSkinFiles::CheckFileName(Name);
        std::vector<UnicodeString> Parts;
        // End falls back to the length when no "/" is left, and Start then passes it and ends the
        // loop. "a/b" gives Start 0, 2 and 4 and the parts "a" and "b"; a trailing "/" adds only
        // an empty part, which is dropped.
        for (size_t Start = 0; Start <= Name.size();) {
            const size_t End = std::min(Name.find(u'/', Start), Name.size());
            if (End > Start && Name.substr(Start, End - Start) != u".")
                Parts.push_back(Name.substr(Start, End - Start));
            Start = End + 1;
        }
        if (Parts.empty()) throw EVOZException(Format(u"\"%s\" names no file", {ARelativeName}));
        // The chosen folder itself is made when missing; below it nothing but real folders is entered.
        (void)zoForceDirectories(FFolder);
        // The result of making the folder is ignored above because this open fails if the folder
        // is still not there. Links in the chosen path itself are followed, as there is no
        // O_NOFOLLOW here.
        TDescriptor Folder(open(UTF8Encode(FFolder).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (Folder.Get() < 0) RaiseCannotCreate(FFolder);
        UnicodeString Path = FFolder;
        for (size_t I = 0; I + 1 < Parts.size(); ++I) {
            Path += Parts[I] + u"/";
            const std::string Part = UTF8Encode(Parts[I]);
            int Next = openat(Folder.Get(), Part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            // Only a missing folder is made. Any other failure, such as a link or a plain file in
            // its place, falls through to the raise below, and the second open repeats O_NOFOLLOW
            // for the folder just made.
            if (Next < 0 && errno == ENOENT) {
                if (mkdirat(Folder.Get(), Part.c_str(), 0777) != 0) RaiseCannotCreate(Path);
                Next = openat(Folder.Get(), Part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            }
            if (Next < 0) RaiseCannotCreate(Path);
            Folder.Reset(Next);
        }
        const UnicodeString Target = Path + Parts.back();
        // An existing file is emptied and written over. O_NOFOLLOW covers just the last part of a
        // path, which is enough because the name is a single part opened relative to the folder
        // already entered.
        TDescriptor File(openat(Folder.Get(), UTF8Encode(Parts.back()).c_str(),
                                O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666));
        struct stat Status;
        if (File.Get() < 0 || fstat(File.Get(), &Status) != 0 || !S_ISREG(Status.st_mode))
            throw EVOZException(Format(u"Cannot write \"%s\"", {Target}));
        // The stream takes over the descriptor; without Release the destructor of File would close
        // it while the stream is in use.
        return TZOLFileStream::Create(THandle(File.Release()), Target);
    }

    // Writes the whole file.
    template <class F> void Write(const UnicodeString& ARelativeName, F&& AWriter) const
    {
        const std::unique_ptr<TStream> Stream(Create(ARelativeName));
        AWriter(Stream.get());
    }

private:
    [[noreturn]] static void RaiseCannotCreate(const UnicodeString& APath)
    {
        throw Exception(Format(u"%s: can't create path for \"%s\"", {u"TOVIXSEExportHelper", APath}));
    }

    UnicodeString FFolder;
};

void WriteImagePair(TVOZSkin* ASkin, TVOZSkinFile* AFile, const TFolderWriter& AWriter)
{
    const std::unique_ptr<TVOZSkinImageHelper> Image(TVOZSkinImageHelper::Create());
    ASkin->Resources()->LoadImage(AFile->Name, Image.get());
    // The XML below is written from the rectangle objects, not from the image, so they have to be
    // filled before SaveProperties.
    Image->StoreRects();
    const UnicodeString Base = KindFolder(AFile->Kind) + AFile->Name;
    AWriter.Write(Base + u".png", [&](TStream* AStream) {
        Image->SaveToStream(AStream, TZOLImageFormat::Of<TZOLImageFormatPNG>());
    });
    const std::unique_ptr<TZOLXMLDocument> Document(TZOLXMLDocument::Create());
    const std::unique_ptr<TVOZSchema> Schema(TVOZSchema::Create(nullptr));
    Schema->SaveProperties(Image.get(), Document->Add(u"image"), {});
    AWriter.Write(Base + u".xml", [&](TStream* AStream) { Document->SaveToStream(AStream); });
}

// The regular files of one folder (not its subfolders) whose extension is one of AExtensions.
std::vector<UnicodeString> FilesOf(const UnicodeString& AFolder,
                                   std::initializer_list<const char16_t*> AExtensions)
{
    std::vector<UnicodeString> Result;
    TOSFindData Data;
    // The folder name is joined as it stands and needs its trailing delimiter. A folder that is
    // not there gives an empty list, which is how a skin without, say, "Fonts/" is imported
    // without an error.
    const THandle Find = FindFirstFile(AFolder + u"*", Data);
    if (Find == INVALID_HANDLE_VALUE) return Result;
    do {
        const UnicodeString Ext = zoExtractFileExt(Data.FileName);
        // In a do-while loop continue goes to the condition, so FindNextFile still moves on after
        // a skipped name.
        if (std::none_of(AExtensions.begin(), AExtensions.end(),
                         [&](const char16_t* E) { return zoSameText(Ext, E); }))
            continue;
        struct stat Status;
        const UnicodeString Path = AFolder + Data.FileName;
        // lstat looks at the entry itself, so a symbolic link is not a regular file here and is
        // left out even when it points to one.
        if (lstat(UTF8Encode(Path).c_str(), &Status) == 0 && S_ISREG(Status.st_mode) &&
            Status.st_size <= MaxImportedFileSize)
            Result.push_back(Path);
    } while (FindNextFile(Find, Data));
    (void)FindClose(Find);
    // Sorting makes the order in which files enter the skin independent of the order the file
    // system lists them in.
    std::sort(Result.begin(), Result.end());
    return Result;
}

// The parameters are taken from the XML of the same name beside the image: "Images/N.png" is read
// with "Images/N.xml" and stored under the name "N". Without that XML the image keeps the
// parameters it was loaded with.
void ImportImage(TVOZSkin* ASkin, const UnicodeString& APath)
{
    const std::unique_ptr<TVOZSkinImageHelper> Image(TVOZSkinImageHelper::Create());
    Image->LoadFromFile(APath);
    const UnicodeString Parameters = zoChangeFileExt(APath, u".xml");
    if (zoFileExists(Parameters)) {
        const std::unique_ptr<TZOLXMLDocument> Document(TZOLXMLDocument::Create());
        Document->LoadFromFile(Parameters);
        if (Document->Count() > 0) {
            // Fills the objects with the image's own rectangles first. ApplyRects writes all three
            // back, so a rectangle the XML does not mention would otherwise replace the image's
            // value with that of a newly made object.
            Image->StoreRects();
            const std::unique_ptr<TVOZSchema> Schema(TVOZSchema::Create(nullptr));
            Schema->LoadProperties(Image.get(), Document->Nodes(0));
            Image->ApplyRects();
        }
    }
    ASkin->Resources()->SaveImage(zoExtractFileNameWithoutExt(APath), Image.get());
}

void ImportFile(TVOZSkin* ASkin, const UnicodeString& APath)
{
    const std::unique_ptr<TZOLFileStream> Stream(
        TZOLFileStream::Create(APath, fmOpenRead | fmShareDenyWrite));
    ASkin->Files()->Add(zoExtractFileName(APath), Stream.get(), -1);
}

// Gives 0 when the schema is missing, is empty or has a root other than "skin", and 350 when the
// root has no "target".
Word SchemaVersion(TVOZSkin* ASkin)
{
    TVOZSkinFile* File;
    if (!ASkin->Files()->Find(u"Schema", TVOZSkinFileKind::sfkXML, File)) return 0;
    const std::unique_ptr<TZOLXMLDocument> Document(ASkin->Resources()->LoadSchema(u"Schema"));
    TZOLXMLNode* Root = Document->Count() > 0 ? Document->Nodes(0) : nullptr;
    if (!Root || !zoSameText(Root->NodeName(), u"skin")) return 0;
    return Word(Root->Attributes()->GetValueAsInteger(u"target", 350));
}

} // namespace

// ---- TVOZSkinImageHelper ----

RTL_PUBLISH(TVOZSkinImageHelper)
{
    using H = TVOZSkinImageHelper;
    // These names are the element names in the exported XML, so renaming one breaks the reading of
    // folders exported earlier. The rectangles have no setter: what is read lands in their objects
    // and reaches the image through ApplyRects.
    P.Property(u"Layout", &H::Layout, &H::SetLayout).Default(TZOLSkinImageLayout::ilHorizontal);
    P.Property(u"AllowColoration", &H::AllowColoration, &H::SetAllowColoration).Default(true);
    P.Property(u"ContentOffsets", &H::ContentOffsetsObject);
    P.Property(u"FrameCount", &H::FrameCount, &H::SetFrameCount).Default(1);
    // The published names are crossed with the methods: "HitTestMask" is the on/off view of
    // HitTestMaskOn, while "HitTestMaskMode" is the image's real HitTestMask value.
    P.Property(u"HitTestMask", &H::HitTestMaskOn, &H::SetHitTestMaskOn).Default(false);
    P.Property(u"HitTestMaskFrameIndex", &H::HitTestMaskFrameIndex, &H::SetHitTestMaskFrameIndex).Default(0);
    P.Property(u"HitTestMaskMode", &H::HitTestMask, &H::SetHitTestMask)
        .Default(TZOLSkinImageHitTestMode::ihtmOpaque);
    P.Property(u"Margins", &H::MarginsObject);
    P.Property(u"StretchMode", &H::StretchMode, &H::SetStretchMode).Default(TZOLStretchMode::isStretch);
    P.Property(u"TiledAreas", &H::TiledAreasObject);
    P.Property(u"TiledAreasMode", &H::TiledAreasMode, &H::SetTiledAreasMode)
        .Default(TZOLSkinImageTiledAreasMode::tpmHorizontal);
    P.Property(u"SizingMode", &H::SizingMode, &H::SetSizingMode).Default(TZOLSkinImageSizingMode::ismDefault);
}

TVOZSkinImageHelper::TVOZSkinImageHelper()
    : FContentOffsets(TZOLRect::Create()), FMargins(TZOLRect::Create()), FTiledAreas(TZOLRect::Create())
{}

TVOZSkinImageHelper::~TVOZSkinImageHelper()
{
    delete FContentOffsets;
    delete FMargins;
    delete FTiledAreas;
}

void TVOZSkinImageHelper::StoreRects()
{
    FContentOffsets->SetValue(ContentOffsets());
    FMargins->SetValue(Margins());
    FTiledAreas->SetValue(TiledAreas().ToRect());
}

void TVOZSkinImageHelper::ApplyRects()
{
    SetContentOffsets(FContentOffsets->Value());
    SetMargins(FMargins->Value());
    const TRect& Tiles = FTiledAreas->Value();
    SetTiledAreas({Tiles.Left, Tiles.Top, Tiles.Right, Tiles.Bottom});
}

void TVOZSkinImageHelper::SetHitTestMaskOn(bool AValue)
{
    // Acts only on a real change, so true leaves any mode that is not opaque as it is instead of
    // forcing it to ihtmMask. False makes every other mode opaque.
    if (AValue != HitTestMaskOn())
        SetHitTestMask(AValue ? TZOLSkinImageHitTestMode::ihtmMask : TZOLSkinImageHitTestMode::ihtmOpaque);
}

// ---- TOVIXSEExportHelper ----

void TOVIXSEExportHelper::Export(TVOZSkin* ASkin, const UnicodeString& AFolder, bool AConvertImages,
                                 const TZOLProgressEvent& AProgress)
{
    const TFolderWriter Writer(AFolder);
    TVOZSkinFiles* Files = ASkin->Files();
    for (Integer I = 0; I < Files->Count(); ++I) {
        TVOZSkinFile* File = Files->Items(I);
        if (AConvertImages && File->Kind == TVOZSkinFileKind::sfkImage) {
            WriteImagePair(ASkin, File, Writer);
        } else {
            // Everything else, image sets included, is copied byte for byte under its own file
            // name; a count of 0 makes CopyFrom take the whole source.
            Writer.Write(KindFolder(File->Kind) + File->GetFileName(), [&](TStream* AStream) {
                File->ReadData([&](TStream* AData) { AStream->CopyFrom(AData, 0); });
            });
        }
        voReportFileProgress(AProgress, I, Files->Count());
    }
    TVOZSkinDetails* Details = ASkin->Details();
    if (!Details->Preview()->GetEmpty())
        Writer.Write(SPreviewFile, [&](TStream* AStream) { Details->Preview()->SaveToStream(AStream); });
    TZOLStringList Notes;
    Notes.Add(Details->Author());
    Notes.Add(Details->Name());
    Notes.AddText(Details->Description());
    Writer.Write(SNotesFile, [&](TStream* AStream) { Notes.SaveToStream(AStream); });
}

// ---- TOVIXSEImportHelper ----

void TOVIXSEImportHelper::Import(TVOZSkin* ASkin, const UnicodeString& AFolder)
{
    ASkin->Clear();
    for (const UnicodeString& Path : FilesOf(AFolder, {u".xml", u".bmp", u".txt"}))
        ImportFile(ASkin, Path);
    for (const UnicodeString& Path : FilesOf(AFolder + u"Fonts/", {u".ttf"}))
        ImportFile(ASkin, Path);
    // ".xml" is left out of this list on purpose of the pairing: the parameter files are read by
    // ImportImage and do not become files of the skin.
    for (const UnicodeString& Path : FilesOf(AFolder + u"Images/", {u".png", u".img", u".imgset"})) {
        if (zoSameText(zoExtractFileExt(Path), u".png"))
            ImportImage(ASkin, Path);
        else
            ImportFile(ASkin, Path);
    }
    for (const UnicodeString& Path : FilesOf(AFolder + u"Langs/", {u".lng"}))
        ImportFile(ASkin, Path);
    for (const UnicodeString& Path : FilesOf(AFolder + u"Scripts/", {u".script"}))
        ImportFile(ASkin, Path);

    TVOZSkinDetails* Details = ASkin->Details();
    if (zoFileExists(AFolder + SPreviewFile)) {
        const std::unique_ptr<TZOLFileStream> Stream(
            TZOLFileStream::Create(AFolder + SPreviewFile, fmOpenRead | fmShareDenyWrite));
        Details->Preview()->LoadFromStream(Stream.get());
    }
    TZOLStringList Notes;
    if (zoFileExists(AFolder + SNotesFile) && Notes.LoadFromFile(AFolder + SNotesFile)) {
        Details->SetAuthor(zoTrim(Notes.GetString(0)));
        Details->SetName(Notes.GetString(1));
        // Lines from 2 on are joined with a line break after each, and the trim removes the last
        // one: "A", "N", "x", "y" give the description "x\r\ny".
        UnicodeString Description;
        for (Integer I = 2; I < Notes.Count(); ++I)
            Description += Notes.GetString(I) + u"\r\n";
        Details->SetDescription(zoTrim(Description));
    }
    Details->Version.Version = SchemaVersion(ASkin);
}
