// The double's positioning, parameter, coordinate and version functions.
#include <cstdio>
#include <string>

#include "double_state.h"

using namespace guidejnitest;

namespace {

// Gives "null" for a missing pointer, so conversion calls can be logged whichever position the
// caller leaves out.
std::string Coord(const tagQCOORD* c) { return c ? "{" + Join(c->x, c->y) + "}" : "null"; }
// Floating point values are logged with %g, which keeps six significant digits and drops trailing
// zeros: 12.50 becomes "12.5", and 1234567 becomes "1.23457e+06". Expected log lines have to use
// the same form.
std::string Number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}
// Eight upper-case digits with leading zeros, so 255 gives "000000FF" and log entries line up bit
// for bit.
std::string Hex(uint32_t word) {
  char text[16];
  std::snprintf(text, sizeof text, "%08X", word);
  return text;
}
// The text is passed with its size because FillVersion may fill the array to the end, leaving no
// terminator to stop at. The version must not be null.
std::string Version(const tagMEKVERSION* v) {
  return "{" + Join(v->first, v->second, v->third, v->fourth, Field(v->text, sizeof v->text)) + "}";
}

// Fills a version from the canned numbers and text 0 of name.
void FillVersion(const std::string& name, tagMEKVERSION* version) {
  // The four parts are 16 bits and unsigned, so a canned 65537 would arrive as 1.
  version->first = static_cast<uint16_t>(Value(name, 0));
  version->second = static_cast<uint16_t>(Value(name, 1));
  version->third = static_cast<uint16_t>(Value(name, 2));
  version->fourth = static_cast<uint16_t>(Value(name, 3));
  CopyText(name, 0, version->text, sizeof version->text);
}

}  // namespace

int QZMID_SetGpsInfo(const tagQGPSDATA* g) {
  // The status is wrapped in a one-character string so that it is logged as a letter and not as
  // its character code. The last four values go through Number to fix their format. The record is
  // read without a null check.
  return Call("QZMID_SetGpsInfo", "{" +
                                      Join(g->x, g->y, std::string(1, g->status), g->eastWest, g->northSouth, g->year,
                                           g->month, g->day, g->hour, g->minute, g->second, g->satellitesInUse,
                                           g->mode, Number(g->speed), Number(g->course), Number(g->dilution),
                                           Number(g->altitude)) +
                                      "}");
}
int QZMID_SetLocInfo(int value) { return Call("QZMID_SetLocInfo", value); }
int QZMID_DispatchGps(int value) { return Call("QZMID_DispatchGps", value); }
void* QZMID_LocResetGpsInfo() {
  // Gives the caller a non-null address that is the same on each call and stays valid after the
  // return.
  static int table;
  // The answer of Call is dropped because this function returns a pointer, not a result code.
  Call("QZMID_LocResetGpsInfo");
  return &table;
}
int QZMID_SetPulseData(const tagQPULSEDATA* p, int tick) {
  // The tick is logged twice, once from the record and once from the argument, so a test can see
  // when the two differ.
  return Call("QZMID_SetPulseData", "{" + Join(p->tick, p->first, p->second) + "}", tick);
}
int QZMID_SetGyroData(const tagQGYRODATA* g, int tick) {
  // Ten samples are read, which samples must be able to supply.
  return Call("QZMID_SetGyroData", "{" + Join(g->tick, g->first, g->second, Ints(g->samples, 10)) + "}", tick);
}
int QZMID_SetECompassData(const tagQECOMPASSDATA* c) {
  return Call("QZMID_SetECompassData", "{" + Join(c->tick, c->valid, c->value) + "}");
}
int QZMID_SetLocData(int type, const void* data, int size) {
  // The size is in bytes while the log shows whole integers: 12 bytes give three numbers, and 10
  // bytes give two with the rest left out. The byte size follows, so an odd size is still visible.
  return Call("QZMID_SetLocData", type, Ints(static_cast<const int*>(data), size / 4), size);
}
int QZMID_SetPositioningAccuracy(uint32_t first, uint32_t second, int value) {
  // The two words are logged in hexadecimal so that single bits can be compared, while value stays
  // decimal.
  return Call("QZMID_SetPositioningAccuracy", Hex(first), Hex(second), value);
}
int QZMID_LOC_IsNeedUpdateMap() { return Call("QZMID_LOC_IsNeedUpdateMap"); }
// Canned numbers: year, month, day, hour, minute, second, valid,
// satellites, estimated, reserved, speed, course, altitude.
int QZMID_GetGpsInfo(tagQGPSINFO* info) {
  const std::string name = "QZMID_GetGpsInfo";
  // Year keeps 16 bits; the other parts of date and time, like the flags below, keep 8. A canned
  // 200 in one of those would arrive as -56.
  info->date = {static_cast<int16_t>(Value(name, 0)), static_cast<int8_t>(Value(name, 1)),
                static_cast<int8_t>(Value(name, 2))};
  info->time = {static_cast<int8_t>(Value(name, 3)), static_cast<int8_t>(Value(name, 4)),
                static_cast<int8_t>(Value(name, 5))};
  info->valid = static_cast<int8_t>(Value(name, 6));
  info->satellitesInUse = static_cast<int8_t>(Value(name, 7));
  info->estimated = static_cast<int8_t>(Value(name, 8));
  info->reserved = static_cast<int8_t>(Value(name, 9));
  // Speed, course and altitude are assigned without a narrowing cast, unlike the fields above.
  info->speed = Value(name, 10);
  info->course = Value(name, 11);
  info->altitude = Value(name, 12);
  return Call(name);
}
// Writes the canned text (at most capacity bytes) and answers the canned
// length when one is set, else the bytes written.
int QZMID_GetLocLogString(char* buffer, int capacity) {
  // The capacity must not be negative, since it is cast to an unsigned size.
  size_t written = CopyText("QZMID_GetLocLogString", 0, buffer, static_cast<size_t>(capacity));
  // Logged through Record instead of Call, because the value returned here is a length and not the
  // canned result of a call.
  Record("QZMID_GetLocLogString(" + Join(capacity) + ")");
  // With a text of five bytes and room for eight the answer is 5, but a canned number 100 makes it
  // 100. That lets a test claim more bytes than the buffer holds.
  return Value("QZMID_GetLocLogString", 0, static_cast<int>(written));
}

