// The schema's saved text byte for byte against the text the fixtures gave when it was first stored:
// escaping, indentation, empty elements, attribute order and text outside ASCII.

#include "VOZSchemaTestClasses.h"
#include "VOZSkinLoadingTestSupport.h"

#include "VOZ.Layout.h"

#include "RTL.Conversions.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace {

std::string ReadFixture(const char* AName)
{
    std::ifstream File(std::string(OVIX_TEST_DATA_DIR) + "/" + AName, std::ios::binary);
    return {std::istreambuf_iterator<char>(File), std::istreambuf_iterator<char>()};
}

// The first line that differs, for a readable failure.
std::string FirstDifference(const std::string& AExpected, const std::string& AActual)
{
    size_t At = 0;
    while (At < AExpected.size() && At < AActual.size() && AExpected[At] == AActual[At])
        ++At;
    const size_t LineStart =
        AExpected.rfind('\n', At) == std::string::npos ? 0 : AExpected.rfind('\n', At) + 1;
    return "at byte " + std::to_string(At) + ": expected \"" +
           AExpected.substr(LineStart, At - LineStart + 40) + "\", saved \"" +
           AActual.substr(LineStart, At - LineStart + 40) + "\"";
}

// Texts with every character class the writer treats apart.
constexpr const char16_t* Awkward = u"<a & \"b\"> 'c'\t]]>\r\nd\u00E9 \u4E2D \U0001F600 \r end ";

std::unique_ptr<TVOZTestForm> MakeForm()
{
    auto Form = std::unique_ptr<TVOZTestForm>(TVOZTestForm::Create(nullptr));
    Form->Title = Awkward;
    TVOZTestControl* Previous = nullptr;
    for (Integer I = 0; I < 3; ++I) {
        auto* Control = TVOZTestControl::Create(Form.get());
        Control->SetName(u"Control" + IntToStr(I));
        FillTestControl(Control, I - 1);
        Control->SetBuddy(Previous);
        Previous = Control;
    }
    auto* Odd = static_cast<TVOZTestControl*>(Form->Components(1));
    Odd->Caption = Awkward;
    Odd->Nested->Note = u"\u00C0 la carte";
    Odd->Ratio = -1.0 / 3;
    Odd->Annotations->SetValue(u"Note", Awkward);
    // One control at its defaults: empty annotations and properties of resources only.
    TVOZTestControl::Create(Form.get())->SetName(u"Plain");
    return Form;
}

class SchemaSavedText : public TSkinLoadingTest
{};

} // namespace

TEST(VOZSchemaSavedText, TheTestFormKeepsItsBytes)
{
    const std::string Expected = ReadFixture("Schema.TestForm.saved.xml");
    ASSERT_FALSE(Expected.empty());
    const std::string Saved = MakeForm()->SaveToText(nullptr);
    EXPECT_TRUE(Saved == Expected) << FirstDifference(Expected, Saved);
}

TEST_F(SchemaSavedText, TheSkinSchemaKeepsItsBytes)
{
    const std::string Expected = ReadFixture("Schema.Skin.saved.xml");
    ASSERT_FALSE(Expected.empty());
    auto Skin = SkinOf(SkinSchema);
    VOZManager()->LoadSkin(Skin.get());
    TVOZLayoutTexture::Create()->SetParent(SceneNamed(u"Main")->Layout());
    auto Saved = std::unique_ptr<TVOZSkin>(TVOZSkin::Create());
    VOZManager()->SaveSkin(Saved.get());
    const std::string Bytes = FileBytes(Saved.get(), u"Schema", TVOZSkinFileKind::sfkXML);
    EXPECT_TRUE(Bytes == Expected) << FirstDifference(Expected, Bytes);
}
