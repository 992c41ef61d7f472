/*
 * Docks one skin window into a layout dock site of another and checks who owns the space, what
 * reaches the screen and which errors come back. The fixture builds a host with a blue strip and a
 * site next to it, plus a red playlist window the site lists as its default. Docking makes the
 * playlist a child of the host without a native window, so its root layout is painted and
 * hit-tested through the site. Pixels are read from the composed screen, while refusals are
 * compared by exception type and message text.
 */
#include "VOZ.Layout.DockSite.h"

#include "VOZFormsTestSupport.h"

#include "VOZ.RenderBuffer.h"
#include "VOZ.Resources.h"
#include "VOZ.Schema.h"

#include "Graphics.Blits.h"
#include "UI.Painting.h"
#include "ZOL.FileFormats.XML.h"

namespace {

// A skin window with a root layout that it paints into its render buffer and shows.
class TLayoutSkinForm : public TImplements<TTestSkinForm, IVOZLayoutWindow>
{
    RTL_CLASS_INLINE(TLayoutSkinForm, TTestSkinForm)
public:
    // The change handler is attached before SetVisible, so a change reported by that call already
    // finds the form listening.
    TLayoutSkinForm() : Layout(TVOZLayout::Create(this)), Picture(CreateRenderBuffer(0, 0))
    {
        Layout->OnChanged = TVOZLayoutChangedEvent(this, &TLayoutSkinForm::LayoutChanged);
        Layout->SetVisible(true);
    }
    ~TLayoutSkinForm() override
    {
        // The form owns both objects. They are freed in the destructor body, while the base form
        // still exists, because the layout was created with this window.
        delete Layout;
        delete Picture;
    }

    TVOZLayout* RootLayout() override { return Layout; }
    // Without a handle there is nothing to invalidate, so the call is dropped. The false argument
    // leaves the background unerased, which is enough because PaintWindow copies over the full
    // client area.
    void LayoutInvalidate(const TRect& R, Byte) override
    {
        if (HandleAllocated()) ::InvalidateRect(Handle(), &R, false);
    }
    // A docked window takes its visibility from the root form that contains it; a floating one
    // answers for itself.
    bool LayoutIsVisible() override { return Docked() ? GetRootForm()->TControl::Visible() : TControl::Visible(); }

    // A coloured item of the layout, aligned as given.
    TVOZLayoutTexture* AddColor(TAlphaColor AColor, TVOZLayoutAlignment AAlignment)
    {
        auto* Item = TVOZLayoutTexture::Create();
        Item->Color()->SetValue(AColor);
        Item->SetAlignment(AAlignment);
        Item->SetVisible(true);
        Item->SetParent(Layout);
        return Item;
    }

