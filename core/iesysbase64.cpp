/*
 * Turns three bytes into four alphabet characters with "=" padding, and streams a source through
 * that, grouping the output into LF-ended lines.
 */
#include "core/iesysbase64.h"

void EncodeBase64Group(const Byte Three[3], char Four[4], Integer Count) {
    static const char Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    Four[0] = Alphabet[Three[0] >> 2];
    // Six bits per character: "Ma" with Count 2 gives indexes 19, 22 and 4, so "TWE=".
    Four[1] = Alphabet[((Three[0] & 3) << 4) | (Three[1] >> 4)];
    Four[2] = Count < 2 ? '=' : Alphabet[((Three[1] & 15) << 2) | (Three[2] >> 6)];
    Four[3] = Count < 3 ? '=' : Alphabet[Three[2] & 63];
}

void WriteBase64Lines(TStream& Stream, std::ostream& TextFile, Integer LineLength) {
    // LineLength 76 gives 19 groups, 76 characters per line; a non-positive length puts one group
    // on each line.
    const Integer GroupsPerLine = LineLength > 0 ? (LineLength + 3) / 4 : 1;
    Integer InLine = 0;
    for (;;) {
        Byte Three[3] = {0, 0, 0};
        const Integer N = Stream.Read(Three, 3);
        if (N <= 0) break;
        char Four[4];
        EncodeBase64Group(Three, Four, N);
        TextFile.write(Four, 4);
        if (++InLine == GroupsPerLine) {
            TextFile << '\n';
            InLine = 0;
        }
        // A short group comes only from the end of the stream, and its padding must end the
        // output.
        if (N < 3) break;
    }
    if (InLine > 0) TextFile << '\n';
}
