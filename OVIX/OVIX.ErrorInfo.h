#pragma once

// The error record and IOVIXErrorInfo, its form for plug-ins.

#include "OVIX.API.Helpers.h"

// An error: a code (0 is no error), the file it concerns, a one-line message and free details.
class TQUDErrorLog final : public TObject
{
    RTL_CLASS(TQUDErrorLog, TObject)
public:
    TQUDErrorLog() = default;

    // The file name stays.
    void SetInfo(Integer ACode, const UnicodeString& AMessage, const UnicodeString& ADetails);
    // "File: ", "Code: <decimal> (<8 hex digits>)" and "Message: " lines for what is set, each ended by
    // CR LF; then, after a line of 25 "-" when anything came before, the details as they are.
    [[nodiscard]] UnicodeString ToText() const;

    Integer Code = 0;
    UnicodeString FileName;
    UnicodeString Message;
    UnicodeString Details;
};

class TOVIXErrorInfoAdapter final : public TImplements<TInterfacedObjectEx, IOVIXErrorInfo>
{
    RTL_CLASS(TOVIXErrorInfoAdapter, TInterfacedObjectEx)
public:
    // Over a new empty record.
    TOVIXErrorInfoAdapter();
    TOVIXErrorInfoAdapter(TQUDErrorLog* ARecord, bool AOwnsRecord);
    TOVIXErrorInfoAdapter(Integer ACode, const UnicodeString& AMessage);
    ~TOVIXErrorInfoAdapter() override;

    [[nodiscard]] TQUDErrorLog* Record() const { return FRecord; }

    // IOVIXErrorInfo: GetInfo and GetInfoFormatted answer E_FAIL for code 0.
    HRESULT GetInfo(Integer* AErrorCode, IOVIXString** AMessage, IOVIXString** ADetails) override;
    HRESULT GetInfoFormatted(IOVIXString** AText) override;
    void SetInfo(Integer AErrorCode, IOVIXString* AMessage, IOVIXString* ADetails) override;

private:
    TQUDErrorLog* FRecord;
    bool FOwnsRecord;
};
