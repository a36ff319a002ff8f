// Encoded images told apart and decoded by the toolkit: a header that claims
// more pixels than the layer takes, PNG or JPEG data its library cannot read
// to the end, or a GIF whose blocks are broken, is refused before the
// toolkit's decoder sees it. That
// decoder cannot recover from an error the library reports: its JPEG reader
// carries on after one, which the library does not allow, and its PNG reader
// jumps back into a frame that has returned.
#include "graphics/images/images_internal.h"
#include "platform/regularfile.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include <jpeglib.h>
#include <png.h>

#include "tyx/post.h"

namespace tyx::graphics {

namespace {

unsigned be16(const unsigned char *p) { return unsigned(p[0]) << 8 | p[1]; }
unsigned long be32(const unsigned char *p)
{
    return (unsigned long)p[0] << 24 | (unsigned long)p[1] << 16 | (unsigned long)p[2] << 8 | p[3];
}

// The size in a JPEG's first start-of-frame marker, walking the markers by
// their lengths; false when none is found.
bool jpeg_frame_size(const unsigned char *p, size_t n, long &w, long &h)
{
    size_t at = 2;
    while (at + 4 <= n) {
        if (p[at] != 0xFF) {
            return false;
        }
        unsigned marker = p[at + 1];
        if (marker == 0xFF) { // fill byte
            at++;
            continue;
        }
        if (marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) {
            at += 2;
            continue;
        }
        unsigned len = be16(p + at + 2);
        if (len < 2)
            return false;
        bool frame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            if (at + 9 > n)
                return false;
            h = be16(p + at + 5);
            w = be16(p + at + 7);
            return true;
        }
        at += 2 + size_t(len);
    }
    return false;
}

// The JPEG library's error exit, which must not return: back to the reader.
struct jpeg_guard {
    jpeg_error_mgr mgr;
    std::jmp_buf back;
};

void guard_exit(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<jpeg_guard *>(info->err)->back, 1);
}
void guard_message(j_common_ptr) {}

// A source over memory that reports running out instead of inventing data.
struct memsource {
    jpeg_source_mgr mgr;
    bool ran_out = false;
};
void src_init(j_decompress_ptr) {}
boolean src_fill(j_decompress_ptr info)
{
    auto *src = reinterpret_cast<memsource *>(info->src);
    src->ran_out = true;
    // The end-of-image marker, so the library ends the read it is in.
    static const JOCTET eoi[2] = {0xFF, JPEG_EOI};
    src->mgr.next_input_byte = eoi;
    src->mgr.bytes_in_buffer = 2;
    return TRUE;
}
void src_skip(j_decompress_ptr info, long count)
{
    auto *src = reinterpret_cast<memsource *>(info->src);
    if (count <= 0)
        return;
    if (size_t(count) > src->mgr.bytes_in_buffer) {
        src_fill(info);
        return;
    }
    src->mgr.next_input_byte += count;
    src->mgr.bytes_in_buffer -= size_t(count);
}
void src_term(j_decompress_ptr) {}

// Reads the JPEG to its end without keeping its pixels: "" when it reads
// cleanly, else what is wrong with it.
const char *jpeg_check(const unsigned char *data, size_t size)
{
    jpeg_decompress_struct info;
    jpeg_guard guard;
    memsource src;
    std::memset(&info, 0, sizeof info);
    info.err = jpeg_std_error(&guard.mgr);
    guard.mgr.error_exit = guard_exit;
    guard.mgr.output_message = guard_message;
    const char *volatile why = "";
    if (setjmp(guard.back)) {
        jpeg_destroy_decompress(&info);
        return src.ran_out ? "image data truncated" : "can't decode image";
    }
    jpeg_create_decompress(&info);
    src.mgr.init_source = src_init;
    src.mgr.fill_input_buffer = src_fill;
    src.mgr.skip_input_data = src_skip;
    src.mgr.resync_to_restart = jpeg_resync_to_restart;
    src.mgr.term_source = src_term;
    src.mgr.next_input_byte = data;
    src.mgr.bytes_in_buffer = size;
    info.src = &src.mgr;
    jpeg_read_header(&info, TRUE);
    info.out_color_space = JCS_RGB;
    jpeg_calc_output_dimensions(&info);
    if (long(info.output_width) * long(info.output_height) > k_max_pixels) {
        jpeg_destroy_decompress(&info);
        return "image too large";
    }
    jpeg_start_decompress(&info);
    JSAMPARRAY row = (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE,
                                               info.output_width * info.output_components, 1);
    while (info.output_scanline < info.output_height && !src.ran_out)
        jpeg_read_scanlines(&info, row, 1);
    if (src.ran_out)
        why = "image data truncated";
    else
        jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return why;
}

