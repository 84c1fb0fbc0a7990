# Cross-compiles the game to WebAssembly with the system's emscripten: cmake -DCMAKE_TOOLCHAIN_FILE=cmake/web-toolchain.cmake
set(MOFL_EMSCRIPTEN_ROOT /usr/share/emscripten CACHE PATH "emscripten's own directory")
include(${MOFL_EMSCRIPTEN_ROOT}/cmake/Modules/Platform/Emscripten.cmake)
