// The processing component's published properties, in the order component streams list
// them. Component references (AttachedPixa, AttachedTImage) and events are set in code.
#include "core/iepublishedfields.h"
#include "platform/gfx/canvas.h"
#include "processing/pixaproc.h"

const TPropTable& TPixaProc::PublishedProperties() const
{
    using C = TPixaProc;
    static const TPropTable table{
        &TComponent::PublishedProperties(),
        {
            // AutoUndo's starting value depends on the owner, so it is always written.
            OrdinalField("AutoUndo", tkEnumeration, "Boolean", {"False", "True"}, &C::AutoUndo, std::nullopt),
            IntField("UndoLimit", &C::UndoLimit, 1),
            BoolField("AutoConvertFormat", &C::AutoConvertFormat, true),
            IntProp("Background", &C::Background, &C::SetBackground, std::nullopt, "TColor"),
            EnumField("MsgLanguage", "TMsgLanguage", MsgLanguageNames(), &C::MsgLanguage, msSystem),
            SetField("PreviewsParams", "TPRPreviewsParams", {"prppShowResetButton", "prppHardReset"},
                     &C::PreviewsParams, PRPreviewsParamsDefault),
            ClassProp<C>("PreviewFont", "TFont", [](C& c) -> TPersistent* { return &c.PreviewFont(); }),
        }};
    return table;
}
