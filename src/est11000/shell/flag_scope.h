#pragma once
// Raises a module flag for a scope; however the scope ends, the flag gets
// back the value it had, so a scope nested in another (a refresh inside a
// load, a command repeated from within itself) leaves the outer one raised.
namespace est11000 {

struct FlagScope {
    explicit FlagScope(bool &flag) : flag(flag), previous(flag) { flag = true; }
    ~FlagScope() { flag = previous; }
    FlagScope(const FlagScope &) = delete;
    FlagScope &operator=(const FlagScope &) = delete;
    bool &flag;
    const bool previous;
};

} // namespace est11000
