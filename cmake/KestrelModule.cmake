# One static library per source folder: every .cpp in the folder belongs to it, so adding a file
# needs no edit here. The library is named after its folder below src/ (src/platform/math gives
# kestrel_platform_math) and its public headers are included as "platform/math/vector.h".
# DEPS are what its public headers need; PRIVATE_DEPS (the third-party back ends) stay behind its
# .cpp files, so their include paths never reach the code that uses the module.
function(kestrel_module name)
  cmake_parse_arguments(ARG "" "" "DEPS;PRIVATE_DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# One test program per test folder, linked against the module it mirrors plus any extras.
function(kestrel_test_dir name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gmock_main Threads::Threads)
  # Helpers shared by several test programs live in tests/support.
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_compile_definitions(${name} PRIVATE
    KESTREL_TEST_FIXTURES="${CMAKE_CURRENT_SOURCE_DIR}/fixtures"
    KESTREL_ASSET_DIR="${KESTREL_ASSET_DIR}"
    KESTREL_TEST_OUTPUT="${CMAKE_BINARY_DIR}/test-output")
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  include(GoogleTest)
  # The test presets run every test with no display and no audio device (offscreen video, the
  # null audio driver).
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
endfunction()
