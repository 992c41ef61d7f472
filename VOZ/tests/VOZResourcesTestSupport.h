#pragma once

// Skin resources for the tests: a collection that offers its resources by ID, a four-frame image whose
// frames are solid, half transparent, transparent and of mixed opaque colours, and XML from text.

#include "VOZ.Resources.h"

#include "ZOL.FileFormats.XML.h"
#include "ZOLSkinImageTestData.h"

#include "RTL.Streams.h"

#include <map>
#include <memory>
#include <string>

// Owns the resources it offers; followers made with it as owner find their masters here.
class TTestResourceCollection final : public TImplements<TZOLUnknownPersistent, IZOLResourceProvider>
{
    RTL_CLASS_INLINE(TTestResourceCollection, TZOLUnknownPersistent)
public:
    TTestResourceCollection() = default;
    ~TTestResourceCollection() override
    {
        for (auto& [ID, Resource] : FResources)
            delete Resource;
    }

    template <class T> T* Add(const UnicodeString& AID)
    {
        T* Resource = T::Create(this);
        FResources[AID] = Resource;
        return Resource;
    }
    TZOLResource* GetResource(const UnicodeString& AID, TZOLResourceClass AResourceClass,
                              TObject* ASender) override
    {
        auto It = FResources.find(AID);
        if (It == FResources.end() || It->second == ASender || !It->second->InheritsFrom(AResourceClass))
            return nullptr;
        return It->second;
    }

private:
    std::map<UnicodeString, TZOLResource*> FResources;
};

// Frames of 4 x 4 side by side: 0 solid red, 1 white on the left half and transparent on the right,
// 2 transparent, 3 opaque noise.
inline std::unique_ptr<TZOLSkinImage> MakeFramesImage()
{
    auto Image = MakeSkinImage(16, 4, [](Integer X, Integer Y) -> TZOLPixel32 {
        switch (X / 4) {
        case 0:
            return {0, 0, 255, 255};
        case 1:
            return X % 4 < 2 ? TZOLPixel32{255, 255, 255, 255} : TZOLPixel32{};
        case 2:
            return {};
        default:
            TZOLPixel32 P = NoisePixel(X, Y);
            P.A = 255;
            return P;
        }
    });
    Image->SetFrameCount(4);
    return Image;
}

// Counts the notifications it is given as an event handler.
class TChangeCounter final : public TObject
{
    RTL_CLASS_INLINE(TChangeCounter, TObject)
public:
    TChangeCounter() = default;
    [[nodiscard]] TNotifyEvent Event() { return TNotifyEvent(this, &TChangeCounter::Changed); }
    void Changed(TObject*) { ++Count; }
    Integer Count = 0;
};

inline std::unique_ptr<TZOLXMLDocument> ParseXml(const std::string& AText)
{
    const std::unique_ptr<TBytesStream> Stream(TBytesStream::Create(TBytes(AText.begin(), AText.end())));
    std::unique_ptr<TZOLXMLDocument> Document(TZOLXMLDocument::Create());
    Document->LoadFromStream(Stream.get());
    return Document;
}
