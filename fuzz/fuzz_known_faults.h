// Faults of the loader that are known and being mended elsewhere, which the
// harnesses that load patchers tolerate until then. Take each out when its
// mending lands.
//
// Objects made by "#N" lines of a text or binary patcher that no patcher
// takes are never freed: the leak checker is told to pass over blocks made
// while such a file is evaluated. Patchers read as JSON stay checked.
#pragma once

extern "C" const char *__lsan_default_suppressions()
{
    return "leak:binbuf_loadeval\n"
           "leak:bf_fastload\n";
}
