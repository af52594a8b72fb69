/*
 * Fills the English row of DialogWordTable, which GetDialogWord uses in place of any other
 * language's slot that converts to an empty string.
 */
#include "core/iewordtable.h"

// FillAllDialogWords calls this first. Calling it again only rewrites the same slots with the same
// text.
void FillEnglishWords() {
    // Each word's meaning is its position. The 146 entries map to indices 0 to 145, and every
    // other language array lists its translations in this same order. That is why "Value" appears
    // twice, at 11 and 103: they are two separate slots. Every entry here is non-null, which
    // matters because no other row stands in for English.
    static const char* const Words[] = {
        "Preview", "Original", "Result", "OK", "Cancel", "Lock preview", "Copy Result to Original",
        "Contrast", "Brightness", "Hue", "Saturation", "Value", "Base color", "New color",
        "Luminosity", "Red", "Green", "Blue", "Filter values", "Presets", "Divisor", "Load", "Save",
        "Equalization", "Threshold", "Equalize", "Histogram", "Gray", "Light", "Left", "Top",
        "Width", "Height", "Color", "Original image quantity", "Lens", "Refraction",
        "Parameters Preview", "Quality", "DCT method", "Smoothing factor", "Gray scale",
        "Optimal Huffman", "Original size", "Compressed size", "Advanced", "Progressive",
        "Compression", "Image index", "Photometric", "Scanned document info", "Name",
        "Description", "Page name", "Page number", "of", "Horiz. Position (inch)",
        "Vert. Position (inch)", "Colors", "Transparent", "Transparent color", "Interlaced",
        "Background", "Horiz. Position", "Vert. Position", "Delay time", "Filter", "Wave",
        "Amplitude", "Wave length", "Phase", "Reflective", "User filter", "Morphing filters",
        "Window size", "Maximum", "Minimum", "Opening", "Closing", "Rotate", "Flip", "Horizontal",
        "Vertical", "Frequency domain image", "Select the region to clean", "Clear", "Reset",
        "Animate", "Load filter", "Save filter", "Bump map", "Print", "Margins", "inches", "Right",
        "Bottom", "Position", "Size", "Normal", "Fit to page", "Stretch to page", "Specified size",
        "Gamma correction", "Value", "Print Setup", "Left Margin", "Top Margin", "Right Margin",
        "Bottom Margin", "Location/size", "Top Left", "Top Center", "Top Right", "Center Left",
        "Center", "Center Right", "Bottom Left", "Bottom Center", "Bottom Right", "Close", "Apply",
        "Measure Units", "Units", "Rate", "All graphics", "Video for Windows", "File", "Mem",
        "Automatically updates your preview with the changes you have selected", "Print All",
        "Print Selected", "Common Graphic Files", "All Files", "HSV", "HSL", "RGB", "FFT",
        "Sharpen", "Channels", "pixel", "frames", "bit", "byte", "dpi", "KB", "Fit",
    };
    // The parameter is a reference to an array of exactly DialogWordCount pointers. Adding or
    // removing a word without changing that constant therefore stops the build instead of silently
    // shifting every later index.
    FillDialogWordRow(msEnglish, Words);
}
