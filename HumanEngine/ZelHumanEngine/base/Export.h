// The library is built with hidden visibility: only what is declared between
// HP_API_BEGIN and HP_API_END can leave it, and the version script
// (libhumanprocess.map) picks from that the interface the camera stack and the
// gallery call (the engine classes, the C entry points, the exported globals).
#pragma once

#define HP_API_BEGIN _Pragma("GCC visibility push(default)")
#define HP_API_END _Pragma("GCC visibility pop")
