// The map-layer service: login and search requests, the update document
// (escaped and CDATA-wrapped values), the entity repairs, and the layer
// answers (one fetched from a real HTTP server on 127.0.0.1).
#include <cstring>
#include <string>

#include "gtest/gtest.h"
#include "guidenet/mly_layer.h"
#include "repeated_lists.h"
#include "loopback_http.h"

namespace {

// Each TEST_F body runs between MLY_Parse_Init and MLY_Parse_Release, because the request texts
// live in process-wide holders such as g_stuMapLayerSearch and not in the test. When the assertion
// in SetUp fails, the body is skipped but TearDown still runs.
class MapLayer : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(MLY_Parse_Init(), 1); }
  void TearDown() override { MLY_Parse_Release(); }
};

// N is deduced from the field, so the bound follows the array's real size, and a text that is too
// long is cut to N - 1 characters and terminated. A plain pointer does not compile here, which
// rules out measuring a pointer instead of a buffer.
template <size_t N>
void Put(char (&field)[N], const char* text) {
  std::snprintf(field, N, "%s", text);
}

// An unknown type is not refused in the same way throughout: 4 yields a request without an
// account, 0 yields none. The other refusals are an email without a dot after the '@' and a
// password of five characters. In the password '&' becomes %26 and a space %20, while the '@' of
// the account stays as it is.
TEST_F(MapLayer, LoginRequests) {
  char buffer[MLY_LOGIN_REQUEST_MAX];
  const struct {
    int type;
    const char* account;
    const char* password;
    const char* text;  // null: refused
  } cases[] = {
      {MLY_LOGIN_USERNAME, "bob", "secret", "/auth/login/?username=bob&password=secret"},
      {MLY_LOGIN_EMAIL, "a@b.c", "p&ss w0rd", "/auth/login/?&email=a@b.c&password=p%26ss%20w0rd"},
      {MLY_LOGIN_PHONE, "139", "123456", "/auth/login/?&telnumber=139&password=123456"},
      {4, "x", "123456", "/auth/login/?&password=123456"},
      {MLY_LOGIN_EMAIL, "a@bc", "123456", nullptr},
      {MLY_LOGIN_USERNAME, "bob", "12345", nullptr},
      {0, "bob", "123456", nullptr},
  };
  for (const auto& c : cases) {
    MlyLoginRequest request{};
    Put(request.account, c.account);
    Put(request.password, c.password);
    request.buffer = buffer;
    // The buffer starts without any NUL, so the terminator EXPECT_STREQ relies on has to come from
    // the call itself.
    std::memset(buffer, '#', sizeof buffer);
    ASSERT_EQ(MLY_LoginCombStr(c.type, request), c.text != nullptr ? 1 : 0) << c.account;
    if (c.text != nullptr) {
      EXPECT_STREQ(buffer, c.text);
    }
  }
}

// Both requests hand out the pointer kept in g_stuMapLayerSearch, so a caller must be done with
// the search text before it builds a detail request, and gives it back through
// SafeFreeCombStrData, never with its own free.
TEST_F(MapLayer, SearchAndDetailRequestsShareTheirHolder) {
  MlySearchRequest search{};
  search.admincode = 110000;
  search.lon = 116;
  search.lat = 39;
  Put(search.keyword, "gas station");
  search.detail = 1;
  char* text = nullptr;
  int length = 0;
  ASSERT_EQ(MLY_MapLayerSearchCombStr(&text, &length, search), 1);
  EXPECT_STREQ(text, "/layer/ugcsearch/?admincode=110000&lon=116&lat=39&keyword=gas%20station&detail=1");
  EXPECT_EQ(length, static_cast<int>(std::strlen(text)));
  EXPECT_EQ(text, g_stuMapLayerSearch.text);
  ASSERT_EQ(MLY_MapLayerPoiDetailCombStr(&text, &length, "1,2,3", 0), 1);
  EXPECT_STREQ(text, "/layer/searchbyid/?ids=1,2,3");
  EXPECT_EQ(text, g_stuMapLayerSearch.text);
  SafeFreeCombStrData(&g_stuMapLayerSearch);
  EXPECT_EQ(g_stuMapLayerSearch.text, nullptr);
  EXPECT_EQ(g_stuMapLayerSearch.length, 0);
}

