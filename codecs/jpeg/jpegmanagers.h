// The glue between libjpeg and the library: an error manager that leaves libjpeg by
// longjmp, and source and destination managers over TStream.
#pragma once

#include <atomic>
#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <string>

#include <jpeglib.h>

class TStream;

constexpr int kJPEGLibVersion = JPEG_LIB_VERSION;  // the API version 62 we link against
constexpr size_t kJPEGBufferSize = 65536;

struct TIEJpegErrorMgr {
    jpeg_error_mgr pub;
    std::atomic<bool>* AbortFlag = nullptr;
    bool Failed = false;  // a fatal error left libjpeg: the object may only be destroyed
    jmp_buf Jump;
    char Message[JMSG_LENGTH_MAX];
};

// Fills the manager (libjpeg's defaults with our routines) and links the abort flag.
jpeg_error_mgr* JPEGInitErrorMgr(TIEJpegErrorMgr& Err, std::atomic<bool>* AbortFlag);
// libjpeg's text of a message code with every printf argument written as "?".
std::string JPEGMessageText(const jpeg_error_mgr& Err, int Code);

// Runs Call; a libjpeg error inside it returns false (the message is in Err.Message).
// Only Call's own frame and libjpeg's lie between setjmp and longjmp: Call must own
// no objects with destructors.
bool JPEGGuardedCall(TIEJpegErrorMgr& Err, void (*Call)(void*), void* Context);
template <class F>
bool JPEGGuarded(TIEJpegErrorMgr& Err, F&& Call)
{
    return JPEGGuardedCall(Err, [](void* C) { (*static_cast<F*>(C))(); }, &Call);
}

struct TIEJpegSource {
    jpeg_source_mgr pub;
    TStream* Stream = nullptr;
    bool StartOfFile = true;
    std::atomic<bool>* AbortFlag = nullptr;
    JOCTET Buffer[kJPEGBufferSize];
};

struct TIEJpegDestination {
    jpeg_destination_mgr pub;
    TStream* Stream = nullptr;
    std::atomic<bool>* AbortFlag = nullptr;
    JOCTET Buffer[kJPEGBufferSize];
};

// Attaches Source (re-initialised) to Stream as the source of cinfo.
void JPEGSetStreamSource(j_decompress_ptr cinfo, TIEJpegSource& Source, TStream& Stream, std::atomic<bool>* AbortFlag);
void JPEGSetStreamDestination(j_compress_ptr cinfo, TIEJpegDestination& Dest, TStream& Stream,
                              std::atomic<bool>* AbortFlag);