// The PNG library's reader over memory, reporting an error when the data
// ends too soon.
struct pngsource {
    const unsigned char *data;
    size_t size, at = 0;
    bool ran_out = false;
};

void png_fail(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void png_quiet(png_structp, png_const_charp) {}
void png_readmem(png_structp png, png_bytep out, png_size_t n)
{
    auto *src = static_cast<pngsource *>(png_get_io_ptr(png));
    if (n > src->size - src->at) {
        src->ran_out = true;
        png_error(png, "truncated");
    }
    std::memcpy(out, src->data + src->at, n);
    src->at += n;
}

// Reads the PNG to its end as the toolkit's reader will (the same
// transforms), one row at a time: "" when it reads cleanly.
const char *png_check(const unsigned char *data, size_t size)
{
    pngsource src{data, size};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, png_fail, png_quiet);
    if (!png)
        return "can't decode image";
    png_infop info = png_create_info_struct(png);
    std::vector<unsigned char> *volatile row = nullptr;
    if (!info || setjmp(png_jmpbuf(png))) {
        delete row;
        png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
        return src.ran_out ? "image data truncated" : "can't decode image";
    }
    png_set_read_fn(png, &src, png_readmem);
    png_read_info(png, info);
    png_uint_32 width = 0, height = 0;
    int depth = 0, colour = 0, interlace = 0;
    png_get_IHDR(png, info, &width, &height, &depth, &colour, &interlace, nullptr, nullptr);
    if (double(width) * double(height) > double(k_max_pixels)) {
        png_destroy_read_struct(&png, &info, nullptr);
        return "image too large";
    }
    if (depth == 16)
        png_set_strip_16(png);
    if (colour == PNG_COLOR_TYPE_PALETTE || depth < 8)
        png_set_expand(png);
    if (colour == PNG_COLOR_TYPE_GRAY || colour == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS))
        png_set_expand(png);
    png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    row = new std::vector<unsigned char>(png_get_rowbytes(png, info) + 16);
    for (int pass = 0; pass < passes; pass++)
        for (png_uint_32 y = 0; y < height; y++)
            png_read_row(png, row->data(), nullptr);
    png_read_end(png, info);
    delete row;
    png_destroy_read_struct(&png, &info, nullptr);
    return "";
}

