// The cell components through a scripted client that keeps each cell's
// value (atoms, by column and row), answers the kinds and options of its
// columns' cells, their menus, units, file types and description, and
// records every change it is told in the shared log ("begin c r0",
// "value c r0 0", "end c r0"). A value may be held to limits, and a test
// may act at the moment a value arrives (the client making its table
// again).
#pragma once

#include <functional>
#include <map>
#include <utility>

#include "component_fixture.h"
#include "dataview/cells/cells_internal.h"

namespace dvtest {

using tyx::dataview::DataTableComponent;

// Values are kept per cell under "column/row", while kinds, menus, units and file types are kept
// per column, so each row of a column gets the same answer from those. Assigning a fresh
// cell_script{} puts all of it back to the start.
struct cell_script {
    std::map<std::string, std::vector<atom>> values;                  // "column/row"
    std::map<std::string, std::pair<t_atom_long, t_atom_long>> kinds; // column: kind, options
    std::map<std::string, std::vector<std::string>> menus;            // column: items
    std::map<std::string, std::vector<std::string>> units;
    std::map<std::string, std::vector<t_fourcc>> filetypes;
    double lowest = -1e9, highest = 1e9; // numbers are held inside
    // Called at the end of cc_setvalue, once the value is stored and logged, so it sees the new
    // value already in place.
    std::function<void()> onvalue;
};

inline cell_script &script()
{
    static cell_script s;
    return s;
}

// Rows outside g_rows are all named "r?" and would share one key, so cells under test need rows
// made with R(). CellsTest::value spells its keys the same way.
inline std::string key_of(symbol *col, void *row) { return sym_name(col) + "/" + row_name(row); }

inline atom sym_atom(const char *s)
{
    atom a;
    atom_setsym(&a, gensym(s));
    return a;
}
inline atom long_atom(t_atom_long v)
{
    atom a;
    atom_setlong(&a, v);
    return a;
}
inline atom float_atom(double v)
{
    atom a;
    atom_setfloat(&a, v);
    return a;
}

// Joins atoms with single spaces. An empty symbol is written as a pair of quotes so that it still
// shows: the atoms 1 and an empty symbol give 1 "", and no atoms give an empty string.
inline std::string atoms_text(t_atom_long argc, const atom *argv)
{
    std::string line;
    for (t_atom_long i = 0; i < argc; ++i) {
        if (i)
            line += ' ';
        line += argv[i].a_type == A_SYM && !atom_getsym(argv + i)->s_name[0]
                    ? "\"\""
                    : atom_string(argv + i);
    }
    return line;
}

inline void *cc_getcellvalue(client *, symbol *col, void *row, t_atom_long *argc, atom *argv)
{
    auto it = script().values.find(key_of(col, row));
    // A cell without a stored value leaves *argc and argv as the caller set them.
    if (it == script().values.end())
        return nullptr;
    // *argc is the room in argv on the way in and the number of atoms written on the way out. With
    // three atoms stored and room for one, one is copied and *argc becomes 1.
    t_atom_long n = std::min<t_atom_long>(*argc, static_cast<t_atom_long>(it->second.size()));
    for (t_atom_long i = 0; i < n; ++i)
        argv[i] = it->second[static_cast<size_t>(i)];
    *argc = n;
    return nullptr;
}

inline void *cc_getcelltext(client *, symbol *col, void *row, char *text, t_atom_long size)
{
    auto it = script().values.find(key_of(col, row));
    if (it != script().values.end())
        std::snprintf(
            text, static_cast<size_t>(size), "%s",
            atoms_text(static_cast<t_atom_long>(it->second.size()), it->second.data()).c_str());
    return nullptr;
}

inline void *cc_setvalue(client *, symbol *col, void *row, t_atom_long argc, atom *argv)
{
    // The limits work on this copy, so the script stores the held value while the log shows what
    // was sent. With highest at 10, sending 12 stores 10 and logs "value c r0 12".
    std::vector<atom> v(argv, argv + argc);
    if (!v.empty() && (v[0].a_type == A_LONG || v[0].a_type == A_FLOAT)) {
        double n = atom_getfloat(&v[0]);
        double held = std::min(script().highest, std::max(script().lowest, n));
        // The atom is rewritten only when a limit moved it, and it keeps its type. A long held to
        // a fractional limit is truncated: 3 against a highest of 2.5 is stored as 2.
        if (held != n) {
            if (v[0].a_type == A_LONG)
                atom_setlong(&v[0], static_cast<t_atom_long>(held));
            else
                atom_setfloat(&v[0], held);
        }
    }
    script().values[key_of(col, row)] = v;
    log().push_back("value " + sym_name(col) + " " + row_name(row) + " " + atoms_text(argc, argv));
    if (script().onvalue)
        script().onvalue();
    return nullptr;
}

inline void *cc_begin(client *, symbol *col, void *row)
{
    log().push_back("begin " + sym_name(col) + " " + row_name(row));
    return nullptr;
}
inline void *cc_end(client *, symbol *col, void *row)
{
    log().push_back("end " + sym_name(col) + " " + row_name(row));
    return nullptr;
}

inline void *cc_comp(client *, symbol *col, void *row, t_atom_long *kind, t_atom_long *options)
{
    auto it = script().kinds.find(sym_name(col));
    // A column missing from kinds leaves both results unwritten, so the caller's starting values
    // stand.
    if (it != script().kinds.end()) {
        *kind = it->second.first;
        *options = it->second.second;
    }
    return nullptr;
}

inline void *cc_getcellmenu(client *, symbol *col, void *row, t_atom_long *argc, atom *argv,
                            char **enabled)
{
    auto it = script().menus.find(sym_name(col));
    if (it == script().menus.end())
        return nullptr;
    // The count goes in as room and comes out as items written, as in cc_getcellvalue. enabled is
    // not touched.
    t_atom_long n = std::min<t_atom_long>(*argc, static_cast<t_atom_long>(it->second.size()));
    for (t_atom_long i = 0; i < n; ++i)
        argv[i] = sym_atom(it->second[static_cast<size_t>(i)].c_str());
    *argc = n;
    return nullptr;
}

inline void *cc_unitsyms(client *, symbol *col, void *row, t_atom_long *count, atom **units)
{
    auto it = script().units.find(sym_name(col));
    if (it == script().units.end())
        return nullptr;
    // The array is newly allocated for each call and no pointer to it is kept here, so it is the
    // caller's to free. cc_filetypes does the same and also sets *alloc.
    auto n = static_cast<t_atom_long>(it->second.size());
    *units = static_cast<atom *>(sysmem_newptr(static_cast<t_atom_long>(n * sizeof(atom))));
    for (t_atom_long i = 0; i < n; ++i)
        (*units)[i] = sym_atom(it->second[static_cast<size_t>(i)].c_str());
    *count = n;
    return nullptr;
}

inline void *cc_filetypes(client *, symbol *col, void *row, t_atom_long *count, t_fourcc **types,
                          char *alloc)
{
    auto it = script().filetypes.find(sym_name(col));
    if (it == script().filetypes.end())
        return nullptr;
    auto n = static_cast<t_atom_long>(it->second.size());
    *types = static_cast<t_fourcc *>(sysmem_newptr(static_cast<t_atom_long>(n * sizeof(t_fourcc))));
    for (t_atom_long i = 0; i < n; ++i)
        (*types)[i] = it->second[static_cast<size_t>(i)];
    *count = n;
    *alloc = 1;
    return nullptr;
}

inline void *cc_description(client *, symbol *col, void *row, char *text)
{
    // text must have room for 64 bytes. "about " and the closing null take seven of them, so a
    // column name is cut after 57 characters.
    std::snprintf(text, 64, "about %s", sym_name(col).c_str());
    return nullptr;
}

inline object *cells_client_new()
{
    static tyxtest::PerStart<mclass *> made;
    mclass *c = made.get([] {
        mclass *k = class_new("dvtest_cells", nullptr, nullptr, sizeof(client), nullptr, 0);
        const struct {
            method m;
            const char *name;
        } methods[] = {
            {TYX_METHOD(cc_getcellvalue), "getcellvalue"},
            {TYX_METHOD(cc_getcelltext), "getcelltext"},
            {TYX_METHOD(cc_setvalue), "setvalue"},
            {TYX_METHOD(cc_begin), "beginvalue"},
            {TYX_METHOD(cc_end), "endvalue"},
            {TYX_METHOD(cc_comp), "comp"},
            {TYX_METHOD(cc_getcellmenu), "getcellmenu"},
            {TYX_METHOD(cc_unitsyms), "getcellunitsyms"},
            {TYX_METHOD(cc_filetypes), "getcellfiletypes"},
            {TYX_METHOD(cc_description), "getcelldescription"},
        };
        // Messages are found by the names in the table. "comp", "setvalue", "beginvalue" and
        // "endvalue" must stay the same as those cells_column gives its columns.
        for (const auto &m : methods)
            class_addmethod(k, m.m, m.name, A_CANT, 0);
        class_register(S("nobox"), k);
        return k;
    });
    return static_cast<object *>(object_alloc(c));
}

class CellsTest : public TableTest {
protected:
    void SetUp() override
    {
        // The base goes first: it makes the model and gives it the table client, which the last
        // line here replaces with the cell client.
        TableTest::SetUp();
        script() = cell_script{};
        ccl = cells_client_new();
        // Once in made, the client is freed by DataViewTest::TearDown, after the model that refers
        // to it.
        made.push_back(ccl);
        jdataview_setclient(dv, ccl);
    }
    void TearDown() override
    {
        // Cleared before the base frees the views and the model, because onvalue may hold
        // references to locals of a test body that has already ended.
        script() = cell_script{};
        TableTest::TearDown();
    }
    // A column whose cells the script's kinds give, its value messages the
    // client's.
    object *cells_column(const char *name, t_atom_long kind, t_atom_long options,
                         t_atom_long width = 100)
    {
        object *c = column(name, width);
        jcolumn_setrowcomponentmsg(c, S("comp"));
        jcolumn_setvaluemsg(c, S("setvalue"), S("beginvalue"), S("endvalue"));
        script().kinds[name] = {kind, options};
        return c;
    }
    void value(const char *column, int row, std::vector<atom> atoms)
    {
        // Stored directly: nothing is logged, the limits are not applied and onvalue is not
        // called. value("c", 0, ...) fills the key "c/r0".
        script().values[std::string(column) + "/" + row_name(R(row))] = std::move(atoms);
    }
    template <class T> T *cell(DataViewComponent *c, int row, object *column)
    {
        // Gives null when the cell has no component or one of another type, so a test can check
        // the kind of component by asking for T.
        return dynamic_cast<T *>(c->getCellComponent(row, static_cast<int>(jcolumn_getid(column))));
    }
    object *ccl = nullptr;
};

// A mouse event on a component at a point of its own.
inline juce::MouseEvent mouse_at(juce::Component *on, juce::Point<int> p, juce::Point<int> down,
                                 juce::ModifierKeys mods = {})
{
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), p.toFloat(), mods,
                            juce::MouseInputSource::defaultPressure, 0, 0, 0, 0, on, on,
                            juce::Time::getCurrentTime(), down.toFloat(),
                            juce::Time::getCurrentTime(), 1, p != down);
}

