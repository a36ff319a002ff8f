// A patcher file's object boxes and cords made the way a loaded patcher makes
// them, for the black-box tests and the benchmark of the expression boxes
// while the patcher model and the "#N" registry are not in the tree: the file
// is read by the JSON reader, each box's text is turned into atoms whose first
// names a box in the given registry entries, the constructor is called with
// the rest, and each line joins an outlet of its source to an inlet of its
// destination. Once patchers load their own boxes this gives way to loading
// the file itself.
#pragma once

#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "boxes/registry_entries_internal.h"
#include "files/jsonreader_internal.h"
#include "tyx/atomarray.h"
#include "tyx/atoms.h"
#include "tyx/dictionary.h"
#include "tyx/inout.h"
#include "tyx/memory.h"
#include "tyx/obex.h"
#include "tyx/symbols.h"
#include "tyx/typedcalls.h"

namespace tyxtest {

class PatchFile {
public:
    PatchFile(const std::string &path, std::vector<tyx::boxes::registry_entry> entries)
        : entries_(std::move(entries))
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        std::string json = text.str();
        atom top{};
        if (json.empty() ||
            jsonreader_parsedocument(path.c_str(), json.c_str(), json.size(), &top) != 0)
            return;
        doc_ = static_cast<dictionary *>(atom_getobj(&top));
        object *p = nullptr;
        if (!doc_ || dictionary_getdictionary(doc_, gensym("patcher"), &p) != 0 || !p)
            return;
        auto *patcher = reinterpret_cast<dictionary *>(p);
        each(patcher, "boxes", "box", [this](dictionary *box) { make_box(box); });
        each(patcher, "lines", "patchline", [this](dictionary *line) { connect(line); });
        ok_ = true;
    }
    ~PatchFile()
    {
        for (auto &b : boxes_)
            if (b.second)
                object_free(b.second);
        if (doc_)
            object_free(doc_);
    }
    PatchFile(const PatchFile &) = delete;
    PatchFile &operator=(const PatchFile &) = delete;

    bool ok() const { return ok_; }
    // The object of the box with that id, or null.
    void *box(const char *id) const
    {
        auto it = boxes_.find(id);
        return it == boxes_.end() ? nullptr : it->second;
    }
    size_t boxcount() const { return boxes_.size(); }
    int cords = 0;

private:
    template <typename F> static void each(dictionary *d, const char *key, const char *inner, F f)
    {
        object *arr = nullptr;
        if (dictionary_getatomarray(d, gensym(key), &arr) != 0 || !arr)
            return;
        t_atom_long n = 0;
        atom *av = nullptr;
        atomarray_getatoms(reinterpret_cast<atomarray *>(arr), &n, &av);
        for (t_atom_long i = 0; i < n; ++i) {
            auto *wrapper = static_cast<dictionary *>(atom_getobj(&av[i]));
            object *o = nullptr;
            if (wrapper && dictionary_getdictionary(wrapper, gensym(inner), &o) == 0 && o)
                f(reinterpret_cast<dictionary *>(o));
        }
    }

    void make_box(dictionary *box)
    {
        const char *id = nullptr, *text = nullptr;
        if (dictionary_getstring(box, gensym("id"), &id) != 0 ||
            dictionary_getstring(box, gensym("text"), &text) != 0 || !id || !text)
            return;
        t_atom_long ac = 0;
        atom *av = nullptr;
        atom_setparse(&ac, &av, text);
        void *made = nullptr;
        if (ac > 0 && av[0].a_type == A_SYM)
            for (const auto &e : entries_)
                if (!std::strcmp(e.name, av[0].a_w.w_sym->s_name)) {
                    using gimme = void *(*)(symbol *, t_atom_long, atom *);
                    made = reinterpret_cast<gimme>(e.fn)(av[0].a_w.w_sym, ac - 1, av + 1);
                    break;
                }
        if (av)
            sysmem_freeptr(av);
        boxes_[id] = made;
    }

    void connect(dictionary *line)
    {
        t_atom_long ns = 0, nd = 0;
        atom *src = nullptr, *dst = nullptr;
        if (dictionary_getatoms(line, gensym("source"), &ns, &src) != 0 ||
            dictionary_getatoms(line, gensym("destination"), &nd, &dst) != 0 || ns < 2 || nd < 2)
            return;
        void *from = box(atom_getsym(&src[0])->s_name), *to = box(atom_getsym(&dst[0])->s_name);
        if (!from || !to)
            return;
        outlet *o = outlet_nth(from, atom_getlong(&src[1]));
        void *i = inlet_nth(to, atom_getlong(&dst[1]));
        if (o && i && outlet_add(o, i) == 0)
            ++cords;
    }

    std::vector<tyx::boxes::registry_entry> entries_;
    dictionary *doc_ = nullptr;
    std::map<std::string, void *> boxes_;
    bool ok_ = false;
};

} // namespace tyxtest