    TVOZLayout* Layout;
    TVOZRenderBuffer* Picture;

protected:
    void WndProc(TMessage& AMessage) override
    {
        // The base class handles the message first, so on WM_SIZE the client rectangle read next
        // is the one after the resize.
        TTestSkinForm::WndProc(AMessage);
        if (AMessage.Msg == WM_SIZE) Layout->SetBounds(GetClientRect());
    }
    // The host paints the docked window's layout inside its dock site; a docked window paints nothing
    // of its own.
    void PaintWindow(HDC DC) override
    {
        if (Docked()) return;
        const TRect R = GetClientRect();
        // Both paint passes, 0 and then 1, go into the off-screen buffer, and one copy brings the
        // finished picture to the window, so a half-painted layout is not seen.
        PaintSized(Picture, R, [&](TVOZRenderBuffer* ABuffer, const TRect&) {
            Layout->Paint(ABuffer, 0);
            Layout->Paint(ABuffer, 1);
        });
        BitBlt(DC, 0, 0, R.Width(), R.Height(), static_cast<TVOZRenderBufferWin32*>(Picture)->Handle(), 0, 0,
               SRCCOPY);
    }

private:
    // Whatever kind of change is reported, the client rectangle is applied again before the
    // repaint is requested, so the root layout keeps filling the window.
    void LayoutChanged(TVOZLayout*, Byte)
    {
        Layout->SetBounds(GetClientRect());
        if (HandleAllocated()) Invalidate();
    }
};

class DockSites : public TSkinFormTest
{
protected:
    void SetUp() override
    {
        TSkinFormTest::SetUp();
        // This must be set before the first call of Scene, which casts the created window to
        // TLayoutSkinForm without a check.
        VOZManager()->SceneClass = ClassOf<TLayoutSkinForm>();
        // On screen the host spans x 100 to 500 and the playlist starts at 700, so the floating
        // playlist does not cover the host's pixels at the start.
        Host = Scene(u"Main", Bounds(100, 100, 400, 300));
        Playlist = Scene(u"Playlist", Bounds(700, 100, 300, 200));
        // The host: a blue strip on the left and the site beside it.
        Host->AddColor(zoMakeAlphaColor(255, 0, 0, 255), TVOZLayoutAlignment::laLeft)->SizeMinimal()->SetWidth(50);
        Site = TVOZLayoutDockSite::Create();
        Site->SetName(u"PlaylistSite");
        Site->SetAlignment(TVOZLayoutAlignment::laClient);
        Site->SetParent(Host->Layout);
        Site->AllowedForms()->Add(Playlist);
        Site->AllowedForms()->SetDefault(Playlist);
        // The playlist: red all over.
        Playlist->AddColor(zoMakeAlphaColor(255, 255, 0, 0), TVOZLayoutAlignment::laClient);
        Host->SetVisible(true);
        Playlist->SetVisible(true);
    }

    // The cast is static: it is valid because SetUp made TLayoutSkinForm the manager's scene
    // class, and would be undefined behaviour for another class.
    TLayoutSkinForm* Scene(const UnicodeString& AName, const TRect& ABounds)
    {
        auto* Form = static_cast<TLayoutSkinForm*>(VOZManager()->CreateScene(AName));
        Form->SetBoundsRect(ABounds);
        return Form;
    }
    // The pixel of the screen at the host's client point, without alpha.
    uint32_t HostPixel(TPoint APoint)
    {
        // Pending paint messages are handled first, otherwise the composed screen could still show
        // the state before the last docking step.
        PumpMessages();
        const TPoint S = Host->TControl::ClientToScreen(APoint);
        return Null->Compose(Bounds(S.X, S.Y, 1, 1))[0] & 0xFFFFFF;
    }
    // Returns the message of an E or a class derived from it. An exception of another type passes
    // through and fails the test, and work that throws nothing yields a text that matches no
    // expected message.
    template <class E> static UnicodeString ErrorOf(const std::function<void()>& AWork)
    {
        try {
            AWork();
        } catch (const E& Error) {
            return Error.Message();
        }
        return u"no error";
    }

    // Plain pointers filled by SetUp; this fixture frees none of them itself.
    TLayoutSkinForm* Host = nullptr;
    TLayoutSkinForm* Playlist = nullptr;
    TVOZLayoutDockSite* Site = nullptr;
};

} // namespace

