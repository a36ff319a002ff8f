// URL encoding of characters and local paths: every byte below 33 or above
// 126, the delimiters and the unsafe characters become "%" and two upper-case
// hexadecimal digits.
#pragma once

#include <string>

#include "tyx/types.h"

TYX_BEGIN_DECLS

// "<", ">" and "#".
int URLUtils_IsDelimiterChar(char c);
// "{", "}", "|", "\", "^", "~", "[", "]", "%", "(" and ")".
int URLUtils_IsUnsafeChar(char c);
// Bytes below 33 or above 126, the delimiters and the unsafe characters.
int URLUtils_IsEncodableChar(char c);
// src into dst with each encodable byte percent-encoded; dst holds three
// times the length of src plus one. 0, or -1 for a null pointer.
t_atom_long tyx_urlencode(const char *src, char *dst);
// "file:///" and src with each ":" as "/", each "/" as "%2F" and each other
// encodable byte percent-encoded (a colon-style path name: Disk:folder:file
// becomes file:///Disk/folder/file); dst holds 8 plus three times the length
// of src plus one. 0, or -1 for a null pointer.
t_atom_long tyx_localpath2url(const char *src, char *dst);

TYX_END_DECLS

namespace tyx::shell {

// The file URL of a POSIX path: each encodable byte of each segment
// percent-encoded, the "/" between segments kept.
std::string url_fromposixpath(const std::string &path);

} // namespace tyx::shell
