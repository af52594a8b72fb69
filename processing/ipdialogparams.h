// The stored settings of the processing component's preview dialogs. The dialogs are
// not part of this system: the record is made, reset and kept with the component, and
// nothing else reads it.
#pragma once

#include <array>
#include <cstdint>

#include "platform/gfx/color.h"
#include "platform/rtl/classes.h"
#include "processing/ieconvolve.h"

class TIPDialogParams : public TObject {
public:
    // Makes the stored dialog state (empty) and resets every value.
    TIPDialogParams();

    // The user kernel all zeros with divisor 1; both colour pairs black and white; the
    // single colour white; the integers 150, 150, 150, 150, 10, 10, 4; the doubles 1.7 and
    // 1.0; the four selections -1; the stored dialog state emptied.
    void Reset();

    // One of the four integer selections, Index 0..3 (any other index reads -1 and sets
    // nothing); setting one also empties the stored dialog state, which belonged to the
    // former selection.
    int32_t Selection(int32_t Index) const;
    void SetSelection(int32_t Index, int32_t Value);

    FilterKernel3x3 UserFilter{};
    std::array<std::array<TColor, 2>, 2> ColorPairs{};
    TColor Color = clWhite;
    std::array<int32_t, 7> Integers{};
    std::array<double, 2> Doubles{};
    // The dialogs' own state, kept as written.
    TMemoryStream State;

private:
    std::array<int32_t, 4> Selections{};
};
