# Checks that the public headers hold the plug-in interface and nothing else.
#
#   cmake -DCC=<gcc> -DCXX=<c++ compiler> -DNM=<nm> -DINCLUDE=<include dir>
#         -DLIST=<interface.list> -DWORK=<folder> -DSTAMP=<file>
#         -P check_public_headers.cmake
#
# Fails when
#  - a tool it needs is missing: a check that cannot run is no check;
#  - a public header does not compile alone as C (plug-ins are C), or alone
#    as C++ (plug-ins may be C++);
#  - a public header holds a declaration in a conditional section (#if,
#    #ifdef, #ifndef, #elif, #else) other than its include guard and an
#    extern "C" wrapper under __cplusplus: what one configuration does not
#    compile, the checks below would not see. Such sections may only define
#    macros;
#  - a public header declares a function whose name interface.list does not
#    hold: the compiler's prototype list (-aux-info) of a file that includes
#    every header names each function with the header that declares it;
#    static inline helpers defined in a header may keep their own names, and
#    what they call must be declared, so it is checked with the rest;
#  - a public header declares or defines a variable: no "extern" in the
#    headers as the C compiler sees them, and the object of the file that
#    includes them all holds no symbol.
# The last two run twice: as a plug-in compiles the headers, and with every
# TYX_ macro the headers test defined, so that a macro defined only in one
# configuration cannot hide a declaration either.
# Internal functions and variables belong in src/<subsystem>/<topic>_internal.h.

cmake_minimum_required(VERSION 3.22)

foreach(_v CC CXX NM INCLUDE LIST WORK STAMP)
  if(NOT ${_v})
    message(FATAL_ERROR "check_public_headers: ${_v} is required")
  endif()
endforeach()
foreach(_v CC CXX NM)
  if(IS_ABSOLUTE "${${_v}}")
    set(_tool "${${_v}}")
    if(IS_DIRECTORY "${_tool}" OR NOT EXISTS "${_tool}")
      set(_tool "")
    endif()
  else()
    find_program(_tool NAMES "${${_v}}" NO_CACHE)
  endif()
  if(NOT _tool)
    message(FATAL_ERROR "check_public_headers: ${_v} (${${_v}}) is missing")
  endif()
  set(${_v} "${_tool}")
  unset(_tool)
endforeach()
foreach(_v INCLUDE LIST)
  if(NOT EXISTS "${${_v}}")
    message(FATAL_ERROR "check_public_headers: ${_v} (${${_v}}) does not exist")
  endif()
endforeach()

file(MAKE_DIRECTORY "${WORK}")
file(GLOB _headers RELATIVE "${INCLUDE}/tyx" "${INCLUDE}/tyx/*.h")
list(SORT _headers)
if(NOT _headers)
  message(FATAL_ERROR "check_public_headers: no header in ${INCLUDE}/tyx")
endif()
set(_flags -std=c11 -Wall -Wextra -Werror "-I${INCLUDE}")
set(_cxxflags -std=c++17 -Wall -Wextra -Werror "-I${INCLUDE}")
set(_failures "")

