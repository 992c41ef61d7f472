#include "ZOL.UI.Resources.h"

#include "ZOL.Graphics.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace {

// Offers the resources it was given by ID and counts what it hears.
class TTestProvider final
    : public TImplements<TZOLUnknownPersistent, IZOLResourceProvider, IZOLResourceChangeListener>
{
    RTL_CLASS_INLINE(TTestProvider, TZOLUnknownPersistent)
public:
    TTestProvider() = default;

    TZOLResource* GetResource(const UnicodeString& AID, TZOLResourceClass AResourceClass, TObject*) override
    {
        auto It = Resources.find(AID);
        if (It == Resources.end() || !It->second->InheritsFrom(AResourceClass)) return nullptr;
        return It->second;
    }
    void ResourceChanged(TObject*, TZOLResource*) override { ++Heard; }

    std::map<UnicodeString, TZOLResource*> Resources;
    Integer Heard = 0;
};

// A provider that answers whoever asks with the asker itself.
class TSelfProvider final : public TImplements<TZOLUnknownPersistent, IZOLResourceProvider>
{
    RTL_CLASS_INLINE(TSelfProvider, TZOLUnknownPersistent)
public:
    TSelfProvider() = default;
    TZOLResource* GetResource(const UnicodeString&, TZOLResourceClass, TObject* ASender) override
    {
        return static_cast<TZOLResource*>(ASender);
    }
};

template <class T> struct TFree
{
    void operator()(T* AObject) const { delete AObject; }
};
template <class T> using TOwned = std::unique_ptr<T, TFree<T>>;
template <class T> TOwned<T> Make(TPersistent* AOwner)
{
    return TOwned<T>(T::Create(AOwner));
}

class ResourcesTest : public ::testing::Test
{
protected:
    ~ResourcesTest() override { delete FProvider; }
    // A master colour of the provider under AID.
    TOwned<TZOLResourceColor> AddMasterColor(const UnicodeString& AID, TAlphaColor AValue)
    {
        auto Master = Make<TZOLResourceColor>(nullptr);
        Master->SetValue(AValue);
        FProvider->Resources[AID] = Master.get();
        return Master;
    }

    TTestProvider* FProvider = TTestProvider::Create();
};

TEST_F(ResourcesTest, FollowersShowTheMastersValueUntilAValueIsSet)
{
    auto Master = AddMasterColor(u"Common.Colors.Text", TAlphaColor(0xFF112233));
    auto Color = Make<TZOLResourceColor>(FProvider);
    Color->InitializeDefaults(u"Common.Colors.Text", TAlphaColor(0xFF000000));
    EXPECT_EQ(Color->Master(), Master.get());
    EXPECT_EQ(Color->GetValue(), TAlphaColor(0xFF112233));
    EXPECT_FALSE(Color->IsValueStored());
    EXPECT_TRUE(Color->IsDefault());

    Color->SetValue(TAlphaColor(0xFF112233)); // the shown value still detaches
    EXPECT_EQ(Color->ID(), u"");
    EXPECT_EQ(Color->Master(), nullptr);
    EXPECT_TRUE(Color->IsValueStored());
    EXPECT_TRUE(Color->IsIDStored());

    Color->Reset();
    EXPECT_EQ(Color->ID(), u"Common.Colors.Text");
    EXPECT_EQ(Color->Master(), Master.get());
    EXPECT_EQ(Color->OwnValue(), claDefault);
}

TEST_F(ResourcesTest, OwnersThatOfferNothingOrTheAskerLeaveNoMaster)
{
    auto Lonely = Make<TZOLResourceInteger>(nullptr);
    Lonely->InitializeDefaults(u"Popup.Margins.CornerRadius", 4);
    EXPECT_EQ(Lonely->Master(), nullptr);
    EXPECT_EQ(Lonely->GetValue(), 4);

    TSelfProvider* Self = TSelfProvider::Create();
    auto Item = Make<TZOLResourceColor>(Self);
    Item->SetID(u"Own.Colors.Self");
    EXPECT_EQ(Item->Master(), nullptr);
    Item.reset();
    delete Self;
}

