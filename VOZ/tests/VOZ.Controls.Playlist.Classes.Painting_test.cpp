/*
 * Checks what a playlist view paints and how it fetches album thumbnails. Paint tests give each
 * resource a plain colour, draw the view and read single pixels, or compare the picture with a
 * stored reference. For the thumbnails a fake album-art service is registered with the core. A
 * paint starts a task that asks this service, and the answers come back through the main thread's
 * queue, so the tests pump that queue until the view reports no fetching. The fake's lists are
 * shared between threads and guarded by its mutex.
 */
#include "VOZ.Controls.Playlist.Classes.h"

#include "VOZ.RenderBuffer.h"

#include "OVIX.Core.h"
#include "OVIX.FileManager.Services.AlbumArts.h"
#include "OVIX.Images.h"
#include "QUD.FileChangeNotifier.h"

#include "ZOL.Classes.Streams.h"
#include "ZOL.Graphics.Images.h"
#include "ZOL.Threading.h"

#include "VOZPlaylistViewTestSupport.h"

#include "TestLoop.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <mutex>
#include <thread>
#include <tuple>

namespace {

// The fields come in the order blue, green, red, alpha, so Red has its 255 in the third place.
constexpr TZOLPixel32 Red{0, 0, 255, 255};
constexpr TZOLPixel32 Green{0, 200, 0, 255};
constexpr TZOLPixel32 Blue{255, 0, 0, 255};

// A green 40 x 40 PNG, as an album-art search hands its art on.
TInterfacePtr<IOVIXImageContainer> GreenArt()
{
    std::vector<TZOLPixel32> Pixels(40 * 40, Green);
    // The pixels are encoded and read back through a stream, so the view gets a container with
    // real image data to decode and not a ready bitmap.
    const std::unique_ptr<TZOLImage> Image(TZOLImage::Create(Pixels.data(), 40, 40));
    const TInterfacePtr<IZOLDataContainer> Data = TOVIXImageContainer::Encode(Image.get(), 4);
    const std::unique_ptr<TMemoryStream> Stream(TMemoryStream::Create());
    Stream->WriteBuffer(Data->GetData(), Int64(Data->GetDataSize()));
    const TInterfacePtr<TOVIXImageContainerAdapter> Plain(TOVIXImageContainerAdapter::Create(Stream.get()));
    return TOVIXImageContainerAdapter::Create(Plain->Data(), UnicodeString());
}

// Keeps the requests; answers at once (with Art, nil for no art) unless Hold is set, then when the test
// says so. A canceled request is forgotten.
class TFakeAlbumArts final : public TImplements<TInterfacedObject, IOVIXServiceAlbumArtImpl>
{
    RTL_CLASS_INLINE(TFakeAlbumArts, TInterfacedObject)
public:
    // Takes the same lock under which held requests are answered, so it cannot return in the
    // middle of an answer. After it the receiver is no longer in the list. An unknown ID removes
    // nothing and still succeeds.
    HRESULT Cancel(Int64 ATaskID, Integer) override
    {
        std::lock_guard Lock(Mutex);
        Held.erase(std::remove_if(Held.begin(), Held.end(), [&](const auto& H) { return H.first == ATaskID; }),
                   Held.end());
        return S_OK;
    }
    HRESULT CacheClear() override { return S_OK; }
    HRESULT CacheRemove(const UnicodeString&) override { return S_OK; }
    // The direct searches are not supported; requests are recorded and answered by the Get that
    // takes a file name.
    HRESULT Find(TQUDFileInfo*, TOVIXAlbumArtSearchOptions*, IOVIXImage**, IOVIXImageContainer**) override
    {
        return E_NOTIMPL;
    }
    Int64 Get(TQUDFileInfo*, IOVIXAlbumArtReceiver*, TOVIXAlbumArtSearchOptions*) override { return 0; }
    HRESULT Find(const UnicodeString&, TQUDFileInfo*, TOVIXAlbumArtSearchOptions*, IOVIXImage**,
                 IOVIXImageContainer**) override
    {
        return E_NOTIMPL;
    }
    Int64 Get(const UnicodeString& AFileName, TQUDFileInfo*, IOVIXAlbumArtReceiver* AReceiver,
              TOVIXAlbumArtSearchOptions*, Byte) override
    {
        std::unique_lock Lock(Mutex);
        Requests.push_back(AFileName);
        const Int64 ID = Int64(Requests.size());
        if (Hold) {
            Held.emplace_back(ID, AReceiver);
            return ID;
        }
        // The lock is released before the receiver is called. A receiver that calls back into this
        // service, for example to cancel, would otherwise lock the same mutex twice on one thread.
        Lock.unlock();
        AReceiver->OnReceive(nullptr, Art.get());
        return ID;
    }
    [[nodiscard]] Integer CountOf(const UnicodeString& AFileName)
    {
        std::lock_guard Lock(Mutex);
        return Integer(std::count(Requests.begin(), Requests.end(), AFileName));
    }
    // Hands the list over and leaves an empty one, so a test can look at the requests of its next
    // step alone.
    [[nodiscard]] std::vector<UnicodeString> TakeRequests()
    {
        std::lock_guard Lock(Mutex);
        return std::exchange(Requests, {});
    }
    [[nodiscard]] size_t HeldCount()
    {
        std::lock_guard Lock(Mutex);
        return Held.size();
    }

