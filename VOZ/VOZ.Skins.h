#pragma once

// A skin in memory: its details and its resources, a sorted list of named files of nine kinds with the
// typed loaders and savers of their content. Every package and project format reads a stream into a
// TVOZSkin or writes one to a stream; the engine turns the files into live objects.
//
// Files hold their bytes in shared stream containers, so one skin can hand a file's data to another
// without copying it. A file is identified by its name (without the kind's extension, compared ignoring
// case) and its kind.
//
// Binary forms, little-endian, texts as a u16 count of UTF-16 code units and the code units:
//   file list: u32 count, then per file its name, u32 size, u8 kind and the bytes
//   details:   name, author, description, u8 1 when a BMP file image of the preview follows, else 0
// Both are outside input: counts and sizes are checked against the bytes that remain, and a file name
// that is absolute or has a ".." part is refused, so that nothing read can name a place outside a folder.

#include "ZOL.Classes.Streams.h"
#include "ZOL.Classes.h"
#include "ZOL.Collections.h"
#include "ZOL.ObjectLinks.h"

#include "RTL.Delegates.h"
#include "RTL.Sets.h"

class TZOLBitmap;
class TZOLDib;
class TZOLIniFile;
class TZOLSkinImage;
class TZOLSkinImageSet;
class TZOLSkinImageSetItem;
class TZOLXMLDocument;

// ---- File kinds ----

// The stored byte of a file's kind.
RTL_ENUM(TVOZSkinFileKind, sfkNone, sfkImage, sfkImageSet, sfkXML, sfkFont, sfkBitmap, sfkLocalization,
         sfkScript, sfkText);

// ".img", ".imgset", ".xml", ".ttf", ".bmp", ".lng", ".script", ".txt"; empty for sfkNone.
[[nodiscard]] UnicodeStringView voSkinFileKindExtension(TVOZSkinFileKind AKind);
// The kind of the name's extension, ignoring case; ".myimg" and ".myimgset" are images and image sets.
// sfkNone for a name without a known extension.
[[nodiscard]] TVOZSkinFileKind TVOZSkinFileKindFromFileName(UnicodeStringView AFileName);

// ---- Files ----

class TVOZSkinFile : public TObject
{
    RTL_CLASS(TVOZSkinFile, TObject)
public:
    TVOZSkinFile(const UnicodeString& AName, TVOZSkinFileKind AKind, IZOLStreamContainer* AData);

    // The name followed by the kind's extension.
    [[nodiscard]] UnicodeString GetFileName() const;
    [[nodiscard]] Int64 GetSize() const { return Data->GetSize(); }
    // Runs AReader on the data's stream between LockData and UnlockData. The data lives until it is
    // given back, even when the reader replaces or removes the file.
    template <class F> void ReadData(F&& AReader) const
    {
        const TInterfacePtr<IZOLStreamContainer> Holder = Data;
        TStream* Stream = Holder->LockData();
        try {
            AReader(Stream);
        } catch (...) {
            Holder->UnlockData();
            throw;
        }
        Holder->UnlockData();
    }

    UnicodeString Name;
    TVOZSkinFileKind Kind;
    TInterfacePtr<IZOLStreamContainer> Data;
};

// Fills the stream of a new file.
using TVOZSkinFileWriter = TProc<TStream*>;
using TVOZSkinFileWriterMethod = TDelegate<void(TStream*)>;
// Reads a file's stream, at position 0.
using TVOZSkinFileReader = TProc<TStream*>;
using TVOZSkinFileReaderMethod = TDelegate<void(TStream*)>;

// The progress of a reader or writer after file AIndex of ACount: (AIndex + 1) / ACount * 100 to AProgress
// when it is assigned.
void voReportFileProgress(const TZOLProgressEvent& AProgress, Integer AIndex, Integer ACount);

// Owns its files, sorted by kind, then by name in the user's locale ignoring case.
class TVOZSkinFiles : public TZOLObjectList
{
    RTL_CLASS(TVOZSkinFiles, TZOLObjectList)
public:
    TVOZSkinFiles() : TZOLObjectList(true) {}

    [[nodiscard]] TVOZSkinFile* Items(Integer AIndex) const
    {
        return static_cast<TVOZSkinFile*>(Get(AIndex));
    }

    // True and the file's index, else false and the index where it would be inserted.
    bool Find(UnicodeStringView AName, TVOZSkinFileKind AKind, Integer& AIndex) const;
    bool Find(UnicodeStringView AName, TVOZSkinFileKind AKind, TVOZSkinFile*& AFile) const;

