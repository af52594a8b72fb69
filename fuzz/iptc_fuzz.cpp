// IPTC records, bare or inside a Photoshop resource block, read and written back.
#include "fuzz/fuzzsupport.h"
#include "io/ieiptc.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzStartUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TFuzzInput input(data, size);
    TIEIPTCInfoList list;
    if (!list.LoadFromBuffer(input.Data(), input.Size32())) return 0;
    for (bool wrapped : {false, true}) {
        const std::vector<uint8_t> saved = list.SaveToBuffer(wrapped);
        TIEIPTCInfoList again;
        again.LoadFromBuffer(saved.data(), static_cast<int32_t>(saved.size()));
    }
    return 0;
}