TEST_F(MapLayer, UpdateDocument) {
  MlyLayer layer{};
  Put(layer.id, "L<1>");
  layer.lasttime = MlyTime{2014, 3, 4, 5, 6, 7, 0};
  char* text = nullptr;
  int length = 0;
  ASSERT_EQ(MLY_MapLayerPoiUpdateCombStr(&layer, &text, &length), 1);
  // Building the string from the returned length checks that length too: one that counted the
  // terminator would leave an extra NUL in the string and fail the comparison.
  const std::string plain(text, static_cast<size_t>(length));
  EXPECT_EQ(plain,
            "<?xml version=\"1.0\" encoding=\"utf-8\" ?><layerupdate><lasttime>2014-03-04 05:06:07</lasttime>"
            "<layers><item><id>L&lt;1&gt;</id><savelatest>0</savelatest><updatetime>0000-00-00 00:00:00</updatetime>"
            "<action>0</action><pois></pois></item></layers></layerupdate>")
      << "action 0: no name, pic or note; the id escaped";

  MlyPoi poi{};
  Put(poi.id, "p1");
  poi.action = MLY_ACTION_ADD;
  Put(poi.name, "a]]>b");
  Put(poi.tel, "1&2");
  Put(poi.note, "n");
  poi.is_public = 1;
  layer.action = MLY_ACTION_CHANGE;
  Put(layer.name, "mine");
  Put(layer.note, "x\"y");
  // The layer merely points at a poi on the stack. It must outlive the call below, and this layer
  // must not go to the release functions, which are for layers the parsers allocated.
  layer.pois = &poi;
  layer.poiCount = 1;
  ASSERT_EQ(MLY_MapLayerPoiUpdateCombStr(&layer, &text, &length), 1);
  const std::string changed(text);
  // One search string over neighbouring elements pins their order as well as their form. An empty
  // pic still gets its CDATA section, and the layer's note is entity-escaped whereas the poi's
  // note further down is wrapped in CDATA.
  EXPECT_NE(changed.find("<name><![CDATA[mine]]></name><pic><![CDATA[]]></pic><note>x&quot;y</note><pois><item>"),
            std::string::npos);
  // "]]>" would close the section early, so "a]]>b" is written as one section holding "a]]" and a
  // second holding ">b"; read together they give the value again.
  EXPECT_NE(changed.find("<name><![CDATA[a]]]]><![CDATA[>b]]></name>"), std::string::npos)
      << "a CDATA end inside a value is split";
  EXPECT_NE(changed.find("<tel>1&amp;2</tel><note><![CDATA[n]]></note><public>1</public></item></pois>"),
            std::string::npos);
}

// A plain TEST is enough, since the repairs work on the given text alone and never touch the
// parser record or the accessor.
TEST(MapLayerEntities, TagRepairAndFullDecoding) {
  // The first "&lt;" follows '>' and is replaced; the next has a space on both sides and ends that
  // pass. The "&gt;" pass then takes the one before "</a>" and stops at the one before " 0".
  char text[] = "<a>&lt;x&gt;</a> 1 &lt; 2 &gt; 0";
  int length = 0;
  ASSERT_EQ(Mly_XmlLabelEntityRecover(text, static_cast<int>(std::strlen(text)), &length), 1);
  EXPECT_STREQ(text, "<a><x></a> 1 &lt; 2 &gt; 0") << "entities away from tags stay";
  EXPECT_EQ(length, static_cast<int>(std::strlen(text)));

  // The second "&lt;" follows '>' and would qualify, but the pass has already ended at the first
  // one.
  char loose[] = "1 &lt; 2 <a>&lt;b";
  ASSERT_EQ(Mly_XmlLabelEntityRecover(loose, static_cast<int>(std::strlen(loose)), &length), 1);
  EXPECT_STREQ(loose, "1 &lt; 2 <a>&lt;b") << "the first refused occurrence ends the pass";
  EXPECT_EQ(length, static_cast<int>(std::strlen(loose))) << "nothing replaced: the given size";

  // "&amp;" is handled after "&lt;", so the "&lt;" that "&amp;lt;" turns into is not met by an
  // earlier pass again.
  char all[] = "&lt;b&gt; &amp;lt; &apos;&quot;";
  ASSERT_EQ(Mly_PublicEntityParse(all, static_cast<int>(std::strlen(all)), &length), 1);
  EXPECT_STREQ(all, "<b> &lt; '\"\"") << "\"&quot;\" gives two quotes; &amp;lt; decodes once";
  EXPECT_EQ(length, static_cast<int>(std::strlen(all)));
}