TEST_F(ResourcesTest, InitializeDefaultsRestoresTheIDOfSimpleKindsOnly)
{
    auto Color = Make<TZOLResourceColor>(FProvider);
    auto Font = Make<TZOLResourceFont>(FProvider);
    Color->InitializeDefaults(u"A.Colors.X", true);
    Font->InitializeDefaults(u"A.Fonts.X");
    Color->SetID(u"User.Colors.Y");
    Font->SetID(u"User.Fonts.Y");
    Color->InitializeDefaults(u"A.Colors.X", true);
    Font->InitializeDefaults(u"A.Fonts.Z");
    EXPECT_EQ(Color->ID(), u"A.Colors.X");
    EXPECT_EQ(Font->ID(), u"User.Fonts.Y");
    EXPECT_EQ(Font->DefaultID(), u"A.Fonts.Z");
}

TEST_F(ResourcesTest, TargetDPIStaysWithinBounds)
{
    auto Color = Make<TZOLResourceColor>(nullptr);
    for (auto [In, Out] : {std::pair{20, 48}, {1000, 480}, {48, 48}, {480, 480}, {144, 144}}) {
        Color->SetTargetDPI(In);
        EXPECT_EQ(Color->TargetDPI(), Out) << In;
    }
}

TEST_F(ResourcesTest, ColourOpacityScalesAlphaAndShowsInTheText)
{
    auto Color = Make<TZOLResourceColor>(nullptr);
    Color->SetValue(TAlphaColor(0xFF102030));
    Color->SetOpacity(128);
    EXPECT_EQ(Color->GetValue(), TAlphaColor(0x80102030));
    EXPECT_EQ(Color->ValueToString(), u"80102030 (50%)");
    Color->SetOpacity(255);
    EXPECT_EQ(Color->ValueToString(), u"FF102030");

    auto Marker = Make<TZOLResourceColor>(nullptr);
    Marker->SetOpacity(128);
    EXPECT_EQ(Marker->GetValue(), TAlphaColor(0x80010203)); // the marker is no longer answered
}

TEST_F(ResourcesTest, ColourSchemaRecoloursOnlyOwnValuesThatAllowIt)
{
    auto Master = AddMasterColor(u"M", TAlphaColor(0xFF2040C0));
    auto Own = Make<TZOLResourceColor>(nullptr);
    auto Follower = Make<TZOLResourceColor>(FProvider);
    Own->SetValue(TAlphaColor(0xFF2040C0));
    Follower->SetID(u"M");
    const TZOLColorSchema Schema(100, 255, 100);
    Own->ApplyColorSchema(Schema);
    Follower->ApplyColorSchema(Schema);
    EXPECT_EQ(Own->GetValue(), zoApplyColorSchema(TAlphaColor(0xFF2040C0), Schema));
    EXPECT_NE(Own->GetValue(), TAlphaColor(0xFF2040C0));
    EXPECT_EQ(Follower->GetValue(), TAlphaColor(0xFF2040C0));

    Own->SetAllowColoration(TZOLBoolean::False);
    EXPECT_EQ(Own->GetValue(), TAlphaColor(0xFF2040C0));
    Master->SetAllowColoration(TZOLBoolean::False);
    EXPECT_FALSE(Follower->IsColorationAllowed());
}

TEST_F(ResourcesTest, MarginsSidesAndAll)
{
    auto Margins = Make<TZOLResourceMargins>(nullptr);
    Margins->SetSide(0, -5);
    EXPECT_EQ(Margins->GetSide(0), 0);
    Margins->SetValue(TRect(2, 2, 2, 3));
    EXPECT_EQ(Margins->GetAll(), 0);
    EXPECT_EQ(Margins->ValueToString(), u"2,2,2,3");
    Margins->SetAll(4);
    EXPECT_EQ(Margins->GetAll(), 4);
    EXPECT_EQ(Margins->GetSide(3), 4);

    auto Defaulted = Make<TZOLResourceMargins>(nullptr);
    Defaulted->InitializeDefaults(u"", TRect(1, 1, 1, 1));
    Defaulted->SetValue(TRect(1, 1, 1, 1));
    EXPECT_FALSE(Defaulted->IsValueStored()); // the default counts as no own value
}

