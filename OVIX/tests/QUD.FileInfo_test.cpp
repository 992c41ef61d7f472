/*
 * Checks the metadata record TQUDFileInfo and its helpers: how values are normalised, how records
 * are copied, merged and intersected, how custom fields, file dates and chapters behave, and how
 * tag bytes become text. The tests build records with setters, run an operation and read the
 * outcome back through getters, published names or the binary form. FormOf turns a record into
 * bytes, and the tests that patch or cut those bytes depend on the offsets spelled out in
 * EmptyFormFollowsTheLayout. Records are local to each test, whereas the dates hook, the language
 * file and the default code page are global and have to be put back after use.
 */
#include "QUD.FileInfo.h"

#include "QUD.FileOps.h"

#include "ZOL.MUI.h"
#include "ZOL.Utils.Encodings.h"
#include "ZOL.Utils.RTTI.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>

namespace {

// Gives UTF-8 so that gtest's narrow message streams can print the text of a failed case.
std::string Narrow(const UnicodeString& S)
{
    return zoEncodeUTF8(S);
}

class TChangeCounter : public TObject
{
    RTL_CLASS_INLINE(TChangeCounter, TObject)
public:
    TChangeCounter() = default;
    // The sender is ignored, so a counter tells how often a signal came, not which record sent it.
    void Changed(TObject*) { ++Count; }
    int Count = 0;
};

// Builds a new container on each call, so two calls with equal text give art that matches by bytes
// but not by pointer. The tests use that difference to tell a shared container from an equal one.
TInterfacePtr<IZOLDataContainer> MakeArt(std::string_view ABytes)
{
    TBytesStream Stream(TBytes(ABytes.begin(), ABytes.end()));
    return TInterfacePtr<IZOLDataContainer>(TZOLDataContainer::Create(&Stream));
}

// The stream's buffer can be longer than what was written to it, so the copy ends at GetSize().
// Spare bytes at the end would otherwise upset the comparisons and the offsets counted from the
// end of a form.
TBytes FormOf(TQUDCustomFileInfo* AInfo)
{
    TBytesStream Stream;
    AInfo->SaveToStream(&Stream);
    return TBytes(Stream.Bytes().begin(), Stream.Bytes().begin() + Stream.GetSize());
}

} // namespace

// ---- Values ----

TEST(QUDFileInfo, NormalisationCutsEachValueToItsLimit)
{
    std::unique_ptr<TQUDFileInfo> Info(TQUDFileInfo::Create());
    // Longer than both smaller limits, 360 and 2048, so a value that comes back with all 3000
    // characters was cut at neither of them.
    const UnicodeString Long(3000, u'x');
    const std::pair<Integer, size_t> Cases[] = {{qivLink, 2048},     {qivComment, 3000}, {qivLyrics, 3000},
                                                {qivCueSheet, 3000}, {qivAlbum, 360},    {qivKey, 360}};
    for (const auto& [Index, Length] : Cases) {
        Info->SetValue(Index, Long);
        EXPECT_EQ(Info->GetValue(Index).size(), Length) << Index;
    }
}

TEST(QUDFileInfo, NormalisationTrimsAndRewritesGainsAndPeaks)
{
    std::unique_ptr<TQUDFileInfo> Info(TQUDFileInfo::Create());
    // Control characters inside a text end up as spaces and those at its ends vanish, so a lone
    // line break is stored as empty. Gains get two decimals and a unit, with 0.00 dB for text that
    // is no number. Peaks get six decimals, and a zero or unreadable peak is stored as empty. The
    // embedded null needs the explicit length 3, because a plain literal would end at it.
    const std::tuple<Integer, UnicodeString, UnicodeString> Cases[] = {
        {qivTitle, u"  A\tB  ", u"A B"},
        {qivTitle, UnicodeString(u"A\0B", 3), u"A B"},
        {qivTitle, u"\r\n", u""},
        {qivTrackGain, u"-6.5 dB", u"-6.50 dB"},
        {qivAlbumGain, u"loud", u"0.00 dB"},
        {qivTrackPeak, u"0", u""},
        {qivAlbumPeak, u"0.98", u"0.980000"},
        {qivAlbumPeak, u"n/a", u""},
    };
    for (const auto& [Index, Text, Stored] : Cases) {
        Info->SetValue(Index, Text);
        EXPECT_EQ(Info->GetValue(Index), Stored) << Narrow(Text);
    }
    // The numeric setters share the text storage: 1.25 is kept as "1.25 dB" and parsed back from
    // there. A negative peak counts as no peak and leaves the text empty.
    Info->SetGainAsSingle(qivTrackGain, 1.25f);
    EXPECT_EQ(Info->GetValue(qivTrackGain), u"1.25 dB");
    EXPECT_FLOAT_EQ(Info->GetValueAsSingle(qivTrackGain), 1.25f);
    Info->SetPeakAsSingle(qivTrackPeak, -1);
    EXPECT_EQ(Info->GetValue(qivTrackPeak), u"");
}