// The bare "x" between the items is deliberate: it is an entry of pois that is not an element. The
// entity in the first name stands between spaces, away from any tag.
const std::string kSearchAnswer =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?><layerresult><Result>OK</Result><Message>done</Message>"
    "<layer><top>40</top><left>116</left><bottom>39</bottom><right>117</right><allid>7,8</allid>"
    "<pois><item><id>p1</id><name>1 &lt; 2</name><lon>116</lon><public>1</public>"
    "<updatetime>2014-01-02 03:04:05</updatetime></item>x<item><id>p2</id></item></pois></layer></layerresult>";

TEST_F(MapLayer, SearchAnswerFetchedFromAServer) {
  MlySearchRequest search{};
  char* text = nullptr;
  int length = 0;
  ASSERT_EQ(MLY_MapLayerSearchCombStr(&text, &length, search), 1);
  const loopback::Exchange exchange = loopback::Fetch(text, kSearchAnswer);
  // Only the request line is compared, up to the first CRLF. An empty keyword and a detail of 0
  // are left out of the query, while the three numbers are sent even when 0.
  EXPECT_EQ(exchange.request.substr(0, exchange.request.find("\r\n")),
            "GET /layer/ugcsearch/?admincode=0&lon=0&lat=0 HTTP/1.1");
  MlyLayer* layer = nullptr;
  char message[QZ_MESSAGE_TEXT_SIZE] = "";
  const std::string body = exchange.body;
  ASSERT_EQ(MLY_MapLayerSearchParse(body.c_str(), static_cast<int>(body.size()), &layer, message), 1);
  EXPECT_EQ(body, kSearchAnswer) << "the caller's answer is not rewritten";
  EXPECT_STREQ(message, "done");
  ASSERT_NE(layer, nullptr);
  EXPECT_EQ(layer->top, 40);
  EXPECT_EQ(layer->right, 117);
  ASSERT_EQ(layer->idCount, 2);
  EXPECT_STREQ(layer->ids[1], "8");
  // Item, text, item make three slots, so callers must expect a poi whose fields are empty.
  ASSERT_EQ(layer->poiCount, 3) << "one slot per entry of pois";
  EXPECT_STREQ(layer->pois[0].id, "p1");
  // Decoding such a text is a separate step, done by Mly_PublicEntityParse.
  EXPECT_STREQ(layer->pois[0].name, "1 &lt; 2") << "texts pass unchanged";
  EXPECT_EQ(layer->pois[0].lon, 116);
  EXPECT_EQ(layer->pois[0].is_public, 1);
  EXPECT_EQ(layer->pois[0].updatetime.year, 2014);
  EXPECT_EQ(layer->pois[0].updatetime.second, 5);
  EXPECT_STREQ(layer->pois[1].id, "") << "the text between the items";
  EXPECT_STREQ(layer->pois[2].id, "p2");
  // Released before the calls below get the same pointer variable to write to.
  EXPECT_EQ(MLY_RealeaseMayLayerUpdata(layer), 1);

  const std::string refused =
      "<?xml version=\"1.0\"?><layerresult><Result>FAIL</Result><Message>no</Message></layerresult>";
  // A Result other than OK gives 0 yet still delivers the service's message.
  EXPECT_EQ(MLY_MapLayerPoiDetailParse(refused.c_str(), static_cast<int>(refused.size()), &layer, message), 0);
  EXPECT_STREQ(message, "no");
  const std::string noResult = "<?xml version=\"1.0\"?><layerresult></layerresult>";
  EXPECT_EQ(MLY_MapLayerPoiDetailParse(noResult.c_str(), static_cast<int>(noResult.size()), &layer, nullptr), 0);
  EXPECT_EQ(MLY_MapLayerSearchParse(nullptr, 0, &layer, nullptr), 0);
}

