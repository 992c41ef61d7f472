/*
 * Fills the global VOZ manager with generated repository resources and scenes, and tears it all
 * down again when the fixture object is destroyed. The constructor installs the window backend,
 * adds the repository items to the theme, then builds the scenes whose items point at them by ID.
 * Everything is derived from running indices, so each run gets the same skin. Because the manager
 * and the backend are shared by the whole process, only one fixture should be alive at a time.
 */
#pragma once

// A generated skin for the resource tools, on the null window backend: 40 scenes of 75 layout items
// (3,000), each with an own colour (300 distinct values, so that the linter finds repeats), a skin
// texture (every tenth with a 4 x 4 image of 30 kinds, the others empty) and a script slot; 200 of the
// items carry a script of a few string literals; 800 repository items (colours, fonts, textures and
// references among them) that the items refer to.

#include "VOZ.Layout.h"
#include "VOZ.Manager.h"
#include "VOZ.Resources.h"
#include "VOZ.Scenes.h"
#include "VOZ.Script.h"
#include "VOZ.Skins.Theme.h"

#include "UI.NullBackend.h"
#include "ZOL.Graphics.SkinImage.h"
#include "ZOL.UI.Resources.h"
#include "ZOL.UI.Styles.h"

#include <algorithm>
#include <memory>

// A layout texture that also owns a script. The script is created with the item, so Script() can
// be used right after construction.
class TResourceBenchItem : public TVOZLayoutTexture
{
    RTL_CLASS(TResourceBenchItem, TVOZLayoutTexture)
public:
    TResourceBenchItem() : FScript(TVOZScript::Create(this)) {}
    void BeforeDestruction() override
    {
        // Released while the item is still whole, before the base class starts its own teardown.
        // FreeAndNil also clears the field, so Script() returns null from here on.
        FreeAndNil(FScript);
        TVOZLayoutTexture::BeforeDestruction();
    }
    [[nodiscard]] TVOZScript* Script() const noexcept { return FScript; }

private:
    TVOZScript* FScript;
};

// Lives as long as the benchmark needs the skin. It can't be copied, as a second destructor would
// free the manager again.
class TResourceBenchSkin
{
public:
    static constexpr Integer SceneCount = 40;
    static constexpr Integer ItemsPerScene = 75;
    static constexpr Integer ScriptCount = 200;
    static constexpr Integer RepositoryCount = 800;

    TResourceBenchSkin()
    {
        SetWindowBackend(std::make_unique<TNullBackend>());
        TVOZManager* Engine = VOZManager();
        // Set before any scene is created: the casts of CreateScene's result below rely on it.
        Engine->SceneClass = ClassOf<TVOZScene>();
        TZOLResourceCollectionItems* Items = Engine->Theme()->Items();
        for (Integer I = 0; I < RepositoryCount; ++I) {
            const UnicodeString ID = u"Skin.Item" + IntToStr(I);
            // Cycles through four kinds, 200 items of each.
            switch (I % 4) {
            case 0:
                static_cast<TZOLResourceColor*>(Items->Add(ID, ClassOf<TZOLResourceColor>()))
                    ->SetValue(TAlphaColor(0xFF000000 | Cardinal(I % 200)));
                break;
            case 1:
                static_cast<TVOZFont*>(Items->Add(ID, ClassOf<TVOZFont>()))->SetHeight(-10 - I % 7);
                break;
            case 2:
                Fill(static_cast<TVOZTexture*>(Items->Add(ID, ClassOf<TVOZTexture>())), I);
                break;
            default:
                // Refers to the colour added three steps earlier: Skin.Item7 points at Skin.Item4,
                // which already exists.
                Items->Add(ID, ClassOf<TZOLResourceColor>())->SetID(u"Skin.Item" + IntToStr(I - 3));
                break;
            }
        }
        // Runs on across the scenes, so that item names stay unique in the whole skin.
        Integer Index = 0;
        for (Integer S = 0; S < SceneCount; ++S) {
            auto* Scene = static_cast<TVOZScene*>(Engine->CreateScene(u"Scene" + IntToStr(S)));
            for (Integer I = 0; I < ItemsPerScene; ++I, ++Index) {
                auto* Item = TResourceBenchItem::Create();
                Item->SetName(u"Item" + IntToStr(Index));
                // The shift binds tighter than the or. Values above 255 spill into the next colour
                // byte, so all 300 stay distinct and alpha remains 255.
                Item->Color()->SetValue(TAlphaColor(0xFF000000 | Cardinal(Index % 300) << 8));
                if (Index % 10 == 0) Fill(Item->Texture(), Index);
                // Never meets the line above: a multiple of 10 leaves no remainder by 5, so a
                // texture gets either an image or an ID.
                if (Index % 5 == 1) Item->Texture()->SetID(u"Skin.Item" + IntToStr(Index % RepositoryCount));
                // Every fifteenth of 3,000 items is just the 200 wanted; the second test caps the
                // number if more scenes or items are added.
                if (Index % 15 == 0 && Index / 15 < ScriptCount)
                    Item->Script()->SetSource(u"procedure Execute;\r\nvar S: string;\r\nbegin\r\n"
                                              u"  S := 'Skin.Item" +
                                              IntToStr(Index % RepositoryCount) +
                                              u"';\r\n  S := 'Skin.Colors.';\r\n  S := 'not an ID';\r\nend;");
                Item->SetParent(Scene->Layout());
            }
        }
    }
    ~TResourceBenchSkin()
    {
        // The manager goes while the window backend is still installed, the reverse of the
        // constructor's order.
        VOZManagerFree();
        SetWindowBackend(nullptr);
    }
    TResourceBenchSkin(const TResourceBenchSkin&) = delete;

private:
    // Gives the texture a plain 4 x 4 image whose shade depends on AKind % 30, so kinds 10 and 40
    // produce identical pixels and repeats can be found.
    static void Fill(TZOLResourceTexture* ATexture, Integer AKind)
    {
        const std::unique_ptr<TZOLSkinImage> Image(TZOLSkinImage::Create());
        Image->SetSize(4, 4);
        // The count must match the size set above, 4 * 4 = 16 pixels.
        std::fill_n(Image->Pixels(), 16, TZOLPixel32{Byte(AKind % 30), 0, 0, 255});
        ATexture->ImportImage(Image.get(), 96);
    }
};
