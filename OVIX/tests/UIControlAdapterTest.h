#pragma once

// The fixture of the plug-in control adapter tests: the GUI service, a shown 500 x 400 plug-in form and a
// recording events handler, with helpers to make a control by its id, click it and read and write ids.

#include "UIAdapterTest.h"

#include "OVIX.Adapters.h"
#include "OVIX.Strings.h"
#include "OVIX.UI.Service.h"

#include "RTL.Variants.h"
#include "UI.Controls.h"

#include <gtest/gtest.h>

class TUIControlAdapterTest : public TModalTest
{
protected:
    void SetUp() override
    {
        TModalTest::SetUp();
        Service = TInterfacePtr<IOVIXServiceUI>(TOVIXCoreServiceUI::Create());
        Handler = TRecordingHandler::Create();
        HandlerRef = Handler->AsUnknown();
        IOVIXUIForm* Made = nullptr;
        ASSERT_EQ(Service->CreateForm(nullptr, 0, CreateOVIXString(u"AdapterForm").get(), nullptr, &Made), S_OK);
        Form = TInterfacePtr<IOVIXUIForm>::Attach(Made);
        (void)Form->SetValueAsInt32(42, 500);
        (void)Form->SetValueAsInt32(41, 400);
        ASSERT_EQ(Form->Show(), S_OK);
        PumpMessages();
    }
    void TearDown() override
    {
        if (Form) (void)Form->Release(false);
        Form.Reset();
        Service.Reset();
        PumpMessages();
        TModalTest::TearDown();
    }
    // A control made by the service in the form, at (10, 10) 120 x 40.
    TInterfacePtr<IOVIXUIControl> Make(const TGUID& AIID)
    {
        void* Obj = nullptr;
        EXPECT_EQ(Service->CreateControl(Form.get(), Form.get(), nullptr, HandlerRef.get(), AIID, &Obj), S_OK);
        auto Control = TInterfacePtr<IOVIXUIControl>::Attach(static_cast<IOVIXUIControl*>(Obj));
        if (Control) (void)Control->SetPlacement({0, {-1, -1, -1, -1}, {1, 1, 0, 0}, {10, 10, 130, 50}});
        PumpMessages();
        return Control;
    }
    static TControl* ControlOf(IInterface* AAdapter)
    {
        TObject* Object = nullptr;
        (void)GetObjectFromInterface(AAdapter, TControl::StaticClass(), Object, false);
        return static_cast<TControl*>(Object);
    }
    // A click of its own, not the second half of a double click.
    void ClickOn(IInterface* AAdapter)
    {
        Wait(1000);
        TControl* C = ControlOf(AAdapter);
        Null->Click(TMouseButton::mbLeft, C->ClientToScreen({C->Width() / 2, C->Height() / 2}));
        PumpMessages();
    }
    static Variant Get(IInterface* AAdapter, Integer AID)
    {
        TInterfacePtr<IOVIXPropertyList2> List;
        Variant Value;
        if (Supports(AAdapter, List)) {
            EXPECT_EQ(List->GetValueAsVariant(AID, &Value), S_OK) << AID;
        }
        return Value;
    }
    static HRESULT Set(IInterface* AAdapter, Integer AID, const Variant& AValue)
    {
        TInterfacePtr<IOVIXPropertyList2> List;
        return Supports(AAdapter, List) ? List->SetValueAsVariant(AID, AValue) : E_NOINTERFACE;
    }

    TInterfacePtr<IOVIXServiceUI> Service;
    TInterfacePtr<IOVIXUIForm> Form;
    TRecordingHandler* Handler = nullptr;
    TInterfacePtr<IInterface> HandlerRef;
};
