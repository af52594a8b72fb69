// The worker threads of one job: started as they are added, joined in the order added.
#pragma once

#include <memory>
#include <vector>

#include "platform/rtl/threads.h"

// Used by one thread, which adds the workers and then waits; workers do not touch it.
class TIEThreadPool : public TObject {
public:
    TIEThreadPool() = default;
    ~TIEThreadPool() override { WaitAll(); }
    TIEThreadPool(const TIEThreadPool&) = delete;
    TIEThreadPool& operator=(const TIEThreadPool&) = delete;

    // Takes a thread created suspended and starts it.
    void Add(std::unique_ptr<TThread> Thread);
    // Waits for each thread in the order added, not as they finish, and frees it.
    void WaitAll();
    Integer Count() const { return static_cast<Integer>(FList.size()); }

private:
    std::vector<std::unique_ptr<TThread>> FList;
};
