// The files of seq and follow: "read" and "write" on the main thread, by
// name or through the dialogs, Standard MIDI Files ("Midi"), headerless
// track files ("n8n9") and the text form ("TEXT"); and "dump", the bytes of
// a MIDI file as text. A file name is a bare name or an absolute path: a
// relative path or a ".." could reach a folder the name does not show.
#include <cstring>
#include <string>
#include <vector>

#include "boxes/boxsupport_internal.h"
#include "boxes/seq/midiseq_internal.h"
#include "tyx/atoms.h"
#include "tyx/binbuf.h"
#include "tyx/defer.h"
#include "tyx/dialogs.h"
#include "tyx/fileformat.h"
#include "tyx/obex.h"
#include "tyx/path.h"
#include "tyx/post.h"
#include "tyx/sysfile.h"

namespace tyx::seq {

namespace {

// Moves sequences between the store and disk. midiseq_rw defers to midiseq_file, which takes
// either the given name or a dialog and ends in a reader or writer picked by the file's type code.
// The readers load a whole file and hand it to smf_read or text_read; the writers ask smf_write or
// text_write for the store's contents. midiseq_locate joins the same read path after a search.
// midiseq_dump shares only the byte loader and leaves the stored sequence alone.
constexpr t_fourcc kMidi = TYX_FOURCC('M', 'i', 'd', 'i');
constexpr t_fourcc kN8n9 = TYX_FOURCC('n', '8', 'n', '9');
constexpr t_fourcc kText = TYX_FOURCC('T', 'E', 'X', 'T');
// A MIDI file larger than this is no sequence this box can hold.
constexpr t_ptr_size kMaxFileBytes = t_ptr_size(64) << 20;

bool is_absolute(const char *name) { return name[0] == '/'; }

// The file's bytes; false when it cannot be opened or read whole.
bool read_bytes(const char *name, int16_t path, std::vector<uint8_t> &bytes)
{
    t_filehandle f = nullptr;
    if (path_opensysfile(name, path, &f, PATH_PERM_READ) != 0 || !f)
        return false;
    t_ptr_size size = 0;
    // The size is checked before the buffer grows, so a file over 67108864 bytes costs no memory.
    bool ok = sysfile_geteof(f, &size) == 0 && size <= kMaxFileBytes;
    if (ok) {
        bytes.resize(size_t(size));
        t_ptr_size count = size;
        // An empty file counts as read, with no bytes and no read call. Otherwise count comes back
        // as the number of bytes read, and a short read fails.
        ok = size == 0 || (sysfile_read(f, &count, bytes.data()) == 0 && count == size);
    }
    sysfile_close(f);
    return ok;
}

// Returns 0 only when smf_read does. Each earlier failure posts an error and returns before the
// store is touched.
int read_midi_file(midiseq *x, const char *name, int16_t path)
{
    t_fileinfo info{};
    if (path_fileinfo(name, path, &info) != 0) {
        object_error(x, "%s: can't open", name);
        return -1;
    }
    // The reported type decides here, not the content; it also tells smf_read whether to expect a
    // header.
    if (info.type != kMidi && info.type != kN8n9) {
        object_error(x, "%s: not a MIDI file", name);
        return -1;
    }
    std::vector<uint8_t> bytes;
    if (!read_bytes(name, path, bytes)) {
        object_error(x, "%s: can't open", name);
        return -1;
    }
    return smf_read(x, bytes.data(), bytes.size(), info.type == kN8n9, name);
}

int read_text_file(midiseq *x, const char *name, int16_t path)
{
    t_binbuf *b = binbuf_new();
    if (!b)
        return -1;
    int result = -1;
    if (binbuf_read(b, name, path, 0) != 0)
        object_error(x, "%s: read failed", name);
    else
        result = text_read(x, b, name);
    // Reached after a failed read as well as a good one, so the binbuf is released either way.
    freeobject(reinterpret_cast<object *>(b));
    return result;
}

// Any type other than the two MIDI ones is taken as text, so callers narrow the type first.
int read_file(midiseq *x, const char *name, int16_t path, t_fourcc type)
{
    return type == kMidi || type == kN8n9 ? read_midi_file(x, name, path)
                                          : read_text_file(x, name, path);
}

void write_midi_file(midiseq *x, const char *name, int16_t path)
{
    t_filehandle f = nullptr;
    if (path_createsysfile(name, path, kMidi, &f) != 0 || !f) {
        object_error(x, "%s: can't create", name);
        return;
    }
    post("writing: %s", name);
    std::vector<uint8_t> bytes = smf_write(x);
    t_ptr_size count = t_ptr_size(bytes.size());
    // A short write is reported like a failed one, and the file is closed in both cases.
    if (sysfile_write(f, &count, bytes.data()) != 0 || count != t_ptr_size(bytes.size()))
        object_error(x, "%s: can't create", name);
    sysfile_close(f);
}

void write_text_file(midiseq *x, const char *name, int16_t path)
{
    t_binbuf *b = binbuf_new();
    if (!b)
        return;
    post("writing: %s", name);
    text_write(x, b);
    if (binbuf_write(b, name, path, 0) != 0)
        object_error(x, "%s: can't create", name);
    freeobject(reinterpret_cast<object *>(b));
}

void midiseq_file(midiseq *x, symbol *s, int16_t argc, atom *argv)
{
    // Any selector but "write", a null one included, means read.
    const bool writing = s && std::strcmp(s->s_name, "write") == 0;
    char name[TYX_PATH_CHARS] = "";
    int16_t path = 0;
    t_fourcc type = 0;
    // A first argument that is not a symbol counts as no name and leads to the dialog.
    symbol *given = argc > 0 && argv && argv[0].a_type == A_SYM ? argv[0].a_w.w_sym : nullptr;
    if (given && !file_name_ok(x, given->s_name))
        return;
    if (!writing) {
        // Only result 1, nothing usable found, falls through to the dialog. A file that was found
        // but could not be read (2) ends the command.
        if (given && midiseq_locate(x, given) != 1)
            return;
        const t_fourcc types[] = {kN8n9, kMidi, kText};
        if (open_dialog(name, &path, &type, types, 3) != 0)
            return;
        read_file(x, name, path, type);
        return;
    }
    // A named write is always a MIDI file; the text form is reached only through the save dialog.
    // A bare name goes to the default folder, an absolute one is split into folder and name.
    if (given) {
        if (is_absolute(given->s_name)) {
            if (path_frompotentialpathname(given->s_name, &path, name) != 0) {
                object_error(x, "%s: can't create", given->s_name);
                return;
            }
        } else {
            std::snprintf(name, sizeof name, "%s", given->s_name);
            path = path_getdefault();
        }
        write_midi_file(x, name, path);
        return;
    }
    if (x->filename)
        std::snprintf(name, sizeof name, "%s", x->filename->s_name);
    const t_fourcc types[] = {kMidi, kText};
    if (saveasdialog_extended(name, &path, &type, types, 2) != 0)
        return;
    if (type == kMidi)
        write_midi_file(x, name, path);
    else
        write_text_file(x, name, path);
}

// The text window of "dump" (class "jed"); when none can be made the dump
// says so.
void show_text(midiseq *x, const char *name, const std::string &text)
{
    static symbol *const s_nobox = gensym("nobox");
    void *window = object_new(s_nobox, gensym("jed"));
    if (!window) {
        object_error(x, "dump: no text window for %s", name);
        return;
    }
    // One line of eight bytes at a time.
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find('\n', at);
        // The last line may lack a newline: ten dumped bytes give a line of eight numbers, then
        // one of two that runs to the end of the text.
        end = end == std::string::npos ? text.size() : end + 1;
        std::string line = text.substr(at, end - at);
        object_method(window, gensym("inserttext"), line.c_str(), gensym("utf-8"));
        at = end;
    }
}

} // namespace

