/*
 * Keeps components in an owner tree: each owner lists what it owns in creation order, refuses
 * duplicate names among them (case-insensitive), and frees them when it is destroyed. A separate
 * two-way watcher list lets components with different owners hear of each other's removal through
 * Notification; siblings rely on their owner passing Notification on. Destruction marks the
 * subtree as destroying, tells watchers, deletes owned components last first, and then leaves its
 * own owner. The free loading functions walk the whole tree: BeginLoading sets the loading and
 * reading flags, LoadProperty sets one property from text, and EndLoading or AbortLoading clears
 * the flags, with only EndLoading calling Loaded.
 */
#include "platform/ui/component.h"

#include <algorithm>
#include <cctype>

namespace {
// An identifier starts with a letter or underscore and goes on with letters, digits or
// underscores. "btn1" passes; "1btn", "a-b" and the empty string fail. The unsigned char casts
// keep isalpha and isalnum defined for bytes above 127.
bool IsIdent(const std::string& s)
{
    if (s.empty()) return false;
    if (!(std::isalpha(static_cast<unsigned char>(s[0])) || s[0] == '_')) return false;
    return std::all_of(s.begin(), s.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
}
}  // namespace

TComponent::TComponent(TComponent* AOwner)
{
    // Joining through InsertComponent gives the owner its Notification(opInsert). The name check
    // there is skipped because the new component has no name yet.
    if (AOwner != nullptr) AOwner->InsertComponent(this);
}

TComponent::~TComponent()
{
    // The subtree is flagged as destroying before any watcher or owned component is told.
    Destroying();
    // Watchers may unregister others while being told, so walk a copy and re-check.
    const std::vector<TComponent*> watchers = FFreeNotifies;
    // Watchers are walked in reverse over the copy. Each is skipped if an earlier watcher's
    // Notification already removed it from the live list.
    for (auto it = watchers.rbegin(); it != watchers.rend(); ++it) {
        TComponent* w = *it;
        if (std::find(FFreeNotifies.begin(), FFreeNotifies.end(), w) == FFreeNotifies.end()) continue;
        w->Notification(this, opRemove);
        // A watcher that does not pass the call on must not keep a dangling pointer.
        w->RemoveNotifier(this);
        // The link is dropped on both sides, so neither list keeps a pointer to the other.
        RemoveNotifier(w);
    }
    // Owned components go first. Leaving the owner then runs the owner's Notification(opRemove),
    // which also reaches this component's former siblings.
    DestroyComponents();
    if (FOwner != nullptr) FOwner->RemoveComponent(this);
}

TComponent* TComponent::Components(Integer Index) const
{
    // The valid range is 0..count-1. An index equal to ComponentCount throws.
    if (Index < 0 || Index >= ComponentCount())
        throw EListError(Format("List index out of bounds (%d)", Index));
    return FComponents[static_cast<size_t>(Index)];
}

Integer TComponent::ComponentIndex() const
{
    if (FOwner == nullptr) return -1;
    auto it = std::find(FOwner->FComponents.begin(), FOwner->FComponents.end(), this);
    // Insert always adds the component to its owner's list, so the iterator distance is its
    // position.
    return static_cast<Integer>(it - FOwner->FComponents.begin());
}

void TComponent::SetName(const std::string& NewName)
{
    // An unchanged name returns before any check. A case-only rename such as "Button1" to
    // "button1" reaches the duplicate check, which finds this component and lets it through.
    if (NewName == FName) return;
    // An empty name is allowed and simply clears the name.
    if (!NewName.empty() && !IsIdent(NewName))
        throw EComponentError(Format("'%s' is not a valid component name", NewName));
    if (!NewName.empty() && FOwner != nullptr) {
        TComponent* other = FOwner->FindComponent(NewName);
        if (other != nullptr && other != this)
            throw EComponentError(Format("A component named %s already exists", NewName));
    }
    FName = NewName;
}

TComponent* TComponent::FindComponent(const std::string& AName) const
{
    // An empty name never matches, so unnamed components are never found and never collide.
    if (AName.empty()) return nullptr;
    for (TComponent* c : FComponents)
        if (SameText(c->FName, AName)) return c;
    return nullptr;
}

void TComponent::AddNotifier(TComponent* AComponent)
{
    // The watcher list holds each component at most once.
    if (std::find(FFreeNotifies.begin(), FFreeNotifies.end(), AComponent) == FFreeNotifies.end())
        FFreeNotifies.push_back(AComponent);
}

void TComponent::RemoveNotifier(TComponent* AComponent)
{
    FFreeNotifies.erase(std::remove(FFreeNotifies.begin(), FFreeNotifies.end(), AComponent), FFreeNotifies.end());
}

void TComponent::FreeNotification(TComponent* AComponent)
{
    if (AComponent == nullptr || AComponent == this) return;
    // Components of one owner already hear of each other through the owner.
    if (FOwner == nullptr || AComponent->FOwner != FOwner) {
        AddNotifier(AComponent);
        AComponent->AddNotifier(this);
    }
    IncludeState(csFreeNotification);
}

void TComponent::RemoveFreeNotification(TComponent* AComponent)
{
    if (AComponent == nullptr) return;
    RemoveNotifier(AComponent);
    AComponent->RemoveNotifier(this);
}

// Insert and Remove only change the list and FOwner; they run no name check and send no
// notification.
void TComponent::Insert(TComponent* AComponent)
{
    FComponents.push_back(AComponent);
    AComponent->FOwner = this;
}

void TComponent::Remove(TComponent* AComponent)
{
    AComponent->FOwner = nullptr;
    FComponents.erase(std::remove(FComponents.begin(), FComponents.end(), AComponent), FComponents.end());
}

void TComponent::InsertComponent(TComponent* AComponent)
{
    if (AComponent == nullptr) return;
    // The duplicate check runs before the component is detached, so a failure leaves it with its
    // old owner.
    if (!AComponent->FName.empty() && FindComponent(AComponent->FName) != nullptr)
        throw EComponentError(Format("A component named %s already exists", AComponent->FName));
    if (AComponent->FOwner != nullptr) AComponent->FOwner->RemoveComponent(AComponent);
    Insert(AComponent);
    // The component is already in the list when the owner's Notification runs.
    Notification(AComponent, opInsert);
}

void TComponent::RemoveComponent(TComponent* AComponent)
{
    // Components owned by someone else are ignored.
    if (AComponent == nullptr || AComponent->FOwner != this) return;
    // Handlers are told before removal, so the component is still listed as owned while they run.
    Notification(AComponent, opRemove);
    Remove(AComponent);
}

void TComponent::DestroyComponents()
{
    // Owned components are removed last first. Each is taken off the list before delete, so its
    // destructor finds FOwner null and does not try to leave again.
    while (!FComponents.empty()) {
        TComponent* instance = FComponents.back();
        if ((instance->FComponentState & csFreeNotification) != 0)
            RemoveComponent(instance);
        else
            Remove(instance);
        delete instance;
    }
}

void TComponent::Destroying()
{
    // The flag prevents repeat work and propagates through the whole subtree.
    if ((FComponentState & csDestroying) != 0) return;
    IncludeState(csDestroying);
    for (TComponent* c : FComponents) c->Destroying();
}

void TComponent::Notification(TComponent* AComponent, TOperation Operation)
{
    // On opRemove, the watcher link to that component is dropped both ways before the call is
    // passed on.
    if (Operation == opRemove && AComponent != nullptr) RemoveFreeNotification(AComponent);
    // The list may shrink while owned components react.
    for (size_t i = FComponents.size(); i-- > 0;) {
        // An owned component's handler may remove others, so i is checked against the current size
        // on every step.
        if (i >= FComponents.size()) continue;
        FComponents[i]->Notification(AComponent, Operation);
    }
}

void TComponent::Loaded()
{
    ExcludeState(csLoading);
}

void TComponent::CollectTree(std::vector<TComponent*>& List)
{
    // The order is pre-order: the root first, then each owned subtree in creation order.
    List.push_back(this);
    for (TComponent* c : FComponents) c->CollectTree(List);
}

const TPropTable& TComponent::PublishedProperties() const
{
    // The table is built once, on first use. Tag defaults to 0.
    static const TPropTable table{nullptr,
                                  {
                                      StrProp("Name", &TComponent::Name, &TComponent::SetName),
                                      IntProp("Tag", &TComponent::Tag, &TComponent::SetTag, 0),
                                  }};
    return table;
}

void BeginLoading(TComponent* Root)
{
    if (Root == nullptr) return;
    std::vector<TComponent*> all;
    Root->CollectTree(all);
    for (TComponent* c : all) c->IncludeState(csLoading | csReading);
}

bool LoadProperty(TComponent* Component, const std::string& PropName, const std::string& Value)
{
    if (Component == nullptr) return false;
    return SetPropText(Component, PropName, Value);
}

void EndLoading(TComponent* Root)
{
    if (Root == nullptr) return;
    std::vector<TComponent*> all;
    Root->CollectTree(all);
    // Both flags are cleared on every component before any Loaded runs. A Loaded that touches
    // another component in the tree therefore finds it no longer loading.
    for (TComponent* c : all) c->ExcludeState(csReading | csLoading);
    for (TComponent* c : all) {
        c->ExcludeState(csLoading);
        c->Loaded();
    }
}

void AbortLoading(TComponent* Root)
{
    if (Root == nullptr) return;
    std::vector<TComponent*> all;
    Root->CollectTree(all);
    // The flags are cleared as in EndLoading, but no Loaded is called.
    for (TComponent* c : all) c->ExcludeState(csReading | csLoading);
}

void TComponent::GetChildren(const std::function<void(TComponent*)>& Proc, TComponent* Root)
{
    // Children are reported only when this component is the stream's root.
    if (Root != this) return;
    // Proc may not change the list, but a copy costs little and keeps the walk safe.
    const std::vector<TComponent*> owned = FComponents;
    for (TComponent* c : owned) Proc(c);
}

std::vector<std::string> WriteComponentProperties(const TComponent* Component)
{
    std::vector<std::string> lines;
    for (const TPropInfo* info : GetPropList(Component)) {
        // Class-typed properties are skipped, except TStrings. Properties whose stored rule fails
        // are left out.
        if (info->Kind == tkClass && info->TypeName != "TStrings") continue;
        if (!IsStoredProp(Component, *info)) continue;
        lines.push_back(info->Name + " = " + GetPropText(Component, *info));
    }
    return lines;
}
