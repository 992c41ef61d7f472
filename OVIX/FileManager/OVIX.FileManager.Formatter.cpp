/*
 * Turns a template with macros into text about one file. FormatFileInfo fills a context from the
 * file's record and the shared factory evaluates the template; the macro getters read back from
 * the context, which asks the host for mark and statistics on first need and keeps the answers.
 * The host is optional: without it names speak for themselves, and marks and statistics are
 * absent. The legend lists a factory's macros in a menu and puts the chosen one into an edit or a
 * handler. The service offers formatting and legend by factory index, where 0 is the shared
 * factory.
 */
#include "OVIX.FileManager.Formatter.h"

#include "OVIX.API.Helpers.h"
#include "OVIX.Core.h"
#include "OVIX.FileManager.FileURI.h"

#include "ZOL.MUI.h"
#include "ZOL.Threading.h"
#include "ZOL.UI.Controls.TextEdit.h"
#include "ZOL.Utils.FileSystem.h"
#include "ZOL.Utils.Strings.h"

#include "RTL.DateTime.h"
#include "RTL.FloatFormat.h"
#include "RTL.Format.h"
#include "UI.Controls.h"
#include "UI.Input.h"
#include "UI.Screen.h"

#include <map>
#include <memory>
#include <vector>

RTL_DEFINE_CLASS(TOVIXFileInfoFormatStringContext);
RTL_DEFINE_CLASS(TOVIXFileInfoFormatStringPreviewContext);
RTL_DEFINE_CLASS(TOVIXFileInfoFormatStringFactory);
RTL_DEFINE_CLASS(TOVIXFileInfoFormatterLegend);
RTL_DEFINE_CLASS(TOVIXFileInfoFormatterService);

namespace {

// ---- The file manager's answers ----

std::mutex GHostLock;
TInterfacePtr<IOVIXFileInfoFormatterHost> GHost;

// Hands out a counted copy, so the host is called without the lock and stays alive even if it is
// replaced during the call.
TInterfacePtr<IOVIXFileInfoFormatterHost> Host()
{
    std::lock_guard Lock(GHostLock);
    return GHost;
}

bool IsInternetURL(const UnicodeString& AFileName)
{
    if (auto H = Host()) return H->IsInternetURL(AFileName);
    return zoIsUrlFileName(AFileName) && !zoSameText(zoExtractFileScheme(AFileName), u"file");
}

UnicodeString RealFileName(const UnicodeString& AFileName)
{
    if (auto H = Host()) return H->GetRealFileName(AFileName);
    return AFileName;
}

// The casts are unchecked: this factory's statistics macros may only be evaluated with a
// TOVIXFileInfoFormatStringContext or a descendant.
TOVIXFileInfoFormatStringContext& PlayerContextOf(TObject* AContext)
{
    return static_cast<TOVIXFileInfoFormatStringContext&>(
        *static_cast<TQUDFileInfoFormatStringContext*>(AContext));
}

UnicodeString StatisticsDate(TObject* AContext, UnicodeStringView AFormat)
{
    const TOVIXFileStatistics* Statistics = PlayerContextOf(AContext).Statistics();
    // A file with statistics but no play date shows "-" just like one without statistics.
    if (!Statistics || Statistics->LastPlayDate <= 0) return u"-";
    return FormatDateTime(AFormat, Statistics->LastPlayDate);
}

} // namespace

// Nil takes the host away; calls that already hold a copy finish with the old one.
void OVIXSetFileInfoFormatterHost(IOVIXFileInfoFormatterHost* AHost)
{
    std::lock_guard Lock(GHostLock);
    GHost = AHost;
}

// ---- Contexts ----

void TOVIXFileInfoFormatStringContext::Initialize(TQUDCustomFileInfo* AFileInfo, Integer AIndex,
                                                  Integer ATotal, const UnicodeString& AFileFormat)
{
    inherited::Initialize(AFileInfo, AIndex, ATotal, AFileFormat);
    // Both caches belong to one file. Without the reset a context used again would show the mark
    // and statistics of the previous one.
    FMark = 0;
    FStatistics = {};
}

