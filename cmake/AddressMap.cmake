# AddressMap.cmake - puts an address map into a Windows program after each link.
#
# ostrevin_add_address_map(TARGET) runs tools/address-map/make_address_map.py
# on the linked program: the map of its functions and lines becomes the
# section ".addrmap" of the program itself, where the stack walker finds it
# at run time (see src/core/AddressMap.h). It survives `strip --strip-debug`.
# Nothing happens outside the Windows build.

function(ostrevin_add_address_map target)
  if(NOT WIN32)
    return()
  endif()
  if(NOT OSTREVIN_PYTHON)
    find_program(OSTREVIN_PYTHON NAMES python3 REQUIRED DOC "Python 3, for the address maps of the programs")
  endif()
  # The binutils of the toolchain: objcopy's folder and prefix name the others.
  get_filename_component(tools_dir "${CMAKE_OBJCOPY}" DIRECTORY)
  get_filename_component(objcopy_name "${CMAKE_OBJCOPY}" NAME)
  string(REGEX REPLACE "objcopy(\\.exe)?$" "" tools_prefix "${objcopy_name}")
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND "${OSTREVIN_PYTHON}" "${PROJECT_SOURCE_DIR}/tools/address-map/make_address_map.py"
            --binutils-prefix "${tools_dir}/${tools_prefix}" "$<TARGET_FILE:${target}>"
    COMMENT "Adding the address map to ${target}"
    VERBATIM)
endfunction()
