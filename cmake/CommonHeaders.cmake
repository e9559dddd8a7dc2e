# Precompiled common headers: the standard library, nlohmann's JSON and GoogleTest are parsed
# once per build instead of once per file.
# Off by default: the development build is where a file that forgets an include fails, so it
# builds without them. The sanitizer builds, made whole once per CI run, turn them on; what they
# compile is the same code, so their results cannot differ (measured on the thread sanitizer's
# build: a quarter less compile time).
#   precompile_common_headers(<target> library|test|toolkit), for targets of C++ files only
option(PRECOMPILE_COMMON_HEADERS "Precompile the standard, JSON and test headers" OFF)
if(PRECOMPILE_COMMON_HEADERS)
    # A precompiled header that does not fit a file's flags would be skipped quietly.
    add_compile_options(-Winvalid-pch)
    # Seen with GCC 12: through the precompiled header it reports libstdc++'s own std::string
    # concatenation as reading or writing out of bounds (known false positives it keeps quiet
    # for a header read as a system header). A build without the header still checks our code.
    add_compile_options(-Wno-array-bounds -Wno-stringop-overread -Wno-stringop-overflow
                        -Wno-restrict)
endif()

set(COMMON_LIBRARY_HEADERS
    <algorithm> <array> <atomic> <chrono> <cstddef> <cstdint> <cstdio> <cstdlib> <cstring>
    <expected> <functional> <limits> <map> <memory> <mutex> <optional> <set> <span> <string>
    <string_view> <thread> <utility> <variant> <vector> <nlohmann/json.hpp>)
set(COMMON_TEST_HEADERS ${COMMON_LIBRARY_HEADERS} <gtest/gtest.h> <gmock/gmock.h>)

# One owner per kind, made on first use: it compiles an empty file with the header and the
# libraries the header comes from, and every target of that kind reuses what it made.
function(common_headers_owner kind headers libraries)
    set(owner common_headers_${kind})
    if(NOT TARGET ${owner})
        set(empty ${CMAKE_BINARY_DIR}/${owner}_empty.cpp)
        file(WRITE ${empty} "")
        add_library(${owner} STATIC ${empty})
        target_link_libraries(${owner} PRIVATE ${libraries})
        if(kind STREQUAL "test")
            # Built as the tests' own code is, or the header would not fit them.
            target_compile_options(${owner} PRIVATE ${TEST_CODE_OPTIONS})
        endif()
        target_precompile_headers(${owner} PRIVATE ${headers})
    endif()
endfunction()

function(precompile_common_headers target kind)
    if(NOT PRECOMPILE_COMMON_HEADERS)
        return()
    endif()
    if(kind STREQUAL "library")
        common_headers_owner(library "${COMMON_LIBRARY_HEADERS}" nlohmann_json::nlohmann_json)
        target_precompile_headers(${target} REUSE_FROM common_headers_library)
    elseif(kind STREQUAL "test")
        common_headers_owner(test "${COMMON_TEST_HEADERS}"
                             "nlohmann_json::nlohmann_json;GTest::gmock;GTest::gtest")
        target_precompile_headers(${target} REUSE_FROM common_headers_test)
    elseif(kind STREQUAL "toolkit")
        # The GTK backend alone includes the toolkit's headers, so it has a header of its own.
        target_precompile_headers(${target} PRIVATE ${COMMON_LIBRARY_HEADERS} <gtk/gtk.h>
                                  <webkit2/webkit2.h>)
    else()
        message(FATAL_ERROR "precompile_common_headers: unknown kind ${kind}")
    endif()
endfunction()
