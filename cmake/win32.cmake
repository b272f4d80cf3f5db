# The Windows console build: platform/win32 as the host, cross-compiled with
# the toolchain file cmake/mingw-w64.cmake and tested under wine
# (tests/win32.cmake). Included by the top CMakeLists.txt when WIN32.
enable_language(C)
set(ZYXSH_HOST win32)

# utf8proc: Debian has no mingw build of it, so the source of the Linux
# package (libutf8proc-dev's version) is fetched with apt into the build
# directory (tools/fetch-source) and compiled here. The archive is used
# only when its SHA-256 is the one pinned here (the one Debian's source
# package lists); a copy already in the cache is checked as well.
set(ZYXSH_UTF8PROC_VERSION 2.8.0)
set(ZYXSH_UTF8PROC_DEBIAN_VERSION ${ZYXSH_UTF8PROC_VERSION}-1)
set(ZYXSH_UTF8PROC_SHA256 a0a60a79fe6f6d54e7d411facbfcc867a6e198608f2cd992490e46f04b1bcecc)
set(utf8proc_cache ${CMAKE_BINARY_DIR}/_deps)
set(utf8proc_archive ${utf8proc_cache}/utf8proc_${ZYXSH_UTF8PROC_VERSION}.orig.tar.gz)
set(utf8proc_source ${utf8proc_cache}/utf8proc-${ZYXSH_UTF8PROC_VERSION})
if(EXISTS ${utf8proc_archive})
  file(SHA256 ${utf8proc_archive} utf8proc_hash)
  if(NOT utf8proc_hash STREQUAL ZYXSH_UTF8PROC_SHA256)
    file(REMOVE ${utf8proc_archive} ${utf8proc_cache}/utf8proc_${ZYXSH_UTF8PROC_DEBIAN_VERSION}.dsc)
    file(REMOVE_RECURSE ${utf8proc_source})
  endif()
endif()
if(NOT EXISTS ${utf8proc_archive})
  execute_process(COMMAND ${CMAKE_SOURCE_DIR}/tools/fetch-source utf8proc
    ${ZYXSH_UTF8PROC_DEBIAN_VERSION} ${utf8proc_cache} RESULT_VARIABLE utf8proc_fetched)
  if(EXISTS ${utf8proc_archive})
    file(SHA256 ${utf8proc_archive} utf8proc_hash)
  endif()
  if(NOT utf8proc_fetched EQUAL 0 OR NOT utf8proc_hash STREQUAL ZYXSH_UTF8PROC_SHA256)
    message(FATAL_ERROR "utf8proc source not fetched: put utf8proc_${ZYXSH_UTF8PROC_VERSION}.orig.tar.gz "
      "(SHA-256 ${ZYXSH_UTF8PROC_SHA256}) into ${utf8proc_cache}")
  endif()
endif()
if(NOT EXISTS ${utf8proc_source}/utf8proc.c)
  file(ARCHIVE_EXTRACT INPUT ${utf8proc_archive} DESTINATION ${utf8proc_cache})
endif()
add_library(zyxsh_utf8proc STATIC ${utf8proc_source}/utf8proc.c)
target_compile_definitions(zyxsh_utf8proc PUBLIC UTF8PROC_STATIC)
set(UTF8PROC_INCLUDE_DIR ${utf8proc_source})
set(UTF8PROC_LIBRARY zyxsh_utf8proc)

# Windows 7 and later; localtime_r of the C library for the core.
add_compile_definitions(_WIN32_WINNT=0x0601 _POSIX_THREAD_SAFE_FUNCTIONS)

# The shell's entry function is called by the Windows entry (wmain in
# platform/win32/entry.cpp), which hands it the command line in the
# shell's code page.
function(zyxsh_windows_program target)
  set_source_files_properties(shell/main.cpp PROPERTIES COMPILE_DEFINITIONS main=zyxshMain)
  target_link_options(${target} PRIVATE -municode)
endfunction()
