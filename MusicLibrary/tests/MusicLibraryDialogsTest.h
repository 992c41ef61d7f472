/*
 * Gives the dialog tests one shared fixture over one storage, with helpers that build a field
 * chooser, select and read list rows by caption, find an open form by its class and click a
 * button. Storage is created together with the fixture object, so SetUp can already walk its
 * fields, and the form and the preimage are made later by the tests that need them. TearDown
 * releases everything in the opposite order. The list helpers see only the nodes directly under
 * the root and read column 0.
 */
#pragma once

// The music-library dialogs on the null display: a test storage whose fields show their names, the
// shared dialog images, modal runs driven from inside, and the preimage of the storage's factory.

#include "OVIX.ML.Dialogs.Common.h"
#include "OVIX.ML.Types.Preimage.h"
#include "OVIXMLTestStorage.h"

#include "DialogGlyphs.h"
#include "OVIX.Background.h"
#include "OVIX.DialogsData.h"

#include "TestModal.h"
#include "TestZOLControls.h"

#include "ZOL.MUI.h"
#include "ZOL.UI.Controls.Buttons.h"
#include "ZOL.UI.Controls.ComboBox.h"
#include "ZOL.UI.Controls.CheckBoxes.h"
#include "ZOL.UI.Controls.Labels.h"
#include "ZOL.UI.Controls.SpinEdit.h"
#include "ZOL.UI.Controls.TabControl.h"
#include "ZOL.UI.Controls.TextEdit.h"
#include "ZOL.UI.Controls.TreeList.h"
#include "ZOL.UI.Resources.h"

#include "UI.Forms.h"
#include "UI.Screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

// The test storage with a caption of its own.
class TCaptionedStorage final : public TOVIXMLTestStorage
{
    RTL_CLASS_INLINE(TCaptionedStorage, TOVIXMLTestStorage)
public:
    using TOVIXMLTestStorage::TOVIXMLTestStorage;
    [[nodiscard]] UnicodeString GetCaption() const override { return u"Home"; }
};

class MusicLibraryDialogs : public TModalTest
{
protected:
    void SetUp() override
    {
        TModalTest::SetUp();
        TZOLRootResourceCollection::GetInstance()->ApplicationChanged(1, false, TZOLColorSchema::Default());
        CreateDialogsData();
        // With captions equal to names, a test can use one text such as "Artist" both to find a
        // field and to expect its row.
        for (TJEBField* Field : *Storage->DataProvider()->Fields())
            Field->SetCaption(Field->Name());
    }
    void TearDown() override
    {
        // The form's controls were loaded from the storage's provider and the preimage came from
        // its factory, so the storage goes last.
        Form.reset();
        Preimage.reset();
        Storage.reset();
        TModalTest::TearDown();
    }

    [[nodiscard]] TJEBField* F(UnicodeStringView AName) const
    {
        return Storage->DataProvider()->FindField(AName);
    }
    // A chooser over the storage's fields on a plain form.
    TOVIXMLFieldChooser* NewChooser(TJEBFields* AExtraFields)
    {
        // A second call destroys the earlier form first, so a chooser returned before must not be
        // used after it.
        Form.reset(TForm::Create(nullptr));
        Form->SetBounds(100, 100, 560, 320);
        auto* Chooser = TOVIXMLFieldChooser::Create(Form.get());
        Chooser->SetAlign(TAlign::alClient);
        Chooser->SetParent(Form.get());
        Chooser->SetImages(dmDialogsData->GetSmallImages(Chooser));
        // A mask of 0 requires no field flag.
        Chooser->Load(Storage->DataProvider(), 0, AExtraFields);
        Form->Show();
        PumpMessages();
        return Chooser;
    }
    static std::vector<UnicodeString> Captions(TZOLTreeList* AList)
    {
        std::vector<UnicodeString> Result;
        for (Integer I = 0; I < AList->RootNode()->GetChildrenCount(); ++I)
            Result.push_back(AList->RootNode()->GetChild(I)->GetValue(0));
        return Result;
    }
    static void Select(TZOLTreeList* AList, std::initializer_list<UnicodeStringView> ACaptions)
    {
        // The nodes are looked up before anything is changed. A missing caption ends this helper
        // alone, and the calling test goes on with its old selection.
        std::vector<TZOLTreeListNode*> Nodes;
        for (UnicodeStringView Caption : ACaptions) {
            Nodes.push_back(AList->RootNode()->FindByText(Caption, 0, false));
            ASSERT_NE(Nodes.back(), nullptr);
        }
        // The last caption gets the focus, so at least one is needed. Clearing the selection after
        // the focus move leaves just the named nodes selected.
        AList->SetFocusedNode(Nodes.back());
        AList->SubClass()->SelectNone();
        for (TZOLTreeListNode* Node : Nodes)
            Node->SetSelected(true);
    }
    template <class T> static T* OpenForm()
    {
        for (Integer I = 0; I < Screen()->CustomFormCount(); ++I)
            if (auto* Found = dynamic_cast<T*>(Screen()->CustomForms(I))) return Found;
        // Callers must check for null, which means that no form of class T exists at the moment.
        return nullptr;
    }
    [[nodiscard]] TOVIXMLPlaylistPreimage* NewPreimage()
    {
        auto* Factory = static_cast<TOVIXMLPlaylistPreimageFactory*>(Storage->PreimageFactory());
        // The fixture owns the result, and another call destroys the one handed out before.
        Preimage.reset(static_cast<TOVIXMLPlaylistPreimage*>(Factory->CreatePreimage()));
        return Preimage.get();
    }
    void Press(TControl* AButton) { ClickOnce(Null, AButton, AButton->ClientRect().CenterPoint()); }

    std::unique_ptr<TOVIXMLCustomDataStorage> Storage{TOVIXMLTestStorage::Create(nullptr)};
    std::unique_ptr<TOVIXMLPlaylistPreimage> Preimage;
    std::unique_ptr<TForm> Form;
};
