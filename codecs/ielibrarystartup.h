// The image library's one-time start-up and shut-down. InitImageLibrary runs the start-up
// step of every module in one fixed order, FinalizeImageLibrary the shut-down steps in
// exactly the reverse order. Both are counted and serialised: the steps run on the first
// start-up and on the shut-down that brings the count back to 0; afterwards a new
// start-up runs them again. The program calls InitImageLibrary before it creates any
// component and FinalizeImageLibrary when it ends. This is the library's composition
// root: it sits on the codecs' floor, the lowest that sees every module whose steps it
// runs, so that core/ need not include any of them.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

// "STATICINIT" while the library is started; empty before and after.
extern std::string StaticInitMarker;
// Start-ups not yet matched by a shut-down.
extern int32_t StaticInitCount;

// The private clipboard formats the start-up registers: processing's raw images ("PIXA
// RAW FORMAT"), vector objects ("PIXA VECT") and memo text ("PIXA TEXTMEMO"); 0 before.
extern uint32_t PixaRawClipboardFormat;
extern uint32_t PixaVectClipboardFormat;
extern uint32_t PixaTextMemoClipboardFormat;

void InitImageLibrary();
void FinalizeImageLibrary();

// Called with the name of each step as it runs ("InitDefsUnit", ..., "FinalizeDefsUnit"),
// so that diagnostics and tests can follow the order; empty by default.
extern std::function<void(const char* Step)> OnStaticInitStep;
