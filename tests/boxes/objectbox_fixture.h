// Object boxes made in a patcher from their text, as the patcher makes them
// from a box dictionary, for the tests of boxes that need their patcher.
#pragma once

#include "kernel/dictionaries/dictionary_internal.h"
#include "patcher/patcher_fixture.h"

namespace patchertest {

// An object box of that text, with the further dictionary entries of more
// (attribute text) when given; null when none was made.
inline t_jbox *object_box(t_jpatcher *p, const char *text, const char *more = nullptr)
{
    dictionary *d = more ? dictionary_fromtext(more) : dictionary_new();
    dictionary_appendsym(d, S("tyxclass"), S("newobj"));
    dictionary_appendstring(d, S("text"), text);
    atom a, made;
    atom_setobj(&a, d);
    atom_setobj(&made, nullptr);
    jpatcher_newobject(p, S("newobject"), 1, &a, &made);
    object_free(d);
    return static_cast<t_jbox *>(atom_getobj(&made));
}

} // namespace patchertest
