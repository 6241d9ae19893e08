# The browser game: eighteen_web.{js,wasm,data} and the page around it, all in ${CMAKE_BINARY_DIR}/site.
set(EIGHTEEN_WEB_SCENE "tests/fixture/fixture.scene.xml" CACHE STRING
    "Scene file the browser game boots, relative to the source tree (or absolute)")
set(EIGHTEEN_VERSION "1.0.0" CACHE STRING "Version the game reports")

set(WEB_SITE_DIR ${CMAKE_BINARY_DIR}/site)
# -O2 for every target of the web build: -O3 grows the wasm for no gain that shows in a frame.
set(CMAKE_CXX_FLAGS_RELEASE "-O2 -DNDEBUG")
set(WEB_SRC ${CMAKE_SOURCE_DIR}/web)

# --- where the boot scene lives inside the package ------------------------------------------
# A scene under assets/ is already packaged with them; any other scene brings its own folder,
# mounted at the same relative place under /assets (tests/fixture -> /assets/tests/fixture).
if(IS_ABSOLUTE "${EIGHTEEN_WEB_SCENE}")
  set(web_scene_abs "${EIGHTEEN_WEB_SCENE}")
else()
  set(web_scene_abs "${CMAKE_SOURCE_DIR}/${EIGHTEEN_WEB_SCENE}")
endif()
if(NOT EXISTS "${web_scene_abs}")
  message(WARNING "EIGHTEEN_WEB_SCENE ${web_scene_abs} does not exist (yet)")
endif()
file(RELATIVE_PATH web_scene_rel "${CMAKE_SOURCE_DIR}" "${web_scene_abs}")
if(web_scene_rel MATCHES "^\\.\\./")
  get_filename_component(web_scene_name "${web_scene_abs}" NAME)
  get_filename_component(web_scene_dir "${web_scene_abs}" DIRECTORY)
  set(web_scene_arg "boot/${web_scene_name}")
  set(web_scene_mount "${web_scene_dir}@/assets/boot")
elseif(web_scene_rel MATCHES "^assets/")
  string(REGEX REPLACE "^assets/" "" web_scene_arg "${web_scene_rel}")
  set(web_scene_mount "")
else()
  get_filename_component(web_scene_dir_rel "${web_scene_rel}" DIRECTORY)
  set(web_scene_arg "${web_scene_rel}")
  set(web_scene_mount "${CMAKE_SOURCE_DIR}/${web_scene_dir_rel}@/assets/${web_scene_dir_rel}")
  file(GLOB_RECURSE web_scene_files CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/${web_scene_dir_rel}/*")
endif()

# The package is rebuilt whenever an asset changes (the file packager refuses an empty folder).
file(GLOB_RECURSE web_asset_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/*)
set(web_package_flags)
if(web_asset_files)
  list(APPEND web_package_flags "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets")
endif()
if(web_scene_mount)
  list(APPEND web_package_flags "SHELL:--preload-file ${web_scene_mount}")
endif()

# --- the wasm module --------------------------------------------------------------------------
add_executable(eighteen_web ${WEB_SRC}/main_web.cpp)
target_link_libraries(eighteen_web PRIVATE game eng)
target_compile_definitions(eighteen_web PRIVATE EIGHTEEN_WEB_SCENE="${web_scene_arg}"
                           EIGHTEEN_WEB_VERSION="${EIGHTEEN_VERSION}")
set(web_exports _main _eighteen_start _eighteen_pointer _eighteen_page_hidden _eighteen_query
    _eighteen_ad_reward_finished)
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
  LINK_DEPENDS "${WEB_SRC}/glue.js;${web_asset_files};${web_scene_files}")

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
set(web_page_files index.html manifest.webmanifest icon.svg renderer.js services.js shell.js)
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
