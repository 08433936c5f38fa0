// The my-space archive ("/archive/..."), its answers ("archive" or "auth")
// and the tips service ("/mapapi/tips/", answer "mapapi" or "auth").
#include <cstdio>
#include <cstring>

#include "exportguard/export_guard.h"
#include "guidenet/qz_escape.h"
#include "guidenet/qz_percent.h"
#include "guidenet/qznet.h"
#include "guidenet/user_archive.h"
#include "user_rules.h"

namespace {

// Eight times the 512-byte work area, so an overlong request can be assembled first and refused as
// a whole in CopyTo.
constexpr size_t kScratchSize = 4096;
// Counts the terminator: an id has 19 characters at most.
constexpr size_t kSaveIdMax = 20;
constexpr int kTipsCityMax = 4;
constexpr int kTipsWordsMax = 100;
constexpr int kArchNameMax = 120;
constexpr int kArchTelMax = 64;
constexpr int kTownMax = 64;
constexpr int kArchDescriptionMax = 512;
constexpr int kArchNumberMax = 32;
constexpr size_t kHeadMax = 512;
// Folder slots per source in the totals array, which holds one run of four for each source.
constexpr int kFolderSlots = 4;


// The archive requests' text: assembled in scratch, handed out only when it
// fits the 512-byte work area the service's clients reserve.
class WorkArea {
 public:
  // Writers put their text here directly and report it through Advance, which checks nothing. Each
  // such piece therefore has to be bounded by its caller.
  char* at() { return text_ + length_; }
  void Advance(size_t written) { length_ += written; }
  // Drops a text that does not fit the scratch. The pieces passed in are short, so by then length_
  // is far beyond what CopyTo accepts, and a request with a gap is never handed out. No terminator
  // is written; CopyTo adds it.
  void Text(const char* text) {
    const size_t length = std::strlen(text);
    if (length_ + length < kScratchSize) {
      std::memcpy(at(), text, length);
      length_ += length;
    }
  }
  // The text into output; false (nothing copied) when it does not fit.
  bool CopyTo(char* output) const {
    // The terminator needs a byte too: with a 512-byte area, 511 characters pass and 512 are
    // refused. A null output is caught here, which is why the requests built in a WorkArea don't
    // check their buffer themselves.
    if (output == nullptr || length_ >= ARCH_WORK_AREA_SIZE) return false;
    std::memcpy(output, text_, length_);
    output[length_] = '\0';
    return true;
  }

