# pellora_module(NAME DIR [LIBS ...]): a static library of every source file in DIR.
function(pellora_module name)
  cmake_parse_arguments(M "" "" "LIBS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  # A folder whose sources are still to come is an interface library until then.
  set(scope PUBLIC)
  if(srcs)
    add_library(${name} STATIC ${srcs})
  else()
    add_library(${name} INTERFACE)
    set(scope INTERFACE)
  endif()
  target_include_directories(${name} ${scope} ${CMAKE_CURRENT_SOURCE_DIR} ${PROJECT_SOURCE_DIR})
  if(M_LIBS)
    target_link_libraries(${name} ${scope} ${M_LIBS})
  endif()
endfunction()

# pellora_gtest_pch(): GoogleTest's header, compiled once for every test binary to reuse instead
# of once a test file (it is about half of what a small test file costs to compile).
function(pellora_gtest_pch)
  file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/gtest_pch.cpp "")
  add_library(pellora_gtest_pch OBJECT ${CMAKE_CURRENT_BINARY_DIR}/gtest_pch.cpp)
  target_link_libraries(pellora_gtest_pch PRIVATE GTest::gtest)
  target_precompile_headers(pellora_gtest_pch PRIVATE <gtest/gtest.h>)
endfunction()

# pellora_test(NAME [OWN_PCH] LIBS ...): one GoogleTest binary from every .cpp in the current
# folder. OWN_PCH: its libraries change the compiler's definitions (SDL's _REENTRANT), so it
# compiles GoogleTest's header for itself instead of reusing the shared one.
function(pellora_test name)
  cmake_parse_arguments(T "OWN_PCH" "" "LIBS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${name} ${srcs})
  if(T_OWN_PCH)
    target_precompile_headers(${name} PRIVATE <gtest/gtest.h>)
  else()
    target_precompile_headers(${name} REUSE_FROM pellora_gtest_pch)
  endif()
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
  target_compile_definitions(${name} PRIVATE PELLORA_RUN_DIR="${PELLORA_RUN_DIR}"
                             PELLORA_TEST_TMP="${CMAKE_CURRENT_BINARY_DIR}/tmp")
  file(MAKE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/tmp)
  gtest_discover_tests(${name} WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR} DISCOVERY_TIMEOUT 60)
endfunction()
