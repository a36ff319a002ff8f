// Random edits on a patcher and every one of them undone, for the fuzz
// harness of the editing controller and the test that runs its seeds: a
// patcher of six object boxes (two in the background group) and five
// cords; the edits the input's bytes pick, sent by message to its
// controller; then everything undone (the dictionary must be the one it
// started with), redone (the one it ended with) and undone again. Uses no
// test framework.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "patcher/jbox_internal.h"
#include "patcher/jpatcher_internal.h"
#include "patcher/cords/patchcord_internal.h"
#include "patcher/contents/patcher_marks.h"
#include "editing.h"
#include "tyx/atoms.h"
#include "tyx/dispatch.h"
#include "tyx/symbols.h"

namespace tyxtest::editfuzz {

inline symbol *S(const char *s) { return gensym(s); }

// The input, read a byte at a time; 0 after its end.
struct Bytes {
    const uint8_t *data;
    size_t size;
    size_t at = 0;
    unsigned next() { return at < size ? data[at++] : 0; }
    bool done() const { return at >= size; }
    double number() { return static_cast<double>(static_cast<int>(next()) - 128); }
};

inline const char *const k_texts[] = {"+ 1", "t b b",    "print x", "int",          "loadbang",
                                      "- 3", "pack 1 2", "float",   "nosuchclass 4"};

inline dictionary *box_entry(Bytes &in)
{
    dictionary *outer = dictionary_new();
    dictionary *d = dictionary_new();
    dictionary_appendsym(d, S("tyxclass"), S("newobj"));
    dictionary_appendstring(d, S("text"), k_texts[in.next() % (sizeof k_texts / sizeof *k_texts)]);
    atom r[4];
    atom_setfloat(r, in.next() * 2.0);
    atom_setfloat(r + 1, in.next() * 2.0);
    atom_setfloat(r + 2, 20 + in.next() % 80);
    atom_setfloat(r + 3, 22);
    dictionary_appendatoms(d, S("patching_rect"), 4, r);
    dictionary_appenddictionary(outer, S("box"), reinterpret_cast<object *>(d));
    return outer;
}

inline t_jpatcher *make_patcher()
{
    dictionary *top = dictionary_new();
    dictionary *pd = dictionary_new();
    dictionary_appenddictionary(top, S("patcher"), reinterpret_cast<object *>(pd));
    dictionary_appendlong(pd, S("fileversion"), 1);
    std::vector<atom> boxes;
    const char *texts[] = {"loadbang", "t b b", "+ 1", "print out", "int", "float"};
    for (int i = 0; i < 6; ++i) {
        dictionary *outer = dictionary_new();
        dictionary *d = dictionary_new();
        dictionary_appendsym(d, S("tyxclass"), S("newobj"));
        dictionary_appendsym(d, S("id"), S(("obj-" + std::to_string(i + 1)).c_str()));
        dictionary_appendstring(d, S("text"), texts[i]);
        atom r[4];
        atom_setfloat(r, 20 + 150 * (i / 4));
        atom_setfloat(r + 1, 20 + 50 * (i % 4));
        atom_setfloat(r + 2, 60);
        atom_setfloat(r + 3, 22);
        dictionary_appendatoms(d, S("patching_rect"), 4, r);
        if (i >= 4)
            dictionary_appendlong(d, S("background"), 1);
        dictionary_appenddictionary(outer, S("box"), reinterpret_cast<object *>(d));
        atom a;
        atom_setobj(&a, outer);
        boxes.push_back(a);
    }
    dictionary_appendatoms(pd, S("boxes"), static_cast<t_atom_long>(boxes.size()), boxes.data());
    std::vector<atom> lines;
    const int ends[][4] = {{1, 0, 2, 0}, {2, 0, 3, 0}, {2, 1, 4, 0}, {3, 0, 4, 0}, {5, 0, 6, 0}};
    for (const auto &e : ends) {
        dictionary *outer = dictionary_new();
        dictionary *d = dictionary_new();
        atom src[2], dst[2];
        atom_setsym(src, S(("obj-" + std::to_string(e[0])).c_str()));
        atom_setlong(src + 1, e[1]);
        atom_setsym(dst, S(("obj-" + std::to_string(e[2])).c_str()));
        atom_setlong(dst + 1, e[3]);
        dictionary_appendatoms(d, S("source"), 2, src);
        dictionary_appendatoms(d, S("destination"), 2, dst);
        dictionary_appenddictionary(outer, S("patchline"), reinterpret_cast<object *>(d));
        atom a;
        atom_setobj(&a, outer);
        lines.push_back(a);
    }
    dictionary_appendatoms(pd, S("lines"), static_cast<t_atom_long>(lines.size()), lines.data());
    atom a;
    atom_setobj(&a, pd);
    auto *p = static_cast<t_jpatcher *>(object_new_typed(S("nobox"), S("jpatcher"), 1, &a));
    object_free(top);
    return p;
}

class Run {
public:
    Run(t_jpatcher *p, Bytes &in) : p_(p), c_(tyxtest::controller_of(p)), in_(in) {}
    ~Run()
    {
        for (void *o : owned_)
            object_free(o);
    }

