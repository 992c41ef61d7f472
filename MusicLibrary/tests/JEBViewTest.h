#pragma once

// A data-library view engine in a plain tree-list control on a white form on the null display, over a
// data storage of the test's own and its data controller.

#include "JEB.UI.DataController.h"
#include "JEBTestProvider.h"

#include "TestLoop.h"
#include "TestWindows.h"

#include "ZOL.UI.Controls.TreeList.h"
#include "ZOL.UI.Resources.h"

#include "UI.Forms.h"

#include <gtest/gtest.h>

#include <memory>

// The table views' storage over the test provider: the genre filtered by values, presets by artist,
// group settings and the album modes; the group-by and details items are the test's.
class TJEBTableTestStorage : public TJEBDataStorage
{
    RTL_CLASS_INLINE(TJEBTableTestStorage, TJEBDataStorage)
public:
    using TJEBDataStorage::TJEBDataStorage;

    Cardinal GetFeatures() const override { return jebsfBookmarks | jebsfGroupSettings | jebsfAlbumModes; }
    [[nodiscard]] TJEBTestProvider* Provider() const { return static_cast<TJEBTestProvider*>(DataProvider()); }
    [[nodiscard]] TJEBField* F(UnicodeStringView AName) const { return Provider()->Field(AName); }

protected:
    [[nodiscard]] virtual TJEBTestProvider* NewProvider() { return TJEBTestProvider::Create(); }
    TJEBDataProvider* CreateDataProvider() override
    {
        TJEBTestProvider* Result = NewProvider();
        Result->Field(u"Genre")->SetFlags(jebffGroupable | jebffFilterByValues);
        return Result;
    }
    void CreateBuiltInPresets() override
    {
        GroupingTreePresets()->AddStandard({F(u"Artist")}, u"Artists", jebgpfBuiltIn);
    }
};

// The tree-list control around an engine of class TEngine.
template <class TEngine> class TJEBViewHost final : public TZOLCustomTreeList
{
    RTL_CLASS_INLINE(TJEBViewHost, TZOLCustomTreeList)
public:
    using TZOLCustomTreeList::TZOLCustomTreeList;

protected:
    TZOLCompoundControlSubClass* CreateSubClass() override { return TEngine::Create(this); }
};

template <class TEngine, class TStorage> class TJEBViewTest : public TWindowTest
{
protected:
    using THost = TJEBViewHost<TEngine>;

    // The control at AClient (form client coordinates) on a form of AFormSize.
    void Open(TSize AFormSize, const TRect& AClient)
    {
        TZOLRootResourceCollection::GetInstance()->ApplicationChanged(1, false, TZOLColorSchema::Default());
        Form.reset(TForm::Create(nullptr));
        Form->SetBounds(100, 100, AFormSize.cx, AFormSize.cy);
        Form->SetColor(clWhite);
        Host = THost::Create(Form.get());
        Host->OptionsView()->SetBorders({});
        Host->SetBoundsRect(AClient);
        Host->SetParent(Form.get());
        Engine = static_cast<TEngine*>(Host->SubClass());
        Form->Show();
        PumpMessages();
    }
    void TearDown() override
    {
        Form.reset();
        FController.reset();
        FStorage.reset();
        PumpMessages();
        TWindowTest::TearDown();
    }

    [[nodiscard]] TJEBField* F(UnicodeStringView AName) const { return FStorage->F(AName); }
    // Until neither task of the controller runs.
    void Settle()
    {
        ASSERT_TRUE(PumpUntil([&] { return !FController->IsFetchingGroupingTree() && !FController->IsFetchingData(); }));
        PumpMessages();
    }
    void Bind()
    {
        Engine->SetDataController(FController.get());
        FController->Refresh();
        Settle();
    }

    std::unique_ptr<TForm> Form;
    THost* Host = nullptr;
    TEngine* Engine = nullptr;
    std::unique_ptr<TStorage> FStorage{TStorage::Create(nullptr)};
    std::unique_ptr<TJEBDataController> FController{TJEBDataController::Create(FStorage.get())};
};
