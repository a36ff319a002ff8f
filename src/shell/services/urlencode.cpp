// Percent-encoding of URLs and local paths.
#include "shell/services/urlencode_internal.h"

#include <cstring>

namespace {

char *encode_byte(char *out, unsigned char c)
{
    static const char k_hex[] = "0123456789ABCDEF";
    *out++ = '%';
    *out++ = k_hex[c >> 4];
    *out++ = k_hex[c & 15];
    return out;
}

} // namespace

extern "C" {

int URLUtils_IsDelimiterChar(char c) { return c == '<' || c == '>' || c == '#'; }

int URLUtils_IsUnsafeChar(char c) { return c && std::strchr("{}|\\^~[]%()", c) != nullptr; }

int URLUtils_IsEncodableChar(char c)
{
    auto u = static_cast<unsigned char>(c);
    return u < 33 || u > 126 || URLUtils_IsDelimiterChar(c) || URLUtils_IsUnsafeChar(c);
}

t_atom_long tyx_urlencode(const char *src, char *dst)
{
    if (!src || !dst)
        return -1;
    for (; *src; src++) {
        if (URLUtils_IsEncodableChar(*src))
            dst = encode_byte(dst, static_cast<unsigned char>(*src));
        else
            *dst++ = *src;
    }
    *dst = '\0';
    return 0;
}

t_atom_long tyx_localpath2url(const char *src, char *dst)
{
    if (!src || !dst)
        return -1;
    std::strcpy(dst, "file:///");
    dst += 8;
    for (; *src; src++) {
        if (*src == ':')
            *dst++ = '/';
        else if (*src == '/' || URLUtils_IsEncodableChar(*src))
            dst = encode_byte(dst, static_cast<unsigned char>(*src));
        else
            *dst++ = *src;
    }
    *dst = '\0';
    return 0;
}

} // extern "C"

namespace tyx::shell {

std::string url_fromposixpath(const std::string &path)
{
    std::string out = "file://";
    for (char c : path) {
        if (c != '/' && URLUtils_IsEncodableChar(c)) {
            char buf[4];
            *encode_byte(buf, static_cast<unsigned char>(c)) = '\0';
            out += buf;
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace tyx::shell
