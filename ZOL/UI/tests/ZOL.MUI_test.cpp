/*
 * Checks the loading of language files, the lookup of texts and the localizing of component trees
 * against small language files written to a temporary folder. The fixture points the global
 * language folder there before a test runs and afterwards clears the shared LangFile() and the
 * default code page, so a test starts with no language and loads what it needs. Small listener,
 * form and component classes append what they hear to a log, and the tests compare that log's
 * order or size. LangApplyTo takes a section name and a component tree, and the components' names
 * serve as keys within that section.
 */
#include "ZOL.MUI.h"

#include "ZOL.Graphics.Images.h"
#include "ZOL.Utils.Encodings.h"

#include "UI.Actions.h"
#include "UI.Application.h"
#include "UI.Forms.h"
#include "UI.Menus.h"

#include "RTL.Strings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// A control that publishes its caption and action, as the buttons of the control library do.
class TTestButton : public TCustomControl
{
    RTL_CLASS(TTestButton, TCustomControl)
public:
    explicit TTestButton(TComponent* AOwner) : TCustomControl(AOwner) {}
};

using TLog = std::vector<std::string>;

// Localizes itself; what it owns is not visited.
class TSelfLocalizing : public TImplements<TComponent, IZOLLocalizableComponent>
{
    RTL_CLASS(TSelfLocalizing, TComponent)
public:
    explicit TSelfLocalizing(TComponent* AOwner) : TImplements(AOwner) {}
    void Localize(const UnicodeString& ASection, const UnicodeString& AName) override
    {
        // Keeps section and name in one text, so that a test sees the number of calls as well as
        // their arguments.
        Calls.push_back(UTF8Encode(ASection) + "/" + UTF8Encode(AName));
    }
    TLog Calls;
};

} // namespace

RTL_PUBLISH(TTestButton)
{
    P.Property(u"Caption", &TTestButton::Caption, &TTestButton::SetCaption);
    P.Property(u"Action", &TTestButton::Action, &TTestButton::SetAction);
}

RTL_DEFINE_CLASS(TSelfLocalizing);

