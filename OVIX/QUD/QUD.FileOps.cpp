/*
 * Supplies plain file routines for the five hooks and installs them as start values, so callers
 * work before a file manager replaces them. The two container hooks refuse every name.
 */
#include "QUD.FileOps.h"

#include "ZOL.Utils.FileSystem.h"

namespace {

bool FileExists(const UnicodeString& AFileName)
{
    return zoFileExists(AFileName);
}

UnicodeString FileFormat(const UnicodeString& AFileName)
{
    return zoExtractFileFormat(AFileName);
}

bool FileDates(const UnicodeString& AFileName, TDateTime& ACreation, TDateTime& AModification)
{
    TZOLFileAttributeData Data;
    if (!zoGetFileAttributeData(AFileName, Data)) return false;
    ACreation = Data.CreationTime;
    AModification = Data.LastWriteTime;
    return true;
}

// Returns before touching its arguments, so the caller keeps the name and times it passed in.
bool FileClipping(UnicodeString&, double&, double&)
{
    return false;
}

bool FilePart(const UnicodeString&, double, UnicodeString&)
{
    return false;
}

} // namespace

TQUDFileExistsHook QUDFileExistsHook = &FileExists;
TQUDFileFormatHook QUDFileFormatHook = &FileFormat;
TQUDFileDatesHook QUDFileDatesHook = &FileDates;
TQUDFileClippingHook QUDFileClippingHook = &FileClipping;
TQUDFilePartHook QUDFilePartHook = &FilePart;
