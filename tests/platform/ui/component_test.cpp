/*
 * Exercises the component layer: owners that free what they own, lookup by name, free
 * notifications, the loading sequence, and reflection over published properties by name, by text
 * and by typed access. A global log pointer is set by the fixture for each test. TWatcher's
 * destructor, notification handler and Loaded hook write to it, so tests can compare the exact
 * order of events. TPropHolder publishes one property of each kind. Each given default matches its
 * field initialiser, which is why freshly built holders write only Name and Lines.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gfx/color.h"
#include "platform/ui/component.h"
#include "platform/ui/typinfo.h"

namespace {
// Points at the running test's vector only between SetUp and TearDown. Every writer checks it
// first, so components freed outside a test log nothing.
std::vector<std::string>* gLog = nullptr;

// A component that reports its destruction, notifications and loading.
class TWatcher : public TComponent {
public:
    explicit TWatcher(TComponent* AOwner, std::string Id) : TComponent(AOwner), FId(std::move(Id)) {}
    // Runs before the TComponent destructor frees owned components, so an owner's "free" entry
    // always precedes those of its owned components.
    ~TWatcher() override
    {
        if (gLog) gLog->push_back("free " + FId);
    }
    TComponent* Watched = nullptr;
    bool StateLoadingInLoaded = true;

protected:
    // The base is called first so its own bookkeeping still runs. Only the removal of the one
    // component in Watched clears it and logs "<id> forgets".
    void Notification(TComponent* AComponent, TOperation Operation) override
    {
        TComponent::Notification(AComponent, Operation);
        if (Operation == opRemove && AComponent == Watched) {
            Watched = nullptr;
            if (gLog) gLog->push_back(FId + " forgets");
        }
    }
    void Loaded() override
    {
        TComponent::Loaded();
        // Records whether csLoading is still set while Loaded runs; the loading test expects it
        // already cleared.
        StateLoadingInLoaded = (ComponentState() & csLoading) != 0;
        if (gLog) gLog->push_back("loaded " + FId);
    }

private:
    std::string FId;
};

enum TMood : uint8_t { mdCalm, mdBusy, mdAngry };
// The values are bit positions in TPropHolder's Sides byte; 0xF means all four sides are set.
enum TSide : uint8_t { sdLeft, sdTop, sdRight, sdBottom };

// Properties of every kind the layer publishes.
class TPropHolder : public TComponent {
public:
    explicit TPropHolder(TComponent* AOwner) : TComponent(AOwner) { FLines.SetText("one\ntwo"); }
    int32_t Count() const { return FCount; }
    void SetCount(int32_t v) { FCount = v; }
    TColor Shade() const { return FShade; }
    void SetShade(TColor v) { FShade = v; }
    TMood Mood() const { return FMood; }
    void SetMood(TMood v) { FMood = v; }
    uint8_t Sides() const { return FSides; }
    void SetSides(uint8_t v) { FSides = v; }
    std::string Title() const { return FTitle; }
    void SetTitle(const std::string& v) { FTitle = v; }
    bool Flat() const { return FFlat; }
    void SetFlat(bool v) { FFlat = v; }

    // The table is built once and chains to the base table, which is how inherited names such as
    // Tag resolve. The trailing argument is the default: Title gives none, and Lines has no
    // default argument here.
    const TPropTable& PublishedProperties() const override
    {
        static const TPropTable table{
            &TComponent::PublishedProperties(),
            {
                IntProp("Count", &TPropHolder::Count, &TPropHolder::SetCount, 3),
                IntProp("Shade", &TPropHolder::Shade, &TPropHolder::SetShade, clBtnFace, "TColor"),
                EnumProp("Mood", "TMood", {"mdCalm", "mdBusy", "mdAngry"}, &TPropHolder::Mood, &TPropHolder::SetMood,
                         mdCalm),
                SetProp("Sides", "TSides", {"sdLeft", "sdTop", "sdRight", "sdBottom"}, &TPropHolder::Sides,
                        &TPropHolder::SetSides, 0xF),
                StrProp("Title", &TPropHolder::Title, &TPropHolder::SetTitle),
                BoolProp("Flat", &TPropHolder::Flat, &TPropHolder::SetFlat, false),
                ClassProp<TPropHolder>("Lines", "TStrings", [](TPropHolder& h) -> TPersistent* { return &h.FLines; }),
            }};
        return table;
    }
    // Public so the ClassProp accessor and the tests can reach the list itself.
    TStringList FLines;

private:
    int32_t FCount = 3;
    TColor FShade = clBtnFace;
    TMood FMood = mdCalm;
    uint8_t FSides = 0xF;
    std::string FTitle;
    bool FFlat = false;
};

class ComponentTest : public ::testing::Test {
protected:
    void SetUp() override { gLog = &log; }
    void TearDown() override { gLog = nullptr; }
    std::vector<std::string> log;
};
}  // namespace

// Ownership order: the log shows root first, then its owned components last-created first (b
// before a), and a before its own c.
TEST_F(ComponentTest, OwnerFreesWhatItOwnsLastFirstAndListsInCreationOrder)
{
    auto* root = new TWatcher(nullptr, "root");
    auto* a = new TWatcher(root, "a");
    auto* b = new TWatcher(root, "b");
    auto* c = new TWatcher(a, "c");
    ASSERT_EQ(root->ComponentCount(), 2);
    EXPECT_EQ(root->Components(0), a);
    EXPECT_EQ(root->Components(1), b);
    EXPECT_EQ(c->Owner(), a);
    EXPECT_EQ(b->ComponentIndex(), 1);
    root->Free();
    EXPECT_EQ(log, (std::vector<std::string>{"free root", "free b", "free a", "free c"}));
}

// b stays owned by the stack root and is freed when root leaves scope; after a leaves, index 1 is
// out of range.
TEST_F(ComponentTest, FreeingAnOwnedComponentLeavesTheOwnersList)
{
    TWatcher root(nullptr, "root");
    auto* a = new TWatcher(&root, "a");
    new TWatcher(&root, "b");
    a->Free();
    ASSERT_EQ(root.ComponentCount(), 1);
    EXPECT_EQ(root.FindComponent("a"), nullptr);
    EXPECT_THROW(root.Components(1), EListError);
}

// Lookup ignores case and an empty name never matches. Uniqueness is also checked without case,
// and a name must not start with a digit or contain a space; a leading underscore is accepted.
TEST_F(ComponentTest, NamesAreFoundCaseInsensitivelyAndMustBeUniqueIdentifiers)
{
    TComponent root(nullptr);
    auto* a = new TComponent(&root);
    a->SetName("BtnConvert");
    EXPECT_EQ(root.FindComponent("btnconvert"), a);
    EXPECT_EQ(root.FindComponent("BTNCONVERT"), a);
    EXPECT_EQ(root.FindComponent(""), nullptr);
    auto* b = new TComponent(&root);
    EXPECT_THROW(b->SetName("btnCONVERT"), EComponentError);
    EXPECT_THROW(b->SetName("1abc"), EComponentError);
    EXPECT_THROW(b->SetName("a b"), EComponentError);
    b->SetName("_ok2");
    EXPECT_EQ(root.FindComponent("_OK2"), b);
}

// The two owners are unrelated, so the watcher hears of the removal only through the
// FreeNotification link.
TEST_F(ComponentTest, FreeNotificationReachesWatchersOfOtherOwnersInBothDirections)
{
    auto* ownerA = new TWatcher(nullptr, "ownerA");
    auto* ownerB = new TWatcher(nullptr, "ownerB");
    auto* watched = new TWatcher(ownerA, "watched");
    auto* watcher = new TWatcher(ownerB, "watcher");
    watcher->Watched = watched;
    watched->FreeNotification(watcher);
    // The watched component goes with its owner; the watcher of the other owner is told.
    ownerA->Free();
    EXPECT_EQ(watcher->Watched, nullptr);
    EXPECT_NE(std::find(log.begin(), log.end(), "watcher forgets"), log.end());
    // The link is gone both ways: freeing the watcher later touches nothing freed.
    ownerB->Free();
}

// The watcher's removal clears watched->Watched, so the notification link reports in both
// directions. The later free must log no "watcher forgets".
TEST_F(ComponentTest, FreeingTheWatcherFirstUnlinksItFromTheWatched)
{
    auto* watched = new TWatcher(nullptr, "watched");
    auto* watcher = new TWatcher(nullptr, "watcher");
    watcher->Watched = watched;
    watched->FreeNotification(watcher);
    watched->Watched = watcher;  // the watched also hears of the watcher
    watcher->Free();
    EXPECT_EQ(watched->Watched, nullptr);
    watched->Free();  // must not notify the freed watcher
    EXPECT_EQ(std::count(log.begin(), log.end(), "watcher forgets"), 0);
}

// No FreeNotification call: components with the same owner are told of each other's removal
// anyway.
TEST_F(ComponentTest, SiblingsHearOfEachOtherThroughTheOwner)
{
    TWatcher root(nullptr, "root");
    auto* a = new TWatcher(&root, "a");
    auto* b = new TWatcher(&root, "b");
    a->Watched = b;
    b->Free();
    EXPECT_EQ(a->Watched, nullptr);
}

// BeginLoading marks root and its owned components as loading and reading. Property writes then go
// straight through, and LoadProperty returns false for unknown names. Loaded runs only at
// EndLoading, root then child; holder is not a TWatcher, so it logs nothing.
TEST_F(ComponentTest, LoadedRunsAfterAllPropertiesWithTheLoadingFlagCleared)
{
    auto* root = new TWatcher(nullptr, "root");
    auto* child = new TWatcher(root, "child");
    auto* holder = new TPropHolder(root);
    BeginLoading(root);
    EXPECT_NE(child->ComponentState() & csLoading, 0);
    EXPECT_NE(holder->ComponentState() & csReading, 0);
    EXPECT_TRUE(LoadProperty(holder, "Count", "9"));
    EXPECT_FALSE(LoadProperty(holder, "NoSuchProperty", "1"));  // skipped
    EXPECT_TRUE(log.empty());
    EndLoading(root);
    EXPECT_EQ(log, (std::vector<std::string>{"loaded root", "loaded child"}));
    EXPECT_FALSE(root->StateLoadingInLoaded);
    EXPECT_FALSE(child->StateLoadingInLoaded);
    EXPECT_EQ(holder->ComponentState() & (csLoading | csReading), 0);
    EXPECT_EQ(holder->Count(), 9);
    root->Free();
}

TEST_F(ComponentTest, PropertiesByNameWithTheirKinds)
{
    TPropHolder h(nullptr);
    struct Case {
        const char* Name;
        TTypeKind Kind;
        const char* TypeName;
    };
    // Names are matched without case. Shade is an integer kind with type name TColor, Flat an
    // enumeration named Boolean, and Tag comes from the base table.
    for (const Case& c : {Case{"count", tkInteger, "Integer"}, Case{"Shade", tkInteger, "TColor"},
                          Case{"MOOD", tkEnumeration, "TMood"}, Case{"Sides", tkSet, "TSides"},
                          Case{"Title", tkLString, "string"}, Case{"Flat", tkEnumeration, "Boolean"},
                          Case{"Lines", tkClass, "TStrings"}, Case{"Tag", tkInteger, "Integer"}}) {
        const TPropInfo* info = GetPropInfo(&h, c.Name);
        ASSERT_NE(info, nullptr) << c.Name;
        EXPECT_EQ(info->Kind, c.Kind) << c.Name;
        EXPECT_EQ(info->TypeName, c.TypeName) << c.Name;
    }
    EXPECT_EQ(GetPropInfo(&h, "Missing"), nullptr);
    EXPECT_FALSE(IsPublishedProp(&h, "Missing"));
    // A plain TObject publishes nothing, so even a name TPropHolder has is not found.
    TObject plain;
    EXPECT_EQ(GetPropInfo(&plain, "Count"), nullptr);
}

// Enum names are matched without case on write and returned in their declared spelling. Sides
// [sdTop, sdBottom] is (1<<1)|(1<<3) = 10 and reads back without spaces. Unknown values, unknown
// names and a string read of an integer property each throw.
TEST_F(ComponentTest, TypedAccessReadsAndWrites)
{
    TPropHolder h(nullptr);
    SetOrdProp(&h, "Count", 42);
    EXPECT_EQ(h.Count(), 42);
    SetEnumProp(&h, "Mood", "mdangry");
    EXPECT_EQ(h.Mood(), mdAngry);
    EXPECT_EQ(GetEnumProp(&h, "Mood"), "mdAngry");
    SetSetProp(&h, "Sides", "[sdTop, sdBottom]");
    EXPECT_EQ(h.Sides(), (1 << sdTop) | (1 << sdBottom));
    EXPECT_EQ(GetSetProp(&h, "Sides"), "[sdTop,sdBottom]");
    SetSetProp(&h, "Sides", "[]");
    EXPECT_EQ(h.Sides(), 0);
    SetStrProp(&h, "Title", "PDF");
    EXPECT_EQ(GetStrProp(&h, "title"), "PDF");
    EXPECT_EQ(GetObjectProp(&h, "Lines"), &h.FLines);
    EXPECT_THROW(SetEnumProp(&h, "Mood", "mdHappy"), EPropertyConvertError);
    EXPECT_THROW(GetOrdProp(&h, "Nothing"), EPropertyError);
    EXPECT_THROW(GetStrProp(&h, "Count"), EPropertyError);
}

TEST_F(ComponentTest, PropertiesFromTextAsFormsAndLanguageFilesGiveThem)
{
    TPropHolder h(nullptr);
    struct Case {
        const char* Name;
        const char* Text;
        const char* Back;
    };
    // Each case is the input text, then the text read back. "$1F" is hexadecimal and gives 31,
    // surrounding spaces are trimmed, and a colour keeps its name. A set reads back with ", "
    // between names, and list text gains a trailing newline.
    for (const Case& c : {Case{"Count", "$1F", "31"}, Case{"Count", " -7 ", "-7"},
                          Case{"Shade", "clHighlight", "clHighlight"}, Case{"Shade", "16315895", "16315895"},
                          Case{"Mood", "mdBusy", "mdBusy"}, Case{"Flat", "true", "True"},
                          Case{"Sides", "[sdLeft,sdRight]", "[sdLeft, sdRight]"}, Case{"Title", "a b", "a b"},
                          Case{"Lines", "x\ny", "x\ny\n"}}) {
        ASSERT_TRUE(SetPropText(&h, c.Name, c.Text)) << c.Name;
        // Dereferencing the lookup relies on SetPropText having just found the name.
        EXPECT_EQ(GetPropText(&h, *GetPropInfo(&h, c.Name)), c.Back) << c.Name << " " << c.Text;
    }
    // Unknown names give false, while unparsable text for a known property throws.
    EXPECT_FALSE(SetPropText(&h, "NoSuchName", "1"));
    EXPECT_THROW(SetPropText(&h, "Count", "twelve"), EConvertError);
}

// Name is always written, and Lines is written even when empty. Every property still at its table
// default is skipped: Mood and Flat stay absent after the changes, and the empty Title is absent
// at first. Output follows table order after Name.
TEST_F(ComponentTest, WrittenPropertiesLeaveOutDefaults)
{
    TPropHolder h(nullptr);
    h.SetName("Holder");
    h.FLines.Clear();
    auto lines = WriteComponentProperties(&h);
    EXPECT_EQ(lines, (std::vector<std::string>{"Name = Holder", "Lines = "}));
    h.SetCount(4);
    h.SetShade(clWhite);
    h.SetSides(1 << sdTop);
    h.SetTitle("t");
    lines = WriteComponentProperties(&h);
    EXPECT_EQ(lines, (std::vector<std::string>{"Name = Holder", "Count = 4", "Shade = clWhite", "Sides = [sdTop]",
                                               "Title = t", "Lines = "}));
}

// Neither another component nor null is an accepted source for Assign.
TEST_F(ComponentTest, AssignFromAnUnknownSourceRaisesTheConversionError)
{
    TComponent a(nullptr), b(nullptr);
    EXPECT_THROW(a.Assign(&b), EConvertError);
    EXPECT_THROW(a.Assign(nullptr), EConvertError);
}
