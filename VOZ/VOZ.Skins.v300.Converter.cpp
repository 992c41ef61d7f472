// The legacy converter's driver and its control conversion.

#include "VOZ.Skins.v300.h"

#include "VOZ.Schema.h"
#include "VOZ.Skins.h"
#include "ZOL.Classes.StringList.h"
#include "ZOL.FileFormats.Ini.h"
#include "ZOL.Graphics.SkinImage.h"
#include "ZOL.Parsers.h"
#include "ZOL.Utils.Strings.h"

#include "RTL.Strings.h"

#include <algorithm>
#include <memory>
#include <set>
#include <vector>

RTL_DEFINE_CLASS(TVOZLegacyXML);
RTL_DEFINE_CLASS(TVOZSkinFormatJUX3v2Converter);
RTL_DEFINE_CLASS(TVOZSkinFormatJUX3v1Converter);
RTL_DEFINE_CLASS(TVOZSkinFormatJUXPv33Converter);
RTL_DEFINE_CLASS(TVOZSkinFormatJUXPv32Converter);
RTL_DEFINE_CLASS(TVOZSkinFormatJUXPv30Converter);

using namespace std::string_view_literals;

namespace {

using enum TVOZSkinFileKind;

// Runs at static initialisation. The 2.60 converter derives from the last class added here and
// registers itself in its own unit.
[[maybe_unused]] const bool Registered = [] {
    VOZSkinConverters()->Add(TVOZSkinConverter::Of<TVOZSkinFormatJUX3v2Converter>());
    VOZSkinConverters()->Add(TVOZSkinConverter::Of<TVOZSkinFormatJUX3v1Converter>());
    VOZSkinConverters()->Add(TVOZSkinConverter::Of<TVOZSkinFormatJUXPv33Converter>());
    VOZSkinConverters()->Add(TVOZSkinConverter::Of<TVOZSkinFormatJUXPv32Converter>());
    VOZSkinConverters()->Add(TVOZSkinConverter::Of<TVOZSkinFormatJUXPv30Converter>());
    return true;
}();

// The per-window layout files and the schema layouts they become, in the order of conversion.
constexpr std::pair<UnicodeStringView, UnicodeStringView> LayoutFiles[] = {
    {u"MainFrame", u"OVIXMainForm"},   {u"PlaylistFrame", u"PlaylistFrame"}, {u"EqualizerFrame", u"EqualizerFrame"},
    {u"DropWheel", u"DropWheel"},      {u"QFI", u"QFI"},                     {u"TrayControl", u"TrayControl"},
    {u"TrayControlFlow", u"TrayControlFlow"}};

// The legacy control table: class, legacy object name, binding and popup menu. The first match wins.
struct TLegacyControl
{
    // Name is either an object's own name, such as PlayBtn, or a class entry with its number, such
    // as ClassDigitsLabel;4, which GetControlInfo reaches through a CustomObjects value.
    UnicodeStringView ClassName, Name;
    // An empty Source means no binding and an empty PopupMenu means no such property. A Source
    // with empty pins still gives a binding, as with the action names of most buttons.
    UnicodeStringView Source{}, SourcePin{}, TargetPin{}, PopupMenu{};
};
// Slider, Gauge and TimeDisplay rows are provisional: RefineControlInfo picks the final slider
// class, sets a gauge's whole binding and may change a time display's source pin. "Slider" itself
// never reaches the schema.
constexpr TLegacyControl LegacyControls[] = {
    {u"Button", u"ACBtn", u"acUtilsAudioConverter"},
    {u"Button", u"OVIXOptions", u"acOptions"},
    {u"Button", u"Bookmarks", u"prvBookmarks"},
    {u"Button", u"btnABRepeat", u"acPlayerRepeatPartAB"},
    {u"Button", u"CloseBtn", u"acMainExit"},
    {u"Button", u"DSPBtn", u"acMainDSPManager"},
    {u"Button", u"FileCopy", u"acPlayableFileCopyFileToClipboard"},
    {u"Button", u"FileInfo", u"acPlayableFileShowFileInfo"},
    {u"Button", u"FindBtn", u"acSearchAdvanced"},
    {u"Button", u"HelpBtn", u"acHelp"},
    {u"Button", u"NextBtn", u"acPlayerNextTrack"},
    {u"Button", u"NextPLS", u"acPlaylistNext"},
    {u"Button", u"OpenBtn", u"acMainOpenFiles"},
    {u"Button", u"PauseBtn", u"acPlayerPause"},
    {u"Button", u"PlayBtn", u"acPlayerPlay"},
    {u"Button", u"PlayPauseBtn", u"acPlayerPlayPause"},
    {u"Button", u"PrevBtn", u"acPlayerPrevTrack"},
    {u"Button", u"PrevPLS", u"acPlaylistPrev"},
    {u"Button", u"QuickSearchBtn", u"acSearchQuick"},
    {u"Button", u"SleepBtn", u"acOptionShutdown"},
    {u"Button", u"StopBtn", u"acPlayerStop"},
    {u"Button", u"TagEdit", u"acPlaylistFocusedItemShowQTE"},
    {u"Button", u"TagEditBtn", u"acUtilsTagEditor"},
    {u"Button", u"TrayCPY", u"acPlayableFileCopyFileToClipboard"},
    {u"Button", u"VisNext", u"acVisualNext"},
    {u"Button", u"VisPrev", u"acVisualPrev"},
    {u"Button", u"AddBtn", {}, {}, {}, u"pmAdd"},
    {u"Button", u"DelBtn", {}, {}, {}, u"pmDelete"},
    {u"Button", u"btnPlaylistsListMenu", {}, {}, {}, u"pmPlaylistList"},
    {u"Button", u"LiB", {}, {}, {}, u"pmEqualizer"},
    {u"Button", u"MenuBtn", {}, {}, {}, u"pmMainMenu"},
    {u"Button", u"MiscBtn", {}, {}, {}, u"pmMisc"},
    {u"Button", u"PlsManBtn", {}, {}, {}, u"pmManagePlaylist"},
    {u"Button", u"PlsMenu", {}, {}, {}, u"pmMainMenu"},
    {u"Button", u"PlsOpt", {}, {}, {}, u"pmQuickOptions"},
    {u"Button", u"SortBtn", {}, {}, {}, u"pmSorting"},
    {u"Button", u"Utils", {}, {}, {}, u"pmUtilities"},
    {u"Button", u"PlaylistScroll_down"},
    {u"Button", u"PlaylistScroll_up"},
    {u"Button", u"DSPCfg", u"DSPPluginInfo", u"Action", u"Action"},
    {u"Button", u"EQBtn", u"EqualizerFrame", u"Visible", u"Action", u"pmEqualizer"},
    {u"Button", u"HideBtn", u"EqualizerFrame", u"Visible", u"Action"},
    {u"Button", u"PlsBtn", u"PlaylistFrame", u"Visible", u"Action", u"pmQuickOptions"},
    {u"Button", u"PlsClose", u"PlaylistFrame", u"Visible", u"Action"},
    {u"Button", u"TCN", u"PlaylistTabs", u"ScrollUp", u"Action"},
    {u"Button", u"TCP", u"PlaylistTabs", u"ScrollDown", u"Action"},
    {u"Button", u"ToTrayBtn", u"OVIXMainForm", u"Minimize", u"Action"},
    {u"Button", u"TrayRoll", u"TrayControl", u"RestoreFromTray", u"Action"},
    {u"Button", u"VisualBtn", u"prvVisual", u"ContextMenu", u"ContextMenu"},
    {u"Button", u"QFIClose", u"prvQFI", u"ActionClose", u"Action"},
    {u"Button", u"QFICopyFile", u"prvQFI", u"ActionCopyFile", u"Action"},
    {u"Button", u"QFICopyFileInfo", u"prvQFI", u"ActionCopyInfo", u"Action"},
    {u"Button", u"QFIEditTags", u"prvQFI", u"ActionEditInfo", u"Action"},
    {u"Switch", u"CapRadio", u"acPlayerRadioCapture"},
    {u"Switch", u"EQSwitch", u"acEqualizerSwitch"},
    {u"Switch", u"MuteBtn", u"acPlayerVolumeMute"},
    {u"Switch", u"Repeat_", u"acPlayerRepeat"},
    {u"Switch", u"Shuffle", u"acPlayerShuffle"},
    {u"Switch", u"StayOnTop", u"acMainStayOnTop"},
    {u"Switch", u"TrayDHFI", u"TrayControl", u"PinChildren", u"Action"},
    {u"Switch", u"TraySot", u"TrayControl", u"StayOnTop", u"Action"},
    {u"Slider", u"BalanceSlider", u"prvBalance", u"Action", u"Action"},
    {u"Slider", u"Chorus", u"prvChorus", u"Action", u"Action"},
    {u"Slider", u"Echo", u"prvEcho", u"Action", u"Action"},
    {u"Slider", u"Flanger", u"prvFlanger", u"Action", u"Action"},
    {u"Slider", u"PitchSlider", u"prvPitch", u"Action", u"Action"},
    {u"Slider", u"Reverb", u"prvReverb", u"Action", u"Action"},
    {u"Slider", u"ClassSeekBar", u"prvPlayerState", u"Action", u"Action", u"pmJump"},
    {u"Slider", u"SpeedSlider", u"prvSpeed", u"Action", u"Action"},
    {u"Slider", u"TempoSlider", u"prvTempo", u"Action", u"Action"},
    {u"Slider", u"VolumeBar", u"prvVolume", u"Action", u"Action"},
    {u"Slider", u"OVIXSlider1", u"prvEqualizer", u"Band1", u"Action"},
    {u"Slider", u"OVIXSlider2", u"prvEqualizer", u"Band2", u"Action"},
    {u"Slider", u"OVIXSlider3", u"prvEqualizer", u"Band3", u"Action"},
    {u"Slider", u"OVIXSlider4", u"prvEqualizer", u"Band4", u"Action"},
    {u"Slider", u"OVIXSlider5", u"prvEqualizer", u"Band5", u"Action"},
    {u"Slider", u"OVIXSlider6", u"prvEqualizer", u"Band6", u"Action"},
    {u"Slider", u"OVIXSlider7", u"prvEqualizer", u"Band7", u"Action"},
    {u"Slider", u"OVIXSlider8", u"prvEqualizer", u"Band8", u"Action"},
    {u"Slider", u"OVIXSlider9", u"prvEqualizer", u"Band9", u"Action"},
    {u"Slider", u"OVIXSlider10", u"prvEqualizer", u"Band10", u"Action"},
    {u"Slider", u"OVIXSlider11", u"prvEqualizer", u"Band11", u"Action"},
    {u"Slider", u"OVIXSlider12", u"prvEqualizer", u"Band12", u"Action"},
    {u"Slider", u"OVIXSlider13", u"prvEqualizer", u"Band13", u"Action"},
    {u"Slider", u"OVIXSlider14", u"prvEqualizer", u"Band14", u"Action"},
    {u"Slider", u"OVIXSlider15", u"prvEqualizer", u"Band15", u"Action"},
    {u"Slider", u"OVIXSlider16", u"prvEqualizer", u"Band16", u"Action"},
    {u"Slider", u"OVIXSlider17", u"prvEqualizer", u"Band17", u"Action"},
    {u"Slider", u"OVIXSlider18", u"prvEqualizer", u"Band18", u"Action"},
    {u"Slider", u"PreAmp", u"prvEqualizer", u"Preamp", u"Action"},
    {u"TimeDisplay", u"ClassDigitsLabel;1", u"prvSleepTime", u"Time", u"DisplayValue"},
    {u"TimeDisplay", u"SleepTime", u"prvSleepTime", u"Time", u"DisplayValue"},
    {u"TimeDisplay", u"ClassDigitsLabel;7", u"prvSystemTime", u"Time", u"DisplayValue"},
    {u"TimeDisplay", u"ClassDigitsLabel;4", u"prvPlayerState", u"TrackPosition", u"DisplayValue"},
    {u"DigitsDisplay", u"ClassDigitsLabel;5", u"prvPlayingFileInfo", u"BitRate", u"DisplayValue"},
    {u"DigitsDisplay", u"ClassDigitsLabel;6", u"prvPlayingFileInfo", u"SampleRate", u"DisplayValue"},
    {u"DigitsDisplay", u"ClassDigitsLabel;2", u"prvPlayerState", u"State", u"DisplayValue"},
    {u"DigitsDisplay", u"ClassDigitsLabel;3", u"prvPlayingFileInfo", u"Source", u"DisplayValue"},
    {u"CoverArtDisplay", u"ClassCoverArt", u"prvPlayingFileInfo", u"CoverArt", u"DisplayValue"},
    {u"CoverArtDisplay", u"QFICover", u"prvQFI", u"CoverArt", u"DisplayValue"},
    {u"Rating", u"ClassRating", u"prvPlayingFileInfo", u"Mark", u"DisplayValue"},
    {u"Rating", u"QFIRating", u"prvQFI", u"Mark", u"DisplayValue"},
    {u"Gauge", u"ClassLevelGauge", {}, {}, {}, u"pmDisplay"},
    {u"Gauge", u"TrayLC", u"prvVisual", u"LevelL", u"DisplayValue", u"pmDisplay"},
    {u"Gauge", u"TrayRC", u"prvVisual", u"LevelR", u"DisplayValue", u"pmDisplay"},
    {u"Animator", u"ClassAnimator", {}, {}, {}, u"pmDisplay"},
    {u"PlaylistBox", u"PlaylistBox", {}, {}, {}, u"pmPlaylistTabs"},
    {u"RunningLine", u"Infobar"},
    {u"RunningLine", u"TrayRS"},
    {u"TextDisplay", u"ClassTextLabel", u"prvPlayingFileInfo", u"FileInfo", u"DisplayValue"},
    {u"TextDisplay", u"ClassTextLabel;0", u"prvPlayingFileInfo", u"FileInfo", u"DisplayValue"},
    {u"TextDisplay", u"ClassTextLabel;1", u"prvPlayingFileInfo", u"FileInfo", u"DisplayValue"},
    {u"TextDisplay", u"ClassTextLabel;2", u"prvPlayingFileInfo", u"FileInfo", u"DisplayValue"},
    {u"TextDisplay", u"ClassTextLabel;3", u"prvPlayingFileInfo", u"FileInfo", u"DisplayValue"},
    {u"TextDisplay", u"ClassTextLabel;4", u"prvPlayingFileInfo", u"FileInfo", u"DisplayValue"},
    {u"TextDisplay", u"ClassTextLabel;5", u"prvPlayingFileInfo", u"FileInfo", u"DisplayValue"},
    {u"TextDisplay", u"CountLabel", u"Playlist", u"Count", u"DisplayValue"},
    {u"TextDisplay", u"LengthLabel", u"Playlist", u"Duration", u"DisplayValue"},
    {u"TextDisplay", u"SizeLabel", u"Playlist", u"Size", u"DisplayValue"},
    {u"TextDisplay", u"DSPBox", u"DSPPluginInfo", u"Info", u"DisplayValue"},
    {u"TextDisplay", u"QFIAlbum", u"prvQFI", u"FileInfo", u"DisplayValue"},
    {u"TextDisplay", u"QFIArtist", u"prvQFI", u"FileInfo", u"DisplayValue"},
    {u"TextDisplay", u"QFIDuration", u"prvQFI", u"FileInfo", u"DisplayValue"},
    {u"TextDisplay", u"QFIFileInfo", u"prvQFI", u"FileInfo", u"DisplayValue"},
    {u"TextDisplay", u"QFIGenre", u"prvQFI", u"FileInfo", u"DisplayValue"},
    {u"TextDisplay", u"QFITitle", u"prvQFI", u"FileInfo", u"DisplayValue"},
    {u"TextDisplay", u"QFIYear", u"prvQFI", u"FileInfo", u"DisplayValue"},
    {u"TextDisplay", u"QFIFileName", u"prvQFI", u"FileName", u"DisplayValue"},
    {u"EqualizerDisplay", u"OVIXEQDisplay", u"prvEqualizer", u"Curve", u"Action"},
    {u"SpectrumDisplay", u"ClassSpectrum", u"prvVisual", {}, {}, u"pmDisplay"},
    {u"SpectrumDisplay", u"Spectrum", u"prvVisual", {}, {}, u"pmDisplay"},
    {u"VisualDisplay", u"MultiDisplay", u"prvVisual", u"DisplayValue", u"DisplayValue", u"pmDisplay"},
};
// Adding or removing a row means changing this number as well, or the build stops here.
static_assert(std::size(LegacyControls) == 132);

// These names have no row in the table, so GetControlInfo does not know them by themselves;
// ConvertControl then writes them as links instead of controls with a class.
constexpr UnicodeStringView DropWheelButtons[] = {u"DropWheel_OK",  u"DropWheel_CUR", u"DropWheel_BTM",
                                                  u"DropWheel_TOP", u"DropWheel_RND", u"DropWheel_CANCEL"};

bool Same(UnicodeStringView A, UnicodeStringView B)
{
    return zoCompareTokens(A, B);
}

// A linear search by name. The result points into the constant table, so it stays valid and must
// not be freed; null means no row matches.
const TLegacyControl* FindLegacyControl(UnicodeStringView AName)
{
    for (const TLegacyControl& Control : LegacyControls)
        if (Same(Control.Name, AName)) return &Control;
    return nullptr;
}

// Digits shown by a digits or time display without a Digits key.
Integer DefaultDigits(UnicodeStringView AName)
{
    // Goes by the object's own name, not by the row it resolves to: a clone of Time named Time2
    // gets 1 digit, not 6, unless it has a Digits key.
    if (Same(AName, u"SleepTime")) return 8;
    if (Same(AName, u"Time") || Same(AName, u"TrayTime")) return 6;
    if (Same(AName, u"BRINFO") || Same(AName, u"TrayKBPS")) return 3;
    if (Same(AName, u"SRINFO") || Same(AName, u"TrayKHZ")) return 2;
    return 1;
}

} // namespace

