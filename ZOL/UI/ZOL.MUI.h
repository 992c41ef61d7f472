#pragma once

// Localization: the current language file and the texts read from it.
//
// A language file is a settings file ("*.lng", UTF-16LE with its byte-order mark) in the language
// folder. Section "File" is its header ("Author", "LangId", "Name", "VersionId", "Icon", "ANSICP"),
// section "MSG" holds numbered messages whose parts are separated by "|", and every form or unit reads
// its own section: the key of a component's name is its caption, "<name>.h" its hint, "i[0]", "i[1]"...
// the items of a list. In values the two characters "\n" stand for a line break, and "@Lng:<Section>\<Key>;"
// or "@Lng:<Key>;" refer to other texts (LangExpandLinks).
//
// Loading a language completes it from "english.lng" and then tells, in this order: the listeners of
// IZOLLocalizationListener2 (LangPrepare), those of IZOLLocalizationListener3 (LangNotify), the main
// form and every form (the message WM_LANGCHANGED, which makes them apply their texts), and the
// listeners of IZOLLocalizationListener (LangChanged). The language object lives from its first use
// until the program ends and is never replaced.
//
// GUI thread only (the listener list has its own lock).

#include "ZOL.Classes.StringList.h"
#include "ZOL.FileFormats.Ini.h"
#include "ZOL.Listeners.h"

#include "UI.Messages.h"

#include "RTL.Classes.h"

class TZOLImage;

// Sent (wParam and lParam 0) to the forms after a language was loaded: WM_USER + 101.
inline constexpr UINT WM_LANGCHANGED = 1125;

struct TZOLLocalizationInfo
{
    UnicodeString Author;
    Integer LangID = 0;
    UnicodeString Name;
    Integer VersionID = 0;
};

// A component that localizes itself from a section: LangApplyTo does not visit its owned components.
struct IZOLLocalizableComponent : public IInterface
{
    RTL_INTERFACE(IZOLLocalizableComponent, IInterface, "{5A4F4C4D-5549-436F-6D70-6F6E656E7400}")
    virtual void Localize(const UnicodeString& ASection, const UnicodeString& AName) = 0;
};

// Implemented by localizable forms.
struct IZOLLocalizableComponentRoot : public IInterface
{
    RTL_INTERFACE(IZOLLocalizableComponentRoot, IInterface, "{5A4F4C4D-5549-436F-6D70-526F6F740000}")
};

struct IZOLLocalizationListener : public IInterface
{
    RTL_INTERFACE(IZOLLocalizationListener, IInterface, "{5A4F4C4D-5549-4C61-6E67-4C6973740001}")
    virtual void LangChanged() = 0;
};

struct IZOLLocalizationListener2 : public IZOLLocalizationListener
{
    RTL_INTERFACE(IZOLLocalizationListener2, IZOLLocalizationListener,
                  "{5A4F4C4D-5549-4C61-6E67-4C6973740002}")
    virtual void LangPrepare() = 0;
};

struct IZOLLocalizationListener3 : public IZOLLocalizationListener
{
    RTL_INTERFACE(IZOLLocalizationListener3, IZOLLocalizationListener,
                  "{5A4F4C4D-5549-4C61-6E67-4C6973740003}")
    virtual void LangNotify() = 0;
};

class TZOLLocalization : public TZOLIniFile
{
    RTL_CLASS(TZOLLocalization, TZOLIniFile)
public:
    // Empty, without a file name and without saving.
    TZOLLocalization();
    ~TZOLLocalization() override;

    // AFileName is a file name inside the language folder: a name with a path delimiter, ".." or an
    // absolute one loads nothing and leaves the language empty. A missing file leaves it empty too.
    void LoadFromFile(const UnicodeString& AFileName) override;
    // Then the code page of the 8-bit conversions becomes "File"/"ANSICP", and the language is completed
    // and announced.
    void LoadFromStream(TStream* AStream) override;
    // "\n" in a value found becomes CR LF.
    bool TryReadString(UnicodeStringView ASection, UnicodeStringView AKey, UnicodeString& AValue) override;

