// The numbers hosts and files really send (0, -1, the ends of the type, NaN,
// the infinities, 1e300) through every export of the engine, the drawing
// engine and the middleware that takes a number, and every export of the
// codec whose number is not the length of what the caller hands in (a
// length bounds the caller's own block), on the writer's city with a
// view made: each number alone and all of a call's numbers at once, the other
// arguments zero and their records zeroed. The view then draws a frame, so a
// number the call only stored is used. No call may end the process or reach
// behaviour the language leaves undefined (the sanitizers, float-cast-overflow
// among them, stop the program at the first).
//
// The table is every exported function of the three libraries with a number
// among its parameters, as their headers declare them; the lengths of the
// caller's own arrays (which bound themselves) are held at a size the zeroed
// records hold, listed with the export.
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

#include "city_root.h"
#include "whole_stack_city.h"
#include "draw3d_testing/gles_frame.h"
#include "gtest/gtest.h"
#include "draw3d/qre.h"
#include "guidenet/evr_event.h"
#include "guidenet/mly_layer.h"
#include "guidenet/probe_encode.h"
#include "guidenet/ptx.h"
#include "guidenet/qz_common.h"
#include "guidenet/qznet.h"
#include "guidenet/rt_traffic.h"
#include "guidenet/t_facade.h"
#include "guidenet/user_sns.h"
#include "guidenet/vas_calendar_news.h"
#include "guidenet/vas_stock.h"
#include "guidenet/vas_weather.h"
#include "guidemid/midarea.h"
#include "guidemid/midbus.h"
#include "guidemid/midcategory.h"
#include "guidemid/midcfg.h"
#include "guidemid/middemo.h"
#include "guidemid/middetour.h"
#include "guidemid/midfavorite.h"
#include "guidemid/midguide.h"
#include "guidemid/midguide_routes.h"
#include "guidemid/midjourney.h"
#include "guidemid/midloc_exports.h"
#include "guidemid/midpoi_detail.h"
#include "guidemid/midpoi_search.h"
#include "guidemid/midprobe.h"
#include "guidemid/midsafe_exports.h"
#include "guidemid/midstartup.h"
#include "guidemid/midtmc.h"
#include "guidemid/midtour.h"
#include "guidemid/midtrack.h"
#include "guidemid/midugc.h"
#include "guidemid/midutil_exports.h"
#include "guidemid/midview_carinfo.h"
#include "guidemid/midview_exports.h"
#include "guidemid/midview_fix_services.h"
#include "guidemid/midview_frames.h"
#include "guidemid/midview_modes.h"
#include "guidemid/midview_point_type.h"
#include "guidemid/midview_startup.h"
#include "guidemid/midview_zoom.h"
#include "mapengine/mapengine.h"
#include "mapengine/mapengine_guide.h"
#include "mapengine/mapengine_icon.h"
#include "mapengine/mapengine_loc.h"
#include "mapengine/mapengine_m3d.h"
#include "mapengine/mapengine_map.h"
#include "mapengine/mapengine_poi.h"
#include "mapengine/mapengine_route.h"
#include "mapengine/mapengine_rtic.h"
#include "mapengine/mapengine_sim.h"
#include "mapengine/mapengine_tur.h"
#include "mapengine/mapengine_ugc.h"
#include "mapengine/mapengine_user.h"
#include "mapengine/mapengine_view.h"
#include "mapengine/mapengine_wrn.h"

// Nothing the exports hand out is given back by this caller.
extern "C" int __lsan_is_turned_off() { return 1; }

