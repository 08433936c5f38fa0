// The engine's files (the resource pack, the fonts, the GBK table) are named
// by the device paths its caller gives: each is opened under the system's
// root (HANDSET_ROOT), as every device path of the system is.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

namespace draw3d {

using DeviceFile = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

// The file at the device path, open for reading; empty when it cannot be.
DeviceFile OpenDeviceFile(const std::string& path);

}  // namespace draw3d
