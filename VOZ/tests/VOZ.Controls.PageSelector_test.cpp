#include "VOZ.Controls.PageSelector.h"

#include "VOZ.Hints.h"
#include "VOZ.Resources.h"

#include "VOZControlFormTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Pages keyed by objects of the test, with captions the test may change; it tells its clients as the
// playlists do.
class TFakePages final : public TVOZBindingProviderCustomTabControlService
{
    RTL_CLASS_INLINE(TFakePages, TVOZBindingProviderCustomTabControlService)
public:
    explicit TFakePages(TTestServiceProvider* AOwner) : TVOZBindingProviderCustomTabControlService(AOwner) {}

    TVOZTabKey GetActiveTab() override { return Active; }
    UnicodeString GetTabCaption(TVOZTabKey AKey) override
    {
        for (size_t I = 0; I < Keys.size(); ++I)
            if (Keys[I].get() == AKey) return Captions[I];
        return {};
    }
    void ActivateTab(TVOZTabKey AKey, Integer) override
    {
        Active = AKey;
        Notify([&](IVOZBindingClientTabControl* AClient) { AClient->TabChanged(AKey); });
    }
    void EnumTabs(const TVOZTabEnumProc& AProc) override
    {
        for (const auto& Key : Keys)
            AProc(Key.get());
    }

    void Add(const UnicodeString& ACaption)
    {
        Keys.emplace_back(TObject::Create());
        Captions.push_back(ACaption);
        Notify([&](IVOZBindingClientTabControl* AClient) { AClient->TabAdded(Keys.back().get()); });
    }
    // The next page becomes active, as a playlist closing its active tab makes it.
    void Remove(size_t AIndex)
    {
        const std::unique_ptr<TObject> Key = std::move(Keys[AIndex]);
        Keys.erase(Keys.begin() + Integer(AIndex));
        Captions.erase(Captions.begin() + Integer(AIndex));
        if (Active == Key.get())
            Active = Keys.empty() ? nullptr : Keys[std::min(AIndex, Keys.size() - 1)].get();
        Notify([&](IVOZBindingClientTabControl* AClient) { AClient->TabRemoved(Key.get()); });
    }
    TVOZTabKey Key(size_t AIndex) const { return Keys[AIndex].get(); }

    std::vector<std::unique_ptr<TObject>> Keys;
    std::vector<UnicodeString> Captions;
    TVOZTabKey Active = nullptr;

private:
    void Notify(const TVOZTabControlClientProc& AProc)
    {
        NotifyTabControlClients(static_cast<TTestServiceProvider*>(Owner())->Side.get(), AProc);
    }
};

constexpr TZOLPixel32 Marker{90, 90, 90, 255};
constexpr TZOLPixel32 ActiveMarker{0, 200, 255, 255};

class PageSelector : public TControlFormTest
{
protected:
    void SetUp() override
    {
        TControlFormTest::SetUp();
        Provider = TTestServiceProvider::Create(VOZManager());
        Provider->SetName(u"Playlists");
        Pages = TFakePages::Create(Provider);
        Provider->Side->RegisterService(u"Tabs", Pages);
        Selector = NewControl<TVOZPageSelector>(Container, {10, 10, 0, 0}, {0, 0});
        Selector->Skin()->ImportImage(MakeFramedImage(10, 8, 2,
                                                      [](Integer AFrame, Integer X, Integer) {
                                                          // A pixel gap on the right of each marker.
                                                          if (X == 9) return TZOLPixel32{0, 0, 0, 0};
                                                          return AFrame == 0 ? Marker : ActiveMarker;
                                                      })
                                          .get(),
                                      96);
    }
    void TearDown() override
    {
        delete Selector;
        delete Provider;
        TControlFormTest::TearDown();
    }
    void Link() { Selector->Bindings()->AddLink(u"Playlists", u"Tabs", u"Action"); }
    [[nodiscard]] std::string Hint(Integer X)
    {
        TVOZHintData Data;
        Selector->GetHint(Data, {X, 4});
        return UTF8Encode(Data.Text);
    }