    // A file of that name and kind only takes the new data, keeping its name's letter case.
    TVOZSkinFile* Add(const UnicodeString& AName, TVOZSkinFileKind AKind, IZOLStreamContainer* AData);
    // A copy of ASize bytes from the stream's position; a negative size copies the rest.
    TVOZSkinFile* Add(const UnicodeString& AName, TVOZSkinFileKind AKind, TStream* AStream, Int64 ASize);
    TVOZSkinFile* Add(const UnicodeString& AName, TVOZSkinFileKind AKind, const TVOZSkinFileWriter& AWriter);
    // The kind comes from the file name's extension, which is cut off unless the kind is sfkNone.
    TVOZSkinFile* Add(const UnicodeString& AFileName, IZOLStreamContainer* AData);
    TVOZSkinFile* Add(const UnicodeString& AFileName, TStream* AStream, Int64 ASize);
    // The whole resource of the program; raises EResNotFound when it has none.
    TVOZSkinFile* AddFromResource(const UnicodeString& AName, TVOZSkinFileKind AKind,
                                  UnicodeStringView AResourceName, UnicodeStringView AResourceType);

    void Delete(UnicodeStringView AName, TVOZSkinFileKind AKind);
    void Remove(TVOZSkinFile* AFile);
    // Nothing when the names are equal or there is no such file; else the data moves to the new name,
    // replacing the data of a file that has it.
    void Rename(UnicodeStringView AOldName, const UnicodeString& ANewName, TVOZSkinFileKind AKind);

    // Replaces every file by those of the file list form. Raises EReadError when the data ends early and
    // EVOZException for a refused name or kind. AProgress (when assigned) hears (index + 1) / count * 100
    // after each file.
    void LoadFromStream(TStream* AStream, const TZOLProgressEvent& AProgress = nullptr);
    // Raises EVOZException for a name longer than 65535 code units or a file of 4 GiB or more.
    void SaveToStream(TStream* AStream, const TZOLProgressEvent& AProgress = nullptr) const;

    // EVOZException unless the name stays inside a folder: it does not start with a separator or a drive
    // ("C:") and has no ".." part between separators of either kind.
    static void CheckFileName(UnicodeStringView AName);
};

// ---- Details ----

// The version of the skins this engine reads and writes.
inline constexpr Integer VOZCurrentSkinVersion = 600;

// A 16-bit version number (600 for the current engine) and a 16-bit field that is always 0: stored as
// four bytes, so it reads as a little-endian 32-bit number.
struct TVOZSkinVersion
{
    Word Version = 0;
    Word Reserved = 0;

    [[nodiscard]] Cardinal ToCardinal() const { return Cardinal(Version) | Cardinal(Reserved) << 16; }
    [[nodiscard]] static TVOZSkinVersion FromCardinal(Cardinal AValue)
    {
        return {Word(AValue), Word(AValue >> 16)};
    }
    friend bool operator==(const TVOZSkinVersion& A, const TVOZSkinVersion& B)
    {
        return A.Version == B.Version;
    }
};

class TVOZSkinDetails : public TImplements<TZOLUnknownPersistent, IZOLObjectLinksSupport>
{
    RTL_CLASS(TVOZSkinDetails, TZOLUnknownPersistent)
public:
    TVOZSkinDetails();
    ~TVOZSkinDetails() override;

    void BeforeDestruction() override;

    // Another details object is copied; nil clears.
    void Assign(TPersistent* Source) override;
    // Empty texts, a 0 x 0 preview and version 0.
    void Clear();
    // The details form; the version is not part of it.
    void LoadFromStream(TStream* AStream);
    void SaveToStream(TStream* AStream) const;

    // Published
    [[nodiscard]] UnicodeString Author() const { return FAuthor; }
    // Trimmed of control characters and spaces at both ends, as Description.
    void SetAuthor(const UnicodeString& AValue);
    [[nodiscard]] UnicodeString Description() const { return FDescription; }
    void SetDescription(const UnicodeString& AValue);
    [[nodiscard]] UnicodeString Name() const { return FName; }
    void SetName(const UnicodeString& AValue) { FName = AValue; }

    // Owned; empty when the skin has no preview.
    [[nodiscard]] TZOLBitmap* Preview() const noexcept { return FPreview; }

    TVOZSkinVersion Version;

private:
    UnicodeString FAuthor;
    UnicodeString FDescription;
    UnicodeString FName;
    TZOLBitmap* FPreview;
};

// ---- Resources ----

// The skin's files with the loaders and savers of their content. A missing file is never an error when
// loading: images are cleared, bitmaps and texts empty, documents cleared, and Load answers false.
class TVOZSkinResources : public TZOLUnknownObject
{
    RTL_CLASS(TVOZSkinResources, TZOLUnknownObject)
public:
    TVOZSkinResources();
    ~TVOZSkinResources() override;
    TVOZSkinResources(const TVOZSkinResources&) = delete;
    TVOZSkinResources& operator=(const TVOZSkinResources&) = delete;

