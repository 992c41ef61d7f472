/*
 * Exercises the object model: the order of construction and destruction, class records, creation
 * through a record, and the registry that finds classes by name. The sample classes write their
 * life-cycle steps into one shared log, which a test clears before the calls it wants to observe.
 * Macros at namespace scope register classes at start-up, so the registry is filled before the
 * first test runs. Tests that add or remove an entry put the registry back, because other tests
 * look up the same names.
 */
#include "RTL.Exceptions.h"
#include "RTL.Objects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The static vector is built on first use and shared by all callers; entries stay until a test
// clears them.
std::vector<std::string>& Log()
{
    static std::vector<std::string> Lines;
    return Lines;
}

// Abstract because of Corners, yet it has a class record. TVirtualConstructor declares the
// arguments a record takes to create a descendant, here one int.
class TShape : public TObject
{
    RTL_CLASS(TShape, TObject)
public:
    using TVirtualConstructor = TConstructorArgs<int>;
    explicit TShape(int ASize) : FSize(ASize) { Log().push_back("TShape()"); }
    ~TShape() override { Log().push_back("~TShape"); }

    // Logging FSize proves that the constructor has already stored the size when this hook runs.
    void AfterConstruction() override { Log().push_back("AfterConstruction " + std::to_string(FSize)); }
    void BeforeDestruction() override { Log().push_back("BeforeDestruction"); }
    [[nodiscard]] virtual int Corners() const = 0;
    [[nodiscard]] int Size() const { return FSize; }

private:
    int FSize;
};

class TSquare : public TShape
{
    RTL_CLASS(TSquare, TShape)
public:
    using TShape::TShape;
    ~TSquare() override { Log().push_back("~TSquare"); }
    [[nodiscard]] int Corners() const override { return 4; }
};

// Logs no destructor of its own, so the last entry after deleting one is ~TShape.
class TTriangle final : public TShape
{
    RTL_CLASS(TTriangle, TShape)
public:
    using TShape::TShape;
    [[nodiscard]] int Corners() const override { return 3; }
};

// Its only log entry comes from the destructor, which shows whether the object was destroyed after
// the throw.
class TFailing final : public TObject
{
    RTL_CLASS_INLINE(TFailing, TObject)
public:
    ~TFailing() override { Log().push_back("~TFailing"); }
    void AfterConstruction() override { throw EAbort(); }
};

} // namespace

// A second class named like a registered one, to provoke the duplicate-name error.
namespace Other {
class TSquare final : public TObject
{
    RTL_CLASS_INLINE(TSquare, TObject)
};
} // namespace Other

// Two classes of one name, both registered at start-up: the program still starts.
namespace Twins {
class TTwin final : public TObject
{
    RTL_CLASS(TTwin, TObject)
public:
    TTwin() = default;
};
// Registration runs during static initialization, where an escaping exception would end the
// program. The clash is therefore raised when the name is looked up.
RTL_REGISTER_CLASS(TTwin);
} // namespace Twins

namespace OtherTwins {
class TTwin final : public TObject
{
    RTL_CLASS(TTwin, TObject)
public:
    TTwin() = default;
};
RTL_REGISTER_CLASS(TTwin);
} // namespace OtherTwins

// A class with a record that is not found by name.
class THidden final : public TObject
{
    RTL_CLASS(THidden, TObject)
public:
    THidden() = default;
};
RTL_DEFINE_CLASS(THidden);

RTL_REGISTER_CLASS(TShape);
RTL_REGISTER_CLASS(TSquare);
RTL_REGISTER_CLASS(TTriangle);

