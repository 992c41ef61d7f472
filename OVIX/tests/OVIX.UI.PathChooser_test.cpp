/*
 * Takes one path chooser adapter through adding, reading, deleting and clearing paths, including
 * null paths and indexes out of range.
 */
#include "OVIX.UI.PathChooser.h"

#include "UIControlAdapterTest.h"

namespace {

class UIPathChooser : public TUIControlAdapterTest
{};

} // namespace

TEST_F(UIPathChooser, ThePathChooserAddsReadsAndDeletesPaths)
{
    TInterfacePtr<IOVIXUIPathChooser> Chooser;
    ASSERT_TRUE(Supports(Make(IOVIXUIPathChooser::IID).get(), Chooser));
    ASSERT_EQ(Set(Chooser.get(), 31, Variant(false)), S_OK);
    EXPECT_FALSE(Get(Chooser.get(), 31).AsBoolean());
    // Setting property 31 may have left events behind; after this a "Changed" can come only from
    // the added paths.
    Handler->Events.clear();
    ASSERT_EQ(Chooser->AddPath(CreateOVIXString(u"/music").get(), 1), S_OK);
    ASSERT_EQ(Chooser->AddPath(CreateOVIXString(u"/podcasts").get(), 0), S_OK);
    EXPECT_TRUE(Handler->Saw("Changed"));
    EXPECT_EQ(Chooser->AddPath(nullptr, 0), E_INVALIDARG);
    ASSERT_EQ(Chooser->GetPathCount(), 2);

    struct
    {
        Integer Index;
        HRESULT Expected;
        const char16_t* Path;
        Integer Recursive;
    } const Cases[] = {{0, S_OK, u"/music", -1}, {1, S_OK, u"/podcasts", 0}, {-1, E_INVALIDARG, u"", 0},
                       {2, E_INVALIDARG, u"", 0}};
    // The recursive flag went in as 1 for the first path and is read back as -1, so callers should
    // test it for non-zero and not for 1.
    for (const auto& C : Cases) {
        IOVIXString* Path = nullptr;
        // Starts at 7, a value no case expects, so a failed call must have written the 0 itself.
        Integer Recursive = 7;
        EXPECT_EQ(Chooser->GetPath(C.Index, &Path, &Recursive), C.Expected) << C.Index;
        const auto Held = TInterfacePtr<IOVIXString>::Attach(Path);
        EXPECT_EQ(Held ? OVIXStringToString(Held.get()) : UnicodeString(), C.Path) << C.Index;
        EXPECT_EQ(Recursive, C.Recursive) << C.Index;
    }
    EXPECT_EQ(Chooser->DeletePath(2), E_INVALIDARG);
    // Index 2 was one past the end and removed nothing, so one of the two paths remains after
    // this.
    ASSERT_EQ(Chooser->DeletePath(0), S_OK);
    EXPECT_EQ(Chooser->GetPathCount(), 1);
    ASSERT_EQ(Chooser->Clear(), S_OK);
    EXPECT_EQ(Chooser->GetPathCount(), 0);
}
