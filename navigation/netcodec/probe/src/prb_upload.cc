// The probe upload service: logon, board picture and track upload bodies,
// and the logon and upload answers (root "response").
//
// The trace (PlatFormLog) records the steps; the PIN and PID codes and the
// car's positions are never written to it.
#include "guidenet/prb_upload.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "exportguard/export_guard.h"
#include "guidenet/prb_xml.h"
#include "guidenet/qz_city.h"
#include "guidenet/qz_common.h"
#include "guidenet/qz_percent.h"
#include "guidenet/qznet.h"
#include "prb_answer.h"

namespace {

// Builds the logon, board picture and track bodies as form text and parses the logon and upload
// answers. A successful logon stores the PIN and PID codes that the later bodies and the track
// record use, so it has to come first. For a track, GPS records become ProbePoints, pass through
// the process-wide encoder, then base64 and percent encoding. The last track body, road texts and
// board are held in globals and handed out by pointer; later calls free them, so callers must copy
// what they keep, and calls must not overlap. Answer statuses go to g_nStatus.
constexpr size_t kLogonTextMax = 100;
// A full record of 256 bytes becomes 344 base64 characters, so this leaves room for the
// terminator.
constexpr size_t kBase64Size = 512;
// Three times kBase64Size, for the case that each character is percent-encoded.
constexpr size_t kEncodedSize = 1536;
constexpr int kMaxUploadPoints = PROBE_MAX_POINTS;
constexpr int32_t kMaxShapePoints = 65535;
constexpr size_t kShapePointText = 32;  // ";%0.6f,%0.6f" of two degrees
// The shape bounds are in millionths of a degree and inclusive: x from 50.000001 to 159.999999, y
// from 5.000001.
constexpr int32_t kShapeXMin = 50000001;
constexpr int32_t kShapeXMax = 159999999;
constexpr int32_t kShapeYMin = 5000001;
constexpr int32_t kShapeYMax = 159999999;
// Units of 1/256 arc-second in one degree, 921600.
constexpr double kArcSecondUnits = 3600.0 * 256.0;
constexpr int kHeadingLimit = 360;
constexpr int32_t kUploadSpeedLimit = 127;
constexpr size_t kRoadTextMax = 1023;
constexpr size_t kBoardUrlMax = 63;
constexpr int32_t kStatusExpired = 2;

// Bits that are added together into the body's flag parameter.
enum UploadFlag { kForceUpload = 1, kBoardId = 2, kFullVolume = 8, kIncident = 16 };

size_t Encoded(const char* value, size_t limit, char* out, size_t size) {
  return qz::PercentEncode(value, limit, out, size);
}

// Also ends the life of the pointers that the last PRB_UploadPCDResultParse put into its result.
void FreeUploadAnswer() {
  qznet_free(g_pRoadDesc);
  g_pRoadDesc = nullptr;
  g_nRoadDescCount = 0;
  qznet_free(g_pBoardID);
  g_pBoardID = nullptr;
}

bool UsableRoadText(const char* value) {
  // Only the first four characters are compared, so a text that merely begins with "null" or
  // "NULL" is dropped too.
  return value != nullptr && value[0] != '\0' && std::strncmp(value, "null", 4) != 0 &&
         std::strncmp(value, "NULL", 4) != 0;
}

// The clear value of an entry of "front" whose first child is a clear node.
const char* RoadText(PtxNode* entry) {
  if (entry->kind != PTX_NODE_ELEMENT) return nullptr;
  auto* element = static_cast<PtxElement*>(entry->data);
  if (element->nodeCount < 1 || element->nodes[0].kind != PTX_NODE_CLEAR) return nullptr;
  const char* value = static_cast<PtxClear*>(element->nodes[0].data)->value;
  return UsableRoadText(value) ? value : nullptr;
}

// False means no memory only; an answer without "front" or without usable texts is true and leaves
// g_pRoadDesc null.
bool ReadRoads(XmlAccessorOps* ops, XmlFileAccessor* accessor, uint32_t updateTime) {
  PtxNode* front = ops->findPath(accessor, "%r%n", "response", "front");
  if (front == nullptr) return true;
  auto* list = static_cast<PtxElement*>(front->data);
  int usable = 0;
  // The same RoadText test counts here and selects below, which keeps filled within the allocated
  // entries.
  for (int i = 0; i < list->nodeCount; ++i) usable += RoadText(&list->nodes[i]) != nullptr;
  if (usable == 0) return true;
  auto* roads = static_cast<PrbRoadDesc*>(qznet_calloc(static_cast<size_t>(usable), sizeof(PrbRoadDesc)));
  if (roads == nullptr) return false;
  int filled = 0;
  for (int i = 0; i < list->nodeCount; ++i) {
    const char* text = RoadText(&list->nodes[i]);
    if (text == nullptr) continue;
    PrbRoadDesc& road = roads[filled++];
    // The update time holds hours, minutes and seconds as decimal digit pairs: 93015 gives 9, 30
    // and 15, and the fallback 0 gives 0, 0 and 0.
    road.hour = static_cast<uint8_t>(updateTime / 10000 % 100);
    road.minute = static_cast<uint8_t>(updateTime / 100 % 100);
    road.second = static_cast<uint8_t>(updateTime % 100);
    std::snprintf(road.text, sizeof road.text, "%.*s", static_cast<int>(kRoadTextMax), text);
    road.valid = 1;
  }
  g_pRoadDesc = roads;
  g_nRoadDescCount = filled;
  return true;
}

int FailUpload(int32_t status) {
  g_nStatus = status;
  PlatFormLog("Error PCD Parse nStatus:%d\n", status);
  // Counts expired answers in a row: any other failure sets it back to 0, as does a successful
  // upload parse.
  g_nSessionExpiryNum = status == kStatusExpired ? g_nSessionExpiryNum + 1 : 0;
  // Roads or a board may already be stored when the failure is found, and must not outlive it.
  FreeUploadAnswer();
  return 0;
}

// Appends the shape points: the first always, the others inside the service's bounds.
size_t WriteShapePoints(char* out, size_t size, const int32_t* points, int32_t count) {
  size_t at = 0;
  for (int32_t i = 0; i < count && at < size; ++i) {
    // The points are x, y pairs, so the array has to hold 2 * count values.
    const int32_t x = points[2 * i];
    const int32_t y = points[2 * i + 1];
    // The first point skips the test so that the list never starts with a separator; a later point
    // outside the bounds is left out together with its ";".
    if (i > 0 && (x < kShapeXMin || x > kShapeXMax || y < kShapeYMin || y > kShapeYMax)) continue;
    // The step through float rounds to 24 significant bits: 116397125 becomes 116397128 and is
    // written as 116.397128.
    const int written = std::snprintf(out + at, size - at, "%s%0.6f,%0.6f", i > 0 ? ";" : "",
                                      static_cast<double>(static_cast<float>(x)) / 1e6,
                                      static_cast<double>(static_cast<float>(y)) / 1e6);
    if (written < 0) break;
    // snprintf returns the length it wanted, so a cut text can push the position past size; the
    // loop then stops, and the return below gives the length really written.
    at += static_cast<size_t>(written);
  }
  return at < size ? at : size - 1;
}

}  // namespace

