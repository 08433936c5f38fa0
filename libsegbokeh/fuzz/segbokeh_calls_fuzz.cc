// A hostile host over libsegbokeh's entries: the bokeh engine's renders
// (refocus, save quality in its three forms, strength map, re-strength) and
// release, the segmentation's two passes, and the pixel, overlap, depth-window
// and scaling helpers outside callers use. Arguments come from the boundary
// tables of common/callfuzz: depth map modes and release modes of any int,
// focus points and display sizes at the ends of int, face lists with any count
// and rectangles anywhere, photos and outputs of small odd sizes or of the
// wrong kind, null records. Engines live across the calls of an input, so the
// depth size changes between calls on one engine, and a released engine (its
// memory released, as a host does between photos) is called again. Depth
// buffers hold exactly the samples their mode names.
//
// The engines work at fixed sizes (640 x 360 and up): a full render or a
// segmentation pass costs a few hundred of the other calls. So one input in
// kCostlyEvery (the first of a process among them, so a saved input replays
// with its render) may make one full render and one segmentation pass; the
// others call the same entries with everything the engines check before they
// start working.
#include <zellog/zellog.h>

#include <cstdint>
#include <map>
#include <memory>
#include <tuple>
#include <opencv2/core/core_c.h>
#include <vector>

#include "callfuzz/callfuzz.h"
#include "depthfixtures/DepthFixtures.h"
#include "libbokeh/CObjectBokeh.h"
#include "libseg/CObjectSegment.h"

