# A build with AddressSanitizer and UndefinedBehaviorSanitizer on every target: ./test runs the
# whole suite in a second folder configured with -DUAC_SANITIZERS=ON. A float converted to an
# integer it does not fit (a pixel coordinate from a value beyond a plot) is checked too: GCC
# leaves it out of "undefined". Every finding ends the program, so a test fails on it.
option(UAC_SANITIZERS "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
if(UAC_SANITIZERS)
    set(uac_sanitizer_flags -fsanitize=address,undefined,float-cast-overflow
        -fno-sanitize-recover=all -fno-omit-frame-pointer)
    # Instrumented code took twice as long to compile at -O2 as at -O1, and the checks find
    # the same faults at either.
    add_compile_options(${uac_sanitizer_flags} -O1)
    add_link_options(${uac_sanitizer_flags})
endif()
