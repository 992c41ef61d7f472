#pragma once

// Skin popup menus: the library's popup menu styled from the loaded skin and scaled like the skin's
// windows. Under the skin's DrawMenuBackgrounds option item backgrounds are drawn into one shared 32-bit
// buffer first, so that translucent state textures keep their alpha over the background. GUI thread only.

#include "ZOL.UI.Menus.Popup.h"
#include "ZOL.UI.Menus.Styles.h"

class TVOZPopupMenuStyle : public TZOLStylePopupMenu
{
    RTL_CLASS(TVOZPopupMenuStyle, TZOLStylePopupMenu)
public:
    explicit TVOZPopupMenuStyle(TPersistent* AOwner) : TZOLStylePopupMenu(AOwner) {}

    void DrawBackground(TCanvas* ACanvas, const TRect& R, bool ASelected) override;
    // Never for skins made for the modes before cmv500.
    [[nodiscard]] bool NeedsLayeredWindow() override;
};

class TVOZPopupMenu : public TZOLPopupMenu
{
    RTL_CLASS(TVOZPopupMenu, TZOLPopupMenu)
public:
    // The style takes its resources from the skin engine's.
    explicit TVOZPopupMenu(TComponent* AOwner);

protected:
    [[nodiscard]] TZOLStylePopupMenu* CreateStyle() override;
    // The engine's DPI for the menu's.
    void DoPopupAndScale() override;
};

using TVOZPopupMenuClass = TClassOf<TVOZPopupMenu>;

// The class providers create their popup menus from (with no owner); TVOZPopupMenu unless the host sets
// a descendant.
extern TVOZPopupMenuClass PopupMenuClass;

// Shows AMenu at APoint (screen) for AComponent, its popup component.
void VOZPopupMenu(TZOLPopupMenu* AMenu, TComponent* AComponent, const TPoint& APoint);