TEST(QUDFileInfo, IndexOutsideTheValuesRaises)
{
    std::unique_ptr<TQUDFileInfo> Info(TQUDFileInfo::Create());
    // Valid indexes run from 0 to 25, so 26 and -1 are the nearest wrong ones on either side.
    EXPECT_THROW((void)Info->GetValue(26), EArgumentOutOfRangeException);
    EXPECT_THROW(Info->SetValue(-1, u"x"), EArgumentOutOfRangeException);
}

TEST(QUDFileInfo, TrackAndDiskPartsRebuildTheText)
{
    std::unique_ptr<TQUDFileInfo> Info(TQUDFileInfo::Create());
    // Each row sets one half of a "number/total" text and expects the other half to survive.
    // Emptying the total also drops the slash, so "3/12" becomes "3". A part that holds a slash
    // itself replaces the whole text: "4/9" put into "1/12" gives "4/9", not "4/9/12".
    const std::tuple<UnicodeString, Integer, UnicodeString, UnicodeString> Cases[] = {
        {u"1/12", qnpTrackNumber, u"3", u"3/12"},
        {u"3/12", qnpTrackTotal, u"", u"3"},
        {u"1/12", qnpTrackNumber, u"4/9", u"4/9"},
        {u"5", qnpTrackTotal, u"10", u"5/10"},
    };
    for (const auto& [Before, Part, Value, After] : Cases) {
        Info->SetValue(qivTrack, Before);
        Info->SetNumberPart(Part, Value);
        EXPECT_EQ(Info->GetValue(qivTrack), After) << Narrow(Before) << " " << Narrow(Value);
    }
    Info->SetValue(qivDisk, u"2/3");
    EXPECT_EQ(Info->GetPropValue(u"DiskNumber"), u"2");
    EXPECT_EQ(Info->GetPropValue(u"DiskTotal"), u"3");
    // Writing through the published name takes the same path as SetNumberPart: only the total of
    // "2/3" changes, which gives "2/4".
    TRTTI::SetPropValue(Info.get(), u"DiskTotal", u"4");
    EXPECT_EQ(Info->GetValue(qivDisk), u"2/4");
}

TEST(QUDFileInfo, PublishedPropertiesAreFoundByName)
{
    std::unique_ptr<TQUDFileInfo> Info(TQUDFileInfo::Create());
    Info->SetValue(qivArtist, u"Artist");
    Info->SetValue(qivKey, u"Am");
    Info->SetBPM(120);
    Info->Rating = 4;
    Info->SetPartOfCompilation(true);
    EXPECT_EQ(Info->GetPropValue(u"Artist"), u"Artist");
    // The lower-case name finds the Key property, so the lookup ignores case. An unknown name
    // gives empty text instead of raising, as the "Nothing" check below shows.
    EXPECT_EQ(Info->GetPropValue(u"key"), u"Am");
    EXPECT_EQ(Info->GetPropValue(u"BPM"), u"120");
    EXPECT_EQ(Info->GetPropValue(u"Rating"), u"4");
    EXPECT_EQ(Info->GetPropValue(u"PartOfCompilation"), u"True");
    EXPECT_EQ(Info->GetPropValue(u"Nothing"), u"");
    EXPECT_NE(TRTTI::FindProperty(Info.get(), u"FileDateOfModification"), nullptr);
    EXPECT_FALSE(TRTTI::FindProperty(Info.get(), u"FileDateOfCreation")->IsWritable());
}

TEST(QUDFileInfo, SettersSignalRealChangesOnceAnUpdate)
{
    std::unique_ptr<TQUDFileInfo> Info(TQUDFileInfo::Create());
    std::unique_ptr<TChangeCounter> Counter(TChangeCounter::Create());
    Info->OnChange = TNotifyEvent(Counter.get(), &TChangeCounter::Changed);
    Info->SetValue(qivTitle, u"A");
    Info->SetValue(qivTitle, u"A");
    // A negative BPM on a record without one changes nothing, and neither does the repeated title,
    // so only the first title is counted.
    Info->SetBPM(-5);
    EXPECT_EQ(Counter->Count, 1);

    // Updates nest. The three changes below are held back until the outermost EndUpdate, which
    // sends a single signal for them, so the inner EndUpdate must leave the count at 1.
    Info->BeginUpdate();
    Info->BeginUpdate();
    Info->SetValue(qivTitle, u"B");
    Info->SetBPM(90);
    Info->CustomFields()->Add("X", "1");
    Info->EndUpdate();
    EXPECT_EQ(Counter->Count, 1);
    Info->EndUpdate();
    EXPECT_EQ(Counter->Count, 2);

    Info->SetAlbumArt(MakeArt("art"));
    // The flag is already false on a new record, so only the art raises the count from 2 to 3.
    Info->SetPartOfCompilation(false);
    EXPECT_EQ(Counter->Count, 3);
}

