# Helpers that keep the per-folder build files short.

# mofl_library(name SOURCES a.cpp b.cpp DEPS lib...)
function(mofl_library name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  if(A_SOURCES)
    add_library(${name} STATIC ${A_SOURCES})
    target_include_directories(${name} PUBLIC ${MOFL_SRC})
    target_link_libraries(${name} PUBLIC ${A_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${MOFL_SRC})
    target_link_libraries(${name} INTERFACE ${A_DEPS})
  endif()
endfunction()

# mofl_test(name SOURCES a_test.cpp DEPS lib...): a GoogleTest binary that runs
# each test in its own scratch working directory on the headless backend.
function(mofl_test name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS;LABELS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_DEPS} mofltestsupport GTest::gtest)
  target_compile_definitions(${name} PRIVATE
    MOFL_SOURCE_DIR="${CMAKE_SOURCE_DIR}" MOFL_BINARY_DIR="${CMAKE_BINARY_DIR}"
    MOFL_GAMEDIR="${MOFL_GAMEDIR}" MOFL_FILESDIR="${MOFL_FILESDIR}")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES LABELS "${A_LABELS}")
endfunction()
