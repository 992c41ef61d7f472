/*
 * Checks delegates that pair an object with one of its methods: calling them, comparing them, and
 * passing them through the untyped TMethod. Code() identifies the method and Data() the object,
 * and equality needs both to match. TMethod still remembers the signature, so turning it back into
 * a delegate of another type is refused.
 */
#include "RTL.Delegates.h"
#include "RTL.Exceptions.h"

#include <gtest/gtest.h>

namespace {

struct TReceiver
{
    int Calls = 0;
    TObject* Last = nullptr;
    void Click(TObject* Sender)
    {
        ++Calls;
        Last = Sender;
    }
    void Other(TObject*) { Calls += 10; }
    [[nodiscard]] int Twice(int X) const { return 2 * X; }
};

// The shared base gives both overrides the same virtual slot, which makes their member pointers
// look alike.
struct TBase
{
    virtual ~TBase() = default;
    virtual void Handle(TObject*) {}
};
struct TLeft : TBase
{
    void Handle(TObject*) override {}
};
struct TRight : TBase
{
    void Handle(TObject*) override {}
};

TEST(Delegates, CallTheBoundMethod)
{
    TReceiver R;
    TNotifyEvent Event;
    EXPECT_FALSE(Event);
    EXPECT_EQ(Event, nullptr);
    Event = TNotifyEvent(&R, &TReceiver::Click);
    ASSERT_TRUE(Event);
    TObject* Sender = TObject::Create();
    Event(Sender);
    EXPECT_EQ(R.Calls, 1);
    EXPECT_EQ(R.Last, Sender);
    delete Sender;

    // A const object can be bound when the method itself is const.
    const TReceiver Const;
    const TDelegate<int(int)> Twice(&Const, &TReceiver::Twice);
    EXPECT_EQ(Twice(21), 42);
}

TEST(Delegates, CompareByObjectAndMethodOrByMethodAlone)
{
    TReceiver A;
    TReceiver B;
    const TNotifyEvent AClick(&A, &TReceiver::Click);
    EXPECT_EQ(AClick, TNotifyEvent(&A, &TReceiver::Click));
    EXPECT_NE(AClick, TNotifyEvent(&B, &TReceiver::Click));
    EXPECT_NE(AClick, TNotifyEvent(&A, &TReceiver::Other));
    EXPECT_EQ(AClick.Code(), TNotifyEvent(&B, &TReceiver::Click).Code());
    EXPECT_NE(AClick.Code(), TNotifyEvent(&A, &TReceiver::Other).Code());
    EXPECT_EQ(AClick.Data(), &A);

    // Virtual methods of unrelated classes share their member-pointer bits but not their code.
    TLeft L;
    TRight Rt;
    EXPECT_NE(TNotifyEvent(&L, &TLeft::Handle).Code(), TNotifyEvent(&Rt, &TRight::Handle).Code());
}

TEST(Delegates, UntypedMethodsKeepTheirSignature)
{
    TReceiver R;
    const TMethod Method = TNotifyEvent(&R, &TReceiver::Click).AsMethod();
    EXPECT_TRUE(Method.Assigned());
    TNotifyEvent Back = TNotifyEvent::FromMethod(Method);
    Back(nullptr);
    EXPECT_EQ(R.Calls, 1);
    // A signature mismatch raises, whereas an unassigned TMethod converts to an empty delegate of
    // any signature tried here.
    EXPECT_THROW((void)(TDelegate<int(int)>::FromMethod(Method)), EInvalidCast);
    EXPECT_FALSE(TDelegate<int(int)>::FromMethod(TMethod()));
}

} // namespace
