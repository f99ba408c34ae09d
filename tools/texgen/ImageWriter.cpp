/*
 * Saves a cairo surface to disk, creating the target's parent directories first. The format string
 * picks between cairo's own PNG writer and a libjpeg encoder fed one row at a time, and a target
 * that can't be opened or a failed PNG write throws.
 */
#include "ImageWriter.h"

#include <jpeglib.h>

#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <vector>

namespace vaelgrim {

namespace {

void writeJpeg(cairo_surface_t* surface, const std::string& path, int quality) {
    // Pending drawing has to reach the pixel memory before it is read directly.
    cairo_surface_flush(surface);
    const int w = cairo_image_surface_get_width(surface);
    const int h = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);

    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        throw std::runtime_error("cannot write " + path);
    }
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    // The error handler is set before the compressor is created, since creation can already report
    // errors through it.
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file);
    info.image_width = static_cast<JDIMENSION>(w);
    info.image_height = static_cast<JDIMENSION>(h);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // The defaults depend on the input colour space set above, and they reset the quality, so the
    // caller's value comes after them.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    info.optimize_coding = TRUE;
    jpeg_start_compress(&info, TRUE);
    std::vector<unsigned char> row(static_cast<size_t>(w) * 3);
    // jpeg_write_scanlines advances next_scanline, which drives the loop.
    while (info.next_scanline < info.image_height) {
        const auto* px = reinterpret_cast<const uint32_t*>(data + info.next_scanline * stride);
        // Pixels are 32-bit words with red above green above blue, so 0xFF804020 becomes the bytes
        // 128, 64, 32. The top byte is dropped.
        for (int x = 0; x < w; ++x) {
            // Premultiplied pixels over black are exactly their stored channels.
            row[x * 3 + 0] = static_cast<unsigned char>((px[x] >> 16) & 0xFF);
            row[x * 3 + 1] = static_cast<unsigned char>((px[x] >> 8) & 0xFF);
            row[x * 3 + 2] = static_cast<unsigned char>(px[x] & 0xFF);
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    // Finishing writes out the remaining buffered data, so the file must still be open.
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::fclose(file);
}

}  // namespace

void ImageWriter::write(cairo_surface_t* surface, const std::string& path,
                        const std::string& format, int jpegQuality) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // Only the exact string "jpg" selects JPEG; everything else becomes PNG and ignores the
    // quality.
    if (format == "jpg") {
        writeJpeg(surface, path, jpegQuality);
    } else if (cairo_surface_write_to_png(surface, path.c_str()) != CAIRO_STATUS_SUCCESS) {
        throw std::runtime_error("cannot write " + path);
    }
}

}  // namespace vaelgrim
