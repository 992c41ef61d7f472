/*
 * Checks how controls are placed, painted, hit by the mouse, saved and loaded, and where their
 * hints come from. The first tests call the placement arithmetic, the change notices and PaintTo
 * directly; the input tests send mouse events to a window and read the log of the handlers. The
 * storage tests write controls to XML and read them back, and the TMainRoadSkinTest cases load a
 * whole skin. An ordinary control dies with its container, while a shared one belongs to the
 * manager and only moves from parent to parent.
 */
#include "VOZ.Controls.h"

#include "VOZ.Forms.Impl.h"
#include "VOZ.Layout.Container.h"
#include "VOZ.Manager.h"
#include "VOZ.RenderBuffer.h"
#include "VOZ.Resources.h"

#include "VOZControlsTestSupport.h"
#include "VOZFormsTestSupport.h"
#include "VOZLayoutTestSupport.h"

#include "ZOL.FileFormats.XML.h"
#include "ZOL.UI.Menus.Popup.h"

#include "UI.Input.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// No anchor on an axis centres the control at its own size; both anchors of an axis stretch it
// between the margins, as LeftRight does across.
constexpr TAnchors NoAnchors{};
const TAnchors LeftRight{TAnchorKind::akLeft, TAnchorKind::akRight};

// Counts the change sets it is sent.
class TCountingControl : public TVOZControl
{
    RTL_CLASS_INLINE(TCountingControl, TVOZControl)
public:
    explicit TCountingControl(TComponent* AOwner) : TVOZControl(AOwner) {}

    std::vector<Byte> Changes;

protected:
    // Records each call as one entry, so a test sees both how many notices came and which bits
    // they carried.
    void DoChanged(Byte AChanges) override
    {
        Changes.push_back(AChanges);
        TVOZControl::DoChanged(AChanges);
    }
};

// One instance linked into every form that shows it.
class TSharedTestControl : public TVOZControl
{
    RTL_CLASS_INLINE(TSharedTestControl, TVOZControl)
public:
    explicit TSharedTestControl(TComponent* AOwner) : TVOZControl(AOwner)
    {
        // With this flag a container saves the control as a link by name, and detaches it where it
        // would free another.
        SetStyleFlag(TVOZControlStyleFlag::vcsShared, true);
    }

    void SkinApplied() override { ++Applied; }

    Integer Applied = 0;
};


} // namespace

// ---- Placement ----

TEST(ControlPlacement, AxesFollowTheirAnchorsClampAndCap)
{
    // Lo and Hi enter as the container's range on one axis and leave as the control's. A Max of 0
    // means no limit. Centring rounds the start down: (100 - 31) / 2 gives 34, and (10 - 17) / 2
    // gives -4, not -3, so a control that is too wide sticks out on both sides.
    struct TCase
    {
        const char* Name;
        Integer Lo, Hi, Size, Min, Max;
        bool AnchorLo, AnchorHi;
        Integer ExpectedLo, ExpectedHi;
    };
    // Stretching takes no account of Size but obeys the maximum, counted from the near edge. The
    // cap of 16383 applies to stretched and given sizes alike.
    const TCase Cases[] = {
        {"centred", 0, 100, 31, 0, 0, false, false, 34, 65},
        {"centred wider than the container", 0, 10, 17, 0, 0, false, false, -4, 13},
        {"near anchor", 10, 100, 20, 0, 0, true, false, 10, 30},
        {"far anchor", 10, 190, 20, 0, 0, false, true, 170, 190},
        {"stretched within the maximum", 0, 500, 0, 0, 200, true, true, 0, 200},
        {"minimum wins over a smaller maximum", 0, 500, 10, 40, 20, true, false, 0, 40},
        {"stretched past the cap", 0, 20000, 0, 0, 0, true, true, 0, 16383},
        {"sized past the cap", 0, 100, 30000, 0, 0, true, false, 0, 16383},
        {"negative sizes become 0", 0, 100, -5, 0, 0, true, false, 0, 0},
    };
    for (const TCase& C : Cases) {
        Integer Lo = C.Lo;
        Integer Hi = C.Hi;
        TVOZPlaceHelper::PlaceAxis(Lo, Hi, C.Size, C.Min, C.Max, C.AnchorLo, C.AnchorHi);
        EXPECT_EQ(Lo, C.ExpectedLo) << C.Name;
        EXPECT_EQ(Hi, C.ExpectedHi) << C.Name;
    }
}