    // "File"/"LangId", 0 when missing.
    [[nodiscard]] Integer GetLangId();
    // The file name without its folder.
    [[nodiscard]] UnicodeString GetShortFileName() const;

    // Language links: a settings file whose keys name texts that a language may lack, each with a marker
    // character and "Section>Key" or "Key" (of the link's own section) to take the text from. Every key
    // the language lacks gets that text (empty when it is missing too).
    void LoadLinks(UnicodeStringView AResourceName, UnicodeStringView AResourceType);
    void ApplyLinks(TZOLIniFile* ALinks);

    // Any of the three listener interfaces. Adding makes the language object when needed; removing never
    // does.
    static void ListenerAdd(IZOLLocalizationListener* AListener);
    static void ListenerRemove(IZOLLocalizationListener* AListener);

private:
    // After every load.
    void LanguageLoaded();
    template <class I, class F> void NotifyListeners(F&& ACall);

    TZOLListenerList* FListeners;
};

// ---- The current language ----

// The language object; an empty one is made on first use.
[[nodiscard]] TZOLLocalization* LangFile();
// The folder of the language files, with its trailing delimiter: the program's folder and "Langs/"
// unless set otherwise.
[[nodiscard]] const UnicodeString& LangFolder();
void LangSetFolder(const UnicodeString& AFolder);

[[nodiscard]] UnicodeString LangGet(UnicodeStringView ASection, UnicodeStringView AKey,
                                    const UnicodeString& ADefault = {});
// The message of that number in section "MSG", empty when missing.
[[nodiscard]] UnicodeString LangGetMsg(Integer AID);
[[nodiscard]] UnicodeString LangGetMsgPart(Integer AID, Integer AIndex);

// ---- Text helpers ----

// Part AIndex (from 0) of a text whose parts are separated by "|"; empty past the last part.
[[nodiscard]] UnicodeString LangExtractPart(UnicodeStringView AText, Integer AIndex);
// ASection + "." + AName, or ASection for an empty name.
[[nodiscard]] UnicodeString LangSubSection(const UnicodeString& ASection, const UnicodeString& AName);
// The references "@Lng:<Section>\<Key>;" and "@Lng:<Key>;" (of ADefaultSection) replaced by their texts;
// an "@Lng:" without a ";" after it stays as it is.
[[nodiscard]] UnicodeString LangExpandLinks(const UnicodeString& AText, const UnicodeString& ADefaultSection);

// ---- Localizing components ----

// Gives AComponent and what it owns their texts from ASection: an action its caption and hint; another
// component its published Caption and Hint where the section has its keys (components linked to an
// action and separator menu items excepted). A component that localizes itself is asked to, and what it
// owns is left to it. Nothing happens while the language is empty.
void LangApplyTo(const UnicodeString& ASection, TComponent* AComponent);
// Item i becomes the key "i[i]", or stays.
void LangApplyToItems(const UnicodeString& ASection, TZOLStringList* AItems);

// ---- Language files ----

// The language file (a name for LangFile()->LoadFromFile) whose "LangId" is the user's language, else
// one of the same primary language (the low 8 bits), else empty; of several, the last in folder order.
[[nodiscard]] UnicodeString LangGetDefaultFile();
// The header of a language; AIcon, when given, gets the "File"/"Icon" image or is cleared. True.
bool LangGetInfo(TZOLIniFile* AIni, TZOLLocalizationInfo& AInfo, TZOLImage* AIcon = nullptr);
// The same of a file; false when it cannot be read.
bool LangGetInfo(const UnicodeString& AFileName, TZOLLocalizationInfo& AInfo, TZOLImage* AIcon = nullptr);
// The full names of the folder's "*.lng" files, added to AList, which is then sorted in logical order.
void LangEnumFiles(TZOLStringList* AList);
