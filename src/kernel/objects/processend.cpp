// Whether the process is about to end after its last shut-down: a flag of its
// own, so that the classes read it without reaching the shut-down, which
// reaches every part of the kernel.
#include "kernel/objects/putback.h"

namespace {
bool s_processending = false;
}

void kernel_setprocessending(void) { s_processending = true; }

t_atom_long kernel_processending(void) { return s_processending; }
