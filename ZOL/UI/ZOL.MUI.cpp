// Localization: the language object, texts, component trees, language links and language files.

#include "ZOL.MUI.h"

#include "ZOL.Graphics.Images.h"
#include "ZOL.Utils.Encodings.h"
#include "ZOL.Utils.FileSystem.h"
#include "ZOL.Utils.Strings.h"

#include "UI.Actions.h"
#include "UI.Application.h"
#include "UI.Menus.h"
#include "UI.Screen.h"

#include "OS.Files.h"

#include "RTL.Conversions.h"
#include "RTL.Locale.h"
#include "RTL.Properties.h"
#include "RTL.Resources.h"
#include "RTL.Variants.h"

#include <memory>

// Keeps one language object for the program and carries its texts to components, lists and
// listeners. A load goes from LoadFromFile through LoadFromStream to LanguageLoaded, which fills
// gaps from English and then announces the language in a fixed order. LangGet, and through it
// messages and expanded references, reads by way of LangFile, which makes the object on first use.
// LangApplyTo walks a component tree and reads all of it from one section. The object and the
// folder are static values shared by all these functions.
RTL_DEFINE_CLASS(TZOLLocalization);

namespace {

constexpr const char16_t* SEnglishFile = u"english.lng";
constexpr const char16_t* SRussianFile = u"russian.lng";
constexpr const char16_t* SLangExt = u"*.lng;";
constexpr UnicodeStringView SLinkPrefix = u"@Lng:";

// Returns a reference to the pointer itself, so LangFile can store the new object through it.
// Reading it creates nothing.
TZOLLocalization*& LangInstance()
{
    static TZOLLocalization* Instance = nullptr;
    static const struct TFinalizer
    {
        // Runs at program exit. The pointer becomes null as well, so a ListenerRemove that comes
        // later in the shutdown finds no object and does nothing.
        ~TFinalizer() { FreeAndNil(Instance); }
    } Finalizer;
    return Instance;
}

UnicodeString& Folder()
{
    // The default is worked out once, on the first call. LangSetFolder later overwrites this same
    // value.
    static UnicodeString Value =
        zoIncludeTrailingPathDelimiter(zoExtractFilePath(GetModuleFileName()) + u"Langs");
    return Value;
}

// A plain file name: no folder, no parent and not absolute, so that the load stays in the folder.
bool IsPlainFileName(UnicodeStringView AName)
{
    return !AName.empty() && AName != u"." && AName != u".." &&
           AName.find_first_of(u"/\\") == UnicodeStringView::npos;
}

// A published string property of that name, or nullptr.
const TPropInfo* StringProperty(TComponent* AComponent, UnicodeStringView AName)
{
    const TPropInfo* Prop = GetPropInfo(AComponent, AName);
    // A property that is missing, read-only or not a string gives nullptr, which ApplyText takes
    // as nothing to set.
    return Prop && Prop->IsWritable() && Prop->Kind() == TTypeKind::tkUString ? Prop : nullptr;
}

// Whether a published "Action" property links the component to an action.
bool IsLinkedToAction(TComponent* AComponent)
{
    const TPropInfo* Prop = GetPropInfo(AComponent, u"Action");
    return Prop && Prop->Kind() == TTypeKind::tkClass &&
           VarToObject(GetPropValue(AComponent, Prop)) != nullptr;
}

void ApplyText(TComponent* AComponent, UnicodeStringView AProperty, const UnicodeString& ASection,
               const UnicodeString& AKey)
{
    UnicodeString Text;
    // A missing key leaves the property as it is, so a component keeps the text it already had.
    if (!LangFile()->TryReadString(ASection, AKey, Text)) return;
    if (const TPropInfo* Prop = StringProperty(AComponent, AProperty)) SetPropValue(AComponent, Prop, Text);
}

void LocalizeComponent(const UnicodeString& ASection, TComponent* AComponent)
{
    const UnicodeString& Name = AComponent->Name();
    if (Name.empty()) return;
    if (auto* Action = dynamic_cast<TCustomAction*>(AComponent)) {
        // Unlike ApplyText, this sets the caption even when the key is missing: LangGet then
        // returns its empty default and the action's caption is cleared.
        Action->SetCaption(LangGet(ASection, Name));
        const UnicodeString Hint = LangGet(ASection, Name + u".h");
        // An action without a hint text shows its caption as the hint, so the caption has to be
        // set first.
        Action->SetHint(Hint.empty() ? Action->Caption() : Hint);
        return;
    }
    // A linked component is left alone, as the action gets the texts itself. Writing here could
    // put a different text over the action's.
    if (IsLinkedToAction(AComponent)) return;
    if (auto* Item = dynamic_cast<TMenuItem*>(AComponent); Item && Item->IsLine()) return;
    ApplyText(AComponent, u"Caption", ASection, Name);
    ApplyText(AComponent, u"Hint", ASection, Name + u".h");
}

} // namespace

