/*
 * Mirrors a playlist source, either a local file or a URL, into the file list of a synchronization
 * task, and keeps the source and its two synchronization flags in the preimage's XML node. A local
 * file goes straight to the format registry; a URL is first downloaded into memory, and the reader
 * is picked from the content. Both ways deliver their entries through the task's AddItem. The
 * factory that makes these preimages is registered while the program's static objects are
 * initialized.
 */
#include "OVIX.Playlists.Preimages.Playlist.h"

#include "OVIX.Playlists.Preimages.Playlist.Dialog.h"

#include "ZOL.FileFormats.XML.h"
#include "ZOL.MUI.h"
#include "ZOL.Utils.FileSystem.h"
#include "ZOL.Web.Http.h"

#include "RTL.Clock.h"
#include "RTL.Streams.h"

#include <memory>

RTL_DEFINE_CLASS(TOVIXPlaylistBasedPreimage);
RTL_DEFINE_CLASS(TOVIXPlaylistBasedPreimageTask);
RTL_DEFINE_CLASS(TOVIXPlaylistBasedPreimageFactory);

namespace {

constexpr UnicodeStringView URINode = u"URI";
constexpr UnicodeStringView AutoSyncOnChangesAttribute = u"autoSyncOnChanges";
constexpr UnicodeStringView AutoSyncOnStartupAttribute = u"autoSyncOnStartup";

// Runs during static initialization. The repository makes its list on the first Register, so the
// order in which source files are initialized does not matter.
const bool Registered = [] {
    TOVIXPlaylistPreimageRepository::Register(TOVIXPlaylistBasedPreimageFactory::Create());
    return true;
}();

// What a downloaded list may name: URLs of other hosts, never local files.
[[nodiscard]] bool IsRemoteName(const UnicodeString& AName)
{
    return zoIsUrlFileName(AName) && !zoSameText(zoExtractFileScheme(AName), u"file");
}

} // namespace

// ---- TOVIXPlaylistBasedPreimage ----

TOVIXPlaylistCustomPreimageTask* TOVIXPlaylistBasedPreimage::CreateTask()
{
    // The task's constructor copies URI and settles there whether it is a URL, so a later edit of
    // the preimage does not reach a task that is already running.
    return TOVIXPlaylistBasedPreimageTask::Create(this);
}

bool TOVIXPlaylistBasedPreimage::ShowDialog(HWND AOwner)
{
    return TOVIXPlaylistPreimageDialog::Execute(this, AOwner);
}

void TOVIXPlaylistBasedPreimage::ConfigSave(TZOLXMLNode* ANode, IQUDPlaylistFilerContext* AContext)
{
    inherited::ConfigSave(ANode, AContext);
    ANode->Attributes()->SetValueAsBoolean(AutoSyncOnChangesAttribute, AutoSyncOnChanges());
    ANode->Attributes()->SetValueAsBoolean(AutoSyncOnStartupAttribute, AutoSyncOnStartup);
    ANode->Add(URINode)->SetNodeValue(AContext->TranslateFileName(URI));
}

TInterfacePtr<IZOLFileSystemWatcherTask> TOVIXPlaylistBasedPreimage::CreateWatcher()
{
    if (URI.empty() || zoIsUrlFileName(URI)) return nullptr;
    return TZOLFileSystemWatcher::AddFile(
        URI, TZOLFileSystemWatcherEvent(this, &TOVIXPlaylistBasedPreimage::SourceChanged));
}

void TOVIXPlaylistBasedPreimage::AssignSource(TOVIXPlaylistCustomAutoSyncPreimage* ASource)
{
    // A source of another kind has no URI to give, so the present one stays.
    if (auto* Source = dynamic_cast<TOVIXPlaylistBasedPreimage*>(ASource)) URI = Source->URI;
}

