#pragma once

// Helpers of the document model tests: documents saved to and loaded from bytes, and a scope with another
// local time zone.

#include "ZOL.FileFormats.XML.h"

#include "TestStreams.h"

#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>

using TXMLDocumentPtr = std::unique_ptr<TZOLXMLDocument>;

inline TXMLDocumentPtr NewXMLDocument(bool AAllowMultipleRoots = false)
{
    TXMLDocumentPtr Document(TZOLXMLDocument::Create());
    Document->SetAllowMultipleRoots(AAllowMultipleRoots);
    return Document;
}

inline std::string SavedXML(TZOLXMLDocument& ADocument,
                            const TZOLXMLDocumentSettings& ASettings = TZOLXMLDocumentSettings::Default())
{
    TTestStream Stream;
    ADocument.SaveToStream(&Stream, ASettings);
    return Stream.Bytes();
}

inline TXMLDocumentPtr LoadedXML(std::string ABytes, bool AAllowMultipleRoots = false)
{
    TXMLDocumentPtr Document = NewXMLDocument(AAllowMultipleRoots);
    TTestStream Stream(std::move(ABytes));
    Document->LoadFromStream(&Stream);
    return Document;
}

inline std::string BytesOf(std::initializer_list<int> ABytes)
{
    std::string Result;
    for (int B : ABytes)
        Result.push_back(char(B));
    return Result;
}

// Sets TZ (a POSIX zone rule, so that no zone database is needed) until the scope ends.
class TTimeZoneScope
{
public:
    explicit TTimeZoneScope(const char* AZone)
    {
        const char* Saved = std::getenv("TZ");
        FSaved = Saved ? Saved : "UTC";
        setenv("TZ", AZone, 1);
        tzset();
    }
    ~TTimeZoneScope()
    {
        setenv("TZ", FSaved.c_str(), 1);
        tzset();
    }
    TTimeZoneScope(const TTimeZoneScope&) = delete;
    TTimeZoneScope& operator=(const TTimeZoneScope&) = delete;

private:
    std::string FSaved;
};
