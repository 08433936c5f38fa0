// A module in one of engine A's modes over a hand-made packet, fed whole GPS
// fixes (status, speed, position, azimuth) one second apart. Test tooling for
// the ring, shifted matching and compass tests.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "loc/positioning.h"
#include "packet_fixture.h"

namespace loctest {

class EngineAFixture {
 public:
  EngineAFixture(int32_t mode, std::vector<mapwriter::PacketRoad> roads, loc::Point start, int32_t outputRate = 4)
      : module_(std::make_unique<loc::Positioning>()), packet_(std::move(roads)) {
    const tagMEKLOCCONFIG config{mode, outputRate};
    const tagMEKLOCSTORAGE storage{0, 0, 0, 0, start.x, start.y, 0};
    module_->Init(&config, &storage);
    module_->PacketDataFromMap(start.x, start.y, packet_.packet());
  }

  loc::Positioning& module() { return *module_; }

  // One fix at p with a module heading and a speed (1/100 km/h), a second
  // after the previous one.
  void Fix(loc::Point p, int32_t heading, int32_t speed = 3600) {
    time_ += 1000;
    tagMEKSIGNDATA s{};
    s.letter = tagMEKSIGNCHAR{'A', {}, time_};
    module_->SetSignInfo(MEK_SIGN_STATUS, &s);
    s.value = tagMEKSIGNVALUE{speed, time_};
    module_->SetSignInfo(MEK_SIGN_SPEED, &s);
    s = tagMEKSIGNDATA{};
    s.position = tagMEKSIGNPOS{{'E', 'N'}, {}, p.x, p.y, p.x, p.y, time_};
    module_->SetSignInfo(MEK_SIGN_POSITION, &s);
    s = tagMEKSIGNDATA{};
    const int32_t azimuth = (9000 - heading + 36000) % 36000;
    s.value = tagMEKSIGNVALUE{azimuth == 0 ? 36000 : azimuth, time_};
    module_->SetSignInfo(MEK_SIGN_AZIMUTH, &s);
  }

  tagMEKLOCINFO Info() const {
    tagMEKLOCINFO info;
    module_->GetLocInfo(&info);
    return info;
  }

  std::string DrainLog() {
    std::string text(loc::TextLog::kCapacity, '\0');
    text.resize(module_->GetLogString(text.data(), loc::TextLog::kCapacity));
    return text;
  }

  int32_t time() const { return time_; }

 private:
  std::unique_ptr<loc::Positioning> module_;
  mapwriter::RoadPacket packet_;
  int32_t time_ = 100000;
};

// A road of the fixture with a structure code (2 = shielded).
inline mapwriter::PacketRoad StructuredRoad(int32_t key, std::vector<mapwriter::Point> points, uint8_t structure,
                                            uint8_t direction = 1) {
  mapwriter::PacketRoad r = Road(key, direction, std::move(points));
  r.structure = structure;
  return r;
}

}  // namespace loctest
