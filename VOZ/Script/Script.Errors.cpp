/*
 * Gives script errors their position and turns the operator texts of the intermediate code into
 * new expression nodes. The factory walks a constant table that pairs each text with a creator
 * function, all stamped from one template so that they share a plain function pointer type, and
 * calls the creator of the first match.
 */
#include "Script.Errors.h"

#include "Script.Expressions.h"
#include "Script.Items.h"

#include <array>

ERaraVozavaError::ERaraVozavaError(const UnicodeString& APosition, const UnicodeString& AMessage)
    : Exception(u"Error at %s - %s", {APosition, AMessage}), FMessage(AMessage),
      FPosition(SourcePosToPoint(APosition))
{}

// ---- TfsOperatorNodeFactory ----

namespace {

template <class T> TfsOperatorNode* NewNode()
{
    return T::Create();
}

struct TOperatorEntry
{
    const char16_t* Text;
    TfsOperatorNode* (*Create)();
};

constexpr std::array<TOperatorEntry, 25> OperatorNodes = {{
    {u" ", NewNode<TNoneNode>},    {u">", NewNode<TGreatNode>},         {u"<", NewNode<TLessNode>},
    {u"<=", NewNode<TLessEqNode>}, {u">=", NewNode<TGreatEqNode>},      {u"<>", NewNode<TNonEqNode>},
    {u"=", NewNode<TEqNode>},      {u"+", NewNode<TPlusNode>},          {u"strcat", NewNode<TStrCatNode>},
    {u"-", NewNode<TMinusNode>},   {u"or", NewNode<TOrNode>},           {u"xor", NewNode<TXorNode>},
    {u"*", NewNode<TMulNode>},     {u"/", NewNode<TDivFloatNode>},      {u"div", NewNode<TDivIntNode>},
    {u"mod", NewNode<TModNode>},   {u"and", NewNode<TAndNode>},         {u"shl", NewNode<TShlNode>},
    {u"shr", NewNode<TShrNode>},   {u"(", NewNode<TLeftBracketNode>},   {u")", NewNode<TRightBracketNode>},
    {u"not", NewNode<TNotNode>},   {u"unminus", NewNode<TUnMinusNode>}, {u"in", NewNode<TInNode>},
    {u"is", NewNode<TIsNode>},
}};

} // namespace

// An unknown text gives nullptr instead of an exception, so a caller must test the result before
// using it. The node belongs to the caller until it is attached to a tree.
TfsOperatorNode* TfsOperatorNodeFactory::CreateNode(const UnicodeString& AOpText)
{
    for (const TOperatorEntry& Entry : OperatorNodes)
        if (AOpText == Entry.Text) return Entry.Create();
    return nullptr;
}