TEST(QUDFileInfo, FileNameIsExpandedOutsideAnAssignment)
{
    std::unique_ptr<TQUDFileInfo> Info(TQUDFileInfo::Create());
    // The trailing blank is trimmed and the dot segments are resolved: "./" disappears and "a/.."
    // cancels out, leaving /music/b.mp3.
    Info->SetFileName(u"/music/./a/../b.mp3 ");
    EXPECT_EQ(Info->GetFileName(), u"/music/b.mp3");

    std::unique_ptr<TQUDFileInfo> Source(TQUDFileInfo::Create());
    Source->SetFileName(u"/x.mp3");
    Info->Assign(Source.get());
    EXPECT_EQ(Info->GetFileName(), u"/x.mp3");

    // URLs keep their dot segments: only local names are expanded.
    for (const UnicodeString Url : {u"http://host.example/a./b", u"http://host.example/./b",
                                    u"http://host.example/a/../b", u"file:///music/./a.mp3"}) {
        // The added leading blank must go while the rest of the URL stays as it is, so trimming
        // applies to URLs although expansion does not.
        Info->SetFileName(u" " + Url);
        EXPECT_EQ(Info->GetFileName(), Url) << zoEncodeUTF8(Url);
    }
}

// ---- Copying ----

TEST(QUDFileInfo, AssignCopiesEverything)
{
    std::unique_ptr<TQUDFileInfo> Source(TQUDFileInfo::Create());
    Source->SetValue(qivTitle, u"T");
    Source->SetBPM(128);
    Source->Rating = 3;
    Source->SetAlbumArt(MakeArt("jpeg"));
    Source->CustomFields()->Add("MOOD", "calm");
    Source->SetPartOfCompilation(true);
    Source->StreamInfo.Bitrate = 256;
    Source->SetFileName(u"/x/song.mp3");

    std::unique_ptr<TQUDFileInfo> Copy(TQUDFileInfo::Create());
    // A field that exists only in the target. If Assign added to the list instead of replacing it,
    // the count below would be 2.
    Copy->CustomFields()->Add("OLD", "gone");
    Copy->Assign(Source.get());
    EXPECT_EQ(Copy->GetValue(qivTitle), u"T");
    EXPECT_EQ(Copy->GetBPM(), 128);
    EXPECT_EQ(Copy->Rating, 3);
    // Compares the interface pointers, so the copy has to share the source's container and not
    // hold one with equal bytes.
    EXPECT_EQ(Copy->GetAlbumArt(), Source->GetAlbumArt());
    ASSERT_EQ(Copy->CustomFields()->Count(), 1);
    EXPECT_EQ(Copy->CustomFields()->Items(0)->Name, "MOOD");
    EXPECT_TRUE(Copy->GetPartOfCompilation());
    EXPECT_EQ(Copy->StreamInfo.Bitrate, 256);
    EXPECT_EQ(Copy->GetFileName(), u"/x/song.mp3");

    // Assigning null empties the record.
    Copy->Assign(nullptr);
    EXPECT_TRUE(Copy->IsEmpty());
}

TEST(QUDFileInfo, AssignKeepsValuesLongerThanTheLimits)
{
    std::unique_ptr<TQUDFileInfo> Source(TQUDFileInfo::Create());
    std::unique_ptr<TQUDFileInfo> Target(TQUDFileInfo::Create());
    // A form puts a 1000-character album into the source; Assign must not cut it.
    TBytes Form = FormOf(Source.get());
    // Offset of the first value count, which belongs to the album: 30 bytes of stream info without
    // format text, then 16 for BPM, Rating and FileSize. The record is empty, so the four bytes at
    // 46 are a zero count with no text after them, and they can be swapped for a count of 1000 and
    // 2000 bytes of UTF-16. The form grows from 159 to 2159 bytes.
    const size_t AlbumCount = 30 + 16;
    const UnicodeString Long(1000, u'a');
    TBytes Patched(Form.begin(), Form.begin() + AlbumCount);
    const Integer Count = Integer(Long.size());
    Patched.insert(Patched.end(), reinterpret_cast<const Byte*>(&Count),
                   reinterpret_cast<const Byte*>(&Count) + 4);
    Patched.insert(Patched.end(), reinterpret_cast<const Byte*>(Long.data()),
                   reinterpret_cast<const Byte*>(Long.data() + Long.size()));
    // Skips the four bytes of the old zero count, since the new count has already taken their
    // place.
    Patched.insert(Patched.end(), Form.begin() + AlbumCount + 4, Form.end());
    TBytesStream Stream(Patched);
    // Loading does not apply the 360-character limit that SetValue enforces. That makes it the way
    // to get an overlong album into a record, and Assign and Clone must then carry it over uncut.
    Source->LoadFromStream(&Stream);
    ASSERT_EQ(Source->GetValue(qivAlbum).size(), 1000u);
    Target->Assign(Source.get());
    EXPECT_EQ(Target->GetValue(qivAlbum).size(), 1000u);
    std::unique_ptr<TQUDCustomFileInfo> Clone(Source->Clone());
    EXPECT_EQ(Clone->GetValue(qivAlbum).size(), 1000u);
}

