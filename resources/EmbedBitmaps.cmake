# SPDX-License-Identifier: GPL-3.0-or-later
# Run as a script: cmake -DBITMAP_DIR=<dir> -DOUTPUT=<file.cpp> -P EmbedBitmaps.cmake
#
# Writes a C++ source with every <dir>/*.bmp as a byte array and one
# platform::ResourceEntry per file. The file name gives the resource:
#   face-NN.bmp, back-NNN.bmp, marker-NNN.bmp, frame-NNNN.bmp  bitmap number N
#   marked-face-NN.bmp                                         bitmap number 400 + NN
#   trophy.bmp                                                 bitmap 54 "TROPHY"
#   kovani-icon.bmp                                            icon "KOVANI"
# Any other name stops the build, so a stray file is noticed at once.

if(NOT BITMAP_DIR OR NOT OUTPUT)
  message(FATAL_ERROR "EmbedBitmaps.cmake needs -DBITMAP_DIR=... and -DOUTPUT=...")
endif()

file(GLOB bitmaps "${BITMAP_DIR}/*.bmp")
list(SORT bitmaps)
if(NOT bitmaps)
  message(FATAL_ERROR "${BITMAP_DIR}: no BMP files to embed; run tools/artgen/artgen.py")
endif()

set(arrays "")
set(entries "")
foreach(path IN LISTS bitmaps)
  get_filename_component(file_name "${path}" NAME)
  get_filename_component(stem "${path}" NAME_WE)
  if(stem MATCHES "^(face|back|marker|frame)-0*([1-9][0-9]*)$")
    set(kind "Bitmap")
    set(id "${CMAKE_MATCH_2}")
    set(name "")
  elseif(stem MATCHES "^marked-face-0*([1-9][0-9]*)$")
    # Deviation: the faces for colour-blind eyes, which the classic game lacks.
    set(kind "Bitmap")
    math(EXPR id "400 + ${CMAKE_MATCH_1}")
    set(name "")
  elseif(stem STREQUAL "trophy")
    set(kind "Bitmap")
    set(id 54)
    set(name "TROPHY")
  elseif(stem STREQUAL "kovani-icon")
    set(kind "Icon")
    set(id 0)
    set(name "KOVANI")
  else()
    message(FATAL_ERROR "${path}: the file name does not say which resource it is; "
      "use face-NN, marked-face-NN, back-NNN, marker-NNN, frame-NNNN, trophy or kovani-icon")
  endif()

  file(READ "${path}" hex HEX)
  string(LENGTH "${hex}" hex_length)
  if(hex_length LESS 108)
    message(FATAL_ERROR "${path}: too short to be a BMP file")
  endif()
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(MAKE_C_IDENTIFIER "bmp_${stem}" array)
  string(APPEND arrays "constexpr std::uint8_t ${array}[] = {${bytes}};  // ${file_name}\n")
  string(APPEND entries "    {platform::ResourceKind::${kind}, ${id}, \"${name}\", ${array}},\n")
endforeach()

set(source "// Generated from resources/bitmaps by resources/EmbedBitmaps.cmake; do not edit.

#include \"resources/EmbeddedBitmaps.h\"

#include <cstdint>

namespace resources::detail {

namespace {

${arrays}
constexpr platform::ResourceEntry kEntries[] = {
${entries}};

}  // namespace

std::span<const platform::ResourceEntry> embeddedBitmaps()
{
    return kEntries;
}

}  // namespace resources::detail
")

# Leave an unchanged file alone so that nothing recompiles needlessly.
set(old "")
if(EXISTS "${OUTPUT}")
  file(READ "${OUTPUT}" old)
endif()
if(NOT old STREQUAL source)
  file(WRITE "${OUTPUT}" "${source}")
endif()