TEST_F(ResourcesTest, TextsOfTheKinds)
{
    auto Color = Make<TZOLResourceColor>(nullptr);
    Color->InitializeDefaults(u"Common.Colors.Text", TAlphaColor(0xFF000000));
    EXPECT_EQ(Color->ToString(), u"Common.Colors.Text - FF000000");
    auto Integer = Make<TZOLResourceInteger>(nullptr);
    EXPECT_EQ(Integer->ToString(), u"0");
    EXPECT_EQ(Color->GetTypeName(), u"Color");
    EXPECT_EQ(Make<TZOLGlyph>(nullptr)->GetTypeName(), u"TZOLGlyph");
    EXPECT_EQ(Make<TZOLResourceTexture>(nullptr)->ValueToString(), u"No Image");
}

TEST_F(ResourcesTest, ChangesTravelFromMastersToFollowersAndOwnersOncePerUpdate)
{
    auto Master = AddMasterColor(u"M", TAlphaColor(0xFF000001));
    auto Follower = Make<TZOLResourceColor>(FProvider);
    Follower->SetID(u"M");
    FProvider->Heard = 0;
    Master->BeginUpdate();
    Master->SetValue(TAlphaColor(0xFF000002));
    Master->SetOpacity(10);
    EXPECT_EQ(FProvider->Heard, 0);
    Master->EndUpdate();
    EXPECT_EQ(FProvider->Heard, 1);
    EXPECT_EQ(Follower->GetValue(), Master->GetValue());
}

TEST_F(ResourcesTest, AFollowerOfADestroyedMasterResolvesAgain)
{
    auto First = AddMasterColor(u"M", TAlphaColor(0xFF000001));
    auto Follower = Make<TZOLResourceColor>(FProvider);
    Follower->SetID(u"M");
    auto Second = Make<TZOLResourceColor>(nullptr);
    Second->SetValue(TAlphaColor(0xFF000002));
    FProvider->Resources[u"M"] = Second.get();
    First.reset();
    EXPECT_EQ(Follower->Master(), Second.get());
    FProvider->Resources.clear();
    Second.reset();
    EXPECT_EQ(Follower->Master(), nullptr);
    EXPECT_EQ(Follower->GetValue(), claDefault);
}

TEST_F(ResourcesTest, AssignCopiesIDAndOwnValueAndCloneMakesAnEqualResource)
{
    auto Source = Make<TZOLResourceColor>(nullptr);
    Source->SetValue(TAlphaColor(0xFF445566));
    Source->SetOpacity(200);
    TOwned<TZOLResource> Copy(Source->Clone());
    EXPECT_TRUE(Copy->IsEqual(Source.get()));
    EXPECT_FALSE(Copy->IsEqual(Make<TZOLResourceInteger>(nullptr).get()));
    EXPECT_FALSE(Copy->IsEqual(nullptr));

    auto Integer = Make<TZOLResourceInteger>(nullptr);
    Integer->SetValue(3);
    Integer->Assign(Source.get()); // another class: ignored
    EXPECT_EQ(Integer->GetValue(), 3);
}

TEST(ResourceClassRepository, ListsTheKindsInOrderAndStreamsFindThemByName)
{
    std::vector<UnicodeString> Names;
    TZOLResourceClassRepository::Enum(
        [&](TZOLResourceClass AClass) { Names.push_back(AClass->ClassName()); });
    EXPECT_EQ(Names,
              (std::vector<UnicodeString>{u"TZOLResourceColor", u"TZOLResourceFont", u"TZOLResourceMargins",
                                          u"TZOLResourceTexture", u"TZOLResourceInteger"}));
    EXPECT_EQ(GetClass(u"TZOLResourceColor"), TZOLResourceColor::StaticClass());
}

} // namespace
