#pragma once

// Fundamental types of the run-time layer: the string kinds and the fixed-width integers under the
// names the design uses for them.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

using Char = char16_t;
using UnicodeString = std::u16string;
using UnicodeStringView = std::u16string_view;

// Byte strings: UTF-8, or text in a code page where the design says so.
using AnsiString = std::string;
using RawByteString = std::string;
using UTF8String = std::string;

using Byte = uint8_t;
using TBytes = std::vector<Byte>;

using ShortInt = int8_t;
using SmallInt = int16_t;
using Integer = int32_t;
using Word = uint16_t;
using Cardinal = uint32_t;
using Int64 = int64_t;
using UInt64 = uint64_t;
using NativeInt = intptr_t;
using NativeUInt = uintptr_t;
using THandle = NativeUInt;
