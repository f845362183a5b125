#include "engine/Jpeg.h"

#include <algorithm>
#include <cstring>

#include "engine/ClipFile.h"
#include "engine/JpegSource.h"
#include "engine/OBitmap.h"

namespace {

// Larger pictures than any clip image may hold are refused, so a damaged header cannot ask
// for gigabytes.
constexpr JDIMENSION kMaxSide = clipfile::kMaxSide;
constexpr int kRgbComponents = 3;
// The library's own messages are numbered from 0; these come after all of them.
constexpr int kTooManyScans = 1000;
constexpr int kTooMuchWork = 1001;
const char* const kMessages[] = {"Picture has more than %d scans",
                                 "Picture takes more decoding than is left to it"};
constexpr uint8_t kStuffedZero = 0x00, kTem = 0x01, kStartOfImage = 0xD8;

JpegMemorySource* SourceOf(j_decompress_ptr cinfo)
{
    return reinterpret_cast<JpegMemorySource*>(cinfo->src);
}

void init_source(j_decompress_ptr cinfo)
{
    SourceOf(cinfo)->startOfFile = TRUE;
}

boolean fill_input_buffer(j_decompress_ptr cinfo)
{
    JpegMemorySource* src = SourceOf(cinfo);
    size_t n = static_cast<size_t>(std::min(kJpegInputBufferSize, src->length - src->position));
    if (n > 0) {
        std::memcpy(src->buffer, src->data + src->position, n);
        src->position += static_cast<int>(n);
    } else {
        if (src->startOfFile)
            ERREXIT(cinfo, JERR_INPUT_EMPTY);
        WARNMS(cinfo, JWRN_JPEG_EOF);
        // A made-up end-of-image marker lets the decoder finish what it has, as the library's
        // own file source does for a truncated file.
        src->buffer[0] = 0xFF;
        src->buffer[1] = JPEG_EOI;
        n = 2;
    }
    src->pub.next_input_byte = src->buffer;
    src->pub.bytes_in_buffer = n;
    src->startOfFile = FALSE;
    return TRUE;
}

void skip_input_data(j_decompress_ptr cinfo, long count)
{
    if (count <= 0)
        return;
    jpeg_source_mgr* pub = cinfo->src;
    size_t left = static_cast<size_t>(count);
    while (left > pub->bytes_in_buffer) {
        left -= pub->bytes_in_buffer;
        fill_input_buffer(cinfo);
    }
    pub->next_input_byte += left;
    pub->bytes_in_buffer -= left;
}

void term_source(j_decompress_ptr) {}

// The progress monitor and what it counts; the library's pointer is to pub.
struct WorkMonitor {
    jpeg_progress_mgr pub;
    JpegWork* work;
    int64_t padded;  // samples
    int charged;     // the scans taken off work so far
};

// A scan's work: its samples and its restarts, at most one a block.
int64_t ScanWork(const jpeg_decompress_struct& cinfo, int64_t padded)
{
    const int64_t blocks = padded / DCTSIZE2;
    const int64_t interval = cinfo.restart_interval;
    return padded + (interval > 0 ? (blocks + interval - 1) / interval * kJpegRestartSamples : 0);
}

// Takes every scan found since the last call off the work; false when the work has not that
// much left.
bool ChargeScans(j_decompress_ptr cinfo, WorkMonitor& monitor)
{
    for (; monitor.charged < cinfo->input_scan_number; ++monitor.charged) {
        const int64_t cost = ScanWork(*cinfo, monitor.padded);
        if (cost > monitor.work->left)
            return false;
        monitor.work->left -= cost;
    }
    return true;
}

// Called by the library between pieces of its work, each scan's first among them: a picture
// past the cap on scans, or whose scans take more than the work left, is given up as soon as
// its scan is found.
void StopPastTheLimits(j_common_ptr cinfo)
{
    auto* decompress = reinterpret_cast<j_decompress_ptr>(cinfo);
    if (decompress->input_scan_number > kMaxJpegScans)
        ERREXIT1(cinfo, kTooManyScans, kMaxJpegScans);
    auto* monitor = reinterpret_cast<WorkMonitor*>(cinfo->progress);
    if (monitor->work && !ChargeScans(decompress, *monitor))
        ERREXIT(cinfo, kTooMuchWork);
}

// Rows arrive top first as red, green, blue; bitmap memory is bottom-up blue, green, red.
void CopyRowSwapped(const JSAMPLE* from, uint8_t* to, JDIMENSION width)
{
    for (JDIMENSION i = 0; i < width; ++i) {
        to[3 * i] = from[3 * i + 2];
        to[3 * i + 1] = from[3 * i + 1];
        to[3 * i + 2] = from[3 * i];
    }
}

}  // namespace