namespace {

TEST(Objects, ClassRecordsNameTheirClassAndParents)
{
    TSquare* Square = TSquare::Create(2);
    EXPECT_EQ(Square->ClassName(), u"TSquare");
    EXPECT_EQ(Square->ClassType(), TSquare::StaticClass());
    EXPECT_EQ(Square->ClassParent(), TShape::StaticClass());
    EXPECT_EQ(TShape::StaticClass()->ClassParent(), TObject::StaticClass());
    EXPECT_EQ(TObject::StaticClass()->ClassParent(), nullptr);
    EXPECT_TRUE(Square->InheritsFrom(TObject::StaticClass()));
    EXPECT_TRUE(Square->InheritsFrom(TShape::StaticClass()));
    EXPECT_FALSE(Square->InheritsFrom(TTriangle::StaticClass()));
    // The relation goes from descendant to ancestor only: a TSquare is a TShape, not the reverse.
    EXPECT_FALSE(TShape::StaticClass()->InheritsFrom(TSquare::StaticClass()));
    EXPECT_EQ(Square->ToString(), u"TSquare");
    EXPECT_TRUE(Square->Equals(Square));
    delete Square;
}

TEST(Objects, CreateRunsAfterConstructionAndDeleteRunsBeforeDestruction)
{
    Log().clear();
    TShape* Shape = TSquare::Create(5);
    EXPECT_EQ(Log(), (std::vector<std::string>{"TShape()", "AfterConstruction 5"}));
    Log().clear();
    delete Shape;
    EXPECT_EQ(Log(), (std::vector<std::string>{"BeforeDestruction", "~TSquare", "~TShape"}));

    Log().clear();
    TShape* Other = TTriangle::Create(1);
    // FreeAndNil also clears the caller's variable, so the pointer cannot be used after the
    // delete; Free must accept null.
    FreeAndNil(Other);
    EXPECT_EQ(Other, nullptr);
    EXPECT_EQ(Log().back(), "~TShape");
    Free(nullptr);
}

TEST(Objects, AnExceptionInAfterConstructionDestroysTheObject)
{
    Log().clear();
    EXPECT_THROW((void)TFailing::Create(), EAbort);
    // Create destroys the object before the exception reaches the caller, who never receives a
    // pointer to delete.
    EXPECT_EQ(Log(), (std::vector<std::string>{"~TFailing"}));
}

TEST(Objects, VirtualConstructorCreatesByClassRecord)
{
    // A TClassOf<TShape> holds the record of a descendant, and its Create takes the int declared
    // by TVirtualConstructor. The static type of the result is TShape, the real class is the
    // record's.
    const TClassOf<TShape> Classes[] = {ClassOf<TSquare>(), ClassOf<TTriangle>()};
    const int Corners[] = {4, 3};
    for (size_t I = 0; I < 2; ++I) {
        TShape* Shape = Classes[I].Create(7);
        EXPECT_EQ(Shape->Corners(), Corners[I]);
        EXPECT_EQ(Shape->Size(), 7);
        EXPECT_EQ(Shape->ClassType(), Classes[I].get());
        delete Shape;
    }

    // CreateDefault needs no arguments from the caller: the int constructor parameter arrives as
    // 0.
    TObject* Default = TSquare::StaticClass()->CreateDefault();
    EXPECT_EQ(static_cast<TShape*>(Default)->Size(), 0);
    delete Default;

    EXPECT_FALSE(TShape::StaticClass()->CanCreate());
    EXPECT_TRUE(TSquare::StaticClass()->CanCreate());
    try {
        (void)ClassOf<TShape>().Create(1);
        FAIL();
    } catch (const EInvalidOperation& E) {
        EXPECT_EQ(E.Message(), u"Cannot create an instance of class TShape");
    }
    // TSquare's virtual constructor takes an int, not nothing.
    EXPECT_THROW((void)TSquare::StaticClass()->CreateInstance<>(), EInvalidOperation);
    // TObject is an ancestor of TShape, not a descendant, so the class reference is refused when
    // it is built, before any Create.
    EXPECT_THROW((void)TClassOf<TShape>(TObject::StaticClass()), EInvalidCast);
}

TEST(Objects, RegistryFindsClassesByNameIgnoringCase)
{
    EXPECT_EQ(GetClass(u"tsquare"), TSquare::StaticClass());
    EXPECT_EQ(FindClass(u"TTriangle"), TTriangle::StaticClass());
    EXPECT_EQ(GetClass(u"TCircle"), nullptr);
    try {
        (void)FindClass(u"TCircle");
        FAIL();
    } catch (const EClassNotFound& E) {
        EXPECT_EQ(E.Message(), u"Class TCircle not found");
    }

    // Registering the same record twice is accepted; a different record under a taken name raises,
    // and the first one stays in place.
    RegisterClass(TSquare::StaticClass());
    try {
        RegisterClass(Other::TSquare::StaticClass());
        FAIL();
    } catch (const EFilerError& E) {
        EXPECT_EQ(E.Message(), u"A class named TSquare already exists");
    }
    EXPECT_EQ(GetClass(u"TSquare"), TSquare::StaticClass());

    UnRegisterClass(TTriangle::StaticClass());
    EXPECT_EQ(GetClass(u"TTriangle"), nullptr);
    // Puts TTriangle back, since other tests expect to find it by name.
    RegisterClasses({TTriangle::StaticClass()});
    EXPECT_EQ(GetClass(u"TTriangle"), TTriangle::StaticClass());

    const std::vector<TClass> All = GetRegisteredClasses();
    EXPECT_NE(std::find(All.begin(), All.end(), TSquare::StaticClass()), All.end());
}

TEST(Objects, ARecordNeedNotBeRegistered)
{
    EXPECT_EQ(THidden::StaticClass()->ClassName(), u"THidden");
    EXPECT_EQ(GetClass(u"THidden"), nullptr);
    // An abstract class has a record but cannot be created by name, so it is not registered.
    EXPECT_EQ(GetClass(u"TShape"), nullptr);
    try {
        RegisterClass(TShape::StaticClass());
        FAIL();
    } catch (const EInvalidOperation& E) {
        EXPECT_EQ(E.Message(), u"Cannot create an instance of class TShape");
    }
    RegisterClass(THidden::StaticClass());
    EXPECT_EQ(GetClass(u"THidden"), THidden::StaticClass());
    // Removed again so that the lookup above still gives null if the test is repeated in one
    // process.
    UnRegisterClass(THidden::StaticClass());
}

TEST(Objects, AStartUpNameClashIsReportedWhereTheNameIsLookedUp)
{
    try {
        (void)FindClass(u"TTwin");
        FAIL();
    } catch (const EFilerError& E) {
        EXPECT_EQ(E.Message(), u"A class named TTwin already exists");
    }
    // An ambiguous name raises even from GetClass, which returns null for an unknown one. Other
    // names stay usable.
    EXPECT_THROW((void)GetClass(u"ttwin"), EFilerError);
    EXPECT_EQ(GetClass(u"TTriangle"), TTriangle::StaticClass());
}

TEST(Objects, ExceptionsAreObjectsWithClassRecords)
{
    const EReadError E;
    EXPECT_EQ(E.ClassName(), u"EReadError");
    EXPECT_TRUE(E.InheritsFrom(EStreamError::StaticClass()));
    EXPECT_EQ(E.ClassParent(), EFilerError::StaticClass());
    // ToString gives the exception's message here, where a plain object gives its class name.
    EXPECT_EQ(E.ToString(), u"Stream read error");
}

} // namespace