TEST_F(DockSites, ADockedWindowIsPaintedInsideTheSiteAndHasNoNativeWindow)
{
    // The site is already registered with the manager while it is empty and hidden.
    EXPECT_EQ(VOZManager()->DockSites().size(), 1u);
    EXPECT_FALSE(Site->Visible());
    ASSERT_NE(Null->NativeHandleOf(Playlist->Handle()), 0u);

    Playlist->SetDocked(true);
    EXPECT_TRUE(Playlist->Docked());
    // The cast gives the address of the IVOZDockSite part of the site, which is what DockSite
    // returns.
    EXPECT_EQ(Playlist->DockSite(), static_cast<IVOZDockSite*>(Site));
    EXPECT_EQ(Site->GetDockedForm(), Playlist);
    EXPECT_EQ(Playlist->Parent(), Host);
    EXPECT_TRUE(Site->Visible());
    // The site has no content extents here, so window and site bounds are equal; with extents the
    // window would be larger.
    EXPECT_EQ(Playlist->BoundsRect(), Site->GetBounds());
    EXPECT_FALSE(Playlist->IsShowing());
    EXPECT_EQ(Null->NativeHandleOf(Playlist->Handle()), 0u);
    // The strip is 50 pixels wide, so x 20 lies on its blue and x 300 lies in the site, where the
    // docked playlist's red appears.
    EXPECT_EQ(HostPixel({20, 150}), 0x0000FFu);
    EXPECT_EQ(HostPixel({300, 150}), 0xFF0000u);
    {
        const TPoint S = Host->TControl::ClientToScreen({0, 0});
        WritePng("DockSite.Docked", Null->Compose(Bounds(S.X, S.Y, 400, 300)), 400, 300);
    }

    // Undocked, the window floats where the site was and is a top-level window again.
    const TRect SiteOnScreen = Site->GetScreenRect();
    Playlist->SetDocked(false);
    EXPECT_FALSE(Playlist->Docked());
    EXPECT_EQ(Playlist->DockSite(), nullptr);
    EXPECT_FALSE(Site->Visible());
    EXPECT_TRUE(Playlist->IsShowing());
    EXPECT_NE(Null->NativeHandleOf(Playlist->Handle()), 0u);
    EXPECT_EQ(Playlist->Width(), SiteOnScreen.Width());
    EXPECT_EQ(HostPixel({300, 150}), 0u);
}

TEST_F(DockSites, DockingErrorsNameTheWindowAndTheSite)
{
    // A window whose placement the engine does not keep.
    TTestSkinForm* Loose = NewForm();
    Loose->SetName(u"Loose");
    // This refusal concerns the window itself and has its own exception type, unlike the later
    // ones, where the site does not accept the window.
    EXPECT_EQ(ErrorOf<EVOZDockingError>([&] { Loose->Dock(Site); }), u"The \"Loose\" form cannot be docked");
    EXPECT_EQ(Loose->DockSite(), nullptr);
    // A window the site does not list.
    TLayoutSkinForm* Other = Scene(u"Other", Bounds(0, 0, 100, 100));
    EXPECT_EQ(ErrorOf<EVOZDockSiteCannotAcceptForm>([&] { Other->Dock(Site); }),
              u"The \"PlaylistSite\" docksite cannot accept the \"Other\" form");
    EXPECT_EQ(Other->DockSite(), nullptr);
    // Calling the site directly gives the same error as Dock, so the list cannot be bypassed by
    // skipping the window's method.
    EXPECT_EQ(ErrorOf<EVOZDockSiteCannotAcceptForm>([&] { Site->Accept(Other); }),
              u"The \"PlaylistSite\" docksite cannot accept the \"Other\" form");

    // Cycles of parents: the host into its own site, or a window that holds the host.
    Site->AllowedForms()->Add(Host);
    EXPECT_FALSE(Site->CanAccept(Host));
    auto* Inner = TVOZLayoutDockSite::Create();
    Inner->SetName(u"InnerSite");
    Inner->SetParent(Playlist->Layout);
    Inner->AllowedForms()->Add(Host);
    // The playlist now sits in the host. Docking the host into InnerSite, which is in the
    // playlist's layout, would make each window the other's ancestor.
    Playlist->Dock(Site);
    EXPECT_EQ(ErrorOf<EVOZDockSiteCannotAcceptForm>([&] { Host->Dock(Inner); }),
              u"The \"InnerSite\" docksite cannot accept the \"Main\" form");
    EXPECT_FALSE(Host->Docked());

    // Docking into the site that holds the window does nothing; a maximized window becomes normal.
    Playlist->Dock(Site);
    EXPECT_EQ(Site->GetDockedForm(), Playlist);
    Playlist->Undock(Bounds(700, 100, 300, 200));
    Playlist->SetWindowState(TWindowState::wsMaximized);
    Playlist->Dock(Site);
    EXPECT_EQ(Playlist->WindowState(), TWindowState::wsNormal);
}

