/*
 * Checks when the progress dialog of a file scan appears and what it shows, and how long file
 * names are shortened. The tests play the scanner by calling the helper's Started, Progress and
 * Finished, and let time pass while messages are handled.
 */
#include "OVIX.FilesScanner.Dialog.h"

#include "TestPng.h"
#include "TestWindows.h"
#include "ZOL.Graphics.h"
#include "ZOL.UI.Controls.Labels.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

class TFilesScannerDialogTest : public TWindowTest
{
protected:
    void TearDown() override
    {
        // The helper goes first, then the messages still waiting are handled, and only then is the
        // window system taken down.
        Helper = nullptr;
        PumpMessages();
        TWindowTest::TearDown();
    }
    TInterfacePtr<TfrmFilesScannerDialogHelper> Helper{TfrmFilesScannerDialogHelper::Create(u"Adding files")};
};

} // namespace

TEST_F(TFilesScannerDialogTest, TheDialogOpensAfterASecondAndShowsTheShortenedFile)
{
    Helper->Started(nullptr);
    Wait(900);
    EXPECT_EQ(Helper->Dialog(), nullptr) << "no dialog within a second";
    // Makes 1100 ms in all, just past the one second delay.
    Wait(200);
    ASSERT_NE(Helper->Dialog(), nullptr);
    EXPECT_TRUE(Helper->Dialog()->Visible());

    // 120 ms is longer than the span of 100 ms in which the scanner's UI receiver passes no
    // progress.
    std::this_thread::sleep_for(std::chrono::milliseconds(120));
    const UnicodeString Long = u"/home/user/Music/A very long artist name/An album with a long title/"
                               u"Disc 1/01 - The first song of the album.mp3";
    Helper->Progress(Long, 3, 10);
    PumpMessages();
    const UnicodeString Shown = Helper->Dialog()->TextLabel()->Caption();
    EXPECT_TRUE(Shown.starts_with(u"/.../")) << UTF8Encode(Shown);
    EXPECT_TRUE(Shown.ends_with(u"01 - The first song of the album.mp3")) << UTF8Encode(Shown);
    EXPECT_EQ(Helper->Dialog()->Caption(), u"[3/10] Adding files");
    const TRect Area = Helper->Dialog()->BoundsRect();
    WritePng("files-scanner-dialog", Null->Compose(Area), Area.Width(), Area.Height());

    Helper->Finished(false);
    // Closed at once, without handling messages first.
    EXPECT_EQ(Helper->Dialog(), nullptr);
}

TEST_F(TFilesScannerDialogTest, AShortScanShowsNoDialog)
{
    Helper->Started(nullptr);
    Wait(500);
    Helper->Finished(false);
    // Runs to 1500 ms after the start, well past the moment when the dialog would have opened.
    Wait(1000);
    EXPECT_EQ(Helper->Dialog(), nullptr);
}

TEST(ShortenFileName, FoldersGiveWayBeforeTheName)
{
    TCanvas* Canvas = zoMeasureCanvas();
    UnicodeString Name = u"/a/bb/ccc/file.mp3";
    zoShortenFileName(Canvas, 100000, Name);
    EXPECT_EQ(Name, u"/a/bb/ccc/file.mp3");
    // The limit is exactly the width of the expected text, so a name that just fits is accepted.
    zoShortenFileName(Canvas, zoMeasureText(Canvas, u"/.../ccc/file.mp3").cx, Name);
    EXPECT_EQ(Name, u"/.../ccc/file.mp3");
    // Even when nothing fits, the dots and the file name remain.
    zoShortenFileName(Canvas, 1, Name);
    EXPECT_EQ(Name, u"/.../file.mp3");
    UnicodeString Windows = u"C:\\x\\y\\f.mp3";
    zoShortenFileName(Canvas, 1, Windows);
    EXPECT_EQ(Windows, u"C:\\...\\f.mp3");
}
