// The interface of a file database that this edition does not have: its entry
// points do nothing. Beside them, the small text and date utilities of that
// interface, which do work.
#include <cstdio>
#include <cstring>
#include <ctime>

#include "files/fileops/fileops_internal.h"
#include "files/paths/pathcache_internal.h"

extern "C" {

// Database entry points take their arguments and drop them; those with a result return 0, so a
// caller cannot tell from it that nothing was stored or looked up. The helpers further down keep
// no state of their own and work on the caller's buffers, which must be large enough because no
// size is passed.
void pathcache_flushorphans(void) {}
void pathcache_db_log(void) {}
void pathcache_db_filter(void) {}
void pathcache_reset(void) {}
t_max_err pathcache_sql(const char *sql)
{
    (void)sql;
    return 0;
}
void pathcache_dump(void) {}
t_atom_long pathcache_getprogress(void) { return 0; }
void pathcache_update(void) {}
t_max_err pathcache_addobjectmetadata(void *x)
{
    (void)x;
    return 0;
}
t_max_err pathcache_addmetadata(const char *name, int16_t path, symbol *key, symbol *value)
{
    (void)name, (void)path, (void)key, (void)value;
    return 0;
}
t_max_err pathcache_exportmetadata(const char *name, int16_t path)
{
    (void)name, (void)path;
    return 0;
}
t_max_err pathcache_importmetadata(const char *name, int16_t path)
{
    (void)name, (void)path;
    return 0;
}
t_max_err pathcache_object_typed(void *x, symbol *s, t_atom_long argc, atom *argv)
{
    (void)x, (void)s, (void)argc, (void)argv;
    return 0;
}
t_max_err pathcache_object_addinternal(void *x)
{
    (void)x;
    return 0;
}
t_max_err pathcache_addvirtual(const char *name, symbol *kind)
{
    (void)name, (void)kind;
    return 0;
}
t_max_err pathcache_role_define(symbol *kind, t_atom_long showextension)
{
    (void)kind, (void)showextension;
    return 0;
}
t_max_err pathcache_role_add(symbol *kind, symbol *role)
{
    (void)kind, (void)role;
    return 0;
}
t_max_err pathcache_addfolder(int16_t path)
{
    (void)path;
    return 0;
}
t_max_err pathcache_addfile(const char *name, int16_t path)
{
    (void)name, (void)path;
    return 0;
}
t_max_err pathcache_removefolder(int16_t path)
{
    (void)path;
    return 0;
}
// Both outputs are set even though there is nothing to list, so a caller that loops up to the
// count does no passes.
t_max_err pathcache_getfiltered_kinds(t_atom_long *count, symbol ***kinds)
{
    if (count)
        *count = 0;
    if (kinds)
        *kinds = nullptr;
    return 0;
}
// The result is 0 but the path is not written, so the caller's variable keeps the value it had.
t_max_err pathcache_getfilepath(const char *name, int16_t *path)
{
    (void)name, (void)path;
    return 0;
}
// A result of 0 comes with a null key here, so test the key before using it.
t_max_err pathcache_gettypekey(symbol *suffix, symbol *type, symbol **key)
{
    (void)suffix, (void)type;
    if (key)
        *key = nullptr;
    return 0;
}

// Writes the high byte first, then a null, so dst needs five bytes: 0x666F6C64 gives "fold".
void pathcache_getFCC_from_long(char *dst, t_fourcc code)
{
    if (!dst)
        return;
    dst[0] = (char)(code >> 24);
    dst[1] = (char)(code >> 16);
    dst[2] = (char)(code >> 8);
    dst[3] = (char)code;
    dst[4] = 0;
}

t_fourcc pathcache_getlong_from_FCC(const char *text)
{
    t_fourcc code = 0;
    // The pointer stops at the terminator, so short text is filled with zero bytes at the low end:
    // "ab" gives 0x61620000, and null text gives 0. The cast keeps bytes above 127 from
    // sign-extending into the code.
    for (int i = 0; i < 4; i++)
        code = (code << 8) | (uint8_t)(text && text[0] ? *text++ : 0);
    return code;
}

// On a mismatch it returns -1 and leaves the output alone; a null output just tests the text.
t_max_err pathcache_stringtodate(const char *text, uint32_t *seconds)
{
    unsigned long y, mo, d, h, mi, s;
    if (!text || sscanf(text, "%4lu-%02lu-%02lu %02lu:%02lu:%02lu", &y, &mo, &d, &h, &mi, &s) != 6)
        return -1;
    struct tm t = {};
    t.tm_year = (int)y - 1900;
    t.tm_mon = (int)mo - 1;
    t.tm_mday = (int)d;
    t.tm_hour = (int)h;
    t.tm_min = (int)mi;
    t.tm_sec = (int)s;
    // timegm reads the fields as UTC, whatever the local time zone, and carries days past the
    // month's end: 2023-02-30 becomes 2 March.
    if (seconds)
        *seconds = tyx::files::date_from_unix((int64_t)timegm(&t));
    return 0;
}

// Also works in UTC, so it matches the parser above. The buffer must hold 32 bytes.
void pathcache_datetostring(uint32_t seconds, char *text)
{
    if (!text)
        return;
    time_t u = (time_t)tyx::files::date_to_unix(seconds);
    struct tm t;
    if (!gmtime_r(&u, &t)) {
        text[0] = 0;
        return;
    }
    snprintf(text, 32, "%4lu-%02lu-%02lu %02lu:%02lu:%02lu", (unsigned long)(t.tm_year + 1900),
             (unsigned long)(t.tm_mon + 1), (unsigned long)t.tm_mday, (unsigned long)t.tm_hour,
             (unsigned long)t.tm_min, (unsigned long)t.tm_sec);
}

// Goes by the lengths alone, so base must be the leading part of name: "kick.wav" with "kick"
// gives ".wav". The result points into name and lives as long as it does.
const char *pathcache_getsuffix(const char *name, const char *base)
{
    if (!name || !base)
        return nullptr;
    size_t nb = strlen(base), nn = strlen(name);
    if (nn == nb)
        return nullptr;
    return nb < nn ? name + nb : nullptr;
}

// Edits the text in place and may return a pointer past its start, so an allocated block must be
// freed by its original pointer.
char *pathcache_stripwhitespace(char *text)
{
    if (!text)
        return nullptr;
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n'; };
    while (blank(*text))
        text++;
    size_t n = strlen(text);
    while (n > 0 && blank(text[n - 1]))
        text[--n] = 0;
    for (char *p = text; *p; p++)
        if (*p == '"')
            *p = '\'';
    return text;
}

// Puts a '#' before each '%', so "50%" becomes "50#%". In the worst case dst needs twice the
// text's length plus one, and it must not overlap the text.
void pathcache_escape(char *dst, const char *text)
{
    if (!dst)
        return;
    for (; text && *text; text++) {
        if (*text == '%')
            *dst++ = '#';
        *dst++ = *text;
    }
    *dst = 0;
}

} // extern "C"
