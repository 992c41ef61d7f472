/*
 * Backs a growable text buffer whose instances are recycled through a small process-wide pool. Get
 * takes an idle builder or creates one, and Release puts it back or frees it. Appends and inserts
 * first make sure of room, growth ends in SetCapacity, which swaps in a new buffer, and the
 * ToString methods copy the text out. The length never exceeds the capacity, and the methods rely
 * on that when they compute the free space. Pointers into the buffer are stale after any growth.
 */
#include "ZOL.Utils.Strings.h"

#include "RTL.Conversions.h"
#include "RTL.Exceptions.h"
#include "RTL.Strings.h"

#include <array>
#include <atomic>
#include <cstring>
#include <limits>

RTL_REGISTER_CLASS(TZOLStringBuilder);

namespace {

constexpr const char16_t* SParamIsNegative = u"Parameter %s cannot be a negative value";

constexpr size_t PoolSize = 4;

// The idle builders. Each slot is read and written only by atomic exchange, so a builder is handed to
// one taker at most.
struct TStringBuilderPool
{
    // Value-initialised to null pointers; null marks a free slot for both Get and Release.
    std::array<std::atomic<TZOLStringBuilder*>, PoolSize> Slots{};

    ~TStringBuilderPool()
    {
        for (auto& Slot : Slots)
            delete Slot.exchange(nullptr);
    }
};

TStringBuilderPool& Pool()
{
    // Built on first use, so it does not depend on the initialisation order of other static
    // objects.
    static TStringBuilderPool Instance;
    return Instance;
}

// Signed 32-bit arithmetic that wraps on overflow, as the growth rule is defined.
Integer Wrap32(Int64 Value)
{
    // Going through uint32_t keeps the low 32 bits: 2147483648 becomes -2147483648, where plain
    // Integer arithmetic would be undefined.
    return Integer(uint32_t(uint64_t(Value)));
}

} // namespace

// Pool

TZOLStringBuilder::TPooled TZOLStringBuilder::Get(Integer ACapacity)
{
    for (auto& Slot : Pool().Slots) {
        if (TZOLStringBuilder* Builder = Slot.exchange(nullptr)) {
            TPooled Result(Builder);
            // The length has to be zero before SetCapacity runs, which refuses a capacity below
            // the length and would copy the previous user's text into the new buffer.
            Result->FLength = 0;
            Result->SetCapacity(ACapacity);
            return Result;
        }
    }
    return TPooled(Create(ACapacity));
}

void TZOLStringBuilder::Release(TZOLStringBuilder* ABuilder)
{
    // A builder whose capacity has reached MaxPooledCapacity is freed at once, so the pool does
    // not hold on to large buffers.
    if (ABuilder && ABuilder->FCapacity < MaxPooledCapacity) {
        // The returned builder lands in slot 0; older ones move up a slot, and one pushed out of the
        // last slot is freed.
        for (auto& Slot : Pool().Slots) {
            ABuilder = Slot.exchange(ABuilder);
            if (!ABuilder) return;
        }
    }
    delete ABuilder;
}

namespace {

// Append of a text that does not fit, apart so that the common case stays a leaf.
[[gnu::noinline]] TZOLStringBuilder& AppendGrowing(TZOLStringBuilder& ABuilder, UnicodeStringView S)
{
    // Checked before the cast to Integer below, which would otherwise cut the size down to a wrong
    // count.
    if (S.size() > size_t(std::numeric_limits<Integer>::max()))
        throw ERangeError(SListCapacityError, {Int64(ABuilder.GetLength()) + Int64(S.size())});
    return ABuilder.Append(S.data(), Integer(S.size()));
}

} // namespace

TZOLStringBuilder::TZOLStringBuilder(Integer ACapacity)
{
    SetCapacity(ACapacity);
}

// Appending

TZOLStringBuilder& TZOLStringBuilder::Append(const Char* AChars, Integer ACount)
{
    if (ACount < 1) return *this;
    // The sum is formed in 64 bits, so it cannot wrap before EnsureCapacity compares it with the
    // Integer range.
    EnsureCapacity(Int64(FLength) + ACount);
    std::memcpy(FData.get() + FLength, AChars, size_t(ACount) * sizeof(Char));
    FLength += ACount;
    return *this;
}

TZOLStringBuilder& TZOLStringBuilder::Append(UnicodeStringView S)
{
    // Where the text fits, no check and no growth is on the way.
    if (S.size() > size_t(FCapacity - FLength)) return AppendGrowing(*this, S);
    // An empty view may carry a null pointer, which memcpy must not be given even for zero bytes.
    if (!S.empty()) std::memcpy(FData.get() + FLength, S.data(), S.size() * sizeof(Char));
    FLength += Integer(S.size());
    return *this;
}

TZOLStringBuilder& TZOLStringBuilder::Append(UnicodeStringView S, Integer AStart, Integer ACount)
{
    Int64 Size = Int64(S.size());
    // A negative count means up to the end: start 2 in a text of 6 gives 4. A start behind the end
    // gives 0 here and is then refused by the range check.
    if (ACount < 0) ACount = Integer(std::max<Int64>(Size - AStart, 0));
    if (AStart < 0 || Int64(AStart) + ACount > Size) throw ERangeError(SListIndexError, {AStart});
    return Append(S.data() + AStart, ACount);
}