TEST_F(DockSites, RestrictionsRefuseDockingOrUndocking)
{
    Playlist->Dock(Site);
    // The restriction acts at once on a site in use: the docked playlist is released by this call,
    // and later attempts to dock it throw.
    Site->SetRestriction(TVOZLayoutDockSiteRestriction::NoDocking);
    EXPECT_FALSE(Playlist->Docked());
    EXPECT_FALSE(Site->CanAccept(Playlist));
    EXPECT_THROW(Playlist->Dock(Site), EVOZDockSiteCannotAcceptForm);

    // No Dock call is needed here: the empty site takes in the playlist, its default form, as soon
    // as undocking is forbidden.
    Site->SetRestriction(TVOZLayoutDockSiteRestriction::NoUndocking);
    EXPECT_TRUE(Playlist->Docked());
    EXPECT_FALSE(Site->CanRelease());
    EXPECT_EQ(ErrorOf<EVOZDockSiteCannotReleaseForm>([&] { Playlist->SetDocked(false); }),
              u"Docksite cannot release the \"Playlist\" form");
    // The refused release must leave the docked state and the link to the site untouched.
    EXPECT_TRUE(Playlist->Docked());
    EXPECT_EQ(Playlist->DockSite(), static_cast<IVOZDockSite*>(Site));

    Site->SetRestriction(TVOZLayoutDockSiteRestriction::None);
    Playlist->SetDocked(false);
    EXPECT_FALSE(Playlist->Docked());
}

TEST_F(DockSites, FreeingADockedWindowUndocksItAndDropsItFromTheList)
{
    Playlist->Dock(Site);
    // The fixture's Playlist pointer dangles from here on, so the checks go through the site and
    // the host. A list entry or default left behind would point to freed memory.
    delete Playlist;
    EXPECT_EQ(Site->GetDockedForm(), nullptr);
    EXPECT_EQ(Site->AllowedForms()->Count(), 0);
    EXPECT_EQ(Site->AllowedForms()->Default(), nullptr);
    EXPECT_FALSE(Site->Visible());
    EXPECT_EQ(Host->ControlCount(), 0);
}

TEST_F(DockSites, TheSiteTakesItsSizeLimitsFromTheDockedLayoutLessTheExtents)
{
    Playlist->Layout->SizeMinimal()->SetWidth(300);
    Site->ContentExtends()->SetValue(Rect(10, 5, 10, 5));
    Playlist->Dock(Site);
    // The layout's minimum of 300 less the left and right extents of 10 each gives 280.
    EXPECT_EQ(Site->SizeMinimal()->GetWidth(), 280);
    EXPECT_EQ(Playlist->ContentExtends(), Rect(10, 5, 10, 5));
    const TRect B = Site->GetBounds();
    // The docked window overlaps the site's edges by the extents: 10 pixels left and right, 5
    // above and below.
    EXPECT_EQ(Playlist->BoundsRect(), Rect(B.Left - 10, B.Top - 5, B.Right + 10, B.Bottom + 5));

    // A hidden site remembers the window's size less the extents when the window reports a resize.
    Playlist->SetBounds(Playlist->Left(), Playlist->Top(), 320, 210);
    // The window is hidden before the notification is sent, since it is the hidden site that
    // remembers: 320 - 20 gives 300 and 210 - 10 gives 200.
    Playlist->SetVisible(false);
    EXPECT_FALSE(Site->Visible());
    Playlist->Perform(VOZ_NOTIFY, VOZN_RESIZED, 0);
    EXPECT_EQ(Site->RememberedSize(), (TSize{300, 200}));
}

