# The browser game: eighteen_web.{js,wasm,data} and the page around it, all in ${CMAKE_BINARY_DIR}/site.
set(EIGHTEEN_WEB_SCENE "tests/fixture/fixture.scene.xml" CACHE STRING
    "Scene file the browser game boots, relative to the source tree (or absolute)")
set(EIGHTEEN_VERSION "1.0.0" CACHE STRING "Version the game reports")

set(WEB_SITE_DIR ${CMAKE_BINARY_DIR}/site)
# -O2 for every target of the web build: -O3 grows the wasm for no gain that shows in a frame.
set(CMAKE_CXX_FLAGS_RELEASE "-O2 -DNDEBUG")
set(WEB_SRC ${CMAKE_SOURCE_DIR}/web)

# --- what the package holds ------------------------------------------------------------------
# The engine reads its manifests (art/, fonts/, anim/) from the root of its assets folder, mounted
# at /assets. A scene under assets/ boots with the game's assets; any other scene (the engine
# fixture) brings its own folder as the assets root.
if(IS_ABSOLUTE "${EIGHTEEN_WEB_SCENE}")
  set(web_scene_abs "${EIGHTEEN_WEB_SCENE}")
else()
  set(web_scene_abs "${CMAKE_SOURCE_DIR}/${EIGHTEEN_WEB_SCENE}")
endif()
if(NOT EXISTS "${web_scene_abs}")
  message(WARNING "EIGHTEEN_WEB_SCENE: ${web_scene_abs} does not exist")
endif()
file(RELATIVE_PATH web_scene_rel "${CMAKE_SOURCE_DIR}/assets" "${web_scene_abs}")
if(web_scene_rel MATCHES "^\\.\\./")
  get_filename_component(web_assets_root "${web_scene_abs}" DIRECTORY)
  get_filename_component(web_scene_arg "${web_scene_abs}" NAME)
else()
  set(web_assets_root "${CMAKE_SOURCE_DIR}/assets")
  set(web_scene_arg "${web_scene_rel}")
endif()

