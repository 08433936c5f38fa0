// Every request builder of the codec, called through the shared library with
// every text field full of three-byte characters (UTF-8) or of two-byte GBK
// characters (which the conversion hook turns into three UTF-8 bytes each,
// then percent-encoding into nine characters) and every number at its
// longest: the text stays within the room the builder's header names (the
// buffer is exactly that size, so AddressSanitizer sees any byte past it),
// and a request that does not fit is refused with an empty text.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "guidenet/bus_planning.h"
#include "guidenet/evr_event.h"
#include "guidenet/mly_layer.h"
#include "guidenet/prb_upload.h"
#include "guidenet/qz_common.h"
#include "guidenet/rt_traffic.h"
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
const std::string kGbkCharacter = "\xD6\xD0";

// Fills every byte of a record with the character, over and over, with no
// terminator: each text field is full, each number a hostile value; the rows
// then set the pointers and the numbers that add text.
template <typename Record>
void Fill(Record& record, const std::string& character) {
  auto* bytes = reinterpret_cast<unsigned char*>(&record);
  for (size_t i = 0; i < sizeof record; ++i) bytes[i] = static_cast<unsigned char>(character[i % character.size()]);
}

// Codes (6 bytes each, joined by ',') that fill the 511-character list.
constexpr int kCodes = 73;
// Ids of 11 characters each (INT_MIN) that fill the 511-character list.
constexpr int kIds = 42;

struct Row {
  const char* name;
  size_t room;
  int success;  // the answer for a request written; -2 for "a length"
  std::function<int(char* buffer, const std::string& character)> call;
};

