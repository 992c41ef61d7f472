/*
 * Checks the plain text display and its formatted variant: template and bound value, truncation
 * and hints, hit tests, links, marquee, zoom, the built-in menu and saved settings. Text comes
 * from a template or from a provider's service announced with Changed, and UpdateText turns it
 * into the shown text or layout that the checks read. The formatted fixture builds on the plain
 * one and shares its provider. The compatibility mode and the link opener are global, so the
 * fixtures reset them after each test.
 */
#include "VOZ.Controls.Displays.Text.h"
#include "VOZ.Controls.Panel.h"

#include "VOZ.Manager.h"
#include "VOZ.RenderBuffer.h"
#include "VOZ.Skins.Settings.h"

#include "VOZControlsTestSupport.h"

#include "ZOL.FileFormats.Ini.h"
#include "ZOL.UI.Menus.Popup.h"
#include "ZOL.Utils.Clipboard.h"
#include "ZOL.Utils.Strings.h"

#include "OS.Clipboard.h"

#include "RTL.Strings.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Stands in for a text source. Assigning Text alone tells the display nothing; the provider's
// Changed call makes it read the value.
class TTextService final : public TImplements<TVOZBindingProviderCustomService, IVOZBindingServiceDataText>
{
    RTL_CLASS_INLINE(TTextService, TVOZBindingProviderCustomService)
public:
    explicit TTextService(TObject* AOwner) : TImplements(AOwner) {}

    UnicodeString GetText() override { return Text; }

    UnicodeString Text;
};

class TZoomService final : public TImplements<TVOZBindingProviderCustomService, IVOZBindingServiceDataInteger>
{
    RTL_CLASS_INLINE(TZoomService, TVOZBindingProviderCustomService)
public:
    explicit TZoomService(TObject* AOwner) : TImplements(AOwner) {}

    Integer GetValue() override { return Value; }

    // Starts at the zoom pin's own default, so a test has to assign another value before it can
    // see the link work.
    Integer Value = 100;
};

class TextDisplays : public TSkinControlTest
{
protected:
    void SetUp() override
    {
        TSkinControlTest::SetUp();
        Provider.reset(TVOZTestSkinProvider::Create(nullptr));
        Provider->SetName(u"Player");
        // The provider is passed as the owner, so the fixture keeps a plain pointer and releases
        // only the provider.
        Title = TTextService::Create(Provider.get());
        Provider->Binding->RegisterService(u"Title", Title);
    }
    void TearDown() override
    {
        // The manager outlives the test, and a mode left over from a hit test would change how
        // later displays behave.
        VOZManager()->Manifest()->SetCompatibilityMode(cmvLatest);
        Provider.reset();
        TSkinControlTest::TearDown();
    }
    // The font's name and height are fixed so that widths and row heights do not depend on a
    // skin's default font.
    TVOZTextDisplay* NewDisplay(TSize ASize)
    {
        auto* Display = NewControl<TVOZTextDisplay>(Container, {10, 10, 0, 0}, ASize);
        Display->Font()->SetName(u"DejaVu Sans");
        Display->Font()->SetHeight(-12);
        return Display;
    }

    std::unique_ptr<TVOZTestSkinProvider> Provider;
    TTextService* Title = nullptr;
};

} // namespace

TEST(TextTemplates, APercentBeforeALatinLetterIsAPlaceholder)
{
    // Only a letter right after the percent sign makes a placeholder. In 100% nothing follows it,
    // in 50% off a space does and in %1 a digit does, so these stay constant; upper case counts
    // like lower case.
    const std::pair<const char16_t*, bool> Cases[] = {
        {u"", true},   {u"Play", true}, {u"100%", true},     {u"50% off", true},
        {u"%1", true}, {u"%v", false},  {u"Now: %t", false}, {u"%Z", false},
    };
    for (const auto& [Text, Constant] : Cases)
        EXPECT_EQ(VOZIsTemplateConstant(Text), Constant) << UTF8Encode(Text);
}