// The toolkit's LZW reader follows a code's chain through its table onto a
// stack of 8192 entries without looking for loops, which only damaged data
// makes, and after a short sub-block it reads on past its bit buffer. The
// first image's codes (the only image it reads) are decoded here as it will
// decode them, for at most the image's pixels: false when a chain would
// overflow its stack or its data would run out.
bool gif_codes_safe(const unsigned char *p, size_t n, size_t at, int setcodesize, double pixels)
{
    constexpr int kMaxCode = 1 << 12;
    std::vector<int> prefix(kMaxCode), suffix(kMaxCode);
    unsigned char buffer[260] = {};
    int current = 0, last = 0, lastbyte = 0;
    bool finished = false, blockzero = false, bad = false;
    auto read_block = [&](unsigned char *dest) {
        if (at >= n)
            return -1;
        const size_t len = p[at++];
        blockzero = len == 0;
        if (at + len > n) {
            std::memcpy(dest, p + at, n - at);
            at = n;
            return -1;
        }
        std::memcpy(dest, p + at, len);
        at += len;
        return int(len);
    };
    auto get_code = [&](int size) {
        if (current + size >= last) {
            if (finished)
                return -1;
            buffer[0] = lastbyte >= 2 ? buffer[lastbyte - 2] : 0;
            buffer[1] = lastbyte >= 2 ? buffer[lastbyte - 1] : 0;
            const int got = read_block(buffer + 2);
            if (got < 0) {
                bad = true;
                return -1;
            }
            if (got == 0)
                finished = true;
            lastbyte = 2 + got;
            current = (current - last) + 16;
            last = (2 + got) * 8;
        }
        int result = 0;
        for (int j = 0, i = current; j < size; ++j, ++i) {
            if ((i >> 3) >= int(sizeof buffer)) {
                bad = true;
                return -1;
            }
            result |= ((buffer[i >> 3] & (1 << (i & 7))) != 0) << j;
        }
        current += size;
        return result;
    };
    const int clear = 1 << setcodesize, end = clear + 1;
    int codesize = setcodesize + 1, maxcodesize = 2 * clear, maxcode = clear + 2;
    auto clear_table = [&]() {
        for (int i = 0; i < kMaxCode; ++i) {
            prefix[size_t(i)] = 0;
            suffix[size_t(i)] = i < clear ? i : 0;
        }
    };
    clear_table();
    int depth = 0, firstcode = 0, oldcode = 0;
    bool fresh = true;
    auto push = [&]() {
        if (depth >= 2 * kMaxCode)
            bad = true;
        else
            ++depth;
    };
    auto next = [&]() -> int {
        if (fresh) {
            fresh = false;
            for (;;) {
                firstcode = oldcode = get_code(codesize);
                if (bad || firstcode != clear)
                    return firstcode;
            }
        }
        if (depth > 0)
            return --depth, 0;
        int code;
        while ((code = get_code(codesize)) >= 0) {
            if (code == clear) {
                clear_table();
                codesize = setcodesize + 1;
                maxcodesize = 2 * clear;
                maxcode = clear + 2;
                depth = 0;
                firstcode = oldcode = get_code(codesize);
                return firstcode;
            }
            if (code == end) {
                if (blockzero)
                    return -2;
                unsigned char rest[260];
                int got;
                while ((got = read_block(rest)) > 0) {
                }
                if (got != 0)
                    return -2;
            }
            const int incode = code;
            if (code >= maxcode) {
                push();
                code = oldcode;
            }
            while (!bad && code >= clear) {
                push();
                if (code == prefix[size_t(code)])
                    return -2;
                code = prefix[size_t(code)];
            }
            if (bad)
                return -1;
            push();
            firstcode = suffix[size_t(code)];
            if ((code = maxcode) < kMaxCode) {
                prefix[size_t(code)] = oldcode;
                suffix[size_t(code)] = firstcode;
                ++maxcode;
                if (maxcode >= maxcodesize && maxcodesize < kMaxCode) {
                    maxcodesize <<= 1;
                    ++codesize;
                }
            }
            oldcode = incode;
            if (depth > 0)
                return --depth, 0;
        }
        return code;
    };
    for (double k = 0; k < pixels && !bad; ++k)
        if (next() < 0)
            break;
    return !bad;
}

