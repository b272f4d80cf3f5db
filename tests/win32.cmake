# Tests of the Windows build, run under wine: the unit tests that are the
# same on every host with those of the Windows host, and the script and
# terminal cases. The cases are run by the script runner and the terminal
# driver of the normal build (Linux programs; `make check-win` builds
# them), which start zyxsh.exe through wine and tests/win32/case_launch.exe.
# Every test needs the wine fixture: a prefix inside this build directory
# (never the user's ~/.wine) and one wineserver for the whole run, which
# makes each start of a program a fraction of a second instead of seconds.
set(ZYXSH_WINE /usr/lib/wine/wine64 CACHE FILEPATH "wine's loader")
set(ZYXSH_WINESERVER /usr/lib/wine/wineserver CACHE FILEPATH "wine's server")
set(ZYXSH_NATIVE_BUILD ${CMAKE_SOURCE_DIR}/build CACHE PATH
  "The normal build, whose script runner and terminal driver run the cases")
set(wine_prefix ${CMAKE_BINARY_DIR}/wine-prefix)
set(wine_environment WINEPREFIX=${wine_prefix} WINEDEBUG=-all WINESERVER=${ZYXSH_WINESERVER})

add_test(NAME wine/start COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/win32/wine.sh start
  ${ZYXSH_WINE} ${ZYXSH_WINESERVER} ${wine_prefix})
add_test(NAME wine/stop COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/win32/wine.sh stop
  ${ZYXSH_WINE} ${ZYXSH_WINESERVER} ${wine_prefix})
set_tests_properties(wine/start PROPERTIES FIXTURES_SETUP wine)
set_tests_properties(wine/stop PROPERTIES FIXTURES_CLEANUP wine)

# A test that runs under wine.
function(zyxsh_wine_test name)
  set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED wine
    ENVIRONMENT "${wine_environment}" ${ARGN})
endfunction()

# GoogleTest, built from Debian's sources for the target.
set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

# The unit tests: those of the core that use no host service (their
# fixtures are the POSIX host's), and those of the Windows host.
set(UNIT_SOURCES
  unit/base/braces_test.cpp unit/base/dictionary_test.cpp
  unit/base/string_test.cpp unit/base/vector_test.cpp
  unit/editor/completion_editing_test.cpp unit/editor/edit_buffer_test.cpp
  unit/editor/history_commands_test.cpp unit/editor/keymap_test.cpp
  unit/editor/line_editor_test.cpp unit/editor/utf8_editing_test.cpp
  unit/editor/window_test.cpp unit/platform/file_url_test.cpp unit/platform/key_stream_test.cpp
  unit/platform/text_test.cpp
  unit/shell/tables_test.cpp)
file(GLOB WIN32_UNIT_SOURCES CONFIGURE_DEPENDS unit/platform/win32/*.cpp)
add_executable(unit_tests ${UNIT_SOURCES} ${WIN32_UNIT_SOURCES})
target_compile_options(unit_tests PRIVATE ${ZYXSH_WARNINGS})
target_include_directories(unit_tests SYSTEM PRIVATE ${UTF8PROC_INCLUDE_DIR})
target_link_libraries(unit_tests PRIVATE zyxsh_commands ${UTF8PROC_LIBRARY} gtest gtest_main)
target_link_options(unit_tests PRIVATE -static)
# Test programs: the unit tests run print_args to see the words a program
# receives and exit_with to end as a killed program does; terminal cases
# run console_resize and ignore_ctrl_c (@TESTBIN@).
foreach(program print_args console_resize exit_with ignore_ctrl_c)
  add_executable(${program} win32/${program}.cpp)
  target_link_options(${program} PRIVATE -static)
endforeach()
add_test(NAME unit COMMAND ${ZYXSH_WINE} $<TARGET_FILE:unit_tests>)
zyxsh_wine_test(unit)

add_executable(case_launch win32/case_launch.cpp)
target_link_options(case_launch PRIVATE -static -municode)
# Each start goes through wine: cases get more time than the POSIX build's.
set(case_environment ZYXSH_CASE_HOST=win32 SCRIPT_RUNNER_TIMEOUT=30
  ZYXSH_CASE_TESTBIN=${CMAKE_CURRENT_BINARY_DIR}
  "ZYXSH_CASE_LAUNCH=${ZYXSH_WINE} $<TARGET_FILE:case_launch>")

# The cases, from the same files as the POSIX build's; a case that is not
# for this host ends with 77 and counts as skipped.
file(GLOB_RECURSE SCRIPT_CASES CONFIGURE_DEPENDS scripts/cases/*.case)
foreach(case ${SCRIPT_CASES})
  file(RELATIVE_PATH name ${CMAKE_CURRENT_SOURCE_DIR}/scripts/cases ${case})
  add_test(NAME script/${name}
    COMMAND ${ZYXSH_NATIVE_BUILD}/tests/script_runner $<TARGET_FILE:zyxsh> ${case})
  zyxsh_wine_test(script/${name} SKIP_RETURN_CODE 77)
  set_property(TEST script/${name} APPEND PROPERTY ENVIRONMENT ${case_environment})
endforeach()

file(GLOB_RECURSE TERMINAL_CASES CONFIGURE_DEPENDS terminal/cases/*.case)
foreach(case ${TERMINAL_CASES})
  file(RELATIVE_PATH name ${CMAKE_CURRENT_SOURCE_DIR}/terminal/cases ${case})
  add_test(NAME terminal/${name}
    COMMAND ${ZYXSH_NATIVE_BUILD}/tests/terminal_driver $<TARGET_FILE:zyxsh> ${case})
  zyxsh_wine_test(terminal/${name} SKIP_RETURN_CODE 77)
  set_property(TEST terminal/${name} APPEND PROPERTY ENVIRONMENT ${case_environment})
endforeach()

# `make win-zip`: the archive of the program, the README and INSTALL.txt.
add_test(NAME package/win-zip
  COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/package/win_zip_test.sh ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR})
