#pragma once

// A small generated skin for the resource tools: scenes of the engine whose layout items carry a colour,
// a skin font, a skin texture and a script, a repository of the engine's theme, and a property whose
// getter raises.

#include "VOZFormsTestSupport.h"

#include "VOZ.Layout.h"
#include "VOZ.Resources.h"
#include "VOZ.Scenes.h"
#include "VOZ.Script.h"
#include "VOZ.Skins.Theme.h"
#include "ZOL.Graphics.SkinImage.h"
#include "ZOL.UI.Resources.h"
#include "ZOL.UI.Styles.h"

#include <algorithm>
#include <memory>

// Its resources find their masters in the engine's theme.
class TResourceTestItem : public TImplements<TVOZLayoutItem, IZOLResourceProvider>
{
    RTL_CLASS(TResourceTestItem, TVOZLayoutItem)
public:
    TResourceTestItem()
        : FColor(CreateResourceColor(this, claNone)), FFont(TVOZFont::Create(this)),
          FTexture(TVOZTexture::Create(this)), FScript(TVOZScript::Create(this))
    {}
    // The script goes before the components the item owns (its compiled program among them).
    void BeforeDestruction() override
    {
        FreeAndNil(FScript);
        TImplements::BeforeDestruction();
    }
    ~TResourceTestItem() override
    {
        delete FTexture;
        delete FFont;
        delete FColor;
    }

    TZOLResource* GetResource(const UnicodeString& AID, TZOLResourceClass AResourceClass,
                              TObject* ASender) override
    {
        return VOZManager()->Theme()->GetResource(AID, AResourceClass, ASender);
    }

    [[nodiscard]] TZOLResourceColor* Color() const noexcept { return FColor; }
    [[nodiscard]] TVOZFont* Font() const noexcept { return FFont; }
    [[nodiscard]] TVOZTexture* Texture() const noexcept { return FTexture; }
    [[nodiscard]] TVOZScript* Script() const noexcept { return FScript; }
    // Raises while Broken is set.
    [[nodiscard]] TZOLResourceColor* GetBroken() const
    {
        if (Broken) throw EInvalidOperation(u"Broken getter");
        return nullptr;
    }
    bool Broken = false;

private:
    TZOLResourceColor* FColor;
    TVOZFont* FFont;
    TVOZTexture* FTexture;
    TVOZScript* FScript;
};

class ResourceSkinTest : public TSkinFormTest
{
protected:
    void SetUp() override
    {
        TSkinFormTest::SetUp();
        VOZManager()->SceneClass = ClassOf<TVOZScene>();
        Scene = static_cast<TVOZScene*>(VOZManager()->CreateScene(u"Main"));
    }

    [[nodiscard]] static TVOZSkinTheme* Theme() { return VOZManager()->Theme(); }
    [[nodiscard]] static TZOLResourceCollectionItems* Repository() { return Theme()->Items(); }

    // An item named AName on the scene (or under AParent).
    TResourceTestItem* AddItem(const UnicodeString& AName, TVOZLayoutCustomItem* AParent = nullptr)
    {
        auto* Item = TResourceTestItem::Create();
        Item->SetName(AName);
        Item->SetParent(AParent ? AParent : Scene->Layout());
        return Item;
    }
    template <class T> T* AddRepositoryItem(const UnicodeString& AID)
    {
        return static_cast<T*>(Repository()->Add(AID, ClassOf<T>()));
    }
    TZOLResourceColor* AddRepositoryColor(const UnicodeString& AID, TAlphaColor AValue)
    {
        auto* Color = AddRepositoryItem<TZOLResourceColor>(AID);
        Color->SetValue(AValue);
        return Color;
    }
    // A W x H image of one opaque colour.
    static void FillTexture(TZOLResourceTexture* ATexture, Integer AW, Integer AH, Byte ABlue)
    {
        const std::unique_ptr<TZOLSkinImage> Image(TZOLSkinImage::Create());
        Image->SetSize(AW, AH);
        std::fill_n(Image->Pixels(), AW * AH, TZOLPixel32{ABlue, 0, 0, 255});
        ATexture->ImportImage(Image.get(), 96);
    }

    TVOZScene* Scene = nullptr;
};
