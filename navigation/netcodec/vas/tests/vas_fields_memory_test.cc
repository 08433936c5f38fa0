// Value-added answers read with each C-allocator block refused in turn (one
// block, the rest granted): an answer of success holds every record and every
// field the answer gave (a field read without memory is no empty field, and a
// record that lost one is not left out), any other answer is the parse's
// memory failure and hands out none.
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>

#include "each_block_refused.h"
#include "gtest/gtest.h"
#include "guidenet/qznet.h"
#include "guidenet/vas_calendar_news.h"
#include "guidenet/vas_gas.h"
#include "guidenet/vas_hotel.h"
#include "guidenet/vas_places.h"
#include "guidenet/vas_stock.h"
#include "guidenet/vas_weather.h"

namespace {
namespace vasfields {  // names of their own in the unity build

using ::fieldmemory::EachBlockRefused;
using ::fieldmemory::HandedOut;

// One record, or the XML reader's failure or the list's memory failure.
const ::fieldmemory::Whole kOne{1, {QZ_NOT_WELL_FORMED, QZ_NO_CONTENT}};

// The total of an earlier answer, in the caller's record: an answer that
// fails leaves it so.
constexpr int32_t kEarlierTotal = 40;

// Every answer here begins with the XML declaration, so the reader's own allocations for it are
// among the blocks that get refused.
const std::string kHead = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
// Wraps a body in the "ats" root with a successful result and code. A parse that hands out nothing
// then does so because of the refused block, not because of the answer.
std::string Ats(const std::string& body) { return kHead + "<ats><result>true</result><code>1</code>" + body + "</ats>"; }

// Sets the pattern for the tests below: the first lambda parses, the second checks what came out,
// releases it and reports the number of records. The variables stand outside both lambdas because
// they carry the result from one to the other.
TEST(FieldsWithoutMemory, GasTypesAndBrands) {
  const std::string types = Ats("<gastypelist><t><gastypeid>93</gastypeid><gastype_zh>z</gastype_zh>"
                                "<gastype_en>Petrol 93</gastype_en></t></gastypelist>");
  GasType* type = nullptr;
  int count = 0;
  EachBlockRefused([&] {
                     return QZ_GastypeList_Parse(types.data(), static_cast<int>(types.size()), &type, &count, nullptr);
                   },
                   [&] {
                     return HandedOut(type, count, [&] {
                       EXPECT_EQ(type[0].gastypeid, 93);
                       EXPECT_STREQ(type[0].gastype_zh, "z");
                       EXPECT_STREQ(type[0].gastype_en, "Petrol 93");
                     }, [](auto* records, int n) { QZ_FreeGastypeList(records, n); });
                   }, kOne);
  const std::string brands = Ats("<brandlist><b><gasbrandid>7</gasbrandid><gastype_zh>s</gastype_zh>"
                                 "<gastype_en>Shell</gastype_en><brand_img>i.png</brand_img></b></brandlist>");
  // The count is shared with the gas types above, while each record type has its own pointer and
  // its own release function.
  GasBrand* brand = nullptr;
  EachBlockRefused(
      [&] { return QZ_GasbrandList_Parse(brands.data(), static_cast<int>(brands.size()), &brand, &count, nullptr); },
      [&] {
        return HandedOut(brand, count, [&] {
          EXPECT_EQ(brand[0].gasbrandid, 7);
          EXPECT_STREQ(brand[0].gastype_zh, "s");
          EXPECT_STREQ(brand[0].gastype_en, "Shell");
          EXPECT_STREQ(brand[0].brand_img, "i.png");
        }, [](auto* records, int n) { QZ_FreeGasbrandList(records, n); });
      }, kOne);
}

TEST(FieldsWithoutMemory, GasStationsAndDetail) {
  const std::string stations =
      Ats("<total>1</total><gaslist><item><gasid>g1</gasid><name>n</name><address>a</address><brandid>7</brandid>"
          "<latitude>39.5</latitude><longitude>116.25</longitude><adcode>110000</adcode>"
          "<pricelist><p><gastypeid>93</gastypeid><price>7.5</price></p></pricelist></item></gaslist>");
  GasSearchResult result{};
  // Set to a value the answer does not contain: the answer says 1, so a 40 after a failure shows
  // that the parse did not touch the field.
  result.total = kEarlierTotal;
  EachBlockRefused(
      [&] { return QZ_GasInfo_Parse(stations.data(), static_cast<int>(stations.size()), &result, nullptr); },
      [&] {
        // Without a station array the number of stations is taken as 0, so a leftover stationCount
        // can't pass for a result.
        const int count = result.stations != nullptr ? result.stationCount : 0;
        if (count == 0) {
          EXPECT_EQ(result.total, kEarlierTotal) << "a failure hands out no total";
        }
        if (count > 0) {
          const GasStation& s = result.stations[0];
          EXPECT_STREQ(s.gasid, "g1");
          EXPECT_STREQ(s.name, "n");
          EXPECT_STREQ(s.address, "a");
          EXPECT_EQ(s.brandid, 7);
          // 39.5 and 116.25 are exact in binary, so multiplied by 1000000 they give whole numbers
          // and can be compared with literals.
          EXPECT_EQ(s.latitude, 39500000);
          EXPECT_EQ(s.longitude, 116250000);
          EXPECT_STREQ(s.adcode, "110000");
          EXPECT_EQ(s.priceCount, 1);
          // An EXPECT failure does not end the test, so the price is read only if there is one.
          // Otherwise a missing price would turn a failed check into a bad access.
          if (s.priceCount == 1) {
            EXPECT_EQ(s.prices[0].gastypeid, 93);
          }
          if (s.priceCount == 1) {
            EXPECT_EQ(s.prices[0].price, 7.5f);
          }
          EXPECT_EQ(result.total, 1);
        }
        // Runs after a failure as well as after a success. The record is then rebuilt with the
        // earlier total, so that each run starts from the same state.
        QZ_FreeGasInfo(&result);
        result = GasSearchResult{};
        result.total = kEarlierTotal;
        return count;
      }, kOne);
  // The station reader on its own: a station that lost a field answers 0
  // (what it read is the caller's to free, as after its prices' refusal).
  XmlAccessorOps ops{};
  XmlFileAccessor accessor{};
  char error[XML_ERROR_TEXT_SIZE] = "";
  // The tree is read before the refusals begin, so in the runs below only the station reader's own
  // blocks are refused. ASSERT is needed because everything after it works on this tree.
  ASSERT_EQ(T_ImportXMLData(&ops, &accessor, stations.data(), static_cast<int>(stations.size()), error), 1);
  auto* ats = static_cast<PtxElement*>(ops.rootElement("ats", &accessor)->data);
  PtxElement* gaslist = nullptr;
  for (int index = 0; PtxElement* e = PtxEnumElements(ats, &index);) {
    if (std::strcmp(e->name, "gaslist") == 0) gaslist = e;
  }
  ASSERT_NE(gaslist, nullptr);
  int item = 0;
  // The element belongs to the tree held by the accessor, so the accessor may be released only
  // after the last run.
  PtxElement* first = PtxEnumElements(gaslist, &item);
  GasStation station{};
  int answered = 0;
  // The answer is stored as well as returned, because the second lambda needs it to tell a
  // complete station from a partial one.
  EachBlockRefused([&] { return answered = QZ_GetGasInfoItem(&station, first); },
                   [&] {
                     if (answered == 1) {
                       EXPECT_STREQ(station.gasid, "g1");
                       EXPECT_STREQ(station.name, "n");
                       EXPECT_STREQ(station.address, "a");
                       EXPECT_EQ(station.brandid, 7);
                       EXPECT_STREQ(station.adcode, "110000");
                       EXPECT_EQ(station.priceCount, 1);
                     }
                     // The station stands alone and is in no search result, so its three allocated
                     // members are freed one by one. This is done for an answer of 0 too, when
                     // some of them may already have been filled.
                     qznet_free(station.name);
                     qznet_free(station.address);
                     qznet_free(station.prices);
                     station = GasStation{};
                     // This reader answers 1 for a complete station and 0 for a failure, whereas
                     // the parses answer 0 for success. That is why it gets an expectation of its
                     // own in place of kOne.
                     return answered;
                   }, ::fieldmemory::Whole{1, {0}, 1});
  ReleaseXmlFileAccessor(&accessor);

  const std::string detail =
      Ats("<gasinfo><id>g1</id><name>n</name><address>a</address><company>c</company><companytype>t</companytype>"
          "<discountdesc>d</discountdesc><brandid>7</brandid><isdiscount>1</isdiscount><telephone>123</telephone>"
          "<latitude>39.5</latitude><longitude>116.25</longitude><services><item>wash</item></services>"
          "<pricelist><p><gastypeid>93</gastypeid><price>7.5</price></p></pricelist></gasinfo>");
  GasDetail read{};
  // Kept outside because a detail has no record count: the status is what tells a complete one
  // from a failed one.
  int status = 0;
  EachBlockRefused(
      [&] { return status = QZ_GasDetailInfo_Parse(detail.data(), static_cast<int>(detail.size()), &read, nullptr); },
      [&] {
        // Both flags have to be worked out before the record is freed and reset below.
        const bool whole = status == 0;
        // A detail that failed holds nothing.
        const bool held = read.name != nullptr || read.address != nullptr || read.services != nullptr ||
                          read.prices != nullptr || read.id[0] != '\0';
        if (whole) {
          EXPECT_STREQ(read.id, "g1");
          // These five are allocated texts, so a null here means that a field was lost although
          // the parse reported success.
          for (const char* text : {read.name, read.address, read.company, read.companytype, read.discountdesc}) {
            EXPECT_NE(text, nullptr);
          }
          EXPECT_EQ(read.brandid, 7);
          EXPECT_EQ(read.isdiscount, 1);
          EXPECT_STREQ(read.telephone, "123");
          EXPECT_EQ(read.latitude, 39500000);
          EXPECT_EQ(read.longitude, 116250000);
          EXPECT_EQ(read.serviceCount, 1);
          if (read.serviceCount == 1) {
            EXPECT_STREQ(read.services[0], "wash");
          }
          EXPECT_EQ(read.priceCount, 1);
          if (read.priceCount == 1) {
            EXPECT_EQ(read.prices[0].price, 7.5f);
          }
        }
        QZ_FreeGasDetailInfo(&read);
        read = GasDetail{};
        // A failed detail that still holds something is reported as one record, although a failure
        // must hand out none. Leftovers thus show up as a mismatch instead of being freed
        // unnoticed.
        return whole || held ? 1 : 0;
      }, kOne);
}


// The city list's result element is capitalised, the hotels' is not.
std::string Hotel(const std::string& result, const std::string& body) {
  // Takes the name of the result element as a parameter, so one helper can build both spellings.
  return kHead + "<hotel><" + result + ">OK</" + result + ">" + body + "</hotel>";
}

TEST(FieldsWithoutMemory, HotelCitiesListAndDetails) {
  const std::string cities = Hotel("Result", "<Total>1</Total><City><CityID>10</CityID><CityName>bj</CityName>"
                                             "<CityEName>Beijing</CityEName></City>");
  HotelCity* city = nullptr;
  int count = 0;
  int total = 0;
  EachBlockRefused(
      [&] {
        return QZ_HotelCityList_Parse(cities.data(), static_cast<int>(cities.size()), &city, &count, &total, nullptr);
      },
      [&] {
        if (count == 0) {
          // Nothing in this lambda sets the total back, so after a run that left it at 1 the zero
          // has to come from the parse itself.
          EXPECT_EQ(total, 0) << "a failure hands out no total";
        }
        return HandedOut(city, count, [&] {
          EXPECT_EQ(city[0].cityId, 10);
          EXPECT_STREQ(city[0].cityName, "bj");
          EXPECT_STREQ(city[0].cityEName, "Beijing");
          // The total is checked only together with a record, since on failure it must be 0.
          EXPECT_EQ(total, 1);
        }, [](auto* records, int) { QZ_FreeHotelCityList(records); });
      }, kOne);

  // Shared by the list and the detail answer, as both carry the same summary fields. expectSummary
  // checks them in both places, so a change here needs one there.
  const std::string summary = "<Hotel>42</Hotel><HotelName>h</HotelName><Currency>RMB</Currency>"
                              "<CurrencyName>y</CurrencyName><TimeStamp>t1</TimeStamp><Star>4</Star><HStar>5</HStar>"
                              "<LowPrice>300</LowPrice><CustomerEval>4.5</CustomerEval>";
  const auto expectSummary = [](const HotelSummary& h) {
    EXPECT_EQ(h.id, 42);
    EXPECT_STREQ(h.hotelName, "h");
    EXPECT_STREQ(h.currency, "RMB");
    EXPECT_STREQ(h.currencyName, "y");
    EXPECT_STREQ(h.timeStamp, "t1");
    EXPECT_EQ(h.starRating, 4);
    EXPECT_EQ(h.hotelStar, 5);
    EXPECT_EQ(h.lowestPrice, 300.0f);
    EXPECT_EQ(h.customerRating, 4.5f);
  };
  const std::string list = Hotel("result", "<HotelDetails><h>" + summary + "</h></HotelDetails>");
  HotelListResult result{};
  EachBlockRefused([&] { return QZ_HotelList_Parse(list.data(), static_cast<int>(list.size()), &result, nullptr); },
                   [&] {
                     if (result.count > 0) expectSummary(result.hotels[0]);
                     // Returns the count and clears it in one step. Otherwise a following run that
                     // fails could leave the old count standing and look like a success.
                     return std::exchange(result.count, 0);
                   }, kOne);

  // Nests lists inside the hotel: places, rooms and a picture. Refusing a block deep inside must
  // fail the whole hotel, not just shorten one of its lists.
  const std::string details =
      Hotel("result", "<HotelDetails><h>" + summary + "<MLon>116.5</MLon><MLat>39.5</MLat><Brief>b</Brief><Zone>z</Zone>"
            "<Address>a</Address><ForePicture><URL>p.jpg</URL></ForePicture>"
            "<PlaceInfoEntitys><p><PlaceName>pn</PlaceName><TypeName>tn</TypeName><Distance>0.5</Distance></p>"
            "</PlaceInfoEntitys><RoomDetails><r><Room>7</Room><Person>2</Person><Name>rn</Name>"
            "<Price>250</Price><KingSize>Y</KingSize></r></RoomDetails></h></HotelDetails>");
  HotelDetail* hotel = nullptr;
  EachBlockRefused([&] {
                     // Unlike the other parses here, this one has no parameter for a message.
                     return QZ_HotelDetail_Parse(details.data(), static_cast<int>(details.size()), &hotel, &count);
                   },
                   [&] {
                     return HandedOut(hotel, count, [&] {
                       const HotelDetail& h = hotel[0];
                       expectSummary(h.summary);
                       EXPECT_EQ(h.longitude, 116500000);
                       EXPECT_EQ(h.latitude, 39500000);
                       EXPECT_STREQ(h.brief, "b");
                       EXPECT_STREQ(h.zone, "z");
                       EXPECT_STREQ(h.address, "a");
                       EXPECT_STREQ(h.picture, "p.jpg");
                       EXPECT_EQ(h.placeCount, 1);
                       if (h.placeCount == 1) {
                         EXPECT_STREQ(h.places[0].placeName, "pn");
                         EXPECT_STREQ(h.places[0].typeName, "tn");
                         // The distance is expected scaled by a million, as the coordinates are:
                         // 0.5 becomes 500000.
                         EXPECT_EQ(h.places[0].distance, 500000.0f);
                       }
                       EXPECT_EQ(h.roomCount, 1);
                       if (h.roomCount == 1) {
                         EXPECT_EQ(h.rooms[0].roomId, 7);
                         EXPECT_EQ(h.rooms[0].persons, 2);
                         EXPECT_STREQ(h.rooms[0].name, "rn");
                         EXPECT_EQ(h.rooms[0].price, 250.0f);
                         EXPECT_EQ(h.rooms[0].kingSize, 'Y');
                       }
                     }, [](auto* records, int n) { QZ_FreeHotelDetail(records, n); });
                   }, kOne);
}

// Does for the services with a plain OK result what Ats does for the signed ones. The root name is
// a parameter because each service has its own.
std::string Root(const std::string& root, const std::string& body) {
  return kHead + "<" + root + "><result>OK</result>" + body + "</" + root + ">";
}

TEST(FieldsWithoutMemory, RestaurantsAndParkingLots) {
  // A list of categories is read from two entries on.
  const std::string category = "<c><type>t1</type><name>n</name><keytype2>k2</keytype2><keytype>k</keytype></c>";
  const std::string categories = Root("mapapi", "<categories>" + category + category + "</categories>");
  // Expects two records and accepts the same failures as kOne. A run that hands out only one of
  // the two categories must not pass.
  const ::fieldmemory::Whole two{2, kOne.failures};
  RestaurantCategory* read = nullptr;
  int count = 0;
  EachBlockRefused(
      [&] {
        return QZ_GetCategory_Parse(categories.data(), static_cast<int>(categories.size()), &read, &count, nullptr);
      },
      [&] {
        return HandedOut(read, count, [&] {
          // Both entries come from the same text, so one set of checks fits each. The loop makes
          // sure that a field lost in the second record is noticed too.
          for (int i = 0; i < count; ++i) {
            EXPECT_STREQ(read[i].type, "t1");
            EXPECT_STREQ(read[i].name, "n");
            EXPECT_STREQ(read[i].keytype2, "k2");
            EXPECT_STREQ(read[i].keytype, "k");
          }
        }, [](auto* records, int) { QZ_FreeCategory(records); });
      }, two);

  const std::string restaurants =
      Root("mapapi", "<total>7</total><poi_list><p><type_code>050</type_code><name>r</name><address>a</address><x>116.5</x>"
                     "<y>39.5</y><average>80</average><distance>120</distance><score>4</score>"
                     "<imageUrl>i.png</imageUrl></p></poi_list>");
  // The caller's record holds an earlier answer's list, which is the
  // caller's: a success replaces it without freeing it, a failure leaves the
  // record as it was.
  RestaurantItem earlierItems[1] = {};
  const RestaurantResult earlier{kEarlierTotal, 1, earlierItems};
  RestaurantResult result = earlier;
  EachBlockRefused(
      [&] { return QZ_Restaurant_Parse(restaurants.data(), static_cast<int>(restaurants.size()), &result, nullptr); },
      [&] {
        // An unchanged pointer means that the parse failed. The total and the item count must then
        // still be 40 and 1, and nothing is freed, because the list belongs to the test.
        if (result.items == earlierItems) {
          EXPECT_EQ(result.total, kEarlierTotal) << "a failure hands out no total";
          EXPECT_EQ(result.itemCount, 1);
          return 0;
        }
        EXPECT_NE(result.items, nullptr) << "a failure leaves the caller's list";
        // A null list counts as no items, which keeps the checks below from reading through it
        // after the EXPECT above has failed.
        const int items = result.items != nullptr ? result.itemCount : 0;
        if (items > 0) {
          const RestaurantItem& r = result.items[0];
          EXPECT_STREQ(r.type_code, "050");
          EXPECT_STREQ(r.name, "r");
          EXPECT_STREQ(r.address, "a");
          EXPECT_STREQ(r.imageUrl, "i.png");
          EXPECT_EQ(r.x, 116500000);
          EXPECT_EQ(r.y, 39500000);
          EXPECT_EQ(r.average, 80);
          EXPECT_EQ(r.distance, 120);
          EXPECT_EQ(r.score, 4);
          EXPECT_EQ(result.total, 7);
        }
        // Only a list made by the parse gets here. Afterwards the earlier answer is put back, so
        // that the next run again has something to leave alone.
        QZ_FreeRestInfo(result.items, result.itemCount);
        result = earlier;
        return items;
      }, kOne);

  // The list's attribute is its entry that is no parking lot.
  const std::string parking =
      Root("parking", "<parking_list size=\"1\"><p><id>p1</id><name>n</name><address>a</address><fees>f</fees>"
                      "<latlng>39.5,116.5</latlng><open_time>08:00</open_time><close_time>22:00</close_time>"
                      "<status>1</status><last_update>2024-06-01</last_update></p></parking_list>");
  // One text, "39.5,116.5", fills two fields, latitude first. The two values differ, so swapping
  // them would be noticed.
  ParkingLot* lot = nullptr;
  EachBlockRefused([&] {
                     return QZ_ParkInfo_Parse(parking.data(), static_cast<int>(parking.size()), &lot, &count, nullptr);
                   },
                   [&] {
                     return HandedOut(lot, count, [&] {
                       EXPECT_STREQ(lot[0].id, "p1");
                       EXPECT_STREQ(lot[0].name, "n");
                       EXPECT_STREQ(lot[0].address, "a");
                       EXPECT_STREQ(lot[0].fees, "f");
                       EXPECT_EQ(lot[0].latitude, 39500000);
                       EXPECT_EQ(lot[0].longitude, 116500000);
                       EXPECT_STREQ(lot[0].open_time, "08:00");
                       EXPECT_STREQ(lot[0].close_time, "22:00");
                       EXPECT_EQ(lot[0].status, 1);
                       EXPECT_STREQ(lot[0].last_update, "2024-06-01");
                     }, [](auto* records, int n) { QZ_FreeParkInfo(records, n); });
                   }, kOne);
}

TEST(FieldsWithoutMemory, StockListsInfoAndIndexes) {
  // Shared by the three kinds of stock answer, which also have the exchange given as text and read
  // into a constant.
  const std::string shared = "<code>600000</code><name>n</name><exchange>sh</exchange>";
  const std::string lists =
      Root("stock", "<Total>3</Total><items><item>" + shared + "<pyname>PF</pyname></item></items>");
  StockListItem* list = nullptr;
  StockInfo* info = nullptr;
  StockIndex* index = nullptr;
  int count = 0;
  int total = 0;
  // Makes the parse step for one answer and kind, since a single function reads all three. The
  // kind is copied into the lambda, but the answer is held by reference, so it must be a named
  // string that outlives the runs and not a temporary.
  const auto parse = [&](const std::string& answer, int kind) {
    return [&answer, kind, &list, &info, &index, &count, &total] {
      return QZ_TServiceStock_Parse(answer.data(), static_cast<int>(answer.size()), &list, &info, &index, &count,
                                    &total, nullptr, kind);
    };
  };
  EachBlockRefused(parse(lists, STOCK_KIND_LIST), [&] {
    if (count == 0) {
      // As with the hotel cities, this lambda does not clear the total, so it has to be the parse
      // that leaves 0 after a failure.
      EXPECT_EQ(total, 0) << "a failure hands out no total";
    }
    return HandedOut(list, count, [&] {
      EXPECT_STREQ(list[0].code, "600000");
      EXPECT_STREQ(list[0].name, "n");
      EXPECT_STREQ(list[0].pyname, "PF");
      EXPECT_EQ(total, 3);
      EXPECT_EQ(list[0].exchange, STOCK_EXCHANGE_SH);
    }, [](auto* records, int) { QZ_FreeStockList(records); });
  }, kOne);

  // The fields that information and index records have in common beyond the list's, kept apart
  // because the list answer does not carry them.
  const std::string tail = "<trade_amount>100</trade_amount><turnover>2000</turnover><timestamp>t1</timestamp>";
  const std::string infos = Root("stock", "<items><item>" + shared + tail + "<current_price>9.5</current_price>"
                                          "<ud_range>1%</ud_range><handover>2%</handover><status>0</status>"
                                          "</item></items>");
  // The parameter is generic so that the same checks serve StockInfo and StockIndex, two separate
  // types with members of the same names.
  const auto expectShared = [](const auto& r) {
    EXPECT_STREQ(r.code, "600000");
    EXPECT_STREQ(r.name, "n");
    EXPECT_EQ(r.exchange, STOCK_EXCHANGE_SH);
    EXPECT_STREQ(r.trade_amount, "100");
    EXPECT_STREQ(r.turnover, "2000");
    EXPECT_STREQ(r.timestamp, "t1");
  };
  EachBlockRefused(parse(infos, STOCK_KIND_INFO), [&] {
    return HandedOut(info, count, [&] {
      expectShared(info[0]);
      // 9.5 and 3050.5 below are exact in binary, so comparing for equality is sound.
      EXPECT_EQ(info[0].current_price, 9.5);
      EXPECT_STREQ(info[0].ud_range, "1%");
      EXPECT_STREQ(info[0].handover, "2%");
      EXPECT_EQ(info[0].status, 0);
    }, [](auto* records, int n) { QZ_FreeStockInfo(records, n); });
  }, kOne);

  const std::string indexes =
      Root("stock", "<items><item>" + shared + tail + "<current_index>3050.5</current_index></item></items>");
  EachBlockRefused(parse(indexes, STOCK_KIND_INDEX), [&] {
    return HandedOut(index, count, [&] {
      expectShared(index[0]);
      EXPECT_EQ(index[0].current_index, 3050.5);
    }, [](auto* records, int) { QZ_FreeStockIndex(records); });
  }, kOne);
}

// Covers the three readers of the weather service. They release their records in three different
// ways, so regions and summaries are handled by hand and only the forecast goes through HandedOut.
TEST(FieldsWithoutMemory, WeatherRegionsForecastsAndSummaries) {
  // The list's attribute is its entry that is no region.
  const std::string regions = Ats("<regions total=\"1\"><r adcode=\"110000\" province=\"p\" city=\"c\" "
                                  "longitude=\"116.5\" latitude=\"39.5\" level=\"2\" last_update=\"u\"/></regions>");
  WeatherRegion* region = nullptr;
  WeatherForecast* forecast = nullptr;
  int count = 0;
  EachBlockRefused(
      [&] {
        // The forecast pointer may be null here because only the pointer of the requested kind is
        // needed; the forecast call below leaves out the regions instead.
        return QZ_Weather_Parse(regions.data(), static_cast<int>(regions.size()), &region, nullptr, &count, nullptr,
                                WEATHER_KIND_REGIONS);
      },
      [&] {
        if (count == 0) {
          // The pointer is set back to null after each success, so anything else here would be an
          // array handed out by a failed parse.
          EXPECT_EQ(region, nullptr);
          return 0;
        }
        EXPECT_STREQ(region[0].adcode, "110000");
        EXPECT_STREQ(region[0].province, "p");
        EXPECT_STREQ(region[0].city, "c");
        EXPECT_EQ(region[0].longitude, 116500000);
        EXPECT_EQ(region[0].latitude, 39500000);
        EXPECT_EQ(region[0].level, 2);
        EXPECT_STREQ(region[0].last_update, "u");
        // A region holds its texts inside the record, so freeing the array releases everything.
        qznet_free(region);
        region = nullptr;
        return std::exchange(count, 0);
      }, kOne);

  // The daynight value stands before the texts because it chooses their slot: with 1 they land in
  // index 1 of each array. A single day entry makes a single record.
  const std::string forecasts =
      Ats("<weather><forecast><day><item><date>2024-06-01</date><daynight>1</daynight><temperature>30</temperature>"
          "<weather_desc>sun</weather_desc><wind_power>3</wind_power><wind_direction>n</wind_direction>"
          "<last_update>u</last_update></item></day></forecast></weather>");
  EachBlockRefused(
      [&] {
        return QZ_Weather_Parse(forecasts.data(), static_cast<int>(forecasts.size()), nullptr, &forecast, &count,
                                nullptr, WEATHER_KIND_FORECAST);
      },
      [&] {
        return HandedOut(forecast, count, [&] {
          EXPECT_STREQ(forecast[0].date, "2024-06-01");
          // The temperature comes with daynight 1 and so becomes the high value.
          EXPECT_EQ(forecast[0].high, 30);
          EXPECT_STREQ(forecast[0].weather_desc[1], "sun");
          EXPECT_STREQ(forecast[0].wind_power[1], "3");
          EXPECT_STREQ(forecast[0].wind_direction[1], "n");
          EXPECT_STREQ(forecast[0].last_update, "u");
        }, [](auto* records, int n) { QZ_Weather_FreeForecast(records, n); });
      }, kOne);

  // The list has one entry and no attribute. Summaries are counted by their item elements, so no
  // entry needs to make up for a region here, as it does above.
  const std::string summaries =
      Ats("<regions><item><adcode>110000</adcode><temperature>25</temperature><province>p</province><city>c</city>"
          "<weather_desc>sun</weather_desc><wind_direction>n</wind_direction><wind_power>3</wind_power></item>"
          "</regions>");
  WeatherSummary* summary = nullptr;
  EachBlockRefused(
      [&] {
        return QZ_WeatherSummary_Parse(summaries.data(), static_cast<int>(summaries.size()), &summary, &count, nullptr);
      },
      [&] {
        if (count == 0) {
          EXPECT_EQ(summary, nullptr);
          return 0;
        }
        EXPECT_STREQ(summary[0].adcode, "110000");
        EXPECT_STREQ(summary[0].temperature, "25");
        EXPECT_STREQ(summary[0].province, "p");
        EXPECT_STREQ(summary[0].city, "c");
        EXPECT_STREQ(summary[0].weather_desc, "sun");
        EXPECT_STREQ(summary[0].wind_direction, "n");
        EXPECT_STREQ(summary[0].wind_power, "3");
        // Two steps are needed: the first call frees the texts of each summary, and qznet_free
        // then takes the array, which that call leaves in place.
        QZ_FreeWeatherSummaryInfo(summary, count);
        qznet_free(summary);
        summary = nullptr;
        // The count is cleared along with the pointer, so the next run can't mistake this result
        // for its own.
        return std::exchange(count, 0);
      }, kOne);
}

// The same services as in the calendar and news test, here with memory refused. Dates are split
// into several members and texts are allocated one by one, so a loss could hide in many places of
// a single record.
TEST(FieldsWithoutMemory, CalendarEventsAndNews) {
  const std::string events =
      Root("notification", "<list><e><event_id>5</event_id><title>t</title><start>2024-06-01 08:30:00</start>"
                           "<allDay>Y</allDay><url>u</url><priority>high</priority><place>p</place>"
                           "<reminder>15</reminder><latitude>39.5</latitude><longitude>116.5</longitude></e></list>");
  CalendarEvent* event = nullptr;
  int count = 0;
  EachBlockRefused(
      [&] { return QZ_CalendarList_Parse(events.data(), static_cast<int>(events.size()), &event, &count, nullptr); },
      [&] {
        return HandedOut(event, count, [&] {
          const CalendarEvent& e = event[0];
          EXPECT_EQ(e.event_id, 5);
          EXPECT_STREQ(e.title, "t");
          // The start has the full form with a space and a time, so the year, the day and the time
          // can all be checked.
          EXPECT_EQ(e.start.year, 2024);
          EXPECT_EQ(e.start.day, 1);
          EXPECT_STREQ(e.start.time, "08:30:00");
          // A single character is stored in the record, so this field comes out the same way for
          // "Y" as for a longer word.
          EXPECT_EQ(e.allDay, 'Y');
          EXPECT_STREQ(e.url, "u");
          EXPECT_STREQ(e.priority, "high");
          EXPECT_STREQ(e.place, "p");
          EXPECT_EQ(e.reminder, 15);
          EXPECT_EQ(e.latitude, 39500000);
          EXPECT_EQ(e.longitude, 116500000);
        }, [](auto* records, int n) { QZ_FreeCalendarList(records, n); });
      }, kOne);

  // Both pointers go into both calls below, and the kind selects the one to be filled. The checks
  // therefore look at a different pointer each time, while the count is shared.
  NewsCategory* category = nullptr;
  NewsItem* item = nullptr;
  const std::string categories = Root("news", "<category_list><c><id>3</id><name>n</name></c></category_list>");
  EachBlockRefused(
      [&] {
        return QZ_News_Parse(categories.data(), static_cast<int>(categories.size()), &category, &item, &count, nullptr,
                             NEWS_KIND_CATEGORIES);
      },
      [&] {
        return HandedOut(category, count, [&] {
          EXPECT_EQ(category[0].id, 3);
          // Category names are the only text in this record, so this line is what catches a lost
          // field.
          EXPECT_STREQ(category[0].name, "n");
        }, [](auto* records, int) { QZ_FreeCategoryList(records); });
      }, kOne);
  // All seven fields of the article are given with values that differ from one another, so a lost
  // text and a text in the wrong member both fail a check.
  const std::string articles =
      Root("news", "<list><a><id>9</id><type>ty</type><title>ti</title><summary>s</summary><body>b</body>"
                   "<resources>r</resources><timestamp>ts</timestamp></a></list>");
  EachBlockRefused(
      [&] {
        return QZ_News_Parse(articles.data(), static_cast<int>(articles.size()), &category, &item, &count, nullptr,
                             NEWS_KIND_ARTICLES);
      },
      [&] {
        return HandedOut(item, count, [&] {
          EXPECT_EQ(item[0].id, 9);
          EXPECT_STREQ(item[0].type, "ty");
          EXPECT_STREQ(item[0].title, "ti");
          EXPECT_STREQ(item[0].summary, "s");
          EXPECT_STREQ(item[0].body, "b");
          EXPECT_STREQ(item[0].resources, "r");
          EXPECT_STREQ(item[0].timestamp, "ts");
        }, [](auto* records, int n) { QZ_FreeNewsList(records, n); });
      }, kOne);
}

}  // namespace vasfields
}  // namespace
