#pragma once

// A tags container of class T on arbitrary bytes: errors of loading are fine; a file that loads is saved
// into a copy in memory, which must load again.

#include "YUB.Core.h"

#include <cstdlib>
#include <memory>

template <class T> int FuzzTagsContainer(const uint8_t* AData, size_t ASize)
{
    std::unique_ptr<T> Container(T::Create());
    TCustomMemoryStream Stream(AData, Int64(ASize));
    try {
        Container->LoadFromStream(&Stream);
    } catch (const Exception&) {
        return 0;
    }
    if (!Container->Loaded()) return 0;
    TMemoryStream Copy;
    Copy.WriteBuffer(AData, Int64(ASize));
    Copy.SetPosition(0);
    try {
        if (!Container->Save(&Copy)) return 0;
    } catch (const Exception&) {
        return 0;
    }
    std::unique_ptr<T> Again(T::Create());
    Copy.SetPosition(0);
    Again->LoadFromStream(&Copy);
    if (!Again->Loaded()) std::abort();
    return 0;
}
