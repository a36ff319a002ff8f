# Link-time optimisation of the optimised build. The kernel's small calls (an
# object's class, its extension, a dictionary's entry) are made across files
# hundreds of times a box and are inlined only at the link.
option(TYX_LTO "Link-time optimisation in the Release build" ON)
if(TYX_LTO AND CMAKE_BUILD_TYPE STREQUAL "Release" AND NOT TYX_SANITIZE AND NOT TYX_TSAN
   AND NOT TYX_FUZZ)
  include(CheckIPOSupported)
  check_ipo_supported(RESULT _tyx_ipo OUTPUT _tyx_ipo_output LANGUAGES C CXX)
  if(_tyx_ipo)
    set(CMAKE_INTERPROCEDURAL_OPTIMIZATION ON)
    # The hand-over table names every interface function by one plain type,
    # only to take its address; and each file's compile has run the
    # string-bound checks already, which the link repeats on inlined code
    # with the compiler's known false alarms on the standard strings.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      add_link_options(-Wno-lto-type-mismatch -Wno-stringop-overread -Wno-stringop-overflow)
    endif()
  else()
    message(STATUS "Link-time optimisation is not available: ${_tyx_ipo_output}")
  endif()
endif()