TVOZSkinFormatJUX3v2Converter::TVOZSkinFormatJUX3v2Converter(TVOZSkin* ASkin) : TVOZSkinConverter(ASkin) {}

TVOZSkinFormatJUX3v2Converter::~TVOZSkinFormatJUX3v2Converter() = default;

// Converts one skin from start to end: loads Main.ini, upgrades it, turns forms and layout files
// into the schema and saves that. FSchema, FConfig and FParentsList serve this run and are all
// released before it returns.
void TVOZSkinFormatJUX3v2Converter::Convert()
{
    FSchema.reset(TZOLXMLDocument::Create());
    // The skeleton is complete before anything is converted, so a skin without forms or menu
    // settings still gets these nodes.
    TZOLXMLNode* Root = FSchema->Add(u"skin");
    Root->Add(u"forms");
    TZOLXMLNode* Properties = Root->Add(u"properties");
    Properties->Add(u"menu");
    Properties->Add(u"hint");

    // Created even if the skin has no Main.ini; later reads then give their defaults instead of
    // meeting a null pointer.
    FConfig.reset(TZOLIniFile::Create());
    TVOZSkinFile* Settings;
    if (Skin()->Files()->Find(u"Main.ini", sfkNone, Settings)) {
        Settings->ReadData([this](TStream* AStream) { FConfig->LoadFromStream(AStream); });
        // The settings live in FConfig from here on, so the converted skin no longer carries
        // Main.ini. The file must be read before it is removed.
        Skin()->Files()->Remove(Settings);
    }

    // A virtual call: converters for older versions run their own step first and then the
    // inherited ones. It must come before any conversion, which reads the upgraded keys, such as
    // PlaceWidth and PlaceAnchors.
    UpgradeConfig();
    ConvertForms();
    // MainFrame becomes OVIXMainForm; the other files keep their names as layout names.
    for (const auto& [Legacy, Layout] : LayoutFiles)
        ConvertLayoutFile(Legacy, UnicodeString(Layout));

    // No step after this line may read the settings; AllInOneMode, GetControlInfo and the copy
    // helpers all use FConfig unchecked.
    FConfig.reset();
    Skin()->Resources()->SaveSchema(u"Schema", FSchema.get());
    // ConvertControls builds this list only when it is null. Dropping it makes another run read
    // the Parents section of its own settings.
    FParentsList.reset();
    FSchema.reset();
}

