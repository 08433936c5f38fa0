// Every answer reader of the codec that hands its answer out through a
// pointer, given null for that pointer, through the shared library with an
// answer that reads well (so the call gets as far as the pointer): each
// answers its failure (2, nothing to answer into, for the service readers;
// 0 for the map-layer, probe, event, bus and traffic readers), never
// success with the answer dropped. A table checked against the headers and
// `nm -D`: every export with a pointer to something not const has its rows
// here, or is named below as taking that pointer as the thing it works on.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "dynsyms/dynsyms.h"
#include "guidenet/bus_planning.h"
#include "guidenet/evr_event.h"
#include "guidenet/mly_layer.h"
#include "guidenet/prb_upload.h"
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

namespace {

// An answer of the service's root whose result is the success word.
std::string Answer(const std::string& root, const std::string& result, const std::string& body = "") {
  // The result and code elements come before the body, so a reader that checks the outcome first
  // finds success and goes on to look for the records. Calling it with root news, result OK and an
  // empty body gives a news element holding result OK and code 0 and nothing else, which has no
  // record to hand out. Each service row therefore supplies a body with at least one record.
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<" + root + "><result>" + result + "</result><code>0</code>" +
         body + "</" + root + ">";
}

// One call with a null in one chosen place, the text it reads and the number it must return. Both
// tests below build the table afresh: the first runs the calls, the second uses only the names.
struct Row {
  // The part before the first space must be the exact exported name, because the table test cuts
  // the name there: "QZ_SNSParse 2 messages" counts as QZ_SNSParse. The number is the argument's
  // position counted from zero. The text and its length take places 0 and 1 in most readers, so
  // their first out pointer is 2. Words after the number only tell apart rows that share an export
  // and a position.
  std::string name;  // the export and the place of its null argument
  // The lambdas take the text by auto reference and widen whatever the reader returns to long.
  // Calls that return nothing, or whose value has to be compared first, give 1 when the
  // expectation holds, so one comparison in the test serves them all.
  std::function<long(const std::string& answer)> call;
  // Passed to the call by reference and alive for as long as the row is. It stays empty for the
  // getters that take no text, and their lambdas ignore the parameter.
  std::string answer;
  // The value the call must return. In the last rows of the table it is 1, because there the
  // lambda reports that the call came back as expected with a null, not that it was refused.
  long failure;
};

// Expands to two arguments, the characters and their count without the terminator, so it can stand
// only inside an argument list. It names its parameter twice, so give it a plain variable and not
// an expression with side effects. The pointer is good only while that string lives; here it is
// the row's own text.
#define TEXT(a) (a).c_str(), static_cast<int>((a).size())

// Builds the whole table on every call. The lambdas capture nothing, so they can reach only the
// static variables below; they run after this function has returned, when ordinary locals would be
// gone. The texts are ordinary locals because every row keeps its own copy.
std::vector<Row> Rows() {
  // A valid place for the count in rows whose null is some other argument. If the count were null
  // too, a refusal would not show which of the two pointers caused it. The rows share this
  // variable, so its value means nothing from one row to the next.
  static int count;
  static int total;
  // Sized by the header's constant, since readers may write the service's message here before they
  // come to the null pointer. Its content is not checked.
  static char message[QZ_MESSAGE_TEXT_SIZE];
  // A non-null address that is cast to whichever record array pointer a reader wants, for rows
  // where the count is the null argument. The tests never read it back or free it, so one untyped
  // slot can serve every record type.
  static void* array;
  // The same root serves the calendar and the notices further down. What differs is the field
  // inside the item: a title here, an id there.
  const std::string calendar = Answer("notification", "OK", "<list><item><title>a</title></item></list>");
  // News comes in two shapes under one root, a category list and a plain list. The kind passed as
  // the last argument of QZ_News_Parse goes with the shape, so a category row must use this text
  // and an article row the next one.
  const std::string news = Answer("news", "OK", "<category_list><item><name>a</name></item></category_list>");
  const std::string articles = Answer("news", "OK", "<list><item><title>a</title></item></list>");
  const std::string flight = Answer("flight", "OK", "<outbound><flight><no>1</no></flight></outbound>");
  // One text for three kinds. The stock rows pass null for all three arrays and change only the
  // kind, so the same items are read once as a list, once as info and once as an index, and each
  // time the array for that kind is the missing one.
  const std::string stock = Answer("stock", "OK", "<items><item><code>1</code></item></items>");
  // Used by the category rows and by the restaurant rows as well. For both, the reader must get
  // past the result before a missing out pointer can be what it refuses.
  const std::string category = Answer("mapapi", "OK", "<categories><category><type>1</type></category></categories>");
  const std::string parking = Answer("parking", "OK", "<parking_list><parking><id>1</id></parking></parking_list>");
  // Element names in the hotel answers are capitalised, unlike those of most other services here.
  // This text serves both the detail and the list readers.
  const std::string hotel = Answer("hotel", "OK", "<HotelDetails><Hotel><ID>1</ID></Hotel></HotelDetails>");
  const std::string cities = Answer("hotel", "OK", "<CityList><City><CityID>1</CityID></City></CityList>");
  // Answers with the root ats report success with the word true, where most other roots use OK.
  // With the wrong word a reader could return its failure before it ever looked at the pointer,
  // and the row would pass without testing anything. The summary rows reuse this text.
  const std::string weather = Answer("ats", "true", "<regions><item><name>a</name></item></regions>");
  // The forecast sits in its own container and goes with WEATHER_KIND_FORECAST, as the regions
  // text goes with WEATHER_KIND_REGIONS.
  const std::string forecast = Answer("ats", "true", "<weather><forecast><day>1</day></forecast></weather>");
  const std::string gas = Answer("ats", "true", "<gastypelist><item><id>1</id></item></gastypelist>");
  const std::string brands = Answer("ats", "true", "<brandlist><item><id>1</id></item></brandlist>");
  const std::string stations = Answer("ats", "true", "<poi_list><poi><name>a</name></poi></poi_list>");
  // The auth root writes its success word with a capital letter, True, both here and in the user
  // list below. Keep the spelling as it is when adding rows for that root.
  const std::string profile = Answer("auth", "True", "<profile><name>a</name></profile>");
  const std::string space = Answer("archive", "OK", "<list><item><id>1</id></item></list>");
  // A tip is bare text inside its element, with no child fields, unlike the item records of the
  // other lists.
  const std::string tips = Answer("mapapi", "OK", "<tip_list><tip>a</tip></tip_list>");
  const std::string notices = Answer("notification", "OK", "<list><item><id>1</id></item></list>");
  const std::string positions = Answer("archive", "OK", "<location_list><item><x>1</x></item></location_list>");
  const std::string users = Answer("auth", "True", "<user_list><user><id>1</id></user></user_list>");
  const std::string pois = Answer("ats", "true", "<poi_list><poi><name>a</name></poi></poi_list>");
  const std::string deep = Answer("ats", "true", "<deepinfo><item><name>a</name></item></deepinfo>");
  // A single item with an id serves all four kinds of QZ_SNSParse and the four T_ readers of the
  // same data, so those rows differ in the function or the kind and not in what they read.
  const std::string sns = Answer("sns", "OK", "<list><item><id>1</id></item></list>");
  const std::string tel = Answer("hotel", "OK", "<number><item>123</item></number>");
  // Written out in full because this root has no code element and its result element is
  // capitalised, which Answer cannot produce. It holds both a single layer with a poi and a list
  // of layers, so the search, detail and update readers can share it.
  const std::string layer =
      "<?xml version=\"1.0\"?><layerresult><Result>OK</Result><layer><pois><poi><id>1</id></poi></pois></layer>"
      "<layers><layer><id>1</id></layer></layers></layerresult>";
  // These probe answers carry a status number in place of a result word, so Answer does not fit
  // them. The status is 7 here, while the upload and config texts below use 0.
  const std::string board = "<?xml version=\"1.0\"?><response><status>7</status></response>";
  const std::string upload = "<?xml version=\"1.0\"?><response><status>0</status><url>http://a/b</url></response>";
  const std::string config = "<?xml version=\"1.0\"?><response><status>0</status></response>";
  // The event readers take JSON, and the outcome is the string "true", not a JSON boolean. The
  // data array is empty, so a refusal here comes without any event having been read.
  const std::string events = "{\"result\":\"true\",\"data\":[]}";
  // A whole HTTP response, since EVR_GetJsonString is handed the headers as well as the body.
  // Content-Length is 2 and the body is the two characters {}, so the two agree; keep them in step
  // when changing the body.
  const std::string raw = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\n{}";
  // Where a reader has several out pointers, each row makes one of them the missing one and gives
  // a real address for the others that kind of answer needs. The T_ forwards mostly get one row,
  // for the records pointer. A new reader needs a row here, or the table test at the end reports
  // it.
  return {
      {"QZ_CalendarList_Parse 2", [](auto& a) { return QZ_CalendarList_Parse(TEXT(a), nullptr, &count, message); }, calendar, 2},
      {"QZ_CalendarList_Parse 3", [](auto& a) { return QZ_CalendarList_Parse(TEXT(a), reinterpret_cast<CalendarEvent**>(&array), nullptr, message); }, calendar, 2},
      {"T_CalendarList_Parse 2", [](auto& a) { return T_CalendarList_Parse(TEXT(a), nullptr, &count, message); }, calendar, 2},
      {"QZ_News_Parse 2", [](auto& a) { return QZ_News_Parse(TEXT(a), nullptr, nullptr, &count, message, NEWS_KIND_CATEGORIES); }, news, 2},
      {"QZ_News_Parse 3", [](auto& a) { return QZ_News_Parse(TEXT(a), nullptr, nullptr, &count, message, NEWS_KIND_ARTICLES); }, articles, 2},
      {"QZ_News_Parse 4", [](auto& a) { return QZ_News_Parse(TEXT(a), reinterpret_cast<NewsCategory**>(&array), nullptr, nullptr, message, NEWS_KIND_CATEGORIES); }, news, 2},
      {"T_NCategoryList_Parse 2", [](auto& a) { return T_NCategoryList_Parse(TEXT(a), nullptr, &count, message); }, news, 2},
      {"T_NewsList_Parse 2", [](auto& a) { return T_NewsList_Parse(TEXT(a), nullptr, &count, message); }, articles, 2},
      {"QZ_FlightTicket_Parse 2", [](auto& a) { return QZ_FlightTicket_Parse(TEXT(a), nullptr, &count, message); }, flight, 2},
      {"QZ_FlightTicket_Parse 3", [](auto& a) { return QZ_FlightTicket_Parse(TEXT(a), reinterpret_cast<FlightTicket**>(&array), nullptr, message); }, flight, 2},
      {"T_FlightTicket_Parse 2", [](auto& a) { return T_FlightTicket_Parse(TEXT(a), nullptr, &count, message); }, flight, 2},
      {"QZ_TServiceStock_Parse 2", [](auto& a) { return QZ_TServiceStock_Parse(TEXT(a), nullptr, nullptr, nullptr, &count, &total, message, STOCK_KIND_LIST); }, stock, 2},
      {"QZ_TServiceStock_Parse 3", [](auto& a) { return QZ_TServiceStock_Parse(TEXT(a), nullptr, nullptr, nullptr, &count, &total, message, STOCK_KIND_INFO); }, stock, 2},
      {"QZ_TServiceStock_Parse 4", [](auto& a) { return QZ_TServiceStock_Parse(TEXT(a), nullptr, nullptr, nullptr, &count, &total, message, STOCK_KIND_INDEX); }, stock, 2},
      {"QZ_TServiceStock_Parse 5", [](auto& a) { return QZ_TServiceStock_Parse(TEXT(a), reinterpret_cast<StockListItem**>(&array), nullptr, nullptr, nullptr, &total, message, STOCK_KIND_LIST); }, stock, 2},
      {"T_StockList_Parse 2", [](auto& a) { return T_StockList_Parse(TEXT(a), nullptr, &count, &total, message); }, stock, 2},
      {"T_StockInfo_Parse 2", [](auto& a) { return T_StockInfo_Parse(TEXT(a), nullptr, &count, &total, message); }, stock, 2},
      {"T_StockIndex_Parse 2", [](auto& a) { return T_StockIndex_Parse(TEXT(a), nullptr, &count, message); }, stock, 2},
      {"QZ_GetCategory_Parse 2", [](auto& a) { return QZ_GetCategory_Parse(TEXT(a), nullptr, &count, message); }, category, 2},
      {"QZ_GetCategory_Parse 3", [](auto& a) { return QZ_GetCategory_Parse(TEXT(a), reinterpret_cast<RestaurantCategory**>(&array), nullptr, message); }, category, 2},
      {"T_GetCategory_Parse 2", [](auto& a) { return T_GetCategory_Parse(TEXT(a), nullptr, &count, message); }, category, 2},
      {"QZ_Restaurant_Parse 2", [](auto& a) { return QZ_Restaurant_Parse(TEXT(a), nullptr, message); }, category, 2},
      {"T_Restaurant_Parse 2", [](auto& a) { return T_Restaurant_Parse(TEXT(a), nullptr, message); }, category, 2},
      {"QZ_ParkInfo_Parse 2", [](auto& a) { return QZ_ParkInfo_Parse(TEXT(a), nullptr, &count, message); }, parking, 2},
      {"QZ_ParkInfo_Parse 3", [](auto& a) { return QZ_ParkInfo_Parse(TEXT(a), reinterpret_cast<ParkingLot**>(&array), nullptr, message); }, parking, 2},
      {"T_ParkInfo_Parse 2", [](auto& a) { return T_ParkInfo_Parse(TEXT(a), nullptr, &count, message); }, parking, 2},
      {"QZ_HotelDetail_Parse 2", [](auto& a) { return QZ_HotelDetail_Parse(TEXT(a), nullptr, &count); }, hotel, 2},
      {"QZ_HotelDetail_Parse 3", [](auto& a) { return QZ_HotelDetail_Parse(TEXT(a), reinterpret_cast<HotelDetail**>(&array), nullptr); }, hotel, 2},
      {"T_HotelDetail_Parse 2", [](auto& a) { return T_HotelDetail_Parse(TEXT(a), nullptr, &count); }, hotel, 2},
      {"QZ_HotelList_Parse 2", [](auto& a) { return QZ_HotelList_Parse(TEXT(a), nullptr, nullptr); }, hotel, 2},
      {"T_HotelList_Parse 2", [](auto& a) { return T_HotelList_Parse(TEXT(a), nullptr, nullptr); }, hotel, 2},
      {"QZ_HotelCityList_Parse 2", [](auto& a) { return QZ_HotelCityList_Parse(TEXT(a), nullptr, &count, &total, message); }, cities, 2},
      {"QZ_HotelCityList_Parse 3", [](auto& a) { return QZ_HotelCityList_Parse(TEXT(a), reinterpret_cast<HotelCity**>(&array), nullptr, &total, message); }, cities, 2},
      {"T_HotelCityList_Parse 2", [](auto& a) { return T_HotelCityList_Parse(TEXT(a), nullptr, &count, &total, message); }, cities, 2},
      {"QZ_Weather_Parse 2", [](auto& a) { return QZ_Weather_Parse(TEXT(a), nullptr, nullptr, &count, message, WEATHER_KIND_REGIONS); }, weather, 2},
      {"QZ_Weather_Parse 3", [](auto& a) { return QZ_Weather_Parse(TEXT(a), nullptr, nullptr, &count, message, WEATHER_KIND_FORECAST); }, forecast, 2},
      {"QZ_Weather_Parse 4", [](auto& a) { return QZ_Weather_Parse(TEXT(a), reinterpret_cast<WeatherRegion**>(&array), nullptr, nullptr, message, WEATHER_KIND_REGIONS); }, weather, 2},
      {"T_WCityList_Parse 2", [](auto& a) { return T_WCityList_Parse(TEXT(a), nullptr, &count, message); }, weather, 2},
      {"T_WForecast_Parse 2", [](auto& a) { return T_WForecast_Parse(TEXT(a), nullptr, &count, message); }, forecast, 2},
      {"QZ_WeatherSummary_Parse 2", [](auto& a) { return QZ_WeatherSummary_Parse(TEXT(a), nullptr, &count, message); }, weather, 2},
      {"QZ_WeatherSummary_Parse 3", [](auto& a) { return QZ_WeatherSummary_Parse(TEXT(a), reinterpret_cast<WeatherSummary**>(&array), nullptr, message); }, weather, 2},
      {"T_WeatherSummary_Parse 2", [](auto& a) { return T_WeatherSummary_Parse(TEXT(a), nullptr, &count, message); }, weather, 2},
      {"QZ_GastypeList_Parse 2", [](auto& a) { return QZ_GastypeList_Parse(TEXT(a), nullptr, &count, message); }, gas, 2},
      {"QZ_GastypeList_Parse 3", [](auto& a) { return QZ_GastypeList_Parse(TEXT(a), reinterpret_cast<GasType**>(&array), nullptr, message); }, gas, 2},
      {"T_GastypeList_Parse 2", [](auto& a) { return T_GastypeList_Parse(TEXT(a), nullptr, &count, message); }, gas, 2},
      {"QZ_GasbrandList_Parse 2", [](auto& a) { return QZ_GasbrandList_Parse(TEXT(a), nullptr, &count, message); }, brands, 2},
      {"T_GasbrandList_Parse 2", [](auto& a) { return T_GasbrandList_Parse(TEXT(a), nullptr, &count, message); }, brands, 2},
      {"QZ_GasInfo_Parse 2", [](auto& a) { return QZ_GasInfo_Parse(TEXT(a), nullptr, message); }, stations, 2},
      {"T_GasInfo_Parse 2", [](auto& a) { return T_GasInfo_Parse(TEXT(a), nullptr, message); }, stations, 2},
      {"QZ_GasDetailInfo_Parse 2", [](auto& a) { return QZ_GasDetailInfo_Parse(TEXT(a), nullptr, message); }, stations, 2},
      {"T_GasDetailInfo_Parse 2", [](auto& a) { return T_GasDetailInfo_Parse(TEXT(a), nullptr, message); }, stations, 2},
      {"QZ_GetTelNumParse 2", [](auto& a) { return QZ_GetTelNumParse(TEXT(a), nullptr, message); }, tel, 2},
      {"T_Get_TelNum 2", [](auto& a) { return T_Get_TelNum(TEXT(a), nullptr, message); }, tel, 2},
      {"AUTH_GetUsrInfo_Parse 2", [](auto& a) { return AUTH_GetUsrInfo_Parse(TEXT(a), nullptr, message); }, profile, 2},
      {"T_GetUsrInfo_Parse 2", [](auto& a) { return T_GetUsrInfo_Parse(TEXT(a), nullptr, message); }, profile, 2},
      {"Arch_MyspaceXml_Parse 2", [](auto& a) { return Arch_MyspaceXml_Parse(TEXT(a), nullptr, &count, nullptr, message); }, space, 2},
      {"Arch_MyspaceXml_Parse 3", [](auto& a) { return Arch_MyspaceXml_Parse(TEXT(a), reinterpret_cast<ArchSpaceItem**>(&array), nullptr, nullptr, message); }, space, 2},
      {"T_Arch_MyspaceXml_Parse 2", [](auto& a) { return T_Arch_MyspaceXml_Parse(TEXT(a), nullptr, &count, nullptr, message); }, space, 2},
      {"QZ_Tips_Parse 2", [](auto& a) { return QZ_Tips_Parse(TEXT(a), nullptr, message); }, tips, 2},
      {"T_Tips_Parse 2", [](auto& a) { return T_Tips_Parse(TEXT(a), nullptr, message); }, tips, 2},
      {"QZ_GetNoti_Parse 2", [](auto& a) { return QZ_GetNoti_Parse(TEXT(a), nullptr, message); }, notices, 2},
      {"T_GetNoti_Parse 2", [](auto& a) { return T_GetNoti_Parse(TEXT(a), nullptr, message); }, notices, 2},
      {"QZ_Call_GetLocation_Parse 2", [](auto& a) { return QZ_Call_GetLocation_Parse(TEXT(a), nullptr, reinterpret_cast<ReportedPosition**>(&array), message); }, positions, 2},
      {"QZ_Call_GetLocation_Parse 3", [](auto& a) { return QZ_Call_GetLocation_Parse(TEXT(a), &count, nullptr, message); }, positions, 2},
      {"T_Cal_GetLocation_Parse 3", [](auto& a) { return T_Cal_GetLocation_Parse(TEXT(a), &count, nullptr, message); }, positions, 2},
      {"QZ_Call_GetUsrInfo_Parse 2", [](auto& a) { return QZ_Call_GetUsrInfo_Parse(TEXT(a), nullptr, reinterpret_cast<CallCenterUser**>(&array), message); }, users, 2},
      {"QZ_Call_GetUsrInfo_Parse 3", [](auto& a) { return QZ_Call_GetUsrInfo_Parse(TEXT(a), &count, nullptr, message); }, users, 2},
      {"T_Cal_GetUsrInfo_Parse 3", [](auto& a) { return T_Cal_GetUsrInfo_Parse(TEXT(a), &count, nullptr, message); }, users, 2},
      {"QZ_PoiSearch_Parse 2", [](auto& a) { return QZ_PoiSearch_Parse(TEXT(a), nullptr, nullptr, message); }, pois, 2},
      {"T_PoiSearch_Parse 2", [](auto& a) { return T_PoiSearch_Parse(TEXT(a), nullptr, nullptr, message); }, pois, 2},
      {"QZ_PoiDeepInfoParse 2", [](auto& a) { return QZ_PoiDeepInfoParse(TEXT(a), nullptr, &count, nullptr, message); }, deep, 2},
      {"QZ_PoiDeepInfoParse 3", [](auto& a) { return QZ_PoiDeepInfoParse(TEXT(a), reinterpret_cast<PoiDeepInfoEntry**>(&array), nullptr, nullptr, message); }, deep, 2},
      {"T_PoiDeepInfoParse 2", [](auto& a) { return T_PoiDeepInfoParse(TEXT(a), nullptr, &count, nullptr, message); }, deep, 2},
      {"QZ_GetPoiSuggestion 0", [](auto&) { return QZ_GetPoiSuggestion(nullptr, &count); }, "", 0},
      {"QZ_GetPoiSuggestion 1", [](auto&) { return QZ_GetPoiSuggestion(reinterpret_cast<PoiSuggestion**>(&array), nullptr); }, "", 0},
      {"T_GetPoiSuggestion 0", [](auto&) { return T_GetPoiSuggestion(nullptr, &count); }, "", 0},
      {"QZ_SNSParse 2 messages", [](auto& a) { return QZ_SNSParse(TEXT(a), nullptr, message, SNS_MESSAGES); }, sns, 2},
      {"QZ_SNSParse 2 friends", [](auto& a) { return QZ_SNSParse(TEXT(a), nullptr, message, SNS_FRIEND_LIST); }, sns, 2},
      {"QZ_SNSParse 2 details", [](auto& a) { return QZ_SNSParse(TEXT(a), nullptr, message, SNS_FRIEND_DETAILS); }, sns, 2},
      {"QZ_SNSParse 2 space", [](auto& a) { return QZ_SNSParse(TEXT(a), nullptr, message, SNS_FRIEND_SPACE); }, sns, 2},
      {"T_BrowMsg_Parse 2", [](auto& a) { return T_BrowMsg_Parse(TEXT(a), nullptr, message); }, sns, 2},
      {"T_GetFriendList_Parse 2", [](auto& a) { return T_GetFriendList_Parse(TEXT(a), nullptr, message); }, sns, 2},
      {"T_GetFriendInfo_Parse 2", [](auto& a) { return T_GetFriendInfo_Parse(TEXT(a), nullptr, message); }, sns, 2},
      {"T_GetFriendFav_Parse 2", [](auto& a) { return T_GetFriendFav_Parse(TEXT(a), nullptr, message); }, sns, 2},
      {"MLY_MapLayerSearchParse 2", [](auto& a) { return MLY_MapLayerSearchParse(TEXT(a), nullptr, message); }, layer, 0},
      {"MLY_MapLayerPoiDetailParse 2", [](auto& a) { return MLY_MapLayerPoiDetailParse(TEXT(a), nullptr, message); }, layer, 0},
      {"MLY_MapLayerPoiUpdateParse 2", [](auto& a) { return MLY_MapLayerPoiUpdateParse(TEXT(a), nullptr, &count, message); }, layer, 0},
      {"MLY_MapLayerPoiUpdateParse 3", [](auto& a) { return MLY_MapLayerPoiUpdateParse(TEXT(a), reinterpret_cast<MlyLayer**>(&array), nullptr, message); }, layer, 0},
      {"PRB_ConfigfileParse 2", [](auto& a) { return PRB_ConfigfileParse(TEXT(a), nullptr); }, config, 0},
      {"PRB_FrontTrafficConfigParse 2", [](auto& a) { return PRB_FrontTrafficConfigParse(TEXT(a), nullptr); }, config, 0},
      {"PRB_BoardPicErrorParse 2", [](auto& a) { return PRB_BoardPicErrorParse(TEXT(a), nullptr); }, board, 0},
      {"PRB_UploadPCDResultParse 2", [](auto& a) { return PRB_UploadPCDResultParse(TEXT(a), nullptr); }, upload, 0},
      {"EVR_GetTraffic_Event_Parse 2", [](auto& a) { return EVR_GetTraffic_Event_Parse(a.c_str(), 1, nullptr); }, events, 0},
      {"EVR_UserTrafficUpload_Parse 2", [](auto& a) { return EVR_UserTrafficUpload_Parse(a.c_str(), 1, nullptr); }, events, 0},
      {"EVR_GetJsonString 1", [](auto& a) { return EVR_GetJsonString(a.c_str(), nullptr, &count); }, raw, 0},
      {"EVR_GetJsonString 2", [](auto& a) { return EVR_GetJsonString(a.c_str(), reinterpret_cast<char**>(&array), nullptr); }, raw, 0},
      {"NET_ByBusGetTravelScheme 0", [](auto&) { return NET_ByBusGetTravelScheme(nullptr, &count); }, "", 0},
      {"NET_ByBusGetTravelScheme 1", [](auto&) { return NET_ByBusGetTravelScheme(reinterpret_cast<BusTravelScheme**>(&array), nullptr); }, "", 0},
      {"RT_HttpGetRoadInfo 0", [](auto&) { return RT_HttpGetRoadInfo(nullptr); }, "", 0},
      {"RT_HttpGetEventInfo 0", [](auto&) { return RT_HttpGetEventInfo(nullptr); }, "", 0},
      {"RT_UdpGetRoadInfo 0", [](auto&) { return RT_UdpGetRoadInfo(nullptr); }, "", 0},
      {"RT_UdpGetEventInfo 0", [](auto&) { return RT_UdpGetEventInfo(nullptr); }, "", 0},
      // The Part's success where it gives one: the span and the state are
      // answered whatever pointer they could be written through.
      {"RT_HttpGetTimeSpan 0", [](auto&) { return RT_HttpGetTimeSpan(nullptr); }, "", 1},
      {"RT_UdpGetDataState 0", [](auto&) { return RT_UdpGetDataState(nullptr, &count) == count ? 1L : 0L; }, "", 1},
      {"RT_UdpGetDataState 1", [](auto&) {
         // The packet count gets a real address, so the null second argument is the only thing
         // being tested.
         int packets = 0;
         // The answer of the call with the null is kept so it can be held against a call with both
         // addresses given.
         const int received = RT_UdpGetDataState(&packets, nullptr);
         int again = 0;
         // Three numbers must agree: the answer with the null, the answer without it, and the
         // value written through the second pointer. The && makes sure the second call has
         // finished before again is read. Nothing arrives between the two calls, so the state
         // should not move.
         return received == RT_UdpGetDataState(&packets, &again) && again == received ? 1L : 0L;
       }, "", 1},
      {"MLY_GetLastServerTime 0", [](auto&) { MLY_GetLastServerTime(nullptr); return 1L; }, "", 1},
  };
}

// Uses EXPECT, so one failing row does not hide the ones after it, and the row's name in the
// output shows which export and which argument failed. A reader that wrote through the null would
// crash the test instead of failing it.
TEST(NullOutPointers, EveryAnswerReaderAnswersItsFailure) {
  for (const Row& row : Rows()) {
    EXPECT_EQ(row.call(row.answer), row.failure) << row.name;
  }
}

// The exports whose pointers to something not const are no out of an
// answer: what they work on, free or fill as writers (the request builders
// and writers have their rooms in guidenet_request_rooms_test).
const std::map<std::string, std::string>& NotAnswerOuts() {
  // Built once on first use and kept for the process, so the reference returned below stays valid.
  // Only the keys are looked up. They must match the group names used by GroupOf, plus "message",
  // which the table test assigns itself.
  static const std::map<std::string, std::string> groups = {
      {"release", "the records handed back to be freed"},
      {"xml", "the tree, element, node, accessor or operation table worked on"},
      {"platform", "the caller's block, stream, list or check word, in and out"},
      {"repair", "the text repaired in place, and its length in and out"},
      {"writer", "the output of a request builder or text writer (its room: guidenet_request_rooms_test)"},
      {"arithmetic", "the results of tile and pixel arithmetic on the caller's numbers"},
      {"hook", "a value handed back to the caller's hook, or a record filled from the caller's"},
      {"message", "only a message buffer, which may be null (the answer is the result code)"},
  };
  return groups;
}

// Sorts an export into a group by its name alone and returns an empty string when nothing fits. An
// empty string is no key of NotAnswerOuts, so an unsorted export fails the table test.
std::string GroupOf(const std::string& name) {
  // The first match wins, so the order carries meaning. TileToQuadKey fits both the writer pattern
  // and the broad Tile in the arithmetic one; it is a writer only because that entry comes first.
  // Put narrow patterns above wide ones.
  static const std::vector<std::pair<std::string, std::string>> patterns = {
      {"Free|Release|Realse|Realease|SafeFree", "release"},
      {"^Ptx|XmlFileAccessor|InitPtxXmlParser|_FindTreeNode|ImportXMLData|^PRB_GetPcd|^PRB_GetPCD|^Rds_|^PRB_init_mem"
       "|^QZ_GetGasInfoItem|^QZ_GetGasDetailInfo|^getArchiMyspaceXmlInfo|^QZ_GetXMLResult|^T_GetFieldData|^PRB_GetFieldData",
       "xml"},
      {"^qznet_|^CrcAddBytes|^QZ_FreePoiList", "platform"},
      {"EntityRecover|EntityParse|^T_WebElementParse", "repair"},
      {"Comb|Com[sS]tr|EnCode|EnGBKCode|^MD5Func|^Myitoa64|^TileToQuadKey|^GetgetTileid|^PRB_Base64|^RT_HttpGetFormerBatchTime",
       "writer"},
      {"Pixel|Tile|^GetPMover|^GetPixMover|^GetPixCenter", "arithmetic"},
      {"^Inet_SetCodeTransFunc|^PCDDataReassign|^TmcEventDataCopy|^ProbeEncode_makeState", "hook"},
  };
  for (const auto& [pattern, group] : patterns) {
    // The search looks anywhere in the name unless the pattern begins with ^, so Free also matches
    // in the middle of a name. The expression is compiled again on every try, which is affordable
    // for a few hundred names.
    if (std::regex_search(name, std::regex(pattern))) return group;
  }
  return "";
}

// Every export with a pointer to something not const has a row, or takes
// that pointer as what it works on (named by its group); every row names an
// export.
TEST(NullOutPointersTable, EveryExportWithAWritablePointerHasARowOrItsReason) {
  // A set, so the rows for different arguments of one export fold into a single name: the three
  // rows of QZ_News_Parse leave one entry.
  std::set<std::string> rows;
  for (const Row& row : Rows()) rows.insert(row.name.substr(0, row.name.find(' ')));
  const std::set<std::string> exported = dynsyms::DefinedNames(GUIDENET_LIBRARY);
  // Stops here if the library's names could not be read. With an empty set the loop below would
  // skip every declaration and check nothing.
  ASSERT_FALSE(exported.empty());
  size_t withPointers = 0;
  // The build supplies the folders as a comma-separated list of string literals, which the braces
  // turn into a list to walk.
  for (const char* folder : {GUIDENET_HEADER_FOLDERS}) {
    for (const auto& [name, parameters] : dynsyms::WritablePointerParameters(folder)) {
      // Headers may declare functions that the library does not export. Those cannot be called
      // through it, so they are neither counted nor required to have a row.
      if (exported.count(name) == 0) continue;
      ++withPointers;
      // A row for one of the export's pointers settles the export here; which arguments have rows
      // is left to the table's author.
      if (rows.count(name) != 0) continue;
      // Compares the parameter's exact text, so the buffer must be declared as "char* message" to
      // count. One other writable pointer in the list makes this false and sends the export to
      // GroupOf.
      const bool messageOnly = std::all_of(parameters.begin(), parameters.end(),
                                           [](const std::string& p) { return p == "char* message"; });
      const std::string group = messageOnly ? "message" : GroupOf(name);
      // Asks whether the group is a known key, which fails for the empty string from GroupOf. The
      // failure text shows the first writable parameter, to help decide between a new row and a
      // new pattern.
      EXPECT_EQ(NotAnswerOuts().count(group), 1u) << name << " (" << parameters.front() << ") has no row and no reason";
    }
  }
  // Guards the check itself: if the header scan broke and found little or nothing, the loop would
  // pass without having looked. The number is a floor and need not follow each new export.
  EXPECT_GT(withPointers, 200u);
  // The opposite direction: a row whose export was renamed or removed is reported, so the table
  // cannot keep names that no longer exist.
  for (const std::string& name : rows) EXPECT_EQ(exported.count(name), 1u) << name << " is no export";
}

}  // namespace