TEST(ControlPlacement, BoundsScaleMarginsAndSizeToTheDpiAndDragBackAt96)
{
    struct TCase
    {
        Integer Dpi;
        TAnchors Anchors;
        TRect Margins;
        TSize Size;
        TRect Expected;
    };
    // The parent is 300 wide and 200 high. At 144 DPI margins and sizes grow by half: margin 10
    // becomes 15 and size 20 becomes 30, so the control anchored right ends at 400 - 15 = 385 and
    // starts at 355. Margin 5 becomes 7.5 and rounds up to 8. The square of 31 without anchors
    // starts at 100 + 134, the half pixel being dropped.
    const TRect Parent(100, 50, 400, 250);
    const TCase Cases[] = {
        {96, {TAnchorKind::akLeft, TAnchorKind::akTop}, {10, 10, 0, 0}, {20, 30}, {110, 60, 130, 90}},
        {144, {TAnchorKind::akLeft, TAnchorKind::akTop}, {10, 10, 0, 0}, {20, 30}, {115, 65, 145, 110}},
        {96, {TAnchorKind::akRight, TAnchorKind::akBottom}, {0, 0, 10, 10}, {20, 30}, {370, 210, 390, 240}},
        {144, {TAnchorKind::akRight, TAnchorKind::akBottom}, {0, 0, 10, 10}, {20, 30}, {355, 190, 385, 235}},
        {96, LeftRight, {5, 0, 5, 0}, {0, 20}, {105, 140, 395, 160}},
        {144, LeftRight, {5, 0, 5, 0}, {0, 20}, {108, 135, 392, 165}},
        {96, NoAnchors, {}, {31, 31}, {234, 134, 265, 165}},
    };
    for (const TCase& C : Cases) {
        const std::unique_ptr<TVOZPlaceInfo> Info(TVOZPlaceInfo::Create());
        Info->SetAnchors(C.Anchors);
        Info->Margins()->SetValue(C.Margins);
        Info->Size()->SetValue(C.Size);
        TRect Bounds;
        TVOZPlaceHelper::CalculateBounds(Bounds, Parent, Info.get(), {}, C.Dpi);
        EXPECT_EQ(Bounds, C.Expected) << C.Dpi << " " << C.Margins.Left << "," << C.Margins.Right;
    }

    // Dragged by the editor to 15 pixels in at 144 DPI, the margin is stored at 96 DPI.
    const std::unique_ptr<TVOZPlaceInfo> Info(TVOZPlaceInfo::Create());
    Info->SetAnchors({TAnchorKind::akLeft, TAnchorKind::akTop});
    TVOZPlaceHelper::PlaceInfoFromBounds(Info.get(), Parent, {Parent.Left + 15, Parent.Top + 16}, {45, 30},
                                         {}, 144);
    // Each distance is divided by 1.5 and rounded: 15 gives 10 and 16 gives 11. The far margins
    // are stored too, although those sides are not anchored: 400 - 160 leaves 240, which gives
    // 160, and 250 - 96 leaves 154, which gives 103.
    EXPECT_EQ(Info->Margins()->Value(), TRect(10, 11, 160, 103));
    EXPECT_EQ(Info->Size()->Value(), TSize(30, 20));
    EXPECT_EQ(Info->Anchors(), TAnchors({TAnchorKind::akLeft, TAnchorKind::akTop}));
}

TEST(ControlPlacement, KeepInsideMovesTheControlBackAndAlignsAWideOneLeft)
{
    const TRect Parent(0, 0, 100, 100);
    const std::unique_ptr<TVOZPlaceInfo> Info(TVOZPlaceInfo::Create());
    Info->SetAnchors({TAnchorKind::akLeft, TAnchorKind::akTop});
    // The control is 30 x 20 and hangs out at the right and the top. Moved back, its left edge is
    // at 100 - 30 = 70 and its top at 0; the right and bottom margins follow as 0 and 80.
    TVOZPlaceHelper::KeepInside(Info.get(), Parent, {90, -5, 120, 15}, {}, 96);
    EXPECT_EQ(Info->Margins()->Value(), TRect(70, 0, 0, 80));
    // 150 wide in a parent of 100, so both edges cannot fit. The left one wins and the right
    // margin turns negative: 100 - 150 = -50.
    TVOZPlaceHelper::KeepInside(Info.get(), Parent, {-20, 10, 130, 20}, {}, 96);
    EXPECT_EQ(Info->Margins()->Value().Left, 0);
    EXPECT_EQ(Info->Margins()->Value().Right, -50);
    // Already inside: nothing changes.
    Info->Margins()->SetValue({1, 2, 3, 4});
    TVOZPlaceHelper::KeepInside(Info.get(), Parent, {10, 10, 20, 20}, {}, 96);
    EXPECT_EQ(Info->Margins()->Value(), TRect(1, 2, 3, 4));
}