Byte TOVIXFileInfoFormatStringContext::Mark()
{
    // 0 also stands for "not read yet", so an unmarked file is asked for again at each use.
    if (FMark == 0) FMark = GetMark();
    return FMark;
}

const TOVIXFileStatistics* TOVIXFileInfoFormatStringContext::Statistics()
{
    // Date carries the state: 0 is not asked yet, -1 is asked without an answer, above 0 is a
    // usable record. The -1 saves asking the host again for a file it does not know.
    if (FStatistics.Date == 0 && !GetStatistics(FStatistics)) FStatistics.Date = -1;
    return FStatistics.Date > 0 ? &FStatistics : nullptr;
}

UnicodeString TOVIXFileInfoFormatStringContext::GetFileFormat()
{
    const UnicodeString& Name = FileInfo()->GetFileName();
    if (auto H = Host()) return H->GetFileFormatText(Name);
    // Without a file manager the real name is the record's own, read in place.
    return zoIsUrlFileName(Name) ? UnicodeString() : zoExtractFileFormat(Name);
}

UnicodeString TOVIXFileInfoFormatStringContext::GetFileName()
{
    return RealFileName(FileInfo()->GetFileName());
}

Byte TOVIXFileInfoFormatStringContext::GetMark()
{
    if (auto H = Host()) return H->GetMark(FileInfo()->GetFileName());
    return 0;
}

bool TOVIXFileInfoFormatStringContext::GetStatistics(TOVIXFileStatistics& AStatistics)
{
    if (auto H = Host()) return H->GetStatistics(FileInfo()->GetFileName(), AStatistics);
    return false;
}

TOVIXFileInfoFormatStringPreviewContext::TOVIXFileInfoFormatStringPreviewContext()
{
    Initialize(TQUDFileInfoPreview::Instance(), 5, 10, u"");
}

bool TOVIXFileInfoFormatStringPreviewContext::GetStatistics(TOVIXFileStatistics& AStatistics)
{
    // Statistics accepts only a record whose Date is above 0, so the sample needs a real date.
    AStatistics.Date = Now();
    AStatistics.LastPlayDate = AStatistics.Date;
    AStatistics.Mark = 5;
    AStatistics.PlayCount = 3;
    AStatistics.Rating = 4.19;
    return true;
}

// ---- Factory ----

void TOVIXFileInfoFormatStringFactory::AfterConstruction()
{
    inherited::AfterConstruction();
    SetCacheSize(CacheCapacity);
}

void TOVIXFileInfoFormatStringFactory::RegisterFunctions()
{
    using F = TOVIXFileInfoFormatStringFactory;
    inherited::RegisterFunctions();
    RegisterFunction(u"ExtractFileExt", TZOLExpressionFunctionProc(this, &F::DoExtractFileExt), 1, true,
                     CategoryFile);
    RegisterFunction(u"RemoveFileExt", TZOLExpressionFunctionProc(this, &F::DoRemoveFileExt), 1, true,
                     CategoryFile);
    RegisterMacro(u"Mark", TZOLFormatStringMacroGetter(this, &F::GetMark), CategoryStatistics);
    RegisterMacro(u"Rating", TZOLFormatStringMacroGetter(this, &F::GetRating), CategoryStatistics);
    RegisterMacro(u"PlayCount", TZOLFormatStringMacroGetter(this, &F::GetPlayCount), CategoryStatistics);
    RegisterMacro(u"LastPlayDate", TZOLFormatStringMacroGetter(this, &F::GetLastPlayDate),
                  CategoryStatistics);
    RegisterMacro(u"LastPlayTime", TZOLFormatStringMacroGetter(this, &F::GetLastPlayTime),
                  CategoryStatistics);
    // Aliases of marks and ratings are also spelled out in TemplateUsesMarks; a new one has to be
    // added there too.
    RegisterAlias(u"M", u"Mark");
    RegisterAlias(u"rt", u"Rating");
}