TEST(QUDFileInfo, CloneMakesTheSameClass)
{
    std::unique_ptr<TQUDPlayingFileInfo> Info(TQUDPlayingFileInfo::Create());
    Info->SetValue(qivTitle, u"Now");
    Info->SetPlayingValue(1, u"Playlist");
    Info->PlayingIndex = 4;
    std::unique_ptr<TQUDCustomFileInfo> Clone(Info->Clone());
    // Clone is declared to return the base class, so the cast proves that the object really has
    // the class of its source. Its extra fields must come along as well.
    auto* Playing = dynamic_cast<TQUDPlayingFileInfo*>(Clone.get());
    ASSERT_NE(Playing, nullptr);
    EXPECT_EQ(Playing->GetValue(qivTitle), u"Now");
    EXPECT_EQ(Playing->GetPlayingValue(1), u"Playlist");
    EXPECT_EQ(Playing->PlayingIndex, 4);
    Playing->Clear();
    // -1 is the cleared state of the index, as 0 would be an ordinary position.
    EXPECT_EQ(Playing->PlayingIndex, -1);
    EXPECT_EQ(Playing->GetPlayingValue(1), u"");
}

TEST(QUDFileInfo, MergeMissingPrefersBetterValues)
{
    struct TCase
    {
        UnicodeString Dest, Source;
        bool PreferBetter;
        UnicodeString Result;
    };
    // With PreferBetter, an accented spelling beats the plain one of the same length, and it is
    // not given up for a longer plain text. Between two plain texts the longer one wins, so
    // "Longer" survives in either role. Without PreferBetter the source only fills an empty
    // destination, and an empty source never erases anything.
    const TCase Cases[] = {
        {u"Beyonce", u"Beyonc\u00E9", true, u"Beyonc\u00E9"},
        {u"Beyonc\u00E9", u"Beyonce and more", true, u"Beyonc\u00E9"},
        {u"Short", u"Longer", true, u"Longer"},
        {u"Longer", u"Short", true, u"Longer"},
        {u"Dest", u"Source", false, u"Dest"},
        {u"", u"Source", false, u"Source"},
        {u"Dest", u"", true, u"Dest"},
    };
    for (const TCase& Case : Cases) {
        std::unique_ptr<TQUDFileInfo> Dest(TQUDFileInfo::Create());
        std::unique_ptr<TQUDFileInfo> Source(TQUDFileInfo::Create());
        Dest->SetValue(qivArtist, Case.Dest);
        Source->SetValue(qivArtist, Case.Source);
        Dest->Merge(Source.get(), Case.PreferBetter);
        EXPECT_EQ(Dest->GetValue(qivArtist), Case.Result)
            << Narrow(Case.Dest) << " + " << Narrow(Case.Source);
    }
}

namespace {

class TWeakInfo : public TQUDFileInfo
{
    RTL_CLASS_INLINE(TWeakInfo, TQUDFileInfo)
public:
    TWeakInfo() = default;
    // The only behaviour that differs from the parent class, so any special treatment by Merge in
    // the next test comes from this answer.
    bool IsWeakTag() override { return true; }
};

} // namespace

TEST(QUDFileInfo, AWeakSourceFillsOnlyGapsExceptLyrics)
{
    std::unique_ptr<TQUDFileInfo> Dest(TQUDFileInfo::Create());
    std::unique_ptr<TWeakInfo> Weak(TWeakInfo::Create());
    Dest->SetValue(qivTitle, u"Tit");
    Dest->SetValue(qivLyrics, u"la");
    // Longer than "Tit" and beginning with it, so an ordinary source would win here under
    // PreferBetter. A weak one must not. Lyrics are the exception: "la la la" replaces "la".
    Weak->SetValue(qivTitle, u"Title from ID3v1");
    Weak->SetValue(qivAlbum, u"Album");
    Weak->SetValue(qivLyrics, u"la la la");
    Weak->SetBPM(100);
    Weak->Rating = 2;
    Weak->SetAlbumArt(MakeArt("art"));
    Weak->CustomFields()->Add("A", "1");
    // Same name as the source's field except for case, so Merge must see it as present and add no
    // second one.
    Dest->CustomFields()->Add("a", "2");
    Weak->SetPartOfCompilation(true);
    Dest->Merge(Weak.get(), true);
    EXPECT_EQ(Dest->GetValue(qivTitle), u"Tit");
    EXPECT_EQ(Dest->GetValue(qivAlbum), u"Album");
    EXPECT_EQ(Dest->GetValue(qivLyrics), u"la la la");
    EXPECT_EQ(Dest->GetBPM(), 100);
    EXPECT_EQ(Dest->Rating, 2);
    EXPECT_EQ(Dest->GetAlbumArt(), Weak->GetAlbumArt());
    EXPECT_EQ(Dest->CustomFields()->Count(), 1);
    EXPECT_TRUE(Dest->GetPartOfCompilation());
}