// ---- TZOLLocalization ----

TZOLLocalization::TZOLLocalization() : TZOLIniFile({}, false), FListeners(TZOLListenerList::Create()) {}

TZOLLocalization::~TZOLLocalization()
{
    delete FListeners;
}

void TZOLLocalization::LoadFromFile(const UnicodeString& AFileName)
{
    if (!IsPlainFileName(AFileName)) {
        Clear();
        return;
    }
    const UnicodeString FullName = LangFolder() + AFileName;
    // The name is set before the load because LanguageLoaded uses GetShortFileName to decide
    // whether English has to be merged in.
    SetFileName(FullName);
    inherited::LoadFromFile(FullName);
}

void TZOLLocalization::LoadFromStream(TStream* AStream)
{
    inherited::LoadFromStream(AStream);
    // Read before LanguageLoaded merges the English file, so the code page comes from the loaded
    // language alone, and is 0 when that has no "ANSICP".
    zoSetDefaultCodePage(ReadInteger(u"File", u"ANSICP", 0));
    LanguageLoaded();
}

bool TZOLLocalization::TryReadString(UnicodeStringView ASection, UnicodeStringView AKey,
                                     UnicodeString& AValue)
{
    if (!inherited::TryReadString(ASection, AKey, AValue)) return false;
    AValue = zoDecodeLineBreaks(AValue);
    return true;
}

Integer TZOLLocalization::GetLangId()
{
    return ReadInteger(u"File", u"LangId", 0);
}

UnicodeString TZOLLocalization::GetShortFileName() const
{
    const UnicodeString& Name = FileName();
    const size_t Delimiter = Name.find_last_of(u":\\/");
    // Cuts after the last colon, backslash or slash: "Langs/german.lng" gives "german.lng", and a
    // name without any of them is returned whole.
    return Delimiter == UnicodeString::npos ? Name : Name.substr(Delimiter + 1);
}

template <class I, class F> void TZOLLocalization::NotifyListeners(F&& ACall)
{
    for (auto Walk = FListeners->Enumerate<I>()->GetEnumerator(); Walk->MoveNext();)
        ACall(Walk->GetCurrent());
}

void TZOLLocalization::LanguageLoaded()
{
    const UnicodeString ShortName = GetShortFileName();
    // The two named files are taken as complete, whatever the case of their names. Any other
    // language gets the English texts merged in before anyone is told of it.
    if (!zoSameText(ShortName, SEnglishFile) && !zoSameText(ShortName, SRussianFile))
        Merge(LangFolder() + SEnglishFile, false);
    NotifyListeners<IZOLLocalizationListener2>([](IZOLLocalizationListener2* L) { L->LangPrepare(); });
    NotifyListeners<IZOLLocalizationListener3>([](IZOLLocalizationListener3* L) { L->LangNotify(); });
    // The main form is addressed first. When the screen's list holds it too, it gets the message a
    // second time below, so handling it twice must do no harm.
    if (ApplicationAssigned())
        if (TCustomForm* Main = Application()->MainForm()) Main->Perform(WM_LANGCHANGED, 0, 0);
    for (Integer I = 0; I < Screen()->FormCount(); ++I)
        Screen()->Forms(I)->Perform(WM_LANGCHANGED, 0, 0);
    // Comes last, so these listeners run after the forms were sent the message. The other two
    // interfaces derive from this one, so their implementers have to provide LangChanged too.
    NotifyListeners<IZOLLocalizationListener>([](IZOLLocalizationListener* L) { L->LangChanged(); });
}

void TZOLLocalization::LoadLinks(UnicodeStringView AResourceName, UnicodeStringView AResourceType)
{
    const std::unique_ptr<TZOLIniFile> Links(TZOLIniFile::Create());
    Links->LoadFromResource(AResourceName, AResourceType);
    ApplyLinks(Links.get());
}