namespace {

constexpr size_t kEngineKind = 0;
constexpr size_t kSegmentKind = 1;
constexpr size_t kMostCalls = 16;
constexpr long kCostlyEvery = 256;
constexpr int kSmallSide = 48;  // photos and outputs: 1 .. 48 pixels a side
constexpr int kMostFaces = 4;

struct State {
  long input = 0;  // inputs of the process so far
  int costly = 0;
  int segmentations = 0;
  CvSize segmentSize{0, 0};  // the photo size the kept segmentation engine was made for
};
State& TheState() {
  static State state;
  return state;
}

bool Costly() { return TheState().input % kCostlyEvery == 1 && ++TheState().costly <= 1; }

// An image of a small odd size (or null): 8-bit with 3 channels mostly, 1 or
// 16-bit sometimes; its pixels from the input's next byte.
IplImage* Image(callfuzz::Input& c, std::vector<std::unique_ptr<IplImage, void (*)(IplImage*)>>& owned,
                int channels = 3) {
  if (c.Pick(6) == 0) return nullptr;
  const int width = c.Int<int>(1, kSmallSide);
  const int height = c.Int<int>(1, kSmallSide);
  const int kind = c.Pick(8);
  const int depth = kind == 0 ? IPL_DEPTH_16U : IPL_DEPTH_8U;
  if (kind == 1) channels = channels == 3 ? 1 : 3;
  if (width <= 0 || height <= 0 || width > kSmallSide || height > kSmallSide) return nullptr;
  IplImage* image = cvCreateImage(cvSize(width, height), depth, channels);
  cvSet(image, cvScalarAll(c.Byte()));
  owned.emplace_back(image, [](IplImage* i) { cvReleaseImage(&i); });
  return image;
}

// The raw depth a mode names (a mode outside 0..2 gets the largest): a far
// and a near plane, each from a table with the ends of the raw range and past
// it, the near one over no object, a centred one or the whole map. Each map
// is made once and kept (its making is not under test).
depthfixtures::Size RawSize(int mode) {
  if (mode == DM_MODE_640X360) return depthfixtures::k360;
  if (mode == DM_MODE_856X480) return depthfixtures::k480;
  return depthfixtures::k720;
}
unsigned char* RawDepth(callfuzz::Input& c, int mode) {
  if (c.Pick(8) == 0) return nullptr;
  static constexpr int kFar[] = {200, 0, 1023, 0xffff};
  static constexpr int kNear[] = {600, 1022, 1024};
  const depthfixtures::Size size = RawSize(mode);
  const size_t far = c.Pick(4), near = c.Pick(3), shape = c.Pick(3);
  const depthfixtures::Rect objects[] = {{0, 0, 0, 0},
                                         {size.width / 4, size.height / 4, size.width / 2, size.height / 2},
                                         {0, 0, size.width, size.height}};
  static std::map<std::tuple<int, size_t, size_t, size_t>, depthfixtures::RawDepth> kept;
  const auto key = std::make_tuple(size.width, far, near, shape);
  auto found = kept.find(key);
  if (found == kept.end()) {
    found = kept.emplace(key, depthfixtures::TwoPlanes(size, kFar[far], kNear[near], objects[shape])).first;
  }
  return found->second.data();
}

struct Call {
  std::vector<std::unique_ptr<IplImage, void (*)(IplImage*)>> images;
  face_rect_data_t faces{};
  bokeh_input_data_t in{};
};

// The input record of a render: every field from the tables.
bokeh_input_data_t* Record(callfuzz::Input& c, Call& call, int mode) {
  if (c.Pick(10) == 0) return nullptr;
  bokeh_input_data_t& in = call.in;
  in.pSrcImg = Image(c, call.images);
  in.pMaskImg = Image(c, call.images, 1);
  in.pDepth = RawDepth(c, mode);
  in.pMaskDepth = RawDepth(c, mode);
  if (c.Flag()) {
    call.faces.count = c.Int<int>(0, kMostFaces);
    const int records = call.faces.count > 0 && call.faces.count <= kMostFaces ? call.faces.count : 0;
    call.faces.faces = c.Zeroed<face_rect_t>(records);
    for (int i = 0; i < records; ++i) {
      call.faces.faces[i] = {c.Int<int>(0, 856), c.Int<int>(0, 480), c.Int<int>(0, 400), c.Int<int>(0, 400),
                             c.Int<int>(0, 1023)};
    }
    if (records == 0) call.faces.count = 0;  // a count says how many records there are
    in.pFaceData = &call.faces;
  }
  const bool automatic = c.Flag();
  in.mFocusX = automatic ? -1 : c.Int<int>(0, 1280);
  in.mFocusY = automatic ? -1 : c.Int<int>(0, 720);
  in.mDisplayX = c.Int<int>(1, 1280);
  in.mDisplayY = c.Int<int>(1, 720);
  in.nStrengthLevel = c.Int<int>(0, 100);
  in.nMode = c.Int<int>(0, 5);
  in.bLandscape = c.Flag();
  in.nBokehCurveType = c.Int<int>(0, 10);
  return &in;
}

CObjectBokeh* Engine(callfuzz::Input& c) { return reinterpret_cast<CObjectBokeh*>(c.KeptHandle(kEngineKind)); }

int Mode(callfuzz::Input& c) { return c.Int<int>(0, 2); }

// A render of one entry on a kept engine; a full one only once an input.
template <typename Render>
void RunRender(callfuzz::Input& c, Render render) {
  CObjectBokeh* engine = Engine(c);
  if (!engine) return;
  Call call;
  const int mode = Mode(c);
  bokeh_input_data_t* in = Record(c, call, mode);
  if (in && in->pSrcImg && in->pDepth && in->nMode != 3 && in->nMode != 4 && in->nMode != 5 && !Costly()) return;
  render(*engine, in, static_cast<DM_MODE_t>(mode), c, call);
}

// Deletes one kept object of the kind, released first so that no later call
// reaches it.
template <typename Object>
void DeleteKept(callfuzz::Input& c, size_t kind) {
  const intptr_t handle = c.KeptHandle(kind);
  if (!handle) return;
  c.Release(kind, handle);
  delete reinterpret_cast<Object*>(handle);
}

// Deletes every object of the kind the input left kept.
template <typename Object>
void DeleteAllKept(callfuzz::Input& c, size_t kind) {
  for (intptr_t handle : std::vector<intptr_t>(c.Kept(kind))) delete reinterpret_cast<Object*>(handle);
}

const callfuzz::Export kExports[] = {
    {"new CObjectBokeh", [](callfuzz::Input& c) {
       if (c.Kept(kEngineKind).size() < 2) c.Keep(kEngineKind, reinterpret_cast<intptr_t>(new CObjectBokeh));
     }},
    {"delete CObjectBokeh", [](callfuzz::Input& c) { DeleteKept<CObjectBokeh>(c, kEngineKind); }},
    {"Bokeh_ReleaseMemory", [](callfuzz::Input& c) {
       if (CObjectBokeh* engine = Engine(c)) engine->Bokeh_ReleaseMemory();
     }},
    {"Bokeh_StrengthByPixel", [](callfuzz::Input& c) {
       RunRender(c, [](CObjectBokeh& e, bokeh_input_data_t* in, DM_MODE_t m, callfuzz::Input& c, Call& call) {
         e.Bokeh_StrengthByPixel(in, nullptr, nullptr, m, Image(c, call.images));
       });
     }},
    {"Bokeh_Refocus", [](callfuzz::Input& c) {
       RunRender(c, [](CObjectBokeh& e, bokeh_input_data_t* in, DM_MODE_t m, callfuzz::Input& c, Call& call) {
         e.Bokeh_Refocus(in, nullptr, nullptr, m, Image(c, call.images));
       });
     }},
    {"Bokeh_ReStrength", [](callfuzz::Input& c) {
       RunRender(c, [](CObjectBokeh& e, bokeh_input_data_t* in, DM_MODE_t m, callfuzz::Input& c, Call& call) {
         e.Bokeh_ReStrength(in, nullptr, nullptr, m, Image(c, call.images));
       });
     }},
    {"Bokeh_GetStrengthMap", [](callfuzz::Input& c) {
       RunRender(c, [](CObjectBokeh& e, bokeh_input_data_t* in, DM_MODE_t m, callfuzz::Input& c, Call&) {
         e.Bokeh_GetStrengthMap(in, nullptr, nullptr, m, c.Out<strength_map_data_t>());
       });
     }},
    {"Bokeh_GetSaveQualityImg (image)", [](callfuzz::Input& c) {
       RunRender(c, [](CObjectBokeh& e, bokeh_input_data_t* in, DM_MODE_t m, callfuzz::Input& c, Call& call) {
         e.Bokeh_GetSaveQualityImg(in, nullptr, nullptr, m, Image(c, call.images));
       });
     }},
    {"Bokeh_GetSaveQualityImg (two images)", [](callfuzz::Input& c) {
       RunRender(c, [](CObjectBokeh& e, bokeh_input_data_t* in, DM_MODE_t m, callfuzz::Input& c, Call& call) {
         IplImage** outs = c.Zeroed<IplImage*>(2);
         if (outs && c.Flag()) outs = nullptr;
         if (outs) {
           outs[0] = Image(c, call.images);
           outs[1] = Image(c, call.images);
         }
         e.Bokeh_GetSaveQualityImg(in, nullptr, nullptr, m, outs);
       });
     }},
    {"Bokeh_GetSaveQualityImg (layers)", [](callfuzz::Input& c) {
       RunRender(c, [](CObjectBokeh& e, bokeh_input_data_t* in, DM_MODE_t m, callfuzz::Input& c, Call& call) {
         cloud_bokeh_output_data_t* out = c.Out<cloud_bokeh_output_data_t>();
         if (out) {
           out->type = c.Int<int>(1, 2);
           out->fgImg = Image(c, call.images);
           out->mgImg = Image(c, call.images);
           out->bgImg = Image(c, call.images);
           out->layerImg = Image(c, call.images, 1);
         }
         e.Bokeh_GetSaveQualityImg(in, nullptr, nullptr, m, out);
       });
     }},
    {"RGB2YUV / YUV2RGB", [](callfuzz::Input& c) {
       CObjectBokeh* engine = Engine(c);
       if (!engine) return;
       const int width = c.Int<int>(1, 9), height = c.Int<int>(1, 9);
       const bool sized = width > 0 && height > 0 && width <= 9 && height <= 9;
       uchar* buf = sized ? c.Zeroed<uchar>(static_cast<size_t>(width) * height + height / 2 * width) : nullptr;
       const int x = c.Int<int>(0, 9), y = c.Int<int>(0, 9);
       if (c.Flag()) {
         engine->RGB2YUV(buf, x, y, width, height, c.Int<int>(0, 255), c.Int<int>(0, 255), c.Int<int>(0, 255));
       } else {
         int r = 0, g = 0, b = 0;
         engine->YUV2RGB(buf, x, y, width, height, r, g, b);
       }
     }},
    {"CheckOverlapByRect", [](callfuzz::Input& c) {
       Call call;
       IplImage* mask = Image(c, call.images, 1);
       const auto rect = [&c] {
         return cvRect(c.Int<int>(0, 48), c.Int<int>(0, 48), c.Int<int>(0, 48), c.Int<int>(0, 48));
       };
       const CvRect a = rect(), b = rect();
       if (c.Flag()) {
         if (CObjectBokeh* engine = Engine(c)) engine->CheckOverlapByRect(a, b, mask);
       } else if (auto* segment = reinterpret_cast<CObjectSegment*>(c.KeptHandle(kSegmentKind))) {
         segment->CheckOverlapByRect(a, b, mask);
       }
     }},
    {"GetObjectDepth / ScaleDepthMapValue", [](callfuzz::Input& c) {
       CObjectBokeh* engine = Engine(c);
       if (!engine) return;
       Call call;
       IplImage* a = Image(c, call.images, 1);
       if (c.Flag()) {
         if (a && a->nChannels == 1 && a->depth == IPL_DEPTH_8U) {
           engine->GetObjectDepth(nullptr, a, c.Int<int>(0, 48), c.Int<int>(0, 48));
         }
       } else {
         IplImage* b = Image(c, call.images, 1);
         const bool bytes = a && b && a->nChannels == 1 && b->nChannels == 1 && a->depth == IPL_DEPTH_8U &&
                            b->depth == IPL_DEPTH_8U;
         if (bytes) engine->ScaleDepthMapValue(a, b, c.Int<int>(), c.Int<int>());
       }
     }},
    {"ChangeRawDepthMapResFrom720p", [](callfuzz::Input& c) {
       CObjectBokeh* engine = Engine(c);
       if (!engine) return;
       const int width = c.Int<int>(1, 64), height = c.Int<int>(1, 64);
       const bool sized = width > 0 && height > 0 && width <= 64 && height <= 64;
       // The source is the whole 856 x 480 grid; one is kept (its filling is not under test).
       static std::vector<unsigned short> source(856 * 480, 300);
       unsigned short* src = c.Flag() ? source.data() : nullptr;
       auto* dst = sized ? c.Zeroed<unsigned short>(static_cast<size_t>(width) * height) : nullptr;
       engine->ChangeRawDepthMapResFrom720p(src, dst, width, height);
     }},
    {"new CObjectSegment", [](callfuzz::Input& c) {
       if (!c.Kept(kSegmentKind).empty()) return;
       const int segMode = c.Pick(2);
       const int width = c.Int<int>(1, kSmallSide), height = c.Int<int>(1, kSmallSide);
       if (width <= 0 || height <= 0 || width > kSmallSide || height > kSmallSide) return;
       TheState().segmentSize = cvSize(width, height);
       c.Keep(kSegmentKind, reinterpret_cast<intptr_t>(new CObjectSegment(
                                width, height, static_cast<DM_MODE_t>(Mode(c)), static_cast<SEG_MODE_t>(segMode), 0)));
     }},
    {"delete CObjectSegment", [](callfuzz::Input& c) { DeleteKept<CObjectSegment>(c, kSegmentKind); }},
    {"SegmentationProcess / DepthMapHoleFilling", [](callfuzz::Input& c) {
       auto* segment = reinterpret_cast<CObjectSegment*>(c.KeptHandle(kSegmentKind));
       if (!segment || TheState().input % kCostlyEvery != 1 || ++TheState().segmentations > 1) return;
       Call call;
       seg_input_data_t in{};
       // The photo and the mask of the size the engine was made for.
       const CvSize size = TheState().segmentSize;
       IplImage* photo = cvCreateImage(size, IPL_DEPTH_8U, 3);
       IplImage* mask = cvCreateImage(size, IPL_DEPTH_8U, 1);
       call.images.emplace_back(photo, [](IplImage* i) { cvReleaseImage(&i); });
       call.images.emplace_back(mask, [](IplImage* i) { cvReleaseImage(&i); });
       cvSet(photo, cvScalarAll(c.Byte()));
       in.srcImage = photo;
       // Raw depth at the largest size any mode reads.
       in.rawDepth = reinterpret_cast<unsigned short*>(RawDepth(c, DM_MODE_1280X720));
       in.touchX = c.Int<int>(0, 48);
       in.touchY = c.Int<int>(0, 48);
       in.faceAngle = c.Byte();
       if (!in.srcImage || !in.rawDepth) return;  // the engine reads both without a check
       if (c.Flag()) {
         segment->SegmentationProcess(mask, &in, nullptr, nullptr);
       } else {
         segment->DepthMapHoleFilling(&in, nullptr, 0, 0, 0, 0, false);
       }
     }},
};

void CleanUp(callfuzz::Input& c) {
  DeleteAllKept<CObjectBokeh>(c, kEngineKind);
  DeleteAllKept<CObjectSegment>(c, kSegmentKind);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool silenced = (zellog_set_mask("", 0), true);
  (void)silenced;
  if (TheState().input == 0) TheState().input = 1;
  callfuzz::Input in(data, size);
  callfuzz::Run(in, kExports, kMostCalls);
  CleanUp(in);
  State& state = TheState();
  state = State{state.input + 1};
  return 0;
}
