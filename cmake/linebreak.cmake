# The Japanese phrase table of engine/core/linebreak.cpp, made from the budoux npm package
# (tools/linebreak, installed by tools/setup/deps.sh) so that the native and web builds break
# lines alike. Gives EIGHTEEN_PHRASE_TABLE, the generated file, and its folder on eng's path.
find_program(EIGHTEEN_NODE NAMES node nodejs)
set(linebreak_dir ${CMAKE_CURRENT_LIST_DIR}/../tools/linebreak)
set(linebreak_model ${linebreak_dir}/node_modules/budoux/dist/data/models/ja.js)
if(NOT EIGHTEEN_NODE OR NOT EXISTS ${linebreak_model})
  message(FATAL_ERROR "linebreak: Node.js and the budoux package are needed to make the Japanese "
                      "phrase table: run tools/setup/deps.sh native")
endif()
set(EIGHTEEN_PHRASE_TABLE ${CMAKE_BINARY_DIR}/generated/engine/ja_phrases.inc)
add_custom_command(OUTPUT ${EIGHTEEN_PHRASE_TABLE}
                   COMMAND ${EIGHTEEN_NODE} ${linebreak_dir}/make_table.mjs ${EIGHTEEN_PHRASE_TABLE}
                   DEPENDS ${linebreak_dir}/make_table.mjs ${linebreak_model}
                           ${linebreak_dir}/package.json
                   COMMENT "linebreak: Japanese phrase table" VERBATIM)
