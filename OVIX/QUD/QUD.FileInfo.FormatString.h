#pragma once

// The file-info language of format strings: templates such as "%Artist - %Title" evaluated against one
// file-info record. The context carries the record, its position in a list and the rendering options;
// the factory registers the file-info macros, the file-name functions and a few general functions.
// The player's factory and the playlist's item factory derive from these classes.
//
// Threads: a context is used by one thread at a time; a factory without a cache may be shared.

#include "QUD.FileInfo.h"

#include "ZOL.FormatString.h"

RTL_ENUM(TQUDFileInfoFormatStringOption, fsoFileDirAsParentDir, fsoReadableValues);
using TQUDFileInfoFormatStringOptions = TSet<TQUDFileInfoFormatStringOption>;

class TQUDFileInfoFormatStringContext : public TObject
{
    RTL_CLASS(TQUDFileInfoFormatStringContext, TObject)
public:
    // Readable values, no file info: call Initialize before evaluating.
    TQUDFileInfoFormatStringContext() = default;

    // AFileInfo is not owned. An AIndex or ATotal of 0 or less means GetIndex or GetTotal is asked; an
    // empty AFileFormat means GetFileFormat is. Empties the caches; the options stay.
    virtual void Initialize(TQUDCustomFileInfo* AFileInfo, Integer AIndex, Integer ATotal,
                            const UnicodeString& AFileFormat);

    // The cached values the macros show, each computed on first use.
    [[nodiscard]] TQUDCustomFileInfo* FileInfo() const noexcept { return FFileInfo; }
    [[nodiscard]] const UnicodeString& FileFormat();
    [[nodiscard]] const UnicodeString& FileName();
    [[nodiscard]] Integer Index();
    [[nodiscard]] Integer Total();

    TQUDFileInfoFormatStringOptions Options{TQUDFileInfoFormatStringOption::fsoReadableValues};

protected:
    // Empty for a URL, else the extension of the display file name in upper case.
    [[nodiscard]] virtual UnicodeString GetFileFormat();
    [[nodiscard]] virtual Integer GetIndex() { return 0; }
    [[nodiscard]] virtual Integer GetTotal() { return 0; }
    // The record's file name.
    [[nodiscard]] virtual UnicodeString GetFileName();

private:
    UnicodeString FFileFormat;
    TQUDCustomFileInfo* FFileInfo = nullptr;
    Integer FIndex = 0;
    Integer FTotal = 0;
    UnicodeString FFileName;
    bool FFileFormatKnown = false;
    bool FFileNameKnown = false;
};

// A template compiled by the file-info factory.
class TQUDFileInfoFormatString : public TZOLFormatString
{
    RTL_CLASS(TQUDFileInfoFormatString, TZOLFormatString)
public:
    using TZOLFormatString::TZOLFormatString;
};

// Macros and functions evaluate with a TQUDFileInfoFormatStringContext (or a descendant) as context. A
// template with a syntax error compiles quietly into what was built before the error.
class TQUDFileInfoFormatStringFactory : public TZOLFormatStringFactory
{
    RTL_CLASS(TQUDFileInfoFormatStringFactory, TZOLFormatStringFactory)
public:
    // The legend's categories.
    static constexpr Byte CategoryGeneral = 0;
    static constexpr Byte CategoryText = 3;
    static constexpr Byte CategoryValues = 10;
    static constexpr Byte CategoryFile = 11;

    TQUDFileInfoFormatStringFactory();

    // ALevel 0 or less: the folder of AFileName. ALevel n: the name of the folder n levels up (1 holds
    // the file; a disc folder such as "CD1" at level 1 gives the folder above it); where there is none, a
    // URL's folder or the display name of the drive.
    [[nodiscard]] virtual UnicodeString GetFileDir(const UnicodeString& AFileName, Integer ALevel);

