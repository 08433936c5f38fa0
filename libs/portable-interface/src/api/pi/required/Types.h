// The runtime's container templates: cArray, cList and cMap, all
// reference-counted objects of the object model.
#pragma once

#include "pi/required/Array.h"
#include "pi/required/List.h"
#include "pi/required/Map.h"
#include "pi/required/RefObject.h"
