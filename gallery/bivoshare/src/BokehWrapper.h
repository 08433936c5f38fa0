// The refocus export's one engine: a dual-lens photo object and its refocus
// renderer, with the last rendering and the last depth map they handed out.
// Not synchronised: the natives hold their lock around every use.
#pragma once

#include <memory>
#include <string>

#include <duallens/BokehEngine.h>
#include <duallens/DualLens.h>

namespace bivoshare {

enum ShowMode { kShowImages = 1, kShowStrengthMaps = 2 };

// Bytes Java receives: a refocused image, and the preview (index -1) or a
// strength map.
constexpr int kImageBytes = 3686400;
constexpr int kPreviewBytes = 921600;

class CBokehWrapper {
 public:
  explicit CBokehWrapper(const char* path);
  ~CBokehWrapper();
  CBokehWrapper(const CBokehWrapper&) = delete;
  CBokehWrapper& operator=(const CBokehWrapper&) = delete;

  // Renders in show mode 1 (with the curve) or 2; a focus of (-1, any) or
  // (any, -1) leaves the point to the engine.
  void getLumivoImages(int curve, int x, int y);
  void getStrengthMaps(int x, int y);
  // The image of index -1 to 2 of the last rendering in that mode, with its
  // byte size; null when there is none.
  const unsigned char* getLumivoImage(int index, int* size);
  const unsigned char* getStrengthMap(int index, int* size);
  // The engine's focus point of the last rendering; false before one.
  bool getFocus(int* x, int* y) const;

  void triggerDepthMap();
  const unsigned char* depthMap() const { return m_pDepthMap; }
  int depthWidth() const { return m_DepthWidth; }
  int depthHeight() const { return m_DepthHeight; }
  int depthLength() const { return m_DepthLength; }

  void callback(int type, int a, int b, void* data);

 private:
  void Render(ShowMode mode, int curve, int x, int y);
  const unsigned char* Image(ShowMode mode, int index, int* size);

  std::string m_pImagePath;
  unsigned char* m_pDepthMap = nullptr;  // the dual-lens library's
  android::CloudShowData* m_pShowData = nullptr;  // the dual-lens library's
  ShowMode m_ShowMode = kShowImages;
  std::unique_ptr<android::DualLens> m_pDualLens;
  std::unique_ptr<android::BokehEngine> m_pBokehEngine;
  int m_DepthWidth = 0;
  int m_DepthHeight = 0;
  int m_DepthLength = 0;
};

}  // namespace bivoshare