TEST_F(TextDisplays, TheTemplateStandsAloneOrForTheMissingValue)
{
    TVOZTextDisplay* Display = NewDisplay({200, 20});
    Display->SetTemplate(u"Stopped");
    Display->Bindings()->AddLink(Provider.get(), u"Title", u"DisplayValue");
    Title->Text = u"Night";
    Provider->Binding->Changed(u"Title");
    // A template without a placeholder wins over the bound value, even though the link has just
    // delivered Night.
    EXPECT_EQ(Display->GetDisplayText(), u"Stopped");
    Display->SetTemplate(u"Now: %v");
    EXPECT_EQ(Display->GetDisplayText(), u"Now: Night");
    Display->Bindings()->Clear();
    // With no value to insert, the template is shown as it was written, placeholder included.
    EXPECT_EQ(Display->GetDisplayText(), u"Now: %v");
    Display->SetTemplate(u"One\r\nTwo");
    Display->UpdateText();
    // The display has one line, so the carriage return and the line feed each become a space,
    // hence two. The clipboard still receives the real line break.
    EXPECT_EQ(Display->ShownText(), u"One  Two");
    Display->CopyToClipboard();
    EXPECT_EQ(zoClipboardGetText(Clipboard()), u"One\r\nTwo");
}

TEST_F(TextDisplays, ATextTooWideEndsWithAnEllipsisAndItsHintShowsItWhole)
{
    TVOZTextDisplay* Display = NewDisplay({60, 20});
    const UnicodeString Long = u"A title far too long for the display";
    Display->SetTemplate(Long);
    Show();
    Display->UpdateText();
    EXPECT_TRUE(Display->Truncated());
    // Stops the test here if the text is empty, since back() on an empty string is undefined.
    ASSERT_FALSE(Display->ShownText().empty());
    EXPECT_EQ(Display->ShownText().back(), u'\u2026');
    EXPECT_LE(Display->TextRect().Width(), 60);
    TVOZHintData Data;
    Display->GetHint(Data, {});
    EXPECT_EQ(Data.Text, Long);

    Display->SetTemplate(u"Short");
    Display->UpdateText();
    EXPECT_FALSE(Display->Truncated());
    // The data still holds the long text; without the reset, a hint that is simply not written
    // would look like a wrong one.
    Data.Reset();
    Display->GetHint(Data, {});
    EXPECT_EQ(Data.Text, u"");

    // Sized by its text, the display is never cut.
    Display->SetAutoSize({TVOZContentSize::csWidth});
    Display->SetTemplate(Long);
    // UpdateText is not called this time: with automatic width, setting the template must be
    // enough to measure the text and resize the control.
    EXPECT_FALSE(Display->Truncated());
    EXPECT_EQ(Display->GetBounds().Width(), Display->TextRect().Width());
    EXPECT_GT(Display->GetBounds().Width(), 150);
}

TEST_F(TextDisplays, CentredTextIsDrawnInItsRectangle)
{
    TVOZTextDisplay* Display = NewDisplay({120, 24});
    Display->SetAlignment(TAlignment::taCenter);
    Display->Font()->SetColor(TAlphaColor(0xFFFFFFFF));
    Display->Color()->SetValue(TAlphaColor(0xFF203040));
    Display->SetTemplate(u"Night");
    Show();
    Display->UpdateText();
    const TRect R = Display->TextRect();
    // The middle of the 120 by 24 px display is 60, 12. One pixel of tolerance covers odd text
    // sizes and the integer division.
    EXPECT_NEAR((R.Left + R.Right) / 2, 60, 1);
    EXPECT_NEAR((R.Top + R.Bottom) / 2, 12, 1);
    // The buffer leaves a 10 px margin on each side of the display, 120 + 20 by 24 + 20, because
    // the control paints at its place in the container.
    const std::unique_ptr<TVOZRenderBuffer> Buffer(CreateRenderBuffer(140, 44));
    Display->PaintTo(Buffer.get());
    WriteRenderBufferPng("text-display-centred", Buffer.get());
    Integer Ink = 0;
    // Scans just the display's own area. The background's green is 0x30 = 48, so values above 200
    // can only come from the white letters.
    for (Integer Y = 10; Y < 34; ++Y)
        for (Integer X = 10; X < 130; ++X)
            if (Buffer->Colors()[Y * 140 + X].G > 200) {
                ++Ink;
                EXPECT_TRUE(X >= 10 + R.Left && X < 10 + R.Right) << X;
            }
    // Without a minimum amount of ink, a display that paints no text would pass the check inside
    // the loop.
    EXPECT_GT(Ink, 20);
}

