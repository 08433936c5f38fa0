// The image format registry of the memory load and save: one factory per
// format, matched by signature (load) or by extension (save), each making a
// reader over or a writer into a caller's buffer. The registry holds the BMP
// factory first and the JPEG factory second; BMP has no memory reader or
// writer, so its factory gives null for both.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "cvext/Export.h"

// Reads one image: ReadHeader first, then ReadData into the caller's image.
class CVEXT_EXPORT GrFmtReader {
 public:
  GrFmtReader(const unsigned char* buffer, int size);
  virtual ~GrFmtReader();
  GrFmtReader(const GrFmtReader&) = delete;
  GrFmtReader& operator=(const GrFmtReader&) = delete;

  int GetWidth() const { return width_; }
  int GetHeight() const { return height_; }
  bool IsColor() const { return colour_; }
  int GetDepth() const { return bitDepth_; }  // bits per channel
  bool IsFloat() const { return isFloat_; }
  void UseNativeDepth(bool yes) { nativeDepth_ = yes; }

  virtual bool ReadHeader() = 0;
  // Rows of `step` bytes: BGR when `colour`, else grey. Closes the reader.
  virtual bool ReadData(unsigned char* data, int step, bool colour) = 0;
  virtual void Close() {}

 protected:
  bool colour_ = false;
  int width_ = 0;
  int height_ = 0;
  int bitDepth_ = 8;
  bool nativeDepth_ = false;
  bool isFloat_ = false;
};

class CVEXT_EXPORT GrFmtWriter {
 public:
  GrFmtWriter(unsigned char* buffer, int size);
  virtual ~GrFmtWriter();
  GrFmtWriter(const GrFmtWriter&) = delete;
  GrFmtWriter& operator=(const GrFmtWriter&) = delete;

  // OpenCV depth codes; 8-bit unsigned only.
  virtual bool IsFormatSupported(int depth) const;
  virtual bool WriteImage(const unsigned char* data, int step, int width, int height, int depth,
                          int channels) = 0;
};

class CVEXT_EXPORT GrFmtFilterFactory {
 public:
  // `description`: a caption, then the extensions in parentheses, e.g.
  // "JPEG files (*.jpeg;*.jpg;*.jpe)".
  GrFmtFilterFactory(const char* description, const char* signature, int signatureLength);
  virtual ~GrFmtFilterFactory();
  GrFmtFilterFactory(const GrFmtFilterFactory&) = delete;
  GrFmtFilterFactory& operator=(const GrFmtFilterFactory&) = delete;

  // The buffer starts with the signature (false when shorter than it).
  virtual bool CheckMem(const unsigned char* buffer, int size) const;
  virtual bool CheckSignature(const char* signature) const;
  // The letters and digits after the last "." of `name` are, ignoring case,
  // one of the description's extensions.
  virtual bool CheckExtension(const char* name) const;
  // Owned by the caller; null where the format has no memory reader or writer.
  virtual GrFmtReader* NewReader(const unsigned char* buffer, int size) const = 0;
  virtual GrFmtWriter* NewWriter(unsigned char* buffer, int size) const = 0;

  const char* GetDescription() const { return description_.c_str(); }
  int GetSignatureLength() const { return static_cast<int>(signature_.size()); }

 private:
  std::string description_;
  std::string signature_;
};

class CVEXT_EXPORT GrFmtFactoriesList {
 public:
  GrFmtFactoriesList();
  virtual ~GrFmtFactoriesList();
  GrFmtFactoriesList(const GrFmtFactoriesList&) = delete;
  GrFmtFactoriesList& operator=(const GrFmtFactoriesList&) = delete;

  // Takes ownership; factories are tried in the order they were added.
  void AddFactory(std::unique_ptr<GrFmtFilterFactory> factory);
  int FactoriesCount() const { return static_cast<int>(factories_.size()); }

  // The reader of the first factory whose signature the buffer matches
  // (which may be null); null for a null buffer or no match.
  virtual GrFmtReader* FindReader(const unsigned char* buffer, int size) const;
  // The writer of the first factory whose extensions match; null for a null
  // buffer, a size of 0 or below, or no match.
  virtual GrFmtWriter* FindWriter(unsigned char* buffer, int size, const char* extension) const;

 private:
  std::vector<std::unique_ptr<GrFmtFilterFactory>> factories_;
};

// The process-wide registry, built when the library is loaded and never
// changed afterwards, so any thread may use it.
class CVEXT_EXPORT CvImageFilters {
 public:
  CvImageFilters();
  GrFmtReader* FindReader(const unsigned char* buffer, int size) const;
  GrFmtWriter* FindWriter(unsigned char* buffer, int size, const char* extension) const;

 private:
  GrFmtFactoriesList factories_;
};

CVEXT_EXPORT const CvImageFilters& ImageFilters();

class CVEXT_EXPORT GrFmtBmp : public GrFmtFilterFactory {
 public:
  GrFmtBmp();
  GrFmtReader* NewReader(const unsigned char* buffer, int size) const override;
  GrFmtWriter* NewWriter(unsigned char* buffer, int size) const override;
};

class CVEXT_EXPORT GrFmtJpeg : public GrFmtFilterFactory {
 public:
  GrFmtJpeg();
  GrFmtReader* NewReader(const unsigned char* buffer, int size) const override;
  GrFmtWriter* NewWriter(unsigned char* buffer, int size) const override;
};

struct JpegDecoderState;

// Decodes a JPEG held in memory through a read-only memory stream. Images of
// more than kMaxPixels are refused at the header, as damaged data would be.
class CVEXT_EXPORT GrFmtJpegReader : public GrFmtReader {
 public:
  static constexpr long long kMaxPixels = 64ll << 20;

  GrFmtJpegReader(const unsigned char* buffer, int size);
  ~GrFmtJpegReader() override;
  bool ReadHeader() override;
  bool ReadData(unsigned char* data, int step, bool colour) override;
  void Close() override;

 private:
  std::unique_ptr<JpegDecoderState> state_;
  FILE* stream_ = nullptr;
  const unsigned char* buffer_;
  int size_;
};

// Encodes baseline JPEG at quality 95 through a write-only memory stream.
class CVEXT_EXPORT GrFmtJpegWriter : public GrFmtWriter {
 public:
  static constexpr int kQuality = 95;

  GrFmtJpegWriter(unsigned char* buffer, int size);
  bool WriteImage(const unsigned char* data, int step, int width, int height, int depth, int channels) override;

 private:
  unsigned char* buffer_;
  int size_;
};
