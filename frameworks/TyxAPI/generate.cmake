# Generates the code of the plug-in interface from interface.list.
#
#   cmake -DLIST=<interface.list> -DOUT=<folder> -DMODE=framework [-DHEADERS=<a.h,b.h>] -P generate.cmake
#   cmake -DLIST=<interface.list> -DOUT=<folder> -DMODE=handover -P generate.cmake
#
# MODE framework writes the TyxAPI framework's sources:
#   tyxapi_trampolines.S  one forwarding stub per name: "jmp *slot(%rip)", which
#                         leaves every register and the stack as the caller left
#                         them, so variadic calls, doubles and records passed by
#                         value reach the application's function untouched; and
#                         one stand-in per name that answers 0 until it is set
#   tyxapi_setters.c      abi_set, one setter "fset_<name>" per name, the names
#   tyxapi.map            the version script: every exported name (with the
#                         application's own name where the list gives one) under the
#                         version TYXAPI_1, so that a plug-in's reference to, say,
#                         error@TYXAPI_1 binds to the framework and never to the C
#                         library's function of the same name
#   include/tyx/tyxapi.h  the header plug-ins include
# MODE handover writes the application's side:
#   handover_table.c      the groups in hand-over order with the address of the
#                         application's function for each name, taken through a
#                         weak hidden reference (null where the application has no
#                         such function yet), and the 27 group functions.

cmake_minimum_required(VERSION 3.22)

if(NOT LIST OR NOT OUT OR NOT MODE)
  message(FATAL_ERROR "generate.cmake: LIST, OUT and MODE are required")
endif()

# The folders of src/ a function may belong to.
set(_folders platform kernel sched files files/loading files/dialogs patcher boxes handover
  graphics view dataview shell parameter docs tablewindows app)

file(STRINGS "${LIST}" _lines)
set(_groups "")
set(_names "")
set(_count 0)
set(_g "")
foreach(_line IN LISTS _lines)
  string(STRIP "${_line}" _line)
  if(_line STREQUAL "" OR _line MATCHES "^#")
    continue()
  endif()
  if(_line MATCHES "^group ([0-9]+) ([A-Za-z0-9_]+)$")
    set(_g "${CMAKE_MATCH_1}")
    list(APPEND _groups "${_g}")
    set(_gname_${_g} "${CMAKE_MATCH_2}")
    set(_gfirst_${_g} ${_count})
    set(_gn_${_g} 0)
    continue()
  endif()
  if(NOT _line MATCHES "^([a-z/]+) ([A-Za-z_][A-Za-z0-9_]*)( ([A-Za-z_][A-Za-z0-9_]*))?$")
    message(FATAL_ERROR "interface.list: bad line: ${_line}")
  endif()
  if(NOT CMAKE_MATCH_1 IN_LIST _folders)
    message(FATAL_ERROR "interface.list: ${CMAKE_MATCH_1} is not a folder of src: ${_line}")
  endif()
  if(_g STREQUAL "")
    message(FATAL_ERROR "interface.list: function before the first group: ${_line}")
  endif()
  set(_name "${CMAKE_MATCH_2}")
  if(CMAKE_MATCH_4)
    set(_sym_${_count} "${CMAKE_MATCH_4}")
  else()
    set(_sym_${_count} "${_name}")
  endif()
  if(DEFINED _seen_${_name})
    message(FATAL_ERROR "interface.list: ${_name} is listed twice")
  endif()
  set(_seen_${_name} 1)
  set(_name_${_count} "${_name}")
  math(EXPR _gn_${_g} "${_gn_${_g}} + 1")
  math(EXPR _count "${_count} + 1")
endforeach()
math(EXPR _last "${_count} - 1")
list(LENGTH _groups _ngroups)

set(_banner "Generated from frameworks/TyxAPI/interface.list by generate.cmake; do not edit.")

function(_write_if_changed path content)
  if(EXISTS "${path}")
    file(READ "${path}" _old)
    if(_old STREQUAL content)
      return()
    endif()
  endif()
  file(WRITE "${path}" "${content}")
endfunction()

