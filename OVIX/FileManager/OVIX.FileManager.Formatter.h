#pragma once

// The player's layer over the file-info format strings: what only the player knows about a file (the real
// file name and format the file manager reports, the user's mark, the library's play statistics,
// internet radio), one shared factory for the program, the formatter service of the plug-in API and the
// legend of macros that inserts the chosen one into an edit.
//
// The file manager answers through IOVIXFileInfoFormatterHost, which it installs when it starts; until
// then the names are taken as they are and there are no marks or statistics.

#include "OVIX.API.FileInfo.h"
#include "QUD.FileInfo.FormatString.h"

#include "ZOL.UI.Menus.Popup.h"

#include <mutex>

class TControl;

// The play statistics of one file. Date tells the state: 0 not read, -1 read and not available, above
// 0 available.
struct TOVIXFileStatistics
{
    double Date = 0;
    double LastPlayDate = 0;
    Integer Mark = 0;
    Integer PlayCount = 0;
    double Rating = 0;
};
static_assert(sizeof(TOVIXFileStatistics) == 32);

// What the format strings ask of the file manager. Called from any thread.
struct IOVIXFileInfoFormatterHost : public IInterface
{
    RTL_INTERFACE(IOVIXFileInfoFormatterHost, IInterface, "{0735D391-F42C-4B62-A5AF-907BC08C6AA8}")
    [[nodiscard]] virtual UnicodeString GetRealFileName(const UnicodeString& AFileName) = 0;
    [[nodiscard]] virtual UnicodeString GetFileFormatText(const UnicodeString& AFileName) = 0;
    // A scheme that no file system handles.
    [[nodiscard]] virtual bool IsInternetURL(const UnicodeString& AFileName) = 0;
    // The rating byte: stars x 10 in bits 0 to 5, bit 7 for a valid mark; 0 for none.
    [[nodiscard]] virtual Byte GetMark(const UnicodeString& AFileName) = 0;
    // The user rates a file (a mark byte as GetMark gives); the rating provider's result.
    virtual HRESULT SetMark(const UnicodeString& AFileName, Byte AMark) = 0;
    // False when there is no music library or it knows nothing of the file.
    [[nodiscard]] virtual bool GetStatistics(const UnicodeString& AFileName,
                                             TOVIXFileStatistics& AStatistics) = 0;
};

// Nil restores the plain answers. The host outlives every evaluation that started while it was set.
void OVIXSetFileInfoFormatterHost(IOVIXFileInfoFormatterHost* AHost);

// The implementation of the plug-in file info: the record behind it and its place in its list.
struct IOVIXFileInfoInternal : public IInterface
{
    RTL_INTERFACE(IOVIXFileInfoInternal, IInterface, "{8E0C3F4B-2B6A-4D7E-9A51-6C1F0D9B2E47}")
    [[nodiscard]] virtual TQUDChapters* GetChapters() = 0;
    [[nodiscard]] virtual Integer GetFileNumber() = 0;
    [[nodiscard]] virtual Integer GetFileCount() = 0;
};

class TOVIXFileInfoFormatStringContext : public TQUDFileInfoFormatStringContext
{
    RTL_CLASS(TOVIXFileInfoFormatStringContext, TQUDFileInfoFormatStringContext)
public:
    TOVIXFileInfoFormatStringContext() = default;

    // Also forgets the mark and the statistics.
    void Initialize(TQUDCustomFileInfo* AFileInfo, Integer AIndex, Integer ATotal,
                    const UnicodeString& AFileFormat) override;

    // Read once per Initialize.
    [[nodiscard]] Byte Mark();
    // Nil when the file has none.
    [[nodiscard]] const TOVIXFileStatistics* Statistics();

protected:
    [[nodiscard]] UnicodeString GetFileFormat() override;
    [[nodiscard]] UnicodeString GetFileName() override;
    [[nodiscard]] virtual Byte GetMark();
    [[nodiscard]] virtual bool GetStatistics(TOVIXFileStatistics& AStatistics);

private:
    Byte FMark = 0;
    TOVIXFileStatistics FStatistics;
};

// The preview record at position 5 of 10, with five stars and sample statistics.
class TOVIXFileInfoFormatStringPreviewContext : public TOVIXFileInfoFormatStringContext
{
    RTL_CLASS(TOVIXFileInfoFormatStringPreviewContext, TOVIXFileInfoFormatStringContext)
public:
    TOVIXFileInfoFormatStringPreviewContext();

protected:
    [[nodiscard]] Byte GetMark() override { return 178; }
    [[nodiscard]] bool GetStatistics(TOVIXFileStatistics& AStatistics) override;
};

// Adds the extension functions, the mark and the statistics, and the player's folder rules. Keeps the
// last 16 templates compiled; Format is the way to evaluate through a shared instance from any thread.
class TOVIXFileInfoFormatStringFactory : public TQUDFileInfoFormatStringFactory
{
    RTL_CLASS(TOVIXFileInfoFormatStringFactory, TQUDFileInfoFormatStringFactory)
public:
    static constexpr Byte CategoryStatistics = 20;
    static constexpr Integer CacheCapacity = 16;

    TOVIXFileInfoFormatStringFactory() = default;
    void AfterConstruction() override;

    // "Radio" for an internet stream; for a track of a container file, the container's name (level 0)
    // or its folders; else the inherited rule.
    [[nodiscard]] UnicodeString GetFileDir(const UnicodeString& AFileName, Integer ALevel) override;

