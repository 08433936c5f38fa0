/*
 * Opens a dual-lens photo, renders it through the bokeh engine and lends out pointers to the
 * results. The constructor makes the photo object and then the engine on top of it; if either is
 * null, later calls that need it return early. A render records the engine's show data together
 * with its mode, and the image getters read from that record until the next render replaces it.
 * The depth map comes from the photo object alone, so it needs no engine. Nothing here locks: the
 * JNI natives hold their own lock around each call.
 */
#include "BokehWrapper.h"

#include <zellog/zellog.h>

namespace bivoshare {
namespace {

zellog::Gate g_log("");

constexpr int kLandscapeWidth = 1910;
constexpr int kLandscapeHeight = 1080;

}  // namespace

// A null path becomes an empty string, and the photo object is still requested with it.
CBokehWrapper::CBokehWrapper(const char* path) : m_pImagePath(path ? path : "") {
  ZLOGI(g_log, "CBokehWrapper Created %s %s", path ? path : "", m_pImagePath.c_str());
  m_pDualLens.reset(android::DualLens::Create(android::String8(m_pImagePath.c_str())));
  if (!m_pDualLens) {
    ZLOGE(g_log, "failed to init m_pDualLens");
    return;
  }
  ZLOGI(g_log, "DualLens init Data");
  const int ready = m_pDualLens->InitData();
  if (ready > 0) ZLOGI(g_log, "DualLens init data end %d", ready);
  ZLOGI(g_log, "DualLens start");
  m_pDualLens->start();
  ZLOGI(g_log, "DualLens start end");
  const int width = m_pDualLens->getOriginalImageWidth(true);
  const int height = m_pDualLens->getOriginalImageHeight(true);
  // A square photo counts as landscape: 640 x 480 renders at 1910 x 1080, 480 x 640 at 1080 x
  // 1910.
  const bool landscape = width >= height;
  m_pBokehEngine.reset(android::BokehEngine::Initialize(landscape ? kLandscapeWidth : kLandscapeHeight,
                                                        landscape ? kLandscapeHeight : kLandscapeWidth,
                                                        m_pDualLens.get()));
  if (!m_pBokehEngine) ZLOGE(g_log, "failed to init m_pBokehEngine");
}

CBokehWrapper::~CBokehWrapper() {
  ZLOGI(g_log, "CBokehWrapper::~CBokehWrapper destroy resources");
  // The engine renders from the photo object: it goes first.
  if (m_pBokehEngine) {
    m_pBokehEngine.reset();
    ZLOGI(g_log, "CBokehWrapper::~CBokehWrapper destroy m_pBokehEngine");
  }
  if (m_pDualLens) {
    m_pDualLens.reset();
    ZLOGI(g_log, "CBokehWrapper::~CBokehWrapper destroy m_pDualLens");
  }
  if (!m_pImagePath.empty()) ZLOGI(g_log, "CBokehWrapper::~CBokehWrapper destroy m_pImagePath");
}

void CBokehWrapper::Render(ShowMode mode, int curve, int x, int y) {
  if (!m_pBokehEngine) {
    ZLOGE(g_log, "Err! Engine not initialized");
    return;
  }
  // Dropped before rendering, so a failed render leaves no earlier images or focus to be handed
  // out.
  m_pShowData = nullptr;
  ZLOGI(g_log, "getLumivoImages set as triggerCloudShow mode");
  m_pBokehEngine->triggerCloudShow(mode);
  // The curve reaches the engine for images only; the 0 that getStrengthMaps passes is never used.
  if (mode == kShowImages) {
    ZLOGI(g_log, "getLumivoImages set setBokehCurve %d", curve);
    m_pBokehEngine->setBokehCurve(curve);
  }
  ZLOGI(g_log, "getLumivoImages ROI x = %d, y = %d", x, y);
  // A -1 in either coordinate leaves the engine's focus as it was: (-1, 300) sets nothing, but
  // (-2, 300) is passed on.
  if (x != -1 && y != -1) {
    m_pBokehEngine->setFocus(0, 0, x, y);
    ZLOGI(g_log, "getLumivoImages setFocus");
  }
  ZLOGI(g_log, "getLumivoImages start engine");
  m_pBokehEngine->start();
  int a = 0;
  int b = 0;
  android::CloudShowData* data = m_pBokehEngine->getCloudShowData(&a, &b);
  if (!data || !data->preview) {
    ZLOGE(g_log, "getLumivoImages failed to get CloudShowData");
    return;
  }
  m_pShowData = data;
  m_ShowMode = mode;
  ZLOGI(g_log, "getLumivoImages ROI x:%d y:%d", data->focusX, data->focusY);
}

void CBokehWrapper::getLumivoImages(int curve, int x, int y) { Render(kShowImages, curve, x, y); }

void CBokehWrapper::getStrengthMaps(int x, int y) { Render(kShowStrengthMaps, 0, x, y); }

const unsigned char* CBokehWrapper::Image(ShowMode mode, int index, int* size) {
  const bool images = mode == kShowImages;
  if (images) {
    ZLOGI(g_log, "getLumivoImages at %d", index);
  } else {
    ZLOGI(g_log, "getStrengthMap at %d", index);
  }
  // -1 asks for the preview and 0 to 2 for an image; this check also keeps the array index below
  // in range.
  if (index < -1 || index > 2) {
    if (images) {
      ZLOGE(g_log, "Access out of available Bokeh image numbers (request index: %d)", index);
    } else {
      ZLOGE(g_log, "Access out of available strength map image numbers (request index: %d)", index);
    }
    return nullptr;
  }
  // Images of the other show mode have other sizes: never hand them out as these.
  if (!m_pShowData || m_ShowMode != mode) return nullptr;
  if (index == -1) {
    *size = kPreviewBytes;
    return m_pShowData->preview;
  }
  *size = mode == kShowImages ? kImageBytes : kPreviewBytes;
  // The entry may be null although the size is already set, so callers test the pointer.
  return m_pShowData->images[index];
}

const unsigned char* CBokehWrapper::getLumivoImage(int index, int* size) {
  return Image(kShowImages, index, size);
}

const unsigned char* CBokehWrapper::getStrengthMap(int index, int* size) {
  return Image(kShowStrengthMaps, index, size);
}

// On false, x and y stay untouched; getLumivoROI ignores the result and so returns its initial 0,
// 0.
bool CBokehWrapper::getFocus(int* x, int* y) const {
  if (!m_pShowData) return false;
  *x = m_pShowData->focusX;
  *y = m_pShowData->focusY;
  return true;
}

void CBokehWrapper::triggerDepthMap() {
  ZLOGI(g_log, "CBokehWrapper::triggerDepthMap");
  if (!m_pDualLens) return;
  m_DepthWidth = m_DepthHeight = m_DepthLength = 0;
  m_pDepthMap = m_pDualLens->getHoleFilledDepthMapInternal(&m_DepthWidth, &m_DepthHeight, &m_DepthLength);
  // Clears sizes the call may have written without returning a map, so they never describe a
  // missing buffer.
  if (!m_pDepthMap) m_DepthWidth = m_DepthHeight = m_DepthLength = 0;
  ZLOGI(g_log, "CBokehWrapper::triggerDepthMap %d %d %d", m_DepthWidth, m_DepthHeight, m_DepthLength);
}

void CBokehWrapper::callback(int, int, int, void*) { ZLOGI(g_log, "CBokehWrapper::callback callback"); }

}  // namespace bivoshare
