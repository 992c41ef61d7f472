// Random method sequences on the plug-in string object, checked against a std::u16string model: the
// bytes choose a method and its arguments, and after every call the object's text, length and result
// code agree with the model's. Case mapping and replacing with flags are only run, not modelled.

#include "OVIX.API.Helpers.h"
#include "OVIX.Strings.h"

#include <cstdlib>
#include <cstring>

namespace {

// Applies the same edits to a plug-in string and to a plain text, Model, and stops at the first
// difference. Each round draws a method, two numbers and a short text from TFuzzInput; the switch
// then calls the object, edits Model alike and sets the result code to expect. The checks after
// the switch serve all methods, so a case adds its own only for what it returns besides the code.
// Where the outcome is not predicted, Model is copied from the object so that later rounds start
// level.
class TFuzzInput
{
public:
    TFuzzInput(const uint8_t* AData, size_t ASize) : FData(AData), FSize(ASize) {}
    [[nodiscard]] bool AtEnd() const { return FPos >= FSize; }
    // Zeros after the end give the last round numbers of 0 and an empty text.
    uint8_t Byte() { return FPos < FSize ? FData[FPos++] : 0; }
    // Small numbers, now and then negative or past the text.
    Integer Number() { return Integer(int8_t(Byte())); }
    UnicodeString Text()
    {
        UnicodeString Result;
        // Up to seven letters from a to d: so few that searches and replacements often hit.
        for (int N = Byte() % 8; N > 0; --N)
            Result += Char(u'a' + Byte() % 4);
        return Result;
    }

private:
    const uint8_t* FData;
    size_t FSize;
    size_t FPos = 0;
};

void Check(bool ACondition)
{
    if (!ACondition) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    TFuzzInput In(Data, Size);
    const TInterfacePtr<IOVIXString> S = CreateOVIXString(u"");
    UnicodeString Model;
    while (!In.AtEnd()) {
        const uint8_t Method = In.Byte() % 11;
        // The arguments are read before the method is looked at, so a changed method byte does not
        // shift the meaning of the bytes after it.
        const Integer A = In.Number(), B = In.Number();
        const UnicodeString T = In.Text();
        const Integer Length = Integer(Model.size());
        HRESULT Expected = S_OK, Result = S_OK;
        switch (Method) {
        case 0:
            // With -1 the object has to find the terminating null itself; T contains no null, so
            // both forms must store the same text.
            Result = S->SetData(T.c_str(), A < 0 ? -1 : Integer(T.size()));
            Model = T;
            break;
        case 1:
            Result = S->Add2(T.data(), Integer(T.size()));
            Model += T;
            break;
        case 2:
            Result = S->Insert2(A, T.data(), Integer(T.size()));
            // An index past the end appends: with three characters, index 100 inserts at 3. Only a
            // negative one is refused.
            if (A < 0)
                Expected = E_INVALIDARG;
            else
                Model.insert(std::min(size_t(A), Model.size()), T);
            break;
        case 3:
            Result = S->Delete(A, B);
            if (A < 0 || B < 0)
                Expected = E_INVALIDARG;
            else if (A < Length)
                Model.erase(size_t(A), size_t(B));
            break;
        case 4:
            Result = S->SetChar(A, u'z');
            // Unlike insertion, the index equal to the length is refused here, as no character
            // stands there.
            if (A < 0 || A >= Length)
                Expected = E_INVALIDARG;
            else
                Model[size_t(A)] = u'z';
            break;
        case 5: {
            IOVIXString* Part = nullptr;
            Result = S->SubString(A, B, &Part);
            if (A < 0 || B < 0) {
                Expected = E_INVALIDARG;
                Check(!Part);
            } else {
                const TInterfacePtr<IOVIXString> Sub = TInterfacePtr<IOVIXString>::Attach(Part);
                Check(OVIXStringToString(Sub.get()) ==
                      (A < Length ? Model.substr(size_t(A), size_t(B)) : u""));
            }
            break;
        }
        case 6: {
            // -2 is neither a position nor the -1 for no match, so an Index left unwritten is
            // noticed.
            Integer Index = -2;
            Result = S->Find2(T.data(), Integer(T.size()), &Index, 0, A);
            const size_t Start = size_t(std::max(A, 0));
            // An empty text counts as not found, whereas the model's own find would report the
            // start position.
            const size_t Found =
                T.empty() || Start >= Model.size() ? UnicodeString::npos : Model.find(T, Start);
            Check(Index == (Found == UnicodeString::npos ? -1 : Integer(Found)));
            break;
        }
        case 7:
            Result = S->ChangeCase(A % 6);
            // The remainder keeps the sign of A and runs from -5 to 5; only 1 to 4 are accepted.
            if (A % 6 < 1 || A % 6 > 4) Expected = E_INVALIDARG;
            Model = OVIXStringToString(S.get());
            break;
        case 8:
            Result = S->Replace2(T.data(), Integer(T.size()), u"b", 1, B & 3);
            // After this copy, the checks below only show that the object's length and data agree
            // with its text.
            Model = OVIXStringToString(S.get());
            break;
        case 9: {
            Char C = 0;
            Result = S->GetChar(A, &C);
            if (A < 0 || A >= Length)
                Expected = E_INVALIDARG;
            else
                Check(C == Model[size_t(A)]);
            break;
        }
        default: {
            const Integer Hash = S->GetHashCode();
            // A new string of equal text must hash the same, so the hash may not depend on the
            // edits that led there.
            Check(Hash == CreateOVIXString(Model)->GetHashCode());
            break;
        }
        }
        Check(Result == Expected);
        Check(S->GetLength() == Integer(Model.size()));
        // The extra character compares the terminating null too, which must follow the text after
        // each edit.
        Check(std::memcmp(S->GetData(), Model.c_str(), (Model.size() + 1) * sizeof(Char)) == 0);
    }
    return 0;
}
