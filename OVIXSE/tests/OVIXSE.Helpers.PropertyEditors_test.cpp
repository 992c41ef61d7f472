/*
 * Checks the property editors that the object inspector uses for skin objects: which editor class
 * a property gets, what its cell shows and what its ellipsis opens. An editor is obtained through
 * EditorOf, which asks the same registry for the class and creates it for one object and property.
 * Dialogs are reached through the global slots of OVIXSEDialogs, which tests empty or replace by
 * lambdas. The fixture saves those slots before a test and puts them back afterwards.
 */
#include "OVIXSE.Helpers.PropertyEditors.h"

#include "EditorDialogsTest.h"
#include "TestZOLControls.h"
#include "OVIXSEBindingsTestSkin.h"

#include "OVIXSE.Dialogs.Registry.h"

#include "JEB.UI.Views.Table.h"

#include "OVIX.Core.h"

#include "VOZ.Bindings.h"
#include "VOZ.Controls.Displays.Text.h"
#include "VOZ.Controls.Panel.h"
#include "VOZ.Controls.Playlist.h"
#include "VOZ.Controls.TabControl.h"
#include "VOZ.Layout.DockSite.h"
#include "VOZ.Script.Providers.h"

#include "ZOL.UI.ObjectInspector.h"
#include "ZOL.UI.Resources.h"

#include "UI.Forms.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace {

// A control that answers to its name in bindings.
class TProvidingTestControl final : public TImplements<TVOZControl, IVOZBindingProvider>
{
    RTL_CLASS_INLINE(TProvidingTestControl, TVOZControl)
public:
    explicit TProvidingTestControl(TComponent* AOwner) : TImplements(AOwner) {}
    void EnumClients(const TVOZBindingClientEnumProc&) override {}
    void GetServiceNames(TZOLStringList*) override {}
    // Clears the result and refuses, so the control offers no service at all. Implementing the
    // interface is enough to make it count as a provider, which is what the rename test relies on.
    bool QueryService(const UnicodeString&, const TGUID&, void** AService) override
    {
        *AService = nullptr;
        return false;
    }
    void RegisterClient(IVOZBindingClient*) override {}
    void UnregisterClient(IVOZBindingClient*) override {}
};

// Starts a test with one form, Main, that holds one control named Button.
class PropertyEditors : public TEditorDialogTest
{
protected:
    void SetUp() override
    {
        TEditorDialogTest::SetUp();
        Main = NewOwnForm(u"Main");
        Button = NewControl(ClientOf(Main), {}, {20, 10});
        Button->SetName(u"Button");
        // A copy of the slots as they were linked in, used for restoring and for switching single
        // slots back on.
        SavedDialogs = OVIXSEDialogs();
    }
    void TearDown() override
    {
        // Lambdas placed in the slots refer to local variables of the finished test, so they must
        // be gone before anything else can call them.
        OVIXSEDialogs() = SavedDialogs;
        TEditorDialogTest::TearDown();
    }
    // Creates the editor registered for a property and hands it to the caller. The result is null
    // when the property does not exist or is hidden, so callers assert on it before use.
    template <class T = TZOLPropertyEditor>
    static std::unique_ptr<T> EditorOf(TObject* AObject, UnicodeStringView AName)
    {
        const TPropInfo* Prop = GetPropInfo(AObject, AName);
        EXPECT_NE(Prop, nullptr) << UTF8Encode(UnicodeString(AName));
        // A null class is how the registry says that the property is hidden.
        TZOLPropertyEditorClass Class = Prop ? TZOLPropertyEditors::GetEditorClass(Prop, AObject) : nullptr;
        if (!Class) return nullptr;
        std::unique_ptr<TZOLPropertyEditor> Editor(Class.Create(Prop, AObject, nullptr));
        EXPECT_NE(dynamic_cast<T*>(Editor.get()), nullptr) << UTF8Encode(UnicodeString(AName));
        return std::unique_ptr<T>(dynamic_cast<T*>(Editor.release()));
    }

    TVOZScene* Main = nullptr;
    TVOZControl* Button = nullptr;
    TOVIXSEDialogs SavedDialogs;
};

