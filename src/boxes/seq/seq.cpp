// The seq box: records MIDI bytes that arrive at its inlet, plays them out
// of its left outlet at the recorded rhythm, at another speed or on
// external ticks, bangs its right outlet at the end, and reads and writes
// its sequence as files.
#include "boxes/boxsupport_internal.h"
#include "boxes/putback.h"
#include "boxes/seq/midiseq_internal.h"
#include "patcher/builtins_internal.h"
#include "tyx/classes.h"
#include "tyx/inout.h"
#include "tyx/obex.h"

using namespace tyx::boxes;
using namespace tyx::seq;

namespace {

// The class, made on the first seq; the built-in classes' shut-down puts it
// back.
struct seq_classes {
    mclass *seq = nullptr;
};
seq_classes s_seq;

void seq_emit(midiseq *x, long byte) { outlet_int(x->midi, t_atom_long(byte)); }

void seq_float(midiseq *x, double f) { midiseq_int(x, truncate(f)); }

void seq_assist(void *, void *, t_atom_long io, t_atom_long index, char *text)
{
    if (io == ASSIST_INLET)
        assist_text(text, " MIDI Data In, Many Other Messages");
    else if (index == 0)
        assist_text(text, " MIDI Data Out When Playing");
    else
        assist_text(text, " bang When Sequence Done");
}

mclass *seq_setup()
{
    mclass *c = class_new("seq", TYX_METHOD(midiseq_new), TYX_METHOD(midiseq_free), sizeof(midiseq),
                          nullptr, A_DEFSYM, 0);
    if (!c)
        return nullptr;
    class_addmethod(c, TYX_METHOD(midiseq_int), "int", A_LONG, 0);
    class_addmethod(c, TYX_METHOD(seq_float), "float", A_FLOAT, 0);
    class_addmethod(c, TYX_METHOD(midiseq_bang), "bang", 0);
    class_addmethod(c, TYX_METHOD(midiseq_start), "start", A_DEFLONG, 0);
    class_addmethod(c, TYX_METHOD(midiseq_stop), "stop", 0);
    class_addmethod(c, TYX_METHOD(midiseq_record), "record", 0);
    class_addmethod(c, TYX_METHOD(midiseq_append), "append", 0);
    class_addmethod(c, TYX_METHOD(midiseq_tick), "tick", 0);
    class_addmethod(c, TYX_METHOD(midiseq_delay), "delay", A_LONG, 0);
    class_addmethod(c, TYX_METHOD(midiseq_hook), "hook", A_FLOAT, 0);
    class_addmethod(c, TYX_METHOD(midiseq_print), "print", 0);
    class_addmethod(c, TYX_METHOD(midiseq_rw), "read", A_GIMME, 0);
    class_addmethod(c, TYX_METHOD(midiseq_rw), "write", A_GIMME, 0);
    class_addmethod(c, TYX_METHOD(midiseq_dump), "dump", 0);
    class_addmethod(c, TYX_METHOD(seq_assist), "assist", A_CANT, 0);
    register_box_class(c);
    return c;
}

const registry_entry k_entries[] = {
    {"seq", TYX_METHOD(midiseq_new), {A_DEFSYM, 0}},
    {"follow", TYX_METHOD(follow_new), {A_GIMME, 0}},
};

} // namespace

extern "C" void *midiseq_new(symbol *name)
{
    auto *x = static_cast<midiseq *>(new_box(&s_seq.seq, seq_setup));
    if (!x)
        return nullptr;
    midiseq_init(x, seq_emit);
    x->done = bangout(x);
    x->midi = intout(x);
    if (!finish_box(x, 2, 1))
        return nullptr;
    if (!x->clock) {
        freeobject(x);
        return nullptr;
    }
    if (name && name->s_name[0]) {
        x->filename = name;
        midiseq_locate(x, name); // a file that is not there is no error
    }
    return x;
}

namespace tyx::boxes {

const registry_entry *seq_registry_entries(size_t *count)
{
    if (count)
        *count = sizeof k_entries / sizeof k_entries[0];
    return k_entries;
}

} // namespace tyx::boxes

void seq_putback() { tyx::putback(s_seq); }
