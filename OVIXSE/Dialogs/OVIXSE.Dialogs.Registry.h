#pragma once

// The editor's dialogs as seen by the main window's commands and the property editors: one typed slot
// per dialog, which the dialog's unit fills when it is linked in. A slot that is empty leaves its
// command disabled. The signatures are the dialogs' own class operations; Boolean results say whether
// the user confirmed. GUI thread only.

#include "RTL.Delegates.h"
#include "RTL.Strings.h"
#include "RTL.Types.h"

#include <functional>

class TObject;
class TWinControl;
class TVOZBindings;
class TVOZControl;
class TVOZCustomContextMenu;
class TVOZScript;
class TZOLResourceColor;

struct TOVIXSEDialogs
{
    // In-out name: the rename dialog.
    std::function<bool(TWinControl* AOwner, UnicodeString& AName)> Rename;
    // A skin control or a layout item gets another parent.
    std::function<bool(TWinControl* AOwner, TObject* AObject)> ChangeParent;
    std::function<bool(TWinControl* AOwner, TVOZControl* AControl)> PlaceInfo;
    std::function<bool(TVOZBindings* ABindings)> Bindings;
    // The bindings map of a root object.
    std::function<void(TWinControl* AOwner, TObject* ARoot)> Map;
    std::function<void(TWinControl* AOwner)> Forms;
    // Out: the clipboard's copy options (ccoBindings ...).
    std::function<bool(TWinControl* AOwner, Byte& AOptions)> CopySpecial;
    // In-out offset and orientation; AOrientationFixed in the edit mode.
    std::function<bool(TWinControl* AOwner, Integer& AOffset, bool& AVertical, bool AOrientationFixed)>
        Guideline;
    std::function<void(TWinControl* AOwner)> Resources;
    std::function<void(TWinControl* AOwner)> Localizations;
    std::function<void(TWinControl* AOwner)> CustomProviders;
    // True when the edited menu was saved.
    std::function<bool(TWinControl* AOwner, TVOZCustomContextMenu* AMenu)> ContextMenu;
    // True when confirmed and AScript holds the edited source; AParameters (may be empty) runs behind the
    // editor's "Parameters" button.
    std::function<bool(TVOZScript* AScript, const UnicodeString& ACaption, TNotifyEvent AParameters)> Script;
    // The options dialog on the page of AID (negative: the page shown last).
    std::function<bool(Integer AID, Integer APage, bool AForceShow)> Options;
    std::function<void()> About;
    std::function<bool(TWinControl* AOwner, TZOLResourceColor* AColor, bool ASimpleMode)> Colour;
    // In-out text of the property named APropertyName; AExtended for a rich text display's template.
    std::function<bool(TWinControl* AOwner, const UnicodeString& APropertyName, UnicodeString& AText,
                       bool AExtended)>
        TextField;
    // A texture, glyph, image set or bitmap; true when the object changed.
    std::function<bool(TObject* ASource)> Texture;
    // A resource font or a skin font; true after OK.
    std::function<bool(TObject* AFont)> Font;
};

// The process's slots.
[[nodiscard]] TOVIXSEDialogs& OVIXSEDialogs();
