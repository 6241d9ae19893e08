# The game's layers, from the bottom (the README's layout section says what each holds and why in
# this order). Each layer is a static library that links the layers below it and sees only their
# headers and its own: its include path is a tree of links to those folders, made here, so that
# `#include "game/views/..."` from characters/ names no file and the build stops there.
#
# A layer owns folders (or single files) under game/; the longest owned path decides, so
# persistence/panels/ sits in the views layer although persistence/ is below it. A folder listed
# here before it exists (the subsystems still to come) simply has no files yet.
set(EIGHTEEN_LAYERS core records queue day views store flow title)
set(EIGHTEEN_LAYER_core game/core game/content game/devtools/dev_switch.h)
set(EIGHTEEN_LAYER_records game/persistence)
set(EIGHTEEN_LAYER_queue game/queue)
set(EIGHTEEN_LAYER_day game/characters game/world game/touch game/evidence game/story game/day
    game/investigation game/minigames)
set(EIGHTEEN_LAYER_views game/views game/sound game/endings game/persistence/panels
    game/store/hooks.h)
set(EIGHTEEN_LAYER_store game/store game/persistence/cloud)
set(EIGHTEEN_LAYER_flow game/flow)
set(EIGHTEEN_LAYER_title game/title game/devtools game/game_module.cpp)

set(EIGHTEEN_LAYER_TREES ${CMAKE_BINARY_DIR}/layers)

# The layer index (0 at the bottom) of the path `rel` (relative to the source root), or -1.
function(eighteen_layer_of rel out)
  set(best -1)
  set(best_len 0)
  set(index 0)
  foreach(layer IN LISTS EIGHTEEN_LAYERS)
    foreach(owned IN LISTS EIGHTEEN_LAYER_${layer})
      string(LENGTH "${owned}" len)
      if((rel STREQUAL owned OR rel MATCHES "^${owned}/") AND len GREATER best_len)
        set(best ${index})
        set(best_len ${len})
      endif()
    endforeach()
    math(EXPR index "${index} + 1")
  endforeach()
  set(${out} ${best} PARENT_SCOPE)
endfunction()

# Links into `tree` every part of the source folder `rel` that a layer up to `top` owns: a folder
# whose every part is visible is linked whole (new files in it show at once); a folder holding
# parts of higher layers (persistence/) is made and walked, file by file, so a header added there
# shows from the next configuration (a new source file brings one on by itself).
function(eighteen_link_visible rel tree top)
  eighteen_layer_of("${rel}" owner)
  set(mixed FALSE)
  if(owner EQUAL -1)
    set(mixed TRUE)
  else()
    foreach(layer IN LISTS EIGHTEEN_LAYERS)
      foreach(owned IN LISTS EIGHTEEN_LAYER_${layer})
        if(owned MATCHES "^${rel}/")
          eighteen_layer_of("${owned}" inner)
          if((inner GREATER top) AND NOT (owner GREATER top))
            set(mixed TRUE)
          elseif(NOT (inner GREATER top) AND (owner GREATER top))
            set(mixed TRUE)
          endif()
        endif()
      endforeach()
    endforeach()
  endif()
  if(NOT mixed)
    if(NOT (owner GREATER top))
      get_filename_component(parent "${tree}/${rel}" DIRECTORY)
      file(MAKE_DIRECTORY "${parent}")
      file(CREATE_LINK "${CMAKE_SOURCE_DIR}/${rel}" "${tree}/${rel}" SYMBOLIC)
    endif()
    return()
  endif()
  file(GLOB children RELATIVE "${CMAKE_SOURCE_DIR}/${rel}" "${CMAKE_SOURCE_DIR}/${rel}/*")
  foreach(child IN LISTS children)
    eighteen_link_visible("${rel}/${child}" "${tree}" ${top})
  endforeach()
endfunction()

# The engine's own tree: what the engine and everything on it include as "engine/...".
file(REMOVE_RECURSE ${EIGHTEEN_LAYER_TREES})
file(MAKE_DIRECTORY ${EIGHTEEN_LAYER_TREES}/engine)
file(CREATE_LINK ${CMAKE_SOURCE_DIR}/engine ${EIGHTEEN_LAYER_TREES}/engine/engine SYMBOLIC)

# Every source of game/ goes to the layer that owns it; one that no layer owns stops the
# configuration, so a new folder gets its place in the order before it builds.
file(GLOB_RECURSE game_sources RELATIVE ${CMAKE_SOURCE_DIR} CONFIGURE_DEPENDS
     ${CMAKE_SOURCE_DIR}/game/*.cpp)
foreach(layer IN LISTS EIGHTEEN_LAYERS)
  set(sources_${layer})
endforeach()
foreach(source IN LISTS game_sources)
  eighteen_layer_of("${source}" index)
  if(index EQUAL -1)
    message(FATAL_ERROR "${source} belongs to no layer: give its folder a place in "
                        "cmake/layers.cmake (and the README's layer order)")
  endif()
  list(GET EIGHTEEN_LAYERS ${index} layer)
  list(APPEND sources_${layer} ${CMAKE_SOURCE_DIR}/${source})
endforeach()

set(EIGHTEEN_GAME_LIBS)
set(index 0)
set(below)
foreach(layer IN LISTS EIGHTEEN_LAYERS)
  set(tree ${EIGHTEEN_LAYER_TREES}/${layer})
  file(MAKE_DIRECTORY ${tree})
  file(CREATE_LINK ${CMAKE_SOURCE_DIR}/engine ${tree}/engine SYMBOLIC)
  eighteen_link_visible(game ${tree} ${index})
  if(NOT sources_${layer})
    # A layer still empty is an interface that passes the ones below it on.
    add_library(game_${layer} INTERFACE)
    if(below)
      target_link_libraries(game_${layer} INTERFACE ${below})
    endif()
  else()
    add_library(game_${layer} STATIC ${sources_${layer}})
    target_include_directories(game_${layer} PRIVATE ${tree})
    target_link_libraries(game_${layer} PUBLIC eng ${below})
    # Scripts register themselves from static objects: every layer goes into a program whole.
    set(below "$<LINK_LIBRARY:WHOLE_ARCHIVE,game_${layer}>")
  endif()
  math(EXPR index "${index} + 1")
endforeach()

# The whole game, for the programs (the tool, the tests, the benchmarks, the browser module): they
# stand above every layer and include from the source root.
add_library(game INTERFACE)
target_link_libraries(game INTERFACE ${below})
target_include_directories(game INTERFACE ${CMAKE_SOURCE_DIR})
