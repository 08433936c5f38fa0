// The log of libsegbokeh and libdepthmapjni: the empty tag, gated by the
// maker's mask, asked once per library.
#pragma once

#include <zellog/zellog.h>

namespace cvext {

zellog::Gate& LibraryLog();

}  // namespace cvext
