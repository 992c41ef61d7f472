// The legacy converter's layout files: the flat files of 2.11 and 3.00 skins made per-window files, and
// the per-window files made schema layouts.

#include "VOZ.Skins.v300.h"

#include "VOZ.Layout.h"
#include "VOZ.Schema.h"
#include "VOZ.Skins.h"
#include "ZOL.FileFormats.Ini.h"
#include "ZOL.Graphics.SkinImage.h"
#include "ZOL.Graphics.h"
#include "ZOL.Parsers.h"
#include "ZOL.Utils.Strings.h"

#include "RTL.Classes.h"
#include "RTL.Encoding.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

using namespace std::string_view_literals;

namespace {

using enum TVOZSkinFileKind;

// These three names tie the two halves together: the flat normalization writes them as the class
// of each pane, and ConvertLayoutItem compares against them to choose the kind of schema item. A
// pane whose class matches none of them becomes a plain Item.
constexpr UnicodeStringView TextureItemClass = u"TOVIXLayoutTextureItem";
constexpr UnicodeStringView ContainerItemClass = u"TOVIXLayoutContainerItem";
constexpr UnicodeStringView DockSiteItemClass = u"TOVIXLayoutDockSiteItem";

bool Same(UnicodeStringView A, UnicodeStringView B)
{
    return zoCompareTokens(A, B);
}

UnicodeString AttributeOf(const TZOLXMLNode* ANode, UnicodeStringView AName)
{
    return ANode->Attributes()->GetValue(AName);
}

// A missing attribute gives false, so an element without an align never counts as aligned.
bool HasAttribute(const TZOLXMLNode* ANode, UnicodeStringView AName, UnicodeStringView AValue)
{
    TZOLXMLAttribute* Attribute;
    return ANode->Attributes()->Find(AName, Attribute) && Same(Attribute->Value.View(), AValue);
}

// An empty align or class writes no attribute. The name is written in either case.
TZOLXMLNode* AddItem(TZOLXMLNode* AParent, UnicodeStringView AAlign, UnicodeStringView AName,
                     UnicodeStringView AClass)
{
    TZOLXMLNode* Item = AParent->Add(u"item");
    if (!AAlign.empty()) Item->Attributes()->SetValue(u"align", AAlign);
    Item->Attributes()->SetValue(u"name", AName);
    if (!AClass.empty()) Item->Attributes()->SetValue(u"class", AClass);
    return Item;
}

// A flat document with one root: a lone "items" is renamed, several top-level elements go into a new
// root, the last first.
void BringToOneRoot(TZOLXMLDocument* ADocument)
{
    // A single root with a name other than "items" is kept as it is. An empty document stays
    // empty, so callers test Count() before they take Nodes(0).
    if (ADocument->Count() == 1) {
        if (Same(ADocument->Nodes(0)->NodeName().View(), u"items")) ADocument->Nodes(0)->SetNodeName(u"layout");
        return;
    }
    if (ADocument->Count() < 2) return;
    // The new root is itself the last top-level node, hence the start at Count() - 2: with three
    // elements the count is now 4 and the loop takes 2, 1, 0. Counting down keeps the lower
    // indexes valid while nodes leave the list.
    TZOLXMLNode* Root = ADocument->Add(u"layout");
    for (Integer I = ADocument->Count() - 2; I >= 0; --I)
        ADocument->Nodes(I)->SetParent(Root);
}

// Moves every child of AParent but the last, from the last to the first, into ATarget.
void MoveOthersInto(TZOLXMLNode* AParent, TZOLXMLNode* ATarget)
{
    // The target must be the last child of AParent or lie inside it, because the last child is the
    // one left in place. Callers therefore add the target first and any further siblings after
    // this call. With fewer than two children nothing moves.
    for (Integer I = AParent->Count() - 2; I >= 0; --I)
        AParent->Nodes(I)->SetParent(ATarget);
}

// Looks at direct children, not deeper ones, and returns null when none has the alignment.
TZOLXMLNode* FirstChildAligned(TZOLXMLNode* AElement, UnicodeStringView AAlign)
{
    for (Integer I = 0; I < AElement->Count(); ++I)
        if (HasAttribute(AElement->Nodes(I), u"align", AAlign)) return AElement->Nodes(I);
    return nullptr;
}

// Panes aligned left only beside others get a client pane, so that a window always fills.
void FixAlignments(TZOLXMLNode* AElement)
{
    // Children are settled before their parent. The parent's own rules then change the align of
    // its direct children, not of anything below them.
    for (Integer I = 0; I < AElement->Count(); ++I)
        FixAlignments(AElement->Nodes(I));
    // Two left panes filling a client element: the first becomes the client and the second goes to
    // the right. The element then has a client child, so the rule below returns without a further
    // change.
    if (HasAttribute(AElement, u"align", u"client") && AElement->Count() == 2 &&
        HasAttribute(AElement->Nodes(0), u"align", u"left") && HasAttribute(AElement->Nodes(1), u"align", u"left")) {
        AElement->Nodes(0)->Attributes()->SetValue(u"align", u"client");
        AElement->Nodes(1)->Attributes()->SetValue(u"align", u"right");
    }
    // Applies where a left pane exists but no client does. A right pane is preferred as the
    // client, so left + right becomes left + client. Without one, a top or bottom neighbour makes
    // the left pane the client, so left + top becomes client + top. Panes that are all aligned
    // left stay as they are.
    TZOLXMLNode* Left = FirstChildAligned(AElement, u"left");
    if (!Left || FirstChildAligned(AElement, u"client")) return;
    if (TZOLXMLNode* Right = FirstChildAligned(AElement, u"right"))
        Right->Attributes()->SetValue(u"align", u"client");
    else if (FirstChildAligned(AElement, u"top") || FirstChildAligned(AElement, u"bottom"))
        Left->Attributes()->SetValue(u"align", u"client");
}

bool IsNameCharacterToReplace(Char C)
{
    static constexpr UnicodeStringView Characters = u"%=:+-\\/*;,|(){}<>[].@#$^&?!\"' \r\n\t\u00AB\u00BB\u201C\u201D";
    return Characters.find(C) != UnicodeStringView::npos;
}

// A valid identifier passes unchanged. Otherwise the listed characters become underscores, so "My
// Pane-1" gives "My_Pane_1". If that is still no identifier, as with "1st", which starts with a
// digit, a generated ID replaces the name, and nothing can find the item by its old name any more.
UnicodeString ValidItemName(UnicodeStringView AName)
{
    if (IsValidIdent(AName)) return UnicodeString(AName);
    UnicodeString Result(AName);
    std::replace_if(Result.begin(), Result.end(), IsNameCharacterToReplace, u'_');
    return IsValidIdent(Result) ? Result : TVOZSchema::GenerateID();
}

// A missing attribute adds no property at all, which lets ConvertLayoutItem drop a properties node
// that received nothing.
void CopyAttribute(TZOLXMLNode* AElement, TZOLXMLNode* AProperties, UnicodeStringView AName,
                   UnicodeStringView APropertyName)
{
    TZOLXMLAttribute* Attribute;
    if (AElement->Attributes()->Find(AName, Attribute))
        TVOZSchema::AddProperty(AProperties, APropertyName, Attribute->Value.View());
}

// How a legacy item converts.
enum class TLegacyItemKind
{
    None,
    Texture,
    Container,
    TabSite,
    PlaylistSite,
    WindowSite,
    Site
};

// Whether no element lies deeper than the layouts allow; walks without recursion, as the document comes
// from a skin and the conversion recurses.
bool IsWithinLayoutDepth(TZOLXMLNode* ADocument)
{
    // The document node counts as depth 0 and its top-level elements as depth 1. An element
    // exactly at VOZMaxLayoutDepth is accepted, and one level more fails.
    std::vector<std::pair<TZOLXMLNode*, Integer>> Pending{{ADocument, 0}};
    while (!Pending.empty()) {
        // The pair is copied, not referenced, because pop_back and the later emplace_back calls
        // would invalidate a reference into the vector.
        const auto [Node, Depth] = Pending.back();
        Pending.pop_back();
        if (Node->Count() > 0 && Depth + 1 > VOZMaxLayoutDepth) return false;
        for (Integer I = 0; I < Node->Count(); ++I)
            Pending.emplace_back(Node->Nodes(I), Depth + 1);
    }
    return true;
}

// A legacy text document; XML that is not well formed raises the reader's error.
void LoadLegacyDocument(const TVOZSkinFile* AFile, TZOLXMLDocument* ADocument, TEncoding* AEncoding)
{
    AFile->ReadData([&](TStream* AStream) {
        ADocument->LoadFromStream(AStream, AEncoding);
        // Throws a copy of the stored error, so it does not depend on the document, which may be
        // destroyed while the exception travels up.
        if (const EZOLXMLException* Error = ADocument->LoadError()) throw *Error;
    });
    // The check stands here so that each loaded document passes it before NormalizeFlatItem,
    // FixAlignments or ConvertLayoutItem recurse into it.
    if (!IsWithinLayoutDepth(ADocument)) throw EVOZException(u"Layout document too deep: " + AFile->Name);
}

} // namespace