if(MODE STREQUAL "framework")
  # Forwarding stubs and stand-ins.
  set(_s "/* ${_banner} */\n")
  string(APPEND _s "\t.section .note.GNU-stack,\"\",@progbits\n")
  string(APPEND _s "\t.text\n")
  foreach(_i RANGE ${_last})
    set(_n "${_name_${_i}}")
    math(EXPR _off "${_i} * 8")
    string(APPEND _s "\t.p2align 4\n\t.globl ${_n}\n\t.type ${_n}, @function\n${_n}:\n\t.cfi_startproc\n\tjmp *tyxapi_slots+${_off}(%rip)\n\t.cfi_endproc\n\t.size ${_n}, .-${_n}\n")
    # A function the application's headers declare under another name (its
    # listed name is also the C library's) is offered under that name too, so
    # that plug-ins call the header's name and never meet the library's.
    if(NOT _sym_${_i} STREQUAL _n)
      string(APPEND _s "\t.globl ${_sym_${_i}}\n\t.type ${_sym_${_i}}, @function\n\t.set ${_sym_${_i}}, ${_n}\n")
    endif()
  endforeach()
  # A stand-in passes its index to the common stand-in, which reports the call
  # once and answers 0 in the integer and floating-point result registers.
  foreach(_i RANGE ${_last})
    string(APPEND _s "\t.p2align 3\ntyxapi_unset_${_i}:\n\t.cfi_startproc\n\tmovl $${_i}, %edi\n\tjmp tyxapi_unset_common\n\t.cfi_endproc\n")
  endforeach()
  string(APPEND _s "\t.p2align 4\ntyxapi_unset_common:\n\t.cfi_startproc\n\tsubq $8, %rsp\n\t.cfi_adjust_cfa_offset 8\n\tcall tyxapi_report_unset\n\taddq $8, %rsp\n\t.cfi_adjust_cfa_offset -8\n\txorl %eax, %eax\n\txorl %edx, %edx\n\txorps %xmm0, %xmm0\n\txorps %xmm1, %xmm1\n\tret\n\t.cfi_endproc\n")
  # The slots start at the stand-ins; the stand-in table lets a setter given
  # null put the stand-in back.
  set(_stubs "")
  foreach(_i RANGE ${_last})
    string(APPEND _stubs "\t.quad tyxapi_unset_${_i}\n")
  endforeach()
  string(APPEND _s "\t.data\n\t.p2align 3\n\t.globl tyxapi_slots\n\t.hidden tyxapi_slots\ntyxapi_slots:\n${_stubs}")
  string(APPEND _s "\t.section .data.rel.ro,\"aw\"\n\t.p2align 3\n\t.globl tyxapi_unset_stubs\n\t.hidden tyxapi_unset_stubs\ntyxapi_unset_stubs:\n${_stubs}")
  _write_if_changed("${OUT}/tyxapi_trampolines.S" "${_s}")

  # Setters, abi_set and the names.
  set(_c "/* ${_banner} */\n#include \"tyxapi_slots.h\"\n\n")
  string(APPEND _c "const char *const tyxapi_names[TYXAPI_COUNT] = {\n")
  foreach(_i RANGE ${_last})
    string(APPEND _c "    \"${_name_${_i}}\",\n")
  endforeach()
  string(APPEND _c "};\n\n")
  foreach(_i RANGE ${_last})
    string(APPEND _c "TYXAPI_EXPORT void fset_${_name_${_i}}(void *f) { tyxapi_set(${_i}, f); }\n")
  endforeach()
  _write_if_changed("${OUT}/tyxapi_setters.c" "${_c}")

  # Version script.
  set(_m "/* ${_banner} */\nTYXAPI_1 {\n  global:\n    abi_set;\n")
  foreach(_i RANGE ${_last})
    string(APPEND _m "    ${_name_${_i}};\n    fset_${_name_${_i}};\n")
    if(NOT _sym_${_i} STREQUAL _name_${_i})
      string(APPEND _m "    ${_sym_${_i}};\n")
    endif()
  endforeach()
  string(APPEND _m "  local:\n    *;\n};\n")
  _write_if_changed("${OUT}/tyxapi.map" "${_m}")

  # The count for the framework's own sources.
  _write_if_changed("${OUT}/tyxapi_count.h" "/* ${_banner} */\n#define TYXAPI_COUNT ${_count}\n")

  # The plug-in header: every public header, the entry point and the counts.
  set(_h "/* ${_banner}\n *\n * The interface of the TyxAPI framework for plug-in bundles. A bundle links\n * against libTyxAPI and calls the functions declared in these headers; each\n * call goes through the framework to the application's function of that name.\n *\n * Two interface names are also C library names. error (tyx/post.h) clashes\n * with <error.h>: a source file that calls it must not include that header.\n * clock_gettime clashes with <time.h>: the headers declare it as\n * clock_getlogicaltime, which the framework offers as well, so a bundle calls\n * clock_getlogicaltime(). The framework's versioned names make these calls\n * reach the application, never the C library.\n */\n")
  string(APPEND _h "#ifndef TYX_TYXAPI_H\n#define TYX_TYXAPI_H\n\n")
  string(REPLACE "," ";" _headers "${HEADERS}")
  foreach(_hdr IN LISTS _headers)
    string(APPEND _h "#include \"tyx/${_hdr}\"\n")
  endforeach()
  string(APPEND _h "\n#define TYXAPI_ABI_VERSION 1\n#define TYXAPI_FUNCTION_COUNT ${_count}\n#define TYXAPI_GROUP_COUNT ${_ngroups}\n\n")
  string(APPEND _h "TYX_BEGIN_DECLS\n\n/* A bundle's entry point, exported as \"main\": the loader calls it once with\n * the bundle reference; it defines the bundle's class and returns 0. Define it\n * as  int tyx_bundle_main(void *bundle) { ... }  */\n__attribute__((visibility(\"default\"))) int tyx_bundle_main(void *bundle) __asm__(\"main\");\n\nTYX_END_DECLS\n\n#endif\n")
  file(MAKE_DIRECTORY "${OUT}/include/tyx")
  _write_if_changed("${OUT}/include/tyx/tyxapi.h" "${_h}")

