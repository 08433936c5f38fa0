// The map-layer answers: login ("auth") and the layer answers
// ("layerresult": "Result", "Message", "TimeStamp", "layer" or "layers"),
// read through the module accessor after the tag-entity repair.
#include <cctype>
#include <cstring>

#include "exportguard/export_guard.h"
#include "guidenet/mly_layer.h"
#include "guidenet/qz_common.h"
#include "guidenet/qznet.h"
#include "mly_text.h"

namespace {

// Turns XML answers of the map-layer service into allocated layers and POIs, or into a plain
// success flag for a login. An exported parser calls Import, which loads the text into the shared
// g_XmlData tree and checks the result; the Read helpers then copy what they need out of that tree
// before the parser releases it. Parsers therefore must not overlap, and no node pointer may be
// kept past the release. A layer handed out belongs to the caller, who gives it back through the
// matching release function, because its POI array is a separate allocation.
constexpr char kLayerRoot[] = "layerresult";
// Room for a full list: 200 ids of 35 characters with a comma after each but the last, 200 * 36 -
// 1 = 7199.
constexpr size_t kIdListTextMax = 7199;
constexpr size_t kIdMax = MLY_ID_SIZE - 1;
constexpr size_t kEdgeTextMax = 49;
constexpr size_t kTimeTextLength = 19;
constexpr size_t kTimeStampDigits = 12;
constexpr int kYearBase = 2000;

// The text of the element at a path of the accessor into output; false when missing.
bool PathText(const char* root, const char* child, char* output, size_t size) {
  // Emptied first, so a missing element leaves an empty text and not stale bytes.
  output[0] = '\0';
  PtxNode* node = g_XmlOper.findPath(&g_XmlData, "%r%n", root, child);
  if (node == nullptr || node->kind != PTX_NODE_ELEMENT) return false;
  mly::ElementText(static_cast<PtxElement*>(node->data), output, size);
  return true;
}

// Imports the answer and reads "Result" (compared with "OK") and "Message";
// null when it failed to load, else the root element.
PtxElement* Import(const char* answer, int length, const char* root, char* message, bool* ok) {
  *ok = false;
  // Lets a parser work even if MLY_Parse_Init was not called before it.
  if (g_XmlOper.load == nullptr) MlyInitXmlFileAccessor(&g_XmlOper, &g_XmlData);
  if (answer == nullptr || MLY_ImportXMLData(&g_XmlOper, &g_XmlData, answer, length, message) != 1) return nullptr;
  char text[QZ_MESSAGE_TEXT_SIZE];
  // Read before "Result", so a refused answer still delivers its message. The copy moves all
  // QZ_MESSAGE_TEXT_SIZE bytes whatever the text's length, so the caller's buffer needs that full
  // size.
  if (message != nullptr && PathText(root, "Message", text, sizeof text)) std::memcpy(message, text, sizeof text);
  if (!PathText(root, "Result", text, sizeof text)) return nullptr;
  *ok = std::strcmp(text, "OK") == 0;
  // The root is returned for a result other than "OK" too, with ok left false:
  // MLY_MapLayerPoiUpdateParse takes the time stamp from such answers. Callers must test both ok
  // and the pointer.
  PtxNode* node = g_XmlOper.rootElement(root, &g_XmlData);
  return node != nullptr ? static_cast<PtxElement*>(node->data) : nullptr;
}

// Takes the size from the array type, so it works on the fixed fields of a layer or POI but not on
// a pointer.
template <size_t N>
void Text(PtxElement* element, char (&field)[N]) {
  mly::ElementText(element, field, N);
}

// Reads at most width characters before converting; a width above kEdgeTextMax is lowered to it,
// since the buffer holds 49 characters and the terminator.
int32_t Number(PtxElement* element, size_t width = 15) {
  char text[kEdgeTextMax + 1];
  mly::ElementText(element, text, (width < kEdgeTextMax ? width : kEdgeTextMax) + 1);
  return MlyMyatol(text);
}

// Reads exactly two characters and needs no terminator after them: '4' and '2' give 4 * 10 + 2 =
// 42.
int TwoDigits(const char* text) { return (text[0] - '0') * 10 + (text[1] - '0'); }

bool Digits(const char* text, size_t count) {
  // The cast matters: isdigit is undefined for the negative values that bytes above 127 have where
  // char is signed.
  for (size_t i = 0; i < count; ++i) {
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
  }
  return true;
}

// "YYYY-MM-DD hh:mm:ss"; another length leaves the time as it was.
void ReadTime(PtxElement* element, MlyTime* time) {
  // One character more than needed: a longer text then cannot be cut to exactly 19 and pass the
  // length test below.
  char text[kTimeTextLength + 2];
  if (mly::ElementText(element, text, sizeof text) != kTimeTextLength) return;
  // The offsets skip the separators: the year is the pairs at 0 and 2 (20 * 100 + 19 = 2019), the
  // month starts at 5 behind the dash, the hour at 11 behind the space.
  time->year = static_cast<int16_t>(TwoDigits(text) * 100 + TwoDigits(text + 2));
  time->month = static_cast<int8_t>(TwoDigits(text + 5));
  time->day = static_cast<int8_t>(TwoDigits(text + 8));
  time->hour = static_cast<int8_t>(TwoDigits(text + 11));
  time->minute = static_cast<int8_t>(TwoDigits(text + 14));
  time->second = static_cast<int8_t>(TwoDigits(text + 17));
}

// Splits the comma-separated text into the layer's fixed slots and stops after MLY_ID_LIST_COUNT
// ids. An empty piece between commas takes a slot, so "a,,b" gives three ids, while a trailing
// comma adds none. A second list in the same layer overwrites the first from slot 0.
void ReadIdList(PtxElement* element, MlyLayer* layer) {
  char text[kIdListTextMax + 1];
  mly::ElementText(element, text, sizeof text);
  int count = 0;
  for (const char* piece = text; *piece != '\0' && count < MLY_ID_LIST_COUNT;) {
    const size_t length = std::strcspn(piece, ",");
    // An id longer than 35 characters is cut to fit its slot, yet piece moves on by the full
    // length, so the rest is not taken for another id.
    const size_t take = length < kIdMax ? length : kIdMax;
    std::memcpy(layer->ids[count], piece, take);
    layer->ids[count][take] = '\0';
    ++count;
    piece += length;
    if (*piece == ',') ++piece;
  }
  layer->idCount = count;
}

void ReadPoi(PtxElement* item, MlyPoi* poi) {
  // The walk ends at the first node that is not an element; fields not reached keep the zeroes
  // from ReadPois' calloc. "action" is not among the names read, so it stays 0 as well.
  for (int i = 0; i < item->nodeCount && item->nodes[i].kind == PTX_NODE_ELEMENT; ++i) {
    auto* e = static_cast<PtxElement*>(item->nodes[i].data);
    const char* name = e->name != nullptr ? e->name : "";
    if (std::strcmp(name, "id") == 0) Text(e, poi->id);
    else if (std::strcmp(name, "name") == 0) Text(e, poi->name);
    else if (std::strcmp(name, "address") == 0) Text(e, poi->address);
    else if (std::strcmp(name, "pic") == 0) Text(e, poi->pic);
    else if (std::strcmp(name, "note") == 0) Text(e, poi->note);
    else if (std::strcmp(name, "adminarea") == 0) Text(e, poi->adminarea);
    else if (std::strcmp(name, "tel") == 0) Text(e, poi->tel);
    else if (std::strcmp(name, "classtype") == 0) poi->classtype = Number(e);
    else if (std::strcmp(name, "lon") == 0) poi->lon = Number(e);
    else if (std::strcmp(name, "lat") == 0) poi->lat = Number(e);
    else if (std::strcmp(name, "admincode") == 0) poi->admincode = Number(e);
    else if (std::strcmp(name, "public") == 0) poi->is_public = static_cast<int8_t>(Number(e));
    else if (std::strcmp(name, "updatetime") == 0) ReadTime(e, &poi->updatetime);
  }
}

// One POI per entry of "pois"; POI i from entry i when it is an "item".
// False when the POIs' array could not be had.
bool ReadPois(PtxElement* pois, MlyLayer* layer) {
  // An empty "pois" counts as success and leaves the layer's array and count as they were.
  if (pois->nodeCount <= 0) return true;
  // Zeroed memory is needed: entries skipped below are still counted in poiCount and must read as
  // empty POIs.
  auto* array = static_cast<MlyPoi*>(qznet_calloc(static_cast<size_t>(pois->nodeCount), sizeof(MlyPoi)));
  if (array == nullptr) return false;
  // Reached when the layer already has an array from an earlier "pois" element; the later one
  // wins. Freeing only after the new allocation succeeded leaves the old array with the layer on
  // failure, where the caller's cleanup releases it.
  qznet_free(layer->pois);
  layer->pois = array;
  layer->poiCount = pois->nodeCount;
  for (int i = 0; i < pois->nodeCount; ++i) {
    const PtxNode& node = pois->nodes[i];
    if (node.kind != PTX_NODE_ELEMENT) continue;
    auto* item = static_cast<PtxElement*>(node.data);
    if (item->name != nullptr && std::strcmp(item->name, "item") == 0) ReadPoi(item, &array[i]);
  }
  return true;
}

// Elements may have a null name, which matches nothing.
bool Named(const PtxElement* e, const char* name) { return e->name != nullptr && std::strcmp(e->name, name) == 0; }

// Finds the first direct child of that name; deeper levels are not searched.
PtxElement* Child(PtxElement* element, const char* name) {
  int index = 0;
  while (PtxElement* e = PtxEnumElements(element, &index)) {
    if (Named(e, name)) return e;
  }
  return nullptr;
}

// The "layer" answer of the search (with its edges) or the detail request.
int ReadLayerAnswer(const char* answer, int length, MlyLayer** out, char* message, bool withEdges) {
  // Returns before Import, so there is no tree to release on this path.
  if (out == nullptr) return 0;  // nothing to hand the layer through
  bool ok = false;
  PtxElement* root = Import(answer, length, kLayerRoot, message, &ok);
  if (!ok || root == nullptr) {
    MlyReleaseXmlFileAccessor(&g_XmlData);
    return 0;
  }
  PtxElement* element = Child(root, "layer");
  // A block the layer needs that cannot be had fails the parse: no layer
  // without its POIs is answered as read.
  bool whole = true;
  // A missing or empty "layer" is still a successful parse, but *out is not written then. Callers
  // should set their pointer to null beforehand to tell the cases apart.
  if (element != nullptr && element->nodeCount > 0) {
    auto* layer = static_cast<MlyLayer*>(qznet_calloc(1, sizeof(MlyLayer)));
    whole = layer != nullptr;
    int index = 0;
    // Testing whole first keeps the loop from running with a null layer and stops it at the first
    // failed allocation.
    while (PtxElement* e = whole ? PtxEnumElements(element, &index) : nullptr) {
      if (Named(e, "allid")) ReadIdList(e, layer);
      else if (Named(e, "pois")) whole = ReadPois(e, layer);
      else if (!withEdges) continue;
      else if (Named(e, "top")) layer->top = Number(e, kEdgeTextMax);
      else if (Named(e, "left")) layer->left = Number(e, kEdgeTextMax);
      else if (Named(e, "bottom")) layer->bottom = Number(e, kEdgeTextMax);
      else if (Named(e, "right")) layer->right = Number(e, kEdgeTextMax);
    }
    if (whole) {
      *out = layer;
    } else {
      // The layer may be null here, which the release function accepts; otherwise this also frees
      // POIs read before the failure.
      MLY_RealeaseMayLayerUpdata(layer);
    }
  }
  MlyReleaseXmlFileAccessor(&g_XmlData);
  return whole ? 1 : 0;
}

// "YYMMDDhhmmss" (the year less 2000) into the last server time.
void ReadTimeStamp(PtxElement* root) {
  // A missing stamp, a wrong length or a character that is not a digit leaves the previous server
  // time in place; the fields are written only after all checks have passed.
  PtxElement* stamp = Child(root, "TimeStamp");
  if (stamp == nullptr) return;
  char text[kTimeStampDigits + 2];
  if (mly::ElementText(stamp, text, sizeof text) != kTimeStampDigits || !Digits(text, kTimeStampDigits)) return;
  // A text starting with "07" gives 2000 + 7 = 2007.
  g_serverTime.year = static_cast<int16_t>(kYearBase + TwoDigits(text));
  g_serverTime.month = static_cast<int8_t>(TwoDigits(text + 2));
  g_serverTime.day = static_cast<int8_t>(TwoDigits(text + 4));
  g_serverTime.hour = static_cast<int8_t>(TwoDigits(text + 6));
  g_serverTime.minute = static_cast<int8_t>(TwoDigits(text + 8));
  g_serverTime.second = static_cast<int8_t>(TwoDigits(text + 10));
}

// False when a block of the layer could not be had.
bool ReadUpdatedLayer(PtxElement* item, MlyLayer* layer) {
  int index = 0;
  bool whole = true;
  while (PtxElement* e = whole ? PtxEnumElements(item, &index) : nullptr) {
    if (Named(e, "id")) Text(e, layer->id);
    else if (Named(e, "updatetime")) {
      // One element fills both times. UpdateDocument writes both fields, so a layer read here
      // carries them into a later update request.
      ReadTime(e, &layer->lasttime);
      ReadTime(e, &layer->updatetime);
    } else if (Named(e, "name")) Text(e, layer->name);
    else if (Named(e, "pic")) Text(e, layer->pic);
    else if (Named(e, "note")) Text(e, layer->note);
    else if (Named(e, "pois")) whole = ReadPois(e, layer);
    else if (Named(e, "idarray")) ReadIdList(e, layer);
  }
  return whole;
}

}  // namespace

