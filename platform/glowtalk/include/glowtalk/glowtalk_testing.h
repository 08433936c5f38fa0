// Test hook of the GPU library stand-in: make the next library object fail to
// be made, as an allocation failure inside the library would.
#pragma once

namespace glowtalk {
namespace testing {

// The next GPUBeautyFace constructed throws std::bad_alloc; later ones succeed.
void FailNextConstruction();

}  // namespace testing
}  // namespace glowtalk