std::vector<Row> Rows() {
  static int32_t ids[kIds];
  for (int32_t& id : ids) id = INT_MIN;
  return {
      {"QZ_FlightTicket_CombStr", FLIGHT_REQUEST_MAX, 1,
       [](char* b, const std::string& c) {
         FlightTicketRequest r;
         Fill(r, c);
         r.returnFlight = '1';
         r.common.compress = 0;
         r.common.buffer = b;
         return QZ_FlightTicket_CombStr(r);
       }},
      {"QZ_StockIndex_CombStr", STOCK_REQUEST_MAX, 1,
       [](char* b, const std::string& c) {
         StockIndexRequest r;
         Fill(r, c);
         std::string list(kCodes * 6, c[0]);
         for (size_t i = 0; i < list.size(); ++i) list[i] = c[i % c.size()];
         r.codeCount = kCodes;
         r.codes = list.data();
         r.common.buffer = b;
         return QZ_StockIndex_CombStr(r);
       }},
      {"QZ_StockInfo_CombStr", STOCK_REQUEST_MAX, 1,
       [](char* b, const std::string& c) {
         StockInfoRequest r;
         Fill(r, c);
         std::string list(kCodes * 6, c[0]);
         for (size_t i = 0; i < list.size(); ++i) list[i] = c[i % c.size()];
         r.codeCount = kCodes;
         r.codes = list.data();
         r.common.buffer = b;
         return QZ_StockInfo_CombStr(r);
       }},
      {"QZ_StockList_CombStr", STOCK_REQUEST_MAX, 1,
       [](char* b, const std::string& c) {
         StockListRequest r;
         Fill(r, c);
         std::string list(kCodes * 6, c[0]);
         for (size_t i = 0; i < list.size(); ++i) list[i] = c[i % c.size()];
         r.shareType = 3;
         r.exchange = 1;
         r.pagesize = r.pageindex = INT_MAX;
         r.codeCount = kCodes;
         r.codes = list.data();
         r.common.buffer = b;
         return QZ_StockList_CombStr(r);
       }},
      {"QZ_CalendarList_CombStr", CALENDAR_NEWS_REQUEST_MAX, 1,
       [](char* b, const std::string& c) {
         CalendarListRequest r;
         Fill(r, c);
         r.common.buffer = b;
         return QZ_CalendarList_CombStr(r);
       }},
      {"QZ_NewsCategoryList_CombStr", CALENDAR_NEWS_REQUEST_MAX, 1,
       [](char* b, const std::string& c) {
         NewsCategoryRequest r;
         Fill(r, c);
         r.common.buffer = b;
         return QZ_NewsCategoryList_CombStr(r);
       }},
      {"QZ_NewsList_CombStr", CALENDAR_NEWS_REQUEST_MAX, 1,
       [](char* b, const std::string& c) {
         NewsListRequest r;
         Fill(r, c);
         r.category = r.id = r.qt = r.pagesize = r.pagenum = r.orderby = INT_MAX;
         r.common.buffer = b;
         return QZ_NewsList_CombStr(r);
       }},
      {"QZ_GetCategory_CombStr", PLACES_REQUEST_MAX, 1,
       [](char* b, const std::string& c) {
         QZCommonParam r;
         Fill(r, c);
         r.buffer = b;
         return QZ_GetCategory_CombStr(r);
       }},
      {"QZ_Restaurant_CombStr", PLACES_REQUEST_MAX, 1,
       [](char* b, const std::string& c) {
         RestaurantRequest r;
         Fill(r, c);
         std::string category(4096, c[0]);
         for (size_t i = 0; i < category.size(); ++i) category[i] = c[i % c.size()];
         r.category = category.c_str();
         r.x = r.y = r.range = r.pagesize = r.pagenum = INT_MAX;
         r.common.buffer = b;
         return QZ_Restaurant_CombStr(r);
       }},
      {"QZ_ParkInfo_CombStr", PLACES_REQUEST_MAX, 1,
       [](char* b, const std::string& c) {
         ParkingRequest r;
         Fill(r, c);
         r.lon = r.lat = r.offset = r.pagesize = r.pagenum = INT_MAX;
         r.common.buffer = b;
         return QZ_ParkInfo_CombStr(r);
       }},
      {"QZ_HotelCityList_CombStr", HOTEL_REQUEST_MAX, 1,
       [](char* b, const std::string& c) {
         QZCommonParam r;
         Fill(r, c);
         r.buffer = b;
         return QZ_HotelCityList_CombStr(r);
       }},
      {"QZ_HotelInfo_CombStr", HOTEL_REQUEST_MAX, 1,
       [](char* b, const std::string& c) {
         HotelSearchOptions options;
         Fill(options, c);
         options.starLicence = 'T';
         options.lon = options.lat = options.star = options.offset = INT_MAX;
         HotelSearchRequest r;
         Fill(r, c);
         r.idCount = kIds;
         r.ids = ids;
         r.city = r.hprice = r.lprice = INT_MAX;
         r.detail = 'T';
         r.options = &options;
         r.buffer = b;
         return QZ_HotelInfo_CombStr(r);
       }},
      {"QZ_WeatherSummaryComStr", WEATHER_REQUEST_MAX, 1,
       [](char* b, const std::string& c) {
         WeatherSummaryRequest r;
         Fill(r, c);
         r.x1 = r.y1 = r.x2 = r.y2 = r.longitude = r.latitude = r.radius = INT_MAX;
         r.common.buffer = b;
         return QZ_WeatherSummaryComStr(r);
       }},
      {"QZ_WeatherInfoComStr", WEATHER_REQUEST_MAX, 1,
       [](char* b, const std::string& c) {
         WeatherInfoRequest r;
         Fill(r, c);
         r.longitude = r.latitude = INT_MAX;
         r.common.buffer = b;
         return QZ_WeatherInfoComStr(r);
       }},
      {"QZ_Weather_CityList_CombStr", WEATHER_REQUEST_MAX, 1,
       [](char* b, const std::string& c) {
         WeatherRegionRequest r;
         Fill(r, c);
         r.compress = 0;
         r.pagesize = r.pagenum = INT_MAX;
         r.buffer = b;
         return QZ_Weather_CityList_CombStr(r);
       }},
      {"QZ_GastypeSearch_CombStr", GAS_REQUEST_MAX, 1,
       [](char* b, const std::string& c) {
         QZCommonParam r;
         Fill(r, c);
         r.compress = 0;
         r.buffer = b;
         return QZ_GastypeSearch_CombStr(r);
       }},
      {"QZ_GasbrandSearch_CombStr", GAS_REQUEST_MAX, 1,
       [](char* b, const std::string& c) {
         QZCommonParam r;
         Fill(r, c);
         r.compress = 0;
         r.buffer = b;
         return QZ_GasbrandSearch_CombStr(r);
       }},
      {"QZ_GasDetailSearch_CombStr", GAS_REQUEST_MAX, 1,
       [](char* b, const std::string& c) {
         GasDetailRequest r;
         Fill(r, c);
         r.common.compress = 0;
         r.common.buffer = b;
         return QZ_GasDetailSearch_CombStr(r);
       }},
      {"QZ_GasInfoSearch_CombStr", GAS_REQUEST_MAX, 1,
       [](char* b, const std::string& c) {
         GasSearchRequest r;
         Fill(r, c);
         r.latitude = r.longitude = r.range = r.sort = r.pagesize = r.pagenum = r.gastypeid = INT_MAX;
         r.common.compress = 0;
         r.common.buffer = b;
         return QZ_GasInfoSearch_CombStr(r);
       }},
      {"QZ_Login_CombStr", ACCOUNT_REQUEST_MAX, 1,
       [](char* b, const std::string& c) {
         LoginRequest r;
         Fill(r, c);
         r.common.compress = 0;
         r.buffer = b;
         return QZ_Login_CombStr(r);
       }},
      {"QZ_CheckUserName_CombStr", ACCOUNT_REQUEST_MAX, 1,
       [](char* b, const std::string& c) {
         CheckUserNameRequest r;
         Fill(r, c);
         r.common.compress = 0;
         r.buffer = b;
         return QZ_CheckUserName_CombStr(r);
       }},
      {"QZ_Register_CombStr", ACCOUNT_REQUEST_MAX, 1,
       [](char* b, const std::string& c) {
         RegisterRequest r;
         Fill(r, c);
         r.common.compress = 0;
         r.gender = INT_MIN;
         r.buffer = b;
         return QZ_Register_CombStr(r);
       }},
      {"QZ_UpdatePassword_CombStr", ACCOUNT_REQUEST_MAX, 1,
       [](char* b, const std::string& c) {
         UpdatePasswordRequest r;
         Fill(r, c);
         r.common.compress = 0;
         r.buffer = b;
         return QZ_UpdatePassword_CombStr(r);
       }},
      {"QZ_UserDevice_CombStr", ACCOUNT_REQUEST_MAX, 1,
       [](char* b, const std::string& c) {
         UserDeviceRequest r;
         Fill(r, c);
         r.common.compress = 0;
         r.buffer = b;
         return QZ_UserDevice_CombStr(r);
       }},
      {"QZ_UpdatePin_CombStr", ACCOUNT_REQUEST_MAX, 1,
       [](char* b, const std::string& c) {
         QZCommonParam r;
         Fill(r, c);
         r.compress = 0;
         r.buffer = b;
         return QZ_UpdatePin_CombStr(r);
       }},
      {"QZ_HeartBeatCombStr", ACCOUNT_REQUEST_MAX, 1,
       [](char* b, const std::string& c) {
         QZCommonParam r;
         Fill(r, c);
         r.compress = 0;
         r.buffer = b;
         return QZ_HeartBeatCombStr(r);
       }},
      {"QZ_MyProfile_CombStr", ACCOUNT_REQUEST_MAX, 1,
       [](char* b, const std::string& c) {
         QZCommonParam r;
         Fill(r, c);
         r.buffer = b;
         return QZ_MyProfile_CombStr(r);
       }},
      {"QZ_Logout_CombStr", ACCOUNT_REQUEST_MAX, 1,
       [](char* b, const std::string& c) {
         QZCommonParam r;
         Fill(r, c);
         r.buffer = b;
         return QZ_Logout_CombStr(r);
       }},
      {"QZ_UpdateProfile_CombStr", ACCOUNT_REQUEST_MAX, -2,
       [](char* b, const std::string& c) {
         UpdateProfileRequest r;
         Fill(r, c);
         r.fields.common.compress = 0;
         r.buffer = b;
         r.bufferLength = ACCOUNT_REQUEST_MAX;
         return QZ_UpdateProfile_CombStr(r);
       }},
      {"QZ_SearchWithKeyword_CombStr", POI_REQUEST_MAX, 1,
       [](char* b, const std::string& c) {
         PoiKeywordSearchRequest r;
         Fill(r, c);
         r.pagesize = r.pagenum = INT_MAX;
         r.dataType = -1;
         r.common.compress = 0;
         r.buffer = b;
         return QZ_SearchWithKeyword_CombStr(r);
       }},
      {"QZ_AroundOfLatlng_CombStr", POI_REQUEST_MAX, 1,
       [](char* b, const std::string& c) {
         PoiAroundSearchRequest r;
         Fill(r, c);
         r.longitude = r.latitude = r.range = r.pagesize = r.pagenum = INT_MAX;
         r.dataType = -1;
         r.sortRule = INT_MIN;
         r.common.compress = 0;
         r.buffer = b;
         return QZ_AroundOfLatlng_CombStr(r);
       }},
      {"QZ_SearchWithID_CombStr", POI_REQUEST_MAX, 1,
       [](char* b, const std::string& c) {
         PoiIdSearchRequest r;
         Fill(r, c);
         r.common.compress = 0;
         r.buffer = b;
         return QZ_SearchWithID_CombStr(r);
       }},
      {"QZ_PoiDeepInfo_Comstr", POI_REQUEST_MAX, 1,
       [](char* b, const std::string& c) {
         PoiDeepInfoRequest r;
         Fill(r, c);
         r.common.compress = 0;
         r.buffer = b;
         return QZ_PoiDeepInfo_Comstr(r);
       }},
      {"QZ_DelNoti_CombStr", NOTICE_REQUEST_MAX, 1,
       [](char* b, const std::string& c) {
         NoticeDeleteRequest r;
         Fill(r, c);
         r.buffer = b;
         return QZ_DelNoti_CombStr(r);
       }},
      {"QZ_ClearNoti_CombStr", NOTICE_REQUEST_MAX, 1,
       [](char* b, const std::string& c) {
         NoticeClearRequest r;
         Fill(r, c);
         r.type = INT_MAX;
         r.buffer = b;
         return QZ_ClearNoti_CombStr(r);
       }},
      {"QZ_GetNoti_CombStr", NOTICE_REQUEST_MAX, 1,
       [](char* b, const std::string& c) {
         NoticeListRequest r;
         Fill(r, c);
         r.type = r.pagesize = r.pagenum = INT_MAX;
         r.buffer = b;
         return QZ_GetNoti_CombStr(r);
       }},
      {"QZ_SetNoti_CombStr", NOTICE_REQUEST_MAX, -2,
       [](char* b, const std::string& c) {
         NoticeSetRequest r;
         Fill(r, c);
         r.fields.type = INT_MAX;
         r.fields.cycle = 1;
         r.fields.cycle_seconds = INT_MAX;
         r.buffer = b;
         r.bufferLength = NOTICE_REQUEST_MAX;
         return QZ_SetNoti_CombStr(r);
       }},
      {"QZ_Feedback_CombStr", NOTICE_REQUEST_MAX, -2,
       [](char* b, const std::string& c) {
         FeedbackRequest r;
         Fill(r, c);
         r.fields.common.compress = 0;
         r.buffer = b;
         r.bufferLength = NOTICE_REQUEST_MAX;
         return QZ_Feedback_CombStr(r);
       }},
      {"QZ_CallCenterLocationCombStr", NOTICE_REQUEST_MAX, 1,
       [](char* b, const std::string& c) {
         CallCenterLocationRequest r;
         Fill(r, c);
         r.common.compress = 0;
         r.buffer = b;
         return QZ_CallCenterLocationCombStr(r);
       }},
      {"QZ_CallCenterParkCombStr", NOTICE_REQUEST_MAX, 1,
       [](char* b, const std::string& c) {
         CallCenterParkRequest r;
         Fill(r, c);
         r.common.compress = 0;
         r.buffer = b;
         return QZ_CallCenterParkCombStr(r);
       }},
      {"QZ_CallCenterPoiCombStr", NOTICE_REQUEST_MAX, 1,
       [](char* b, const std::string& c) {
         CallCenterPoiRequest r;
         Fill(r, c);
         r.use_type = 1;
         r.common.compress = 0;
         r.buffer = b;
         return QZ_CallCenterPoiCombStr(r);
       }},
      {"QZ_CallCenterAuthCombStr", NOTICE_REQUEST_MAX, 1,
       [](char* b, const std::string& c) {
         CallCenterAuthRequest r;
         Fill(r, c);
         r.common.compress = 0;
         r.buffer = b;
         return QZ_CallCenterAuthCombStr(r);
       }},
      {"QZ_FriendList_CombStr", SNS_REQUEST_MAX, 1,
       [](char* b, const std::string& c) {
         FriendListRequest r;
         Fill(r, c);
         r.pagesize = r.pagenum = INT_MAX;
         r.buffer = b;
         return QZ_FriendList_CombStr(r);
       }},
      {"QZ_MyFriendInfo_CombStr", SNS_REQUEST_MAX, 1,
       [](char* b, const std::string& c) {
         FriendInfoRequest r;
         Fill(r, c);
         r.buffer = b;
         return QZ_MyFriendInfo_CombStr(r);
       }},
      {"QZ_MyFriendSpace_CombStr", SNS_REQUEST_MAX, 1,
       [](char* b, const std::string& c) {
         FriendSpaceRequest r;
         Fill(r, c);
         r.folders = 0x7FFF;
         r.pagesize = r.pagenum = INT_MAX;
         r.buffer = b;
         return QZ_MyFriendSpace_CombStr(r);
       }},
      {"QZ_DelFriend_CombStr", SNS_REQUEST_MAX, 1,
       [](char* b, const std::string& c) {
         DelFriendRequest r;
         Fill(r, c);
         r.buffer = b;
         return QZ_DelFriend_CombStr(r);
       }},
      {"QZ_PoiToFriend_CombStr", SNS_REQUEST_MAX, 1,
       [](char* b, const std::string& c) {
         PoiToFriendRequest r;
         Fill(r, c);
         r.poi_folder = 1;
         r.type = 1;
         r.buffer = b;
         return QZ_PoiToFriend_CombStr(r);
       }},
      {"QZ_SetPublic_CombStr", SNS_REQUEST_MAX, 1,
       [](char* b, const std::string& c) {
         SetPublicRequest r;
         Fill(r, c);
         r.poi_folder = 1;
         r.source = 1;
         r.folder = SNS_FOLDER_DISPLAY;
         r.is_public = 1;
         r.buffer = b;
         return QZ_SetPublic_CombStr(r);
       }},
      {"QZ_BrowMsg_CombStr", SNS_REQUEST_MAX, 1,
       [](char* b, const std::string& c) {
         BrowseMessagesRequest r;
         Fill(r, c);
         r.box = INT_MIN;
         r.pagesize = r.pagenum = INT_MAX;
         r.buffer = b;
         return QZ_BrowMsg_CombStr(r);
       }},
      {"QZ_ProcMsg_CombStr", SNS_REQUEST_MAX, 1,
       [](char* b, const std::string& c) {
         ProcessMessageRequest r;
         Fill(r, c);
         r.command = 1;
         r.buffer = b;
         return QZ_ProcMsg_CombStr(r);
       }},
      {"QZ_SendSite_CombStr", SNS_REQUEST_MAX, -2,
       [](char* b, const std::string& c) {
         SendMessageRequest r;
         Fill(r, c);
         r.buffer = b;
         r.bufferLength = SNS_REQUEST_MAX;
         return QZ_SendSite_CombStr(r);
       }},
      {"QZ_SendM10d_CombStr", SNS_REQUEST_MAX, -2,
       [](char* b, const std::string& c) {
         SendMessageRequest r;
         Fill(r, c);
         r.buffer = b;
         r.bufferLength = SNS_REQUEST_MAX;
         return QZ_SendM10d_CombStr(r);
       }},
      {"Arch_ReportingComstr", ARCH_REQUEST_MAX, 1,
       [](char* b, const std::string& c) {
         ArchReportRequest r;
         Fill(r, c);
         r.longitude = r.latitude = r.accuracy = r.speed = r.direct = INT_MAX;
         r.is_offset = 1;
         r.buffer = b;
         return Arch_ReportingComstr(r);
       }},
      {"Arch_OffPOISaveComstr", ARCH_REQUEST_MAX, 1,
       [](char* b, const std::string& c) {
         ArchSavePoisRequest r;
         Fill(r, c);
         r.idCount = ARCH_SAVE_ID_COUNT;
         r.use_type = 1;
         r.buffer = b;
         return Arch_OffPOISaveComstr(r);
       }},
      {"Arch_DelComstr", ARCH_REQUEST_MAX, 1,
       [](char* b, const std::string& c) {
         ArchDeleteRequest r;
         Fill(r, c);
         r.source = 1;
         r.poi_folder = 1;
         r.folder = 1;
         for (int32_t& id : r.ids) id = INT_MIN;
         r.idCount = ARCH_DELETE_ID_COUNT;
         r.buffer = b;
         return Arch_DelComstr(r);
       }},
      {"Arch_CleanComstr", ARCH_REQUEST_MAX, 1,
       [](char* b, const std::string& c) {
         ArchCleanRequest r;
         Fill(r, c);
         r.source = 1;
         r.poi_folder = 1;
         r.folder = 1;
         r.buffer = b;
         return Arch_CleanComstr(r);
       }},
      {"Arch_MySpaceComstr", ARCH_REQUEST_MAX, 1,
       [](char* b, const std::string& c) {
         ArchSpaceRequest r;
         Fill(r, c);
         r.sources = 8;
         r.poi_folder = 4;
         r.folders = 0x7FFF;
         r.pagesize = r.pagenum = INT_MAX;
         r.buffer = b;
         return Arch_MySpaceComstr(r);
       }},
      {"QZ_TipsReqCombStr", ARCH_REQUEST_MAX, 1,
       [](char* b, const std::string& c) {
         TipsRequest r;
         Fill(r, c);
         r.pagesize = r.pagenum = INT_MAX;
         r.buffer = b;
         return QZ_TipsReqCombStr(r);
       }},
      {"Arch_UserPOISaveComstr", ARCH_REQUEST_MAX, -2,
       [](char* b, const std::string& c) {
         char path[ARCH_PATH_SIZE];
         ArchUserPoiRequest r;
         Fill(r, c);
         r.longitude = r.latitude = r.adcode = INT_MAX;
         r.origin_type = r.bind_road = 1;
         r.is_offset = 1;
         r.path = path;
         r.body = b;
         r.bodyLength = ARCH_REQUEST_MAX;
         return Arch_UserPOISaveComstr(r);
       }},
      {"MLY_LoginCombStr", MLY_LOGIN_REQUEST_MAX, 1,
       [](char* b, const std::string& c) {
         MlyLoginRequest r;
         Fill(r, c);
         r.buffer = b;
         return MLY_LoginCombStr(MLY_LOGIN_EMAIL, r);
       }},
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
         r.isPublic = INT_MIN;
         return PRB_ConfigfileCombStr(&r, b);
       }},
      {"PRB_BoardPicCombStr", PRB_BOARD_REQUEST_MAX, 1,
       [](char* b, const std::string& c) {
         PrbBoardInput r;
         Fill(r, c);
         r.city = r.width = r.height = r.whscale = INT_MIN;
         int length = 0;
         return PRB_BoardPicCombStr(&r, b, &length);
       }},
      {"RT_HttpLogon_CombURL", RT_LOGON_URL_SIZE, -2,
       [](char* b, const std::string& c) {
         RTLogonInfo r;
         Fill(r, c);
         return RT_HttpLogon_CombURL(r, b);
       }},
      {"RT_HttpBatchInfo_CombURL", RT_DATA_URL_SIZE, -2,
       [](char* b, const std::string&) { return RT_HttpBatchInfo_CombURL(INT_MIN, b); }},
      {"RT_HttpGetRTData_CombURL", RT_DATA_URL_SIZE, -2,
       [](char* b, const std::string&) { return RT_HttpGetRTData_CombURL(INT_MIN, 1, b); }},
      {"EVR_UserTrafficUpload_CombStr", EVR_UPLOAD_BODY_MAX(0), 1,
       [](char* b, const std::string& c) {
         EvrReport r;
         Fill(r, c);
         r.longitude = r.latitude = r.layerid = r.layertag = INT_MAX;
         r.photo = nullptr;
         r.photoLength = 0;
         int length = 0;
         return EVR_UserTrafficUpload_CombStr(&r, b, &length);
       }},
      {"NET_ByBusReqCombStr", 1024, -2,
       [](char* b, const std::string& c) {
         BusPlanRequest r;
         Fill(r, c);
         r.startLongitude = r.startLatitude = r.endLongitude = r.endLatitude = INT_MAX;
         r.mode = r.number = r.batch = SHRT_MAX;
         return NET_ByBusReqCombStr(&r, b, 1024);
       }},
      {"QZ_CombineParamString", 14 + QZ_COMMON_PARAMS_MAX, -2,
       [](char* b, const std::string& c) {
         QZCommonParam r;
         Fill(r, c);
         r.compress = 0;
         r.buffer = b;
         return QZ_CombineParamString("/path/to/this?", r);
       }},
      {"QZ_CombineUrlString", QZ_URL_PAIR_MAX, -2,
       [](char* b, const std::string& c) {
         std::string key(4096, c[0]), value(4096, c[0]);
         for (size_t i = 0; i < key.size(); ++i) key[i] = value[i] = c[i % c.size()];
         return QZ_CombineUrlString(key.c_str(), value.c_str(), INT_MAX, b);
       }},
      {"QZ_CombineGbkString_GET", QZ_URL_PAIR_MAX, -2,
       [](char* b, const std::string& c) {
         std::string key(4096, c[0]), value(4096, c[0]);
         for (size_t i = 0; i < key.size(); ++i) key[i] = value[i] = c[i % c.size()];
         return QZ_CombineGbkString_GET(key.c_str(), value.c_str(), INT_MAX, b);
       }},
      {"MLY_CombineUrlString", QZ_URL_PAIR_MAX, -2,
       [](char* b, const std::string& c) {
         std::string key(4096, c[0]), value(4096, c[0]);
         for (size_t i = 0; i < key.size(); ++i) key[i] = value[i] = c[i % c.size()];
         return MLY_CombineUrlString(key.c_str(), value.c_str(), INT_MAX, b);
       }},
  };
}