# Conditional sections: a header's text without its comments (kept to their
# line breaks, so that line numbers stay true), read line by line. The
# include guard is the first directive, "#ifndef X" followed by "#define X";
# an extern "C" wrapper is "extern "C" {" or "}" alone under __cplusplus.
# Everything else inside a conditional must be a directive that defines no
# declaration: #define, #undef, #error, #warning, #pragma or a nested
# conditional. The TYX_ macros the conditions test are gathered on the way.
set(_tested "")
function(scan_conditionals header)
  file(READ "${INCLUDE}/tyx/${header}" _text)
  set(_clean "")
  while(TRUE)
    string(FIND "${_text}" "/*" _block)
    string(FIND "${_text}" "//" _line)
    if(_block EQUAL -1 AND _line EQUAL -1)
      break()
    endif()
    if(_block EQUAL -1 OR (NOT _line EQUAL -1 AND _line LESS _block))
      string(SUBSTRING "${_text}" 0 ${_line} _before)
      string(SUBSTRING "${_text}" ${_line} -1 _text)
      string(FIND "${_text}" "\n" _end)
      if(_end EQUAL -1)
        set(_text "")
      else()
        string(SUBSTRING "${_text}" ${_end} -1 _text)
      endif()
      string(APPEND _clean "${_before}")
    else()
      string(SUBSTRING "${_text}" 0 ${_block} _before)
      math(EXPR _from "${_block} + 2")
      string(SUBSTRING "${_text}" ${_from} -1 _text)
      string(FIND "${_text}" "*/" _end)
      if(_end EQUAL -1)
        set(_failures "${_failures}tyx/${header}: a comment that never ends\n" PARENT_SCOPE)
        return()
      endif()
      string(SUBSTRING "${_text}" 0 ${_end} _comment)
      string(REGEX REPLACE "[^\n]" "" _breaks "${_comment}")
      math(EXPR _end "${_end} + 2")
      string(SUBSTRING "${_text}" ${_end} -1 _text)
      string(APPEND _clean "${_before} ${_breaks}")
    endif()
  endwhile()
  string(APPEND _clean "${_text}")
  # Semicolons and brackets would cut or join the list's lines.
  string(REPLACE ";" "@semicolon@" _clean "${_clean}")
  string(REPLACE "[" "(" _clean "${_clean}")
  string(REPLACE "]" ")" _clean "${_clean}")
  string(REPLACE "\n" ";" _lines "${_clean}")

  set(_kinds "")  # per open conditional: guard, cxx (the __cplusplus wrapper) or cond
  set(_opened "") # the line each one opened on
  set(_n 0)
  set(_seen FALSE)    # a line that is neither blank nor the guard seen yet
  set(_guardname "")  # the name of an "#ifndef" that may be the guard
  set(_continued FALSE)
  set(_found "")
  set(_macros "")
  foreach(_l IN LISTS _lines)
    math(EXPR _n "${_n} + 1")
    string(STRIP "${_l}" _s)
    set(_directive_continues FALSE)
    if(_s MATCHES "\\\\$")
      set(_directive_continues TRUE)
    endif()
    if(_continued)
      set(_continued ${_directive_continues})
      continue()
    endif()
    if(_s STREQUAL "")
      continue()
    endif()
    list(LENGTH _kinds _depth)
    # The line after a first "#ifndef X" decides whether it is the guard.
    if(NOT _guardname STREQUAL "")
      if(_s MATCHES "^#[ \t]*define[ \t]+${_guardname}([ \t]|$)")
        list(POP_BACK _kinds)
        list(APPEND _kinds guard)
        list(REMOVE_ITEM _macros "${_guardname}")
        set(_guardname "")
        continue()
      endif()
      set(_guardname "")
    endif()
    set(_inside FALSE)
    foreach(_k IN LISTS _kinds)
      if(NOT _k STREQUAL "guard")
        set(_inside TRUE)
      endif()
    endforeach()
    if(_s MATCHES "^#[ \t]*(if|ifdef|ifndef)([ \t(!]|$)(.*)$")
      set(_which "${CMAKE_MATCH_1}")
      set(_cond "${CMAKE_MATCH_3}")
      string(REGEX MATCHALL "TYX_[A-Za-z0-9_]+" _names "${_cond}")
      list(APPEND _macros ${_names})
      if(_which STREQUAL "ifndef" AND _depth EQUAL 0 AND NOT _seen
         AND _cond MATCHES "^[ \t]*([A-Za-z_][A-Za-z0-9_]*)[ \t]*$")
        set(_guardname "${CMAKE_MATCH_1}")
        list(APPEND _kinds cond)
      elseif(_s MATCHES "^#[ \t]*(ifdef[ \t]+__cplusplus|if[ \t]+defined[ \t]*\\(?[ \t]*__cplusplus[ \t]*\\)?)[ \t]*$")
        list(APPEND _kinds cxx)
      else()
        list(APPEND _kinds cond)
      endif()
      list(APPEND _opened ${_n})
      set(_seen TRUE)
      set(_continued ${_directive_continues})
      continue()
    endif()
    set(_seen TRUE)
    if(_s MATCHES "^#[ \t]*(elif|else)([ \t(!]|$)(.*)$")
      set(_which "${CMAKE_MATCH_1}")
      string(REGEX MATCHALL "TYX_[A-Za-z0-9_]+" _names "${CMAKE_MATCH_3}")
      list(APPEND _macros ${_names})
      if(_depth EQUAL 0)
        string(APPEND _found "tyx/${header}:${_n}: #${_which} without #if\n")
      else()
        # Past its first branch the section is no wrapper and no guard.
        list(POP_BACK _kinds)
        list(APPEND _kinds cond)
      endif()
      set(_continued ${_directive_continues})
      continue()
    endif()
    if(_s MATCHES "^#[ \t]*endif")
      if(_depth EQUAL 0)
        string(APPEND _found "tyx/${header}:${_n}: #endif without #if\n")
      else()
        list(POP_BACK _kinds)
        list(POP_BACK _opened)
      endif()
      continue()
    endif()
    if(NOT _inside)
      set(_continued ${_directive_continues})
      continue()
    endif()
    list(GET _kinds -1 _top)
    list(GET _opened -1 _at)
    if(_s MATCHES "^#[ \t]*(define|undef|error|warning|pragma)([ \t]|$)")
      set(_continued ${_directive_continues})
      continue()
    endif()
    if(_top STREQUAL "cxx" AND (_s STREQUAL "extern \"C\" {" OR _s STREQUAL "}"))
      continue()
    endif()
    string(REPLACE "@semicolon@" ";" _s "${_s}")
    string(APPEND _found "tyx/${header}:${_n}: inside the conditional section of line ${_at}, "
      "which not every compile sees: ${_s}\n")
    set(_continued ${_directive_continues})
  endforeach()
  list(LENGTH _kinds _depth)
  if(NOT _depth EQUAL 0)
    string(APPEND _found "tyx/${header}: a conditional section that never ends\n")
  endif()
  if(NOT _found STREQUAL "")
    set(_failures "${_failures}${_found}" PARENT_SCOPE)
  endif()
  set(_tested ${_tested} ${_macros} PARENT_SCOPE)
