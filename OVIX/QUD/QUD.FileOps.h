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

// A part of a container file: AFileName becomes the file that holds its data, with the clipping start and
// finish in seconds (-1 when unknown). False for other names (plainly: always).
using TQUDFileClippingHook = bool (*)(UnicodeString& AFileName, double& AStart, double& AFinish);
// The part of the container file whose clipping starts within a second of APosition (seconds), as its
// virtual file name. False when there is none (plainly: always).
using TQUDFilePartHook = bool (*)(const UnicodeString& AFileName, double APosition, UnicodeString& APart);

extern TQUDFileExistsHook QUDFileExistsHook;
extern TQUDFileFormatHook QUDFileFormatHook;
extern TQUDFileDatesHook QUDFileDatesHook;
extern TQUDFileClippingHook QUDFileClippingHook;
extern TQUDFilePartHook QUDFilePartHook;
