// Collectives inside the file layer: the collective and entry records, the
// volume lookups the file operations use, the directory reader, plug-ins
// inside collectives, decryption and the writer (which nothing in the
// application calls yet).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tyx/collective.h"
#include "tyx/linklist.h"
#include "tyx/path.h"
#include "tyx/sysfile.h"
#include "tyx/types.h"

// The folder id of a collective held in a file handle that was already open.
constexpr int16_t kXpcollOpenHandle = 32767;
// The first volume id.
constexpr int16_t kXpcollFirstVolume = 10;

// Entry flags.
enum { XPCOLL_LOAD = 1, XPCOLL_RESOURCE = 2 };

// One file of a collective (class "xpcentry").
struct xpcentry {
    short_object e_ob;
    t_xpcoll *coll;
    symbol *name; // lower case, for lookups
    uint32_t offset;
    t_fourcc type;
    uint32_t size;
    t_fourcc rsrctype;
    symbol *rsrcname;
    uint32_t flags;
    int32_t rsrcid;
    int32_t version;
    symbol *author;
    t_fourcc creator;
    int32_t creatorversion;
    int32_t compression;
    int32_t checksum;
    symbol *decryptor; // the empty symbol when none
    symbol *filename;  // as written
};

// An open collective (class "xpcoll").
struct xpcoll {
    object c_ob;
    symbol *filename;
    int16_t path;      // its folder, kXpcollOpenHandle for a handle given to it
    linklist *entries; // of xpcentry, owned
    int16_t volume;    // from 10 on; 0 while being written
    t_filehandle fh;   // the collective's file
    int16_t argc;
    atom *argv;      // copies, for loading its patchers (sysmem_freeptr)
    int16_t resfile; // nonzero for a collective made from a resource fork
    char loading;
    t_atom_long refcount;
    xpcoll_clientcallback callback;
    void *userdata;
};

namespace tyx::files {

// One directory entry as read, before it becomes an entry object; the
// directory reader's output, also for the fuzz harness.
struct xpcoll_dirent {
    std::string filename;
    uint32_t offset = 0, size = 0, flags = 0;
    t_fourcc type = 0, rsrctype = 0, creator = 0;
    int32_t rsrcid = 0, version = 0, creatorversion = 0, compression = 0, checksum = 0;
    std::string rsrcname, author, decryptor;
};

// Reads the directory of a collective file through the handle: the header's
// directory offset, then the "dlst" chunk and its "dire" entries in file
// order. 0, or -1 for a header or directory that cannot be read, a first
// chunk that is not "dlst", or a chunk that claims fewer than 8 bytes or more
// than its parent or the file holds. owner and label name the collective in
// the trace, which the debug switch turns on.
int xpcoll_readdirectory(t_filehandle f, const void *owner, const char *label,
                         std::vector<xpcoll_dirent> &out);
void xpcoll_debug(bool on);

// A new collective record over the open file (which it then owns), holding
// the opener's reference, in the list of open collectives; with writing it
// gets no volume. Null when out of memory or out of volume ids.
t_xpcoll *xpcoll_make(symbol *filename, int16_t path, t_filehandle fh, bool writing);
// Appends an entry made from a directory entry; null when out of memory.
xpcentry *xpcoll_makeentry(t_xpcoll *coll, const xpcoll_dirent &d);
// Reads the collective's directory into its entries; 0 or -1.
int xpcoll_fill(t_xpcoll *coll);
// Keeps a copy of the arguments its patchers are loaded with.
void xpcoll_storeargs(t_xpcoll *coll, int16_t argc, atom *argv);

// The open collectives, in the order they were opened.
const std::vector<t_xpcoll *> &xpcoll_openlist();
// The encryptor registered for entries of the type, and the decryption class
// it names; false when none.
bool xpcoll_encryptorfor(t_fourcc type, symbol **encryptor, symbol **decryptor);

// The collective of a volume id, or null.
t_xpcoll *xpcoll_fromvolume(int16_t volume);
// The entry of that (lower-cased) name, null when none; resource entries are
// not found by name.
xpcentry *xpcoll_findentry(t_xpcoll *coll, const char *name);

// Whether plug-ins of collectives outside the application folder load (the
// options object's "collectiveplugins"): ask the user (the default; refused
// when no one can be asked), always, never.
enum plugin_consent { CONSENT_ASK, CONSENT_ALWAYS, CONSENT_NEVER };
plugin_consent xpcoll_pluginconsent(plugin_consent mode);
plugin_consent xpcoll_getpluginconsent();

// The decryption classes that may open entries: those named when an
// encryptor was registered (xpcoll_setencrypt), and those added here.
void xpcoll_adddecryptor(symbol *classname);
bool xpcoll_isdecryptor(symbol *classname);
void xpcoll_cleardecryptors();

// The folder plug-ins of collectives are written into, made at the first
// call after xpcoll_init; 0 when none.
int16_t xpcoll_temppath();

} // namespace tyx::files