UnicodeString TOVIXFileInfoFormatStringFactory::GetFileDir(const UnicodeString& AFileName, Integer ALevel)
{
    // Streams have no folder, so they all share one fixed name. The test comes before the split,
    // as an address may hold colons.
    if (IsInternetURL(AFileName)) return u"Radio";
    UnicodeString Container;
    if (!TOVIXFileURI::GetContainerFileName(AFileName, Container)) return inherited::GetFileDir(AFileName, ALevel);
    // The container file acts as the folder of its parts: for "/music/album.cue:3" level 0 gives
    // "/music/album.cue", and higher levels take their folder name from "/music".
    if (ALevel <= 0) return Container;
    return ExtractFolderName(zoExtractFileDir(Container), ALevel);
}

UnicodeString TOVIXFileInfoFormatStringFactory::Format(const UnicodeString& ATemplate, TObject* AContext)
{
    // One evaluation at a time per factory, as several threads may share it.
    std::lock_guard Lock(FLock);
    return EvaluateText(ATemplate, AContext);
}

Variant TOVIXFileInfoFormatStringFactory::DoExtractFileExt(TObject* AContext,
                                                           const TZOLExpressionElements& AParams)
{
    // Going through the container takes the extension from "album.cue" and not from "album.cue:3";
    // a plain name passes unchanged.
    return Variant(zoExtractFileExt(TOVIXFileURI::ContainerFileName(VarToStr(AParams.Evaluate(0, AContext)))));
}

Variant TOVIXFileInfoFormatStringFactory::DoRemoveFileExt(TObject* AContext,
                                                          const TZOLExpressionElements& AParams)
{
    return Variant(zoChangeFileExt(VarToStr(AParams.Evaluate(0, AContext)), u""));
}

UnicodeString TOVIXFileInfoFormatStringFactory::GetMark(TObject* AContext)
{
    // Only the low six bits count, and they hold tenths of a star: 45 gives four stars as readable
    // text, because the integer division drops the rest, and 4.5 with two decimals otherwise. A
    // mark of 109 (64 + 45) reads the same.
    const Integer Stars = PlayerContextOf(AContext).Mark() & 63;
    if (IsReadable(AContext)) return zoDupeString(u"*", Stars / 10);
    return FormatFloat(u"0.00", Stars / 10.0);
}

UnicodeString TOVIXFileInfoFormatStringFactory::GetRating(TObject* AContext)
{
    const TOVIXFileStatistics* Statistics = PlayerContextOf(AContext).Statistics();
    // The stored rating is scaled by five, so 0.8 is shown as 4 with two decimals.
    return Statistics ? FormatFloat(u"0.00", Statistics->Rating * 5) : UnicodeString(u"-");
}

UnicodeString TOVIXFileInfoFormatStringFactory::GetPlayCount(TObject* AContext)
{
    const TOVIXFileStatistics* Statistics = PlayerContextOf(AContext).Statistics();
    // A count of 0 shows "-", the same as no statistics.
    return Statistics && Statistics->PlayCount > 0 ? IntToStr(Statistics->PlayCount) : UnicodeString(u"-");
}

UnicodeString TOVIXFileInfoFormatStringFactory::GetLastPlayDate(TObject* AContext)
{
    return StatisticsDate(AContext, u"yyyy.MM.dd");
}

UnicodeString TOVIXFileInfoFormatStringFactory::GetLastPlayTime(TObject* AContext)
{
    return StatisticsDate(AContext, u"hh:mm:ss");
}

// ---- Routines ----

TOVIXFileInfoFormatStringFactory* FileInfoFormatStringFactory()
{
    // Built at the first call, which C++ makes safe between threads. Shared keeps the factory, so
    // callers must not free it.
    static TZOLSharedExpressionFactory<TOVIXFileInfoFormatStringFactory> Shared;
    return Shared.Get();
}

