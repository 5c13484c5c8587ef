#pragma once

#include <vector>

namespace platform {

// The members of a control array, found by their Index. Members share one name and one handler per
// event; the handler is told the member's Index. The array grows (a new member takes the next free
// index) and never shrinks; the window owns the members.
template <class C> class ControlArray {
public:
    // The member with this index, or nullptr when there is none.
    C* operator()(int index) const {
        return (index >= 0 && index < static_cast<int>(members_.size())) ? members_[index] : nullptr;
    }
    // One more than the highest index in use.
    int Count() const { return static_cast<int>(members_.size()); }

    // Registers a member under its own Index.
    void Add(C* member) {
        const int index = member->Index;
        if (index < 0) {
            return;
        }
        if (index >= Count()) {
            members_.resize(index + 1, nullptr);
        }
        members_[index] = member;
    }

private:
    std::vector<C*> members_;
};

} // namespace platform