 private:
  char text_[kScratchSize] = "";
  size_t length_ = 0;
};

// The number a source is sent as; null for a value that is not one source.
const char* SourceNumber(int32_t source) {
  // The numbers do not follow the order of the table below: the call center is 2 and the user's
  // own records are 1.
  switch (source) {
    case ARCH_FROM_CALLCENTER: return "2";
    case ARCH_FROM_MYSELF: return "1";
    case ARCH_FROM_FRIEND: return "3";
    default: return nullptr;
  }
}

// The space listing's source list for a set of sources; null when refused.
const char* SourceSet(int32_t sources) {
  // Indexed by the set's value: 1 adds source "2", 2 adds "1" and 4 adds "3". So 5, which is 1 +
  // 4, gives "2,3". The value 8 means every source and gives the same list as 7.
  constexpr const char* kSets[] = {nullptr, "2", "1", "1,2", "3", "2,3", "1,3", "1,2,3", "1,2,3"};
  // The range is tested before the table is indexed; 0, negative values and anything above 8 give
  // null.
  return sources >= 1 && sources <= 8 ? kSets[sources] : nullptr;
}


// "PARSE_ERROR" shares its code with "PARAMS_ERROR", so a caller can't tell the two apart.
constexpr user::ResultCode kArchiveResults[] = {{"OK", QZ_OK},
                                                {"NOLOGIN", QZ_NOLOGIN},
                                                {"PARAMS_ERROR", QZ_PARAMS_ERROR},
                                                {"UNKNOWN_ERROR", QZ_UNKNOWN_ERROR},
                                                {"DONOTHING", ARCH_DONOTHING},
                                                {"PARSE_ERROR", QZ_PARAMS_ERROR}};
// Has no "OK" entry because Arch_MyspaceXml_Parse tests for that itself and then reads the
// listing.
constexpr user::ResultCode kSpaceResults[] = {{"NOLOGIN", QZ_NOLOGIN},
                                              {"PARAMS_ERROR", QZ_PARAMS_ERROR},
                                              {"UNKNOWN_ERROR", QZ_UNKNOWN_ERROR}};
constexpr user::ResultCode kTipsResults[] = {{"OK", QZ_OK},
                                             {"NOLOGIN", QZ_NOLOGIN},
                                             {"PARAMS_ERROR", QZ_PARAMS_ERROR},
                                             {"UNKNOWN_ERROR", QZ_UNKNOWN_ERROR},
                                             {"SEARCH_ERROR", TIPS_SEARCH_ERROR},
                                             {"NOTFOUND", TIPS_NOTFOUND}};

// The source and totals run of a listing child; source 0 for other names.
struct SourceBlock {
  const char* name;
  int32_t source;
};
// The order fixes the layout of the totals: call center in 0 to 3, own records in 4 to 7, friends
// in 8 to 11. Reordering the entries would move the callers' totals.
constexpr SourceBlock kSourceBlocks[] = {
    {"from_callcenter", ARCH_FROM_CALLCENTER}, {"from_myself", ARCH_FROM_MYSELF}, {"from_friend", ARCH_FROM_FRIEND}};

// flag is what an item's folder field receives; slot is the folder's place within its source's run
// of totals.
struct FolderBlock {
  const char* name;
  int32_t flag;
  int slot;
};
// "display" and "addressbook" are one folder to the caller, with the same flag and slot. If a
// source carries a total for both, the later one stands.
constexpr FolderBlock kFolderBlocks[] = {{"display", ARCH_FOLDER_DISPLAY, 0},
                                         {"addressbook", ARCH_FOLDER_DISPLAY, 0},
                                         {"destination", ARCH_FOLDER_DESTINATION, 1},
                                         {"routing", ARCH_FOLDER_ROUTING, 2},
                                         {"dynamicparking", ARCH_FOLDER_DYNAMICPARKING, 3}};

// Returns an entry of the static table, or null for a name that is no folder; WalkListing skips
// those elements.
const FolderBlock* FolderOf(PtxElement* e) {
  for (const FolderBlock& folder : kFolderBlocks) {
    if (vas::Named(e, folder.name)) return &folder;
  }
  return nullptr;
}

// Expects a zeroed record, as the listing's calloc gives it: a field missing from the item is not
// touched and so stays zero.
void ReadSpaceItem(PtxElement* item, ArchSpaceItem* record) {
  int index = 0;
  while (PtxElement* e = PtxEnumElements(item, &index)) {
    // The place fields are tried first; a true result means the element has been used up.
    if (user::ReadPlaceField(e, &record->place)) continue;
    if (vas::Named(e, "record_id")) {
      // The id arrives as text and is converted afterwards. Starting from an empty text keeps the
      // conversion defined when nothing is copied.
      char text[16] = "";
      vas::Copied(e, text);
      record->record_id = Myatol(text);
    } else if (vas::Named(e, "maker")) {
      vas::Copied(e, record->maker);
    } else if (vas::Named(e, "last_update")) {
      vas::Copied(e, record->last_update);
    }
  }
}

// Walks the listing's sources and folders: counts the items, fills them when
// items is given and the folder totals when totals is given.
int WalkListing(PtxElement* archive, ArchSpaceItem* items, int32_t* totals) {
  // Runs on through all sources and folders, so the items end up in document order. The array is
  // sized by a first walk and filled by a second; a condition that skips items must therefore
  // apply to both walks, or the second writes past the array.
  int count = 0;
  int index = 0;
  while (PtxElement* block = PtxEnumElements(archive, &index)) {
    // The bound is the length of kSourceBlocks. Its names differ, so a block matches one run at
    // most, and a block with another name is passed over.
    for (int run = 0; run < 3; ++run) {
      if (!vas::Named(block, kSourceBlocks[run].name)) continue;
      int folderIndex = 0;
      while (PtxElement* folderElement = PtxEnumElements(block, &folderIndex)) {
        const FolderBlock* folder = FolderOf(folderElement);
        if (folder == nullptr) continue;
        // Only the folder's first node is examined: a "total" that stands behind another attribute
        // is not read, and its slot keeps the value it had.
        if (totals != nullptr && folderElement->nodeCount > 0 &&
            folderElement->nodes[0].kind == PTX_NODE_ATTRIBUTE) {
          const auto* attribute = static_cast<const PtxAttribute*>(folderElement->nodes[0].data);
          if (attribute->name != nullptr && std::strcmp(attribute->name, "total") == 0) {
            // For example, "routing" (slot 2) under "from_myself" (run 1) goes to 1 * 4 + 2 = 6.
            totals[run * kFolderSlots + folder->slot] = user::AttributeNumber(folderElement, "total", 0);
          }
        }
        int itemIndex = 0;
        while (PtxElement* item = PtxEnumElements(folderElement, &itemIndex)) {
          if (!vas::Named(item, "item")) continue;
          // In the counting walk items is null, and only the counter below moves.
          if (items != nullptr) {
            items[count].source = kSourceBlocks[run].source;
            items[count].folder = folder->flag;
            ReadSpaceItem(item, &items[count]);
          }
          ++count;
        }
      }
    }
  }
  return count;
}

// Appends one element through the XML writer; values converted when asked.
void XmlElement(user::FormWriter* writer, int convert, const char* name, const char* value, int limit) {
  writer->Query([&](char* piece) {
    int overflow = 0;
    return static_cast<size_t>(QZ_CombineXML(convert, name, value, limit, piece, 8192, &overflow));
  });
}

// The head of the user-defined POI document, attribute values escaped.
size_t UserPoiHead(const ArchUserPoiRequest& request, char (&head)[kHeadMax]) {
  // An escaped character takes up to six, as '"' does in "&quot;", so each output has six times
  // its field's width plus the terminator.
  char from[sizeof request.common.from * 6 + 1];
  char pin[sizeof request.pin * 6 + 1];
  char uid[sizeof request.uid * 6 + 1];
  // All three values pass through this one copy, which is sized by uid. Neither pin nor from may
  // become wider than uid without enlarging it.
  char field[sizeof request.uid + 1];
  // A field may fill its array without a terminator, so strnlen bounds the read and the copy is
  // terminated before it is escaped. The result is the escaped length, 0 for an empty field.
  auto escaped = [&field](const char* value, size_t width, char* output, size_t room) {
    const size_t length = strnlen(value, width);
    std::memcpy(field, value, length);
    field[length] = '\0';
    return qz::EscapeXml(field, output, room);
  };
  // The from attribute is always present, with "Unknown" for an empty field, while pin and uid are
  // left out when empty.
  if (escaped(request.common.from, sizeof request.common.from, from, sizeof from) == 0) {
    std::snprintf(from, sizeof from, "Unknown");
  }
  escaped(request.pin, sizeof request.pin, pin, sizeof pin);
  escaped(request.uid, sizeof request.uid, uid, sizeof uid);
  int length = std::snprintf(head, sizeof head,
                             "<?xml version=\"1.0\" encoding=\"utf-8\" ?><poi type=\"userdefined\" from=\"%s\" "
                             "language=\"zh-cn\" out=\"xml\" ",
                             from);
  if (pin[0] != '\0') length += std::snprintf(head + length, sizeof head - length, "pin=\"%s\" ", pin);
  if (uid[0] != '\0') length += std::snprintf(head + length, sizeof head - length, "uid=\"%s\"", uid);
  length += std::snprintf(head + length, sizeof head - length, ">");
  return static_cast<size_t>(length);
}

}  // namespace

