// The junction picture set and chain shape queries over writer-made files.
#include "guide/guide_queries.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "guide/guide_data.h"
#include "failalloc/failalloc.h"
#include "mapwriter/guide_data.h"

namespace {

using mapwriter::GuideRoadRecord;

std::vector<int32_t> Flat(const std::vector<mapwriter::Point> &points) {
  std::vector<int32_t> out;
  for (const mapwriter::Point &p : points) out.insert(out.end(), {p.x, p.y});
  return out;
}

std::vector<int32_t> ShapeOf(const int32_t *shape, int32_t count) {
  return shape == nullptr ? std::vector<int32_t>{} : std::vector<int32_t>(shape, shape + count * 2);
}

class GuideQueries : public ::testing::Test {
 protected:
  void SetUp() override { Write(mapwriter::GuideJunctionRoads()); }
  void Write(const std::vector<GuideRoadRecord> &roads) {
    mapwriter::WriteGuideData(root_, {"beijing", "tianjin"}, roads);
  }
  const std::vector<GuideRoadRecord> roads_ = mapwriter::GuideJunctionRoads();
  mapwriter::DataRoot root_;
};

TEST_F(GuideQueries, JunctionPictureSetListsTheRoadThenEveryLink) {
  tagMEKROADPICINFO *list = nullptr;
  ASSERT_EQ(guide::ReadRoadPicInfo(root_.path(), 7, &list), 5);
  ASSERT_NE(list, nullptr);
  const std::vector<int32_t> seven = Flat(roads_[0].shape);
  // The road: its first junction picture and its own shape (no extra points).
  EXPECT_EQ(list[0].roadNo, 7u);
  EXPECT_EQ(list[0].pictureId, 2001u);
  EXPECT_EQ(ShapeOf(list[0].shape, list[0].shapeCount), seven);
  EXPECT_EQ(list[1].roadNo, 0u);
  EXPECT_EQ(list[1].shape, nullptr);
  struct Expected {
    uint32_t road, picture, code;
    std::vector<int32_t> shape;
  };
  const Expected links[] = {
      {8, 1234, 30 | 1u << 24, Flat(roads_[1].shape)},  // starts where road 7 ends
      {9, guide::kNoPicture, 14 | 1u << 25, Flat(roads_[2].shape)},
      {7, guide::kNoPicture, 12 | 1u << 25, seven},  // the stored code, before the U-turn rule
  };
  for (size_t k = 0; k < 3; ++k) {
    const tagMEKROADPICINFO &e = list[k + 2];
    EXPECT_EQ(e.roadNo, links[k].road) << k;
    EXPECT_EQ(e.pictureId, links[k].picture) << k;
    EXPECT_EQ(e.code, links[k].code) << k;
    EXPECT_EQ(ShapeOf(e.shape, e.shapeCount), links[k].shape) << k;
  }
  guide::FreeRoadPicInfo(&list, 5);
  EXPECT_EQ(list, nullptr);
}

TEST_F(GuideQueries, JunctionPictureSetWithoutData) {
  tagMEKROADPICINFO *list = reinterpret_cast<tagMEKROADPICINFO *>(this);
  EXPECT_EQ(guide::ReadRoadPicInfo(root_.path(), 5, &list), 0) << "a road without a record";
  EXPECT_EQ(list, nullptr);
  EXPECT_EQ(guide::ReadRoadPicInfo(root_.path() + "none/", 7, &list), 0) << "no index";

  // A next road without a record still gets its entry, without a shape.
  mapwriter::DataRoot alone;
  mapwriter::WriteGuideData(alone, {"beijing", "tianjin"}, {roads_[0]});
  ASSERT_EQ(guide::ReadRoadPicInfo(alone.path(), 7, &list), 5);
  EXPECT_EQ(list[2].roadNo, 8u);
  EXPECT_EQ(list[2].shapeCount, 0);
  EXPECT_EQ(list[2].shape, nullptr);
  EXPECT_EQ(list[2].code, 30 | 1u << 25);
  guide::FreeRoadPicInfo(&list, 5);
  guide::FreeRoadPicInfo(&list, 5);  // a cleared list is left alone
}

TEST_F(GuideQueries, ChainShapesFollowTheTravelAndTheNextRoad) {
  // Roads 7 (along), then 9 and 8 against their stored shapes, then 20 (no
  // record), which is left out.
  tagMEKPATHNODE last{20u << guide::kLinkIdShift, 0, 0, nullptr};
  tagMEKPATHNODE back{8u << guide::kLinkIdShift | 1, 1, 0, &last};
  tagMEKPATHNODE first{7u << guide::kLinkIdShift, 0, 0, &back};
  tagMEKSHAPENODE *list = nullptr;
  ASSERT_EQ(guide::GetShapNodeInfo(root_.path(), &list, 3, &first), 3);
  // Road 7 for next road 9: no extra points (those lead to road 8).
  EXPECT_EQ(ShapeOf(list[0].shape, list[0].shapeCount), Flat(roads_[0].shape));
  const std::vector<mapwriter::Point> nine = roads_[2].shape, eight = roads_[1].shape;
  EXPECT_EQ(ShapeOf(list[1].shape, list[1].shapeCount), Flat({nine[1], nine[0]}));
  EXPECT_EQ(ShapeOf(list[2].shape, list[2].shapeCount), Flat({eight[1], eight[0]}));
  guide::FreeShapNodeInfo(&list, 3);
  EXPECT_EQ(list, nullptr);

  // Only the first count nodes; road 7 then goes on into nothing.
  ASSERT_EQ(guide::GetShapNodeInfo(root_.path(), &list, 1, &first), 1);
  EXPECT_EQ(list[0].shapeCount, 3);
  guide::FreeShapNodeInfo(&list, 1);
  // Road 7 for next road 8 takes its extra points.
  tagMEKPATHNODE seven8{7u << guide::kLinkIdShift, 1, 0, nullptr};
  ASSERT_EQ(guide::GetShapNodeInfo(root_.path(), &list, 1, &seven8), 2);
  EXPECT_EQ(list[0].shapeCount, 5);
  guide::FreeShapNodeInfo(&list, 2);

  EXPECT_EQ(guide::GetShapNodeInfo(root_.path(), &list, 1, &last), 0) << "nothing readable";
  EXPECT_EQ(list, nullptr);
  EXPECT_EQ(guide::GetShapNodeInfo(root_.path(), &list, 0, &first), 0);
}

// Each allocation of both queries refused in turn: 0 and no list (the
// sanitized build reports anything left allocated, a list half handed out
// included), or the whole list.
TEST_F(GuideQueries, EachAllocationOfAQueryFailsInTurn) {
  tagMEKPATHNODE back{8u << guide::kLinkIdShift | 1, 1, 0, nullptr};
  tagMEKPATHNODE first{7u << guide::kLinkIdShift, 0, 0, &back};
  struct Query {
    const char *name;
    int32_t whole;
    int32_t (*run)(const std::string &root, const tagMEKPATHNODE *chain, void **list);
    void (*free)(void **list, int32_t count);
  };
  const Query queries[] = {
      {"junction pictures", 5,
       [](const std::string &root, const tagMEKPATHNODE *, void **list) {
         return guide::ReadRoadPicInfo(root, 7, reinterpret_cast<tagMEKROADPICINFO **>(list));
       },
       [](void **list, int32_t count) { guide::FreeRoadPicInfo(reinterpret_cast<tagMEKROADPICINFO **>(list), count); }},
      {"chain shapes", 3,
       [](const std::string &root, const tagMEKPATHNODE *chain, void **list) {
         return guide::GetShapNodeInfo(root, reinterpret_cast<tagMEKSHAPENODE **>(list), 2, chain);
       },
       [](void **list, int32_t count) { guide::FreeShapNodeInfo(reinterpret_cast<tagMEKSHAPENODE **>(list), count); }},
  };
  for (const Query &q : queries) {
    bool failed = true;
    for (long n = 0; failed; ++n) {
      SCOPED_TRACE(std::string(q.name) + ", allocation " + std::to_string(n));
      void *list = nullptr;
      failalloc::Refuse(n);
      const int32_t count = q.run(root_.path(), &first, &list);
      failed = failalloc::Stop();
      EXPECT_EQ(count, failed ? 0 : q.whole);
      EXPECT_EQ(list == nullptr, failed);
      q.free(&list, count);
    }
  }
}

}  // namespace