TEST(ControlPlacement, TheSchemaFormIsReadInOneChange)
{
    struct TCase
    {
        const char* Anchors;
        TAnchors Expected;
    };
    // The four numbers stand for left, top, right and bottom. A 2 sets the anchor just as a 1
    // does, and an empty text sets none.
    const TCase Cases[] = {
        {"1,0,1,0", LeftRight},
        {"2,0,0,0", {TAnchorKind::akLeft}},
        {"0,1,0,1", {TAnchorKind::akTop, TAnchorKind::akBottom}},
        {"", NoAnchors},
    };
    for (const TCase& C : Cases) {
        const std::unique_ptr<TCountingControl> Control(TCountingControl::Create(nullptr));
        const auto Document =
            ParseXml(std::string(R"(<control><properties><property name="PlaceInfo" anchors=")") + C.Anchors +
                     R"(" margins="1,2,3,4" Size="20,10"/></properties></control>)");
        Control->Changes.clear();
        const std::unique_ptr<TVOZSchema> Schema(TVOZSchema::Create(nullptr));
        TZOLXMLNode* Node = Document->Nodes(0)->FindNode(u"properties")->Nodes(0);
        TVOZSchema::FindClassAdapter(Control->PlaceInfo())->Load(Control->PlaceInfo(), Node, Schema.get());
        EXPECT_EQ(Control->PlaceInfo()->Anchors(), C.Expected) << C.Anchors;
        EXPECT_EQ(Control->PlaceInfo()->Margins()->Value(), TRect(1, 2, 3, 4));
        EXPECT_EQ(Control->PlaceInfo()->Size()->Value(), TSize(20, 10));
        // Anchors, margins and size were all read, yet one notice came: the adapter has to load
        // them as a single update.
        EXPECT_EQ(Control->Changes, std::vector<Byte>{vccPlaceInfo}) << C.Anchors;
    }
}

// ---- Changes and painting ----

TEST(Controls, ChangesAreSentOnceAfterTheUpdateAndAParentlessControlKeepsItsBounds)
{
    const std::unique_ptr<TCountingControl> Control(TCountingControl::Create(nullptr));
    Control->SetBounds({1, 2, 3, 4});
    Control->Changes.clear();
    // Until EndUpdate, changes only gather as bits. They are then sent joined in one byte, so
    // three setters give one call.
    Control->BeginUpdate();
    Control->SetEnabled(false);
    Control->SetVisible(false);
    Control->PlaceInfo()->Size()->SetValue({50, 50});
    EXPECT_TRUE(Control->Changes.empty());
    Control->EndUpdate();
    EXPECT_EQ(Control->Changes, std::vector<Byte>{Byte(vccEnabled | vccPlaceInfo | vccVisibility)});
    // The new size of 50 x 50 moves nothing, as there is no parent to place the control in.
    EXPECT_EQ(Control->GetBounds(), TRect(1, 2, 3, 4));
    EXPECT_THROW(Control->SetParent(Control.get()), EInvalidOperation);
}

TEST(Controls, LayersBlendAndFlipAsTheGraphicsBlendsDo)
{
    // A 2 x 2 picture of four colours over a 2 x 2 background.
    const TZOLPixel32 Layer[4] = {
        {200, 10, 10, 255}, {10, 200, 10, 255}, {10, 10, 200, 255}, {100, 100, 100, 128}};
    const TZOLPixel32 Background[4] = {
        {50, 100, 150, 255}, {150, 100, 50, 255}, {0, 0, 0, 255}, {255, 255, 255, 255}};
    const std::unique_ptr<TVOZControl> Control(TVOZControl::Create(nullptr));
    Control->Skin()->ImportImage(
        MakeFramedImage(2, 2, 1, [&](Integer, Integer X, Integer Y) { return Layer[Y * 2 + X]; }).get(), 96);
    Control->SetBounds({1, 1, 3, 3});
    const std::unique_ptr<TVOZRenderBuffer> Target(CreateRenderBuffer(4, 4));
    const std::unique_ptr<TVOZRenderBuffer> Expected(CreateRenderBuffer(2, 2));
    const std::unique_ptr<TVOZRenderBuffer> Source(CreateRenderBuffer(2, 2));
    for (Integer Mode = 0; Mode < Integer(EnumCount<TZOLBlendMode>); ++Mode)
        for (Integer Flips = 0; Flips < 4; ++Flips) {
            const auto BlendMode = TZOLBlendMode(Mode);
            Control->SetBlendingMode(BlendMode);
            Control->SetBlendingModeOpacity(Flips == 3 ? 160 : 255);
            Control->SetFlipHorizontally((Flips & 1) != 0);
            Control->SetFlipVertically((Flips & 2) != 0);
            for (Integer I = 0; I < 4; ++I) {
                // Painting changes both buffers, so the background is laid anew in each round.
                Target->Colors()[(1 + I / 2) * 4 + 1 + I % 2] = Background[I];
                Expected->Colors()[I] = Background[I];
            }
            // The same picture through the graphics library: drawn, mirrored, blended.
            Source->Reset();
            // Expected is made without the control: the picture goes into Source, is flipped there
            // and then blended over the background. The flip has to come before the blend, or the
            // background would be mirrored too.
            Source->DrawTexture(Source->GetClientRect(), Control->Skin(), 0, 255);
            TZOLColors::Flip(Source->Colors(), 2, 2, (Flips & 1) != 0, (Flips & 2) != 0);
            if (BlendMode == TZOLBlendMode::bmNormal)
                Expected->DrawBuffer(Expected->GetClientRect(), Source.get(),
                                     Byte(Control->BlendingModeOpacity()));
            else
                TZOLSoftwareImplBlendMode::Funcs(BlendMode)(*Expected, *Source,
                                                            Byte(Control->BlendingModeOpacity()));

            Control->PaintTo(Target.get());
            for (Integer I = 0; I < 4; ++I)
                EXPECT_TRUE(SamePixel(Target->Colors()[(1 + I / 2) * 4 + 1 + I % 2], Expected->Colors()[I]))
                    << "mode " << Mode << " flips " << Flips << " pixel " << I;
            // A plain picture goes straight to the target. A blend mode or a flip needs the
            // picture on its own first, and so a layer.
            const bool Layered = BlendMode != TZOLBlendMode::bmNormal || Flips != 0;
            EXPECT_EQ(Control->LayerBuffer() != nullptr, Layered) << Mode << " " << Flips;
            // The layer stays for the next paint.
            TVOZRenderBuffer* Kept = Control->LayerBuffer();
            Control->PaintTo(Target.get());
            EXPECT_EQ(Control->LayerBuffer(), Kept);
        }
}

