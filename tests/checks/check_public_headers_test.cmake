# The public-header check run on scratch include folders: a sound header
# passes, and each kind of header the check exists to refuse fails it with
# its reason, among them declarations that only C++ or only a build with a
# TYX_ macro would see, macros that name what no header declares, and an
# audio framework header that declares what its version script keeps.
#
#   cmake -DCHECK=<check script> -DCC=<gcc> -DCXX=<c++> -DNM=<nm> -DWORK=<folder>
#         -P check_public_headers_test.cmake

cmake_minimum_required(VERSION 3.22)

foreach(_v CHECK CC CXX NM WORK)
  if(NOT ${_v})
    message(FATAL_ERROR "${_v} is required")
  endif()
endforeach()

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
file(WRITE "${WORK}/interface.list" "group 1 test\nkernel good_listed\nkernel other_listed\n")

# The header every case includes: the extern "C" macros under __cplusplus, as
# the real headers have them.
set(_types [=[
/* The types. */
#ifndef T_TYPES_H
#define T_TYPES_H
#ifdef __cplusplus
#define T_BEGIN extern "C" {
#define T_END }
#else
#define T_BEGIN
#define T_END
#endif
#if defined(__GNUC__)
#define T_PRINTF(f, a) __attribute__((format(printf, f, a)))
#else
#define T_PRINTF(f, a)
#endif
#endif
]=])

set(_failed "")
set(_case 0)
# Runs the check on one header (beside the types) and compares the outcome:
# the text "pass" or a text the failure must hold.
function(expect name header want)
  math(EXPR _n "${_case} + 1")
  set(_case ${_n} PARENT_SCOPE)
  set(_inc "${WORK}/case${_n}/include")
  file(MAKE_DIRECTORY "${_inc}/tyx")
  file(WRITE "${_inc}/tyx/types.h" "${_types}")
  file(WRITE "${_inc}/tyx/case.h" "${header}")
  set(_cc "${CC}")
  if(ARGN)
    list(GET ARGN 0 _cc)
  endif()
  # An audio framework's header beside it, when the case gives one.
  set(_audio "")
  if(AUDIO_HEADER)
    set(_ainc "${WORK}/case${_n}/audio")
    file(MAKE_DIRECTORY "${_ainc}/tyx")
    file(WRITE "${_ainc}/tyx/audiocase.h" "${AUDIO_HEADER}")
    file(WRITE "${WORK}/case${_n}/audio.map" "T_1 {\n  global:\n    audio_exported;\n    audio_more_*;\n  local:\n    *;\n};\n")
    set(_audio -DAUDIO_INCLUDE=${_ainc} -DAUDIO_MAP=${WORK}/case${_n}/audio.map)
  endif()
  execute_process(COMMAND "${CMAKE_COMMAND}" -DCC=${_cc} -DCXX=${CXX} -DNM=${NM} ${_audio}
    -DINCLUDE=${_inc} -DLIST=${WORK}/interface.list -DWORK=${WORK}/case${_n}/work
    -DSTAMP=${WORK}/case${_n}/stamp -P "${CHECK}"
    RESULT_VARIABLE _rc OUTPUT_VARIABLE _out ERROR_VARIABLE _out)
  # The check's message comes folded to the terminal's width.
  string(REGEX REPLACE "[ \t\r\n]+" " " _flat "${_out}")
  if(want STREQUAL "pass")
    if(NOT _rc EQUAL 0)
      set(_failed "${_failed}${name}: refused, but should pass:\n${_out}\n" PARENT_SCOPE)
    endif()
  elseif(_rc EQUAL 0)
    set(_failed "${_failed}${name}: passed, but should fail with \"${want}\"\n" PARENT_SCOPE)
  else()
    string(FIND "${_flat}" "${want}" _at)
    if(_at EQUAL -1)
      set(_failed "${_failed}${name}: failed without \"${want}\":\n${_out}\n" PARENT_SCOPE)
    endif()
  endif()
endfunction()

set(_head "#ifndef T_CASE_H\n#define T_CASE_H\n#include \"tyx/types.h\"\n")
set(_tail "#endif\n")

expect("a sound header" "${_head}T_BEGIN\nint good_listed(int a);\nT_END\n${_tail}" pass)
expect("the extern \"C\" wrapper written out"
  "${_head}#ifdef __cplusplus\nextern \"C\" {\n#endif\nvoid other_listed(void);\n#ifdef __cplusplus\n}\n#endif\n${_tail}"
  pass)
expect("a declaration only C++ sees"
  "${_head}T_BEGIN\nint good_listed(int a);\n#ifdef __cplusplus\nint hidden_cxx(int a);\n#endif\nT_END\n${_tail}"
  "tyx/case.h:7: inside the conditional section of line 6")
expect("a declaration only a failure-injection build sees"
  "${_head}T_BEGIN\nint good_listed(int a);\n#ifdef TYX_FAILPOINTS\nint hidden_failpoint(int n);\n#endif\nT_END\n${_tail}"
  "tyx/case.h:7: inside the conditional section of line 6")
