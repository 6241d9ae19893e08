# The web game's own fonts: Noto Sans CJK KR and JP, regular and bold, cut down at build time to
# the characters that the content tables and scenes use (tools/fonts/subset_fonts.py).
# Gives the target eighteen_fonts, the folder EIGHTEEN_FONT_DIR and the files EIGHTEEN_FONT_FILES
# (empty when fontTools is missing: the page then draws with the system's CJK fonts).
set(EIGHTEEN_FONT_DIR ${CMAKE_BINARY_DIR}/fonts)
set(EIGHTEEN_FONT_FILES)
set(fonts_script ${CMAKE_SOURCE_DIR}/tools/fonts/subset_fonts.py)

# fontTools comes from Debian's python3-fonttools, so Debian's python3 is tried first: a python3
# of its own earlier on PATH does not see it.
if(NOT EIGHTEEN_FONTS_PYTHON)
  find_program(fonts_path_python NAMES python3)
  foreach(py /usr/bin/python3 ${fonts_path_python})
    if(EXISTS "${py}")
      execute_process(COMMAND ${py} -c "import fontTools.subset, brotli"
                      RESULT_VARIABLE fonts_py_result OUTPUT_QUIET ERROR_QUIET)
      if(fonts_py_result EQUAL 0)
        set(EIGHTEEN_FONTS_PYTHON "${py}" CACHE FILEPATH "python3 with fontTools and brotli")
        break()
      endif()
    endif()
  endforeach()
endif()

if(NOT EIGHTEEN_FONTS_PYTHON)
  message(WARNING "fonts: no python3 with fontTools and brotli (tools/setup/deps.sh web installs "
                  "them); the web game goes without its own fonts")
  add_custom_target(eighteen_fonts)
  return()
endif()

# Everything the game can draw text from. New files count at the next build.
file(GLOB_RECURSE fonts_inputs CONFIGURE_DEPENDS
     ${CMAKE_SOURCE_DIR}/assets/doc/*.xml
     ${CMAKE_SOURCE_DIR}/assets/scene/*.xml
     ${CMAKE_SOURCE_DIR}/tests/fixture/*.xml)
list(SORT fonts_inputs)
# A newer Noto package cuts new fonts.
file(GLOB fonts_sources /usr/share/fonts/opentype/noto/NotoSansCJK-*.ttc)

# One command a font, so that the four are cut in parallel.
foreach(name ko-regular ko-bold ja-regular ja-bold)
  add_custom_command(OUTPUT ${EIGHTEEN_FONT_DIR}/${name}.woff2
                     COMMAND ${EIGHTEEN_FONTS_PYTHON} ${fonts_script} --out ${EIGHTEEN_FONT_DIR}
                             --font ${name} ${fonts_inputs}
                     DEPENDS ${fonts_script} ${fonts_inputs} ${fonts_sources}
                     COMMENT "fonts: ${name}.woff2" VERBATIM)
  list(APPEND EIGHTEEN_FONT_FILES ${EIGHTEEN_FONT_DIR}/${name}.woff2)
endforeach()
add_custom_target(eighteen_fonts ALL DEPENDS ${EIGHTEEN_FONT_FILES})