TEST_F(MapLayer, UpdateAnswerSetsTheServerTime) {
  std::string ids;
  // Builds "0,1,...,204", five more than a layer keeps, so the last id kept is "199".
  for (int i = 0; i < 205; ++i) ids += (i > 0 ? "," : "") + std::to_string(i);
  // The TimeStamp has a two-digit year: 140506070809 is read as 2014-05-06 07:08:09.
  const std::string answer =
      "<?xml version=\"1.0\"?><layerresult><Result>OK</Result><TimeStamp>140506070809</TimeStamp><layers>"
      "<item><id>L1</id><updatetime>2014-05-06 07:08:09</updatetime><idarray>" +
      ids + "</idarray></item>x<item><name>second</name></item></layers></layerresult>";
  char* text = nullptr;
  int length = 0;
  MlyLayer empty{};
  // This request exists to fill g_stuMapLayerPoiUpdate; without it the check that parsing the
  // answer frees the text would prove nothing.
  ASSERT_EQ(MLY_MapLayerPoiUpdateCombStr(&empty, &text, &length), 1);
  MlyLayer* layers = nullptr;
  int count = 0;
  ASSERT_EQ(MLY_MapLayerPoiUpdateParse(answer.c_str(), static_cast<int>(answer.size()), &layers, &count, nullptr), 1);
  EXPECT_EQ(g_stuMapLayerPoiUpdate.text, nullptr) << "the update text is freed";
  MlyTime server{};
  MLY_GetLastServerTime(&server);
  EXPECT_EQ(server.year, 2014);
  EXPECT_EQ(server.month, 5);
  EXPECT_EQ(server.second, 9);
  ASSERT_EQ(count, 2) << "packed: the text takes no layer";
  EXPECT_STREQ(layers[0].id, "L1");
  // The item has no lasttime element, yet the field is filled from the answer.
  EXPECT_EQ(layers[0].lasttime.day, 6);
  EXPECT_EQ(layers[0].updatetime.minute, 8);
  EXPECT_EQ(layers[0].idCount, MLY_ID_LIST_COUNT) << "at most 200 ids";
  EXPECT_STREQ(layers[0].ids[199], "199");
  EXPECT_STREQ(layers[1].name, "second");
  EXPECT_EQ(MLY_ReleaseMapLayerPoiUpdate(layers, count), 1);

  // Layers holding text alone: nothing handed out, which the release
  // function (nothing for a count of 0) would leave behind.
  const std::string textOnly = "<?xml version=\"1.0\"?><layerresult><Result>OK</Result><layers>x</layers></layerresult>";
  ASSERT_EQ(MLY_MapLayerPoiUpdateParse(textOnly.c_str(), static_cast<int>(textOnly.size()), &layers, &count, nullptr),
            1);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(layers, nullptr);
}