void TVOZSkinFormatJUX3v2Converter::SetConfig(TZOLIniFile* AConfig)
{
    // Takes ownership: the settings held before are destroyed and the caller must not free the new
    // ones. Passing the object that is already held would destroy it.
    FConfig.reset(AConfig);
}

bool TVOZSkinFormatJUX3v2Converter::AllInOneMode() const
{
    // Needs loaded settings, so it can be asked only while FConfig is set. A skin without the key
    // counts as not all-in-one.
    return FConfig->ReadBool(u"FILE", u"AllInOneMode", false);
}

// ---- Controls ----

bool TVOZSkinFormatJUX3v2Converter::GetControlInfo(UnicodeStringView AName, TVOZLegacyControlInfo& AInfo)
{
    // Clones and custom objects name other objects; a chain that comes back to a name ends unknown.
    std::set<UnicodeString> Visited;
    // Keeps the names passed on the way to the table row, starting with the object itself, for the
    // parent test at the end.
    std::vector<UnicodeString> Chain;
    UnicodeString Name(AName);
    const TLegacyControl* Control = nullptr;
    // Follows names until one has a row. For example, MyTime with the CustomObjects value
    // "ClassNumLabel;4" becomes "ClassDigitsLabel;4", which is a TimeDisplay bound to
    // TrackPosition.
    while (!(Control = FindLegacyControl(Name))) {
        // An empty name means the previous one had no entry in either section. Names are compared
        // in upper case, so a loop is noticed even if its entries differ in case. AInfo is left
        // untouched on failure.
        if (Name.empty() || !Visited.insert(UpperCase(Name)).second) return false;
        Chain.push_back(Name);
        // A Clones entry wins over a CustomObjects entry of the same name.
        if (FConfig->ExistsKey(u"Clones", Name))
            Name = FConfig->ReadString(u"Clones", Name, u"");
        else {
            Name = FConfig->ReadString(u"CustomObjects", Name, u"");
            // The table lists the numbered entries under ClassDigitsLabel only, so both other
            // label classes are mapped to it and the number after the semicolon is kept.
            for (const UnicodeStringView Label : {u"ClassNumLabel", u"ClassStatusLabel"})
                Name = zoStringReplace(Name, Label, u"ClassDigitsLabel", true, false);
        }
    }
    AInfo = {UnicodeString(Control->ClassName), UnicodeString(Control->Source), UnicodeString(Control->SourcePin),
             UnicodeString(Control->TargetPin), UnicodeString(Control->PopupMenu)};
    // The loop ends before adding the name that matched; it is added here so that its parent
    // counts as well.
    Chain.push_back(Name);
    // One object of the chain with QFI as parent is enough. The pin stays: a custom ClassCoverArt
    // placed on QFI still uses CoverArt, but from prvQFI instead of the playing file.
    if (AInfo.Source == u"prvPlayingFileInfo" &&
        std::any_of(Chain.begin(), Chain.end(), [this](const UnicodeString& AObject) {
            return Same(FConfig->ReadString(u"Parents", AObject, u""), u"QFI");
        }))
        AInfo.Source = u"prvQFI";
    return true;
}

