// Reading text preference files. A preference file is settings, not a
// program: it is lexed, never evaluated, and only lines "tyx <selector> ..."
// whose selector the file's owner declared reach the `tyx` object. Any other
// line (another receiver, an object creation, an undeclared `tyx` command) is
// refused with a warning, so a tampered preferences folder cannot make the
// application load or run anything.
#include <algorithm>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "files/putback.h"
#include "files/text/binbuf_internal.h"
#include "files/text/textprefs_internal.h"
#include "kernel/atoms/lexer_internal.h"
#include "platform/putback.h"
#include "tyx/dispatch.h"
#include "tyx/memory.h"
#include "tyx/path.h"
#include "tyx/post.h"
#include "tyx/symbols.h"

namespace {

// Held while textpreferences_allow adds to g_allowed and while textpreferences_read copies from
// it, but not while a file is read or its settings are sent.
std::mutex g_mutex;
std::map<std::string, std::vector<std::string>> g_allowed; // file name -> selectors

constexpr size_t kMostAtoms = 4096; // one message, as a binbuf holds it

// The line's text for a warning, cut to a readable length.
std::string line_text(const std::vector<atom> &av)
{
    std::string out;
    bool first = true, aftersemi = false;
    for (const atom &a : av) {
        tyx::files::atomtext_append(out, a, first, aftersemi);
        // The length is checked after each atom, so a message of thousands of atoms is not turned
        // into text in full. Text over 80 bytes becomes 77 bytes and three dots.
        if (out.size() > 80) {
            out.resize(77);
            out += "...";
            break;
        }
    }
    return out;
}

t_atom_long line_of(const char *text, t_atom_long at)
{
    return 1 + static_cast<t_atom_long>(std::count(text, text + at, '\n'));
}

bool is_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The state of one textpreferences_apply call. It borrows label and selectors, which must outlive
// the lexing; applied counts messages, not their comma parts.
struct reader {
    const char *label;
    const char *const *selectors;
    int count;
    int applied = 0;

    bool allowed(symbol *s) const
    {
        // Symbols are compared by pointer, which works because gensym gives one symbol per name.
        // Null entries are skipped, and a count of 0 allows nothing.
        for (int i = 0; i < count; i++)
            if (selectors[i] && s == gensym(selectors[i]))
                return true;
        return false;
    }

    void refuse(t_atom_long line, const std::vector<atom> &av, const char *why)
    {
        object_warn(nullptr, "%s: line %ld: %s, ignored: %s", label, static_cast<long>(line), why,
                    line_text(av).c_str());
    }

    // One message: "tyx" then one or more selector messages split by commas.
    void apply(t_atom_long line, std::vector<atom> &av)
    {
        // av[0] needs no size check: textpreferences_lex hands on no empty message.
        if (av[0].a_type != A_SYM || av[0].a_w.w_sym != gensym("tyx")) {
            refuse(line, av, "not a setting of tyx");
            return;
        }
        for (const atom &a : av)
            if (a.a_type == A_DOLLAR || a.a_type == A_DOLLSYM) {
                refuse(line, av, "arguments are not settings");
                return;
            }
        // Every part must be a declared setting before any is applied.
        std::vector<std::pair<size_t, size_t>> parts; // first atom, count
        size_t begin = 1;
        // Runs one step past the last atom so that the end closes the last part as a comma would.
        // For "tyx a 1, b 2" the comma is atom 3 and the size is 6, giving the parts (1, 2) and
        // (4, 2). Empty parts, as between two commas, are dropped.
        for (size_t i = 1; i <= av.size(); i++) {
            if (i < av.size() && av[i].a_type != A_COMMA)
                continue;
            if (i > begin)
                parts.emplace_back(begin, i - begin);
            begin = i + 1;
        }
        if (parts.empty()) {
            refuse(line, av, "no setting");
            return;
        }
        for (const auto &p : parts) {
            const atom &sel = av[p.first];
            if (sel.a_type != A_SYM || !allowed(sel.a_w.w_sym)) {
                refuse(line, av, "not a setting of this file");
                return;
            }
        }
        object *tyx = gensym("tyx")->s_thing;
        if (!tyx) {
            error("tyx: no such object");
            return;
        }
        // A part's count includes its selector, hence one argument fewer, starting one atom later.
        // The arguments point into av, which must stay unchanged during the sends.
        for (const auto &p : parts)
            typedmess(tyx, av[p.first].a_w.w_sym, static_cast<int16_t>(p.second - 1),
                      av.data() + p.first + 1);
        ++applied;
    }
};

} // namespace