void TOVIXPlaylistBasedPreimage::ConfigLoadSource(TZOLXMLNode* ANode, IQUDPlaylistFilerContext* AContext)
{
    const UnicodeString Stored = ANode->GetChildValue(URINode);
    // An empty value bypasses the context and stays empty, which IsEmpty reports and Synchronize
    // takes as nothing to do.
    URI = Stored.empty() ? Stored : AContext->TranslateFileName(Stored);
    AutoSyncOnStartup = ANode->Attributes()->GetValueAsBoolean(AutoSyncOnStartupAttribute, false);
    // Must follow the assignment of URI: switching the flag on builds the watcher at once, from
    // the URI held at that moment.
    SetAutoSyncOnChanges(ANode->Attributes()->GetValueAsBoolean(AutoSyncOnChangesAttribute, false));
}

// ---- TOVIXPlaylistBasedPreimageTask ----

TOVIXPlaylistBasedPreimageTask::TOVIXPlaylistBasedPreimageTask(TOVIXPlaylistBasedPreimage* APreimage)
    : TImplements(APreimage), FURI(APreimage->URI), FIsURL(zoIsUrlFileName(FURI))
{}

void TOVIXPlaylistBasedPreimageTask::AddItem(const UnicodeString& AFileName, IQUDFileInfo* AFileInfo, Integer)
{
    if (FIsURL && !IsRemoteName(AFileName)) return;
    Files()->Add(AFileName, nullptr, TInterfacePtr<IInterface>(AFileInfo));
}

UnicodeString TOVIXPlaylistBasedPreimageTask::URLBasePath(const UnicodeString& AURL)
{
    return AURL.substr(0, size_t(zoLastDelimiter(u":\\/", AURL) + 1));
}

void TOVIXPlaylistBasedPreimageTask::CollectFiles()
{
    if (!FIsURL) {
        TQUDPlaylistFormats::LoadPlaylist(FURI, this);
        return;
    }
    TMemoryStream Content;
    Download(&Content);
    TQUDPlaylistReader* Created = nullptr;
    if (!TQUDPlaylistFormats::CreateReaderForStream(&Content, Created)) return;
    // Declared after Content, so the reader is destroyed before the stream it reads from.
    const std::unique_ptr<TQUDPlaylistReader> Reader(Created);
    Reader->AddBasePath(URLBasePath(FURI));
    Reader->Read(nullptr, this);
}

void TOVIXPlaylistBasedPreimageTask::Download(TStream* ATarget)
{
    FDeadline = GetTickCount64() + DownloadTimeout;
    bool Oversized = false;
    Int64 Received = 0;
    TZOLWebErrorInfo Outcome;
    TZOLHttp::Get(FURI)
        ->OnAccept(
            [&](const THttpResponse& AResponse) {
                // Refuses early by the announced length. OnData still counts the bytes, because a
                // response may announce no length at all.
                Oversized = AResponse.ContentLength > MaxDownloadSize;
                return !Oversized;
            },
            false)
        ->OnData([&](const void* AData, Integer ACount) {
            Received += ACount;
            // Exactly 16,777,216 bytes still pass; the chunk that crosses the bound is not
            // written.
            Oversized = Received > MaxDownloadSize;
            return !Oversized && ATarget->Write(AData, ACount) == ACount;
        })
        ->Run(IZOLHttpRequest::TStopTest(this, &TOVIXPlaylistBasedPreimageTask::DownloadStopped), Outcome);
    // Tested before the general outcome, so a transfer broken off for its size reports that
    // reason.
    if (Oversized) throw EHttpError(u"The playlist at " + FURI + u" is larger than 16 MiB", -3);
    // A cancelled task is not reported as a timeout, even when the deadline has passed as well.
    if (!Outcome.Succeeded() && !IsCanceled() && GetTickCount64() >= FDeadline)
        throw EHttpError(u"The playlist at " + FURI + u" did not arrive within 30 seconds", -2);
    TZOLHttp::CheckErrorInfo(Outcome);
}

bool TOVIXPlaylistBasedPreimageTask::DownloadStopped()
{
    return GetTickCount64() >= FDeadline;
}

// ---- TOVIXPlaylistBasedPreimageFactory ----

TOVIXPlaylistCustomPreimage* TOVIXPlaylistBasedPreimageFactory::CreatePreimage()
{
    return TOVIXPlaylistBasedPreimage::Create(this);
}

UnicodeString TOVIXPlaylistBasedPreimageFactory::GetName()
{
    return LangGetMsgPart(143, 4);
}
