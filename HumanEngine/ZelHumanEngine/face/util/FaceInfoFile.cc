/*
 * Turns a face record into a fixed little-endian layout and back. One field walk, VisitFields,
 * drives both directions with a writing or a reading callback, so the two cannot disagree on
 * order. Encode and Decode put the face count in front of the record. Reading fills local copies
 * first, and the caller's outputs are assigned only after the last field has been read.
 */
#include "face/util/FaceInfoFile.h"

#include <type_traits>
#include <utility>

namespace faceinfofile {
namespace {

void Put(bytes::Writer& out, const fpf_point& p) {
  out.i32le(p.x);
  out.i32le(p.y);
  out.f32le(p.confidence);
}

void Put(bytes::Writer& out, const fpf_rect& r) {
  out.i32le(r.x);
  out.i32le(r.y);
  out.i32le(r.width);
  out.i32le(r.height);
  out.f32le(r.score);
}

bool Get(bytes::Reader& in, int32_t* v) { return in.i32le(v); }
bool Get(bytes::Reader& in, float* v) { return in.f32le(v); }
bool Get(bytes::Reader& in, fpf_point* p) {
  return in.i32le(&p->x) && in.i32le(&p->y) && in.f32le(&p->confidence);
}
bool Get(bytes::Reader& in, fpf_rect* r) {
  return in.i32le(&r->x) && in.i32le(&r->y) && in.i32le(&r->width) && in.i32le(&r->height) &&
         in.f32le(&r->score);
}

// Face deduces to a const or a mutable record, which lets writer and reader share the walk. The
// order of the calls is the file layout, so moving a field changes the format. The first false
// skips all later fields.
template <typename Io, typename Face>
bool VisitFields(Io&& io, Face& f) {
  bool ok = io(f.reserved0) && io(f.faceRect) && io(f.auxRect) && io(f.distanceClass) &&
            io(f.faceType) && io(f.leftEye) && io(f.rightEye) && io(f.philtrum) &&
            io(f.reserved22) && io(f.rollAngle) && io(f.reserved24) && io(f.reserved25) &&
            io(f.leftCheek) && io(f.rightCheek) && io(f.cheekDistance) && io(f.chin) &&
            io(f.chinDistance) && io(f.reserved37) && io(f.leftMouth) && io(f.rightMouth) &&
            io(f.upperLip) && io(f.lowerLip);
  for (auto& v : f.pose) ok = ok && io(v);
  for (auto& p : f.extraPoints) ok = ok && io(p);
  for (auto& p : f.landmarks) ok = ok && io(p);
  return ok && io(f.slimmerRatio);
}

}  // namespace

void WriteFaceInfo(bytes::Writer& out, const FACE_INFO_t& face) {
  VisitFields(
      [&](const auto& field) {
        // decay_t strips const and the reference so the comparison can match. The constexpr
        // branches matter too: a point or rectangle is compiled only against the Put overloads.
        if constexpr (std::is_same_v<std::decay_t<decltype(field)>, int32_t>)
          out.i32le(field);
        else if constexpr (std::is_same_v<std::decay_t<decltype(field)>, float>)
          out.f32le(field);
        else
          Put(out, field);
        return true;
      },
      face);
}

bool ReadFaceInfo(bytes::Reader& in, FACE_INFO_t* face) {
  if (face == nullptr || in.remaining() < kRecordBytes) return false;
  FACE_INFO_t parsed;
  if (!VisitFields([&](auto& field) { return Get(in, &field); }, parsed)) return false;
  *face = parsed;
  return true;
}

std::vector<uint8_t> Encode(int32_t count, const FACE_INFO_t& first) {
  bytes::Writer out;
  out.i32le(count);
  WriteFaceInfo(out, first);
  return std::move(out.data());
}

bool Decode(const uint8_t* data, size_t size, int32_t* count, FACE_INFO_t* first) {
  // The exact match, 4 + 924 = 928, refuses trailing bytes as well as short input.
  if (count == nullptr || first == nullptr || size != kFileBytes) return false;
  bytes::Reader in(data, size);
  int32_t n;
  FACE_INFO_t face;
  if (!in.i32le(&n) || !ReadFaceInfo(in, &face)) return false;
  *count = n;
  *first = face;
  return true;
}

}  // namespace faceinfofile
