#pragma once

// A folder tree in the temporary folder for the file dialog's tests, a shown dialog on it, the rows of
// its tree lists and the user's input.

#include "ZOL.UI.Forms.FileDialog.h"

#include "TestWindows.h"
#include "TestZOLControls.h"

#include "ZOL.UI.Controls.TextEdit.h"
#include "ZOL.UI.Controls.TreeList.h"
#include "ZOL.UI.TreeList.ViewInfo.h"

#include "UI.Application.h"
#include "UI.Screen.h"
#include "UI.Timer.h"

#include "RTL.Encoding.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

inline constexpr const char16_t* SImageFilter = u"Images|*.png;*.jpg|All files|*.*";

// Runs the steps from the message loop one after another, as the user's next actions, each while a form
// of the program is active; a step that opens a modal window lets the next ones run inside it.
class TScript final : public TComponent
{
    RTL_CLASS_INLINE(TScript, TComponent)
public:
    TScript(TComponent* AOwner, std::vector<std::function<void()>> ASteps)
        : TComponent(AOwner), FTimer(TTimer::Create(this)), FSteps(std::move(ASteps))
    {
        FTimer->SetInterval(100);
        FTimer->SetOnTimer(TNotifyEvent(this, &TScript::Fire));
    }

    [[nodiscard]] bool Done() const noexcept { return FNext == FSteps.size(); }

private:
    void Fire(TObject*)
    {
        if (FNext == FSteps.size()) {
            FTimer->SetEnabled(false);
            return;
        }
        if (Screen()->ActiveCustomForm()) FSteps[FNext++]();
    }

    TTimer* FTimer;
    std::vector<std::function<void()>> FSteps;
    size_t FNext = 0;
};

// A folder tree in the temporary folder:
//   docs/notes.txt, pictures/cover.png, pictures/back.jpg, .hidden/, .secret.png,
//   a9.png (3 bytes), a10.png (2000 bytes), b.png (1 byte), c.txt
class FileDialogForm : public TWindowTest
{
protected:
    void SetUp() override
    {
        TWindowTest::SetUp();
        std::string Template = (std::filesystem::temp_directory_path() / "ovixfiles-XXXXXX").string();
        ASSERT_NE(mkdtemp(Template.data()), nullptr);
        Root = Template;
        for (const char* Folder : {"docs", "pictures", ".hidden"})
            std::filesystem::create_directory(Root / Folder);
        for (const auto& [Name, Size] :
             std::vector<std::pair<const char*, size_t>>{{"docs/notes.txt", 5},
                                                         {"pictures/cover.png", 10},
                                                         {"pictures/back.jpg", 10},
                                                         {".secret.png", 1},
                                                         {"a9.png", 3},
                                                         {"a10.png", 2000},
                                                         {"b.png", 1},
                                                         {"c.txt", 4}})
            std::ofstream(Root / Name) << std::string(Size, 'x');
        Folder = UTF8ToString(Root.string() + "/");
        (void)Application();
    }
    void TearDown() override
    {
        Form.reset();
        if (ApplicationAssigned()) delete Application();
        PumpMessages();
        std::error_code Error;
        if (!Root.empty()) std::filesystem::remove_all(Root, Error);
        TWindowTest::TearDown();
    }

    // A shown dialog on Folder.
    void Open(Integer AFilterIndex, TZOLFileDialogOptions AOptions = zoDefaultFileDialogOptions,
              bool ASave = false, const UnicodeString& AFileName = {},
              const UnicodeString& AFilter = SImageFilter)
    {
        TZOLFileDialogFormSetup ASetup;
        ASetup.Save = ASave;
        ASetup.Options = AOptions;
        ASetup.Filter = AFilter;
        ASetup.FilterIndex = AFilterIndex;
        ASetup.Folder = Folder;
        ASetup.FileName = AFileName;
        Form.reset(TZOLFileDialogForm::Create(nullptr));
        Form->Setup(ASetup);
        Form->SetBounds(40, 40, 700, 460);
        Form->Show();
        PumpMessages();
    }

    // The first values of the rows, joined by blanks.
    static std::string Rows(TZOLTreeList* AList)
    {
        std::string Text;
        TZOLTreeListNodeList* Nodes = AList->AbsoluteVisibleNodes();
        for (Integer I = 0; I < Nodes->Count(); ++I)
            Text += (I ? " " : "") + UTF8Encode(Nodes->Items(I)->GetValue(0));
        return Text;
    }
    static TZOLTreeListNode* RowOf(TZOLTreeList* AList, const char16_t* ACaption)
    {
        TZOLTreeListNodeList* Nodes = AList->AbsoluteVisibleNodes();
        for (Integer I = 0; I < Nodes->Count(); ++I)
            if (Nodes->Items(I)->GetValue(0) == ACaption) return Nodes->Items(I);
        return nullptr;
    }
    // The middle of the row's text, on the screen.
    static TPoint RowPoint(TZOLTreeList* AList, const char16_t* ACaption)
    {
        TZOLTreeListNode* Node = RowOf(AList, ACaption);
        EXPECT_NE(Node, nullptr) << UTF8Encode(ACaption);
        if (!Node) return {};
        const TRect R = AList->SubClass()
                            ->Content()
                            ->RowCells()
                            ->Cells(Node->GetAbsoluteVisibleIndex())
                            ->GetAbsoluteBounds();
        return AList->ClientToScreen({R.Left + 40, R.Top + R.Height() / 2});
    }
    void DoubleClick(TPoint P)
    {
        UIDetail::AdvanceVirtualTimerClock(GetTimerClock() + 1000);
        Null->Click(TMouseButton::mbLeft, P);
        Null->Click(TMouseButton::mbLeft, P);
    }
    void Key(Word AKey)
    {
        Null->KeyDown(AKey);
        Null->KeyUp(AKey);
    }
    // Enter in the shown dialog.
    void PressEnter()
    {
        Key(VK_RETURN);
        PumpMessages();
    }
    // The dialog that is active now.
    static TZOLFileDialogForm* Active()
    {
        return dynamic_cast<TZOLFileDialogForm*>(Screen()->ActiveCustomForm());
    }
    [[nodiscard]] UnicodeString At(const char* AName) const { return Folder + UTF8ToString(AName); }

    std::filesystem::path Root;
    UnicodeString Folder;
    std::unique_ptr<TZOLFileDialogForm> Form;
};
