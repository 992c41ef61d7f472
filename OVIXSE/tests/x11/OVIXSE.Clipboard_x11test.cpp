// Skin objects copied in one editor and pasted in another through the display's clipboard
// (scripts/with-xvfb). The program is both editors: started with "--copier" it copies a form and serves the
// clipboard until another program takes it.

#include "OVIXSE.Clipboard.h"

#include "OVIXSEClipboardTestClasses.h"
#include "VOZSchemaTestClasses.h"
#include "X11Commands.h"

#include "VOZ.Manager.h"
#include "ZOL.Graphics.SkinImage.h"
#include "ZOL.UI.Resources.h"

#include "OS.Clipboard.h"
#include "UI.WindowBackend.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <tuple>
#include <unistd.h>

namespace {

constexpr TZOLPixel32 TexturePixel{10, 20, 30, 255};

// A control filled with values and a texture of its own, and a control bound to the provider "Player".
void FillSource(TVOZTestForm* AForm, TComponent* AProvider)
{
    auto* Control = TVOZTestControl::Create(AForm);
    Control->SetName(u"Panel");
    FillTestControl(Control, 1);
    const std::unique_ptr<TZOLSkinImage> Image(TZOLSkinImage::Create());
    Image->SetSize(8, 8);
    std::fill_n(Image->Pixels(), 64, TexturePixel);
    Control->Texture->ImportImage(Image.get(), 96);
    auto* Knob = TVOZClipClient::Create(AForm);
    Knob->SetName(u"Knob");
    Knob->Bindings()->AddLink(AProvider, u"Volume", u"Caption");
}

// The other editor: copies the form, says so, and keeps its loop going while it holds the clipboard.
int RunCopier()
{
    if (std::strcmp(WindowBackend().Name(), "x11") != 0) return 3;
    TComponent* Provider = VOZManager()->CreateProvider(u"Player", ClassOf<TVOZClipProvider>());
    const std::unique_ptr<TVOZTestForm> Form(TVOZTestForm::Create(nullptr));
    FillSource(Form.get(), Provider);
    TOVIXSEClipboard::Copy(Form.get(), ccoCopyStructure);
    std::puts("copied");
    std::fflush(stdout);
    const bool Taken = PumpUntil([] { return !Clipboard()->HasFormat(TOVIXSEClipboard::Format()); }, 30000);
    VOZManagerFree();
    return Taken ? 0 : 2;
}

std::string ProgramPath()
{
    char Path[4096];
    const ssize_t Length = readlink("/proc/self/exe", Path, sizeof Path - 1);
    return Length > 0 ? std::string(Path, size_t(Length)) : std::string();
}

class ClipboardX11 : public testing::Test
{
protected:
    void SetUp() override { ASSERT_STREQ(WindowBackend().Name(), "x11"); }
    void TearDown() override { VOZManagerFree(); }
};

TEST_F(ClipboardX11, AFormCopiedInOneEditorPastesInAnotherWithItsTextureAndProvider)
{
    // The provider's class lives here too, under the name the copy brings.
    VOZManager()->CreateProvider(u"Player", ClassOf<TVOZClipProvider>());
    TCommand Copier(ProgramPath() + " --copier 2>&1");
    ASSERT_TRUE(Copier.WaitFor("copied")) << Copier.Output();

    const std::unique_ptr<TVOZTestForm> Target(TVOZTestForm::Create(nullptr));
    Byte Mode = 0;
    EXPECT_TRUE(TOVIXSEClipboard::HasData(Target.get(), Mode));
    EXPECT_EQ(Mode, 1);
    ASSERT_TRUE(TOVIXSEClipboard::Paste(Target.get()));

    ASSERT_EQ(Target->ComponentCount(), 2);
    auto* Panel = dynamic_cast<TVOZTestControl*>(Target->Components(0));
    ASSERT_NE(Panel, nullptr);
    EXPECT_EQ(Panel->Name(), u"Panel");
    EXPECT_EQ(Panel->Caption, u"Caption 1");
    EXPECT_EQ(Panel->Fill->GetValue(), TAlphaColor(0x80102030u));
    EXPECT_EQ(Panel->TextFont->GetName(), u"DejaVu Sans");
    ASSERT_NE(Panel->Texture->Image(), nullptr) << "the texture came as a skin file";
    EXPECT_EQ(Panel->Texture->GetFrameSize(), (TSize{8, 8}));
    const TZOLPixel32 Pixel = Panel->Texture->Image()->Pixels()[0];
    EXPECT_EQ(std::tie(Pixel.B, Pixel.G, Pixel.R, Pixel.A),
              std::tie(TexturePixel.B, TexturePixel.G, TexturePixel.R, TexturePixel.A));
    // The provider came along under a free name, and the pasted link uses it.
    auto* Knob = dynamic_cast<TVOZClipClient*>(Target->Components(1));
    ASSERT_NE(Knob, nullptr);
    ASSERT_EQ(Knob->Bindings()->LinkCount(), 1);
    ASSERT_NE(Knob->Bindings()->Links(0)->Source(), nullptr);
    EXPECT_EQ(Knob->Bindings()->Links(0)->Source()->Name(), u"Player1");
    EXPECT_EQ(VOZManager()->FindObject(u"Player1"), Knob->Bindings()->Links(0)->Source());

    // Taking the clipboard ends the other editor.
    Clipboard()->SetAsText(u"done");
    EXPECT_TRUE(Copier.Finish(40000));
    EXPECT_EQ(Copier.Status(), 0) << Copier.Output();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--copier") == 0) return RunCopier();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
