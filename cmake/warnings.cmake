# Warnings on for our own code, applied per target so that dependencies stay quiet.
# Methods are stored as one generic function type and cast back to their real
# signature by the call thunks, so function-type casts are the rule, not a slip.
function(tyx_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter -Wno-cast-function-type
    $<$<COMPILE_LANGUAGE:CXX>:-Wno-missing-field-initializers>)
endfunction()
