#pragma once

// The root of the tag library: a tag (one tag of one format, held as a file-info record), the tags
// container (one audio file with the tags it carries), the registry of container classes and tag names,
// the library's error, the routines on multi-value texts (several values of a field in one text,
// separated by ";"), and the rewrite object that saves a changed file safely.

#include "QUD.FileInfo.h"

#include "ZOL.Classes.StringList.h"
#include "ZOL.Generics.Collections.h"

#include <functional>
#include <memory>
#include <vector>

class EYUBError : public Exception
{
    RTL_CLASS_INLINE(EYUBError, Exception)
public:
    using Exception::Exception;
};

// ---- Tags ----

class TYUBTag : public TQUDFileInfo
{
    RTL_CLASS(TYUBTag, TQUDFileInfo)
public:
    TYUBTag() = default;

    // The writer removes the tag from the file instead of writing it.
    bool DeleteTagOnSave = false;
    // "ID3v1", "ID3v2", "APE", "Vorbis" and the names of the MP4 and ASF tags; set by the constructor.
    UnicodeString TagName;
    // The bytes the tag took in the stream it was read from; 0 when there was none.
    Cardinal TagSize = 0;

protected:
    void AssignCore(TQUDCustomFileInfo* ASource) override;
};

using TYUBTagClass = TClassOf<TYUBTag>;

// A new tag of class T read by its Load from the whole file AStream; nothing is left over on an error.
template <class T> [[nodiscard]] T* YUBLoadTag(TStream* AStream)
{
    std::unique_ptr<T> Tag(T::Create());
    Tag->Load(AStream);
    return Tag.release();
}

// ---- Containers ----

RTL_ENUM(TYUBTagsContainerFlag, tcfDetectable, tcfFlag1, tcfVirtual);
using TYUBTagsContainerFlags = TSet<TYUBTagsContainerFlag>;

class TYUBTagsContainer;

// A container class with its class-level answers, which the registry asks without creating it.
struct TYUBTagsContainerClass
{
    TClassOf<TYUBTagsContainer> ClassType;
    TYUBTagsContainerFlags (*GetFlags)();
    // Entries "*." + extension + ";".
    UnicodeString (*GetFileMask)();
    Byte (*GetCapabilities)();

    template <class T> [[nodiscard]] static const TYUBTagsContainerClass& Of()
    {
        static const TYUBTagsContainerClass Record{ClassOf<T>(), &T::GetFlags, &T::GetFileMask,
                                                   &T::GetCapabilities};
        return Record;
    }
};

using TYUBProgressEvent = TZOLProgressEvent;

// One audio file with every tag it carries. A container class hides GetFlags, GetFileMask and
// GetCapabilities with its own and answers ClassInfo with TYUBTagsContainerClass::Of<itself>().
//
// Saving a file (SaveToFile) goes through a TYUBFileRewriter: Save changes the rewriter's view of the
// file, and the file itself changes only when all of it succeeded.
class TYUBTagsContainer : public TZOLUnknownObject
{
    RTL_CLASS(TYUBTagsContainer, TZOLUnknownObject)
public:
    TYUBTagsContainer();
    ~TYUBTagsContainer() override;

    // Creation through the class's virtual constructor, then loading (not for virtual containers).
    // Errors of loading reach the caller.
    [[nodiscard]] static TYUBTagsContainer* CreateFromFile(const TYUBTagsContainerClass& AClass,
                                                           const UnicodeString& AFileName, UInt64 AFlags);
    [[nodiscard]] static TYUBTagsContainer* CreateFromStream(const TYUBTagsContainerClass& AClass,
                                                             TStream* AStream, UInt64 AFlags);

    [[nodiscard]] static TYUBTagsContainerFlags GetFlags() { return {TYUBTagsContainerFlag::tcfDetectable}; }
    [[nodiscard]] static UnicodeString GetFileMask() { return {}; }
    [[nodiscard]] static Byte GetCapabilities() { return 5; }
    [[nodiscard]] virtual const TYUBTagsContainerClass& ClassInfo() const;
    [[nodiscard]] bool IsFlag1Set() const;

