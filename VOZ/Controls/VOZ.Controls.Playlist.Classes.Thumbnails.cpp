/*
 * Fills the view's thumbnail cache from a background task. Execute walks the entries one at a
 * time, skips names already cached, asks the album-art service for the rest and waits until
 * OnReceive signals the answer, so a single key field is enough to tell ThumbnailReceived which
 * file an image belongs to. Complete then hands the batch's generation and a moved flag to the
 * view on the main thread.
 */
#include "VOZ.Controls.Playlist.Classes.h"

#include "OVIX.Core.h"
#include "OVIX.FileManager.Services.AlbumArts.h"
#include "QUD.FileInfo.h"

RTL_DEFINE_CLASS(TVOZPlaylistViewAlbumThumbnails);

namespace {

// How often a wait for an answer looks whether the task was canceled.
constexpr Cardinal CancelPoll = 10;

} // namespace

TVOZPlaylistViewAlbumThumbnails::TVOZPlaylistViewAlbumThumbnails(TVOZPlaylistView* AView, const TSize& ASize,
                                                                 std::vector<TEntry> AEntries, Integer AFirstVisible,
                                                                 Integer AGeneration)
    : TOVIXCustomAlbumThumbnailsFetcher(ASize, AView, TThreadMethod(AView, &TVOZPlaylistView::Invalidate)),
      FView(AView), FCache(AView->ThumbnailCache()), FEntries(std::move(AEntries)), FFirstVisible(AFirstVisible),
      FGeneration(AGeneration), FKeyLock(this, u"TVOZPlaylistViewAlbumThumbnails")
{}

TVOZPlaylistViewAlbumThumbnails::~TVOZPlaylistViewAlbumThumbnails() = default;

void TVOZPlaylistViewAlbumThumbnails::Execute()
{
    for (const TEntry& Entry : FEntries) {
        if (IsCanceled()) return;
        TInterfacePtr<IZOLImage> Known;
        if (FCache->TryGet(Entry.FileName, Known)) continue;
        {
            TZOLSectionLock Lock(FKeyLock);
            FKey = Entry.FileName;
        }
        // Must come before the request: an answer may arrive before Get returns, and a reset after
        // it would wipe that signal and leave the loop waiting until cancellation.
        FAnswered.Reset();
        Int64 Request = 0;
        try {
            Request = TOVIXServiceAlbumArts::Get(Entry.FileName, Entry.FileInfo.get(), this, Options(), 1);
        } catch (const Exception&) {
            // No album-art service: nothing can be fetched.
            return;
        }
        while (!FAnswered.WaitForNoSync(CancelPoll))
            if (IsCanceled()) {
                // The search must not answer a receiver that is gone.
                if (const auto Service = TOVIXCore::GetInstance()->QueryService<IOVIXServiceAlbumArtImpl>();
                    Service && Request != 0)
                    (void)Service->Cancel(Request, 1);
                return;
            }
    }
    // True if the view scrolled during the batch, for example from first row 40 to 55;
    // ThumbnailTaskEnded then starts a new batch. A canceled run leaves it unset.
    FMoved = !IsCanceled() && FView->SharedFirstVisible() != FFirstVisible;
}

void TVOZPlaylistViewAlbumThumbnails::ThumbnailReceived(const TInterfacePtr<IZOLImage>& AThumbnail)
{
    if (!IsCanceled()) {
        TZOLSectionLock Lock(FKeyLock);
        FCache->Add(FKey, AThumbnail);
    }
}

void TVOZPlaylistViewAlbumThumbnails::OnReceive(IOVIXImage* AImage, IOVIXImageContainer* AContainer)
{
    TOVIXCustomAlbumThumbnailsFetcher::OnReceive(AImage, AContainer);
    // Signaled last, because it lets Execute go on and overwrite FKey.
    FAnswered.Signal();
}

void TVOZPlaylistViewAlbumThumbnails::Complete()
{
    TOVIXCustomAlbumThumbnailsFetcher::Complete();
    // Copied to locals so that the posted call does not need this task object to exist any more.
    TVOZPlaylistView* View = FView;
    const Integer Generation = FGeneration;
    const bool Moved = FMoved;
    TZOLMainThread::RunProc([View, Generation, Moved] { View->ThumbnailTaskEnded(Generation, Moved); }, false, View);
}
