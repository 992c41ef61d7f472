#pragma once

// What the skin loader and builder tests share: scenes made as the engine makes them for a skin, a
// custom provider class that skins may name, and a skin written from schema text.

#include "VOZFormsTestSupport.h"

#include "VOZ.Bindings.Provider.h"
#include "VOZ.Manager.h"
#include "VOZ.Scenes.h"
#include "VOZ.Skins.h"

#include "ZOL.FileFormats.XML.h"

#include "RTL.Streams.h"

#include <memory>
#include <string>

// A custom provider: a component with a binding side, a text and a reference to another object.
class TVOZTestSkinProvider : public TImplements<TComponent, IVOZBindingProvider>
{
    RTL_CLASS(TVOZTestSkinProvider, TComponent)
public:
    explicit TVOZTestSkinProvider(TComponent* AOwner)
        : TImplements(AOwner), Binding(TVOZBindingProvider::Create(this))
    {}

    void EnumClients(const TVOZBindingClientEnumProc& AProc) override { Binding->EnumClients(AProc); }
    void GetServiceNames(TZOLStringList* AList) override { Binding->GetServiceNames(AList); }
    bool QueryService(const UnicodeString& APinName, const TGUID& AIID, void** AService) override
    {
        return Binding->QueryService(APinName, AIID, AService);
    }
    void RegisterClient(IVOZBindingClient* AClient) override { Binding->RegisterClient(AClient); }
    void UnregisterClient(IVOZBindingClient* AClient) override { Binding->UnregisterClient(AClient); }

    TInterfacePtr<TVOZBindingProvider> Binding;
    UnicodeString Caption;
    TComponent* Target = nullptr;
};

// Forms listed before their masters, a missing master and a loop of two; variables, a localization and
// three providers of which only one names a provider class.
inline constexpr const char* SkinSchema = R"(<?xml version="1.0" encoding="UTF-8"?>
<skin target="600" ID="abc">
  <variables>
    <variable name="Volume" value="5" valueType="Int32"/>
    <variable name="Title" value="Night" valueType="String"/>
  </variables>
  <forms>
    <form name="Playlist" master="Main"><properties><property name="DisplayName" value="List"/></properties></form>
    <form name="Main"/>
    <form name="Orphan" master="Missing"/>
    <form name="A" master="B"/>
    <form name="B" master="A"/>
  </forms>
  <providers>
    <provider name="Player" class="TestSkinProvider">
      <properties><property name="Caption" value="Hello"/><property name="Target" value="Playlist"/></properties>
    </provider>
    <provider name="Window" class="Scene"/>
    <provider name="Ghost" class="NoSuchClass"/>
  </providers>
  <localizations default="english"><item>english</item></localizations>
</skin>)";

class TSkinLoadingTest : public TSkinFormTest
{
protected:
    void SetUp() override
    {
        TSkinFormTest::SetUp();
        VOZManager()->SceneClass = ClassOf<TVOZScene>();
    }
    void TearDown() override
    {
        VOZManagerFree();
        LangFile()->Clear();
        TSkinFormTest::TearDown();
    }

    // A skin of version 600 whose "Schema" file is ASchema.
    static std::unique_ptr<TVOZSkin> SkinOf(const std::string& ASchema)
    {
        auto Skin = std::unique_ptr<TVOZSkin>(TVOZSkin::Create());
        Skin->Details()->SetName(u"Test");
        Skin->Details()->Version.Version = 600;
        Skin->Resources()->Save(u"Schema", TVOZSkinFileKind::sfkXML, [&](TStream* AStream) {
            AStream->WriteBuffer(ASchema.data(), Int64(ASchema.size()));
        });
        return Skin;
    }
    // The bytes of a skin file, or "" when it is missing.
    static std::string FileBytes(TVOZSkin* ASkin, const UnicodeString& AName, TVOZSkinFileKind AKind)
    {
        std::string Bytes;
        (void)ASkin->Resources()->Load(AName, AKind, [&](TStream* AStream) {
            Bytes.resize(size_t(AStream->GetSize()));
            AStream->ReadBuffer(Bytes.data(), Int64(Bytes.size()));
        });
        return Bytes;
    }
    static TVOZScene* SceneNamed(const UnicodeString& AName)
    {
        return static_cast<TVOZScene*>(VOZManager()->Forms()->FindComponent(AName, false));
    }
};