endfunction()

foreach(_h IN LISTS _headers)
  scan_conditionals("${_h}")
endforeach()
list(REMOVE_DUPLICATES _tested)
list(SORT _tested)

# Each header alone, as a plug-in's C or C++ file would include it.
foreach(_h IN LISTS _headers)
  string(REPLACE "." "_" _stem "${_h}")
  file(WRITE "${WORK}/alone_${_stem}.c" "#include \"tyx/${_h}\"\n")
  execute_process(COMMAND "${CC}" ${_flags} -fsyntax-only "${WORK}/alone_${_stem}.c"
    RESULT_VARIABLE _rc OUTPUT_VARIABLE _out ERROR_VARIABLE _out)
  if(NOT _rc EQUAL 0)
    string(APPEND _failures "tyx/${_h} does not compile alone as C:\n${_out}\n")
  endif()
  file(WRITE "${WORK}/alone_${_stem}.cpp" "#include \"tyx/${_h}\"\n")
  execute_process(COMMAND "${CXX}" ${_cxxflags} -fsyntax-only "${WORK}/alone_${_stem}.cpp"
    RESULT_VARIABLE _rc OUTPUT_VARIABLE _out ERROR_VARIABLE _out)
  if(NOT _rc EQUAL 0)
    string(APPEND _failures "tyx/${_h} does not compile alone as C++:\n${_out}\n")
  endif()
endforeach()

# The names of the list: the name plug-ins call and the application's own
# symbol where the list gives one.
file(STRINGS "${LIST}" _lines)
set(_listed "")
foreach(_line IN LISTS _lines)
  if(_line MATCHES "^[ \t]*group[ \t]")
    continue()
  endif()
  if(_line MATCHES "^[ \t]*[a-z/]+[ \t]+([A-Za-z_][A-Za-z0-9_]*)([ \t]+([A-Za-z_][A-Za-z0-9_]*))?[ \t]*$")
    list(APPEND _listed "${CMAKE_MATCH_1}")
    if(CMAKE_MATCH_3)
      list(APPEND _listed "${CMAKE_MATCH_3}")
    endif()
  endif()
endforeach()

set(_all "")
foreach(_h IN LISTS _headers)
  string(APPEND _all "#include \"tyx/${_h}\"\n")
endforeach()
file(WRITE "${WORK}/all.c" "${_all}")