// A table of properties with the exact editor class expected for each. It also pins down
// properties that must stay hidden, such as OnClick, which Button shows but the panel and the tab
// control do not.
TEST_F(PropertyEditors, EveryRegistrationGivesItsEditorAndCellText)
{
    auto* Texture = TVOZLayoutTexture::Create();
    Texture->SetParent(Main->Layout());
    auto* Site = TVOZLayoutDockSite::Create();
    Site->SetParent(Main->Layout());
    auto* Panel = NewControl<TVOZPanel>(ClientOf(Main), {}, {5, 5});
    auto* Tabs = NewControl<TVOZTabControl>(ClientOf(Main), {}, {5, 5});
    auto* Playlist = NewControl<TVOZPlaylist>(ClientOf(Main), {}, {5, 5});
    // Belongs to no form, so it is owned here.
    const std::unique_ptr<TJEBStyleTableView> TableStyle(TJEBStyleTableView::Create(nullptr));
    const struct
    {
        TObject* Object;
        const char16_t* Property;
        TClass Editor; // nil: hidden
        // Null leaves the text unchecked, while an empty string demands an empty cell.
        const char16_t* Text;
    } Cases[] = {
        {Button, u"PlaceInfo", TOVIXSEPlaceInfoPropertyEditor::StaticClass(), u"(TVOZControlPlaceInfo)"},
        {Button, u"Bindings", TOVIXSEBindingPropertyEditor::StaticClass(), nullptr},
        {Button, u"Name", TOVIXSENamePropertyEditor::StaticClass(), u"Button"},
        {Button, u"PopupMenu", TOVIXSEPopupMenuPropertyEditor::StaticClass(), u""},
        {Button, u"OnClick", TOVIXSEEventHandlerPropertyEditor::StaticClass(), u""},
        {Button, u"Visible", nullptr, nullptr},
        {Panel, u"OnClick", nullptr, nullptr},
        {Tabs, u"OnClick", nullptr, nullptr},
        {Playlist, u"Skin", nullptr, nullptr},
        {TableStyle.get(), u"RowColorHovered", nullptr, nullptr},
        {TableStyle.get(), u"RowExpandButton", nullptr, nullptr},
        {Main, u"Placement", TOVIXSEPlacementPropertyEditor::StaticClass(), u"(TVOZScenePlacement)"},
        {Site, u"AllowedForms", TOVIXSEDockSitePropertyEditor::StaticClass(), u"(TVOZLayoutDockSiteForms)"},
        {Texture, u"Color", TOVIXSEResourceColorPropertyEditor::StaticClass(), nullptr},
        {Texture->Color(), u"Value", nullptr, nullptr},
        {Texture->Color(), u"ID", TOVIXSEResourceIDPropertyEditor::StaticClass(), u""},
        {Texture->Color(), u"AllowColoration", TOVIXSEColorAllowColorationPropertyEditor::StaticClass(),
         u"Default (True)"},
    };
    for (const auto& C : Cases) {
        const std::string Label = UTF8Encode(C.Object->ClassName() + u"." + C.Property);
        const TPropInfo* Prop = GetPropInfo(C.Object, C.Property);
        ASSERT_NE(Prop, nullptr) << Label;
        EXPECT_EQ(TClass(TZOLPropertyEditors::GetEditorClass(Prop, C.Object)), C.Editor) << Label;
        // A hidden property has no editor to create, so the loop stops here for it.
        if (!C.Editor || !C.Text) continue;
        const auto Editor = EditorOf(C.Object, C.Property);
        ASSERT_NE(Editor, nullptr) << Label;
        EXPECT_EQ(Editor->GetValueText(), C.Text) << Label;
    }
}

