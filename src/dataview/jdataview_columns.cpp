// The columns of a data view model: each kept in the list in order of
// addition (which owns it), in the table by name and in the table by id;
// adding, finding and deleting them.
#include <cstdint>

#include "dataview/dataview_observer.h"
#include "dataview/jdataview_internal.h"
#include "tyx/hashtab.h"
#include "tyx/linklist.h"
#include "tyx/obex.h"
#include "tyx/post.h"
#include "tyx/symbols.h"

using namespace tyx::dataview;

namespace {

// The id table's key: the number itself, never dereferenced.
symbol *id_key(t_atom_long id) { return reinterpret_cast<symbol *>(static_cast<intptr_t>(id)); }

hashtab *reference_table()
{
    hashtab *t = hashtab_new(0);
    if (t)
        hashtab_flags(t, OBJ_FLAG_REF | OBJ_FLAG_SILENT);
    return t;
}

t_jcolumn *named(t_jdataview *dv, symbol *name)
{
    void *c = nullptr;
    if (!dv || !name || !dv->columns_byname || hashtab_lookup(dv->columns_byname, name, &c) != 0)
        return nullptr;
    return static_cast<t_jcolumn *>(c);
}

t_jcolumn *with_id(t_jdataview *dv, t_atom_long id)
{
    void *c = nullptr;
    if (!dv || !dv->columns_byid || hashtab_lookup(dv->columns_byid, id_key(id), &c) != 0)
        return nullptr;
    return static_cast<t_jcolumn *>(c);
}

object *add(object *x, symbol *name, symbol *before, bool hidden)
{
    t_jdataview *dv = model_of(x);
    if (!dv || !name || !dv->columns)
        return nullptr;
    object *co = jcolumn_new();
    if (!co)
        return nullptr;
    auto *c = reinterpret_cast<t_jcolumn *>(co);
    jcolumn_setdataview(co, x);
    jcolumn_setname(co, name);
    jcolumn_setinsertbefore(co, before);
    t_jcolumn *ahead = before ? named(dv, before) : nullptr;
    if (ahead)
        linklist_insertbeforeobjptr(dv->columns, c, ahead);
    else
        linklist_append(dv->columns, c);
    // A column stored under the same name before is no longer found by
    // name; it stays in the list.
    hashtab_store(dv->columns_byname, name, c);
    hashtab_store(dv->columns_byid, id_key(c->id), c);
    if (hidden) {
        c->hidden = 1;
        notify(dv, note::columnadded_hidden, c);
    } else {
        notify(dv, note::columnadded, c);
    }
    dv->numcolumns++;
    return co;
}

} // namespace

namespace tyx::dataview {

bool columns_new(t_jdataview *dv)
{
    dv->columns_byname = reference_table();
    dv->columns_byid = reference_table();
    dv->columns = linklist_new();
    dv->retired = linklist_new();
    return dv->columns_byname && dv->columns_byid && dv->columns && dv->retired;
}

void columns_free(t_jdataview *dv)
{
    if (dv->columns_byname)
        hashtab_chuck(dv->columns_byname);
    if (dv->columns_byid)
        hashtab_chuck(dv->columns_byid);
    dv->columns_byname = dv->columns_byid = nullptr;
    dv->searchcolumn = dv->returnkeycolumn = nullptr;
    if (dv->columns)
        object_free(dv->columns); // with its columns
    dv->columns = nullptr;
    if (dv->retired) {
        // Freed with the list, they need not leave it themselves.
        for (t_atom_long i = 0, n = linklist_getsize(dv->retired); i < n; ++i)
            static_cast<t_jcolumn *>(linklist_getindex(dv->retired, i))->retiredin = nullptr;
        object_free(dv->retired);
    }
    dv->retired = nullptr;
}

} // namespace tyx::dataview

extern "C" {

object *jdataview_addcolumn(object *dv, symbol *name, symbol *before, short unused)
{
    return add(dv, name, before, false);
}

object *jdataview_addcolumn_hidden(object *dv, symbol *name, symbol *before, short unused)
{
    return add(dv, name, before, true);
}

void jdataview_deletecolumn(object *x, object *column)
{
    t_jdataview *dv = model_of(x);
    t_jcolumn *c = column_of(column);
    if (!dv || !c || !dv->columns || linklist_objptr2index(dv->columns, c) < 0)
        return;
    notify(dv, note::columndeleted, c);
    linklist_chuckobject(dv->columns, c);
    dv->numcolumns--;
    // Only its own entries: a newer column of the same name stays found.
    if (named(dv, c->name) == c)
        hashtab_chuckkey(dv->columns_byname, c->name);
    hashtab_chuckkey(dv->columns_byid, id_key(c->id));
    // Type-ahead and the return key must not reach a column that is gone.
    if (dv->searchcolumn == c)
        dv->searchcolumn = nullptr;
    if (dv->returnkeycolumn == c)
        dv->returnkeycolumn = nullptr;
    // Out of the model, it tells no view; whoever holds it may still read
    // it until the model goes.
    c->dataview = nullptr;
    c->retiredin = x;
    linklist_append(dv->retired, c);
}

void jdataview_colname_delete(object *x, symbol *name)
{
    t_jdataview *dv = model_of(x);
    if (!dv)
        return;
    if (t_jcolumn *c = named(dv, name))
        jdataview_deletecolumn(x, reinterpret_cast<object *>(c));
    else
        error("jdataview: no column %s to delete", name ? name->s_name : "");
}

object *jdataview_getnamedcolumn(object *x, symbol *name)
{
    return reinterpret_cast<object *>(named(model_of(x), name));
}

object *jdataview_getnthcolumn(object *x, t_atom_long index)
{
    t_jdataview *dv = model_of(x);
    if (!dv || !dv->columns)
        return nullptr;
    // The table's order, which the user may have changed, when there is one.
    if (observer *v = first_view(dv)) {
        t_atom_long id = v->column_id_of_index(index);
        if (id > 0)
            if (t_jcolumn *c = with_id(dv, id))
                return reinterpret_cast<object *>(c);
    }
    if (index < 0 || index >= linklist_getsize(dv->columns))
        return nullptr;
    return static_cast<object *>(linklist_getindex(dv->columns, index));
}

t_atom_long jdataview_getnumcolumns(object *x)
{
    t_jdataview *dv = model_of(x);
    return dv ? dv->numcolumns : 0;
}

object *jdataview_id2column(object *x, t_atom_long id)
{
    return reinterpret_cast<object *>(with_id(model_of(x), id));
}

symbol *jdataview_id2colname(object *x, t_atom_long id)
{
    t_jcolumn *c = with_id(model_of(x), id);
    return c ? c->name : nullptr;
}

t_atom_long jdataview_colname2id(object *x, symbol *name)
{
    t_jcolumn *c = named(model_of(x), name);
    return c ? c->id : -1;
}

t_atom_long jdataview_column2id(object *x, object *column)
{
    t_jcolumn *c = column_of(column);
    return c ? c->id : -1;
}

t_atom_long jdataview_addcolumnfromdictionary(object *dv, void *d) { return 0; }

void jdataview_colname_setvisible(object *dv, symbol *name, t_atom_long visible) {}

t_atom_long jdataview_colname_getvisible(object *dv, symbol *name) { return 1; }

} // extern "C"
