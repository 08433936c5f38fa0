// A hostile host over the codec's request builders: every builder of the
// shipped library that takes its request record by value (the services'
// QZ_/Arch_/AUTH_ builders and their T_ facade forwards), the record built
// field by field from the boundary tables of common/callfuzz (ends of the
// integer types, texts filling each field's room in three-byte UTF-8 or GBK,
// null or exact-size texts and id lists with their counts, nested records
// null or built the same way) and the output buffer exactly as long as the
// room its header names (*_REQUEST_MAX). The builders keep no state between
// calls, so nothing is started and nothing is put back between inputs; an
// input makes at most 16 requests. The exports run without the value classes
// held_back.h names.
#include <cstdint>
#include <cstring>

#include "callfuzz/callfuzz.h"
#include "guidenet/t_facade.h"
#include "guidenet/user_account.h"
#include "guidenet/user_archive.h"
#include "guidenet/user_notice.h"
#include "guidenet/user_poi.h"
#include "guidenet/user_sns.h"
#include "guidenet/vas_calendar_news.h"
#include "guidenet/vas_flight.h"
#include "guidenet/vas_gas.h"
#include "guidenet/vas_hotel.h"
#include "guidenet/vas_places.h"
#include "guidenet/vas_stock.h"
#include "guidenet/vas_weather.h"
#include "held_back.h"

