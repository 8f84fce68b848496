# Helpers shared by every layer.
#
# fw_add_library(name SOURCES ... [DEPENDS ...] [PRIVATE_DEPENDS ...])
#   A static library of the engine, the service, a package or the game. Its
#   component classes register themselves with static registrars, so programs
#   and tests link these libraries whole (fw_link_layers) and nothing is
#   dropped by the linker.
#
# fw_link_layers(target lib ...)
#   Links the given libraries whole into an executable.
#
# fw_add_test(name SOURCES ... DEPENDS ...)
#   A GoogleTest binary registered with ctest; runs from the source tree so
#   content/ is found.

find_package(GTest REQUIRED)
find_package(Threads REQUIRED)

function(fw_add_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS;PRIVATE_DEPENDS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPENDS} PRIVATE ${ARG_PRIVATE_DEPENDS})
  set_property(GLOBAL APPEND PROPERTY FW_ALL_LAYERS ${name})
endfunction()

function(fw_link_layers target)
  # The archive goes in whole for its registrations, then once more as a
  # plain library for its usage requirements and the build order.
  foreach(lib IN LISTS ARGN)
    target_link_libraries(${target} PRIVATE -Wl,--whole-archive $<TARGET_FILE:${lib}> -Wl,--no-whole-archive ${lib})
  endforeach()
endfunction()

function(fw_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  fw_link_layers(${name} ${ARG_DEPENDS})
  target_link_libraries(${name} PRIVATE GTest::gtest GTest::gtest_main GTest::gmock Threads::Threads)
  add_test(NAME ${name} COMMAND ${name} WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "FW_CONTENT_DIR=${CMAKE_SOURCE_DIR}/content" TIMEOUT 600)
endfunction()
