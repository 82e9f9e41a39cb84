# Debian's hardening flags, as dpkg-buildflags gives them for hardening=+all: fortified C
# library calls, a stack protector, format checks, relocations read-only and bound at start-up
# (PIE is the compiler's default). The package is made from this build, so lintian finds it
# hardened. The build type keeps choosing optimisation and debug information, and a Debug
# build gets no fortification (it needs an optimising compiler). A sanitized build gets none
# either: fortified C library calls pass by the sanitizers' checks of the same calls.
option(UAC_HARDENING "Build with Debian's hardening flags from dpkg-buildflags" ON)
find_program(DPKG_BUILDFLAGS_PROGRAM dpkg-buildflags)
if(UAC_HARDENING AND DPKG_BUILDFLAGS_PROGRAM AND NOT UAC_SANITIZERS)
    foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
        execute_process(
            COMMAND ${CMAKE_COMMAND} -E env "DEB_BUILD_MAINT_OPTIONS=hardening=+all reproducible=-all"
                "DEB_CXXFLAGS_MAINT_STRIP=-g -O2" ${DPKG_BUILDFLAGS_PROGRAM} --get ${kind}
            OUTPUT_VARIABLE flags
            OUTPUT_STRIP_TRAILING_WHITESPACE
            COMMAND_ERROR_IS_FATAL ANY)
        separate_arguments(UAC_HARDENING_${kind} UNIX_COMMAND "${flags}")
    endforeach()
    add_compile_options("$<$<NOT:$<CONFIG:Debug>>:${UAC_HARDENING_CPPFLAGS}>"
        ${UAC_HARDENING_CXXFLAGS})
    add_link_options(${UAC_HARDENING_LDFLAGS})
endif()