namespace {

// One object gets the three notifications. It keeps just a reference to the log, so the log must
// be declared before the listener and outlive it.
class TLangListener
    : public TImplements<TInterfacedObject, IZOLLocalizationListener2, IZOLLocalizationListener3>
{
    RTL_CLASS_INLINE(TLangListener, TInterfacedObject)
public:
    explicit TLangListener(TLog& ALog) : FLog(ALog) {}
    void LangChanged() override { FLog.push_back("changed"); }
    void LangPrepare() override { FLog.push_back("prepare"); }
    void LangNotify() override { FLog.push_back("notify"); }

private:
    TLog& FLog;
};

// The listener as one of its two paths to IZOLLocalizationListener, the same for adding and removing.
IZOLLocalizationListener* AsListener(const TInterfacePtr<TLangListener>& AListener)
{
    // The object reaches the common base through two interfaces, so a direct conversion would be
    // ambiguous. The cast names the path.
    return static_cast<IZOLLocalizationListener2*>(AListener.get());
}

class TPlainListener : public TImplements<TInterfacedObject, IZOLLocalizationListener>
{
    RTL_CLASS_INLINE(TPlainListener, TInterfacedObject)
public:
    explicit TPlainListener(TLog& ALog) : FLog(ALog) {}
    // Logs a word of its own, so that its LangChanged can be told from that of TLangListener in a
    // shared log.
    void LangChanged() override { FLog.push_back("plain"); }

private:
    TLog& FLog;
};

class TLangForm : public TForm
{
    RTL_CLASS_INLINE(TLangForm, TForm)
public:
    explicit TLangForm(TComponent* AOwner) : TForm(AOwner) {}
    // Null until a test sets it; language messages that arrive earlier are handled but not logged.
    TLog* Log = nullptr;
    std::string Name;

protected:
    void WndProc(TMessage& Message) override
    {
        // Logs before the inherited handling and then passes the message on, so the form still
        // reacts as TForm does.
        if (Message.Msg == WM_LANGCHANGED && Log) Log->push_back("form " + Name);
        TForm::WndProc(Message);
    }
};

class Localization : public testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp replaces the six X in place, so it needs a writable string. Afterwards Template
        // holds the real path.
        std::string Template = (std::filesystem::temp_directory_path() / "ovix-langs-XXXXXX").string();
        ASSERT_NE(mkdtemp(Template.data()), nullptr);
        Folder = Template;
        LangSetFolder(UTF8ToString(Folder.string()));
        // The file others are completed from. Messages 33 and 69 stand only here, which lets tests
        // tell a completed text from one of the loaded file.
        WriteLanguage("english.lng", u"[File]\r\nLangId=1033\r\nName=English\r\n"
                                     u"[MSG]\r\n12=Twelve\r\n33=English 33\r\n69=Cancel\r\n"
                                     u"[Main]\r\nbtnOpen=Open\r\n");
        // Lacks 33 and 69 on purpose. The \\n in btnOpen.h is a backslash and an n in the file,
        // not a line break, and i[1] is the key of a list item by its index.
        WriteLanguage("deutsch.lng", u"[File]\r\nLangId=1031\r\nName=Deutsch\r\nANSICP=1250\r\n"
                                     u"[MSG]\r\n12=Zw\u00F6lf\r\n20=A|B|C\r\n"
                                     u"[Main]\r\nbtnOpen=\u00D6ffnen\r\nbtnOpen.h=Eine\\nDatei\r\n"
                                     u"actSave=Speichern\r\nmnuLine=Linie\r\nmnuEdit=Bearbeiten\r\n"
                                     u"Self=Selbst\r\nInner=Innen\r\ni[1]=Zwei\r\n");
        WriteLanguage("russian.lng", u"[File]\r\nLangId=1049\r\n[MSG]\r\n12=12\r\n");
    }
    void TearDown() override
    {
        // The language file and the code page are global and would carry over into the next test.
        LangFile()->Clear();
        zoSetDefaultCodePage(0);
        std::error_code Error;
        // With an error code given, remove_all reports a failure there instead of throwing, so a
        // folder that cannot be deleted does not fail the test.
        std::filesystem::remove_all(Folder, Error);
    }

    // Writes UTF-16 with a byte order mark, low byte first whatever the machine's own order. AName
    // is joined to the folder as it is, so it may hold a relative path that leads outside.
    void WriteLanguage(const std::string& AName, std::u16string_view AText)
    {
        std::ofstream File(Folder / AName, std::ios::binary);
        File.write("\xFF\xFE", 2);
        for (char16_t C : AText) {
            const char Bytes[2] = {char(C & 0xFF), char(C >> 8)};
            File.write(Bytes, 2);
        }
    }

    std::filesystem::path Folder;
};

TEST(LangText, ExtractPart)
{
    const struct
    {
        const char16_t* Text;
        Integer Index;
        const char16_t* Part;
    } Cases[] = {{u"A|B|C", 0, u"A"},     {u"A|B|C", 1, u"B"}, {u"A|B|C", 2, u"C"}, {u"A|B|C", 3, u""},
                 {u"Whole", 0, u"Whole"}, {u"Whole", 1, u""},  {u"|B", 0, u""},     {u"A||C", 2, u"C"}};
    // Parts count from 0. An index past the last part gives an empty text, and an empty part keeps
    // its place: in A||C part 1 is empty and part 2 is C.
    for (const auto& Case : Cases)
        EXPECT_EQ(LangExtractPart(Case.Text, Case.Index), Case.Part)
            << UTF8Encode(Case.Text) << " " << Case.Index;
    EXPECT_EQ(LangSubSection(u"Main", u"Tabs"), u"Main.Tabs");
    // An empty sub-section adds no dot.
    EXPECT_EQ(LangSubSection(u"Main", u""), u"Main");
}