UnicodeString FormatFileInfo(const UnicodeString& ATemplate, TQUDCustomFileInfo* AFileInfo, Integer AIndex,
                             Integer ATotal, const UnicodeString& AFileFormat)
{
    // The context lives on the stack for this one evaluation, so nothing may keep a pointer to it
    // afterwards.
    TOVIXFileInfoFormatStringContext Context;
    Context.Initialize(AFileInfo, AIndex, ATotal, AFileFormat);
    return FileInfoFormatStringFactory()->Format(ATemplate, &Context);
}

UnicodeString FormatFileInfoPreview(const UnicodeString& ATemplate,
                                    TOVIXFileInfoFormatStringFactory* AFactory)
{
    TOVIXFileInfoFormatStringPreviewContext Context;
    return (AFactory ? AFactory : FileInfoFormatStringFactory())->Format(ATemplate, &Context);
}

bool IsInternetStream(const UnicodeString& AFileName)
{
    // IsVirtualFileName ends in this call, so a host must not use that test inside its own
    // IsInternetURL: the two would call each other without end.
    return IsInternetURL(AFileName);
}

bool FileMarksSupported()
{
    return bool(Host());
}

bool GetFileMark(const UnicodeString& AFileName, Byte& AMark)
{
    // The result tells whether a host answered, not whether the file has a mark. Without a host
    // AMark keeps its value.
    const auto H = Host();
    if (H) AMark = H->GetMark(AFileName);
    return bool(H);
}

HRESULT SetFileMark(const UnicodeString& AFileName, Byte AMark)
{
    const auto H = Host();
    return H ? H->SetMark(AFileName, AMark) : E_NOTIMPL;
}

UnicodeString GetFileDisplayName(const UnicodeString& AFileName)
{
    // An address is shown whole, as cutting off an "extension" would damage it.
    if (IsInternetURL(AFileName)) return AFileName;
    return zoExtractFileNameWithoutExt(RealFileName(AFileName));
}

// A plain text search: any macro that begins with %M also counts, so true means that the template
// may use marks, not that it does.
bool TemplateUsesMarks(UnicodeStringView ATemplate)
{
    // "%M" is a prefix of "%Mark", so it alone decides for both.
    for (UnicodeStringView Macro : {u"%M", u"%Rating", u"%Rt"})
        if (zoContains(Macro, ATemplate, true)) return true;
    return false;
}

bool InsertTextIntoEdit(const UnicodeString& AText, TControl* AControl)
{
    if (!AControl) AControl = Screen()->ActiveControl();
    TInterfacePtr<IZOLTextEdit> Edit;
    // Controls without the text-edit interface are refused, and the false lets the legend try its
    // handler instead.
    if (!AControl || !Supports(AControl, Edit)) return false;
    Edit->SetSelText(AText);
    return true;
}

// ---- The legend ----

namespace {

// The captions where the language file has none.
UnicodeString DefaultCategoryCaption(Byte ACategory)
{
    switch (ACategory) {
    case 0:
        return u"General";
    case 1:
        return u"Letter case";
    case 2:
        return u"Conditions";
    case 3:
        return u"Text";
    case TQUDFileInfoFormatStringFactory::CategoryValues:
        return u"File information";
    case TQUDFileInfoFormatStringFactory::CategoryFile:
        return u"File properties";
    case TOVIXFileInfoFormatStringFactory::CategoryStatistics:
        return u"Statistics";
    // A factory may bring categories unknown here; their number is shown so that the submenu still
    // has a caption.
    default:
        return IntToStr(Integer(ACategory));
    }
}

} // namespace

TOVIXFileInfoFormatterLegend::TOVIXFileInfoFormatterLegend(TComponent* AOwner) : TZOLPopupMenu(AOwner)
{
    Style()->SetAllowTextFormatting(true);
}

void TOVIXFileInfoFormatterLegend::SetTarget(TControl* AValue)
{
    if (FTarget == AValue) return;
    // The free notification moves along with the target, so that Notification can clear FTarget
    // when the control is destroyed first.
    if (FTarget) FTarget->RemoveFreeNotification(this);
    FTarget = AValue;
    if (FTarget) FTarget->FreeNotification(this);
}

