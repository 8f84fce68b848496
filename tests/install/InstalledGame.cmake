# cmake -DBUILD_DIR=... -P InstalledGame.cmake
# Installs the game into a fresh prefix outside the build tree (where the
# program would fall back to the source tree's content) and runs it from
# another folder without FW_CONTENT_DIR.
if(DEFINED ENV{TMPDIR} AND IS_DIRECTORY "$ENV{TMPDIR}")
  set(tmp_root "$ENV{TMPDIR}")
else()
  set(tmp_root /tmp)
endif()
string(RANDOM LENGTH 10 tag)
set(tmp "${tmp_root}/fw-install-test-${tag}")
set(prefix "${tmp}/prefix")
file(MAKE_DIRECTORY "${tmp}/elsewhere")

function(check_fail message)
  file(REMOVE_RECURSE "${tmp}")
  message(FATAL_ERROR "${message}")
endfunction()

execute_process(COMMAND ${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix "${prefix}" --component fireworks
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
  check_fail("cmake --install failed (${rc}):\n${out}")
endif()
foreach(f bin/fireworks share/fireworks/content/scenes/SampleScene.json)
  if(NOT EXISTS "${prefix}/${f}")
    check_fail("the install has no ${f}")
  endif()
endforeach()

set(run ${CMAKE_COMMAND} -E env --unset=FW_CONTENT_DIR "${prefix}/bin/fireworks" --headless --data-dir "${tmp}/data")

execute_process(COMMAND ${run} --offline --frames 5 WORKING_DIRECTORY "${tmp}/elsewhere"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
  check_fail("the installed game did not run (${rc}):\n${out}")
endif()

# It read the installed copy, not some other content folder.
execute_process(COMMAND ${run} --scene NoSuchScene --frames 1 WORKING_DIRECTORY "${tmp}/elsewhere"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
file(REAL_PATH "${prefix}/share/fireworks/content" installed)
string(FIND "${out}" "${installed}/scenes" at)
if(NOT rc EQUAL 1 OR at EQUAL -1)
  check_fail("expected the installed content ${installed} to be searched (${rc}):\n${out}")
endif()

# --content overrides the lookup, and a missing folder is refused.
file(MAKE_DIRECTORY "${tmp}/empty")
execute_process(COMMAND ${run} --content "${tmp}/empty" --scene SampleScene --frames 1
                WORKING_DIRECTORY "${tmp}/elsewhere" RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
string(FIND "${out}" "${tmp}/empty/scenes" at)
if(NOT rc EQUAL 1 OR at EQUAL -1)
  check_fail("--content did not override the installed content (${rc}):\n${out}")
endif()
execute_process(COMMAND ${run} --content "${tmp}/missing" --frames 1 WORKING_DIRECTORY "${tmp}/elsewhere"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 2)
  check_fail("a missing --content folder was not refused with code 2 (${rc}):\n${out}")
endif()

file(REMOVE_RECURSE "${tmp}")