TEST_F(Localization, LoadingCompletesFromEnglishAndReadsLineBreaks)
{
    LangFile()->LoadFromFile(u"deutsch.lng");
    EXPECT_EQ(LangFile()->GetShortFileName(), u"deutsch.lng");
    EXPECT_EQ(LangFile()->GetLangId(), 1031);
    EXPECT_EQ(LangGetMsg(12), u"Zw\u00F6lf");
    // The German file has no 33, so this text comes from the English one; 99 is in neither and
    // stays empty.
    EXPECT_EQ(LangGetMsg(33), u"English 33");
    EXPECT_EQ(LangGetMsg(99), u"");
    EXPECT_EQ(LangGetMsgPart(20, 1), u"B");
    EXPECT_EQ(LangGet(u"Main", u"btnOpen.h"), u"Eine\r\nDatei");
    EXPECT_EQ(LangGet(u"Main", u"missing", u"fallback"), u"fallback");
    // Taken from ANSICP in the German file. The Russian file below has no such key, and loading it
    // must bring the value back to 0 rather than keep 1250.
    EXPECT_EQ(zoDefaultCodePage(), 1250);

    // Neither the English nor the Russian file is completed.
    LangFile()->LoadFromFile(u"russian.lng");
    EXPECT_EQ(LangGetMsg(33), u"");
    EXPECT_EQ(zoDefaultCodePage(), 0);
    LangFile()->LoadFromFile(u"english.lng");
    EXPECT_EQ(LangGetMsg(33), u"English 33");
}

TEST_F(Localization, FileNamesStayInTheLanguageFolder)
{
    // This file and sub/inner.lng really exist, so the empty result for their paths comes from the
    // form of the name and not from a missing file.
    WriteLanguage("../outside.lng", u"[MSG]\r\n1=outside\r\n");
    std::filesystem::create_directory(Folder / "sub");
    WriteLanguage("sub/inner.lng", u"[MSG]\r\n1=inner\r\n");
    TLog Log;
    TInterfacePtr<TLangListener> Listener(TLangListener::Create(Log));
    TZOLLocalization::ListenerAdd(AsListener(Listener));
    const UnicodeString Outside = UTF8ToString((Folder.parent_path() / "outside.lng").string());
    for (const UnicodeString& Name :
         {UnicodeString(u"../outside.lng"), UnicodeString(u"sub/inner.lng"), UnicodeString(u"sub\\inner.lng"),
          Outside, UnicodeString(u".."), UnicodeString(u"")}) {
        // Loading a real language first shows that a refused name also drops the texts loaded
        // before it.
        LangFile()->LoadFromFile(u"deutsch.lng");
        LangFile()->LoadFromFile(Name);
        EXPECT_TRUE(LangFile()->IsEmpty()) << UTF8Encode(Name);
    }
    TZOLLocalization::ListenerRemove(AsListener(Listener));
    // Lies beside the test folder, where the clean-up in TearDown does not reach.
    std::filesystem::remove(Folder.parent_path() / "outside.lng");
    // Only the loads of the real file were announced.
    EXPECT_EQ(Log.size(), 6u * 3);
}

TEST_F(Localization, ExpandLinks)
{
    LangFile()->LoadFromFile(u"deutsch.lng");
    // A link is @Lng:key; in the given section or @Lng:section\\key; in another one. Without the
    // closing semicolon the text stays as written, even behind a link that was expanded. A missing
    // key turns into nothing, so only the exclamation mark is left of the last case.
    const struct
    {
        const char16_t* Text;
        const char16_t* Expanded;
    } Cases[] = {
        {u"No links", u"No links"},
        {u"[@Lng:MSG\\12;]", u"[Zw\u00F6lf]"},
        {u"@Lng:btnOpen; and @Lng:MSG\\33;", u"\u00D6ffnen and English 33"},
        {u"@Lng:btnOpen without end", u"@Lng:btnOpen without end"},
        {u"@Lng:MSG\\12;@Lng:open", u"Zw\u00F6lf@Lng:open"},
        {u"@Lng:missing;!", u"!"},
    };
    for (const auto& Case : Cases)
        EXPECT_EQ(LangExpandLinks(Case.Text, u"Main"), Case.Expanded) << UTF8Encode(Case.Text);
}