// ---- Layouts ----

// A per-window file is read as code page 1251 unless it declares its encoding, and leaves the skin.
void TVOZSkinFormatJUX3v2Converter::TakeWindowLayout(TVOZSkinFile* AFile, TZOLXMLDocument* ADocument)
{
    // GetEncoding returns an object the caller must free, unlike the shared TEncoding::ANSI() used
    // for the flat files.
    const std::unique_ptr<TEncoding> Cyrillic(TEncoding::GetEncoding(1251));
    LoadLegacyDocument(AFile, ADocument, Cyrillic.get());
    // Removed after a successful load, so a document that raises an error is still in the skin.
    // Once a window is taken, a later search for it by name finds nothing, which ConvertLayoutFile
    // and ConvertLayoutItem rely on to convert it a single time.
    Skin()->Files()->Remove(AFile);
}

// The caller owns the result, which is never null: a skin without the file gives an empty
// document. The flat file itself stays in the skin, unlike the files read by TakeWindowLayout.
TVOZLegacyXML* TVOZSkinFormatJUX3v2Converter::LoadFlatLayout(UnicodeStringView AName)
{
    std::unique_ptr<TVOZLegacyXML> Document(TVOZLegacyXML::Create());
    TVOZSkinFile* File;
    if (Skin()->Files()->Find(AName, sfkXML, File)) LoadLegacyDocument(File, Document.get(), TEncoding::ANSI());
    return Document.release();
}

