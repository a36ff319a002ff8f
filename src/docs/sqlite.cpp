// The documentation database: the class "sqlite", made with "@db" and the
// name the database is known by, over the SQLite library, and its result
// objects ("sqlite_result"). Only the documentation's own database is known:
// "__tyx5db__", the file "_q81_search.db" of the "docs" folder along the
// search path, opened read-only. Queries take their texts only as bound
// parameters, so no text a user types changes what a query does.
#include <sqlite3.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "docs/searchpage_internal.h"
#include "files/paths/path_internal.h"
#include "platform/putback.h"
#include "tyx/atoms.h"
#include "tyx/classes.h"
#include "tyx/obex.h"
#include "tyx/path.h"
#include "tyx/symbols.h"

namespace {

struct t_sqlite {
    object ob;
    sqlite3 *db;
};

struct t_sqlite_result {
    object ob;
    std::vector<std::vector<std::string>> *rows;
    std::vector<const char *> *current;
    size_t next;
};

struct sqlite_state {
    mclass *cls = nullptr;
    mclass *result = nullptr;
};
sqlite_state s_sqlite;

symbol *sym(const char *s) { return gensym(s); }

// The file the database name stands for, or "".
std::string database_file(symbol *name)
{
    if (name != sym(tyx::docs::k_docs_database))
        return "";
    int16_t docs = 0;
    std::string posix;
    struct stat st;
    if (path_sysnameinpath("docs", &docs) != 0 ||
        !tyx::files::child_posix(docs, tyx::docs::k_docs_database_file, posix) ||
        stat(posix.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return "";
    return posix;
}

void *sqlite_new(symbol *, t_atom_long argc, atom *argv)
{
    symbol *name = nullptr;
    for (t_atom_long i = 0; i + 1 < argc; ++i)
        if (atom_gettype(argv + i) == A_SYM && atom_getsym(argv + i) == sym("@db") &&
            atom_gettype(argv + i + 1) == A_SYM)
            name = atom_getsym(argv + i + 1);
    std::string file = database_file(name);
    sqlite3 *db = nullptr;
    if (file.empty() ||
        sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOFOLLOW, nullptr) !=
            SQLITE_OK) {
        sqlite3_close(db);
        return nullptr;
    }
    auto *x = static_cast<t_sqlite *>(object_alloc(s_sqlite.cls));
    if (!x) {
        sqlite3_close(db);
        return nullptr;
    }
    x->db = db;
    return x;
}

void sqlite_free(t_sqlite *x) { sqlite3_close(x->db); }

t_max_err sqlite_execstring_safe(t_sqlite *x, const char *query, object **result, t_atom_long count,
                                 const char **params)
{
    if (result)
        *result = nullptr;
    if (!x || !x->db || !query || !result || (count > 0 && !params))
        return -1;
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(x->db, query, -1, &st, nullptr) != SQLITE_OK || !st) {
        sqlite3_finalize(st);
        return -1;
    }
    for (t_atom_long i = 0; i < count; ++i)
        if (sqlite3_bind_text(st, static_cast<int>(i + 1), params[i] ? params[i] : "", -1,
                              SQLITE_TRANSIENT) != SQLITE_OK) {
            sqlite3_finalize(st);
            return -1;
        }
    auto rows = new std::vector<std::vector<std::string>>;
    int rc = 0;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        std::vector<std::string> row;
        for (int c = 0, n = sqlite3_column_count(st); c < n; ++c) {
            const unsigned char *t = sqlite3_column_text(st, c);
            row.emplace_back(t ? reinterpret_cast<const char *>(t) : "",
                             static_cast<size_t>(sqlite3_column_bytes(st, c)));
        }
        rows->push_back(std::move(row));
    }
    sqlite3_finalize(st);
    auto *r =
        rc == SQLITE_DONE ? static_cast<t_sqlite_result *>(object_alloc(s_sqlite.result)) : nullptr;
    if (!r) {
        delete rows;
        return -1;
    }
    r->rows = rows;
    r->current = new std::vector<const char *>;
    r->next = 0;
    *result = &r->ob;
    return 0;
}

void result_free(t_sqlite_result *r)
{
    delete r->rows;
    delete r->current;
}

t_atom_long result_numrecords(t_sqlite_result *r)
{
    return r && r->rows ? static_cast<t_atom_long>(r->rows->size()) : 0;
}

const char **result_nextrecord(t_sqlite_result *r)
{
    if (!r || !r->rows || r->next >= r->rows->size())
        return nullptr;
    const std::vector<std::string> &row = (*r->rows)[r->next++];
    r->current->clear();
    for (const std::string &c : row)
        r->current->push_back(c.c_str());
    r->current->push_back(nullptr);
    return r->current->data();
}

} // namespace

namespace tyx::docs {

void sqlite_initclass()
{
    if (s_sqlite.cls)
        return;
    mclass *c =
        class_new("sqlite", reinterpret_cast<method>(sqlite_new),
                  reinterpret_cast<method>(sqlite_free), sizeof(t_sqlite), nullptr, A_GIMME, 0);
    mclass *r = class_new("sqlite_result", nullptr, reinterpret_cast<method>(result_free),
                          sizeof(t_sqlite_result), nullptr, 0);
    if (!c || !r)
        return;
    class_addmethod(c, reinterpret_cast<method>(sqlite_execstring_safe), "execstring_safe", A_CANT,
                    0);
    class_addmethod(r, reinterpret_cast<method>(result_numrecords), "numrecords", A_CANT, 0);
    class_addmethod(r, reinterpret_cast<method>(result_nextrecord), "nextrecord", A_CANT, 0);
    class_register(sym("nobox"), c);
    class_register(sym("nobox"), r);
    s_sqlite.cls = c;
    s_sqlite.result = r;
}

void sqlite_putback() { tyx::putback(s_sqlite); }

} // namespace tyx::docs
