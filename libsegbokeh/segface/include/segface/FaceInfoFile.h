// The stored face record: its 223 little-endian words in field order (point
// triples as x, y int32 and confidence float32). One visitor serves reading
// and writing, so the two cannot drift.
#pragma once

#include <bytes/bytes.h>

#include <type_traits>

#include "segface/FaceRecords.h"

namespace segface {

template <class Visit>
void VisitFaceWords(FACE_INFO_t& f, Visit&& visit) {
  auto point = [&](fpf_point& p) {
    visit(p.x);
    visit(p.y);
    visit(p.conf);
  };
  visit(f.faceIdx);
  for (int32_t& w : f.rect) visit(w);
  visit(f.word20);
  visit(f.distanceClass);
  visit(f.landmarkForm);
  point(f.leftEye);
  point(f.rightEye);
  point(f.point56);
  visit(f.word68);
  for (int32_t& w : f.words72) visit(w);
  point(f.point84);
  point(f.point96);
  visit(f.word108);
  point(f.point112);
  visit(f.word124);
  visit(f.word128);
  point(f.leftMouth);
  point(f.rightMouth);
  point(f.point156);
  point(f.point168);
  for (int32_t& w : f.pose) visit(w);
  for (fpf_point& p : f.extraPoints) point(p);
  for (fpf_point& p : f.contour) point(p);
  visit(f.scale);
}

inline void WriteFaceRecord(bytes::Writer& out, const FACE_INFO_t& face) {
  FACE_INFO_t copy = face;
  VisitFaceWords(copy, [&](auto& word) {
    if constexpr (std::is_same_v<std::decay_t<decltype(word)>, float>)
      out.f32le(word);
    else
      out.i32le(word);
  });
}

// False (and `face` untouched) when the bytes end early.
inline bool ReadFaceRecord(bytes::Reader& in, FACE_INFO_t* face) {
  FACE_INFO_t copy = *face;
  bool ok = true;
  VisitFaceWords(copy, [&](auto& word) {
    if (!ok) return;
    if constexpr (std::is_same_v<std::decay_t<decltype(word)>, float>)
      ok = in.f32le(&word);
    else
      ok = in.i32le(&word);
  });
  if (ok) *face = copy;
  return ok;
}

}  // namespace segface