    // "CD1", "Disc 2", "disk03": a folder that splits an album by disc.
    [[nodiscard]] static bool IsDiscFolderName(UnicodeStringView AName);
    // The folder name ALevel delimiters before the end of ADir (1 the last one); empty where there is none.
    [[nodiscard]] static UnicodeString ExtractFolderName(UnicodeStringView ADir, Integer ALevel);
    // "Drive (/)": the drive manager's display name of the drive that holds AFileName.
    [[nodiscard]] static UnicodeString DriveDisplayName(UnicodeStringView AFileName);

protected:
    [[nodiscard]] TZOLExpression* CreateExpression(const UnicodeString& AText,
                                                   TZOLExpressionElement* ARoot) override;
    void RegisterFunctions() override;

    // %Comment; subclasses replace it.
    [[nodiscard]] virtual UnicodeString GetComment(TObject* AContext);
    [[nodiscard]] virtual Variant FunctionRandom(TObject* AContext, const TZOLExpressionElements& AParams);

    [[nodiscard]] static TQUDFileInfoFormatStringContext& ContextOf(TObject* AContext);
    [[nodiscard]] static bool IsReadable(TObject* AContext);

private:
    using TGetter = UnicodeString (TQUDFileInfoFormatStringFactory::*)(TObject* AContext);
    using TFunction = Variant (TQUDFileInfoFormatStringFactory::*)(TObject* AContext,
                                                                   const TZOLExpressionElements& AParams);
    struct TMacro
    {
        UnicodeStringView Name;
        Byte Category;
        TGetter Getter;
    };
    void RegisterMacros(std::span<const TMacro> AMacros);
    void Register(UnicodeStringView AName, TFunction AFunction, Integer AParamCount, bool APure,
                  Byte ACategory);

    // Values of the record
    template <Integer AIndex> UnicodeString GetValue(TObject* AContext);
    template <Integer AIndex> UnicodeString GetMultiValue(TObject* AContext);
    template <Integer APart> UnicodeString GetNumberPart(TObject* AContext);
    UnicodeString GetArtist(TObject* AContext);
    UnicodeString GetTitle(TObject* AContext);
    UnicodeString GetBitrate(TObject* AContext);
    UnicodeString GetBitDepth(TObject* AContext);
    UnicodeString GetBPM(TObject* AContext);
    UnicodeString GetChannels(TObject* AContext);
    UnicodeString GetCommentMacro(TObject* AContext) { return GetComment(AContext); }
    UnicodeString GetDuration(TObject* AContext);
    UnicodeString GetIndex(TObject* AContext);
    UnicodeString GetTotal(TObject* AContext);
    UnicodeString GetSampleRate(TObject* AContext);

    // File properties
    template <Integer ADate> UnicodeString GetFileDateOnly(TObject* AContext);
    template <Integer ADate> UnicodeString GetFileTime(TObject* AContext);
    template <Integer ADate> UnicodeString GetFileDateAndTime(TObject* AContext);
    UnicodeString GetFileFormat(TObject* AContext);
    UnicodeString GetFileSize(TObject* AContext);

    // Functions
    Variant DoRandom(TObject* AContext, const TZOLExpressionElements& AParams);
    Variant DoToday(TObject* AContext, const TZOLExpressionElements& AParams);
    Variant DoPrefixToTail(TObject* AContext, const TZOLExpressionElements& AParams);
    Variant DoPrefixTrim(TObject* AContext, const TZOLExpressionElements& AParams);
    Variant DoTag(TObject* AContext, const TZOLExpressionElements& AParams);
    Variant DoFileDir(TObject* AContext, const TZOLExpressionElements& AParams);
    Variant DoFileName(TObject* AContext, const TZOLExpressionElements& AParams);
    Variant DoFileParentDir(TObject* AContext, const TZOLExpressionElements& AParams);
};

// The sample record that template editors evaluate for their preview: fixed values and dates, and a
// by-name lookup that answers with the name asked for.
class TQUDFileInfoPreview : public TQUDFileInfo
{
    RTL_CLASS(TQUDFileInfoPreview, TQUDFileInfo)
public:
    TQUDFileInfoPreview();

    // Created on first use, freed at exit.
    [[nodiscard]] static TQUDFileInfoPreview* Instance();

    [[nodiscard]] UnicodeString GetPropValue(UnicodeStringView AName) override
    {
        return UnicodeString(AName);
    }

protected:
    void ReadFileDates() override;
};
