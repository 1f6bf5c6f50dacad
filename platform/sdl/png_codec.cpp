// PNG decoding (from data-file bytes) and encoding (frame captures) through libpng.
#include "platform/sdl/backend.h"

#include <png.h>

#include <bit>
#include <csetjmp>
#include <cstdio>
#include <cstring>

namespace platform::sdl {
namespace {

// Images larger than this on either side are refused before any pixel is decoded.
constexpr png_uint_32 MaxSide = MaxPictureSide;

struct MemoryReader {
    const unsigned char* data;
    std::size_t size;
    std::size_t at;
};

void readFromMemory(png_structp png, png_bytep out, png_size_t length) {
    auto* reader = static_cast<MemoryReader*>(png_get_io_ptr(png));
    if (length > reader->size - reader->at) png_error(png, "truncated PNG data");
    std::memcpy(out, reader->data + reader->at, length);
    reader->at += length;
}

[[noreturn]] void onError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void onWarning(png_structp, png_const_charp) {}

// Where decoded pixels go: a byte vector grown to fit, or memory asked for once the size is known.
struct Destination {
    std::vector<std::uint8_t>* bytes = nullptr;
    const PixelMemory* memory = nullptr;
    bool nativeArgb = false;  // one native ARGB word per pixel rather than R, G, B, A bytes
};

// The libpng part, kept free of objects with destructors between setjmp and any longjmp.
bool decodeInto(png_structp png, png_infop info, MemoryReader* reader, int& width, int& height,
                const Destination& to, std::vector<png_bytep>& rows) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_read_fn(png, reader, readFromMemory);
    png_set_user_limits(png, MaxSide, MaxSide);
    png_read_info(png, info);

    const png_byte colourType = png_get_color_type(png, info);
    const png_byte bitDepth = png_get_bit_depth(png, info);
    // Every format becomes 8-bit RGBA: palettes and low bit depths expand, 16 bits strip,
    // grey turns to RGB, a tRNS chunk becomes alpha, and opaque images get alpha 255.
    if (colourType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colourType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    if (bitDepth == 16) png_set_strip_16(png);
    if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    if (to.nativeArgb && std::endian::native == std::endian::big) {
        png_set_swap_alpha(png);
        png_set_filler(png, 0xFF, PNG_FILLER_BEFORE);
    } else {
        if (to.nativeArgb) png_set_bgr(png);  // B, G, R, A bytes: an ARGB word on a little-endian machine
        png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    }
    png_set_interlace_handling(png);
    png_read_update_info(png, info);

    const png_uint_32 w = png_get_image_width(png, info);
    const png_uint_32 h = png_get_image_height(png, info);
    if (w == 0 || h == 0 || png_get_rowbytes(png, info) != static_cast<png_size_t>(w) * 4) return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    const std::size_t size = static_cast<std::size_t>(w) * h * 4;
    std::uint8_t* pixels = nullptr;
    if (to.bytes) {
        to.bytes->resize(size);
        pixels = to.bytes->data();
    } else {
        pixels = (*to.memory)(size);
    }
    if (!pixels) return false;
    rows.resize(h);
    for (png_uint_32 y = 0; y < h; ++y) rows[y] = pixels + static_cast<std::size_t>(y) * w * 4;
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    return true;
}

bool encodeInto(png_structp png, png_infop info, std::FILE* file, int width, int height,
                std::vector<png_bytep>& rows) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    return true;
}

bool decodeWith(std::string_view bytes, int& width, int& height, const Destination& to) {
    if (bytes.size() < 8 || png_sig_cmp(reinterpret_cast<png_const_bytep>(bytes.data()), 0, 8) != 0) return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, onError, onWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    MemoryReader reader{reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), 0};
    std::vector<png_bytep> rows;
    const bool ok = decodeInto(png, info, &reader, width, height, to, rows);
    png_destroy_read_struct(&png, &info, nullptr);
    if (!ok && to.bytes) to.bytes->clear();
    return ok;
}

}  // namespace

bool decodePng(std::string_view bytes, int& width, int& height, std::vector<std::uint8_t>& rgba) {
    return decodeWith(bytes, width, height, Destination{&rgba, nullptr, false});
}

bool decodePngArgb(std::string_view bytes, int& width, int& height, const PixelMemory& memory) {
    return decodeWith(bytes, width, height, Destination{nullptr, &memory, true});
}

bool encodePngFile(const std::string& path, int width, int height, const std::uint8_t* rgba) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, onError, onWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool ok = false;
    if (info) {
        std::vector<png_bytep> rows(static_cast<std::size_t>(height));
        for (int y = 0; y < height; ++y)
            rows[static_cast<std::size_t>(y)] = const_cast<png_bytep>(rgba + static_cast<std::size_t>(y) * width * 4);
        ok = encodeInto(png, info, file, width, height, rows);
    }
    png_destroy_write_struct(&png, &info);
    if (std::fclose(file) != 0) ok = false;
    if (!ok) std::remove(path.c_str());
    return ok;
}

}  // namespace platform::sdl
