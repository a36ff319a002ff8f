// What a fresh start answers to every question about its classes: the names
// each namespace lists (by name: a table's order follows the addresses of
// its keys, different in each process), what a lookup by name or alias
// finds, each class's messages and attributes with the attributes' own
// attributes, the new-object receiver's box names, the object list's
// categories and the documentation's information for each box. The answers
// are kept in data/classqueries.txt; a change to how or when classes are set
// up must leave every line as it stands. A change that adds or renames a
// class on purpose writes the file again with TYX_WRITE_CLASSQUERIES=1.
#include "kernel/objects/categories_internal.h"
#include "kernel/objects/classes_internal.h"
#include "support/start.h"
#include "tyx/attr.h"
#include "tyx/atoms.h"
#include "tyx/classes.h"
#include "tyx/dictionary.h"
#include "tyx/hashtab.h"
#include "tyx/memory.h"
#include "tyx/obex.h"
#include "tyx/refpage.h"
#include "tyx/symbols.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

const char *const k_golden = TYX_TEST_APP_DATA "/classqueries.txt";

std::string name_of(symbol *s) { return s ? s->s_name : "(null)"; }

// A kernel-made array of symbols as a vector, the array freed.
std::vector<symbol *> take(t_atom_long n, symbol **names)
{
    std::vector<symbol *> v(names, names + (names ? n : 0));
    if (names)
        sysmem_freeptr(names);
    return v;
}

// The keys of a table by name: a table's own order follows the symbols'
// addresses, which differ from one process to the next.
std::vector<symbol *> sorted(std::vector<symbol *> v)
{
    std::sort(v.begin(), v.end(), [](symbol *a, symbol *b) {
        return std::strcmp(a ? a->s_name : "", b ? b->s_name : "") < 0;
    });
    return v;
}

std::string atoms_text(t_atom_long n, atom *av)
{
    std::string t;
    for (t_atom_long i = 0; i < n; ++i) {
        if (i)
            t += ' ';
        t += atom_string(av + i);
    }
    if (av)
        sysmem_freeptr(av);
    return t;
}

// An attribute: its own attributes and their values, in the order it lists
// them.
void describe_attribute(std::ostream &out, void *attr)
{
    t_atom_long n = 0;
    symbol **names = nullptr;
    object_attr_getnames(attr, &n, &names);
    for (symbol *meta : sorted(take(n, names))) {
        t_atom_long ac = 0;
        atom *av = nullptr;
        object_attr_getvalueof(attr, meta, &ac, &av);
        out << "    . " << name_of(meta) << " = " << atoms_text(ac, av) << "\n";
    }
}

void describe_class(std::ostream &out, symbol *ns, symbol *name)
{
    mclass *c = class_findbyname(ns, name);
    out << ns->s_name << " " << name->s_name << " -> ";
    if (!c) {
        out << "(not found)\n";
        return;
    }
    out << name_of(c->c_sym) << (c->c_sym != name ? " (alias)" : "") << " flags "
        << (c->c_flags & 0xffff) << " size " << c->c_size << "\n";
    if (c->c_sym != name)
        return; // the class itself is listed under its own name
    out << "  messages:";
    for (int i = 1; c->c_messlist && i < c->c_messcount && c->c_messlist[i].m_sym; ++i)
        out << " " << c->c_messlist[i].m_sym->s_name;
    out << "\n";
    t_atom_long n = 0;
    symbol **keys = nullptr;
    if (c->c_attributes)
        hashtab_getkeys(c->c_attributes, &n, &keys);
    for (symbol *a : sorted(take(n, keys))) {
        void *attr = class_attr_get(c, a);
        out << "  attr " << name_of(a) << " " << (attr ? object_classname(attr)->s_name : "-")
            << "\n";
        if (attr)
            describe_attribute(out, attr);
    }
}

void describe_refpage(std::ostream &out, symbol *name)
{
    dictionary *d = object_refpage_get_class_info_fromclassname(name);
    if (!d)
        return;
    t_atom_long n = 0;
    symbol **keys = nullptr;
    dictionary_getkeys(d, &n, &keys);
    out << "  reference:";
    for (symbol *k : take(n, keys)) {
        atom a;
        out << " " << name_of(k);
        if (dictionary_getatom(d, k, &a) == 0 && atom_gettype(&a) == A_SYM)
            out << "=" << atom_getsym(&a)->s_name;
    }
    out << "\n";
    object_free(d);
}

