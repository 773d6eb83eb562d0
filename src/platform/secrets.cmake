find_package(Qt6 6.4 REQUIRED COMPONENTS Core)
find_package(PkgConfig REQUIRED)
pkg_check_modules(LIBSECRET REQUIRED IMPORTED_TARGET libsecret-1)

target_sources(orlune_platform PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/LibsecretStore.cpp
    ${CMAKE_CURRENT_LIST_DIR}/MemorySecretStore.cpp
)
target_link_libraries(orlune_platform PUBLIC Qt6::Core PRIVATE PkgConfig::LIBSECRET)