TEST_F(Localization, ListenersAndFormsHearInTheirOrder)
{
    TLog Log;
    TInterfacePtr<TPlainListener> Plain(TPlainListener::Create(Log));
    TInterfacePtr<TLangListener> Full(TLangListener::Create(Log));
    // Added before the full listener, which is why "plain" comes before "changed" at the end of
    // the log.
    TZOLLocalization::ListenerAdd(Plain.get());
    TZOLLocalization::ListenerAdd(AsListener(Full));
    TLangForm* Main = nullptr;
    Application()->CreateForm(Main);
    Main->Log = &Log;
    Main->Name = "main";
    std::unique_ptr<TLangForm> Other(TLangForm::Create(nullptr));
    Other->Log = &Log;
    Other->Name = "other";

    LangFile()->LoadFromFile(u"deutsch.lng");
    // No smart pointer holds this form, and it must be gone before the local Log it points to.
    delete Main;
    TZOLLocalization::ListenerRemove(Plain.get());
    TZOLLocalization::ListenerRemove(AsListener(Full));

    // The main form hears first and again among the forms.
    ASSERT_EQ(Log.size(), 7u);
    EXPECT_EQ((TLog(Log.begin(), Log.begin() + 3)), (TLog{"prepare", "notify", "form main"}));
    // The order among the forms is left open, so both are accepted.
    EXPECT_EQ((TLog(Log.begin() + 3, Log.begin() + 5) == TLog{"form main", "form other"} ||
               TLog(Log.begin() + 3, Log.begin() + 5) == TLog{"form other", "form main"}),
              true);
    // LangChanged comes last, when the forms have already had their message.
    EXPECT_EQ((TLog(Log.begin() + 5, Log.end())), (TLog{"plain", "changed"}));
}

TEST_F(Localization, ApplyToAComponentTree)
{
    std::unique_ptr<TForm> Form(TForm::Create(nullptr));
    auto* ActionList = TActionList::Create(Form.get());
    auto* Save = TAction::Create(Form.get());
    Save->SetName(u"actSave");
    Save->SetActionList(ActionList);
    auto* Open = TTestButton::Create(Form.get());
    Open->SetName(u"btnOpen");
    // A text found in no language file, so an untouched caption can be recognized.
    Open->SetCaption(u"keep");
    auto* Linked = TTestButton::Create(Form.get());
    // The name has a text of its own, Bearbeiten, which must not replace the caption that comes
    // from the action.
    Linked->SetName(u"mnuEdit");
    Linked->SetAction(Save);
    auto* Menu = TPopupMenu::Create(Form.get());
    auto* Line = TMenuItem::Create(Menu);
    Line->SetName(u"mnuLine");
    // A separator. It must keep its dash although the file has a text for mnuLine.
    Line->SetCaption(u"-");
    Menu->Items()->Add(Line);
    auto* Self = TSelfLocalizing::Create(Form.get());
    Self->SetName(u"Self");
    // Owned by Self and named like an existing key, so its empty caption at the end proves that
    // the walk stopped at Self.
    auto* Inner = TTestButton::Create(Self);
    Inner->SetName(u"Inner");

    // Nothing while no language is loaded.
    LangApplyTo(u"Main", Form.get());
    EXPECT_EQ(Open->Caption(), u"keep");
    EXPECT_TRUE(Self->Calls.empty());

    LangFile()->LoadFromFile(u"deutsch.lng");
    LangApplyTo(u"Main", Form.get());
    EXPECT_EQ(Open->Caption(), u"\u00D6ffnen");
    EXPECT_EQ(Open->Hint(), u"Eine\r\nDatei");
    // The action takes its caption, and its caption as the hint; the linked button shows the action's.
    EXPECT_EQ(Save->Caption(), u"Speichern");
    EXPECT_EQ(Save->Hint(), u"Speichern");
    EXPECT_EQ(Linked->Caption(), u"Speichern");
    EXPECT_EQ(Line->Caption(), u"-");
    EXPECT_EQ(Self->Calls, (TLog{"Main/Self"}));
    EXPECT_EQ(Inner->Caption(), u"");

    std::unique_ptr<TZOLStringList> Items(TZOLStringList::Create());
    Items->Add(u"One");
    Items->Add(u"Two");
    Items->Add(u"Three");
    // Index 1 is the second item, so i[1] turns Two into Zwei; items without a key keep their
    // text.
    LangApplyToItems(u"Main", Items.get());
    EXPECT_EQ(Items->GetText(), u"One\r\nZwei\r\nThree\r\n");
}

