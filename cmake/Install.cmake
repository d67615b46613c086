# Installing the library for callers outside this repository: the layers' archives, the public
# header as <synthor/synthor.h>, a CMake package (find_package(synthor), target synthor::synthor)
# and a pkg-config file (synthor.pc).
include(CMakePackageConfigHelpers)

# The layers in the order a static link needs them: each before the layers it uses.
set(synthor_installed_layers synthor_api synthor_input synthor_engine synthor_output
  synthor_treebank
  synthor_grammar synthor_tokens)
# A sanitized library needs its runtime in every program that links it.
set(synthor_sanitizer_flags "")
if(SYNTHOR_SANITIZE)
  set(synthor_sanitizer_flags -fsanitize=address,undefined)
elseif(SYNTHOR_TSAN)
  set(synthor_sanitizer_flags -fsanitize=thread)
endif()
if(synthor_sanitizer_flags)
  set_property(TARGET synthor_base APPEND PROPERTY INTERFACE_LINK_OPTIONS
    $<INSTALL_INTERFACE:${synthor_sanitizer_flags}>)
endif()

# Built against the source tree, used from the include folder once installed.
set_target_properties(synthor_core PROPERTIES EXPORT_NAME synthor)
install(TARGETS synthor_core synthor_base ${synthor_installed_layers}
  EXPORT synthorTargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(FILES src/api/synthor.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/synthor)

set(synthor_cmake_dir ${CMAKE_INSTALL_LIBDIR}/cmake/synthor)
install(EXPORT synthorTargets NAMESPACE synthor:: DESTINATION ${synthor_cmake_dir})
configure_package_config_file(cmake/synthorConfig.cmake.in
  ${CMAKE_CURRENT_BINARY_DIR}/synthorConfig.cmake INSTALL_DESTINATION ${synthor_cmake_dir})
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/synthorConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/synthorConfig.cmake
  ${CMAKE_CURRENT_BINARY_DIR}/synthorConfigVersion.cmake DESTINATION ${synthor_cmake_dir})

set(SYNTHOR_PC_LIBS "")
foreach(layer ${synthor_installed_layers})
  string(APPEND SYNTHOR_PC_LIBS " -l${layer}")
endforeach()
string(APPEND SYNTHOR_PC_LIBS " ${synthor_sanitizer_flags}")
string(STRIP "${SYNTHOR_PC_LIBS}" SYNTHOR_PC_LIBS)
# The prefix is found from the file's own place, so that the installed tree may be moved.
file(RELATIVE_PATH SYNTHOR_PC_PREFIX_FROM_PCDIR /root/${CMAKE_INSTALL_LIBDIR}/pkgconfig /root)
configure_file(cmake/synthor.pc.in ${CMAKE_CURRENT_BINARY_DIR}/synthor.pc @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/synthor.pc
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