// Saves a layout of one fixed-size container at the top. The pane name matters more than the file
// name here, since ConvertLayoutItem later uses it as the texture name and to gather the
// container's controls.
void TVOZSkinFormatJUX3v2Converter::WritePaneFile(const UnicodeString& AFileName, UnicodeStringView APane)
{
    const std::unique_ptr<TZOLXMLDocument> Document(TZOLXMLDocument::Create());
    TZOLXMLNode* Item = Document->Add(u"layout")->Add(u"item");
    Item->Attributes()->SetValue(u"align", u"top");
    Item->Attributes()->SetValue(u"AllowResizeByHeight", u"0");
    Item->Attributes()->SetValue(u"AllowResizeByWidth", u"0");
    Item->Attributes()->SetValue(u"class", ContainerItemClass);
    Item->Attributes()->SetValue(u"name", APane);
    Skin()->Resources()->SaveSchema(AFileName, Document.get());
}

void TVOZSkinFormatJUX3v2Converter::NormalizeFlatLayouts()
{
    // These five windows are written whatever the skin contains. The pane names are the later
    // ones, such as EQ and TCINFO, to which Upgrade300 renames the bitmaps and settings sections
    // after this method returns.
    WritePaneFile(u"DropWheel", u"DropWheel");
    WritePaneFile(u"EqFrame", u"EQ");
    WritePaneFile(u"QFI", u"QFI");
    WritePaneFile(u"TrayControl", u"TCCTRL");
    WritePaneFile(u"TrayControlFlow", u"TCINFO");

    const std::unique_ptr<TVOZLegacyXML> Main(LoadFlatLayout(u"MainLayout"));
    BringToOneRoot(Main.get());
    if (Main->Count() > 0) {
        TZOLXMLNode* Root = Main->Nodes(0);
        NormalizeFlatItem(Root);
        if (AllInOneMode()) {
            TZOLXMLAttributes* Attributes = Root->Attributes();
            // Negative minimums from the settings are raised to 0. In all-in-one mode the width is
            // always fixed, while the height is fixed only when FormDisableResizing is set.
            Attributes->SetValueAsSize(u"MinSize", {std::max(0, FConfig->ReadInteger(u"FILE", u"FormMinW", 0)),
                                                   std::max(0, FConfig->ReadInteger(u"FILE", u"FormMinH", 0))});
            Attributes->SetValue(u"AllowResizeByWidth", u"0");
            if (FConfig->ReadBool(u"FILE", u"FormDisableResizing", false))
                Attributes->SetValue(u"AllowResizeByHeight", u"0");
        }
        // Runs after NormalizeFlatItem so that the panes added there, such as the bottom MainDock,
        // count when a client is chosen.
        FixAlignments(Root);
        Skin()->Resources()->SaveSchema(u"MainFrame", Main.get());
    }

    const std::unique_ptr<TVOZLegacyXML> Playlist(LoadFlatLayout(u"PlaylistLayout"));
    BringToOneRoot(Playlist.get());
    if (Playlist->Count() > 0) {
        TZOLXMLNode* Root = Playlist->Nodes(0);
        NormalizeFlatItem(Root);
        // The order matters. The client item is added first, and as the last child it receives all
        // earlier content. The four bars are added after the move and so stay beside it under the
        // root. The client has neither name nor class and later becomes a plain Item.
        TZOLXMLNode* Client = Root->Add(u"item");
        Client->Attributes()->SetValue(u"align", u"client");
        MoveOthersInto(Root, Client);
        AddItem(Root, u"bottom", u"PlsBottomBar", TextureItemClass);
        AddItem(Root, u"left", u"PlsLeftBar", TextureItemClass);
        AddItem(Root, u"right", u"PlsRightBar", TextureItemClass);
        AddItem(Root, u"top", u"PlsTopDock", ContainerItemClass);
        FixAlignments(Root);
        Skin()->Resources()->SaveSchema(u"PlaylistFrame", Playlist.get());
    }
}

