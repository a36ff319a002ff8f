# Checks that the public headers hold the plug-in interface and nothing else.
#
#   cmake -DCC=<gcc> -DNM=<nm> -DINCLUDE=<include dir> -DLIST=<interface.list>
#         -DWORK=<folder> -DSTAMP=<file> -P check_public_headers.cmake
#
# Fails when
#  - a public header does not compile alone as C (plug-ins are C);
#  - a public header declares a function whose name interface.list does not
#    hold: the compiler's prototype list (-aux-info) of a file that includes
#    every header names each function with the header that declares it;
#    static inline helpers defined in a header may keep their own names, and
#    what they call must be declared, so it is checked with the rest;
#  - a public header declares or defines a variable: no "extern" in the
#    headers as the C compiler sees them, and the object of the file that
#    includes them all holds no symbol.
# Internal functions and variables belong in src/<subsystem>/<topic>_internal.h.

cmake_minimum_required(VERSION 3.22)

foreach(_v CC NM INCLUDE LIST WORK STAMP)
  if(NOT ${_v})
    message(FATAL_ERROR "check_public_headers: ${_v} is required")
  endif()
endforeach()

file(MAKE_DIRECTORY "${WORK}")
file(GLOB _headers RELATIVE "${INCLUDE}/tyx" "${INCLUDE}/tyx/*.h")
list(SORT _headers)
set(_flags -std=c11 -Wall -Wextra -Werror "-I${INCLUDE}")
set(_failures "")

# Each header alone, as a plug-in's C file would include it.
foreach(_h IN LISTS _headers)
  string(REPLACE "." "_" _stem "${_h}")
  file(WRITE "${WORK}/alone_${_stem}.c" "#include \"tyx/${_h}\"\n")
  execute_process(COMMAND "${CC}" ${_flags} -fsyntax-only "${WORK}/alone_${_stem}.c"
    RESULT_VARIABLE _rc OUTPUT_VARIABLE _out ERROR_VARIABLE _out)
  if(NOT _rc EQUAL 0)
    string(APPEND _failures "tyx/${_h} does not compile alone as C:\n${_out}\n")
  endif()
endforeach()

# Every header at once: the prototypes, the object and the preprocessed text.
set(_all "")
foreach(_h IN LISTS _headers)
  string(APPEND _all "#include \"tyx/${_h}\"\n")
endforeach()
file(WRITE "${WORK}/all.c" "${_all}")
execute_process(COMMAND "${CC}" ${_flags} -fno-common -c "${WORK}/all.c" -o "${WORK}/all.o"
  -aux-info "${WORK}/all.aux"
  RESULT_VARIABLE _rc OUTPUT_VARIABLE _out ERROR_VARIABLE _out)
if(NOT _rc EQUAL 0)
  message(FATAL_ERROR "The public headers do not compile together as C:\n${_failures}${_out}")
endif()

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

# One line per prototype: "/* <file>:<line>:<N|O><C|F> */ <prototype>;" where
# C is a declaration and F a definition.
file(STRINGS "${WORK}/all.aux" _protos)
set(_declared 0)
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
    string(APPEND _failures "${_where}: cannot read the prototype: ${_proto}\n")
    continue()
  endif()
  if(_kind STREQUAL "F")
    if(NOT _proto MATCHES "^static ")
      string(APPEND _failures "${_where}: ${_name} is defined in a public header and not static inline\n")
    endif()
    continue()
  endif()
  math(EXPR _declared "${_declared} + 1")
  if(NOT _name IN_LIST _listed)
    string(APPEND _failures "${_where}: ${_name} is not in interface.list: declare it in the "
      "subsystem's <topic>_internal.h, or list it\n")
  endif()
endforeach()
if(_declared EQUAL 0)
  string(APPEND _failures "no prototype of the public headers was found in ${WORK}/all.aux\n")
endif()

# Variables: no extern in the headers as C sees them (their macros expanded,
# their comments gone), and nothing defined in the object.
execute_process(COMMAND "${CC}" ${_flags} -E "${WORK}/all.c"
  RESULT_VARIABLE _rc OUTPUT_VARIABLE _pre ERROR_VARIABLE _err)
if(NOT _rc EQUAL 0)
  message(FATAL_ERROR "check_public_headers: preprocessing failed:\n${_err}")
endif()
# Semicolons and brackets would cut or join the list's lines; neither matters
# to the scan.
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
      string(APPEND _failures "${_header}:${_line}: a variable (extern) in a public header: ${_l}\n")
    endif()
  endif()
endforeach()
execute_process(COMMAND "${NM}" "${WORK}/all.o"
  RESULT_VARIABLE _rc OUTPUT_VARIABLE _syms ERROR_VARIABLE _err)
string(STRIP "${_syms}" _syms)
if(NOT _rc EQUAL 0)
  message(FATAL_ERROR "check_public_headers: ${NM} failed:\n${_err}")
elseif(NOT _syms STREQUAL "")
  string(APPEND _failures "the public headers define symbols (variables or functions):\n${_syms}\n")
endif()

if(NOT _failures STREQUAL "")
  message(FATAL_ERROR "The public headers declare more than the plug-in interface:\n${_failures}")
endif()
file(WRITE "${STAMP}" "${_declared} interface functions declared\n")