    // Evaluates ATemplate as text; serialised, since the cache changes with every evaluation.
    [[nodiscard]] UnicodeString Format(const UnicodeString& ATemplate, TObject* AContext);

protected:
    void RegisterFunctions() override;

private:
    Variant DoExtractFileExt(TObject* AContext, const TZOLExpressionElements& AParams);
    Variant DoRemoveFileExt(TObject* AContext, const TZOLExpressionElements& AParams);
    UnicodeString GetMark(TObject* AContext);
    UnicodeString GetRating(TObject* AContext);
    UnicodeString GetPlayCount(TObject* AContext);
    UnicodeString GetLastPlayDate(TObject* AContext);
    UnicodeString GetLastPlayTime(TObject* AContext);

    std::recursive_mutex FLock;
};

// ---- Routines ----

// The shared factory, created on first use.
[[nodiscard]] TOVIXFileInfoFormatStringFactory* FileInfoFormatStringFactory();
[[nodiscard]] UnicodeString FormatFileInfo(const UnicodeString& ATemplate, TQUDCustomFileInfo* AFileInfo,
                                           Integer AIndex, Integer ATotal, const UnicodeString& AFileFormat);
// With the preview record; a nil AFactory is the shared one.
[[nodiscard]] UnicodeString FormatFileInfoPreview(const UnicodeString& ATemplate,
                                                  TOVIXFileInfoFormatStringFactory* AFactory = nullptr);
// As the file manager reports it; without one, a URL of any scheme but "file".
[[nodiscard]] bool IsInternetStream(const UnicodeString& AFileName);
// Marks (ratings) can be read and written: a file manager is there.
[[nodiscard]] bool FileMarksSupported();
// The file manager's mark of the file; false without a file manager.
[[nodiscard]] bool GetFileMark(const UnicodeString& AFileName, Byte& AMark);
// E_NOTIMPL without a file manager.
HRESULT SetFileMark(const UnicodeString& AFileName, Byte AMark);
// An internet stream's address as it is; else the real file's name without folder and extension.
[[nodiscard]] UnicodeString GetFileDisplayName(const UnicodeString& AFileName);
// Whether the template shows the mark or the rating ("%M", "%Mark", "%Rating", "%Rt", ASCII case ignored).
[[nodiscard]] bool TemplateUsesMarks(UnicodeStringView ATemplate);
// Into AControl, or the focused control when nil; false when that is no text edit.
bool InsertTextIntoEdit(const UnicodeString& AText, TControl* AControl = nullptr);

// ---- The legend ----

// The popup of a factory's macros and functions by category; the chosen one goes into the target edit
// or to the plug-in's handler. Main thread only.
class TOVIXFileInfoFormatterLegend : public TZOLPopupMenu
{
    RTL_CLASS(TOVIXFileInfoFormatterLegend, TZOLPopupMenu)
public:
    explicit TOVIXFileInfoFormatterLegend(TComponent* AOwner);

    // ASender is an edit's button (or the edit): the edit receives the choice. Opens at the mouse. Any
    // format-string factory lists its macros; nil lists the file-info factory's.
    void PopupAtCursor(TObject* ASender, TZOLFormatStringFactory* AFactory);
    // AHandler (an IOVIXUIEdit or IOVIXAction) receives the choice.
    void ShowBelowRect(const TRect& ARect, IInterface* AHandler, TOVIXFileInfoFormatStringFactory* AFactory);

    [[nodiscard]] Integer GetCurrentDpi() override;
    // The chosen item's text goes to the target or the handler at once; otherwise its click is posted.
    void DoSelect(TMenuItem* AItem) override;

    // The text an item inserts: its hint (or caption) without "&", "(..)" as "()".
    [[nodiscard]] static UnicodeString ItemText(TMenuItem* AItem);

protected:
    void Notification(TComponent* AComponent, TOperation AOperation) override;
    void DoPopup(TObject* ASender) override;
    // False when neither the target nor the handler took the text.
    bool DoItemClick(TMenuItem* AItem);

private:
    void SetTarget(TControl* AValue);
    void Fill();

    TZOLFormatStringFactory* FFactory = nullptr;
    TControl* FTarget = nullptr;
    TInterfacePtr<IInterface> FHandler;
};

// The legend of the program, created on first use.
[[nodiscard]] TOVIXFileInfoFormatterLegend* FileInfoFormatterLegend();

// ---- The service ----

class TOVIXFileInfoFormatterService
    : public TImplements<TInterfacedObject, IOVIXServiceFileInfoFormatter, IOVIXServiceFileInfoFormatterUtils>
{
    RTL_CLASS(TOVIXFileInfoFormatterService, TInterfacedObject)
public:
    TOVIXFileInfoFormatterService() = default;

    // Registers one service with the core when it starts and withdraws it when it stops. The file
    // manager's start calls it; a second call changes nothing.
    static void RegisterWithCore();

    // The factories of index AIndex (1 and up; not owned) for files and for previews.
    static void RegisterFactory(Integer AIndex, TOVIXFileInfoFormatStringFactory* AFileFactory,
                                TOVIXFileInfoFormatStringFactory* APreviewFactory);
    static void UnregisterFactory(Integer AIndex);
    // Index 0 is the shared factory.
    [[nodiscard]] static bool GetFactory(Integer AIndex, bool AForPreview,
                                         TOVIXFileInfoFormatStringFactory*& AFactory);

    HRESULT Format(IOVIXString* ATemplate, IOVIXFileInfo* AFileInfo, Integer AIndex, IInterface* AContext,
                   IOVIXString** AResult) override;
    HRESULT ShowLegend(const TRect& ARect, Integer AIndex, IInterface* AHandler) override;
};
