/*
 * Builds the gate on first use; later calls share it.
 */
#include "servicelog/ServiceLog.h"

namespace depthmap {

zellog::Gate& ServiceLog() {
  static zellog::Gate gate("LightDualLens");
  return gate;
}

}  // namespace depthmap