// Children first: the flat attributes take their per-window names and the panes their classes.
void TVOZSkinFormatJUX3v2Converter::NormalizeFlatItem(TZOLXMLNode* AElement)
{
    // Going down before changing this element keeps the panes added below out of the walk. If the
    // parent came first, the TabCtrl child that NormalizeFlatTabPane adds would be visited and
    // treated as a flat tab pane again.
    for (Integer I = 0; I < AElement->Count(); ++I)
        NormalizeFlatItem(AElement->Nodes(I));
    TZOLXMLAttributes* Attributes = AElement->Attributes();
    Attributes->Remove(u"ResizeH");
    Attributes->Remove(u"ResizeW");
    Attributes->Rename(u"Control", u"name");
    Attributes->Rename(u"Level", u"AlignLevel");
    TZOLXMLAttribute* Name;
    // A layout root and elements without a name get the attribute changes above but no class, so
    // they convert to plain items.
    if (Same(AElement->NodeName().View(), u"layout") || !Attributes->Find(u"name", Name)) return;

    // The main frame keeps its own children and gains a texture client and a bottom dock. Its new
    // name, Main, is read again below and matches no special case, so it ends up a container.
    if (Same(Name->Value.View(), u"MainFrame")) {
        AddItem(AElement, {}, u"MainClient", TextureItemClass);
        AddItem(AElement, u"bottom", u"MainDock", TextureItemClass);
        Attributes->SetValue(u"AllowResizeByWidth", u"0");
        Attributes->SetValue(u"name", u"Main");
    }
    const UnicodeString Pane = AttributeOf(AElement, u"name");
    if (Same(Pane, u"TabCtrl"))
        NormalizeFlatTabPane(AElement);
    else if (Same(Pane, u"PlaylistFrame") || Same(Pane, u"Container") || Same(Pane, u"EqualizerFrame"))
        Attributes->SetValue(u"class", DockSiteItemClass);
    else
        Attributes->SetValue(u"class", ContainerItemClass);
}

