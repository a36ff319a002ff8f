# The test build runs under AddressSanitizer and UndefinedBehaviorSanitizer and
# must stop on the first report.
if(TYX_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer -g)
  add_link_options(-fsanitize=address,undefined)
endif()