void TZOLLocalization::ApplyLinks(TZOLIniFile* ALinks)
{
    for (Integer S = 0; S < ALinks->GetSectionCount(); ++S) {
        TZOLIniFileSection* Section = ALinks->GetSectionByIndex(S);
        for (Integer I = 0; I < Section->Count(); ++I) {
            const UnicodeString Key = Section->GetName(I);
            // A key written by an earlier link counts as present, so of several links for one key
            // the first wins. Links are applied in file order: one can use a text that an earlier
            // link filled in, but not one that a later link will.
            if (Key.empty() || ExistsKey(Section->Name(), Key)) continue;
            const UnicodeString Link = Section->GetValueFromIndex(I);
            // The first character is a marker and is dropped whatever it is. "=Common>OK" reads
            // key "OK" of section "Common", while "=OK" reads "OK" of the link's own section. An
            // empty link gives an empty key.
            const UnicodeStringView Target = UnicodeStringView(Link).substr(Link.empty() ? 0 : 1);
            const size_t Split = Target.find(u'>');
            const UnicodeString TargetSection =
                Split == UnicodeStringView::npos ? Section->Name() : UnicodeString(Target.substr(0, Split));
            const UnicodeStringView TargetKey =
                Split == UnicodeStringView::npos ? Target : Target.substr(Split + 1);
            UnicodeString Text;
            TryReadString(TargetSection, TargetKey, Text);
            // Written even when the target was not found. The key then exists with an empty text,
            // and LangGet no longer returns its default for it.
            WriteString(Section->Name(), Key, Text);
        }
    }
}

void TZOLLocalization::ListenerAdd(IZOLLocalizationListener* AListener)
{
    LangFile()->FListeners->Add(AListener);
}

void TZOLLocalization::ListenerRemove(IZOLLocalizationListener* AListener)
{
    // Goes to the pointer and not through LangFile, so removing a listener during shutdown does
    // not bring the object back.
    if (TZOLLocalization* Instance = LangInstance()) Instance->FListeners->Remove(AListener);
}

// ---- The current language ----

TZOLLocalization* LangFile()
{
    TZOLLocalization*& Instance = LangInstance();
    if (!Instance) Instance = TZOLLocalization::Create();
    return Instance;
}

const UnicodeString& LangFolder()
{
    return Folder();
}

void LangSetFolder(const UnicodeString& AFolder)
{
    Folder() = zoIncludeTrailingPathDelimiter(AFolder);
}

UnicodeString LangGet(UnicodeStringView ASection, UnicodeStringView AKey, const UnicodeString& ADefault)
{
    UnicodeString Value;
    // The default stands in for a key that is not found, not for one whose text is empty.
    return LangFile()->TryReadString(ASection, AKey, Value) ? Value : ADefault;
}

UnicodeString LangGetMsg(Integer AID)
{
    return LangGet(u"MSG", IntToStr(AID));
}

UnicodeString LangGetMsgPart(Integer AID, Integer AIndex)
{
    return LangExtractPart(LangGetMsg(AID), AIndex);
}

// ---- Text helpers ----

UnicodeString LangExtractPart(UnicodeStringView AText, Integer AIndex)
{
    // Each pass drops one part. For "a|b|c" and index 1 the text becomes "b|c", and the cut below
    // leaves "b". With index 3 the text has run out and stays empty. A negative index skips the
    // loop and gives part 0.
    for (Integer I = 0; I < AIndex; ++I) {
        const size_t Bar = AText.find(u'|');
        AText = Bar == UnicodeStringView::npos ? UnicodeStringView() : AText.substr(Bar + 1);
    }
    return UnicodeString(AText.substr(0, AText.find(u'|')));
}

UnicodeString LangSubSection(const UnicodeString& ASection, const UnicodeString& AName)
{
    return AName.empty() ? ASection : ASection + u"." + AName;
}

UnicodeString LangExpandLinks(const UnicodeString& AText, const UnicodeString& ADefaultSection)
{
    // Most of the work is skipped for a text without references, which is returned unchanged.
    if (AText.find(SLinkPrefix) == UnicodeString::npos) return AText;
    UnicodeString Result;
    size_t Position = 0;
    for (;;) {
        const size_t Start = AText.find(SLinkPrefix, Position);
        if (Start == UnicodeString::npos) break;
        const size_t End = AText.find(u';', Start + SLinkPrefix.size());
        if (End == UnicodeString::npos) break;
        // Copies the plain text between the previous reference and this one. In "Press
        // @Lng:Main\ok; now" that is "Press ", then key "ok" of section "Main" is appended, and
        // the search goes on at " now".
        Result.append(AText, Position, Start - Position);
        const UnicodeStringView Reference =
            UnicodeStringView(AText).substr(Start + SLinkPrefix.size(), End - Start - SLinkPrefix.size());
        const size_t Backslash = Reference.find(u'\\');
        if (Backslash == UnicodeStringView::npos)
            Result += LangGet(ADefaultSection, Reference);
        else
            Result += LangGet(Reference.substr(0, Backslash), Reference.substr(Backslash + 1));
        // The search continues in the source text behind the semicolon. Inserted texts are not
        // searched, so a reference inside one stays as it is and texts that refer to each other
        // cannot loop.
        Position = End + 1;
    }
    // Adds the rest, including an "@Lng:" that has no semicolon after it.
    Result.append(AText, Position);
    return Result;
}

