// Binary decoding trees of the run-length codes, one per colour, built from the code
// tables once at library start-up (InitCCITTCodec) and read-only afterwards.
#pragma once

#include <cstdint>
#include <vector>

class TCCITTCodeTree {
public:
    static constexpr uint8_t InnerNode = 128;  // value of a node that is not a leaf
    static constexpr int32_t NoCode = 128;     // lookup result when no leaf is reached

    explicit TCCITTCodeTree(int32_t Colour);

    // Walks the tree with the bits of Window, most significant first: the table entry
    // of the first leaf reached, or NoCode after 32 bits without one.
    int32_t Lookup(uint32_t Window) const;

private:
    struct TNode {
        uint8_t Value = InnerNode;
        int32_t Child[2] = {0, 0};  // 0 = none (the root is never a child)
    };
    std::vector<TNode> Nodes_;
};

struct TCCITTCodeTrees {
    TCCITTCodeTree Tree[2]{TCCITTCodeTree(0), TCCITTCodeTree(1)};
};

// The trees; built here when the library start-up has not built them yet.
const TCCITTCodeTrees& CCITTCodeTrees();