// The ellipsis depends on the slot at the moment of asking. One editor is asked twice, with its
// slot emptied and then linked again, and has to change its answer.
TEST_F(PropertyEditors, AnEmptyDialogSlotGreysTheEllipsis)
{
    auto* Texture = TVOZLayoutTexture::Create();
    Texture->SetParent(Main->Layout());
    TOVIXSEDialogs& Slots = OVIXSEDialogs();
    const struct
    {
        TObject* Object;
        const char16_t* Property;
        // Empties the slot behind the property or links it again from the saved copy. The second
        // half therefore needs the real dialogs to be linked into the test program.
        std::function<void(bool)> Link;
    } Cases[] = {
        {Button, u"Bindings",
         [&](bool AOn) { Slots.Bindings = AOn ? SavedDialogs.Bindings : nullptr; }},
        {Button, u"OnClick", [&](bool AOn) { Slots.Script = AOn ? SavedDialogs.Script : nullptr; }},
        {Button, u"Hint", [&](bool AOn) { Slots.TextField = AOn ? SavedDialogs.TextField : nullptr; }},
        {Texture, u"Color", [&](bool AOn) { Slots.Colour = AOn ? SavedDialogs.Colour : nullptr; }},
    };
    for (const auto& C : Cases) {
        const auto Editor = EditorOf(C.Object, C.Property);
        ASSERT_NE(Editor, nullptr) << UTF8Encode(UnicodeString(C.Property));
        C.Link(false);
        EXPECT_FALSE(Editor->IsDialogEnabled()) << UTF8Encode(UnicodeString(C.Property));
        C.Link(true);
        EXPECT_TRUE(Editor->IsDialogEnabled()) << UTF8Encode(UnicodeString(C.Property));
    }
}

// Checks the greyed row both through the editor and on screen. The value cell of a real inspector
// is drawn without and with a link, and its darkest pixel is compared with the colour for disabled
// text.
TEST_F(PropertyEditors, TheBindingsRowIsGreyedUntilItHoldsALink)
{
    // Links read the core's settings.
    const std::filesystem::path Folder = MakeTestFolder("ovixse_property_editors");
    ASSERT_FALSE(Folder.empty());
    SetProfilePath(UTF8ToString((Folder / "").string()));
    const auto Editor = EditorOf<TOVIXSEBindingPropertyEditor>(Button, u"Bindings");
    ASSERT_NE(Editor, nullptr);
    EXPECT_FALSE(Editor->IsValueEnabled());
    // Greyed does not mean locked: the bindings can be edited before the first link exists.
    ASSERT_TRUE(TOVIXSEBindingPropertyEditor::CanEdit(Button));

    // The value cell in an inspector: its darkest pixel is the text's.
    const std::unique_ptr<TForm> Host(TForm::Create(nullptr));
    Host->SetBounds(100, 100, 340, 700);
    auto* Inspector = TZOLObjectInspector::Create(Host.get());
    Inspector->SetBoundsRect(Rect(10, 10, 310, 680));
    Inspector->SetParent(Host.get());
    Inspector->SetInspectedObject(Button);
    Host->Show();
    PumpMessages();
    TZOLObjectInspectorSubClass* Engine = Inspector->SubClass();
    const TAlphaColor Disabled = Engine->Style()->RowColorDisabledText()->GetValue();
    // Redraws the inspector and returns the lowest sum of red, green and blue in the value cell.
    // The row is looked up at each call, because a repopulated inspector may hold other nodes.
    const auto Darkest = [&](const std::string& APng) {
        Inspector->Invalidate();
        PumpMessages();
        WriteControlPng(APng, Null, Inspector);
        TZOLObjectInspectorNode* Row = Engine->FindNode(u"Bindings");
        TZOLCompoundControlBaseContentCell* Cell = nullptr;
        EXPECT_TRUE(Row && Engine->Content()->RowCells()->Find(Row, Cell));
        // The failed expectation above is already recorded. Returning here merely avoids using a
        // null cell.
        if (!Cell) return 0;
        TRect R = Cell->GetAbsoluteBounds();
        // Moves the left edge to the second column, so the property's name does not count as text
        // of the value.
        R.Left = Engine->Content()->ColumnBar()->Column(1)->Bounds().Left;
        const TPoint At = Inspector->TreeList()->ClientToScreen(R.TopLeft());
        // Starts at 765, the sum for white, which no pixel can exceed.
        Integer Result = 3 * 255;
        for (const uint32_t P : Null->Compose(Bounds(At.X, At.Y, R.Width(), R.Height())))
            Result = std::min<Integer>(Result, Integer((P >> 16) & 255) + Integer((P >> 8) & 255) + Integer(P & 255));
        return Result;
    };
    // The same sum for the disabled text colour, so the two numbers can be compared directly.
    const Integer DisabledSum = Integer((Cardinal(Disabled) >> 16) & 255) + Integer((Cardinal(Disabled) >> 8) & 255) +
                                Integer(Cardinal(Disabled) & 255);
    const Integer Without = Darkest("bindings_row_without_links");
    // Both checks use the same limit, 24 below the disabled colour's sum. Without links the cell
    // must stay at or above it, with a link it must fall below, so one drawing cannot pass as
    // both.
    EXPECT_GE(Without, DisabledSum - 24) << "greyed without links";
    (void)TOVIXSEBindingPropertyEditor::GetBindings(Button)->AddLink();
    // The link was added to the object directly, behind the inspector's back, so its rows have to
    // be rebuilt to show it.
    Engine->Repopulate();
    const Integer With = Darkest("bindings_row_with_a_link");
    EXPECT_LT(With, DisabledSum - 24) << "the normal text colour with a link";
    EXPECT_TRUE(Editor->IsValueEnabled());
    EXPECT_EQ(Editor->GetValueText(),
              u"(" + TOVIXSEBindingPropertyEditor::GetBindings(Button)->ToString() + u")");
    // A null object and an object without bindings are both answered with false, so a caller can
    // ask before checking the selection.
    EXPECT_FALSE(TOVIXSEBindingPropertyEditor::CanEdit(nullptr));
    EXPECT_FALSE(TOVIXSEBindingPropertyEditor::Edit(nullptr));
    EXPECT_FALSE(TOVIXSEBindingPropertyEditor::CanEdit(Button->PlaceInfo())) << "no bindings";
    FreeCoreConfig();
    std::filesystem::remove_all(Folder);
}

