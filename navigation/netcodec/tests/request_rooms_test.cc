// Every request builder the codec exports (the services' builders, their
// facade forwards, the path-writing forwards, the map-layer, probe, traffic,
// event and bus requests and the pair writers), called through the shared
// library with every text field full of three-byte characters (UTF-8) or of
// two-byte GBK characters (which the conversion hooks turn into three UTF-8
// bytes each, then percent-encoding into nine characters), lists at their
// full count, nested records present and every number at its longest (a
// form builder's length too): the text stays within the room the builder's
// header names (the buffer is exactly that size, so AddressSanitizer sees any
// byte past it), and a request that does not fit is refused with an empty
// text, or cut with -1 by the form builders.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "dynsyms/dynsyms.h"
#include "guidenet/bus_planning.h"
#include "guidenet/evr_event.h"
#include "guidenet/mly_layer.h"
#include "guidenet/prb_upload.h"
#include "guidenet/probe_encode.h"
#include "guidenet/qz_common.h"
#include "guidenet/rt_traffic.h"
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
#include "qz_test_hooks.h"

namespace {

// "中" in UTF-8 and in GBK.
const std::string kUtf8Character = "\xE4\xB8\xAD";
// Written as byte escapes so the value does not depend on how this source is saved. Two bytes grow
// to nine characters once converted and percent-encoded, 4.5 per byte, against three per byte for
// text that is only percent-encoded. A field of 40 bytes holds 20 of these and can become 180
// characters, which is why the rooms are tried with this character too.
const std::string kGbkCharacter = "\xD6\xD0";

// Fills every byte of a record with the character, over and over, with no
// terminator: each text field is full, each number a hostile value; the rows
// then set the pointers and the numbers that add text.
template <typename Record>
void Fill(Record& record, const std::string& character) {
  // Access through unsigned char is allowed for any object, so one template can fill every request
  // type. It overwrites pointers, counts and padding as well, so the type must be plain data, and
  // a row must set its pointers after this call, never before.
  auto* bytes = reinterpret_cast<unsigned char*>(&record);
  // The pattern runs from the start of the record, not of each field, so with the three-byte
  // character a field at offset 4 begins with the second byte (4 % 3 is 1). Every byte of both
  // characters is 0x80 or above: no field holds a terminator, and any signed integer left alone is
  // negative.
  for (size_t i = 0; i < sizeof record; ++i) bytes[i] = static_cast<unsigned char>(character[i % character.size()]);
}

// Codes (6 bytes each, joined by ',') that fill the 511-character list.
constexpr int kCodes = 73;
// Ids of 11 characters each (INT_MIN) that fill the 511-character list.
constexpr int kIds = 42;

// Row answers that are not one number: a length, or a binary request.
constexpr int kLength = -2;
// Negative, like kLength, and distinct from the 0, 1 and -1 that builders give, so a marker cannot
// be mistaken for an answer. For rows marked this way the test checks neither the answer nor a
// terminator; the call itself, in a buffer of exactly the room, is the check.
constexpr int kBytes = -3;

// One export with its buffer size, its expected answer and a call that fills a request and builds
// it. The room test picks a row by its index, so the table must have the same order and length
// each time it is built.
struct Row {
  // The exact exported name: it is compared with the library's symbols and also becomes the name
  // of the generated test, so it must be unique and hold only letters, digits and underscores.
  const char* name;
  size_t room;  // 0: the builder hands out a text of its own
  int success;  // the answer for a request written, kLength or kBytes
  // Takes the buffer to write into, which is null for rows with room 0, and the character to fill
  // the fields with. The request is made inside the call, so each run begins from a freshly filled
  // record.
  std::function<int(char* buffer, const std::string& character)> call;
};

// A record filled by a row's maker, and the exports that take it by value
// (a service's builder and its facade forward).
template <typename Request>
using Maker = Request (*)(char* buffer, const std::string& character);
template <typename Request>
struct Builder {
  const char* name;
  // The request is taken by value, so the builder works on its own copy of the record. The copy
  // still points to the same buffer, code list and nested records, which must outlive the call.
  int (*build)(Request);
};
// Adds a row for each builder that takes the same record, all with one room and one maker. Callers
// name Request explicitly: a lambda does not let the compiler deduce the function pointer type,
// but once the type is known it converts on its own. That works only for lambdas without captures.
template <typename Request>
void Add(std::vector<Row>* rows, size_t room, int success, Maker<Request> make,
         std::initializer_list<Builder<Request>> builders) {
  for (const Builder<Request>& builder : builders) {
    // Copies the function pointer out of the list entry, since the list is gone once Add returns
    // while the row is called much later.
    const auto build = builder.build;
    // Both pointers are held by value in the row. A call first makes the record with this run's
    // buffer and character, then passes it straight to the builder.
    rows->push_back({builder.name, room, success, [make, build](char* b, const std::string& c) { return build(make(b, c)); }});
  }
}

// A text of `bytes` bytes of the character, kept for the process (records
// hold a pointer to it).
const char* Repeated(const std::string& character, size_t bytes) {
  // Keyed by character and length, so each text is made once and shared. Entries of a map do not
  // move when others are added, so pointers handed out earlier stay good for the rest of the
  // process.
  static std::map<std::pair<std::string, size_t>, std::string> texts;
  std::string& text = texts[{character, bytes}];
  // A new entry begins empty, so a differing size means the text has still to be filled. Later
  // calls skip this and return the same pointer.
  if (text.size() != bytes) {
    text.resize(bytes);
    // The length is in bytes, so the last character may be cut: 4,096 bytes hold 1,365 three-byte
    // characters and one byte of the next, or exactly 2,048 two-byte ones. Builders thus also meet
    // a text that ends in the middle of a character.
    for (size_t i = 0; i < bytes; ++i) text[i] = character[i % character.size()];
  }
  // The string adds a terminator after the counted bytes, so the result serves both builders that
  // take a length and those that read to the NUL.
  return text.c_str();
}

// Calls a builder that hands out a text it holds: the text is terminated
// where its length says; the builder's answer.
template <typename Build>
int HeldText(Build build) {
  // Null and -1 are values a real success cannot leave behind, so a builder that answers 1 without
  // setting its outputs is caught by the checks below.
  char* text = nullptr;
  int length = -1;
  const int answer = build(&text, &length);
  // Only a success promises a text. For other answers the outputs are not looked at, and the row's
  // own comparison decides whether the answer is right.
  if (answer == 1) {
    EXPECT_NE(text, nullptr);
    // EXPECT does not stop the function, so the null has to be kept away from strlen by a separate
    // test.
    if (text != nullptr) {
      // The terminator must stand exactly at the reported length: an earlier NUL or a length that
      // counts the terminator fails here. The text is measured straight away and is not freed,
      // since it belongs to the builder.
      EXPECT_EQ(std::strlen(text), static_cast<size_t>(length));
    }
  }
  return answer;
}

// The length a form builder is told: the largest a host can pass, while the
// buffer is the room the header names.
constexpr int32_t kClaimedLength = INT_MAX;

// Building the table calls no builder; the calls run when a test invokes a row. Every use makes
// the table again: once per room test, once for each test name, and for the table check.
std::vector<Row> Rows() {
  // Static because the hotel request keeps a pointer to these ids after its maker has returned.
  static int32_t ids[kIds];
  // INT_MIN prints as -2147483648, 11 characters, the longest a 32-bit number gets. Forty-two of
  // them with 41 commas make 462 + 41 = 503 characters, and one more id with its comma would give
  // 515, past 511.
  for (int32_t& id : ids) id = INT_MIN;
  std::vector<Row> rows;
  Add<FlightTicketRequest>(&rows, FLIGHT_REQUEST_MAX, 1,
                           [](char* b, const std::string& c) {
                             // Left uninitialised on purpose, since the next line writes every
                             // byte. The same three steps recur in the makers below: fill the
                             // record, then set the choices and numbers, then set the pointers.
                             FlightTicketRequest r;
                             Fill(r, c);
                             // Choices like this one are set after Fill, which has left a byte of
                             // the character here and not the digit '1'.
                             r.returnFlight = '1';
                             r.common.compress = 0;
                             // Fill has put character bytes into this pointer, so it must be
                             // replaced before the record goes to a builder. A maker that forgot
                             // it would have the builder write to a wild address.
                             r.common.buffer = b;
                             return r;
                           },
                           {{"QZ_FlightTicket_CombStr", QZ_FlightTicket_CombStr},
                            {"T_FlightTicket_CombStr", T_FlightTicket_CombStr}});
  Add<StockIndexRequest>(&rows, STOCK_REQUEST_MAX, 1,
                         [](char* b, const std::string& c) {
                           StockIndexRequest r;
                           Fill(r, c);
                           // Without this the count would be the negative number Fill leaves, and
                           // the code list would not be used at its full size.
                           r.codeCount = kCodes;
                           // The codes lie end to end with no separators: 73 x 6 = 438 bytes. The
                           // builder joins them with 72 commas, which makes 510 characters, just
                           // under the list's 511. Six bytes are two of the three-byte characters
                           // or three of the two-byte ones, so no code begins inside a character.
                           r.codes = Repeated(c, kCodes * 6);
                           r.common.buffer = b;
                           return r;
                         },
                         {{"QZ_StockIndex_CombStr", QZ_StockIndex_CombStr}, {"T_StockIndex_CombStr", T_StockIndex_CombStr}});
  Add<StockInfoRequest>(&rows, STOCK_REQUEST_MAX, 1,
                        [](char* b, const std::string& c) {
                          StockInfoRequest r;
                          Fill(r, c);
                          r.codeCount = kCodes;
                          r.codes = Repeated(c, kCodes * 6);
                          r.common.buffer = b;
                          return r;
                        },
                        {{"QZ_StockInfo_CombStr", QZ_StockInfo_CombStr}, {"T_StockInfo_CombStr", T_StockInfo_CombStr}});
  Add<StockListRequest>(&rows, STOCK_REQUEST_MAX, 1,
                        [](char* b, const std::string& c) {
                          StockListRequest r;
                          Fill(r, c);
                          r.shareType = 3;
                          r.exchange = 1;
                          // INT_MAX prints as ten digits, the longest a positive 32-bit number can
                          // be. Left as Fill wrote them these would be negative, and a builder may
                          // treat a negative page differently.
                          r.pagesize = r.pageindex = INT_MAX;
                          r.codeCount = kCodes;
                          r.codes = Repeated(c, kCodes * 6);
                          r.common.buffer = b;
                          return r;
                        },
                        {{"QZ_StockList_CombStr", QZ_StockList_CombStr}, {"T_StockList_CombStr", T_StockList_CombStr}});
  Add<CalendarListRequest>(&rows, CALENDAR_NEWS_REQUEST_MAX, 1,
                           [](char* b, const std::string& c) {
                             CalendarListRequest r;
                             // Apart from the buffer the record keeps what Fill wrote, so its text
                             // fields are as long as they can be and have no terminator. The
                             // builder has to stop at the end of each field by itself.
                             Fill(r, c);
                             r.common.buffer = b;
                             return r;
                           },
                           {{"QZ_CalendarList_CombStr", QZ_CalendarList_CombStr},
                            {"T_CalendarList_CombStr", T_CalendarList_CombStr}});
  Add<NewsCategoryRequest>(&rows, CALENDAR_NEWS_REQUEST_MAX, 1,
                           [](char* b, const std::string& c) {
                             NewsCategoryRequest r;
                             Fill(r, c);
                             r.common.buffer = b;
                             return r;
                           },
                           {{"QZ_NewsCategoryList_CombStr", QZ_NewsCategoryList_CombStr},
                            {"T_NCategoryList_CombStr", T_NCategoryList_CombStr}});
  Add<NewsListRequest>(&rows, CALENDAR_NEWS_REQUEST_MAX, 1,
                       [](char* b, const std::string& c) {
                         NewsListRequest r;
                         Fill(r, c);
                         // All six numbers are at ten digits together, since the room has to hold
                         // their sum and not just the longest single one.
                         r.category = r.id = r.qt = r.pagesize = r.pagenum = r.orderby = INT_MAX;
                         r.common.buffer = b;
                         return r;
                       },
                       {{"QZ_NewsList_CombStr", QZ_NewsList_CombStr}, {"T_NewsList_CombStr", T_NewsList_CombStr}});
  // The services that take the common parameters alone.
  const Maker<QZCommonParam> common = [](char* b, const std::string& c) {
    // One maker for the services whose whole request is the common record. It converts to a plain
    // function pointer, so the four Add calls below can share it while each names its own header's
    // room.
    QZCommonParam r;
    Fill(r, c);
    r.compress = 0;
    r.buffer = b;
    return r;
  };
  Add<QZCommonParam>(&rows, PLACES_REQUEST_MAX, 1, common,
                     {{"QZ_GetCategory_CombStr", QZ_GetCategory_CombStr}, {"T_GetCategory_CombStr", T_GetCategory_CombStr}});
  Add<QZCommonParam>(&rows, HOTEL_REQUEST_MAX, 1, common,
                     {{"QZ_HotelCityList_CombStr", QZ_HotelCityList_CombStr},
                      {"T_HotelCityList_CombStr", T_HotelCityList_CombStr}});
  Add<QZCommonParam>(&rows, GAS_REQUEST_MAX, 1, common,
                     {{"QZ_GastypeSearch_CombStr", QZ_GastypeSearch_CombStr},
                      {"T_GastypeSearch_CombStr", T_GastypeSearch_CombStr},
                      {"QZ_GasbrandSearch_CombStr", QZ_GasbrandSearch_CombStr},
                      {"T_GasbrandSearch_CombStr", T_GasbrandSearch_CombStr}});
  // The same record goes to eight builders here. They share one room, so the longest fixed path
  // among them is covered along with the shorter ones.
  Add<QZCommonParam>(&rows, ACCOUNT_REQUEST_MAX, 1, common,
                     {{"QZ_UpdatePin_CombStr", QZ_UpdatePin_CombStr},
                      {"T_UpdatePin_CombStr", T_UpdatePin_CombStr},
                      {"QZ_HeartBeatCombStr", QZ_HeartBeatCombStr},
                      {"T_HeartBeat_CombStr", T_HeartBeat_CombStr},
                      {"QZ_MyProfile_CombStr", QZ_MyProfile_CombStr},
                      {"T_GetUsrInfo_CombStr", T_GetUsrInfo_CombStr},
                      {"QZ_Logout_CombStr", QZ_Logout_CombStr},
                      {"T_Logout_CombStr", T_Logout_CombStr}});
  Add<RestaurantRequest>(&rows, PLACES_REQUEST_MAX, 1,
                         [](char* b, const std::string& c) {
                           RestaurantRequest r;
                           Fill(r, c);
                           // This field is a pointer, not an array inside the record, so Fill
                           // cannot give it a text. The 4,096 bytes come from Repeated, which
                           // keeps them for the process, and so they are still there when the
                           // builder reads them.
                           r.category = Repeated(c, 4096);
                           r.x = r.y = r.range = r.pagesize = r.pagenum = INT_MAX;
                           r.common.buffer = b;
                           return r;
                         },
                         {{"QZ_Restaurant_CombStr", QZ_Restaurant_CombStr}, {"T_Restaurant_CombStr", T_Restaurant_CombStr}});
  Add<ParkingRequest>(&rows, PLACES_REQUEST_MAX, 1,
                      [](char* b, const std::string& c) {
                        ParkingRequest r;
                        Fill(r, c);
                        r.lon = r.lat = r.offset = r.pagesize = r.pagenum = INT_MAX;
                        r.common.buffer = b;
                        return r;
                      },
                      {{"QZ_ParkInfo_CombStr", QZ_ParkInfo_CombStr}, {"T_ParkInfo_CombStr", T_ParkInfo_CombStr}});
  Add<HotelSearchRequest>(&rows, HOTEL_REQUEST_MAX, 1,
                          [](char* b, const std::string& c) {
                            // Static because the request points to it after the maker has
                            // returned. It is filled again on each call, so the second character
                            // does not meet leftovers of the first.
                            static HotelSearchOptions options;
                            Fill(options, c);
                            options.starLicence = 'T';
                            // The nested record's numbers need their longest values as well, since
                            // its fields go into the same request text.
                            options.lon = options.lat = options.star = options.offset = INT_MAX;
                            HotelSearchRequest r;
                            Fill(r, c);
                            // Count and pointer belong together: kIds is the size of the static
                            // array above, so the builder reads exactly the 42 ids that exist.
                            r.idCount = kIds;
                            r.ids = ids;
                            r.city = r.hprice = r.lprice = INT_MAX;
                            r.detail = 'T';
                            // With the options present their fields take part in the request. Fill
                            // would have left a wild pointer here, so this line is needed even for
                            // a shorter request.
                            r.options = &options;
                            r.buffer = b;
                            return r;
                          },
                          {{"QZ_HotelInfo_CombStr", QZ_HotelInfo_CombStr}, {"T_HotelInfo_CombStr", T_HotelInfo_CombStr}});
  Add<WeatherSummaryRequest>(&rows, WEATHER_REQUEST_MAX, 1,
                             [](char* b, const std::string& c) {
                               WeatherSummaryRequest r;
                               Fill(r, c);
                               // Seven numbers of ten digits each, 70 characters before their
                               // names are counted.
                               r.x1 = r.y1 = r.x2 = r.y2 = r.longitude = r.latitude = r.radius = INT_MAX;
                               r.common.buffer = b;
                               return r;
                             },
                             {{"QZ_WeatherSummaryComStr", QZ_WeatherSummaryComStr},
                              {"T_WeatherSummaryComStr", T_WeatherSummaryComStr}});
  Add<WeatherInfoRequest>(&rows, WEATHER_REQUEST_MAX, 1,
                          [](char* b, const std::string& c) {
                            WeatherInfoRequest r;
                            Fill(r, c);
                            r.longitude = r.latitude = INT_MAX;
                            r.common.buffer = b;
                            return r;
                          },
                          {{"QZ_WeatherInfoComStr", QZ_WeatherInfoComStr}, {"T_WeatherInfoComStr", T_WeatherInfoComStr}});
  Add<WeatherRegionRequest>(&rows, WEATHER_REQUEST_MAX, 1,
                            [](char* b, const std::string& c) {
                              WeatherRegionRequest r;
                              Fill(r, c);
                              // In this record compress and the buffer are direct members, where
                              // other requests keep them inside common. Check the record's own
                              // layout when adding a maker, because Fill leaves rubbish in
                              // whichever one is missed.
                              r.compress = 0;
                              r.pagesize = r.pagenum = INT_MAX;
                              r.buffer = b;
                              return r;
                            },
                            {{"QZ_Weather_CityList_CombStr", QZ_Weather_CityList_CombStr},
                             {"T_WCityList_CombStr", T_WCityList_CombStr}});
  Add<GasDetailRequest>(&rows, GAS_REQUEST_MAX, 1,
                        [](char* b, const std::string& c) {
                          GasDetailRequest r;
                          Fill(r, c);
                          r.common.compress = 0;
                          r.common.buffer = b;
                          return r;
                        },
                        {{"QZ_GasDetailSearch_CombStr", QZ_GasDetailSearch_CombStr},
                         {"T_GasDeatailSearch_CombStr", T_GasDeatailSearch_CombStr}});
  Add<GasSearchRequest>(&rows, GAS_REQUEST_MAX, 1,
                        [](char* b, const std::string& c) {
                          GasSearchRequest r;
                          Fill(r, c);
                          r.latitude = r.longitude = r.range = r.sort = r.pagesize = r.pagenum = r.gastypeid = INT_MAX;
                          r.common.compress = 0;
                          r.common.buffer = b;
                          return r;
                        },
                        {{"QZ_GasInfoSearch_CombStr", QZ_GasInfoSearch_CombStr},
                         {"T_GasInfoSearch_CombStr", T_GasInfoSearch_CombStr}});
  Add<LoginRequest>(&rows, ACCOUNT_REQUEST_MAX, 1,
                    [](char* b, const std::string& c) {
                      LoginRequest r;
                      Fill(r, c);
                      r.common.compress = 0;
                      // The buffer stands beside the common record here, not inside it, so this is
                      // the pointer the login builders need.
                      r.buffer = b;
                      return r;
                    },
                    {{"QZ_Login_CombStr", QZ_Login_CombStr}, {"T_Login_CombStr", T_Login_CombStr}});
  Add<CheckUserNameRequest>(&rows, ACCOUNT_REQUEST_MAX, 1,
                            [](char* b, const std::string& c) {
                              CheckUserNameRequest r;
                              Fill(r, c);
                              r.common.compress = 0;
                              r.buffer = b;
                              return r;
                            },
                            {{"QZ_CheckUserName_CombStr", QZ_CheckUserName_CombStr},
                             {"T_Check_CombStr", T_Check_CombStr}});
  Add<RegisterRequest>(&rows, ACCOUNT_REQUEST_MAX, 1,
                       [](char* b, const std::string& c) {
                         RegisterRequest r;
                         Fill(r, c);
                         r.common.compress = 0;
                         // The sign makes INT_MIN one character longer than INT_MAX, 11 against
                         // 10, so this field gets the widest text it can have.
                         r.gender = INT_MIN;
                         r.buffer = b;
                         return r;
                       },
                       {{"QZ_Register_CombStr", QZ_Register_CombStr}, {"T_Reg_CombStr", T_Reg_CombStr}});
  Add<UpdatePasswordRequest>(&rows, ACCOUNT_REQUEST_MAX, 1,
                             [](char* b, const std::string& c) {
                               UpdatePasswordRequest r;
                               Fill(r, c);
                               r.common.compress = 0;
                               r.buffer = b;
                               return r;
                             },
                             {{"QZ_UpdatePassword_CombStr", QZ_UpdatePassword_CombStr},
                              {"T_SetChangePw_CombStr", T_SetChangePw_CombStr}});
  Add<UserDeviceRequest>(&rows, ACCOUNT_REQUEST_MAX, 1,
                         [](char* b, const std::string& c) {
                           UserDeviceRequest r;
                           Fill(r, c);
                           r.common.compress = 0;
                           r.buffer = b;
                           return r;
                         },
                         {{"QZ_UserDevice_CombStr", QZ_UserDevice_CombStr}, {"T_UserDevice_CombStr", T_UserDevice_CombStr}});
  // Marked kLength because a form builder answers with a length, or with -1 when the text was cut,
  // and the test accepts either. It has no T_ partner in this list: the matching forward takes the
  // fields, a path and a buffer separately and is added with the path-writing forwards below.
  Add<UpdateProfileRequest>(&rows, ACCOUNT_REQUEST_MAX, kLength,
                            [](char* b, const std::string& c) {
                              UpdateProfileRequest r;
                              Fill(r, c);
                              r.fields.common.compress = 0;
                              r.buffer = b;
                              // Says the buffer is far larger than it is. A builder that trusted
                              // this number alone would run past the end of the real buffer, so
                              // the row proves that the header's room is enforced as well.
                              r.bufferLength = kClaimedLength;
                              return r;
                            },
                            {{"QZ_UpdateProfile_CombStr", QZ_UpdateProfile_CombStr}});
  Add<PoiKeywordSearchRequest>(&rows, POI_REQUEST_MAX, 1,
                               [](char* b, const std::string& c) {
                                 PoiKeywordSearchRequest r;
                                 Fill(r, c);
                                 r.pagesize = r.pagenum = INT_MAX;
                                 r.dataType = -1;
                                 r.common.compress = 0;
                                 r.buffer = b;
                                 return r;
                               },
                               {{"QZ_SearchWithKeyword_CombStr", QZ_SearchWithKeyword_CombStr},
                                {"T_KeywordSearch_Comstr", T_KeywordSearch_Comstr}});
  Add<PoiAroundSearchRequest>(&rows, POI_REQUEST_MAX, 1,
                              [](char* b, const std::string& c) {
                                PoiAroundSearchRequest r;
                                Fill(r, c);
                                r.longitude = r.latitude = r.range = r.pagesize = r.pagenum = INT_MAX;
                                r.dataType = -1;
                                // The widest number again, 11 characters with its sign, beside
                                // five others of ten digits.
                                r.sortRule = INT_MIN;
                                r.common.compress = 0;
                                r.buffer = b;
                                return r;
                              },
                              {{"QZ_AroundOfLatlng_CombStr", QZ_AroundOfLatlng_CombStr},
                               {"T_AroundOfLatlng_Comstr", T_AroundOfLatlng_Comstr}});
  Add<PoiIdSearchRequest>(&rows, POI_REQUEST_MAX, 1,
                          [](char* b, const std::string& c) {
                            PoiIdSearchRequest r;
                            Fill(r, c);
                            r.common.compress = 0;
                            r.buffer = b;
                            return r;
                          },
                          {{"QZ_SearchWithID_CombStr", QZ_SearchWithID_CombStr}, {"T_IDSearch_Comstr", T_IDSearch_Comstr}});
  Add<PoiDeepInfoRequest>(&rows, POI_REQUEST_MAX, 1,
                          [](char* b, const std::string& c) {
                            PoiDeepInfoRequest r;
                            Fill(r, c);
                            r.common.compress = 0;
                            r.buffer = b;
                            return r;
                          },
                          {{"QZ_PoiDeepInfo_Comstr", QZ_PoiDeepInfo_Comstr}, {"T_PoiDeepInfo_Comstr", T_PoiDeepInfo_Comstr}});
  Add<NoticeDeleteRequest>(&rows, NOTICE_REQUEST_MAX, 1,
                           [](char* b, const std::string& c) {
                             NoticeDeleteRequest r;
                             Fill(r, c);
                             r.buffer = b;
                             return r;
                           },
                           {{"QZ_DelNoti_CombStr", QZ_DelNoti_CombStr}, {"T_DelNoti_CombStr", T_DelNoti_CombStr}});
  Add<NoticeClearRequest>(&rows, NOTICE_REQUEST_MAX, 1,
                          [](char* b, const std::string& c) {
                            NoticeClearRequest r;
                            Fill(r, c);
                            r.type = INT_MAX;
                            r.buffer = b;
                            return r;
                          },
                          {{"QZ_ClearNoti_CombStr", QZ_ClearNoti_CombStr}, {"T_ClearNoti_CombStr", T_ClearNoti_CombStr}});
  Add<NoticeListRequest>(&rows, NOTICE_REQUEST_MAX, 1,
                         [](char* b, const std::string& c) {
                           NoticeListRequest r;
                           Fill(r, c);
                           r.type = r.pagesize = r.pagenum = INT_MAX;
                           r.buffer = b;
                           return r;
                         },
                         {{"QZ_GetNoti_CombStr", QZ_GetNoti_CombStr}, {"T_GetNoti_CombStr", T_GetNoti_CombStr}});
  // The two structures are nested: the values to send lie in fields, the destination and its
  // length outside. The same fields type goes alone to T_SetNoti_CombStr further down.
  Add<NoticeSetRequest>(&rows, NOTICE_REQUEST_MAX, kLength,
                        [](char* b, const std::string& c) {
                          NoticeSetRequest r;
                          Fill(r, c);
                          r.fields.type = INT_MAX;
                          r.fields.cycle = 1;
                          r.fields.cycle_seconds = INT_MAX;
                          r.buffer = b;
                          r.bufferLength = kClaimedLength;
                          return r;
                        },
                        {{"QZ_SetNoti_CombStr", QZ_SetNoti_CombStr}});
  Add<FeedbackRequest>(&rows, NOTICE_REQUEST_MAX, kLength,
                       [](char* b, const std::string& c) {
                         FeedbackRequest r;
                         Fill(r, c);
                         r.fields.common.compress = 0;
                         r.buffer = b;
                         r.bufferLength = kClaimedLength;
                         return r;
                       },
                       {{"QZ_Feedback_CombStr", QZ_Feedback_CombStr}});
  Add<CallCenterLocationRequest>(&rows, NOTICE_REQUEST_MAX, 1,
                                 [](char* b, const std::string& c) {
                                   CallCenterLocationRequest r;
                                   Fill(r, c);
                                   r.common.compress = 0;
                                   r.buffer = b;
                                   return r;
                                 },
                                 {{"QZ_CallCenterLocationCombStr", QZ_CallCenterLocationCombStr},
                                  {"T_Cal_GetLocation_CombStr", T_Cal_GetLocation_CombStr}});
  Add<CallCenterParkRequest>(&rows, NOTICE_REQUEST_MAX, 1,
                             [](char* b, const std::string& c) {
                               CallCenterParkRequest r;
                               Fill(r, c);
                               r.common.compress = 0;
                               r.buffer = b;
                               return r;
                             },
                             {{"QZ_CallCenterParkCombStr", QZ_CallCenterParkCombStr},
                              {"T_Cal_SendPark_CombStr", T_Cal_SendPark_CombStr}});
  Add<CallCenterPoiRequest>(&rows, NOTICE_REQUEST_MAX, 1,
                            [](char* b, const std::string& c) {
                              CallCenterPoiRequest r;
                              Fill(r, c);
                              r.use_type = 1;
                              r.common.compress = 0;
                              r.buffer = b;
                              return r;
                            },
                            {{"QZ_CallCenterPoiCombStr", QZ_CallCenterPoiCombStr},
                             {"T_Cal_SendPoi_CombStr", T_Cal_SendPoi_CombStr}});
  Add<CallCenterAuthRequest>(&rows, NOTICE_REQUEST_MAX, 1,
                             [](char* b, const std::string& c) {
                               CallCenterAuthRequest r;
                               Fill(r, c);
                               r.common.compress = 0;
                               r.buffer = b;
                               return r;
                             },
                             {{"QZ_CallCenterAuthCombStr", QZ_CallCenterAuthCombStr},
                              {"T_Cal_GetUsrInfo_CombStr", T_Cal_GetUsrInfo_CombStr}});
  Add<FriendListRequest>(&rows, SNS_REQUEST_MAX, 1,
                         [](char* b, const std::string& c) {
                           FriendListRequest r;
                           Fill(r, c);
                           r.pagesize = r.pagenum = INT_MAX;
                           r.buffer = b;
                           return r;
                         },
                         {{"QZ_FriendList_CombStr", QZ_FriendList_CombStr}, {"T_GetFriendList_CombStr", T_GetFriendList_CombStr}});
  Add<FriendInfoRequest>(&rows, SNS_REQUEST_MAX, 1,
                         [](char* b, const std::string& c) {
                           FriendInfoRequest r;
                           Fill(r, c);
                           r.buffer = b;
                           return r;
                         },
                         {{"QZ_MyFriendInfo_CombStr", QZ_MyFriendInfo_CombStr},
                          {"T_GetFriendInfo_CombStr", T_GetFriendInfo_CombStr}});
  Add<FriendSpaceRequest>(&rows, SNS_REQUEST_MAX, 1,
                          [](char* b, const std::string& c) {
                            FriendSpaceRequest r;
                            Fill(r, c);
                            // Fifteen low bits set. Fill would have left bytes of the character in
                            // this field, so the folders have to be chosen explicitly.
                            r.folders = 0x7FFF;
                            r.pagesize = r.pagenum = INT_MAX;
                            r.buffer = b;
                            return r;
                          },
                          {{"QZ_MyFriendSpace_CombStr", QZ_MyFriendSpace_CombStr},
                           {"T_GetFriendFav_CombStr", T_GetFriendFav_CombStr}});
  Add<DelFriendRequest>(&rows, SNS_REQUEST_MAX, 1,
                        [](char* b, const std::string& c) {
                          DelFriendRequest r;
                          Fill(r, c);
                          r.buffer = b;
                          return r;
                        },
                        {{"QZ_DelFriend_CombStr", QZ_DelFriend_CombStr}, {"T_DelFriend_CombStr", T_DelFriend_CombStr}});
  Add<PoiToFriendRequest>(&rows, SNS_REQUEST_MAX, 1,
                          [](char* b, const std::string& c) {
                            PoiToFriendRequest r;
                            Fill(r, c);
                            r.poi_folder = 1;
                            r.type = 1;
                            r.buffer = b;
                            return r;
                          },
                          {{"QZ_PoiToFriend_CombStr", QZ_PoiToFriend_CombStr}, {"T_PoiToFriend_CombStr", T_PoiToFriend_CombStr}});
  Add<SetPublicRequest>(&rows, SNS_REQUEST_MAX, 1,
                        [](char* b, const std::string& c) {
                          SetPublicRequest r;
                          Fill(r, c);
                          r.poi_folder = 1;
                          r.source = 1;
                          r.folder = SNS_FOLDER_DISPLAY;
                          r.is_public = 1;
                          r.buffer = b;
                          return r;
                        },
                        {{"QZ_SetPublic_CombStr", QZ_SetPublic_CombStr}, {"T_SetPublic_CombStr", T_SetPublic_CombStr}});
  Add<BrowseMessagesRequest>(&rows, SNS_REQUEST_MAX, 1,
                             [](char* b, const std::string& c) {
                               BrowseMessagesRequest r;
                               Fill(r, c);
                               r.box = INT_MIN;
                               r.pagesize = r.pagenum = INT_MAX;
                               r.buffer = b;
                               return r;
                             },
                             {{"QZ_BrowMsg_CombStr", QZ_BrowMsg_CombStr}, {"T_BrowMsg_CombStr", T_BrowMsg_CombStr}});
  Add<ProcessMessageRequest>(&rows, SNS_REQUEST_MAX, 1,
                             [](char* b, const std::string& c) {
                               ProcessMessageRequest r;
                               Fill(r, c);
                               r.command = 1;
                               r.buffer = b;
                               return r;
                             },
                             {{"QZ_ProcMsg_CombStr", QZ_ProcMsg_CombStr}, {"T_ProcMsg_CombStr", T_ProcMsg_CombStr}});
  // The two send builders share a record type and a room, so one maker serves both. Their forwards
  // take only the fields and are listed with the path-writing ones.
  Add<SendMessageRequest>(&rows, SNS_REQUEST_MAX, kLength,
                          [](char* b, const std::string& c) {
                            SendMessageRequest r;
                            Fill(r, c);
                            r.buffer = b;
                            r.bufferLength = kClaimedLength;
                            return r;
                          },
                          {{"QZ_SendSite_CombStr", QZ_SendSite_CombStr}, {"QZ_SendM10d_CombStr", QZ_SendM10d_CombStr}});
  // The path-writing forwards: the fields, the path, the buffer and its length.
  struct PathForward {
    const char* name;
    size_t room;
    std::function<int(char* path, char* buffer, const std::string& character)> call;
  };
  const PathForward forwards[] = {
      {"T_SetNoti_CombStr", NOTICE_REQUEST_MAX,
       [](char* path, char* b, const std::string& c) {
         NoticeSetFields f;
         Fill(f, c);
         f.type = INT_MAX;
         f.cycle = 1;
         f.cycle_seconds = INT_MAX;
         // The fields have no buffer pointer or length of their own, so both are passed here,
         // again with the claimed length instead of the true room.
         return T_SetNoti_CombStr(f, path, b, kClaimedLength);
       }},
      {"T_Feedback_CombStr", NOTICE_REQUEST_MAX,
       [](char* path, char* b, const std::string& c) {
         FeedbackFields f;
         Fill(f, c);
         f.common.compress = 0;
         return T_Feedback_CombStr(f, path, b, kClaimedLength);
       }},
      {"T_SendSiteMsg_CombStr", SNS_REQUEST_MAX,
       [](char* path, char* b, const std::string& c) {
         SendMessageFields f;
         Fill(f, c);
         return T_SendSiteMsg_CombStr(f, path, b, kClaimedLength);
       }},
      {"T_SendM10dMsg_CombStr", SNS_REQUEST_MAX,
       [](char* path, char* b, const std::string& c) {
         SendMessageFields f;
         Fill(f, c);
         return T_SendM10dMsg_CombStr(f, path, b, kClaimedLength);
       }},
      {"T_SetUserInfo_CombStr", ACCOUNT_REQUEST_MAX,
       [](char* path, char* b, const std::string& c) {
         UpdateProfileFields f;
         Fill(f, c);
         f.common.compress = 0;
         return T_SetUserInfo_CombStr(f, path, b, kClaimedLength);
       }},
  };
  for (const PathForward& forward : forwards) {
    // Copied so that the row owns it: the forwards array is a local and is gone by the time a test
    // runs the row.
    const auto call = forward.call;
    rows.push_back({forward.name, forward.room, kLength, [call](char* b, const std::string& c) {
                      // A fresh block of exactly T_PATH_SIZE bytes on the heap, so
                      // AddressSanitizer also sees a path written past its end. The test looks
                      // only at the body buffer and does not read the path.
                      std::unique_ptr<char[]> path(new char[T_PATH_SIZE]);
                      return call(path.get(), b, c);
                    }});
  }
  Add<ArchReportRequest>(&rows, ARCH_REQUEST_MAX, 1,
                         [](char* b, const std::string& c) {
                           ArchReportRequest r;
                           Fill(r, c);
                           r.longitude = r.latitude = r.accuracy = r.speed = r.direct = INT_MAX;
                           r.is_offset = 1;
                           r.buffer = b;
                           return r;
                         },
                         {{"Arch_ReportingComstr", Arch_ReportingComstr}, {"T_Arch_ReportingComstr", T_Arch_ReportingComstr}});
  Add<ArchSavePoisRequest>(&rows, ARCH_REQUEST_MAX, 1,
                           [](char* b, const std::string& c) {
                             ArchSavePoisRequest r;
                             Fill(r, c);
                             // The full count, so the list is as long as the record allows. Only
                             // the count is set here; the ids keep what Fill wrote.
                             r.idCount = ARCH_SAVE_ID_COUNT;
                             r.use_type = 1;
                             r.buffer = b;
                             return r;
                           },
                           {{"Arch_OffPOISaveComstr", Arch_OffPOISaveComstr},
                            {"T_Arch_OffPOISaveComstr", T_Arch_OffPOISaveComstr}});
  Add<ArchDeleteRequest>(&rows, ARCH_REQUEST_MAX, 1,
                         [](char* b, const std::string& c) {
                           ArchDeleteRequest r;
                           Fill(r, c);
                           r.source = 1;
                           r.poi_folder = 1;
                           r.folder = 1;
                           // The ids are an array inside the record, so they can be set in place
                           // and need no static storage. Each prints as 11 characters, and the
                           // next line raises the count to all of them.
                           for (int32_t& id : r.ids) id = INT_MIN;
                           r.idCount = ARCH_DELETE_ID_COUNT;
                           r.buffer = b;
                           return r;
                         },
                         {{"Arch_DelComstr", Arch_DelComstr}, {"T_Arch_DelComstr", T_Arch_DelComstr}});
  Add<ArchCleanRequest>(&rows, ARCH_REQUEST_MAX, 1,
                        [](char* b, const std::string& c) {
                          ArchCleanRequest r;
                          Fill(r, c);
                          r.source = 1;
                          r.poi_folder = 1;
                          r.folder = 1;
                          r.buffer = b;
                          return r;
                        },
                        {{"Arch_CleanComstr", Arch_CleanComstr}, {"T_Arch_CleanComstr", T_Arch_CleanComstr}});
  Add<ArchSpaceRequest>(&rows, ARCH_REQUEST_MAX, 1,
                        [](char* b, const std::string& c) {
                          ArchSpaceRequest r;
                          Fill(r, c);
                          r.sources = 8;
                          r.poi_folder = 4;
                          // The folders are set together with the sources and the poi folder
                          // because all three would otherwise hold Fill's bytes, which are no
                          // chosen value.
                          r.folders = 0x7FFF;
                          r.pagesize = r.pagenum = INT_MAX;
                          r.buffer = b;
                          return r;
                        },
                        {{"Arch_MySpaceComstr", Arch_MySpaceComstr}, {"T_Arch_MySpaceComstr", T_Arch_MySpaceComstr}});
  Add<TipsRequest>(&rows, ARCH_REQUEST_MAX, 1,
                   [](char* b, const std::string& c) {
                     TipsRequest r;
                     Fill(r, c);
                     r.pagesize = r.pagenum = INT_MAX;
                     r.buffer = b;
                     return r;
                   },
                   {{"QZ_TipsReqCombStr", QZ_TipsReqCombStr}, {"T_Tips_CombStr", T_Tips_CombStr}});
  Add<ArchUserPoiRequest>(&rows, ARCH_REQUEST_MAX, kLength,
                          [](char* b, const std::string& c) {
                            // Static because the record only points to it, and sized by the
                            // header's constant so the builder has the room it expects. The path
                            // is written by both exports in this list and is not read by the test.
                            static char path[ARCH_PATH_SIZE];
                            ArchUserPoiRequest r;
                            Fill(r, c);
                            r.longitude = r.latitude = r.adcode = INT_MAX;
                            r.origin_type = r.bind_road = 1;
                            r.is_offset = 1;
                            r.path = path;
                            r.body = b;
                            // The length belongs to body, the text the test examines, and again
                            // claims more than the room. The path has no length of its own in this
                            // record.
                            r.bodyLength = kClaimedLength;
                            return r;
                          },
                          {{"Arch_UserPOISaveComstr", Arch_UserPOISaveComstr},
                           {"T_Arch_UserPOISaveComstr", T_Arch_UserPOISaveComstr}});
  // Exports whose arguments do not fit Add: requests passed by pointer, extra outputs, or builders
  // that keep their own text. Each entry spells out its call and is copied into the table at the
  // end.
  const Row others[] = {
      {"MLY_LoginCombStr", MLY_LOGIN_REQUEST_MAX, 1,
       [](char* b, const std::string& c) {
         MlyLoginRequest r;
         Fill(r, c);
         r.buffer = b;
         // Takes the kind of login before the record, which is why this builder has a row of its
         // own.
         return MLY_LoginCombStr(MLY_LOGIN_EMAIL, r);
       }},
      // The map-layer requests hand out a text of their own holder.
      {"MLY_MapLayerSearchCombStr", 0, 1,
       [](char*, const std::string& c) {
         MlySearchRequest r;
         Fill(r, c);
         r.admincode = r.lon = r.lat = r.rang = r.classtype = INT_MIN;
         r.type = r.detail = 1;
         // The row's buffer is ignored, since the builder supplies the text. HeldText checks that
         // the reported length matches it and passes the answer on, which the test compares with
         // 1.
         return HeldText([&](char** text, int* length) { return MLY_MapLayerSearchCombStr(text, length, r); });
       }},
      {"MLY_MapLayerPoiDetailCombStr", 0, 1,
       [](char*, const std::string& c) {
         return HeldText([&](char** text, int* length) {
           return MLY_MapLayerPoiDetailCombStr(text, length, Repeated(c, 4096), 1);
         });
       }},
      {"MLY_MapLayerPoiUpdateCombStr", 0, 1,
       [](char*, const std::string& c) {
         // Kept on the heap instead of the stack, and filled like any other record. It lives until
         // the end of this call, which covers the builder and the check of its text.
         auto layer = std::make_unique<MlyLayer>();
         Fill(*layer, c);
         // The id list is at its full count, and the poi list below is given the same number of
         // entries, so both lists are at their longest in one request.
         layer->idCount = MLY_ID_LIST_COUNT;
         layer->action = MLY_ACTION_CHANGE;
         std::vector<MlyPoi> pois(MLY_ID_LIST_COUNT);
         // By reference, so each element in the vector is changed and not a copy. Every poi
         // carries full texts and four numbers of 11 characters.
         for (MlyPoi& poi : pois) {
           Fill(poi, c);
           poi.action = MLY_ACTION_CHANGE;
           poi.is_public = 1;
           poi.lon = poi.lat = poi.admincode = poi.classtype = INT_MIN;
         }
         // Points into the vector, so the vector must not grow after this line and must outlive
         // the builder's call. Both hold here, as it is a local of the same lambda.
         layer->pois = pois.data();
         layer->poiCount = static_cast<int32_t>(pois.size());
         return HeldText([&](char** text, int* length) { return MLY_MapLayerPoiUpdateCombStr(layer.get(), text, length); });
       }},
      {"MlyCombXmlString", 2 * 4096 + 4096 + 6, kLength,
       [](char* b, const std::string& c) { return MlyCombXmlString(Repeated(c, 4096), Repeated(c, 4096), b); }},
      {"PRB_LogonCombStr", PRB_LOGON_REQUEST_MAX, 1,
       [](char* b, const std::string& c) {
         PrbLogonInput r;
         Fill(r, c);
         return PRB_LogonCombStr(&r, b);
       }},
      {"PRB_ConfigfileCombStr", PRB_CONFIG_REQUEST_MAX, 1,
       [](char* b, const std::string& c) {
         PrbConfigInput r;
         Fill(r, c);
         // One more character than INT_MAX would take, because of the sign.
         r.isPublic = INT_MIN;
         return PRB_ConfigfileCombStr(&r, b);
       }},
      {"PRB_BoardPicCombStr", PRB_BOARD_REQUEST_MAX, 1,
       [](char* b, const std::string& c) {
         PrbBoardInput r;
         Fill(r, c);
         r.city = r.width = r.height = r.whscale = INT_MIN;
         // The builder also reports a length through this pointer. The row does not use it, since
         // the test judges the text by its terminator.
         int length = 0;
         return PRB_BoardPicCombStr(&r, b, &length);
       }},
      // The upload body is held by the module; the GPS list at the most
      // points sent, every number at an end of its type.
      {"PRB_UploadPCDCombStr", 0, 1,
       [](char*, const std::string& c) {
         // One record more than PROBE_MAX_POINTS, so the builder is given more points than that
         // limit and has to keep to it.
         std::vector<PrbGpsRecord> gps(PROBE_MAX_POINTS + 1);
         for (PrbGpsRecord& record : gps) Fill(record, c);
         // Two numbers for each point: 65,536 points take 131,072 entries, all at the widest
         // value. The count passed below is in points, not in numbers.
         std::vector<int32_t> shape(2 * 65536, INT_MIN);
         PrbUploadInput input;
         Fill(input, c);
         // These pointers replace what Fill wrote. The vectors they refer to are locals of this
         // call and stay alive until HeldText has measured the text.
         input.gps = gps.data();
         input.gpsCount = static_cast<int32_t>(gps.size());
         input.shapePoints = shape.data();
         input.shapeCount = 65536;
         input.forceUpload = input.fullVolume = input.incident = 1;
         input.boardId = INT_MIN;
         // The module keeps the body, so nothing is freed here. HeldText reads it before another
         // build could replace it.
         return HeldText([&](char** text, int* length) { return PRB_UploadPCDCombStr(&input, text, length); });
       }},
      {"RT_HttpLogon_CombURL", RT_LOGON_URL_SIZE, kLength,
       [](char* b, const std::string& c) {
         RTLogonInfo r;
         Fill(r, c);
         return RT_HttpLogon_CombURL(r, b);
       }},
      {"RT_HttpBatchInfo_CombURL", RT_DATA_URL_SIZE, kLength,
       [](char* b, const std::string&) { return RT_HttpBatchInfo_CombURL(INT_MIN, b); }},
      {"RT_HttpGetRTData_CombURL", RT_DATA_URL_SIZE, kLength,
       [](char* b, const std::string&) { return RT_HttpGetRTData_CombURL(INT_MIN, 1, b); }},
      {"RT_UdpLogon_CombStr", RT_UDP_LOGON_REQUEST_SIZE, kBytes,
       [](char* b, const std::string& c) {
         RTLogonInfo r;
         Fill(r, c);
         int length = 0;
         // The output is bytes, so the char buffer is cast. A zero byte may be part of the
         // request, which is why a search for a terminator would prove nothing and the row is
         // marked kBytes.
         return RT_UdpLogon_CombStr(r, reinterpret_cast<uint8_t*>(b), &length);
       }},
      {"RT_UdpBatchInfo_CombStr", RT_UDP_BATCH_INFO_REQUEST_SIZE, kBytes,
       [](char* b, const std::string&) {
         int length = 0;
         // Takes no request record, so both characters lead to the same call. The room is still
         // the exact size of the buffer.
         return RT_UdpBatchInfo_CombStr(reinterpret_cast<uint8_t*>(b), &length);
       }},
      {"RT_UdpGetRTData_CombStr", RT_UDP_DATA_REQUEST_SIZE, kBytes,
       [](char* b, const std::string&) {
         int length = 0;
         return RT_UdpGetRTData_CombStr(reinterpret_cast<uint8_t*>(b), &length);
       }},
      {"RT_UdpReGetRTData_CombStr", RT_UDP_REREQUEST_SIZE, kBytes,
       [](char* b, const std::string&) {
         int length = 0;
         return RT_UdpReGetRTData_CombStr(reinterpret_cast<uint8_t*>(b), &length);
       }},
      {"EVR_GetTraffic_Event_CombStr", EVR_EVENT_REQUEST_MAX, 1,
       [](char* b, const std::string&) {
         // The widest area the sample grid takes at the finest level.
         EvrEventRequest r{-180000000, 85000000, 180000000, -85000000, 1, 1, EVR_MAX_LEVEL};
         int length = 0;
         return EVR_GetTraffic_Event_CombStr(&r, b, &length);
       }},
      {"EVR_UserTrafficUpload_CombStr", EVR_UPLOAD_BODY_MAX(4096), 1,
       [](char* b, const std::string& c) {
         EvrReport r;
         Fill(r, c);
         r.longitude = r.latitude = r.layerid = r.layertag = INT_MAX;
         // The photo is given as raw bytes with a length. Its 4,096 bytes must match both
         // photoLength below and the argument of EVR_UPLOAD_BODY_MAX in this row, since that macro
         // works out the room from the photo's size.
         r.photo = reinterpret_cast<const uint8_t*>(Repeated(c, 4096));
         r.photoLength = 4096;
         int length = 0;
         return EVR_UserTrafficUpload_CombStr(&r, b, &length);
       }},
      {"NET_ByBusReqCombStr", 1024, kLength,
       [](char* b, const std::string& c) {
         BusPlanRequest r;
         Fill(r, c);
         r.startLongitude = r.startLatitude = r.endLongitude = r.endLatitude = INT_MAX;
         // The largest 16-bit value, 32767, five digits for each of the three. The coordinates
         // above are 32-bit and take ten.
         r.mode = r.number = r.batch = SHRT_MAX;
         // The 1024 here is the same as the row's room. Change both together, or the builder is
         // told a size the buffer does not have.
         return NET_ByBusReqCombStr(&r, b, 1024);
       }},
      {"QZ_CombineParamString", 14 + QZ_COMMON_PARAMS_MAX, kLength,
       [](char* b, const std::string& c) {
         QZCommonParam r;
         Fill(r, c);
         r.compress = 0;
         r.buffer = b;
         // The path is 14 characters long, 13 before the question mark and the mark itself. That
         // is the 14 added to QZ_COMMON_PARAMS_MAX in the room, so a different path needs a
         // different number there.
         return QZ_CombineParamString("/path/to/this?", r);
       }},
      {"QZ_CombineUrlString", QZ_URL_PAIR_MAX, kLength,
       [](char* b, const std::string& c) { return QZ_CombineUrlString(Repeated(c, 4096), Repeated(c, 4096), INT_MAX, b); }},
      {"QZ_CombineGbkString_GET", QZ_URL_PAIR_MAX, kLength,
       [](char* b, const std::string& c) {
         // Name and value are 4,096 bytes each and the limit passed for them is INT_MAX, so only
         // the builder's own bound keeps the pair within QZ_URL_PAIR_MAX.
         return QZ_CombineGbkString_GET(Repeated(c, 4096), Repeated(c, 4096), INT_MAX, b);
       }},
      {"QZ_CombineGbkString_POST", 4096, kLength,
       [](char* b, const std::string& c) {
         int overflow = 0;
         // Two lengths with different roles: INT_MAX goes with the text that is read, 4096 with
         // the buffer that is written. The overflow flag must have an address, but its value is
         // not checked here.
         return QZ_CombineGbkString_POST(Repeated(c, 4096), Repeated(c, 4096), INT_MAX, b, 4096, &overflow);
       }},
      {"QZ_CombineXML", 4096, kLength,
       [](char* b, const std::string& c) {
         int overflow = 0;
         // Name and value are each as large as the whole buffer, so the element cannot fit and the
         // builder has to deal with too little room.
         return QZ_CombineXML(1, Repeated(c, 4096), Repeated(c, 4096), INT_MAX, b, 4096, &overflow);
       }},
      {"MLY_CombineUrlString", QZ_URL_PAIR_MAX, kLength,
       [](char* b, const std::string& c) { return MLY_CombineUrlString(Repeated(c, 4096), Repeated(c, 4096), INT_MAX, b); }},
  };
  // Copies the entries, as the array is a local of this function. The rows added after this follow
  // in order, and the order sets each row's index.
  rows.insert(rows.end(), std::begin(others), std::end(others));
  // The encoders of a caller's text: output of 3 x its length + 1.
  rows.push_back({"T_EnCodeChineseWord", 3 * 4096 + 1, kLength,
                  [](char* b, const std::string& c) { return T_EnCodeChineseWord(Repeated(c, 4096), b); }});
  // Room for the worst case of three characters per input byte: 3 x 4,096 = 12,288, and one for
  // the NUL, 12,289. Marked kBytes, so only the bound of the buffer is tested.
  rows.push_back({"PRB_URLEnGBKCode", 3 * 4096 + 1, kBytes,
                  [](char* b, const std::string& c) { return PRB_URLEnGBKCode(Repeated(c, 4096), b); }});
  // Reserved: writes nothing.
  rows.push_back({"QZ_TraConfigReqCombStr", 0, 0, [](char*, const std::string&) { return QZ_TraConfigReqCombStr(); }});
  return rows;
}

// Sets up the conversion and digest functions that the builders call, and takes them away again
// after each test. The parameter is an index into Rows, not a row, so the test fetches its own
// copy.
class RequestRooms : public ::testing::TestWithParam<size_t> {
 protected:
  // By the time this body runs the member hooks_ is already in place. The event module has setters
  // of its own, so its digest and its two conversions are installed separately here.
  RequestRooms() {
    EVR_SetMD5Func(qztest::OpenSslMd5);
    EVR_SetCodeTransFunc(qztest::GbkToUtf8, qztest::Utf8ToGbk);
  }
  // The functions are held by the library and not by this object, so they are cleared for whatever
  // test runs next. This body runs first and hooks_ is destroyed after it, the reverse of the
  // set-up.
  ~RequestRooms() override {
    EVR_SetMD5Func(nullptr);
    EVR_SetCodeTransFunc(nullptr, nullptr);
  }
  // Being a member ties the installation to the fixture's lifetime: it is in force for the whole
  // test body and is undone even when a check fails.
  qztest::Hooks hooks_{true, true};
};

TEST_P(RequestRooms, EveryFieldFullStaysWithinTheRoom) {
  // A copy and not a reference, because the vector returned by Rows is gone at the end of this
  // statement.
  const Row row = Rows()[GetParam()];
  // Both encodings run in one test, with a new buffer and a newly filled record each time, so the
  // second run sees nothing of the first.
  for (const std::string& character : {kUtf8Character, kGbkCharacter}) {
    SCOPED_TRACE(row.name + std::string(character == kGbkCharacter ? " GBK" : " UTF-8"));
    // There is no buffer to bound or inspect for these rows, so the call gets a null and the
    // answer alone is compared. It must be exactly the expected one; a refusal does not pass here.
    if (row.room == 0) {
      EXPECT_EQ(row.call(nullptr, character), row.success);
      continue;
    }
    // Exactly the room: AddressSanitizer reports a byte written past it.
    std::unique_ptr<char[]> buffer(new char[row.room]);
    // 0x7F is neither a terminator nor a byte of the two test characters. A zero in the buffer
    // later must therefore come from the builder, and a buffer still full of 0x7F shows that
    // nothing was written.
    std::memset(buffer.get(), 0x7F, row.room);
    // The true size is not passed on by the test: the builder has to keep to the header's room by
    // itself, or to the length its row claims.
    const int answer = row.call(buffer.get(), character);
    // Compares the entire buffer, so one changed byte is enough to count as written.
    const bool untouched = std::all_of(buffer.get(), buffer.get() + row.room, [](char b) { return b == 0x7F; });
    // The request is binary, so neither an empty text nor a terminator can be expected. The write
    // within the room has already been tested by the call.
    if (row.success == kBytes) continue;
    // For rows with a fixed answer, another answer means the request did not fit. That is allowed,
    // but then the buffer must be as it was or begin with the terminator, so a host that ignores
    // the answer sends no half request.
    if (row.success != kLength && answer != row.success) {
      EXPECT_TRUE(untouched || buffer[0] == '\0') << "a refused request leaves no text, answer " << answer;
    } else if (!untouched) {
      // Reached after a success, or for a kLength row whatever it answered, including a text cut
      // with -1. The search is limited to the room, since strlen on a text without a terminator
      // would itself read past the buffer.
      EXPECT_NE(std::memchr(buffer.get(), '\0', row.room), nullptr) << "no terminated text within the room";
    }
  }
}

// Every request builder the library exports has its row.
TEST(RequestRoomsTable, EveryExportedBuilderHasARow) {
  // Finds builders by the parts of their names, anywhere in the name and with both spellings of
  // the ending, Comstr and ComStr. An export named in some other way would have to be added to
  // this pattern before the test could ask for its row.
  const std::regex builder("Comb|Com[sS]tr|EnCode|EnGBKCode");
  // Release functions can carry a builder's name inside their own, and they write no request, so
  // they are taken out again.
  const std::regex release("SafeFree");
  std::set<std::string> rows;
  for (const Row& row : Rows()) rows.insert(row.name);
  // Counted so that the comparison at the end can work in the other direction.
  size_t builders = 0;
  for (const std::string& name : dynsyms::DefinedNames(GUIDENET_LIBRARY)) {
    if (!std::regex_search(name, builder) || std::regex_search(name, release)) continue;
    ++builders;
    EXPECT_EQ(rows.count(name), 1u) << name << " has no row";
  }
  // Every builder has been looked up in rows already, so if the two sizes also agree, no name is
  // left over. A row for a removed or renamed export makes the set larger and fails here.
  EXPECT_EQ(rows.size(), builders) << "a row names no exported builder";
}

// Gives each generated test the export's name in place of a bare index, so a failure can be read
// and a single builder can be run by name.
std::string RowName(const ::testing::TestParamInfo<size_t>& info) { return Rows()[info.param].name; }

// The range leaves out its end, so the indexes run from 0 to the last row. A row added to the
// table becomes a test with no change here.
INSTANTIATE_TEST_SUITE_P(Builders, RequestRooms, ::testing::Range<size_t>(0, Rows().size()), RowName);

// The requests the rooms were seen to overflow, with the lengths worked out
// by hand: one character more than the room is refused with an empty text,
// the request 13 characters shorter is written whole.
TEST(RequestRoomsNamed, AHotelSearchOneFieldPastTheRoomIsRefused) {
  // Lives to the end of the test, so the GBK texts below are converted for all three requests.
  qztest::Hooks hooks(false, true);
  auto gbk = [](int characters) {
    std::string text;
    for (int i = 0; i < characters; ++i) text += kGbkCharacter;  // 9 characters each once encoded
    return text;
  };
  // Fifty-six ids of eight digits with 55 commas make 448 + 55 = 503 characters, which is within
  // the id list's 511. The first refusal below is therefore due to the whole request and not to
  // this list.
  int32_t ids[56];
  for (int32_t& id : ids) id = 12345678;
  // Zeroed, unlike the filled records above, so only the fields set here add text and the length
  // can be worked out exactly.
  HotelSearchOptions options{};
  // Fifteen characters of two bytes are 30 bytes, and 31 with the terminator that is copied too.
  // Encoded they take 15 x 9 = 135. The sizes for the city and hotel names follow the same way: 9
  // x 2 + 1 = 19 and 20 x 2 + 1 = 41.
  std::memcpy(options.zone, gbk(15).c_str(), 31);
  HotelSearchRequest request{};
  request.idCount = 56;
  request.ids = ids;
  request.city = 12345678;
  request.hprice = 99999;
  request.lprice = 88888;
  // Ten characters of date and the terminator.
  std::memcpy(request.arrival, "2024-01-01", 11);
  std::memcpy(request.departure, "2024-01-02", 11);
  std::memcpy(request.cityname, gbk(9).c_str(), 19);
  std::memcpy(request.hotelname, gbk(20).c_str(), 41);
  request.options = &options;
  std::unique_ptr<char[]> buffer(new char[HOTEL_REQUEST_MAX]);
  request.buffer = buffer.get();
  // "/hotel/list/?detail=0" 21, "&city=12345678" 14, "&arrival=..." 19,
  // "&departure=..." 21, "&cityname=" 10 + 81, "&hotelname=" 11 + 180,
  // "&hprice=99999" 13, "&lprice=88888" 13, "&hotel=" 7 + 56 ids of 8 digits
  // and 55 commas (503), "&zone=" 6 + 135: 1,034 characters.
  EXPECT_EQ(QZ_HotelInfo_CombStr(request), 0);
  // A refusal must leave an empty string, not the part that did fit.
  EXPECT_STREQ(buffer.get(), "");
  // A zero price is left out altogether, name and value, which takes the 13 characters of
  // "&lprice=88888" away: 1,034 - 13 = 1,021. Nothing else in the request changes.
  request.lprice = 0;  // 1,021 characters
  EXPECT_EQ(QZ_HotelInfo_CombStr(request), 1);
  // The exact length shows that the text is whole. It also shows that the refusal before it left
  // nothing in the buffer for this text to be added to.
  EXPECT_EQ(std::strlen(buffer.get()), 1021u);
  // Sixty ids (539 characters) pass the id list's 511: refused, not cut.
  int32_t sixty[60];
  for (int32_t& id : sixty) id = 12345678;
  // Clears the names, dates and options, so the request would be about 21 + 7 + 539 = 567
  // characters, far below the 1,021 just accepted. Only the limit on the id list is left as a
  // reason to refuse. The buffer pointer is cleared too and must be set again.
  request = HotelSearchRequest{};
  request.idCount = 60;
  request.ids = sixty;
  request.buffer = buffer.get();
  EXPECT_EQ(QZ_HotelInfo_CombStr(request), 0);
  // The buffer held 1,021 characters a moment ago, so an empty string here proves that the refusal
  // cleared it.
  EXPECT_STREQ(buffer.get(), "");
}

TEST(RequestRoomsNamed, StockCodesThatAreNotDigitsAreRefusedPastTheRoom) {
  std::unique_ptr<char[]> buffer(new char[STOCK_REQUEST_MAX]);
  // The number of codes and the answer expected for it: 0 for refused, 1 for written.
  struct Case {
    int codes;
    int answer;
  };
  // 73 codes: a list of 510 characters, 438 of them encoded as three: past
  // the room. 80 codes: 559 characters, past the list's 511. 2 codes fit.
  for (const Case c : {Case{73, 0}, Case{80, 0}, Case{2, 1}}) {
    // For 73 codes this is 438 bytes. Each becomes three characters, 1,314, and the 72 commas stay
    // as they are, 1,386 in all, although the list before encoding was only 510. The limit on the
    // list alone would let this request through.
    const std::string codes(static_cast<size_t>(c.codes) * 6, '#');  // each '#' goes out as "%23"
    StockIndexRequest request{};
    request.codeCount = c.codes;
    // Only a pointer is stored, and the string lives until the end of this pass of the loop, which
    // is long enough for the call.
    request.codes = codes.data();
    request.common.buffer = buffer.get();
    EXPECT_EQ(QZ_StockIndex_CombStr(request), c.answer) << c.codes;
    // The text is examined only after a refusal. The successful case is left in place for the
    // check below the loop.
    if (c.answer == 0) {
      EXPECT_STREQ(buffer.get(), "") << c.codes;
    }
  }
  // Shows that the list is encoded code by code: six "%23" for each code, with the comma between
  // them left as a plain comma.
  EXPECT_NE(std::strstr(buffer.get(), "&code=%23%23%23%23%23%23,%23%23%23%23%23%23"), nullptr);
}

// The stock info and list requests take the same code list: 80 codes (559
// characters) are past the list's 511 and refused with nothing written.
TEST(RequestRoomsNamed, StockInfoAndListRefuseACodeListPastItsEnd) {
  std::unique_ptr<char[]> buffer(new char[STOCK_REQUEST_MAX]);
  // The refused count goes first and the accepted one last, so that the buffer ends up holding a
  // written request for the final search.
  for (const int codes : {80, 2}) {
    // Digits are not percent-encoded, so the 559 characters for 80 codes come from 480 digits and
    // 79 commas alone, and the refusal cannot be put down to encoding.
    const std::string list(static_cast<size_t>(codes) * 6, '1');
    const int answer = codes == 2 ? 1 : 0;
    StockInfoRequest info{};
    info.codeCount = codes;
    info.codes = list.data();
    info.common.buffer = buffer.get();
    EXPECT_EQ(QZ_StockInfo_CombStr(info), answer) << codes;
    // Checked before the list builder runs, since that one writes to the same buffer and would
    // cover up what this one left.
    if (answer == 0) EXPECT_STREQ(buffer.get(), "") << codes;
    StockListRequest stocks{};
    stocks.codeCount = codes;
    stocks.codes = list.data();
    stocks.common.buffer = buffer.get();
    // Uses the same codes and expects the same answer as the info request, so a difference between
    // the two builders' limits would show at once.
    EXPECT_EQ(QZ_StockList_CombStr(stocks), answer) << codes;
    if (answer == 0) EXPECT_STREQ(buffer.get(), "") << codes;
  }
  // Looks at the text of the last call only, the list request with two codes. The info request's
  // text has been overwritten by then and was judged by its answer.
  EXPECT_NE(std::strstr(buffer.get(), "&code=111111,111111"), nullptr);
}

// A host that sizes its buffer by the header and passes a larger length: a
// message whose body is 512 GBK characters (4,608 characters once encoded)
// ends at the room, 2,047 characters and the NUL, with -1.
TEST(RequestRoomsNamed, AMessagePastTheRoomEndsThereWhateverTheLengthSays) {
  qztest::Hooks hooks(false, true);
  // The loop below adds 511 characters, 1,022 bytes, and the terminator makes 1,023. At nine
  // characters each they encode to 4,599, more than twice the 2,047 the room can show.
  std::string body;
  for (int i = 0; i < 511; ++i) body += kGbkCharacter;
  SendMessageRequest message{};
  std::memcpy(message.fields.friend_name, "bob", 4);
  // The extra byte copies the terminator, so the field ends where the text does.
  std::memcpy(message.fields.body, body.c_str(), body.size() + 1);
  std::unique_ptr<char[]> buffer(new char[SNS_REQUEST_MAX]);
  message.buffer = buffer.get();
  // The largest length there is, so the cut can come only from the header's room.
  message.bufferLength = INT_MAX;
  EXPECT_EQ(QZ_SendSite_CombStr(message), -1);
  // One less than the room, as the last byte is the terminator: the text is filled to the very end
  // before it is cut.
  EXPECT_EQ(std::strlen(buffer.get()), static_cast<size_t>(SNS_REQUEST_MAX - 1));
  // Cutting must not disturb what comes before: the friend's name and the start of the body are in
  // their places, with each GBK character turned into its three UTF-8 bytes and then encoded.
  EXPECT_NE(std::strstr(buffer.get(), "&friend=bob&body=%E4%B8%AD%E4%B8%AD"), nullptr);
  // Within the room the length still bounds the text.
  message.bufferLength = 100;
  // Now the length is the smaller of the two limits, so it decides. The answer is the same -1 as
  // for a text cut at the room.
  EXPECT_EQ(QZ_SendSite_CombStr(message), -1);
  // A length of 100 includes the terminator and leaves 99 characters. The buffer held 2,047
  // before, so this also shows that the new text was ended at its own cut.
  EXPECT_EQ(std::strlen(buffer.get()), 99u);
}

}  // namespace