// The parameter's canned words are written on get; the canned number of
// words of a set is logged (one unless set).
int QZMID_GetParam(MidParamId id, void* value) {
  // The id does not choose the words: each parameter gets the same list. The number of words is
  // not limited by the id either, so value must have room for all of them.
  const std::vector<int>& words = Values("QZMID_GetParam");
  std::copy(words.begin(), words.end(), static_cast<int*>(value));
  return Call("QZMID_GetParam", id);
}
int QZMID_SetParam(MidParamId id, const void* value) {
  // Number 0 tells how many integers to read from value, as the id alone does not. For a parameter
  // of three integers a test has to set it to 3, or just the first is logged; setting it too high
  // would read past the value.
  return Call("QZMID_SetParam", id, Ints(static_cast<const int*>(value), Value("QZMID_SetParam", 0, 1)));
}
int QZMID_SaveUserConfig() { return Call("QZMID_SaveUserConfig"); }

// The converted position comes from the canned numbers.
int QZMID_CoordConvert(int direction, tagQCOORD* first, tagQCOORD* second, int view) {
  // Logged before the output is written, because first and second are both in the log and one of
  // them is about to be overwritten. The other way round, the log would show the converted
  // position as an input.
  int result = Call("QZMID_CoordConvert", direction, Coord(first), Coord(second), view);
  // Direction 0 converts from first to second; any other value writes to first. The chosen pointer
  // must not be null.
  tagQCOORD* out = direction == 0 ? second : first;
  *out = {Value("QZMID_CoordConvert", 0), Value("QZMID_CoordConvert", 1)};
  return result;
}
int QZMID_WGSToQZCoord(const tagQCOORD* wgs, tagQCOORD* position) {
  *position = {Value("QZMID_WGSToQZCoord", 0), Value("QZMID_WGSToQZCoord", 1)};
  // Logged after the output is written, so wgs and position have to be separate records for the
  // log to show the original input.
  return Call("QZMID_WGSToQZCoord", Coord(wgs));
}
int QZMID_CalcDistance(const tagQCOORD* first, const tagQCOORD* second, int* distance) {
  // The distance is canned, not computed from the two positions.
  WriteValue("QZMID_CalcDistance", distance);
  return Call("QZMID_CalcDistance", Coord(first), Coord(second));
}
int QZMID_GetResourceVersion(const char* path, tagMEKVERSION* version) {
  // Numbers 0 to 3 and text 0 of this name make the version; the path is logged but not opened.
  FillVersion("QZMID_GetResourceVersion", version);
  return Call("QZMID_GetResourceVersion", path);
}
int QZMID_GetMapVersion(const char* data, tagMEKVERSION* version) {
  FillVersion("QZMID_GetMapVersion", version);
  return Call("QZMID_GetMapVersion", data);
}
int QZMID_MapMapVerCompare(const tagMEKVERSION* first, const tagMEKVERSION* second, int* result) {
  // The comparison result is canned, so it need not agree with the two versions in the log.
  WriteValue("QZMID_MapMapVerCompare", result);
  return Call("QZMID_MapMapVerCompare", Version(first), Version(second));
}
int QZMID_EngineMapVerCompare(const tagMEKVERSION* first, const tagMEKVERSION* second, int* result) {
  WriteValue("QZMID_EngineMapVerCompare", result);
  // Both versions are logged in full, in argument order, which shows a caller that swaps them.
  return Call("QZMID_EngineMapVerCompare", Version(first), Version(second));
}