// The tab strip of a flat playlist becomes a texture pane holding the tab site and the scroll buttons'
// containers.
void TVOZSkinFormatJUX3v2Converter::NormalizeFlatTabPane(TZOLXMLNode* AElement)
{
    const std::unique_ptr<TZOLDib> Tabs(Skin()->Resources()->LoadBitmap(u"TabCtrl"));
    // Without a tab bitmap the pane and the settings stay untouched, and no class is set here.
    if (Tabs->Empty()) return;

    // The single left offset becomes the left side of a rectangle: an Offset of 8 is stored as
    // TabsOffset 8, 0, 0, 0.
    FConfig->WriteRect(u"TabCtrl", u"TabsOffset", {FConfig->ReadInteger(u"TabCtrl", u"Offset", 0), 0, 0, 0});
    FConfig->DeleteKey(u"TabCtrl", u"Offset");
    // The side margin grows by 2 on both sides, and the old one-number text offset becomes the
    // top: MargineOffset 4 and TextOffset 1 give 6, 1, 6, 0. The same key is read as a number and
    // rewritten as a rectangle, so this must run once per skin.
    for (const UnicodeStringView Prefix : {u"CustomTab", u"ActiveTab"}) {
        const UnicodeString TextOffset = UnicodeString(Prefix) + u"TextOffset";
        const Integer Margin = FConfig->ReadInteger(u"TabCtrl", UnicodeString(Prefix) + u"MargineOffset", 0) + 2;
        FConfig->WriteRect(u"TabCtrl", TextOffset, {Margin, FConfig->ReadInteger(u"TabCtrl", TextOffset, 0), Margin, 0});
    }

    TZOLXMLAttributes* Attributes = AElement->Attributes();
    Attributes->SetValue(u"class", TextureItemClass);
    Attributes->SetValue(u"name", u"TabCtrlContainer");
    // The outer pane has given up the name TabCtrl, and this inner dock site takes it over.
    // ConvertLayoutItem recognises the tab site by exactly this pair of name and class.
    AddItem(AElement, u"client", u"TabCtrl", DockSiteItemClass);

    // A placement of 0, also the default, puts both buttons at the right, with TCP on level 1 so
    // that the two do not share a level. Any other value puts TCP at the left on level 0, for
    // which no AlignLevel is written.
    const bool NextToEachOther = FConfig->ReadInteger(u"TabCtrl", u"ScrollBtnPlacement", 0) == 0;
    const struct
    {
        UnicodeStringView Button;
        UnicodeStringView Align;
        Integer Level;
    } Buttons[] = {{u"TCN", u"right", 0}, {u"TCP", NextToEachOther ? u"right" : u"left", NextToEachOther ? 1 : 0}};
    const std::unique_ptr<TZOLSkinImage> Image(TZOLSkinImage::Create());
    for (const auto& [Button, Align, Level] : Buttons) {
        // One image object serves both buttons, so it is emptied before the second is loaded.
        Image->Clear();
        LoadLegacyBitmapImage(Button, Image.get(), 1);
        // The bitmap holds four states side by side, so a 64 by 16 strip gives a container and
        // button of 16 by 16.
        Image->SetFrameCount(4);
        const TSize Size{Image->GetFrameWidth(), Image->Height()};
        const UnicodeString Container = UnicodeString(Button) + u"_Container";
        TZOLXMLNode* Item = AddItem(AElement, Align, Container, ContainerItemClass);
        Item->Attributes()->SetValueAsSize(u"MinSize", Size);
        if (Level > 0) Item->Attributes()->SetValueAsInteger(u"AlignLevel", Level);
        // The button moves into its own container, anchored left and top without margins. The
        // layout now positions the container, and the button just fills it.
        FConfig->WriteString(u"Parents", Button, Container);
        FConfig->WriteRect(Button, u"PlaceAnchors", {1, 1, 0, 0});
        FConfig->WriteRect(Button, u"PlaceMargins", {});
        FConfig->WriteInteger(Button, u"PlaceWidth", Size.cx);
        FConfig->WriteInteger(Button, u"PlaceHeight", Size.cy);
    }

    // Both steps come last: the bitmap had to be found under its old name above, and the copied
    // section should include the rectangles written earlier. TabCtrl keeps its settings for the
    // tab site, while the container gets the bitmap and a copy of them.
    Skin()->Files()->Rename(u"TabCtrl", u"TabCtrlContainer", sfkBitmap);
    FConfig->WriteSectionText(u"TabCtrlContainer", FConfig->ReadSectionText(u"TabCtrl"));
}

