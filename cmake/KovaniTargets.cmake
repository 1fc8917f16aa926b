# Shared settings for the project's own targets.

function(kovani_target_defaults target)
  target_compile_options(${target} PRIVATE
    -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor)
  if(KOVANI_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

if(KOVANI_SANITIZE)
  # The library's own checks too: an index outside a std::array or a vector
  # stops the test, also where it would land inside the same object, which
  # the address sanitizer cannot see.
  add_compile_definitions(_GLIBCXX_ASSERTIONS)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# kovani_add_library(name [sources...]) : a static library of one folder.
function(kovani_add_library name)
  add_library(${name} STATIC ${ARGN})
  kovani_target_defaults(${name})
endfunction()
