/*
 * These tests cover the component filer, which turns a component tree into its text form with
 * TWriter and reads it back with TReader. TNumbers and TSample add custom, binary, and read-only
 * obsolete properties through DefineProperties, alongside published ones of every kind. The
 * helpers Write and Read pass a root component through a TMemoryStream as a string, so tests can
 * compare exact text, feed in hand-written or broken streams, and plug in an OnError hook. The
 * tests cover round trips, ancestor comparison, error skipping, malformed and truncated input, and
 * the raw value types that the reader and writer exchange.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/gfx/color.h"
#include "platform/ui/component.h"
#include "platform/ui/filer.h"

namespace {
// The TEdge values are bit positions in the Edges set, so 0b0101 is egLeft with egRight, and 15 is
// all four edges.
enum TLook : uint8_t { lkPlain, lkFlat, lkRaised };
enum TEdge : uint8_t { egLeft, egTop, egRight, egBottom };

// A persistent list of integers that keeps itself in a stream as "Min", "Max" and
// "Integers", the list written only when it differs from the ancestor's.
class TNumbers : public TPersistent {
public:
    std::vector<int32_t> Items;
    int32_t Min = 0;
    // Min and Max are written only when they are not zero; Items is written only when the ancestor
    // comparison below finds a difference.
    int32_t Max = 0;

protected:
    // Each DefineProperty call gives a name, a read callback, a write callback, and whether the
    // value should be written now. The names show up in the text with the owning property's name
    // in front, as "Numbers.Max".
    void DefineProperties(TFiler* Filer) override
    {
        Filer->DefineProperty(
            "Min", [this](TReader* R) { Min = R->ReadInteger(); }, [this](TWriter* W) { W->WriteInteger(Min); },
            Min != 0);
        Filer->DefineProperty(
            "Max", [this](TReader* R) { Max = R->ReadInteger(); }, [this](TWriter* W) { W->WriteInteger(Max); },
            Max != 0);
        // With no ancestor, only a non-empty list is written. With an ancestor, the list is
        // written when the ancestor is not a TNumbers or its list differs, even if this list is
        // empty.
        bool hasData = !Items.empty();
        if (Filer->Ancestor() != nullptr) {
            auto* other = dynamic_cast<TNumbers*>(Filer->Ancestor());
            hasData = other == nullptr || other->Items != Items;
        }
        Filer->DefineProperty(
            "Integers",
            [this](TReader* R) {
                // The list is cleared first, so reading replaces the items instead of adding to
                // them.
                Items.clear();
                R->ReadListBegin();
                while (!R->EndOfList()) Items.push_back(R->ReadInteger());
                R->ReadListEnd();
            },
            [this](TWriter* W) {
                W->WriteListBegin();
                for (int32_t v : Items) W->WriteInteger(v);
                W->WriteListEnd();
            },
            hasData);
    }
};

// Published properties of every kind, a nested list, a blob and three obsolete names that
// old streams may still hold.
class TSample : public TComponent {
public:
    explicit TSample(TComponent* AOwner = nullptr) : TComponent(AOwner) {}
    int32_t Count() const { return FCount; }
    void SetCount(int32_t v) { FCount = v; }
    TColor Shade() const { return FShade; }
    void SetShade(TColor v) { FShade = v; }
    TLook Look() const { return FLook; }
    void SetLook(TLook v) { FLook = v; }
    uint8_t Edges() const { return FEdges; }
    void SetEdges(uint8_t v) { FEdges = v; }
    std::string Title() const { return FTitle; }
    void SetTitle(const std::string& v) { FTitle = v; }
    bool HotTrack() const { return FHotTrack; }
    void SetHotTrack(bool v) { FHotTrack = v; }

    TStringList Lines;
    TNumbers Numbers;
    std::vector<uint8_t> Blob;
    int LoadedCalls = 0;

    const TPropTable& PublishedProperties() const override
    {
        // The table is built once and chained to the base table, so the base properties (Tag in
        // the expected text) are written before Count. Each property that has a default is left
        // out of the text while it equals that default and no ancestor is given. Shade names the
        // "TColor" type, so its value appears as a colour identifier such as clBtnFace.
        static const TPropTable table{
            &TComponent::PublishedProperties(),
            {
                IntProp("Count", &TSample::Count, &TSample::SetCount, 0),
                IntProp("Shade", &TSample::Shade, &TSample::SetShade, clWindow, "TColor"),
                EnumProp("Look", "TLook", {"lkPlain", "lkFlat", "lkRaised"}, &TSample::Look, &TSample::SetLook, lkPlain),
                SetProp("Edges", "TEdges", {"egLeft", "egTop", "egRight", "egBottom"}, &TSample::Edges,
                        &TSample::SetEdges, 15),
                StrProp("Title", &TSample::Title, &TSample::SetTitle),
                BoolProp("HotTrack", &TSample::HotTrack, &TSample::SetHotTrack, false),
                ClassProp<TSample>("Lines", "TStrings", [](TSample& s) { return &s.Lines; }),
                ClassProp<TSample>("Numbers", "TNumbers", [](TSample& s) { return &s.Numbers; }),
            }};
        return table;
    }

protected:
    void DefineProperties(TFiler* Filer) override
    {
        // The base properties are defined first. The obsolete names below give a reader callback
        // only, and their last argument is false, so they are read from old streams but never
        // written.
        TComponent::DefineProperties(Filer);
        // Old names: a Boolean that now sets two properties, an identifier read by name
        // and a set that is no longer used.
        Filer->DefineProperty(
            "FrameFlat",
            [this](TReader* R) {
                FHotTrack = R->ReadBoolean();
                // True also switches the look to lkFlat; False clears HotTrack and leaves Look as
                // it was.
                if (FHotTrack) FLook = lkFlat;
            },
            nullptr, false);
        Filer->DefineProperty(
            "FrameFocusStyle",
            [this](TReader* R) {
                const std::string ident = R->ReadIdent();
                // The identifier is compared without case, and any value other than lkRaised is
                // read and ignored.
                if (SameText(ident, "lkRaised")) FLook = lkRaised;
            },
            nullptr, false);
        // The set is read and thrown away, so the reader stays in step with the values that
        // follow.
        Filer->DefineProperty("FrameSides", [](TReader* R) { R->ReadSet(); }, nullptr, false);
        Filer->DefineBinaryProperty(
            "Blob",
            [this](TStream* S) {
                // The blob is sized from the whole stream that the callback is given. The read is
                // skipped when the size is zero, since data() of an empty vector may be null.
                Blob.assign(static_cast<size_t>(S->Size()), 0);
                if (!Blob.empty()) S->ReadBuffer(Blob.data(), S->Size());
            },
            [this](TStream* S) {
                // In text form these bytes appear as hex digits in braces, as "{00FF7F0A}".
                if (!Blob.empty()) S->WriteBuffer(Blob.data(), static_cast<Int64>(Blob.size()));
            },
            !Blob.empty());
    }
    void Loaded() override
    {
        TComponent::Loaded();
        // Counts the calls, so tests can check that Loaded ran once after a good read and never
        // after a failed one.
        ++LoadedCalls;
    }

private:
    // These defaults match the table's defaults, so a new TSample writes only its header.
    int32_t FCount = 0;
    TColor FShade = clWindow;
    TLook FLook = lkPlain;
    uint8_t FEdges = 15;
    std::string FTitle;
    bool FHotTrack = false;
};

// Copies all the bytes in the stream, whatever its position.
std::string Text(TMemoryStream& S)
{
    return std::string(static_cast<const char*>(S.Memory()), static_cast<size_t>(S.Size()));
}

// Replaces the contents and rewinds to 0, so the reader starts at the first character. For empty
// text no write is made.
void Put(TMemoryStream& S, const std::string& Text)
{
    S.Clear();
    if (!Text.empty()) S.WriteBuffer(Text.data(), static_cast<Int64>(Text.size()));
    S.SetPosition(0);
}

// With a null ancestor, properties are compared with their declared defaults instead of with
// another component.
std::string Write(TComponent* Root, TComponent* Ancestor = nullptr)
{
    TMemoryStream s;
    TWriter w(&s);
    w.WriteDescendent(Root, Ancestor);
    return Text(s);
}

// The hook gets each error message and may set Handled to skip the value and go on; with no hook,
// the first error raises EReadError.
void Read(const std::string& Stream, TComponent* Root,
          std::function<void(TReader*, const std::string&, bool&)> OnError = nullptr)
{
    TMemoryStream s;
    Put(s, Stream);
    TReader r(&s);
    r.OnError = std::move(OnError);
    r.ReadRootComponent(Root);
}
}  // namespace

TEST(Filer, ComponentRoundTripsThroughItsText)
{
    TSample a;
    a.SetName("Sample1");
    a.SetCount(-42);
    a.SetShade(clBtnFace);
    a.SetLook(lkRaised);
    a.SetEdges(0b0101);
    // The quote is doubled inside the quotes, CR and LF are written as #13#10 between quoted
    // parts, and the UTF-8 bytes are kept as they are.
    a.SetTitle("It's\r\nhere: \xC3\xA9");
    a.SetHotTrack(true);
    a.SetTag(7);
    // The trailing "\n\n" leaves an empty third line, which is written as ''.
    a.Lines.SetText("one\n'two'\n\n");
    // Both ends of the 32-bit range, to show that no value is cut or changes sign.
    a.Numbers.Items = {3, -1, 2147483647, -2147483647 - 1};
    a.Numbers.Max = 9;
    a.Blob = {0x00, 0xFF, 0x7F, 0x0A};
    auto* child = new TSample(&a);
    child->SetName("Child");
    child->SetCount(5);
    (new TSample(&a))->SetCount(99);  // no name: cannot be found again, not written

    const std::string text = Write(&a);
    // Min is zero, so it is left out, while Max is written. The child follows the owner's
    // properties, nested two spaces deeper.
    EXPECT_EQ(text,
              "object Sample1: TSample\n"
              "  Tag = 7\n"
              "  Count = -42\n"
              "  Shade = clBtnFace\n"
              "  Look = lkRaised\n"
              "  Edges = [egLeft, egRight]\n"
              "  Title = 'It''s'#13#10'here: \xC3\xA9'\n"
              "  HotTrack = True\n"
              "  Lines.Strings = (\n"
              "    'one'\n"
              "    '''two'''\n"
              "    '')\n"
              "  Numbers.Max = 9\n"
              "  Numbers.Integers = (\n"
              "    3\n"
              "    -1\n"
              "    2147483647\n"
              "    -2147483648)\n"
              "  Blob = {00FF7F0A}\n"
              "  object Child: TSample\n"
              "    Count = 5\n"
              "  end\n"
              "end\n");

    TSample b;
    // A child with the streamed name must already exist: the reader finds children by name and
    // reports "Component ... not found" otherwise.
    auto* bChild = new TSample(&b);
    bChild->SetName("Child");
    Read(text, &b);
    EXPECT_EQ(b.Name(), "Sample1");
    EXPECT_EQ(b.Count(), -42);
    EXPECT_EQ(b.Shade(), clBtnFace);
    EXPECT_EQ(b.Look(), lkRaised);
    EXPECT_EQ(b.Edges(), 0b0101);
    EXPECT_EQ(b.Title(), a.Title());
    EXPECT_TRUE(b.HotTrack());
    EXPECT_EQ(b.Tag(), 7);
    EXPECT_EQ(b.Lines.Text(), a.Lines.Text());
    EXPECT_EQ(b.Numbers.Items, a.Numbers.Items);
    EXPECT_EQ(b.Numbers.Min, 0);
    EXPECT_EQ(b.Numbers.Max, 9);
    EXPECT_EQ(b.Blob, a.Blob);
    EXPECT_EQ(bChild->Count(), 5);
    // Loaded ran once for each, after loading was over.
    EXPECT_EQ(b.LoadedCalls, 1);
    EXPECT_EQ(bChild->LoadedCalls, 1);
    // Both flags are cleared once reading is over.
    EXPECT_EQ(b.ComponentState() & (csLoading | csReading), 0);
}

TEST(Filer, OldStreamsSetTheNewPropertiesThroughObsoleteNames)
{
    TSample s;
    // FrameSides comes first, so its set must be skipped in full before FrameFlat and Count can be
    // read.
    Read("object S: TSample\n"
         "  FrameSides = [sdLeft, sdBottom]\n"
         "  FrameFlat = True\n"
         "  Count = 3\n"
         "end\n",
         &s);
    EXPECT_TRUE(s.HotTrack());
    EXPECT_EQ(s.Look(), lkFlat);
    EXPECT_EQ(s.Count(), 3);  // the discarded set did not upset what follows

    TSample t;
    // The whole stream is on one line, so spaces alone separate the tokens. FrameFlat = False
    // after FrameFocusStyle leaves lkRaised in place.
    Read("object T: TSample FrameFocusStyle = lkRaised FrameFlat = False Shade = $FF00000F end", &t);
    EXPECT_EQ(t.Look(), lkRaised);
    EXPECT_EQ(t.Shade(), clBtnFace);  // hexadecimal as the colour's 32-bit pattern
    EXPECT_FALSE(t.HotTrack());
}

TEST(Filer, AncestorDecidesWhatIsWritten)
{
    TSample ancestor;
    ancestor.Numbers.Items = {1, 2};
    ancestor.SetCount(4);
    ancestor.Lines.SetText("a");

    TSample same;
    same.Numbers.Items = {1, 2};
    same.SetCount(4);
    same.Lines.SetText("a");
    // Equal to the ancestor everywhere: only the header.
    EXPECT_EQ(Write(&same, &ancestor), "object : TSample\nend\n");

    TSample other;
    other.Numbers.Items = {1, 3};
    other.SetCount(0);  // the default, yet different from the ancestor
    other.Lines.SetText("a");
    const std::string text = Write(&other, &ancestor);
    // With an ancestor, values are compared with the ancestor, not with the default, so the
    // default value 0 is written because it differs from 4.
    EXPECT_NE(text.find("Count = 0\n"), std::string::npos);
    // The whole list is written, including the element equal to the ancestor's.
    EXPECT_NE(text.find("Numbers.Integers = (\n    1\n    3)"), std::string::npos);
    // Lines equal the ancestor's, so no part of them is written.
    EXPECT_EQ(text.find("Lines"), std::string::npos);

    // No ancestor: an empty list and a zero range write nothing; a list alone writes no
    // range.
    TSample plain;
    // The header keeps the empty name.
    EXPECT_EQ(Write(&plain), "object : TSample\nend\n");
    plain.Numbers.Items = {8};
    const std::string listOnly = Write(&plain);
    EXPECT_NE(listOnly.find("Numbers.Integers = (\n    8)"), std::string::npos);
    EXPECT_EQ(listOnly.find("Min"), std::string::npos);
    EXPECT_EQ(listOnly.find("Max"), std::string::npos);
}

TEST(Filer, UnknownPropertyRaisesUnlessTheErrorHookSkipsIt)
{
    const std::string stream =
        "object S: TSample\n"
        "  Count = 1\n"
        "  Bogus = ((1 2) [a] 'x')\n"
        "  Lines.Nothing = 3\n"
        "  Look = lkNoSuchLook\n"
        "  Title = 'after'\n"
        "  object Missing: TSample\n"
        "    Count = 4\n"
        "    object Deeper: TSample\n"
        "    end\n"
        "  end\n"
        "end\n";
    TSample s;
    try {
        // Without a hook, the first error aborts the read. Count was read before it, so Count
        // keeps its value.
        Read(stream, &s);
        FAIL() << "no error";
    } catch (const EReadError& e) {
        EXPECT_EQ(e.Message(), "Property Bogus does not exist");
    }
    EXPECT_EQ(s.Count(), 1);
    // After the failure the loading flag is cleared and Loaded never ran.
    EXPECT_EQ(s.ComponentState() & csLoading, 0);
    EXPECT_EQ(s.LoadedCalls, 0);

    std::vector<std::string> messages;
    TSample t;
    // Each error is marked handled, so the reader skips the bad value and goes on. The nested
    // Bogus value is skipped whole, the unknown enum value leaves Look at lkPlain, and the unknown
    // child is skipped with its nested object. That gives four messages in all.
    Read(stream, &t, [&](TReader*, const std::string& Message, bool& Handled) {
        messages.push_back(Message);
        Handled = true;
    });
    EXPECT_EQ(messages, (std::vector<std::string>{"Property Bogus does not exist", "Property Lines.Nothing does not exist",
                                                  "Invalid property value", "Component Missing not found"}));
    EXPECT_EQ(t.Look(), lkPlain);
    EXPECT_EQ(t.Title(), "after");
    EXPECT_EQ(t.LoadedCalls, 1);
}

TEST(Filer, MalformedStreamsRaiseReadErrors)
{
    // Each case breaks one rule: the header, a missing '=' or value, an unclosed string or list,
    // an integer too large for 32 bits, a value of the wrong kind, an unknown identifier or set
    // member, a set without commas, a bad character code, an odd count of hex digits or a non-hex
    // digit, a bad float, a missing "end", a stray character, and lists nested 200 and 20000 deep.
    const std::vector<std::string> cases = {
        "",
        "thing S: TSample end",
        "object S TSample end",
        "object S: TSample Count 3 end",
        "object S: TSample Count = end",
        "object S: TSample Count = 'open end",
        "object S: TSample Count = 99999999999999999999 end",
        "object S: TSample Count = 3000000000 end",
        "object S: TSample Count = $100000000 end",
        "object S: TSample Count = 'text' end",
        "object S: TSample Shade = clNoSuchColour end",
        "object S: TSample Edges = [egLeft egTop] end",
        "object S: TSample Edges = [egLeft, egNowhere] end",
        "object S: TSample Title = #300 end",
        "object S: TSample Title = # end",
        "object S: TSample Blob = {0F0} end",
        "object S: TSample Blob = {0G} end",
        "object S: TSample Numbers.Integers = (1 2 end",
        "object S: TSample Numbers.Integers = 5 end",
        "object S: TSample Numbers.Integers = (1 'two') end",
        "object S: TSample Lines.Strings = (1) end",
        "object S: TSample FrameFlat = 1 end",
        "object S: TSample Count = 1.5e end",
        "object S: TSample Count = 1 ",
        "object S: TSample Count = 1 @ end",
        "object S: TSample Bogus = " + std::string(200, '(') + std::string(200, ')') + " end",
        "object S: TSample " + std::string(20000, '(') + " end",
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE(text.substr(0, 80));
        TSample s;
        EXPECT_THROW(Read(text, &s), EReadError);
        // Each failure also clears the loading and reading flags.
        EXPECT_EQ(s.ComponentState() & (csLoading | csReading), 0);
    }
    // Skipping still refuses broken values, and lists nested too deeply to skip.
    for (const std::string& text : {std::string("object S: TSample Bogus = (1 2 end"),
                                    "object S: TSample Bogus = " + std::string(200, '(') + std::string(200, ')') +
                                        " end"}) {
        TSample s;
        EXPECT_THROW(Read(text, &s, [](TReader*, const std::string&, bool& Handled) { Handled = true; }), EReadError);
    }
}

TEST(Filer, EveryTruncationOfAStreamRaisesOrReads)
{
    TSample a;
    a.SetName("A");
    a.SetTitle("x'y\tz");
    a.SetEdges(3);
    a.Lines.SetText("l1\nl2");
    a.Numbers.Items = {1, 2, 3};
    a.Numbers.Min = -5;
    a.Blob = {1, 2, 3};
    const std::string text = Write(&a);
    // Each strict prefix must either raise EReadError or, when only the last newline is cut, read
    // fully. Any other exception escapes and fails the test.
    for (size_t n = 0; n < text.size(); ++n) {
        TSample s;
        try {
            Read(text.substr(0, n), &s);
            // Only the trailing newline may go.
            EXPECT_GE(n, text.size() - 1);
        } catch (const EReadError&) {
        }
    }
}

TEST(Filer, ValuesAndTheirTypes)
{
    TMemoryStream s;
    {
        TWriter w(&s);
        w.WriteInteger(5);
        w.WriteInteger(-300);
        w.WriteInteger(70000);
        // The integers are stored in the smallest type that holds them: 5 as Int8, -300 as Int16,
        // 70000 as Int32, and 1<<40 as Int64. The "nil" identifier is read back as vaNil.
        w.WriteInteger(int64_t{1} << 40);
        w.WriteFloat(2.0L);
        w.WriteFloat(1.0L / 3.0L);
        w.WriteFloat(-1.5e300L);
        w.WriteString("");
        w.WriteIdent("alNone");
        w.WriteBoolean(false);
        w.WriteBoolean(true);
        w.WriteIdent("nil");
        w.WriteSet({});
        w.WriteBinary("", 0);
        w.WriteListBegin();
        w.WriteListBegin();
        w.WriteListEnd();
        w.WriteListEnd();
    }
    // The end of the values is recorded before a trailer is appended. The trailer is read as an
    // identifier, which shows that the reader stops exactly at the boundaries between values.
    const Int64 end = s.Size();
    const std::string trailer = "  tail";
    s.WriteBuffer(trailer.data(), static_cast<Int64>(trailer.size()));
    s.SetPosition(0);
    {
        TReader r(&s);
        const TValueType types[] = {vaInt8,  vaInt16, vaInt32, vaInt64, vaExtended, vaExtended, vaExtended,
                                    vaString, vaIdent, vaFalse, vaTrue,  vaNil,     vaSet,      vaBinary,
                                    vaList};
        for (const TValueType t : types) {
            EXPECT_EQ(r.NextValue(), t);
            // SkipValue moves past one whole value, including the nested lists of the last one.
            r.SkipValue();
        }
        EXPECT_EQ(r.NextValue(), vaIdent);  // the tail after the values
    }
    s.SetPosition(0);
    {
        TReader r(&s);
        EXPECT_EQ(r.NextValue(), vaInt8);
        EXPECT_EQ(r.ReadInteger(), 5);
        EXPECT_EQ(r.ReadInteger(), -300);
        EXPECT_EQ(r.ReadInteger(), 70000);
        EXPECT_EQ(r.NextValue(), vaInt64);
        // The refused value is still consumed, since the next read gets 2.0.
        EXPECT_THROW(r.ReadInteger(), EReadError);  // does not fit 32 bits
        EXPECT_EQ(r.ReadFloat(), 2.0L);
        EXPECT_EQ(r.ReadFloat(), 1.0L / 3.0L);  // every bit of the extended value
        EXPECT_EQ(r.ReadFloat(), -1.5e300L);
        EXPECT_EQ(r.ReadString(), "");
        EXPECT_EQ(r.ReadIdent(), "alNone");
        EXPECT_FALSE(r.ReadBoolean());
        // ReadValue takes just the type tag, which for True is the whole value.
        EXPECT_EQ(r.ReadValue(), vaTrue);
        EXPECT_EQ(r.ReadIdent(), "nil");
        EXPECT_TRUE(r.ReadSet().empty());
        EXPECT_TRUE(r.ReadBinary().empty());
        r.ReadListBegin();
        EXPECT_FALSE(r.EndOfList());
        // The inner list's start is read as vaList, and its end marker as vaNull; after that the
        // outer list is at its end.
        EXPECT_EQ(r.ReadValue(), vaList);
        EXPECT_EQ(r.ReadValue(), vaNull);
        EXPECT_TRUE(r.EndOfList());
        r.ReadListEnd();
    }
    // The reader left the stream just after the last value read (before its line end).
    EXPECT_EQ(s.Position(), end - 1);

    TMemoryStream bad;
    TWriter w(&bad);
    // A NaN cannot be written, and neither can a list end without a matching begin; both raise
    // EWriteError.
    EXPECT_THROW(w.WriteFloat(std::nanl("")), EWriteError);
    EXPECT_THROW(w.WriteListEnd(), EWriteError);
}
