// The boot-time provisioning run: copies the misc partition's provisioning
// fields into ro.un, ro.di and the kernel's debug switch, and applies a
// debug file to the partition. Every path lies under the configured root.
#pragma once

namespace miscprov {

// 0 on success, -1 when the partition cannot be found, opened, read or written.
int Provision();

}  // namespace miscprov