TEST_F(DockSites, HitTestsGoIntoTheDockedLayoutButNeverHitAnEmptyHighlightedSite)
{
    // Highlighting makes an empty site visible, so it has real bounds here and the point taken
    // from them can serve again after docking.
    Site->SetHighlighted(true);
    EXPECT_TRUE(Site->Visible());
    const TPoint Inside = Site->GetBounds().CenterPoint();
    EXPECT_FALSE(Site->GetBounds().IsEmpty());
    TVOZHitTestInfo Empty{Inside};
    Host->Layout->HitTest(Empty);
    EXPECT_NE(Empty.Item, Site);
    // (41, 41, 143) at alpha 150, premultiplied, whatever lay below.
    EXPECT_EQ(HostPixel(Inside), 0x181854u);
    {
        const TPoint S = Host->TControl::ClientToScreen({0, 0});
        WritePng("DockSite.Highlighted", Null->Compose(Bounds(S.X, S.Y, 400, 300)), 400, 300);
    }
    Site->SetHighlighted(false);
    EXPECT_FALSE(Site->Visible());

    Playlist->Dock(Site);
    // Item 0 is the red texture that SetUp added to the playlist's layout.
    auto* Red = static_cast<TVOZLayoutTexture*>(Playlist->Layout->GetItem(0));
    Red->Texture()->SetHitTestMode(TZOLSkinImageHitTestMode::ihtmOpaque);
    TVOZHitTestInfo Info{Inside};
    EXPECT_TRUE(Host->Layout->HitTest(Info));
    EXPECT_EQ(Info.Item, Red);
    // The docked layout counts as part of the site's subtree, although the texture's parent is the
    // playlist's own root layout.
    EXPECT_TRUE(Site->IsChild(Red, true));
    std::vector<TVOZCustomVisualItem*> Focusable;
    Site->CollectFocusable(Focusable);
    // The site answers the docked window's interfaces too.
    TInterfacePtr<IVOZLayoutWindow> Window;
    EXPECT_EQ(Site->QueryInterface(IVOZLayoutWindow::IID, reinterpret_cast<void**>(Window.ReleaseAndGetAddressOf())),
              S_OK);
    EXPECT_EQ(Window.get(), static_cast<IVOZLayoutWindow*>(Playlist));
    // The docked window answers no hit test while its site is hidden.
    Playlist->SetVisible(false);
    EXPECT_EQ(Playlist->Perform(WM_NCHITTEST, 0, 0), LRESULT(HTNOWHERE));
}

TEST_F(DockSites, AllowedFormsRoundTripThroughTheSchema)
{
    TLayoutSkinForm* Other = Scene(u"Other", Bounds(0, 0, 100, 100));
    Site->AllowedForms()->Add(Other);
    const std::unique_ptr<TVOZSchema> Schema(TVOZSchema::Create(nullptr));
    const std::unique_ptr<TZOLXMLDocument> Document(TZOLXMLDocument::Create());
    TZOLXMLNode* Node = Document->Add(u"item");
    Schema->SaveObject(Site, Node);

    // A name that finds no skin window of the loaded skin is dropped.
    TZOLXMLNode* Properties = Node->FindNode(u"properties");
    ASSERT_NE(Properties, nullptr);
    TZOLXMLNode* Stored = nullptr;
    // The property is looked up by name, so the test does not depend on the order in which
    // properties are saved.
    for (Integer I = 0; I < Properties->Count(); ++I)
        if (Properties->Nodes(I)->Attributes()->GetValue(u"name") == u"AllowedForms") Stored = Properties->Nodes(I);
    ASSERT_NE(Stored, nullptr);
    EXPECT_EQ(Stored->Attributes()->GetValue(u"default"), u"Playlist");
    Stored->Add(u"form")->Attributes()->SetValue(u"name", u"Gone");

    std::unique_ptr<TVOZLayoutDockSite> Copy(TVOZLayoutDockSite::Create());
    Schema->LoadObject(Copy.get(), Node);
    // Three names were stored, and Gone is skipped on loading. The other two keep their order and
    // resolve to the very windows that exist now, not to copies.
    ASSERT_EQ(Copy->AllowedForms()->Count(), 2);
    EXPECT_EQ(Copy->AllowedForms()->Items(0), Playlist);
    EXPECT_EQ(Copy->AllowedForms()->Items(1), Other);
    EXPECT_EQ(Copy->AllowedForms()->Default(), Playlist);
}
