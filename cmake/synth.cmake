# The synthesiser that renders assets/sound/scores to audio (tools/synth/render_all.sh).
file(GLOB SYNTH_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/synth/*.cpp)
list(FILTER SYNTH_SOURCES EXCLUDE REGEX "/main\\.cpp$")
add_library(synth_lib STATIC ${SYNTH_SOURCES})
target_include_directories(synth_lib PUBLIC ${CMAKE_SOURCE_DIR})

add_executable(synth ${CMAKE_SOURCE_DIR}/tools/synth/main.cpp)
target_link_libraries(synth PRIVATE synth_lib)

# tests/synth/ are part of the one test binary.
target_link_libraries(eighteen_tests PRIVATE synth_lib)

# `cmake --build <dir> --target sound` re-renders assets/sound/out (needs lame); not part of all.
add_custom_target(sound COMMAND ${CMAKE_SOURCE_DIR}/tools/synth/render_all.sh
                  WORKING_DIRECTORY ${CMAKE_SOURCE_DIR} USES_TERMINAL)
