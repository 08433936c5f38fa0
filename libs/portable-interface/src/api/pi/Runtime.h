// The nspi portable runtime: reference-counted objects, containers,
// diagnostics, strings and their cursors, number parsing and system services,
// variants, tables and arrays, byte containers, messages and queues, threads,
// mutexes and events, clocks and timers, files and folders, streams, the
// ring-buffered logger and its back ends.
//
// One static library, linked into liblogreport and into libportable, each of
// which carries its own copy. Objects cross between the two copies (a table
// built through libportable is used by liblogreport), so both copies must
// keep, for every class and interface of namespace nspi:
//   - the same fully qualified class names and the same bases, with the same
//     virtual or non-virtual kind of inheritance from iRefObject;
//   - the same virtual slot order: the six slots of iRefObject (two
//     destructors, Retain, Release, Reduce, GetRefCount), then each
//     interface's own operations in declaration order; never reorder, insert
//     or remove a virtual function;
//   - the same data layouts of the by-value types that cross with the calls
//     (cStringUTF8, the variant);
//   - exported type information: the public classes are declared PI_PUBLIC
//     (default visibility) and built with RTTI, and each shared library's
//     version script keeps the nspi type information (_ZTIN4nspi*, _ZTSN4nspi*)
//     global, so a checked down-cast (dynamic_cast from iRefObject to an
//     interface) of an object made by the other copy finds the same type,
//     type identity being decided by the mangled name.
#pragma once

#include "pi/required/Diagnostics.h"
#include "pi/required/File.h"
#include "pi/required/Log.h"
#include "pi/required/Memory.h"
#include "pi/required/Message.h"
#include "pi/required/RefObject.h"
#include "pi/required/Stream.h"
#include "pi/required/String.h"
#include "pi/required/StringIterator.h"
#include "pi/required/System.h"
#include "pi/required/Table.h"
#include "pi/required/Thread.h"
#include "pi/required/Timer.h"
#include "pi/required/Types.h"
#include "pi/required/Var.h"
#include "pi/required/VarArray.h"
