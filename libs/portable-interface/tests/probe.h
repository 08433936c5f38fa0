// A reference-counted object that records its own destruction, so a test can
// see who still holds it.
#pragma once

#include "pi/required/RefObject.h"

namespace nspi {
namespace testing_probe {

class Probe : public cIRefObjectImpl<iRefObject, iPlaceHolder1, iPlaceHolder2, iPlaceHolder3> {
 public:
  explicit Probe(bool* destroyed) : mpDestroyed(destroyed) {}
  ~Probe() override { *mpDestroyed = true; }

 private:
  bool* mpDestroyed;
};

}  // namespace testing_probe
}  // namespace nspi