void TOVIXFileInfoFormatterLegend::Notification(TComponent* AComponent, TOperation AOperation)
{
    inherited::Notification(AComponent, AOperation);
    if (AOperation == TOperation::opRemove && AComponent == FTarget) FTarget = nullptr;
}

void TOVIXFileInfoFormatterLegend::PopupAtCursor(TObject* ASender, TZOLFormatStringFactory* AFactory)
{
    TControl* Edit = nullptr;
    // A button inside an edit stands for that edit; any other sender must itself be a control, or
    // no menu appears.
    if (auto* Button = dynamic_cast<TZOLEditButton*>(ASender))
        Edit = static_cast<TZOLEditButtons*>(Button->Collection())->Edit();
    else
        Edit = dynamic_cast<TControl*>(ASender);
    if (!Edit) return;
    FFactory = AFactory;
    SetTarget(Edit);
    TPoint P;
    // Without a cursor position the menu opens at the lower left corner of the edit.
    if (!GetCursorPos(P)) P = Edit->ClientToScreen(TPoint{0, Edit->Height()});
    PopupAtPoint(Edit->ClientToScreen(Edit->ScreenToClient(P)));
    // DoItemClick reads FTarget, so clearing it here relies on PopupAtPoint returning only after
    // the choice was handled. It also keeps the next ShowBelowRect from writing into this edit.
    SetTarget(nullptr);
}

void TOVIXFileInfoFormatterLegend::ShowBelowRect(const TRect& ARect, IInterface* AHandler,
                                                 TOVIXFileInfoFormatStringFactory* AFactory)
{
    FFactory = AFactory;
    FHandler = AHandler;
    PopupBelowRect(ARect);
    // The same rule as for the target: the handler must last until PopupBelowRect has dealt with
    // the choice.
    FHandler = nullptr;
}

Integer TOVIXFileInfoFormatterLegend::GetCurrentDpi()
{
    TInterfacePtr<IZOLCurrentDpi> Dpi;
    // Only PopupAtCursor sets a target; a menu shown below a rectangle uses the inherited value.
    if (FTarget && Supports(FTarget, Dpi)) return Dpi->GetCurrentDpi();
    return inherited::GetCurrentDpi();
}

void TOVIXFileInfoFormatterLegend::DoPopup(TObject* ASender)
{
    inherited::DoPopup(ASender);
    // Built anew for each popup, because the one legend serves different factories and the
    // language may have changed.
    Fill();
}

void TOVIXFileInfoFormatterLegend::Fill()
{
    TMenuItem* Root = Items();
    Root->Clear();
    std::map<Byte, TMenuItem*> Categories;
    const UnicodeStringView CaptionFormat = Style()->AllowTextFormatting() ? u"[B]%s[/B]%s" : u"%s%s";
    (FFactory ? FFactory : static_cast<TZOLFormatStringFactory*>(FileInfoFormatStringFactory()))
        ->EnumMacros([&](const UnicodeString& AText, TZOLExpressionFunctionInfo* AInfo) {
            // A reference into the map: a category seen for the first time has a nil slot, and the
            // new submenu is stored through it. Submenus thus appear in the order in which their
            // first macro is listed, not by number.
            TMenuItem*& Category = Categories[AInfo->Category];
            if (!Category) {
                Category = CreateMenuItem();
                Category->SetCaption(LangGet(u"Templates.Categories", IntToStr(Integer(AInfo->Category)),
                                             DefaultCategoryCaption(AInfo->Category)));
                Root->Add(Category);
            }
            TMenuItem* Item = CreateMenuItem();
            Item->SetCaption(Format(CaptionFormat, {AText, LangGet(u"Templates", AText)}));
            // The caption carries markup and a description, so the bare macro text is kept in the
            // hint, where ItemText finds it.
            Item->SetHint(AText);
            Category->Add(Item);
        });
}

