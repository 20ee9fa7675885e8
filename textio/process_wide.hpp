// The program's process-wide state, all of it. A run keeps six instances for its
// whole lifetime, each reached through ProcessWide<T>::current():
//
//   Console                 textio/console.hpp          standard output as records
//   ErrorPackage            errors/error_package.hpp    ErrorSettings and MessageTable
//   ExtendedRange           xrange/extended_range.hpp   ExtendedRangeParameters, set once
//                                                        by XDSET
//   StartingPairMemo        legendre (internal)         the degree climbs' last starting
//                                                        pairs (also those formed ahead
//                                                        for a node) and the last angle's
//                                                        functions: a pure cache
//   NormalisingFactorMemo   legendre (internal)         CAPNRM's Schmidt factors: a pure
//                                                        cache
//   FrameMemo               model/frame_memo.hpp        what the node chain forms from a
//                                                        node's latitude or longitude
//                                                        alone: a pure cache
//
// The three memos only remember values that are pure functions of their keys (compared
// bit for bit), so a value taken from them has the bits that forming it again gives;
// they change how fast a request is answered, never what it answers.
//
// A test or a benchmark starts from a fresh state with one FreshProcessState: for its
// lifetime every process-wide instance is a new one, as at the start of a run.
// ProcessWide<T>::Override installs one given instance instead (a console over a
// string, say).
#pragma once

#include <memory>
#include <vector>

namespace ormeda {

namespace process_wide_detail {

// What FreshProcessState needs of each kind of instance, without naming its type.
struct Slot {
    void* (*make)();          // a new default instance
    void (*destroy)(void*);   // deletes one made by make
    void* (*exchange)(void*); // installs an instance, returns the one it replaces
};

// Every kind of instance that has been used so far, in the order of first use.
std::vector<Slot>& slots();

} // namespace process_wide_detail

// T must be default-constructible; the standing instance is made on first use.
template <class T> class ProcessWide {
public:
    static T& current() { return *active(); }

    // Installs `replacement` as the current instance until the guard goes out of scope.
    class Override {
    public:
        explicit Override(T& replacement) : previous_(active()) { active() = &replacement; }
        ~Override() { active() = previous_; }
        Override(const Override&) = delete;
        Override& operator=(const Override&) = delete;

    private:
        T* previous_;
    };

private:
    static T*& active() {
        static T standing;
        static T* pointer = enrol(&standing);
        return pointer;
    }
    static T* enrol(T* standing) {
        process_wide_detail::slots().push_back({[]() -> void* { return new T(); },
                                                [](void* p) { delete static_cast<T*>(p); },
                                                [](void* p) -> void* {
                                                    T* previous = active();
                                                    active() = static_cast<T*>(p);
                                                    return previous;
                                                }});
        return standing;
    }
};

// For its lifetime, a new instance of every kind in use stands in for the current one;
// a kind first used inside the scope starts new anyway. Scopes nest.
class FreshProcessState {
public:
    FreshProcessState();
    ~FreshProcessState();
    FreshProcessState(const FreshProcessState&) = delete;
    FreshProcessState& operator=(const FreshProcessState&) = delete;

private:
    struct Replaced {
        process_wide_detail::Slot slot;
        void* fresh;
        void* previous;
    };
    std::vector<Replaced> replaced_;
};

} // namespace ormeda
