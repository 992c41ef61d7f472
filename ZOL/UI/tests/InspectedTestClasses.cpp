/*
 * Publishes the fields and accessors of the two test classes under property names, which is how
 * code working through the property registry reaches them. Most entries bind a field directly for
 * reading and writing, while the font and the nested options go through methods.
 */
#include "InspectedTestClasses.h"

#include "ZOL.Utils.RTTI.h"

RTL_PUBLISH(TInspectedOptions)
{
    P.Property(u"Depth", &TInspectedOptions::FDepth, &TInspectedOptions::FDepth);
}

RTL_PUBLISH(TInspected)
{
    P.Property(u"Number", &TInspected::FNumber, &TInspected::FNumber);
    // Given a getter alone, so the property can be read but not set.
    P.Property(u"Fixed", &TInspected::FFixed);
    P.Property(u"Ratio", &TInspected::FRatio, &TInspected::FRatio);
    P.Property(u"Caption", &TInspected::FCaption, &TInspected::FCaption);
    // Marked as not stored, unlike Caption, which has the same type.
    P.Property(u"Scratch", &TInspected::FScratch, &TInspected::FScratch).Stored(false);
    P.Property(u"Active", &TInspected::FActive, &TInspected::FActive);
    P.Property(u"Kind", &TInspected::FKind, &TInspected::FKind);
    P.Property(u"Kinds", &TInspected::FKinds, &TInspected::FKinds);
    P.Property(u"Wide", &TInspected::FWide, &TInspected::FWide);
    P.Property(u"Color", &TInspected::FColor, &TInspected::FColor);
    P.Property(u"Tint", &TInspected::FTint, &TInspected::FTint);
    P.Property(u"Link", &TInspected::FLink, &TInspected::FLink);
    P.Property(u"Other", &TInspected::FOther, &TInspected::FOther);
    P.Property(u"Peer", &TInspected::FPeer, &TInspected::FPeer);
    P.Property(u"Letter", &TInspected::FLetter, &TInspected::FLetter);
    P.Property(u"OnChange", &TInspected::FOnChange, &TInspected::FOnChange);
    P.Property(u"Tag", &TInspected::FTag, &TInspected::FTag);
    P.Property(u"Hidden", &TInspected::FHidden, &TInspected::FHidden);
    // Setting goes through SetFont, which copies into the owned font instead of replacing the
    // pointer.
    P.Property(u"Font", &TInspected::GetFont, &TInspected::SetFont);
    P.Property(u"Options", &TInspected::GetOptions);
    P.Property(u"Secret", &TInspected::FSecret, &TInspected::FSecret).Attribute<HiddenAttribute>();
}