namespace {

// Floating types have eight boundary values, one for each case. Integers have four, which Boundary
// runs through twice, so cases 4 to 7 repeat cases 0 to 3 for them while the floating arguments of
// the same call move on to NaN and the infinities.
constexpr int kCases = 8;

// Gives number k of the boundary list for T, where k must lie in 0 to kCases - 1. The type alone
// selects the list, so one k puts a different number into each type: at k = 3 an int16_t gets
// 32767 and a double gets 2147483647.
template <typename T>
T Boundary(int k) {
  if constexpr (std::is_floating_point_v<T>) {
    using L = std::numeric_limits<T>;
    // A float cannot hold 2147483647 and rounds it to 2147483648, one past the int32_t range, so
    // converting it back is out of range; a double holds it exactly. 1e300 does not fit a float
    // either, which is why the last entry falls back to the type's own largest value there.
    const T values[kCases] = {T(0), T(-1), T(std::numeric_limits<int32_t>::min()),
                              T(std::numeric_limits<int32_t>::max()), L::quiet_NaN(), L::infinity(),
                              -L::infinity(), std::is_same_v<T, double> ? T(1e300) : L::max()};
    // The index is used as it stands, so a kCases above the length of this list would read past
    // its end unless values are added with it.
    return values[k];
  } else {
    using L = std::numeric_limits<T>;
    // For an unsigned type -1 wraps to the largest value and the minimum is zero, so the four
    // entries come down to two different numbers: a uint16_t sees 0, 65535, 0, 65535.
    const T values[4] = {T(0), static_cast<T>(-1), L::min(), L::max()};
    // The remainder keeps the eight cases inside the four entries: k = 6 gives entry 2, which is
    // -32768 for an int16_t.
    return values[k % 4];
  }
}

// Zeroed records for pointer arguments, one block per argument position.
constexpr size_t kRecordBytes = 64 * 1024;
// Argument takes the position modulo this count, so a seventh argument (position 6) shares the
// block of the first.
constexpr int kRecordBlocks = 6;
// The block size is a multiple of 16, so the alignment of the whole array holds for the start of
// each block too, and a record laid there is aligned for members of up to 16 bytes.
alignas(16) unsigned char gRecords[kRecordBlocks][kRecordBytes];

// bool is left out because it has no boundary beyond its two values, and an enum is not
// arithmetic. Parameters of both kinds are passed as T{} by Argument and get no call of their own.
template <typename T>
constexpr bool kNumber = std::is_arithmetic_v<T> && !std::is_same_v<T, bool>;

// The drawing engine's records of screen and world positions, their
// numbers set to the case's (a short text, no parts).
void Fill(DisplayRecord* r, int k) {
  // The type named in each Boundary call picks the list, and one k serves them all: at k = 2 the
  // angle is -32768, the screen position -2147483648, and LabelStartY, being unsigned, 0. Members
  // not named here keep the zero that CallWith wrote.
  r->Angle = Boundary<int16_t>(k);
  r->ScreenX = Boundary<int32_t>(k);
  r->ScreenY = Boundary<int32_t>(k);
  r->LabelStartY = Boundary<uint16_t>(k);
  r->WorldX = r->WorldY = r->WorldZ = Boundary<float>(k);
  // Three bytes take the terminator along with the two letters, so the text ends there whatever
  // follows it.
  std::memcpy(r->Text, "AB", 3);
}
void Fill(DrawLabelFont* f, int k) {
  // The size stays at 16 in every case; only the character's width and height go through the
  // int8_t values 0, -1, -128 and 127.
  f->Size = 16;
  f->CharWidth = f->CharHeight = Boundary<int8_t>(k);
}
// Position and angle take the same int32_t value, so at k = 3 all three are 2147483647. The rest
// of the arrow stays zero.
void Fill(GuideArrow2D* a, int k) { a->HeadX = a->HeadY = a->HeadAngle = Boundary<int32_t>(k); }
void Fill(GuideArrow3D* a, int k) {
  a->Head[0] = a->Head[1] = a->Head[2] = Boundary<float>(k);
  // The angle follows the integer list while the head follows the floating one, so at k = 4 the
  // head is NaN and the angle is back at 0.
  a->HeadAngle = Boundary<int32_t>(k);
}
// The default answer, for types that no Fill overload accepts. Argument then leaves the record
// zeroed, unless it is an array of numbers.
template <typename T, typename = void>
constexpr bool kFilled = false;
// Chosen when a call of Fill with a T* compiles, so a new overload is enough to have a record type
// filled and its parameter listed by Invoker. The overload has to stand above this line: the
// record types come from the headers, and argument-dependent lookup does not search this unnamed
// namespace for them.
template <typename T>
constexpr bool kFilled<T, std::void_t<decltype(Fill(static_cast<T*>(nullptr), 0))>> = true;

// Arrays of numbers wider than a byte (byte arrays are texts and files).
template <typename T>
constexpr bool NumberArray() {
  // Only a pointer to const counts as numbers handed in. A pointer to a writable number is taken
  // as a place for results and stays zeroed.
  if constexpr (std::is_pointer_v<T> && std::is_const_v<std::remove_pointer_t<T>>) {
    using E = std::remove_cv_t<std::remove_pointer_t<T>>;
    // A const float* or const int32_t* passes; a const char* or const uint8_t* drops through to
    // the false below.
    if constexpr (kNumber<E>) return sizeof(E) > 1;
  }
  return false;
}
template <typename T>
constexpr bool kNumberArray = NumberArray<T>();

using Held = std::vector<std::pair<int, int>>;  // (parameter, value)

// The argument at `index`: a held length, a boundary number (when `only` is
// -1 or names it), zero, or a zeroed record.
template <typename T>
T Argument(int k, int only, int index, const Held& held) {
  if constexpr (std::is_pointer_v<T>) {
    // Positions past the last block wrap round, so arguments 0 and 6 of a long parameter list
    // point at the same bytes, and what is filled in for one is seen through the other.
    unsigned char* record = gRecords[index % kRecordBlocks];
    for (const auto& [at, value] : held) {
      // For a pointer only the position in the held list matters; the value paired with it is not
      // used. Returning here skips the filling below.
      if (at == index) return reinterpret_cast<T>(record);  // indices into the caller's own array: zero
    }
    using Element = std::remove_cv_t<std::remove_pointer_t<T>>;
    // An array of numbers the caller hands in holds the case's number.
    if constexpr (kFilled<Element>) {
      // With `only` at -1 every parameter takes the case's number; otherwise just the named one
      // does, and the records of the others stay zeroed.
      if (only < 0 || only == index) {
        // The whole block is filled, not one record, so an export that walks an array finds the
        // case's numbers in each element it reads. The condition stops at the last record that
        // fits whole, and a remainder too short for another stays zero.
        for (size_t at = 0; at + sizeof(Element) <= kRecordBytes; at += sizeof(Element)) {
          Fill(reinterpret_cast<Element*>(record + at), k);
        }
      }
    } else if constexpr (kNumberArray<T>) {
      // The same rule as for the records above: filled when all numbers are tried at once or when
      // this array is the one under test.
      if (only < 0 || only == index) {
        const Element value = Boundary<Element>(k);
        // For a four-byte element this writes 65536 / 4 = 16384 copies.
        for (size_t at = 0; at + sizeof value <= kRecordBytes; at += sizeof value) {
          std::memcpy(record + at, &value, sizeof value);
        }
      }
    }
    // Each pointer parameter gets a block and not null, whether or not it was filled, so an export
    // has memory to read its input from and to write its answer into.
    return reinterpret_cast<T>(record);
  } else if constexpr (kNumber<T>) {
    // A held number is passed in every call, also when another parameter is the one under test, so
    // that a length never goes beyond what the record behind it holds.
    for (const auto& [at, value] : held) {
      if (at == index) return static_cast<T>(value);
    }
    // When `only` names another parameter this one is zero, which shows the effect of one number
    // apart from the rest.
    return only < 0 || only == index ? Boundary<T>(k) : T{};
  } else {
    // What is left, such as a bool, an enum or a struct passed by value, is value-initialized:
    // false, or zero in its members.
    return T{};
  }
}

// One row of the table with the export's signature hidden behind `call`, so that functions of
// different types can stand in one vector and run through one test body.
struct Export {
  std::string name;
  // `k` is the case and `only` the position of the single parameter to vary, or -1 to vary all of
  // them together.
  std::function<void(int k, int only)> call;
  std::vector<int> numbers;  // the parameters that take a number and are not held
};

// Builds the argument list for one call from the parameter types and their positions, then makes
// the call. The records are shared by all calls, so the calls must not run side by side.
template <typename R, typename... A, size_t... I>
void CallWith(R (*f)(A...), int k, int only, const Held& held, std::index_sequence<I...>) {
  // Clears what the previous export wrote into the records. This must come before the arguments
  // are built, since Argument fills the blocks while the tuple is made.
  std::memset(gRecords, 0, sizeof gRecords);
  // The braces make the arguments come out from left to right, which a call in parentheses would
  // not promise. It matters when two positions share a block: the later one then has the last
  // word.
  std::tuple<A...> args{Argument<A>(k, only, int(I), held)...};
  // The export's answer is dropped, since neither a success nor an error code is expected here;
  // the call only has to return.
  std::apply(f, args);
}

// Takes the parameter types from the function's own pointer, so the table never repeats a
// signature and a changed header changes the calls with it. For parameters (int32_t, bool, const
// float*, int32_t) with {{3, 4}} held, `numbers` becomes {0, 2}: the bool does not count and the
// last one is held.
template <typename R, typename... A>
Export Invoker(const char* name, R (*f)(A...), Held held = {}) {
  // The held list is captured by copy, because the parameter is gone when this function returns
  // while the row stays in the table.
  Export e{name, [f, held](int k, int only) { CallWith(f, k, only, held, std::index_sequence_for<A...>{}); }, {}};
  // The extra false keeps the array from having no elements when a function takes no parameters;
  // the loop below does not reach it.
  const bool number[] = {kNumber<A>..., false};
  // Constness is stripped before the look-up for Fill, so a record counts through a const or a
  // writable pointer alike, unlike an array of numbers, which must be const.
  const bool numbers[] = {(kNumberArray<A> || kFilled<std::remove_cv_t<std::remove_pointer_t<A>>>)..., false};
  for (int i = 0; i < int(sizeof...(A)); ++i) {
    bool isHeld = false;
    for (const auto& h : held) isHeld = isHeld || h.first == i;
    // A position is listed once even if it satisfies both tests. A held one is left out, as
    // varying it alone would only repeat a call with all other numbers at zero.
    if ((number[i] || numbers[i]) && !isHeld) e.numbers.push_back(i);
  }
  return e;
}

// The name is used twice, as text for the test's name and as the function's address, so the two
// cannot drift apart. The ## drops the comma when nothing is held, and the variadic part lets a
// braced list with commas in it through.
#define EXPORT(name, ...) Invoker(#name, &name, ##__VA_ARGS__)

const std::vector<Export>& Exports() {
  // Built at the first call and then kept, so its order gives both the range of test parameters
  // and the row each one stands for. A new row becomes a test without any other change. Each pair
  // after a name is a parameter's position, counted from zero, and its fixed value: {{1, 0}, {2,
  // 4}} keeps parameter 1 at 0 and parameter 2 at 4. Names must differ, as GoogleTest refuses two
  // parameters with the same name.
  static const std::vector<Export> table = {
    EXPORT(MEK_CalDistByCarInfo),
    EXPORT(MEK_CalcDistance),
    EXPORT(MEK_ChangeSelRoute),
    EXPORT(MEK_CheckAvoidRoad),
    EXPORT(MEK_ConvAdaCodeL2Ori),
    EXPORT(MEK_ConvAdaCodeOri2L),
    EXPORT(MEK_ConvertCoord),
    EXPORT(MEK_CreateMapObject),
    EXPORT(MEK_DAT_GetAdareaDirList),
    EXPORT(MEK_DelFavorite),
    EXPORT(MEK_DelFavoriteByIndexes, {{2, 4}}),
    EXPORT(MEK_DelFavoriteFromList),
    EXPORT(MEK_DelFavoriteFromListEx),
    EXPORT(MEK_FreeGuideRoadList),
    EXPORT(MEK_FreeRoadPicInfo),
    EXPORT(MEK_FreeShapNodeInfo),
    EXPORT(MEK_Get3DObjectBuf),
    EXPORT(MEK_GetAdareaAddedInfo),
    EXPORT(MEK_GetAdareaCodeByCtryCode),
    EXPORT(MEK_GetAdareaCoordPoint),
    EXPORT(MEK_GetAdareaDataFlagEx),
    EXPORT(MEK_GetAdareaDataStatus),
    EXPORT(MEK_GetAdareaInfo),
    EXPORT(MEK_GetAdareaInfoEx),
    EXPORT(MEK_GetAdareaInfoExChn),
    EXPORT(MEK_GetAdareaPoiCount),
    EXPORT(MEK_GetAdmincode),
    EXPORT(MEK_GetAdmincodeEx),
    EXPORT(MEK_GetAllAvoidInfo),
    EXPORT(MEK_GetAvoidRoadInfo),
    EXPORT(MEK_GetBMPBuf),
    EXPORT(MEK_GetBMPBufForNetWork),
    EXPORT(MEK_GetBindRoad),
    EXPORT(MEK_GetBindRoadInfoEx, {{1, 4}}),
    EXPORT(MEK_GetBindRoadbyChinaId),
    EXPORT(MEK_GetBindRoadbyName),
    EXPORT(MEK_GetBlockDataInfo),
    EXPORT(MEK_GetBlockDatabyMeshNo),
    EXPORT(MEK_GetBmpBufByRealType),
    EXPORT(MEK_GetCarId),
    EXPORT(MEK_GetCountryAreaCode),
    EXPORT(MEK_GetCurOverviewMapObject),
    EXPORT(MEK_GetCurRoadName),
    EXPORT(MEK_GetDataByMeshNo),
    EXPORT(MEK_GetDataVerByAdaCode),
    EXPORT(MEK_GetFavorite),
    EXPORT(MEK_GetFavoriteEx),
    EXPORT(MEK_GetGuideArrow),
    EXPORT(MEK_GetGuidePost),
    EXPORT(MEK_GetGuideRoadID),
    EXPORT(MEK_GetGuideRoadList),
    EXPORT(MEK_GetGuideRouteCityList),
    EXPORT(MEK_GetGuideRouteList),
    EXPORT(MEK_GetHasDBAdareaList, {{1, 4}}),
    EXPORT(MEK_GetKeywordMatchInfo),
    EXPORT(MEK_GetManeuverString),
    EXPORT(MEK_GetManeuvers),
    EXPORT(MEK_GetMapDataInfo),
    EXPORT(MEK_GetMapLine),
    EXPORT(MEK_GetMultiPtSQ, {{1, 4}}),
    EXPORT(MEK_GetNavigateInfo),
    EXPORT(MEK_GetNearByInfo),
    EXPORT(MEK_GetNearestRoad),
    EXPORT(MEK_GetNearestRoadEx),
    EXPORT(MEK_GetOverview),
    EXPORT(MEK_GetParam),
    EXPORT(MEK_GetPathStatisticInfo),
    EXPORT(MEK_GetPathView),
    EXPORT(MEK_GetPoiCategoryInfo),
    EXPORT(MEK_GetPoiCategoryStatus),
    EXPORT(MEK_GetPoiGateInfo),
    EXPORT(MEK_GetRelationShipPoi),
    EXPORT(MEK_GetRoadInfo),
    EXPORT(MEK_GetRoadPicInfo),
    EXPORT(MEK_GetRoadShapePoint),
    EXPORT(MEK_GetRoutePathCityList),
    EXPORT(MEK_GetSettAreaInsidePoi),
    EXPORT(MEK_GetSettAreaPoiInfo),
    EXPORT(MEK_GetShapNodeInfo),
    EXPORT(MEK_GetSignPost),
    EXPORT(MEK_GetSumType),
    EXPORT(MEK_GetTextByIndex),
    EXPORT(MEK_GetTrafficStreamEventPos),
    EXPORT(MEK_GetViewMapObject),
    EXPORT(MEK_GetZoomObjectEx),
    EXPORT(MEK_HasAvoidRoad),
    EXPORT(MEK_LOC_ExtendedData),
    EXPORT(MEK_LOC_GeneratePos),
    EXPORT(MEK_LOC_GetConnectRoad),
    EXPORT(MEK_LOC_GetLogString),
    EXPORT(MEK_LOC_GetParallelRoad),
    EXPORT(MEK_LOC_GetParam),
    EXPORT(MEK_LOC_PacketDataFromMap),
    EXPORT(MEK_LOC_SetMode),
    EXPORT(MEK_LOC_SetParam),
    EXPORT(MEK_LOC_SetSignInfo),
    EXPORT(MEK_LOC_UpdateGuideRoadId, {{0, 4}}),
    EXPORT(MEK_LineToLine),
    EXPORT(MEK_MAP_GetPointArrayArrival),
    EXPORT(MEK_MoveMap),
    EXPORT(MEK_OLR_RouteRun),
    EXPORT(MEK_OLR_SetResultRoute),
    EXPORT(MEK_RTIC_GetCityMesh),
    EXPORT(MEK_RTIC_GetLinkPosition),
    EXPORT(MEK_RTIC_SetTrafficInfo),
    EXPORT(MEK_RecodeGpsData),
    EXPORT(MEK_ResetUserPoiPath),
    EXPORT(MEK_SaveAllFavorite),
    EXPORT(MEK_SaveFavorite),
    EXPORT(MEK_SaveGuideData),
    EXPORT(MEK_Set3DMapInfo),
    EXPORT(MEK_SetAdareaDataStatus),
    EXPORT(MEK_SetColorIndex),
    EXPORT(MEK_SetCurAdarea),
    EXPORT(MEK_SetDefaultColor),
    EXPORT(MEK_SetDetour),
    EXPORT(MEK_SetFontSize, {{1, 100}}),
    EXPORT(MEK_SetGpsTime),
    EXPORT(MEK_SetGuideRouteJourneyPoints),
    EXPORT(MEK_SetMapAngle),
    EXPORT(MEK_SetMapMode),
    EXPORT(MEK_SetMapMovieAngle),
    EXPORT(MEK_SetMapMovieScale),
    EXPORT(MEK_SetMapViewParam),
    EXPORT(MEK_SetMaxFavoriteNum),
    EXPORT(MEK_SetMaxTrackNum),
    EXPORT(MEK_SetParam),
    EXPORT(MEK_SetPoiCategoryStatus),
    EXPORT(MEK_SetSpecialPoi, {{0, 4}}),
    EXPORT(MEK_SetTrackShow),
    EXPORT(MEK_SetTrafficEvent),
    EXPORT(MEK_SetUserPOITypes, {{0, 4}}),
    EXPORT(MEK_Simulating),
    EXPORT(MEK_StartTrackNavi),
    EXPORT(MEK_TUR_GetAdminDetail),
    EXPORT(MEK_TUR_GetClassInfo),
    EXPORT(MEK_TUR_GetLevelInfo),
    EXPORT(MEK_TUR_GetPicData),
    EXPORT(MEK_TUR_GetSubAdmin),
    EXPORT(MEK_TUR_GetTDataVer),
    EXPORT(MEK_TUR_GetTourDetail),
    EXPORT(MEK_TUR_GetVersion),
    EXPORT(MEK_TUR_IsClsHaveData),
    EXPORT(MEK_TUR_SetDataPath),
    EXPORT(MEK_TmcSelectCityDir),
    EXPORT(MEK_TransfTo3dWor),
    EXPORT(MEK_UGC_CheckDownload),
    EXPORT(MEK_UGC_GetParam),
    EXPORT(MEK_UGC_SaveDownloadPOI, {{1, 1}}),
    EXPORT(MEK_UGC_SearchPOI),
    EXPORT(MEK_UGC_SetParam),
    EXPORT(MEK_Uncompress),
    EXPORT(MEK_WGSToQZ),
    EXPORT(MEK_WRN_ClearUserData),
    EXPORT(MEK_WRN_GetSystemParam),
    EXPORT(MEK_WRN_GetUserData),
    EXPORT(MEK_WRN_SearchInDataWithString),
    EXPORT(MEK_WRN_SearchUserData),
    EXPORT(MEK_WRN_SetSystemParam),
    EXPORT(MEK_WRN_SetUserDataPath),
    EXPORT(MEK_WorldAreaClip),
    EXPORT(MEK_WorldToSPCode),
    EXPORT(MEK_ZoomMap),
    EXPORT(QRE_Arrow),
    EXPORT(QRE_Arrow2),
    EXPORT(QRE_BeginDraw2D),
    EXPORT(QRE_BeginDraw3D),
    EXPORT(QRE_Draw2DCircle, {{1, 4}}),
    EXPORT(QRE_Draw2DIcon),
    EXPORT(QRE_Draw2DIcon2),
    EXPORT(QRE_Draw2DIconEx),
    EXPORT(QRE_Draw2DIconFreq),
    EXPORT(QRE_Draw2DIconMerged),
    EXPORT(QRE_Draw2DIconRoad),
    EXPORT(QRE_Draw2DStringES2, {{1, 0}, {2, 4}}),
    EXPORT(QRE_Draw2DTex),
    EXPORT(QRE_Draw2DTexEx),
    EXPORT(QRE_Draw2DTextES),
    EXPORT(QRE_Draw3DCircle, {{1, 4}}),
    EXPORT(QRE_DrawAreaES2, {{1, 4}}),
    EXPORT(QRE_DrawBuildingWithTexES3, {{1, 4}}),
    EXPORT(QRE_DrawBuoyES),
    EXPORT(QRE_DrawCarMarkES),
    EXPORT(QRE_DrawCarMarkES2),
    EXPORT(QRE_DrawCarMarkES3D),
    EXPORT(QRE_DrawCompass3D),
    EXPORT(QRE_DrawCrossMark2D),
    EXPORT(QRE_DrawCrossMarkES3D),
    EXPORT(QRE_DrawDestinationFlag, {{1, 4}}),
    EXPORT(QRE_DrawDirectionMark2D, {{1, 4}}),
    EXPORT(QRE_DrawGreenBelt),
    EXPORT(QRE_DrawGuideArrow2D, {{1, 4}}),
    EXPORT(QRE_DrawLaneMark2D, {{1, 4}}),
    EXPORT(QRE_DrawLineES2, {{1, 4}}),
    EXPORT(QRE_DrawOnePixelStrLine2D, {{1, 4}}),
    EXPORT(QRE_DrawPolygon25DEx, {{1, 0}, {2, 4}}),
    EXPORT(QRE_DrawPolygon2DEx, {{1, 0}, {2, 4}}),
    EXPORT(QRE_DrawPolygonLine25D),
    EXPORT(QRE_DrawPolygonLine2D),
    EXPORT(QRE_DrawPolygonLineStreet2D),
    EXPORT(QRE_DrawPolygonLines25D, {{1, 0}, {2, 4}}),
    EXPORT(QRE_DrawPolygonLines2D, {{1, 0}, {2, 4}}),
    EXPORT(QRE_DrawRectangle2D),
    EXPORT(QRE_DrawRoadLine2D),
    EXPORT(QRE_DrawRotateCasheTex2D),
    EXPORT(QRE_DrawSky25D),
    EXPORT(QRE_DrawStrArea2D, {{1, 4}}),
    EXPORT(QRE_DrawStringES, {{1, 4}}),
    EXPORT(QRE_DrawTextEx),
    EXPORT(QRE_DrawTextGDI),
    EXPORT(QRE_DrawTrafficInfoES, {{1, 1}}),
    EXPORT(QRE_Get2DStrAreaRendInfo),
    EXPORT(QRE_Get2DStrLineRendInfo),
    EXPORT(QRE_GetAreaInfo),
    EXPORT(QRE_GetBuildingInfo),
    EXPORT(QRE_GetLineInfo),
    EXPORT(QRE_GetModelPos),
    EXPORT(QRE_GetModelStatus),
    EXPORT(QRE_GetParam),
    EXPORT(QRE_HasModelLoaded),
    EXPORT(QRE_InitGLES),
    EXPORT(QRE_InitLaneMarkTexture),
    EXPORT(QRE_LoadModelFronBuf_ES),
    EXPORT(QRE_Mark25D),
    EXPORT(QRE_PolyLineRE3D),
    EXPORT(QRE_PolyPathRE3D2),
    EXPORT(QRE_RendDestinationModelES, {{1, 1}}),
    EXPORT(QRE_RendModelOnMapES),
    EXPORT(QRE_Set2DStrAreaRendInfo),
    EXPORT(QRE_Set2DStrLineRendInfo),
    EXPORT(QRE_SetAreaInfo),
    EXPORT(QRE_SetBuildingInfo),
    EXPORT(QRE_SetFontColor),
    EXPORT(QRE_SetFontFormat),
    EXPORT(QRE_SetFontSize),
    EXPORT(QRE_SetGLES_Size),
    EXPORT(QRE_SetLineInfo),
    EXPORT(QRE_SetModelPos),
    EXPORT(QRE_SetModelStatus),
    EXPORT(QRE_SetParam),
    EXPORT(QRE_TransWorldCordToScr),
    EXPORT(QRE_UpdataCar2DTex),
    EXPORT(QRE_UpdataCasheTex),
    EXPORT(QRE_UpdataCasheTexEx),
    EXPORT(QZMID_AddFavorite),
    EXPORT(QZMID_AddGuideRoute),
    EXPORT(QZMID_AddJourneyPoint),
    EXPORT(QZMID_AddJourneyPointByRoadInfo),
    EXPORT(QZMID_AdjustCar),
    EXPORT(QZMID_AdjustMapElevation),
    EXPORT(QZMID_AdjustMapElevationEx),
    EXPORT(QZMID_AdjustMapViewElevationEx),
    EXPORT(QZMID_BusImportData, {{1, 1}}),
    EXPORT(QZMID_ByBusSchemeOverview),
    EXPORT(QZMID_ChangeCarRoad),
    EXPORT(QZMID_ClearDetourRoad),
    EXPORT(QZMID_ClearFavorite),
    EXPORT(QZMID_ClearUPOI),
    EXPORT(QZMID_ClearUserSafeInfo),
    EXPORT(QZMID_ContinueDemo),
    EXPORT(QZMID_ConvAdaCode),
    EXPORT(QZMID_CoordConvert),
    EXPORT(QZMID_CreateView),
    EXPORT(QZMID_DelDetourRoad, {{1, 4}}),
    EXPORT(QZMID_DelFavorite),
    EXPORT(QZMID_DelGuideRoute),
    EXPORT(QZMID_DelJourneyPoint),
    EXPORT(QZMID_DelUPOI, {{1, 4}}),
    EXPORT(QZMID_DelUserSafeInfo),
    EXPORT(QZMID_Demoing),
    EXPORT(QZMID_DispatchGps),
    EXPORT(QZMID_DrawMap),
    EXPORT(QZMID_DrawMapView),
    EXPORT(QZMID_EnableO2),
    EXPORT(QZMID_FilterTMCEvent, {{1, 4}}),
    EXPORT(QZMID_FreePOIGateInfo),
    EXPORT(QZMID_GeoCoordToSP),
    EXPORT(QZMID_GetAdareaDataFlag),
    EXPORT(QZMID_GetAdareaDirList, {{3, 4}}),
    EXPORT(QZMID_GetAdareaInfoEx),
    EXPORT(QZMID_GetAdareaInfoExChn),
    EXPORT(QZMID_GetAdareaList),
    EXPORT(QZMID_GetAdareaWithDataList),
    EXPORT(QZMID_GetAllAdareaList),
    EXPORT(QZMID_GetCarImage),
    EXPORT(QZMID_GetCarLanes),
    EXPORT(QZMID_GetCarParallelRoads),
    EXPORT(QZMID_GetComboStrUpload),
    EXPORT(QZMID_GetCountryAreaCode),
    EXPORT(QZMID_GetDataVerByAdaCode),
    EXPORT(QZMID_GetDestinationAngle),
    EXPORT(QZMID_GetFavoriteList),
    EXPORT(QZMID_GetGuideRoadList),
    EXPORT(QZMID_GetGuideRoadNodeList),
    EXPORT(QZMID_GetGuideRouteCityInfo),
    EXPORT(QZMID_GetGuideRouteInfo),
    EXPORT(QZMID_GetGuideRouteList),
    EXPORT(QZMID_GetLocLogString),
    EXPORT(QZMID_GetLocParam),
    EXPORT(QZMID_GetManeuverTextList),
    EXPORT(QZMID_GetMapCode),
    EXPORT(QZMID_GetMapObjectInfo),
    EXPORT(QZMID_GetMapViewCenterInfo),
    EXPORT(QZMID_GetMapViewHandle),
    EXPORT(QZMID_GetMultiManeuverInfo),
    EXPORT(QZMID_GetPOICategoryList),
    EXPORT(QZMID_GetPaletteList),
    EXPORT(QZMID_GetPathStatisticInfo),
    EXPORT(QZMID_GetPathView),
    EXPORT(QZMID_GetPoiCategoryShowStatus),
    EXPORT(QZMID_GetRoadInfo),
    EXPORT(QZMID_GetRoadInfoByCoord),
    EXPORT(QZMID_GetSuggestArea, {{1, 1}}),
    EXPORT(QZMID_GetTAdareaList),
    EXPORT(QZMID_GetTDataVersion),
    EXPORT(QZMID_GetTPOICategoryList),
    EXPORT(QZMID_GetTPOILevelList),
    EXPORT(QZMID_GetTPicture),
    EXPORT(QZMID_GetTurnIcon),
    EXPORT(QZMID_GetUgcDataVerion),
    EXPORT(QZMID_GetUserSafeInfoList),
    EXPORT(QZMID_GoToCCPMapView),
    EXPORT(QZMID_GuideTheRoute),
    EXPORT(QZMID_IsDetoured),
    EXPORT(QZMID_IsFavorited),
    EXPORT(QZMID_LineClipConvert, {{1, 4}}),
    EXPORT(QZMID_LoadDemoJourney),
    EXPORT(QZMID_LocParseGpsInfo),
    EXPORT(QZMID_MapViewPOI),
    EXPORT(QZMID_MapViewSP),
    EXPORT(QZMID_MapViewZoomInEx),
    EXPORT(QZMID_MapViewZoomOutEx),
    EXPORT(QZMID_MapViewZoomTo),
    EXPORT(QZMID_MoveMapByGeoCoord),
    EXPORT(QZMID_MoveMapView),
    EXPORT(QZMID_PreDrawMap),
    EXPORT(QZMID_PreDrawMapView),
    EXPORT(QZMID_RemoveGuideRoute),
    EXPORT(QZMID_RequestNearestPOI),
    EXPORT(QZMID_ResetMapView),
    EXPORT(QZMID_RotateMap),
    EXPORT(QZMID_RotateMapView),
    EXPORT(QZMID_SaveGuideRoute),
    EXPORT(QZMID_SelectGuideRoute),
    EXPORT(QZMID_SelectRoute),
    EXPORT(QZMID_SetAdareaDataStatus),
    EXPORT(QZMID_SetAddJourneyPointCB),
    EXPORT(QZMID_SetAllUPOI, {{1, 1}}),
    EXPORT(QZMID_SetCarPosition),
    EXPORT(QZMID_SetCurAdarea),
    EXPORT(QZMID_SetDetourDistance),
    EXPORT(QZMID_SetDiagnoseMask),
    EXPORT(QZMID_SetDisplayPoiPriority, {{1, 4}}),
    EXPORT(QZMID_SetDynamicFrameMax),
    EXPORT(QZMID_SetFreeCamera),
    EXPORT(QZMID_SetGuideRouteJNYPoints),
    EXPORT(QZMID_SetGyroData),
    EXPORT(QZMID_SetLocData),
    EXPORT(QZMID_SetLocInfo),
    EXPORT(QZMID_SetLocParam),
    EXPORT(QZMID_SetMapMode),
    EXPORT(QZMID_SetMapScaleLevel),
    EXPORT(QZMID_SetMapViewMode),
    EXPORT(QZMID_SetOriginCCP),
    EXPORT(QZMID_SetPoiCategoryShowStatus),
    EXPORT(QZMID_SetPositioningAccuracy),
    EXPORT(QZMID_SetPriorityCategory, {{1, 4}}),
    EXPORT(QZMID_SetPulseData),
    EXPORT(QZMID_SetShowPOIName),
    EXPORT(QZMID_SetTBTMode),
    EXPORT(QZMID_SetTBTNaviItems),
    EXPORT(QZMID_SetTDataPath),
    EXPORT(QZMID_SetUgcDataVerion),
    EXPORT(QZMID_SetUserPOITypes, {{1, 4}}),
    EXPORT(QZMID_SetUserSafePath),
    EXPORT(QZMID_SetViewMode),
    EXPORT(QZMID_ShowMapView),
    EXPORT(QZMID_StartGuide),
    EXPORT(QZMID_StartRouteCalculation),
    EXPORT(QZMID_TMC_Update, {{1, 1}}),
    EXPORT(QZMID_ToNextViewMode),
    EXPORT(QZMID_TrackIsLoaded),
    EXPORT(QZMID_UgcCheckDownLoad),
    EXPORT(QZMID_ViewByBusScheme),
    EXPORT(QZMID_ViewCross),
    EXPORT(QZMID_ViewNearBusStation),
    EXPORT(QZMID_ViewPOI),
    EXPORT(QZMID_ViewSP),
    EXPORT(QZMID_ViewTmc),
    EXPORT(QZMID_ZoomIn),
    EXPORT(QZMID_ZoomOut),
    EXPORT(QZMID_ZoomTo),
    // The codec's exports that take a number other than the length of a text
    // or block the caller hands in (those bound themselves).
    EXPORT(EVR_GetTraffic_Event_Parse),
    EXPORT(EVR_UserTrafficUpload_Parse),
    EXPORT(GetPMover),
    EXPORT(GetPixCenter),
    EXPORT(GetPixMover),
    EXPORT(GetgetTileid),
    EXPORT(LatLongToPixels),
    EXPORT(LogoDebug),
    EXPORT(MD5Func, {{1, 64}}),
    EXPORT(MLY_LoginCombStr),
    EXPORT(MLY_MapLayerPoiDetailCombStr),
    EXPORT(Myitoa64),
    EXPORT(PixelsToLatLong),
    EXPORT(PixelsToPixels),
    EXPORT(PixelsToTile),
    EXPORT(ProbeEncode_ConvertErr),
    EXPORT(ProbeEncode_setCarIsEmpty),
    EXPORT(ProbeEncode_setCarriage),
    EXPORT(ProbeEncode_setIsHaveID),
    EXPORT(ProbeEncode_setIsHaveLastDir),
    EXPORT(ProbeEncode_setIsHaveRoute),
    EXPORT(ProbeEncode_setIsReliable),
    EXPORT(ProbeEncode_setIsTfcLgt),
    EXPORT(ProbeEncode_setVersion),
    EXPORT(PtxCountLinesAndColumns),
    EXPORT(PtxGetError),
    EXPORT(QZNetParseSetParam),
    EXPORT(QZ_News_Parse, {{1, 0}}),
    EXPORT(QZ_SNSParse, {{1, 0}}),
    EXPORT(QZ_TServiceStock_Parse, {{1, 0}}),
    EXPORT(QZ_Weather_Parse, {{1, 0}}),
    EXPORT(RT_HttpBatchInfo_CombURL),
    EXPORT(RT_HttpGetRTData_CombURL),
    EXPORT(RT_UdpSetup_CityCode),
    EXPORT(RT_isLeapYear),
    EXPORT(TileToQuadKey),
    EXPORT(T_CheckResult),
  };
  return table;
}

// One size for both the GL frame and the screen written to the configuration, so that the two
// agree.
constexpr int kGlWidth = 800, kGlHeight = 480;

using BoundaryNumbers = navtest::WholeStackCity<::testing::TestWithParam<size_t>>;

// Each export is a test of its own with its own start-up and clean-up, so a stop in the middle
// points to the export by the test's name.
TEST_P(BoundaryNumbers, ThroughTheExport) {
  const Export& e = Exports()[GetParam()];
  // The drawing engine's exports on the GL path, in the program's context;
  // the others on the software path.
  const bool gl = e.name.rfind("QRE_", 0) == 0;
  // The frame and the configuration both come ahead of QZMID_Startup, so the start-up already
  // finds the GL context and the screen in place.
  if (gl) {
    ASSERT_TRUE(draw3d_testing::SharedGlesFrame(kGlWidth, kGlHeight));
    guidejnitest::WriteConfiguration(*city_, guidejnitest::CityScreen{kGlWidth, kGlHeight, true});
  }
  // A failed assertion leaves the test here, so no export is called without the middleware started
  // and the view made.
  ASSERT_EQ(QZMID_Startup(guidejnitest::kCityBase), 0);
  ASSERT_EQ(QZMID_CreateView(0), 0);
  // The start-up is not repeated between cases, so whatever a call stored is still there for the
  // cases after it. An export with three listed numbers gets 8 * (1 + 3) = 32 calls and eight
  // frames.
  for (int k = 0; k < kCases; ++k) {
    e.call(k, -1);
    // Trying each number alone reaches code that the call before may have missed, where one bad
    // argument can make the export return before it looks at the others.
    for (const int only : e.numbers) e.call(k, only);
    // The frame follows all calls of the case, so it is drawn with the state that the last of them
    // left.
    QZMID_PreDrawMap(0);
    QZMID_DrawMap(0);
  }
  // Ends what QZMID_Startup began, so that the next export's start-up does not meet a running
  // middleware.
  QZMID_Cleanup();
  // Puts the default screen back, so that the GL configuration does not outlast this test.
  if (gl) guidejnitest::WriteConfiguration(*city_, guidejnitest::CityScreen{});
}

// The range leaves out its end, so the last index is the table's last row. The export's name takes
// the place of the index in the test's name, which lets a single export be run with a filter.
INSTANTIATE_TEST_SUITE_P(Exports, BoundaryNumbers, ::testing::Range<size_t>(0, Exports().size()),
                         [](const ::testing::TestParamInfo<size_t>& info) { return Exports()[info.param].name; });

}  // namespace
