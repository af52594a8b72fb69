/*
 * Packs bytes into PackBits runs and literals and ends them with the byte 128, for PDF's
 * RunLengthDecode filter.
 */
#include "io/pdf/ierunlength.h"

#include <cstring>

int64_t RunLengthPack(const uint8_t* Source, int64_t Length, uint8_t* Destination)
{
    constexpr int64_t MaxCount = 128;
    int64_t J = 0;
    int64_t Out = 0;
    while (J < Length) {
        int64_t Run = 1;
        while (J + Run < Length && Run < MaxCount && Source[J + Run] == Source[J]) ++Run;
        if (Run >= 2) {
            // For example, five equal bytes give 252 and the byte.
            Destination[Out++] = static_cast<uint8_t>(257 - Run);
            Destination[Out++] = Source[J];
            J += Run;
            continue;
        }
        // For example, A B C C D gives 2 A B C, then 1 C D. The first C stays in the literal and
        // the second C starts the next one.
        int64_t Literal = 1;
        while (J + Literal < Length && Literal < MaxCount &&
               Source[J + Literal] != Source[J + Literal - 1])
            ++Literal;
        Destination[Out++] = static_cast<uint8_t>(Literal - 1);
        std::memcpy(Destination + Out, Source + J, static_cast<size_t>(Literal));
        Out += Literal;
        J += Literal;
    }
    Destination[Out++] = 128;
    return Out;
}
