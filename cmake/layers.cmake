# Each layer sees only itself and the layers below it: includes are written as
# "runtime/..." and "module/...", and each target puts only its own root (and, through
# its links, the roots below) on the include path, so an include against the layering
# fails to build.
set(ARHUNT_LAYER_INCLUDES ${CMAKE_BINARY_DIR}/layer-includes)
foreach(layer runtime module tracing app desktop)
  file(MAKE_DIRECTORY ${ARHUNT_LAYER_INCLUDES}/${layer})
  file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${layer} ${ARHUNT_LAYER_INCLUDES}/${layer}/${layer} SYMBOLIC)
endforeach()

set(ARHUNT_WARNINGS -Wall -Wextra -Wpedantic)

# Component types and window classes register themselves from static initialisers, so
# the layer archives are linked whole: nothing the registry needs may be dropped.
function(arhunt_link target visibility)
  foreach(lib IN LISTS ARGN)
    target_link_libraries(${target} ${visibility} "$<LINK_LIBRARY:WHOLE_ARCHIVE,${lib}>")
  endforeach()
endfunction()

# A GoogleTest program whose cases are registered with CTest as "<name>.<Suite>.<Case>", and
# the whole program once more as "<name>.shuffled", its cases in a random order and twice over,
# so that a test that leaves something behind (a listener, a setting, a file) fails there. The
# order's seed is printed; --gtest_random_seed=<seed> repeats it.
# SHUFFLE_FILTER limits the shuffled run to the cases a gtest filter names (end-to-end cases that
# each start their own processes and servers run once, alone).
function(arhunt_add_test name)
  cmake_parse_arguments(T "" "SHUFFLE_FILTER" "SOURCES;LAYERS;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_precompile_headers(${name} REUSE_FROM arhunt_test_pch)
  target_compile_options(${name} PRIVATE ${ARHUNT_WARNINGS})
  arhunt_link(${name} PRIVATE ${T_LAYERS})
  target_link_libraries(${name} PRIVATE GTest::gtest_main GTest::gmock ${T_LIBS})
  target_compile_definitions(${name} PRIVATE ARHUNT_TEST_CONTENT="${CMAKE_SOURCE_DIR}/content"
                                             ARHUNT_TEST_DATA="${CMAKE_SOURCE_DIR}/tests/data")
  gtest_discover_tests(${name} TEST_PREFIX "${name}." DISCOVERY_TIMEOUT 60)
  set(filter "")
  if(T_SHUFFLE_FILTER)
    set(filter "--gtest_filter=${T_SHUFFLE_FILTER}")
  endif()
  add_test(NAME ${name}.shuffled COMMAND ${name} --gtest_shuffle --gtest_repeat=2 --gtest_brief=1 ${filter})
  set_tests_properties(${name}.shuffled PROPERTIES LABELS shuffled)
endfunction()
