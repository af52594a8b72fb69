/*
 * Gives the dialog-settings record its defaults and guards the four selections: an index outside
 * 0..3 reads -1 and writes nothing.
 */
#include "processing/ipdialogparams.h"

TIPDialogParams::TIPDialogParams() { Reset(); }

void TIPDialogParams::Reset()
{
    UserFilter = {0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    ColorPairs = {{{clBlack, clWhite}, {clBlack, clWhite}}};
    Color = clWhite;
    Integers = {150, 150, 150, 150, 10, 10, 4};
    Doubles = {1.7, 1.0};
    Selections = {-1, -1, -1, -1};
    State.Clear();
}

namespace {
bool SelectionIndex(int32_t Index) { return Index >= 0 && Index < 4; }
}  // namespace

int32_t TIPDialogParams::Selection(int32_t Index) const
{
    return SelectionIndex(Index) ? Selections[static_cast<size_t>(Index)] : -1;
}

void TIPDialogParams::SetSelection(int32_t Index, int32_t Value)
{
    if (!SelectionIndex(Index)) return;
    Selections[static_cast<size_t>(Index)] = Value;
    // Emptied on every accepted write, even when Value equals the stored selection.
    State.Clear();
}
