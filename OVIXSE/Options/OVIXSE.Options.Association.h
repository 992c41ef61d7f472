#pragma once

// The association of the editor's project files with the editor, for the user alone (no rights
// needed): a shared-MIME-info package ($XDG_DATA_HOME/mime/packages/ovixse-project.xml) for the type
// "application/x-ovixse-project" with the three project extensions, and a desktop entry
// ($XDG_DATA_HOME/applications/ovixse-project.desktop) that opens them with the program. Both files are
// written beside temporary files and renamed into place; the program's path is escaped for the desktop
// entry, never pasted. Afterwards the desktop's databases are updated and the entry becomes the type's
// default, each tool waited for at most 5 s; without the tools the files are still written.

#include "RTL.Strings.h"

class TOVIXSEProjectAssociation
{
public:
    TOVIXSEProjectAssociation() = delete;

    static constexpr const char16_t* MimeType = u"application/x-ovixse-project";
    static constexpr const char16_t* DesktopName = u"ovixse-project.desktop";

    [[nodiscard]] static UnicodeString MimeFileName();
    [[nodiscard]] static UnicodeString DesktopFileName();
    // Both files exist and the entry starts AProgram.
    [[nodiscard]] static bool IsRegistered(const UnicodeString& AProgram);
    // AName: the entry's name (the open verb's caption). False when a file could not be written.
    static bool Register(const UnicodeString& AProgram, const UnicodeString& AName);
    // Removes the two files, and only them.
    static void Unregister();
    // The Exec value that starts AProgram with a file: the path quoted by the desktop-entry rules.
    [[nodiscard]] static UnicodeString ExecLine(const UnicodeString& AProgram);
};
