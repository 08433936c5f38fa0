// A hostile host over the library's C entry points: the preview entries of
// the face engine and the merge entries, called in the order the input picks
// with arguments from the boundary tables of common/callfuzz. Frames come as a
// camera stack lays them out, every frame block exactly stride x height x 3/2
// bytes for the sizes it declares and every face array exactly as long as its
// count says, while sizes, paddings, orientations, settings words, face
// records and placement rectangles take any value, and sizes change from call
// to call. Calls after a destroy reach the entries with no engine.
//
// The JPEGs a merge gets are the input's bytes or a small real photo pair,
// written once: too small for the still chain, so a merge answers at once.
//
// An engine costs a GL context when it is made (a quarter of a second on
// Mesa under the sanitizers), so the engines live from case to case: each
// case starts with both made, and a destroy is carried out one pick in
// kDestroyOneIn: two bytes of one value, which no input's end gives and the
// fuzzer is not shown (destroy_gate.cc), so that it does not turn every case
// into a new engine. The calls after it, in that case, find no engine; the
// next case makes the engines again. The seed corpus holds such cases.
#include <opencv2/core/core_c.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <vector>

#include "callfuzz/callfuzz.h"
#include "destroy_gate.h"
#include "face/engine/ZelFaceEngine.h"
#include "humanseg/frontend/CHumanSegment.h"
#include "humanseg/imagecodec/MemImageCodec.h"