void TVOZSkinFormatJUX3v2Converter::ConvertControls(TZOLXMLNode* AControls, UnicodeStringView AParentName)
{
    // Holds the objects no parent has claimed yet. It is read once and shared by all calls; each
    // call takes out its own objects, so none is converted twice.
    if (!FParentsList) {
        FParentsList.reset(TZOLStringList::Create());
        FConfig->ReadKeys(u"Parents", FParentsList.get());
    }
    // Objects with an empty parent entry would match an empty name; they stay in the list
    // unconverted.
    if (AParentName.empty()) return;
    std::vector<UnicodeString> Names;
    // Backwards, because Delete moves the later entries down; going forwards would skip the entry
    // after each one taken.
    for (Integer I = FParentsList->Count() - 1; I >= 0; --I) {
        const UnicodeString Name = FParentsList->GetString(I);
        if (!Same(FConfig->ReadString(u"Parents", Name, u""), AParentName)) continue;
        Names.push_back(Name);
        FParentsList->Delete(I);
    }
    // Taken from the last to the first; equal ZOrders keep the order of the section.
    std::reverse(Names.begin(), Names.end());
    // An object without a ZOrder key counts as 0 and so comes before those with positive values.
    std::vector<std::pair<Integer, UnicodeString>> Ordered;
    for (const UnicodeString& Name : Names)
        Ordered.emplace_back(FConfig->ReadInteger(Name, u"ZOrder", 0), Name);
    // Only the ZOrder is compared; comparing whole pairs would sort equal ones by name. With A=2,
    // B=0 and C=0 in the section, the result is B, C, A.
    std::stable_sort(Ordered.begin(), Ordered.end(),
                     [](const auto& A, const auto& B) { return A.first < B.first; });
    for (const auto& [ZOrder, Name] : Ordered)
        ConvertControl(AControls, Name);
}

