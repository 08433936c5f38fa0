// Value-added answers read with each C-allocator block refused in turn (one
// block, the rest granted): a record handed out holds every field the answer
// gave it (a field read without memory is no empty field), and a refusal
// that costs every record hands none out.
#include <string>
#include <utility>

#include "failalloc/failalloc.h"
#include "gtest/gtest.h"
#include "guidenet/qznet.h"
#include "guidenet/vas_gas.h"

namespace {
namespace fieldmemory {  // names of their own in the unity build

// parse() with the k-th C-allocator block refused, for k = 0, 1, ... until
// the parse asks for no more; check() then looks at what it handed out
// (with nothing refused) and answers how many records that was. Some
// refusal must leave the answer without records.
template <typename Parse, typename Check>
void EachBlockRefused(Parse parse, Check check) {
  bool none = false;
  for (long k = 0;; ++k) {
    SCOPED_TRACE(k);
    failalloc::Refuse(k, failalloc::Mode::kOneBlock, failalloc::kCAllocator);
    parse();
    const long refused = failalloc::Stop();
    none = check() == 0 || none;
    if (refused == 0) break;
  }
  EXPECT_TRUE(none) << "a refusal that leaves the answer without records";
}

const std::string kHead = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
std::string Ats(const std::string& body) { return kHead + "<ats><result>true</result><code>1</code>" + body + "</ats>"; }

TEST(FieldsWithoutMemory, GasTypesAndBrands) {
  const std::string types = Ats("<gastypelist><t><gastypeid>93</gastypeid><gastype_zh>z</gastype_zh>"
                                "<gastype_en>Petrol 93</gastype_en></t></gastypelist>");
  GasType* type = nullptr;
  int count = 0;
  EachBlockRefused([&] { QZ_GastypeList_Parse(types.data(), static_cast<int>(types.size()), &type, &count, nullptr); },
                   [&] {
                     if (count == 0) {
                       EXPECT_EQ(type, nullptr);
                       return 0;
                     }
                     EXPECT_EQ(type[0].gastypeid, 93);
                     EXPECT_STREQ(type[0].gastype_zh, "z");
                     EXPECT_STREQ(type[0].gastype_en, "Petrol 93");
                     QZ_FreeGastypeList(type, count);
                     type = nullptr;
                     return std::exchange(count, 0);
                   });
  const std::string brands = Ats("<brandlist><b><gasbrandid>7</gasbrandid><gastype_zh>s</gastype_zh>"
                                 "<gastype_en>Shell</gastype_en><brand_img>i.png</brand_img></b></brandlist>");
  GasBrand* brand = nullptr;
  EachBlockRefused(
      [&] { QZ_GasbrandList_Parse(brands.data(), static_cast<int>(brands.size()), &brand, &count, nullptr); },
      [&] {
        if (count == 0) {
          EXPECT_EQ(brand, nullptr);
          return 0;
        }
        EXPECT_EQ(brand[0].gasbrandid, 7);
        EXPECT_STREQ(brand[0].gastype_zh, "s");
        EXPECT_STREQ(brand[0].gastype_en, "Shell");
        EXPECT_STREQ(brand[0].brand_img, "i.png");
        QZ_FreeGasbrandList(brand, count);
        brand = nullptr;
        return std::exchange(count, 0);
      });
}

TEST(FieldsWithoutMemory, GasStationsAndDetail) {
  const std::string stations =
      Ats("<total>1</total><gaslist><item><gasid>g1</gasid><name>n</name><address>a</address><brandid>7</brandid>"
          "<latitude>39.5</latitude><longitude>116.25</longitude><adcode>110000</adcode>"
          "<pricelist><p><gastypeid>93</gastypeid><price>7.5</price></p></pricelist></item></gaslist>");
  GasSearchResult result{};
  EachBlockRefused(
      [&] { QZ_GasInfo_Parse(stations.data(), static_cast<int>(stations.size()), &result, nullptr); },
      [&] {
        const int count = result.stations != nullptr ? result.stationCount : 0;
        if (count > 0) {
          const GasStation& s = result.stations[0];
          EXPECT_STREQ(s.gasid, "g1");
          EXPECT_STREQ(s.name, "n");
          EXPECT_STREQ(s.address, "a");
          EXPECT_EQ(s.brandid, 7);
          EXPECT_EQ(s.latitude, 39500000);
          EXPECT_EQ(s.longitude, 116250000);
          EXPECT_STREQ(s.adcode, "110000");
          EXPECT_EQ(s.priceCount, 1);
          if (s.priceCount == 1) EXPECT_EQ(s.prices[0].gastypeid, 93);
          if (s.priceCount == 1) EXPECT_EQ(s.prices[0].price, 7.5f);
        }
        QZ_FreeGasInfo(&result);
        result = GasSearchResult{};
        return count;
      });
  const std::string detail =
      Ats("<gasinfo><id>g1</id><name>n</name><address>a</address><company>c</company><companytype>t</companytype>"
          "<discountdesc>d</discountdesc><brandid>7</brandid><isdiscount>1</isdiscount><telephone>123</telephone>"
          "<latitude>39.5</latitude><longitude>116.25</longitude><services><item>wash</item></services>"
          "<pricelist><p><gastypeid>93</gastypeid><price>7.5</price></p></pricelist></gasinfo>");
  GasDetail read{};
  int status = 0;
  EachBlockRefused(
      [&] { status = QZ_GasDetailInfo_Parse(detail.data(), static_cast<int>(detail.size()), &read, nullptr); },
      [&] {
        const bool whole = status == 0;
        if (whole) {
          EXPECT_STREQ(read.id, "g1");
          for (const char* text : {read.name, read.address, read.company, read.companytype, read.discountdesc}) {
            EXPECT_NE(text, nullptr);
          }
          EXPECT_EQ(read.brandid, 7);
          EXPECT_EQ(read.isdiscount, 1);
          EXPECT_STREQ(read.telephone, "123");
          EXPECT_EQ(read.latitude, 39500000);
          EXPECT_EQ(read.longitude, 116250000);
          EXPECT_EQ(read.serviceCount, 1);
          if (read.serviceCount == 1) EXPECT_STREQ(read.services[0], "wash");
          EXPECT_EQ(read.priceCount, 1);
          if (read.priceCount == 1) EXPECT_EQ(read.prices[0].price, 7.5f);
        }
        QZ_FreeGasDetailInfo(&read);
        read = GasDetail{};
        return whole ? 1 : 0;
      });
}

}  // namespace fieldmemory
}  // namespace
