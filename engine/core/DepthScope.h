// Counts a nesting (a delivery, a running action or conversation) for its scope,
// exceptions included.
#pragma once

namespace Base {

class TDepthScope {
public:
    explicit TDepthScope(int& depth) : FDepth(depth) { ++FDepth; }
    ~TDepthScope() { --FDepth; }
    TDepthScope(const TDepthScope&) = delete;
    TDepthScope& operator=(const TDepthScope&) = delete;

private:
    int& FDepth;
};

} // namespace Base