// Writes one object as a node under AControls, or nothing if it has no size or is unknown.
// Properties common to all classes are added here, the others by ConvertControlProperties.
void TVOZSkinFormatJUX3v2Converter::ConvertControl(TZOLXMLNode* AControls, const UnicodeString& AName)
{
    const TSize Size{FConfig->ReadInteger(AName, u"PlaceWidth", 0), FConfig->ReadInteger(AName, u"PlaceHeight", 0)};
    // Only an object with both sizes 0, which is also what missing keys give, counts as unplaced.
    // One with width 0 and height 20 is still converted.
    if (Size.cx == 0 && Size.cy == 0) return;
    TVOZLegacyControlInfo Info;
    if (!GetControlInfo(AName, Info)) {
        // Two kinds of names without a row are still written, as nodes with a link instead of a
        // class. Any other unknown name is dropped without a message.
        if (Same(AName, u"QuickSearch"))
            ConvertQuickSearch(AControls);
        else if (std::any_of(std::begin(DropWheelButtons), std::end(DropWheelButtons),
                             [&](UnicodeStringView AButton) { return Same(AName, AButton); })) {
            TZOLXMLNode* Control = AControls->Add(u"control");
            Control->Attributes()->SetValue(u"link", AName);
            TZOLXMLNode* Properties = Control->Add(u"properties");
            TVOZSchema::AddProperty(Properties, u"Skin", AName);
            AddPlacement(Properties, AName);
        }
        return;
    }
    // Must come before the class and the binding are written below, since it may change both.
    RefineControlInfo(AName, Info);

    TZOLXMLNode* Control = AControls->Add(u"control");
    Control->Attributes()->SetValue(u"class", Info.ClassName);
    TZOLXMLNode* Properties = Control->Add(u"properties");
    TVOZSchema::AddProperty(Properties, u"Name", AName);
    // The picture is stored under the object's name, so Name and Skin hold the same text.
    TVOZSchema::AddProperty(Properties, u"Skin", AName);
    AddPlacement(Properties, AName);
    // RunningLine objects such as Infobar have no source in the table and get no binding.
    if (!Info.Source.empty()) AddBinding(Properties, Info.Source, Info.SourcePin, Info.TargetPin);
    if (!Info.PopupMenu.empty()) TVOZSchema::AddProperty(Properties, u"PopupMenu", Info.PopupMenu);
    Copy(Properties, AName, u"Font");
    ConvertControlProperties(Properties, AName, Info);
}

