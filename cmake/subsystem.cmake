# One static library per subsystem folder, made of every source in the folder
# and in the topic folders it names (its rooms).
# tyx_subsystem(NAME kernel [FOLDERS memory symbols ...] DEPENDS ...) in
# src/<folder>/CMakeLists.txt.
function(tyx_subsystem)
  cmake_parse_arguments(T "" "NAME" "FOLDERS;DEPENDS" ${ARGN})
  set(_globs ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  foreach(_f IN LISTS T_FOLDERS)
    if(NOT IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${_f})
      message(FATAL_ERROR "tyx_subsystem(${T_NAME}): no folder ${_f}")
    endif()
    list(APPEND _globs ${CMAKE_CURRENT_SOURCE_DIR}/${_f}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/${_f}/*.c)
  endforeach()
  file(GLOB _src CONFIGURE_DEPENDS ${_globs})
  add_library(tyx_${T_NAME} STATIC ${_src})
  target_include_directories(tyx_${T_NAME} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(tyx_${T_NAME} PUBLIC tyx_headers Threads::Threads ${T_DEPENDS})
  tyx_warnings(tyx_${T_NAME})
endfunction()

# What every test program runs with, under CTest and under the runs of whole
# programs (scripts/wholetests.sh, which reads it from tests/environment of
# the build folder). TYX_MEMORY_DIRECT=1: every block, small ones too, comes
# from the system allocator, so that the leak checker sees each one.
# Preference files and the web-page box's history go to folders of the build,
# never to the user's own.
set(TYX_TEST_ENVIRONMENT
  "XDG_CONFIG_HOME=${CMAKE_BINARY_DIR}/tests/config"
  "XDG_DATA_HOME=${CMAKE_BINARY_DIR}/tests/data"
  "TYX_MEMORY_DIRECT=1"
  "ASAN_OPTIONS=detect_leaks=1:abort_on_error=1"
  "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1"
  "TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1")

# A GoogleTest executable made of every test source in tests/<folder>. With
# START <layer> it links that layer and those below it only and starts them
# alone (tests/support/layers.h); without, it links what LIBS names and starts
# the whole system through the application's chain.
function(tyx_test_folder)
  cmake_parse_arguments(T "" "NAME;START" "LIBS" ${ARGN})
  file(GLOB _src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT _src)
    return()
  endif()
  add_executable(test_${T_NAME} ${_src})
  set_target_properties(test_${T_NAME} PROPERTIES TYX_TEST ON)
  if(T_START)
    target_link_libraries(test_${T_NAME} PRIVATE tyxtest_start_${T_START})
    target_compile_definitions(test_${T_NAME} PRIVATE TYX_TEST_LAYER=${T_START})
  endif()
  target_link_libraries(test_${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main)
  target_include_directories(test_${T_NAME} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  tyx_warnings(test_${T_NAME})
  gtest_discover_tests(test_${T_NAME} DISCOVERY_TIMEOUT 60)
  # The environment is set on the discovered tests once CTest has read them:
  # passed through the discovery's own properties, a list keeps only its first
  # variable.
  set(_set ${CMAKE_CURRENT_BINARY_DIR}/test_${T_NAME}_environment.cmake)
  file(WRITE ${_set} "if(test_${T_NAME}_TESTS)\n"
    "  set_tests_properties(\${test_${T_NAME}_TESTS} PROPERTIES ENVIRONMENT\n"
    "    \"${TYX_TEST_ENVIRONMENT}\")\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${_set})
endfunction()
