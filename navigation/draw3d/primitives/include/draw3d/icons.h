// The icon primitives' GL objects: the 40-slot texture table (with the
// frequent-icon cache on slots 11-40) and the queued-icon atlas.
#pragma once

namespace draw3d {

// Deletes every icon texture and forgets the caches (QRE_ClearGLES).
void ReleaseIcons();

}  // namespace draw3d
