// The construction receivers' filter of patcher text read from outside.
#include "files/text/construction_internal.h"

#include <cstring>

#include "tyx/atoms.h"
#include "tyx/post.h"
#include "tyx/symbols.h"

namespace tyx::files {

bool construction_receiver(const symbol *name)
{
    static const char *const kReceivers[] = {"#N", "#P", "#X", "#K", "#B", "#T", "#Q", "#BP"};
    if (!name || !name->s_name)
        return false;
    for (const char *r : kReceivers)
        if (std::strcmp(name->s_name, r) == 0)
            return true;
    return false;
}

t_atom_long construction_allow(void *, symbol *receiver, t_atom_long count, const atom *message)
{
    if (construction_receiver(receiver))
        return 1;
    // The version line that patcher text on the clipboard starts with.
    static symbol *const s_tyx = gensym("tyx");
    static symbol *const s_v2 = gensym("v2");
    if (receiver == s_tyx && count == 1 && message && message[0].a_type == A_SYM &&
        message[0].a_w.w_sym == s_v2)
        return 0;
    object_warn(nullptr, "patcher text: message to %s refused", receiver ? receiver->s_name : "?");
    return 0;
}

} // namespace tyx::files
