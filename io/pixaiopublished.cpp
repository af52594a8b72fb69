// The I/O component's published properties, in the order component streams list them.
// Component references (AttachedPixa, AttachedTImage) and events are set in code.
#include "core/iepublishedfields.h"
#include "io/pixaio.h"
#include "platform/gfx/canvas.h"

// Built once on the first call as a function-local static and shared by every component. The first
// entry chains to TComponent's own table, so the inherited properties come before these.
const TPropTable& TPixaIO::PublishedProperties() const
{
    using C = TPixaIO;
    // Background has a getter and setter but no default, and PreviewFont is reached as the font
    // object itself through the lambda. Every other entry gives its default as its last argument.
    static const TPropTable table{
        &TComponent::PublishedProperties(),
        {
            IntProp("Background", &C::Background, &C::SetBackground, std::nullopt, "TColor"),
            EnumField("MsgLanguage", "TMsgLanguage", MsgLanguageNames(), &C::MsgLanguage, msSystem),
            SetField("PreviewsParams", "TIOPreviewsParams", {"ioppDefaultLockPreview", "ioppApplyButton"},
                     &C::PreviewsParams, 0),
            BoolField("StreamHeaders", &C::StreamHeaders, false),
            ClassProp<C>("PreviewFont", "TFont", [](C& c) -> TPersistent* { return &c.PreviewFont(); }),
            EnumField("DialogsMeasureUnit", "TIEDialogsMeasureUnit",
                      {"ieduInches", "ieduCm", "ieduSelectableDefInches", "ieduSelectableDefCm"},
                      &C::DialogsMeasureUnit, ieduInches),
            BoolField("AutoAdjustDPI", &C::AutoAdjustDPI, false),
            BoolField("FilteredAdjustDPI", &C::FilteredAdjustDPI, false),
            BoolField("SimplifiedParamsDialogs", &C::SimplifiedParamsDialogs, true),
            BoolProp("NativePixelFormat", &C::NativePixelFormat, &C::SetNativePixelFormat, false),
        }};
    return table;
}