namespace {

using callfuzz::Input;

// Frames up to this many bytes are handed out; a larger declared size comes
// with no frame (a host cannot have one).
constexpr size_t kMostFrameBytes = size_t(1) << 20;
// The camera's face arrays: a count past this comes with this many records.
constexpr int kMostFaces = 16;
constexpr size_t kMostJpegBytes = 4096;
constexpr size_t kMostResultBytes = 8192;
constexpr size_t kMostCalls = 16;
constexpr size_t kDestroyOneIn = 65536;

// Sides of the frames: small ones (a segmenter is made for every new size),
// plus the boundary values of the table.
int Side(Input& in) { return in.Int<int>(-2, 72); }

size_t FrameBytes(int stride, int height) {
  if (stride <= 0 || height <= 0) return 0;
  const size_t bytes = static_cast<size_t>(stride) * static_cast<size_t>(height) * 3 / 2;
  return bytes <= kMostFrameBytes ? bytes : 0;
}

// A frame block of exactly the size declared, filled from the input, or null.
unsigned char* Frame(Input& in, int stride, int height) {
  const size_t bytes = FrameBytes(stride, height);
  if (bytes == 0 || in.Pick(8) == 0) return nullptr;
  return in.Filled<unsigned char>(bytes);
}

camera_frame_metadata* Meta(Input& in) {
  if (in.Pick(6) == 0) return nullptr;
  auto* meta = in.Zeroed<camera_frame_metadata>();
  meta->number_of_faces = in.Int<int32_t>(-2, 4);
  const int records = std::clamp(meta->number_of_faces, 0, kMostFaces);
  meta->faces = in.Pick(8) == 0 ? nullptr : in.Filled<camera_face>(static_cast<size_t>(records));
  return meta;
}

human_preview_input_data_t* Settings(Input& in, int padding) {
  if (in.Pick(8) == 0) return nullptr;
  auto* s = in.Zeroed<human_preview_input_data_t>();
  s->word[0] = in.Int<int>(0, 1);
  s->word[3] = padding;
  s->word[5] = in.Int<int>(-360, 360);
  s->word[6] = in.Int<int>(0, 2);
  s->word[7] = in.Int<int>(-10, 110);
  s->word[8] = in.Int<int>(0, 1);
  for (int k : {1, 2, 4}) s->word[k] = in.Int<int>();
  return s;
}

void PreviewCreate(Input&) { MergeHumanProcessPreview_create(); }
void PreviewDestroy(Input& in) {
  if (DestroyCarriedOut(in.Pick(kDestroyOneIn))) MergeHumanProcessPreview_destroy();
}

void PreviewWrapper(Input& in) {
  const int stride = Side(in), height = Side(in), padding = in.Int<int>(-2, 8);
  unsigned char* frame = Frame(in, stride, height);
  camera_frame_metadata* meta = Meta(in);
  human_preview_input_data_t* settings = Settings(in, padding);
  MergeHumanProcessPreviewWrapper(frame, stride, height, in.Int<int>(), meta, settings);
}

void StableFace(Input& in) { GetPreviewFrontStableFace(in.Out<fpf_rect>()); }

void MergeCreate(Input&) { MergeMainFrontImageWrapper_create(); }
void MergeDestroy(Input& in) {
  if (DestroyCarriedOut(in.Pick(kDestroyOneIn))) MergeMainFrontImageWrapper_destroy();
}

// The small real photo, a cut of it, or (one pick in kJunkJpegOneIn) the
// input's bytes behind a JPEG signature. A JPEG whose header does not read
// goes to the two decode threads (about 10 ms a merge under the sanitizers),
// one whose header reads is refused by its size at once.
constexpr size_t kJunkJpegOneIn = 8;
Input::Room<unsigned char> Jpeg(Input& in, const std::vector<unsigned char>& photo) {
  if (in.Pick(kJunkJpegOneIn) == kJunkJpegOneIn - 1) {
    Input::Room<unsigned char> room = in.InRoom<unsigned char>(kMostJpegBytes);
    if (room.data && room.length >= 4) std::memcpy(room.data, photo.data(), 4);
    return room;
  }
  const size_t length = in.Flag() ? photo.size() : in.Pick(photo.size() + 1);
  unsigned char* copy = in.Zeroed<unsigned char>(length);
  if (length) std::memcpy(copy, photo.data(), length);
  return {copy, static_cast<int32_t>(length)};
}

const std::vector<unsigned char>& SmallPhoto() {
  static const std::vector<unsigned char> jpeg = [] {
    IplImage* image = cvCreateImage(cvSize(48, 32), IPL_DEPTH_8U, 3);
    for (int y = 0; y < image->height; ++y)
      for (int x = 0; x < image->width * 3; ++x)
        image->imageData[y * image->widthStep + x] = static_cast<char>((x * 5 + y * 11) & 0xFF);
    std::vector<unsigned char> out(1 << 16);
    const int written = cvSaveImageToMem(out.data(), static_cast<int>(out.size()), ".jpg", image);
    cvReleaseImage(&image);
    size_t end = 0;
    for (size_t i = 1; written && i < out.size(); ++i)
      if (out[i - 1] == 0xFF && out[i] == 0xD9) {
        end = i + 1;
        break;
      }
    out.resize(end);
    return out;
  }();
  return jpeg;
}

void MergeStart(Input& in) {
  const std::vector<unsigned char>& photo = SmallPhoto();
  const auto main = Jpeg(in, photo), front = Jpeg(in, photo);
  const auto rgba = in.OutRoom<unsigned char>(48 * 32 * 4);
  const unsigned count = in.Int<unsigned>(0, 3);
  front_coordi* rects = in.In<front_coordi>(std::min(count, 4u));
  human_merge_input_data_t* data = nullptr;
  if (in.Pick(6) != 0) {
    data = in.Zeroed<human_merge_input_data_t>();
    data->rotation = in.Int<int>(0, 270);
    data->pGSensor = in.Flag() ? nullptr : in.Filled<float>(3);
    data->pFrontFaceRect = in.Flag() ? nullptr : in.Filled<int>(4);
    const auto result = in.OutRoom<unsigned char>(kMostResultBytes);
    data->pResult = result.data;
    data->resultLen = result.length;
  }
  MergeMainFrontImageWrapper_start(main.data, static_cast<unsigned>(main.length), nullptr, 0, front.data,
                                   static_cast<unsigned>(front.length), nullptr, 0, rgba.data,
                                   static_cast<unsigned>(rgba.length), rects, count, data);
}

const callfuzz::Export kExports[] = {
    {"MergeHumanProcessPreview_create", PreviewCreate},
    {"MergeHumanProcessPreview_destroy", PreviewDestroy},
    {"MergeHumanProcessPreviewWrapper", PreviewWrapper},
    {"GetPreviewFrontStableFace", StableFace},
    {"MergeMainFrontImageWrapper_create", MergeCreate},
    {"MergeMainFrontImageWrapper_start", MergeStart},
    {"MergeMainFrontImageWrapper_destroy", MergeDestroy},
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MergeHumanProcessPreview_create();
  MergeMainFrontImageWrapper_create();
  Input in(data, size);
  callfuzz::Run(in, kExports, std::size(kExports), nullptr, 0, kMostCalls);
  return 0;
}