// Every map-layer answer whose reader allocates lists, with each list
// element named twice: whatever the reader keeps, the free functions give
// everything back.
TEST_F(MapLayer, RepeatedListsAreFreed) {
  const std::string head = "<?xml version=\"1.0\"?><layerresult><Result>OK</Result>";
  // The two lists differ in length, one item against two, so a count taken from one does not fit
  // the other.
  const std::string pois = repeatedlists::Twice("pois", "<item><id>a</id></item>", "<item/><item><id>b</id></item>");
  const repeatedlists::Row rows[] = {
      {"search", head + repeatedlists::Twice("layer", pois, pois) + "</layerresult>",
       [](const char* answer, int length) {
         MlyLayer* layer = nullptr;
         MLY_MapLayerSearchParse(answer, length, &layer, nullptr);
         // The count is read first because the layer is gone after the release, which is called
         // even when no layer was handed out.
         const int count = layer != nullptr ? layer->poiCount : 0;
         MLY_RealeaseMayLayerUpdata(layer);
         return count;
       }},
      {"detail", head + "<layer>" + pois + "</layer></layerresult>",
       [](const char* answer, int length) {
         MlyLayer* layer = nullptr;
         MLY_MapLayerPoiDetailParse(answer, length, &layer, nullptr);
         const int count = layer != nullptr ? layer->poiCount : 0;
         MLY_RealeaseMayLayerUpdata(layer);
         return count;
       }},
      {"update", head + repeatedlists::Twice("layers", "<item>" + pois + "</item>", "<item>" + pois + "</item><item/>") +
                     "</layerresult>",
       [](const char* answer, int length) {
         MlyLayer* layers = nullptr;
         int count = 0;
         MLY_MapLayerPoiUpdateParse(answer, length, &layers, &count, nullptr);
         // This release needs the count as well, since the update answer yields an array of
         // layers.
         MLY_ReleaseMapLayerPoiUpdate(layers, count);
         return count;
       }},
  };
  repeatedlists::ExpectEachFreed(rows);
}

TEST_F(MapLayer, LoginAnswer) {
  const std::string ok = "<?xml version=\"1.0\"?><auth><Result>OK</Result><Message>hello</Message></auth>";
  char message[QZ_MESSAGE_TEXT_SIZE] = "";
  EXPECT_EQ(MLY_LoginParse(ok.c_str(), static_cast<int>(ok.size()), message), 1);
  EXPECT_STREQ(message, "hello");
  // The comparison with "OK" is case-sensitive, so "ok" counts as a refusal.
  const std::string bad = "<?xml version=\"1.0\"?><auth><Result>ok</Result></auth>";
  EXPECT_EQ(MLY_LoginParse(bad.c_str(), static_cast<int>(bad.size()), nullptr), 0);
  const std::string broken = "<?xml version=\"1.0\"?><auth></x>";
  EXPECT_EQ(MLY_LoginParse(broken.c_str(), static_cast<int>(broken.size()), message), 0);
  EXPECT_NE(message[0], '\0');
  EXPECT_EQ(MlyMyatol("  -12x"), -12);
  char element[64];
  // The length is 3 + 3 + 4 = 10 without the terminator. The '&' is copied unescaped, so escaping
  // is up to the caller, as is the room in the output, for which no size is passed.
  EXPECT_EQ(MlyCombXmlString("a", "b&c", element), 10);
  EXPECT_STREQ(element, "<a>b&c</a>");
}

// An element's text is its first text node or its first attribute's value,
// the double quotes round that value removed (single ones stay).
TEST_F(MapLayer, AttributeValuesLoseTheirDoubleQuotes) {
  // With its quotes "hello there" is 13 characters long, of which 11 remain; an empty attribute
  // goes from 2 to 0. Because single quotes stay, v='OK' is not equal to OK and the login is
  // refused.
  const struct {
    const char* result;
    const char* message;
    int answer;
    const char* text;
  } cases[] = {{"<Result>OK</Result>", "<Message>hello</Message>", 1, "hello"},
               {"<Result v=\"OK\"/>", "<Message text=\"hello there\"/>", 1, "hello there"},
               {"<Result>OK</Result>", "<Message text='hi'/>", 1, "'hi'"},
               {"<Result>OK</Result>", "<Message text=\"\"/>", 1, ""},
               {"<Result v='OK'/>", "<Message>no</Message>", 0, "no"}};
  for (const auto& c : cases) {
    const std::string answer = std::string("<?xml version=\"1.0\"?><auth>") + c.result + c.message + "</auth>";
    // The starting text makes the empty-attribute case meaningful: the message must really be
    // overwritten with an empty string.
    char message[QZ_MESSAGE_TEXT_SIZE] = "unset";
    EXPECT_EQ(MLY_LoginParse(answer.c_str(), static_cast<int>(answer.size()), message), c.answer) << answer;
    EXPECT_STREQ(message, c.text) << answer;
  }
}

}  // namespace
