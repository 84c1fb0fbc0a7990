# Helpers that keep the per-folder build files short.

# mofl_library(name SOURCES a.cpp b.cpp PUBLIC lib... PRIVATE lib...)
# PUBLIC: libraries the folder's headers include; PRIVATE: those only its sources use.
# A library's include path holds its own folder's headers and those of the libraries
# it declares, nothing else, so including an undeclared library fails to compile.
# The headers are reached through links under build/include/NAME, laid out as under
# src/, so includes keep reading "level/topol.h".
function(mofl_library name)
  cmake_parse_arguments(A "" "" "SOURCES;PUBLIC;PRIVATE" ${ARGN})
  set(inc ${CMAKE_BINARY_DIR}/include/${name})
  file(RELATIVE_PATH rel ${MOFL_SRC} ${CMAKE_CURRENT_SOURCE_DIR})
  file(REMOVE_RECURSE ${inc})
  file(MAKE_DIRECTORY ${inc}/${rel})
  file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  foreach(h ${headers})
    get_filename_component(hn ${h} NAME)
    file(CREATE_LINK ${h} ${inc}/${rel}/${hn} SYMBOLIC)
  endforeach()
  if(A_SOURCES)
    add_library(${name} STATIC ${A_SOURCES})
    target_include_directories(${name} PUBLIC ${inc})
    target_link_libraries(${name} PUBLIC ${A_PUBLIC} PRIVATE ${A_PRIVATE})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${inc})
    target_link_libraries(${name} INTERFACE ${A_PUBLIC} ${A_PRIVATE})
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
