/*
 * Lets a skin test copy a file's whole data into a string, and run a step that has to raise a
 * given exception with a given message.
 */
#pragma once

// Reading a skin file's bytes and checking the exception a step raises.

#include "VOZ.Skins.h"

#include <gtest/gtest.h>

#include <string>

inline std::string ContentOf(const TVOZSkinFile* AFile)
{
    std::string Result;
    AFile->ReadData([&](TStream* AStream) {
        Result.resize(size_t(AStream->GetSize()));
        AStream->ReadBuffer(Result.data(), Int64(Result.size()));
    });
    return Result;
}

template <class E, class F> void ExpectRaises(F AStep, const UnicodeString& AMessage)
{
    try {
        AStep();
        // Reached when the step returns normally; an exception of a type other than E passes on to
        // the caller.
        ADD_FAILURE() << "nothing raised, expected " << UTF8Encode(AMessage);
    } catch (const E& Error) {
        EXPECT_EQ(Error.Message(), AMessage);
    }
}
