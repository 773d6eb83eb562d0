find_package(Qt6 6.4 REQUIRED COMPONENTS Core Network Widgets)

target_sources(orlune_service PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/APIError.h
    ${CMAKE_CURRENT_LIST_DIR}/AppleSignInProvider.cpp
    ${CMAKE_CURRENT_LIST_DIR}/AppleSignInProvider.h
    ${CMAKE_CURRENT_LIST_DIR}/LoginWindowController.cpp
    ${CMAKE_CURRENT_LIST_DIR}/LoginWindowController.h
    ${CMAKE_CURRENT_LIST_DIR}/OrluneAPIClient.cpp
    ${CMAKE_CURRENT_LIST_DIR}/OrluneAPIClient.h
    ${CMAKE_CURRENT_LIST_DIR}/OrluneAuthClient.cpp
    ${CMAKE_CURRENT_LIST_DIR}/OrluneAuthClient.h
    ${CMAKE_CURRENT_LIST_DIR}/OrluneAuthStore.cpp
    ${CMAKE_CURRENT_LIST_DIR}/OrluneAuthStore.h
    ${CMAKE_CURRENT_LIST_DIR}/OrluneSession.h
    ${CMAKE_CURRENT_LIST_DIR}/Result.h
    ${CMAKE_CURRENT_LIST_DIR}/ServiceHttp.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ServiceHttp.h
    ${CMAKE_CURRENT_LIST_DIR}/ServiceOrigin.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ServiceOrigin.h
)
target_link_libraries(orlune_service PUBLIC orlune_platform Qt6::Widgets)
