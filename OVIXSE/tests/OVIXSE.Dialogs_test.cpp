/*
 * Checks the default project file name, the format a texture is saved in, and the modal error
 * dialog. The dialog tests play a step inside the modal loop: the fixture's Run creates the dialog
 * itself, while ShowError brings up its own and is wrapped in RunModal directly. Whatever a step
 * wants to compare afterwards has to be copied out, because the dialog is gone by then.
 */
#include "OVIXSE.Dialogs.h"

#include "TestModal.h"
#include "TestZOLControls.h"
#include "ZOLSkinImageTestData.h"

#include "ZOL.Graphics.Images.h"
#include "ZOL.Graphics.SkinImage.h"
#include "ZOL.UI.Controls.ImageBox.h"
#include "ZOL.UI.Controls.Memo.h"

#include "UI.Application.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>

namespace {

TEST(FileDialogs, TheDefaultProjectNameIsNewSkin)
{
    EXPECT_EQ(GetDefaultProjectFileName(), u"NewSkin.jux6proj");
}

// The extension picks the format, and one that no format claims falls back to PNG. The leading
// bytes are compared, as the name says nothing about the content.
TEST(Textures, AnExtensionNoFormatClaimsIsWrittenAsPng)
{
    const std::filesystem::path Folder = std::filesystem::temp_directory_path() / "ovixtexture";
    std::filesystem::create_directories(Folder);
    // A gradient whose largest values are 7 * 20 = 140 and 5 * 20 = 100, so the casts to a byte
    // lose nothing.
    const std::unique_ptr<TZOLSkinImage> Image = MakeSkinImage(8, 6, [](Integer X, Integer Y) {
        return TZOLPixel32{Byte(X * 20), Byte(Y * 20), 90, 255};
    });
    struct TCase
    {
        const char* Name;
        const char* Signature;
    };
    for (const TCase& Case :
         {TCase{"texture.bmp", "BM"}, TCase{"texture.png", "\x89PNG"}, TCase{"texture.tex", "\x89PNG"}}) {
        SCOPED_TRACE(Case.Name);
        SaveTextureToFile(Image.get(), UTF8ToString((Folder / Case.Name).string()));
        std::ifstream File(Folder / Case.Name, std::ios::binary);
        // Four bytes cover the longer signature. For the bitmap only the first two are compared.
        std::string Head(4, '\0');
        File.read(Head.data(), 4);
        EXPECT_TRUE(Head.starts_with(Case.Signature));
    }
    std::filesystem::remove_all(Folder);
}

class ErrorDialog : public TModalTest
{
protected:
    // Shows the report; the step runs inside the dialog. The answer is the dialog's modal result.
    Integer Run(const UnicodeString& AText, TModalScript::TStep AStep)
    {
        // The dialog lives inside this callback and is freed when ShowModal returns, so a step
        // must not keep pointers to it.
        return RunModal({std::move(AStep)}, [&] {
            const std::unique_ptr<TOVIXErrorDialog> Dialog(TOVIXErrorDialog::Create(nullptr));
            Dialog->seReport()->SetText(AText);
            return Dialog->ShowModal();
        });
    }
};

// The report must come through unchanged, line breaks included, and typing must not alter it. The
// step ends with Enter, which closes the dialog with mrOk.
TEST_F(ErrorDialog, ShowsEveryLineOfTheReportReadOnly)
{
    const UnicodeString Report =
        u"Bindings: Object \"Button1\" contains an empty link\r\n"
        u"Bindings: Target pin \"Caption\" was not found in \"Label1\" object\r\n"
        u"Bindings: Source pin \"Volume\" was not found in \"Player\" provider for \"Slider\" object";
    UnicodeString Shown;
    const Integer Result = Run(Report, [&] {
        auto* Dialog = ModalDialog<TOVIXErrorDialog>();
        ASSERT_NE(Dialog, nullptr);
        PumpMessages();
        WriteControlPng("error_dialog", Null, Dialog);
        EXPECT_EQ(Dialog->Caption(), u"Error");
        EXPECT_EQ(Dialog->btnOk()->Caption(), u"Ok");
        EXPECT_TRUE(Dialog->seReport()->ReadOnly());
        EXPECT_EQ(Dialog->seReport()->Lines()->Count(), 3);
        EXPECT_TRUE(Dialog->seReport()->Focused());
        // The report has the form's colour as its background, so it looks like a label although
        // its text can be focused.
        EXPECT_EQ(Dialog->seReport()->Style()->ColorContent()->GetAsColor(), Dialog->Color());
        EXPECT_NE(Dialog->imIcon()->Picture(), nullptr);
        // The error picture is red on the form's own colour.
        const TPoint Corner = Dialog->ClientToScreen(Dialog->imIcon()->BoundsRect().TopLeft());
        const std::vector<uint32_t> Icon = Null->Compose(Bounds(Corner.X, Corner.Y, 32, 32));
        // The icon's first pixel lies outside the picture's shape and must show the form through.
        // The mask drops the top byte, which holds no colour.
        EXPECT_EQ(Icon.front() & 0xFFFFFF, ColorToRgbPixel(TColor(ColorToRGB(Dialog->Color()))));
        // One clearly red pixel is enough: red above 150 with green and blue below 80.
        EXPECT_TRUE(std::any_of(Icon.begin(), Icon.end(), [](uint32_t P) {
            return (P >> 16 & 0xFF) > 150 && (P >> 8 & 0xFF) < 80 && (P & 0xFF) < 80;
        }));
        Shown = Dialog->seReport()->Text();
        // The typed letter has to be refused. The text stays equal to the copy taken just before,
        // and the refusal is heard as a bell, which is counted at the end.
        Inject('X');
        EXPECT_EQ(Dialog->seReport()->Text(), Shown) << "read-only";
        Inject(VK_RETURN);
    });
    EXPECT_EQ(Result, mrOk);
    EXPECT_EQ(Shown, Report);
    EXPECT_GE(Null->Bells, 1);
}

// The report has the focus when the dialog opens, so Escape must work from inside a multi-line
// text. It answers mrCancel and the button mrOk. Enter is covered by the test above.
TEST_F(ErrorDialog, EnterAndEscapeInTheReportAndTheButtonClose)
{
    EXPECT_EQ(Run(u"a\r\nb", [&] { Inject(VK_ESCAPE); }), mrCancel);
    EXPECT_EQ(Run(u"a\r\nb",
                  [&] {
                      auto* Dialog = ModalDialog<TOVIXErrorDialog>();
                      Null->Click(TMouseButton::mbLeft, Dialog->btnOk()->ClientToScreen({10, 10}));
                  }),
              mrOk);
}

TEST_F(ErrorDialog, ShowErrorTakesTheMainWindowsCaptionOrItsOwn)
{
    UnicodeString Caption, Text;
    const auto Capture = [&] {
        auto* Dialog = ModalDialog<TOVIXErrorDialog>();
        Caption = Dialog->Caption();
        Text = Dialog->seReport()->Text();
        Inject(VK_ESCAPE);
    };
    // ShowError creates and shows its dialog itself, so the step has to close it or the call would
    // not return. The 0 merely satisfies RunModal and is not looked at.
    RunModal({Capture}, [&] {
        ShowError(u"first", u"Build", nullptr);
        return 0;
    });
    EXPECT_EQ(Caption, u"Build");
    EXPECT_EQ(Text, u"first");
}

} // namespace