TEST(QUDFileInfo, KeepCommonValuesDropsWhatDiffers)
{
    std::unique_ptr<TQUDFileInfo> A(TQUDFileInfo::Create());
    std::unique_ptr<TQUDFileInfo> B(TQUDFileInfo::Create());
    A->SetValue(qivArtist, u"Band");
    // Differs from the other artist only in case. That counts as common, and the spelling of the
    // record being reduced is kept.
    B->SetValue(qivArtist, u"BAND");
    A->SetValue(qivTitle, u"One");
    B->SetValue(qivTitle, u"Two");
    A->SetBPM(100);
    B->SetBPM(101);
    A->Rating = B->Rating = 5;
    // Three outcomes are covered: SAME matches by name without regard to case and has an equal
    // value, DIFF has another value, and ONLY is absent from the other record. Just the first may
    // remain.
    A->CustomFields()->Add("SAME", "v");
    A->CustomFields()->Add("DIFF", "1");
    A->CustomFields()->Add("ONLY", "x");
    B->CustomFields()->Add("same", "v");
    B->CustomFields()->Add("DIFF", "2");
    // Two separate containers with the same bytes, so the art survives only if contents are
    // compared and not pointers.
    A->SetAlbumArt(MakeArt("equal bytes"));
    B->SetAlbumArt(MakeArt("equal bytes"));
    A->SetPartOfCompilation(true);
    A->KeepCommonValues(B.get());
    EXPECT_EQ(A->GetValue(qivArtist), u"Band");
    EXPECT_EQ(A->GetValue(qivTitle), u"");
    EXPECT_EQ(A->GetBPM(), 0);
    EXPECT_EQ(A->Rating, 5);
    ASSERT_EQ(A->CustomFields()->Count(), 1);
    EXPECT_EQ(A->CustomFields()->Items(0)->Name, "SAME");
    EXPECT_TRUE(A->GetAlbumArt());
    // The other record never set the flag, so true against false falls back to false.
    EXPECT_FALSE(A->GetPartOfCompilation());
    B->SetAlbumArt(MakeArt("other bytes"));
    A->KeepCommonValues(B.get());
    EXPECT_FALSE(A->GetAlbumArt());
}

TEST(QUDFileInfo, ClearKeepsTheFileAndEmptinessIgnoresIt)
{
    std::unique_ptr<TQUDFileInfo> Info(TQUDFileInfo::Create());
    Info->SetFileName(u"/a.mp3");
    Info->SetFileSize(100);
    Info->StreamInfo.Bitrate = 128;
    // Name, size and stream info describe the file and not its tags, so they do not make a record
    // non-empty.
    EXPECT_TRUE(Info->IsEmpty());
    Info->SetValue(qivTitle, u"T");
    Info->SetPartOfCompilation(true);
    EXPECT_FALSE(Info->IsEmpty());
    Info->Clear();
    EXPECT_TRUE(Info->IsEmpty());
    EXPECT_EQ(Info->GetFileName(), u"/a.mp3");
    // Clear resets the size and the stream info together with the tags. The file name alone stays.
    EXPECT_EQ(Info->GetFileSize(), 0);
    EXPECT_EQ(Info->StreamInfo.Bitrate, 0);
    // A custom field counts as content even when its value is empty.
    Info->CustomFields()->Add("X", "");
    EXPECT_FALSE(Info->IsEmpty());
}

TEST(QUDFileInfo, FileDatesComeFromTheHookOnce)
{
    const auto Path = std::filesystem::temp_directory_path() / "qud-file-dates.mp3";
    std::ofstream(Path) << "x";
    std::unique_ptr<TQUDFileInfo> Info(TQUDFileInfo::Create());
    Info->SetFileName(UnicodeString(Path.u16string()));
    // Part 1 is the modification date and part 0 the creation date, as the hook below confirms. A
    // missing file gives 0.0, so the lower bound tells a date that was found from one that was
    // not.
    EXPECT_GT(Info->GetFileDate(1), 30000.0);
    EXPECT_GT(Info->GetFileDate(0), 30000.0);
    std::filesystem::remove(Path);
    // A new name must discard the dates held for the old one. Otherwise the date read above would
    // come back for a file that does not exist.
    Info->SetFileName(u"/no/such/file.mp3");
    EXPECT_EQ(Info->GetFileDate(1), 0.0);

    const TQUDFileDatesHook Saved = QUDFileDatesHook;
    // Static, so the lambda can count its calls without a capture.
    static int Calls = 0;
    QUDFileDatesHook = [](const UnicodeString&, TDateTime& C, TDateTime& M) {
        ++Calls;
        C = 1;
        M = 2;
        return true;
    };
    // No such file needs to exist, because the hook supplies both dates. Reading the two parts
    // must cost one call, which shows that the first read keeps both results.
    Info->SetFileName(u"/virtual.cue:1");
    EXPECT_EQ(Info->GetFileDate(0), 1.0);
    EXPECT_EQ(Info->GetFileDate(1), 2.0);
    EXPECT_EQ(Calls, 1);
    QUDFileDatesHook = Saved;
}

// ---- Custom fields ----

