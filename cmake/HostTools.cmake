# The generators of tools/host, which the build runs on the build machine. A native build builds
# them as targets of its own; a cross build builds them with the build machine's compiler,
# KINOVRA_HOST_CXX_COMPILER, as a project of their own (ExternalProject). Either way a custom
# command names generator <name> as kinovra_host::<name>, in COMMAND and in DEPENDS.

set(kinovra_host_tools make_site_base_cipher make_cp936_table)
set(kinovra_host_source ${CMAKE_CURRENT_LIST_DIR}/../tools/host)
set(kinovra_host_binary ${CMAKE_BINARY_DIR}/host-tools)

if(NOT CMAKE_CROSSCOMPILING)
    add_subdirectory(${kinovra_host_source} ${kinovra_host_binary})
    foreach(tool IN LISTS kinovra_host_tools)
        add_executable(kinovra_host::${tool} ALIAS ${tool})
    endforeach()
else()
    set(KINOVRA_HOST_CXX_COMPILER g++-12 CACHE STRING
        "The build machine's C++ compiler, for the generators a cross build runs")
    include(ExternalProject)
    set(paths ${kinovra_host_tools})
    list(TRANSFORM paths PREPEND ${kinovra_host_binary}/)
    # Built on every build, so a change to a generator's source reaches the files it writes.
    ExternalProject_Add(host_tools
        SOURCE_DIR ${kinovra_host_source}
        BINARY_DIR ${kinovra_host_binary}
        CMAKE_ARGS
            -DCMAKE_CXX_COMPILER=${KINOVRA_HOST_CXX_COMPILER}
            -DCMAKE_BUILD_TYPE=Release
            -DCMAKE_COMPILE_WARNING_AS_ERROR=${CMAKE_COMPILE_WARNING_AS_ERROR}
        BUILD_ALWAYS ON
        BUILD_BYPRODUCTS ${paths}
        INSTALL_COMMAND "")
    foreach(tool IN LISTS kinovra_host_tools)
        add_executable(kinovra_host::${tool} IMPORTED GLOBAL)
        set_target_properties(kinovra_host::${tool} PROPERTIES
            IMPORTED_LOCATION ${kinovra_host_binary}/${tool})
        add_dependencies(kinovra_host::${tool} host_tools)
    endforeach()
endif()