// Walks a GIF's blocks as the toolkit's reader will, without decoding its
// pixels: "" when every image's code size is one the reader's tables hold
// (it takes any byte and writes past its table otherwise) and the blocks end
// where they should.
const char *gif_check(const unsigned char *p, size_t n)
{
    size_t at = 13;
    if (n < at)
        return "image data truncated";
    if (p[10] & 0x80)
        at += 3 * (size_t(2) << (p[10] & 7));
    // Sub-blocks: a length byte, that many bytes, ended by a length of 0.
    auto skip_blocks = [&]() {
        while (at < n && p[at] != 0)
            at += 1 + size_t(p[at]);
        if (at >= n)
            return false;
        at++;
        return true;
    };
    bool first = true;
    while (at < n) {
        const unsigned char kind = p[at++];
        if (kind == 0x3B)
            return "";
        if (kind == 0x21) {
            if (at >= n)
                break;
            at++; // the label
            if (!skip_blocks())
                break;
        } else if (kind == 0x2C) {
            if (at + 9 > n)
                break;
            // The reader makes each image at the size its own descriptor
            // gives, whatever the screen's size.
            const double w = p[at + 4] | p[at + 5] << 8, h = p[at + 6] | p[at + 7] << 8;
            if (w * h > double(k_max_pixels))
                return "image too large";
            if (w < 1 || h < 1)
                return "can't decode image";
            const unsigned char flags = p[at + 8];
            at += 9;
            if (flags & 0x80)
                at += 3 * (size_t(2) << (flags & 7));
            if (at >= n)
                break;
            const unsigned char codesize = p[at++];
            if (codesize < 1 || codesize > 8)
                return "can't decode image";
            if (first && !gif_codes_safe(p, n, at, codesize, w * h))
                return "can't decode image";
            first = false;
            if (!skip_blocks())
                break;
        } else {
            return "can't decode image";
        }
    }
    return "image data truncated";
}

const char *kind_name(imagekind k)
{
    switch (k) {
    case imagekind::png:
        return "PNG";
    case imagekind::jpeg:
        return "JPEG";
    case imagekind::gif:
        return "GIF";
    default:
        return "image";
    }
}

} // namespace

imageclaim image_claim(const void *data, size_t size)
{
    imageclaim c;
    const auto *p = static_cast<const unsigned char *>(data);
    if (!p)
        return c;
    static const unsigned char png[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (size >= 8 && !std::memcmp(p, png, 8)) {
        c.kind = imagekind::png;
        if (size >= 24 && !std::memcmp(p + 12, "IHDR", 4)) {
            // Beyond 2^31 libpng refuses the file itself.
            c.width = long(be32(p + 16));
            c.height = long(be32(p + 20));
        }
    } else if (size >= 3 && p[0] == 0xFF && p[1] == 0xD8 && p[2] == 0xFF) {
        c.kind = imagekind::jpeg;
        jpeg_frame_size(p, size, c.width, c.height);
    } else if (size >= 6 && (!std::memcmp(p, "GIF87a", 6) || !std::memcmp(p, "GIF89a", 6))) {
        c.kind = imagekind::gif;
        if (size >= 10) {
            c.width = long(p[6] | p[7] << 8);
            c.height = long(p[8] | p[9] << 8);
        }
    }
    return c;
}

juce::Image decode_image(const void *data, size_t size, const char *caller)
{
    if (!data || !size)
        return {};
    imageclaim c = image_claim(data, size);
    if (c.kind == imagekind::none)
        return {};
    // Checked in floating point: the product of two claimed sides can
    // overflow a long.
    if (double(c.width) * double(c.height) > double(k_max_pixels)) {
        error("%s: %s too large (%ld by %ld pixels)", caller, kind_name(c.kind), c.width, c.height);
        return {};
    }
    {
        const auto *bytes = static_cast<const unsigned char *>(data);
        const char *why = c.kind == imagekind::jpeg  ? jpeg_check(bytes, size)
                          : c.kind == imagekind::png ? png_check(bytes, size)
                                                     : gif_check(bytes, size);
        if (*why) {
            error("%s: %s: %s", caller, kind_name(c.kind), why);
            return {};
        }
    }
    juce::Image image = juce::ImageFileFormat::loadFrom(data, size);
    // An image of no pixels is no image: the layer's surfaces have at least one.
    if (image.isValid() && (image.getWidth() < 1 || image.getHeight() < 1))
        image = juce::Image();
    if (!image.isValid())
        error("%s: %s: can't decode image", caller, kind_name(c.kind));
    return image;
}

bool read_whole_file(const std::string &posix, juce::MemoryBlock &out, size_t limit)
{
    // A regular file only: a FIFO named as an image would wait for a writer.
    std::string bytes;
    if (!tyx::platform::read_regular(posix, bytes, limit))
        return false;
    out.replaceAll(bytes.data(), bytes.size());
    return true;
}

} // namespace tyx::graphics
