#pragma once

// A design desktop of 900 x 700 on a host form, published in the engine's designer slot, with real skin
// windows of one colour.

#include "OVIXSEDesignDesktop.h"

#include "TestZOLControls.h"
#include "VOZFormsTestSupport.h"

#include "VOZ.Forms.Impl.h"
#include "VOZ.Layout.h"

#include "UI.Forms.h"

#include <memory>
#include <vector>

// A desktop of 900 x 700 on a host form, published in the designer slot.
class DesignDesktop : public TSkinFormTest
{
protected:
    void SetUp() override
    {
        TSkinFormTest::SetUp();
        Host.reset(TForm::Create(nullptr));
        Host->SetBounds(0, 0, 920, 720);
        Desktop = TOVIXSEDesignDesktop::Create(Host.get());
        Desktop->SetBorderStyle(TBorderStyle::bsNone);
        Desktop->SetBounds(0, 0, 900, 700);
        Desktop->SetParent(Host.get());
        Desktop->Style()->ColorContent1()->SetValue(TAlphaColor(0xFF515151u));
        Host->Show();
        VOZDesignDesktop = static_cast<IVOZDesignDesktop*>(Desktop);
        PumpMessages();
    }
    void TearDown() override
    {
        SkinForms.clear();
        Forms.clear();
        VOZDesignDesktop = nullptr;
        Host.reset();
        PumpMessages();
        TSkinFormTest::TearDown();
    }
    // A real skin window of one colour, W x H at 96 DPI.
    TVOZForm* NewSkinForm(const UnicodeString& AName, Integer AW, Integer AH, TAlphaColor AColor)
    {
        SkinForms.emplace_back(TVOZForm::Create());
        TVOZForm* Form = SkinForms.back().get();
        Form->SetName(AName);
        Form->SetCaption(AName);
        Form->SetBounds(0, 0, AW, AH);
        auto* Fill = TVOZLayoutTexture::Create();
        Fill->Color()->SetValue(AColor);
        Fill->SetAlignment(TVOZLayoutAlignment::laClient);
        Fill->SetParent(Form->Layout());
        return Form;
    }
    uint32_t At(TPoint P) { return PixelAt(Null, Desktop, P); }

    std::unique_ptr<TForm> Host;
    TOVIXSEDesignDesktop* Desktop = nullptr;
    std::vector<std::unique_ptr<TVOZForm>> SkinForms;
};
