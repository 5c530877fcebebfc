# Install rules, the generated documentation pieces and the Debian package.
#
#   cmake --install BUILD [--prefix PREFIX]     (DESTDIR is honoured)
#   cd BUILD && cpack -G DEB                    the .deb, with /usr as prefix
#   cmake --build BUILD --target docs           writes docs/secview.1 and
#                                               docs/keys.md again from the key
#                                               tables and docs/secview.1.in
include(GNUInstallDirs)

set(SECVIEW_DOCS_DIR ${PROJECT_SOURCE_DIR}/docs)
set(SECVIEW_GENERATED_DIR ${PROJECT_BINARY_DIR}/generated)
set(SECVIEW_GEN_DOCS ${SECVIEW_DOCS_DIR}/gen_docs.sh)
file(GLOB SECVIEW_KEY_TABLES CONFIGURE_DEPENDS ${SECVIEW_DOCS_DIR}/keys/*.tsv)
file(MAKE_DIRECTORY ${SECVIEW_GENERATED_DIR})

# The keys of the main screen's help window (?), from the key tables:
# help/keys_help.cpp includes "main_screen_keys.h".
add_custom_command(OUTPUT ${SECVIEW_GENERATED_DIR}/main_screen_keys.h
    COMMAND sh ${SECVIEW_GEN_DOCS} screen ${SECVIEW_GENERATED_DIR}/main_screen_keys.h
    DEPENDS ${SECVIEW_GEN_DOCS} ${SECVIEW_KEY_TABLES} ${PROJECT_SOURCE_DIR}/CMakeLists.txt
    COMMENT "Generating the help window's key lines"
    VERBATIM)
target_sources(secview_core PRIVATE ${SECVIEW_GENERATED_DIR}/main_screen_keys.h)
target_include_directories(secview_core PUBLIC ${SECVIEW_GENERATED_DIR})

# Debian hardening: resolve every symbol at start-up, so that with the default
# RELRO the whole GOT becomes read-only.
target_link_options(secview PRIVATE -Wl,-z,now)

# Rewrites the checked-in manual page and the guide's key section; run it after
# changing a key table or secview.1.in (a test fails until it has been run).
add_custom_target(docs
    COMMAND sh ${SECVIEW_GEN_DOCS} man ${SECVIEW_DOCS_DIR}/secview.1
    COMMAND sh ${SECVIEW_GEN_DOCS} markdown ${SECVIEW_DOCS_DIR}/keys.md
    COMMENT "Writing docs/secview.1 and docs/keys.md from the key tables"
    VERBATIM)

# Debian wants the manual page and the changelog compressed with gzip -9n (no
# name, no time stamp, so the package builds the same every time).
function(secview_gzip source output)
    add_custom_command(OUTPUT ${output}
        COMMAND sh -c "gzip -9n -c \"$1\" > \"$2\"" gzip ${source} ${output}
        DEPENDS ${source}
        VERBATIM)
endfunction()
secview_gzip(${SECVIEW_DOCS_DIR}/secview.1 ${PROJECT_BINARY_DIR}/secview.1.gz)
secview_gzip(${SECVIEW_DOCS_DIR}/changelog.Debian ${PROJECT_BINARY_DIR}/changelog.Debian.gz)
add_custom_target(compressed_docs ALL
    DEPENDS ${PROJECT_BINARY_DIR}/secview.1.gz ${PROJECT_BINARY_DIR}/changelog.Debian.gz)

set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# Directories that an install creates get mode 755 whatever the umask:
# file(INSTALL) makes them with mkdir, which the umask cuts, and a package
# built under umask 077 would ship /usr/share/doc/secview as 700. The first
# step notes the directories to set, the last one sets them: under DESTDIR (a
# staging tree, as CPack makes) every directory on the way, elsewhere only the
# ones that were missing, so that an existing /usr/local/bin is never touched.
install(CODE "set(secview_install_dirs \"${CMAKE_INSTALL_BINDIR};${CMAKE_INSTALL_MANDIR}/man1;${CMAKE_INSTALL_DOCDIR}\")")
install(CODE [[
    set(secview_new_dirs "")
    foreach(dir IN LISTS secview_install_dirs)
        if(IS_ABSOLUTE "${dir}")
            set(path "$ENV{DESTDIR}${dir}")
        else()
            set(path "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${dir}")
        endif()
        set(staging "$ENV{DESTDIR}")
        string(REGEX REPLACE "/+$" "" staging "${staging}")
        while(NOT path STREQUAL "" AND NOT path STREQUAL "/" AND NOT path STREQUAL staging)
            if(staging STREQUAL "" AND EXISTS "${path}")
                break()
            endif()
            list(APPEND secview_new_dirs "${path}")
            get_filename_component(path "${path}" DIRECTORY)
        endwhile()
    endforeach()
]])

install(TARGETS secview RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_BINARY_DIR}/secview.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES
    ${SECVIEW_DOCS_DIR}/demo-file.txt
    ${SECVIEW_DOCS_DIR}/copyright
    ${PROJECT_BINARY_DIR}/changelog.Debian.gz
    DESTINATION ${CMAKE_INSTALL_DOCDIR})
# The README is written alongside the program; until it exists there is none to
# install (the documentation test reports it missing).
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR} OPTIONAL)
# The user's guide, which --help names.
install(FILES ${SECVIEW_DOCS_DIR}/guide.md DESTINATION ${CMAKE_INSTALL_DOCDIR})

install(CODE [[
    if(secview_new_dirs)
        list(REMOVE_DUPLICATES secview_new_dirs)
        file(CHMOD ${secview_new_dirs} DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
            GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
    endif()
]])

# The Debian package. Its version is the project's with the Debian release of
# the latest entry of docs/changelog.Debian, which must name the same version.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${SECVIEW_DOCS_DIR}/changelog.Debian)
file(STRINGS ${SECVIEW_DOCS_DIR}/changelog.Debian SECVIEW_CHANGELOG_TOP LIMIT_COUNT 1)
if(NOT SECVIEW_CHANGELOG_TOP MATCHES "^secview \\(([^)-]+)-([^)]+)\\) ")
    message(FATAL_ERROR "docs/changelog.Debian: no \"secview (VERSION-RELEASE)\" first line")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
    message(FATAL_ERROR "docs/changelog.Debian is at ${CMAKE_MATCH_1}, the project at "
        "${PROJECT_VERSION}: add a changelog entry for ${PROJECT_VERSION}")
endif()
set(SECVIEW_DEBIAN_RELEASE ${CMAKE_MATCH_2})
set(SECVIEW_MAINTAINER "secview developers <secview@example.org>"
    CACHE STRING "Maintainer field of the Debian package")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME secview)
set(CPACK_PACKAGE_VENDOR "secview developers")
set(CPACK_PACKAGE_CONTACT ${SECVIEW_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "full-screen viewer and patcher of file sectors")
set(CPACK_PACKAGE_DESCRIPTION
    "secview shows any file as numbered 256-byte sectors in a full-screen hex
dump with an EBCDIC or ASCII character column. It moves between sectors,
patches bytes in hex or as characters and writes the sector back in place,
prints ranges of sectors, scans records for a hex pattern and lists them to
the printer or a report file, and finds a record's home sector in a keyed
(hashed) file from its key. A batch mode lists every record of a file into a
report without the keyboard.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${SECVIEW_DEBIAN_RELEASE})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${SECVIEW_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Depends comes from the shared libraries the program links (dpkg-shlibdeps),
# so the package needs the run-time libraries only, never the -dev packages.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
