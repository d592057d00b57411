# Our libraries register components and patch slots from static initialisers, which a plain static
# link drops when nothing names them. Executables therefore load every one of our libraries they
# depend on whole, once, by file (so the ordinary link of the same archives adds nothing twice).
function(sk_closure out)
  set(seen)
  set(todo ${ARGN})
  while(todo)
    list(POP_FRONT todo d)
    if(NOT d MATCHES "^(engine|game|tool)_" OR NOT TARGET ${d})
      continue()
    endif()
    if(d IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${d})
    get_target_property(more ${d} SK_DEPS)
    if(more)
      list(APPEND todo ${more})
    endif()
  endwhile()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

function(sk_link_whole target)
  sk_closure(libs ${ARGN})
  set(files)
  foreach(l ${libs})
    get_target_property(type ${l} TYPE)
    if(type STREQUAL "STATIC_LIBRARY")
      list(APPEND files $<TARGET_FILE:${l}>)
    endif()
  endforeach()
  if(files)
    target_link_options(${target} PRIVATE "LINKER:--whole-archive" ${files} "LINKER:--no-whole-archive")
  endif()
  target_link_libraries(${target} PRIVATE ${ARGN})
endfunction()

# sk_library(NAME [DEPS ...] [PRIVATE_DEPS ...]): one library per folder, from its .cpp files.
function(sk_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;PRIVATE_DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS} ${ARG_PRIVATE_DEPS})
  endif()
  set_property(TARGET ${name} PROPERTY SK_DEPS ${ARG_DEPS} ${ARG_PRIVATE_DEPS})
endfunction()

# Test code is most of what a build compiles, and most of its time goes into optimising and describing
# GoogleTest's expansions. So the test programs' own files are compiled lightly (-Og, line tables only;
# the code under test keeps the build's flags) and share one precompiled header of the heavy system
# headers, built once.
set(SK_TEST_FLAGS "$<$<CONFIG:RelWithDebInfo,Release>:-Og;-g1>")
add_executable(sk_test_pch ${PROJECT_SOURCE_DIR}/cmake/TestPch.cpp)
target_link_libraries(sk_test_pch PRIVATE GTest::gmock GTest::gtest_main)
target_compile_options(sk_test_pch PRIVATE "${SK_TEST_FLAGS}")
target_precompile_headers(sk_test_pch PRIVATE <gtest/gtest.h> <gmock/gmock.h> <nlohmann/json.hpp>
  <algorithm> <chrono> <cmath> <cstdint> <filesystem> <fstream> <functional> <map> <memory> <optional>
  <set> <sstream> <stdexcept> <string> <string_view> <unordered_map> <utility> <variant> <vector>)

# sk_test(NAME [DEPS ...] [LABEL unit|e2e]): one GoogleTest executable from the calling folder's .cpp files.
include(GoogleTest)
function(sk_test name)
  cmake_parse_arguments(ARG "" "LABEL" "DEPS" ${ARGN})
  if(NOT ARG_LABEL)
    set(ARG_LABEL unit)
  endif()
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    message(STATUS "${name}: no test sources yet")
    return()
  endif()
  add_executable(${name} ${sources})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  sk_link_whole(${name} ${ARG_DEPS})
  target_link_libraries(${name} PRIVATE GTest::gmock GTest::gtest_main)
  target_compile_options(${name} PRIVATE "${SK_TEST_FLAGS}")
  target_precompile_headers(${name} REUSE_FROM sk_test_pch)
  if(SK_SANITIZE)
    # Under the sanitizers a process costs half a second to start: a program runs in four shards of
    # its tests (test-repeat shows the tests of a program may share one), not one process a test.
    foreach(shard RANGE 3)
      add_test(NAME ${name}/${shard} COMMAND ${name} WORKING_DIRECTORY ${PROJECT_SOURCE_DIR})
      set_tests_properties(${name}/${shard} PROPERTIES LABELS ${ARG_LABEL}
        ENVIRONMENT "GTEST_TOTAL_SHARDS=4;GTEST_SHARD_INDEX=${shard}")
    endforeach()
  else()
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST PROPERTIES LABELS ${ARG_LABEL}
      WORKING_DIRECTORY ${PROJECT_SOURCE_DIR})
  endif()
endfunction()