TEST_F(TextDisplays, TheHitTestFollowsTheSkinsCompatibilityMode)
{
    TVOZTextDisplay* Display = NewDisplay({100, 20});
    Display->SetTemplate(u"Hi");
    Show();
    // Points are in the container's coordinates: x 60 is 50 px into the display and well past the
    // two letters, while x 12, used further down, is 2 px in and on the first one. The last field
    // tells a press, 0, from a hint test, 2.
    const TVOZHitTestInfo Press{{60, 20}, nullptr, 0};
    const TVOZHitTestInfo HintTest{{60, 20}, nullptr, 2};
    struct TCase
    {
        TVOZCompatibilityMode Mode;
        bool ByText;
        bool Press, Hint;
    };
    using enum TVOZCompatibilityMode;
    const TCase Cases[] = {
        // A transparent texture: only hint tests hit it from 4.0 on; old skins never without an action.
        {cmv400, false, false, true},
        {cmv350, false, false, false}, // without a texture image the old rule holds
        {cmv300, false, false, false},
        // Hit by its text: the point lies past the short text.
        {cmv400, true, false, false},
        {cmv300, true, false, false},
    };
    for (const TCase& C : Cases) {
        // The mode is set before the hit tests of each case because they follow the mode in force
        // at the time of the call.
        VOZManager()->Manifest()->SetCompatibilityMode(C.Mode);
        Display->SetHitTestByText(C.ByText);
        EXPECT_EQ(Display->HitTestPoint(Press), C.Press) << Integer(C.Mode) << C.ByText;
        EXPECT_EQ(Display->HitTestPoint(HintTest), C.Hint) << Integer(C.Mode) << C.ByText;
    }
    Display->SetHitTestByText(true);
    VOZManager()->Manifest()->SetCompatibilityMode(cmv400);
    EXPECT_TRUE(Display->HitTestPoint({{12, 20}, nullptr, 0}));
    // An old skin's display with an opaque texture is hit.
    VOZManager()->Manifest()->SetCompatibilityMode(cmv300);
    Display->Skin()->SetHitTestMode(TZOLSkinImageHitTestMode::ihtmOpaque);
    EXPECT_TRUE(Display->HitTestPoint(Press));
}

// ---- Formatted text ----

TEST(TextDisplayLinks, OnlyWebAndMailAddressesOpenAndPlainNamesBecomeHttps)
{
    // Web and mail addresses pass unchanged in either case of letters. A bare name loses its outer
    // blanks and gains https. Other schemes, paths, inner spaces and the empty string give an
    // empty result, and so does an address of 7 + 2050 = 2057 characters.
    const std::pair<std::u16string, std::u16string> Cases[] = {
        {u"http://example.org/a", u"http://example.org/a"},
        {u"HTTPS://example.org", u"HTTPS://example.org"},
        {u"mailto:a@example.org", u"mailto:a@example.org"},
        {u" example.org ", u"https://example.org"},
        {u"file:///etc/passwd", u""},
        {u"javascript:x", u""},
        {u"/home/user/Music", u""},
        {u"..\\up", u""},
        {u"two words", u""},
        {u"", u""},
        {u"http://" + std::u16string(2050, u'a'), u""},
    };
    // The message shows at most 40 characters, or a failure of the last case would print the whole
    // long address.
    for (const auto& [Text, Expected] : Cases)
        EXPECT_EQ(VOZTextDisplayLinkAddress(Text), Expected) << UTF8Encode(Text.substr(0, 40));
}

namespace {

// Notes the links it is handed and, with Take, keeps them from opening.
class TTakingHandler final : public TVOZEventHandler
{
    RTL_CLASS_INLINE(TTakingHandler, TVOZEventHandler)
public:
    explicit TTakingHandler(TComponent* AOwner) : TVOZEventHandler(AOwner) {}

