# Each layer sees only itself and the layers below it: includes are written as
# "runtime/..." and "module/...", and each target puts only its own root (and, through
# its links, the roots below) on the include path, so an include against the layering
# fails to build. The folders of a layer are targets of their own as well (arhunt_add_part,
# docs/layers.md); the whole-layer roots here serve the layers above and the tools.
set(ARHUNT_LAYER_INCLUDES ${CMAKE_BINARY_DIR}/layer-includes)
foreach(layer runtime module tracing app desktop)
  file(MAKE_DIRECTORY ${ARHUNT_LAYER_INCLUDES}/${layer})
  file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${layer} ${ARHUNT_LAYER_INCLUDES}/${layer}/${layer} SYMBOLIC)
endforeach()

set(ARHUNT_WARNINGS -Wall -Wextra -Wpedantic)

# Component types and window classes register themselves from static initialisers, so
# the layer archives are linked whole: nothing the registry needs may be dropped. A part
# made of headers alone has no archive and is linked as it is.
function(arhunt_link target visibility)
  foreach(lib IN LISTS ARGN)
    get_target_property(type ${lib} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY")
      target_link_libraries(${target} ${visibility} ${lib})
    else()
      target_link_libraries(${target} ${visibility} "$<LINK_LIBRARY:WHOLE_ARCHIVE,${lib}>")
    endif()
  endforeach()
endfunction()

# arhunt_add_part(<target> LAYER <layer> FOLDERS <folder>... [USES <part>...])
# Some folders of a layer as one archive, whose include root shows those folders alone: a file
# in them can include only its own part and the parts it uses (and what they use in turn). A
# part may use only parts declared before it, so the parts of a layer never form a circle.
function(arhunt_add_part target)
  cmake_parse_arguments(P "" "LAYER" "FOLDERS;USES" ${ARGN})
  foreach(used IN LISTS P_USES)
    if(NOT TARGET ${used})
      message(FATAL_ERROR "${target} uses ${used}, which is not declared before it (parts go from the bottom up)")
    endif()
  endforeach()
  set(root ${ARHUNT_LAYER_INCLUDES}/parts/${target})
  file(MAKE_DIRECTORY ${root}/${P_LAYER})
  set(sources "")
  foreach(folder IN LISTS P_FOLDERS)
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${P_LAYER}/${folder} ${root}/${P_LAYER}/${folder} SYMBOLIC)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${P_LAYER}/${folder}/*.cpp)
    list(APPEND sources ${found})
  endforeach()
  if(NOT sources)
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${root})
    arhunt_link(${target} INTERFACE ${P_USES})
    return()
  endif()
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC ${root})
  target_compile_options(${target} PRIVATE ${ARHUNT_WARNINGS})
  arhunt_share_layer_pch(${target})
  arhunt_link(${target} PUBLIC ${P_USES})
endfunction()

# arhunt_add_layer(<target> PARTS <part>...): the whole layer, as programs and the layers above
# link it (an archive of no code of its own that brings its parts whole).
function(arhunt_add_layer target)
  cmake_parse_arguments(L "" "" "PARTS" ${ARGN})
  add_library(${target} STATIC ${ARHUNT_EMPTY_SOURCE})
  arhunt_share_layer_pch(${target})
  arhunt_link(${target} PUBLIC ${L_PARTS})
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
