// Runs the four band workers of one call on four threads and joins them.
#pragma once

namespace cvext {

inline constexpr int kBands = 4;

// Starts worker(tasks[i]) for every band and joins the threads in order of
// creation. A band whose thread cannot be started, or whose join fails, runs
// on the calling thread instead, so every band has run when this returns.
void RunBands(void* (*worker)(void*), void* const (&tasks)[kBands]);

}  // namespace cvext