    bool Take = true;
    std::vector<UnicodeString> URLs;

protected:
    void DoExecute(TObject*, TPersistent* AArguments, bool) override
    {
        auto* Link = dynamic_cast<TVOZTextDisplayHyperLinkArguments*>(AArguments);
        // A failed ASSERT returns from DoExecute only, so a wrong argument type is reported and
        // Link is not touched.
        ASSERT_NE(Link, nullptr);
        URLs.push_back(Link->URL());
        // The display reads this answer after the handler returns: true means that the link has
        // been dealt with and must not be opened.
        Link->SetHandled(Take);
    }
};

class FormattedDisplays : public TextDisplays
{
protected:
    TVOZTextDisplayEx* NewDisplayEx(TSize ASize)
    {
        auto* Display = NewControl<TVOZTextDisplayEx>(Container, {10, 10, 0, 0}, ASize);
        Display->Font()->SetName(u"DejaVu Sans");
        Display->Font()->SetHeight(-12);
        return Display;
    }
    void TearDown() override
    {
        // A test may have set the opener to a lambda that refers to its own local list, which no
        // longer exists by now.
        VOZTextDisplayOpenUrl = nullptr;
        TextDisplays::TearDown();
    }
};

} // namespace

TEST_F(FormattedDisplays, AMarqueeWaitsASecondSlidesAPixelATickAndComesBack)
{
    TVOZTextDisplayEx* Display = NewDisplayEx({200, 20});
    Display->SetLayout(TVOZTextDisplayLayout::Marquee);
    Display->SetTemplate(u"A title that slides along");
    Show();
    // The width is measured first so that the display can be made exactly 30 px too narrow,
    // whatever the font measures on this machine.
    const Integer TextWidth = Display->GetTextSize().cx;
    Display->PlaceInfo()->Size()->SetValue({TextWidth - 30, 20});
    Display->UpdateText();
    ASSERT_TRUE(Display->NeedsMarquee());
    // Time advances in single ticks of 20 ms, so 50 ticks are the one-second pause and each later
    // tick moves the text by one pixel.
    const auto Ticks = [&](Integer ACount) {
        for (Integer I = 0; I < ACount; ++I)
            Wait(20);
    };
    // The first 50 ticks only wait and the 51st makes the first step; 29 more reach -30, where all
    // of the text has been seen and the direction turns.
    Ticks(50);
    EXPECT_EQ(Display->MarqueePosition(), 0);
    Ticks(1);
    EXPECT_EQ(Display->MarqueePosition(), -1);
    Ticks(29);
    EXPECT_EQ(Display->MarqueePosition(), -30);
    EXPECT_TRUE(Display->MarqueeBackwards());
    // The same pause applies at the far end, and then 30 ticks bring the text back to 0.
    Ticks(50);
    EXPECT_EQ(Display->MarqueePosition(), -30);
    Ticks(30);
    EXPECT_EQ(Display->MarqueePosition(), 0);
    EXPECT_FALSE(Display->MarqueeBackwards());
    // Wide enough: it stops sliding.
    Display->PlaceInfo()->Size()->SetValue({TextWidth + 10, 20});
    Display->UpdateText();
    EXPECT_FALSE(Display->NeedsMarquee());
    // 60 ticks outlast the pause by 10, so a marquee that was still running would have moved by
    // now.
    Ticks(60);
    EXPECT_EQ(Display->MarqueePosition(), 0);
}

TEST_F(FormattedDisplays, ZoomIsKeptWithinFiftyAndFiveHundredPercent)
{
    TVOZTextDisplayEx* Display = NewDisplayEx({200, 60});
    Display->SetTemplate(u"Zoom");
    Show();
    const Integer Height = Display->GetTextSize().cy;
    Display->SetZoom(40);
    EXPECT_EQ(Display->Zoom(), 50);
    Display->SetZoom(900);
    EXPECT_EQ(Display->Zoom(), 500);
    Display->SetZoom(200);
    // Compares with one and a half times the height, not twice, because font metrics need not
    // scale exactly.
    EXPECT_GT(Display->GetTextSize().cy, Height * 3 / 2);
}

