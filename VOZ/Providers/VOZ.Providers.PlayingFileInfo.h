#pragma once

// The two process-wide file info providers. "prvPlayingFileInfo" describes the track being played: its
// format strings know the chapter, playlist, station, time code and five user templates, it feeds the
// running-line title and shows synchronised lyrics. "prvPlaylistFileInfo" describes the focused entry of
// the active playlist while it is bound. Both live from the core's initialization to its finalization.
// GUI thread only, but for the searches of the base.

#include "VOZ.Providers.FileInfo.h"

#include "OVIX.FileManager.Formatter.h"

#include <array>

class TOVIXCore;
class TVOZProviderPlayingFileInfo;

// The factory of the playing file's texts; without a provider its macros give placeholder words.
class TVOZProviderPlayingFileInfoFormatter final : public TOVIXFileInfoFormatStringFactory
{
    RTL_CLASS(TVOZProviderPlayingFileInfoFormatter, TOVIXFileInfoFormatStringFactory)
public:
    explicit TVOZProviderPlayingFileInfoFormatter(TVOZProviderPlayingFileInfo* AProvider)
        : FProvider(AProvider)
    {}

protected:
    void RegisterFunctions() override;

private:
    UnicodeString GetChapter(TObject* AContext);
    UnicodeString GetPlaylist(TObject* AContext);
    UnicodeString GetStationName(TObject* AContext);
    UnicodeString GetTimeCode(TObject* AContext);
    template <Integer N> UnicodeString GetUserTemplate(TObject* AContext);

    TVOZProviderPlayingFileInfo* FProvider;
};

class TVOZProviderPlayingFileInfoCustomPersistent : public TZOLUnknownObject
{
    RTL_CLASS(TVOZProviderPlayingFileInfoCustomPersistent, TZOLUnknownObject)
public:
    explicit TVOZProviderPlayingFileInfoCustomPersistent(TVOZProviderPlayingFileInfo* AOwner) : FOwner(AOwner)
    {}
    [[nodiscard]] TVOZProviderPlayingFileInfo* Owner() const noexcept { return FOwner; }

private:
    TVOZProviderPlayingFileInfo* FOwner;
};

// The current lyrics line, -1 for none.
class TVOZProviderPlayingFileInfoLyricsController final : public TVOZProviderPlayingFileInfoCustomPersistent
{
    RTL_CLASS(TVOZProviderPlayingFileInfoLyricsController, TVOZProviderPlayingFileInfoCustomPersistent)
public:
    using TVOZProviderPlayingFileInfoCustomPersistent::TVOZProviderPlayingFileInfoCustomPersistent;
    [[nodiscard]] Integer CurrentLine() const noexcept { return FCurrentLine; }
    // Held to -1..count-1; a change notifies "LiveLyrics" and "LiveLyricsCurrentLine".
    void SetCurrentLine(Integer AValue);

private:
    Integer FCurrentLine = -1;
};

class TVOZProviderPlayingFileInfo : public TVOZProviderFileInfo
{
    RTL_CLASS(TVOZProviderPlayingFileInfo, TVOZProviderFileInfo)
public:
    static constexpr Integer UserTemplateCount = 5;

    explicit TVOZProviderPlayingFileInfo(TComponent* AOwner);
    ~TVOZProviderPlayingFileInfo() override;

    [[nodiscard]] const UnicodeString& ChapterName() const noexcept { return FChapterName; }
    [[nodiscard]] TVOZProviderPlayingFileInfoFormatter* PreviewFormatter() const noexcept
    {
        return FPreviewFormatter;
    }
    [[nodiscard]] TVOZProviderPlayingFileInfoLyricsController* LyricsController() const noexcept
    {
        return FLyricsController;
    }
    // 1-based AIndex; "" outside 1..5.
    [[nodiscard]] UnicodeString UserTemplate(Integer AIndex) const;
    void SetUserTemplate(Integer AIndex, const UnicodeString& AValue);
    UnicodeString TitleTemplate;
    UnicodeString TitleTemplateURL;

