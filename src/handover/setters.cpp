// The framework's setters found in one pass over its dynamic symbol table:
// asking the dynamic loader for each of some 1,700 names by dlsym cost more
// than loading the framework itself.
#include "handover/setters_internal.h"

#include <dlfcn.h>
#include <elf.h>
#include <link.h>

#include <cstring>

namespace {

// A dynamic section's address: the loader relocates them in place on most
// systems, but not where the section is read-only.
template <class T> const T *at(const link_map *lm, ElfW(Addr) p)
{
    return reinterpret_cast<const T *>(p < lm->l_addr ? p + lm->l_addr : p);
}

// The number of dynamic symbols: the hash table's chain count, or past the
// last symbol a GNU hash table's chains reach.
size_t symbol_count(const ElfW(Word) * hash, const uint32_t *gnu)
{
    if (hash)
        return hash[1];
    if (!gnu)
        return 0;
    uint32_t nbuckets = gnu[0], symoffset = gnu[1], bloom = gnu[2];
    const uint32_t *buckets =
        reinterpret_cast<const uint32_t *>(reinterpret_cast<const ElfW(Addr) *>(gnu + 4) + bloom);
    const uint32_t *chains = buckets + nbuckets;
    uint32_t last = 0;
    for (uint32_t b = 0; b < nbuckets; ++b)
        if (buckets[b] > last)
            last = buckets[b];
    if (last < symoffset)
        return symoffset;
    while (!(chains[last - symoffset] & 1))
        ++last;
    return last + 1;
}

} // namespace

namespace tyx::handover {

setter_index::setter_index(void *handle)
{
    link_map *lm = nullptr;
    if (!handle || dlinfo(handle, RTLD_DI_LINKMAP, &lm) != 0 || !lm || !lm->l_ld)
        return;
    const ElfW(Sym) *symtab = nullptr;
    const char *strtab = nullptr;
    const ElfW(Word) *hash = nullptr;
    const uint32_t *gnu = nullptr;
    const ElfW(Half) *versym = nullptr;
    for (const ElfW(Dyn) *d = lm->l_ld; d->d_tag != DT_NULL; ++d) {
        switch (d->d_tag) {
        case DT_SYMTAB:
            symtab = at<ElfW(Sym)>(lm, d->d_un.d_ptr);
            break;
        case DT_STRTAB:
            strtab = at<char>(lm, d->d_un.d_ptr);
            break;
        case DT_HASH:
            hash = at<ElfW(Word)>(lm, d->d_un.d_ptr);
            break;
        case DT_GNU_HASH:
            gnu = at<uint32_t>(lm, d->d_un.d_ptr);
            break;
        case DT_VERSYM:
            versym = at<ElfW(Half)>(lm, d->d_un.d_ptr);
            break;
        default:
            break;
        }
    }
    size_t n = symbol_count(hash, gnu);
    if (!symtab || !strtab || !n)
        return;
    setters_.reserve(n / 2 + 1);
    for (size_t i = 0; i < n; ++i) {
        const ElfW(Sym) &s = symtab[i];
        if (s.st_shndx == SHN_UNDEF || ELF64_ST_TYPE(s.st_info) != STT_FUNC ||
            ELF64_ST_BIND(s.st_info) == STB_LOCAL)
            continue;
        // A version other than the default one, which dlsym would not answer.
        if (versym && (versym[i] & 0x8000))
            continue;
        const char *name = strtab + s.st_name;
        if (std::strncmp(name, "fset_", 5) == 0)
            setters_.emplace(std::string_view(name + 5),
                             reinterpret_cast<void *>(lm->l_addr + s.st_value));
    }
    read_ = true;
}

void *setter_index::find(const char *name) const
{
    auto it = setters_.find(std::string_view(name));
    return it == setters_.end() ? nullptr : it->second;
}

} // namespace tyx::handover
