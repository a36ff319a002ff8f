// A small driver for counting the instructions and cache misses of one hop
// under valgrind (bench/hopcount.sh): builds the chain of bench_hops and
// sends it the given number of messages.
//
//   hop_driver int|float|untyped|direct|fanout <messages>
#include <cstdlib>
#include <cstring>

#include "chain_world.h"

int main(int argc, char **argv)
{
    const char *kind = argc > 1 ? argv[1] : "int";
    long messages = argc > 2 ? std::atol(argv[2]) : 100;
    bench_start();
    bool is_float = std::strcmp(kind, "float") == 0;
    const char *type = std::strcmp(kind, "untyped") == 0 ? nullptr : is_float ? "float" : "int";
    chain::World w(800, type);
    chain::Box *first = w.first();
    bool direct = std::strcmp(kind, "direct") == 0;
    for (long i = 0; i < messages; ++i) {
        if (direct)
            chain::direct_int(first, 1);
        else if (is_float)
            chain::box_float(first, 1.0);
        else
            chain::box_int(first, 1);
    }
    return first->acc == 12345 ? 1 : 0;
}
