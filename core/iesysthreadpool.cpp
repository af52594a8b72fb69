/*
 * Starts each thread as it is added, then joins and frees all of them in the order added.
 */
#include "core/iesysthreadpool.h"

void TIEThreadPool::Add(std::unique_ptr<TThread> Thread) {
    FList.push_back(std::move(Thread));
    FList.back()->Resume();
}

void TIEThreadPool::WaitAll() {
    for (auto& Thread : FList) {
        Thread->WaitFor();
        Thread.reset();
    }
    FList.clear();
}
