# What an install puts where, and the Debian package that CPack makes of it (scripts/package).
#
# A build whose built-in address is the sample catalogue's also installs the catalogue and the
# launcher that starts it: the launcher is installed as bin/kinovra, and Kinovra itself and the
# catalogue go to libexec/kinovra. A build pointed at another site installs Kinovra alone, as
# bin/kinovra.

include(GNUInstallDirs)

set(KINOVRA_RELEASE_DATE 2026-12-12)
set(kinovra_sample_site_base "http://127.0.0.1:17865")
set(kinovra_private_dir ${CMAKE_INSTALL_LIBEXECDIR}/kinovra)
set(kinovra_packaging ${PROJECT_SOURCE_DIR}/packaging)
set(kinovra_generated ${PROJECT_BINARY_DIR}/packaging)

file(RELATIVE_PATH kinovra_launcher_to_private /${CMAKE_INSTALL_BINDIR} /${kinovra_private_dir})
target_compile_definitions(kinovra-launcher
    PRIVATE KINOVRA_PRIVATE_DIR="${kinovra_launcher_to_private}")

# The build tree lays the launcher and its neighbours out as an install does, so that the
# launcher built here finds them just as the installed one does and scripts/run opens Kinovra
# through it: bin/kinovra-launcher, and links to the built programs in libexec/kinovra. Building
# the launcher builds them and their links.
set_target_properties(kinovra-launcher
    PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/${CMAKE_INSTALL_BINDIR})
set(kinovra_build_private ${PROJECT_BINARY_DIR}/${kinovra_private_dir})
add_custom_command(
    OUTPUT ${kinovra_build_private}/kinovra ${kinovra_build_private}/kinovra-sample-site
    COMMAND ${CMAKE_COMMAND} -E make_directory ${kinovra_build_private}
    COMMAND ${CMAKE_COMMAND} -E create_symlink $<TARGET_FILE:kinovra>
        ${kinovra_build_private}/kinovra
    COMMAND ${CMAKE_COMMAND} -E create_symlink $<TARGET_FILE:kinovra-sample-site>
        ${kinovra_build_private}/kinovra-sample-site
    VERBATIM)
add_custom_target(kinovra-launcher-neighbours
    DEPENDS ${kinovra_build_private}/kinovra ${kinovra_build_private}/kinovra-sample-site)
add_dependencies(kinovra-launcher-neighbours kinovra kinovra-sample-site)
add_dependencies(kinovra-launcher kinovra-launcher-neighbours)

if(KINOVRA_SITE_BASE STREQUAL kinovra_sample_site_base)
    install(TARGETS kinovra kinovra-sample-site RUNTIME DESTINATION ${kinovra_private_dir})
    install(PROGRAMS $<TARGET_FILE:kinovra-launcher> DESTINATION ${CMAKE_INSTALL_BINDIR}
        RENAME kinovra)
    # Unlike install(TARGETS), install(PROGRAMS) never strips: done here as CMake does it there.
    install(CODE "if(CMAKE_INSTALL_DO_STRIP)
        execute_process(COMMAND \"${CMAKE_STRIP}\"
            \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/kinovra\")
    endif()")
    set(KINOVRA_MAN_SITE [=[
This build browses the sample catalogue installed with it: a catalogue of
generated titles that
.B kinovra\-sample\-site
serves on 127.0.0.1, port 17865, the address built into this build.
When nothing answers there,
.B kinovra
starts the catalogue before its window opens, and the catalogue stops when the
last Kinovra that uses it ends, however it ends.
Every Kinovra on the machine, of every user, shares that one catalogue.
When a server that Kinovra did not start answers on the port, Kinovra browses
that server instead.
The catalogue writes a line for every request it answers (method, address and
status) to the standard error of the
.B kinovra
that started it.]=])
    set(KINOVRA_METAINFO_SITE "This build comes with a sample catalogue of generated titles, \
which starts by itself when Kinovra opens: Kinovra works at once, without a network.")
    set(KINOVRA_METAINFO_SITE_ZH "本版本自带一个由程序生成的示例片库，Kinovra 打开时它会自动启动，\
无需联网即可使用。")
else()
    install(TARGETS kinovra RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    set(KINOVRA_MAN_SITE [=[
This build browses the catalogue site chosen when it was built.
Its address is built into the program and cannot be changed without building
the program again.]=])
    set(KINOVRA_METAINFO_SITE "This build browses the catalogue site chosen when it was built.")
    set(KINOVRA_METAINFO_SITE_ZH "本版本浏览构建时选定的片库网站。")
endif()

configure_file(${kinovra_packaging}/kinovra.1.in ${kinovra_generated}/kinovra.1 @ONLY)
configure_file(${kinovra_packaging}/example.kinovra.kinovra.metainfo.xml.in
    ${kinovra_generated}/example.kinovra.kinovra.metainfo.xml @ONLY)
# Debian installs manual pages and changelogs compressed; -n leaves the name and time out, so the
# same sources always give the same bytes.
add_custom_command(OUTPUT ${kinovra_generated}/kinovra.1.gz ${kinovra_generated}/changelog.gz
    COMMAND gzip -9nc ${kinovra_generated}/kinovra.1 > ${kinovra_generated}/kinovra.1.gz
    COMMAND gzip -9nc ${kinovra_packaging}/changelog > ${kinovra_generated}/changelog.gz
    DEPENDS ${kinovra_generated}/kinovra.1 ${kinovra_packaging}/changelog
    VERBATIM)
add_custom_target(kinovra-packaging-files ALL
    DEPENDS ${kinovra_generated}/kinovra.1.gz ${kinovra_generated}/changelog.gz)

install(FILES ${kinovra_packaging}/kinovra.desktop
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${kinovra_packaging}/kinovra.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/48x48/apps)
install(FILES ${kinovra_packaging}/kinovra.svg
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${kinovra_generated}/example.kinovra.kinovra.metainfo.xml
    DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${kinovra_generated}/kinovra.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${kinovra_packaging}/copyright ${kinovra_generated}/changelog.gz
    DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/kinovra)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kinovra)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Kinovra developers")
set(CPACK_PACKAGE_CONTACT "Kinovra maintainers <maintainers@kinovra.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "browse the catalogue of an online film site")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION [=[
Kinovra is a small desktop program (Qt) that loads the catalogue of one
online film site into a list, a page of titles at a time, with each title's
name, category and update time. Click a title to see its name, poster
address, play address and magnet link in a text box, ready to copy.
.
The site's address is chosen when Kinovra is built. Built for the sample
catalogue, the package includes that catalogue, which starts by itself when
Kinovra opens, so that Kinovra works at once, without a network.]=])
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION video)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Every caption of the window is Chinese.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-wqy-microhei | fonts-noto-cjk")
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)
