#pragma once
// Raises a module flag for a scope; it is lowered however the scope ends.
namespace est11000 {

struct FlagScope {
    explicit FlagScope(bool &flag) : flag(flag) { flag = true; }
    ~FlagScope() { flag = false; }
    FlagScope(const FlagScope &) = delete;
    FlagScope &operator=(const FlagScope &) = delete;
    bool &flag;
};

} // namespace est11000
