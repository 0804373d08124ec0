# What makes the build cheaper without changing what it makes (docs/build-cost.md).
#
# LLVM's linker where it is installed: it links the sanitized test programs, each holding the
# whole runtime and module, in less than half the time of the default one.
include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=lld ARHUNT_HAVE_LLD)
if(ARHUNT_HAVE_LLD)
  add_link_options(-fuse-ld=lld)
endif()

# Headers that nearly every source file parses (the JSON library, glm, the standard library's
# containers and, in the tests, GoogleTest), compiled once instead of in every file
# (docs/build-cost.md). The layer archives share one precompiled header and the test programs
# another, since their flags differ (the archives of libarhunt.so are position-independent).
set(ARHUNT_PCH_HEADERS
  <nlohmann/json.hpp> <glm/glm.hpp> <glm/gtc/quaternion.hpp>
  <algorithm> <filesystem> <functional> <map> <memory> <mutex> <optional> <span> <stdexcept> <string>
  <string_view> <vector>)

# Each header is made by a target of its own that the others reuse, compiling an empty file.
set(ARHUNT_EMPTY_SOURCE ${CMAKE_BINARY_DIR}/precompiled/empty.cpp)
if(NOT EXISTS ${ARHUNT_EMPTY_SOURCE})
  file(WRITE ${ARHUNT_EMPTY_SOURCE} "")
endif()

# The layers' header, reused by every part of the runtime and the module and by the layers'
# archives. With libarhunt.so they are all position-independent (app/CMakeLists.txt), and the
# header is made with the same flags as they are.
add_library(arhunt_layer_pch OBJECT ${ARHUNT_EMPTY_SOURCE})
target_compile_options(arhunt_layer_pch PRIVATE ${ARHUNT_WARNINGS})
target_link_libraries(arhunt_layer_pch PRIVATE nlohmann_json::nlohmann_json glm::glm)
target_precompile_headers(arhunt_layer_pch PRIVATE ${ARHUNT_PCH_HEADERS})
function(arhunt_share_layer_pch target)
  target_precompile_headers(${target} REUSE_FROM arhunt_layer_pch)
  if(ARHUNT_APP_LIBRARY)
    set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE ON)
  endif()
endfunction()
if(ARHUNT_APP_LIBRARY)
  set_target_properties(arhunt_layer_pch PROPERTIES POSITION_INDEPENDENT_CODE ON)
endif()

# The test programs' header.
add_library(arhunt_test_pch OBJECT ${ARHUNT_EMPTY_SOURCE})
# The same warnings as the programs: -Wpedantic changes the predefined macros, and a header made
# with other macros is silently not used.
target_compile_options(arhunt_test_pch PRIVATE ${ARHUNT_WARNINGS})
target_link_libraries(arhunt_test_pch PRIVATE GTest::gtest GTest::gmock nlohmann_json::nlohmann_json glm::glm)
target_precompile_headers(arhunt_test_pch PRIVATE ${ARHUNT_PCH_HEADERS} <gtest/gtest.h> <gmock/gmock.h>)
