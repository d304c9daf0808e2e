# Every target of the project gets the same warnings and floating-point rules:
# game rules must compute the same bits on every peer, so no contraction into FMA.
add_compile_options(-Wall -Wextra -ffp-contract=off)
# CI turns warnings into errors so that none come back; off by default, so that a
# newer compiler's new warnings never stop a player's build.
option(VRN_WERROR "Treat compiler warnings as errors" OFF)
if(VRN_WERROR)
    add_compile_options(-Werror)
endif()
