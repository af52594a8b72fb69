/*
 * Checks how obsolete properties in text streams are read. TOldStyled declares three old
 * properties whose values TScOldPropReader consumes and discards, while a current Width property
 * is still applied; malformed values must raise EReadError. The TScFrameController tests read a
 * whole text form that uses the controller's old property names. They then check both the
 * controller's new fields and the values it pushes to a registered TStyleProbe once loading ends.
 * ReadText and ReadForm wrap a string in a memory stream for the reader.
 */
#include "controls/scoldprops.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "controls/scframecontroller.h"
#include "platform/ui/controls.h"
#include "platform/ui/filer.h"

namespace {

// A component that keeps one current property and declares three obsolete ones.
class TOldStyled : public TComponent {
public:
    explicit TOldStyled(TComponent* AOwner) : TComponent(AOwner) {}
    Integer Width() const { return FWidth; }
    void SetWidth(Integer Value) { FWidth = Value; }
    const TPropTable& PublishedProperties() const override
    {
        static const TPropTable table{&TComponent::PublishedProperties(),
                                      {IntProp("Width", &TOldStyled::Width, &TOldStyled::SetWidth, 0)}};
        return table;
    }

protected:
    void DefineProperties(TFiler* Filer) override
    {
        TComponent::DefineProperties(Filer);
        // Each obsolete name gets a reader matching its old kind and no writer, so it can be read
        // from old streams but is never written back.
        Filer->DefineProperty("Flat", TScOldPropReader::ReadBoolean, nullptr, false);
        Filer->DefineProperty("FocusStyle", TScOldPropReader::ReadIdent, nullptr, false);
        Filer->DefineProperty("Sides", TScOldPropReader::ReadSet, nullptr, false);
    }

private:
    Integer FWidth = 0;
};

void ReadText(TPersistent* Instance, const std::string& Text)
{
    TMemoryStream stream;
    // The text is written first and the position then rewound to 0, so the reader starts at the
    // first property.
    stream.WriteBuffer(Text.data(), static_cast<Int64>(Text.size()));
    stream.SetPosition(0);
    TReader reader(&stream);
    reader.ReadProperties(Instance);
}

TEST(ScOldPropReader, ObsoleteValuesAreReadAndDropped)
{
    TOldStyled c(nullptr);
    // Obsolete values come before, between and after Width, and Sides and Flat appear twice; Width
    // still reads 42, so each reader consumes exactly its value and leaves the stream at the next
    // property.
    ReadText(&c, "Flat = True\nFocusStyle = fsLowered\nSides = [sdLeft, sdTop]\nWidth = 42\n"
                 "Sides = []\nFlat = False\n");
    EXPECT_EQ(c.Width(), 42);
}

TEST(ScOldPropReader, ValuesOfTheWrongKindAreStreamErrors)
{
    // ReadBoolean must reject a number, a string and an empty value; ReadIdent a number and a set;
    // ReadSet an identifier and a set missing its closing bracket.
    for (const char* text : {"Flat = 12\n", "Flat = 'yes'\n", "FocusStyle = 3\n", "FocusStyle = [a]\n",
                             "Sides = fsFlat\n", "Sides = [sdLeft\n", "Flat =\n"}) {
        TOldStyled c(nullptr);
        EXPECT_THROW(ReadText(&c, text), EReadError) << text;
    }
}

// An old form with the controller's obsolete names; the probe records what reaches it.
class TStyleProbe : public TControl {
public:
    explicit TStyleProbe(TComponent* AOwner) : TControl(AOwner) {}
    TFrameStyle FrameStyle() const { return FStyle; }
    void SetFrameStyle(TFrameStyle V) { FStyle = V; }
    TFrameStyle FrameHotStyle() const { return FHotStyle; }
    void SetFrameHotStyle(TFrameStyle V) { FHotStyle = V; }
    bool FrameHotTrack() const { return FHotTrack; }
    void SetFrameHotTrack(bool V) { FHotTrack = V; }
    const TPropTable& PublishedProperties() const override
    {
        static const TPropTable table{
            &TControl::PublishedProperties(),
            {EnumProp("FrameStyle", "TFrameStyle", FrameStyleNames(), &TStyleProbe::FrameStyle, &TStyleProbe::SetFrameStyle,
                      fsFlat),
             EnumProp("FrameHotStyle", "TFrameStyle", FrameStyleNames(), &TStyleProbe::FrameHotStyle,
                      &TStyleProbe::SetFrameHotStyle, fsFlatBold),
             BoolProp("FrameHotTrack", &TStyleProbe::FrameHotTrack, &TStyleProbe::SetFrameHotTrack, false)}};
        return table;
    }

private:
    // The fields start at fsNone and false rather than at the published defaults, so values that
    // match the cases can only have come from the controller's push.
    TFrameStyle FStyle = fsNone;
    TFrameStyle FHotStyle = fsNone;
    bool FHotTrack = false;
};

void ReadForm(TComponent* Root, const std::string& Text)
{
    TMemoryStream stream;
    stream.WriteBuffer(Text.data(), static_cast<Int64>(Text.size()));
    stream.SetPosition(0);
    TReader reader(&stream);
    // Reads the text as a root component with nested objects, so Ctrl is filled in by name as part
    // of Form1.
    reader.ReadRootComponent(Root);
}

TEST(ScFrameControllerOldStreams, ObsoleteNamesSetTheNewFields)
{
    struct Case {
        const char* Body;
        bool HotTrack;
        TFrameStyle Style, HotStyle;
    };
    // FrameFlat True alone gives hot tracking with fsStatus and hot style fsLowered; a following
    // FrameFocusStyle sets the hot style instead. With FrameFlatStyle followed by FrameStyle,
    // FrameStyle decides the style and the hot style stays fsFlatBold.
    const Case cases[] = {
        {"FrameFlat = True\n", true, fsStatus, fsLowered},
        {"FrameFlat = False\n", false, fsFlat, fsFlatBold},
        {"FrameFlat = True\nFrameFocusStyle = fsRaised\n", true, fsStatus, fsRaised},
        {"FrameFocusStyle = fsGroove\nFrameFlatStyle = fsFlatBold\n", false, fsFlat, fsGroove},
        {"FrameFlatStyle = fsBump\nFrameStyle = fsPopup\n", false, fsPopup, fsFlatBold},
    };
    for (const Case& k : cases) {
        TComponent root(nullptr);
        root.SetName("Form1");
        // ctrl and probe are created with root as owner; the probe is registered before reading so
        // it receives the push after loading.
        auto* ctrl = new TScFrameController(&root);
        ctrl->SetName("Ctrl");
        auto* probe = new TStyleProbe(&root);
        ctrl->RegisterControl(probe);
        ReadForm(&root, std::string("object Form1: TComponent\n  object Ctrl: TScFrameController\n") + k.Body +
                            "  end\nend\n");
        EXPECT_EQ(ctrl->FrameHotTrack(), k.HotTrack) << k.Body;
        EXPECT_EQ(ctrl->FrameStyle(), k.Style) << k.Body;
        EXPECT_EQ(ctrl->FrameHotStyle(), k.HotStyle) << k.Body;
        // Fields only: hot tracking read this way neither shows the frame nor widens it.
        EXPECT_FALSE(ctrl->FrameVisible()) << k.Body;
        // The push after loading carries the new values.
        EXPECT_EQ(probe->FrameHotTrack(), k.HotTrack) << k.Body;
        EXPECT_EQ(probe->FrameStyle(), k.Style) << k.Body;
        EXPECT_EQ(probe->FrameHotStyle(), k.HotStyle) << k.Body;
    }
}

TEST(ScFrameControllerOldStreams, BadObsoleteValuesAreStreamErrors)
{
    for (const char* body : {"FrameFocusStyle = fsFlatRounded\n", "FrameFocusStyle = Purple\n",
                             "FrameFocusStyle = 2\n", "FrameFlat = fsFlat\n"}) {
        TComponent root(nullptr);
        root.SetName("Form1");
        auto* ctrl = new TScFrameController(&root);
        ctrl->SetName("Ctrl");
        EXPECT_THROW(ReadForm(&root, std::string("object Form1: TComponent\n  object Ctrl: TScFrameController\n") +
                                         body + "  end\nend\n"),
                     EReadError)
            << body;
        // The hot style is still fsFlatBold after the failure, so a rejected value leaves the
        // field unchanged.
        EXPECT_EQ(ctrl->FrameHotStyle(), fsFlatBold) << body;
    }
}

}  // namespace
