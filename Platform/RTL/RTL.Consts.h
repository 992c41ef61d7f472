#pragma once

// The platform's standard message texts, shared by the run-time layer and the base library.

inline constexpr const char16_t* SArgumentOutOfRange = u"Argument out of range";
inline constexpr const char16_t* SArgumentOutOfRangeEx = u"Argument out of range [%d-%d] in %d";
inline constexpr const char16_t* SListIndexError = u"List index out of bounds (%d)";
inline constexpr const char16_t* SListCapacityError = u"List capacity out of bounds (%d)";
inline constexpr const char16_t* SListCountError = u"List count out of bounds (%d)";
inline constexpr const char16_t* SGenericDuplicateItem = u"Duplicates not allowed";
inline constexpr const char16_t* SGenericItemNotFound = u"Item not found";
inline constexpr const char16_t* SInvalidInteger = u"'%s' is not a valid integer value";
inline constexpr const char16_t* SInvalidFloat = u"'%s' is not a valid floating point value";
inline constexpr const char16_t* SInvalidFormat = u"Format '%s' invalid or incompatible with argument";
inline constexpr const char16_t* SArgumentMissing = u"No argument for format '%s'";
inline constexpr const char16_t* SOperationAborted = u"Operation aborted";
inline constexpr const char16_t* SOutOfMemory = u"Out of memory";
inline constexpr const char16_t* SInvalidPointer = u"Invalid pointer operation";
inline constexpr const char16_t* SInvalidCast = u"Invalid class typecast";
inline constexpr const char16_t* SAssertionFailed = u"Assertion failed";
inline constexpr const char16_t* SNotImplemented = u"Not implemented";
inline constexpr const char16_t* SRangeError = u"Range check error";
inline constexpr const char16_t* SIntOverflow = u"Integer overflow";
inline constexpr const char16_t* SDivByZero = u"Division by zero";
inline constexpr const char16_t* SOSError = u"System Error.  Code: %d.\r\n%s";
inline constexpr const char16_t* SUnkOSError = u"A call to an OS function failed";
inline constexpr const char16_t* SReadError = u"Stream read error";
inline constexpr const char16_t* SWriteError = u"Stream write error";
inline constexpr const char16_t* SFOpenErrorEx = u"Cannot open file \"%s\". %s";
inline constexpr const char16_t* SFCreateErrorEx = u"Cannot create file \"%s\". %s";
inline constexpr const char16_t* SNoMappingForUnicodeCharacter =
    u"No mapping for the Unicode character exists in the target multi-byte code page";
inline constexpr const char16_t* SInvalidOp = u"Invalid floating point operation";
inline constexpr const char16_t* SZeroDivide = u"Floating point division by zero";
inline constexpr const char16_t* SOverflow = u"Floating point overflow";
inline constexpr const char16_t* SDateEncodeError = u"Invalid argument to date encode";
inline constexpr const char16_t* STimeEncodeError = u"Invalid argument to time encode";
inline constexpr const char16_t* SInvalidDate = u"'%s' is not a valid date";
inline constexpr const char16_t* SInvalidTime = u"'%s' is not a valid time";
inline constexpr const char16_t* SInvalidDateTime = u"'%s' is not a valid date and time";
inline constexpr const char16_t* SLocalTimeInvalid =
    u"The given \"%s\" local time is invalid (situated within the missing period prior to DST).";
inline constexpr const char16_t* SInvalidCodePage = u"Invalid code page";
inline constexpr const char16_t* SInvalidEncodingName = u"Invalid encoding name \"%s\"";
inline constexpr const char16_t* SVarTypeCouldNotConvert =
    u"Could not convert variant of type (%s) into type (%s)";
inline constexpr const char16_t* SVarTypeConvertOverflow =
    u"Overflow while converting variant of type (%s) into type (%s)";
inline constexpr const char16_t* SVarOverflow = u"Variant overflow";
inline constexpr const char16_t* SVarInvalidOp = u"Invalid variant operation";
inline constexpr const char16_t* SVarBadType = u"Invalid variant type";
inline constexpr const char16_t* SVarArrayBounds = u"Variant or safe array index out of bounds";
inline constexpr const char16_t* SVarArrayCreate = u"Error creating variant or safe array";
inline constexpr const char16_t* SVarNotArray = u"Variant is not an array";
inline constexpr const char16_t* SCheckSynchronizeError =
    u"CheckSynchronize called from thread $%x, which is NOT the main thread";
inline constexpr const char16_t* SThreadStartError = u"Cannot call Start on a running or terminated thread";
inline constexpr const char16_t* SThreadWaitForSelf = u"A thread cannot wait for itself";
inline constexpr const char16_t* SThreadWaitNotStarted = u"Cannot wait for a thread that was never started";
inline constexpr const char16_t* SMemoryStreamError = u"Out of memory while expanding memory stream";
inline constexpr const char16_t* SResNotFound = u"Resource %s not found";
inline constexpr const char16_t* SCantWriteResourceStreamError =
    u"Can't write to a read-only resource stream";
inline constexpr const char16_t* SInvalidPropertyElement = u"Invalid property element: %s";
inline constexpr const char16_t* SClassNotFound = u"Class %s not found";
inline constexpr const char16_t* SUnknownProperty = u"Property %s does not exist";
inline constexpr const char16_t* SInvalidPropertyValue = u"Invalid property value";
inline constexpr const char16_t* SInvalidImage = u"Invalid stream format";
inline constexpr const char16_t* SAncestorNotFound = u"Ancestor for '%s' not found";
inline constexpr const char16_t* SPropertyException = u"Error reading %s%s%s: %s";
inline constexpr const char16_t* SParseError = u"%s on line %d";
inline constexpr const char16_t* SIdentifierExpected = u"Identifier expected";
inline constexpr const char16_t* SStringExpected = u"String expected";
inline constexpr const char16_t* SNumberExpected = u"Number expected";
inline constexpr const char16_t* SCharExpected = u"'%s' expected";
inline constexpr const char16_t* SInvalidBinary = u"Invalid binary value";
inline constexpr const char16_t* SInvalidString = u"Invalid string constant";
inline constexpr const char16_t* SBitsIndexError = u"Bits index out of range";