TEST(Controls, AMaskFrameCutsThePictureAndTheCoverLiesOnTop)
{
    const std::unique_ptr<TVOZControl> Control(TVOZControl::Create(nullptr));
    // The fill is opaque, so an alpha of 0 further down proves that the colour was cut along with
    // the picture.
    Control->Color()->SetValue(TAlphaColor(0xFF00FF00));
    // Frame 0 solid red, 1 the mask (left half), 2 the cover (a blue top row).
    Control->Skin()->ImportImage(
        MakeFramedImage(4, 4, 3,
                        [](Integer F, Integer X, Integer Y) -> TZOLPixel32 {
                            if (F == 0) return {0, 0, 255, 255};
                            if (F == 1) return X < 2 ? TZOLPixel32{255, 255, 255, 255} : TZOLPixel32{};
                            return Y == 0 ? TZOLPixel32{255, 0, 0, 255} : TZOLPixel32{};
                        })
            .get(),
        96);
    Control->Skin()->SetCoverFrameIndex(2);
    Control->SetBounds({0, 0, 4, 4});
    const std::unique_ptr<TVOZRenderBuffer> Target(CreateRenderBuffer(4, 4));
    Control->PaintTo(Target.get());
    // In a buffer 4 wide, element 0 is the top left corner, under the cover, and element 4 starts
    // the second row, below it. Elements 3 and 7, checked later, are the right ends of these rows,
    // outside the mask's left half.
    EXPECT_TRUE(SamePixel(Target->Colors()[0], {255, 0, 0, 255}));
    EXPECT_TRUE(SamePixel(Target->Colors()[4], {0, 0, 255, 255}));
    Control->Skin()->SetMaskFrameIndex(1);
    for (const auto Mode : {TVOZTextureMaskMode::tmmApplyToAll, TVOZTextureMaskMode::tmmApplyToContent}) {
        Control->Skin()->SetMaskMode(Mode);
        // Clears the last picture, as leftover pixels would hide what the mask cuts away.
        Target->Reset();
        Control->PaintTo(Target.get());
        EXPECT_TRUE(SamePixel(Target->Colors()[4], {0, 0, 255, 255}));
        // Everything is cut in the first mode; only the content (none here) in the second.
        EXPECT_EQ(Target->Colors()[7].A, Mode == TVOZTextureMaskMode::tmmApplyToAll ? 0 : 255);
        EXPECT_EQ(Target->Colors()[3].A, Mode == TVOZTextureMaskMode::tmmApplyToAll ? 0 : 255);
    }
}

// ---- Input through the skin window ----

namespace {

class ControlInput : public TSkinControlTest
{};

} // namespace