extern "C" {

int32_t g_nStatus = 0;
int32_t g_nSessionExpiryNum = 0;
char g_pincode[PRB_CODE_SIZE];
char g_pidcode[PRB_CODE_SIZE];
// Owns the last track body; PRB_UploadPCDCombStr hands out the same pointer.
PrbCombStrData g_stuPCDUpload = {};
PrbRoadDesc* g_pRoadDesc = nullptr;
int32_t g_nRoadDescCount = 0;
PrbBoard* g_pBoardID = nullptr;

void PCDDataReassign(ProbePoint* point, PrbGpsRecord* gps) try {
  if (point == nullptr || gps == nullptr) return;
  // Clears the fields that get no value below, among them latitudeZero, longitudeZero and unused.
  std::memset(point, 0, sizeof *point);
  // Millionths of a degree become 1/256 arc-seconds: 40000000 gives 40 * 921600 = 36864000. The
  // step through int64_t keeps a negative value defined, as it then wraps into 32 bits.
  point->latitude = static_cast<uint32_t>(static_cast<int64_t>(gps->latitude / 1e6 * kArcSecondUnits));
  point->longitude = static_cast<uint32_t>(static_cast<int64_t>(gps->longitude / 1e6 * kArcSecondUnits));
  point->timeOfDay = static_cast<uint32_t>(gps->hour * 3600 + gps->minute * 60 + gps->second);
  // Halved to fit a byte: 359 becomes 179. A heading outside 0 to 359 is sent as 0.
  point->heading = gps->heading >= 0 && gps->heading < kHeadingLimit ? static_cast<uint8_t>(gps->heading / 2) : 0;
  // The limit is written back, so the caller's record changes too: a speed of 130 or -1 stands at
  // 127 afterwards.
  if (gps->speed > kUploadSpeedLimit || gps->speed < 0) gps->speed = kUploadSpeedLimit;
  point->speed = static_cast<uint8_t>(gps->speed);
  point->reliable = gps->reliable;
} EXPORT_GUARD_VOID()

int PRB_URLEnGBKCode(const char* text, char* output) try {
  if (text == nullptr || output == nullptr) return 0;
  const size_t length = std::strlen(text);
  char* encoded = static_cast<char*>(qznet_malloc(length * 3 + 1));
  if (encoded == nullptr) return 0;
  // The output needs room for three times the text's length. Callers should go by the returned
  // length, as just that many bytes are copied.
  const size_t written = qz::PercentEncode(text, length, encoded, length * 3 + 1, qz::KeepAsIs::kAlphanumeric);
  std::memcpy(output, encoded, written);
  qznet_free(encoded);
  return static_cast<int>(written);
} EXPORT_GUARD(0)

int PRB_LogonCombStr(const PrbLogonInput* input, char* output) try {
  PlatFormLog("Start: PRB Logon Combstr\n");
  // strnlen stays inside the field even when it has no terminator; a null input counts as length 0
  // and is refused by the test below.
  const size_t user = input != nullptr ? strnlen(input->userCode, sizeof input->userCode) : 0;
  const size_t device = input != nullptr ? strnlen(input->deviceId, sizeof input->deviceId) : 0;
  if (output == nullptr || user == 0 || user > kLogonTextMax || device == 0 || device > kLogonTextMax) {
    PlatFormLog("Error: DevID or UserCode is Null\n");
    return 0;
  }
  PlatFormLog("User code:%s,DevieceID:%s\n", input->userCode, input->deviceId);
  char userText[kLogonTextMax * 3 + 1];
  char deviceText[kLogonTextMax * 3 + 1];
  Encoded(input->userCode, kLogonTextMax, userText, sizeof userText);
  Encoded(input->deviceId, kLogonTextMax, deviceText, sizeof deviceText);
  std::snprintf(output, PRB_LOGON_REQUEST_MAX, "cmdtype=logon&usercode=%s&userbatch=0&deviceid=%s", userText,
                deviceText);
  return 1;
} EXPORT_GUARD(0)

int PRB_BoardPicCombStr(const PrbBoardInput* input, char* output, int* length) try {
  if (input == nullptr || output == nullptr || input->city < 1) return 0;
  const int32_t normalised = qz::NormalisedCityCode(input->city);
  // Room for PRB_CODE_SIZE - 1 characters at three each, plus the terminator.
  char pin[PRB_CODE_SIZE * 3];
  Encoded(g_pincode, PRB_CODE_SIZE - 1, pin, sizeof pin);
  const int written = std::snprintf(output, PRB_BOARD_REQUEST_MAX,
                                    "cmdtype=boardpic&pincode=%s&picid=%d&size=%d*%d&whscale=%s", pin,
                                    normalised != 0 ? normalised : input->city, input->width, input->height,
                                    input->whscale != 0 ? "true" : "false");
  if (length != nullptr) *length = written;
  return 1;
} EXPORT_GUARD(0)

int PRB_UploadPCDCombStr(PrbUploadInput* input, char** text, int* length) try {
  PlatFormLog("Start: PCD Combstr\n");
  // The previous body goes first, even if this call then fails, so a text pointer from an earlier
  // call is not valid after this.
  PRB_SafeFreeCombStrData(&g_stuPCDUpload);
  if (input == nullptr) return 0;
  // A count of 0 or less is accepted and gives a record without points.
  if (input->gpsCount >= 1 && input->gps == nullptr) {
    PlatFormLog("Err:Gps Data is Null\n");
    return 0;
  }
  PlatFormLog("Gps number:%d\n", input->gpsCount);
  // The encoder's state is process-wide and allows one encoding per clear, so points of an earlier
  // upload must go before the first push.
  ProbeEncode_Clear();
  // Takes the first ten records in array order; the encoder expects the oldest first, so gps[0]
  // has to be the oldest.
  for (int i = 0; i < input->gpsCount && i < kMaxUploadPoints; ++i) {
    ProbePoint point;
    PCDDataReassign(&point, &input->gps[i]);
    ProbeEncode_push_back(point);
  }
  const bool hasRoute = input->shapePoints != nullptr && input->shapeCount > 0;
  // The encoder keeps this pointer, which is fine for a global but would not be for a local copy.
  ProbeEncode_setUID(g_pidcode);
  ProbeEncode_setVersion(1);
  ProbeEncode_setCarriage(0);
  ProbeEncode_setIsReliable(1);
  ProbeEncode_setCarIsEmpty(0);
  ProbeEncode_setIsTfcLgt(0);
  ProbeEncode_setIsHaveLastDir(1);
  ProbeEncode_setIsHaveID(1);
  ProbeEncode_setIsHaveRoute(hasRoute ? 1 : 0);
  ProbeEncode_encode();  // a failed encoding leaves a short record, as the platform expects

  char base64[kBase64Size] = {};
  // Keeps the read within the output array, whatever position the encoder ended at.
  const int recordLength = g_ProbeEncode.position < PROBE_RECORD_MAX ? g_ProbeEncode.position : PROBE_RECORD_MAX;
  const int base64Length = PRB_Base64Encode(g_ProbeEncode.output, recordLength, base64);
  // The terminator is placed by the returned length; 0 or a negative length gives an empty
  // gpsdata.
  base64[base64Length > 0 ? base64Length : 0] = '\0';
  char gpsdata[kEncodedSize];
  // Base64 can contain "+", "/" and "=", which have meanings of their own in form text, so it is
  // encoded once more.
  qz::PercentEncode(base64, sizeof base64, gpsdata, sizeof gpsdata, qz::KeepAsIs::kAlphanumeric);
  char pin[PRB_CODE_SIZE * 3];
  Encoded(g_pincode, PRB_CODE_SIZE - 1, pin, sizeof pin);

  const int32_t shapeCount = hasRoute ? (input->shapeCount < kMaxShapePoints ? input->shapeCount : kMaxShapePoints) : 0;
  PlatFormLog("ShapePointCount:%d\n", shapeCount);
  // The fixed texts, with "&frontcoords=" and the longest flag "&flag=27", take 80 characters, so
  // 128 covers them and the terminator. Any new parameter must be counted here.
  const size_t size = 128 + sizeof gpsdata + sizeof pin + static_cast<size_t>(shapeCount) * kShapePointText;
  char* body = static_cast<char*>(qznet_malloc(size));
  if (body == nullptr) return 0;
  size_t at = static_cast<size_t>(std::snprintf(
      body, size, "cmdtype=trafficinfo&pincode=%s&datatype=2&gpsdata=%s&compress=0", pin, gpsdata));
  if (hasRoute) {
    at += static_cast<size_t>(std::snprintf(body + at, size - at, "&frontcoords="));
    at += WriteShapePoints(body + at, size - at, input->shapePoints, shapeCount);
  }
  int flag = 0;
  // Only the value 1 sets a bit. Force upload with incident gives 1 + 16, "&flag=17"; with no bit
  // set the parameter is left out.
  if (input->forceUpload == 1) flag |= kForceUpload;
  if (input->boardId == 1) flag |= kBoardId;
  if (input->fullVolume == 1) flag |= kFullVolume;
  if (input->incident == 1) flag |= kIncident;
  PlatFormLog("ForceUpload:%d\nBoardID:%d\nFullVolume:%d\nIncident:%d\n", input->forceUpload, input->boardId,
              input->fullVolume, input->incident);
  if (flag != 0) at += static_cast<size_t>(std::snprintf(body + at, size - at, "&flag=%d", flag));
  // The body stays the module's: the caller must not free it, and it lasts until the next call
  // here, an upload answer with data, or PRB_ParseRealse.
  g_stuPCDUpload.text = body;
  g_stuPCDUpload.length = static_cast<int32_t>(at);
  if (text != nullptr) *text = body;
  if (length != nullptr) *length = static_cast<int>(at);
  return 1;
} EXPORT_GUARD(0)

int PRB_LogonParse(const char* answer, int length) try {
  PlatFormLog("Start: PRB Logon Parse\n");
  if (answer == nullptr || length <= 0) {
    PlatFormLog("Error PRB Logon Parse Data is Null\n");
    return 0;
  }
  XmlAccessorOps ops{};
  XmlFileAccessor accessor{};
  int ok = 0;
  if (PRB_ImportXMLData(&ops, &accessor, answer, length) != 1) {
    g_nStatus = PRB_STATUS_NOT_PARSED;
  } else if (ops.rootElement("response", &accessor) != nullptr) {
    PtxNode* type = PRB_GetPcdType(&accessor, &ops);
    const char* typeValue = type != nullptr ? static_cast<PtxAttribute*>(type->data)->value : nullptr;
    const int32_t status = prb::ReadStatus(&ops, &accessor);
    // One byte larger than the stored codes, so a text of PRB_CODE_SIZE characters keeps its full
    // length and is refused, not cut to a wrong code that would pass.
    char pin[PRB_CODE_SIZE + 1] = "";
    char pid[PRB_CODE_SIZE + 1] = "";
    // Searched rather than compared because the value is stored with its quotes.
    if (typeValue != nullptr && std::strstr(typeValue, "logon") != nullptr && status >= 0) {
      // Set before the codes are checked: status 0 without usable codes returns 0 with g_nStatus
      // at 0, so the return value decides on success.
      g_nStatus = status;
      if (status == 0 && prb::ChildText(&ops, &accessor, "pincode", pin, sizeof pin) &&
          prb::ChildText(&ops, &accessor, "pid", pid, sizeof pid) && std::strlen(pin) < PRB_CODE_SIZE &&
          std::strlen(pid) < PRB_CODE_SIZE) {
        // Copied only once both codes have passed, so a failed logon leaves the previous pair
        // intact.
        std::memcpy(g_pincode, pin, sizeof g_pincode);
        std::memcpy(g_pidcode, pid, sizeof g_pidcode);
        ok = 1;
      }
    }
    std::memset(pin, 0, sizeof pin);
    std::memset(pid, 0, sizeof pid);
  }
  PRB_ReleaseXmlFileAccessor(&accessor);
  PlatFormLog(ok ? "PRB Logon Success\n" : "Error PRB Logon Parse Error\n");
  return ok;
} EXPORT_GUARD(0)

int PRB_UploadPCDResultParse(const char* answer, int length, PrbUploadResult* result) try {
  PlatFormLog("Start: PRB PCD Parse\n");
  // Comes before the argument checks, so the last answer's roads and board are gone even when this
  // call returns at once.
  FreeUploadAnswer();
  if (result == nullptr) return 0;  // nothing to hand the descriptions through
  if (answer == nullptr || length <= 0) {
    PlatFormLog("Error PRB PCD Parse Data is Null\n");
    return 0;
  }
  PRB_SafeFreeCombStrData(&g_stuPCDUpload);
  XmlAccessorOps ops{};
  XmlFileAccessor accessor{};
  // Stands for an answer that does not load, which then ends in FailUpload like other errors.
  int32_t status = PRB_STATUS_NOT_PARSED;
  if (PRB_ImportXMLData(&ops, &accessor, answer, length) == 1) {
    status = prb::ReadStatus(&ops, &accessor);
    if (status == 0) {
      char text[16] = "";
      const uint32_t updateTime =
          prb::ChildText(&ops, &accessor, "updatetime", text, sizeof text) ? static_cast<uint32_t>(PRB_atol(text)) : 0;
      if (!ReadRoads(&ops, &accessor, updateTime)) status = PRB_STATUS_NO_CONTENT;
      char url[kBoardUrlMax + 2] = "";
      // The buffer holds one character more than the limit, so a longer address is recognised and
      // ignored instead of being cut.
      if (prb::ChildText(&ops, &accessor, "url", url, sizeof url) && url[0] != '\0' && std::strlen(url) <= kBoardUrlMax) {
        g_pBoardID = static_cast<PrbBoard*>(qznet_calloc(1, sizeof(PrbBoard)));
        // The copy leaves out the terminator, which the zeroed block supplies.
        if (g_pBoardID != nullptr) std::memcpy(g_pBoardID->url, url, std::strlen(url));
      }
      // Success needs a road text or a board; either one alone is enough.
      if (g_pRoadDesc == nullptr && g_pBoardID == nullptr) status = PRB_STATUS_NO_CONTENT;
    } else if (status < 0) {
      status = PRB_STATUS_NOT_PARSED;
    }
  }
  // Possible here because the road texts and the address were copied out of the tree.
  PRB_ReleaseXmlFileAccessor(&accessor);
  if (status != 0) return FailUpload(status);
  g_nStatus = 0;
  g_nSessionExpiryNum = 0;
  // Only the parts found are written to the result, and they stay the module's property until the
  // next upload parse or PRB_ParseRealse.
  if (g_pRoadDesc != nullptr) {
    result->roads = g_pRoadDesc;
    result->roadCount = g_nRoadDescCount;
  }
  if (g_pBoardID != nullptr) {
    result->board = g_pBoardID;
    result->hasBoard = 1;
  }
  return 1;
} EXPORT_GUARD(0)

int PRB_ParseInit(void) try {
  g_nSessionExpiryNum = 0;
  return 1;
} EXPORT_GUARD(0)

int PRB_ParseRealse(void) try {
  // After this, pointers to roads, board, public configuration and track body are invalid; the
  // logon codes and g_nStatus stay.
  FreeUploadAnswer();
  prb::FreeConfig();
  PRB_SafeFreeCombStrData(&g_stuPCDUpload);
  g_nSessionExpiryNum = 0;
  return 1;
} EXPORT_GUARD(0)

void PRB_SafeFreeCombStrData(PrbCombStrData* data) try {
  if (data == nullptr) return;
  qznet_free(data->text);
  // Cleared because the global is released again and again: the next call must not meet the freed
  // block.
  data->text = nullptr;
  data->length = 0;
} EXPORT_GUARD_VOID()

int32_t PRB_GetErrorCode(void) try { return g_nStatus; } EXPORT_GUARD(g_nStatus)
void PRB_ClearErrorCode(void) try { g_nStatus = 0; } EXPORT_GUARD_VOID()

}  // extern "C"