expect("a declaration in the other branch"
  "${_head}T_BEGIN\n#if defined(__GNUC__)\nint good_listed(int a);\n#else\nint good_listed(long a);\n#endif\nT_END\n${_tail}"
  "tyx/case.h:8: inside the conditional section of line 5")
expect("an include in a conditional section"
  "${_head}#ifdef TYX_EXTRA\n#include <stdio.h>\n#endif\nT_BEGIN\nint good_listed(int a);\nT_END\n${_tail}"
  "tyx/case.h:5: inside the conditional section of line 4")
expect("a macro that declares only when a TYX_ macro is defined"
  "${_head}#ifdef TYX_SECRET\n#define T_MORE int unlisted_secret(void);\n#else\n#define T_MORE\n#endif\nT_BEGIN\nint good_listed(int a);\nT_MORE\nT_END\n${_tail}"
  "unlisted_secret is not in interface.list")
expect("a function not in the list"
  "${_head}T_BEGIN\nint good_listed(int a);\nint not_listed(int a);\nT_END\n${_tail}"
  "not_listed is not in interface.list")
expect("a variable" "${_head}T_BEGIN\nint good_listed(int a);\nextern int some_count;\nT_END\n${_tail}"
  "a variable (extern) in a public header")
expect("a header that is no C++" "${_head}T_BEGIN\nint good_listed(int new);\nT_END\n${_tail}"
  "tyx/case.h does not compile alone as C++")
expect("a header that is no C" "${_head}T_BEGIN\nint good_listed(int a) const;\nT_END\n${_tail}"
  "tyx/case.h does not compile alone as C")
expect("a conditional section that never ends"
  "${_head}T_BEGIN\nint good_listed(int a);\n#ifdef TYX_OPEN\nT_END\n${_tail}"
  "a conditional section that never ends")
expect("a macro that calls a listed function, with its own names"
  "${_head}T_BEGIN\nint good_listed(int a);\nstruct t_pair { int field; };\n#define T_CALL(x) good_listed(x)\n#define T_GET(p) __extension__({ __typeof__((p)->field) v_ = (p)->field; v_; })\nT_END\n${_tail}"
  pass)
expect("a macro that names an unlisted function"
  "${_head}T_BEGIN\nint good_listed(int a);\n#define T_SECRET(x) hidden_internal(x)\nT_END\n${_tail}"
  "a macro names hidden_internal, which no public header declares")
expect("a macro that names an unlisted function without calling it"
  "${_head}T_BEGIN\nint good_listed(int a);\n#define T_HANDLER (hidden_handler)\nT_END\n${_tail}"
  "a macro names hidden_handler, which no public header declares")
expect("a macro that names an unlisted function in a failure-injection build only"
  "${_head}T_BEGIN\nint good_listed(int a);\n#ifdef TYX_FAILPOINTS\n#define T_FAIL(x) hidden_failpoint(x)\n#else\n#define T_FAIL(x) good_listed(x)\n#endif\nT_END\n${_tail}"
  "a macro names hidden_failpoint, which no public header declares")
expect("a macro that pastes a name together"
  "${_head}T_BEGIN\nint good_listed(int a);\n#define T_PASTE(n) good_##n(1)\nT_END\n${_tail}"
  "a macro pastes a name together")
set(AUDIO_HEADER "#ifndef T_AUDIO_H\n#define T_AUDIO_H\n#include \"tyx/types.h\"\nT_BEGIN\nvoid audio_exported(void);\nvoid audio_more_one(int n);\nT_END\n#endif\n")
expect("an audio header of what its framework exports"
  "${_head}T_BEGIN\nint good_listed(int a);\nT_END\n${_tail}" pass)
set(AUDIO_HEADER "#ifndef T_AUDIO_H\n#define T_AUDIO_H\n#include \"tyx/types.h\"\nT_BEGIN\nvoid audio_exported(void);\nvoid audio_kept(void);\nT_END\n#endif\n")
expect("an audio header that declares what its framework keeps"
  "${_head}T_BEGIN\nint good_listed(int a);\nT_END\n${_tail}"
  "audio_kept is not exported by the audio framework's version script")
set(AUDIO_HEADER "#ifndef T_AUDIO_H\n#define T_AUDIO_H\n#include \"tyx/types.h\"\nT_BEGIN\nvoid audio_exported(void);\n#define T_AUDIO_SECRET() audio_internal()\nT_END\n#endif\n")
expect("an audio header's macro that names an unexported function"
  "${_head}T_BEGIN\nint good_listed(int a);\nT_END\n${_tail}"
  "a macro names audio_internal, which no public header declares")
unset(AUDIO_HEADER)
expect("a compiler that is missing" "${_head}T_BEGIN\nint good_listed(int a);\nT_END\n${_tail}"
  "CC (${WORK}/no-such-compiler) is missing" "${WORK}/no-such-compiler")

if(NOT _failed STREQUAL "")
  message(FATAL_ERROR "${_failed}")
endif()
message(STATUS "${_case} cases as expected")