TEST_F(ControlInput, AClickNeedsTheReleaseWithinTheDragThreshold)
{
    TVOZControl* Button = NewControl(Container, {10, 10, 0, 0}, {50, 20});
    Button->SetOnMouseDown(Handler("down"));
    Button->SetOnMouseUp(Handler("up"));
    Button->SetOnClick(Handler("click"));
    Show();
    ASSERT_EQ(Button->GetBounds(), TRect(10, 10, 60, 30));
    Click(At(20, 15), At(21, 16));
    // The handlers get points relative to the button: 20, 15 in the window is 10, 5 in a button at
    // 10, 10. The click comes before the mouse up.
    EXPECT_EQ(Log, (std::vector<std::string>{"down 0 10,5", "click", "up 0 11,6"}));
    Log.clear();
    // The release is still over the button, which ends at 60, but 20 pixels from the press. That
    // is too far for a click, while the mouse up arrives all the same.
    Click(At(20, 15), At(40, 15));
    EXPECT_EQ(Log, (std::vector<std::string>{"down 0 10,5", "up 0 30,5"}));
}

TEST_F(ControlInput, ADoubleClickStoresNoPointAndFiresNoMouseDown)
{
    TVOZControl* Button = NewControl(Container, {10, 10, 0, 0}, {50, 20});
    Button->SetOnMouseDown(Handler("down"));
    Show();
    Null->MouseMove(At(20, 15));
    Null->MouseDown(TMouseButton::mbLeft, At(20, 15));
    Null->MouseUp(TMouseButton::mbLeft, At(20, 15));
    Null->MouseMove(At(22, 16));
    // Near enough to the first press to make a double click, yet a different point: if it were
    // stored, MouseDownPoint would be 12, 6.
    Null->MouseDown(TMouseButton::mbLeft, At(22, 16));
    Null->MouseUp(TMouseButton::mbLeft, At(22, 16));
    PumpMessages();
    EXPECT_EQ(Log, (std::vector<std::string>{"down 0 10,5"}));
    EXPECT_EQ(Button->MouseDownPoint(), TPoint(10, 5));
}

TEST_F(ControlInput, MaskHitsStartAtAlpha128AndDesignModeHitsEverywhere)
{
    TVOZControl* Below = NewControl(Container, {10, 10, 0, 0}, {4, 2});
    // Created second at the same place, so it lies on top; where its own hit test fails, the press
    // falls through to Below.
    TVOZControl* Above = NewControl(Container, {10, 10, 0, 0}, {4, 2});
    // The left half has alpha 127, the right half 128.
    Above->Skin()->ImportImage(MakeFramedImage(4, 2, 1,
                                               [](Integer, Integer X, Integer) {
                                                   return TZOLPixel32{0, 0, 0, Byte(X < 2 ? 127 : 128)};
                                               })
                                   .get(),
                               96);
    Above->Skin()->SetHitTestMode(TZOLSkinImageHitTestMode::ihtmMask);
    Above->Skin()->SetHitTestMaskFrameIndex(0);
    Show();
    ASSERT_EQ(Above->GetBounds(), TRect(10, 10, 14, 12));
    // The control starts at 10, so 11 is picture column 1 with alpha 127 and misses, while 12 is
    // column 2 with alpha 128 and hits.
    EXPECT_EQ(Form->HitTestItem({11, 10}, vohkPress), Below);
    EXPECT_EQ(Form->HitTestItem({12, 10}, vohkPress), Above);
    Above->Skin()->SetHitTestMode(TZOLSkinImageHitTestMode::ihtmTransparent);
    EXPECT_EQ(Form->HitTestItem({12, 10}, vohkPress), Below);
    // The variable is global. While it is set even the transparent mode is hit, so it has to be
    // null again before the checks that follow.
    VOZDesignDesktop = TStubDesignDesktop::Create();
    EXPECT_EQ(Form->HitTestItem({12, 10}, vohkPress), Above);
    VOZDesignDesktop = nullptr;
    // A disabled control is found only by a double click's hit test.
    Above->Skin()->SetHitTestMode(TZOLSkinImageHitTestMode::ihtmOpaque);
    Above->SetEnabled(false);
    EXPECT_EQ(Form->HitTestItem({12, 10}, vohkPress), Below);
    EXPECT_EQ(Form->HitTestItem({12, 10}, vohkDoubleClick), Above);
}

