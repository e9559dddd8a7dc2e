# The hardening Debian's own packages get, asked from dpkg-buildflags (hardening=+all): fortified
# libc calls, a strong stack protector, full RELRO with bind-now (PIE is GCC's default on
# Debian). Only the hardening flags are taken: optimisation and debug information stay with the
# build type, and file names in the debug information stay absolute for the debugger.
# Sanitizer and fuzzer builds get no fortified calls: AddressSanitizer intercepts the plain ones.
option(HARDENING "Build with Debian's hardening flags (dpkg-buildflags, hardening=+all)" ON)

function(hardening_flags variable out)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                            ${DPKG_BUILDFLAGS} --get ${variable}
                    OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE
                    COMMAND_ERROR_IS_FATAL ANY)
    separate_arguments(flags UNIX_COMMAND "${flags}")
    list(FILTER flags EXCLUDE REGEX "^(-g|-O[0-9s]?|-ffile-prefix-map=.*|-Wdate-time)$")
    if(NOT SANITIZE STREQUAL "" OR BUILD_FUZZERS OR CMAKE_BUILD_TYPE STREQUAL "Debug")
        # Fortification needs optimisation, and the sanitizers want the unfortified calls.
        list(FILTER flags EXCLUDE REGEX "^-D_FORTIFY_SOURCE=")
    endif()
    set(${out} ${flags} PARENT_SCOPE)
endfunction()

if(HARDENING)
    find_program(DPKG_BUILDFLAGS dpkg-buildflags REQUIRED)
    hardening_flags(CXXFLAGS hardening_compile)
    hardening_flags(CPPFLAGS hardening_preprocess)
    hardening_flags(LDFLAGS hardening_link)
    add_compile_options(${hardening_preprocess} ${hardening_compile})
    add_link_options(${hardening_link})
    list(JOIN hardening_preprocess " " shown_preprocess)
    list(JOIN hardening_compile " " shown_compile)
    list(JOIN hardening_link " " shown_link)
    message(STATUS "Hardening: ${shown_preprocess} ${shown_compile} ${shown_link}")
endif()