    // Reads the tags and the stream info from the stream (the whole file); false here.
    virtual bool Load(TStream*) { return false; }
    // Writes the tags back into the stream that holds the whole file; false here.
    virtual bool Save(TStream*) { return false; }
    // Reads the file through a buffered read-only stream that shares reading; a URL loads nothing.
    virtual void LoadFromFile(const UnicodeString& AFileName);
    // From position 0; then the stream info and the file's name and size go to every tag. A virtual
    // container raises EInvalidOperation.
    virtual void LoadFromStream(TStream* AStream);
    // Refuses a virtual container ("Cannot modify virtual container") and a file the user may not write
    // ("Cannot write "%s": the file is read-only"); a failed save raises "Something goes wrong while
    // saving the file" and leaves the file as it was.
    virtual void SaveToFile();
    // The extension of FileName in upper case.
    [[nodiscard]] virtual UnicodeString GetFileFormat();
    // The tags merged into ATarget: first every tag that is not weak, then the weak ones, each with
    // PreferBetter set.
    virtual void GetInfo(TQUDFileInfo* ATarget);
    [[nodiscard]] TQUDFileInfo* CreateFileInfo();
    // Also every tag's file name.
    virtual void SetFileName(const UnicodeString& AValue);

    // A tag of AClass, stored in AField and owned by the container.
    template <class T> void AddTag(T*& AField)
    {
        AField = T::Create();
        FTags->Add(AField);
    }
    [[nodiscard]] Integer TagCount() const { return FTags->Count(); }
    [[nodiscard]] TYUBTag* GetTag(Integer AIndex) const { return FTags->Items(AIndex); }

    [[nodiscard]] TQUDChapters* Chapters() const noexcept { return FChapters; }
    [[nodiscard]] const UnicodeString& GetFileName() const noexcept { return FFileName; }
    [[nodiscard]] UInt64 Flags() const noexcept { return FFlags; }
    [[nodiscard]] bool Loaded() const noexcept { return FLoaded; }

    // Handed to range replacements when a tag at the start of the file grows or shrinks.
    TYUBProgressEvent OnProgress;
    TQUDStreamInfo StreamInfo;
    // The size of the stream or file after the last load or save.
    Int64 FileSize = 0;

private:
    TQUDChapters* FChapters;
    TZOLObjectListOf<TYUBTag>* FTags;
    UnicodeString FFileName;
    UInt64 FFlags = 0;
    bool FLoaded = false;
};

// ---- The registry ----

class TYUBTagsManager : public TZOLUnknownObject
{
    RTL_CLASS(TYUBTagsManager, TZOLUnknownObject)
public:
    TYUBTagsManager();
    ~TYUBTagsManager() override;

    // Containers are tried in registration order; duplicates are not checked.
    void RegisterContainer(const TYUBTagsContainerClass& AClass);
    // Kept once, sorted with digit runs compared as numbers.
    void RegisterTag(const UnicodeString& AName);

    // The first container whose class loads the stream: by double extension, by extension, then the
    // detectable classes, the virtual ones and, when nothing loaded, AUseFallback is set and there is no
    // file name, the classes that are not detectable. A class that raises while it loads is skipped.
    bool Find(TStream* AStream, TYUBTagsContainer*& AContainer, UInt64 AFlags, const UnicodeString& AFileName,
              bool AUseFallback);

    [[nodiscard]] Integer ContainerCount() const { return Integer(FContainers.size()); }
    [[nodiscard]] const TYUBTagsContainerClass& Container(Integer AIndex) const
    {
        return *FContainers[size_t(AIndex)];
    }
    [[nodiscard]] TZOLStringList* TagNames() const noexcept { return FTagNames; }

private:
    std::vector<const TYUBTagsContainerClass*> FContainers;
    TZOLStringList* FTagNames;
};

// The registry, made on first use.
[[nodiscard]] TYUBTagsManager* TagsManager();

// ---- Multi-value texts ----