TEST_F(FormattedDisplays, AClickedLinkOpensUnlessTheHandlerTookIt)
{
    std::vector<UnicodeString> Opened;
    // Replaces the system's opener, so nothing is started and each address that would be opened
    // ends up in the list.
    VOZTextDisplayOpenUrl = [&](const UnicodeString& AAddress) {
        Opened.push_back(AAddress);
        return true;
    };
    TVOZTextDisplayEx* Display = NewDisplayEx({250, 20});
    Display->SetAutoUrlDetect(true);
    Display->SetHitTestByText(true);
    Display->SetTemplate(u"https://example.org");
    Show();
    // Relative to the display, unlike the click below, which adds the display's origin: 10 + 20
    // and 10 + 8.
    const TPoint Inside{20, 8};
    EXPECT_EQ(Display->HyperlinkAt(Inside), u"https://example.org");
    EXPECT_EQ(Display->GetCursor(Inside), crHandPoint);
    // x 240 is still inside the 250 px display but past the text, so the cursor depends on the
    // link and not on the control.
    EXPECT_EQ(Display->GetCursor({240, 8}), crDefault);
    TVOZHintData Data;
    Display->GetHint(Data, Inside);
    EXPECT_EQ(Data.Text, u"https://example.org");
    Click(At(30, 18), At(30, 18));
    EXPECT_EQ(Opened, (std::vector<UnicodeString>{u"https://example.org"}));

    const std::unique_ptr<TTakingHandler> Handler(TTakingHandler::Create(nullptr));
    Display->SetOnHyperlinkClick(Handler.get());
    Display->OpenHyperlink(u"https://example.org/taken");
    EXPECT_EQ(Handler->URLs, (std::vector<UnicodeString>{u"https://example.org/taken"}));
    // The taken link reached the handler but not the opener, which still holds just the clicked
    // one.
    EXPECT_EQ(Opened.size(), 1u);
    Handler->Take = false;
    // When the handler declines, the address rules still apply: the plain name gets https, and the
    // script address is dropped.
    Display->OpenHyperlink(u"example.net");
    Display->OpenHyperlink(u"javascript:x");
    EXPECT_EQ(Opened, (std::vector<UnicodeString>{u"https://example.org", u"https://example.net"}));
    // The handler is destroyed when this scope ends, before the display, so the display must let
    // go of it first.
    Display->SetOnHyperlinkClick(nullptr);
}

TEST_F(FormattedDisplays, AMultiLineDisplayWrapsItsMarkupAndItsHintShowsTheHiddenRow)
{
    TVOZTextDisplayEx* Display = NewDisplayEx({120, 32});
    Display->SetLayout(TVOZTextDisplayLayout::MultiLine);
    Display->Color()->SetValue(TAlphaColor(0xFFFFFFFF));
    Display->SetTemplate(u"[b]Night[/b] and day, you are the one, only you beneath the moon");
    Show();
    Display->UpdateText();
    // The text needs more rows than 32 px can show, so it is wrapped and truncated at the same
    // time.
    EXPECT_GE(Display->TextLayout()->GetRowCount(), 2);
    EXPECT_TRUE(Display->Truncated());
    const std::unique_ptr<TVOZRenderBuffer> Buffer(CreateRenderBuffer(140, 52));
    Display->PaintTo(Buffer.get());
    WriteRenderBufferPng("text-display-multiline", Buffer.get());
    // Counts pixel rows holding at least one dark pixel on the white ground. More than 14 is
    // beyond what one line of the small font inks, so a second line must have been painted.
    Integer InkRows = 0;
    for (Integer Y = 10; Y < 42; ++Y) {
        bool Ink = false;
        for (Integer X = 10; X < 130; ++X)
            Ink = Ink || Buffer->Colors()[Y * 140 + X].G < 100;
        InkRows += Ink ? 1 : 0;
    }
    EXPECT_GT(InkRows, 14);
}

