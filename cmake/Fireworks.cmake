# Helpers shared by every layer.
#
# fw_add_library(name SOURCES ... [LAYER folder] [DEPENDS ...] [PRIVATE_DEPENDS ...])
#   A static library of the engine, the service, a package or the game. Its
#   component classes register themselves with static registrars, so programs
#   and tests link these libraries whole (fw_link_layers) and nothing is
#   dropped by the linker. LAYER is the folder its code lives in (by default
#   the folder of the calling CMakeLists.txt); the layering below decides what
#   it may include and link.
#
# fw_link_layers(target lib ...)
#   Links the given libraries whole into an executable, which sees the whole
#   source tree (programs, tests and benchmarks are where the layers meet).
#
# Layering. A library is not compiled against the source root but against an
# include tree of its own, build/include/<name>-<hash>/, holding symbolic
# links to just the folders its layer may include; an #include reaching past
# them names no file and fails to build. Its fw_* link dependencies must come
# from those folders too, or configuring fails. The hash names the folder
# list, so a changed rule makes a fresh tree and never edits a used one.
#
#   engine/*            engine
#   service/protocol    service/protocol
#   service/transport   + service/protocol
#   service/server      + service/protocol, service/transport
#   service/client      + service/protocol, service/transport (not the server)
#   service/engine      engine, service (the facade, where client and server meet)
#   packages/*          engine, service/engine, packages
#   game/*              engine, service/engine, packages, game
#
# The facade's own headers name a few small client and protocol records
# (ServiceTypes.h) and the service events receivers implement
# (ServiceReceiver.h); those files alone are linked into the trees that see
# service/engine. tests/layers checks the same rules on the sources, so a
# direct include of those few files is caught there.
#
# fw_add_test(name SOURCES ... DEPENDS ...)
#   A GoogleTest binary registered with ctest; runs from the source tree so
#   content/ is found.

find_package(GTest REQUIRED)
find_package(Threads REQUIRED)

set(FW_SERVICE_FACADE_RECORDS
  service/client/PlayerRecord.h service/client/RegionConfig.h service/client/RoomRecord.h
  service/client/ServiceEvents.h
  service/protocol/DisconnectCause.h service/protocol/FailureCode.h)

# The folders (and single files) code in `layer` may include.
function(fw_layer_sees layer out_dirs out_files)
  set(files "")
  if(layer MATCHES "^engine(/|$)")
    set(dirs engine)
  elseif(layer STREQUAL "service/protocol")
    set(dirs service/protocol)
  elseif(layer STREQUAL "service/transport")
    set(dirs service/protocol service/transport)
  elseif(layer STREQUAL "service/server")
    set(dirs service/protocol service/transport service/server)
  elseif(layer STREQUAL "service/client")
    set(dirs service/protocol service/transport service/client)
  elseif(layer STREQUAL "service/engine")
    set(dirs engine service)
  elseif(layer MATCHES "^packages(/|$)")
    set(dirs engine service/engine packages)
    set(files ${FW_SERVICE_FACADE_RECORDS})
  elseif(layer MATCHES "^game(/|$)")
    set(dirs engine service/engine packages game)
    set(files ${FW_SERVICE_FACADE_RECORDS})
  else()
    message(FATAL_ERROR "fw_add_library: no layering rule for folder \"${layer}\"")
  endif()
  set(${out_dirs} ${dirs} PARENT_SCOPE)
  set(${out_files} ${files} PARENT_SCOPE)
endfunction()

# Links `path` (relative to the source root) into `tree` once.
function(_fw_tree_link tree path)
  set(link ${tree}/${path})
  if(IS_SYMLINK ${link})
    file(READ_SYMLINK ${link} current)
    if(current STREQUAL "${CMAKE_SOURCE_DIR}/${path}")
      return()
    endif()
    file(REMOVE ${link})  # the link alone, from a source tree that moved
  endif()
  get_filename_component(parent ${link} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${path} ${link} SYMBOLIC)
endfunction()

function(fw_add_library name)
  cmake_parse_arguments(ARG "" "LAYER" "SOURCES;DEPENDS;PRIVATE_DEPENDS" ${ARGN})
  if(NOT ARG_LAYER)
    file(RELATIVE_PATH ARG_LAYER ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  fw_layer_sees(${ARG_LAYER} dirs files)

  # Every fw_* library it links lives in a folder it may see.
  foreach(dep IN LISTS ARG_DEPENDS ARG_PRIVATE_DEPENDS)
    if(dep MATCHES "^fw_" AND TARGET ${dep})
      get_target_property(dep_layer ${dep} FW_LAYER)
      set(allowed FALSE)
      foreach(dir IN LISTS dirs)
        if(dep_layer STREQUAL dir OR dep_layer MATCHES "^${dir}/")
          set(allowed TRUE)
        endif()
      endforeach()
      if(NOT allowed)
        message(FATAL_ERROR "${name} (${ARG_LAYER}) may not link ${dep} (${dep_layer}): it sees only ${dirs}")
      endif()
    endif()
  endforeach()

  string(MD5 key "${dirs};${files}")
  string(SUBSTRING ${key} 0 8 key)
  set(tree ${CMAKE_BINARY_DIR}/include/${name}-${key})
  foreach(path IN LISTS dirs files)
    _fw_tree_link(${tree} ${path})
  endforeach()

  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${tree})
  target_link_libraries(${name} PUBLIC ${ARG_DEPENDS} PRIVATE ${ARG_PRIVATE_DEPENDS})
  set_target_properties(${name} PROPERTIES FW_LAYER ${ARG_LAYER})
  set_property(GLOBAL APPEND PROPERTY FW_ALL_LAYERS ${name})
endfunction()

function(fw_link_layers target)
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR})
  # The archive goes in whole for its registrations, then once more as a
  # plain library for its usage requirements and the build order.
  foreach(lib IN LISTS ARGN)
    target_link_libraries(${target} PRIVATE -Wl,--whole-archive $<TARGET_FILE:${lib}> -Wl,--no-whole-archive ${lib})
  endforeach()
endfunction()

function(fw_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  fw_link_layers(${name} ${ARG_DEPENDS})
  target_link_libraries(${name} PRIVATE GTest::gtest GTest::gtest_main GTest::gmock Threads::Threads)
  add_test(NAME ${name} COMMAND ${name} WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "FW_CONTENT_DIR=${CMAKE_SOURCE_DIR}/content" TIMEOUT 600)
endfunction()
