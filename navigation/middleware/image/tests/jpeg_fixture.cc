/*
 * Makes JPEG streams with libjpeg-turbo and reads them back through the same library, so a decoder
 * under test has files and reference results. Encode compresses either the caller's RGB pixels or
 * a computed pattern. DecodeRaw stops before upsampling and colour conversion, while DecodeRgb
 * carries on to whole pixels, and both use the same integer inverse DCT. PhotoCrop runs a
 * photograph's bytes through DecodeRgb, and its result can go back into Encode as pixels. The
 * library objects are local to one call, and the standard error handler ends the process on a
 * fatal error instead of returning.
 */
#include "jpeg_fixture.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

#include <jpeglib.h>

namespace jpegtest {

std::vector<uint8_t> Encode(const Options& o) {
  jpeg_compress_struct cinfo{};
  jpeg_error_mgr jerr{};
  cinfo.err = jpeg_std_error(&jerr);
  jpeg_create_compress(&cinfo);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  // With a null buffer the library allocates the memory itself. The pointer and size are final
  // only after jpeg_finish_compress.
  jpeg_mem_dest(&cinfo, &buffer, &size);
  cinfo.image_width = static_cast<JDIMENSION>(o.width);
  cinfo.image_height = static_cast<JDIMENSION>(o.height);
  cinfo.input_components = o.rgb != nullptr ? 3 : o.components;
  cinfo.in_color_space = cinfo.input_components == 3 ? JCS_RGB : JCS_GRAYSCALE;
  // The defaults depend on in_color_space and overwrite colour space, sampling and scan settings,
  // so the overrides come after this call.
  jpeg_set_defaults(&cinfo);
  if (o.rgb != nullptr && o.components == 1) jpeg_set_colorspace(&cinfo, JCS_GRAYSCALE);
  jpeg_set_quality(&cinfo, o.quality, TRUE);
  if (o.components == 3) {
    cinfo.comp_info[0].h_samp_factor = o.lumaH;
    cinfo.comp_info[0].v_samp_factor = o.lumaV;
  }
  cinfo.restart_in_rows = o.restartRows;
  if (o.progressive) jpeg_simple_progression(&cinfo);
  // cinfo keeps only a pointer to this array and reads it until compression finishes, so it lives
  // outside the if block.
  jpeg_scan_info scans[3] = {};
  if (o.scanPerComponent) {
    for (int c = 0; c < o.components; ++c) {
      scans[c].comps_in_scan = 1;
      scans[c].component_index[0] = c;
      // Coefficients 0 to 63 in one pass make the scan sequential. This script also replaces a
      // progressive one set just above.
      scans[c].Se = 63;
    }
    cinfo.scan_info = scans;
    cinfo.num_scans = o.components;
  }
  jpeg_start_compress(&cinfo, TRUE);
  std::vector<uint8_t> row(static_cast<size_t>(o.width * cinfo.input_components));
  while (cinfo.next_scanline < cinfo.image_height) {
    const int y = static_cast<int>(cinfo.next_scanline);
    if (o.rgb != nullptr) {
      // libjpeg takes non-const rows but only reads them here. The caller's vector must hold width
      // x height x 3 bytes.
      JSAMPROW rows[1] = {const_cast<uint8_t*>(o.rgb->data()) + static_cast<size_t>(y) * row.size()};
      jpeg_write_scanlines(&cinfo, rows, 1);
      continue;
    }
    for (int x = 0; x < o.width; ++x) {
      // Pixel (3, 2) gets 59, 10 and 78. The cast below wraps the second value past 255, so 260 is
      // stored as 4.
      const int values[3] = {(x * 15 + y * 7) % 256, (x % 3) * 100 + y * 5, (x * y * 13) % 256};
      for (int c = 0; c < o.components; ++c) row[static_cast<size_t>(x * o.components + c)] = static_cast<uint8_t>(values[c]);
    }
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&cinfo, rows, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  // Destroying the compressor leaves the output buffer alone, so it is copied here and then freed
  // with free, matching the library's malloc.
  std::vector<uint8_t> out(buffer, buffer + size);
  std::free(buffer);
  return out;
}

RawPlanes DecodeRaw(const std::vector<uint8_t>& jpeg) {
  jpeg_decompress_struct cinfo{};
  jpeg_error_mgr jerr{};
  cinfo.err = jpeg_std_error(&jerr);
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, jpeg.data(), static_cast<unsigned long>(jpeg.size()));
  jpeg_read_header(&cinfo, TRUE);
  // jpeg_read_header resets the decoding options, so they are set between it and
  // jpeg_start_decompress.
  cinfo.raw_data_out = TRUE;
  cinfo.dct_method = JDCT_ISLOW;
  jpeg_start_decompress(&cinfo);
  RawPlanes raw;
  raw.width = static_cast<int>(cinfo.image_width);
  raw.height = static_cast<int>(cinfo.image_height);
  raw.maxH = cinfo.max_h_samp_factor;
  raw.maxV = cinfo.max_v_samp_factor;
  const int n = cinfo.num_components;
  std::vector<std::vector<JSAMPROW>> rows(static_cast<size_t>(n));
  std::vector<JSAMPARRAY> arrays(static_cast<size_t>(n));
  for (int c = 0; c < n; ++c) {
    const jpeg_component_info& comp = cinfo.comp_info[c];
    // Rows are padded to whole blocks: at 17 pixels wide with 2 x 2 luma, the luma stride is 24
    // and the chroma stride 16.
    const int stride = static_cast<int>(comp.width_in_blocks) * DCTSIZE;
    raw.rowStride.push_back(stride);
    raw.h.push_back(comp.h_samp_factor);
    raw.v.push_back(comp.v_samp_factor);
    // The spare band takes rows of a partly filled last MCU row. At height 17 with 2 x 2 luma
    // there are 24 block rows of samples, but the row pointers reach 32.
    raw.planes.emplace_back(static_cast<size_t>(stride) * comp.height_in_blocks * DCTSIZE + static_cast<size_t>(stride) * comp.v_samp_factor * DCTSIZE);
    rows[static_cast<size_t>(c)].resize(static_cast<size_t>(comp.v_samp_factor * DCTSIZE));
    arrays[static_cast<size_t>(c)] = rows[static_cast<size_t>(c)].data();
  }
  const int rowsPerCall = cinfo.max_v_samp_factor * DCTSIZE;
  for (int y = 0; y < static_cast<int>(cinfo.output_height); y += rowsPerCall) {
    for (int c = 0; c < n; ++c) {
      const int compRows = cinfo.comp_info[c].v_samp_factor * DCTSIZE;
      // y is a multiple of 8 x maxV, so the division is exact: y = 16 with maxV 2 gives row 8 for
      // a 1 x 1 chroma plane.
      const int firstRow = y / cinfo.max_v_samp_factor * cinfo.comp_info[c].v_samp_factor;
      for (int r = 0; r < compRows; ++r) {
        rows[static_cast<size_t>(c)][static_cast<size_t>(r)] =
            raw.planes[static_cast<size_t>(c)].data() + static_cast<size_t>(firstRow + r) * static_cast<size_t>(raw.rowStride[static_cast<size_t>(c)]);
      }
    }
    jpeg_read_raw_data(&cinfo, arrays.data(), static_cast<JDIMENSION>(rowsPerCall));
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  return raw;
}

std::vector<uint8_t> DecodeRgb(const std::vector<uint8_t>& jpeg, int* components, int* width) {
  jpeg_decompress_struct cinfo{};
  jpeg_error_mgr jerr{};
  cinfo.err = jpeg_std_error(&jerr);
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, jpeg.data(), static_cast<unsigned long>(jpeg.size()));
  jpeg_read_header(&cinfo, TRUE);
  // Chroma samples are repeated instead of interpolated, which a plain decoder can match exactly.
  cinfo.do_fancy_upsampling = FALSE;
  cinfo.dct_method = JDCT_ISLOW;
  jpeg_start_decompress(&cinfo);
  *components = cinfo.output_components;
  if (width != nullptr) *width = static_cast<int>(cinfo.output_width);
  std::vector<uint8_t> out(static_cast<size_t>(cinfo.output_width) * cinfo.output_height * static_cast<size_t>(cinfo.output_components));
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW row = out.data() + static_cast<size_t>(cinfo.output_scanline) * cinfo.output_width * static_cast<size_t>(cinfo.output_components);
    jpeg_read_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  return out;
}

std::vector<uint8_t> PhotoFile(const char* name) {
  const char* source = std::getenv("HANDSET_SOURCE_DIR");
  if (source == nullptr) return {};
  std::ifstream file(std::string(source) + "/HumanEngine/testdata/realphotos/" + name, std::ios::binary);
  // A stream that failed to open yields no characters, so a missing file also gives an empty
  // vector.
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The crop must lie inside the photograph; neither side is checked here. Rows are taken at the
// full photo stride and packed together.
std::vector<uint8_t> PhotoCrop(const std::vector<uint8_t>& jpeg, int width, int height) {
  int components = 0, photoWidth = 0;
  const std::vector<uint8_t> rgb = DecodeRgb(jpeg, &components, &photoWidth);
  std::vector<uint8_t> crop;
  for (int y = 0; y < height; ++y) {
    const auto row = rgb.begin() + static_cast<std::ptrdiff_t>(y) * photoWidth * components;
    crop.insert(crop.end(), row, row + width * components);
  }
  return crop;
}

}  // namespace jpegtest
