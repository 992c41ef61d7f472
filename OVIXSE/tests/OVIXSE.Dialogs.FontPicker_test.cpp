#include "OVIXSE.Dialogs.FontPicker.h"

#include "ResourceTestSkin.h"

#include "ZOL.Graphics.Fonts.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class TDerivedFont final : public TZOLResourceFont
{
    RTL_CLASS_INLINE(TDerivedFont, TZOLResourceFont)
public:
    using TZOLResourceFont::TZOLResourceFont;
};

using TAdapter = TOVIXFontPickerValueAdapter;

class FontPickerAdapters : public ResourceSkinTest
{
protected:
    static std::unique_ptr<TAdapter> Make(TObject* AFont)
    {
        return std::unique_ptr<TAdapter>(TOVIXFontPickerValueAdapters::Create(AFont));
    }
};

TEST_F(FontPickerAdapters, TheFactoryTakesExactClassesOnly)
{
    const std::unique_ptr<TZOLResourceFont> Plain(TZOLResourceFont::Create(nullptr));
    const std::unique_ptr<TVOZFont> Skin(TVOZFont::Create(nullptr));
    const std::unique_ptr<TDerivedFont> Derived(TDerivedFont::Create(nullptr));
    const auto PlainAdapter = Make(Plain.get());
    const auto SkinAdapter = Make(Skin.get());
    EXPECT_EQ(PlainAdapter->ClassType(), TOVIXFontPickerResourceFontValueAdapter::StaticClass());
    EXPECT_EQ(SkinAdapter->ClassType(), TOVIXFontPickerResourceFontExValueAdapter::StaticClass());
    const struct
    {
        TAdapter* Adapter;
        bool Alpha, Assigned, Resources, Shadow;
    } Cases[] = {{PlainAdapter.get(), false, true, true, false}, {SkinAdapter.get(), true, true, true, true}};
    for (const auto& C : Cases) {
        EXPECT_EQ(C.Adapter->AllowAlpha(), C.Alpha);
        EXPECT_EQ(C.Adapter->HasAssignedValues(), C.Assigned);
        EXPECT_EQ(C.Adapter->HasResources(), C.Resources);
        EXPECT_EQ(C.Adapter->HasShadow(), C.Shadow);
    }
    EXPECT_EQ(SkinAdapter->GetResourceClass().get(), TVOZFont::StaticClass());
    try {
        (void)Make(Derived.get());
        ADD_FAILURE() << "a descendant class was taken";
    } catch (const EOVIXFontPickerValueAdapterUnsupported& E) {
        EXPECT_EQ(E.Message(), u"Class is not supported");
    }
    // Applying to another class than the source's.
    try {
        PlainAdapter->ApplyTo(Skin.get());
        ADD_FAILURE() << "another class was written";
    } catch (const EInvalidOperation& E) {
        EXPECT_EQ(E.Message(), u"TOVIXFontPickerResourceFontValueAdapter.ApplyTo");
    }
}

TEST_F(FontPickerAdapters, ApplyWritesTheAssignedPartsAndRestoreTheOpening)
{
    const std::unique_ptr<TZOLResourceFont> Font(TZOLResourceFont::Create(nullptr));
    Font->SetName(u"DejaVu Sans");
    Font->SetSize(10);
    const auto Adapter = Make(Font.get());
    EXPECT_EQ(Adapter->Name, u"DejaVu Sans");
    EXPECT_EQ(Adapter->AssignedValues, fpavName | fpavSize);
    Adapter->Name = u"DejaVu Serif";
    Adapter->Size = -12;
    Adapter->Style = TFontStyles{TFontStyle::fsBold};
    Adapter->AssignedValues = fpavName | fpavSize | fpavStyle;
    Adapter->ApplyToSource();
    EXPECT_EQ(Font->GetName(), u"DejaVu Serif");
    EXPECT_EQ(Font->GetSize(), -12);
    EXPECT_TRUE(Font->GetStyle().Contains(TFontStyle::fsBold));
    // A part not assigned is not written.
    Adapter->AssignedValues = fpavName;
    Adapter->ApplyToSource();
    EXPECT_FALSE(Font->AssignedValues().Contains(TZOLResourceFontAssignedValue::rfavHeight));
    Adapter->Restore();
    EXPECT_EQ(Font->GetName(), u"DejaVu Sans");
    EXPECT_EQ(Font->GetSize(), 10);
    EXPECT_EQ(Integer(Font->AssignedValues().ToBits()), fpavName | fpavSize);
}

TEST_F(FontPickerAdapters, AnUnsetColourComesFromTheMasterAndTheShadowIsFlagged)
{
    auto* Master = AddRepositoryItem<TVOZFont>(u"Skin.Title");
    Master->SetColor(TAlphaColor(0xFF336699));
    TVOZFont* Font = AddItem(u"Label")->Font();
    Font->SetID(u"Skin.Title");
    ASSERT_EQ(Font->Master(), Master);
    auto Adapter = Make(Font);
    EXPECT_EQ(Adapter->Color, TAlphaColor(0xFF336699));
    EXPECT_EQ(Adapter->ID, u"Skin.Title");
    EXPECT_EQ(Adapter->AssignedValues & fpavShadow, 0);
    Font->Shadow()->SetColor(TAlphaColor(0x80000000));
    Font->Shadow()->SetSize(2);
    Adapter = Make(Font);
    EXPECT_NE(Adapter->AssignedValues & fpavShadow, 0);
    EXPECT_EQ(Adapter->Shadow->GetSize(), 2);
    // Applying the shadow flag keeps the own shadow; without it the shadow follows the master.
    Adapter->Shadow->SetSize(3);
    Adapter->ApplyToSource();
    EXPECT_EQ(Font->Shadow()->GetSize(), 3);
    EXPECT_TRUE(Font->Shadow()->Assigned());
}

} // namespace