# Every header at once, compiled as C with the given definitions: the
# prototypes against the list, the object and the preprocessed text. Sets
# _declared to the count of functions declared.
function(check_together label)
  set(_defs ${ARGN})
  set(_found "")
  set(_o "${WORK}/all_${label}.o")
  set(_aux "${WORK}/all_${label}.aux")
  execute_process(COMMAND "${CC}" ${_flags} ${_defs} -fno-common -c "${WORK}/all.c" -o "${_o}"
    -aux-info "${_aux}"
    RESULT_VARIABLE _rc OUTPUT_VARIABLE _out ERROR_VARIABLE _out)
  if(NOT _rc EQUAL 0)
    set(_failures "${_failures}The public headers do not compile together as C (${label}):\n${_out}\n"
      PARENT_SCOPE)
    return()
  endif()

  # One line per prototype: "/* <file>:<line>:<N|O><C|F> */ <prototype>;"
  # where C is a declaration and F a definition.
  file(STRINGS "${_aux}" _protos)
  set(_count 0)
  foreach(_p IN LISTS _protos)
    if(NOT _p MATCHES "^/\\* ${INCLUDE}/(tyx/[^:]+):([0-9]+):[NO]([CF]) \\*/ (.*)$")
      continue()
    endif()
    set(_where "${CMAKE_MATCH_1}:${CMAKE_MATCH_2}")
    set(_kind "${CMAKE_MATCH_3}")
    set(_proto "${CMAKE_MATCH_4}")
    # A function returning a function pointer reads "(*name (args)) (args)".
    if(_proto MATCHES "\\(\\*([A-Za-z_][A-Za-z0-9_]*) \\(")
      set(_name "${CMAKE_MATCH_1}")
    elseif(_proto MATCHES "([A-Za-z_][A-Za-z0-9_]*) \\(")
      set(_name "${CMAKE_MATCH_1}")
    else()
      string(APPEND _found "${_where}: cannot read the prototype: ${_proto}\n")
      continue()
    endif()
    if(_kind STREQUAL "F")
      if(NOT _proto MATCHES "^static ")
        string(APPEND _found "${_where}: ${_name} is defined in a public header and not static inline\n")
      endif()
      continue()
    endif()
    math(EXPR _count "${_count} + 1")
    if(NOT _name IN_LIST _listed)
      string(APPEND _found "${_where}: ${_name} is not in interface.list: declare it in the "
        "subsystem's <topic>_internal.h, or list it\n")
    endif()
  endforeach()

  # Variables: no extern in the headers as C sees them (their macros
  # expanded, their comments gone), and nothing defined in the object.
  execute_process(COMMAND "${CC}" ${_flags} ${_defs} -E "${WORK}/all.c"
    RESULT_VARIABLE _rc OUTPUT_VARIABLE _pre ERROR_VARIABLE _err)
  if(NOT _rc EQUAL 0)
    message(FATAL_ERROR "check_public_headers: preprocessing failed:\n${_err}")
  endif()
  string(REPLACE ";" "@semicolon@" _pre "${_pre}")
  string(REPLACE "[" "(" _pre "${_pre}")
  string(REPLACE "]" ")" _pre "${_pre}")
  string(REPLACE "\n" ";" _prelines "${_pre}")
  set(_from "")
  set(_line 0)
  foreach(_l IN LISTS _prelines)
    if(_l MATCHES "^# ([0-9]+) \"([^\"]*)\"")
      set(_line "${CMAKE_MATCH_1}")
      set(_from "${CMAKE_MATCH_2}")
      math(EXPR _line "${_line} - 1")
      continue()
    endif()
    math(EXPR _line "${_line} + 1")
    if(_from MATCHES "^${INCLUDE}/(tyx/.*)$")
      set(_header "${CMAKE_MATCH_1}")
      if(_l MATCHES "(^|[^A-Za-z0-9_])extern([^A-Za-z0-9_]|$)")
        string(STRIP "${_l}" _l)
        string(REPLACE "@semicolon@" ";" _l "${_l}")
        string(APPEND _found "${_header}:${_line}: a variable (extern) in a public header: ${_l}\n")
      endif()
    endif()
  endforeach()
  execute_process(COMMAND "${NM}" "${_o}"
    RESULT_VARIABLE _rc OUTPUT_VARIABLE _syms ERROR_VARIABLE _err)
  string(STRIP "${_syms}" _syms)
  if(NOT _rc EQUAL 0)
    message(FATAL_ERROR "check_public_headers: ${NM} failed:\n${_err}")
  elseif(NOT _syms STREQUAL "")
    string(APPEND _found "the public headers define symbols (variables or functions):\n${_syms}\n")
  endif()
  if(_count EQUAL 0)
    string(APPEND _found "no prototype of the public headers was found in ${_aux}\n")
  endif()
  if(NOT _found STREQUAL "")
    set(_failures "${_failures}${_found}" PARENT_SCOPE)
  endif()
  set(_declared ${_count} PARENT_SCOPE)
endfunction()

set(_defined "")
foreach(_m IN LISTS _tested)
  list(APPEND _defined "-D${_m}=1")
endforeach()
if(_defined)
  check_together(defined ${_defined})
endif()
check_together(plain)

if(NOT _failures STREQUAL "")
  message(FATAL_ERROR "The public headers declare more than the plug-in interface:\n${_failures}")
endif()
file(WRITE "${STAMP}" "${_declared} interface functions declared\n")
