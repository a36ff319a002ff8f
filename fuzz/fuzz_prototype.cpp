// Object prototypes: the input is a folder of prototype files, each
// introduced by a line "== CLASS/NAME" and holding the bytes up to the next
// such line. CLASS is one of a few class folders (names outside them are
// dropped, since folder ids are never given back); NAME is any file name of
// one component. The folder is gathered as the prototype folder; every class
// is listed, and every prototype looked up and read as a dictionary (a
// ".tyxproto" file) and as a binbuf. A listing names only the files of its
// class; whatever was read is freed.
// coverage: src/files/loading/prototypes.cpp src/files/json/jsondocument.cpp
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "files/loading/prototypes_internal.h"
#include "fuzz_support.h"
#include "tyx/atoms.h"
#include "tyx/binbuf.h"
#include "tyx/classes.h"
#include "tyx/dictionary.h"
#include "tyx/obex.h"

namespace {

const char *const kClasses[] = {"newobj", "message", "toggle", "comment"};

struct proto {
    std::string cls, name, bytes;
};

bool known_class(const std::string &c)
{
    for (const char *k : kClasses)
        if (c == k)
            return true;
    return false;
}

// A name the folder can hold as one file.
bool plain_name(const std::string &n)
{
    if (n.empty() || n.size() > 64 || n == "." || n == "..")
        return false;
    for (unsigned char c : n)
        if (c == '/' || c < 32)
            return false;
    return true;
}

std::vector<proto> split(const std::string &input)
{
    std::vector<proto> out;
    bool in_file = false;
    for (size_t at = 0; at <= input.size() && out.size() <= 32;) {
        size_t eol = input.find('\n', at);
        std::string line = input.substr(at, eol == std::string::npos ? eol : eol - at);
        if (line.compare(0, 3, "== ") == 0) {
            size_t slash = line.find('/', 3);
            in_file = slash != std::string::npos;
            if (in_file)
                out.push_back({line.substr(3, slash - 3), line.substr(slash + 1), ""});
        } else if (in_file) {
            out.back().bytes += line;
            if (eol != std::string::npos)
                out.back().bytes += '\n';
        }
        if (eol == std::string::npos)
            break;
        at = eol + 1;
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz_start();
    static int16_t folder = [] {
        prototype_init5();
        int16_t f = fuzz_scratchpath("object-prototypes");
        for (const char *c : kClasses)
            fuzz_scratchpath(std::string("object-prototypes/") + c);
        return f;
    }();
    if (size > 1 << 16)
        return 0;
    const std::string root = fuzz_scratch() + "/object-prototypes/";
    for (const char *c : kClasses) {
        std::error_code ignored;
        for (const auto &e : std::filesystem::directory_iterator(root + c, ignored))
            std::filesystem::remove_all(e.path(), ignored);
    }
    std::set<std::string> files[4];
    for (const proto &p : split(std::string(reinterpret_cast<const char *>(data), size))) {
        if (!known_class(p.cls) || !plain_name(p.name))
            continue;
        fuzz_writefile("object-prototypes/" + p.cls + "/" + p.name, p.bytes.data(), p.bytes.size());
        for (int i = 0; i < 4; ++i)
            if (p.cls == kClasses[i])
                files[i].insert(p.name);
    }
    tyx::files::prototype_gatherfolder(folder);

    for (int i = 0; i < 4; ++i) {
        symbol *cls = gensym(kClasses[i]);
        int16_t path = 0;
        t_atom_long n = 0;
        atom *av = nullptr;
        if (prototype_getlist(cls, &path, &n, &av) == 0) {
            if (n != prototype_count(cls) || size_t(n) > files[i].size() ||
                path != prototype_getpath(cls, 0))
                __builtin_trap();
            for (t_atom_long k = 0; k < n; ++k) {
                symbol *name = atom_getsym(&av[k]);
                if (!prototype_contains(cls, name))
                    __builtin_trap();
                dictionary *d = nullptr;
                if (prototype_getdictionary(cls, name, &d) == 0 && d)
                    object_free(d);
                d = nullptr;
                if (prototype_getdictionary(nullptr, name, &d) == 0 && d)
                    object_free(d);
                t_binbuf *b = nullptr;
                prototype_getbinbuf(cls, name, &b);
                if (b)
                    freeobject(b);
            }
            sysmem_freeptr(av);
        } else if (prototype_count(cls) != 0) {
            __builtin_trap();
        }
    }
    prototype_getpath(gensym("nosuchclass"), 0);
    console_takerows();
    return 0;
}
