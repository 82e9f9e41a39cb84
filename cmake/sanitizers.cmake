# A build with AddressSanitizer and UndefinedBehaviorSanitizer on every target: ./test runs the
# whole suite in a second folder configured with -DUAC_SANITIZERS=ON. A float converted to an
# integer it does not fit (a pixel coordinate from a value beyond a plot) is checked too: GCC
# leaves it out of "undefined". Every finding ends the program, so a test fails on it.
option(UAC_SANITIZERS "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
if(UAC_SANITIZERS)
    set(uac_sanitizer_flags -fsanitize=address,undefined,float-cast-overflow
        -fno-sanitize-recover=all -fno-omit-frame-pointer)
    add_compile_options(${uac_sanitizer_flags})
    add_link_options(${uac_sanitizer_flags})
endif()
