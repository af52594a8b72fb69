// The start-up every target shares: the library once, with the fuzzing pixel limit.
#include "fuzz/fuzzsupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzStartUp();
    return 0;
}
