// The merge's C entry points and the segmentation's allocator.
#include "humanseg/frontend/CHumanSegment.h"
#include "humanseg/frontend/FrontendLog.h"

using humanseg_frontend::EntryLog;

extern "C" {

CHumanSegment* m_humanSegment = nullptr;

int MergeMainFrontImageWrapper_create() {
  ZLOGE(EntryLog(), "<HumanMerge>MergeMainFrontImageWrapper_create!");
  if (!m_humanSegment) {
    try {
      m_humanSegment = new CHumanSegment(0, 0);
    } catch (const std::bad_alloc&) {
      return -1;
    }
  }
  return 0;
}

int MergeMainFrontImageWrapper_start(void* mainJpeg, unsigned mainLength, void* unused1, unsigned unused2,
                                     void* frontJpeg, unsigned frontLength, void* unused3, unsigned unused4,
                                     void* pResultRgba, unsigned rgbaLength, CHumanSegment::front_coordi* coordinates,
                                     unsigned coordinateNum, CHumanSegment::human_merge_input_data_t* data) {
  ZLOGE(EntryLog(), "<HumanMerge>MergeMainFrontImageWrapper_start!");
  if (!m_humanSegment) {
    ZLOGE(EntryLog(), "<HumanMerge>MergeMainFrontImageWrapper_start without _create");
    return -1;
  }
  return m_humanSegment->MergeMainFrontImage(mainJpeg, mainLength, unused1, unused2, frontJpeg, frontLength, unused3,
                                             unused4, pResultRgba, rgbaLength, coordinates, coordinateNum, data);
}

int MergeMainFrontImageWrapper_destroy() {
  ZLOGE(EntryLog(), "<HumanMerge>MergeMainFrontImageWrapper_destroy");
  delete m_humanSegment;
  m_humanSegment = nullptr;
  return 0;
}

}  // extern "C"

void* CHumanSegment::M_32bitAlignedMalloc(unsigned size, unsigned short flags, char* label) {
  return ::M_32bitAlignedMalloc(size, flags, label);
}
