# `cmake --install`: the library with its headers and its CMake package, the command, and the documents.

include(CMakePackageConfigHelpers)

set(header_folder ${CMAKE_INSTALL_INCLUDEDIR}/DidedDeduva)
set(package_folder ${CMAKE_INSTALL_LIBDIR}/cmake/DidedDeduva)

# The command finds the library from its own place, so an installation works wherever it is put.
file(RELATIVE_PATH library_from_command ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_LIBDIR})
set_target_properties(deduva PROPERTIES INSTALL_RPATH "$ORIGIN/${library_from_command}")

install(TARGETS deduva)
install(TARGETS DidedDeduva EXPORT DidedDeduva INCLUDES DESTINATION ${header_folder})
install(DIRECTORY src/ ${PROJECT_BINARY_DIR}/generated/schema DESTINATION ${header_folder}
    FILES_MATCHING PATTERN *.h REGEX "/src/(cli|authoring)$" EXCLUDE)
install(DIRECTORY docs/ ${PROJECT_BINARY_DIR}/generated/docs/ TYPE DOC)
install(FILES README.md TYPE DOC)

# Hosts link nothing but the library itself, so the exported target is the whole package.
install(EXPORT DidedDeduva NAMESPACE DidedDeduva:: FILE DidedDeduvaConfig.cmake DESTINATION ${package_folder})
write_basic_package_version_file(DidedDeduvaConfigVersion.cmake COMPATIBILITY SameMinorVersion)
install(FILES ${PROJECT_BINARY_DIR}/DidedDeduvaConfigVersion.cmake DESTINATION ${package_folder})
