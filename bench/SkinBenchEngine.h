#pragma once

// The skin engine on the null window backend, filled with a generated skin: 100 scenes of 200 layout
// items each (20,000 objects), the first four items of every scene textured (400 images) with what
// AImage puts into the texture of image AIndex (by default a drawn picture of 48 to 111 pixels a side,
// 9 to 49 KB), then written into Skin and loaded from it, as the editor loads a project. The engine goes
// with the object.

#include "VOZ.Layout.h"
#include "VOZ.Manager.h"
#include "VOZ.Resources.h"
#include "VOZ.Scenes.h"
#include "VOZ.Skins.h"

#include "UI.NullBackend.h"
#include "ZOL.Graphics.SkinImage.h"

#include <functional>
#include <memory>

class TSkinBenchEngine
{
public:
    static constexpr Integer SceneCount = 100;
    static constexpr Integer ItemsPerScene = 200;
    static constexpr Integer ImagesPerScene = 4;

    using TImageProc = std::function<void(Integer AIndex, TVOZTexture* ATexture)>;

    explicit TSkinBenchEngine(const TImageProc& AImage = DrawnImage)
    {
        SetWindowBackend(std::make_unique<TNullBackend>());
        TVOZManager* Engine = VOZManager();
        Engine->SceneClass = ClassOf<TVOZScene>();
        Integer Images = 0;
        for (Integer S = 0; S < SceneCount; ++S) {
            auto* Scene = static_cast<TVOZScene*>(Engine->CreateScene(u"Scene" + IntToStr(S)));
            for (Integer I = 0; I < ItemsPerScene; ++I) {
                auto* Item = TVOZLayoutTexture::Create();
                Item->Color()->SetValue(TAlphaColor(0xFF000000 | Cardinal(S * 256 + I)));
                Item->SetAlignment(TVOZLayoutAlignment::laTop);
                Item->SizeMinimal()->SetHeight(2);
                if (I < ImagesPerScene) AImage(Images++, Item->Texture());
                Item->SetParent(Scene->Layout());
            }
        }
        Engine->SaveSkin(Skin.get());
        Engine->LoadSkin(Skin.get());
    }
    ~TSkinBenchEngine()
    {
        VOZManagerFree();
        SetWindowBackend(nullptr);
    }
    TSkinBenchEngine(const TSkinBenchEngine&) = delete;

    std::unique_ptr<TVOZSkin> Skin{TVOZSkin::Create()};

    static void DrawnImage(Integer AIndex, TVOZTexture* ATexture)
    {
        const std::unique_ptr<TZOLSkinImage> Image(TZOLSkinImage::Create());
        const Integer Side = 48 + AIndex % 64;
        Image->SetSize(Side, Side);
        TZOLPixel32* Pixels = Image->Pixels();
        for (Integer Y = 0; Y < Side; ++Y)
            for (Integer X = 0; X < Side; ++X)
                Pixels[Y * Side + X] = {Byte(X * 255 / Side), Byte(Y * 255 / Side), Byte(AIndex), 255};
        ATexture->ImportImage(Image.get(), 96);
    }
    TSkinBenchEngine& operator=(const TSkinBenchEngine&) = delete;
};