TEST(QUDFileInfo, CustomFieldsAreFoundFromTheLastByAsciiCase)
{
    std::unique_ptr<TQUDFileInfo> Info(TQUDFileInfo::Create());
    TQUDFileInfoCustomFields* Fields = Info->CustomFields();
    Fields->Add("Mood", "first");
    Fields->Add("MOOD", "second");
    Fields->Add("\xC4rger", "umlaut");
    // Both "Mood" at 0 and "MOOD" at 1 match. The search runs from the end, so it finds 1.
    EXPECT_EQ(Fields->IndexOf("mood"), 1);
    // The two bytes are the upper and lower case of one Latin-1 letter. Only ASCII letters are
    // folded, so they stay different names.
    EXPECT_EQ(Fields->IndexOf("\xE4rger"), -1);
    // Removes only the last match, "MOOD". The older "Mood" moves into view and the list still has
    // two entries.
    Fields->Remove("mood");
    ASSERT_EQ(Fields->Count(), 2);
    EXPECT_EQ(Fields->Items(0)->Value, "first");

    // By name, decoded and trimmed, when no property has the name.
    Fields->Add("WWW", " M\xC3\xBCller \r\n");
    EXPECT_EQ(Info->GetPropValue(u"www"), u"M\u00FCller");
}

// ---- Binary form ----

TEST(QUDFileInfo, EmptyFormFollowsTheLayout)
{
    TBytes Expected;
    const auto Zeros = [&](size_t Count) { Expected.insert(Expected.end(), Count, 0); };
    Zeros(2 + 28);    // stream info without format text
    Zeros(4 + 4 + 8); // BPM, Rating, FileSize
    Zeros(26 * 4);    // the value counts
    Zeros(1 + 4 + 4); // compilation flag, custom-field count, art size
    std::unique_ptr<TQUDFileInfo> Info(TQUDFileInfo::Create());
    const TBytes Form = FormOf(Info.get());
    // 30 + 16 + 104 + 9 bytes. Other tests compute their patch offsets from this layout, so a
    // change to it has to be carried over to them.
    EXPECT_EQ(Form.size(), 159u);
    EXPECT_EQ(Form, Expected);
}

TEST(QUDFileInfo, FormRoundTrips)
{
    std::unique_ptr<TQUDFileInfo> Info(TQUDFileInfo::Create());
    // Negative numbers, a flag bit combined with a channel count, and a size beyond 32 bits each
    // have to come back unchanged.
    Info->StreamInfo.BitDepth = -32;
    Info->StreamInfo.Channels = QUDJointStereo | 2;
    Info->StreamInfo.Format = u"MP3";
    Info->SetBPM(140);
    Info->Rating = -1;
    Info->SetFileSize(Int64(1) << 40);
    // The last character lies outside the basic plane and takes two UTF-16 units, so the stored
    // count must be of units and not of characters.
    Info->SetValue(qivTitle, u"T\u00EDtulo \U0001F3B5");
    Info->SetValue(qivKey, u"Cm");
    // The length 9 keeps the null byte and the text behind it. A field value is raw bytes and may
    // not be cut at the null.
    Info->CustomFields()->Add("NAME", std::string("raw\0bytes", 9));
    Info->CustomFields()->Add("EMPTY", "");
    Info->SetAlbumArt(MakeArt(std::string("\xFF\xD8\xFF\0", 4)));
    Info->SetPartOfCompilation(true);

    TBytesStream Stream;
    Info->SaveToStream(&Stream);
    // Saving leaves the position at the end, so the stream has to be rewound before it is read.
    Stream.SetPosition(0);
    std::unique_ptr<TQUDFileInfo> Loaded(TQUDFileInfo::Create());
    Loaded->LoadFromStream(&Stream);
    // Loading must consume exactly what saving wrote, so that data placed after a form in the same
    // stream would still be readable.
    EXPECT_EQ(Stream.GetPosition(), Stream.GetSize());
    EXPECT_EQ(Loaded->StreamInfo, Info->StreamInfo);
    EXPECT_EQ(Loaded->GetBPM(), 140);
    EXPECT_EQ(Loaded->Rating, -1);
    EXPECT_EQ(Loaded->GetFileSize(), Int64(1) << 40);
    for (Integer Index = 0; Index < QUDInfoValueCount; ++Index)
        EXPECT_EQ(Loaded->GetValue(Index), Info->GetValue(Index)) << Index;
    ASSERT_EQ(Loaded->CustomFields()->Count(), 2);
    EXPECT_EQ(Loaded->CustomFields()->Items(0)->Value, std::string("raw\0bytes", 9));
    EXPECT_TRUE(DataContainerEquals(Loaded->GetAlbumArt().get(), Info->GetAlbumArt().get()));
    // Equal bytes in a different container: loading creates its own, unlike Assign, which shares.
    EXPECT_NE(Loaded->GetAlbumArt(), Info->GetAlbumArt());
    EXPECT_TRUE(Loaded->GetPartOfCompilation());
    EXPECT_EQ(FormOf(Loaded.get()), FormOf(Info.get()));
}