TEST_F(FormattedDisplays, TheBuiltInMenuOffersCopyAndTheZoomLevelsAndTheZoomIsASetting)
{
    TVOZTextDisplayEx* Display = NewDisplayEx({200, 20});
    Display->SetName(u"Lyrics");
    Display->SetTemplate(u"Words");
    EXPECT_FALSE(Display->HasBuiltInMenu());
    // The menu depends on the two permissions: with neither of them there is nothing to offer, and
    // the result is null.
    EXPECT_EQ(Display->PrepareBuiltInMenu(), nullptr);
    Display->SetAllowCopyToClipboard(true);
    Display->SetAllowZooming(true);
    Display->SetZoom(150);
    TZOLPopupMenu* Menu = Display->PrepareBuiltInMenu();
    ASSERT_NE(Menu, nullptr);
    // Copy, a separator and nine zoom levels make 11 items. The levels are not evenly spaced: item
    // 2 is 100 %, item 4 is 150 % and item 7 is 250 %.
    ASSERT_EQ(Menu->Items()->Count(), 11);
    EXPECT_EQ(Menu->Items()->Items(0)->Caption(), u"Copy");
    EXPECT_TRUE(Menu->Items()->Items(1)->IsLine());
    EXPECT_EQ(Menu->Items()->Items(2)->Caption(), u"100 %");
    EXPECT_EQ(Menu->Items()->Items(10)->Caption(), u"500 %");
    EXPECT_TRUE(Menu->Items()->Items(4)->Checked());
    Menu->Items()->Items(7)->Click();
    EXPECT_EQ(Display->Zoom(), 250);

    // Allowing the zoom enters the display in the list of configurable objects, and forbidding it
    // at the end takes it out again.
    EXPECT_GE(VOZManager()->ConfigurableObjects()->IndexOf(Display), 0);
    const std::unique_ptr<TZOLIniFile> Config(TZOLIniFile::Create());
    VOZManager()->ConfigurableObjects()->ConfigSave(Config.get());
    EXPECT_EQ(Config->ReadInteger(Display->ConfigSection(), u"Zoom", 0), 250);
    Display->SetZoom(100);
    VOZManager()->ConfigurableObjects()->ConfigSave(Config.get());
    // 100 is the default, so saving must remove the 250 written before to the same file, not just
    // skip the key; otherwise the old zoom would return on the next load.
    EXPECT_FALSE(Config->ExistsKey(Display->ConfigSection(), u"Zoom"));
    Config->WriteInteger(Display->ConfigSection(), u"Zoom", 300);
    VOZManager()->ConfigurableObjects()->ConfigLoad(Config.get());
    EXPECT_EQ(Display->Zoom(), 300);
    Display->SetAllowZooming(false);
    EXPECT_LT(VOZManager()->ConfigurableObjects()->IndexOf(Display), 0);
}

namespace {

class TRecordingPanel final : public TVOZPanel
{
    RTL_CLASS_INLINE(TRecordingPanel, TVOZPanel)
public:
    explicit TRecordingPanel(TComponent* AOwner) : TVOZPanel(AOwner) {}

    void MakeVisible(const TRect& R, Cardinal AFlags) override
    {
        // Records the request and still passes it on, so the panel behaves as usual while the test
        // watches.
        Calls.emplace_back(R, AFlags);
        TVOZPanel::MakeVisible(R, AFlags);
    }

    std::vector<std::pair<TRect, Cardinal>> Calls;
};

} // namespace

TEST_F(FormattedDisplays, AZeroWidthSpaceInANewTextIsBroughtIntoView)
{
    auto* Panel = NewControl<TRecordingPanel>(Container, {0, 0, 0, 0}, {280, 180});
    auto* Display = NewControl<TVOZTextDisplayEx>(Panel, {10, 20, 0, 0}, {200, 100});
    Display->SetLayout(TVOZTextDisplayLayout::MultiLine);
    // The zero-width space stands before the third line and marks the place that the display asks
    // its parent to bring into view.
    Display->SetTemplate(u"First line\r\nSecond line\r\n\u200BThird line");
    Show();
    Display->UpdateText();
    // Setting the template, showing the form and updating may all process the text, yet the
    // request must come once. The ASSERT also guards front() below.
    ASSERT_EQ(Panel->Calls.size(), 1u);
    const auto& [R, Flags] = Panel->Calls.front();
    EXPECT_EQ(Flags, 2u);
    // The rectangle is in the panel's coordinates, so it includes the display's own offset of 10,
    // 20.
    EXPECT_GE(R.Left, 10);
    EXPECT_GT(R.Top, 20 + 10); // on the third row
    Display->UpdateText();
    EXPECT_EQ(Panel->Calls.size(), 1u); // the same text marks nothing again
}