# The package is rebuilt whenever one of its files changes.
file(GLOB_RECURSE web_asset_files CONFIGURE_DEPENDS ${web_assets_root}/*)
list(FILTER web_asset_files EXCLUDE REGEX "\\.(cpp|h)$")
set(web_package_flags)
if(web_asset_files)  # the file packager refuses an empty folder
  list(APPEND web_package_flags "SHELL:--preload-file ${web_assets_root}@/assets"
       "SHELL:--exclude-file *.cpp" "SHELL:--exclude-file *.h")
endif()
# The fonts cut from Noto CJK at build time, where fonts.xml finds them as gen/<name>.woff2.
include(${CMAKE_SOURCE_DIR}/cmake/fonts.cmake)
# With another boot scene they travel once, under /game, and the page links them into /assets.
if(EIGHTEEN_FONT_FILES AND web_assets_root STREQUAL "${CMAKE_SOURCE_DIR}/assets")
  list(APPEND web_package_flags "SHELL:--preload-file ${EIGHTEEN_FONT_DIR}@/assets/fonts/gen")
endif()
# While the boot scene is another one (the fixture), the game's own assets come along at /game
# for the page to boot (and ?dev=newgame); the sound scores stay behind, their audio comes.
if(NOT web_assets_root STREQUAL "${CMAKE_SOURCE_DIR}/assets")
  file(GLOB_RECURSE web_game_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/*)
  list(FILTER web_game_files EXCLUDE REGEX "/sound/scores/|\\.md$")
  list(APPEND web_asset_files ${web_game_files})
  list(APPEND web_package_flags "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/game"
       "SHELL:--exclude-file *.md" "SHELL:--exclude-file *.score")
  if(EIGHTEEN_FONT_FILES)
    list(APPEND web_package_flags "SHELL:--preload-file ${EIGHTEEN_FONT_DIR}@/game/fonts/gen")
  endif()
endif()

# --- the wasm module --------------------------------------------------------------------------
add_executable(eighteen_web ${WEB_SRC}/main_web.cpp)
# Scripts register themselves from static objects, so their libraries go in whole.
if(NOT CMAKE_LINK_LIBRARY_USING_WHOLE_ARCHIVE_SUPPORTED)
  set(CMAKE_LINK_LIBRARY_USING_WHOLE_ARCHIVE "LINKER:--whole-archive" "<LINK_ITEM>"
      "LINKER:--no-whole-archive")
  set(CMAKE_LINK_LIBRARY_USING_WHOLE_ARCHIVE_SUPPORTED TRUE)
endif()
target_link_libraries(eighteen_web PRIVATE ${EIGHTEEN_SCRIPT_LIBS} eng)
# The game boots from the default page; the fixture scene answers "?fixture=1".
if(web_assets_root STREQUAL "${CMAKE_SOURCE_DIR}/assets")
  set(web_game_root "/assets")
else()
  set(web_game_root "/game")
endif()
target_compile_definitions(eighteen_web PRIVATE EIGHTEEN_WEB_SCENE="${web_scene_arg}"
                           EIGHTEEN_WEB_GAME_ROOT="${web_game_root}"
                           EIGHTEEN_WEB_VERSION="${EIGHTEEN_VERSION}")
set(web_exports _main _eighteen_start _eighteen_pointer _eighteen_page_hidden _eighteen_query
    _eighteen_ad_reward_finished _eighteen_input _eighteen_game _eighteen_dev_popups)
list(JOIN web_exports "," web_exports_csv)
target_link_options(eighteen_web PRIVATE
  -O2
  -sALLOW_MEMORY_GROWTH=1
  -sENVIRONMENT=web
  -sEXPORTED_FUNCTIONS=${web_exports_csv}
  -sEXPORTED_RUNTIME_METHODS=ccall
  -lidbfs.js
  "SHELL:--js-library ${WEB_SRC}/glue.js"
  ${web_package_flags})
set_target_properties(eighteen_web PROPERTIES
  RUNTIME_OUTPUT_DIRECTORY ${WEB_SITE_DIR}
  SUFFIX ".js"
  LINK_DEPENDS "${WEB_SRC}/glue.js;${web_asset_files};${EIGHTEEN_FONT_FILES}")
add_dependencies(eighteen_web eighteen_fonts)
# The fonts' licence travels with the fonts cut from them (the credits name it).
set(noto_copyright /usr/share/doc/fonts-noto-cjk/copyright)
if(EXISTS ${noto_copyright})
  add_custom_command(TARGET eighteen_web POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy ${noto_copyright} ${WEB_SITE_DIR}/fonts-license.txt
    COMMENT "site: the fonts' licence" VERBATIM)
endif()
# Compressed copies of the three large files beside them; `eighteen serve` sends those to
# browsers that accept gzip.
find_program(GZIP_PROGRAM gzip REQUIRED)
add_custom_command(TARGET eighteen_web POST_BUILD
  COMMAND ${GZIP_PROGRAM} -9 -k -f -n ${WEB_SITE_DIR}/eighteen_web.js
          ${WEB_SITE_DIR}/eighteen_web.wasm ${WEB_SITE_DIR}/eighteen_web.data
  COMMENT "site: gzip copies" VERBATIM)

# Debian's emscripten finds its JavaScript tools' acorn through NODE_PATH; hand it to the link
# so that a plain `cmake --build` works from any shell.
find_program(DPKG_QUERY dpkg-query)
set(web_node_path "/usr/share/nodejs")
if(DPKG_QUERY)
  execute_process(COMMAND ${DPKG_QUERY} -L node-acorn OUTPUT_VARIABLE acorn_files
                  ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
  string(REGEX MATCH "[^\n]*/acorn/package\\.json" acorn_package "${acorn_files}")
  if(acorn_package)
    get_filename_component(acorn_dir "${acorn_package}" DIRECTORY)
    get_filename_component(web_node_path "${acorn_dir}" DIRECTORY)
  endif()
endif()
set_target_properties(eighteen_web PROPERTIES
  CXX_LINKER_LAUNCHER "${CMAKE_COMMAND};-E;env;NODE_PATH=${web_node_path}")

# --- the page ---------------------------------------------------------------------------------
# index.html is written last, below: it names the build's version.
set(web_page_files manifest.webmanifest icon.svg renderer.js services.js shell.js)
set(web_site_outputs)
foreach(f ${web_page_files})
  add_custom_command(OUTPUT ${WEB_SITE_DIR}/${f}
                     COMMAND ${CMAKE_COMMAND} -E copy_if_different ${WEB_SRC}/${f} ${WEB_SITE_DIR}/${f}
                     DEPENDS ${WEB_SRC}/${f}
                     COMMENT "site: ${f}" VERBATIM)
  list(APPEND web_site_outputs ${WEB_SITE_DIR}/${f})
endforeach()

find_program(NODE_EXECUTABLE NAMES node nodejs REQUIRED)
set(web_icons ${WEB_SITE_DIR}/icon-192.png ${WEB_SITE_DIR}/icon-512.png ${WEB_SITE_DIR}/favicon.ico)
add_custom_command(OUTPUT ${web_icons}
                   COMMAND ${NODE_EXECUTABLE} ${WEB_SRC}/make_icons.mjs ${WEB_SITE_DIR}
                   DEPENDS ${WEB_SRC}/make_icons.mjs
                   COMMENT "site: icons" VERBATIM)
list(APPEND web_site_outputs ${web_icons})

add_custom_target(eighteen_web_site ALL DEPENDS ${web_site_outputs})
add_dependencies(eighteen_web eighteen_web_site)

# The page loads every file with ?v=<hash of them all>, so `eighteen serve` lets browsers keep
# them for good and an update never mixes an old module with new tables. The hash is taken once
# the module, the package and the page scripts are in the site.
set(web_page_scripts ${WEB_SRC}/renderer.js ${WEB_SRC}/services.js ${WEB_SRC}/shell.js)
add_custom_command(OUTPUT ${WEB_SITE_DIR}/index.html
                   COMMAND ${CMAKE_COMMAND} -DSITE=${WEB_SITE_DIR} -DPAGE=${WEB_SRC}/index.html
                           -P ${CMAKE_SOURCE_DIR}/cmake/web_version.cmake
                   DEPENDS ${WEB_SRC}/index.html ${web_page_scripts} eighteen_web
                           ${CMAKE_SOURCE_DIR}/cmake/web_version.cmake
                   COMMENT "site: index.html with the build's version" VERBATIM)
add_custom_target(eighteen_web_page ALL DEPENDS ${WEB_SITE_DIR}/index.html)