    void step()
    {
        unsigned op = in_.next() % 21;
        switch (op) {
        case 0:
        case 1:
            send(op ? "sizeboxes" : "moveboxes",
                 join({sym(rectname()), num(in_.number()), num(in_.number())}, boxes()));
            break;
        case 2:
            send("setboxrect", {sym(rectname()), lng(1), box(), num(in_.next()), num(in_.next()),
                                num(10 + in_.next() % 90), num(22)});
            break;
        case 3:
            send("newobjects", {lng(in_.next() % 2 ? 17 : 0), obj(keep(box_entry(in_)))});
            break;
        case 4:
            send("removeobjects", boxes());
            break;
        case 5:
            send("newlines", {obj(keep(line_entry()))});
            break;
        case 6:
            send("removelines", {cord()});
            break;
        case 7:
            send("cut", boxes());
            break;
        case 8:
            send("copy", boxes());
            send("paste", {});
            break;
        case 9:
            send("duplicate", boxes());
            break;
        case 10: {
            dictionary *d = keep(dictionary_new());
            atom e = obj(box_entry(in_));
            dictionary_appendatoms(d, S("boxes"), 1, &e);
            send("replace", join({obj(d)}, boxes()));
            break;
        }
        case 11: {
            std::vector<atom> pairs;
            for (unsigned i = 0, n = in_.next() % 4; i < n; ++i) {
                pairs.push_back(box());
                pairs.push_back(in_.next() % 3 ? box() : sym(""));
            }
            send("setzorder", pairs);
            break;
        }
        case 12: {
            const char *m[] = {"bringtofront", "sendtoback", "bringforward",
                               "sendbackward", "includebg",  "excludebg"};
            send(m[in_.next() % 6], boxes());
            break;
        }
        case 13:
            send("alignboxes", join({sym("patching_rect")}, boxes()));
            break;
        case 14:
            send(in_.next() % 2 ? "route" : "alignlines", {cord()});
            break;
        case 15: {
            const char *m[] = {"hide",
                               "show",
                               "ignoreclick",
                               "respondtoclick",
                               "addtopresentation",
                               "removefrompresentation"};
            send(m[in_.next() % 6], boxes());
            break;
        }
        case 16:
            send("setattr",
                 join({sym(in_.next() % 2 ? "hidden" : "ignoreclick"), lng(1), lng(in_.next() & 1)},
                      boxes()));
            break;
        case 17:
            send("setpatcherattr", {sym("gridsize"), lng(2), num(in_.next()), num(in_.next())});
            break;
        case 18:
            if (open_ < 3 && jpatchercontroller_begintransaction(c_, "fuzz") == 0)
                ++open_;
            break;
        case 19:
            if (open_ > 0) {
                if (in_.next() % 2)
                    jpatchercontroller_endtransaction(c_);
                else
                    jpatchercontroller_canceltransaction(c_);
                --open_;
            }
            break;
        default:
            if (open_ == 0) { // undo and redo between edits, never inside one
                if (in_.next() % 2)
                    jpatchercontroller_undo(c_);
                else
                    jpatchercontroller_redo(c_);
            }
            break;
        }
    }

