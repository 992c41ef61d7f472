#pragma once

// The plug-in interfaces of file information and of the file-info formatter service. The identifiers
// spell their names in ASCII after the product word, as those of OVIX.API.h do.

#include "OVIX.API.h"

struct TRect;

inline constexpr TGUID IID_IOVIXFileInfo{"{4F564958-4669-6C65-496E-666F00000000}"};
inline constexpr TGUID IID_IOVIXServiceFileInfoFormatter{"{4F564958-5372-7646-4946-6F726D617400}"};
inline constexpr TGUID IID_IOVIXServiceFileInfoFormatterUtils{"{4F564958-5372-7646-4946-6D7455746C00}"};

// The information of one file as a property list.
struct IOVIXFileInfo : public IOVIXPropertyList
{
    RTL_INTERFACE(IOVIXFileInfo, IOVIXPropertyList, IID_IOVIXFileInfo)
    virtual HRESULT Assign(IOVIXFileInfo* ASource) = 0;
    virtual HRESULT Clone(IOVIXFileInfo** AResult) = 0;
};

// Formats a template against a file info; a nil AFileInfo formats the preview record. AIndex selects
// the factory (0 the player's); AContext is reserved.
struct IOVIXServiceFileInfoFormatter : public IInterface
{
    RTL_INTERFACE(IOVIXServiceFileInfoFormatter, IInterface, IID_IOVIXServiceFileInfoFormatter)
    virtual HRESULT Format(IOVIXString* ATemplate, IOVIXFileInfo* AFileInfo, Integer AIndex,
                           IInterface* AContext, IOVIXString** AResult) = 0;
};

// Shows the legend of the factory's macros below ARect (screen); the chosen one goes to AHandler (an
// IOVIXUIEdit or IOVIXAction). Main thread only.
struct IOVIXServiceFileInfoFormatterUtils : public IInterface
{
    RTL_INTERFACE(IOVIXServiceFileInfoFormatterUtils, IInterface, IID_IOVIXServiceFileInfoFormatterUtils)
    virtual HRESULT ShowLegend(const TRect& ARect, Integer AIndex, IInterface* AHandler) = 0;
};