    [[nodiscard]] TVOZSkinFiles* Files() const noexcept { return FFiles; }
    // Images are stored optimised and schemas in the compact binary form.
    [[nodiscard]] bool Optimized() const noexcept { return FOptimized; }

    // Whether SaveImageSet stores the item; always here.
    [[nodiscard]] virtual bool CanStoreImageSetItem(TZOLSkinImageSetItem* AItem);

    // Raw files
    // Adds or replaces the file that the writer fills.
    virtual void Save(const UnicodeString& AName, TVOZSkinFileKind AKind, const TVOZSkinFileWriter& AWriter);
    void Save(const UnicodeString& AName, TVOZSkinFileKind AKind, const TVOZSkinFileWriterMethod& AWriter);
    // False for an empty name or a missing file; else the reader has read the file.
    bool Load(UnicodeStringView AName, TVOZSkinFileKind AKind, const TVOZSkinFileReader& AReader);
    bool Load(UnicodeStringView AName, TVOZSkinFileKind AKind, const TVOZSkinFileReaderMethod& AReader);

    // Typed content
    // A new DIB (the caller owns it) of the sfkBitmap file; empty when it is missing.
    [[nodiscard]] TZOLDib* LoadBitmap(UnicodeStringView AName);
    // An empty DIB stores nothing.
    void SaveBitmap(const UnicodeString& AName, const TZOLDib* ADib);
    // The sfkImage file, else the sfkBitmap file.
    void LoadImage(UnicodeStringView AName, TZOLSkinImage* AImage);
    // Optimised while Optimized, with a compression level for its size; the caller's image comes back
    // as it was.
    void SaveImage(const UnicodeString& AName, TZOLSkinImage* AImage);
    // The sfkImageSet list of per-DPI images, else one 96-DPI item of the image of that name. Raises
    // EVOZException for a DPI outside 48..480.
    void LoadImageSet(UnicodeStringView AName, TZOLSkinImageSet* AImageSet);
    // A set of one item is stored as that image alone; else each item as the image of the name (96 DPI)
    // or of the name, "-" and its DPI, listed in the sfkImageSet file.
    void SaveImageSet(const UnicodeString& AName, TZOLSkinImageSet* AImageSet);
    void LoadLocalization(UnicodeStringView AName, TZOLIniFile* AIniFile);
    void SaveLocalization(const UnicodeString& AName, const TZOLIniFile* AIniFile);
    // The encoding comes from the byte-order mark.
    [[nodiscard]] UnicodeString LoadPlainText(UnicodeStringView AName);
    // UTF-16LE with its byte-order mark; a text of blanks only deletes the file.
    void SavePlainText(const UnicodeString& AName, const UnicodeString& AText);
    // A new document that the caller owns.
    [[nodiscard]] TZOLXMLDocument* LoadSchema(UnicodeStringView AName);
    void LoadSchema(UnicodeStringView AName, TZOLXMLDocument* ADocument);
    // Compact binary XML while Optimized, else indented text.
    void SaveSchema(const UnicodeString& AName, TZOLXMLDocument* ADocument,
                    TVOZSkinFileKind AKind = TVOZSkinFileKind::sfkXML);

protected:
    void SetOptimized(bool AValue) { FOptimized = AValue; }

private:
    void LoadDocument(UnicodeStringView AName, TVOZSkinFileKind AKind, TZOLXMLDocument* ADocument);
    // The sfkImage file, else the sfkBitmap file, into the image; false when neither exists.
    bool LoadImageFile(UnicodeStringView AName, TZOLSkinImage* AImage);

    TVOZSkinFiles* FFiles;
    bool FOptimized = false;
};

// ---- Skin ----

class TVOZSkin : public TObject
{
    RTL_CLASS(TVOZSkin, TObject)
public:
    // Fresh resources of its own.
    TVOZSkin();
    TVOZSkin(TVOZSkinResources* AResources, bool AOwnsResources);
    ~TVOZSkin() override;
    TVOZSkin(const TVOZSkin&) = delete;
    TVOZSkin& operator=(const TVOZSkin&) = delete;

    // Clears the details and removes every file.
    void Clear();

    [[nodiscard]] TVOZSkinDetails* Details() const noexcept { return FDetails; }
    [[nodiscard]] TVOZSkinResources* Resources() const noexcept { return FResources; }
    [[nodiscard]] bool OwnsResources() const noexcept { return FOwnsResources; }
    [[nodiscard]] TVOZSkinFiles* Files() const noexcept { return FResources->Files(); }

private:
    TVOZSkinDetails* FDetails;
    TVOZSkinResources* FResources;
    bool FOwnsResources;
};