bool file_name_ok(void *x, const char *name)
{
    bool ok = name && name[0] && std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0;
    if (ok && std::strchr(name, '/')) {
        ok = is_absolute(name);
        // Refuses ".." only as a whole component, bounded by a slash or the ends of the name:
        // "/a/../b" fails, "/a/..b" passes. Stepping by two cannot skip a component, since a slash
        // must come before it.
        for (const char *p = name; ok && (p = std::strstr(p, "..")); p += 2) {
            const bool starts = p == name || p[-1] == '/';
            const bool ends = p[2] == '\0' || p[2] == '/';
            ok = !(starts && ends);
        }
    }
    if (!ok)
        object_error(x, "%s: a file name or an absolute path is needed", name ? name : "");
    return ok;
}

int midiseq_locate(midiseq *x, symbol *s)
{
    // A null or refused name also gives 1, the same result as a file not found.
    if (!s || !file_name_ok(x, s->s_name))
        return 1;
    char name[TYX_PATH_CHARS];
    std::snprintf(name, sizeof name, "%s", s->s_name);
    int16_t path = 0;
    t_fourcc type = 0;
    const t_fourcc types[] = {kN8n9, kMidi, kText};
    if (locatefile_extended(name, &path, &type, types, 3) != 0)
        return 1;
    if (type != kMidi && type != kN8n9 && type != kText)
        return 1;
    return read_file(x, name, path, type) == 0 ? 0 : 2;
}

void midiseq_rw(midiseq *x, symbol *s, t_atom_long argc, atom *argv)
{
    // Only the first argument is used, so the count is cut to 0 or 1, which also keeps a large
    // count from wrapping in 16 bits.
    defer(x, TYX_METHOD(midiseq_file), s, int16_t(argc > 0 ? 1 : 0), argv);
}

void midiseq_dump(midiseq *x)
{
    char name[TYX_PATH_CHARS] = "";
    if (x->filename)
        std::snprintf(name, sizeof name, "%s", x->filename->s_name);
    int16_t path = 0;
    t_fourcc type = 0;
    const t_fourcc types[] = {kN8n9, kMidi};
    if (open_dialog(name, &path, &type, types, 2) != 0)
        return;
    std::vector<uint8_t> bytes;
    if (!read_bytes(name, path, bytes)) {
        object_error(x, "%s: can't open", name);
        return;
    }
    std::string text;
    for (size_t i = 0; i < bytes.size(); ++i) {
        text += std::to_string(int(bytes[i]));
        text += ' ';
        // Breaks the line after indexes 7, 15, 23 and so on, eight numbers to a line.
        if (i % 8 == 7)
            text += '\n';
    }
    show_text(x, name, text);
}

} // namespace tyx::seq