// The menus the scripted presenter was shown ("-" a separator, "# " a
// header, "(off)" a disabled item, "(on)" a ticked one), and what it chooses.
inline std::vector<std::vector<std::string>> &menus_shown()
{
    // CellsTest does not clear this list or reset menu_choice, so both carry over from one test to
    // the next unless a test sets them.
    static std::vector<std::vector<std::string>> m;
    return m;
}
inline int &menu_choice()
{
    // 0 is what a JUCE menu returns when it is dismissed without a choice.
    static int c = 0;
    return c;
}
inline int scripted_presenter(juce::PopupMenu &menu, const juce::PopupMenu::Options &)
{
    std::vector<std::string> items;
    // The iterator stays on the top level, so a submenu appears as one item and its contents are
    // not listed. A disabled, ticked item 3 reads "3 Name (off) (on)".
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();) {
        const juce::PopupMenu::Item &item = it.getItem();
        if (item.isSeparator)
            items.push_back("-");
        else if (item.isSectionHeader)
            items.push_back("# " + item.text.toStdString());
        else
            items.push_back(std::to_string(item.itemID) + " " + item.text.toStdString() +
                            (item.isEnabled ? "" : " (off)") + (item.isTicked ? " (on)" : ""));
    }
    menus_shown().push_back(items);
    return menu_choice();
}

} // namespace dvtest
