# Warnings on for our own code, applied per target so that dependencies stay quiet.
# Methods are stored as one generic function type and cast back to their real
# signature by the call thunks, so function-type casts are the rule, not a slip.
# TYX_WERROR makes every warning of our own targets an error (the checking
# Release build of the test command uses it).
option(TYX_WERROR "Treat warnings in our own targets as errors" OFF)
function(tyx_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter -Wno-cast-function-type
    $<$<COMPILE_LANGUAGE:CXX>:-Wno-missing-field-initializers>
    $<$<BOOL:${TYX_WERROR}>:-Werror>)
endfunction()
