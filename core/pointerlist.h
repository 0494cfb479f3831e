// Growable array of pointers. Storage starts at 50 slots and grows in steps
// of 50; entries are never removed or reordered. The list does not own the
// objects it points to.
#pragma once

#include <cstdlib>
#include <cstring>

template <class T>
class PointerList {
public:
    static constexpr int GROWTH_STEP = 50;  // initial capacity and growth step

    PointerList() : items(static_cast<T**>(std::malloc(sizeof(T*) * GROWTH_STEP))), capacity(GROWTH_STEP), count(0) {}
    ~PointerList() { std::free(items); }
    PointerList(const PointerList&) = delete;
    PointerList& operator=(const PointerList&) = delete;

    // Appends p; grows the storage to the next multiple of 50 above the count when full.
    void append(T* p) {
        int n = count;
        count = n + 1;
        if (n >= capacity) {
            capacity = n - (n % GROWTH_STEP) + GROWTH_STEP;
            items = static_cast<T**>(std::realloc(items, sizeof(T*) * capacity));
        }
        items[n] = p;
    }

    T* operator[](int i) const { return items[i]; }

    T** items;     // heap storage
    int capacity;  // slots allocated
    int count;     // slots in use
};