UnicodeString TOVIXFileInfoFormatterLegend::ItemText(TMenuItem* AItem)
{
    const UnicodeString& Text = AItem->Hint().empty() ? AItem->Caption() : AItem->Hint();
    // Drops the "&" of menu shortcuts and empties the argument placeholder: "Name(..)" is inserted
    // as "Name()".
    return zoStringReplace(zoRemoveChar(Text, u'&'), u"(..)", u"()", false, false);
}

void TOVIXFileInfoFormatterLegend::DoSelect(TMenuItem* AItem)
{
    // The inherited handling runs only when neither the edit nor the handler took the text.
    if (!DoItemClick(AItem)) inherited::DoSelect(AItem);
}

bool TOVIXFileInfoFormatterLegend::DoItemClick(TMenuItem* AItem)
{
    const UnicodeString Text = ItemText(AItem);
    if (FTarget && InsertTextIntoEdit(Text, FTarget)) return true;
    // An action takes the text where an edit does: the handler's text property.
    static constexpr Integer EditTextProperty = 36;
    // Whichever of the two interfaces answers is used as a property list, so both must derive from
    // IOVIXPropertyList. The result of setting the property is ignored: finding a receiver is
    // enough to count as handled.
    TInterfacePtr<IOVIXPropertyList> Receiver;
    if (FHandler &&
        (ApiSucceeded(FHandler->QueryInterface(IID_IOVIXAction, Receiver.ReleaseAndGetAddressOf())) ||
         ApiSucceeded(FHandler->QueryInterface(IID_IOVIXUIEdit, Receiver.ReleaseAndGetAddressOf())))) {
        (void)Receiver->SetValueAsObject(EditTextProperty, CreateOVIXString(Text).get());
        return true;
    }
    return false;
}

TOVIXFileInfoFormatterLegend* FileInfoFormatterLegend()
{
    // Created at first use without an owner component, so the unique_ptr alone frees it when the
    // program ends.
    static const std::unique_ptr<TOVIXFileInfoFormatterLegend> Legend(
        TOVIXFileInfoFormatterLegend::Create(nullptr));
    return Legend.get();
}

// ---- The service ----

namespace {

// Borrowed pointers: whoever registers the factories keeps them alive and unregisters them before
// freeing them.
struct TFactoryPair
{
    TOVIXFileInfoFormatStringFactory* File = nullptr;
    TOVIXFileInfoFormatStringFactory* Preview = nullptr;
};

std::mutex GFactoriesLock;
std::vector<TFactoryPair> GFactories;

// The one service while the core runs.
class TServiceRegistration : public TObject
{
    RTL_CLASS_INLINE(TServiceRegistration, TObject)
public:
    void Start()
    {
        // A repeated start keeps the service that is already registered.
        if (FService) return;
        FService = static_cast<IOVIXServiceFileInfoFormatter*>(TOVIXFileInfoFormatterService::Create());
        (void)TOVIXCore::GetInstance()->RegisterService(FService.get());
    }
    void Stop()
    {
        if (!FService) return;
        (void)TOVIXCore::GetInstance()->UnregisterService(FService.get());
        // Dropped only after the core has let go of it; the nil also lets a later Start create a
        // new one.
        FService = nullptr;
    }

private:
    TInterfacePtr<IOVIXServiceFileInfoFormatter> FService;
};

} // namespace

void TOVIXFileInfoFormatterService::RegisterWithCore()
{
    // Static, because the handlers given to the core point at it and may be called long after this
    // method has returned.
    static TServiceRegistration Registration;
    TOVIXCore::GetInstance()->Subscribe(TOVIXCoreHandler(&Registration, &TServiceRegistration::Start),
                                        TOVIXCoreHandler(&Registration, &TServiceRegistration::Stop));
}