    // The running line's text from the title template for this file (the URL one for a stream).
    void UpdateTitle();
    [[nodiscard]] const UnicodeString& TitleTemplateInUse() const;

    [[nodiscard]] TOVIXFileInfoFormatStringFactory* GetFormatter() override;
    void NotifyAlbumArtChanged() override;
    void NotifyInfoChanged() override;
    void NotifyMarkChanged() override;
    void NotifyTextChanged() override;
    void CoreMessage(Integer AMessage, Integer AParam1, void* AParam2, HRESULT& AResult) override;
    void LoadFile(TQUDCustomFileInfo* AInfo) override;

private:
    UnicodeString FChapterName;
    TVOZProviderPlayingFileInfoFormatter* FFormatter;
    TVOZProviderPlayingFileInfoFormatter* FPreviewFormatter;
    TVOZProviderPlayingFileInfoLyricsController* FLyricsController;
    Integer FReloadAlbumArtMessageID;
    Integer FUpdateChapterMessageID;
    std::array<UnicodeString, UserTemplateCount> FUserTemplates;
};

// ---- Lyrics pins ----

class TVOZProviderPlayingFileInfoCustomLyricsService
    : public TImplements<TVOZBindingProviderCustomService, IVOZBindingServiceDataText,
                         IVOZBindingServiceDataTextEx, IVOZBindingServiceAccessibility>
{
    RTL_CLASS(TVOZProviderPlayingFileInfoCustomLyricsService, TVOZBindingProviderCustomService)
public:
    using TImplements::TImplements;

    [[nodiscard]] virtual UnicodeString FormatText(const UnicodeString& AFormat) = 0;
    [[nodiscard]] virtual bool HasText() = 0;

    [[nodiscard]] UnicodeString GetText() override { return GetText(UnicodeString()); }
    [[nodiscard]] UnicodeString GetText(const UnicodeString& AFormat) override;
    [[nodiscard]] bool GetEnabled() override { return HasText(); }

protected:
    [[nodiscard]] TVOZProviderPlayingFileInfo* Provider() const
    {
        return static_cast<TVOZProviderPlayingFileInfo*>(Owner());
    }
};

// Every line followed by CR LF; the current one behind U+200B (or the format with "%v" for it); U+200B
// first when there is no current line.
class TVOZProviderPlayingFileInfoLyrics final : public TVOZProviderPlayingFileInfoCustomLyricsService
{
    RTL_CLASS(TVOZProviderPlayingFileInfoLyrics, TVOZProviderPlayingFileInfoCustomLyricsService)
public:
    using TVOZProviderPlayingFileInfoCustomLyricsService::TVOZProviderPlayingFileInfoCustomLyricsService;
    [[nodiscard]] UnicodeString FormatText(const UnicodeString& AFormat) override;
    [[nodiscard]] bool HasText() override;
};

class TVOZProviderPlayingFileInfoLyricsCurrentLine final
    : public TVOZProviderPlayingFileInfoCustomLyricsService
{
    RTL_CLASS(TVOZProviderPlayingFileInfoLyricsCurrentLine, TVOZProviderPlayingFileInfoCustomLyricsService)
public:
    using TVOZProviderPlayingFileInfoCustomLyricsService::TVOZProviderPlayingFileInfoCustomLyricsService;
    [[nodiscard]] UnicodeString FormatText(const UnicodeString& AFormat) override;
    [[nodiscard]] bool HasText() override;
};

// ---- The process-wide instances ----

// Nil before the core initializes and after it finalizes.
[[nodiscard]] TVOZProviderPlayingFileInfo* PlayingFileInfoProvider();
// Creates "prvPlayingFileInfo" (and "prvPlaylistFileInfo") when the core initializes and frees them when
// it finalizes; unregistering while it is initialized frees them at once.
void RegisterFileInfoProviders(TOVIXCore* ACore);
void UnregisterFileInfoProviders(TOVIXCore* ACore);
