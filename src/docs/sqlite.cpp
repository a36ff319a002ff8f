// The documentation database: the class "sqlite", made with "@db" and the
// name the database is known by, over the SQLite library, and its result
// objects ("sqlite_result"). Only the documentation's own database is known:
// "__tyx5db__", the file "_q81_search.db" of the "docs" folder along the
// search path, opened read-only. Queries take their texts only as bound
// parameters, so no text a user types changes what a query does.
//
// The library is loaded by its soname the first time a database opens: most
// runs never search the documentation, and binding the library at start-up
// cost some 1,600 symbol lookups.
#include <dlfcn.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <mutex>
#include <type_traits>

#include <string>
#include <vector>

#include "docs/searchpage_internal.h"
#include "files/paths/path_internal.h"
#include "platform/putback.h"
#include "tyx/atoms.h"
#include "tyx/classes.h"
#include "tyx/obex.h"
#include "tyx/path.h"
#include "tyx/post.h"
#include "tyx/symbols.h"

namespace {

// Answers queries on the documentation database and hands the records out as objects of their own.
// Making a "sqlite" object resolves the database name to a file, loads the library if need be and
// opens a connection that lives as long as the object. A query is prepared, bound, run to its end
// and copied into a "sqlite_result", which is then read forward one record at a time. Because the
// rows are copies, a result needs neither the statement nor the connection afterwards. The classes
// must be set up first, since both kinds of object are allocated from the shared state.
struct t_sqlite {
    object ob;
    sqlite3 *db;
};

// The object owns both vectors. The pointers in current point into the strings of rows, so rows
// must not change while a caller reads a record; next is the index of the record to hand out.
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

// The library's calls, found when it first loads; it stays for the process.
struct sqlite_calls {
    // decltype takes each signature from the header without referring to the function itself, so
    // the calls are type-checked yet need no linking against the library.
    decltype(&sqlite3_open_v2) open_v2;
    decltype(&sqlite3_close) close;
    decltype(&sqlite3_prepare_v2) prepare_v2;
    decltype(&sqlite3_finalize) finalize;
    decltype(&sqlite3_bind_text) bind_text;
    decltype(&sqlite3_step) step;
    decltype(&sqlite3_column_count) column_count;
    decltype(&sqlite3_column_text) column_text;
    decltype(&sqlite3_column_bytes) column_bytes;
};

// Returns the table of calls, or null when the library cannot be used. call_once makes this work
// from several threads and also remembers a failure: the error is posted once and later calls just
// return null.
const sqlite_calls *library()
{
    static const sqlite_calls *loaded = nullptr;
    static std::once_flag once;
    std::call_once(once, [] {
        static sqlite_calls calls;
        void *h = dlopen("libsqlite3.so.0", RTLD_NOW | RTLD_LOCAL);
        if (!h) {
            const char *why = dlerror();
            error("sqlite: the SQLite library did not load (%s)", why ? why : "unknown reason");
            return;
        }
        bool all = true;
        // Casts the symbol to the type of the field it fills. One missing symbol turns all false
        // for good, though the remaining ones are still looked up.
        auto find = [&](auto &fn, const char *name) {
            fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(h, name));
            all = all && fn;
        };
        find(calls.open_v2, "sqlite3_open_v2");
        find(calls.close, "sqlite3_close");
        find(calls.prepare_v2, "sqlite3_prepare_v2");
        find(calls.finalize, "sqlite3_finalize");
        find(calls.bind_text, "sqlite3_bind_text");
        find(calls.step, "sqlite3_step");
        find(calls.column_count, "sqlite3_column_count");
        find(calls.column_text, "sqlite3_column_text");
        find(calls.column_bytes, "sqlite3_column_bytes");
        if (!all) {
            error("sqlite: the SQLite library lacks a call it needs");
            return;
        }
        // Published only when every call was found, so a caller that gets a table need not test
        // its entries.
        loaded = &calls;
    });
    return loaded;
}

