if(VRN_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
endif()
if(VRN_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        message(FATAL_ERROR "VRN_FUZZ needs clang: configure with -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang")
    endif()
    # Instrument everything for coverage; only the fuzz targets link libFuzzer's main.
    # Every report stops the target, so libFuzzer counts it as a crash and saves the input.
    add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
        -fno-sanitize-recover=all)
    add_link_options(-fsanitize=address,undefined)
endif()
if(VRN_TSAN)
    if(VRN_SANITIZE OR VRN_FUZZ)
        message(FATAL_ERROR "VRN_TSAN cannot be combined with VRN_SANITIZE or VRN_FUZZ")
    endif()
    # -O1 keeps the instrumented tests fast enough while the stacks stay readable.
    add_compile_options(-fsanitize=thread -O1 -g -fno-omit-frame-pointer)
    add_link_options(-fsanitize=thread)
endif()
