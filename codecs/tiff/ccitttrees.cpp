/*
 * Builds, for each colour, a binary tree of the run-length codes that a decoder walks bit by bit.
 * Both trees are shared by the whole process. They are created once under a lock and published
 * through an atomic pointer. InitCCITTCodec builds them, CCITTCodeTrees builds them on first use
 * if needed, and DoneCCITTCodec frees them; references taken before DoneCCITTCodec must not be
 * used after it.
 */
#include "codecs/tiff/ccitttrees.h"

#include <atomic>
#include <memory>
#include <mutex>

#include "codecs/tiff/ccitt.h"
#include "codecs/tiff/ccitttables.h"

TCCITTCodeTree::TCCITTCodeTree(int32_t Colour)
{
    // Node 0 is the root; because no code leads back to it, a child index of 0 can mean no child.
    Nodes_.emplace_back();  // root
    for (int32_t entry = 0; entry < CCITTTableSize; ++entry) {
        const TCCITTCode& code = CCITTRunCode(Colour, entry);
        int32_t node = 0;
        for (int32_t i = code.Length - 1; i >= 0; --i) {
            const int32_t bit = (code.Bits >> i) & 1;
            if (Nodes_[node].Child[bit] == 0) {
                Nodes_[node].Child[bit] = static_cast<int32_t>(Nodes_.size());
                Nodes_.emplace_back();
            }
            node = Nodes_[node].Child[bit];
        }
        // The leaf stores the table entry index (0..127), which stays below InnerNode.
        Nodes_[node].Value = static_cast<uint8_t>(entry);
    }
}

int32_t TCCITTCodeTree::Lookup(uint32_t Window) const
{
    int32_t node = 0;
    for (int32_t i = 31; i >= 0; --i) {
        node = Nodes_[node].Child[(Window >> i) & 1];
        // A missing branch means the bits match no code.
        if (node == 0) return NoCode;
        if (Nodes_[node].Value != InnerNode) return Nodes_[node].Value;
    }
    return NoCode;
}

namespace {

std::mutex TreesLock;
std::unique_ptr<TCCITTCodeTrees> TreesOwner;
std::atomic<const TCCITTCodeTrees*> TreesPtr{nullptr};

}  // namespace

const TCCITTCodeTrees& CCITTCodeTrees()
{
    if (const TCCITTCodeTrees* t = TreesPtr.load(std::memory_order_acquire)) return *t;
    InitCCITTCodec();
    return *TreesPtr.load(std::memory_order_acquire);
}

void InitCCITTCodec()
{
    // The check of TreesOwner under the lock means concurrent first calls build the trees only
    // once.
    std::lock_guard<std::mutex> lock(TreesLock);
    if (TreesOwner) return;
    TreesOwner = std::make_unique<TCCITTCodeTrees>();
    TreesPtr.store(TreesOwner.get(), std::memory_order_release);
}

void DoneCCITTCodec()
{
    std::lock_guard<std::mutex> lock(TreesLock);
    // The pointer is cleared before the trees are freed, so later CCITTCodeTrees calls rebuild
    // instead of reading freed memory.
    TreesPtr.store(nullptr, std::memory_order_release);
    TreesOwner.reset();
}