TYX_BEGIN_DECLS

void xpcoll_init(void);
void xpcoll_setdebug(t_atom_long on);

int16_t xpcoll_openfile(const char *name, int16_t volume, t_filehandle *f);
int16_t xpcoll_openentry(t_xpcoll *coll, xpcentry *e, t_filehandle *f);
int16_t xpcoll_filesearch(const char *name, int16_t volume, int16_t *outvolume, t_fourcc *type,
                          const t_fourcc *types, int16_t ntypes);
int16_t xpcoll_gettype(const char *name, int16_t volume, const t_fourcc *types, int16_t ntypes,
                       t_fileinfo *info);
int16_t xpcoll_extload(const char *name, symbol *classname, int16_t path);

t_xpcoll *xpcoll_fromvolid(int16_t volume);
t_xpcoll *xpcoll_fromname(symbol *name);
int16_t xpcoll_voltoname(int16_t volume, char *buffer);
xpcentry *xpcoll_getnamedentry(t_xpcoll *coll, const char *name);
xpcentry *xpcoll_gettypenamedentry(t_xpcoll *coll, const char *name, t_fourcc type);
t_atom_long xpcoll_hasname(t_xpcoll *coll, const char *name);
t_max_err xpcoll_getmatchingentries(t_xpcoll *coll, const char *text, xpcentry ***entries,
                                    t_atom_long *count);
t_xpcoll *xpcoll_resfile(int16_t resfile);
int16_t xpcoll_sourcetype(int16_t volume);
int16_t xpcoll_istemppath(int16_t path);

// The writer: a new "ty@c" file, entries appended, the directory at the end.
int16_t xpcoll_beginwrite(const char *name, int16_t path, t_xpcoll **coll);
int16_t xpcoll_addfile(t_xpcoll *coll, const char *name, int16_t path, const char *entryname,
                       t_fourcc type, uint32_t flags);
int16_t xpcoll_addfilehandle(t_xpcoll *coll, t_filehandle f, const char *entryname, t_fourcc type,
                             uint32_t flags);
int16_t xpcoll_addhandle(t_xpcoll *coll, t_handle h, const char *entryname, t_fourcc type,
                         uint32_t flags);
int16_t xpcoll_duplicate(t_xpcoll *dst, t_xpcoll *src);
int16_t xpcoll_endwrite(t_xpcoll *coll);
// Registers the encryptor class named for the type; its decryptor becomes a
// decryption class entries may name.
t_max_err xpcoll_setencrypt(t_fourcc type, symbol *encryptor);

// No work in this edition.
void xpcoll_inittemppath(void);
void xpcoll_deltempfiles(void);
void xpcoll_close(void);
void xpcoll_addtemppathtosearchpath(void);
void xpcoll_copylibraries(void);

TYX_END_DECLS
