#include "ZOL.Classes.ByteBuffer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <thread>

namespace {

void Fill(TZOLByteBuffer& ABuffer, std::initializer_list<Byte> ABytes)
{
    std::copy(ABytes.begin(), ABytes.end(), ABuffer.Data());
    ABuffer.SetUsed(Integer(ABytes.size()));
}

} // namespace

TEST(ZOLByteBuffer, ShrinkingKeepsTheUsedBytesThatFitAndZeroFreesTheBlock)
{
    TZOLByteBuffer Buffer(100);
    for (Integer I = 0; I < 100; ++I)
        Buffer.Data()[I] = Byte(I);
    Buffer.SetUsed(60);
    Buffer.SetSize(40);
    EXPECT_EQ(Buffer.Size(), 40);
    EXPECT_EQ(Buffer.Used(), 40);
    EXPECT_EQ(Buffer.Data()[39], 39);
    Buffer.SetSize(200);
    EXPECT_EQ(Buffer.Used(), 40);
    EXPECT_EQ(Buffer.Data()[10], 10);
    Buffer.SetSize(-1);
    EXPECT_EQ(Buffer.Size(), 200);
    Buffer.SetSize(0);
    EXPECT_EQ(Buffer.Data(), nullptr);
    EXPECT_EQ(Buffer.Used(), 0);
}

TEST(ZOLByteBuffer, UsedIsClampedToTheCapacity)
{
    TZOLByteBuffer Buffer(16);
    Buffer.SetUsed(-3);
    EXPECT_EQ(Buffer.Used(), 0);
    Buffer.SetUsed(17);
    EXPECT_EQ(Buffer.Used(), 16);
    Buffer.Reset(true);
    EXPECT_EQ(Buffer.Used(), 0);
    EXPECT_EQ(Buffer.Data()[15], 0);
}

TEST(ZOLByteBuffer, NegativeSizeRaisesWithTheClassName)
{
    try {
        TZOLByteBuffer Buffer(-1);
        FAIL();
    } catch (const EArgumentException& E) {
        EXPECT_EQ(E.Message(), u"TZOLByteBuffer");
    }
    TZOLByteBuffer Empty(0);
    EXPECT_EQ(Empty.Data(), nullptr);
}

TEST(ZOLByteBuffer, EqualsComparesClassCapacityAndEveryByte)
{
    std::unique_ptr<TZOLByteBuffer> A(TZOLByteBuffer::Create(4)), B(TZOLByteBuffer::Create(4));
    Fill(*A, {1, 2, 3, 4});
    Fill(*B, {1, 2, 3, 4});
    EXPECT_TRUE(A->Equals(B.get()));
    B->Data()[3] = 9;
    EXPECT_FALSE(A->Equals(B.get()));
    std::unique_ptr<TZOLRemovableByteBuffer> C(TZOLRemovableByteBuffer::Create(4));
    Fill(*C, {1, 2, 3, 4});
    EXPECT_FALSE(A->Equals(C.get()));
}

TEST(ZOLRemovableByteBuffer, RemoveDropsBytesFromTheFront)
{
    TZOLRemovableByteBuffer Buffer(8);
    Fill(Buffer, {1, 2, 3});
    Buffer.Remove(1);
    ASSERT_EQ(Buffer.Used(), 2);
    EXPECT_EQ(Buffer.Data()[0], 2);
    EXPECT_EQ(Buffer.Data()[1], 3);
    Fill(Buffer, {1, 2, 3, 4});
    Buffer.Remove(10);
    EXPECT_EQ(Buffer.Used(), 0);
}

TEST(ZOLBitStream, ReadsMostSignificantBitFirst)
{
    const Byte Data[] = {0xA5, 0x0F};
    TZOLBitStream Bits(Data, 16);
    EXPECT_EQ(Bits.Read(3), 5u);
    EXPECT_EQ(Bits.Read(5), 5u);
    EXPECT_EQ(Bits.Read(8), 15u);
    EXPECT_EQ(Bits.Available(), 0);
    EXPECT_THROW(Bits.Read(1), EArgumentException);
}

TEST(ZOLBitStream, RefusesToMoveOutsideItsBits)
{
    const Byte Data[] = {0xFF, 0x00, 0x80, 0x01, 0xFF};
    TZOLBitStream Bits(Data, 40);
    EXPECT_THROW(Bits.Read(0), EArgumentException);
    EXPECT_THROW(Bits.SetPosition(41), EArgumentException);
    EXPECT_THROW(Bits.SetPosition(-1), EArgumentException);
    EXPECT_EQ(Bits.Position(), 0);
    Bits.Skip(4);
    // 36 bits: only the last 32 remain.
    EXPECT_EQ(Bits.Read(36), 0x008001FFu);
    EXPECT_THROW(Bits.Skip(1), EArgumentException);
    EXPECT_EQ(Bits.Position(), 40);
}

TEST(ZOLDataContainer, ReadsAStreamAndComparesByContent)
{
    TBytesStream Source(TBytes{1, 2, 3, 4, 5});
    Source.SetPosition(3);
    TInterfacePtr<IZOLDataContainer> Whole(TZOLDataContainer::Create(&Source));
    EXPECT_EQ(Whole->GetDataSize(), 5);
    Source.SetPosition(1);
    TInterfacePtr<IZOLDataContainer> Part(TZOLDataContainer::Create(&Source, 3));
    ASSERT_EQ(Part->GetDataSize(), 3);
    EXPECT_EQ(static_cast<Byte*>(Part->GetData())[0], 2);
    EXPECT_FALSE(DataContainerEquals(Whole.get(), Part.get()));
    EXPECT_FALSE(DataContainerEquals(Whole.get(), nullptr));
    EXPECT_TRUE(DataContainerEquals(Whole.get(), Whole.get()));

    TInterfacePtr<IZOLDataContainer> Copy(TZOLDataContainer::Create());
    Copy->SetDataSize(5);
    std::memcpy(Copy->LockData()->Memory(), Whole->GetData(), 5);
    Copy->UnlockData();
    EXPECT_TRUE(DataContainerEquals(Whole.get(), Copy.get()));
}

TEST(ZOLDataContainer, SetDataSizeZeroFillsTheOldContent)
{
    TBytesStream Source(TBytes{7, 7, 7});
    TInterfacePtr<IZOLDataContainer> Data(TZOLDataContainer::Create(&Source));
    EXPECT_TRUE(Data->SetDataSize(6));
    for (Integer I = 0; I < 6; ++I)
        EXPECT_EQ(static_cast<Byte*>(Data->GetData())[I], 0);
}

TEST(ZOLDataContainer, ASizeBeyondTheStreamRaisesWithoutAllocatingIt)
{
    TBytesStream Source(TBytes{1, 2, 3});
    EXPECT_THROW(TInterfacePtr<IZOLDataContainer>(TZOLDataContainer::Create(&Source, 0x7FFFFFFF)),
                 EReadError);
    EXPECT_THROW(TInterfacePtr<IZOLDataContainer>(TZOLDataContainer::Create(&Source, 4)), EReadError);
}

TEST(ZOLDataContainer, LockDataExcludesOtherThreads)
{
    TInterfacePtr<IZOLDataContainer> Data(TZOLDataContainer::Create());
    TMemoryStream* Stream = Data->LockData();
    std::atomic<bool> Resized = false;
    std::thread Other([&] {
        Data->SetDataSize(10);
        Resized = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(Resized);
    EXPECT_EQ(Stream->GetSize(), 0);
    Data->UnlockData();
    Other.join();
    EXPECT_EQ(Data->GetDataSize(), 10);
}