// A control that bindings address by name must keep that name, so a provider is refused. A form
// must be one of the manager's forms, whether built in or not.
TEST_F(PropertyEditors, RenamingNeedsANamedObjectThatProvidesNothingAndOwnForms)
{
    auto* Providing = NewControl<TProvidingTestControl>(ClientOf(Main), {}, {5, 5});
    TVOZScene* Builtin = NewBuiltInForm(u"Builtin");
    std::unique_ptr<TVOZScene> Stray(TVOZScene::Create());
    // Taken out of the manager's list, so this is a form the engine does not know.
    VOZManager()->Forms()->Remove(Stray.get());
    EXPECT_TRUE(TOVIXSENamePropertyEditor::CanRename(Button));
    EXPECT_TRUE(TOVIXSENamePropertyEditor::CanRename(Main));
    EXPECT_TRUE(TOVIXSENamePropertyEditor::CanRename(Builtin));
    EXPECT_FALSE(TOVIXSENamePropertyEditor::CanRename(Providing)) << "a providing control";
    EXPECT_FALSE(TOVIXSENamePropertyEditor::CanRename(Stray.get())) << "not in the engine's forms";
    EXPECT_FALSE(TOVIXSENamePropertyEditor::CanRename(nullptr));
    // No modal script is prepared here, so the refusal has to come before a dialog is shown.
    EXPECT_FALSE(TOVIXSENamePropertyEditor::Rename(Providing));
}

// The first run types a new name and leaves with Escape, so the typed text must be dropped. The
// second run confirms with Enter.
TEST_F(PropertyEditors, ACancelledRenameWritesNothing)
{
    EXPECT_FALSE(RunModal({[&] {
                              Type(u"Other");
                              Inject(VK_ESCAPE);
                          }},
                          [&] { return TOVIXSENamePropertyEditor::Rename(Button); }));
    EXPECT_EQ(Button->Name(), u"Button");
    EXPECT_TRUE(RunModal({[&] {
                             // End puts the caret behind the current name and clears a selection,
                             // so the 2 is appended and gives Button2 instead of replacing the
                             // text.
                             Press(VK_END);
                             Type(u"2");
                             Inject(VK_RETURN);
                         }},
                         [&] { return TOVIXSENamePropertyEditor::Rename(Button); }));
    EXPECT_EQ(Button->Name(), u"Button2");
}

