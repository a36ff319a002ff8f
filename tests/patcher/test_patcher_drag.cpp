// Drag and drop onto a patcher: every drag is refused (every patcher runs
// locked); the actions a role offers; and what each drop action makes of a
// file name holding a quote, an at sign, a semicolon, a comma and a dollar:
// always the one name, never attributes or messages read out of it.
#include <algorithm>
#include <string>
#include <vector>

#include "patcher/windows/patcher_drag.h"
#include "patcher/patcher_hooks.h"
#include "patcher_fixture.h"
#include "support/perstart.h"
#include "tyx/dictionary.h"
#include "tyx/memory.h"
#include "tyx/typedcalls.h"

using namespace patchertest;

namespace {

// A drag of one item of one role that records what the patcher asks of it,
// reached as the patcher reaches the view's drag: through the model's drag
// hooks, which the fixture registers.
struct fakedrag {
    object ob;
    symbol *role;
    symbol *item;
    std::vector<std::vector<atom>> *added;
    std::vector<std::string> *made; // "dict KEY=VALUE..."
};

fakedrag *as_fake(object *drag) { return reinterpret_cast<fakedrag *>(drag); }

std::string word(const atom *a)
{
    if (a->a_type == A_SYM)
        return atom_getsym(a)->s_name;
    return std::to_string(atom_getlong(a));
}

t_atom_long drag_match(object *drag, symbol *role, t_atom_long)
{
    return role == as_fake(drag)->role ? 1 : 0;
}

const char *drag_item(object *drag, t_atom_long, t_atom_long, t_atom_long)
{
    return as_fake(drag)->item->s_name;
}

// Each action as its selector, description and datum (a symbol or none).
t_atom_long drag_add(object *drag, object *, symbol *selector, const char *description, void *datum)
{
    std::vector<atom> av(2);
    atom_setsym(&av[0], selector);
    atom_setsym(&av[1], S(description));
    if (datum) {
        av.emplace_back();
        atom_setsym(&av[2], static_cast<symbol *>(datum));
    }
    as_fake(drag)->added->push_back(av);
    return static_cast<t_atom_long>(as_fake(drag)->added->size());
}

object *drag_createobject(object *drag, object *, dictionary *d)
{
    std::vector<std::string> entries; // in key order, for a fixed text
    t_atom_long n = 0;
    symbol **keys = nullptr;
    dictionary_getkeys(d, &n, &keys);
    for (t_atom_long i = 0; i < n; ++i) {
        t_atom_long c = 0;
        atom *av = nullptr;
        // The text entry as the box reads it back: its atoms.
        const char *text = nullptr;
        atom *parsed = nullptr;
        dictionary_getatoms(d, keys[i], &c, &av);
        if (keys[i] == S("text") && dictionary_getstring(d, keys[i], &text) == 0 && text) {
            c = 0;
            atom_setparse(&c, &parsed, text);
            av = parsed;
        }
        std::string e = keys[i]->s_name;
        e += '=';
        for (t_atom_long k = 0; k < c; ++k) {
            if (k)
                e += '|';
            e += word(av + k);
        }
        if (parsed)
            sysmem_freeptr(parsed);
        entries.push_back(e);
    }
    std::sort(entries.begin(), entries.end());
    std::string s = "dict";
    for (const std::string &e : entries) {
        s += ' ';
        s += e;
    }
    if (keys)
        dictionary_freekeys(d, n, keys);
    as_fake(drag)->made->push_back(s);
    return nullptr;
}

fakedrag *drag_new(const char *role, symbol *item, std::vector<std::vector<atom>> *added,
                   std::vector<std::string> *made)
{
    static tyxtest::PerStart<mclass *> cls;
    mclass *c = cls.get([] {
        mclass *k = class_new("fake_drag", nullptr, nullptr, sizeof(fakedrag), nullptr, 0);
        class_register(S("nobox"), k);
        return k;
    });
    auto *x = static_cast<fakedrag *>(object_alloc(c));
    x->role = S(role);
    x->item = item;
    x->added = added;
    x->made = made;
    return x;
}

class PatcherDrag : public PatcherTest {
protected:
    void SetUp() override
    {
        PatcherTest::SetUp();
        was = tyx::patcher::set_drag(
            {drag_match, drag_add, drag_item, nullptr, drag_createobject, nullptr});
        p = empty_patcher();
    }
    void TearDown() override
    {
        object_free(p);
        tyx::patcher::set_drag(was);
        PatcherTest::TearDown();
    }
    tyx::patcher::drag_fns was{};
    t_jpatcher *p = nullptr;
};

TEST_F(PatcherDrag, EveryDragIsRefusedAndARoleOffersItsActions)
{
    std::vector<std::vector<atom>> added;
    std::vector<std::string> made;
    fakedrag *d = drag_new("shader", S("wave.glsl"), &added, &made);
    EXPECT_EQ(jpatcher_acceptsdrag(p, &d->ob, nullptr), 0);
    EXPECT_TRUE(added.empty());
    // Unlocked, the shader role offers three actions, the message box first.
    EXPECT_EQ(jpatcher_offerdrag(p, &d->ob), 1);
    ASSERT_EQ(added.size(), 3u);
    EXPECT_EQ(atom_getsym(&added[0][0]), S("drag_file_message"));
    EXPECT_EQ(atom_getsym(&added[0][1]), S("Create a message box with 'read wave.glsl'"));
    EXPECT_EQ(atom_getsym(&added[0][2]), S("read"));
    EXPECT_EQ(atom_getsym(&added[2][0]), S("drag_shader_slab"));
    d->role = S("nothing known");
    EXPECT_EQ(jpatcher_offerdrag(p, &d->ob), 0);
    object_free(d);
}

TEST_F(PatcherDrag, ADroppedNameStaysOneNameWhateverItHolds)
{
    const char *name = "we\"ird @embed 0;x,y$1.tyxpat";
    std::string n = name;
    struct {
        const char *action;
        const char *role;
        std::string made;
    } cases[] = {
        {"drag_patcher_bpatcher", "patcher", "dict embed=1 name=" + n + " tyxclass=bpatcher"},
        {"drag_patcher_abstraction", "patcher", "dict text=" + n + " tyxclass=newobj"},
        {"drag_file_message", "audiofile", "dict text=open|" + n + " tyxclass=message"},
        {"drag_image_fpic", "imagefile", "dict pic=" + n + " tyxclass=fpic"},
        {"drag_audiofile_buffer", "audiofile",
         "dict text=buffer~|" + n + "|" + n + "|-1 tyxclass=newobj"},
        {"drag_javascript_js", "javascript", "dict text=js|" + n + " tyxclass=newobj"},
        {"drag_folder_umenu", "folder",
         "dict autopopulate=1 depth=1 prefix=" + n + " tyxclass=umenu"},
        {"drag_webpage_jweb", "webpage", "dict tyxclass=jweb url=" + n},
    };
    for (const auto &c : cases) {
        std::vector<std::vector<atom>> added;
        std::vector<std::string> made;
        fakedrag *d = drag_new(c.role, S(name), &added, &made);
        object_method(p, S(c.action), d, nullptr, nullptr);
        ASSERT_EQ(made.size(), 1u) << c.action;
        EXPECT_EQ(made[0], c.made) << c.action;
        object_free(d);
    }
}

} // namespace
