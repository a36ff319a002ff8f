// The parameter system's start-up: the classes in their order, the record's
// first, and the symbols it compares by pointer.
#include "parameter/parameter_internal.h"

#include "parameter/paramhub_internal.h"
#include "parameter/paramrecord_internal.h"
#include "parameter/paramtester_internal.h"
#include "parameter/putback.h"
#include "platform/putback.h"
#include "tyx/symbols.h"

namespace {

struct start_state {
    bool started = false;
} g_start;

} // namespace

void paraminit_putback() { tyx::putback(g_start); }

extern "C" {

void parameter_init(void)
{
    if (g_start.started)
        return;
    g_start.started = true;
    param_object_initclass();
    for (const char *s : {"parameter_order",
                          "parameter_linknames",
                          "parameter_longname",
                          "parameter_shortname",
                          "parameter_type",
                          "parameter_mmin",
                          "parameter_mmax",
                          "parameter_mval",
                          "parameter_enum",
                          "parameter_lmin",
                          "parameter_lmax",
                          "parameter_lval",
                          "parameter_initial_enable",
                          "parameter_initial",
                          "parameter_scalemode",
                          "parameter_scaleval",
                          "parameter_steps",
                          "parameter_speedlim",
                          "parameter_units",
                          "parameter_info",
                          "parameter_bogus",
                          "parameter_enable",
                          "parameter_path",
                          "parameter_name",
                          "parameter_owner",
                          "valueof",
                          "Float",
                          "Int",
                          "Enum",
                          "Linear (No Scaling)",
                          "Exponential",
                          "Logarithmic",
                          "param_add",
                          "param_remove",
                          "param_modify",
                          "_parameter",
                          "_parameter_hub"})
        gensym(s);
    // The hub's class; the "Parameter Objects" window's are the parameter
    // windows', made in the patcher model's order of classes.
    param_hub_init();
    param_tester_init();
}

void parameter_free(void) {}

} // extern "C"
