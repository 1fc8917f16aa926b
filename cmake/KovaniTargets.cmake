# SPDX-License-Identifier: GPL-3.0-or-later
# Shared settings for the project's own targets.

function(kovani_target_defaults target)
  target_compile_options(${target} PRIVATE
    -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor)
  if(KOVANI_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
    # As distributions build it, so that the fortified C library's warnings
    # (an ignored result of chdir, say) stop our builds before theirs.
    if(NOT KOVANI_SANITIZE AND NOT KOVANI_FUZZ)
      target_compile_definitions(${target} PRIVATE $<$<CONFIG:Release>:_FORTIFY_SOURCE=2>)
    endif()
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

# Fuzzing: every library is built with libFuzzer's coverage, the two
# sanitizers and the standard library's own checks (an index outside a
# std::array is caught there, where AddressSanitizer sees no boundary); only
# the fuzz targets link libFuzzer itself (tests/fuzz).
if(KOVANI_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "KOVANI_FUZZ needs clang (libFuzzer): configure with CMAKE_CXX_COMPILER=clang++")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined -D_GLIBCXX_ASSERTIONS)
  add_link_options(-fsanitize=address,undefined)
endif()

# kovani_add_library(name [sources...]) : a static library of one folder.
function(kovani_add_library name)
  add_library(${name} STATIC ${ARGN})
  kovani_target_defaults(${name})
endfunction()