// Editing an empty event asks for a name first and then opens the script under that name. A
// refused script undoes the creation: the event stays empty and the number of providers returns to
// what it was. A confirmed one keeps the handler.
TEST_F(PropertyEditors, ANewHandlerIsProposedAUniqueNameAndKeptOnlyWhenItsScriptIsConfirmed)
{
    const UnicodeString Base =
        u"New" + TVOZSchema::GetClassShortName(TVOZScriptableEventHandler::StaticClass());
    EXPECT_EQ(TOVIXSEEventHandlerPropertyEditor::ProposeName(), Base);
    const auto Editor = EditorOf<TOVIXSEEventHandlerPropertyEditor>(Button, u"OnClick");
    ASSERT_NE(Editor, nullptr);
    const Integer Providers = VOZManager()->CustomProviders()->Count();
    bool Confirm = false;
    UnicodeString Caption;
    // Stands in for the script editor. It refers to Confirm, so changing that variable changes the
    // answer without linking the slot again.
    OVIXSEDialogs().Script = [&](TVOZScript*, const UnicodeString& ACaption, TNotifyEvent) {
        Caption = ACaption;
        return Confirm;
    };
    // Enter accepts the proposed name in the prompt. The script slot is the lambda above and opens
    // nothing, so one step is enough.
    RunModal({[&] { Inject(VK_RETURN); }}, [&] {
        Editor->Edit();
        return true;
    });
    EXPECT_EQ(Caption, Base);
    EXPECT_EQ(Button->OnClick(), nullptr) << "a cancelled script frees the new handler";
    EXPECT_EQ(VOZManager()->CustomProviders()->Count(), Providers);

    Confirm = true;
    RunModal({[&] { Inject(VK_RETURN); }}, [&] {
        Editor->Edit();
        return true;
    });
    ASSERT_NE(Button->OnClick(), nullptr);
    EXPECT_EQ(Button->OnClick()->Name(), Base);
    // The base name is now taken, so the next proposal gets a number behind it.
    EXPECT_EQ(TOVIXSEEventHandlerPropertyEditor::ProposeName(), Base + u"1");
    TZOLStringList* Values = TZOLStringList::Create();
    Editor->GetValues(Values);
    EXPECT_GE(Values->IndexOf(Base), 0);
    // The list begins with an empty entry, which stands for no handler.
    EXPECT_EQ(Values->GetString(0), u"");
    delete Values;
}

// Without an ID the cell holds the colour alone and no " - ". With one, the ID comes first and the
// separator follows.
TEST_F(PropertyEditors, AColourShowsItsIDBeforeItsColour)
{
    auto* Texture = TVOZLayoutTexture::Create();
    Texture->SetParent(Main->Layout());
    Texture->Color()->SetValue(TAlphaColor(0xFF102030u));
    const auto Editor = EditorOf<TOVIXSEResourceColorPropertyEditor>(Texture, u"Color");
    ASSERT_NE(Editor, nullptr);
    const UnicodeString Plain = Editor->GetValueText();
    EXPECT_EQ(Plain.find(u" - "), UnicodeString::npos);
    EXPECT_EQ(Editor->GetColorValue(), TAlphaColor(0xFF102030u));
    Texture->Color()->SetID(u"Skin.Color.Accent");
    // 20 characters are the 17 of the ID and the 3 of the separator. The colour's own text after
    // them is not compared.
    EXPECT_EQ(Editor->GetValueText().substr(0, 20), u"Skin.Color.Accent - ");
}

// An unset value is shown together with what it currently means, while an explicit one is shown
// bare. The same editor follows the changes, so it reads the property at each call.
TEST_F(PropertyEditors, DefaultBooleansShowTheValueTheyStandFor)
{
    std::unique_ptr<TZOLResourceColor> Master(TZOLResourceColor::Create(nullptr));
    std::unique_ptr<TZOLResourceColor> Color(TZOLResourceColor::Create(nullptr));
    const auto Editor = EditorOf(Color.get(), u"AllowColoration");
    ASSERT_NE(Editor, nullptr);
    EXPECT_EQ(Editor->GetValueText(), u"Default (True)");
    Color->SetAllowColoration(TZOLBoolean::False);
    EXPECT_EQ(Editor->GetValueText(), u"False");
    Color->SetAllowColoration(TZOLBoolean::True);
    EXPECT_EQ(Editor->GetValueText(), u"True");
}

