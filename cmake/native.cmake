# Native targets: the `eighteen` tool, the tests and the benchmark.
find_package(OpenSSL REQUIRED)
find_package(GTest REQUIRED)
find_package(benchmark REQUIRED)
find_package(nlohmann_json REQUIRED)
find_package(Threads REQUIRED)
# Debian's httplib header declares the library; its code is in libcpp-httplib.
find_library(CPP_HTTPLIB cpp-httplib REQUIRED)

file(GLOB_RECURSE TOOL_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/eighteen/*.cpp)
list(FILTER TOOL_SOURCES EXCLUDE REGEX "/main\\.cpp$")
add_library(eighteen_tool STATIC ${TOOL_SOURCES})
target_link_libraries(eighteen_tool PUBLIC ${EIGHTEEN_SCRIPT_LIBS} eng nlohmann_json::nlohmann_json
                      ${CPP_HTTPLIB} OpenSSL::SSL
                      OpenSSL::Crypto Threads::Threads)
target_compile_definitions(eighteen_tool PUBLIC CPPHTTPLIB_OPENSSL_SUPPORT
                           EIGHTEEN_SOURCE_DIR="${CMAKE_SOURCE_DIR}")

add_executable(eighteen ${CMAKE_SOURCE_DIR}/tools/eighteen/main.cpp)
target_link_libraries(eighteen PRIVATE eighteen_tool)

enable_testing()
file(GLOB_RECURSE TEST_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/*.cpp)
list(FILTER TEST_SOURCES EXCLUDE REGEX "/node_modules/|/tests/fixture/")
add_executable(eighteen_tests ${TEST_SOURCES})
target_link_libraries(eighteen_tests PRIVATE eighteen_tool GTest::gtest GTest::gmock GTest::gtest_main)
target_compile_definitions(eighteen_tests PRIVATE EIGHTEEN_BUILD_DIR="${CMAKE_BINARY_DIR}")
include(GoogleTest)
gtest_discover_tests(eighteen_tests DISCOVERY_MODE PRE_TEST)

file(GLOB BENCH_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/bench/*.cpp)
if(BENCH_SOURCES)
  add_executable(eighteen_bench ${BENCH_SOURCES})
  target_link_libraries(eighteen_bench PRIVATE ${EIGHTEEN_SCRIPT_LIBS} eng benchmark::benchmark)
  target_compile_definitions(eighteen_bench PRIVATE EIGHTEEN_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
endif()
include(cmake/synth.cmake)
