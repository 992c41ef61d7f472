#include "OVIX.Playlists.Storage.Helpers.h"

#include "OVIX.FileManager.Formatter.h"

#include "ZOL.Utils.Strings.h"

RTL_DEFINE_CLASS(TOVIXPlaylistItemTemplate);
RTL_DEFINE_CLASS(TOVIXPlaylistItemsFilter);
RTL_DEFINE_CLASS(TOVIXPlaylistStorageSortByTemplateHelper);

UnicodeString FormatItem(const UnicodeString& ATemplate, TOVIXPlaylistItem* AItem,
                         TQUDFileInfoFormatStringOptions AOptions)
{
    TOVIXFileInfoFormatStringContext Context;
    Context.Initialize(AItem, -1, -1, AItem->StoredFileFormat());
    Context.Options = AOptions;
    return FileInfoFormatStringFactory()->Format(ATemplate, &Context);
}

bool InvertTemplate(UnicodeString& ATemplate)
{
    const std::unique_ptr<TZOLExpression> Compiled(FileInfoFormatStringFactory()->Compile(ATemplate, false));
    auto* FormatString = dynamic_cast<TZOLFormatString*>(Compiled.get());
    if (!FormatString || !FormatString->ReverseSortOrder()) return false;
    ATemplate = zoTrim(FormatString->ToString());
    return true;
}

// ---- TOVIXPlaylistItemTemplate ----

TOVIXPlaylistItemTemplate::TOVIXPlaylistItemTemplate(const UnicodeString& ATemplate,
                                                     TQUDFileInfoFormatStringOptions AOptions)
    : FExpression(FileInfoFormatStringFactory()->Compile(ATemplate, true)),
      FContext(TOVIXFileInfoFormatStringContext::Create())
{
    FContext->Options = AOptions;
}

TOVIXPlaylistItemTemplate::~TOVIXPlaylistItemTemplate() = default;

UnicodeString TOVIXPlaylistItemTemplate::Format(TOVIXPlaylistItem* AItem)
{
    FContext->Initialize(AItem, -1, -1, AItem->StoredFileFormat());
    return VarToStr(FExpression->Evaluate(FContext.get()));
}

// ---- TOVIXPlaylistItemsFilter ----

TOVIXPlaylistItemsFilter::TOVIXPlaylistItemsFilter()
{
    FNames.reserve(2048);
}

void TOVIXPlaylistItemsFilter::AddNames(const TZOLStringList* AList)
{
    for (Integer I = 0; I < AList->Count(); ++I)
        FNames.insert(AList->GetString(I));
}

bool TOVIXPlaylistItemsFilter::IsNotListed(TOVIXPlaylistItem* AItem) const
{
    return !FNames.contains(AItem->GetFileName());
}

// ---- TOVIXPlaylistStorageSortByTemplateHelper ----

TOVIXPlaylistStorageSortByTemplateHelper::TOVIXPlaylistStorageSortByTemplateHelper(const UnicodeString& ATemplate)
{
    std::unique_ptr<TZOLExpression> Compiled(FileInfoFormatStringFactory()->Compile(ATemplate, true));
    if (dynamic_cast<TZOLFormatString*>(Compiled.get()))
        FTemplate.reset(static_cast<TZOLFormatString*>(Compiled.release()));
}

TOVIXPlaylistStorageSortByTemplateHelper::~TOVIXPlaylistStorageSortByTemplateHelper() = default;

Integer TOVIXPlaylistStorageSortByTemplateHelper::Compare(TOVIXPlaylistItem* AItemA, TOVIXPlaylistItem* AItemB) const
{
    if (!FTemplate) return 0;
    TOVIXFileInfoFormatStringContext ContextA, ContextB;
    ContextA.Options = {};
    ContextB.Options = {};
    ContextA.Initialize(AItemA, -1, -1, AItemA->StoredFileFormat());
    ContextB.Initialize(AItemB, -1, -1, AItemB->StoredFileFormat());
    return FTemplate->CompareByMacros(&ContextA, &ContextB);
}
