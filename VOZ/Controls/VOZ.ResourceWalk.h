#pragma once

// The walk over an object's look-and-feel resources through its published properties, so that a skin
// control reaches its font, texture, colour and those of its option objects without a list of them.

#include "RTL.Objects.h"

#include <functional>

class TZOLResource;

using TVOZWalkResourcesProc = std::function<void(TZOLResource* AResource)>;

// Hands every resource among AObject's published object properties to AProc, in property order;
// components (with their own DPI handling) are skipped, other objects are walked into when ARecursive.
void VOZWalkResources(TObject* AObject, const TVOZWalkResourcesProc& AProc, bool ARecursive);
