// The component model: owners free what they own, components are found by name, watched
// components report their destruction to whoever asked, and loading runs in two phases
// (properties set while loading, then Loaded with the loading flag already cleared).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/rtl/classes.h"
#include "platform/ui/typinfo.h"

enum TOperation : uint8_t { opInsert, opRemove };

enum TComponentStateBits : uint16_t {
    csLoading = 0x0001,
    csReading = 0x0002,
    csWriting = 0x0004,
    csDestroying = 0x0008,
    csDesigning = 0x0010,
    csAncestor = 0x0020,
    csUpdating = 0x0040,
    csFixups = 0x0080,
    csFreeNotification = 0x0100,
    csInline = 0x0200,
    csDesignInstance = 0x0400,
};
using TComponentState = uint16_t;

FOLIVANT_EXCEPTION_CLASS(EComponentError, Exception);

class TComponent : public TPersistent, public TPublishedObject {
public:
    // Owner (nil: none) takes the new component into its list, last.
    explicit TComponent(TComponent* AOwner);
    // Tells every watcher (opRemove), frees what it owns (last first) and leaves its owner.
    ~TComponent() override;
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;

    void Free() { delete this; }

    TComponent* Owner() const { return FOwner; }
    Integer ComponentCount() const { return static_cast<Integer>(FComponents.size()); }
    TComponent* Components(Integer Index) const;
    // Position in the owner's list; -1 without an owner.
    Integer ComponentIndex() const;

    const std::string& Name() const { return FName; }
    // Raises EComponentError for a name that is not an identifier or that another
    // component of the same owner already has (names compare case-insensitively).
    virtual void SetName(const std::string& NewName);
    Integer Tag() const { return FTag; }
    void SetTag(Integer Value) { FTag = Value; }
    TComponentState ComponentState() const { return FComponentState; }

    // The owned component of that name (case-insensitive), or nil.
    TComponent* FindComponent(const std::string& AName) const;

    // AComponent will get Notification(this, opRemove) when this component is
    // destroyed, and this one when AComponent is.
    void FreeNotification(TComponent* AComponent);
    void RemoveFreeNotification(TComponent* AComponent);

    void InsertComponent(TComponent* AComponent);
    void RemoveComponent(TComponent* AComponent);
    void DestroyComponents();
    // Marks the component and what it owns as being destroyed.
    void Destroying();

    const TPropTable& PublishedProperties() const override;

    // Loading in code: BeginLoading marks Root and what it owns (recursively) as loading
    // and reading; LoadProperty sets one published property from text (a missing name
    // is skipped: False); EndLoading clears reading and loading on all of them and then
    // calls Loaded on Root and on what it owns, in creation order.
    friend void BeginLoading(TComponent* Root);
    friend bool LoadProperty(TComponent* Component, const std::string& PropName, const std::string& Value);
    friend void EndLoading(TComponent* Root);
// Clears the loading flags after a failed read without calling Loaded.
void AbortLoading(TComponent* Root);
    friend void AbortLoading(TComponent* Root);

    // What a stream writes nested in this component's object, for Proc to write; Root is
    // the component the stream is written for. The root's own: what it owns, in
    // creation order; others: nothing.
    virtual void GetChildren(const std::function<void(TComponent*)>& Proc, TComponent* Root);

protected:
    // Called on watchers and on the owner (which passes it to what it owns) when a
    // component is inserted or removed.
    virtual void Notification(TComponent* AComponent, TOperation Operation);
    // After loading: the loading flag is already clear.
    virtual void Loaded();
    void IncludeState(TComponentState Bits) { FComponentState |= Bits; }
    void ExcludeState(TComponentState Bits) { FComponentState &= static_cast<TComponentState>(~Bits); }

private:
    void Insert(TComponent* AComponent);
    void Remove(TComponent* AComponent);
    void AddNotifier(TComponent* AComponent);
    void RemoveNotifier(TComponent* AComponent);
    void CollectTree(std::vector<TComponent*>& List);

    TComponent* FOwner = nullptr;
    std::vector<TComponent*> FComponents;
    std::vector<TComponent*> FFreeNotifies;
    std::string FName;
    Integer FTag = 0;
    TComponentState FComponentState = 0;
};

void BeginLoading(TComponent* Root);
bool LoadProperty(TComponent* Component, const std::string& PropName, const std::string& Value);
void EndLoading(TComponent* Root);
// Clears the loading flags after a failed read without calling Loaded.
void AbortLoading(TComponent* Root);

// Lines "Name = Value" for every published property that a form description stores
// (stored rule holds and the value differs from the default), in property order.
std::vector<std::string> WriteComponentProperties(const TComponent* Component);
