/*
 * Connects libjpeg to the library's streams and error handling. The error manager's exit routine
 * stores the message inside the manager, sets the shared abort flag and longjmps back to the
 * setjmp in JPEGGuardedCall, so every libjpeg call that can raise must run through JPEGGuarded.
 * The source manager refills a 64 KiB buffer from a TStream and never suspends: at the end of the
 * data it feeds a made-up EOI marker. The destination manager flushes the same size of buffer, and
 * a failed write sets the abort flag instead of raising.
 */
#include "codecs/jpeg/jpegmanagers.h"

#include <algorithm>
#include <cstring>

#include <jerror.h>

#include "platform/rtl/classes.h"

namespace {

// Returns before the longjmp, so that its string is gone by then.
void StoreMessage(TIEJpegErrorMgr* Err)
{
    const std::string Text = JPEGMessageText(Err->pub, Err->pub.msg_code);
    // At most JMSG_LENGTH_MAX - 1 bytes are copied, so the terminating zero always fits and longer
    // texts are cut.
    const size_t N = std::min(Text.size(), sizeof(Err->Message) - 1);
    std::memcpy(Err->Message, Text.data(), N);
    Err->Message[N] = 0;
}

// Sets the abort flag even for the tolerated JERR_TOO_LITTLE_DATA case, which returns without a
// jump.
void JPEGErrorExit(j_common_ptr cinfo)
{
    auto* Err = reinterpret_cast<TIEJpegErrorMgr*>(cinfo->err);
    if (Err->AbortFlag) *Err->AbortFlag = true;
    // Finishing a decode stopped early is not fatal.
    if (Err->pub.msg_code == JERR_TOO_LITTLE_DATA) return;
    StoreMessage(Err);
    Err->Failed = true;
    // Lands in JPEGGuardedCall's setjmp; Failed then tells the reader that the object may only be
    // destroyed.
    std::longjmp(Err->Jump, 1);
}

void JPEGEmitMessage(j_common_ptr cinfo, int level)
{
    // Level -1 is libjpeg's warning level; only these are counted, so the reader can report
    // JPEGWarningCount. Trace levels (0 and up) are dropped.
    if (level == -1) ++cinfo->err->num_warnings;
}

// Nothing is ever printed; readable texts come only from JPEGMessageText.
void JPEGOutputMessage(j_common_ptr) {}
void JPEGFormatMessage(j_common_ptr, char* buffer) { buffer[0] = 0; }

// Clears the count and the last code, so a reused object starts with no warnings.
void JPEGResetErrorMgr(j_common_ptr cinfo)
{
    cinfo->err->num_warnings = 0;
    cinfo->err->msg_code = 0;
}

// ---- source

void JPEGInitSource(j_decompress_ptr cinfo)
{
    // StartOfFile lets the refill tell a stream that gives no data at all from one that runs out
    // midway.
    reinterpret_cast<TIEJpegSource*>(cinfo->src)->StartOfFile = true;
}

// Never suspends: the end of the data (or a failing stream) reads as an EOI marker.
boolean JPEGFillInputBuffer(j_decompress_ptr cinfo)
{
    auto* Src = reinterpret_cast<TIEJpegSource*>(cinfo->src);
    Integer Got = 0;
    try {
        // Any exception from the stream is caught here, so that none passes through libjpeg's
        // frames.
        Got = Src->Stream->Read(Src->Buffer, static_cast<Integer>(kJPEGBufferSize));
    } catch (...) {
        Got = 0;
        if (Src->AbortFlag) *Src->AbortFlag = true;
    }
    if (Got <= 0) {
        // Only a stream empty from the very start aborts; running out later ends in the made-up
        // EOI plus a counted warning.
        if (Src->StartOfFile && Src->AbortFlag) *Src->AbortFlag = true;
        // Counted, so that a file cut between two scans is not taken for a whole one.
        WARNMS(cinfo, JWRN_JPEG_EOF);
        // FF D9 makes libjpeg see the image as finished, since this source cannot wait for more
        // data.
        Src->Buffer[0] = 0xFF;
        Src->Buffer[1] = JPEG_EOI;
        Got = 2;
    }
    Src->pub.next_input_byte = Src->Buffer;
    Src->pub.bytes_in_buffer = static_cast<size_t>(Got);
    Src->StartOfFile = false;
    return TRUE;
}

void JPEGSkipInputData(j_decompress_ptr cinfo, long count)
{
    // Zero or negative counts are ignored.
    if (count <= 0) return;
    auto* Src = cinfo->src;
    // Refills until the skip fits in the buffer. Example: 30 bytes buffered and a count of 100
    // leave 70 after the first pass; a refill brings up to 65536 bytes and 70 are skipped.
    while (static_cast<size_t>(count) > Src->bytes_in_buffer) {
        count -= static_cast<long>(Src->bytes_in_buffer);
        JPEGFillInputBuffer(cinfo);
    }
    Src->next_input_byte += count;
    Src->bytes_in_buffer -= static_cast<size_t>(count);
}

void JPEGTermSource(j_decompress_ptr) {}

// ---- destination

bool WriteAll(TIEJpegDestination* Dst, size_t Count)
{
    try {
        // True only when the stream took every byte; a short write and an exception both count as
        // failure.
        return Dst->Stream->Write(Dst->Buffer, static_cast<Integer>(Count)) == static_cast<Integer>(Count);
    } catch (...) {
        return false;
    }
}

void JPEGInitDestination(j_compress_ptr cinfo)
{
    auto* Dst = reinterpret_cast<TIEJpegDestination*>(cinfo->dest);
    Dst->pub.next_output_byte = Dst->Buffer;
    Dst->pub.free_in_buffer = kJPEGBufferSize;
}

boolean JPEGEmptyOutputBuffer(j_compress_ptr cinfo)
{
    auto* Dst = reinterpret_cast<TIEJpegDestination*>(cinfo->dest);
    // A failed flush still resets the buffer and returns TRUE, so compression runs to the end and
    // the caller sees the abort flag afterwards.
    if (!WriteAll(Dst, kJPEGBufferSize) && Dst->AbortFlag) *Dst->AbortFlag = true;
    Dst->pub.next_output_byte = Dst->Buffer;
    Dst->pub.free_in_buffer = kJPEGBufferSize;
    return TRUE;
}

void JPEGTermDestination(j_compress_ptr cinfo)
{
    auto* Dst = reinterpret_cast<TIEJpegDestination*>(cinfo->dest);
    // The bytes still buffered are the size minus the free space: 65536 - 65000 leaves 536 for the
    // final write.
    const size_t Count = kJPEGBufferSize - Dst->pub.free_in_buffer;
    if (Count > 0 && !WriteAll(Dst, Count) && Dst->AbortFlag) *Dst->AbortFlag = true;
}

}  // namespace