namespace {

// Texts given by pointer: longer than any field a builder copies.
constexpr size_t kTextRoom = 1024;
// Id and code lists: more than any request takes.
constexpr size_t kListRoom = 64;

// A text field of the record: a text from the tables cut to the field and
// terminated.
void FillText(callfuzz::Input& c, char* field, size_t room) {
  // Text can come back null, which the pointer members of some records pass on as a case of its
  // own. A char array cannot hold null, and strncpy must not be given a null source, so the field
  // gets an empty text instead.
  const char* text = c.Text(room);
  if (text == nullptr) text = "";
  // strncpy counts bytes, not characters, so the cut can fall inside a multi-byte character. With
  // room 8 and three three-byte characters, seven of the nine bytes are kept: two whole characters
  // and the first byte of the third. After a shorter text the span is padded with zeros. room must
  // be at least 1, because room - 1 on a size_t 0 wraps to a huge count; the callers pass the
  // sizeof of an array.
  std::strncpy(field, text, room - 1);
  // When the source has room - 1 bytes or more, strncpy writes no terminator of its own. For a
  // field of 8 bytes this sets index 7, the one byte the copy above cannot reach.
  field[room - 1] = '\0';
}

// The overloads are declared ahead of the bodies because they call one another without regard to
// order: ArchCleanRequest fills its common block through an overload defined further down, and
// FeedbackRequest does the same with FeedbackFields. The type of the record pointer picks the
// overload. A new request type therefore needs a line here, a body below and a row in kExports.
// room is the output buffer's length in bytes and is handed on to nested records, since
// QZCommonParam, for one, holds a buffer itself.
void Build(callfuzz::Input& c, ArchCleanRequest* r, size_t room);
void Build(callfuzz::Input& c, QZCommonHeader* r, size_t room);
void Build(callfuzz::Input& c, ArchDeleteRequest* r, size_t room);
void Build(callfuzz::Input& c, ArchSpaceRequest* r, size_t room);
void Build(callfuzz::Input& c, ArchSavePoisRequest* r, size_t room);
void Build(callfuzz::Input& c, ArchReportRequest* r, size_t room);
void Build(callfuzz::Input& c, PoiAroundSearchRequest* r, size_t room);
void Build(callfuzz::Input& c, BrowseMessagesRequest* r, size_t room);
void Build(callfuzz::Input& c, CalendarListRequest* r, size_t room);
void Build(callfuzz::Input& c, QZCommonParam* r, size_t room);
void Build(callfuzz::Input& c, CallCenterAuthRequest* r, size_t room);
void Build(callfuzz::Input& c, CallCenterLocationRequest* r, size_t room);
void Build(callfuzz::Input& c, CallCenterParkRequest* r, size_t room);
void Build(callfuzz::Input& c, CallCenterPoiRequest* r, size_t room);
void Build(callfuzz::Input& c, CheckUserNameRequest* r, size_t room);
void Build(callfuzz::Input& c, NoticeClearRequest* r, size_t room);
void Build(callfuzz::Input& c, DelFriendRequest* r, size_t room);
void Build(callfuzz::Input& c, NoticeDeleteRequest* r, size_t room);
void Build(callfuzz::Input& c, FeedbackRequest* r, size_t room);
void Build(callfuzz::Input& c, FeedbackFields* r, size_t room);
void Build(callfuzz::Input& c, FlightTicketRequest* r, size_t room);
void Build(callfuzz::Input& c, FriendListRequest* r, size_t room);
void Build(callfuzz::Input& c, GasDetailRequest* r, size_t room);
void Build(callfuzz::Input& c, GasSearchRequest* r, size_t room);
void Build(callfuzz::Input& c, NoticeListRequest* r, size_t room);
void Build(callfuzz::Input& c, HotelSearchRequest* r, size_t room);
void Build(callfuzz::Input& c, HotelSearchOptions* r, size_t room);
void Build(callfuzz::Input& c, LoginRequest* r, size_t room);
void Build(callfuzz::Input& c, FriendInfoRequest* r, size_t room);
void Build(callfuzz::Input& c, FriendSpaceRequest* r, size_t room);
void Build(callfuzz::Input& c, NewsCategoryRequest* r, size_t room);
void Build(callfuzz::Input& c, NewsListRequest* r, size_t room);
void Build(callfuzz::Input& c, ParkingRequest* r, size_t room);
void Build(callfuzz::Input& c, PoiDeepInfoRequest* r, size_t room);
void Build(callfuzz::Input& c, PoiToFriendRequest* r, size_t room);
void Build(callfuzz::Input& c, ProcessMessageRequest* r, size_t room);
void Build(callfuzz::Input& c, RegisterRequest* r, size_t room);
void Build(callfuzz::Input& c, RestaurantRequest* r, size_t room);
void Build(callfuzz::Input& c, PoiIdSearchRequest* r, size_t room);
void Build(callfuzz::Input& c, PoiKeywordSearchRequest* r, size_t room);
void Build(callfuzz::Input& c, SendMessageRequest* r, size_t room);
void Build(callfuzz::Input& c, SendMessageFields* r, size_t room);
void Build(callfuzz::Input& c, NoticeSetRequest* r, size_t room);
void Build(callfuzz::Input& c, NoticeSetFields* r, size_t room);
void Build(callfuzz::Input& c, SetPublicRequest* r, size_t room);
void Build(callfuzz::Input& c, StockIndexRequest* r, size_t room);
void Build(callfuzz::Input& c, StockInfoRequest* r, size_t room);
void Build(callfuzz::Input& c, StockListRequest* r, size_t room);
void Build(callfuzz::Input& c, TipsRequest* r, size_t room);
void Build(callfuzz::Input& c, UpdatePasswordRequest* r, size_t room);
void Build(callfuzz::Input& c, UpdateProfileRequest* r, size_t room);
void Build(callfuzz::Input& c, UpdateProfileFields* r, size_t room);
void Build(callfuzz::Input& c, UserProfile* r, size_t room);
void Build(callfuzz::Input& c, UserDeviceRequest* r, size_t room);
void Build(callfuzz::Input& c, WeatherRegionRequest* r, size_t room);
void Build(callfuzz::Input& c, WeatherInfoRequest* r, size_t room);
void Build(callfuzz::Input& c, WeatherSummaryRequest* r, size_t room);

// Fills a record in the way many of the overloads below do: integers straight from the tables, the
// shared block through its own overload, then the output buffer. No integer is held to a
// meaningful range, so source and both folder values can be an end of int. All values are drawn
// from the same Input, so moving a line can change what a stored input builds, even though the
// finished record has the same shape.
void Build(callfuzz::Input& c, ArchCleanRequest* r, size_t room) {
  r->source = c.Int<int>();
  r->poi_folder = c.Int<int>();
  r->folder = c.Int<int>();
  Build(c, &r->common, room);
  // The block is room bytes long and no length is stored beside it, so the builder has just the
  // limit from its header to go by. Output that is one byte longer than room ends outside the
  // block.
  r->buffer = c.Zeroed<char>(room);
}

// room goes unused, as this block has no buffer. QZCommonParam has the same four texts and
// compress value and adds a buffer. Keeping the parameter lets a request fill its common member
// with one form of call, whichever of the two types that member has.
void Build(callfuzz::Input& c, QZCommonHeader* r, size_t room) {
  FillText(c, r->from, sizeof r->from);
  FillText(c, r->language, sizeof r->language);
  FillText(c, r->output, sizeof r->output);
  FillText(c, r->channel, sizeof r->channel);
  r->compress = c.Int<int>();
}

void Build(callfuzz::Input& c, ArchDeleteRequest* r, size_t room) {
  r->source = c.Int<int>();
  r->poi_folder = c.Int<int>();
  r->folder = c.Int<int>();
  // The whole array is filled, whatever idCount turns out to be, so the entries past a small count
  // hold table values and not the zeros the record started with.
  for (auto& item : r->ids) item = c.Int<int32_t>();
  // The count is drawn apart from the array and can disagree with it: it may be negative, or
  // INT_MAX for an array of far fewer entries. Setting it to the array's length would lose those
  // cases.
  r->idCount = c.Int<int>();
  Build(c, &r->common, room);
  r->buffer = c.Zeroed<char>(room);
}

// pagesize and pagenum are separate draws with no lower or upper bound, here and in the other
// paged requests. Negative pages reach the builder, and so do pairs whose product does not fit an
// int, such as INT_MAX for both.
void Build(callfuzz::Input& c, ArchSpaceRequest* r, size_t room) {
  r->sources = c.Int<int>();
  r->poi_folder = c.Int<int>();
  r->folders = c.Int<int>();
  r->pagesize = c.Int<int>();
  r->pagenum = c.Int<int>();
  Build(c, &r->common, room);
  r->buffer = c.Zeroed<char>(room);
}

void Build(callfuzz::Input& c, ArchSavePoisRequest* r, size_t room) {
  r->unused = c.Int<int>();
  // As in ArchDeleteRequest, the count says nothing about how many rows hold text; the loop below
  // fills all of them in any case.
  r->idCount = c.Int<int>();
  // row has to be a reference. Taken by value, the char array would decay to a pointer and sizeof
  // row would be the size of that pointer: with 8-byte pointers a 32-byte row would be cut to 7
  // bytes. As a reference it gives the length of one row, so each id is cut and terminated inside
  // its own row.
  for (auto& row : r->ids) FillText(c, row, sizeof row);
  r->use_type = c.Int<int>();
  Build(c, &r->common, room);
  r->buffer = c.Zeroed<char>(room);
}

// The position is two raw ints, not kept within the range of a real longitude or latitude.
// is_offset is a full int as well, so a builder that tests it for 0 or 1 also meets values that
// are neither.
void Build(callfuzz::Input& c, ArchReportRequest* r, size_t room) {
  r->longitude = c.Int<int>();
  r->latitude = c.Int<int>();
  Build(c, &r->common, room);
  r->accuracy = c.Int<int>();
  r->is_offset = c.Int<int>();
  r->speed = c.Int<int>();
  r->direct = c.Int<int>();
  r->buffer = c.Zeroed<char>(room);
}

// The three texts are drawn separately and can all be full in the same record while the integers
// are at their longest in decimal, where INT_MIN takes 11 characters. Such combinations bring the
// request closest to the end of its buffer.
void Build(callfuzz::Input& c, PoiAroundSearchRequest* r, size_t room) {
  r->longitude = c.Int<int>();
  r->latitude = c.Int<int>();
  // The member gets a table value like its neighbours, so a builder that does read it sees a
  // boundary value and not the zero from the initialiser.
  r->unused = c.Int<int>();
  r->range = c.Int<int>();
  r->pagesize = c.Int<int>();
  r->pagenum = c.Int<int>();
  Build(c, &r->common, room);
  FillText(c, r->city, sizeof r->city);
  r->dataType = c.Int<int>();
  r->sortRule = c.Int<int>();
  FillText(c, r->category, sizeof r->category);
  FillText(c, r->keywords, sizeof r->keywords);
  r->buffer = c.Zeroed<char>(room);
}

// box takes any int, so it is not limited to the message boxes a service would know.
void Build(callfuzz::Input& c, BrowseMessagesRequest* r, size_t room) {
  Build(c, &r->common, room);
  r->box = c.Int<int>();
  r->pagesize = c.Int<int>();
  r->pagenum = c.Int<int>();
  r->buffer = c.Zeroed<char>(room);
}

// No buffer is set on this record directly; room just goes down with common, whose overload makes
// the buffer if its type has one. The flight, gas, news, parking, restaurant and stock records and
// two of the weather records follow the same pattern. start and end are plain texts: nothing makes
// them dates or puts start before end.
void Build(callfuzz::Input& c, CalendarListRequest* r, size_t room) {
  FillText(c, r->start, sizeof r->start);
  FillText(c, r->end, sizeof r->end);
  Build(c, &r->common, room);
}

// This type is the whole request for builders that need no more than the shared fields, such as
// QZ_Logout_CombStr and QZ_GetCategory_CombStr, and it brings the buffer along wherever it is a
// member of another record. Its rows in kExports pass different limits, among them
// GAS_REQUEST_MAX, HOTEL_REQUEST_MAX and ACCOUNT_REQUEST_MAX, which is why room is a parameter and
// not a constant tied to the type.
void Build(callfuzz::Input& c, QZCommonParam* r, size_t room) {
  FillText(c, r->from, sizeof r->from);
  FillText(c, r->language, sizeof r->language);
  FillText(c, r->output, sizeof r->output);
  FillText(c, r->channel, sizeof r->channel);
  r->compress = c.Int<int>();
  r->buffer = c.Zeroed<char>(room);
}

// number is a text field and takes table texts as they come, so it need not contain digits.
void Build(callfuzz::Input& c, CallCenterAuthRequest* r, size_t room) {
  FillText(c, r->number, sizeof r->number);
  Build(c, &r->common, room);
  r->buffer = c.Zeroed<char>(room);
}

void Build(callfuzz::Input& c, CallCenterLocationRequest* r, size_t room) {
  FillText(c, r->user_id, sizeof r->user_id);
  Build(c, &r->common, room);
  r->buffer = c.Zeroed<char>(room);
}

void Build(callfuzz::Input& c, CallCenterParkRequest* r, size_t room) {
  FillText(c, r->user_id, sizeof r->user_id);
  FillText(c, r->parking_id, sizeof r->parking_id);
  Build(c, &r->common, room);
  r->buffer = c.Zeroed<char>(room);
}

// The two ids are cut to their own fields and drawn separately, so one may be empty while the
// other is full. use_type is any int, as in ArchSavePoisRequest.
void Build(callfuzz::Input& c, CallCenterPoiRequest* r, size_t room) {
  FillText(c, r->user_id, sizeof r->user_id);
  FillText(c, r->poi_id, sizeof r->poi_id);
  r->use_type = c.Int<int>();
  Build(c, &r->common, room);
  r->buffer = c.Zeroed<char>(room);
}

void Build(callfuzz::Input& c, CheckUserNameRequest* r, size_t room) {
  FillText(c, r->username, sizeof r->username);
  Build(c, &r->common, room);
  r->buffer = c.Zeroed<char>(room);
}

// type is not limited to the notice types a service defines, so a builder that maps it to a name
// or a branch also gets values with no match. NoticeListRequest and NoticeSetFields draw theirs
// the same way.
void Build(callfuzz::Input& c, NoticeClearRequest* r, size_t room) {
  r->type = c.Int<int>();
  Build(c, &r->common, room);
  r->buffer = c.Zeroed<char>(room);
}

void Build(callfuzz::Input& c, DelFriendRequest* r, size_t room) {
  FillText(c, r->friend_name, sizeof r->friend_name);
  Build(c, &r->common, room);
  r->buffer = c.Zeroed<char>(room);
}

void Build(callfuzz::Input& c, NoticeDeleteRequest* r, size_t room) {
  FillText(c, r->id, sizeof r->id);
  Build(c, &r->common, room);
  r->buffer = c.Zeroed<char>(room);
}

// The texts and the common block sit in a nested record, while the buffer and its length stay
// outside it. SendMessageRequest, NoticeSetRequest and UpdateProfileRequest are split in the same
// way, so a change to how one of these wrappers is filled probably belongs in all four.
void Build(callfuzz::Input& c, FeedbackRequest* r, size_t room) {
  Build(c, &r->fields, room);
  r->buffer = c.Zeroed<char>(room);
  // The length is drawn without regard to room. The block above has room bytes whatever this says,
  // while the builder may be told a negative length, a short one or INT_MAX. Storing room here
  // would make the pair agree and lose those cases.
  r->bufferLength = c.Int<int>();
}

// All seven texts can be full at once, and the builder then has to fit them into the same
// NOTICE_REQUEST_MAX bytes that the small notice requests get.
void Build(callfuzz::Input& c, FeedbackFields* r, size_t room) {
  FillText(c, r->body, sizeof r->body);
  Build(c, &r->common, room);
  FillText(c, r->type, sizeof r->type);
  FillText(c, r->title, sizeof r->title);
  FillText(c, r->device_id, sizeof r->device_id);
  FillText(c, r->device_version, sizeof r->device_version);
  FillText(c, r->application_version, sizeof r->application_version);
  FillText(c, r->promotion_channle, sizeof r->promotion_channle);
}

// returnDate is filled whatever returnFlight holds, so a one-way flight with a return date and a
// return flight without one can both occur.
void Build(callfuzz::Input& c, FlightTicketRequest* r, size_t room) {
  FillText(c, r->departure, sizeof r->departure);
  FillText(c, r->arrival, sizeof r->arrival);
  FillText(c, r->go, sizeof r->go);
  FillText(c, r->returnDate, sizeof r->returnDate);
  FillText(c, r->airline, sizeof r->airline);
  // The draw is made as char, so the value comes from that type's own range. Drawing an int and
  // narrowing it would fold different values together: 256 would arrive as 0.
  r->returnFlight = c.Int<char>();
  Build(c, &r->common, room);
}

void Build(callfuzz::Input& c, FriendListRequest* r, size_t room) {
  Build(c, &r->common, room);
  r->pagesize = c.Int<int>();
  r->pagenum = c.Int<int>();
  r->buffer = c.Zeroed<char>(room);
}

// gasid is a text cut to its field, unlike gastypeid in GasSearchRequest, which is drawn as an
// int.
void Build(callfuzz::Input& c, GasDetailRequest* r, size_t room) {
  FillText(c, r->gasid, sizeof r->gasid);
  Build(c, &r->common, room);
}

// Position, range, sort and paging are independent ints, so range can be negative and sort can be
// a value with no meaning to the service.
void Build(callfuzz::Input& c, GasSearchRequest* r, size_t room) {
  r->latitude = c.Int<int>();
  r->longitude = c.Int<int>();
  r->range = c.Int<int>();
  r->sort = c.Int<int>();
  r->pagesize = c.Int<int>();
  r->pagenum = c.Int<int>();
  FillText(c, r->brandid, sizeof r->brandid);
  r->gastypeid = c.Int<int>();
  // The member is a run of single bytes, drawn one by one as uint8_t so that each can take any
  // byte value. Like the other members with this name it is filled, not left at zero.
  for (auto& item : r->unused) item = c.Int<uint8_t>();
  Build(c, &r->common, room);
}

void Build(callfuzz::Input& c, NoticeListRequest* r, size_t room) {
  r->type = c.Int<int>();
  Build(c, &r->common, room);
  r->pagesize = c.Int<int>();
  r->pagenum = c.Int<int>();
  r->buffer = c.Zeroed<char>(room);
}

// ids is a pointer here, not an array inside the record, so the list is a separate block. ids and
// idCount end up coming from the same InRoom result, which ties a non-null list to its true
// length, unlike the free counts of the Arch_ requests. No common block is filled on this record;
// the from and out texts are in the options record.
void Build(callfuzz::Input& c, HotelSearchRequest* r, size_t room) {
  r->idCount = c.Int<int>();
  { auto items = c.InRoom<int32_t>(kListRoom); r->ids = items.data; r->idCount = items.length; }
  r->city = c.Int<int>();
  r->hprice = c.Int<int>();
  r->lprice = c.Int<int>();
  r->detail = c.Int<char>();
  FillText(c, r->arrival, sizeof r->arrival);
  FillText(c, r->departure, sizeof r->departure);
  FillText(c, r->cityname, sizeof r->cityname);
  FillText(c, r->hotelname, sizeof r->hotelname);
  // A true flag leaves the builder with a null options pointer. Otherwise a zeroed record is
  // filled through its own overload before its address is stored. The request keeps the address
  // and not a copy, so the block has to outlive this function: it comes from c, because a local
  // would be gone at the closing brace, before the builder runs.
  if (c.Flag()) { r->options = nullptr; } else { auto* one = c.Zeroed<HotelSearchOptions>(); Build(c, one, room); r->options = one; }
  r->buffer = c.Zeroed<char>(room);
}

// room is passed in to keep the call like the others but has no use here, since the buffer belongs
// to the enclosing HotelSearchRequest. starLicence is drawn as char for the same reason as
// returnFlight in FlightTicketRequest.
void Build(callfuzz::Input& c, HotelSearchOptions* r, size_t room) {
  r->lon = c.Int<int>();
  r->lat = c.Int<int>();
  r->star = c.Int<int>();
  r->offset = c.Int<int>();
  r->starLicence = c.Int<char>();
  FillText(c, r->out, sizeof r->out);
  FillText(c, r->from, sizeof r->from);
  FillText(c, r->zone, sizeof r->zone);
}

// Both texts go in as the tables give them, with no escaping or character check on this side, so
// whatever encoding the request needs is left to the builder.
void Build(callfuzz::Input& c, LoginRequest* r, size_t room) {
  FillText(c, r->username, sizeof r->username);
  FillText(c, r->password, sizeof r->password);
  Build(c, &r->common, room);
  r->buffer = c.Zeroed<char>(room);
}

void Build(callfuzz::Input& c, FriendInfoRequest* r, size_t room) {
  FillText(c, r->friend_id, sizeof r->friend_id);
  Build(c, &r->common, room);
  r->buffer = c.Zeroed<char>(room);
}

// folders is a full-range int, so if a builder reads it as a set of bits, unknown bits can be set
// too, and the sign bit with them.
void Build(callfuzz::Input& c, FriendSpaceRequest* r, size_t room) {
  FillText(c, r->friend_id, sizeof r->friend_id);
  r->folders = c.Int<int>();
  Build(c, &r->common, room);
  r->pagesize = c.Int<int>();
  r->pagenum = c.Int<int>();
  r->buffer = c.Zeroed<char>(room);
}

void Build(callfuzz::Input& c, NewsCategoryRequest* r, size_t room) {
  FillText(c, r->source, sizeof r->source);
  Build(c, &r->common, room);
}

// The six ints are unrelated draws. orderby is not kept to a known sort order, and nothing makes
// category and id fit each other.
void Build(callfuzz::Input& c, NewsListRequest* r, size_t room) {
  r->category = c.Int<int>();
  r->id = c.Int<int>();
  r->qt = c.Int<int>();
  r->pagesize = c.Int<int>();
  r->pagenum = c.Int<int>();
  r->orderby = c.Int<int>();
  FillText(c, r->source, sizeof r->source);
  Build(c, &r->common, room);
}

// Nothing makes the ways of naming a place exclude one another: city, id, name and a position can
// all be given in one request, or the three texts can all be empty.
void Build(callfuzz::Input& c, ParkingRequest* r, size_t room) {
  FillText(c, r->city, sizeof r->city);
  FillText(c, r->id, sizeof r->id);
  FillText(c, r->name, sizeof r->name);
  r->lon = c.Int<int>();
  r->lat = c.Int<int>();
  r->offset = c.Int<int>();
  r->pagesize = c.Int<int>();
  r->pagenum = c.Int<int>();
  Build(c, &r->common, room);
}

void Build(callfuzz::Input& c, PoiDeepInfoRequest* r, size_t room) {
  FillText(c, r->id, sizeof r->id);
  Build(c, &r->common, room);
  r->buffer = c.Zeroed<char>(room);
}

// The friend and the place are texts, while poi_folder and type are ints of any value, so a
// valid-looking name can come with a folder that does not exist.
void Build(callfuzz::Input& c, PoiToFriendRequest* r, size_t room) {
  FillText(c, r->friend_name, sizeof r->friend_name);
  FillText(c, r->poi, sizeof r->poi);
  r->poi_folder = c.Int<int>();
  r->type = c.Int<int>();
  Build(c, &r->common, room);
  r->buffer = c.Zeroed<char>(room);
}

// command takes any int, so a builder that chooses its output by command is also led down the path
// for values it does not know.
void Build(callfuzz::Input& c, ProcessMessageRequest* r, size_t room) {
  FillText(c, r->message, sizeof r->message);
  r->command = c.Int<int>();
  Build(c, &r->common, room);
  r->buffer = c.Zeroed<char>(room);
}

// The common block is filled part of the way through. That does not matter to the finished record,
// but it does fix the order in which the draws are made. gender is an int here, whereas
// UserProfile has it as a text.
void Build(callfuzz::Input& c, RegisterRequest* r, size_t room) {
  FillText(c, r->username, sizeof r->username);
  FillText(c, r->password, sizeof r->password);
  Build(c, &r->common, room);
  FillText(c, r->nickname, sizeof r->nickname);
  r->gender = c.Int<int>();
  FillText(c, r->address, sizeof r->address);
  FillText(c, r->birthday, sizeof r->birthday);
  // mobile is an array of rows in this record, though it is a single text in UserProfile. The rows
  // are drawn separately, so an empty one can stand before a full one. The reference is needed for
  // sizeof row, as with the ids of ArchSavePoisRequest.
  for (auto& row : r->mobile) FillText(c, row, sizeof row);
  FillText(c, r->deviceid, sizeof r->deviceid);
  FillText(c, r->address2, sizeof r->address2);
  r->buffer = c.Zeroed<char>(room);
}

void Build(callfuzz::Input& c, RestaurantRequest* r, size_t room) {
  // category is a pointer in the record, so FillText with sizeof would measure the pointer and not
  // the text. The pointer is stored as it comes from c, null included and without a copy, so the
  // text has to stay valid until the builder has returned.
  r->category = c.Text(kTextRoom);
  r->x = c.Int<int>();
  r->y = c.Int<int>();
  r->range = c.Int<int>();
  r->pagesize = c.Int<int>();
  r->pagenum = c.Int<int>();
  Build(c, &r->common, room);
}

// The city is drawn independently of the id, so the builder can get an id with no city or with one
// that has nothing to do with it.
void Build(callfuzz::Input& c, PoiIdSearchRequest* r, size_t room) {
  FillText(c, r->id, sizeof r->id);
  Build(c, &r->common, room);
  FillText(c, r->city, sizeof r->city);
  r->buffer = c.Zeroed<char>(room);
}

// field, category and keywords are three separate texts, each cut to its own size. The record is
// close to PoiAroundSearchRequest but has field in place of a position and range, so a new member
// shared by both searches has to be added in both overloads.
void Build(callfuzz::Input& c, PoiKeywordSearchRequest* r, size_t room) {
  r->pagesize = c.Int<int>();
  r->pagenum = c.Int<int>();
  FillText(c, r->city, sizeof r->city);
  Build(c, &r->common, room);
  r->dataType = c.Int<int>();
  FillText(c, r->field, sizeof r->field);
  FillText(c, r->category, sizeof r->category);
  FillText(c, r->keywords, sizeof r->keywords);
  r->buffer = c.Zeroed<char>(room);
}

// One record serves two builders, QZ_SendM10d_CombStr and QZ_SendSite_CombStr, both with
// SNS_REQUEST_MAX as room. A change here alters what both of them receive.
void Build(callfuzz::Input& c, SendMessageRequest* r, size_t room) {
  Build(c, &r->fields, room);
  r->buffer = c.Zeroed<char>(room);
  // Independent of the block's real size of room bytes, as in FeedbackRequest.
  r->bufferLength = c.Int<int>();
}

// The buffer is left to SendMessageRequest; room is needed here just for the common block. The
// recipient texts and the message texts are drawn separately, so a full body can go with an empty
// friend_name.
void Build(callfuzz::Input& c, SendMessageFields* r, size_t room) {
  FillText(c, r->friendinfo, sizeof r->friendinfo);
  FillText(c, r->friend_name, sizeof r->friend_name);
  Build(c, &r->common, room);
  FillText(c, r->subject, sizeof r->subject);
  FillText(c, r->body, sizeof r->body);
}

void Build(callfuzz::Input& c, NoticeSetRequest* r, size_t room) {
  Build(c, &r->fields, room);
  r->buffer = c.Zeroed<char>(room);
  // Again a free draw, which can be larger or smaller than the room bytes behind buffer.
  r->bufferLength = c.Int<int>();
}

// expiration is a text while cycle and cycle_seconds are ints, and the three are not made to
// agree: a notice can have a negative cycle together with any expiration text.
void Build(callfuzz::Input& c, NoticeSetFields* r, size_t room) {
  r->type = c.Int<int>();
  FillText(c, r->id, sizeof r->id);
  Build(c, &r->common, room);
  FillText(c, r->subject, sizeof r->subject);
  FillText(c, r->body, sizeof r->body);
  FillText(c, r->description, sizeof r->description);
  FillText(c, r->expiration, sizeof r->expiration);
  r->cycle = c.Int<int>();
  r->cycle_seconds = c.Int<int>();
}

// is_public is drawn as a full int, so a builder that writes the value out and one that tests it
// for non-zero see more than 0 and 1. The folder values are just as free.
void Build(callfuzz::Input& c, SetPublicRequest* r, size_t room) {
  r->poi_folder = c.Int<int>();
  r->source = c.Int<int>();
  r->folder = c.Int<int>();
  FillText(c, r->record_id, sizeof r->record_id);
  Build(c, &r->common, room);
  r->is_public = c.Int<int>();
  r->buffer = c.Zeroed<char>(room);
}

// Stock codes as the host hands them: a block of exactly codeCount codes of
// STOCK_CODE_SIZE bytes filled from the input, or null with any count.
struct StockCode {
  // With a char array as its one member the struct has no padding, so it is exactly
  // STOCK_CODE_SIZE bytes long and an array of them is a packed run of codes: the third code
  // starts at byte 2 * STOCK_CODE_SIZE. A further member would move each code after the first away
  // from where a reader of the run looks for it.
  char bytes[STOCK_CODE_SIZE];
};
// A template, because the three stock requests are unrelated types that happen to share the
// members codeCount and codes. It sets both from a single block, so callers should not assign
// either of them again afterwards.
template <typename Request>
void FillCodes(callfuzz::Input& c, Request* r) {
  // The element type is StockCode, so the limit counts whole codes and not bytes: kListRoom of 64
  // allows a block of 64 * STOCK_CODE_SIZE bytes.
  const callfuzz::Input::Room<StockCode> codes = c.InRoom<StockCode>(kListRoom);
  r->codeCount = codes.length;
  // The requests take a plain char pointer, so the first code's bytes stand for the whole run.
  // Null is tested first because reaching bytes through a null data pointer would be undefined;
  // the count set above is kept in that case.
  r->codes = codes.data != nullptr ? codes.data->bytes : nullptr;
}

// This request has nothing but codes and the common block, so a null or empty list leaves the
// builder with no stock named at all.
void Build(callfuzz::Input& c, StockIndexRequest* r, size_t room) {
  FillCodes(c, r);
  Build(c, &r->common, room);
}

// Codes and the two name texts are filled independently, so a request can name stocks by code, by
// text, by both or by neither.
void Build(callfuzz::Input& c, StockInfoRequest* r, size_t room) {
  FillCodes(c, r);
  FillText(c, r->name, sizeof r->name);
  FillText(c, r->pyname, sizeof r->pyname);
  Build(c, &r->common, room);
}

// Adds market and paging values to what StockInfoRequest has. The page number is called pageindex
// here, not pagenum, so a search for pagenum across the requests misses this one. shareType and
// exchange can be any int.
void Build(callfuzz::Input& c, StockListRequest* r, size_t room) {
  r->shareType = c.Int<int>();
  r->exchange = c.Int<int>();
  r->pagesize = c.Int<int>();
  r->pageindex = c.Int<int>();
  FillCodes(c, r);
  FillText(c, r->name, sizeof r->name);
  FillText(c, r->pyname, sizeof r->pyname);
  Build(c, &r->common, room);
}

// The rows for this record pass ARCH_REQUEST_MAX even though the builder is called
// QZ_TipsReqCombStr. The room is chosen row by row in kExports and cannot be told from a builder's
// prefix.
void Build(callfuzz::Input& c, TipsRequest* r, size_t room) {
  FillText(c, r->words, sizeof r->words);
  Build(c, &r->common, room);
  FillText(c, r->city, sizeof r->city);
  r->pagesize = c.Int<int>();
  r->pagenum = c.Int<int>();
  r->buffer = c.Zeroed<char>(room);
}

// The old and new texts are separate draws, so they can be equal, and either can be empty.
void Build(callfuzz::Input& c, UpdatePasswordRequest* r, size_t room) {
  FillText(c, r->oldpasswd, sizeof r->oldpasswd);
  FillText(c, r->newpasswd, sizeof r->newpasswd);
  Build(c, &r->common, room);
  r->buffer = c.Zeroed<char>(room);
}

void Build(callfuzz::Input& c, UpdateProfileRequest* r, size_t room) {
  Build(c, &r->fields, room);
  r->buffer = c.Zeroed<char>(room);
  // Drawn freely here too, so the length told to the builder need not match the room bytes it can
  // write.
  r->bufferLength = c.Int<int>();
}

// The deepest nesting in these records: UpdateProfileRequest fills this one, which in turn fills a
// UserProfile and the common block. room is passed the whole way down, although the profile has no
// use for it.
void Build(callfuzz::Input& c, UpdateProfileFields* r, size_t room) {
  Build(c, &r->profile, room);
  Build(c, &r->common, room);
}

// Twelve texts and no number or buffer, so room is unused. With all twelve full the profile is the
// bulk of the request, and the builder has to fit it into ACCOUNT_REQUEST_MAX bytes together with
// the common fields. Birthday, gender and phone numbers are unchecked table texts like the rest.
void Build(callfuzz::Input& c, UserProfile* r, size_t room) {
  FillText(c, r->id, sizeof r->id);
  FillText(c, r->username, sizeof r->username);
  FillText(c, r->pin, sizeof r->pin);
  FillText(c, r->realname, sizeof r->realname);
  FillText(c, r->uid, sizeof r->uid);
  FillText(c, r->car_phone, sizeof r->car_phone);
  FillText(c, r->mobile, sizeof r->mobile);
  FillText(c, r->email, sizeof r->email);
  FillText(c, r->gender, sizeof r->gender);
  FillText(c, r->birthday, sizeof r->birthday);
  FillText(c, r->city, sizeof r->city);
  FillText(c, r->description, sizeof r->description);
}

void Build(callfuzz::Input& c, UserDeviceRequest* r, size_t room) {
  FillText(c, r->deviceid, sizeof r->deviceid);
  Build(c, &r->common, room);
  r->buffer = c.Zeroed<char>(room);
}

// The shared fields are written into this record directly, not held in a common member, so none of
// the nested overloads is called. A field added to QZCommonParam or QZCommonHeader does not show
// up here by itself.
void Build(callfuzz::Input& c, WeatherRegionRequest* r, size_t room) {
  FillText(c, r->from, sizeof r->from);
  FillText(c, r->language, sizeof r->language);
  FillText(c, r->output, sizeof r->output);
  FillText(c, r->channel, sizeof r->channel);
  r->compress = c.Int<int>();
  r->pagesize = c.Int<int>();
  r->pagenum = c.Int<int>();
  r->buffer = c.Zeroed<char>(room);
}

// A position, adcode and today are all filled in the same record and need not match: the code can
// name one place and the position another.
void Build(callfuzz::Input& c, WeatherInfoRequest* r, size_t room) {
  r->longitude = c.Int<int>();
  r->latitude = c.Int<int>();
  FillText(c, r->adcode, sizeof r->adcode);
  FillText(c, r->today, sizeof r->today);
  Build(c, &r->common, room);
}

// The region text, the four range values and the position with its radius are all set in one
// record, so the builder sees every way of naming an area at once. x1 and x2 are drawn apart, as
// are y1 and y2, so the first can be the larger, and a difference such as INT_MAX - INT_MIN does
// not fit an int.
void Build(callfuzz::Input& c, WeatherSummaryRequest* r, size_t room) {
  FillText(c, r->region, sizeof r->region);
  r->x1 = c.Int<int>();
  r->y1 = c.Int<int>();
  r->x2 = c.Int<int>();
  r->y2 = c.Int<int>();
  r->longitude = c.Int<int>();
  r->latitude = c.Int<int>();
  r->radius = c.Int<int>();
  Build(c, &r->common, room);
}

// Each row pairs a builder's name with a lambda that makes one complete call. request{} zeroes the
// record, so a member its Build overload does not set is zero and not stack garbage. The builder
// gets a copy of the record, but pointers in the copy still lead to the blocks taken from c. The
// room must be the limit for that builder: a larger one would hide an overrun, a smaller one would
// report a false one. Results are not checked, so a failure shows up as a crash or a sanitizer
// report.
const callfuzz::Export kExports[] = {
    {"Arch_CleanComstr", [](callfuzz::Input& c) { ArchCleanRequest request{}; Build(c, &request, ARCH_REQUEST_MAX); Arch_CleanComstr(request); }},
    {"Arch_DelComstr", [](callfuzz::Input& c) { ArchDeleteRequest request{}; Build(c, &request, ARCH_REQUEST_MAX); Arch_DelComstr(request); }},
    {"Arch_MySpaceComstr", [](callfuzz::Input& c) { ArchSpaceRequest request{}; Build(c, &request, ARCH_REQUEST_MAX); Arch_MySpaceComstr(request); }},
    {"Arch_OffPOISaveComstr", [](callfuzz::Input& c) { ArchSavePoisRequest request{}; Build(c, &request, ARCH_REQUEST_MAX); Arch_OffPOISaveComstr(request); }},
    {"Arch_ReportingComstr", [](callfuzz::Input& c) { ArchReportRequest request{}; Build(c, &request, ARCH_REQUEST_MAX); Arch_ReportingComstr(request); }},
    {"QZ_AroundOfLatlng_CombStr", [](callfuzz::Input& c) { PoiAroundSearchRequest request{}; Build(c, &request, POI_REQUEST_MAX); QZ_AroundOfLatlng_CombStr(request); }},
    {"QZ_BrowMsg_CombStr", [](callfuzz::Input& c) { BrowseMessagesRequest request{}; Build(c, &request, SNS_REQUEST_MAX); QZ_BrowMsg_CombStr(request); }},
    {"QZ_CalendarList_CombStr", [](callfuzz::Input& c) { CalendarListRequest request{}; Build(c, &request, CALENDAR_NEWS_REQUEST_MAX); QZ_CalendarList_CombStr(request); }},
    {"QZ_CallCenterAuthCombStr", [](callfuzz::Input& c) { CallCenterAuthRequest request{}; Build(c, &request, NOTICE_REQUEST_MAX); QZ_CallCenterAuthCombStr(request); }},
    {"QZ_CallCenterLocationCombStr", [](callfuzz::Input& c) { CallCenterLocationRequest request{}; Build(c, &request, NOTICE_REQUEST_MAX); QZ_CallCenterLocationCombStr(request); }},
    {"QZ_CallCenterParkCombStr", [](callfuzz::Input& c) { CallCenterParkRequest request{}; Build(c, &request, NOTICE_REQUEST_MAX); QZ_CallCenterParkCombStr(request); }},
    {"QZ_CallCenterPoiCombStr", [](callfuzz::Input& c) { CallCenterPoiRequest request{}; Build(c, &request, NOTICE_REQUEST_MAX); QZ_CallCenterPoiCombStr(request); }},
    {"QZ_CheckUserName_CombStr", [](callfuzz::Input& c) { CheckUserNameRequest request{}; Build(c, &request, ACCOUNT_REQUEST_MAX); QZ_CheckUserName_CombStr(request); }},
    {"QZ_ClearNoti_CombStr", [](callfuzz::Input& c) { NoticeClearRequest request{}; Build(c, &request, NOTICE_REQUEST_MAX); QZ_ClearNoti_CombStr(request); }},
    {"QZ_DelFriend_CombStr", [](callfuzz::Input& c) { DelFriendRequest request{}; Build(c, &request, SNS_REQUEST_MAX); QZ_DelFriend_CombStr(request); }},
    {"QZ_DelNoti_CombStr", [](callfuzz::Input& c) { NoticeDeleteRequest request{}; Build(c, &request, NOTICE_REQUEST_MAX); QZ_DelNoti_CombStr(request); }},
    {"QZ_Feedback_CombStr", [](callfuzz::Input& c) { FeedbackRequest request{}; Build(c, &request, NOTICE_REQUEST_MAX); QZ_Feedback_CombStr(request); }},
    {"QZ_FlightTicket_CombStr", [](callfuzz::Input& c) { FlightTicketRequest request{}; Build(c, &request, FLIGHT_REQUEST_MAX); QZ_FlightTicket_CombStr(request); }},
    {"QZ_FriendList_CombStr", [](callfuzz::Input& c) { FriendListRequest request{}; Build(c, &request, SNS_REQUEST_MAX); QZ_FriendList_CombStr(request); }},
    {"QZ_GasbrandSearch_CombStr", [](callfuzz::Input& c) { QZCommonParam request{}; Build(c, &request, GAS_REQUEST_MAX); QZ_GasbrandSearch_CombStr(request); }},
    {"QZ_GasDetailSearch_CombStr", [](callfuzz::Input& c) { GasDetailRequest request{}; Build(c, &request, GAS_REQUEST_MAX); QZ_GasDetailSearch_CombStr(request); }},
    {"QZ_GasInfoSearch_CombStr", [](callfuzz::Input& c) { GasSearchRequest request{}; Build(c, &request, GAS_REQUEST_MAX); QZ_GasInfoSearch_CombStr(request); }},
    {"QZ_GastypeSearch_CombStr", [](callfuzz::Input& c) { QZCommonParam request{}; Build(c, &request, GAS_REQUEST_MAX); QZ_GastypeSearch_CombStr(request); }},
    {"QZ_GetCategory_CombStr", [](callfuzz::Input& c) { QZCommonParam request{}; Build(c, &request, PLACES_REQUEST_MAX); QZ_GetCategory_CombStr(request); }},
    {"QZ_GetNoti_CombStr", [](callfuzz::Input& c) { NoticeListRequest request{}; Build(c, &request, NOTICE_REQUEST_MAX); QZ_GetNoti_CombStr(request); }},
    {"QZ_HeartBeatCombStr", [](callfuzz::Input& c) { QZCommonParam request{}; Build(c, &request, ACCOUNT_REQUEST_MAX); QZ_HeartBeatCombStr(request); }},
    {"QZ_HotelCityList_CombStr", [](callfuzz::Input& c) { QZCommonParam request{}; Build(c, &request, HOTEL_REQUEST_MAX); QZ_HotelCityList_CombStr(request); }},
    {"QZ_HotelInfo_CombStr", [](callfuzz::Input& c) { HotelSearchRequest request{}; Build(c, &request, HOTEL_REQUEST_MAX); QZ_HotelInfo_CombStr(request); }},
    {"QZ_Login_CombStr", [](callfuzz::Input& c) { LoginRequest request{}; Build(c, &request, ACCOUNT_REQUEST_MAX); QZ_Login_CombStr(request); }},
    {"QZ_Logout_CombStr", [](callfuzz::Input& c) { QZCommonParam request{}; Build(c, &request, ACCOUNT_REQUEST_MAX); QZ_Logout_CombStr(request); }},
    {"QZ_MyFriendInfo_CombStr", [](callfuzz::Input& c) { FriendInfoRequest request{}; Build(c, &request, SNS_REQUEST_MAX); QZ_MyFriendInfo_CombStr(request); }},
    {"QZ_MyFriendSpace_CombStr", [](callfuzz::Input& c) { FriendSpaceRequest request{}; Build(c, &request, SNS_REQUEST_MAX); QZ_MyFriendSpace_CombStr(request); }},
    {"QZ_MyProfile_CombStr", [](callfuzz::Input& c) { QZCommonParam request{}; Build(c, &request, ACCOUNT_REQUEST_MAX); QZ_MyProfile_CombStr(request); }},
    {"QZ_NewsCategoryList_CombStr", [](callfuzz::Input& c) { NewsCategoryRequest request{}; Build(c, &request, CALENDAR_NEWS_REQUEST_MAX); QZ_NewsCategoryList_CombStr(request); }},
    {"QZ_NewsList_CombStr", [](callfuzz::Input& c) { NewsListRequest request{}; Build(c, &request, CALENDAR_NEWS_REQUEST_MAX); QZ_NewsList_CombStr(request); }},
    {"QZ_ParkInfo_CombStr", [](callfuzz::Input& c) { ParkingRequest request{}; Build(c, &request, PLACES_REQUEST_MAX); QZ_ParkInfo_CombStr(request); }},
    {"QZ_PoiDeepInfo_Comstr", [](callfuzz::Input& c) { PoiDeepInfoRequest request{}; Build(c, &request, POI_REQUEST_MAX); QZ_PoiDeepInfo_Comstr(request); }},
    {"QZ_PoiToFriend_CombStr", [](callfuzz::Input& c) { PoiToFriendRequest request{}; Build(c, &request, SNS_REQUEST_MAX); QZ_PoiToFriend_CombStr(request); }},
    {"QZ_ProcMsg_CombStr", [](callfuzz::Input& c) { ProcessMessageRequest request{}; Build(c, &request, SNS_REQUEST_MAX); QZ_ProcMsg_CombStr(request); }},
    {"QZ_Register_CombStr", [](callfuzz::Input& c) { RegisterRequest request{}; Build(c, &request, ACCOUNT_REQUEST_MAX); QZ_Register_CombStr(request); }},
    {"QZ_Restaurant_CombStr", [](callfuzz::Input& c) { RestaurantRequest request{}; Build(c, &request, PLACES_REQUEST_MAX); QZ_Restaurant_CombStr(request); }},
    {"QZ_SearchWithID_CombStr", [](callfuzz::Input& c) { PoiIdSearchRequest request{}; Build(c, &request, POI_REQUEST_MAX); QZ_SearchWithID_CombStr(request); }},
    {"QZ_SearchWithKeyword_CombStr", [](callfuzz::Input& c) { PoiKeywordSearchRequest request{}; Build(c, &request, POI_REQUEST_MAX); QZ_SearchWithKeyword_CombStr(request); }},
    {"QZ_SendM10d_CombStr", [](callfuzz::Input& c) { SendMessageRequest request{}; Build(c, &request, SNS_REQUEST_MAX); QZ_SendM10d_CombStr(request); }},
    {"QZ_SendSite_CombStr", [](callfuzz::Input& c) { SendMessageRequest request{}; Build(c, &request, SNS_REQUEST_MAX); QZ_SendSite_CombStr(request); }},
    {"QZ_SetNoti_CombStr", [](callfuzz::Input& c) { NoticeSetRequest request{}; Build(c, &request, NOTICE_REQUEST_MAX); QZ_SetNoti_CombStr(request); }},
    {"QZ_SetPublic_CombStr", [](callfuzz::Input& c) { SetPublicRequest request{}; Build(c, &request, SNS_REQUEST_MAX); QZ_SetPublic_CombStr(request); }},
    {"QZ_StockIndex_CombStr", [](callfuzz::Input& c) { StockIndexRequest request{}; Build(c, &request, STOCK_REQUEST_MAX); QZ_StockIndex_CombStr(request); }},
    {"QZ_StockInfo_CombStr", [](callfuzz::Input& c) { StockInfoRequest request{}; Build(c, &request, STOCK_REQUEST_MAX); QZ_StockInfo_CombStr(request); }},
    {"QZ_StockList_CombStr", [](callfuzz::Input& c) { StockListRequest request{}; Build(c, &request, STOCK_REQUEST_MAX); QZ_StockList_CombStr(request); }},
    {"QZ_TipsReqCombStr", [](callfuzz::Input& c) { TipsRequest request{}; Build(c, &request, ARCH_REQUEST_MAX); QZ_TipsReqCombStr(request); }},
    {"QZ_UpdatePassword_CombStr", [](callfuzz::Input& c) { UpdatePasswordRequest request{}; Build(c, &request, ACCOUNT_REQUEST_MAX); QZ_UpdatePassword_CombStr(request); }},
    {"QZ_UpdatePin_CombStr", [](callfuzz::Input& c) { QZCommonParam request{}; Build(c, &request, ACCOUNT_REQUEST_MAX); QZ_UpdatePin_CombStr(request); }},
    {"QZ_UpdateProfile_CombStr", [](callfuzz::Input& c) { UpdateProfileRequest request{}; Build(c, &request, ACCOUNT_REQUEST_MAX); QZ_UpdateProfile_CombStr(request); }},
    {"QZ_UserDevice_CombStr", [](callfuzz::Input& c) { UserDeviceRequest request{}; Build(c, &request, ACCOUNT_REQUEST_MAX); QZ_UserDevice_CombStr(request); }},
    {"QZ_Weather_CityList_CombStr", [](callfuzz::Input& c) { WeatherRegionRequest request{}; Build(c, &request, WEATHER_REQUEST_MAX); QZ_Weather_CityList_CombStr(request); }},
    {"QZ_WeatherInfoComStr", [](callfuzz::Input& c) { WeatherInfoRequest request{}; Build(c, &request, WEATHER_REQUEST_MAX); QZ_WeatherInfoComStr(request); }},
    {"QZ_WeatherSummaryComStr", [](callfuzz::Input& c) { WeatherSummaryRequest request{}; Build(c, &request, WEATHER_REQUEST_MAX); QZ_WeatherSummaryComStr(request); }},
    {"T_Arch_CleanComstr", [](callfuzz::Input& c) { ArchCleanRequest request{}; Build(c, &request, ARCH_REQUEST_MAX); T_Arch_CleanComstr(request); }},
    {"T_Arch_DelComstr", [](callfuzz::Input& c) { ArchDeleteRequest request{}; Build(c, &request, ARCH_REQUEST_MAX); T_Arch_DelComstr(request); }},
    {"T_Arch_MySpaceComstr", [](callfuzz::Input& c) { ArchSpaceRequest request{}; Build(c, &request, ARCH_REQUEST_MAX); T_Arch_MySpaceComstr(request); }},
    {"T_Arch_OffPOISaveComstr", [](callfuzz::Input& c) { ArchSavePoisRequest request{}; Build(c, &request, ARCH_REQUEST_MAX); T_Arch_OffPOISaveComstr(request); }},
    {"T_Arch_ReportingComstr", [](callfuzz::Input& c) { ArchReportRequest request{}; Build(c, &request, ARCH_REQUEST_MAX); T_Arch_ReportingComstr(request); }},
    {"T_AroundOfLatlng_Comstr", [](callfuzz::Input& c) { PoiAroundSearchRequest request{}; Build(c, &request, POI_REQUEST_MAX); T_AroundOfLatlng_Comstr(request); }},
    {"T_BrowMsg_CombStr", [](callfuzz::Input& c) { BrowseMessagesRequest request{}; Build(c, &request, SNS_REQUEST_MAX); T_BrowMsg_CombStr(request); }},
    {"T_Cal_GetLocation_CombStr", [](callfuzz::Input& c) { CallCenterLocationRequest request{}; Build(c, &request, NOTICE_REQUEST_MAX); T_Cal_GetLocation_CombStr(request); }},
    {"T_Cal_GetUsrInfo_CombStr", [](callfuzz::Input& c) { CallCenterAuthRequest request{}; Build(c, &request, NOTICE_REQUEST_MAX); T_Cal_GetUsrInfo_CombStr(request); }},
    {"T_Cal_SendPark_CombStr", [](callfuzz::Input& c) { CallCenterParkRequest request{}; Build(c, &request, NOTICE_REQUEST_MAX); T_Cal_SendPark_CombStr(request); }},
    {"T_Cal_SendPoi_CombStr", [](callfuzz::Input& c) { CallCenterPoiRequest request{}; Build(c, &request, NOTICE_REQUEST_MAX); T_Cal_SendPoi_CombStr(request); }},
    {"T_CalendarList_CombStr", [](callfuzz::Input& c) { CalendarListRequest request{}; Build(c, &request, CALENDAR_NEWS_REQUEST_MAX); T_CalendarList_CombStr(request); }},
    {"T_Check_CombStr", [](callfuzz::Input& c) { CheckUserNameRequest request{}; Build(c, &request, ACCOUNT_REQUEST_MAX); T_Check_CombStr(request); }},
    {"T_ClearNoti_CombStr", [](callfuzz::Input& c) { NoticeClearRequest request{}; Build(c, &request, NOTICE_REQUEST_MAX); T_ClearNoti_CombStr(request); }},
    {"T_DelFriend_CombStr", [](callfuzz::Input& c) { DelFriendRequest request{}; Build(c, &request, SNS_REQUEST_MAX); T_DelFriend_CombStr(request); }},
    {"T_DelNoti_CombStr", [](callfuzz::Input& c) { NoticeDeleteRequest request{}; Build(c, &request, NOTICE_REQUEST_MAX); T_DelNoti_CombStr(request); }},
    {"T_FlightTicket_CombStr", [](callfuzz::Input& c) { FlightTicketRequest request{}; Build(c, &request, FLIGHT_REQUEST_MAX); T_FlightTicket_CombStr(request); }},
    {"T_GasbrandSearch_CombStr", [](callfuzz::Input& c) { QZCommonParam request{}; Build(c, &request, GAS_REQUEST_MAX); T_GasbrandSearch_CombStr(request); }},
    {"T_GasDeatailSearch_CombStr", [](callfuzz::Input& c) { GasDetailRequest request{}; Build(c, &request, GAS_REQUEST_MAX); T_GasDeatailSearch_CombStr(request); }},
    {"T_GasInfoSearch_CombStr", [](callfuzz::Input& c) { GasSearchRequest request{}; Build(c, &request, GAS_REQUEST_MAX); T_GasInfoSearch_CombStr(request); }},
    {"T_GastypeSearch_CombStr", [](callfuzz::Input& c) { QZCommonParam request{}; Build(c, &request, GAS_REQUEST_MAX); T_GastypeSearch_CombStr(request); }},
    {"T_GetCategory_CombStr", [](callfuzz::Input& c) { QZCommonParam request{}; Build(c, &request, PLACES_REQUEST_MAX); T_GetCategory_CombStr(request); }},
    {"T_GetFriendFav_CombStr", [](callfuzz::Input& c) { FriendSpaceRequest request{}; Build(c, &request, SNS_REQUEST_MAX); T_GetFriendFav_CombStr(request); }},
    {"T_GetFriendInfo_CombStr", [](callfuzz::Input& c) { FriendInfoRequest request{}; Build(c, &request, SNS_REQUEST_MAX); T_GetFriendInfo_CombStr(request); }},
    {"T_GetFriendList_CombStr", [](callfuzz::Input& c) { FriendListRequest request{}; Build(c, &request, SNS_REQUEST_MAX); T_GetFriendList_CombStr(request); }},
    {"T_GetNoti_CombStr", [](callfuzz::Input& c) { NoticeListRequest request{}; Build(c, &request, NOTICE_REQUEST_MAX); T_GetNoti_CombStr(request); }},
    {"T_GetUsrInfo_CombStr", [](callfuzz::Input& c) { QZCommonParam request{}; Build(c, &request, ACCOUNT_REQUEST_MAX); T_GetUsrInfo_CombStr(request); }},
    {"T_HeartBeat_CombStr", [](callfuzz::Input& c) { QZCommonParam request{}; Build(c, &request, ACCOUNT_REQUEST_MAX); T_HeartBeat_CombStr(request); }},
    {"T_HotelCityList_CombStr", [](callfuzz::Input& c) { QZCommonParam request{}; Build(c, &request, HOTEL_REQUEST_MAX); T_HotelCityList_CombStr(request); }},
    {"T_HotelInfo_CombStr", [](callfuzz::Input& c) { HotelSearchRequest request{}; Build(c, &request, HOTEL_REQUEST_MAX); T_HotelInfo_CombStr(request); }},
    {"T_IDSearch_Comstr", [](callfuzz::Input& c) { PoiIdSearchRequest request{}; Build(c, &request, POI_REQUEST_MAX); T_IDSearch_Comstr(request); }},
    {"T_KeywordSearch_Comstr", [](callfuzz::Input& c) { PoiKeywordSearchRequest request{}; Build(c, &request, POI_REQUEST_MAX); T_KeywordSearch_Comstr(request); }},
    {"T_Login_CombStr", [](callfuzz::Input& c) { LoginRequest request{}; Build(c, &request, ACCOUNT_REQUEST_MAX); T_Login_CombStr(request); }},
    {"T_Logout_CombStr", [](callfuzz::Input& c) { QZCommonParam request{}; Build(c, &request, ACCOUNT_REQUEST_MAX); T_Logout_CombStr(request); }},
    {"T_NCategoryList_CombStr", [](callfuzz::Input& c) { NewsCategoryRequest request{}; Build(c, &request, CALENDAR_NEWS_REQUEST_MAX); T_NCategoryList_CombStr(request); }},
    {"T_NewsList_CombStr", [](callfuzz::Input& c) { NewsListRequest request{}; Build(c, &request, CALENDAR_NEWS_REQUEST_MAX); T_NewsList_CombStr(request); }},
    {"T_ParkInfo_CombStr", [](callfuzz::Input& c) { ParkingRequest request{}; Build(c, &request, PLACES_REQUEST_MAX); T_ParkInfo_CombStr(request); }},
    {"T_PoiDeepInfo_Comstr", [](callfuzz::Input& c) { PoiDeepInfoRequest request{}; Build(c, &request, POI_REQUEST_MAX); T_PoiDeepInfo_Comstr(request); }},
    {"T_PoiToFriend_CombStr", [](callfuzz::Input& c) { PoiToFriendRequest request{}; Build(c, &request, SNS_REQUEST_MAX); T_PoiToFriend_CombStr(request); }},
    {"T_ProcMsg_CombStr", [](callfuzz::Input& c) { ProcessMessageRequest request{}; Build(c, &request, SNS_REQUEST_MAX); T_ProcMsg_CombStr(request); }},
    {"T_Reg_CombStr", [](callfuzz::Input& c) { RegisterRequest request{}; Build(c, &request, ACCOUNT_REQUEST_MAX); T_Reg_CombStr(request); }},
    {"T_Restaurant_CombStr", [](callfuzz::Input& c) { RestaurantRequest request{}; Build(c, &request, PLACES_REQUEST_MAX); T_Restaurant_CombStr(request); }},
    {"T_SetChangePw_CombStr", [](callfuzz::Input& c) { UpdatePasswordRequest request{}; Build(c, &request, ACCOUNT_REQUEST_MAX); T_SetChangePw_CombStr(request); }},
    {"T_SetPublic_CombStr", [](callfuzz::Input& c) { SetPublicRequest request{}; Build(c, &request, SNS_REQUEST_MAX); T_SetPublic_CombStr(request); }},
    {"T_StockIndex_CombStr", [](callfuzz::Input& c) { StockIndexRequest request{}; Build(c, &request, STOCK_REQUEST_MAX); T_StockIndex_CombStr(request); }},
    {"T_StockInfo_CombStr", [](callfuzz::Input& c) { StockInfoRequest request{}; Build(c, &request, STOCK_REQUEST_MAX); T_StockInfo_CombStr(request); }},
    {"T_StockList_CombStr", [](callfuzz::Input& c) { StockListRequest request{}; Build(c, &request, STOCK_REQUEST_MAX); T_StockList_CombStr(request); }},
    {"T_Tips_CombStr", [](callfuzz::Input& c) { TipsRequest request{}; Build(c, &request, ARCH_REQUEST_MAX); T_Tips_CombStr(request); }},
    {"T_UpdatePin_CombStr", [](callfuzz::Input& c) { QZCommonParam request{}; Build(c, &request, ACCOUNT_REQUEST_MAX); T_UpdatePin_CombStr(request); }},
    {"T_UserDevice_CombStr", [](callfuzz::Input& c) { UserDeviceRequest request{}; Build(c, &request, ACCOUNT_REQUEST_MAX); T_UserDevice_CombStr(request); }},
    {"T_WCityList_CombStr", [](callfuzz::Input& c) { WeatherRegionRequest request{}; Build(c, &request, WEATHER_REQUEST_MAX); T_WCityList_CombStr(request); }},
    {"T_WeatherInfoComStr", [](callfuzz::Input& c) { WeatherInfoRequest request{}; Build(c, &request, WEATHER_REQUEST_MAX); T_WeatherInfoComStr(request); }},
    {"T_WeatherSummaryComStr", [](callfuzz::Input& c) { WeatherSummaryRequest request{}; Build(c, &request, WEATHER_REQUEST_MAX); T_WeatherSummaryComStr(request); }},
};

}  // namespace

// The entry point libFuzzer calls once per input; extern "C" keeps the name unmangled so that the
// linker finds it. data belongs to the fuzzer and is valid just for this call, and size can be 0.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A fresh Input for each call, so no drawn value or position in the data carries over and a
  // failing input can be replayed alone.
  callfuzz::Input in(data, size);
  // No row count is passed, since the array type carries it, so a row added to kExports is picked
  // up without a change here. kHeldBack goes in beside the table and applies to it by what
  // held_back.h lists, so a renamed row may need its entry there looked at too.
  callfuzz::Run(in, kExports, kHeldBack, 16);
  // libFuzzer takes 0 as an input that was run normally and may be kept in the corpus.
  return 0;
}
