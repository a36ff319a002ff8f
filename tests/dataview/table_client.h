// A scripted client whose cells are texts the test sets, column by column
// (cells()["name"][i] is the text of row R(i) in column "name"), with each
// cell's value the number its text starts with. It records in the shared log
// (dataview_fixture.h) what it is told, not what it is asked, except where a
// test counts the requests ("ask" lines, when asking() is set).
#pragma once

#include <cstdlib>
#include <map>

#include "dataview_fixture.h"
#include "patcher/patcher_hooks.h"
#include "tyx/jgraphics.h"
#include "tyx/jpath.h"

namespace dvtest {

inline std::map<std::string, std::vector<std::string>> &cells()
{
    static std::map<std::string, std::vector<std::string>> c;
    return c;
}

inline bool &asking()
{
    static bool a = false;
    return a;
}

inline int row_index(void *row)
{
    auto *p = static_cast<int *>(row);
    return p >= g_rows && p < g_rows + k_rows ? static_cast<int>(p - g_rows) : -1;
}

inline const std::string *cell_of(symbol *col, void *row)
{
    auto it = cells().find(sym_name(col));
    int i = row_index(row);
    if (it == cells().end() || i < 0 || i >= static_cast<int>(it->second.size()))
        return nullptr;
    return &it->second[static_cast<size_t>(i)];
}

inline void *tc_getcelltext(client *, symbol *col, void *row, char *text, t_atom_long size)
{
    if (asking())
        log().push_back("ask " + sym_name(col) + " " + row_name(row));
    if (const std::string *t = cell_of(col, row))
        std::snprintf(text, static_cast<size_t>(size), "%s", t->c_str());
    return nullptr;
}

inline void *tc_getcellvalue(client *, symbol *col, void *row, t_atom_long *argc, atom *argv)
{
    const std::string *t = cell_of(col, row);
    if (!t || *argc < 1)
        return nullptr;
    atom_setfloat(argv, std::atof(t->c_str()));
    *argc = 1;
    return nullptr;
}

inline void *tc_cell(client *, symbol *col, void *row, const char *what)
{
    log().push_back(std::string(what) + " " + sym_name(col) + " " + row_name(row));
    return nullptr;
}
inline void *tc_selected(client *x, symbol *col, void *row)
{
    return tc_cell(x, col, row, "selected");
}
inline void *tc_doubleclick(client *x, symbol *col, void *row)
{
    return tc_cell(x, col, row, "doubleclick");
}
inline void *tc_begin(client *x, symbol *col, void *row) { return tc_cell(x, col, row, "begin"); }
inline void *tc_end(client *x, symbol *col, void *row) { return tc_cell(x, col, row, "end"); }
inline void *tc_value(client *, symbol *col, void *row, t_atom_long argc, atom *argv)
{
    std::string line = "value " + sym_name(col) + " " + row_name(row);
    for (t_atom_long i = 0; i < argc; ++i) {
        line += ' ';
        line += atom_string(argv + i);
    }
    log().push_back(line);
    return nullptr;
}
inline void *tc_selectedrow(client *, void *row)
{
    log().push_back("selectedrow " + row_name(row));
    return nullptr;
}

// The custom sort: the sort record the client was last given, and the
// comparison that reads it (numbers of the sorted column, larger first
// going forward).
inline t_sortrecord *&last_sortrecord()
{
    static t_sortrecord *r = nullptr;
    return r;
}
inline void *tc_sortdata(client *, symbol *col, t_sortrecord *r)
{
    log().push_back("sortdata " + sym_name(col) + (r && r->forward ? " forward" : " back"));
    last_sortrecord() = r;
    return nullptr;
}
inline t_atom_long tc_bigfirst(void *a, void *b)
{
    t_sortrecord *r = last_sortrecord();
    const std::string *ta = cell_of(r->column->name, a), *tb = cell_of(r->column->name, b);
    double va = ta ? std::atof(ta->c_str()) : 0, vb = tb ? std::atof(tb->c_str()) : 0;
    return r->forward ? va >= vb : va <= vb;
}

// A column's menu: "one", a separator and "three", the middle item disabled.
inline void *tc_colmenu(client *, symbol *col, void *row, t_atom_long *argc, atom *argv,
                        char **enabled)
{
    atom_setsym(argv, gensym("one"));
    atom_setsym(argv + 1, gensym("-"));
    atom_setsym(argv + 2, gensym("three"));
    *argc = 3;
    *enabled = static_cast<char *>(sysmem_newptrclear(3));
    (*enabled)[0] = (*enabled)[2] = 1;
    return nullptr;
}
inline void *tc_colmenuresult(client *, symbol *col, void *row, t_atom_long item)
{
    log().push_back("menuresult " + sym_name(col) + " " + row_name(row) + " " +
                    std::to_string(item));
    return nullptr;
}
inline void *tc_hint(client *, symbol *col, void *row, const char **headline, const char **text,
                     char *ismessage, char *usertext)
{
    *headline = "cell";
    *text = row_index(row) == 0 ? "first" : "other";
    return nullptr;
}
// The characters a label may take: a symbol, whose address must come back
// whole.
inline symbol *tc_filterval(client *, symbol *, void *) { return gensym("0123456789."); }
inline object *tc_rowobject(client *x, void *row) { return row ? &x->ob : nullptr; }
// A client's own cell painting: a red square 2 pixels inside the cell,
// through the context the patcher view was lent.
inline void tc_paint(client *, object *pv, symbol *col, void *row, double w, double h,
                     t_atom_long selected)
{
    log().push_back("paint " + sym_name(col) + " " + row_name(row));
    if (t_jgraphics *g = tyx::patcher::view_jgraphics(pv)) {
        jgraphics_set_source_rgba(g, 1, 0, 0, 1);
        jgraphics_rectangle(g, 2, 2, w - 4, h - 4);
        jgraphics_fill(g);
    }
}

inline object *table_client_new()
{
    static tyxtest::PerStart<mclass *> made;
    mclass *c = made.get([] {
        mclass *k = class_new("dvtest_table", nullptr, nullptr, sizeof(client), nullptr, 0);
        const struct {
            method m;
            const char *name;
        } methods[] = {
            {TYX_METHOD(tc_getcelltext), "getcelltext"},
            {TYX_METHOD(tc_getcellvalue), "getcellvalue"},
            {TYX_METHOD(tc_selected), "selected"},
            {TYX_METHOD(tc_selectedrow), "selectedrow"},
            {TYX_METHOD(tc_doubleclick), "doubleclick"},
            {TYX_METHOD(tc_begin), "beginvalue"},
            {TYX_METHOD(tc_end), "endvalue"},
            {TYX_METHOD(tc_value), "setvalue"},
            {TYX_METHOD(tc_sortdata), "sortdata"},
            {TYX_METHOD(tc_bigfirst), "bigfirst"},
            {TYX_METHOD(tc_colmenu), "colmenu"},
            {TYX_METHOD(tc_colmenuresult), "colmenuresult"},
            {TYX_METHOD(tc_hint), "hint"},
            {TYX_METHOD(tc_rowobject), "getrowobject"},
            {TYX_METHOD(tc_paint), "paintcell"},
            {TYX_METHOD(tc_filterval), "getcellfilterval"},
        };
        for (const auto &m : methods)
            class_addmethod(k, m.m, m.name, A_CANT, 0);
        class_register(S("nobox"), k);
        return k;
    });
    return static_cast<object *>(object_alloc(c));
}

// The rows in display order, by name ("r0 r2 r1").
inline std::string order(object *dv)
{
    std::string out;
    for (t_atom_long i = 0; i < jdataview_getnumrows(dv); ++i) {
        if (!out.empty())
            out += ' ';
        out += row_name(jdataview_id2row(dv, i));
    }
    return out;
}

// A fresh client table: the column's texts, one row each, added as rows
// R(0) .. R(n - 1).
inline void fill(object *dv, const std::string &column, const std::vector<std::string> &texts)
{
    cells()[column] = texts;
    for (size_t i = 0; i < texts.size(); ++i)
        if (jdataview_row2id(dv, R(static_cast<int>(i))) < 0)
            jdataview_addrow(dv, R(static_cast<int>(i)));
}

} // namespace dvtest
