#include "OVIX.FileManager.Services.Tags.h"

#include "OVIX.FileManager.FileURI.h"
#include "OVIX.FileManager.Formatter.h"
#include "OVIX.FileManager.h"
#include "OVIX.Streams.h"
#include "YUB.Core.h"

#include "ZOL.Utils.FileSystem.h"

#include <memory>

HRESULT TOVIXServiceTagsLibrary::ReadTagsFromFile(const UnicodeString& AFileName, IOVIXFileInfo* AInfo)
{
    TInterfacePtr<IOVIXStream> Stream;
    if (ApiFailed(FileManager()->CreateStreamForFile(AFileName, 4, -1, -1, Stream)) || !Stream) return E_FAIL;
    return ReadTags(Stream.get(), zoExtractFileExt(AFileName, zoHasDoubleExt(AFileName)), AInfo);
}

HRESULT TOVIXServiceTagsLibrary::ReadTagsFromStream(IOVIXStream* AStream, IOVIXFileInfo* AInfo)
{
    TInterfacePtr<IOVIXFileStream> FileStream;
    TInterfacePtr<IOVIXString> Name;
    if (Supports(AStream, FileStream)) (void)FileStream->GetFileName(OVIXOut(Name));
    return ReadTags(AStream, IOVIXStringToText(Name.get()), AInfo);
}

HRESULT TOVIXServiceTagsLibrary::ReadTags(IOVIXStream* AStream, const UnicodeString& ANameHint, IOVIXFileInfo* AInfo)
{
    TInterfacePtr<IOVIXFileInfoInternal> Internal;
    TInterfacePtr<IQUDFileInfo> Record;
    if (!AStream || !Supports(AInfo, Internal) || !Supports(AInfo, Record) || !Record->GetData())
        return E_INVALIDARG;
    std::unique_ptr<TStream> Wrapper(TOVIXStreamWrapper::Create(AStream));
    TYUBTagsContainer* Found = nullptr;
    if (!TagsManager()->Find(Wrapper.get(), Found, 0, ANameHint, false) || !Found) return E_FAIL;
    const std::unique_ptr<TYUBTagsContainer> Container(Found);
    if (auto* Info = dynamic_cast<TQUDFileInfo*>(Record->GetData())) {
        Container->GetInfo(Info);
    } else {
        const std::unique_ptr<TQUDFileInfo> Merged(TQUDFileInfo::Create());
        Container->GetInfo(Merged.get());
        Record->GetData()->Assign(Merged.get());
    }
    if (TQUDChapters* Chapters = Internal->GetChapters()) Chapters->Assign(Container->Chapters());
    return S_OK;
}
