#include "VOZ.Controls.Panel.h"

#include "VOZ.Forms.Impl.h"
#include "VOZ.Manager.h"
#include "VOZ.RenderBuffer.h"

#include "VOZControlsTestSupport.h"
#include "VOZProviderTestSupport.h"

#include "ZOL.FileFormats.XML.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class PanelInput : public TSkinControlTest
{};

} // namespace

TEST_F(PanelInput, EmptySpaceOfAPanelHitByChildrenDragsTheForm)
{
    auto* Panel = NewControl<TVOZPanel>(Container, {10, 10, 0, 0}, {100, 60});
    TVOZControl* Child = NewControl(Panel, {10, 10, 0, 0}, {20, 20});
    Show();
    ASSERT_EQ(Child->GetBounds(), TRect(20, 20, 40, 40));
    EXPECT_EQ(Form->HitTestItem({60, 50}, vohkPress), Panel);
    EXPECT_EQ(Form->HitTestItem({25, 25}, vohkPress), Child);
    Panel->SetHitTestByChildren(true);
    EXPECT_EQ(Form->HitTestItem({60, 50}, vohkPress), Container);
    EXPECT_EQ(Form->HitTestItem({25, 25}, vohkPress), Child);

    Wait(1000);
    Null->MouseMove(At(60, 50));
    Null->MouseDown(TMouseButton::mbLeft, At(60, 50));
    Null->MouseMove(At(80, 60));
    Null->MouseMove(At(100, 70));
    Null->MouseUp(TMouseButton::mbLeft, At(100, 70));
    PumpMessages();
    EXPECT_EQ(Form->BoundsRect().TopLeft(), TPoint(140, 120));

    // The designer hits the panel itself.
    VOZDesignDesktop = TStubDesignDesktop::Create();
    EXPECT_EQ(Form->HitTestItem({60, 50}, vohkPress), Panel);
}

TEST_F(PanelInput, IsActiveStaysTrueOverAChildUntilThePointerLeavesThePanel)
{
    auto* Panel = NewControl<TVOZPanel>(Container, {10, 10, 0, 0}, {100, 60});
    NewControl(Panel, {10, 10, 0, 0}, {20, 20});
    const TInterfacePtr<TPinLog> Log(TPinLog::Create());
    Panel->Provider()->RegisterClient(Log.get());
    Show();
    Null->MouseMove(At(60, 50));
    PumpMessages();
    EXPECT_TRUE(Panel->IsActive());
    Null->MouseMove(At(25, 25));
    PumpMessages();
    EXPECT_TRUE(Panel->IsActive());
    Null->MouseMove(At(200, 150));
    PumpMessages();
    EXPECT_FALSE(Panel->IsActive());
    EXPECT_EQ(Log->Count(u"IsActive"), 2u);
    Panel->Provider()->UnregisterClient(Log.get());

    // Bound through its own binding side, the property reads as the pin's value.
    TInterfacePtr<IVOZBindingProvider> Provider;
    ASSERT_TRUE(Supports(static_cast<TObject*>(Panel), Provider));
    TInterfacePtr<IVOZBindingServiceDataBoolean> Value;
    ASSERT_TRUE(Provider->QueryService(u"IsActive", IVOZBindingServiceDataBoolean::IID,
                                       reinterpret_cast<void**>(Value.ReleaseAndGetAddressOf())));
    Panel->SetIsActive(true);
    EXPECT_TRUE(Value->GetValue());
    EXPECT_FALSE(Panel->Bindings()->HasLink(u"Action"));
}

TEST_F(PanelInput, AControlPartlyOutsideIsClippedAtThePanelsBorder)
{
    auto* Panel = NewControl<TVOZPanel>(Container, {10, 10, 0, 0}, {60, 40});
    Panel->Color()->SetValue(TAlphaColor(0xFFFFFFFF));
    TVOZControl* Child = NewControl(Panel, {40, 20, 0, 0}, {40, 10});
    Child->Color()->SetValue(TAlphaColor(0xFFFF0000));
    Show();
    EXPECT_TRUE(Panel->ContentOutside());
    const std::unique_ptr<TVOZRenderBuffer> Buffer(CreateRenderBuffer(120, 80));
    const auto Pixel = [&](Integer X, Integer Y) { return Buffer->Colors()[Y * 120 + X]; };
    Panel->PaintTo(Buffer.get());
    WriteRenderBufferPng("panel-clipped", Buffer.get());
    EXPECT_TRUE(SamePixel(Pixel(60, 35), {0, 0, 255, 255}));
    EXPECT_TRUE(SamePixel(Pixel(69, 35), {0, 0, 255, 255}));
    EXPECT_EQ(Pixel(70, 35).A, 0); // past the panel's right edge
    EXPECT_TRUE(SamePixel(Pixel(20, 20), {255, 255, 255, 255}));

    Child->PlaceInfo()->Margins()->SetValue({10, 20, 0, 0});
    EXPECT_FALSE(Panel->ContentOutside());
    Buffer->Reset();
    Panel->PaintTo(Buffer.get());
    EXPECT_TRUE(SamePixel(Pixel(30, 35), {0, 0, 255, 255}));
}

TEST_F(PanelInput, ControlsAreStoredUnderThePanelsElementAndComeBack)
{
    auto* Panel = NewControl<TVOZPanel>(Container, {10, 10, 0, 0}, {60, 40});
    Panel->SetName(u"Panel");
    Panel->SetHitTestByChildren(true);
    NewControl(Panel, {1, 2, 0, 0}, {3, 4})->SetName(u"Inner");
    const std::unique_ptr<TZOLXMLDocument> Document(TZOLXMLDocument::Create());
    const std::unique_ptr<TVOZSchema> Schema(TVOZSchema::Create(nullptr));
    TZOLXMLNode* Node = Document->Add(u"control");
    Panel->Save(Node, Schema.get());
    TZOLXMLNode* Controls = Node->FindNode(u"controls");
    ASSERT_NE(Controls, nullptr);
    ASSERT_EQ(Controls->Count(), 1);
    EXPECT_EQ(Controls->Nodes(0)->Attributes()->GetValue(u"name"), u"Inner");

    delete Panel;
    auto* Copy = NewControl<TVOZPanel>(Container, {}, {10, 10});
    NewControl(Copy, {}, {5, 5});
    Copy->Load(Node, Schema.get());
    EXPECT_TRUE(Copy->HitTestByChildren());
    ASSERT_EQ(Copy->Controls()->Count(), 1);
    EXPECT_EQ(Copy->Controls()->GetItem(0)->Parent(), Copy);
    EXPECT_TRUE(Copy->IsChild(Copy->Controls()->GetItem(0), false));
    delete Copy;
    EXPECT_EQ(Container->Controls()->Count(), 0);
}