TEST(QUDFileInfo, FormsThatDoNotFitRaiseTheReadError)
{
    std::unique_ptr<TQUDFileInfo> Info(TQUDFileInfo::Create());
    Info->SetValue(qivTitle, u"Title");
    Info->CustomFields()->Add("N", "V");
    Info->SetAlbumArt(MakeArt("art"));
    const TBytes Form = FormOf(Info.get());

    // Every cut raises, never reads beyond the form.
    for (size_t Size = 0; Size < Form.size(); ++Size) {
        // The stream ends after Size bytes although the form's buffer goes on, so a missing length
        // check shows up as a load that succeeds.
        TCustomMemoryStream Stream(Form.data(), Int64(Size));
        std::unique_ptr<TQUDFileInfo> Loaded(TQUDFileInfo::Create());
        EXPECT_THROW(Loaded->LoadFromStream(&Stream), EReadError) << Size;
    }

    // Counts far beyond the bytes left, and negative ones, are refused before anything is allocated.
    const auto Patched = [&](size_t AOffset, Integer AValue) {
        TBytes Bytes = Form;
        std::memcpy(Bytes.data() + AOffset, &AValue, 4);
        return Bytes;
    };
    const size_t ValuesAt = 30 + 16;
    // Offset of the custom-field count: 46 plus 104 bytes of value counts, 10 for the five UTF-16
    // units of "Title" and 1 for the compilation flag, which makes 161.
    size_t FieldsAt = ValuesAt + 26 * 4 + 5 * 2 + 1;
    // The art size sits 7 bytes before the end, 4 for itself and 3 for "art". A value count of
    // 0x7FFFFFFF also doubles to more than a signed 32-bit integer holds, so the check must not
    // rely on a product in that type.
    const TBytes Broken[] = {Patched(ValuesAt, 0x7FFFFFFF), Patched(ValuesAt, -1),
                             Patched(FieldsAt, 0x40000000), Patched(Form.size() - 7, 0x7FFFFFF0)};
    for (const TBytes& Bytes : Broken) {
        TCustomMemoryStream Stream(Bytes.data(), Int64(Bytes.size()));
        std::unique_ptr<TQUDFileInfo> Loaded(TQUDFileInfo::Create());
        EXPECT_THROW(Loaded->LoadFromStream(&Stream), EReadError);
    }
}

// ---- Chapters ----

TEST(QUDChapters, OpenChaptersEndAtTheNextStart)
{
    std::unique_ptr<TQUDChapters> Chapters(TQUDChapters::Create());
    Chapters->Add(u"One", 0);
    Chapters->Add(u"Two", 60);
    Chapters->Add(u"Three", 120);
    // A chapter added without an end takes the start of the one after it. The last has no
    // successor and reports -1.
    const double Finishes[] = {60, 120, -1.0};
    for (Integer Index = 0; Index < 3; ++Index) {
        EXPECT_EQ(Chapters->Items(Index)->Finish, Finishes[Index]);
        EXPECT_EQ(Chapters->Items(Index)->Owner, Chapters.get());
    }

    std::unique_ptr<TQUDChapters> Copy(TQUDChapters::Create());
    // Has to disappear in the assignment, or the two lists would not compare equal.
    Copy->Add(u"Old", 5);
    Copy->Assign(Chapters.get());
    EXPECT_TRUE(Copy->Equals(Chapters.get()));
    // Equality ignores the case of titles, so this edit changes nothing, whereas the moved start
    // below does.
    Copy->Items(1)->Title = u"TWO";
    EXPECT_TRUE(Copy->Equals(Chapters.get()));
    Copy->Items(2)->Start = 121;
    EXPECT_FALSE(Copy->Equals(Chapters.get()));
    // Assigning a list to itself must not clear it before it is read.
    Copy->Assign(Copy.get());
    EXPECT_EQ(Copy->Count(), 3);
}

// ---- Helpers ----

TEST(QUDFileInfoUtils, TitlesAndImageNames)
{
    EXPECT_EQ(TQUDFileInfoUtils::MakeTitle(u"/m/song.mp3", u"A", u"T"), u"A - T");
    EXPECT_EQ(TQUDFileInfoUtils::MakeTitle(u"/m/song.mp3", u"", u"T"), u"T");
    // Without a title the artist is dropped too, and the file name without its extension is used.
    EXPECT_EQ(TQUDFileInfoUtils::MakeTitle(u"/m/song.mp3", u"A", u""), u"song");

    // The extension is judged after cutting off whatever follows a "?" or "&", so parameters
    // neither hide an image nor turn an .mp3 into one.
    const std::pair<UnicodeString, bool> Names[] = {
        {u"cover.JPG", true}, {u"http://x/a.jpeg?size=2&t=1", true},     {u"http://x/a.png&x=1", true},
        {u"song.mp3", false}, {u"http://x/cover.mp3?size=2&t=1", false}, {u"noextension", false},
        {u"a.webp", true},
    };
    for (const auto& [Name, Image] : Names)
        EXPECT_EQ(TQUDFileInfoUtils::IsImageFile(Name), Image) << Narrow(Name);

    std::unique_ptr<TQUDFileInfoKeeper> Keeper(TQUDFileInfoKeeper::Create());
    // Takes a reference by hand, because unique_ptr does not count any. At the end release() gives
    // up the pointer before _Release returns the reference, so that the object is not destroyed
    // twice.
    Keeper->_AddRef();
    EXPECT_NE(dynamic_cast<TQUDFileInfo*>(Keeper->GetData()), nullptr);
    Keeper.release()->_Release();
}

