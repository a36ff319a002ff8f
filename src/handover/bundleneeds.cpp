// A bundle's needed libraries read from its file: the program headers give
// the dynamic section and the loadable segments, the segments map the
// string table's address to a file offset. Every offset and count is checked
// against what the file holds, so a truncated or hostile file lists nothing.
#include "handover/bundleneeds_internal.h"

#include <elf.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <vector>

namespace tyx::handover {

namespace {

// More than any real library has; bounds the reads of a hostile file.
constexpr uint16_t k_max_headers = 512;
constexpr uint64_t k_max_dynamic = 4096;
constexpr size_t k_max_name = 256;

bool ends_within(uint64_t offset, uint64_t size, uint64_t limit)
{
    return offset <= limit && size <= limit - offset;
}

// The file offset of a loaded address, through the segment that holds it.
bool file_offset(const std::vector<Elf64_Phdr> &loads, uint64_t addr, uint64_t *offset)
{
    for (const Elf64_Phdr &p : loads)
        if (addr >= p.p_vaddr && addr - p.p_vaddr < p.p_filesz) {
            *offset = p.p_offset + (addr - p.p_vaddr);
            return *offset >= p.p_offset; // no wrap
        }
    return false;
}

struct memory_image {
    const uint8_t *data;
    size_t size;
};

bool read_memory(void *source, uint64_t offset, void *dst, size_t n)
{
    auto *m = static_cast<memory_image *>(source);
    if (!ends_within(offset, n, m->size))
        return false;
    std::memcpy(dst, m->data + offset, n);
    return true;
}

bool read_file(void *source, uint64_t offset, void *dst, size_t n)
{
    int fd = *static_cast<int *>(source);
    if (offset > uint64_t(INT64_MAX))
        return false;
    return pread(fd, dst, n, off_t(offset)) == ssize_t(n);
}

} // namespace

bool elf_needs(byte_reader read, void *source, const char *soname)
{
    if (!read || !soname)
        return false;
    Elf64_Ehdr eh;
    if (!read(source, 0, &eh, sizeof eh) || std::memcmp(eh.e_ident, ELFMAG, SELFMAG) != 0 ||
        eh.e_ident[EI_CLASS] != ELFCLASS64 || eh.e_ident[EI_DATA] != ELFDATA2LSB ||
        eh.e_phentsize != sizeof(Elf64_Phdr) || eh.e_phnum == 0 || eh.e_phnum > k_max_headers)
        return false;
    std::vector<Elf64_Phdr> headers(eh.e_phnum);
    if (!read(source, eh.e_phoff, headers.data(), headers.size() * sizeof(Elf64_Phdr)))
        return false;
    std::vector<Elf64_Phdr> loads;
    const Elf64_Phdr *dynamic = nullptr;
    for (const Elf64_Phdr &p : headers) {
        if (p.p_type == PT_LOAD)
            loads.push_back(p);
        else if (p.p_type == PT_DYNAMIC && !dynamic)
            dynamic = &p;
    }
    if (!dynamic)
        return false;
    uint64_t count = dynamic->p_filesz / sizeof(Elf64_Dyn);
    if (count == 0)
        return false;
    if (count > k_max_dynamic)
        count = k_max_dynamic;
    std::vector<Elf64_Dyn> entries(count);
    if (!read(source, dynamic->p_offset, entries.data(), entries.size() * sizeof(Elf64_Dyn)))
        return false;
    uint64_t strtab = 0, strsz = 0;
    bool have_strtab = false;
    std::vector<uint64_t> needed;
    for (const Elf64_Dyn &d : entries) {
        if (d.d_tag == DT_NULL)
            break;
        if (d.d_tag == DT_NEEDED)
            needed.push_back(d.d_un.d_val);
        else if (d.d_tag == DT_STRTAB) {
            strtab = d.d_un.d_ptr;
            have_strtab = true;
        } else if (d.d_tag == DT_STRSZ)
            strsz = d.d_un.d_val;
    }
    uint64_t table = 0;
    if (needed.empty() || !have_strtab || !file_offset(loads, strtab, &table))
        return false;
    const size_t want = std::strlen(soname) + 1; // with its terminator
    if (want > k_max_name)
        return false;
    char name[k_max_name];
    for (uint64_t at : needed) {
        if (at >= strsz || strsz - at < want || table + at < table)
            continue;
        if (read(source, table + at, name, want) && std::memcmp(name, soname, want) == 0)
            return true;
    }
    return false;
}

bool elf_image_needs(const uint8_t *data, size_t size, const char *soname)
{
    memory_image m{data, data ? size : 0};
    return elf_needs(read_memory, &m, soname);
}

bool elf_file_needs(const char *path, const char *soname)
{
    if (!path)
        return false;
    int fd = open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    bool needs = elf_needs(read_file, &fd, soname);
    close(fd);
    return needs;
}

} // namespace tyx::handover
