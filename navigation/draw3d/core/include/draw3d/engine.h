// What the whole drawing engine stands on: its copy of the caller's init
// record, the per-size glyph index tables, the ASCII advance-width table and
// the diagnostic hook. The engine is a single instance driven from one thread
// (the one holding the GL context), so these are module state without locks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "navi/draw_records.h"

namespace draw3d {

// The copy QRE_InitAQRE takes; zeroed by QRE_CleanAQRE.
const DrawInitInfo& InitInfo();
void ClearInitInfo();  // QRE_CleanAQRE: the paths become empty
// Use3DRes as the parameter code reads it: its low byte, signed.
bool Uses3DResources();

// Seven glyph index tables, one per text size slot, each indexed by a UTF-16
// unit (0..0xFFFF, so 65,536 entries) and holding -1 where no glyph is cached.
constexpr int kGlyphSizeSlots = 7;
constexpr size_t kGlyphIndexEntries = 0x10000;
// The table of a slot, or null when GL is off or the tables are released.
int32_t* GlyphIndexTable(int slot);
void ReleaseGlyphIndexTables();

// Advance width of each ASCII code in 1/1024 of the font size; entry 0 is 1024.
constexpr int kAdvanceCodes = 128;
int32_t* CharAdvanceTable();

// The folder part of a path: cut at its last '/' or '\' (empty without one).
std::string FolderOf(const std::string& path);
// folder + "/" + name when the result fits a 256-byte path field with its
// terminating NUL; false (and out untouched) when it would be cut.
constexpr size_t kPathField = 256;
bool JoinPathField(const std::string& folder, const char* name, std::string* out);

// Diagnostic texts of the engine go to this hook, which drops them unless a
// test has installed a sink.
void Diagnose(const char* format, ...) __attribute__((format(printf, 1, 2)));
void SetDiagnosticSink(std::function<void(const std::string&)> sink);

}  // namespace draw3d