// ---- Tag text ----

class QUDTagsEncoding : public testing::Test
{
protected:
    void TearDown() override
    {
        // The language file and the default code page outlive a test. Without this reset, the last
        // code page would decide how later tests decode tags.
        LangFile()->Clear();
        zoSetDefaultCodePage(0);
    }
    // The language's code page, as a language file sets it.
    static void UseLanguageCodePage(Integer ACodePage)
    {
        // Writes the number as four digits, so 932 becomes "0932". This works for code pages from
        // 0 to 9999.
        const UnicodeString Text = u"[File]\r\nLangId=1049\r\nANSICP=" +
                                   UnicodeString(1, Char(u'0' + ACodePage / 1000)) +
                                   UnicodeString(1, Char(u'0' + ACodePage / 100 % 10)) +
                                   UnicodeString(1, Char(u'0' + ACodePage / 10 % 10)) +
                                   UnicodeString(1, Char(u'0' + ACodePage % 10)) + u"\r\n";
        // A byte order mark followed by each unit with its low byte first, which makes the text
        // UTF-16 little-endian.
        TBytes Bytes = {0xFF, 0xFE};
        for (const Char C : Text) {
            Bytes.push_back(Byte(C & 0xFF));
            Bytes.push_back(Byte(C >> 8));
        }
        TBytesStream Stream(Bytes);
        LangFile()->LoadFromStream(&Stream);
    }
};

TEST_F(QUDTagsEncoding, DecodeGuessesTheEncoding)
{
    struct TCase
    {
        Integer CodePage;
        std::string Bytes;
        UnicodeString Text;
        Byte Mode;
    };
    // In the twice-encoded row, C3 83 C2 BC decodes to U+00C3 U+00BC, and those two taken as bytes
    // are the UTF-8 form of U+00FC. The Cyrillic choice is made for the text as a whole: two
    // letters alone stay Latin, but the same two letters next to a three-letter word are converted
    // with it.
    const TCase Cases[] = {
        // UTF-8, and UTF-8 encoded twice.
        {1252, "M\xC3\xBCller", u"M\u00FCller", 1},
        {1252, "M\xC3\x83\xC2\xBCller", u"M\u00FCller", 1},
        // 8-bit text: Latin-1 read through Windows-1252.
        {1252, "Caf\xE9 \x80", u"Caf\u00E9 \u20AC", 1},
        // Windows-1251 words turn Cyrillic only when the longest has more than 2 characters.
        {1251, "\xC4\xEE\xEC", u"\u0414\u043E\u043C", 2},
        {1251, "\xC4\xE0", u"\u00C4\u00E0", 2},
        {1251, "\xC4\xEE\xEC \xC4\xE0", u"\u0414\u043E\u043C \u0414\u0430", 2},
        {1251, "\xAA\xE2\xF0\xEE\xEF\xE0 - Abc", u"\u0404\u0432\u0440\u043E\u043F\u0430 - Abc", 2},
        // The same repair of UTF-8 text that was read as Latin-1 once.
        {1251, "\xC3\x8F\xC3\xB0\xC3\xA8\xC3\xA2\xC3\xA5\xC3\xB2", u"\u041F\u0440\u0438\u0432\u0435\u0442",
         2},
        // A multi-byte code page decodes the bytes as a whole.
        {932, "\x93\xFA\x96\x7B", u"\u65E5\u672C", 255},
        // Invalid and overlong UTF-8 is 8-bit text.
        {1252, "\xC0\xAF", u"\u00C0\u00AF", 1},
        {1252, "", u"", 1},
    };
    for (const TCase& Case : Cases) {
        // Must come first, as both the mode and the decoding follow from the language's code page.
        UseLanguageCodePage(Case.CodePage);
        EXPECT_EQ(TQUDTagsEncoding::EncodingMode(), Case.Mode) << Case.CodePage;
        EXPECT_EQ(TQUDTagsEncoding::Decode(Case.Bytes), Case.Text) << Case.Bytes;
    }
}

TEST_F(QUDTagsEncoding, DecodeBufferSkipsUTF8)
{
    UseLanguageCodePage(1252);
    const char Bytes[] = "M\xC3\xBC";
    // The same bytes would give U+00FC through Decode. Here each byte becomes a character of its
    // own. A null buffer gives empty text whatever the length says.
    EXPECT_EQ(TQUDTagsEncoding::DecodeBuffer(Bytes, 3), u"M\u00C3\u00BC");
    EXPECT_EQ(TQUDTagsEncoding::DecodeBuffer(nullptr, 5), u"");
}
