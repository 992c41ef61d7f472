#include "Script.Errors.h"

#include "Script.Items.h"

ERaraVozavaError::ERaraVozavaError(const UnicodeString& APosition, const UnicodeString& AMessage)
    : Exception(u"Error at %s - %s", {APosition, AMessage}), FMessage(AMessage),
      FPosition(SourcePosToPoint(APosition))
{}
