// The box and patcher an object is given ("#B" and "#P") while it has no
// extension of its own. Most objects a patcher holds never store anything
// else, so their extension is made only when something else is stored or the
// extension itself is asked for; until then these two values wait here,
// keyed by the object.
#pragma once

#include <mutex>

namespace tyx::obexpending {

enum class slot { box, patcher };

// Held while an extension is made from an object's waiting values, and by
// every change of them, so that a value is never stored beside a table
// being made. Recursive: making a table may call back into the extension.
std::recursive_mutex &lock();

// True while some object has values waiting (read without the lock).
bool any();

// The waiting value of x in the slot; false (and null) when none.
bool find(const void *x, slot s, void **value);
// Both waiting values of x; false when x has none.
bool find_both(const void *x, void **box, void **patcher);
// Stores a value; storing null clears it, and x leaves the table once both
// are clear. False when the table could not grow (nothing changed).
bool store(const void *x, slot s, void *value);
// x leaves the table (it is freed, or its extension now holds the values).
void erase(const void *x);

// Empties the table (the kernel's shut-down).
void putback();

} // namespace tyx::obexpending