TEST_F(FormattedDisplays, TheTextsOwnColoursFollowTheColourSchemaOnce)
{
    TVOZTextDisplayEx* Display = NewDisplayEx({200, 20});
    Display->SetTemplate(u"[color=FF0000]Red[/color]");
    Show();
    Display->UpdateText();
    // Looks up the first colour block on every call instead of keeping a pointer, because an
    // update may rebuild the layout. clNone means that the text has no colour of its own.
    const auto ColorOf = [&] {
        for (Integer I = 0; I < Display->TextLayout()->Blocks()->Count(); ++I)
            if (auto* Fill =
                    dynamic_cast<TZOLTextLayoutBlockFillColor*>(Display->TextLayout()->Blocks()->Items(I)))
                return Fill->Color;
        return TColor(clNone);
    };
    const TColor Own = ColorOf();
    const TZOLColorSchema Schema(120, 255, 100);
    Display->ApplyColorSchema(Schema);
    Display->UpdateText();
    const TColor Recoloured = ColorOf();
    // Makes sure the schema really alters this red; otherwise the next check would hold even if
    // nothing had been applied.
    EXPECT_NE(Recoloured, Own);
    EXPECT_EQ(zoColorToAlphaColor(Recoloured), zoApplyColorSchema(zoColorToAlphaColor(Own), Schema));
    Display->ApplyColorSchema(Schema);
    Display->UpdateText();
    // The second pass must start from the colour written in the text. Starting from the recoloured
    // one would shift it again with each call.
    EXPECT_EQ(ColorOf(), Recoloured);
}

TEST_F(FormattedDisplays, TheHintOfATruncatedLayoutIsTheRowUnderThePointer)
{
    TVOZTextDisplayEx* Display = NewDisplayEx({120, 32});
    Display->SetLayout(TVOZTextDisplayLayout::MultiLine);
    Display->SetHint(u"Own hint");
    const UnicodeString Whole = u"Night and day, you are the one, only you beneath the moon";
    Display->SetTemplate(Whole);
    Show();
    Display->UpdateText();
    ASSERT_TRUE(Display->Truncated());
    // Each call starts with empty data, so no text from an earlier query can show through.
    const auto HintAt = [&](TPoint APoint) {
        TVOZHintData Data;
        Display->GetHint(Data, APoint);
        return Data.Text;
    };
    // Over the first row: that row alone, not the whole text and not the own hint.
    const UnicodeString Row = HintAt({2, 4});
    EXPECT_FALSE(Row.empty());
    // Position 0 means the hint is the beginning of the whole text. It is trimmed first because a
    // wrapped row may keep the space at which it was broken.
    EXPECT_EQ(Whole.find(zoTrim(Row)), 0u) << UTF8Encode(Row);
    EXPECT_LT(Row.size(), Whole.size());
    // A text that fits: no hint over it, the control's own hint off it.
    Display->SetTemplate(u"Night");
    Display->UpdateText();
    EXPECT_FALSE(Display->Truncated());
    EXPECT_EQ(HintAt({2, 4}), u"");
    // This point lies inside the 120 by 32 px control but beyond the single short word.
    EXPECT_EQ(HintAt({110, 28}), u"Own hint");
}

TEST_F(FormattedDisplays, TheZoomPinSetsTheZoomWithinItsRange)
{
    TZoomService* Zoom = TZoomService::Create(Provider.get());
    Provider->Binding->RegisterService(u"Zoom", Zoom);
    TVOZTextDisplayEx* Display = NewDisplayEx({200, 60});
    Display->SetTemplate(u"Zoom");
    // The value is set before the link exists, so the first check shows that adding a link reads
    // the service at once, without a Changed call.
    Zoom->Value = 250;
    Display->Bindings()->AddLink(u"Player", u"Zoom", u"Zoom");
    EXPECT_EQ(Display->Zoom(), 250);
    // Each pair holds the value sent and the zoom expected: 900 is held to 500, 40 is raised to
    // 50, and 175 lies in range and passes as it is.
    for (const auto& [Value, Stored] : {std::pair{900, 500}, std::pair{40, 50}, std::pair{175, 175}}) {
        Zoom->Value = Value;
        Provider->Binding->Changed(u"Zoom");
        EXPECT_EQ(Display->Zoom(), Stored) << Value;
    }
    // Without a link the pin's default, 100.
    Display->Bindings()->Clear();
    Display->Bindings()->FullRefresh();
    EXPECT_EQ(Display->Zoom(), 100);
}
