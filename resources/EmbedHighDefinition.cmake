# SPDX-License-Identifier: GPL-3.0-or-later
# Run as a script:
#   cmake -DPNG_DIR=<dir> -DBITMAP_DIR=<dir> -DOUTPUT=<file.cpp> -P EmbedHighDefinition.cmake
#
# Writes a C++ source with every <PNG_DIR>/*.png as a byte array and a table
# of them by base name, for resources::highDefinitionArt(). Every PNG must be
# the rendition of a BMP of the same base name in BITMAP_DIR, so that a stray
# or misnamed file stops the build.

if(NOT PNG_DIR OR NOT BITMAP_DIR OR NOT OUTPUT)
  message(FATAL_ERROR "EmbedHighDefinition.cmake needs -DPNG_DIR=..., -DBITMAP_DIR=... and -DOUTPUT=...")
endif()

file(GLOB pictures "${PNG_DIR}/*.png")
list(SORT pictures)

set(arrays "")
set(entries "")
foreach(path IN LISTS pictures)
  get_filename_component(file_name "${path}" NAME)
  get_filename_component(stem "${path}" NAME_WE)
  if(NOT EXISTS "${BITMAP_DIR}/${stem}.bmp")
    message(FATAL_ERROR "${path}: there is no ${stem}.bmp in ${BITMAP_DIR}, so this is no rendition of the art; "
      "run tools/artgen/artgen.py")
  endif()
  file(READ "${path}" hex HEX)
  string(LENGTH "${hex}" hex_length)
  if(hex_length LESS 16 OR NOT hex MATCHES "^89504e470d0a1a0a")
    message(FATAL_ERROR "${path}: not a PNG file")
  endif()
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(MAKE_C_IDENTIFIER "png_${stem}" array)
  string(APPEND arrays "constexpr std::uint8_t ${array}[] = {${bytes}};  // ${file_name}\n")
  string(APPEND entries "    {\"${stem}\", ${array}},\n")
endforeach()
if(NOT entries)
  # An empty table still compiles: the game then has only the classic art.
  set(entries "    {\"\", {}},\n")
endif()

set(source "// Generated from resources/hd by resources/EmbedHighDefinition.cmake; do not edit.

#include \"resources/EmbeddedHighDefinition.h\"

#include <cstdint>

namespace resources::detail {

namespace {

${arrays}
constexpr HighDefinitionImage kImages[] = {
${entries}};

}  // namespace

std::span<const HighDefinitionImage> embeddedHighDefinitionArt()
{
    return kImages;
}

}  // namespace resources::detail
")

set(old "")
if(EXISTS "${OUTPUT}")
  file(READ "${OUTPUT}" old)
endif()
if(NOT old STREQUAL source)
  file(WRITE "${OUTPUT}" "${source}")
endif()
