// The registry's plain ids, one line each: stored (a field of the live
// block), engine mirror (get reads the map engine's parameter into the field
// and hands it out; set stores, then sets the engine), boolean mirror (get
// turns the engine's value into 0 or 1) and safety mirror; some run a view,
// positioning or probe step after a set. Ids with rules of their own are in
// midparam.cc.
#include <cstring>

#include "guidemid/midcfg.h"
#include "guidemid/midparam.h"
#include "guidemid/midprobe_services.h"
#include "guidemid/midview_services.h"
#include "guidemid/midview_startup.h"
#include "mapengine/mapengine.h"
#include "mapengine/mapengine_loc.h"
#include "mapengine/mapengine_wrn.h"
#include "midcfg_record.h"
#include "midparam_internal.h"

namespace {

using midcfg::ReadI16;
using midcfg::ReadI32;
using midcfg::WriteI16;
using midcfg::WriteI32;

// Both 16-bit widths use a 16-bit field in the live block; they differ only in what get writes to
// the caller. ReadValue, WriteValue, LoadField and StoreField each branch on this, so a new width
// has to be handled in all four.
enum class Width : uint8_t {
  kI32,
  kI16,       // the caller's value is 16 bits
  kI16Out32,  // set reads 16 bits; get hands out 32, sign-extended
};
// ReadParam and WriteParam each switch over the form, so a new one needs a case in both.
enum class Form : uint8_t { kStored, kEngine, kEngineBool, kSafety };

using AfterSet = void (*)(int32_t value);

// One row describes an id completely: where its value lives, how wide it is, which engine value it
// mirrors and what follows a set.
struct Field {
  MidParamId id;
  // Byte offset into the block that midparam::Live() returns. It must agree with the width: 0x401
  // and 0x402 sit at 7900 and 7902, so a 32-bit store for the first would overwrite the second.
  uint16_t offset;
  Width width;
  Form form;
  // Not read for kStored rows, where the 0 is only a filler.
  int8_t source;  // engine or safety parameter
  // Runs at the end of a set and never on a get; null when nothing has to follow.
  AfterSet afterSet;
};

// View settings the stored ids copy their value into.
constexpr int32_t kSettingLabels = 12;
constexpr int32_t kSettingPostPoint = 10;

void ApplyScreenSize(int32_t value) { MidView_ApplyScreenSize(value); }
// The value is unused and the parameter is there only to fit the AfterSet signature.
void ApplyFontSizes(int32_t) { MidView_ApplyFontSizes(); }
void SetLabelSetting(int32_t value) { MidView_SetSetting(kSettingLabels, value); }
void SetPostPointSetting(int32_t value) { MidView_SetSetting(kSettingPostPoint, value); }
void SetDayNightMode(int32_t value) { MidView_SetDayNightMode(value); }
// Day and night styles go through the same view call; the second argument tells them apart, 0 for
// day and 1 for night.
void ApplyDayStyle(int32_t value) { MidView_ApplyDayNightMode(value, 0); }
void ApplyNightStyle(int32_t value) { MidView_ApplyDayNightMode(value, 1); }
void SetLocMode(int32_t value) { MEK_LOC_SetMode(value); }
// Only 1 turns the list on. A set of 2 passes 0 here, yet the field keeps the 2 and a later get
// returns it.
void SetProbeList(int32_t value) { MidProbe_EnableList(value == 1 ? 1 : 0); }

constexpr Width I32 = Width::kI32;
constexpr Width I16 = Width::kI16;
constexpr Form S = Form::kStored;
constexpr Form E = Form::kEngine;
constexpr Form B = Form::kEngineBool;

// Each id may appear once, because FindField stops at the first match and a second row would never
// be reached. The rows need no particular order.
constexpr Field kFields[] = {
    {0x0, 7668, I32, S, 0, ApplyScreenSize},
    {0x3, 7556, I32, S, 0, nullptr},
    {0x4, 7560, I32, S, 0, nullptr},
    {0x400, 7896, I32, E, 3, nullptr},
    {0x401, 7900, Width::kI16Out32, E, 4, nullptr},
    {0x402, 7902, Width::kI16Out32, E, 5, nullptr},
    {0x403, 7904, I32, E, 8, nullptr},
    {0x404, 7908, I32, S, 0, nullptr},
    {0x405, 7976, I32, S, 0, ApplyFontSizes},
    {0x406, 7980, I32, E, 14, nullptr},
    {0x407, 7984, I32, E, 15, nullptr},
    {0x408, 7988, I32, E, 16, nullptr},
    {0x40a, 8004, I32, S, 0, nullptr},
    {0x40b, 8008, I32, S, 0, nullptr},
    {0x40c, 8012, I32, S, 0, SetLabelSetting},
    {0x40d, 8016, I32, S, 0, SetPostPointSetting},
    {0x40e, 8020, I32, S, 0, nullptr},
    {0x410, 8024, I32, S, 0, nullptr},
    {0x415, 8028, I32, S, 0, nullptr},
    {0x416, 8032, I32, S, 0, nullptr},
    {0x417, 8036, I32, S, 0, nullptr},
    {0x418, 10916, I32, S, 0, nullptr},
    {0x500, 8116, I32, S, 0, SetDayNightMode},
    {0x501, 8120, I16, S, 0, ApplyDayStyle},
    {0x502, 8122, I16, S, 0, ApplyNightStyle},
    {0x503, 8124, I16, S, 0, nullptr},
    {0x504, 8126, I16, S, 0, nullptr},
    {0x601, 9476, I32, E, 69, nullptr},
    {0x602, 9480, I32, S, 0, nullptr},
    {0x604, 9484, I32, S, 0, nullptr},
    {0x605, 9488, I32, S, 0, nullptr},
    {0x606, 9492, I32, S, 0, nullptr},
    {0x607, 9496, I32, S, 0, nullptr},
    {0x608, 9500, I32, S, 0, nullptr},
    {0x609, 9504, I32, S, 0, nullptr},
    {0x610, 9508, I32, S, 0, nullptr},
    {0x611, 9512, I32, E, 42, nullptr},
    {0x612, 9516, I32, S, 0, nullptr},
    {0x700, 9524, I16, E, 22, nullptr},
    {0x701, 9526, I16, E, 23, nullptr},
    {0x702, 9528, I32, E, 25, nullptr},
    {0x800, 9552, I32, E, 18, nullptr},
    {0x801, 9556, I32, E, 24, nullptr},
    {0x802, 9560, I32, S, 0, nullptr},
    {0x900, 9600, I32, B, 26, nullptr},
    {0x901, 9604, I32, B, 27, nullptr},
    {0x902, 9608, I32, E, 28, nullptr},
    {0x903, 9612, I32, E, 43, nullptr},
    {0x904, 9616, I32, E, 44, nullptr},
    {0x905, 9620, I32, E, 88, nullptr},
    {0xa01, 9664, I32, B, 17, nullptr},
    {0xa03, 9668, I32, E, 45, nullptr},
    {0xa04, 9672, I32, E, 30, nullptr},
    {0xa05, 9676, I32, S, 0, nullptr},
    {0xa06, 9680, I32, S, 0, nullptr},
    {0xa07, 9684, I32, E, 80, nullptr},
    {0xa08, 9688, I32, E, 81, nullptr},
    {0xa09, 9692, I32, E, 82, nullptr},
    {0xa0a, 9696, I32, E, 83, nullptr},
    {0xa0b, 9700, I32, E, 84, nullptr},
    {0xa0c, 9704, I32, S, 0, nullptr},
    {0xa0d, 9708, I32, E, 31, nullptr},
    {0xb00, 9748, I32, E, 37, nullptr},
    {0xb01, 9752, I32, E, 21, nullptr},
    {0xb02, 9756, I32, E, 46, nullptr},
    {0xb04, 9764, I32, E, 47, nullptr},
    {0xc00, 10104, I32, S, 0, nullptr},
    {0xd00, 10128, I32, S, 0, nullptr},
    {0xe00, 10692, I32, S, 0, nullptr},
    {0xe01, 10696, I32, S, 0, nullptr},
    {0xe02, 10700, I32, S, 0, nullptr},
    {0xe03, 10704, I32, S, 0, nullptr},
    {0xe04, 10708, I32, S, 0, nullptr},
    {0xe05, 10712, I32, S, 0, nullptr},
    {0xf00, 10752, I32, S, 0, nullptr},
    {0xf03, 10788, I32, S, 0, nullptr},
    {0xf05, 10796, I32, S, 0, nullptr},
    {0xf06, 10800, I32, S, 0, nullptr},
    {0xf07, 10804, I32, S, 0, nullptr},
    {0xf08, 10808, I32, Form::kSafety, 4, nullptr},
    {0xf09, 10812, I32, Form::kSafety, 5, nullptr},
    {0xf0a, 10816, I32, Form::kSafety, 6, nullptr},
    {0xf0b, 10820, I32, S, 0, nullptr},
    {0xf0c, 10824, I32, S, 0, nullptr},
    {0x1000, 10860, I32, S, 0, nullptr},
    {0x1100, 10884, I32, S, 0, SetLocMode},
    {0x1101, 10888, I32, S, 0, nullptr},
    {0x1102, 10892, I32, S, 0, nullptr},
    {0x1103, 10896, I32, S, 0, nullptr},
    {0x1104, 10900, I32, S, 0, nullptr},
    {0x1105, 10904, I32, S, 0, nullptr},
    {0x1106, 10908, I32, S, 0, nullptr},
    {0x1107, 10912, I32, S, 0, nullptr},
    {0x1108, 10920, I32, S, 0, nullptr},
    {0x1109, 10924, I32, S, 0, nullptr},
    {0x1110, 10928, I32, S, 0, nullptr},
    {0x1111, 10932, I32, S, 0, nullptr},
    {0x1112, 10936, I32, S, 0, nullptr},
    {0x1113, 10948, I32, S, 0, nullptr},
    {0x1114, 10952, I32, S, 0, nullptr},
    {0x1115, 10964, I32, S, 0, nullptr},
    {0x1116, 10968, I32, S, 0, nullptr},
    {0x4000, 7620, I32, S, 0, SetProbeList},
    {0x4001, 7624, I32, E, 87, nullptr},
    {0x4002, 7628, I32, S, 0, nullptr},
    {0x4003, 7632, I32, S, 0, nullptr},
};

// A linear scan of the table. The returned pointer refers to static data and stays valid; null
// means the id is not in this table.
const Field* FindField(MidParamId id) {
  for (const Field& field : kFields) {
    if (field.id == id) return &field;
  }
  return nullptr;
}

// Reads exactly four bytes for kI32 and two for both other widths. Copying with memcpy means the
// caller's pointer needs no alignment.
int32_t ReadValue(const void* value, Width width) {
  if (width == Width::kI32) {
    int32_t word;
    std::memcpy(&word, value, sizeof word);
    return word;
  }
  int16_t half;
  std::memcpy(&half, value, sizeof half);
  // The conversion to int32_t extends the sign, so the bytes of 0xFFFF come back as -1, and the
  // engine and the after-set step receive -1 too.
  return half;
}

// Only kI16 writes two bytes. For kI16Out32 the caller must offer four bytes on a get although a
// set takes only two from it.
void WriteValue(void* value, Width width, int32_t word) {
  if (width == Width::kI16) {
    const auto half = static_cast<int16_t>(word);
    std::memcpy(value, &half, sizeof half);
  } else {
    std::memcpy(value, &word, sizeof word);
  }
}

int32_t LoadField(const Field& field) {
  return field.width == Width::kI32 ? ReadI32(midparam::Live(), field.offset) : ReadI16(midparam::Live(), field.offset);
}

// A 16-bit field keeps just the low half of the word: 70000 is stored as 4464.
void StoreField(const Field& field, int32_t word) {
  if (field.width == Width::kI32) {
    WriteI32(midparam::Live(), field.offset, word);
  } else {
    WriteI16(midparam::Live(), field.offset, static_cast<int16_t>(word));
  }
}

// For the mirror forms a get also writes: the live block is refreshed from the engine before the
// value is handed out.
void ReadParam(const Field& field, void* value) {
  switch (field.form) {
    case Form::kStored: break;
    case Form::kEngine: StoreField(field, midparam::EngineWord(static_cast<uint32_t>(field.source))); break;
    // Any value other than zero counts as true, so an engine value of -1 is stored and returned as
    // 1.
    case Form::kEngineBool: StoreField(field, midparam::EngineWord(static_cast<uint32_t>(field.source)) != 0 ? 1 : 0); break;
    case Form::kSafety: StoreField(field, MEK_WRN_GetSystemParam(field.source)); break;
  }
  // The answer comes from the field and not straight from the engine, so the caller sees the same
  // narrowed value that the block now holds.
  WriteValue(value, field.width, LoadField(field));
}

void WriteParam(const Field& field, const void* value) {
  const int32_t word = ReadValue(value, field.width);
  // Stored first, so that an engine call or after-set step that looks at the live block finds the
  // new value there.
  StoreField(field, word);
  switch (field.form) {
    case Form::kStored: break;
    // The boolean form passes the word on unchanged. After a set of 5 the field holds 5 until the
    // next get replaces it with 0 or 1 from the engine.
    case Form::kEngine: case Form::kEngineBool: MEK_SetParam(static_cast<uint32_t>(field.source), word); break;
    case Form::kSafety: MEK_WRN_SetSystemParam(field.source, word); break;
  }
  // Comes last, when both the field and the engine have been given the value.
  if (field.afterSet != nullptr) field.afterSet(word);
}

}  // namespace

namespace midparam {

// False leaves the caller's buffer untouched, so the dispatcher can tell an unknown id from a
// value. The buffer must not be null and must have room for the row's width.
bool GetField(MidParamId id, void* value) {
  const Field* field = FindField(id);
  if (field == nullptr) return false;
  ReadParam(*field, value);
  return true;
}

// True says that the id was found and the set was carried out; it does not report whether the
// engine accepted the value.
bool SetField(MidParamId id, const void* value) {
  const Field* field = FindField(id);
  if (field == nullptr) return false;
  WriteParam(*field, value);
  return true;
}

}  // namespace midparam
