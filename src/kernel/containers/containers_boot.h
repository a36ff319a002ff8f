// The container classes ("linklist", "hashtab", "hashtab_entry") and the
// method object class make one another: adding a method to a class makes a
// method object and stores it in a hash table, whose slots are linked lists.
// containers_boot makes all four class records first and only then adds their
// methods, so that each step finds the classes it allocates from.
#pragma once

#include "tyx/types.h"

// Makes the four classes once; later and nested calls return at once.
void containers_boot();

// True while containers_boot runs: objects made meanwhile may still point
// into a message list that is moving, so nothing may dispatch to them.
bool containers_booting();

// The two steps of each class, called by containers_boot in order.
void linklist_makeclass();
void linklist_addmethods();
void hashtab_makeclass();
void hashtab_addmethods();
void methodobject_makeclass();
void methodobject_addmethods();
