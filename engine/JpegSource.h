#pragma once
// The memory data source handed to libjpeg, and the error exit that takes a failed decode
// back to LoadJpegToBitmap.

#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include <jpeglib.h>
#include <jerror.h>

constexpr int kJpegInputBufferSize = 4096;

struct JpegMemorySource {
    jpeg_source_mgr pub;
    FILE* file;      // always null: the data is in memory
    JOCTET* buffer;  // kJpegInputBufferSize bytes from the library's permanent pool
    boolean startOfFile;
    int length;
    const JOCTET* data;
    int position;
};

// libjpeg's standard error manager with the point that JpegErrorExit jumps back to.
struct JpegErrorManager {
    jpeg_error_mgr pub;
    jmp_buf jump;
};

// Named apart from libjpeg's own jpeg_mem_src, which the library exports.
void jpeg_memory_src(j_decompress_ptr cinfo, const void* data, int length);

// Shows the library's message, then jumps back to the JpegErrorManager's jump point; never
// returns. cinfo->err must be the pub field of a JpegErrorManager.
[[noreturn]] void JpegErrorExit(j_common_ptr cinfo);

// The samples of every component's blocks over the whole rows and columns of MCUs the picture
// takes: what each scan and the output decode. The header must have been read.
int64_t JpegPaddedSamples(const jpeg_decompress_struct& cinfo);
