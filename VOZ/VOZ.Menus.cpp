/*
 * Gives the skin's popup menus their look and scale. A menu builds its own style, hands it the
 * engine's theme and takes its DPI from the engine. Item backgrounds go straight to the canvas or,
 * under the engine's option, through one static buffer that the items of different menus share.
 */
#include "VOZ.Menus.h"

#include "VOZ.Manager.h"
#include "VOZ.Skins.Theme.h"

#include "ZOL.Graphics.h"

#include <memory>

RTL_REGISTER_CLASS(TVOZPopupMenu);
RTL_DEFINE_CLASS(TVOZPopupMenuStyle);

TVOZPopupMenuClass PopupMenuClass = ClassOf<TVOZPopupMenu>();

namespace {

// Every item background of every skin menu is drawn in this one, sized as needed.
TZOLDib* SharedItemBuffer()
{
    static const std::unique_ptr<TZOLDib> Buffer(TZOLDib::Create());
    return Buffer.get();
}

} // namespace

// ---- TVOZPopupMenuStyle ----

void TVOZPopupMenuStyle::DrawBackground(TCanvas* ACanvas, const TRect& R, bool ASelected)
{
    if (!VOZManager()->DrawMenuBackgrounds || R.IsEmpty()) {
        TZOLStylePopupMenu::DrawBackground(ACanvas, R, ASelected);
        return;
    }
    TZOLDib* Buffer = SharedItemBuffer();
    Buffer->Resize(R.Width(), R.Height());
    // The buffer still belongs to the last item drawn, and the alpha test below needs untouched
    // pixels to read as empty.
    Buffer->Reset();
    TZOLStylePopupMenu::DrawBackground(Buffer->GetCanvas(), Buffer->GetClientRect(), ASelected);
    // Where the textures leave the item empty, the menu's own background shows.
    const TZOLPixel32 Fill = zoColorToPixel(ACanvas->GetBrush()->GetColor(), 255);
    TZOLPixel32* Pixels = Buffer->Colors();
    for (Integer I = 0; I < Buffer->ColorCount(); ++I)
        if (Pixels[I].A == 0) Pixels[I] = Fill;
    Buffer->DrawBlend(ACanvas, R.TopLeft(), 255);
}

bool TVOZPopupMenuStyle::NeedsLayeredWindow()
{
    if (VOZManager()->GetCompatibilityMode() < TVOZCompatibilityMode::cmv500) return false;
    return TZOLStylePopupMenu::NeedsLayeredWindow();
}

// ---- TVOZPopupMenu ----

TVOZPopupMenu::TVOZPopupMenu(TComponent* AOwner) : TZOLPopupMenu(AOwner)
{
    // A virtual call made while the base constructor runs cannot reach this class's CreateStyle,
    // so the style is made again here, before the theme is set on it.
    RecreateStyle();
    Style()->SetCollection(VOZManager()->Theme());
}

TZOLStylePopupMenu* TVOZPopupMenu::CreateStyle()
{
    return TVOZPopupMenuStyle::Create(this);
}

void TVOZPopupMenu::DoPopupAndScale()
{
    TZOLPopupMenu::DoPopupAndScale();
    // With ScalingOverride at 144 a menu at 96 DPI gets 144; with 0 it keeps 96.
    SetTargetDpi(VOZManager()->TargetDpi(CurrentDpi()));
}

void VOZPopupMenu(TZOLPopupMenu* AMenu, TComponent* AComponent, const TPoint& APoint)
{
    AMenu->SetPopupComponent(AComponent);
    AMenu->PopupAtPoint(APoint);
}