// A skin without the legacy file is skipped silently. An empty document saves no schema, although
// its file has already left the skin.
void TVOZSkinFormatJUX3v2Converter::ConvertLayoutFile(UnicodeStringView ALegacyName, const UnicodeString& ANewName)
{
    TVOZSkinFile* File;
    if (!Skin()->Files()->Find(ALegacyName, sfkXML, File)) return;
    const std::unique_ptr<TZOLXMLDocument> Legacy(TZOLXMLDocument::Create());
    TakeWindowLayout(File, Legacy.get());
    if (Legacy->Count() == 0) return;

    const std::unique_ptr<TZOLXMLDocument> Layout(TZOLXMLDocument::Create());
    TZOLXMLNode* Root = Layout->Add(u"item");
    // Converts the first top-level element and what lies below it; further top-level elements are
    // not read. The wrapping below must follow, since it works on the items node this call
    // creates.
    ConvertLayoutItem(Legacy->Nodes(0), Root);
    if (AllInOneMode() && Same(ALegacyName, u"MainFrame"))
        WrapLayoutRoot(Root, FConfig->ReadBool(u"FILE", u"FormDisableResizing", false),
                       {FConfig->ReadInteger(u"FILE", u"FormMinW", 0), FConfig->ReadInteger(u"FILE", u"FormMinH", 0)});
    // The prefix covers both TrayControl and TrayControlFlow. They get fixed sizing without a
    // minimum.
    if (zoBeginsWith(ALegacyName, u"TrayControl", true)) WrapLayoutRoot(Root, true, {});
    Skin()->Resources()->SaveSchema(ANewName, Layout.get());
}

// The root's items move into one client item, the last first, which takes the window's sizing options.
void TVOZSkinFormatJUX3v2Converter::WrapLayoutRoot(TZOLXMLNode* ARoot, bool ADisableResizing,
                                                   const TSize& AMinimalSize)
{
    TZOLXMLNode* Items = ARoot->FindNode(u"items");
    // ConvertLayoutItem adds an items node only when there are children, so a root without
    // children has nothing to wrap.
    if (!Items) return;
    TZOLXMLNode* Wrap = Items->Add(u"item");
    Wrap->Attributes()->SetValue(u"class", u"Item");
    TZOLXMLNode* Properties = Wrap->Add(u"properties");
    // Wrap is the last child of Items and so stays behind, while its former siblings move into its
    // own items node.
    MoveOthersInto(Items, Wrap->Add(u"items"));
    TVOZSchema::AddProperty(Properties, u"Alignment", u"laClient"sv);
    if (ADisableResizing) {
        TVOZSchema::AddProperty(Properties, u"AllowResizeByHeight", false);
        TVOZSchema::AddProperty(Properties, u"AllowResizeByWidth", false);
    }
    // One side other than 0 is enough to write the minimum, so 0 by 300 is stored. Only 0 by 0
    // means there is none.
    if (AMinimalSize.cx != 0 || AMinimalSize.cy != 0)
        TVOZSchema::AddProperty(Properties, u"SizeMinimal", zoPointToString({AMinimalSize.cx, AMinimalSize.cy}));
}

