# A sanitizer's report needs only each frame's function, file and line: line
# tables compile a third faster than full debug information, in objects a
# tenth the size. TYX_FULL_DEBUG_INFO keeps the variables for a debugger.
option(TYX_FULL_DEBUG_INFO "Full debug information in the sanitizer builds" OFF)
if(TYX_FULL_DEBUG_INFO)
  set(_tyx_debug_info -g)
else()
  set(_tyx_debug_info -g1)
endif()

# The test build runs under AddressSanitizer and UndefinedBehaviorSanitizer and
# must stop on the first report.
if(TYX_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer
    ${_tyx_debug_info})
  add_link_options(-fsanitize=address,undefined)
endif()

# The thread-sanitizer build: one sanitizer to a build, so not with the two
# above; a report stops the test.
if(TYX_TSAN)
  if(TYX_SANITIZE OR TYX_FUZZ)
    message(FATAL_ERROR "TYX_TSAN builds apart from TYX_SANITIZE and TYX_FUZZ")
  endif()
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer ${_tyx_debug_info})
  add_link_options(-fsanitize=thread)
endif()

# The fuzzing build: coverage for the fuzzer in every library, the sanitizers
# on; the harnesses add the fuzzer's own main when they link. Methods are kept
# as one generic function type and called back through their real type (see
# warnings.cmake), which clang's function-type check would report on every
# call, so that one check is off.
if(TYX_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "TYX_FUZZ needs clang++ (CMAKE_CXX_COMPILER=clang++)")
  endif()
  add_compile_options(-fsanitize=address,undefined,fuzzer-no-link -fno-sanitize=function
    -fno-sanitize-recover=all -fno-omit-frame-pointer ${_tyx_debug_info})
  add_link_options(-fsanitize=address,undefined)
endif()