TEST_F(Localization, ApplyLinksFillsOnlyMissingKeys)
{
    LangFile()->LoadFromFile(u"deutsch.lng");
    std::unique_ptr<TZOLIniFile> Links(TZOLIniFile::Create());
    // $section>key points into another section, $key into the section of the link itself.
    Links->LoadFromText(u"[CommonDialogs]\r\nB4=$MSG>69\r\nB5=$Other\r\nB6=$MSG>404\r\n"
                        u"[Main]\r\nbtnOpen=$MSG>12\r\nCopy=$btnOpen\r\n");
    // Must be there before the links are applied, since B5 takes its text from it.
    LangFile()->WriteString(u"CommonDialogs", u"Other", u"Andere");
    LangFile()->ApplyLinks(Links.get());
    EXPECT_EQ(LangGet(u"CommonDialogs", u"B4"), u"Cancel");
    EXPECT_EQ(LangGet(u"CommonDialogs", u"B5"), u"Andere");
    // The target 404 does not exist, yet the key is created with an empty text. That is why the
    // lookup below gives an empty text and not its default x.
    EXPECT_TRUE(LangFile()->ExistsKey(u"CommonDialogs", u"B6"));
    EXPECT_EQ(LangGet(u"CommonDialogs", u"B6", u"x"), u"");
    // The key was there already, so its link to message 12 is ignored; Copy then takes this same
    // text.
    EXPECT_EQ(LangGet(u"Main", u"btnOpen"), u"\u00D6ffnen");
    EXPECT_EQ(LangGet(u"Main", u"Copy"), u"\u00D6ffnen");
}

TEST_F(Localization, DefaultFileByTheUsersLanguage)
{
    const char* Saved = std::getenv("LANGUAGE");
    // Copied at once, because setenv may invalidate the pointer that getenv returned.
    const std::string SavedValue = Saved ? Saved : "";
    const auto Choose = [](const char* ALanguage) {
        setenv("LANGUAGE", ALanguage, 1);
        return LangGetDefaultFile();
    };
    // English (United Kingdom) has only the United States file: the same primary language.
    EXPECT_EQ(Choose("en_GB"), u"english.lng");
    // The variable is a list split by colons. Its first entry, Austrian German, has no file of its
    // own and finds the German one by primary language.
    EXPECT_EQ(Choose("de_AT:en"), u"deutsch.lng");
    // Without a match the result is empty; there is no falling back to English.
    EXPECT_EQ(Choose("fr_FR"), u"");
    // 2057 is 0x0809 and 1033 is 0x0409. The low ten bits, the primary language, are 9 in both,
    // but for en_GB the full match now wins.
    WriteLanguage("british.lng", u"[File]\r\nLangId=2057\r\n");
    // 3081 is 0x0C09, again primary language 9. The name sorts behind the other files, which
    // decides the en_IE case.
    WriteLanguage("zz-english.lng", u"[File]\r\nLangId=3081\r\n");
    EXPECT_EQ(Choose("en_GB.UTF-8"), u"british.lng");
    // Of two primary matches the later one in folder order.
    EXPECT_EQ(Choose("en_IE"), u"zz-english.lng");
    // A variable that was not set is removed again, not left behind as an empty one.
    if (Saved)
        setenv("LANGUAGE", SavedValue.c_str(), 1);
    else
        unsetenv("LANGUAGE");

    std::unique_ptr<TZOLStringList> Files(TZOLStringList::Create());
    LangEnumFiles(Files.get());
    // Three files from SetUp and the two written above. The entries are full paths, and
    // british.lng comes first although it was written later.
    ASSERT_EQ(Files->Count(), 5);
    EXPECT_EQ(Files->GetString(0), LangFolder() + u"british.lng");

    TZOLLocalizationInfo Info;
    std::unique_ptr<TZOLImage> Icon(TZOLImage::Create());
    EXPECT_TRUE(LangGetInfo(LangFolder() + u"deutsch.lng", Info, Icon.get()));
    EXPECT_EQ(Info.Name, u"Deutsch");
    EXPECT_EQ(Info.LangID, 1031);
    EXPECT_TRUE(Icon->IsEmpty());
    // A missing file gives False; the icon argument may be left out.
    EXPECT_FALSE(LangGetInfo(LangFolder() + u"none.lng", Info));
}

} // namespace
