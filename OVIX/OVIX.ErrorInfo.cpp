/*
 * Keeps an error as a record and serves it to plug-ins through an interface. TOVIXErrorInfoAdapter
 * reads and writes one TQUDErrorLog, its own or a borrowed one, and text passes in and out as
 * IOVIXString. Code 0 counts as no error, whatever the texts hold.
 */
#include "OVIX.ErrorInfo.h"

#include "OVIX.Strings.h"

#include "RTL.Conversions.h"

RTL_DEFINE_CLASS(TQUDErrorLog);
RTL_DEFINE_CLASS(TOVIXErrorInfoAdapter);

// ---- TQUDErrorLog ----

void TQUDErrorLog::SetInfo(Integer ACode, const UnicodeString& AMessage, const UnicodeString& ADetails)
{
    Details = ADetails;
    Code = ACode;
    Message = AMessage;
}

UnicodeString TQUDErrorLog::ToText() const
{
    UnicodeString Result;
    if (!FileName.empty()) Result.append(u"File: ").append(FileName).append(u"\r\n");
    // Code 5 gives "Code: 5 (00000005)".
    if (Code != 0)
        Result.append(u"Code: ")
            .append(IntToStr(Code))
            .append(u" (")
            .append(IntToHex(Code, 8))
            .append(u")\r\n");
    if (!Message.empty()) Result.append(u"Message: ").append(Message).append(u"\r\n");
    if (!Details.empty()) {
        if (!Result.empty()) Result.append(25, u'-').append(u"\r\n");
        Result.append(Details);
    }
    return Result;
}

// ---- TOVIXErrorInfoAdapter ----

TOVIXErrorInfoAdapter::TOVIXErrorInfoAdapter() : TOVIXErrorInfoAdapter(TQUDErrorLog::Create(), true) {}

// With AOwnsRecord false the destructor leaves ARecord alone, so the record must outlive the
// adapter.
TOVIXErrorInfoAdapter::TOVIXErrorInfoAdapter(TQUDErrorLog* ARecord, bool AOwnsRecord)
    : FRecord(ARecord), FOwnsRecord(AOwnsRecord)
{}

TOVIXErrorInfoAdapter::TOVIXErrorInfoAdapter(Integer ACode, const UnicodeString& AMessage)
    : TOVIXErrorInfoAdapter()
{
    // The delegated constructor has finished by now, so if an assignment throws, the destructor
    // still runs and frees the new record.
    FRecord->Code = ACode;
    FRecord->Message = AMessage;
}

TOVIXErrorInfoAdapter::~TOVIXErrorInfoAdapter()
{
    if (FOwnsRecord) Free(FRecord);
}

HRESULT TOVIXErrorInfoAdapter::GetInfo(Integer* AErrorCode, IOVIXString** AMessage, IOVIXString** ADetails)
{
    if (!AErrorCode || !AMessage || !ADetails) return E_INVALIDARG;
    *AErrorCode = 0;
    *AMessage = nullptr;
    *ADetails = nullptr;
    return ApiBarrier([&] {
        // A message or details without a code are not reported.
        if (FRecord->Code == 0) return E_FAIL;
        // Both strings exist before an output is set: if making the second throws, the first is
        // released and the outputs stay 0 and nil.
        TInterfacePtr<IOVIXString> Message = CreateOVIXString(FRecord->Message);
        TInterfacePtr<IOVIXString> Details = CreateOVIXString(FRecord->Details);
        *AErrorCode = FRecord->Code;
        *AMessage = Message.Detach();
        *ADetails = Details.Detach();
        return S_OK;
    });
}

HRESULT TOVIXErrorInfoAdapter::GetInfoFormatted(IOVIXString** AText)
{
    if (!AText) return E_INVALIDARG;
    *AText = nullptr;
    return ApiBarrier([&] {
        if (FRecord->Code == 0) return E_FAIL;
        *AText = CreateOVIXString(FRecord->ToText()).Detach();
        return S_OK;
    });
}

void TOVIXErrorInfoAdapter::SetInfo(Integer AErrorCode, IOVIXString* AMessage, IOVIXString* ADetails)
{
    try {
        // Both texts are converted before the record is touched, so a failed conversion leaves it
        // unchanged.
        FRecord->SetInfo(AErrorCode, OVIXStringToString(AMessage), OVIXStringToString(ADetails));
    } catch (...) {
        // Nothing crosses the API; the record keeps what it had.
    }
}