class RequestRooms : public ::testing::TestWithParam<size_t> {
 protected:
  qztest::Hooks hooks_{true, true};
};

TEST_P(RequestRooms, EveryFieldFullStaysWithinTheRoom) {
  const Row row = Rows()[GetParam()];
  for (const std::string& character : {kUtf8Character, kGbkCharacter}) {
    SCOPED_TRACE(row.name + std::string(character == kGbkCharacter ? " GBK" : " UTF-8"));
    // Exactly the room: AddressSanitizer reports a byte written past it.
    std::unique_ptr<char[]> buffer(new char[row.room]);
    std::memset(buffer.get(), 0x7F, row.room);
    const int answer = row.call(buffer.get(), character);
    const bool untouched = std::all_of(buffer.get(), buffer.get() + row.room, [](char b) { return b == 0x7F; });
    if (row.success != -2 && answer != row.success) {
      EXPECT_TRUE(untouched || buffer[0] == '\0') << "a refused request leaves no text, answer " << answer;
    } else if (!untouched) {
      EXPECT_NE(std::memchr(buffer.get(), '\0', row.room), nullptr) << "no terminated text within the room";
    }
  }
}

std::string RowName(const ::testing::TestParamInfo<size_t>& info) { return Rows()[info.param].name; }

INSTANTIATE_TEST_SUITE_P(Builders, RequestRooms, ::testing::Range<size_t>(0, Rows().size()), RowName);

