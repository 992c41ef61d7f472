/*
 * Guards the interface identifiers that plug-ins and host must agree on. Each identifier is turned
 * into its 16 bytes and read as text, which has to follow from the interface's name unless the
 * name is on a fixed list of exceptions. A second test makes sure no two names share an
 * identifier.
 */
#include "OVIX.API.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

struct TIdentifier
{
    std::string Name;
    TGUID IID;
};

const std::vector<TIdentifier>& Identifiers()
{
// Makes one entry from each identifier of the API's list: its name as text and its IID_ constant.
// Identifiers added to that list are therefore tested without a change here.
#define OVIX_LIST_IID(Name, Text) {#Name, IID_##Name},
    static const std::vector<TIdentifier> List{OVIX_API_IDENTIFIERS(OVIX_LIST_IID)};
#undef OVIX_LIST_IID
    return List;
}

// The 16 bytes in the order of the groups.
std::string BytesOf(const TGUID& AIID)
{
    std::string Result;
    // The groups are integers, so shifting takes the high byte first whatever the machine's byte
    // order: 0x4F564958 becomes "OVIX".
    for (int Shift = 24; Shift >= 0; Shift -= 8)
        Result += char(AIID.D1 >> Shift);
    Result += {char(AIID.D2 >> 8), char(AIID.D2), char(AIID.D3 >> 8), char(AIID.D3)};
    for (Byte B : AIID.D4)
        Result += char(B);
    return Result;
}

// The name the bytes spell: letters and digits, then only zero bytes; empty when they spell none.
std::string SpelledName(const TGUID& AIID)
{
    const std::string Bytes = BytesOf(AIID);
    // A name of full length, such as "oiTLDragSortEvnt" with 16 letters, has no zero byte; End is
    // then npos and substr takes everything.
    const size_t End = Bytes.find('\0');
    const std::string Text = Bytes.substr(0, End);
    for (char C : Text)
        if (!std::isalnum(static_cast<unsigned char>(C))) return {};
    if (End != std::string::npos && Bytes.find_first_not_of('\0', End) != std::string::npos) return {};
    return Text;
}

bool FollowsSpellingRule(const std::string& AName, const std::string& ASpelled)
{
    // Asked first, because these names start with "IOVIX" as well and would otherwise pass with an
    // "OVIX" spelling.
    if (AName.starts_with("IOVIXUI")) return ASpelled.starts_with("oui");
    return AName.starts_with("IOVIX") && (ASpelled.starts_with("OVIX") || ASpelled.starts_with("ovix"));
}

} // namespace

TEST(OVIXAPIIdentifiers, SpellTheirNamesExceptTheKnownOnes)
{
    EXPECT_EQ(SpelledName(IID_IOVIXString), "OVIXString");
    EXPECT_EQ(SpelledName(IID_IOVIXUITreeList), "ouiTL");

    std::set<std::string> Exceptions;
    for (const TIdentifier& Id : Identifiers())
        if (!FollowsSpellingRule(Id.Name, SpelledName(Id.IID))) Exceptions.insert(Id.Name);
    const std::set<std::string> Expected{
        // Spelled, but not by the rule.
        "IOVIXUIColorSchema",               // byte D1 in place of 'C'
        "IOVIXServiceConnectionSettings",   // "IOVIXSrvConnCfg"
        "IOVIXUITreeListDragSortingEvents", // "oiTLDragSortEvnt"
        "IOVIXUITrayIcon",                  // "OVIXSrvTrayIcon"
        "OVIXNamedContainer",               // "OVIXNamedCntr", a class identifier
        // Not spelled at all.
        "IOVIXCoreSystemNotification", "IOVIXMessageHook", "IOVIXStringInternal", "IOVIXUIControlContainer",
        "IOVIXServiceHotkeysManager", "IOVIXActionInternal", "IOVIXMenuItemInternal"};
    // Compared as whole sets: a new deviation fails, and so does a listed name that starts to
    // follow the rule.
    EXPECT_EQ(Exceptions, Expected);
    EXPECT_EQ(SpelledName(IID_IOVIXServiceConnectionSettings), "IOVIXSrvConnCfg");
    EXPECT_EQ(SpelledName(IID_IOVIXUITreeListDragSortingEvents), "oiTLDragSortEvnt");
    EXPECT_EQ(SpelledName(IID_IOVIXUITrayIcon), "OVIXSrvTrayIcon");
    EXPECT_EQ(SpelledName(IID_OVIXNamedContainer), "OVIXNamedCntr");
}

TEST(OVIXAPIIdentifiers, AreUnique)
{
    std::set<TGUID> Seen;
    for (const TIdentifier& Id : Identifiers())
        EXPECT_TRUE(Seen.insert(Id.IID).second) << Id.Name;
}
