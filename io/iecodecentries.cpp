#include "io/iecodecentries.h"

#include "io/iefileformats.h"

TIECodecEntry GetCodecEntry(int32_t FileType)
{
    TIECodecEntry entry;
    switch (FileType) {
    case ffJPEG: case ffPNG: case ffTGA: case ffDICOM: case ffPXM: case ffWBMP: case ffJP2: case ffJ2K:
    case ffICO: case ffCUR:
        entry.SelfContainedFileLoad = true;
        break;
    default:
        break;
    }
    switch (FileType) {
    case ffJPEG: case ffPCX: case ffICO: case ffTGA: case ffWBMP: case ffJP2: case ffJ2K: case ffPXM:
        entry.Needs24Or1 = true;
        break;
    default:
        break;
    }
    return entry;
}
