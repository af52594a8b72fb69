// The I/O component's published properties: defaults, names and order, and a component
// stream that names them loads into a component owned by a form.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "io/pixaio.h"
#include "platform/gfx/canvas.h"
#include "platform/ui/filer.h"

namespace {
// Writes the root component and what it owns into a memory stream with TWriter and returns the
// bytes as text.
std::string StreamText(TComponent* root)
{
    TMemoryStream s;
    TWriter w(&s);
    w.WriteRootComponent(root);
    return std::string(static_cast<const char*>(s.Memory()), static_cast<size_t>(s.Size()));
}

void ReadStream(const std::string& text, TComponent* root)
{
    TMemoryStream s;
    s.WriteBuffer(text.data(), static_cast<Int64>(text.size()));
    // The stream must be rewound, because the reader starts at the current position, which is the
    // end of what was just written.
    s.SetPosition(0);
    TReader r(&s);
    r.ReadRootComponent(root);
}
}  // namespace

TEST(PixaIOPublished, DefaultsAndOrder)
{
    TPixaIO io;
    std::vector<std::string> names;
    // GetPropList gives the properties in their published order, which the test checks together
    // with each default value.
    for (const TPropInfo* p : GetPropList(&io)) names.push_back(p->Name);
    EXPECT_EQ(names, (std::vector<std::string>{"Name", "Tag", "Background", "MsgLanguage", "PreviewsParams",
                                               "StreamHeaders", "PreviewFont", "DialogsMeasureUnit",
                                               "AutoAdjustDPI", "FilteredAdjustDPI", "SimplifiedParamsDialogs",
                                               "NativePixelFormat"}));
    EXPECT_EQ(GetEnumProp(&io, "MsgLanguage"), "msSystem");
    EXPECT_EQ(GetSetProp(&io, "PreviewsParams"), "[]");
    EXPECT_EQ(GetEnumProp(&io, "DialogsMeasureUnit"), "ieduInches");
    EXPECT_EQ(GetEnumProp(&io, "SimplifiedParamsDialogs"), "True");
    EXPECT_EQ(GetObjectProp(&io, "PreviewFont"), &io.PreviewFont());
    EXPECT_FALSE(io.OnIOPreview);
    EXPECT_FALSE(io.OnDoPreviews);
    // A new component has nothing to write but its name.
    io.SetName("IO1");
    // A new component writes its name and Background = clBlack, and nothing else.
    EXPECT_EQ(WriteComponentProperties(&io), (std::vector<std::string>{"Name = IO1", "Background = clBlack"}));
}

TEST(PixaIOPublished, AStreamNamingThemLoadsIntoAnOwnedComponent)
{
    TComponent form(nullptr);
    // Owned by the form, so the reader can match the stream's IO1 entry to this component by name.
    auto* io = new TPixaIO(&form);  // freed with the form
    io->SetName("IO1");
    ReadStream("object Form1: TForm\n"
               "  object IO1: TPixaIO\n"
               "    Background = clRed\n"
               "    MsgLanguage = msGerman\n"
               "    PreviewsParams = [ioppDefaultLockPreview, ioppApplyButton]\n"
               "    StreamHeaders = True\n"
               "    DialogsMeasureUnit = ieduSelectableDefCm\n"
               "    AutoAdjustDPI = True\n"
               "    FilteredAdjustDPI = True\n"
               "    SimplifiedParamsDialogs = False\n"
               "    NativePixelFormat = True\n"
               "  end\n"
               "end\n",
               &form);
    EXPECT_EQ(io->Background(), clRed);
    EXPECT_EQ(io->MsgLanguage, msGerman);
    // PreviewsParams is a bit set: each enum value sets bit 1 << its ordinal.
    EXPECT_EQ(io->PreviewsParams, (1u << ioppDefaultLockPreview) | (1u << ioppApplyButton));
    EXPECT_TRUE(io->StreamHeaders);
    EXPECT_EQ(io->DialogsMeasureUnit, ieduSelectableDefCm);
    EXPECT_TRUE(io->AutoAdjustDPI);
    EXPECT_TRUE(io->FilteredAdjustDPI);
    EXPECT_FALSE(io->SimplifiedParamsDialogs);
    // NativePixelFormat is stored in the component's record as 1.
    EXPECT_EQ(io->Params().NativePixelFormat, 1);

    // Written back and read into a second form, every value survives.
    TComponent copy(nullptr);
    auto* other = new TPixaIO(&copy);
    other->SetName("IO1");
    // The form is named before it is written, so the text has the same Form1 header that was read.
    form.SetName("Form1");
    ReadStream(StreamText(&form), &copy);
    EXPECT_EQ(other->MsgLanguage, msGerman);
    EXPECT_EQ(other->PreviewsParams, io->PreviewsParams);
    EXPECT_EQ(other->DialogsMeasureUnit, ieduSelectableDefCm);
    EXPECT_FALSE(other->SimplifiedParamsDialogs);
    EXPECT_TRUE(other->NativePixelFormat());
    EXPECT_EQ(other->Background(), clRed);
}

// SetPreviewFont copies the name and height into the component's own font, so later changes to the
// caller's font do not reach it.
TEST(PixaIOPublished, PreviewFontIsCopiedIntoTheComponentsOwn)
{
    TPixaIO io;
    TFont font;
    font.SetName("DejaVu Sans");
    font.SetHeight(-15);
    io.SetPreviewFont(font);
    font.SetName("Other");
    EXPECT_EQ(io.PreviewFont().Name(), "DejaVu Sans");
    EXPECT_EQ(io.PreviewFont().Height(), -15);
    EXPECT_NE(&io.PreviewFont(), &font);
}
