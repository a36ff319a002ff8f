// Black-box: the expression boxes of a patcher file, made from their texts and
// joined by the file's cords, compute what the texts say: a stage chain of
// expr boxes with a cold inlet fed by another box, an if box that sends to a
// named receiver or out of its right outlet.
#include <map>

#include "expr_fixture.h"
#include "expr_patchfile.h"
#include "support/recorder.h"

using namespace tyxtest;

namespace {

std::map<std::string, std::vector<std::string>> g_sinks;

// "sink <name>": records what arrives under its name.
void *sink_new(symbol *, t_atom_long argc, atom *argv)
{
    auto *o = static_cast<recorder_obj *>(object_alloc(recorder_class()));
    if (o)
        o->log = &g_sinks[argc > 0 ? atom_getsym(argv)->s_name : ""];
    return o;
}

std::vector<tyx::boxes::registry_entry> entries()
{
    int n = 0;
    const tyx::boxes::registry_entry *e = expr_registry_entries(&n);
    std::vector<tyx::boxes::registry_entry> all(e, e + n);
    all.push_back({"sink", TYX_METHOD(sink_new), {A_GIMME, 0}});
    return all;
}

class ExprPatchFile : public KernelTest {};

TEST_F(ExprPatchFile, AStageChainComputesWhatItsTextsSay)
{
    g_sinks.clear();
    Recorder big({"expr_stage_big"});
    PatchFile p(TYX_TEST_BOXES_DATA "/expr_stages.tyxpat", entries());
    ASSERT_TRUE(p.ok());
    ASSERT_EQ(p.boxcount(), 7u);
    for (const char *id : {"obj-1", "obj-2", "obj-3", "obj-4", "obj-5", "obj-6", "obj-7"})
        ASSERT_NE(p.box(id), nullptr) << id;
    EXPECT_EQ(p.cords, 6);

    // "expr 3" fills the cold right inlet of "$f1 / 4 - $i2".
    send_text(p.box("obj-7"), "bang");
    for (const char *in : {"5", "20", "100", "200"})
        send_text(p.box("obj-1"), in);
    // 5 -> 11 -> -0.25 -> -2; 20 -> 41 -> 7.25 -> 2; 100 -> 201 -> 47.25 ->
    // 3; 200 -> 401 -> 97.25 -> 6, the one above 3, sent to the name.
    EXPECT_EQ(g_sinks["a"], (std::vector<std::string>{"int -2", "int 2", "int 3", "int 6"}));
    EXPECT_EQ(g_sinks["b"], (std::vector<std::string>{"small -2", "small 2", "small 3"}));
    EXPECT_EQ(big.log, std::vector<std::string>{"int 6"});
    EXPECT_TRUE(rows().empty());
}

} // namespace