jpeg_error_mgr* JPEGInitErrorMgr(TIEJpegErrorMgr& Err, std::atomic<bool>* AbortFlag)
{
    // Starts from jpeg_std_error's defaults (message table, levels) and replaces only the
    // routines; the result must be in cinfo->err before the object is created.
    jpeg_std_error(&Err.pub);
    Err.pub.error_exit = JPEGErrorExit;
    Err.pub.emit_message = JPEGEmitMessage;
    Err.pub.output_message = JPEGOutputMessage;
    Err.pub.format_message = JPEGFormatMessage;
    Err.pub.reset_error_mgr = JPEGResetErrorMgr;
    Err.AbortFlag = AbortFlag;
    Err.Failed = false;
    Err.Message[0] = 0;
    return &Err.pub;
}

std::string JPEGMessageText(const jpeg_error_mgr& Err, int Code)
{
    if (Code < 0 || Code > Err.last_jpeg_message || !Err.jpeg_message_table) return "Corrupted";
    if (Code == JMSG_COPYRIGHT || Code == JMSG_VERSION) return "";
    const char* Format = Err.jpeg_message_table[Code];
    if (!Format) return "Corrupted";
    std::string Text;
    // Copies plain characters, turns "%%" into "%" and every other conversion into "?": "size %d
    // of %ld%%" becomes "size ? of ?%".
    for (const char* P = Format; *P; ++P) {
        if (*P != '%') {
            Text += *P;
            continue;
        }
        if (P[1] == '%') {
            Text += '%';
            ++P;
            continue;
        }
        // Skip flags, width, precision and length up to the conversion letter.
        ++P;
        while (*P && std::strchr("-+ #0123456789.lhzL", *P)) ++P;
        Text += '?';
        // A format that ends right after '%' or its flags stops here, so P never steps past the
        // terminator.
        if (!*P) break;
    }
    return Text;
}

bool JPEGGuardedCall(TIEJpegErrorMgr& Err, void (*Call)(void*), void* Context)
{
    // setjmp gives 0 on the direct call and non-zero when JPEGErrorExit jumps back, abandoning
    // Call's frame. Err must be the manager installed in the object Call works on.
    if (setjmp(Err.Jump) != 0) return false;
    Call(Context);
    return true;
}

// Zero bytes buffered makes libjpeg call JPEGFillInputBuffer first. Attaching a second stream
// (tables, then the image) resets StartOfFile and drops whatever the buffer held.
void JPEGSetStreamSource(j_decompress_ptr cinfo, TIEJpegSource& Source, TStream& Stream, std::atomic<bool>* AbortFlag)
{
    Source.pub.init_source = JPEGInitSource;
    Source.pub.fill_input_buffer = JPEGFillInputBuffer;
    Source.pub.skip_input_data = JPEGSkipInputData;
    Source.pub.resync_to_restart = jpeg_resync_to_restart;
    Source.pub.term_source = JPEGTermSource;
    Source.pub.bytes_in_buffer = 0;
    Source.pub.next_input_byte = nullptr;
    Source.Stream = &Stream;
    Source.AbortFlag = AbortFlag;
    Source.StartOfFile = true;
    cinfo->src = &Source.pub;
}

// The buffer pointers are set later by JPEGInitDestination, which libjpeg calls when compression
// starts.
void JPEGSetStreamDestination(j_compress_ptr cinfo, TIEJpegDestination& Dest, TStream& Stream,
                              std::atomic<bool>* AbortFlag)
{
    Dest.pub.init_destination = JPEGInitDestination;
    Dest.pub.empty_output_buffer = JPEGEmptyOutputBuffer;
    Dest.pub.term_destination = JPEGTermDestination;
    Dest.Stream = &Stream;
    Dest.AbortFlag = AbortFlag;
    cinfo->dest = &Dest.pub;
}