// ---- Localizing components ----

void LangApplyTo(const UnicodeString& ASection, TComponent* AComponent)
{
    if (LangFile()->IsEmpty()) return;
    // A component without a name gets no texts of its own here, but the components it owns are
    // still visited below.
    LocalizeComponent(ASection, AComponent);
    if (auto* Localizable = dynamic_cast<IZOLLocalizableComponent*>(AComponent)) {
        Localizable->Localize(ASection, AComponent->Name());
        return;
    }
    // Owned components use the same section at every depth, so their names are the keys and no
    // path is added.
    for (Integer I = 0; I < AComponent->ComponentCount(); ++I)
        LangApplyTo(ASection, AComponent->Components(I));
}

void LangApplyToItems(const UnicodeString& ASection, TZOLStringList* AItems)
{
    AItems->BeginUpdate();
    try {
        for (Integer I = 0; I < AItems->Count(); ++I)
            AItems->PutString(I, LangGet(ASection, u"i[" + IntToStr(I) + u"]", AItems->GetString(I)));
    } catch (...) {
        // The update has to be closed on the error path too, or the list would stay in its
        // updating state.
        AItems->EndUpdate();
        throw;
    }
    AItems->EndUpdate();
}

// ---- Language files ----

UnicodeString LangGetDefaultFile()
{
    const Integer UserLanguage = GetUserDefaultUILanguage();
    UnicodeString Exact;
    UnicodeString Primary;
    const std::unique_ptr<TZOLStringList> Files(TZOLStringList::Create());
    LangEnumFiles(Files.get());
    for (Integer I = 0; I < Files->Count(); ++I) {
        TZOLLocalizationInfo Info;
        if (!LangGetInfo(Files->GetString(I), Info)) continue;
        // The loop does not stop at a match, so a later file replaces an earlier one in both
        // variables.
        if (Info.LangID == UserLanguage) Exact = zoExtractFileName(Files->GetString(I));
        // 1033 and 2057 both have 9 in the low byte, so either file serves a user of the other
        // language when there is no exact match.
        if ((Info.LangID & 0xFF) == (UserLanguage & 0xFF)) Primary = zoExtractFileName(Files->GetString(I));
    }
    return Exact.empty() ? Primary : Exact;
}

bool LangGetInfo(TZOLIniFile* AIni, TZOLLocalizationInfo& AInfo, TZOLImage* AIcon)
{
    AInfo.Author = AIni->ReadString(u"File", u"Author", u"");
    AInfo.LangID = AIni->ReadInteger(u"File", u"LangId", 0);
    AInfo.Name = AIni->ReadString(u"File", u"Name", u"");
    AInfo.VersionID = AIni->ReadInteger(u"File", u"VersionId", 0);
    if (AIcon) {
        // Cleared first, so an icon from an earlier call does not remain when this header has
        // none.
        AIcon->Clear();
        // A flag that does not decode leaves the icon empty: the header itself was read.
        AIni->ReadStream(u"File", u"Icon", [&](TStream* AStream) {
            try {
                AIcon->LoadFromStream(AStream);
            } catch (const Exception&) {
                AIcon->Clear();
            }
        });
    }
    return true;
}

bool LangGetInfo(const UnicodeString& AFileName, TZOLLocalizationInfo& AInfo, TZOLImage* AIcon)
{
    if (!zoFileExists(AFileName)) return false;
    const std::unique_ptr<TZOLIniFile> Ini(TZOLIniFile::Create(AFileName));
    return LangGetInfo(Ini.get(), AInfo, AIcon);
}

void LangEnumFiles(TZOLStringList* AList)
{
    zoEnumFiles(
        LangFolder(), SLangExt, TZOLFindFileObjects{TZOLFindFileObject::ffoFile},
        [AList](TZOLFindFileInfo* AInfo) { AList->Add(AInfo->GetFullFileName()); }, false);
    AList->SortLogical();
}
