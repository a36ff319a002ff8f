// Random edits on a patcher and every one of them undone, for the fuzz
// harness of the editing controller and the test that runs its seeds: a
// patcher of six object boxes (two in the background group) and five
// cords; the edits the input's bytes pick, sent by message to its
// controller, among them pastes of outside text put on the clipboard, each
// undone and redone as it is made (the dictionary must be the one from
// before it, then the one after it); then everything undone (the
// dictionary must be the one it started with), redone (the one it ended
// with) and undone again. Uses no test framework.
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

    // One edit or undo step; false for an undo or a redo.
    bool step()
    {
        unsigned pick = in_.next();
        if (pick >= 231) { // above the range the other steps were chosen in
            outside();
            return true;
        }
        unsigned op = pick % 21;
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
            return false;
        }
        return true;
    }

    // Whether no transaction is open.
    bool idle() const { return open_ == 0; }
    // Whether the next step puts outside text on the clipboard and pastes it.
    bool outside_next() const { return in_.at < in_.size && in_.data[in_.at] >= 231; }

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
    // Text from outside put on the clipboard, as another program or a user
    // may leave it there, then pasted or pasted in place of boxes.
    void outside()
    {
        std::string t;
        auto id = [this]() {
            atom a = box();
            return std::string(atom_getsym(&a)->s_name);
        };
        auto port = [this]() { return std::to_string(in_.next() % 3); };
        switch (in_.next() % 6) {
        case 0:
            t = "{\"boxes\": []}";
            break;
        case 1: // a patcher file's whole text
            t = "{\"patcher\": {\"fileversion\": 1, \"boxes\": [{\"box\": {\"tyxclass\": "
                "\"newobj\", \"id\": \"obj-1\", \"text\": \"" +
                std::string(k_texts[in_.next() % (sizeof k_texts / sizeof *k_texts)]) +
                "\", \"patching_rect\": [300.0, 300.0, 60.0, 22.0]}}], \"lines\": []}}";
            break;
        case 2: // a cord between boxes the patcher has
            t = "{\"boxes\": [], \"lines\": [{\"patchline\": {\"source\": [\"" + id() + "\", " +
                port() + "], \"destination\": [\"" + id() + "\", " + port() + "]}}]}";
            break;
        case 3: // a box whose id the patcher may have, wired to one it has
            t = "{\"boxes\": [{\"box\": {\"tyxclass\": \"newobj\", \"id\": \"" + id() +
                "\", \"text\": \"+ 1\", \"patching_rect\": [10.0, 10.0, 60.0, 22.0]}}], "
                "\"lines\": [{\"patchline\": {\"source\": [\"" +
                id() + "\", 0], \"destination\": [\"" + id() + "\", " + port() + "]}}]}";
            break;
        case 4:
        case 5: { // old text, numbering boxes from the patcher's newest
            bool own = in_.next() % 4 == 0;
            if (own)
                t = "tyx v2;\r#N vpatcher 10 10 300 300;\r";
            for (unsigned i = 0, n = 1 + in_.next() % 4; i < n; ++i) {
                std::string a = std::to_string(in_.next() % 4), b = std::to_string(in_.next() % 4);
                switch (in_.next() % 3) {
                case 0:
                    t += "#P newex " + std::to_string(in_.next()) + " " +
                         std::to_string(in_.next()) + " 40 196617 " +
                         k_texts[in_.next() % (sizeof k_texts / sizeof *k_texts)] + ";\r";
                    break;
                case 1:
                    t += "#P connect " + a + " " + port() + " " + b + " " + port() + ";\r";
                    break;
                default:
                    t += "#P fasten " + a + " " + port() + " " + b + " " + port() + " 5 5 40 40;\r";
                    break;
                }
            }
            if (own)
                t += "#P pop;\r";
            break;
        }
        }
        if (auto *clip = static_cast<object *>(object_new(S("nobox"), S("clipboard")))) {
            object_method(clip, S("setdata"), static_cast<t_atom_long>(t.size()),
                          static_cast<t_atom_long>(1), t.c_str());
            object_free(clip);
        }
        if (in_.next() % 3)
            send("paste", {lng(in_.next() % 2 ? 83 : 0)});
        else
            send("pastereplace", boxes());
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


// The patcher's dictionary as undo restores it: a placeholder object grows
// ports for the cords made to it and keeps them until it is freed, so the
// port counts of placeholder boxes are left out.
inline std::string undo_text(t_jpatcher *p)
{
    dictionary *d = dictionary_new();
    jpatcher_appendtodictionary(p, d);
    object *pd = nullptr, *boxes = nullptr;
    if (dictionary_getdictionary(d, S("patcher"), &pd) == 0 && pd &&
        dictionary_getatomarray(reinterpret_cast<dictionary *>(pd), S("boxes"), &boxes) == 0 &&
        boxes) {
        t_atom_long n = 0;
        atom *av = nullptr;
        atomarray_getatoms(reinterpret_cast<atomarray *>(boxes), &n, &av);
        for (t_atom_long i = 0; i < n; ++i) {
            object *box = nullptr;
            auto *entry = static_cast<dictionary *>(atom_getobj(av + i));
            if (!entry || dictionary_getdictionary(entry, S("box"), &box) != 0 || !box)
                continue;
            auto *b = reinterpret_cast<dictionary *>(box);
            symbol *id = nullptr;
            dictionary_getsym(b, S("id"), &id);
            t_jbox *held = id ? jpatcher_getboxfromid(p, id) : nullptr;
            if (held && held->b_object && object_classname(held->b_object) == S("jbogus")) {
                dictionary_deleteentry(b, S("numinlets"));
                dictionary_deleteentry(b, S("numoutlets"));
            }
        }
    }
    std::string text = describe_dictionary(d, true);
    object_free(d);
    return text;
}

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
    std::string start = undo_text(p), failure;
    Bytes in{data, size};
    auto undoable = [c]() { return jundo_commandgroup_getsize(jundo_getundostack(c->undo, 0)); };
    {
        Run run(p, in);
        // Each paste of outside text undone and redone as it is made: back to
        // the dictionary from before it, then to the one after it; one that
        // left nothing to undo changed nothing.
        for (int steps = 0; !in.done() && steps < 40; ++steps) {
            const bool check = failure.empty() && run.idle() && run.outside_next();
            const std::string before = check ? undo_text(p) : std::string();
            const t_atom_long had = check ? undoable() : 0;
            run.step();
            if (!check)
                continue;
            const std::string after = undo_text(p);
            const std::string at = "outside text at step " + std::to_string(steps);
            if (undoable() <= had) {
                if (after != before)
                    failure = at + " changed the patcher and left nothing to undo:\n" + before +
                              "\n" + after;
                continue;
            }
            jpatchercontroller_undo(c);
            if (undo_text(p) != before)
                failure = "undoing " + at + ":\n" + before + "\n" + undo_text(p);
            jpatchercontroller_redo(c);
            if (failure.empty() && undo_text(p) != after)
                failure = "redoing " + at + ":\n" + after + "\n" + undo_text(p);
        }
        run.close();
        while (jpatchercontroller_canredo(c))
            jpatchercontroller_redo(c);
        std::string end = undo_text(p);
        while (jpatchercontroller_canundo(c))
            jpatchercontroller_undo(c);
        if (undo_text(p) != start)
            failure = "undoing every edit:\n" + start + "\n" + undo_text(p);
        while (failure.empty() && jpatchercontroller_canredo(c))
            jpatchercontroller_redo(c);
        if (failure.empty() && undo_text(p) != end)
            failure = "redoing every edit:\n" + end + "\n" + undo_text(p);
        while (failure.empty() && jpatchercontroller_canundo(c))
            jpatchercontroller_undo(c);
        if (failure.empty() && undo_text(p) != start)
            failure = "undoing them again:\n" + start + "\n" + undo_text(p);
    }
    object_free(p);
    clear_clipboard();
    return failure;
}

} // namespace tyxtest::editfuzz
