// Test hooks of the face kit stand-in: make one kit call fail on demand.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

// The call of the kit function named `function` that follows `skip` successful
// calls of it fails once: it returns `status`, or null for a creator.
void facekit_fail_call(const char* function, int status, int skip);
// Forgets every pending failure.
void facekit_clear_failures(void);

#ifdef __cplusplus
}
#endif