void jpeg_memory_src(j_decompress_ptr cinfo, const void* data, int length)
{
    if (cinfo->src == nullptr) {
        auto* src = static_cast<JpegMemorySource*>((*cinfo->mem->alloc_small)(
            reinterpret_cast<j_common_ptr>(cinfo), JPOOL_PERMANENT, sizeof(JpegMemorySource)));
        src->buffer = static_cast<JOCTET*>((*cinfo->mem->alloc_small)(
            reinterpret_cast<j_common_ptr>(cinfo), JPOOL_PERMANENT, kJpegInputBufferSize));
        cinfo->src = &src->pub;
    }
    JpegMemorySource* src = SourceOf(cinfo);
    src->pub.init_source = init_source;
    src->pub.fill_input_buffer = fill_input_buffer;
    src->pub.skip_input_data = skip_input_data;
    src->pub.resync_to_restart = jpeg_resync_to_restart;
    src->pub.term_source = term_source;
    src->pub.bytes_in_buffer = 0;
    src->pub.next_input_byte = nullptr;
    src->file = nullptr;
    src->data = static_cast<const JOCTET*>(data);
    src->length = data != nullptr ? std::max(length, 0) : 0;
    src->position = 0;
}

void JpegErrorExit(j_common_ptr cinfo)
{
    (*cinfo->err->output_message)(cinfo);
    longjmp(reinterpret_cast<JpegErrorManager*>(cinfo->err)->jump, 1);
}

int64_t JpegPaddedSamples(const jpeg_decompress_struct& cinfo)
{
    int maxH = 1, maxV = 1;
    int64_t blocksPerMcu = 0;
    for (int c = 0; c < cinfo.num_components; ++c) {
        const jpeg_component_info& component = cinfo.comp_info[c];
        maxH = std::max(maxH, component.h_samp_factor);
        maxV = std::max(maxV, component.v_samp_factor);
        blocksPerMcu += int64_t{component.h_samp_factor} * component.v_samp_factor;
    }
    const int64_t mcuWidth = int64_t{DCTSIZE} * maxH, mcuHeight = int64_t{DCTSIZE} * maxV;
    const int64_t columns = (int64_t{cinfo.image_width} + mcuWidth - 1) / mcuWidth;
    const int64_t rows = (int64_t{cinfo.image_height} + mcuHeight - 1) / mcuHeight;
    return columns * rows * blocksPerMcu * DCTSIZE2;
}

int JpegReadLength(const void* data, int size)
{
    const auto* bytes = static_cast<const uint8_t*>(data);
    if (bytes == nullptr || size <= 0)
        return 0;
    int at = 0;
    while (at < size) {
        // Coded data, or bytes the decoder passes over while it looks for a marker.
        if (bytes[at++] != 0xFF)
            continue;
        while (at < size && bytes[at] == 0xFF)
            ++at;
        if (at == size)
            break;
        const uint8_t marker = bytes[at++];
        if (marker == JPEG_EOI)
            return at;
        // A stuffed zero in coded data, the start marker, the restart markers and TEM stand
        // alone; every other marker gives the length of its segment, its two bytes included.
        if (marker == kStuffedZero || marker == kTem || marker == kStartOfImage ||
            (marker >= JPEG_RST0 && marker <= JPEG_RST0 + 7))
            continue;
        if (size - at < 2)
            break;
        const int length = bytes[at] << 8 | bytes[at + 1];
        if (length > size - at)
            break;
        at += std::max(length, 2);
    }
    return size;
}

// Everything between setjmp and the end lives in plain C structures: a longjmp out of
// libjpeg must not skip a destructor.
bool LoadJpegToBitmap(OBitmap* image, const void* data, int size, int64_t maxPixels, JpegWork* work)
{
    if (image == nullptr)
        return false;
    jpeg_decompress_struct cinfo;
    JpegErrorManager jerr;
    cinfo.err = jpeg_std_error(&jerr.pub);
    jerr.pub.error_exit = JpegErrorExit;
    jerr.pub.addon_message_table = kMessages;
    jerr.pub.first_addon_message = kTooManyScans;
    jerr.pub.last_addon_message = kTooMuchWork;
    WorkMonitor monitor{};
    monitor.pub.progress_monitor = StopPastTheLimits;
    if (setjmp(jerr.jump)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    cinfo.progress = &monitor.pub;
    jpeg_memory_src(&cinfo, data, size);
    jpeg_read_header(&cinfo, TRUE);
    // Checked before the decoder sizes its buffers from the header. The output's work and the
    // first scan's are taken now, so a picture too large for what is left decodes nothing.
    bool fits = cinfo.image_width >= 1 && cinfo.image_width <= kMaxSide &&
                cinfo.image_height >= 1 && cinfo.image_height <= kMaxSide &&
                int64_t{cinfo.image_width} * cinfo.image_height <= maxPixels;
    if (fits && work) {
        monitor.work = work;
        monitor.padded = JpegPaddedSamples(cinfo);
        fits = monitor.padded <= work->left;
        if (fits) {
            work->left -= monitor.padded;
            fits = ChargeScans(&cinfo, monitor);
        }
    }
    if (!fits) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    // Greyscale and other colour spaces are turned into RGB by the library where it can.
    cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);
    if (cinfo.output_components != kRgbComponents ||
        !image->Create(static_cast<int>(cinfo.output_width), static_cast<int>(cinfo.output_height),
                       -1)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    JSAMPARRAY row = (*cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE,
                                                cinfo.output_width * cinfo.output_components, 1);
    while (cinfo.output_scanline < cinfo.output_height) {
        const int y = static_cast<int>(cinfo.output_scanline);
        jpeg_read_scanlines(&cinfo, row, 1);
        CopyRowSwapped(row[0], image->Row(y), cinfo.output_width);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return true;
}