// AList with AValue appended unless AValue is one of its items already.
[[nodiscard]] UnicodeString TagsAddValue(const UnicodeString& AList, const UnicodeString& AValue);
// The parts between ASeparator joined by ";" (parts trimmed, empty ones dropped).
[[nodiscard]] UnicodeString TagsDecodeValues(const UnicodeString& AValue, Char ASeparator);
// With AMultiValue every ";"-part (trimmed, empty ones dropped), else the value when not empty; returns
// the number of calls.
Integer TagsEnumValues(const UnicodeString& AValue, bool AMultiValue,
                       const std::function<void(const UnicodeString&)>& AProc);
[[nodiscard]] UnicodeString TagsFirstValue(const UnicodeString& AValue);
// Trimmed, then cut at the first control character other than TAB, LF and CR.
[[nodiscard]] UnicodeString TagsCleanValue(const UnicodeString& AValue);
// Every line break CR LF; with ATrimLines every line trimmed and followed by CR LF.
[[nodiscard]] UnicodeString TagsNormalizeLineBreaks(const UnicodeString& AText, bool ATrimLines);

// Replaces the AOldLength bytes at AOffset by the rest of AData: in the rewriter's view when AStream is a
// TYUBFileRewriter, else in the stream itself, moving what follows.
void TagsReplaceRange(TStream* AStream, TStream* AData, Int64 AOffset, Int64 AOldLength,
                      const TYUBProgressEvent& AOnProgress, TObject* ASender);

// ---- Safe saving ----

// A view of a file that a save changes in memory (replaced, inserted and cut ranges, plain writes) and
// Commit then writes: in place when the file keeps its length and every byte of the file that stays
// keeps its place (only changed bytes are written), else as a new file beside the original (created
// exclusively, with the original's permissions, synced) renamed over it. A symbolic link is followed, so
// the link stays. Until Commit the file is untouched; after a failed Commit it is as it was and no
// temporary file is left. The file is held with an exclusive lock for the rewriter's life.
class TYUBFileRewriter : public TStream
{
    RTL_CLASS(TYUBFileRewriter, TStream)
public:
    // Raises the file stream's open error.
    explicit TYUBFileRewriter(const UnicodeString& AFileName);
    ~TYUBFileRewriter() override;

    Int64 Read(void* ABuffer, Int64 ACount) override;
    Int64 Write(const void* ABuffer, Int64 ACount) override;
    Int64 Seek(Int64 AOffset, TSeekOrigin AOrigin) override;
    [[nodiscard]] Int64 GetSize() override { return FSize; }
    void SetSize(Int64 ANewSize) override;

    // Replaces AOldLength bytes at AOffset by ANewLength bytes of AData.
    void Replace(Int64 AOffset, Int64 AOldLength, const void* AData, Int64 ANewLength);
    // Writes the changes to the file; raises EWriteError or the system's error when that fails.
    void Commit(const TYUBProgressEvent& AOnProgress = nullptr, TObject* ASender = nullptr);

    // Whether the last Commit wrote in place, and the bytes it wrote to the file.
    [[nodiscard]] bool CommittedInPlace() const noexcept { return FInPlace; }
    [[nodiscard]] Int64 BytesWritten() const noexcept { return FBytesWritten; }

private:
    // A run of the view: bytes of the original file from Source, or of FData from Source when Added.
    struct TPiece
    {
        Int64 Source;
        Int64 Length;
        bool Added;
    };

    void ReadPiece(const TPiece& APiece, Int64 AOffset, void* ABuffer, Int64 ACount);
    void ReadOriginal(Int64 AOffset, void* ABuffer, Int64 ACount);
    [[nodiscard]] bool CanWriteInPlace() const;
    void WriteInPlace();
    void WriteNewFile(const TYUBProgressEvent& AOnProgress, TObject* ASender);

    UnicodeString FFileName;
    THandleStream* FFile;
    Int64 FOriginalSize;
    std::vector<TPiece> FPieces;
    std::string FData;
    Int64 FSize;
    Int64 FPosition = 0;
    bool FInPlace = false;
    Int64 FBytesWritten = 0;
    static constexpr Int64 ReadBlockSize = 65536;
    std::string FBlock;
    Int64 FBlockStart = 0;
};