extern "C" {

int Arch_ReportingComstr(ArchReportRequest request) try {
  // Zero counts as no position, so a point exactly on the equator or the prime meridian is refused
  // as well. Negative coordinates pass this test.
  if (request.longitude == 0 || request.latitude == 0) return 0;
  WorkArea work;
  work.Text("/archive/location/reporting/?");
  work.Advance(vas::WriteShortPrefix(work.at(), user::CommonParam(request)));
  work.Advance(vas::DegreeText(work.at(), "&longitude", request.longitude));
  work.Advance(vas::DegreeText(work.at(), "&latitude", request.latitude));
  work.Advance(vas::PositiveNumber(work.at(), "&speed", request.speed));
  work.Advance(vas::PositiveNumber(work.at(), "&direct", request.direct));
  // Sent only for the value 1; any other value leaves the parameter out instead of sending
  // "false".
  if (request.is_offset == 1) work.Text("&is_offset=true");
  work.Advance(vas::PositiveNumber(work.at(), "&accuracy", request.accuracy));
  // Until this point all text is in the scratch, so a result of 0 means the caller's buffer was
  // not written.
  return work.CopyTo(request.buffer) ? 1 : 0;
} EXPORT_GUARD(0)

int Arch_OffPOISaveComstr(ArchSavePoisRequest request) try {
  if (request.idCount < 1 || !user::OneOrTwo(request.use_type)) return 0;
  // Ids beyond ARCH_SAVE_ID_COUNT are dropped without an error, and the request covers the first
  // ones only.
  const int count = request.idCount < ARCH_SAVE_ID_COUNT ? request.idCount : ARCH_SAVE_ID_COUNT;
  WorkArea work;
  work.Text("/archive/savepoi/?");
  work.Advance(vas::WriteShortPrefix(work.at(), user::CommonParam(request)));
  work.Advance(user::Number(work.at(), "&use_type", request.use_type));
  work.Text("&poi_id=");
  // The ids are encoded one at a time so that the commas between them stay plain. Percent-encoding
  // makes at most three characters of one: 19 become 57, which fits the 60 bytes given to each id.
  for (int i = 0; i < count; ++i) {
    if (i > 0) work.Text(",");
    // Each id (19 characters at most) fits the scratch's slack.
    work.Advance(qz::PercentEncode(request.ids[i], kSaveIdMax - 1, work.at(), kSaveIdMax * 3));
  }
  return work.CopyTo(request.buffer) ? 1 : 0;
} EXPORT_GUARD(0)

int Arch_DelComstr(ArchDeleteRequest request) try {
  // Exactly one source is needed here. ARCH_FROM_ALL gives null and is refused, whereas
  // Arch_CleanComstr accepts it.
  const char* source = SourceNumber(request.source);
  const int folder = user::FolderNumber(request.folder);
  if (request.idCount < 1 || source == nullptr || folder == 0 || !user::OneOrTwo(request.poi_folder)) return 0;
  // As with saving, surplus ids are dropped silently, so a caller with a longer list has to send
  // several requests.
  const int count = request.idCount < ARCH_DELETE_ID_COUNT ? request.idCount : ARCH_DELETE_ID_COUNT;
  WorkArea work;
  work.Text("/archive/delete/?");
  work.Advance(vas::WriteShortPrefix(work.at(), user::CommonParam(request)));
  work.Advance(user::Pair(work.at(), "&source", source, user::kWordMax));
  work.Advance(user::Number(work.at(), "&type", folder));
  work.Advance(user::Number(work.at(), "&poi_folder", request.poi_folder));
  work.Text("&record_id=");
  for (int i = 0; i < count; ++i) {
    // Holds the longest case: a comma, the 11 characters of -2147483648 and the terminator make 13
    // bytes.
    char id[16];
    std::snprintf(id, sizeof id, i > 0 ? ",%d" : "%d", request.ids[i]);
    work.Text(id);
  }
  return work.CopyTo(request.buffer) ? 1 : 0;
} EXPORT_GUARD(0)

int Arch_CleanComstr(ArchCleanRequest request) try {
  const char* source = request.source == ARCH_FROM_ALL ? "all" : SourceNumber(request.source);
  const int folder = user::FolderNumber(request.folder);
  // FolderNumber gives 0 both for ARCH_FOLDER_ALL and for a value that is no single folder, so the
  // former is tested by itself and only the latter is refused.
  if (source == nullptr || (folder == 0 && request.folder != ARCH_FOLDER_ALL) || !user::OneOrTwo(request.poi_folder)) {
    return 0;
  }
  WorkArea work;
  work.Text("/archive/clean/?");
  work.Advance(vas::WriteShortPrefix(work.at(), user::CommonParam(request)));
  work.Advance(user::Pair(work.at(), "&source", source, user::kWordMax));
  // After the check above, a folder of 0 can only mean all folders.
  if (folder != 0) {
    work.Advance(user::Number(work.at(), "&type", folder));
  } else {
    work.Advance(user::Pair(work.at(), "&type", "all", user::kWordMax));
  }
  work.Advance(user::Number(work.at(), "&poi_folder", request.poi_folder));
  return work.CopyTo(request.buffer) ? 1 : 0;
} EXPORT_GUARD(0)

int Arch_MySpaceComstr(ArchSpaceRequest request) try {
  char* out = request.buffer;
  if (out == nullptr) return 0;
  size_t at = static_cast<size_t>(QZ_CombineParamString("/archive/myspace/", user::CommonParam(request)));
  // The common part is written and terminated before the remaining fields are checked. When one of
  // them is refused, the buffer already holds this prefix although the result is 0.
  out[at] = '\0';
  const char* sources = SourceSet(request.sources);
  // The accepted values are 1, 2 and 4, with 4 standing for both folders; 3 is refused.
  const char* poiFolder = request.poi_folder == 1   ? "1"
                          : request.poi_folder == 2 ? "2"
                          : request.poi_folder == 4 ? "all"
                                                    : nullptr;
  char folders[16];
  if (sources == nullptr || poiFolder == nullptr || !user::FolderList(request.folders, folders)) return 0;
  at += user::Pair(out + at, "&source", sources, user::kWordMax);
  at += user::Pair(out + at, "&poi_folder", poiFolder, user::kWordMax);
  at += user::Pair(out + at, "&type", folders, static_cast<int>(sizeof folders));
  // A page size or number of 0 leaves its parameter out of the request.
  if (request.pagesize != 0) at += user::Number(out + at, "&pagesize", request.pagesize);
  if (request.pagenum != 0) at += user::Number(out + at, "&pagenum", request.pagenum);
  out[at] = '\0';
  return 1;
} EXPORT_GUARD(0)

int QZ_TipsReqCombStr(TipsRequest request) try {
  char* out = request.buffer;
  // Only the words are required; the buffer is not touched when they are empty.
  if (out == nullptr || request.words[0] == '\0') return 0;
  size_t at = vas::StartRequest(out, "/mapapi/tips/?", user::CommonParam(request));
  at += user::Pair(out + at, "&city", request.city, kTipsCityMax);
  at += static_cast<size_t>(QZ_CombineGbkString_GET("words", request.words, kTipsWordsMax, out + at));
  at += vas::PositiveNumber(out + at, "&pagesize", request.pagesize);
  at += vas::PositiveNumber(out + at, "&pagenum", request.pagenum);
  out[at] = '\0';
  return 1;
} EXPORT_GUARD(0)

int Arch_UserPOISaveComstr(ArchUserPoiRequest request) try {
  constexpr char kPath[] = "/archive/definedpoi/";
  static_assert(sizeof kPath <= ARCH_PATH_SIZE, "path buffer");
  // Path and body go into separate buffers. The path is copied before the body is checked, so it
  // is set even when the result is -1; a null path is simply skipped.
  if (request.path != nullptr) std::memcpy(request.path, kPath, sizeof kPath);
  if (request.body == nullptr || request.bodyLength <= 0) return -1;
  char head[kHeadMax];
  const size_t headLength = UserPoiHead(request, head);
  // The head has to leave at least one byte of the body free. Testing this first keeps a body too
  // short for the head from being started.
  if (headLength >= static_cast<size_t>(request.bodyLength)) return -1;
  user::FormWriter writer(request.body, request.bodyLength, ARCH_REQUEST_MAX);
  writer.Text(head);
  char number[kArchNumberMax];
  // number is reused for several values, so each one has to be handed to the writer before the
  // next is formatted.
  std::snprintf(number, sizeof number, "%d", request.origin_type);
  XmlElement(&writer, 1, "origin_type", number, kArchNumberMax);
  // custom_type, bind_cross, bind_cross_type and flag are sent empty: the
  // XML writer writes nothing for an empty value.
  XmlElement(&writer, 1, "name", request.name, kArchNameMax);
  XmlElement(&writer, 1, "address", request.address, kArchNameMax);
  XmlElement(&writer, 0, "tel", request.tel, kArchTelMax);
  // The optional numbers are sent from 1 upwards; for 0 or a negative value the whole element is
  // left out. The same holds for the coordinates and bind_road below.
  if (request.adcode >= 1) {
    std::snprintf(number, sizeof number, "%ld", static_cast<long>(request.adcode));
    XmlElement(&writer, 0, "adcode", number, kArchNumberMax);
  }
  XmlElement(&writer, 1, "town", request.town, kTownMax);
  char degrees[32];
  if (request.longitude >= 1) {
    vas::FormatDegrees(request.longitude, degrees);
    XmlElement(&writer, 0, "longitude", degrees, kArchNumberMax);
  }
  if (request.latitude >= 1) {
    vas::FormatDegrees(request.latitude, degrees);
    XmlElement(&writer, 0, "latitude", degrees, kArchNumberMax);
  }
  // This element is always sent, with "false" for any value but 1, unlike the location report,
  // which leaves its parameter out.
  XmlElement(&writer, 0, "is_offset", request.is_offset == 1 ? "true" : "false", kArchNumberMax);
  if (request.bind_road >= 1) {
    std::snprintf(number, sizeof number, "%d", request.bind_road);
    XmlElement(&writer, 0, "bind_road", number, kArchNumberMax);
  }
  XmlElement(&writer, 1, "description", request.description, kArchDescriptionMax);
  XmlElement(&writer, 0, "use_type", "1", kArchNumberMax);
  // Closes the element that UserPoiHead opened, so it has to come after the last XmlElement.
  writer.Text("</poi>");
  return writer.Finish();
} EXPORT_GUARD(-1)

int Arch_Reporting_Parse(const char* answer, int length, char* message) try {
  // The four parsers below share this function, so a change to its table or rules changes the
  // answers of saving, cleaning and deleting too.
  vas::Answer parsed(answer, length, "archive", message, vas::Rules::kSignedOrAuth);
  if (parsed.root() == nullptr) return parsed.status();
  return user::MapResult(parsed.result(), kArchiveResults);
} EXPORT_GUARD(QZ_NO_CONTENT)

int Arch_UserPOISave_Parse(const char* answer, int length, char* message) try {
  return Arch_Reporting_Parse(answer, length, message);
} EXPORT_GUARD(QZ_NO_CONTENT)

int Arch_OffPOISave_Parse(const char* answer, int length, char* message) try {
  return Arch_Reporting_Parse(answer, length, message);
} EXPORT_GUARD(QZ_NO_CONTENT)

int Arch_Clean_Parse(const char* answer, int length, char* message) try {
  return Arch_Reporting_Parse(answer, length, message);
} EXPORT_GUARD(QZ_NO_CONTENT)

int Arch_Delete_Parse(const char* answer, int length, char* message) try {
  return Arch_Reporting_Parse(answer, length, message);
} EXPORT_GUARD(QZ_NO_CONTENT)

int Arch_MyspaceXml_Parse(const char* answer, int length, ArchSpaceItem** items, int* count, int32_t* totals,
                          char* message) try {
  // Nothing to hand the records through: answered like no answer.
  if (items == nullptr || count == nullptr) return QZ_NO_ANSWER;
  vas::Answer parsed(answer, length, "archive", message, vas::Rules::kSignedOrAuth);
  if (parsed.root() == nullptr) return parsed.status();
  if (std::strcmp(parsed.result(), "OK") != 0) return user::MapResult(parsed.result(), kSpaceResults);
  // The listing reader only tells success from failure, so running out of memory is reported as
  // QZ_NOT_WELL_FORMED as well. It works on the tree held by parsed, which has to outlive the
  // call.
  return getArchiMyspaceXmlInfo(parsed.ops(), parsed.accessor(), items, count, totals) == 1 ? QZ_OK
                                                                                              : QZ_NOT_WELL_FORMED;
} EXPORT_GUARD(QZ_NOT_WELL_FORMED)

int getArchiMyspaceXmlInfo(XmlAccessorOps* ops, XmlFileAccessor* accessor, ArchSpaceItem** items, int* count,
                           int32_t* totals) try {
  if (ops == nullptr || accessor == nullptr || ops->rootElement == nullptr || items == nullptr || count == nullptr) {
    return 0;
  }
  PtxNode* node = ops->rootElement("archive", accessor);
  if (node == nullptr) return 0;
  auto* archive = static_cast<PtxElement*>(node->data);
  // The first walk only counts, so the array can be allocated in one piece at its exact size.
  const int total = WalkListing(archive, nullptr, nullptr);
  ArchSpaceItem* array = nullptr;
  // An empty listing is a success: items becomes null and count 0.
  if (total > 0) {
    // Zeroed memory matters, because ReadSpaceItem leaves missing fields alone. The caller
    // releases the array with Arch_FreeMSITEMInfo.
    array = static_cast<ArchSpaceItem*>(qznet_calloc(static_cast<size_t>(total), sizeof(ArchSpaceItem)));
    if (array == nullptr) return 0;
  }
  // An item or total that lost a field for memory fails the listing, which
  // then hands out no total either: they are read aside.
  int32_t answerTotals[ARCH_FOLDER_TOTALS] = {};
  // Starts from the caller's values, so a total the answer doesn't carry keeps its old value when
  // the array is copied back. totals needs ARCH_FOLDER_TOTALS entries for both copies.
  if (totals != nullptr) std::memcpy(answerTotals, totals, sizeof answerTotals);
  const qz::FieldMemoryWatch watch;
  WalkListing(archive, array, totals != nullptr ? answerTotals : nullptr);
  if (watch.ranOut()) {
    qznet_free(array);
    return 0;
  }
  // The outputs are set only here, after the last step that can fail; with a result of 0 the
  // caller's items, count and totals are as before.
  if (totals != nullptr) std::memcpy(totals, answerTotals, sizeof answerTotals);
  *items = array;
  *count = total;
  return 1;
} EXPORT_GUARD(0)

int QZ_Tips_Parse(const char* answer, int length, TipsResult* tips, char* message) try {
  if (tips == nullptr) return QZ_NO_ANSWER;  // nothing to hand the tips through
  vas::Answer parsed(answer, length, "mapapi", message, vas::Rules::kSignedOrAuth);
  if (parsed.root() == nullptr) return parsed.status();
  const int status = user::MapResult(parsed.result(), kTipsResults);
  if (status != QZ_OK) return status;
  // A tip or the total lost for memory fails the answer: the record is left
  // as the caller had it.
  const TipsResult callers = *tips;
  const qz::FieldMemoryWatch watch;
  bool whole = true;
  // Tells whether tips->tips belongs to this answer. Without it the failure path could free an
  // array the caller already had in the record.
  bool read = false;  // the tips are this answer's
  int index = 0;
  while (PtxElement* e = PtxEnumElements(parsed.root(), &index)) {
    if (vas::Named(e, "total")) {
      tips->total = user::CountOf(e);
      continue;
    }
    // Only the first "tip_list" is read and the loop ends with it, so a "total" that comes later
    // in the answer is not seen.
    if (!vas::Named(e, "tip_list")) continue;
    char (*slots)[TIP_TEXT_SIZE] = nullptr;
    int filled = 0;
    // A list without nodes needs no array: tips becomes null with a count of 0, and the answer is
    // still QZ_OK.
    if (e->nodeCount > 0) {
      slots = static_cast<char (*)[TIP_TEXT_SIZE]>(vas::ListArray(e, TIP_TEXT_SIZE));
      whole = slots != nullptr;
      int child = 0;
      // If the array could not be allocated, the condition yields null at once and no slot is
      // written.
      while (PtxElement* tip = whole ? PtxEnumElements(e, &child) : nullptr) {
        // Only "tip" children take a slot, so the filled ones are contiguous and filled is the
        // count handed out.
        if (vas::Named(tip, "tip")) vas::Gbk(tip, slots[filled++]);
      }
    }
    tips->tips = slots;
    tips->count = filled;
    read = true;
    break;
  }
  if (whole && !watch.ranOut()) return QZ_OK;
  // Has to happen before the caller's record is put back, as that overwrites the only pointer to
  // the new array.
  if (read) QZ_Free_Tips(tips->tips);
  *tips = callers;
  return QZ_NO_CONTENT;
} EXPORT_GUARD(QZ_NO_CONTENT)

int Arch_FreeMSITEMInfo(ArchSpaceItem* items) try {
  // The listing is a single block from qznet_calloc, so one call releases all items and it has to
  // be the library's own free.
  qznet_free(items);
  return 1;
} EXPORT_GUARD(0)

int QZ_Free_Tips(char (*tips)[TIP_TEXT_SIZE]) try {
  // The texts lie inside the array itself, so there is nothing to free for a single tip.
  qznet_free(tips);
  return 1;
} EXPORT_GUARD(0)

int QZ_TraConfigReqCombStr(void) try { return 0; } EXPORT_GUARD(-1)
int QZ_TraConfigParse(void) try { return 0; } EXPORT_GUARD(-1)

}  // extern "C"