    void close()
    {
        while (open_-- > 0)
            jpatchercontroller_endtransaction(c_);
    }

private:
    template <typename T> T *keep(T *o)
    {
        owned_.push_back(o);
        return o;
    }
    static atom sym(const char *s)
    {
        atom a;
        atom_setsym(&a, S(s));
        return a;
    }
    static atom lng(t_atom_long v)
    {
        atom a;
        atom_setlong(&a, v);
        return a;
    }
    static atom num(double v)
    {
        atom a;
        atom_setfloat(&a, v);
        return a;
    }
    static atom obj(void *o)
    {
        atom a;
        atom_setobj(&a, o);
        return a;
    }
    static std::vector<atom> join(std::vector<atom> a, const std::vector<atom> &b)
    {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    }
    const char *rectname() { return in_.next() % 4 ? "patching_rect" : "presentation_rect"; }

    // A box by id: one of the patcher's, now and then one it does not hold.
    atom box()
    {
        std::vector<void *> all = linklist_items(p_->boxes);
        unsigned k = in_.next();
        if (all.empty() || k % 16 == 15)
            return sym("obj-999");
        return sym(static_cast<t_jbox *>(all[k % all.size()])->b_id->s_name);
    }
    std::vector<atom> boxes()
    {
        std::vector<atom> out;
        for (unsigned i = 0, n = 1 + in_.next() % 3; i < n; ++i)
            out.push_back(box());
        return out;
    }
    atom cord()
    {
        std::vector<void *> all = linklist_items(p_->lines);
        if (all.empty())
            return sym("obj-999");
        return obj(keep(jpatcher_monikerforobject(p_, all[in_.next() % all.size()])));
    }
    dictionary *line_entry()
    {
        atom from = box(), to = box();
        dictionary *outer = dictionary_new();
        dictionary *d = dictionary_new();
        atom src[2] = {from, lng(in_.next() % 3)}, dst[2] = {to, lng(in_.next() % 3)};
        dictionary_appendatoms(d, S("source"), 2, src);
        dictionary_appendatoms(d, S("destination"), 2, dst);
        dictionary_appenddictionary(outer, S("patchline"), reinterpret_cast<object *>(d));
        return outer;
    }
    void send(const char *sel, std::vector<atom> args)
    {
        atom rv;
        object_method_typed(c_, S(sel), static_cast<t_atom_long>(args.size()), args.data(), &rv);
    }

    t_jpatcher *p_;
    t_jpatchercontroller *c_;
    Bytes &in_;
    int open_ = 0;
    std::vector<void *> owned_;
};


// The edits of the input on a new patcher, then undone, redone and undone
// again: empty when every dictionary was the one it had to be, else what
// differed.
inline std::string edit_and_undo(const uint8_t *data, size_t size)
{
    install_clipboard();
    t_jpatcher *p = make_patcher();
    if (!p || !controller_of(p))
        return "no patcher or no controller";
    t_jpatchercontroller *c = controller_of(p);
    std::string start = patcher_text(p), failure;
    Bytes in{data, size};
    {
        Run run(p, in);
        for (int steps = 0; !in.done() && steps < 40; ++steps)
            run.step();
        run.close();
        while (jpatchercontroller_canredo(c))
            jpatchercontroller_redo(c);
        std::string end = patcher_text(p);
        while (jpatchercontroller_canundo(c))
            jpatchercontroller_undo(c);
        if (patcher_text(p) != start)
            failure = "undoing every edit:\n" + start + "\n" + patcher_text(p);
        while (failure.empty() && jpatchercontroller_canredo(c))
            jpatchercontroller_redo(c);
        if (failure.empty() && patcher_text(p) != end)
            failure = "redoing every edit:\n" + end + "\n" + patcher_text(p);
        while (failure.empty() && jpatchercontroller_canundo(c))
            jpatchercontroller_undo(c);
        if (failure.empty() && patcher_text(p) != start)
            failure = "undoing them again:\n" + start + "\n" + patcher_text(p);
    }
    object_free(p);
    clear_clipboard();
    return failure;
}

} // namespace tyxtest::editfuzz