// The requests the rooms were seen to overflow, with the lengths worked out
// by hand: one character more than the room is refused with an empty text,
// the request 13 characters shorter is written whole.
TEST(RequestRoomsNamed, AHotelSearchOneFieldPastTheRoomIsRefused) {
  qztest::Hooks hooks(false, true);
  auto gbk = [](int characters) {
    std::string text;
    for (int i = 0; i < characters; ++i) text += kGbkCharacter;  // 9 characters each once encoded
    return text;
  };
  int32_t ids[56];
  for (int32_t& id : ids) id = 12345678;
  HotelSearchOptions options{};
  std::memcpy(options.zone, gbk(15).c_str(), 31);
  HotelSearchRequest request{};
  request.idCount = 56;
  request.ids = ids;
  request.city = 12345678;
  request.hprice = 99999;
  request.lprice = 88888;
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
  EXPECT_STREQ(buffer.get(), "");
  request.lprice = 0;  // 1,021 characters
  EXPECT_EQ(QZ_HotelInfo_CombStr(request), 1);
  EXPECT_EQ(std::strlen(buffer.get()), 1021u);
  // Sixty ids (539 characters) pass the id list's 511: refused, not cut.
  int32_t sixty[60];
  for (int32_t& id : sixty) id = 12345678;
  request = HotelSearchRequest{};
  request.idCount = 60;
  request.ids = sixty;
  request.buffer = buffer.get();
  EXPECT_EQ(QZ_HotelInfo_CombStr(request), 0);
  EXPECT_STREQ(buffer.get(), "");
}

TEST(RequestRoomsNamed, StockCodesThatAreNotDigitsAreRefusedPastTheRoom) {
  std::unique_ptr<char[]> buffer(new char[STOCK_REQUEST_MAX]);
  struct Case {
    int codes;
    int answer;
  };
  // 73 codes: a list of 510 characters, 438 of them encoded as three: past
  // the room. 80 codes: 559 characters, past the list's 511. 2 codes fit.
  for (const Case c : {Case{73, 0}, Case{80, 0}, Case{2, 1}}) {
    const std::string codes(static_cast<size_t>(c.codes) * 6, '#');  // each '#' goes out as "%23"
    StockIndexRequest request{};
    request.codeCount = c.codes;
    request.codes = codes.data();
    request.common.buffer = buffer.get();
    EXPECT_EQ(QZ_StockIndex_CombStr(request), c.answer) << c.codes;
    if (c.answer == 0) {
      EXPECT_STREQ(buffer.get(), "") << c.codes;
    }
  }
  EXPECT_NE(std::strstr(buffer.get(), "&code=%23%23%23%23%23%23,%23%23%23%23%23%23"), nullptr);
}

}  // namespace