// The class by the slider's orientation, the gauge's channel, and the time display's direction.
void TVOZSkinFormatJUX3v2Converter::RefineControlInfo(const UnicodeString& AName, TVOZLegacyControlInfo& AInfo)
{
    if (AInfo.ClassName == u"Slider") {
        // Only the low byte counts: 257 acts like 1, and -1 becomes 255 and gives the vertical
        // slider.
        switch (Byte(FConfig->ReadInteger(AName, u"Orientation", 0))) {
        case 1: AInfo.ClassName = u"SliderHorizontal"; break;
        case 2: AInfo.ClassName = u"SliderMasked"; break;
        default: AInfo.ClassName = u"SliderVertical"; break;
        }
    } else if (AInfo.ClassName == u"Gauge") {
        // Replaces whatever the table says. ClassLevelGauge has no binding there and gets one only
        // here; TrayLC and TrayRC also follow their Source key, not their row.
        AInfo.Source = u"prvVisual";
        AInfo.SourcePin = FConfig->ReadInteger(AName, u"Source", 0) != 0 ? u"LevelR" : u"LevelL";
        AInfo.TargetPin = u"DisplayValue";
    } else if (AInfo.ClassName == u"TimeDisplay") {
        // The sleep timer keeps its own pin even when Reverse is set.
        if (FConfig->ReadBool(AName, u"Reverse", false) && AInfo.Source != u"prvSleepTime")
            AInfo.SourcePin = u"TrackPositionRemaining";
        // Looks at the pin as the test above left it. With both Reverse and Static set the
        // remaining time wins, because the pin is no longer TrackPosition; with Static alone the
        // display shows the track's duration.
        if (FConfig->ReadBool(AName, u"Static", false) && AInfo.SourcePin == u"TrackPosition")
            AInfo.SourcePin = u"TrackDuration";
    }
}

