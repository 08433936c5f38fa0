// File access shared by the user data files (avoid areas, tracks, address
// files): whole-file reads with a size limit and saves, both below the user
// folder and never through a link (a save replaces the file whole: a failed
// or killed write leaves the old file whole), and the 112-byte header with its layout
// version text and the closing byte sum.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "bytes/bytes.h"
#include "ownedpath/ownedpath.h"
#include "user/user_file_layout.h"

namespace user {

constexpr size_t kHeaderBytes = userfilelayout::kHeaderBytes;
constexpr size_t kVersionOffset = userfilelayout::kVersionAt;
constexpr size_t kVersionBytes = userfilelayout::kVersionBytes;
constexpr size_t kSumBytes = userfilelayout::kSumBytes;

// The whole file when it exists and holds at most limit bytes. Read through
// the same walk as the saves: a link below the user folder is not followed.
bool ReadWholeFile(const ownedpath::Place& place, size_t limit, std::vector<uint8_t>* out);
// Saves data as the place's file: the user folder its caller named is
// followed as it stands, nothing below it ("address/...", "trc/...") through
// a link; missing folders below it are made; the file is replaced whole (a
// temporary beside it, fsync, rename, folder fsync). False (the file
// unchanged) on any failure.
bool SaveFile(const ownedpath::Place& place, const std::vector<uint8_t>& data);
// Makes the folder `relative` below the user folder, never through a link.
bool MakeUserFolder(const std::string& userFolder, const std::string& relative);
// A regular file at the place, reached without a link.
bool FileExists(const ownedpath::Place& place);

// folder + name, refused (false, out cleared) when it would not fit the
// engine's 260-byte path buffers.
bool JoinPath(const std::string& folder, const std::string& name, std::string* out);

// The 112-byte header: zero lead word, version text at 4 (zero-filled to 8
// bytes), zeros, and the word at 108.
void PutHeader(bytes::Writer& out, const char* version, uint32_t word108);
// The version text of a header, "" when the bytes are too short.
std::string HeaderVersion(const std::vector<uint8_t>& file);
// Appends the sum of every byte written so far.
void AppendSum(bytes::Writer& out);
// True when the file ends with the sum of the bytes before it.
bool SumMatches(const std::vector<uint8_t>& file);

// A zero-terminated text field of fixed size: reads up to the first zero,
// at most size - 1 bytes (the last byte is the terminator's, as written).
std::string TextField(const uint8_t* field, size_t size);
// Writes text into a field of size bytes, cut to size - 1, zero-filled.
void PutTextField(bytes::Writer& out, const std::string& text, size_t size);

}  // namespace user