TEST_F(ControlInput, ControlsAreHoveredAndAControlFreedByItsClickIsSurvived)
{
    TVOZControl* Button = NewControl(Container, {10, 10, 0, 0}, {50, 20});
    Button->SetOnMouseEnter(Handler("enter"));
    Button->SetOnMouseLeave(Handler("leave"));
    Show();
    Null->MouseMove(At(20, 15));
    PumpMessages();
    EXPECT_EQ(VOZGlobalState()->HoveredItem(), Button);
    EXPECT_TRUE(Button->IsHot());
    EXPECT_TRUE(Container->IsActive());
    Null->MouseMove(At(200, 150));
    PumpMessages();
    EXPECT_EQ(Log, (std::vector<std::string>{"enter", "leave"}));
    EXPECT_TRUE(Container->IsActive());

    TTestEventHandler* Click = Handler("click");
    // The handler frees the button in the middle of its own click. What runs afterwards must not
    // touch the button again: the log has no "up" entry, the container has dropped the control and
    // nothing is left captured.
    Click->OnRun = [&] { delete Button; };
    Button->SetOnClick(Click);
    Button->SetOnMouseUp(Handler("up"));
    Log.clear();
    this->Click(At(20, 15), At(20, 15));
    EXPECT_EQ(Log, (std::vector<std::string>{"enter", "click"}));
    EXPECT_EQ(Container->Controls()->Count(), 0);
    EXPECT_EQ(VOZGlobalState()->CapturedItem(), nullptr);
}

// ---- Storage ----

namespace {

class ControlStorage : public TSkinFormTest
{
protected:
    static std::string SaveText(TVOZLayoutContainer* AContainer)
    {
        const std::unique_ptr<TZOLXMLDocument> Document(TZOLXMLDocument::Create());
        const std::unique_ptr<TVOZSchema> Schema(TVOZSchema::Create(nullptr));
        AContainer->SaveToSchema(Document->Add(u"item"), Schema.get());
        const std::unique_ptr<TBytesStream> Stream(TBytesStream::Create());
        Document->SaveToStream(Stream.get());
        const TBytes& Bytes = Stream->Bytes();
        // GetSize tells where the document ends; the byte array behind the stream may be longer.
        return std::string(Bytes.begin(), Bytes.begin() + Stream->GetSize());
    }
    static void LoadText(TVOZLayoutContainer* AContainer, const std::string& AText)
    {
        const auto Document = ParseXml(AText);
        const std::unique_ptr<TVOZSchema> Schema(TVOZSchema::Create(nullptr));
        AContainer->LoadFromSchema(Document->Nodes(0), Schema.get());
    }
};

} // namespace

TEST_F(ControlStorage, SavingLoadingAndSavingGivesTheSameXml)
{
    std::unique_ptr<TVOZLayoutContainer> First(TVOZLayoutContainer::Create());
    First->SetName(u"Box");
    First->SetDisplayName(u"Page");
    TVOZControl* A = NewControl(First.get(), {1, 2, 3, 4}, {10, 20}, LeftRight);
    A->SetName(u"A");
    A->SetBlendingMode(TZOLBlendMode::bmMultiply);
    A->SetHint(u"Value %v");
    TVOZControl* B = NewControl(First.get(), {5, 6, 0, 0}, {7, 8});
    B->SetName(u"B");
    // A value below the range is clamped to 0; simply cut down to a byte, it would become 251.
    B->SetBlendingModeOpacity(-5);
    EXPECT_EQ(B->BlendingModeOpacity(), 0);
    const std::string Saved = SaveText(First.get());
    EXPECT_NE(Saved.find(R"(<control class="Control" name="A">)"), std::string::npos) << Saved;
    EXPECT_NE(Saved.find(R"(anchors="1,0,1,0" margins="1,2,3,4" Size="10,20")"), std::string::npos) << Saved;
    // The first box has to go before the second load, or its controls would still hold the names A
    // and B that the text brings.
    First.reset();
    ASSERT_EQ(VOZManager()->FindComponent(u"A"), nullptr);

    const std::unique_ptr<TVOZLayoutContainer> Second(TVOZLayoutContainer::Create());
    Second->SetName(u"Box");
    LoadText(Second.get(), Saved);
    ASSERT_EQ(Second->Controls()->Count(), 2);
    EXPECT_EQ(Second->Controls()->GetItem(0)->Name(), u"A");
    EXPECT_EQ(Second->Controls()->GetItem(1)->ZOrder(), 1);
    EXPECT_EQ(SaveText(Second.get()), Saved);
}

