#pragma once

// The script engine's own errors: a message "Error at line:column - text" with the bare text and the
// position kept apart; and the factory of the expression nodes that the intermediate code names.

#include "RTL.Exceptions.h"
#include "RTL.Geometry.h"
#include "RTL.Types.h"

class TfsOperatorNode;

class ERaraVozavaError : public Exception
{
    RTL_CLASS_INLINE(ERaraVozavaError, Exception)
public:
    // APosition is "line:column" or ''; anything else raises EConvertError.
    ERaraVozavaError(const UnicodeString& APosition, const UnicodeString& AMessage);

    [[nodiscard]] const UnicodeString& ErrorMessage() const { return FMessage; }
    // X is the column, Y the line.
    [[nodiscard]] TPoint Position() const { return FPosition; }
    [[nodiscard]] bool HasPosition() const { return FPosition != TPoint{0, 0}; }

private:
    UnicodeString FMessage;
    TPoint FPosition;
};

// A syntax error of the compiler.
RTL_DECLARE_EXCEPTION(VArarUrivurEvezeruRivor, ERaraVozavaError);
// An error while a statement ran, with the statement's position.
RTL_DECLARE_EXCEPTION(ERaraVozavaRunTimeError, ERaraVozavaError);
// A run that went past a limit of the engine (steps, time, recursion, memory). Scripts cannot catch it:
// try...except lets it pass. Raised without a position, it takes that of the statement it leaves first.
RTL_DECLARE_EXCEPTION(ERaraVozavaLimitError, ERaraVozavaRunTimeError);

class TfsOperatorNodeFactory
{
public:
    TfsOperatorNodeFactory() = delete;
    // A new node for the operator text (" ", ">", "strcat", "unminus", ...), or nil for an unknown one.
    [[nodiscard]] static TfsOperatorNode* CreateNode(const UnicodeString& AOpText);
};