// Fills AItem, which the caller has already added to the output, from one legacy element, then
// recurses into the children. It also changes ALegacy: new names, a fixed width or an embedded
// window are written there first, so that the common code at the end picks them up like attributes
// from the skin.
void TVOZSkinFormatJUX3v2Converter::ConvertLayoutItem(TZOLXMLNode* ALegacy, TZOLXMLNode* AItem)
{
    const bool AllInOne = AllInOneMode();
    UnicodeString Name = AttributeOf(ALegacy, u"name");
    // Returns before a class or properties are set, so AItem stays the bare element the caller
    // added.
    if (AllInOne && Same(Name, u"PlsTopDock")) return;

    TLegacyItemKind Kind = TLegacyItemKind::None;
    if (HasAttribute(ALegacy, u"class", TextureItemClass))
        Kind = TLegacyItemKind::Texture;
    else if (HasAttribute(ALegacy, u"class", ContainerItemClass))
        Kind = TLegacyItemKind::Container;
    else if (HasAttribute(ALegacy, u"class", DockSiteItemClass)) {
        // Dock sites share one class, so the name decides. The playlist and equalizer frames are
        // separate windows docked at a site unless the skin is all-in-one, in which case their
        // layout is built into this one.
        if (Same(Name, u"TabCtrl"))
            Kind = TLegacyItemKind::TabSite;
        else if (Same(Name, u"Container"))
            Kind = TLegacyItemKind::PlaylistSite;
        else if (!Same(Name, u"PlaylistFrame") && !Same(Name, u"EqualizerFrame"))
            Kind = TLegacyItemKind::Site;
        else if (!AllInOne)
            Kind = TLegacyItemKind::WindowSite;
        else {
            TVOZSkinFile* Window;
            // TakeWindowLayout removes the file, so a window is embedded once. A frame that names
            // itself inside its own layout finds no file the second time, which ends the
            // recursion.
            if (Skin()->Files()->Find(Name, sfkXML, Window)) {
                const std::unique_ptr<TZOLXMLDocument> Embedded(TZOLXMLDocument::Create());
                TakeWindowLayout(Window, Embedded.get());
                if (Embedded->Count() > 0) {
                    // The copy hangs below ALegacy, so the loop at the end converts it as an
                    // ordinary child. It has to be a copy because the embedded document is
                    // destroyed at the end of this block.
                    TZOLXMLNode* Copy = ALegacy->Add(u"");
                    Copy->Assign(Embedded->Nodes(0));
                    Copy->Attributes()->SetValue(u"Align", u"Client");
                }
            }
        }
    }

    // Indexed by TLegacyItemKind, in its order: a tab site becomes a Container, a playlist site an
    // Item, a window site a DockSite.
    static constexpr UnicodeStringView ClassNames[] = {u"Item",      u"Texture", u"Container", u"Container",
                                                       u"Item",      u"DockSite", u"Site"};
    TZOLXMLNode* Properties = AItem->Add(u"properties");
    AItem->Attributes()->SetValue(u"class", ClassNames[size_t(Kind)]);
    switch (Kind) {
    case TLegacyItemKind::None:
        break;
    case TLegacyItemKind::TabSite:
        ConvertPlaylistTabs(ALegacy, AItem);
        break;
    case TLegacyItemKind::PlaylistSite:
        ALegacy->Attributes()->SetValue(u"name", u"PlaylistSite");
        ConvertPlaylistSite(AItem);
        break;
    case TLegacyItemKind::WindowSite:
    case TLegacyItemKind::Site:
        // The control keeps the original name while the item gets a suffix: PlaylistFrame is shown
        // by an item called PlaylistFrameSite. The MainDock binding below uses that name as its
        // source, so the suffix must not change alone.
        TVOZSchema::AddProperty(Properties, u"ControlName", Name);
        ALegacy->Attributes()->SetValue(u"name", Name + u"Site");
        break;
    case TLegacyItemKind::Texture:
    case TLegacyItemKind::Container: {
        TVOZSchema::AddProperty(Properties, u"Texture", Name);
        if (Same(Name, u"TCCTRL")) ALegacy->Attributes()->SetValue(u"AllowResizeByWidth", u"0");
        // Outside all-in-one mode the main dock's state follows the visibility of the playlist's
        // dock site. In all-in-one mode no such window site is made, so the link is left out.
        if (!AllInOne && Same(Name, u"MainDock"))
            AddBinding(Properties, u"PlaylistFrameSite", u"Visibility", u"State");
        // The expression inverts the value: the top dock is visible while the playlist is not
        // docked.
        if (!AllInOne && Same(Name, u"PlsTopDock"))
            AddBinding(Properties, u"PlaylistFrame", u"Docked", u"Visibility", u"not Value");
        if (Kind == TLegacyItemKind::Container) {
            CopyAttribute(ALegacy, Properties, u"ClipChildrens", u"ClipChildrens");
            // The controls node is needed as a place for ConvertControls to write to, and goes
            // again if nothing was added.
            TZOLXMLNode* Controls = AItem->Add(u"controls");
            ConvertControls(Controls, Name);
            TVOZSchema::RemoveIfEmpty(Controls, false);
        }
        break;
    }
    }

    // Read again because the switch may have renamed the legacy element.
    Name = AttributeOf(ALegacy, u"name");
    CopyAttribute(ALegacy, Properties, u"align", u"Alignment");
    // The prefix goes in front of the value as it stands, so "left" becomes "laleft". It is added
    // after copying, so an element without an align gets no Alignment property.
    if (TZOLXMLNode* Alignment; TVOZSchema::FindProperty(Properties, u"Alignment", Alignment))
        Alignment->Attributes()->SetValue(u"value", u"la" + Alignment->Attributes()->GetValue(u"value"));
    if (!Name.empty()) AItem->Attributes()->SetValue(u"name", ValidItemName(Name));
    if (!AllInOne && (Same(Name, u"PlsLeftBar") || Same(Name, u"PlsRightBar") || Same(Name, u"PlsBottomBar")))
        AddBinding(Properties, u"PlaylistFrame", u"Docked", u"State");
    CopyAttribute(ALegacy, Properties, u"AlignLevel", u"AlignmentLevel");
    CopyAttribute(ALegacy, Properties, u"AlignMargins", u"AlignmentMargins");
    CopyAttribute(ALegacy, Properties, u"MaxSize", u"SizeMaximal");
    if (TZOLXMLNode* Maximal; TVOZSchema::FindProperty(Properties, u"SizeMaximal", Maximal))
        if (Maximal->Attributes()->GetValueAsSize(u"value") == TSize{5, 2000})
            Maximal->Attributes()->SetValueAsSize(u"value", {0, 0});
    CopyAttribute(ALegacy, Properties, u"MinSize", u"SizeMinimal");
    for (const UnicodeStringView Flag : {u"AllowResizeByHeight", u"AllowResizeByWidth", u"AutoSize"})
        CopyAttribute(ALegacy, Properties, Flag, Flag);
    // Comes after the last property is added. Properties may be gone from here on and must not be
    // used below.
    TVOZSchema::RemoveIfEmpty(Properties, true);

    TZOLXMLNode* Items = nullptr;
    for (Integer I = 0; I < ALegacy->Count(); ++I) {
        // Created with the first child, so a leaf has no empty items node. WrapLayoutRoot relies
        // on this to tell whether there is anything to wrap.
        if (!Items) Items = AItem->Add(u"items");
        ConvertLayoutItem(ALegacy->Nodes(I), Items->Add(u"item"));
    }
}

// Links gather under one "bindings" property, so an item can have several. Empty arguments are
// left out of the link, as with a binding that needs no expression.
void TVOZSkinFormatJUX3v2Converter::AddBinding(TZOLXMLNode* AProperties, UnicodeStringView ASource,
                                               UnicodeStringView ASourcePin, UnicodeStringView ATargetPin,
                                               UnicodeStringView AExpression)
{
    TZOLXMLNode* Link = TVOZSchema::FindOrAddProperty(AProperties, u"bindings")->Add(u"link");
    const std::pair<UnicodeStringView, UnicodeStringView> Attributes[] = {
        {u"Source", ASource}, {u"SourcePin", ASourcePin}, {u"TargetPin", ATargetPin}, {u"Expression", AExpression}};
    for (const auto& [AttributeName, Value] : Attributes)
        if (!Value.empty()) Link->Attributes()->SetValue(AttributeName, Value);
}