std::string fresh_answers()
{
    std::ostringstream out;
    for (const char *ns_name : {"box", "nobox"}) {
        symbol *ns = gensym(ns_name);
        t_atom_long n = 0;
        symbol **names = nullptr;
        class_namespace_getclassnames(ns, &n, &names);
        std::vector<symbol *> listed = sorted(take(n, names));
        out << "namespace " << ns_name << ": " << listed.size() << " names\n";
        for (symbol *s : listed)
            out << " " << s->s_name;
        out << "\n";
        for (symbol *s : listed) {
            describe_class(out, ns, s);
            if (ns == gensym("box"))
                describe_refpage(out, s);
        }
    }
    // Lookups a user or plug-in makes by a name that differs in case or has a
    // plug-in suffix, and a name nobody registered.
    for (const char *q : {"JPATCHER", "jpatcher.tyo", "textfield", "no.such.class"}) {
        mclass *c = class_findbyname_casefree(gensym("nobox"), gensym(q));
        out << "nobox casefree " << q << " -> " << (c ? name_of(c->c_sym) : "(not found)") << "\n";
    }
    // The built-in boxes the new-object receiver answers, in its order.
    if (object *nr = gensym("#N")->s_thing) {
        mclass *c = object_class(nr);
        out << "#N:";
        for (int i = 1; c && c->c_messlist && i < c->c_messcount && c->c_messlist[i].m_sym; ++i)
            out << " " << c->c_messlist[i].m_sym->s_name;
        out << "\n";
    }
    // The object list's categories and their classes.
    t_atom_long nc = 0;
    symbol **cats = nullptr;
    finder_getcategories(&nc, &cats);
    for (symbol *cat : take(nc, cats)) {
        t_atom_long m = 0;
        symbol **classes = nullptr;
        finder_getclasses(cat, &m, &classes);
        out << "category " << name_of(cat) << ":";
        for (symbol *s : take(m, classes))
            out << " " << name_of(s);
        out << "\n";
    }
    return out.str();
}

// The answers of a process whose earlier tests made no classes: a run of
// the whole program asks again in a child of its own, this test alone.
bool answered_in_child(std::string *output)
{
    char self[4096];
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0)
        return false;
    self[n] = 0;
    std::string command =
        "env -u GTEST_TOTAL_SHARDS -u GTEST_SHARD_INDEX TYX_CLASSQUERIES_CHILD=1 '";
    command += self;
    command += "' --gtest_filter=ClassQueries.AFreshStartAnswersAsRecorded 2>&1";
    FILE *child = popen(command.c_str(), "r");
    if (!child)
        return false;
    char buffer[4096];
    size_t got;
    while ((got = fread(buffer, 1, sizeof buffer, child)) > 0)
        output->append(buffer, got);
    return pclose(child) == 0;
}

TEST(ClassQueries, AFreshStartAnswersAsRecorded)
{
    if (!std::getenv("TYX_CLASSQUERIES_CHILD")) {
        std::string output;
        EXPECT_TRUE(answered_in_child(&output)) << output;
        return;
    }
    tyx_test_start();
    std::string now = fresh_answers();
    if (std::getenv("TYX_WRITE_CLASSQUERIES")) {
        std::ofstream(k_golden) << now;
        GTEST_SKIP() << "wrote " << k_golden;
    }
    std::ifstream in(k_golden);
    ASSERT_TRUE(in) << k_golden;
    std::stringstream recorded;
    recorded << in.rdbuf();
    // Line by line, so that a difference shows where it is.
    std::istringstream a(recorded.str()), b(now);
    std::string la, lb;
    int line = 0;
    while (true) {
        bool more_a = static_cast<bool>(std::getline(a, la));
        bool more_b = static_cast<bool>(std::getline(b, lb));
        ++line;
        if (!more_a && !more_b)
            break;
        ASSERT_EQ(more_a ? la : "(end)", more_b ? lb : "(end)") << "line " << line;
    }
}

// Asking twice gives the same answers: the first round's lookups leave
// nothing behind that changes the second.
TEST(ClassQueries, AskingAgainAnswersTheSame)
{
    tyx_test_start();
    std::string first = fresh_answers();
    EXPECT_EQ(first, fresh_answers());
}

// The classes made when first needed wait on a fresh start, listed by name
// but not made, and the first question about one makes its set-up's classes.
TEST(ClassQueries, DeferredClassesWaitUntilFirstAsked)
{
    tyx_test_start();
    // One name each set-up waits on, and another it makes with it.
    const struct {
        const char *ns, *asked, *other_ns, *other;
    } cases[] = {
        {"box", "fcb", "box", "jdatatest"},
        {"nobox", "jweb_history", "box", "jweb"},
        {"box", "searchentry", "nobox", "docwindow"},
        {"nobox", "history", "box", "tapviewer"},
        {"box", "tab", "nobox", "inspectorcontroller"},
        {"nobox", "jclue", "box", "comment"},
        {"box", "tyxviewer", "nobox", "jtyxwindow"},
        {"nobox", "param_hub_window", "box", "param_hub_windata"},
        {"nobox", "jed", "nobox", "jed"},
        {"box", "zoomer", "nobox", "jpatcherholder"},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.asked);
        int32_t waiting = tyx::classes::pending_count();
        t_atom_long n = 0;
        symbol **names = nullptr;
        class_namespace_getclassnames(gensym(k.ns), &n, &names);
        std::vector<symbol *> listed = take(n, names);
        EXPECT_NE(std::find(listed.begin(), listed.end(), gensym(k.asked)), listed.end());
        EXPECT_EQ(tyx::classes::pending_count(), waiting) << "listing names makes nothing";
        mclass *c = class_findbyname(gensym(k.ns), gensym(k.asked));
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->c_sym, gensym(k.asked));
        EXPECT_LT(tyx::classes::pending_count(), waiting);
        EXPECT_NE(class_getifloaded(gensym(k.other_ns), gensym(k.other)), nullptr);
    }
}

} // namespace