extern "C" {

int MLY_LoginParse(const char* answer, int length, char* message) try {
  bool ok = false;
  // The returned root is not needed: ok is true only if the answer loaded and its "Result" was
  // "OK".
  Import(answer, length, "auth", message, &ok);
  MlyReleaseXmlFileAccessor(&g_XmlData);
  return ok ? 1 : 0;
} EXPORT_GUARD(0)

int MLY_MapLayerSearchParse(const char* answer, int length, MlyLayer** layer, char* message) try {
  return ReadLayerAnswer(answer, length, layer, message, true);
} EXPORT_GUARD(0)

int MLY_MapLayerPoiDetailParse(const char* answer, int length, MlyLayer** layer, char* message) try {
  return ReadLayerAnswer(answer, length, layer, message, false);
} EXPORT_GUARD(0)

int MLY_MapLayerPoiUpdateParse(const char* answer, int length, MlyLayer** layers, int* count, char* message) try {
  // Frees the text handed out by MLY_MapLayerPoiUpdateCombStr, even when this call then fails;
  // pointers to it are invalid from here on.
  SafeFreeCombStrData(&g_stuMapLayerPoiUpdate);
  if (layers == nullptr || count == nullptr) return 0;  // nothing to hand the layers through
  bool ok = false;
  PtxElement* root = Import(answer, length, kLayerRoot, message, &ok);
  // Done before the result is judged, so a refused update can still refresh the server time.
  if (root != nullptr) ReadTimeStamp(root);
  if (!ok || root == nullptr) {
    MlyReleaseXmlFileAccessor(&g_XmlData);
    return 0;
  }
  PtxElement* list = Child(root, "layers");
  // As for one layer: a block the list needs that cannot be had fails it.
  bool whole = true;
  if (list != nullptr && list->nodeCount > 0) {
    // Sized by all nodes of the list, of which only the elements are used, so filled cannot pass
    // the end. Zeroing makes each pois pointer null until ReadPois sets it, which the release
    // function depends on.
    auto* array = static_cast<MlyLayer*>(qznet_calloc(static_cast<size_t>(list->nodeCount), sizeof(MlyLayer)));
    whole = array != nullptr;
    int filled = 0;
    int index = 0;
    while (PtxElement* item = whole ? PtxEnumElements(list, &index) : nullptr) {
      // Counted before the layer is read, so a layer that fails halfway is within filled and its
      // POIs are freed below. An element's name is not checked: each one in the list is read as a
      // layer.
      whole = ReadUpdatedLayer(item, &array[filled++]);
    }
    if (!whole) {
      // If the array itself was not allocated, it is null and filled is 0, and the call returns at
      // once.
      MLY_ReleaseMapLayerPoiUpdate(array, filled);
      *layers = nullptr;
    } else if (filled == 0) {
      // The release function frees nothing for a count of 0: a list without
      // a layer element hands out no array.
      qznet_free(array);
      *layers = nullptr;
      *count = 0;
    } else {
      *layers = array;
      *count = filled;
    }
  }
  MlyReleaseXmlFileAccessor(&g_XmlData);
  return whole ? 1 : 0;
} EXPORT_GUARD(0)

void MLY_GetLastServerTime(MlyTime* time) try {
  // Hands out a copy, all zeroes until an update answer has brought a valid stamp.
  if (time != nullptr) *time = g_serverTime;
} EXPORT_GUARD_VOID()

int MLY_RealeaseMayLayerUpdata(MlyLayer* layer) try {
  if (layer == nullptr) return 1;
  qznet_free(layer->pois);
  qznet_free(layer);
  return 1;
} EXPORT_GUARD(0)

int MLY_ReleaseMapLayerPoiUpdate(MlyLayer* layers, int count) try {
  if (layers == nullptr || count == 0) return 1;
  // The count must be the one handed out with the array, since it decides how many POI arrays are
  // freed before the array itself.
  for (int i = 0; i < count; ++i) qznet_free(layers[i].pois);
  qznet_free(layers);
  return 1;
} EXPORT_GUARD(0)

}  // extern "C"