elseif(MODE STREQUAL "handover")
  set(_c "/* ${_banner}\n *\n * The application's functions are referenced weakly and hidden: a name the\n * application defines resolves to its own function, and a name it does not\n * define yet resolves to null, never to a function of another library (the C\n * library's error, for one). The application exports none of them. */\n")
  string(APPEND _c "#include \"handover/handover_table.h\"\n\n")
  string(APPEND _c "#define TYX_WEAK __attribute__((weak, visibility(\"hidden\")))\n\n")
  # One declaration per distinct application symbol.
  foreach(_i RANGE ${_last})
    set(_sy "${_sym_${_i}}")
    if(NOT DEFINED _decl_${_sy})
      set(_decl_${_sy} 1)
      string(APPEND _c "extern void ${_sy}(void) TYX_WEAK;\n")
    endif()
  endforeach()
  string(APPEND _c "\n")
  foreach(_g IN LISTS _groups)
    string(APPEND _c "static const handover_entry group${_g}[] = {\n")
    set(_first ${_gfirst_${_g}})
    math(EXPR _end "${_first} + ${_gn_${_g}} - 1")
    foreach(_i RANGE ${_first} ${_end})
      string(APPEND _c "    {\"${_name_${_i}}\", ${_sym_${_i}}},\n")
    endforeach()
    string(APPEND _c "};\n")
  endforeach()
  string(APPEND _c "\nconst handover_group handover_groups[HANDOVER_GROUP_COUNT] = {\n")
  foreach(_g IN LISTS _groups)
    string(APPEND _c "    {${_g}, \"${_gname_${_g}}\", group${_g}, ${_gn_${_g}}},\n")
  endforeach()
  string(APPEND _c "};\n\n")
  foreach(_g IN LISTS _groups)
    string(APPEND _c "void machoglue_link${_g}_${_gname_${_g}}(void) { handover_rungroup(&handover_groups[${_g} - 1]); }\n")
  endforeach()
  string(APPEND _c "\nvoid (*const handover_groupfuns[HANDOVER_GROUP_COUNT])(void) = {\n")
  foreach(_g IN LISTS _groups)
    string(APPEND _c "    machoglue_link${_g}_${_gname_${_g}},\n")
  endforeach()
  string(APPEND _c "};\n")
  _write_if_changed("${OUT}/handover_table.c" "${_c}")
  _write_if_changed("${OUT}/handover_count.h" "/* ${_banner} */\n#define HANDOVER_GROUP_COUNT ${_ngroups}\n#define HANDOVER_FUNCTION_COUNT ${_count}\n")
else()
  message(FATAL_ERROR "generate.cmake: unknown MODE ${MODE}")
endif()