// Works on the refined class, so RefineControlInfo must have run. Button, RunningLine,
// VisualDisplay and SliderMasked have no branch here and keep just the common properties.
void TVOZSkinFormatJUX3v2Converter::ConvertControlProperties(TZOLXMLNode* AProperties, const UnicodeString& AName,
                                                             const TVOZLegacyControlInfo& AInfo)
{
    const UnicodeString& Class = AInfo.ClassName;
    if (Class == u"Animator")
        Copy(AProperties, AName, u"AnimationInterval");
    else if (Class == u"CoverArtDisplay") {
        // The fourth argument is the property's new name; without it the key's name is kept.
        Copy(AProperties, AName, u"Border", u"BorderColor");
        Copy(AProperties, AName, u"Offsets", u"ContentOffsets");
    } else if (Class == u"DigitsDisplay" || Class == u"TimeDisplay") {
        // Written even without a Digits key, with the number DefaultDigits gives for the object's
        // name.
        TVOZSchema::AddProperty(AProperties, u"Digits", FConfig->ReadInteger(AName, u"Digits", DefaultDigits(AName)));
        Copy(AProperties, AName, u"IndentBetweenDigits");
        // A second binding next to the one for the value, for the sleep timer and the system clock
        // only; displays of track time do not get it.
        if (Class == u"TimeDisplay" && (AInfo.Source == u"prvSleepTime" || AInfo.Source == u"prvSystemTime"))
            AddBinding(AProperties, AInfo.Source, u"Flashing", u"Flashing");
    } else if (Class == u"EqualizerDisplay") {
        Copy(AProperties, AName, u"EQVISE", u"ColorCurve");
        Copy(AProperties, AName, u"EQVISL", u"ColorPreamp");
    } else if (Class == u"Gauge") {
        Copy(AProperties, AName, u"ReactionSpeedLevelDown");
        Copy(AProperties, AName, u"ReactionSpeedLevelUp");
        // Styles outside 0 to 3 go to the nearest end: -1 becomes 0 and 7 becomes 3.
        TVOZSchema::AddProperty(AProperties, u"Kind", std::clamp(FConfig->ReadInteger(AName, u"Style", 0), 0, 3));
    } else if (Class == u"PlaylistBox") {
        // The node is added even if neither of the two popup keys exists.
        TZOLXMLNode* Popup = TVOZSchema::AddProperty(AProperties, u"PopupResources");
        Copy(Popup, AName, u"FontPopup", u"Font");
        Copy(Popup, AName, u"FontBk", u"ColorBackground");
        CopyAsAlignment(AProperties, AName, u"TextAlign", u"TextAlign", 0);
    } else if (Class == u"Rating") {
        // Uses the source GetControlInfo settled on, so a rating placed on QFI takes both its mark
        // and its visibility from prvQFI.
        AddBinding(AProperties, AInfo.Source, u"MarkAvailable", u"Visibility");
        Copy(AProperties, AName, u"IndentBetweenDigits", u"IndentBetweenFrames");
        CheckRatingImage(AName);
    } else if (Class == u"SliderHorizontal" || Class == u"SliderVertical") {
        // The thumb's picture is found by name alone: VolumeBar uses VolumeBar_thumb.
        TVOZSchema::AddProperty(AProperties, u"SkinThumb", AName + u"_thumb");
        TVOZSchema::AddProperty(AProperties, u"ProgressFillingMode",
                                FConfig->ReadInteger(AName, u"ProgressFillingMode", 0) != 0 ? u"pfmReplace"sv
                                                                                            : u"pfmOverlay"sv);
        Copy(AProperties, AName, u"Segmentation");
    } else if (Class == u"SpectrumDisplay") {
        Copy(AProperties, AName, u"Color");
        Copy(AProperties, AName, u"Indent", u"ColumnsIndent");
        Copy(AProperties, AName, u"Peaks", u"ColumnsCount");
        Copy(AProperties, AName, u"DisablePeaks");
        Copy(AProperties, AName, u"PeakColor");
        // Both names are derived from the object: Spectrum gives SpectrumPeaks and
        // SpectrumPeakLimits. They are written whether or not such pictures exist.
        TVOZSchema::AddProperty(AProperties, u"PeakColumns", AName + u"Peaks");
        TVOZSchema::AddProperty(AProperties, u"PeakLimits", AName + u"PeakLimits");
        const Integer Orientation = FConfig->ReadInteger(AName, u"Orientation", 0);
        TVOZSchema::AddProperty(AProperties, u"Orientation", Orientation != 0 ? u"asoBottom"sv : u"asoTop"sv);
        static constexpr UnicodeStringView Sources[] = {u"ssCommon", u"ssLeft", u"ssRight"};
        // One legacy number sets both the side and the channel: 0 gives asoTop and ssCommon, 1
        // gives asoBottom and ssLeft, 2 gives asoBottom and ssRight. The clamp keeps the index
        // inside the table, so 5 acts like 2.
        TVOZSchema::AddProperty(AProperties, u"Source", Sources[std::clamp(Orientation, 0, 2)]);
    } else if (Class == u"Switch") {
        // The table binds these two to the Action pin. The extra binding leads the same source pin
        // to State as well; the other switches have a single binding.
        if (Same(AName, u"TrayDHFI") || Same(AName, u"TraySot"))
            AddBinding(AProperties, AInfo.Source, AInfo.SourcePin, u"State");
    } else if (Class == u"TextDisplay") {
        CopyAsAlignment(AProperties, AName, u"TextAlign", u"Alignment", 0);
        // This label is bound to FileName rather than FileInfo, and a Template key in its section
        // is ignored.
        if (!Same(AName, u"QFIFileName")) Copy(AProperties, AName, u"Template");
    }
}

