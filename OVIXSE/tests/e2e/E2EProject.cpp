/*
 * Builds the fixture scene in the process-wide engine and saves it as a project, and loads a skin
 * file back into plain values the tests can compare. Both directions work on the one VOZManager
 * and free it once their work is done, so the scene of one call does not reach the next. Results
 * are therefore copied out before that point.
 */
#include "E2EProject.h"

#include "OVIXSE.Helpers.h"
#include "VOZ.Controls.Displays.Text.h"
#include "VOZ.Controls.Panel.h"
#include "VOZ.Layout.Container.h"
#include "VOZ.Manager.h"
#include "VOZ.Providers.PlayerState.h"
#include "VOZ.Scenes.h"
#include "VOZ.Skins.Manager.h"
#include "VOZ.Skins.Projects.h"
#include "VOZ.Skins.h"
#include "VOZ.Skins.v600.h"
#include "ZOL.Utils.FileSystem.h"

#include "RTL.Exceptions.h"
#include "RTL.Strings.h"

#include <algorithm>
#include <memory>

namespace {

// With only the left and top anchors set, the first two margins act as the position and the size
// stays fixed: {10, 70, 0, 0} with {150, 20} covers x 10 to 160 and y 70 to 90, the area the
// preview test compares.
template <class T>
T* PlaceControl(TVOZCustomVisualItem* AParent, const UnicodeString& AName, const TRect& AMargins, TSize ASize)
{
    auto* Control = T::Create(VOZManager());
    Control->SetName(AName);
    Control->PlaceInfo()->SetAnchors({TAnchorKind::akLeft, TAnchorKind::akTop});
    Control->PlaceInfo()->Margins()->SetValue(AMargins);
    Control->PlaceInfo()->Size()->SetValue(ASize);
    Control->SetParent(AParent);
    return Control;
}

} // namespace

void WriteFixtureProject(const std::filesystem::path& AFile)
{
    TVOZManager* Engine = VOZManager();
    auto* Form = dynamic_cast<TVOZScene*>(Engine->CreateScene(u"OVIXMainForm"));
    Form->InitialSize()->SetValue({300, 200});
    Form->SetBoundsRect(Bounds(0, 0, 300, 200));
    // The editor's own provider of that name takes the link; the skin does not carry it.
    const std::unique_ptr<TVOZProviderPlayerState> Player(TVOZProviderPlayerState::Create(nullptr));
    Player->SetName(u"prvPlayerState");
    TVOZLayoutContainer* Box = TVOZLayoutContainer::Create();
    Box->SetName(u"lcE2E");
    Box->SetAlignment(TVOZLayoutAlignment::laClient);
    Box->SetParent(Form->Layout());
    PlaceControl<TVOZPanel>(Box, u"pnlE2E", {10, 10, 0, 0}, {100, 50});
    auto* Position = PlaceControl<TVOZTextDisplay>(Box, u"tdE2EPosition", {10, 70, 0, 0}, {150, 20});
    Position->SetTemplate(u"%v");
    Position->Bindings()->AddLink(Player.get(), u"TrackPosition", u"DisplayValue");

    const std::unique_ptr<TVOZSkin> Skin(TVOZSkin::Create());
    Engine->SaveSkin(Skin.get());
    Skin->Details()->SetName(u"Test Skin");
    Skin->Details()->Version.Version = 600;
    // The tests put the file in a subfolder the fresh sandbox does not have yet.
    std::filesystem::create_directories(AFile.parent_path());
    const UnicodeString FileName = UTF8ToString(AFile.string());
    const bool Saved = zoSaveToFile(
        FileName, [&](TStream* AStream) { TOVIXSEProjectFormatJUX6().Save(AStream, Skin.get(), nullptr); });
    // Comes before the check, so a failed write leaves no scene behind either.
    VOZManagerFree();
    if (!Saved) throw Exception(u"Cannot write " + FileName);
}

bool TE2ESkinReadBack::HasFile(UnicodeStringView AName) const
{
    return std::find(Files.begin(), Files.end(), AName) != Files.end();
}

TE2ESkinReadBack ReadSkin(const std::filesystem::path& AFile)
{
    TE2ESkinReadBack Result;
    // The editor's formats read projects; the player's package format joins them.
    TOVIXSEHelper::RegisterSkinFormats();
    VOZSkinFormats()->Add(TVOZSkinFormat::Of<TVOZSkinFormatJUX6>());
    const std::unique_ptr<TVOZSkin> Skin(TVOZSkin::Create());
    // A reader failure becomes text instead of leaving the function, which lets the build test ask
    // again until Error is empty. Files may already be filled when LoadSkin raises, so look at
    // Error first.
    try {
        TVOZSkinManager::LoadFromFile(UTF8ToString(AFile.string()), Skin.get());
        for (Integer I = 0; I < Skin->Resources()->Files()->Count(); ++I)
            Result.Files.push_back(Skin->Resources()->Files()->Items(I)->Name);
        VOZManager()->LoadSkin(Skin.get());
        // A skin without the panel is no error: PanelMargins just stays empty.
        if (auto* Panel = dynamic_cast<TVOZControl*>(VOZManager()->FindObject(u"pnlE2E"))) {
            Result.PanelMargins = Panel->PlaceInfo()->Margins()->Value();
            Result.PanelHint = Panel->Hint();
        }
    } catch (const Exception& E) {
        Result.Error = UTF8Encode(E.Message());
    }
    // Reached after a caught failure as well.
    VOZManagerFree();
    return Result;
}