    TTestServiceProvider* Provider = nullptr;
    TFakePages* Pages = nullptr;
    TVOZPageSelector* Selector = nullptr;
};

} // namespace

TEST_F(PageSelector, OnePageDrawsNothingAndFivePagesAreFiveMarkersWide)
{
    Pages->Add(u"One");
    Link();
    Show();
    EXPECT_EQ(Selector->GetBounds(), TRect(10, 10, 20, 18));
    Paint();
    EXPECT_TRUE(SamePixel(At({12, 12}), At({100, 100})));
    for (const char16_t* Caption : {u"Two", u"Three", u"Four", u"Five"})
        Pages->Add(Caption);
    Pages->Active = Pages->Key(2);
    Pages->ActivateTab(Pages->Key(2), 0);
    EXPECT_EQ(Selector->GetBounds(), TRect(10, 10, 60, 18));
    EXPECT_EQ(Selector->ActiveIndex(), 2);
    Paint("page-selector");
    for (Integer I = 0; I < 5; ++I)
        EXPECT_TRUE(SamePixel(At({10 + I * 10 + 4, 14}), I == 2 ? ActiveMarker : Marker)) << I;
}

TEST_F(PageSelector, AMarkerPicksItsPageAndTheBoundaryPixelBelongsToTheLeftOne)
{
    for (const char16_t* Caption : {u"A", u"B", u"C", u"D", u"E"})
        Pages->Add(Caption);
    Link();
    Show();
    const struct
    {
        Integer X, Page;
    } Cases[] = {{0, 0}, {9, 0}, {10, 0}, {11, 1}, {25, 2}, {40, 3}, {41, 4}, {49, 4}};
    for (const auto& C : Cases)
        EXPECT_EQ(Selector->PageAt({C.X, 4}), C.Page) << C.X;
    ClickAt(At(10 + 49, 14));
    EXPECT_EQ(Pages->Active, Pages->Key(4));
    EXPECT_EQ(Selector->ActiveIndex(), 4);
    ClickAt(At(10, 14));
    EXPECT_EQ(Selector->ActiveIndex(), 0);
}

TEST_F(PageSelector, RemovingTheActivePageFollowsTheServiceAndHintsShowCurrentCaptions)
{
    for (const char16_t* Caption : {u"A", u"B", u"C"})
        Pages->Add(Caption);
    Link();
    Pages->ActivateTab(Pages->Key(1), 0);
    EXPECT_EQ(Hint(15), "B");
    Pages->Captions[1] = u"Renamed";
    Pages->ActivateTab(Pages->Key(1), 0);
    EXPECT_EQ(Hint(15), "Renamed");
    Pages->Remove(1);
    EXPECT_EQ(Selector->Pages().Count(), 2);
    EXPECT_EQ(Selector->ActiveIndex(), 1);
    EXPECT_EQ(Hint(15), "C");
    // Unlinked: no pages, the selector's own hint.
    Selector->SetHint(u"Pages");
    Selector->Bindings()->Clear();
    EXPECT_EQ(Selector->Pages().Count(), 0);
    EXPECT_EQ(Selector->ActiveIndex(), -1);
    EXPECT_EQ(Hint(5), "Pages");
}

TEST_F(PageSelector, BoundToATabbedGroupsPagesItFillsAtOnce)
{
    auto* Group =
        AddItem<TVOZLayoutTabbedGroup>(Form->Layout(), TVOZLayoutAlignment::laTop, {0, 40}, u"Group");
    for (const char16_t* Name : {u"First", u"Second", u"Third"}) {
        auto* Page = TVOZLayoutContainer::Create();
        Page->SetName(Name);
        Page->SetAlignment(TVOZLayoutAlignment::laClient);
        Page->SetParent(Group);
    }
    Group->SetPageIndex(1);
    Selector->Bindings()->AddLink(u"Group", u"Pages", u"Action");
    EXPECT_EQ(Selector->Pages().Count(), 3);
    EXPECT_EQ(Selector->ActiveIndex(), 1);
    Group->SetPageIndex(2);
    EXPECT_EQ(Selector->ActiveIndex(), 2);
}
