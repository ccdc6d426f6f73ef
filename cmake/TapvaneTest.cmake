# tapvane_add_test(name SOURCES a.cpp b.cpp LIBS lib1 lib2): one GoogleTest executable, registered with CTest.
function(tapvane_add_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE tapvane_options ${T_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST PROPERTIES ENVIRONMENT "TAPVANE_TEST=1")
endfunction()