TZOLStringBuilder& TZOLStringBuilder::Append(Char C)
{
    if (FLength == FCapacity) EnsureCapacity(Int64(FLength) + 1);
    FData[size_t(FLength++)] = C;
    return *this;
}

TZOLStringBuilder& TZOLStringBuilder::Append(Byte B)
{
    // The byte is taken as a character code, so 65 appends "A", while the Integer overload appends
    // the digits "65".
    return Append(Char(B));
}

TZOLStringBuilder& TZOLStringBuilder::Append(Integer AValue)
{
    return Append(UnicodeStringView(IntToStr(AValue)));
}

TZOLStringBuilder& TZOLStringBuilder::AppendFormat(UnicodeStringView AFormat, TVarRecs AArgs)
{
    return Append(UnicodeStringView(Format(AFormat, AArgs)));
}

TZOLStringBuilder& TZOLStringBuilder::Insert(Integer AIndex, UnicodeStringView S)
{
    if (AIndex < 0) throw ERangeError(SParamIsNegative, {u"Index"});
    if (AIndex > FLength) throw ERangeError(SListIndexError, {AIndex});
    if (S.empty()) return *this;
    EnsureCapacity(Int64(FLength) + Int64(S.size()));
    // Taken only after EnsureCapacity, which may have replaced the buffer. The tail is then moved
    // before the gap is filled: "XY" at 1 in "abc" shifts "bc" to 3 and gives "aXYbc".
    Char* At = FData.get() + AIndex;
    std::memmove(At + S.size(), At, size_t(FLength - AIndex) * sizeof(Char));
    std::memcpy(At, S.data(), S.size() * sizeof(Char));
    FLength += Integer(S.size());
    return *this;
}

// Size

void TZOLStringBuilder::SetLength(Integer AValue)
{
    if (AValue < 0) throw ERangeError(SParamIsNegative, {u"Value"});
    if (AValue > FCapacity) Grow(AValue);
    // Characters that come into view are zeros, never what an earlier text left behind.
    if (AValue > FLength) std::memset(FData.get() + FLength, 0, size_t(AValue - FLength) * sizeof(Char));
    // Shortening only moves the end; the capacity stays for later appends.
    FLength = AValue;
}

void TZOLStringBuilder::SetCapacity(Integer ACapacity)
{
    if (ACapacity < FLength) throw ERangeError(SListCapacityError, {ACapacity});
    // The test of FData makes a new builder allocate even for capacity 0.
    if (ACapacity == FCapacity && FData) return;
    auto Data = std::make_unique_for_overwrite<Char[]>(size_t(ACapacity));
    if (FLength > 0) std::memcpy(Data.get(), FData.get(), size_t(FLength) * sizeof(Char));
    // The old buffer is replaced only after the allocation and the copy, so a failed allocation
    // leaves text and capacity as they were.
    FData = std::move(Data);
    FCapacity = ACapacity;
}

void TZOLStringBuilder::Grow(Integer ANeeded)
{
    // Growth is by half, so 16 becomes 24. If that is too little, twice the need is taken:
    // capacity 10 with 20 needed gives 40. Where doubling wraps to a negative number, the exact
    // need is used, so the result is never below ANeeded.
    Integer Capacity = Wrap32(Int64(FCapacity) * 3) / 2;
    if (Capacity < ANeeded) Capacity = Wrap32(Int64(ANeeded) * 2);
    if (Capacity < 0) Capacity = ANeeded;
    SetCapacity(Capacity);
}

void TZOLStringBuilder::EnsureCapacity(Int64 ANeeded)
{
    if (ANeeded > std::numeric_limits<Integer>::max()) throw ERangeError(SListCapacityError, {ANeeded});
    if (ANeeded > FCapacity) Grow(Integer(ANeeded));
}

// Text

UnicodeString TZOLStringBuilder::ToString() const
{
    if (FLength < 1) return {};
    return UnicodeString(FData.get(), size_t(FLength));
}

UnicodeString TZOLStringBuilder::ToString(Integer AStart, Integer ACount) const
{
    if (ACount < 0) throw ERangeError(SParamIsNegative, {u"ACount"});
    // A count of 0 returns before the start is checked, so it is accepted with any start.
    if (ACount == 0) return {};
    if (AStart < 0 || AStart > FLength - 1) throw ERangeError(SListIndexError, {AStart});
    // The error names the last index asked for: start 3 and count 4 in a text of 5 report 6.
    if (Int64(AStart) + ACount > FLength) throw ERangeError(SListIndexError, {Int64(AStart) + ACount - 1});
    return UnicodeString(FData.get() + AStart, size_t(ACount));
}

UnicodeString TZOLStringBuilder::ToTrimmedString() const
{
    return Trim(UnicodeStringView(FData.get(), size_t(FLength)));
}