// The file the database name stands for, or "".
std::string database_file(symbol *name)
{
    // Symbols are unique per text, so a pointer comparison is enough; a null name, from a missing
    // "@db", fails it as well.
    if (name != sym(tyx::docs::k_docs_database))
        return "";
    int16_t docs = 0;
    std::string posix;
    struct stat st;
    // The order matters: the folder must be found before the path can be built, and the path built
    // before stat reads it. A directory of that name is refused too.
    if (path_sysnameinpath("docs", &docs) != 0 ||
        !tyx::files::child_posix(docs, tyx::docs::k_docs_database_file, posix) ||
        stat(posix.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return "";
    return posix;
}

void *sqlite_new(symbol *, t_atom_long argc, atom *argv)
{
    symbol *name = nullptr;
    // Looks at each neighbouring pair of atoms, stopping before the last one so that argv + i + 1
    // stays in range. If "@db" comes twice, the later name wins.
    for (t_atom_long i = 0; i + 1 < argc; ++i)
        if (atom_gettype(argv + i) == A_SYM && atom_getsym(argv + i) == sym("@db") &&
            atom_gettype(argv + i + 1) == A_SYM)
            name = atom_getsym(argv + i + 1);
    std::string file = database_file(name);
    // The file is checked first, so an unknown name or an absent file never causes the library to
    // load.
    const sqlite_calls *lib = file.empty() ? nullptr : library();
    if (!lib)
        return nullptr;
    sqlite3 *db = nullptr;
    // Read-only opening does not create a missing file, and NOFOLLOW refuses a path that goes
    // through a symbolic link.
    if (lib->open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOFOLLOW, nullptr) !=
        SQLITE_OK) {
        // SQLite can hand out a connection even when opening fails, and it must still be closed;
        // closing a null one does nothing.
        lib->close(db);
        return nullptr;
    }
    auto *x = static_cast<t_sqlite *>(object_alloc(s_sqlite.cls));
    if (!x) {
        lib->close(db);
        return nullptr;
    }
    x->db = db;
    return x;
}

// An object exists only once the library has loaded.
void sqlite_free(t_sqlite *x) { library()->close(x->db); }

// Runs the query to its end before returning. Each failure leaves *result null, so the caller has
// an object to free only when 0 comes back.
t_max_err sqlite_execstring_safe(t_sqlite *x, const char *query, object **result, t_atom_long count,
                                 const char **params)
{
    if (result)
        *result = nullptr;
    if (!x || !x->db || !query || !result || (count > 0 && !params))
        return -1;
    const sqlite_calls *lib = library();
    sqlite3_stmt *st = nullptr;
    // SQLite reports success with a null statement for an empty query or a mere comment; that
    // counts as an error here. Only the first statement of the text is compiled. Finalizing null
    // is harmless.
    if (lib->prepare_v2(x->db, query, -1, &st, nullptr) != SQLITE_OK || !st) {
        lib->finalize(st);
        return -1;
    }
    // SQLite numbers parameters from 1, so params[0] fills the first "?". A null text is bound as
    // "", and SQLITE_TRANSIENT makes SQLite copy it, so the caller's strings need not outlast the
    // call. More texts than "?" marks make the binding fail.
    for (t_atom_long i = 0; i < count; ++i)
        if (lib->bind_text(st, static_cast<int>(i + 1), params[i] ? params[i] : "", -1,
                           SQLITE_TRANSIENT) != SQLITE_OK) {
            lib->finalize(st);
            return -1;
        }
    auto rows = new std::vector<std::vector<std::string>>;
    int rc = 0;
    while ((rc = lib->step(st)) == SQLITE_ROW) {
        std::vector<std::string> row;
        for (int c = 0, n = lib->column_count(st); c < n; ++c) {
            // The text is fetched before its length, because fetching may convert the value and so
            // change the byte count. A NULL column becomes an empty string.
            const unsigned char *t = lib->column_text(st, c);
            row.emplace_back(t ? reinterpret_cast<const char *>(t) : "",
                             static_cast<size_t>(lib->column_bytes(st, c)));
        }
        rows->push_back(std::move(row));
    }
    lib->finalize(st);
    // Only SQLITE_DONE means that all records were read. If stepping stops with an error after,
    // say, five rows, those five are dropped rather than passed off as the whole answer.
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
    // The total, not what is left: it does not shrink as records are read.
    return r && r->rows ? static_cast<t_atom_long>(r->rows->size()) : 0;
}

const char **result_nextrecord(t_sqlite_result *r)
{
    // Once past the last record each further call returns null; there is no way back to the first.
    if (!r || !r->rows || r->next >= r->rows->size())
        return nullptr;
    const std::vector<std::string> &row = (*r->rows)[r->next++];
    // The same vector serves every record, which is why the array handed out earlier is no longer
    // valid.
    r->current->clear();
    for (const std::string &c : row)
        r->current->push_back(c.c_str());
    // A null closes the array, so a record of two columns gives three entries and can be walked
    // without knowing its width.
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
    // There is no constructor: results are allocated directly by sqlite_execstring_safe, which
    // fills in the fields itself.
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
    // Both classes are stored together at the end, so a set cls implies that result is set too, as
    // queries rely on.
    s_sqlite.cls = c;
    s_sqlite.result = r;
}

void sqlite_putback() { tyx::putback(s_sqlite); }

} // namespace tyx::docs
