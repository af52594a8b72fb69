// The processing component's published properties and the stored preview-dialog
// settings: defaults, a component stream that names them, the settings' reset.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gfx/canvas.h"
#include "platform/ui/filer.h"
#include "processing/pixaproc.h"

// GetPropList lists the published properties in their declared order; the checks below read their
// defaults through the same property interface.
TEST(PixaProcPublished, DefaultsAndOrder)
{
    TPixaProc proc;
    std::vector<std::string> names;
    for (const TPropInfo* p : GetPropList(&proc)) names.push_back(p->Name);
    EXPECT_EQ(names, (std::vector<std::string>{"Name", "Tag", "AutoUndo", "UndoLimit", "AutoConvertFormat",
                                               "Background", "MsgLanguage", "PreviewsParams", "PreviewFont"}));
    EXPECT_EQ(GetEnumProp(&proc, "MsgLanguage"), "msSystem");
    // A set property reads as the names of its members in brackets.
    EXPECT_EQ(GetSetProp(&proc, "PreviewsParams"), "[prppShowResetButton,prppHardReset]");
    EXPECT_EQ(GetOrdProp(&proc, "UndoLimit"), 1);
    // The object property points at the component's own font, not a copy.
    EXPECT_EQ(GetObjectProp(&proc, "PreviewFont"), &proc.PreviewFont());
    EXPECT_FALSE(proc.OnPreview);
    // -1 means no selection is stored.
    EXPECT_EQ(proc.DialogParams.Selection(0), -1);
}

// AutoUndo defaults to true only when an owner is given. The owned component is not deleted here;
// the form, as its owner, frees it.
TEST(PixaProcPublished, OwnerDecidesAutoUndoAndFreesTheComponent)
{
    TComponent form(nullptr);
    auto* owned = new TPixaProc(&form);
    EXPECT_TRUE(owned->AutoUndo);
    EXPECT_EQ(owned->Owner(), &form);
    TPixaProc free(static_cast<TComponent*>(nullptr));
    EXPECT_FALSE(free.AutoUndo);
}

// ReadRootComponent matches the stream's Proc1 by name to the child the form already owns and sets
// its properties.
TEST(PixaProcPublished, AStreamNamingThemLoadsIntoAnOwnedComponent)
{
    TComponent form(nullptr);
    auto* proc = new TPixaProc(&form);
    proc->SetName("Proc1");
    const std::string text = "object Form1: TForm\n"
                             "  object Proc1: TPixaProc\n"
                             "    AutoUndo = False\n"
                             "    UndoLimit = 5\n"
                             "    AutoConvertFormat = False\n"
                             "    Background = clLime\n"
                             "    MsgLanguage = msUser\n"
                             "    PreviewsParams = [prppHardReset]\n"
                             "  end\n"
                             "end\n";
    TMemoryStream s;
    s.WriteBuffer(text.data(), static_cast<Int64>(text.size()));
    s.SetPosition(0);
    TReader(&s).ReadRootComponent(&form);
    EXPECT_FALSE(proc->AutoUndo);
    EXPECT_EQ(proc->UndoLimit, 5);
    EXPECT_FALSE(proc->AutoConvertFormat);
    EXPECT_EQ(proc->Background(), clLime);
    EXPECT_EQ(proc->MsgLanguage, msUser);
    EXPECT_EQ(proc->PreviewsParams, 1u << prppHardReset);
    // Only the name and the changed values are written, in published order; Tag, PreviewFont and
    // PreviewFont's font are absent.
    EXPECT_EQ(WriteComponentProperties(proc),
              (std::vector<std::string>{"Name = Proc1", "AutoUndo = False", "UndoLimit = 5",
                                        "AutoConvertFormat = False", "Background = clLime", "MsgLanguage = msUser",
                                        "PreviewsParams = [prppHardReset]"}));
}

TEST(PixaProcPublished, PreviewFontIsCopiedIntoTheComponentsOwn)
{
    TPixaProc proc;
    TFont font;
    font.SetName("DejaVu Sans");
    // SetPreviewFont copies the font, so renaming the source afterwards leaves the component's
    // font alone.
    proc.SetPreviewFont(font);
    font.SetName("Other");
    EXPECT_EQ(proc.PreviewFont().Name(), "DejaVu Sans");
}

TEST(DialogParams, ResetValuesAndSelectionsThatEmptyTheState)
{
    TIPDialogParams params;
    EXPECT_EQ(params.UserFilter, (FilterKernel3x3{0, 0, 0, 0, 0, 0, 0, 0, 0, 1}));
    EXPECT_EQ(params.ColorPairs[1][0], clBlack);
    EXPECT_EQ(params.ColorPairs[1][1], clWhite);
    EXPECT_EQ(params.Color, clWhite);
    EXPECT_EQ(params.Integers, (std::array<int32_t, 7>{150, 150, 150, 150, 10, 10, 4}));
    EXPECT_EQ(params.Doubles, (std::array<double, 2>{1.7, 1.0}));
    EXPECT_EQ(params.State.Size(), 0);

    const char state[] = "dialog";
    // Four selection slots; setting any of them empties State, the saved dialog state.
    for (int32_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(params.Selection(i), -1);
        params.State.WriteBuffer(state, sizeof state);
        params.SetSelection(i, 10 + i);
        EXPECT_EQ(params.Selection(i), 10 + i);
        EXPECT_EQ(params.State.Size(), 0) << "a new selection drops the state of the former one";
    }
    // Indexes outside the four read no selection and change nothing.
    params.State.WriteBuffer(state, sizeof state);
    params.SetSelection(4, 7);
    params.SetSelection(-1, 7);
    EXPECT_EQ(params.Selection(4), -1);
    EXPECT_EQ(params.Selection(-1), -1);
    EXPECT_EQ(params.State.Size(), static_cast<Int64>(sizeof state));

    params.UserFilter[4] = 9;
    params.Integers[6] = 0;
    // Reset restores the default values, clears every selection and empties State.
    params.Reset();
    EXPECT_EQ(params.UserFilter[4], 0);
    EXPECT_EQ(params.Integers[6], 4);
    EXPECT_EQ(params.Selection(3), -1);
    EXPECT_EQ(params.State.Size(), 0);
}
