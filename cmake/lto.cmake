# Link-time optimisation of what ships, in the optimised build: the
# application, the frameworks, the plug-ins and the benchmarks that measure
# them (tyx_lto(<target>)). The kernel's small calls (an object's class, its
# extension, a dictionary's entry) are made across files hundreds of times a
# box and are inlined only at the link.
#
# Every object is compiled once with both the compiler's intermediate code
# and machine code (fat objects): a shipped target links the intermediate
# code optimised across files, while a test program links the machine code
# as it is, so that an edit relinks a test in seconds rather than running the
# whole system through the link-time optimiser again.
option(TYX_LTO "Link-time optimisation of what ships in the Release build" ON)
set(TYX_LTO_ACTIVE OFF)
if(TYX_LTO AND CMAKE_BUILD_TYPE STREQUAL "Release" AND NOT TYX_SANITIZE AND NOT TYX_TSAN
   AND NOT TYX_FUZZ)
  include(CheckIPOSupported)
  check_ipo_supported(RESULT _tyx_ipo OUTPUT _tyx_ipo_output LANGUAGES C CXX)
  if(_tyx_ipo AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_C_COMPILER_ID STREQUAL "GNU")
    set(TYX_LTO_ACTIVE ON)
    # The tests' own sources (targets marked TYX_TEST) only ever link as
    # they are, and need no intermediate code.
    set(_tyx_fat $<AND:$<COMPILE_LANGUAGE:C,CXX>,$<NOT:$<BOOL:$<TARGET_PROPERTY:TYX_TEST>>>>)
    add_compile_options($<${_tyx_fat}:-flto=auto> $<${_tyx_fat}:-ffat-lto-objects>)
    # The hand-over table names every interface function by one plain type,
    # only to take its address; and each file's compile has run the
    # string-bound checks already, which the link repeats on inlined code
    # with the compiler's known false alarms on the standard strings.
    add_link_options(-Wno-lto-type-mismatch -Wno-stringop-overread -Wno-stringop-overflow)
    # The linker's plug-in would optimise the intermediate code of a fat
    # object at every link: a target that does not ship links the machine
    # code as it is.
    add_link_options($<$<NOT:$<BOOL:$<TARGET_PROPERTY:INTERPROCEDURAL_OPTIMIZATION>>>:-fno-lto>)
  elseif(_tyx_ipo)
    message(STATUS "Link-time optimisation needs GCC's fat objects: left out")
  else()
    message(STATUS "Link-time optimisation is not available: ${_tyx_ipo_output}")
  endif()
endif()

# A target that ships (or measures what ships), optimised at its link.
function(tyx_lto target)
  if(TYX_LTO_ACTIVE)
    set_property(TARGET ${target} PROPERTY INTERPROCEDURAL_OPTIMIZATION ON)
  endif()
endfunction()

# A shipped program or framework whose interface is C carries the C++
# runtime inside it: its load then loads and binds no runtime library, the
# largest one it would need. Relative relocations are packed where the linker
# can. Not with the sanitizers, whose runtime must see every allocation of
# the C++ runtime.
include(CheckLinkerFlag)
check_linker_flag(CXX "-Wl,-z,pack-relative-relocs" TYX_HAVE_PACKED_RELOCS)
function(tyx_own_cxx_runtime target)
  if(NOT TYX_SANITIZE AND NOT TYX_FUZZ)
    target_link_options(${target} PRIVATE -static-libstdc++ -static-libgcc
      $<$<BOOL:${TYX_HAVE_PACKED_RELOCS}>:-Wl,-z,pack-relative-relocs>)
  endif()
endfunction()

# A program that links the libraries whole (--whole-archive) and then once
# more by their dependencies, without the link-time optimiser: the linker
# takes the fat objects of the second listing again, each a copy of one it
# already holds, and the first copy serves.
function(tyx_whole_archive_copies target)
  if(TYX_LTO_ACTIVE)
    target_link_options(${target} PRIVATE
      $<$<NOT:$<BOOL:$<TARGET_PROPERTY:INTERPROCEDURAL_OPTIMIZATION>>>:LINKER:--allow-multiple-definition>)
  endif()
endfunction()