namespace tyx::files {

void textpreferences_allow(const char *filename, const char *selector)
{
    if (!filename || !selector)
        return;
    std::lock_guard<std::mutex> g(g_mutex);
    // The key is the exact file name, so an owner must declare under the same spelling it later
    // reads with. Declaring a selector twice keeps one entry.
    auto &list = g_allowed[filename];
    if (std::find(list.begin(), list.end(), selector) == list.end())
        list.push_back(selector);
}

int textpreferences_lex(const char *label, const char *text, t_atom_long length,
                        textpreferences_linefn fn, void *arg)
{
    if (!text || length <= 0 || !fn)
        return 0;
    const char *name = label ? label : "";
    // The lexer setting outlives this call, so the old value is put back after the loop. fn runs
    // while the changed setting is in force.
    t_atom_long old = cmdlex_setoldreadatom(0);
    std::vector<char> buf(TYX_LEXER_BUFSIZE);
    std::vector<atom> msg;
    bool overlong = false;
    int lines = 0;
    t_atom_long pos = 0, line = 1;
    // A message ends at its semicolon, or at the end of the text.
    auto finish = [&] {
        // A lone semicolon, or the end of the text right after one, leaves nothing to hand on and
        // is not counted.
        if (msg.empty())
            return;
        if (overlong) {
            object_warn(nullptr, "%s: line %ld: line too long, ignored: %s", name,
                        static_cast<long>(line), line_text(msg).c_str());
        } else {
            ++lines;
            fn(arg, line, static_cast<int>(msg.size()), msg.data());
        }
    };
    for (;;) {
        t_atom_long before = pos;
        atom a{};
        if (!readatom_bounded(buf.data(), buf.size(), &text, &pos, length, &a)) {
            // A last message without a semicolon is still handed on.
            finish();
            break;
        }
        // The line is taken at a message's first atom. The white space before it is skipped first,
        // since before may still stand on the newline that follows the previous semicolon, which
        // would give the line above.
        if (msg.empty() && !overlong) {
            while (before < length && is_space(text[before]))
                ++before;
            line = line_of(text, before);
        }
        if (a.a_type == A_SEMI) {
            finish();
            msg.clear();
            overlong = false;
            continue;
        }
        // Atoms past the limit are dropped, but reading goes on to the semicolon, so the rest of
        // an overlong message is not taken for a new one.
        if (msg.size() < kMostAtoms)
            msg.push_back(a);
        else
            overlong = true;
    }
    cmdlex_setoldreadatom(old);
    return lines;
}

int textpreferences_apply(const char *label, const char *text, t_atom_long length,
                          const char *const *selectors, int count)
{
    reader r{label ? label : "", selectors, count};
    textpreferences_lex(
        label, text, length,
        [](void *rp, t_atom_long line, int argc, atom *argv) {
            // apply takes a vector, so the atoms are copied out of the lexer's message.
            std::vector<atom> av(argv, argv + argc);
            static_cast<reader *>(rp)->apply(line, av);
        },
        &r);
    return r.applied;
}

int16_t textpreferences_readtext(const char *filename,
                                 void (*fn)(void *arg, const char *text, t_atom_long length),
                                 void *arg)
{
    int16_t folder = 0;
    t_fileinfo info;
    if (!filename || preferences_path(nullptr, 1, &folder) != 0 ||
        path_fileinfo(filename, folder, &info) != 0)
        return -1;
    t_handle h = nullptr;
    t_atom_long size = 0;
    if (readtohandle(filename, folder, &h, &size))
        return -1;
    // The text belongs to the handle freed next, so fn must copy whatever it wants to keep.
    fn(arg, *h, size);
    sysmem_freehandle(h);
    return 0;
}

int16_t textpreferences_readallowed(const char *filename, int16_t path, int16_t fallback,
                                    const char *const *selectors, int count)
{
    // Only the preferences folder is read here; any other path answers 0 without reading.
    if (path != 0)
        return 0;
    int16_t folder = 0;
    t_fileinfo info;
    // The tests run in order, as folder is set by the second and used by the third. With fallback
    // the failure is also reported by textpreferences_default, which itself answers -1.
    if (!filename || preferences_path(nullptr, 1, &folder) != 0 ||
        path_fileinfo(filename, folder, &info) != 0)
        return fallback ? textpreferences_default() : -1;
    t_handle h = nullptr;
    t_atom_long size = 0;
    if (readtohandle(filename, folder, &h, &size))
        return fallback ? textpreferences_default() : -1;
    // Refused lines give only warnings, so a file that was read answers 0 even when none of its
    // lines applied.
    textpreferences_apply(filename, *h, size, selectors, count);
    sysmem_freehandle(h);
    return 0;
}

} // namespace tyx::files

extern "C" {

int16_t textpreferences_read(const char *filename, int16_t path, int16_t fallback)
{
    // A copy, so that the lock is released before any setting is sent: a receiver may then call
    // textpreferences_allow without deadlock. A file with no declarations leaves it empty, and
    // every line is refused.
    std::vector<std::string> names;
    if (filename) {
        std::lock_guard<std::mutex> g(g_mutex);
        auto it = g_allowed.find(filename);
        if (it != g_allowed.end())
            names = it->second;
    }
    // These point into the strings of names, which must not change until the reading is done.
    std::vector<const char *> selectors;
    for (const std::string &s : names)
        selectors.push_back(s.c_str());
    return tyx::files::textpreferences_readallowed(filename, path, fallback, selectors.data(),
                                                   static_cast<int>(selectors.size()));
}

int16_t textpreferences_default(void)
{
    object_bug(nullptr, "textprefernces_default: not longer supported");
    return -1;
}

} // extern "C"

// The settings each preference file allows are registered again at start-up.
void textprefs_putback() { g_allowed.clear(); }