void TOVIXFileInfoFormatterService::RegisterFactory(Integer AIndex,
                                                    TOVIXFileInfoFormatStringFactory* AFileFactory,
                                                    TOVIXFileInfoFormatStringFactory* APreviewFactory)
{
    // Index 0 belongs to the shared factory and cannot be replaced; it and negative ones are
    // ignored without an error.
    if (AIndex <= 0) return;
    std::lock_guard Lock(GFactoriesLock);
    // The index is the position in the vector: registering 3 first makes four entries, and 1 and 2
    // stay nil, which GetFactory reports as missing.
    if (GFactories.size() <= size_t(AIndex)) GFactories.resize(size_t(AIndex) + 1);
    GFactories[size_t(AIndex)] = {AFileFactory, APreviewFactory};
}

void TOVIXFileInfoFormatterService::UnregisterFactory(Integer AIndex)
{
    // The entry is emptied, not removed, so the other indexes stay valid.
    RegisterFactory(AIndex, nullptr, nullptr);
}

bool TOVIXFileInfoFormatterService::GetFactory(Integer AIndex, bool AForPreview,
                                               TOVIXFileInfoFormatStringFactory*& AFactory)
{
    if (AIndex == 0) {
        AFactory = FileInfoFormatStringFactory();
        return true;
    }
    std::lock_guard Lock(GFactoriesLock);
    // The sign is tested before the cast, which would turn a negative index into a huge one.
    if (AIndex < 0 || size_t(AIndex) >= GFactories.size()) return false;
    AFactory = AForPreview ? GFactories[size_t(AIndex)].Preview : GFactories[size_t(AIndex)].File;
    // The pointer is used after the lock is gone, so a factory must not be freed while a Format or
    // a legend may still use it.
    return AFactory != nullptr;
}

HRESULT TOVIXFileInfoFormatterService::Format(IOVIXString* ATemplate, IOVIXFileInfo* AFileInfo,
                                              Integer AIndex, IInterface*, IOVIXString** AResult)
{
    return ApiBarrier([&]() -> HRESULT {
        if (!AResult) return E_POINTER;
        *AResult = nullptr;
        TOVIXFileInfoFormatStringFactory* Factory;
        // No file information means a preview, which also selects the preview factory of the pair.
        if (!ATemplate || !GetFactory(AIndex, AFileInfo == nullptr, Factory)) return E_INVALIDARG;
        const UnicodeString Template = IOVIXStringToText(ATemplate);
        UnicodeString Text;
        if (AFileInfo) {
            TInterfacePtr<IOVIXFileInfoInternal> Internal;
            TInterfacePtr<IQUDFileInfo> Data;
            // Besides the public interface the object must offer both internal ones and hold a
            // record; a plug-in's own implementation without them gets E_INVALIDARG.
            if (!Supports(AFileInfo, Internal) || !Supports(AFileInfo, Data) || !Data->GetData())
                return E_INVALIDARG;
            TOVIXFileInfoFormatStringContext Context;
            Context.Initialize(Data->GetData(), Internal->GetFileNumber(), Internal->GetFileCount(), u"");
            Text = Factory->Format(Template, &Context);
        } else {
            Text = FormatFileInfoPreview(Template, Factory);
        }
        const TInterfacePtr<IOVIXString> Result = CreateOVIXString(Text);
        // Result gives up its reference at the end of the block, so the caller needs one of its
        // own.
        Result->_AddRef();
        *AResult = Result.get();
        return S_OK;
    });
}

HRESULT TOVIXFileInfoFormatterService::ShowLegend(const TRect& ARect, Integer AIndex, IInterface* AHandler)
{
    return ApiBarrier([&]() -> HRESULT {
        // The legend is one shared menu, so only the user-interface thread may fill and show it.
        if (!IsMainThread()) return E_ACCESSDENIED;
        TOVIXFileInfoFormatStringFactory* Factory;
        // An unknown index shows no menu but still answers S_OK.
        if (GetFactory(AIndex, true, Factory))
            FileInfoFormatterLegend()->ShowBelowRect(ARect, AHandler, Factory);
        return S_OK;
    });
}