TEST_F(ControlStorage, ALinkReloadsOneSharedInstanceThatContainersOnlyDetach)
{
    auto* Shared = TSharedTestControl::Create(VOZManager());
    Shared->SetName(u"Playlist");
    ASSERT_EQ(VOZManager()->FindControl(u"playlist"), Shared);
    // The link is spelled in capitals, and the manager still finds Playlist. The unknown class and
    // the link to an unknown name are skipped without an error, so one control of three is left.
    const std::string Text = R"(<item><controls><control link="PLAYLIST"><properties>)"
                             R"(<property name="PlaceInfo" anchors="1,1,1,1" margins="0,0,0,0" Size="0,0"/>)"
                             R"(</properties></control><control class="NoSuchControl" name="X"/>)"
                             R"(<control link="Nobody"/></controls></item>)";
    const std::unique_ptr<TVOZLayoutContainer> One(TVOZLayoutContainer::Create());
    std::unique_ptr<TVOZLayoutContainer> Two(TVOZLayoutContainer::Create());
    LoadText(One.get(), Text);
    ASSERT_EQ(One->Controls()->Count(), 1);
    EXPECT_EQ(One->Controls()->GetItem(0), Shared);
    // A control has one parent at a time, so loading the link a second time takes it out of One.
    LoadText(Two.get(), Text);
    EXPECT_EQ(One->Controls()->Count(), 0);
    ASSERT_EQ(Two->Controls()->Count(), 1);
    EXPECT_EQ(Shared->Parent(), Two.get());
    // The link is saved under the control's own name, not in the spelling it was loaded with.
    EXPECT_NE(SaveText(Two.get()).find(R"(<control link="Playlist">)"), std::string::npos);
    TVOZControl* Own = NewControl(Two.get(), {}, {5, 5});
    Own->SetName(u"Own");
    // Watches the ordinary control without keeping it alive: it must die with the container, while
    // the shared one only loses its parent.
    const TVOZScopedWeakReference<TVOZControl> OwnAlive(Own);
    Two.reset();
    EXPECT_EQ(OwnAlive.Get(), nullptr);
    EXPECT_EQ(Shared->Parent(), nullptr);
    EXPECT_EQ(VOZManager()->FindControl(u"Playlist"), Shared);
}

// ---- The main road ----

TEST_F(TMainRoadSkinTest, AContainerPaintsItsTexturedControls)
{
    AddImage(u"Back", MakeSolidImage(8, 8, {40, 40, 40, 255}));
    AddImage(u"Red", MakeSolidImage(20, 10, {0, 0, 255, 255}));
    // The bytes run blue, green, red, alpha, so this picture is blue at about half coverage and
    // the one before it solid red.
    AddImage(u"Half", MakeSolidImage(20, 10, {255, 0, 0, 128}));
    const std::string Layout =
        R"(<layout><items>)"
        R"(<item class="LayoutContainer" name="Box"><properties>)"
        R"(<property name="Alignment" value="laClient"/><property name="Texture" value="Back"/>)"
        R"(</properties><controls>)"
        R"(<control class="Control" name="Red"><properties><property name="Skin" value="Red"/>)"
        R"(<property name="PlaceInfo" anchors="1,1,0,0" margins="10,10,0,0" Size="40,20"/></properties></control>)"
        R"(<control class="Control" name="Half"><properties><property name="Skin" value="Half"/>)"
        R"(<property name="BlendingMode" value="bmMultiply"/>)"
        R"(<property name="PlaceInfo" anchors="0,0,1,1" margins="0,0,10,10" Size="40,20"/></properties></control>)"
        R"(</controls></item></items></layout>)";
    auto Skin = WriteSkin(Layout, 120, 80);
    TVOZScene* Main = Load(Skin.get());
    auto* Red = Find<TVOZControl>(Main, u"Red");
    ASSERT_NE(Red, nullptr);
    // The box fills the 120 x 80 scene. Red is measured from the top left corner, Half from the
    // bottom right one: it ends at 110, 70 and so starts at 70, 50.
    EXPECT_EQ(Red->GetBounds(), TRect(10, 10, 50, 30));
    EXPECT_EQ(Find<TVOZControl>(Main, u"Half")->GetBounds(), TRect(70, 50, 110, 70));
    Paint(Main, "controls-mainroad-container");
    EXPECT_TRUE(SamePixel(At(5, 5), {40, 40, 40, 255}));
    EXPECT_TRUE(SamePixel(At(20, 20), {0, 0, 255, 255}));
    // Multiplied at half coverage: the blue of the picture keeps the grey's blue, half of its red and green.
    EXPECT_EQ(At(80, 60).B, 40);
    EXPECT_NEAR(At(80, 60).G, 20, 1);
    EXPECT_NEAR(At(80, 60).R, 20, 1);
}

TEST_F(TMainRoadSkinTest, ASharedControlIsLinkedAndHearsOnceThatTheSkinWasApplied)
{
    auto* Shared = TSharedTestControl::Create(VOZManager());
    Shared->SetName(u"Playlist");
    const std::string Layout =
        R"(<layout><items><item class="LayoutContainer" name="Box"><properties>)"
        R"(<property name="Alignment" value="laClient"/></properties><controls>)"
        R"(<control link="Playlist"><properties><property name="PlaceInfo" anchors="1,1,1,1")"
        R"( margins="5,5,5,5" Size="0,0"/></properties></control></controls></item></items></layout>)";
    auto Skin = WriteSkin(Layout, 60, 40);
    TVOZScene* Main = Load(Skin.get());
    EXPECT_EQ(Shared->Parent(), Find<TVOZLayoutContainer>(Main, u"Box"));
    // Anchored on all four sides, so the size of 0, 0 in the layout plays no part: 60 x 40 less 5
    // on each side.
    EXPECT_EQ(Shared->GetBounds(), TRect(5, 5, 55, 35));
    // SkinApplied is put off until messages are pumped, so it has not run when Load returns.
    EXPECT_EQ(Shared->Applied, 0);
    PumpMessages();
    EXPECT_EQ(Shared->Applied, 1);
}