// A one-frame rating image is made four frames; a missing one is the built-in stars.
void TVOZSkinFormatJUX3v2Converter::CheckRatingImage(const UnicodeString& AName)
{
    TVOZSkinFile* File;
    // The picture is looked up under the object's name, so every rating object gets its own copy
    // of the built-in stars if it has none.
    if (!Skin()->Files()->Find(AName, sfkImage, File)) {
        Skin()->Files()->AddFromResource(AName, sfkImage, u"DEFAULT-STARS", u"JUXP");
        return;
    }
    const std::unique_ptr<TZOLSkinImage> Image(TZOLSkinImage::Create());
    Skin()->Resources()->LoadImage(AName, Image.get());
    // Only a single frame is changed; a picture with any other number of frames is neither altered
    // nor saved again.
    if (Image->FrameCount() != 1) return;
    Image->SetFrameCount(4);
    Skin()->Resources()->SaveImage(AName, Image.get());
}

void TVOZSkinFormatJUX3v2Converter::ConvertQuickSearch(TZOLXMLNode* AControls)
{
    TZOLXMLNode* Control = AControls->Add(u"control");
    // The object becomes a link to PlaylistSearch, so it has no class and no binding of its own.
    Control->Attributes()->SetValue(u"link", u"PlaylistSearch");
    TZOLXMLNode* Properties = Control->Add(u"properties");
    // Only the picture takes the new name. The settings section is still called QuickSearch, which
    // is why the calls below read from there.
    MoveTexture(Properties, u"Skin", u"PlaylistSearch", u"QuickSearch");
    AddPlacement(Properties, u"QuickSearch");
    CopyAsAlignment(Properties, u"QuickSearch", u"TextAlign", u"TextAlign", 0);
    Copy(Properties, u"QuickSearch", u"Color");
    Copy(Properties, u"QuickSearch", u"Font");
}

// ---- Conventions ----

bool TVOZSkinFormatJUX3v2Converter::Copy(TZOLXMLNode* ANode, UnicodeStringView ASection, UnicodeStringView AKey,
                                         UnicodeStringView APropertyName)
{
    UnicodeString Value;
    // Without the key no property is written at all, and the caller learns it from the result. The
    // value is passed on as text, with no conversion.
    if (!FConfig->TryReadString(ASection, AKey, Value)) return false;
    TVOZSchema::AddProperty(ANode, APropertyName.empty() ? AKey : APropertyName, Value);
    return true;
}

void TVOZSkinFormatJUX3v2Converter::CopyAsAlignment(TZOLXMLNode* ANode, UnicodeStringView ASection,
                                                    UnicodeStringView AKey, UnicodeStringView APropertyName,
                                                    Integer ADefault)
{
    static constexpr UnicodeStringView Alignments[] = {u"taLeftJustify", u"taRightJustify", u"taCenter"};
    const Integer Value = FConfig->ReadInteger(ASection, AKey, ADefault);
    // 0 is left, 1 is right and 2 is centre. Other values, such as 3 or -1, count as left. Unlike
    // Copy this writes the property even when the key is missing, then from ADefault.
    TVOZSchema::AddProperty(ANode, APropertyName, Alignments[Value >= 0 && Value <= 2 ? Value : 0]);
}

void TVOZSkinFormatJUX3v2Converter::MoveTexture(TZOLXMLNode* ANode, UnicodeStringView APropertyName,
                                                const UnicodeString& ANewName, UnicodeStringView AOldName)
{
    // Renames the file first and then stores its new name as the property, so the two agree. The
    // property is written even if the skin has no such picture.
    Skin()->Files()->Rename(AOldName, ANewName, sfkImage);
    TVOZSchema::AddProperty(ANode, APropertyName, ANewName);
}

// Reads the Place keys of ASection, which need not be the control's name in the schema:
// PlaylistSearch takes its placement from QuickSearch. Missing sizes are written as 0.
void TVOZSkinFormatJUX3v2Converter::AddPlacement(TZOLXMLNode* AProperties, UnicodeStringView ASection)
{
    TZOLXMLNode* Placement = TVOZSchema::AddProperty(AProperties, u"PlaceInfo");
    Placement->Attributes()->SetValue(u"anchors", zoRectToString(FConfig->ReadRect(ASection, u"PlaceAnchors")));
    Placement->Attributes()->SetValue(u"margins", zoRectToString(FConfig->ReadRect(ASection, u"PlaceMargins")));
    Placement->Attributes()->SetValueAsSize(u"Size", {FConfig->ReadInteger(ASection, u"PlaceWidth", 0),
                                                     FConfig->ReadInteger(ASection, u"PlaceHeight", 0)});
}
