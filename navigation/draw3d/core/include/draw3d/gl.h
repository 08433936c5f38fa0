// The GL entry table: every GL call of the engine goes through it, so a test
// can put a recording table in its place. Filled by QRE_InitAQRE when GL is
// enabled and kept filled from then on.
#pragma once

#include "draw3d/gl_entry_table.h"  // generated from GLES/gl.h

namespace draw3d {

// The engine's table; all entries null until filled.
const GLESEntryTable& Gl();
// True once the table has been filled; GL-drawing calls do nothing before.
bool GlReady();
// Fills the engine's table: from `source` when one was installed, else from
// libGLESv1_CM.
void FillGlTable();
// Resolves the 144 entries against libGLESv1_CM.
void ResolveGlEntries(GLESEntryTable* table);
// Test seam: the table FillGlTable copies from now on (null: resolve again).
void InstallGlTableSource(const GLESEntryTable* source);
// Test seam: empties the engine's table, as at load.
void ResetGlTable();

}  // namespace draw3d
