#pragma once

// The file-access hooks of the file-info record and the playlist readers. They start as the plain file
// routines; the file manager replaces them at start-up with versions that know virtual files. Set them
// once, before other threads use them.

#include "RTL.DateTime.h"

using TQUDFileExistsHook = bool (*)(const UnicodeString& AFileName);
// The extension without its dot, in upper case.
using TQUDFileFormatHook = UnicodeString (*)(const UnicodeString& AFileName);
// The creation and last-write dates; false, with the dates left alone, when the file is absent.
using TQUDFileDatesHook = bool (*)(const UnicodeString& AFileName, TDateTime& ACreation,
                                   TDateTime& AModification);

extern TQUDFileExistsHook QUDFileExistsHook;
extern TQUDFileFormatHook QUDFileFormatHook;
extern TQUDFileDatesHook QUDFileDatesHook;
