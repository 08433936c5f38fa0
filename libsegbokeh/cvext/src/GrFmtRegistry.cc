/*
 * Picks the handler for an image format, by the leading bytes when reading and by the file
 * extension when writing. CvImageFilters fills a GrFmtFactoriesList with its factories once, and
 * each search asks them in the order they were added. The first factory that matches decides the
 * result, even if it answers null. A reader or writer found this way belongs to the caller.
 */
#include <cctype>
#include <cstring>
#include <memory>
#include <opencv2/core/hal/interface.h>

#include "cvext/GrFmt.h"

namespace {

// The extension of a file name: the letters and digits after its last ".".
std::string ExtensionOf(const char* name) {
  // The last dot counts and the first character that is no letter or digit ends the extension:
  // "a.b.JPG~" gives "jpg". A null name or one without a dot gives an empty string.
  const char* dot = name ? std::strrchr(name, '.') : nullptr;
  std::string extension;
  if (!dot) return extension;
  for (const char* c = dot + 1; std::isalnum(static_cast<unsigned char>(*c)); ++c)
    extension += static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
  return extension;
}

bool EqualIgnoringCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

// Size of the buffer CheckMem copies a signature into, so no factory's signature may be longer.
constexpr size_t kSignatureArea = 4096;

}  // namespace

GrFmtReader::GrFmtReader(const unsigned char*, int) {}
GrFmtReader::~GrFmtReader() = default;

GrFmtWriter::GrFmtWriter(unsigned char*, int) {}
GrFmtWriter::~GrFmtWriter() = default;
// SaveToMem converts pixels of other depths to 8 bits before it calls the writer.
bool GrFmtWriter::IsFormatSupported(int depth) const { return depth == CV_8U; }

// The length is passed explicitly, so a signature may contain zero bytes.
GrFmtFilterFactory::GrFmtFilterFactory(const char* description, const char* signature, int signatureLength)
    : description_(description), signature_(signature, static_cast<size_t>(signatureLength)) {}
GrFmtFilterFactory::~GrFmtFilterFactory() = default;

// The size test comes first, so data shorter than the signature is refused without being read.
bool GrFmtFilterFactory::CheckMem(const unsigned char* buffer, int size) const {
  if (!buffer || size < GetSignatureLength()) return false;
  char area[kSignatureArea] = {};
  std::memcpy(area, buffer, signature_.size());
  return CheckSignature(area);
}

// Compares a prefix only; the caller must supply at least as many bytes as the signature has.
bool GrFmtFilterFactory::CheckSignature(const char* signature) const {
  return signature && std::memcmp(signature, signature_.data(), signature_.size()) == 0;
}

// The description lists its extensions as "(*.a;*.b)".
bool GrFmtFilterFactory::CheckExtension(const char* name) const {
  const std::string extension = ExtensionOf(name);
  if (extension.empty()) return false;
  const size_t open = description_.find('(');
  if (open == std::string::npos) return false;
  size_t at = open + 1;
  // Takes one pattern per round. For "x.DIB" and the list "(*.bmp;*.dib)", the first round
  // compares "bmp" and the second matches "dib". A list without its closing bracket ends with the
  // description.
  while (at < description_.size()) {
    const size_t end = description_.find_first_of(";)", at);
    const std::string pattern = description_.substr(at, end == std::string::npos ? std::string::npos : end - at);
    const size_t dot = pattern.rfind('.');
    if (dot != std::string::npos && EqualIgnoringCase(pattern.substr(dot + 1), extension)) return true;
    if (end == std::string::npos || description_[end] == ')') break;
    at = end + 1;
  }
  return false;
}

GrFmtFactoriesList::GrFmtFactoriesList() = default;
GrFmtFactoriesList::~GrFmtFactoriesList() = default;

// Null factories are dropped here because the searches dereference every entry unchecked.
void GrFmtFactoriesList::AddFactory(std::unique_ptr<GrFmtFilterFactory> factory) {
  if (factory) factories_.push_back(std::move(factory));
}

GrFmtReader* GrFmtFactoriesList::FindReader(const unsigned char* buffer, int size) const {
  if (!buffer) return nullptr;
  for (const auto& factory : factories_)
    if (factory->CheckMem(buffer, size)) return factory->NewReader(buffer, size);
  return nullptr;
}

GrFmtWriter* GrFmtFactoriesList::FindWriter(unsigned char* buffer, int size, const char* extension) const {
  if (!buffer || size <= 0) return nullptr;
  for (const auto& factory : factories_)
    if (factory->CheckExtension(extension)) return factory->NewWriter(buffer, size);
  return nullptr;
}

CvImageFilters::CvImageFilters() {
  factories_.AddFactory(std::make_unique<GrFmtBmp>());
  factories_.AddFactory(std::make_unique<GrFmtJpeg>());
}

GrFmtReader* CvImageFilters::FindReader(const unsigned char* buffer, int size) const {
  return factories_.FindReader(buffer, size);
}

GrFmtWriter* CvImageFilters::FindWriter(unsigned char* buffer, int size, const char* extension) const {
  return factories_.FindWriter(buffer, size, extension);
}

namespace {
const CvImageFilters g_imageFilters;  // made when the library is loaded
}  // namespace

// Must not be called from static initialisers in other source files, which may run before
// g_imageFilters is constructed.
const CvImageFilters& ImageFilters() { return g_imageFilters; }

GrFmtBmp::GrFmtBmp() : GrFmtFilterFactory("Windows bitmap (*.bmp;*.dib)", "BM", 2) {}
GrFmtReader* GrFmtBmp::NewReader(const unsigned char*, int) const { return nullptr; }
GrFmtWriter* GrFmtBmp::NewWriter(unsigned char*, int) const { return nullptr; }
