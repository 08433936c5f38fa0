// Visibility of the runtime's public declarations.
//
// The runtime is compiled with hidden visibility; everything declared with
// PI_PUBLIC keeps default visibility, so its type information is emitted as
// global symbols that a shared library's version script can keep exported.
#pragma once

#define PI_PUBLIC __attribute__((visibility("default")))
