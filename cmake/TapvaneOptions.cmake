# Warnings and sanitizers, set once for the project's own targets.
option(TAPVANE_WERROR "Treat warnings as errors" OFF)
add_library(tapvane_options INTERFACE)
target_include_directories(tapvane_options INTERFACE ${PROJECT_SOURCE_DIR})
target_compile_features(tapvane_options INTERFACE cxx_std_20)
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  target_compile_options(tapvane_options INTERFACE
    -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual
    -Wimplicit-fallthrough -Wcast-align
    $<$<BOOL:${TAPVANE_WERROR}>:-Werror>)
endif()
# GCC 12 warns of overlapping copies inside std::basic_string when it inlines them at -O2, where nothing
# overlaps; the warning says nothing about our code and fills the release build's output.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12
   AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(tapvane_options INTERFACE -Wno-restrict)
endif()

# libFuzzer steers by the coverage of the code it runs, so in the fuzz build every library is instrumented,
# not only each target's own few lines.
if(TAPVANE_BUILD_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

if(TAPVANE_SANITIZE)
  string(REPLACE "," ";" _sanitizers "${TAPVANE_SANITIZE}")
  foreach(s IN LISTS _sanitizers)
    add_compile_options(-fsanitize=${s})
    add_link_options(-fsanitize=${s})
  endforeach()
  add_compile_options(-fno-omit-frame-pointer -fno-sanitize-recover=all)
endif()

# tapvane_target(name): give one of our own targets the warnings and include root.
function(tapvane_target name)
  target_link_libraries(${name} PRIVATE tapvane_options)
endfunction()