// ---- Outside input ----

TEST(Controls, AControlTooLargeForALayerPaintsWithoutOne)
{
    const std::unique_ptr<TVOZControl> Control(TVOZControl::Create(nullptr));
    // The flip asks for a layer, and the width is one past the limit for a buffer. The control has
    // to paint without the layer and must not throw.
    Control->SetFlipHorizontally(true);
    Control->SetBounds({0, 0, VOZMaxRenderBufferSide + 1, 10});
    const std::unique_ptr<TVOZRenderBuffer> Target(CreateRenderBuffer(16, 16));
    EXPECT_NO_THROW(Control->PaintTo(Target.get()));
    EXPECT_EQ(Control->LayerBuffer(), nullptr);
}

TEST(Controls, ControlsCountTowardsTheLayoutDocumentsDepth)
{
    // Items nested as deep as a document may go, then a control under the deepest one.
    std::string Text = "<layout>";
    for (Integer I = 0; I < VOZMaxLayoutDepth; ++I)
        Text += R"(<items><item class="LayoutContainer">)";
    // Closes as many items as the loop above opened, so both documents are well formed and differ
    // in the control alone.
    const std::string Tail = [] {
        std::string Result;
        for (Integer I = 0; I < VOZMaxLayoutDepth; ++I)
            Result += "</item></items>";
        return Result + "</layout>";
    }();
    const auto Within = ParseXml(Text + Tail);
    const auto Beyond = ParseXml(Text + R"(<controls><control class="Control"/></controls>)" + Tail);
    const std::unique_ptr<TVOZLayout> Layout(TVOZLayout::Create());
    const std::unique_ptr<TVOZSchema> Schema(TVOZSchema::Create(nullptr));
    // The document that is too deep goes first: it must throw and leave the layout empty, and the
    // same layout must then still take the other one.
    EXPECT_THROW(LoadLayoutDocument(Layout.get(), Beyond.get(), Schema.get(), u"Main.xml"), EVOZException);
    EXPECT_EQ(Layout->GetCount(), 0);
    EXPECT_NO_THROW(LoadLayoutDocument(Layout.get(), Within.get(), Schema.get(), u"Main.xml"));
    EXPECT_EQ(Layout->GetCount(), 1);
}

// ---- Hints ----

namespace {

class TTitleService final : public TImplements<TVOZBindingProviderCustomService, IVOZBindingServiceDataText>
{
    RTL_CLASS_INLINE(TTitleService, TVOZBindingProviderCustomService)
public:
    explicit TTitleService(TObject* AOwner) : TImplements(AOwner) {}

    UnicodeString GetText() override { return u"Night"; }
};

} // namespace

TEST(Controls, AHintWithAValueMarkShowsTheBoundValueOrItselfAndTheMenuHintComesSecond)
{
    const std::unique_ptr<TVOZTestSkinProvider> Provider(TVOZTestSkinProvider::Create(nullptr));
    Provider->SetName(u"Player");
    Provider->Binding->RegisterService(u"Title", TTitleService::Create(Provider.get()));
    const std::unique_ptr<TVOZControl> Control(TVOZControl::Create(nullptr));
    const std::unique_ptr<TZOLPopupMenu> Menu(TZOLPopupMenu::Create(nullptr));
    Menu->SetHint(u"Options");
    Control->SetHint(u"Title: %v");
    TVOZHintData Data;
    Control->GetHint(Data, {});
    EXPECT_EQ(Data.Text, u"Title: %v");
    EXPECT_EQ(Data.SecondExtraText, u"");
    Control->Bindings()->AddLink(Provider.get(), u"Title", u"Hint");
    Control->SetPopupMenu(Menu.get());
    // Cleared so that texts from the first call cannot pass for results of the second.
    Data.Reset();
    Control->GetHint(Data, {});
    EXPECT_EQ(Data.Text, u"Title: Night");
    EXPECT_EQ(Data.SecondExtraText, u"Options");
    // Without a text of its own the pin's value is the hint.
    Control->SetHint({});
    EXPECT_EQ(Control->GetHintText(), u"Night");
    EXPECT_TRUE(Control->HasContextMenu(TMouseButton::mbRight));
    EXPECT_FALSE(Control->HasContextMenu(TMouseButton::mbLeft));
}