    std::atomic<bool> Hold = false;
    TInterfacePtr<IOVIXImageContainer> Art;
    std::mutex Mutex;
    std::vector<UnicodeString> Requests;
    // Plain pointers that do not keep the receivers alive, so a request has to be canceled or
    // answered before its receiver goes away.
    std::vector<std::pair<Int64, IOVIXAlbumArtReceiver*>> Held;
};

class PlaylistPainting : public TPlaylistViewTest
{
protected:
    void SetUp() override
    {
        TPlaylistViewTest::SetUp();
        Arts = TInterfacePtr<TFakeAlbumArts>(TFakeAlbumArts::Create());
        // The service is in place before a test can paint, so no thumbnail request of these tests
        // goes elsewhere.
        ASSERT_EQ(TOVIXCore::GetInstance()->RegisterService(static_cast<IOVIXServiceAlbumArtImpl*>(Arts.get())),
                  S_OK);
    }
    void TearDown() override
    {
        // The order matters. First the task is canceled and waited for, so that nothing uses Arts
        // any more; then calls it left in the queue run while the view still exists; then the
        // service is taken out, and last the base class removes the view.
        View->CancelThumbnailFetching(INFINITE);
        TZOLMainThread::ProcessQueue();
        (void)TOVIXCore::GetInstance()->UnregisterService(static_cast<IOVIXServiceAlbumArtImpl*>(Arts.get()));
        TPlaylistViewTest::TearDown();
    }
    // The main thread's queue runs until ADone, for at most five seconds.
    static bool PumpUntilDone(const std::function<bool()>& ADone)
    {
        // 2500 rounds with a sleep of 2 ms make the five seconds. The loop ends as soon as ADone
        // holds.
        for (Integer I = 0; I < 2500 && !ADone(); ++I) {
            PumpMessages();
            TZOLMainThread::ProcessQueue();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // Runs once more after the loop, so that messages and calls queued by the last step are
        // handled before the caller looks at the result.
        PumpMessages();
        TZOLMainThread::ProcessQueue();
        return ADone();
    }
    // Painting starts the fetch, so a test that expects requests has to paint first. False means
    // that the task was still running when the time was up.
    bool PaintAndFetch()
    {
        Paint();
        return PumpUntilDone([&] { return !View->IsFetchingThumbnails(); });
    }
    TRect ThumbnailOf(Integer AIndex)
    {
        TVOZPlaylistViewItem* Row = View->Rows()->FindByData(Storage->GetItem(AIndex));
        const TPoint P = View->ContentToClient(Row->Origin());
        // The layout's rectangle is relative to a row and shared by the rows, so a copy is moved
        // to the entry's place.
        TRect R = View->ItemViewInfo()->Thumbnail;
        R.Offset(P.X, P.Y);
        return R;
    }
    TZOLPixel32 CenterOf(const TRect& R) const { return At({(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2}); }
    // Textures of one colour per frame.
    static std::unique_ptr<TZOLSkinImage> Frames(Integer AWidth, Integer AHeight, std::vector<TZOLPixel32> AColors)
    {
        // The number of colours is the number of frames, and colour N fills frame N.
        return MakeFramedImage(AWidth, AHeight, Integer(AColors.size()),
                               [AColors](Integer AFrame, Integer, Integer) { return AColors[size_t(AFrame)]; });
    }

    TInterfacePtr<TFakeAlbumArts> Arts;
};

std::filesystem::path ReferenceFolder()
{
    return std::filesystem::path(OVIX_TEST_DATA_DIR) / "playlist";
}

// The share of pixels that differ by more than ATolerance in a channel; 1 when the sizes differ.
double Difference(TVOZRenderBuffer* ABuffer, const std::filesystem::path& AReference, Integer ATolerance)
{
    std::unique_ptr<TZOLImage> Image(TZOLImage::Create());
    Image->LoadFromFile(UTF8ToString(AReference.string()));
    TZOLDib Dib;
    Image->ToDib(Dib);
    if (Dib.Width() != ABuffer->Width() || Dib.Height() != ABuffer->Height()) return 1;
    Integer Differing = 0;
    const Integer Count = Dib.Width() * Dib.Height();
    for (Integer I = 0; I < Count; ++I) {
        const TZOLPixel32 A = ABuffer->Colors()[I];
        const TZOLPixel32 B = Dib.Colors()[I];
        if (std::abs(A.R - B.R) > ATolerance || std::abs(A.G - B.G) > ATolerance || std::abs(A.B - B.B) > ATolerance)
            ++Differing;
    }
    return double(Differing) / double(Count);
}

} // namespace

// ---- State to resources ----

TEST_F(PlaylistPainting, StatesChooseTheirBackgroundAndFontIndexes)
{
    using namespace VOZPlaylistRowState;
    // Backgrounds: 0 and 1 for even and odd rows, 2 playing, 3 to 5 playing and selected, 6 to 8
    // selected. Each of the two triples runs: selected in a focused view, also the focused row,
    // view not focused. Line fonts run the same way from 4 on, but a dead entry takes 0 to 3 even
    // while it plays. Thus playing, selected and focused in a focused view gives background 4 and
    // font 7.
    TVOZPlaylistViewPainter* P = View->Painter();
    // State, odd row, the view focused; background index, line font index, header font index.
    const std::tuple<Byte, bool, bool, Integer, Integer, Integer> Cases[] = {
        {0, false, false, 0, 4, 0},
        {0, true, false, 1, 4, 0},
        {Focused, true, true, 1, 4, 0},
        {Playing, false, false, 2, 5, 0},
        {Selected, false, true, 6, 9, 1},
        {Selected | Focused, false, true, 7, 10, 2},
        {Selected | Focused, false, false, 8, 11, 3},
        {Playing | Selected, true, true, 3, 6, 1},
        {Playing | Selected | Focused, false, true, 4, 7, 2},
        {Playing | Selected, false, false, 5, 8, 3},
        {Dead, false, false, 0, 0, 0},
        {Dead | Selected, false, true, 6, 1, 1},
        {Dead | Playing | Selected | Focused, false, true, 4, 2, 2},
        {Dead | Selected | Focused, false, false, 8, 3, 3},
    };
    for (const auto& [State, Odd, ViewFocused, Background, Font, HeaderFont] : Cases) {
        SCOPED_TRACE(testing::Message() << "state " << Integer(State) << " odd " << Odd << " focused " << ViewFocused);
        // Whether the view is focused is read from global state and is not part of the row's state
        // byte, so it is set before each query.
        VOZGlobalState()->SetFocusedItem(ViewFocused ? View : nullptr);
        EXPECT_EQ(P->GetItemBackgroundIndex(State, Odd), Background);
        EXPECT_EQ(P->GetItemFontIndex(State), Font);
        EXPECT_EQ(P->GetHeaderFontIndex(State), HeaderFont);
        // A header has a background colour exactly when it is selected.
        EXPECT_EQ(P->GetHeaderBackgroundColor(State) == claNone, (State & Selected) == 0);
    }
}

TEST_F(PlaylistPainting, EffectiveColoursFallBackToTheirDefaults)
{
    TVOZPlaylistViewPainter* P = View->Painter();
    // Nothing has been assigned yet, so these are the fallbacks. TColor keeps red in its lowest
    // byte: 0x00FFFF is red and green at 255 without blue, which is yellow.
    EXPECT_EQ(P->SelectionRectColor(), zoColorToAlphaColor(TColor(0xF0CAA6)));
    EXPECT_EQ(P->IncSearchTextColor(), TColor(0x800000));
    EXPECT_EQ(P->IncSearchColor(), TColor(0x00FFFF));
    View->Resources()->GetColor(TVOZPlaylistViewResources::clSelectionRect)->SetValue(zoPixelToAlphaColor(Red));
    View->Resources()->GetColor(TVOZPlaylistViewResources::clIncSearch)->SetAsColor(TColor(0x123456));
    EXPECT_EQ(P->SelectionRectColor(), zoPixelToAlphaColor(Red));
    EXPECT_EQ(P->IncSearchColor(), TColor(0x123456));
}

TEST_F(PlaylistPainting, ASelectedEntryWithoutItsColourIsFilledWithTheNormalOne)
{
    Fill(1, 3);
    TVOZPlaylistViewResourcesColors* Colors = View->Resources()->ItemBackgroundColors();
    Colors->GetColor(0)->SetValue(zoPixelToAlphaColor(Red));
    Colors->GetColor(1)->SetValue(zoPixelToAlphaColor(Blue));
    // These are the three backgrounds of selected entries. Without a colour of their own the rows
    // fall back to index 0 or 1, by even or odd row.
    for (Integer I : {6, 7, 8})
        Colors->GetColor(I)->SetValue(claNone);
    Storage->GetItem(0)->SetSelected(true);
    Storage->GetItem(1)->SetSelected(true);
    Bind();
    Paint("playlist-unassigned-selected");
    const auto Left = [&](Integer AIndex) {
        const TPoint P = View->ContentToClient(View->Rows()->FindByData(Storage->GetItem(AIndex))->Origin());
        // One pixel inside the row's corner, where no text or picture covers the background.
        return At({P.X + 1, P.Y + 1});
    };
    // Entries 1 and 2 of the group: odd and even.
    EXPECT_TRUE(SamePixel(Left(0), Blue));
    EXPECT_TRUE(SamePixel(Left(1), Red));
}

TEST_F(PlaylistPainting, TheDefaultFocusRectangleIsInvisible)
{
    Fill(1, 3);
    // Even and odd rows get the same red, so a pixel of another colour can come only from the
    // focus rectangle.
    View->Resources()->ItemBackgroundColors()->GetColor(0)->SetValue(zoPixelToAlphaColor(Red));
    View->Resources()->ItemBackgroundColors()->GetColor(1)->SetValue(zoPixelToAlphaColor(Red));
    SetFlags(Flag & ~VOZPlaylistDisplay::Grouped);
    Bind();
    View->Navigator()->SetFocusedRow(View->Rows()->GetItem(1), false);
    Paint();
    const TPoint P = View->ContentToClient(View->Rows()->GetItem(1)->Origin());
    // On the row's top edge, where the rectangle's line would run.
    EXPECT_TRUE(SamePixel(At({P.X + 4, P.Y}), Red));
    View->Resources()->GetColor(TVOZPlaylistViewResources::clFocusRect)->SetValue(zoPixelToAlphaColor(Green));
    Paint("playlist-focus-rect");
    EXPECT_FALSE(SamePixel(At({P.X, P.Y}), Red));
}

TEST_F(PlaylistPainting, ASecondBackgroundFrameIsDrawnOverTheRows)
{
    Fill(1, 3);
    View->Resources()->ItemBackgroundColors()->GetColor(0)->SetValue(zoPixelToAlphaColor(Green));
    View->Resources()->ItemBackgroundColors()->GetColor(1)->SetValue(zoPixelToAlphaColor(Green));
    TVOZTexture* Background = View->Resources()->GetTexture(TVOZPlaylistViewResources::txBackground);
    // With a single frame the picture stays behind the rows, so their green is what shows.
    Background->ImportImage(Frames(300, 200, {Red}).get(), 96);
    Bind();
    Paint();
    const TPoint P = View->ContentToClient(View->Rows()->GetItem(1)->Origin());
    EXPECT_TRUE(SamePixel(At({P.X + 2, P.Y + 2}), Green));
    // Frame 1 covers the left half only.
    auto Overlay = MakeFramedImage(300, 200, 2, [](Integer AFrame, Integer X, Integer) {
        // Frame 0 is the usual background. Frame 1 is opaque blue for the first 150 columns and
        // fully transparent after them, so the rows must still show through at column 250.
        return AFrame == 0 ? Red : X < 150 ? Blue : TZOLPixel32{0, 0, 0, 0};
    });
    Background->ImportImage(Overlay.get(), 96);
    Paint("playlist-overlay");
    EXPECT_TRUE(SamePixel(At({P.X + 2, P.Y + 2}), Blue));
    EXPECT_FALSE(SamePixel(At({250, P.Y + 2}), Blue));
}

TEST_F(PlaylistPainting, TheOverlayColourFillsTheContentAreaFrom400OnOrWithABackground)
{
    Fill(1, 2);
    View->Resources()->GetColor(TVOZPlaylistViewResources::clOverlay)->SetValue(zoPixelToAlphaColor(Blue));
    Bind();
    // Inside the content offsets (4) grown by 2, below the rows.
    const TPoint Inside{3, 190}, Outside{1, 190};
    using enum TVOZCompatibilityMode;
    // Mode 350 without a background picture is the one case that leaves the colour out; either the
    // newer mode or a picture is enough to bring it in.
    for (const auto& [Mode, Texture, Fills] : {std::tuple{cmv350, false, false}, std::tuple{cmv400, false, true},
                                               std::tuple{cmv350, true, true}}) {
        VOZManager()->Manifest()->SetCompatibilityMode(Mode);
        TVOZTexture* Background = View->Resources()->GetTexture(TVOZPlaylistViewResources::txBackground);
        if (Texture)
            Background->ImportImage(Frames(300, 200, {Red}).get(), 96);
        else
            Background->Reset();
        Paint();
        EXPECT_EQ(SamePixel(At(Inside), Blue), Fills) << Integer(Mode) << Texture;
        EXPECT_FALSE(SamePixel(At(Outside), Blue));
    }
}

TEST_F(PlaylistPainting, TwoFrameSwitchesShowTheSameFramesForSelectedEntries)
{
    Fill(1, 2);
    View->Resources()->GetTexture(TVOZPlaylistViewResources::txItemSwitches)
        ->ImportImage(Frames(10, 10, {Red, Green}).get(), 96);
    // With two frames there are none of their own for selected entries. Frame 0 is off and frame 1
    // is on, as for entries that are not selected.
    Storage->GetItem(0)->SetSelected(true);
    Bind();
    Paint();
    TVOZPlaylistViewItem* Row = View->Rows()->FindByData(Storage->GetItem(0));
    TRect Switch = View->ItemViewInfo()->Switch;
    const TPoint O = View->ContentToClient(Row->Origin());
    Switch.Offset(O.X, O.Y);
    // A new entry's playback switch is on: frame 1.
    EXPECT_TRUE(SamePixel(CenterOf(Switch), Green));
    Storage->GetItem(0)->TogglePlaybackSwitch();
    Paint();
    EXPECT_TRUE(SamePixel(CenterOf(Switch), Red));
}

// ---- Pictures ----

TEST_F(PlaylistPainting, GroupedTwoLineRowsInEveryStateMatchTheirReferences)
{
    using enum TVOZCompatibilityMode;
    // Sets up many row states in one picture, then draws it for several modes, resolutions and
    // focus states. Resources and entry states are set once; the loop changes just what differs
    // between the cases.
    Fill(2, 4);
    TVOZPlaylistViewResources* R = View->Resources();
    R->GetTexture(TVOZPlaylistViewResources::txItemIndicators)->ImportImage(Frames(8, 8, {Green, Blue}).get(), 96);
    R->GetTexture(TVOZPlaylistViewResources::txHeaderExpandButtons)
        ->ImportImage(Frames(10, 10, {TZOLPixel32{90, 90, 90, 255}, TZOLPixel32{60, 60, 60, 255}}).get(), 96);
    R->ItemBackgroundColors()->GetColor(1)->SetValue(zoColorToAlphaColor(TColor(0xB8B8B8)));
    R->HeaderBackgroundColors()->GetColor(0)->SetValue(zoColorToAlphaColor(TColor(0xE0C0A0)));
    R->HeaderBackgroundColors()->GetColor(2)->SetValue(zoColorToAlphaColor(TColor(0xD0D0D0)));
    R->ItemBackgroundColors()->CornerRadius()->SetValue(3);
    // Entry 1 selected and focused, entry 2 playing, entry 3 a missing file, group 2 selected.
    Storage->GetItem(1)->SetSelected(true);
    Storage->SetPlayingIndex(2);
    Storage->GetItem(3)->SetFlag(TOVIXPlaylistItem::FlagNotFound, true);
    Storage->Groups()->GetItem(1)->SetSelected(true);
    Bind();
    View->Navigator()->SetFocusedRow(View->Rows()->FindByData(Storage->GetItem(1)), false);
    const std::tuple<TVOZCompatibilityMode, Integer, bool> Cases[] = {
        {cmv400, 96, true}, {cmv500, 96, true}, {cmv500, 96, false}, {cmv400, 144, true}, {cmv500, 144, false}};
    for (const auto& [Mode, Dpi, Focused] : Cases) {
        const std::string Name = "playlist-states-" + std::to_string(voCompatibilityModeVersion(Mode)) + "-" +
                                 std::to_string(Dpi) + (Focused ? "-focused" : "-inactive");
        SCOPED_TRACE(Name);
        VOZManager()->Manifest()->SetCompatibilityMode(Mode);
        View->SetTargetDPI(Dpi);
        // Mode and resolution have just changed, so the view is told to take its resources anew
        // before it draws.
        View->Resources()->Changed();
        VOZGlobalState()->SetFocusedItem(Focused ? View : nullptr);
        // The row is looked up by its entry in each round, so the test does not rely on a row
        // object from an earlier layout.
        View->Navigator()->SetFocusedRow(View->Rows()->FindByData(Storage->GetItem(1)), false);
        Buffer.reset(CreateRenderBuffer(View->Width(), View->Height()));
        View->Draw(Buffer.get());
        // Written before the reference is looked for, so a case without one still leaves its
        // picture to look at.
        WriteRenderBufferPng(Name, Buffer.get());
        const std::filesystem::path Reference = ReferenceFolder() / (Name + ".png");
        if (!std::filesystem::exists(Reference)) {
            // A missing reference fails the test, but the remaining cases are still drawn and
            // compared.
            ADD_FAILURE() << "no reference " << Reference;
            continue;
        }
        // A channel may be off by up to 24, and fewer than one pixel in a hundred may differ by
        // more. Small differences in drawn text pass, a wrong colour or a shifted row does not.
        EXPECT_LT(Difference(Buffer.get(), Reference, 24), 0.01);
    }
    View->SetTargetDPI(96);
}

// ---- Album thumbnails ----

TEST_F(PlaylistPainting, AnEntryWithoutArtShowsTheDefaultThumbnailAndIsNotAskedAgain)
{
    // Art is not set, so the fake answers each request at once with nothing. The view has to
    // remember this answer: the count of requests for an entry stays at 1 after a second paint.
    Fill(1, 4);
    SetFlags(Flag | VOZPlaylistDisplay::Thumbnails);
    Bind();
    ASSERT_FALSE(View->ItemViewInfo()->Thumbnail.IsEmpty());
    ASSERT_TRUE(PaintAndFetch());
    EXPECT_EQ(Arts->CountOf(Storage->GetItem(0)->GetFileName()), 1);
    EXPECT_EQ(Arts->CountOf(Storage->GetItem(3)->GetFileName()), 1);
    Paint("playlist-default-thumbnails");
    // A repaint may look again at once; whatever it starts ends without asking for the art again.
    EXPECT_TRUE(PumpUntilDone([&] { return !View->IsFetchingThumbnails(); }));
    EXPECT_EQ(Arts->CountOf(Storage->GetItem(0)->GetFileName()), 1);
    // The default picture: its dark record ring, not the background.
    const TZOLPixel32 Ring = At({ThumbnailOf(0).Left + ThumbnailOf(0).Width() / 4, (ThumbnailOf(0).Top + ThumbnailOf(0).Bottom) / 2});
    EXPECT_LT(Ring.R, 100);
}

TEST_F(PlaylistPainting, FoundArtIsDrawnAndAChangedFileIsFetchedAgain)
{
    Fill(1, 3);
    SetFlags(Flag | VOZPlaylistDisplay::Thumbnails);
    Arts->Art = GreenArt();
    Bind();
    ASSERT_TRUE(PaintAndFetch());
    Paint("playlist-thumbnails");
    EXPECT_TRUE(SamePixel(CenterOf(ThumbnailOf(1)), Green));
    const UnicodeString Name = Storage->GetItem(1)->GetFileName();
    EXPECT_EQ(Arts->CountOf(Name), 1);
    // The notice concerns one file, so its thumbnail alone is dropped: the next paint asks for it
    // a second time, while the count for entry 0 stays at 1.
    FileChangeNotifier()->FileChanged(Name);
    ASSERT_TRUE(PaintAndFetch());
    EXPECT_EQ(Arts->CountOf(Name), 2);
    EXPECT_EQ(Arts->CountOf(Storage->GetItem(0)->GetFileName()), 1);
}

TEST_F(PlaylistPainting, AScrollWhileTheTaskWaitsStartsAPassAtTheNewRows)
{
    Fill(1, 40);
    SetFlags(Flag | VOZPlaylistDisplay::Thumbnails);
    Bind();
    // Held requests get no answer, so the task waits at its first one and the scroll below meets
    // it in the middle of its work.
    Arts->Hold = true;
    Paint();
    ASSERT_TRUE(PumpUntilDone([&] { return Arts->HeldCount() == 1; }));
    EXPECT_TRUE(View->IsFetchingThumbnails());
    // The visible-range step cancels the task, which drops its request.
    View->SetViewport({0, View->Viewport().Y + View->GetDisplayArea().Height() * 2});
    EXPECT_FALSE(View->IsFetchingThumbnails());
    EXPECT_EQ(Arts->HeldCount(), 0u);
    (void)Arts->TakeRequests();
    Arts->Hold = false;
    ASSERT_TRUE(PaintAndFetch());
    const std::vector<UnicodeString> Requests = Arts->TakeRequests();
    ASSERT_FALSE(Requests.empty());
    // The new pass begins at the top of the view. If the first visible row is a group header it
    // has no entry, and the first request is then for the row after it.
    EXPECT_EQ(Requests.front(), View->Rows()->GetItem(View->FirstVisibleIndex())->Item()
                                    ? View->Rows()->GetItem(View->FirstVisibleIndex())->Item()->GetFileName()
                                    : View->Rows()->GetItem(View->FirstVisibleIndex() + 1)->Item()->GetFileName());
}

TEST_F(PlaylistPainting, WithoutThumbnailsOrTwoLinesNoTaskStarts)
{
    Fill(1, 4);
    Bind();
    // Thumbnails need both flags: the first case lacks Thumbnails, the second has it but lacks
    // TwoLines. Either way the layout leaves the thumbnail's rectangle empty.
    for (const Cardinal Flags : {Flag, (Flag | VOZPlaylistDisplay::Thumbnails) & ~VOZPlaylistDisplay::TwoLines}) {
        SetFlags(Flags);
        EXPECT_TRUE(View->ItemViewInfo()->Thumbnail.IsEmpty());
        Paint();
        EXPECT_FALSE(View->IsFetchingThumbnails());
    }
    // The condition never holds, so the queue is pumped for the full five seconds. A task that
    // started late would have asked for art by then.
    PumpUntilDone([] { return false; });
    EXPECT_TRUE(Arts->TakeRequests().empty());
}

// Scrolls and rebinds while the task waits for answers that come from another thread.
TEST_F(PlaylistPainting, ScrollingAndRebindingWhileTheTaskRunsIsSafe)
{
    Fill(4, 30);
    Fill(1, 30, Other.get());
    SetFlags(Flag | VOZPlaylistDisplay::Thumbnails);
    // The flags belong to a storage's settings, so the second storage needs the flag too, or
    // fetching would stop while it is shown.
    Other->Settings()->SetFlag(VOZPlaylistDisplay::Thumbnails, true);
    Arts->Art = GreenArt();
    Arts->Hold = true;
    std::atomic<bool> Done = false;
    // Takes held requests one at a time and answers them from its own thread. It sleeps outside
    // the lock, which leaves gaps for Get and Cancel to come in.
    std::thread Answerer([&] {
        while (!Done) {
            std::pair<Int64, IOVIXAlbumArtReceiver*> Next{0, nullptr};
            {
                std::lock_guard Lock(Arts->Mutex);
                if (!Arts->Held.empty()) {
                    Next = Arts->Held.front();
                    Arts->Held.erase(Arts->Held.begin());
                    // Answered under the lock, so that a cancel waits for it.
                    Next.second->OnReceive(nullptr, Arts->Art.get());
                }
            }
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
    });
    Bind();
    for (Integer I = 0; I < 40; ++I) {
        Paint();
        PumpMessages();
        TZOLMainThread::ProcessQueue();
        // Jumps by 37 pixels and wraps at 900: step 24 gives 888, step 25 gives 925 - 900 = 25.
        // Both small moves and a long jump back thus meet the running task.
        View->SetViewport({0, (I * 37) % 900});
        // Changes the storage at each tenth step: the other one at 9 and 29, the first one at 19
        // and 39, so the loop ends with the first.
        if (I % 10 == 9) View->SetStorage(I % 20 == 9 ? Other.get() : Storage.get());
    }
    // The task is ended while the answering thread still runs, so a request in progress can finish
    // or be canceled. After that the thread is told to stop and joined, and the calls still in the
    // queue are run.
    View->CancelThumbnailFetching(INFINITE);
    Done = true;
    Answerer.join();
    TZOLMainThread::ProcessQueue();
    EXPECT_FALSE(View->IsFetchingThumbnails());
}