// The extended mode belongs to the template of TVOZTextDisplayEx; the plain display and the hint
// do without it. All three can also be typed into directly in the cell.
TEST_F(PropertyEditors, HintsAndTemplatesGoToTheTextFieldEditorExtendedOnlyForRichTemplates)
{
    auto* Plain = NewControl<TVOZTextDisplay>(ClientOf(Main), {}, {20, 10});
    auto* Rich = NewControl<TVOZTextDisplayEx>(ClientOf(Main), {}, {20, 10});
    const struct
    {
        TObject* Object;
        const char16_t* Property;
        bool Extended;
    } Cases[] = {{Button, u"Hint", false}, {Plain, u"Template", false}, {Rich, u"Template", true}};
    for (const auto& C : Cases) {
        const auto Editor = EditorOf<TOVIXSETextPropertyEditor>(C.Object, C.Property);
        ASSERT_NE(Editor, nullptr);
        EXPECT_EQ(Editor->IsExtended(), C.Extended) << UTF8Encode(UnicodeString(C.Property));
        EXPECT_TRUE(Editor->HasInplaceEditor());
    }
    // Without the dialog linked in the ellipsis changes nothing.
    OVIXSEDialogs().TextField = nullptr;
    const auto Hint = EditorOf<TOVIXSETextPropertyEditor>(Button, u"Hint");
    // Writes the property without any dialog, which gives the text that must survive the Edit with
    // an empty slot.
    Hint->SetValueText(u"Play");
    Hint->Edit();
    EXPECT_EQ(Button->Hint(), u"Play");
    UnicodeString Asked;
    // The text is passed by reference: the slot receives the current value, changes it and answers
    // true to have it stored.
    OVIXSEDialogs().TextField = [&](TWinControl*, const UnicodeString& AName, UnicodeString& AText, bool) {
        Asked = AName + u"=" + AText;
        AText = u"Pause";
        return true;
    };
    Hint->Edit();
    // Shows that both the property's name and its present text were passed on.
    EXPECT_EQ(Asked, u"Hint=Play");
    EXPECT_EQ(Button->Hint(), u"Pause");
}

} // namespace

// The cell text joins the resource ID and the content, so an ID that leads to no picture reads
// "Skin.Texture.Missing - No Image". The dialogs are handed the property's own object and not the
// one that holds it.
TEST_F(PropertyEditors, TexturesAndFontsShowTheResourceTextAndOpenTheirDialogs)
{
    auto* Layout = TVOZLayoutTexture::Create();
    Layout->SetParent(Main->Layout());
    const auto Texture = EditorOf<TOVIXSETexturePropertyEditor>(Layout, u"Texture");
    ASSERT_NE(Texture, nullptr);
    EXPECT_EQ(Texture->GetValueText(), u"No Image");
    Layout->Texture()->SetID(u"Skin.Texture.Missing");
    EXPECT_EQ(Texture->GetValueText(), u"Skin.Texture.Missing - No Image");
    const auto Font = EditorOf<TOVIXSEResourceFontPropertyEditor>(Button, u"Font");
    ASSERT_NE(Font, nullptr);
    EXPECT_EQ(Font->GetValueText(), Button->Font()->ToString());

    TObject* Opened = nullptr;
    // Notes what it was asked to open and answers false, as a cancelled dialog would.
    OVIXSEDialogs().Texture = [&](TObject* ASource) {
        Opened = ASource;
        return false;
    };
    OVIXSEDialogs().Font = [&](TObject* AFont) {
        Opened = AFont;
        return false;
    };
    Texture->Edit();
    EXPECT_EQ(Opened, Layout->Texture());
    Font->Edit();
    EXPECT_EQ(Opened, Button->Font());
    // Without their dialogs linked in the ellipses open nothing.
    OVIXSEDialogs().Texture = nullptr;
    OVIXSEDialogs().Font = nullptr;
    // Both calls must look at the slot before using it and simply return when it is empty.
    Texture->Edit();
    Font->Edit();
}
